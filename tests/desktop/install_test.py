"""`cmake --install` lays tessera out like a Linux game, and the desktop's
own checkers accept what it installs.

ctest sets TESSERA_BUILD to the build folder. Exits with 77 (skipped) when
desktop-file-validate or appstreamcli is missing, except under CI, where
that fails.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

SKIPPED = 77
APP_ID = "io.github.tessera_puzzle.Tessera"
SIZES = (16, 32, 48, 64, 128, 256)


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="tessera-install-")
        done = subprocess.run(["cmake", "--install", os.environ["TESSERA_BUILD"], "--prefix", cls.prefix,
                               "--component", "desktop"], capture_output=True, text=True, timeout=300)
        if done.returncode != 0:
            raise AssertionError(f"cmake --install failed:\n{done.stdout}{done.stderr}")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_the_program_answers_from_bin(self):
        program = self.path("bin", "tessera")
        self.assertTrue(os.access(program, os.X_OK))
        done = subprocess.run([program, "--version"], capture_output=True, text=True, timeout=60,
                              stdin=subprocess.DEVNULL)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(done.stdout.startswith("tessera "), done.stdout)

    def test_the_desktop_entry_is_valid_and_starts_tessera(self):
        entry = self.path("share", "applications", APP_ID + ".desktop")
        done = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True, timeout=60)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
        with open(entry, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertIn("Exec=tessera", lines)
        self.assertIn("Icon=" + APP_ID, lines)

    def test_the_metainfo_is_valid_and_names_the_entry(self):
        metainfo = self.path("share", "metainfo", APP_ID + ".metainfo.xml")
        done = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True,
                              timeout=120)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        with open(metainfo, encoding="utf-8") as f:
            text = f.read()
        self.assertIn(f"<id>{APP_ID}</id>", text)
        self.assertIn(f'<launchable type="desktop-id">{APP_ID}.desktop</launchable>', text)

    def test_an_icon_in_every_hicolor_size(self):
        for size in SIZES:
            with self.subTest(size=size):
                with Image.open(self.path("share", "icons", "hicolor", f"{size}x{size}", "apps",
                                          APP_ID + ".png")) as icon:
                    self.assertEqual((icon.format, icon.size, icon.mode), ("PNG", (size, size), "RGBA"))
                    # The board's empty place shows the desktop through it.
                    self.assertEqual(icon.getpixel((size - 2, size - 2))[3], 0)
                    self.assertEqual(icon.getpixel((size // 2, size // 2))[3], 255)

    def test_the_manual_page_is_in_section_6_and_formats_cleanly(self):
        page = self.path("share", "man", "man6", "tessera.6")
        done = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", page], capture_output=True, text=True,
                              timeout=60)
        self.assertEqual((done.returncode, done.stderr), (0, ""))
        text = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", page], capture_output=True, text=True,
                              timeout=60, check=True).stdout
        for word in ("--help", "--version", "TESSERA_SCALE", "F12", "XDG_DATA_HOME", "XDG_CONFIG_HOME"):
            self.assertIn(word, text)

    def test_help_manual_page_and_readme_say_alike_what_the_printer_can_be(self):
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
        with open(readme, encoding="utf-8") as f:
            readme_text = f.read()
        help_text = subprocess.run([self.path("bin", "tessera"), "--help"], capture_output=True, text=True,
                                   timeout=60, stdin=subprocess.DEVNULL, check=True).stdout
        page_text = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", self.path("share", "man", "man6",
                                                                                     "tessera.6")],
                                   capture_output=True, text=True, timeout=60, check=True).stdout
        for name, text in (("--help", help_text), ("tessera(6)", page_text), ("README.md", readme_text)):
            flat = " ".join(text.split())
            at = flat.find("TESSERA_PRINTER")
            self.assertGreaterEqual(at, 0, name)
            self.assertIn("file, device or FIFO the order form is printed to", flat[at:at + 120], name)

    def test_help_manual_page_and_readme_name_the_keys_and_the_pad_alike(self):
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")
        with open(readme, encoding="utf-8") as f:
            readme_text = f.read()
        help_text = subprocess.run([self.path("bin", "tessera"), "--help"], capture_output=True, text=True,
                                   timeout=60, stdin=subprocess.DEVNULL, check=True).stdout
        page_text = subprocess.run(["groff", "-man", "-Tascii", "-P-cbou", self.path("share", "man", "man6",
                                                                                     "tessera.6")],
                                   capture_output=True, text=True, timeout=60, check=True).stdout
        for name, text in (("--help", help_text), ("tessera(6)", page_text), ("README.md", readme_text)):
            flat = " ".join(text.replace("*", "").split())
            for words in ("F10", "F2", "TESSERA_GAMEPAD", "right stick", "right trigger"):
                self.assertIn(words, flat, name)
            for button, key in (("A", "Enter"), ("B", "Esc"), ("Start", "F10"), ("X", "H"), ("Y", "Tab")):
                self.assertRegex(flat, rf"\b{button} (=|is) {key}\b", name)


if __name__ == "__main__":
    missing = [tool for tool in ("desktop-file-validate", "appstreamcli", "groff") if not shutil.which(tool)]
    if missing:
        print("skipped: no " + ", ".join(missing), file=sys.stderr)
        sys.exit(1 if os.environ.get("CI") == "true" else SKIPPED)
    unittest.main(verbosity=2)
