"""The committed assets are exactly what the generator makes from its sources.

Needs the generator's sources (xplanet, xplanet-images, lomiri-wallpapers-16.04,
fonts-dejavu-core, zopfli); without them the test is skipped and says what is missing.
"""

import os
import subprocess
import sys
import tempfile
import unittest

import asset_files

TOOLS = os.environ.get("TESSERA_TOOLS") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
ICONS = os.path.join(TOOLS, "..", "dist", "icons")
ALL_ASSETS = asset_files.PICTURES + list(asset_files.SOUNDS.values()) + [asset_files.VICTORY]


def missing_sources():
    sys.path.insert(0, TOOLS)
    try:
        from assetgen import pictures
    finally:
        sys.path.pop(0)
    return pictures.sources_present()


class RegenerateTest(unittest.TestCase):
    def test_generator_reproduces_every_asset(self):
        missing = missing_sources()
        if missing:
            self.skipTest(f"generator sources not installed: {missing}")
        with tempfile.TemporaryDirectory(prefix="tessera-assets-") as out:
            icons = os.path.join(out, "icons")
            run = subprocess.run(
                [sys.executable, os.path.join(TOOLS, "make_assets.py"), "--out", out, "--icons", icons],
                capture_output=True, text=True, check=False)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(sorted(os.listdir(out)), sorted(ALL_ASSETS + ["icons"]))
            for name in ALL_ASSETS:
                with self.subTest(name):
                    fresh = asset_files.read(name, out)
                    committed = asset_files.read(name)
                    self.assertEqual(len(fresh), len(committed), "size differs")
                    self.assertTrue(fresh == committed, "content differs")
            # The desktop icons, every size.
            fresh_icons = sorted(os.path.relpath(os.path.join(folder, name), icons)
                                 for folder, _, names in os.walk(icons) for name in names)
            committed_icons = sorted(os.path.relpath(os.path.join(folder, name), ICONS)
                                     for folder, _, names in os.walk(ICONS) for name in names)
            self.assertEqual(fresh_icons, committed_icons)
            for name in fresh_icons:
                with self.subTest(name), open(os.path.join(icons, name), "rb") as a, \
                        open(os.path.join(ICONS, name), "rb") as b:
                    self.assertTrue(a.read() == b.read(), "content differs")


if __name__ == "__main__":
    unittest.main(verbosity=2)
