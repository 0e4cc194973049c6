"""The folders are the layers, and every include points down or stays in its
layer. Bottom to top:

    kit/files                 files replaced whole, folders, quoting: every program
    solver/                   beside the kit: standard C++ and kit/files only
    kit/                      kit.h (what the game calls), host.h, core/ (the machine)
    game/                     shared -> media -> widgets -> puzzle -> app, seeing only kit/kit.h
    companion/                beside the game: its one door is game/app/game_view.h
    frontends/common/         what two or more front ends share
    frontends/desktop|headless|web   the three front ends, none of which includes another

Inside the game a file names the game's headers by folder ("puzzle/board.h");
outside it by their place in the tree ("game/app/game_view.h"), and only the
two headers that are the game's doors: app/tessera.h, the entry, and
app/game_view.h, the view. (The doors may include the game's own headers, so
the companion and the front ends compile with the game's include folder; a
file of theirs that names a game header by the game's own form,
"shared/x.h", is reaching past the doors all the same.) No include climbs with "..", the includes form no
cycle, and no two units (a header with its .cpp) include each other.
"""
import os
import re
import tempfile
import unittest

SOURCE_ROOT = os.environ.get("TESSERA_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))

# The game's folders, lowest first.
GAME_ORDER = ["shared", "media", "widgets", "puzzle", "app"]
KIT_INTERFACE = "kit/kit.h"
GAME_ENTRY = "game/app/tessera.h"
GAME_VIEW = "game/app/game_view.h"
FRONT_ENDS = ["desktop", "headless", "web"]
# The folders read, from the top of the tree.
CHECKED = ["kit", "solver", "game", "companion", "frontends"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def layer_of(path):
    """The layer a file of the tree stands in, and its rank (higher is above)."""
    parts = path.split("/")
    if parts[0] == "kit":
        return ("kit/files", 0) if len(parts) > 2 and parts[1] == "files" else ("kit", 2)
    if parts[0] == "solver":
        return ("solver", 1)
    if parts[0] == "game":
        return (f"game/{parts[1]}", 3 + GAME_ORDER.index(parts[1]) / 10) if parts[1] in GAME_ORDER else ("game", 3)
    if parts[0] == "companion":
        return ("companion", 4)
    if parts[0] == "frontends":
        return ("frontends/common", 5) if parts[1] == "common" else (f"frontends/{parts[1]}", 6)
    return (parts[0], None)


def source_files(root):
    for top in CHECKED:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp", ".c")):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes_of(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def may_include(source, target):
    """None when `source` may include `target` (both paths from the top), else why not."""
    from_layer, from_rank = layer_of(source)
    to_layer, to_rank = layer_of(target)
    if to_rank is None:
        return f"{to_layer}/ is no part of the program's layers"
    if from_layer.startswith("game"):
        if to_layer.startswith("game"):
            return None if to_rank <= from_rank else f"{to_layer}/ sits above {from_layer}/"
        return None if target == KIT_INTERFACE else f"outside the game (only {KIT_INTERFACE} of the kit)"
    if to_layer.startswith("game"):
        doors = [GAME_VIEW] if from_layer == "companion" else [GAME_ENTRY, GAME_VIEW]
        return None if target in doors else f"past the game's doors ({', '.join(doors)})"
    if from_layer == "solver":
        return None if to_layer in ("solver", "kit/files") else "the solver sees only itself and kit/files"
    if to_layer == "solver":
        return None if from_rank >= 4 else f"the solver stands beside the kit, not below {from_layer}/"
    if from_layer == "companion" and target.startswith("kit/core/"):
        return "the companion reaches the machine as a front end does, through kit/host.h"
    if from_layer.startswith("frontends/") and to_layer.startswith("frontends/") and to_rank == from_rank:
        return None if to_layer == from_layer else "one front end includes another"
    return None if to_rank <= from_rank else f"{to_layer}/ sits above {from_layer}/"


def problems(root):
    """Every include against the layers, and every cycle, as readable lines."""
    found = []
    graph = {}
    for path in source_files(root):
        in_game = path.startswith("game/")
        graph[path] = []
        for target in includes_of(root, path):
            parts = target.split("/")
            if ".." in parts:
                found.append(f"{path}: includes \"{target}\": no include climbs out of its folder")
                continue
            if in_game and parts[0] in GAME_ORDER:
                if len(parts) != 2:
                    found.append(f"{path}: includes \"{target}\": game includes are folder/file.h within the game")
                    continue
                target = "game/" + target
            elif in_game and target != KIT_INTERFACE:
                found.append(f"{path}: includes \"{target}\": outside the game (only {KIT_INTERFACE} of the kit)")
                continue
            elif not in_game and parts[0] in GAME_ORDER:
                found.append(f"{path}: includes \"{target}\": a game header by the game's own folders, "
                             f"past the game's doors ({GAME_ENTRY}, {GAME_VIEW})")
                continue
            elif not any(os.path.exists(os.path.join(root, target + made)) for made in ("", ".in")):
                # A header beside the file ("stb_image.h" of a library) is not the tree's; one the
                # build writes from its template (NAME.in) stands where the template does.
                if parts[0] in CHECKED:
                    found.append(f"{path}: includes \"{target}\": no such file in the tree")
                continue
            why = may_include(path, target)
            if why:
                found.append(f"{path}: includes \"{target}\": {why}")
            graph[path].append(target)

    # Depth-first search; a grey node met again closes a cycle.
    colour = {}

    def visit(node, trail):
        colour[node] = "grey"
        for nxt in graph.get(node, []):
            if colour.get(nxt) == "grey":
                cycle = trail[trail.index(nxt):] + [nxt]
                found.append("cycle: " + " -> ".join(cycle))
            elif nxt not in colour:
                visit(nxt, trail + [nxt])
        colour[node] = "black"

    for node in graph:
        if node not in colour:
            visit(node, [node])

    # Units: a header and its .cpp are one; two units that reach into each
    # other are one piece split in two.
    def unit(path):
        return path.rsplit(".", 1)[0]

    reaches = {}
    for path, targets in graph.items():
        reaches.setdefault(unit(path), set()).update(unit(t) for t in targets if unit(t) != unit(path))
    for a in sorted(reaches):
        for b in sorted(reaches[a]):
            if a < b and a in reaches.get(b, set()):
                found.append(f"units include each other: {a} and {b}")
    return found


class IncludeOrderTest(unittest.TestCase):
    def test_the_tree_follows_its_layers(self):
        self.assertEqual(problems(SOURCE_ROOT), [])

    def test_the_checker_sees_each_kind_of_fault(self):
        # A small tree of its own, one fault a case; a clean tree passes.
        kit = {"kit/kit.h": "", "kit/host.h": '#include "kit/kit.h"\n', "kit/files/whole_file.h": ""}
        cases = {
            "upward in the game": ({"game/media/a.h": '#include "widgets/b.h"\n', "game/widgets/b.h": ""},
                                   "game/widgets/ sits above game/media/"),
            "the game past the kit's interface": ({"game/app/a.cpp": '#include "kit/core/internal.h"\n',
                                                   "kit/core/internal.h": ""}, "outside the game"),
            "climbing path": ({"game/puzzle/a.cpp": '#include "../kit/host.h"\n'}, "climbs"),
            "the kit above itself": ({"kit/core/a.cpp": '#include "companion/b.h"\n', "companion/b.h": ""},
                                     "companion/ sits above kit/"),
            "the files above the kit": ({"kit/files/a.cpp": '#include "kit/host.h"\n'}, "kit/ sits above kit/files/"),
            "the solver on the kit": ({"solver/a.cpp": '#include "kit/host.h"\n'}, "the solver sees only"),
            "the kit on the solver": ({"kit/core/a.cpp": '#include "solver/b.h"\n', "solver/b.h": ""},
                                      "the solver stands beside the kit"),
            "the companion past the view": ({"companion/a.cpp": '#include "game/puzzle/board.h"\n',
                                             "game/puzzle/board.h": ""}, "past the game's doors"),
            "the companion by the game's own folders": ({"companion/a.cpp": '#include "shared/b.h"\n',
                                                        "game/shared/b.h": ""}, "by the game's own folders"),
            "the companion in the core": ({"companion/a.cpp": '#include "kit/core/clock.h"\n',
                                           "kit/core/clock.h": ""}, "through kit/host.h"),
            "the companion on a front end": ({"companion/a.cpp": '#include "frontends/common/b.h"\n',
                                              "frontends/common/b.h": ""}, "frontends/common/ sits above"),
            "front ends apart": ({"frontends/web/a.cpp": '#include "frontends/desktop/b.h"\n',
                                  "frontends/desktop/b.h": ""}, "one front end includes another"),
            "a made header above its includer": ({"kit/core/a.cpp": '#include "frontends/web/made.h"\n',
                                                  "frontends/web/made.h.in": ""}, "frontends/web/ sits above kit/"),
            "a header in no folder of the tree": ({"companion/a.cpp": '#include "companion/missing.h"\n'},
                                                  "no such file in the tree"),
            "cycle": ({"game/widgets/a.h": '#include "widgets/b.h"\n',
                       "game/widgets/b.h": '#include "widgets/a.h"\n'}, "cycle: "),
            "unit pair": ({"companion/a.h": "", "companion/a.cpp": '#include "companion/b.h"\n',
                           "companion/b.h": "", "companion/b.cpp": '#include "companion/a.h"\n'},
                          "units include each other"),
            "clean": ({"game/app/tessera.h": "", "game/app/game_view.h": '#include "shared/name.h"\n',
                       "game/shared/name.h": "",
                       "game/app/a.cpp": '#include "puzzle/b.h"\n#include "kit/kit.h"\n', "game/puzzle/b.h": "",
                       "companion/c.cpp": '#include "game/app/game_view.h"\n#include "kit/host.h"\n'
                                          '#include "kit/files/whole_file.h"\n',
                       "frontends/common/f.cpp": '#include "companion/c.h"\n', "companion/c.h": "",
                       "frontends/web/w.cpp": '#include "frontends/common/f.h"\n#include "game/app/tessera.h"\n'
                                              '#include "kit/core/internal.h"\n',
                       "frontends/web/x.cpp": '#include "frontends/web/made.h"\n', "frontends/web/made.h.in": "",
                       "frontends/common/f.h": "", "kit/core/internal.h": '#include "kit/host.h"\n'}, None),
        }
        for name, (files, expected) in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in {**kit, **files}.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                        f.write(text)
                found = problems(root)
                if expected is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(expected in line for line in found), found)


if __name__ == "__main__":
    unittest.main()
