// tessera.js and tessera.wasm: the game in a browser page. The page
// (index.html, tessera-page.js) instantiates the module once for every run,
// with the game's command line taken from its query string.
#include "app/tessera.h"
#include "platform/host.h"
#include "platform/web/web_host.h"

extern "C" int web_sound_available();

int main(int argc, char** argv) {
    static kit::web::WebHost host;
    kit::core::Settings machine;
    machine.sound_present = web_sound_available() != 0;
    kit::core::start(host, machine, argc, argv);
    host.begin();
    Tessera_Main();
}
