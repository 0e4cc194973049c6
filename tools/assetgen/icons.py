"""The desktop icons, in the hicolor sizes, made from the title's art: the
globe cut into a 3 x 3 board with dark grout and the bottom-right place
empty, as the title lays it out."""

import numpy as np
from PIL import Image

from . import imaging, pictures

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
