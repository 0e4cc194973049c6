"""Makes the picture converter's fuzzing seeds (corpus/own_picture_fuzz/):
small pictures in each format and each kind its decoders tell apart, made
with the imaging library. Run again to remake them: python3 make_picture_seeds.py"""

import io
import os

from PIL import Image, ImageDraw

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "own_picture_fuzz")


def scene(width=16, height=12):
    picture = Image.new("RGB", (width, height), (40, 90, 160))
    draw = ImageDraw.Draw(picture)
    draw.rectangle((1, 1, width // 2, height // 2), fill=(230, 40, 30))
    draw.line((0, height - 1, width - 1, 0), fill=(250, 240, 90))
    return picture


def saved(picture, format_name, **options):
    out = io.BytesIO()
    picture.save(out, format_name, **options)
    return out.getvalue()


def main():
    picture = scene()
    see_through = picture.convert("RGBA")
    see_through.putalpha(Image.linear_gradient("L").resize(picture.size))
    few = picture.quantize(8)
    sideways = Image.Exif()
    sideways[0x0112] = 6
    seeds = {
        "rgb.png": saved(picture, "PNG"),
        "palette_interlaced.png": saved(few, "PNG", interlace=True),
        "grey_alpha.png": saved(see_through.convert("LA"), "PNG"),
        "animated.png": saved(picture, "PNG", save_all=True, append_images=[few.convert("RGB")]),
        "baseline_sideways.jpg": saved(picture, "JPEG", quality=80, exif=sideways.tobytes()),
        "progressive_grey.jpg": saved(picture.convert("L"), "JPEG", quality=80, progressive=True),
        "cmyk.jpg": saved(picture.convert("CMYK"), "JPEG", quality=80),
        "lossy.webp": saved(picture, "WEBP", quality=80),
        "lossless_see_through.webp": saved(see_through, "WEBP", lossless=True),
        "animated.webp": saved(picture, "WEBP", save_all=True, append_images=[few.convert("RGB")], lossless=True),
        "interlaced.gif": saved(few, "GIF", interlace=True),
        "animated.gif": saved(few, "GIF", save_all=True, append_images=[picture.quantize(4)]),
        "rgb.bmp": saved(picture, "BMP"),
        "palette.bmp": saved(few, "BMP"),
        "two_colours.bmp": saved(picture.convert("1"), "BMP"),
        "see_through.bmp": saved(see_through, "BMP"),
    }
    os.makedirs(OUT, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as handle:
            handle.write(data)


if __name__ == "__main__":
    main()
