"""The game reaches the machine only through the kit's interface, and the
build holds it to that: a game file compiled as the game's files are (the
guard header first, the game's own include folders) cannot include the kit's
core, a front end's host or a front end's library, nor call the C library's
I/O. A file that keeps to the kit compiles, so the refusals are the rule's.
"""
import os
import subprocess
import tempfile
import unittest

COMPILER = os.environ["TESSERA_CXX"]
GUARD = os.environ["TESSERA_GUARD"]
INCLUDES = [d for d in os.environ["TESSERA_GAME_INCLUDES"].split("|") if d]


def compiles(source):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "probe.cpp")
        with open(path, "w", encoding="utf-8") as f:
            f.write(source)
        command = [COMPILER, "-std=c++20", "-fsyntax-only", "-include", GUARD]
        command += [f"-I{d}" for d in INCLUDES] + [path]
        result = subprocess.run(command, capture_output=True, text=True)
        return result.returncode == 0, result.stderr


class KitBoundaryTest(unittest.TestCase):
    def test_the_kit_and_the_game_folders_are_reachable(self):
        ok, errors = compiles('#include "kit/kit.h"\n#include "app/tessera.h"\n#include "shared/pstring.h"\n'
                              'int probe() { return kit::ScreenWidth; }\n')
        self.assertTrue(ok, errors)

    def test_everything_else_of_the_machine_is_refused(self):
        refused = {
            "the kit's core": '#include "kit/core/internal.h"\n',
            "a front end's host": '#include "kit/host.h"\n',
            "the desktop's library": "#include <SDL2/SDL.h>\n",
            "the C library's I/O": '#include <cstdio>\nvoid probe() { printf("x"); }\n',
        }
        for name, source in refused.items():
            with self.subTest(name):
                ok, _ = compiles(source)
                self.assertFalse(ok, f"{name} compiled in game code")


if __name__ == "__main__":
    unittest.main()
