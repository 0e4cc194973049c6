"""Image helpers on numpy arrays, in integer arithmetic so that the results
do not depend on the versions of the libraries."""

import numpy as np
from PIL import Image


def load_rgb(path):
    with Image.open(path) as picture:
        return np.asarray(picture.convert("RGB"), dtype=np.int64)


def crop(image, left, top, width, height):
    if left < 0 or top < 0 or top + height > image.shape[0] or left + width > image.shape[1]:
        raise ValueError(f"crop {width}x{height}+{left}+{top} leaves the "
                         f"{image.shape[1]}x{image.shape[0]} source")
    return image[top:top + height, left:left + width]


def box_reduce(image, factor, factor_down=None):
    """Shrinks by whole factors (across, and down when it differs), each
    output pixel the rounded mean of its block."""
    down = factor if factor_down is None else factor_down
    height, width = image.shape[0] // down, image.shape[1] // factor
    blocks = image[:height * down, :width * factor].reshape(height, down, width, factor, -1)
    area = factor * down
    return (blocks.sum(axis=(1, 3)) * 2 // area + 1) >> 1


# The screen is 320 x 200 shown at 4:3, so each pixel is 1.2 times as tall
# as it is wide. A square-pixel image of 4:3 becomes the screen by shrinking
# 5 times across and 6 times down per 1600 x 1200 of it.
SCREEN_W, SCREEN_H = 320, 200
FOUR_THREE_UNIT = 1600


def to_screen(image):
    """A 4:3 square-pixel image whose size is a multiple of 1600 x 1200,
    shrunk to the screen's 320 x 200 pixels of the 4:3 shape."""
    height, width = image.shape[0], image.shape[1]
    if width % FOUR_THREE_UNIT or width * 3 != height * 4:
        raise ValueError(f"{width} x {height} is not a 4:3 multiple of 1600 x 1200")
    return box_reduce(image, width // SCREEN_W, height // SCREEN_H)


def crop_4_3(image, width, left_fraction, top_fraction):
    """The 4:3 window of the given width (a multiple of 1600) placed at the
    given fractions of the free room, shrunk to the screen."""
    height = width * 3 // 4
    left = (image.shape[1] - width) * left_fraction // 100
    top = (image.shape[0] - height) * top_fraction // 100
    return to_screen(crop(image, left, top, width, height))


def blur3(image):
    """3 x 3 binomial blur with replicated edges."""
    padded = np.pad(image, ((1, 1), (1, 1), (0, 0)), mode="edge")
    rows = padded[:-2] + 2 * padded[1:-1] + padded[2:]
    total = rows[:, :-2] + 2 * rows[:, 1:-1] + rows[:, 2:]
    return (total + 8) // 16


def sharpen(image, eighths):
    """Unsharp mask: adds eighths/8 of the detail the blur removes."""
    detail = image - blur3(image)
    return np.clip(image + (detail * eighths + 4) // 8, 0, 255)


def scale_levels(image, numerator, denominator, offset=0):
    """image * numerator / denominator + offset, clipped to 0..255."""
    return np.clip((image * numerator * 2 // denominator + 1 >> 1) + offset, 0, 255)


def saturate(image, percent):
    """Moves each pixel away from (percent > 100) or towards its grey."""
    grey = (image * np.array([299, 587, 114])).sum(axis=2, keepdims=True) // 1000
    return np.clip(grey + (image - grey) * percent // 100, 0, 255)


def to_png(image, path, scale=1):
    picture = Image.fromarray(np.asarray(image, dtype=np.uint8))
    if scale != 1:
        picture = picture.resize((picture.width * scale, picture.height * scale), Image.NEAREST)
    picture.save(path)
