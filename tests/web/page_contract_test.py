"""The contract between the page and the program (frontends/web/page_contract.json)
against the two files that speak it without a compiler to check them:
web_library.js, which carries the program's calls into the page, and the
page's modules, which call the program's exported functions. The program's
side is held to it by the compiler (page_contract.h declares every call) and
the linker (the exports come from it). Also: the contract's generator
refuses a contract that contradicts itself, and no page script grows past
600 lines.
"""
import json
import os
import re
import subprocess
import tempfile
import unittest

SOURCE_ROOT = os.environ.get("TESSERA_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
WEB = os.path.join(SOURCE_ROOT, "frontends", "web")
PAGE = os.path.join(WEB, "page")
CMAKE = os.environ.get("TESSERA_CMAKE", "cmake")
LONGEST_SCRIPT = 600

# One function of the library: `  web_name: function(a, b) {`, at the
# library's own indentation.
LIBRARY_FUNCTION = re.compile(r"^  (\w+): function\(([^)]*)\)", re.MULTILINE)
LIBRARY_MEMBER = re.compile(r"^  \w+(?:__deps)?:", re.MULTILINE)
PAGE_METHOD_CALL = re.compile(r"(?:Module\['page'\]|\bpage)\.(\w+)\(")
PROGRAM_CALL = re.compile(r"\._(web_\w+)\(")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def contract():
    return json.loads(read(os.path.join(WEB, "page_contract.json")))


def library_functions(text):
    """Each function the library defines: name -> (parameters, page methods it calls)."""
    functions = {}
    members = [m.start() for m in LIBRARY_MEMBER.finditer(text)] + [len(text)]
    for match in LIBRARY_FUNCTION.finditer(text):
        end = min(start for start in members if start > match.start())
        body = text[match.end():end]
        parameters = [p.strip() for p in match.group(2).split(",") if p.strip()]
        functions[match.group(1)] = (parameters, set(PAGE_METHOD_CALL.findall(body)))
    return functions


def library_problems(terms, text):
    """How web_library.js (`text`) departs from the contract's program_calls_page (`terms`)."""
    found = []
    functions = library_functions(text)
    for call in terms["program_calls_page"]:
        name = call["name"]
        if name not in functions:
            found.append(f"{name} is in the contract but not in web_library.js")
            continue
        parameters, methods = functions.pop(name)
        wanted = [p for p in call["parameters"].split(",") if p.strip()]
        if len(parameters) != len(wanted):
            found.append(f"{name} takes {len(parameters)} arguments in web_library.js, {len(wanted)} in the contract")
        if methods != set(call.get("page", [])):
            found.append(f"{name} calls the page's {sorted(methods)} in web_library.js, "
                         f"{sorted(call.get('page', []))} in the contract")
    for name in functions:
        if name.startswith("web_"):
            found.append(f"{name} is in web_library.js but not in the contract")
    return found


def page_scripts():
    return sorted(name for name in os.listdir(PAGE) if name.endswith(".js"))


class LibraryAndPageTest(unittest.TestCase):
    def test_the_library_carries_each_call_as_the_contract_names_it(self):
        self.assertEqual(library_problems(contract(), read(os.path.join(WEB, "web_library.js"))), [])

    def test_the_page_calls_every_exported_function_and_no_other(self):
        called = set()
        for name in page_scripts():
            called |= set(PROGRAM_CALL.findall(read(os.path.join(PAGE, name))))
        exported = {call["name"] for call in contract()["page_calls_program"]}
        self.assertEqual(sorted(called - exported), [], "called, but not exported")
        self.assertEqual(sorted(exported - called), [], "exported, but never called")

    def test_the_check_sees_each_kind_of_departure(self):
        terms = {"program_calls_page": [
            {"name": "web_a", "parameters": "int x, int y", "page": ["a"]},
            {"name": "web_b", "parameters": "", "page": ["b", "resume"]},
        ]}
        good = ("mergeInto(LibraryManager.library, {\n"
                "  web_a: function(x, y) {\n    return Module['page'].a(x, y);\n  },\n"
                "  web_b__deps: ['$FS'],\n"
                "  web_b: function() {\n    var page = Module['page'];\n    page.b(function() { page.resume(); });\n  },\n"
                "});\n")
        self.assertEqual(library_problems(terms, good), [])
        cases = {
            "a call left out": (good.replace("web_a:", "web_x:"), "web_a is in the contract but not"),
            "a call the contract lacks": (good.replace("web_a:", "web_x:"), "web_x is in web_library.js but not"),
            "an argument short": (good.replace("function(x, y)", "function(x)"), "takes 1 arguments"),
            "another page method": (good.replace(".a(x, y)", ".other(x, y)"), "calls the page's ['other']"),
            "a page method left out": (good.replace(" page.resume(); ", ""), "calls the page's ['b']"),
        }
        for name, (text, expected) in cases.items():
            with self.subTest(name):
                found = library_problems(terms, text)
                self.assertTrue(any(expected in line for line in found), found)


class PageScriptsTest(unittest.TestCase):
    def test_no_page_script_is_longer_than_its_limit(self):
        for name in page_scripts():
            with self.subTest(name):
                lines = read(os.path.join(PAGE, name)).count("\n")
                self.assertLessEqual(lines, LONGEST_SCRIPT, f"{name} has {lines} lines: split it by concern")


class GeneratorTest(unittest.TestCase):
    """page_contract.cmake configured in a project of its own, on the contract or a changed copy."""

    def configure(self, change=None):
        with tempfile.TemporaryDirectory() as root:
            source = os.path.join(root, "web")
            os.mkdir(source)
            for name in ["page_contract.cmake", "page_contract.h.in", "contract.js.in",
                         "page_contract_library.js.in"]:
                with open(os.path.join(source, name), "w", encoding="utf-8") as f:
                    f.write(read(os.path.join(WEB, name)))
            terms = contract()
            if change:
                change(terms)
            with open(os.path.join(source, "page_contract.json"), "w", encoding="utf-8") as f:
                json.dump(terms, f)
            with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as f:
                f.write("cmake_minimum_required(VERSION 3.25)\nproject(contract NONE)\n"
                        "include(web/page_contract.cmake)\n"
                        "message(STATUS \"exports: ${TESSERA_PAGE_CALLED}\")\n"
                        "message(STATUS \"waiting: ${TESSERA_WAITING_CALLS}\")\n")
            done = subprocess.run([CMAKE, "-S", root, "-B", os.path.join(root, "build")],
                                  capture_output=True, text=True)
            made = {}
            if done.returncode == 0:
                out = os.path.join(root, "build", "page_contract")
                for name in ["frontends/web/page_contract.h", "contract.js", "page_contract_library.js"]:
                    made[name] = read(os.path.join(out, name))
            return done, made

    def test_writes_both_sides_and_the_link_lists_from_the_contract(self):
        done, made = self.configure()
        self.assertEqual(done.returncode, 0, done.stderr)
        terms = contract()
        exports = ";".join("_" + call["name"] for call in terms["page_calls_program"])
        waiting = ";".join(call["name"] for call in terms["program_calls_page"] if call.get("waits"))
        self.assertIn(f"exports: {exports}\n", done.stdout)
        self.assertIn(f"waiting: {waiting}\n", done.stdout)
        for kind in terms["input_kinds"]:
            self.assertIn(f"    {kind['name']} = {kind['value']},", made["frontends/web/page_contract.h"])
            self.assertIn(f"  {kind['name']}: {kind['value']},", made["contract.js"])
        for call in terms["program_calls_page"] + terms["page_calls_program"]:
            self.assertIn(f"{call['returns']} {call['name']}({call['parameters']});",
                          made["frontends/web/page_contract.h"])
        self.assertIn("code: 20", made["page_contract_library.js"])

    def test_refuses_a_contract_that_contradicts_itself(self):
        def kind(index, **fields):
            return lambda terms: terms["input_kinds"][index].update(fields)

        def field(index, **fields):
            return lambda terms: terms["input_record"][index].update(fields)

        def both_ways(terms):
            terms["page_calls_program"].append(dict(terms["program_calls_page"][0]))

        cases = {
            "a kind's value twice": (kind(1, value=0), "the value 0 twice"),
            "a kind's name twice": (kind(1, name="PointerMoved"), "PointerMoved twice"),
            "no name at all": (kind(0, name="Pointer Moved"), "no name for C++ and JavaScript"),
            "a hole in the record": (field(1, offset=8), "where the field before it ends at 4"),
            "a field of no known type": (field(1, type="float"), "a field is int32_t or char"),
            "a call both ways": (both_ways, "called both ways"),
        }
        for name, (change, expected) in cases.items():
            with self.subTest(name):
                done, _ = self.configure(change)
                self.assertNotEqual(done.returncode, 0)
                self.assertIn(expected, " ".join(done.stderr.split()))


if __name__ == "__main__":
    unittest.main()
