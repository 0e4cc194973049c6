"""Runs tessera-headless with a script and reads back what it wrote.

Scenario tests import this module; ctest sets TESSERA_HEADLESS to the runner
and PYTHONPATH to this folder.
"""
import json
import os
import subprocess
import tempfile
from dataclasses import dataclass, field

from PIL import Image


def runner_path():
    path = os.environ.get("TESSERA_HEADLESS")
    if not path:
        raise RuntimeError("TESSERA_HEADLESS is not set; run the scenarios through ctest")
    return path


@dataclass
class Shot:
    width: int
    height: int
    pixels: bytes          # one palette index a pixel, row by row
    palette: list          # 256 (r, g, b) tuples, 8-bit

    def at(self, x, y):
        return self.pixels[y * self.width + x]

    def rgb(self, x, y):
        return self.palette[self.at(x, y)]


@dataclass
class Run:
    status: int
    stdout: str
    stderr: str
    folder: str
    sound_log_lines: list = field(default_factory=list)
    text_lines: list = field(default_factory=list)

    def path(self, name):
        return os.path.join(self.folder, name)

    def dump(self, name):
        with open(self.path(name), encoding="utf-8") as f:
            return json.load(f)

    def shot(self, name):
        with Image.open(self.path(name)) as image:
            if image.mode != "P":
                raise AssertionError(f"{name} is not an indexed PNG (mode {image.mode})")
            flat = image.getpalette() or []
            flat += [0] * (768 - len(flat))
            palette = [tuple(flat[i:i + 3]) for i in range(0, 768, 3)]
            return Shot(image.width, image.height, image.tobytes(), palette)

    def text(self, name):
        with open(self.path(name), encoding="latin-1") as f:
            return f.read().split("\n")

    def file(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()


def run(script, args=(), options=(), files=None, timeout=120, folder=None):
    """Plays `script` (text) in a fresh folder that becomes the current
    directory of the program. `files` maps names to bytes to put there first.
    Always asks for the text screen (text.txt) and the sound log (sounds.log)."""
    folder = folder or tempfile.mkdtemp(prefix="tessera-")
    for name, data in (files or {}).items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    script_path = os.path.join(folder, "script.txt")
    with open(script_path, "w", encoding="utf-8") as f:
        f.write(script)
    command = [runner_path(), "--script", script_path,
               "--text", os.path.join(folder, "text.txt"),
               "--sound-log", os.path.join(folder, "sounds.log"),
               *options, "--", *args]
    done = subprocess.run(command, cwd=folder, capture_output=True, timeout=timeout,
                          stdin=subprocess.DEVNULL)
    result = Run(done.returncode, done.stdout.decode("latin-1"), done.stderr.decode("latin-1"), folder)
    log = os.path.join(folder, "sounds.log")
    if os.path.exists(log):
        with open(log, encoding="utf-8") as f:
            result.sound_log_lines = [tuple(int(v) for v in line.split()) for line in f if line.strip()]
    text = os.path.join(folder, "text.txt")
    if os.path.exists(text):
        result.text_lines = result.text("text.txt")
    return result
