/*
 * accompany builds the companion's host from a CompanionSetup and makes the front end hand its
 * input to that host.
 */
#include "frontends/common/companion_setup.h"

#include <utility>

namespace tessera::frontends {

std::unique_ptr<companion::CompanionHost> accompany(kit::core::FrontEndHost& front_end, companion::Display& display,
                                                    CompanionSetup setup, std::ostream& errors,
                                                    kit::core::Input& machine) {
    std::optional<companion::Options> options;
    // With the companion off the host gets no options at all.
    if (setup.companion) options = std::move(setup.options);
    auto host = std::make_unique<companion::CompanionHost>(front_end, display, setup.game, std::move(options),
                                                           setup.shuffle_seed, errors, machine);
    if (setup.built_in_pictures) host->built_in_pictures();
    // Input is handed over last, once the host is fully set up.
    front_end.hand_input_to(host->input(), &host->beside());
    return host;
}

}  // namespace tessera::frontends
