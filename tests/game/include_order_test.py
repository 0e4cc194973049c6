"""The game's folders depend on each other in one direction only:

    app -> puzzle -> widgets -> media -> shared -> the kit (platform/kit.h)

A file may include headers of its own folder and of the folders below it,
never of a folder above, never anything of platform/ but the kit's interface,
and never by a relative path that climbs out of the tree's layout. The files'
own includes must not form a cycle either, nor may two units (a header with its
.cpp) include each other.
"""
import os
import re
import tempfile
import unittest

SOURCE_ROOT = os.environ.get("TESSERA_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))

# Lower numbers sit lower in the order.
RANK = {"shared": 1, "media": 2, "widgets": 3, "puzzle": 4, "app": 5}
KIT_INTERFACE = "platform/kit.h"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def game_files(root):
    for folder in RANK:
        directory = os.path.join(root, folder)
        if not os.path.isdir(directory):
            continue
        for name in sorted(os.listdir(directory)):
            if name.endswith((".h", ".cpp")):
                yield f"{folder}/{name}"


def includes_of(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


def problems(root):
    """Every include against the order, and every cycle, as readable lines."""
    found = []
    graph = {}
    for path in game_files(root):
        folder = path.split("/")[0]
        graph[path] = []
        for target in includes_of(root, path):
            if target == KIT_INTERFACE:
                continue
            parts = target.split("/")
            if ".." in parts or (parts[0] in RANK and len(parts) != 2):
                found.append(f"{path}: includes \"{target}\": game includes are folder/file.h within the game")
                continue
            if parts[0] not in RANK:
                found.append(f"{path}: includes \"{target}\": outside the game (only {KIT_INTERFACE} of platform/)")
                continue
            if RANK[parts[0]] > RANK[folder]:
                found.append(f"{path}: includes \"{target}\": {parts[0]}/ sits above {folder}/")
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
    def test_the_game_follows_the_order(self):
        self.assertEqual(problems(SOURCE_ROOT), [])

    def test_the_checker_sees_each_kind_of_fault(self):
        # A small tree of its own, one fault a case; a clean tree passes.
        cases = {
            "upward include": ({"media/a.h": '#include "widgets/b.h"\n', "widgets/b.h": ""},
                               "widgets/ sits above media/"),
            "platform core": ({"app/a.cpp": '#include "platform/core/internal.h"\n'}, "outside the game"),
            "climbing path": ({"puzzle/a.cpp": '#include "../platform/host.h"\n'}, "folder/file.h"),
            "cycle": ({"widgets/a.h": '#include "widgets/b.h"\n', "widgets/b.h": '#include "widgets/a.h"\n'},
                      "cycle: "),
            "unit pair": ({"widgets/a.h": "", "widgets/a.cpp": '#include "widgets/b.h"\n',
                           "widgets/b.h": "", "widgets/b.cpp": '#include "widgets/a.h"\n'},
                          "units include each other"),
            "clean": ({"app/a.cpp": '#include "puzzle/b.h"\n#include "platform/kit.h"\n', "puzzle/b.h": ""}, None),
        }
        for name, (files, expected) in cases.items():
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in files.items():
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
