"""From a 320 x 200 RGB picture to a PCX file that keeps the game's palette
rules and fits the 16-bit asset size.

Palette rules the game relies on:
- title and Earth: entry 0 is black, entry 2 is grey (25, 25, 25) and entry
  255 white, each the only entry of its colour, so that the colour lookups
  find exactly 0, 2 and 255;
- Rocks and Grass: black at entry 0, white at the top entries, no exact
  grey (the lookup finds the nearest one) and no white below the top.
The remaining entries are ordered by use, most used first: the run-length
code has to spend two bytes on every lone pixel of index 0xC0 or more, and
a dithered photo has few runs, so rarely used colours belong up there.
"""

from dataclasses import dataclass, field

import numpy as np

from . import pcx, quantise

BLACK = (0, 0, 0)
GREY = (25, 25, 25)
WHITE = (63, 63, 63)
ASSET_LIMIT = 65536          # sizes are 16-bit


@dataclass
class PaletteRules:
    fixed: dict                       # index -> 6-bit colour, never moved
    forbidden: list                   # colours no other entry may repeat
    interface_greys: list = field(default_factory=list)   # for menus and boxes
    padding: tuple = BLACK            # colour of entries nothing uses


INTERFACE_RULES = PaletteRules(
    fixed={0: BLACK, 2: GREY, 255: WHITE},
    forbidden=[BLACK, GREY, WHITE],
    # The box shades next to the exact grey, so menus stay neutral grey.
    interface_greys=[(17, 17, 17), (33, 33, 33)],
)

PHOTO_RULES = PaletteRules(
    fixed={0: BLACK, 252: WHITE, 253: WHITE, 254: WHITE, 255: WHITE},
    forbidden=[BLACK, GREY, WHITE],
    # No exact grey here, but neutral shades close to it for the board lines,
    # the gap and the menus.
    interface_greys=[(17, 17, 17), (24, 24, 24), (33, 33, 33)],
    padding=WHITE,
)


def _attempts(free_most):
    """(free colours, dithering strength) to try, best looking first; later
    ones give smaller files."""
    for free in range(free_most, 127, -12):
        yield free, 16
    for strength in (12, 8, 4, 0):
        yield 128, strength


def _assemble(rules, movable):
    """256 entries: fixed ones in place, movable ones in the open slots from
    the bottom, padding above them. Returns the palette and the open slots."""
    palette = np.zeros((256, 3), dtype=np.int64)
    open_slots = [index for index in range(256) if index not in rules.fixed]
    for index, colour in rules.fixed.items():
        palette[index] = colour
    for slot in open_slots:
        palette[slot] = rules.padding
    for slot, colour in zip(open_slots, movable):
        palette[slot] = colour
    return palette, open_slots


def _order_by_use(indices, palette, open_slots, movable_count):
    """Renumbers the movable entries, most used first (ties keep their order)."""
    use = np.bincount(indices.reshape(-1), minlength=256)
    movable_slots = open_slots[:movable_count]
    ranked = sorted(movable_slots, key=lambda slot: (-int(use[slot]), slot))
    remap = np.arange(256, dtype=np.int64)
    reordered = palette.copy()
    for new_slot, old_slot in zip(movable_slots, ranked):
        remap[old_slot] = new_slot
        reordered[new_slot] = palette[old_slot]
    return remap[indices].astype(np.uint8), reordered


def fit(image_rgb8, rules, log=print, name="picture"):
    """The PCX bytes of the picture: the best-looking attempt that fits."""
    image_fine = quantise.to_fine(image_rgb8)
    greys = [tuple(grey) for grey in rules.interface_greys]
    free_most = 256 - len(rules.fixed) - len(greys)
    palettes = {}
    for free, strength in _attempts(free_most):
        if free not in palettes:
            fixed6 = list(rules.fixed.values()) + greys
            palettes[free] = quantise.build_palette(image_fine, free, fixed6, rules.forbidden)
        movable = greys + [tuple(int(c) for c in colour) for colour in palettes[free]]
        palette, open_slots = _assemble(rules, movable)
        indices = quantise.dither(image_fine, palette, strength)
        indices, palette = _order_by_use(indices, palette, open_slots, len(movable))
        data = pcx.encode(indices, palette)
        log(f"  {name}: {free} free colours, dithering {strength}/16: {len(data)} bytes")
        if len(data) < ASSET_LIMIT:
            return data
    raise RuntimeError(f"{name} does not fit in {ASSET_LIMIT} bytes")
