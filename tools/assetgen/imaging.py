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


def box_reduce(image, factor):
    """Shrinks by a whole factor, each output pixel the rounded mean of its
    factor x factor block."""
    height, width = image.shape[0] // factor, image.shape[1] // factor
    blocks = image[:height * factor, :width * factor].reshape(height, factor, width, factor, -1)
    area = factor * factor
    return (blocks.sum(axis=(1, 3)) * 2 // area + 1) >> 1


def crop_16_10(image, width, left_fraction, top_fraction):
    """The 16:10 window of the given width (a multiple of 320) placed at the
    given fractions of the free room, shrunk to 320 x 200."""
    if width % 320:
        raise ValueError("the crop width must be a multiple of 320")
    height = width * 10 // 16
    left = (image.shape[1] - width) * left_fraction // 100
    top = (image.shape[0] - height) * top_fraction // 100
    return box_reduce(crop(image, left, top, width, height), width // 320)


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
