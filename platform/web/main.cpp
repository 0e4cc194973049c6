// tessera.js and tessera.wasm: the game in a browser page. The page
// (index.html, tessera-page.js) instantiates the module once for every run,
// with the game's command line taken from its query string.
#include "app/tessera.h"
#include "platform/core/built_in_files.h"
#include "platform/host.h"
#include "platform/web/web_host.h"

extern "C" int web_sound_available();

int main(int argc, char** argv) {
    static kit::web::WebHost host;
    kit::core::Settings machine;
    machine.sound_present = web_sound_available() != 0;
    // The game's folder is the current directory, which the page made the
    // folder it keeps in the browser's storage; the order form comes built in.
    machine.built_in_files = kit::core::program_built_in_files();
    kit::core::start(host, machine, argc, argv);
    host.begin();
    Tessera_Main();
}
