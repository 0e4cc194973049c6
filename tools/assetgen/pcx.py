"""ZSoft PCX writer for the game's 320 x 200, 256-colour pictures.

The game's decoder relies on: version 5, 8 bits, one plane, 320 bytes a line,
run-length data from offset 128 that ends right before the palette marker 12,
and the 768-byte palette at the very end.
"""

import struct

import numpy as np

WIDTH = 320
HEIGHT = 200
HEADER_SIZE = 128
PALETTE_MARKER = 12
MAX_RUN = 63          # the count lives in the low six bits of a 0xC0 byte
ESCAPE = 0xC0         # data bytes at or above this must be sent as a run


def encode_line(line):
    """Run-length encodes one scan line; runs never cross lines."""
    out = bytearray()
    count = len(line)
    position = 0
    while position < count:
        value = line[position]
        run = 1
        while position + run < count and run < MAX_RUN and line[position + run] == value:
            run += 1
        if run == 1 and value < ESCAPE:
            out.append(value)
        else:
            out.append(ESCAPE | run)
            out.append(value)
        position += run
    return bytes(out)


def header():
    fields = bytearray(HEADER_SIZE)
    struct.pack_into("<BBBB", fields, 0, 10, 5, 1, 8)
    struct.pack_into("<HHHH", fields, 4, 0, 0, WIDTH - 1, HEIGHT - 1)
    struct.pack_into("<HH", fields, 12, WIDTH, HEIGHT)   # resolution: the screen's
    fields[65] = 1                                        # colour planes
    struct.pack_into("<HH", fields, 66, WIDTH, 1)         # bytes a line, palette info
    return bytes(fields)


def encode(indices, palette6):
    """The PCX file for a 200 x 320 array of palette indices.

    palette6 holds 256 (r, g, b) entries of 6-bit components; the file stores
    each times 4, so that a reader shifting right by 2 gets them back exactly.
    """
    indices = np.asarray(indices, dtype=np.uint8)
    if indices.shape != (HEIGHT, WIDTH):
        raise ValueError(f"picture must be {HEIGHT} x {WIDTH}, got {indices.shape}")
    palette6 = np.asarray(palette6, dtype=np.int64)
    if palette6.shape != (256, 3) or palette6.min() < 0 or palette6.max() > 63:
        raise ValueError("palette must be 256 entries of 6-bit components")
    body = b"".join(encode_line(bytes(row)) for row in indices)
    palette = bytes((palette6 * 4).astype(np.uint8).reshape(-1))
    return header() + body + bytes([PALETTE_MARKER]) + palette

