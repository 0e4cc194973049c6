// tessera-headless: the game under a script, on a virtual clock.
#include "app/game_view.h"
#include "app/tessera.h"
#include "platform/headless/runner.h"

int main(int argc, char** argv) {
    kit::headless::Program game;
    game.entry = Tessera_Main;
    game.dump_members = Game_State_Json_Members;
    game.game_view = Game_View;
    game.seed_random = Seed_Random_From;
    game.replace_picture = Replace_Picture;
    return kit::headless::run_headless(argc, argv, game);
}
