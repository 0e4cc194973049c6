// tessera-headless: the game under a script, on a virtual clock.
#include "app/tessera.h"
#include "platform/headless/runner.h"

int main(int argc, char** argv) {
    return kit::headless::run_headless(argc, argv, Tessera_Main, Game_State_Json_Members);
}
