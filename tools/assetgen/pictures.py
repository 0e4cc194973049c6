"""The four pictures: their sources, framing and finishing touches."""

import os
import shutil
import subprocess
import tempfile

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from . import imaging

BACKGROUNDS = "/usr/share/backgrounds"
ROCKS_SOURCE = os.path.join(BACKGROUNDS, "picosdeeuropa_by_Aitzol_Berasategi.jpg")
GRASS_SOURCE = os.path.join(BACKGROUNDS, "seeding_by_Clements_Engelhardt.jpg")
XPLANET_MAP = "/usr/share/xplanet/images/earth.jpg"
TITLE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
SUBTITLE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
# The menu bar covers rows 2 to 33 of the title at start-up; the name stays
# clear of it with a little room to spare.
MENU_BAR_FOOT = 40

# The globe over Africa and Europe at the June solstice, at local noon, so
# the sunlit side faces the viewer. Fixed date, no stars: the same render
# every time. Rendered with square pixels at 4:3 and shrunk to the screen, so
# it is round on a 4:3 display; whole, with room for its glow.
RENDER_W, RENDER_H = 1600, 1200
XPLANET_OPTIONS = [
    "-body", "earth", "-latitude", "22", "-longitude", "12",
    "-radius", "46", "-geometry", f"{RENDER_W}x{RENDER_H}",
    "-date", "20230621.111200", "-starfreq", "0", "-num_times", "1",
]
XPLANET_CONFIG = """[default]
shade=30
[earth]
"Earth"
map=earth.jpg
color={28, 82, 110}
"""


class MissingSource(Exception):
    """A source file or program of the generator is not installed."""


def require(path, package):
    if not os.path.exists(path):
        raise MissingSource(f"{path} is missing (Debian package {package})")


def sources_present():
    """None when every source is installed, else what is missing."""
    try:
        require(ROCKS_SOURCE, "lomiri-wallpapers-16.04")
        require(GRASS_SOURCE, "lomiri-wallpapers-16.04")
        require(XPLANET_MAP, "xplanet-images")
        require(TITLE_FONT, "fonts-dejavu-core")
        require(SUBTITLE_FONT, "fonts-dejavu-core")
        if shutil.which("xplanet") is None:
            raise MissingSource("the xplanet program is missing (Debian package xplanet)")
        if shutil.which("zopflipng") is None:
            raise MissingSource("the zopflipng program is missing (Debian package zopfli)")
    except MissingSource as missing:
        return str(missing)
    return None


def render_earth(width=RENDER_W, height=RENDER_H):
    """The globe rendered by xplanet, width x height RGB, its radius 46 % of
    the height."""
    options = list(XPLANET_OPTIONS)
    options[options.index("-geometry") + 1] = f"{width}x{height}"
    with tempfile.TemporaryDirectory(prefix="tessera-earth-") as work:
        config = os.path.join(work, "xplanet.conf")
        output = os.path.join(work, "earth.png")
        with open(config, "w", encoding="ascii") as handle:
            handle.write(XPLANET_CONFIG)
        command = ["xplanet", "-config", config, *options, "-output", output]
        run = subprocess.run(command, capture_output=True, text=True, check=False)
        if run.returncode != 0 or not os.path.exists(output):
            raise RuntimeError(f"xplanet failed ({run.returncode}): {run.stderr.strip()}")
        return imaging.load_rgb(output)


# Where xplanet puts the globe in its render: -radius is a percentage of
# the frame's height, the centre is the frame's.
SKY_BLUE = np.array([110, 170, 255])
# Space around the whole globe is a deep blue, lightest by the limb and
# darker towards the corners, never quite black: every tile of a board shows
# something of its own, even in the corners the round globe leaves free.
SPACE_BLUE = np.array([14, 20, 52])


def with_atmosphere(globe):
    """A thin blue haze over the limb and a soft glow just outside it, as
    the air looks from orbit; deep blue space around. The globe is in the
    middle, its radius 46 % of the height."""
    centre = (globe.shape[1] // 2, globe.shape[0] // 2)
    radius = globe.shape[0] * 46 // 100
    rows, columns = np.mgrid[0:globe.shape[0], 0:globe.shape[1]]
    distance = np.sqrt((columns - centre[0]) ** 2.0 + (rows - centre[1]) ** 2.0)
    depth = 44.0 * globe.shape[0] / RENDER_H       # haze depth inside the limb, render pixels
    reach = 26.0 * globe.shape[0] / RENDER_H       # glow reach outside it
    inside = np.clip((distance - (radius - depth)) / depth, 0.0, 1.0)
    haze = np.where(distance <= radius, inside * inside * 0.45, 0.0)
    outside = np.clip(1.0 - (distance - radius) / reach, 0.0, 1.0)
    glow = np.where(distance > radius, outside * outside * 0.55, 0.0)
    weight = np.round((haze + glow) * 256.0).astype(np.int64)[:, :, None]
    lit = (globe * (256 - weight) + SKY_BLUE * weight + 128) >> 8
    corner = np.sqrt(centre[0] ** 2.0 + centre[1] ** 2.0)
    fade = np.clip((distance - radius) / (corner - radius), 0.0, 1.0)
    space = np.where(distance > radius, np.round((1.0 - fade * 0.55) * 256.0), 0.0).astype(np.int64)
    return lit + ((SPACE_BLUE * space[:, :, None] + 128) >> 8)


def earth(globe):
    picture = imaging.to_screen(with_atmosphere(globe))
    return imaging.sharpen(picture, 3)


def rocks():
    source = imaging.load_rgb(ROCKS_SOURCE)           # 3264 x 2448
    picture = imaging.crop_4_3(source, 3200, 50, 40)
    return imaging.sharpen(picture, 4)


def grass():
    source = imaging.load_rgb(GRASS_SOURCE)           # 5312 x 2988
    picture = imaging.crop_4_3(source, 3200, 30, 60)
    return imaging.sharpen(picture, 4)


# Lettering is drawn with square pixels on a 4:3 canvas of SQUARE_W x
# SQUARE_H, MASK_SCALE times over, and shrunk to the screen like the photos,
# so its letters keep their shapes on a 4:3 display. Places on the canvas are
# given in screen rows (0..199) and converted.
MASK_SCALE = 5
SQUARE_W, SQUARE_H = 320, 240


def _square_row(screen_row):
    return screen_row * SQUARE_H // 200


def _text_mask(text, font_path, size, centre_row):
    """Anti-aliased mask of a line of text centred across the square-pixel
    canvas, drawn at MASK_SCALE times the size."""
    scale = MASK_SCALE
    width, height = SQUARE_W, SQUARE_H
    centre_y = _square_row(centre_row)
    mask = Image.new("L", (width * scale, height * scale), 0)
    draw = ImageDraw.Draw(mask)
    font = ImageFont.truetype(font_path, size * scale)
    left, top, right, bottom = draw.textbbox((0, 0), text, font=font)
    x = (width * scale - (right - left)) // 2 - left
    y = centre_y * scale - (bottom - top) // 2 - top
    draw.text((x, y), text, font=font, fill=255)
    return mask


def _reduce_mask(mask):
    values = np.asarray(mask, dtype=np.int64)[:, :, None]
    return imaging.to_screen(values)[:, :, 0]


def _over(base, colour, alpha):
    """Paints colour (an array broadcastable to base) over base with alpha 0..255."""
    alpha = alpha[:, :, None]
    return (base * (255 - alpha) + np.asarray(colour) * alpha + 127) // 255


def _tiled(picture, columns, rows):
    """Cuts the picture into raised tiles with dark grout between them and
    leaves the bottom-right place empty, like a board before the first slide."""
    picture = picture.copy()
    width, height = 320 // columns, 200 // rows
    for column in range(columns):
        for row in range(rows):
            left, top = column * width, row * height
            right, bottom = left + width - 1, top + height - 1
            if column == columns - 1 and row == rows - 1:
                # The empty place: a dark hollow, shaded under its top-left rim.
                hollow = picture[top:bottom + 1, left:right + 1]
                hollow[:] = (20, 20, 24)
                for depth, level in enumerate((6, 10, 14)):
                    hollow[depth + 1, 1:] = (level, level, level + 2)
                    hollow[1:, depth + 1] = (level, level, level + 2)
            else:
                edge = picture[top + 1:bottom, left + 1:left + 2]
                picture[top + 1:bottom, left + 1:left + 2] = (edge * 3 + 255) // 4
                edge = picture[top + 1:top + 2, left + 1:right]
                picture[top + 1:top + 2, left + 1:right] = (edge * 3 + 255) // 4
                picture[top + 1:bottom + 1, right - 1:right] //= 2
                picture[bottom - 1:bottom, left + 1:right] //= 2
            picture[top:bottom + 1, left] = (8, 8, 10)
            picture[top, left:right + 1] = (8, 8, 10)
            picture[top:bottom + 1, right] = (8, 8, 10)
            picture[bottom, left:right + 1] = (8, 8, 10)
    return picture


def title(globe):
    """The game's name over the Earth, dimmed and laid out in tiles with one
    missing, the way a board looks before the first slide. The menu bar
    covers rows 2 to 33 at start-up, so the lettering stays below row 40."""
    scale = MASK_SCALE
    background = imaging.to_screen(with_atmosphere(globe))
    background = imaging.scale_levels(imaging.saturate(background, 80), 11, 20)
    background = _tiled(background, columns=4, rows=4)

    name = _text_mask("Tessera", TITLE_FONT, 60, 86)
    if name.getbbox()[1] < _square_row(MENU_BAR_FOOT) * scale:
        raise ValueError("the title's name reaches under the menu bar")
    outline = name.filter(ImageFilter.MaxFilter(4 * scale // 2 * 2 + 1))
    shadow = Image.new("L", outline.size, 0)
    shadow.paste(outline, (3 * scale, 3 * scale))
    subtitle = _text_mask("a sliding picture puzzle", SUBTITLE_FONT, 14, 138)
    subtitle_edge = subtitle.filter(ImageFilter.MaxFilter(2 * scale + 1))

    picture = background
    picture = _over(picture, (0, 0, 0), _reduce_mask(shadow) * 3 // 5)
    picture = _over(picture, (24, 14, 4), _reduce_mask(outline))
    # Gold lettering, light at the top and deeper towards the foot.
    rows = np.arange(200)[:, None, None]
    gold_top = np.array([255, 240, 170])
    gold_foot = np.array([214, 138, 30])
    span = np.clip((rows - 60) * 100 // 54, 0, 100)
    gold = (gold_top * (100 - span) + gold_foot * span) // 100
    picture = _over(picture, gold, _reduce_mask(name))
    picture = _over(picture, (0, 0, 0), _reduce_mask(subtitle_edge) * 4 // 5)
    picture = _over(picture, (236, 236, 236), _reduce_mask(subtitle))
    return picture
