// tessera-headless: the game under a script, on a virtual clock.
#include "game/app/game_view.h"
#include "game/app/tessera.h"
#include "frontends/headless/runner.h"

int main(int argc, char** argv) {
    tessera::headless::Program game;
    game.entry = Tessera_Main;
    game.dump_members = Game_State_Json_Members;
    game.game_view = Game_View;
    game.seed_random = Seed_Random_From;
    game.replace_picture = Replace_Picture;
    return tessera::headless::run_headless(argc, argv, game);
}
