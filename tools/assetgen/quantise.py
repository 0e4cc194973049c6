"""Colour reduction to a 6-bit VGA palette, with error-diffusion dithering.

Everything here is integer arithmetic with fixed iteration counts and stable
orderings, so the same input gives the same bytes whatever the versions of
numpy or the imaging library.

Colours are handled in a "fine" scale: one 6-bit palette step is FINE units,
so full intensity (63) is 63 * FINE. The dithering carries its errors in this
scale, finer than the palette, and the palette itself is plain 6-bit.
"""

import numpy as np

FINE = 16
FULL = 63 * FINE
# Squared-distance weights (red, green, blue): the eye tells greens apart
# best and reds least, so errors there count accordingly.
WEIGHTS = np.array([2, 4, 3], dtype=np.int64)


def to_fine(rgb8):
    """8-bit RGB (any shape ending in 3) to the fine scale, rounded."""
    rgb8 = np.asarray(rgb8, dtype=np.int64)
    return (rgb8 * FULL + 127) // 255


def fine_to_6bit(fine):
    return np.clip((np.asarray(fine, dtype=np.int64) + FINE // 2) // FINE, 0, 63)


def _weighted_distances(colours, palette):
    """Squared weighted distances, colours (N, 3) x palette (K, 3) -> (N, K)."""
    diff = colours[:, None, :] - palette[None, :, :]
    return (diff * diff * WEIGHTS).sum(axis=2)


def _nearest(colours, palette, chunk=8192):
    """Index of the nearest palette entry for each colour; lowest on ties."""
    result = np.empty(len(colours), dtype=np.int64)
    for start in range(0, len(colours), chunk):
        block = colours[start:start + chunk]
        result[start:start + chunk] = np.argmin(_weighted_distances(block, palette), axis=1)
    return result


def median_cut(colours, counts, box_count):
    """Initial palette: split the colour box with the widest weighted spread
    at its pixel median until there are box_count boxes; each box gives its
    pixel-weighted mean."""

    def scored(members):
        if len(members) < 2:
            return (0, 0, members)
        part = colours[members]
        spread = (part.max(axis=0) - part.min(axis=0)) ** 2 * WEIGHTS
        axis = int(np.argmax(spread))
        # Wide boxes holding many pixels are split first.
        return (int(spread[axis]) * int(counts[members].sum()), axis, members)

    boxes = [scored(np.arange(len(colours)))]
    while len(boxes) < box_count:
        best = max(range(len(boxes)), key=lambda number: boxes[number][0])
        score, axis, members = boxes[best]
        if score == 0:
            break                       # fewer distinct colours than boxes
        order = members[np.argsort(colours[members, axis], kind="stable")]
        cumulative = np.cumsum(counts[order])
        cut = int(np.searchsorted(cumulative, cumulative[-1] // 2, side="right"))
        cut = min(max(cut, 1), len(order) - 1)
        boxes[best:best + 1] = [scored(order[:cut]), scored(order[cut:])]
    means = []
    for _, _, members in boxes:
        weight = counts[members]
        total = int(weight.sum())
        sums = (colours[members] * weight[:, None]).sum(axis=0)
        means.append((sums * 2 // total + 1) >> 1)
    return np.array(means, dtype=np.int64).reshape(-1, 3)


def refine(colours, counts, centres, fixed, iterations=8):
    """Lloyd iterations over the free centres; the fixed colours take part in
    the assignment but never move."""
    palette = np.concatenate([fixed, centres]) if len(fixed) else centres.copy()
    first_free = len(fixed)
    for _ in range(iterations):
        owner = _nearest(colours, palette)
        # Sums of integers below 2**53 are exact in any order.
        totals = np.bincount(owner, weights=counts, minlength=len(palette)).astype(np.int64)
        for channel in range(3):
            sums = np.bincount(owner, weights=colours[:, channel] * counts,
                               minlength=len(palette)).astype(np.int64)
            moving = totals[first_free:] > 0
            centre = (sums[first_free:] * 2 // np.maximum(totals[first_free:], 1) + 1) >> 1
            palette[first_free:, channel] = np.where(moving, centre, palette[first_free:, channel])
    return palette[first_free:]


def build_palette(image_fine, free_count, fixed6, forbidden6):
    """free_count 6-bit colours that best serve the picture next to the fixed
    6-bit colours; none equals a forbidden 6-bit colour."""
    pixels = image_fine.reshape(-1, 3)
    colours, counts = np.unique(pixels, axis=0, return_counts=True)
    counts = counts.astype(np.int64)
    fixed_fine = np.asarray(fixed6, dtype=np.int64).reshape(-1, 3) * FINE
    centres = median_cut(colours, counts, free_count)
    centres = refine(colours, counts, centres, fixed_fine)
    free6 = fine_to_6bit(centres)
    forbidden = {tuple(int(c) for c in colour) for colour in forbidden6}
    for row in free6:
        while tuple(int(c) for c in row) in forbidden:
            # One step on the brightest channel, away from the nearest edge.
            channel = int(np.argmax(row))
            row[channel] += -1 if row[channel] > 31 else 1
    return free6


def dither(image_fine, palette6, strength):
    """Serpentine Floyd-Steinberg error diffusion onto palette6.

    strength is in sixteenths: 16 passes the whole error on, 0 is plain
    nearest colour. Returns the (height, width) array of palette indices.
    """
    height, width, _ = image_fine.shape
    palette_fine = np.asarray(palette6, dtype=np.int64) * FINE
    palette_list = [tuple(int(c) for c in entry) for entry in palette_fine]
    cache = {}

    def nearest(r, g, b):
        key = ((r + FINE // 2) // FINE, (g + FINE // 2) // FINE, (b + FINE // 2) // FINE)
        found = cache.get(key)
        if found is None:
            target = np.array([key], dtype=np.int64) * FINE
            found = int(np.argmin(_weighted_distances(target, palette_fine)[0]))
            cache[key] = found
        return found

    source = image_fine.tolist()
    result = np.zeros((height, width), dtype=np.uint8)
    # Errors waiting for this row and the next, one slot of margin each side.
    here = [[0, 0, 0] for _ in range(width + 2)]
    below = [[0, 0, 0] for _ in range(width + 2)]
    for y in range(height):
        row = source[y]
        leftwards = y % 2 == 1
        columns = range(width - 1, -1, -1) if leftwards else range(width)
        ahead = -1 if leftwards else 1
        out_row = [0] * width
        for x in columns:
            slot = x + 1
            carried = here[slot]
            wanted = [min(max(row[x][c] + carried[c] // 16, 0), FULL) for c in range(3)]
            index = nearest(*wanted)
            out_row[x] = index
            if strength:
                chosen = palette_list[index]
                for c in range(3):
                    error = (wanted[c] - chosen[c]) * strength
                    here[slot + ahead][c] += error * 7 // 16
                    below[slot - ahead][c] += error * 3 // 16
                    below[slot][c] += error * 5 // 16
                    below[slot + ahead][c] += error * 1 // 16
        result[y] = out_row
        here, below = below, [[0, 0, 0] for _ in range(width + 2)]
    return result
