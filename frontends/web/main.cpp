// tessera.js and tessera.wasm: the game in a browser page. The page
// (index.html, tessera-page.js) instantiates the module once for every run,
// with the game's command line taken from its query string, and the
// companion's settings as the environment (TESSERA_COMPANION, TESSERA_SHUFFLE,
// TESSERA_GAMEPAD).
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/app/game_view.h"
#include "game/app/tessera.h"
#include "companion/companion_host.h"
#include "companion/status_json.h"
#include "kit/core/built_in_files.h"
#include "frontends/common/companion_setup.h"
#include "frontends/common/settings.h"
#include "kit/host.h"
#include "frontends/web/page_contract.h"
#include "frontends/web/page_gamepad.h"
#include "frontends/web/page_hooks.h"
#include "frontends/web/page_pictures.h"
#include "frontends/web/page_storage.h"
#include "frontends/web/web_host.h"

namespace {

// The companion on the page: its title is the page's, and its status drives
// the page's buttons and status line.
class PageDisplay final : public tessera::companion::Display {
public:
    explicit PageDisplay(tessera::web::WebHost& host) : host_(host) {}
    void show_status(const tessera::companion::Status& status) override {
        tessera::web::web_set_title(status.title.c_str());
        // What the page's buttons and status line follow (see web_set_status).
        tessera::web::web_set_status(tessera::companion::status_json(status).c_str());
    }
    void show_layer() override { host_.show_frame(); }

private:
    tessera::web::WebHost& host_;
};

// What the page wants beside the game, unless it was asked for the game
// alone: hints and measures are thought out by the page's worker, records and
// own pictures kept in the page's storage.
tessera::frontends::CompanionSetup page_companion(const tessera::frontends::CompanionChoice& choice,
                                                  tessera::companion::Storage& storage) {
    tessera::frontends::CompanionSetup setup;
    setup.game = tessera::companion::GameHooks{Game_View, Seed_Random_From, Replace_Picture};
    setup.companion = choice.on;
    setup.shuffle_seed = choice.shuffle_seed;
    tessera::companion::Options& options = setup.options;
    options.storage = &storage;
    options.keep_view_choices = true;
    options.post_hint = [](const tessera::companion::Numbers& board) {
        return tessera::web::web_hint_post(board.data(), static_cast<int>(board.size())) != 0;
    };
    options.post_measure = [](const tessera::companion::Numbers& board) {
        return tessera::web::web_measure_post(board.data(), static_cast<int>(board.size())) != 0;
    };
    return setup;
}

}  // namespace

int main(int argc, char** argv) {
    // Emscripten starts with a mask that takes every permission away (0777):
    // a file the program creates could not be read back to be kept.
    ::umask(022);
    static tessera::web::WebHost host;
    std::vector<std::string> problems;
    const tessera::frontends::CompanionChoice choice =
        tessera::frontends::companion_choice(std::getenv("TESSERA_COMPANION"), std::getenv("TESSERA_SHUFFLE"), problems);
    const bool gamepad = tessera::frontends::gamepad_choice(std::getenv("TESSERA_GAMEPAD"), problems);
    for (const std::string& problem : problems) std::cerr << problem << std::endl;
    static PageDisplay display(host);
    static tessera::web::PageStorage storage(host);
    static const std::unique_ptr<tessera::companion::CompanionHost> companion_host =
        tessera::frontends::accompany(host, display, page_companion(choice, storage), std::cerr);
    tessera::companion::CompanionHost& beside = *companion_host;
    host.receive_hints([&beside](tessera::web::WebHost::SolverAnswer reply) {
        tessera::companion::HintAnswer answer{std::move(reply.board), std::move(reply.moves), std::move(reply.error),
                                              reply.shortest};
        if (reply.measure) beside.measure_delivered(std::move(answer));
        else beside.hint_delivered(std::move(answer));
    });
    tessera::web::show_beside_in_read_backs(beside);
    tessera::web::take_pictures_from_page(host, beside);
    if (gamepad) tessera::web::play_gamepad_from_page(host, beside);
    host.on_menu_touched([&beside](int menu, int item) { beside.touch_menu(menu, item); });
    kit::core::Settings machine;
    machine.sound_present = tessera::web::web_sound_available() != 0;
    // The game's folder is the current directory, which the page made the
    // folder it keeps in the browser's storage; the order form comes built in.
    machine.built_in_files = kit::core::program_built_in_files();
    kit::core::start(beside, machine, argc, argv);
    host.begin();
    Tessera_Main();
}
