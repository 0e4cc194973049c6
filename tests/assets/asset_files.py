"""Reading the asset files the way the game does, for the asset tests.

The decoders here are written from the file formats alone and share no code
with the generator, so that a fault there cannot hide itself.
"""

import os
import struct

ASSETS = os.environ.get("TESSERA_ASSETS") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

PICTURES = ["title.pcx", "earth.pcx", "rocks.pcx", "grass.pcx"]   # by picture index
SOUNDS = {code: f"sound{code}.voc" for code in range(1, 8)}        # by sound code
VICTORY = "victory.txt"
ASSET_LIMIT = 65536


def read(name, folder=ASSETS):
    with open(os.path.join(folder, name), "rb") as handle:
        return handle.read()


class FormatError(Exception):
    pass


def decode_pcx(data, width=320, height=200):
    """Decodes the run-length image of a 256-colour PCX file line by line.

    Returns (rows, end): rows is a list of `height` byte strings and end the
    offset just past the last byte the image used. A run that would spill
    over the end of its line is an error, as runs must not cross lines.
    """
    position = 128
    rows = []
    for line in range(height):
        row = bytearray()
        while len(row) < width:
            if position >= len(data):
                raise FormatError(f"image data ends inside line {line}")
            byte = data[position]
            position += 1
            if byte >= 0xC0:
                count = byte & 0x3F
                if position >= len(data):
                    raise FormatError(f"run without its value in line {line}")
                value = data[position]
                position += 1
            else:
                count, value = 1, byte
            if count == 0:
                raise FormatError(f"empty run in line {line}")
            if len(row) + count > width:
                raise FormatError(f"run crosses the end of line {line}")
            row.extend([value] * count)
        rows.append(bytes(row))
    return rows, position


def pcx_palette(data):
    """The 256 (r, g, b) entries in 8-bit form, read from the end."""
    raw = data[-768:]
    return [tuple(raw[3 * index:3 * index + 3]) for index in range(256)]


def colour_lookup(palette6, colour):
    """The game's colour lookup: least sum of squared differences over the
    6-bit entries, the lowest index on ties."""
    best, best_distance = 0, None
    for index, entry in enumerate(palette6):
        distance = sum((a - b) ** 2 for a, b in zip(entry, colour))
        if best_distance is None or distance < best_distance:
            best, best_distance = index, distance
    return best


def voc_fields(data):
    """The header and the one sound-data block of a Creative Voice File."""
    signature = data[:20]
    first_block, version, check = struct.unpack_from("<HHH", data, 20)
    block_type = data[first_block]
    block_length = int.from_bytes(data[first_block + 1:first_block + 4], "little")
    time_constant, pack = data[first_block + 4], data[first_block + 5]
    samples = data[first_block + 6:first_block + 4 + block_length]
    block_end = first_block + 4 + block_length          # first byte after the block
    return {
        "signature": signature, "first_block": first_block, "version": version,
        "check": check, "block_type": block_type, "block_length": block_length,
        "time_constant": time_constant, "pack": pack, "samples": samples,
        "block_end": block_end,
    }
