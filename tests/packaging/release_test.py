"""What tools/release.sh made: the Debian package, the web archive, the
source archive and the sums, each checked from the outside.

TESSERA_RELEASE names the folder release.sh wrote into; TESSERA_PACKAGE_BUILD
the build folder it made the package from (default build/package); the page
folder it archived is build/web/page (or TESSERA_WEB_PAGE).
"""
import fnmatch
import gzip
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import unittest
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "packaging"))
import check_versions  # noqa: E402

RELEASE = os.environ["TESSERA_RELEASE"]
PACKAGE_BUILD = os.environ.get("TESSERA_PACKAGE_BUILD", os.path.join(ROOT, "build", "package"))
PAGE = os.environ.get("TESSERA_WEB_PAGE", os.path.join(ROOT, "build", "web", "page"))
VERSION = check_versions.project_version(ROOT)
ARCH = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True, check=True).stdout.strip()
DEB = os.path.join(RELEASE, f"tessera_{VERSION}_{ARCH}.deb")
WEB = os.path.join(RELEASE, f"tessera-web-{VERSION}.zip")
SOURCE = os.path.join(RELEASE, f"tessera-{VERSION}.tar.gz")
APP_ID = "io.github.tessera_puzzle.Tessera"


def run(args, **kwargs):
    return subprocess.run(args, capture_output=True, timeout=300, **kwargs)


def deb822(text):
    """Paragraphs of a Debian control-style file as dicts; continuation lines joined by newlines."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = {}
        name = None
        for line in block.splitlines():
            if line.startswith((" ", "\t")):
                fields[name] += "\n" + line[1:]
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def relation_names(field):
    """The package names a Depends-style field names, alternatives included."""
    return {re.match(r"\s*([a-z0-9][a-z0-9+.-]+)", part).group(1) for part in re.split(r"[,|]", field)}


class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="tessera-deb-")
        cls.unpacked = os.path.join(cls.scratch, "unpacked")
        run(["dpkg-deb", "-x", DEB, cls.unpacked], check=True)
        listing = run(["dpkg-deb", "-c", DEB], text=True, check=True).stdout.splitlines()
        cls.contents = {line.split()[-1].removeprefix("./"): line.split()[0] for line in listing}
        cls.control = deb822(run(["dpkg-deb", "-f", DEB], text=True, check=True).stdout)[0]

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def test_the_control_fields_name_the_version_and_the_architecture(self):
        for field, value in (("Package", "tessera"), ("Version", VERSION), ("Architecture", ARCH),
                             ("Section", "games"), ("Priority", "optional")):
            with self.subTest(field=field):
                self.assertEqual(self.control.get(field), value)
        self.assertRegex(self.control["Maintainer"], r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")
        summary, _, extended = self.control["Description"].partition("\n")
        self.assertTrue(summary and extended, "a summary and an extended description")

    def test_it_holds_the_desktop_components_files_where_debian_keeps_them(self):
        # The same install rules, run by hand: each file the desktop component
        # installs is in the package, the program in /usr/games (Debian's
        # place for games) and the manual page compressed.
        prefix = os.path.join(self.scratch, "installed", "usr")
        run(["cmake", "--install", PACKAGE_BUILD, "--component", "desktop", "--prefix", prefix], check=True)
        expected = {}
        for parent, _, names in os.walk(prefix):
            for name in names:
                path = os.path.join(parent, name)
                inside = "usr/" + os.path.relpath(path, prefix)
                if inside == "usr/bin/tessera":
                    inside = "usr/games/tessera"
                elif inside.startswith("usr/share/man/"):
                    inside += ".gz"
                expected[inside] = path
        for document in ("copyright", "changelog.gz"):
            expected[f"usr/share/doc/tessera/{document}"] = None
        files = {path for path, mode in self.contents.items() if not mode.startswith("d")}
        self.assertEqual(files, set(expected))
        self.assertTrue({f"usr/share/icons/hicolor/{s}x{s}/apps/{APP_ID}.png" for s in (16, 32, 48, 64, 128, 256)}
                        <= files)
        self.assertEqual(self.contents["usr/games/tessera"], "-rwxr-xr-x")
        for inside, installed in expected.items():
            if installed is None or inside == "usr/games/tessera":
                continue
            with self.subTest(file=inside):
                with open(os.path.join(self.unpacked, inside), "rb") as f:
                    packed = f.read()
                if inside.endswith(".gz"):
                    packed = gzip.decompress(packed)
                with open(installed, "rb") as f:
                    self.assertEqual(packed, f.read())

    def test_it_depends_on_the_packages_of_the_libraries_the_program_links(self):
        program = os.path.join(self.unpacked, "usr", "games", "tessera")
        dynamic = run(["readelf", "-d", program], text=True, check=True).stdout
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
        resolved = dict(re.findall(r"^\s*(\S+) => (/\S+)", run(["ldd", program], text=True, check=True).stdout,
                                   re.MULTILINE))
        owners = set()
        for soname in needed:
            path = resolved[soname]
            # A merged /usr knows a library by either of its two paths.
            other = path.removeprefix("/usr") if path.startswith("/usr/") else "/usr" + path
            found = run(["dpkg-query", "-S", path], text=True)
            if found.returncode != 0:
                found = run(["dpkg-query", "-S", other], text=True)
            self.assertEqual(found.returncode, 0, f"no package holds {path}")
            owners.add(found.stdout.split(":")[0])
        depends = self.control["Depends"]
        self.assertEqual(relation_names(depends), owners)
        self.assertIn("libsdl2-2.0-0", owners)
        self.assertIn("libpng16-16", owners)
        # dpkg-shlibdeps gives each the least version the program needs.
        for part in depends.split(","):
            self.assertRegex(part.strip(), r"^[a-z0-9.+-]+ \(>= [^)]+\)$")

    def test_lintian_finds_no_error_and_each_warning_is_explained(self):
        done = run(["lintian", "--fail-on", "error", "--no-tag-display-limit", DEB], text=True)
        lines = [line for line in done.stdout.splitlines() if re.match(r"^[A-Z]: ", line)]
        self.assertEqual([line for line in lines if line.startswith("E: ")], [], done.stdout)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        with open(os.path.join(ROOT, "packaging", "README.md"), encoding="utf-8") as f:
            notes = f.read()
        for line in lines:
            if line.startswith("W: "):
                tag = line.split()[2]
                self.assertIn(f"`{tag}`", notes, f"packaging/README.md explains no {line}")

    def test_the_program_runs_from_the_unpacked_package(self):
        program = os.path.join(self.unpacked, "usr", "games", "tessera")
        done = run([program, "--version"], text=True, stdin=subprocess.DEVNULL, cwd=self.scratch,
                   env={"PATH": "/usr/bin:/bin", "HOME": self.scratch})
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, f"tessera {VERSION}\n", ""))
        sections = run(["readelf", "-S", program], text=True, check=True).stdout
        self.assertNotIn(".debug_info", sections, "the packaged program is stripped")

    def test_the_changelog_is_debians_and_begins_at_this_version(self):
        with open(os.path.join(self.unpacked, "usr", "share", "doc", "tessera", "changelog.gz"), "rb") as f:
            packed = f.read()
        self.assertEqual(packed[4:8], b"\0\0\0\0", "no time in the gzip header")
        self.assertFalse(packed[3] & 0x08, "no file name in the gzip header")
        plain = os.path.join(self.scratch, "changelog")
        with open(plain, "wb") as f:
            f.write(gzip.decompress(packed))
        parsed = deb822(run(["dpkg-parsechangelog", "-l", plain], text=True, check=True).stdout)[0]
        self.assertEqual((parsed["Source"], parsed["Version"], parsed["Maintainer"]),
                         ("tessera", VERSION, self.control["Maintainer"]))

    def test_the_metainfo_changelog_and_manual_page_name_this_version(self):
        self.assertEqual(check_versions.disagreements(ROOT, VERSION), [])


class CopyrightTest(unittest.TestCase):
    """The package's copyright file, read as Debian's machine-readable format."""

    @classmethod
    def setUpClass(cls):
        text = run(["dpkg-deb", "--fsys-tarfile", DEB], check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(text)) as tar:
            cls.text = tar.extractfile("./usr/share/doc/tessera/copyright").read().decode("utf-8")
        header, *cls.paragraphs = deb822(cls.text)
        cls.header = header
        cls.files = [p for p in cls.paragraphs if "Files" in p]
        cls.licences = {p["License"].split("\n")[0]: p["License"] for p in cls.paragraphs if "Files" not in p}

    def governing(self, path):
        """The Files paragraph that covers a path: the last whose pattern matches it."""
        found = None
        for paragraph in self.files:
            if any(fnmatch.fnmatchcase(path, pattern) for pattern in paragraph["Files"].split()):
                found = paragraph
        return found

    def test_the_format_is_the_machine_readable_one(self):
        self.assertEqual(self.header["Format"], "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        self.assertEqual(self.files[0]["Files"], "*")
        for paragraph in self.files:
            with self.subTest(files=paragraph["Files"]):
                self.assertTrue(paragraph.get("Copyright"))
                licence = paragraph["License"].split("\n")[0]
                self.assertIn(licence, self.licences, "a License paragraph gives its text")

    def test_every_pattern_names_files_of_the_source(self):
        tracked = run(["git", "ls-files"], cwd=ROOT, text=True, check=True).stdout.splitlines()
        for paragraph in self.files:
            for pattern in paragraph["Files"].split():
                with self.subTest(pattern=pattern):
                    self.assertTrue(fnmatch.filter(tracked, pattern), "matches a file")

    def test_each_work_is_under_its_licence_with_its_credit(self):
        cases = (
            ("frontends/desktop/main.cpp", "Expat", "The Tessera developers"),
            ("assets/sound3.voc", "Expat", "The Tessera developers"),
            ("assets/title.pcx", "Expat", "The Tessera developers"),
            ("assets/earth.pcx", "public-domain", "NASA"),
            ("assets/rocks.pcx", "CC-BY-4.0", "Aitzol Berasategi"),
            ("assets/grass.pcx", "CC0-1.0", "Clemens Engelhardt"),
            ("kit/core/font_data.cpp", "public-domain", "console fonts"),
        )
        for path, licence, credit in cases:
            with self.subTest(path=path):
                paragraph = self.governing(path)
                self.assertEqual(paragraph["License"].split("\n")[0], licence)
                self.assertIn(credit, paragraph["Copyright"])

    def test_the_libraries_it_links_are_named_with_the_notice_of_the_jpeg_one(self):
        comment = " ".join(self.header["Comment"].split())
        # libjpeg-turbo's IJG licence asks a binary's documentation for these words.
        self.assertIn("this software is based in part on the work of the Independent JPEG Group", comment)
        upstream = {"libsdl2-2.0-0": "SDL2", "libpng16-16": "libpng", "libjpeg62-turbo": "libjpeg-turbo",
                    "libwebp7": "libwebp", "libwebpdemux2": "libwebp", "libgif7": "giflib"}
        runtime = {"libc6", "libgcc-s1", "libstdc++6"}
        depends = run(["dpkg-deb", "-f", DEB, "Depends"], text=True, check=True).stdout
        for package in sorted(relation_names(depends) - runtime):
            with self.subTest(package=package):
                self.assertIn(package, upstream, "a library the copyright file does not name")
                self.assertIn(upstream[package], comment)

    def test_the_programs_licence_is_the_projects(self):
        with open(os.path.join(ROOT, "LICENSE"), encoding="utf-8") as f:
            project = f.read().split()
        text = self.licences["Expat"].split("\n", 1)[1].replace("\n.\n", "\n\n")
        self.assertEqual(text.split(), project)


class WebArchiveTest(unittest.TestCase):
    """The page's files in the archive; the page in a browser is web_archive.test.js's."""

    @classmethod
    def setUpClass(cls):
        cls.top = f"tessera-web-{VERSION}/"
        with zipfile.ZipFile(WEB) as archive:
            cls.names = archive.namelist()
            cls.files = {name.removeprefix(cls.top): archive.read(name) for name in cls.names}

    def test_unzip_reads_it_whole_under_one_folder(self):
        self.assertEqual(run(["unzip", "-tq", WEB]).returncode, 0)
        self.assertTrue(all(name.startswith(self.top) for name in self.names))

    def test_every_file_of_the_page_as_it_is_and_gzip_twins(self):
        page = {}
        for parent, _, names in os.walk(PAGE):
            for name in names:
                with open(os.path.join(parent, name), "rb") as f:
                    page[os.path.relpath(os.path.join(parent, name), PAGE)] = f.read()
        self.assertIn("index.html", page)
        for name, body in page.items():
            with self.subTest(file=name):
                self.assertEqual(self.files.get(name), body)
        for name in ("index.html", "tessera.js", "tessera.wasm"):
            with self.subTest(twin=name):
                self.assertEqual(gzip.decompress(self.files[name + ".gz"]), self.files[name])
        extra = set(self.files) - set(page) - {"README.txt"}
        self.assertTrue(all(n.endswith((".gz", ".br")) and n[:-3] in self.files for n in extra), extra)

    def test_the_readme_tells_a_host_the_headers(self):
        readme = self.files["README.txt"].decode("utf-8")
        self.assertIn(f"Tessera {VERSION}", readme)
        types = dict(re.findall(r"^    (\.[a-z0-9]+) +(\S.*)$", readme, re.MULTILINE))
        endings = {os.path.splitext(n.removesuffix(".gz").removesuffix(".br"))[1] for n in self.files
                   if n != "README.txt"}
        self.assertEqual(set(types), endings)
        self.assertEqual(types[".wasm"], "application/wasm")
        for words in ("Content-Encoding: gzip", "Vary: Accept-Encoding", "Cache-Control: no-cache"):
            self.assertIn(words, readme)
        worker = re.search(r"The page registers (\S+)\s+as\s+its\s+service\s+worker", readme)
        if worker:
            self.assertIn(worker.group(1), self.files)
            self.assertIn("scope", readme)
        else:
            self.assertIn("registers no service worker", readme)

    def test_the_page_is_of_this_version(self):
        # The About notice's first words, as the page shows them.
        self.assertIn(f"Tessera {VERSION} (c)".encode(), self.files["tessera.wasm"])
        # The service worker, when there is one, names its cache by the build.
        worker = re.search(r"The page registers (\S+)\s+as\s+its\s+service\s+worker", self.files["README.txt"].decode())
        if worker:
            self.assertRegex(self.files[worker.group(1)].decode(), rf"['\"]{re.escape(VERSION)}-[0-9a-f]+['\"]")


class SourceArchiveAndSumsTest(unittest.TestCase):
    def test_the_source_archive_is_heads_tree_in_one_folder(self):
        with tarfile.open(SOURCE) as tar:
            members = [m for m in tar.getmembers() if m.isfile() or m.issym()]
            names = {m.name for m in members}
            cmake_lists = tar.extractfile(f"tessera-{VERSION}/CMakeLists.txt").read().decode()
        tracked = run(["git", "ls-tree", "-r", "--name-only", "HEAD"], cwd=ROOT, text=True, check=True).stdout
        self.assertEqual(names, {f"tessera-{VERSION}/{n}" for n in tracked.splitlines()})
        self.assertIn(f"project(tessera VERSION {VERSION}", cmake_lists)

    def test_the_sums_are_of_the_three_files(self):
        with open(os.path.join(RELEASE, "SHA256SUMS"), encoding="utf-8") as f:
            sums = dict(reversed(line.split("  ", 1)) for line in f.read().splitlines())
        self.assertEqual(set(sums), {os.path.basename(p) for p in (DEB, WEB, SOURCE)})
        for name, digest in sums.items():
            with self.subTest(file=name):
                with open(os.path.join(RELEASE, name), "rb") as f:
                    self.assertEqual(hashlib.sha256(f.read()).hexdigest(), digest)
        self.assertEqual(run(["sha256sum", "--check", "--strict", "SHA256SUMS"], cwd=RELEASE).returncode, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
