// tessera-headless: the game under a script, on a virtual clock.
#include "game/app/game_view.h"
#include "game/app/tessera.h"
#include "frontends/common/state_dump.h"
#include "frontends/headless/runner.h"

// Fills a Program with the game's entry point and its hooks (state dump, view, random seeding,
// picture replacement). It then returns whatever run_headless makes of it and the command line as
// the process's exit status.
int main(int argc, char** argv) {
    tessera::headless::Program game;
    game.entry = Tessera_Main;
    game.dump_state = [](tessera::files::JsonWriter& out) { tessera::frontends::write_game_state(out, Game_State_Dump()); };
    game.game_view = Game_View;
    game.seed_random = Seed_Random_From;
    game.replace_picture = Replace_Picture;
    return tessera::headless::run_headless(argc, argv, game);
}
