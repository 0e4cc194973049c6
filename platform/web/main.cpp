// tessera.js and tessera.wasm: the game in a browser page. The page
// (index.html, tessera-page.js) instantiates the module once for every run,
// with the game's command line taken from its query string, and the
// companion's settings as the environment (TESSERA_COMPANION, TESSERA_SHUFFLE).
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "app/game_view.h"
#include "app/tessera.h"
#include "companion/fresh_shuffle.h"
#include "companion/front_end.h"
#include "platform/core/built_in_files.h"
#include "platform/host.h"
#include "platform/web/web_host.h"

extern "C" int web_sound_available();
extern "C" int web_hint_post(const int* board, int cells);

namespace {

// Beside the game unless the page was asked for the game alone; hints are
// thought out by the page's worker, records kept in the page's storage.
std::optional<tessera::companion::Options> page_companion_options() {
    const char* on = std::getenv("TESSERA_COMPANION");
    if (on && std::strcmp(on, "0") == 0) return std::nullopt;
    tessera::companion::Options options;
    options.records_path = kit::web::RecordsPath;
    options.post_hint = [](const tessera::companion::Numbers& board) {
        return web_hint_post(board.data(), static_cast<int>(board.size())) != 0;
    };
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    static kit::web::WebHost host;
    std::string problem;
    const std::optional<uint32_t> seed = tessera::companion::shuffle_seed_from(std::getenv("TESSERA_SHUFFLE"), problem);
    if (!problem.empty()) std::cerr << "tessera: " << problem << std::endl;
    static tessera::companion::FrontEnd companion(page_companion_options(), seed,
                                                  tessera::companion::GameHooks{Game_View, Seed_Random_From}, std::cerr);
    host.accompany(&companion);
    kit::core::Settings machine;
    machine.sound_present = web_sound_available() != 0;
    // The game's folder is the current directory, which the page made the
    // folder it keeps in the browser's storage; the order form comes built in.
    machine.built_in_files = kit::core::program_built_in_files();
    kit::core::start(host, machine, argc, argv);
    host.begin();
    Tessera_Main();
}
