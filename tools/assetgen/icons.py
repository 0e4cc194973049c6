"""The desktop icons, in the hicolor sizes, and the web page's, made from the
title's art: the globe cut into a 3 x 3 board with dark grout and the
bottom-right place empty, as the title lays it out."""

import numpy as np
from PIL import Image

from . import imaging, pictures, quantise

SIZES = (16, 32, 48, 64, 128, 256)
# A square render that every size divides: 1536 = 256 x 6 = 48 x 32 = 16 x 96.
RENDER = 1536
GRID = 3
GROUT = (8, 8, 10)


def render_globe():
    return pictures.render_earth(RENDER, RENDER)


def icon(globe, size):
    """One size, RGBA: the globe shrunk whole, then the board's lines drawn
    at that size so they stay crisp and about as thick at every size."""
    picture = imaging.box_reduce(pictures.with_atmosphere(globe), RENDER // size)
    alpha = np.full((size, size, 1), 255, dtype=np.int64)
    line = max(1, size // 48)
    edges = [size * k // GRID for k in range(GRID + 1)]
    for k, edge in enumerate(edges):
        start = min(max(edge - line // 2, 0), size - line)
        picture[start:start + line, :] = GROUT
        picture[:, start:start + line] = GROUT
    # The empty place lets the desktop show through.
    alpha[edges[GRID - 1] + (line + 1) // 2:, edges[GRID - 1] + (line + 1) // 2:] = 0
    rgba = np.concatenate([picture, alpha], axis=2)
    return Image.fromarray(rgba.astype(np.uint8), "RGBA")


def write_icons(globe, folder, name):
    """Writes folder/NxN/name.png for each size; returns the paths."""
    import io
    import os
    written = []
    for size in SIZES:
        target = os.path.join(folder, f"{size}x{size}")
        os.makedirs(target, exist_ok=True)
        path = os.path.join(target, name + ".png")
        buffer = io.BytesIO()
        icon(globe, size).save(buffer, "PNG", optimize=False, compress_level=9)
        with open(path, "wb") as handle:
            handle.write(buffer.getvalue())
        written.append(path)
    return written


# The web page's: its favicon, the two sizes an installed page asks for, and
# one for launchers that crop every icon to their own shape (a circle, a
# rounded square): that one fills its square with space, the board inside
# the middle circle of 80 % of the side that no crop cuts into. The large
# ones are downloaded by every visitor's browser (the service worker keeps
# them all), so they are kept to 64 colours and a transparent one: a tenth
# of their full-colour size, and the globe's shading still without bands
# (32 colours band the space around it).
WEB_ICONS = (("favicon-32.png", 32), ("icon-192.png", 192), ("icon-512.png", 512))
MASKABLE = ("icon-maskable-512.png", 512, 256)
MASKABLE_BACKGROUND = (14, 20, 52)
PALETTED_FROM = 192
PALETTE_COLOURS = 64


def maskable_icon(globe, size, board):
    """The board of `board` pixels in the middle of a `size` square of
    space; its empty place shows the space."""
    canvas = Image.new("RGBA", (size, size), MASKABLE_BACKGROUND + (255,))
    inner = icon(globe, board)
    offset = (size - board) // 2
    canvas.alpha_composite(inner, (offset, offset))
    return canvas


def paletted(image):
    """An RGBA icon whose pixels are opaque or clear as PALETTE_COLOURS colours chosen
    for it (our own integer median cut) and a clear entry."""
    rgba = np.asarray(image, dtype=np.int64)
    clear = rgba[:, :, 3] < 128
    # Colours to 6 bits a channel (each the middle of its step) before they
    # are counted: a quarter of the work, and no step the eye tells apart.
    opaque = (rgba[:, :, :3][~clear] >> 2 << 2) + 2
    colours, inverse, counts = np.unique(opaque, axis=0, return_inverse=True, return_counts=True)
    counts = counts.astype(np.int64)
    centres = quantise.median_cut(colours, counts, PALETTE_COLOURS)
    centres = quantise.refine(colours, counts, centres, np.zeros((0, 3), dtype=np.int64))
    owner = quantise._nearest(colours, centres)
    indices = np.full(clear.shape, PALETTE_COLOURS, dtype=np.uint8)
    indices[~clear] = owner[inverse.reshape(-1)]
    palette = np.zeros((PALETTE_COLOURS + 1, 3), dtype=np.uint8)
    palette[:len(centres)] = np.clip(centres, 0, 255)
    result = Image.fromarray(indices, "P")
    result.putpalette(palette.reshape(-1).tolist())
    result.info["transparency"] = PALETTE_COLOURS
    return result


def _write_png(image, path):
    """Writes image as a PNG; a paletted one (the large web icons) is packed
    again by zopflipng, the same pixels in a tenth fewer bytes."""
    import io
    import subprocess
    buffer = io.BytesIO()
    if image.mode == "P":
        image.save(buffer, "PNG", optimize=False, compress_level=9, transparency=image.info["transparency"])
    else:
        image.save(buffer, "PNG", optimize=False, compress_level=9)
    with open(path, "wb") as handle:
        handle.write(buffer.getvalue())
    if image.mode == "P":
        subprocess.run(["zopflipng", "-y", "-m", path, path], check=True, stdout=subprocess.DEVNULL)


def write_web_icons(globe, folder):
    """Writes the web page's icons into folder; returns the paths."""
    import os
    os.makedirs(folder, exist_ok=True)
    written = []
    made = [(name, icon(globe, size)) for name, size in WEB_ICONS]
    made.append((MASKABLE[0], maskable_icon(globe, *MASKABLE[1:])))
    for name, image in made:
        path = os.path.join(folder, name)
        _write_png(paletted(image) if image.width >= PALETTED_FROM else image, path)
        written.append(path)
    return written
