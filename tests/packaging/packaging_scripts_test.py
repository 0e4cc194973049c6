"""The release's scripts on small made-up inputs: CHANGELOG.md read and
written as a Debian changelog, the version check, and the web archive.
"""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACKAGING = os.path.join(ROOT, "packaging")
sys.path.insert(0, PACKAGING)
import changelog  # noqa: E402
import check_versions  # noqa: E402

TWO_VERSIONS = """# Changelog

Intro words that are no version's.

## [Unreleased]
- not yet released

## [0.2.0] - 2027-03-04

A paragraph about 0.2.0
that goes on a second line.

### The game
- One item with `code` in it, long enough that it has to be wrapped onto a second line of the entry.
- Another item,
  continued.

## [0.1.0] - 2026-12-12
- The first.
"""


def write(folder, name, text):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(text, bytes) else "w") as f:
        f.write(text)
    return path


class ChangelogTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tessera-changelog-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def test_versions_newest_first_without_the_unreleased(self):
        releases = changelog.read_releases(TWO_VERSIONS)
        self.assertEqual([(r.version, r.date.isoformat()) for r in releases],
                         [("0.2.0", "2027-03-04"), ("0.1.0", "2026-12-12")])
        self.assertEqual([g.title for g in releases[0].groups], ["", "The game"])
        self.assertEqual(releases[0].groups[1].items[1], ["Another item,", "continued."])

    def test_debians_tools_read_the_changelog_it_writes(self):
        text = changelog.debian_changelog(changelog.read_releases(TWO_VERSIONS), "tessera", "A B <a@example.org>")
        path = write(self.scratch, "changelog", text)
        done = subprocess.run(["dpkg-parsechangelog", "-l", path, "--all", "--format", "rfc822"],
                              capture_output=True, text=True, check=True)
        self.assertEqual([line for line in done.stdout.splitlines() if line.startswith("Version: ")],
                         ["Version: 0.2.0", "Version: 0.1.0"])
        self.assertEqual(done.stderr, "", "dpkg-parsechangelog found nothing to warn about")
        lines = text.splitlines()
        self.assertTrue(all(len(line) <= 79 for line in lines), text)
        self.assertIn("  * A paragraph about 0.2.0 that goes on a second line.", lines)
        self.assertIn("  * The game:", lines)
        self.assertIn("    - Another item, continued.", lines)
        self.assertNotIn("`", text)
        self.assertIn(" -- A B <a@example.org>  Thu, 04 Mar 2027 12:00:00 +0000", lines)

    def test_bad_changelogs_are_refused_saying_where(self):
        cases = {
            "a heading without brackets": ("## 0.1.0 - 2026-12-12\n- x\n", "line 1"),
            "no date": ("## [0.1.0]\n- x\n", "date"),
            "a date that is none": ("## [0.1.0] - 2026-13-01\n- x\n", "date"),
            "not a version": ("## [one] - 2026-12-12\n- x\n", "'one' is not a version"),
            "a version with nothing in it": ("## [0.1.0] - 2026-12-12\n\n### Empty\n", "says nothing"),
        }
        for what, (text, words) in cases.items():
            with self.subTest(what):
                with self.assertRaises(changelog.ChangelogError) as caught:
                    changelog.read_releases(text)
                self.assertIn(words, str(caught.exception))

    def test_the_command_refuses_a_version_that_is_not_the_newest(self):
        path = write(self.scratch, "CHANGELOG.md", TWO_VERSIONS)
        for version, status in (("0.2.0", 0), ("0.1.0", 1), ("0.3.0", 1)):
            with self.subTest(version=version):
                done = subprocess.run([sys.executable, os.path.join(PACKAGING, "changelog.py"), path,
                                       "--version", version, "--maintainer", "A <a@example.org>"],
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, status, done.stderr)
                if status:
                    self.assertEqual(done.stdout, "")
                    self.assertIn("the newest version is 0.2.0", done.stderr)


class CheckVersionsTest(unittest.TestCase):
    def tree(self, project="0.2.0", changelog_text=TWO_VERSIONS, release='version="0.2.0" date="2027-03-04"',
             manual='"Tessera 0.2.0"'):
        root = tempfile.mkdtemp(prefix="tessera-versions-")
        self.addCleanup(shutil.rmtree, root, True)
        write(root, "CMakeLists.txt", f"cmake_minimum_required(VERSION 3.25)\nproject(tessera VERSION {project} "
                                      "LANGUAGES C CXX)\n")
        write(root, "CHANGELOG.md", changelog_text)
        write(root, check_versions.METAINFO, f'<component><releases><release {release}/>'
                                             '<release version="0.1.0" date="2026-12-12"/></releases></component>')
        write(root, check_versions.MANUAL_PAGE, f'.TH TESSERA 6 "March 2027" {manual} "Games"\n.SH NAME\n')
        return root

    def test_each_disagreement_is_said_naming_its_file(self):
        cases = {
            "all agree": ({}, None),
            "the changelog behind": ({"changelog_text": TWO_VERSIONS.replace("## [0.2.0] - 2027-03-04\n", "")},
                                     "CHANGELOG.md's newest version is 0.1.0"),
            "the metainfo behind": ({"release": 'version="0.1.1" date="2027-03-04"'}, "newest release is 0.1.1"),
            "the metainfo's date": ({"release": 'version="0.2.0" date="2027-03-05"'}, "CHANGELOG.md 2027-03-04"),
            "the manual page behind": ({"manual": '"Tessera 0.1.0"'}, "tessera.6's .TH line"),
            "a broken metainfo": ({"release": 'version="0.2.0'}, "metainfo.xml:"),
        }
        for what, (changes, problem) in cases.items():
            with self.subTest(what):
                root = self.tree(**changes)
                self.assertEqual(check_versions.project_version(root), "0.2.0")
                found = check_versions.disagreements(root, "0.2.0")
                if problem is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertIn(problem, found[0])

    def test_the_command_prints_the_version_only_when_all_agree(self):
        script = os.path.join(PACKAGING, "check_versions.py")
        good = subprocess.run([sys.executable, script, "--print", "--root", self.tree()],
                              capture_output=True, text=True)
        self.assertEqual((good.returncode, good.stdout), (0, "0.2.0\n"))
        bad = subprocess.run([sys.executable, script, "--print", "--root", self.tree(project="0.3.0")],
                             capture_output=True, text=True)
        self.assertEqual((bad.returncode, bad.stdout), (1, ""))
        self.assertEqual(len(bad.stderr.splitlines()), 3, bad.stderr)


class WebArchiveScriptTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tessera-web-archive-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.page = os.path.join(self.scratch, "page")
        write(self.page, "index.html", "<script>const c = navigator.serviceWorker; c.register('./sw.js')</script>")
        write(self.page, "sw.js", "self.addEventListener('fetch', () => {});")
        write(self.page, "app.js", "console.log('app');" * 50)
        write(self.page, "app.js.gz", b"a twin of the page's own, kept as it is")
        write(self.page, "app.js.br", b"its Brotli twin, kept as it is too")
        write(self.page, "app.wasm", b"\0asm" + bytes(range(256)) * 8)
        write(self.page, "icons/icon-192.png", b"\x89PNG not really")

    def make(self, name="page.zip", epoch="1797076800"):
        path = os.path.join(self.scratch, name)
        done = subprocess.run([sys.executable, os.path.join(PACKAGING, "web_archive.py"), self.page, "0.2.0", path],
                              capture_output=True, text=True, env={**os.environ, "SOURCE_DATE_EPOCH": epoch})
        return done, path

    def test_the_pages_files_twins_and_readme_under_one_folder(self):
        done, path = self.make()
        self.assertEqual(done.returncode, 0, done.stderr)
        with zipfile.ZipFile(path) as archive:
            files = {n.removeprefix("tessera-web-0.2.0/"): archive.read(n) for n in archive.namelist()}
            dates = {info.date_time for info in archive.infolist()}
        self.assertEqual(sorted(files), ["README.txt", "app.js", "app.js.br", "app.js.gz", "app.wasm", "app.wasm.gz",
                                         "icons/icon-192.png", "index.html", "index.html.gz", "sw.js", "sw.js.gz"])
        self.assertEqual(files["app.js.gz"], b"a twin of the page's own, kept as it is")
        self.assertEqual(files["app.js.br"], b"its Brotli twin, kept as it is too")
        self.assertEqual(gzip.decompress(files["app.wasm.gz"]), files["app.wasm"])
        self.assertEqual(dates, {(2026, 12, 12, 12, 0, 0)})
        readme = files["README.txt"].decode()
        self.assertIn("Tessera 0.2.0 in the browser\n============================\n", readme)
        for line in ("    .html           text/html; charset=utf-8", "    .wasm           application/wasm",
                     "    .png            image/png", "The page registers sw.js as its service worker"):
            self.assertIn(line, readme)
        self.assertNotIn("@", readme)

    def test_the_same_files_make_the_same_archive(self):
        first = self.make("first.zip")[1]
        second = self.make("second.zip")[1]
        with open(first, "rb") as a, open(second, "rb") as b:
            self.assertEqual(a.read(), b.read())

    def test_a_page_it_cannot_describe_is_refused_and_nothing_written(self):
        cases = {
            "a kind of file the README lacks": ("data.bin", b"?", "data.bin, a kind of file"),
            "a twin without its file": ("gone.js.gz", b"?", "without gone.js"),
            "a Brotli twin without its file": ("gone.js.br", b"?", "without gone.js"),
            "a README of its own": ("README.txt", "mine", "README.txt of its own"),
        }
        for what, (name, body, words) in cases.items():
            with self.subTest(what):
                extra = write(self.page, name, body)
                done, path = self.make(name.replace(".", "_") + ".zip")
                os.remove(extra)
                self.assertEqual(done.returncode, 1)
                self.assertIn(words, done.stderr)
                self.assertEqual([n for n in os.listdir(self.scratch) if n.endswith((".zip", ".partial"))], [])
        os.remove(os.path.join(self.page, "index.html"))
        done, _ = self.make("no_index.zip")
        self.assertEqual(done.returncode, 1)
        self.assertIn("no index.html: build the page first", done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
