#!/usr/bin/python3
"""Writes every file of assets/ from its sources.

    /usr/bin/python3 tools/make_assets.py [--out DIR] [--preview DIR] [--icons DIR]

The result is the same, byte for byte, on every run: the pictures come from
fixed sources with fixed framing, the colour reduction is our own integer
code, the sounds are synthesised with fixed-seed noise and nothing records a
time. The build never runs this; it embeds the committed files.

It also writes the desktop icons (dist/icons/, from the title's art) and the
web page's (dist/icons/web/: favicon, install icons).

Sources (Debian packages): xplanet and xplanet-images (the Earth),
lomiri-wallpapers-16.04 (Rocks and Grass), fonts-dejavu-core (the title);
zopfli (its zopflipng packs the large web icons).
"""

import argparse
import io
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import icons, palette_fit, pictures, sounds, voc  # noqa: E402
from assetgen.imaging import to_png  # noqa: E402

TOOLS = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(os.path.dirname(TOOLS), "assets")
DEFAULT_ICONS = os.path.join(os.path.dirname(TOOLS), "dist", "icons")
# The desktop's name for the program: its entry, metainfo and icons.
APP_ID = "io.github.tessera_puzzle.Tessera"
VICTORY_SOURCE = os.path.join(TOOLS, "victory_text.txt")
ASSET_LIMIT = 65536


def victory_text():
    """The source text as one line: paragraphs and line breaks become single
    spaces. A few spaces close it, so that the end stands apart from the
    beginning when the marquee starts over."""
    with open(VICTORY_SOURCE, encoding="ascii") as handle:
        words = handle.read().split()
    text = " ".join(words) + "     "
    data = text.encode("ascii")
    bad = sorted({byte for byte in data if not 32 <= byte <= 126})
    if bad:
        raise ValueError(f"{VICTORY_SOURCE}: characters outside 32..126: {bad}")
    return data


def write(out, name, data):
    if len(data) >= ASSET_LIMIT:
        raise ValueError(f"{name} is {len(data)} bytes; assets must stay below {ASSET_LIMIT}")
    with open(os.path.join(out, name), "wb") as handle:
        handle.write(data)
    print(f"{name}: {len(data)} bytes")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=DEFAULT_OUT, help="folder to write (default: assets/)")
    parser.add_argument("--preview", help="also write PNG views of the pictures here")
    parser.add_argument("--icons", default=DEFAULT_ICONS,
                        help="folder for the desktop icons, one folder a size, and the web page's "
                             "in its web/ (default: dist/icons/)")
    options = parser.parse_args(argv)

    missing = pictures.sources_present()
    if missing:
        print(f"make_assets: {missing}", file=sys.stderr)
        return 2
    os.makedirs(options.out, exist_ok=True)

    globe = pictures.render_earth()
    photographs = [
        ("title.pcx", pictures.title(globe), palette_fit.INTERFACE_RULES),
        ("earth.pcx", pictures.earth(globe), palette_fit.INTERFACE_RULES),
        ("rocks.pcx", pictures.rocks(), palette_fit.PHOTO_RULES),
        ("grass.pcx", pictures.grass(), palette_fit.PHOTO_RULES),
    ]
    for name, image, rules in photographs:
        data = palette_fit.fit(image, rules, name=name)
        write(options.out, name, data)
        if options.preview:
            # The picture before and after the colour reduction, three times
            # enlarged, to judge the dithering by eye.
            os.makedirs(options.preview, exist_ok=True)
            stem = os.path.join(options.preview, name[:-len(".pcx")])
            to_png(image, stem + "-source.png", scale=3)
            with Image.open(io.BytesIO(data)) as reduced:
                to_png(np.asarray(reduced.convert("RGB")), stem + ".png", scale=3)

    for code, effect in sorted(sounds.EFFECTS.items()):
        write(options.out, f"sound{code}.voc", voc.encode(effect()))

    write(options.out, "victory.txt", victory_text())

    icon_globe = icons.render_globe()
    for path in icons.write_icons(icon_globe, options.icons, APP_ID):
        print(f"{os.path.relpath(path, options.icons)}: {os.path.getsize(path)} bytes")
    for path in icons.write_web_icons(icon_globe, os.path.join(options.icons, "web")):
        print(f"{os.path.relpath(path, options.icons)}: {os.path.getsize(path)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
