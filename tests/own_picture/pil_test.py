"""The player's own picture converter against an independent imaging library:
pictures made by the imaging library in every format it writes, converted by
own_picture_convert, and the result read back by the imaging library and
compared with its own framing of the same picture."""

import io
import os
import struct
import subprocess
import tempfile
import unittest
import zlib

from PIL import Image, ImageDraw, ImageOps

CONVERT = os.environ["TESSERA_OWN_PICTURE_CONVERT"]


def scene(width=400, height=300):
    """A picture no turn or mirror leaves alike: a diagonal gradient, a red
    block in the top left, a green bar along the bottom, a blue disc right."""
    picture = Image.new("RGB", (width, height))
    pixels = picture.load()
    for y in range(height):
        for x in range(width):
            pixels[x, y] = (40 + 150 * x // width, 60 + 120 * y // height, 170 - 100 * x // width)
    draw = ImageDraw.Draw(picture)
    draw.rectangle((width // 10, height // 10, width * 4 // 10, height * 4 // 10), fill=(230, 40, 30))
    draw.rectangle((0, height * 8 // 10, width, height), fill=(30, 200, 60))
    draw.ellipse((width * 6 // 10, height * 3 // 10, width * 9 // 10, height * 7 // 10), fill=(40, 50, 220))
    return picture


def as_bytes(picture, format_name, **options):
    out = io.BytesIO()
    picture.save(out, format_name, **options)
    return out.getvalue()


def reference(data):
    """What the converter should show, framed by the imaging library: the
    upright first frame on black, its largest centred 4:3 area at 320 x 200."""
    with Image.open(io.BytesIO(data)) as opened:
        opened.seek(0)
        picture = ImageOps.exif_transpose(opened).convert("RGBA")
    black = Image.new("RGBA", picture.size, (0, 0, 0, 255))
    picture = Image.alpha_composite(black, picture).convert("RGB")
    width, height = picture.size
    if width * 3 >= height * 4:
        crop_width, crop_height = min(width, round(height * 4 / 3)), height
    else:
        crop_width, crop_height = width, min(height, round(width * 3 / 4))
    left, top = (width - crop_width) // 2, (height - crop_height) // 2
    picture = picture.crop((left, top, left + crop_width, top + crop_height))
    shrinking = crop_width >= 320
    return picture.resize((320, 200), Image.BOX if shrinking else Image.BILINEAR)


def block_means(picture, size=10):
    """Mean colour of each size x size block."""
    small = picture.resize((picture.width // size, picture.height // size), Image.BOX)
    return list(small.getdata())


def difference(a, b):
    """Mean and largest per-channel difference of the block means."""
    diffs = [abs(p - q) for pa, pb in zip(block_means(a), block_means(b)) for p, q in zip(pa, pb)]
    return sum(diffs) / len(diffs), max(diffs)


class Converted:
    def __init__(self, work, data, name="input"):
        self.input = os.path.join(work, name)
        self.output = os.path.join(work, name + ".pcx")
        with open(self.input, "wb") as handle:
            handle.write(data)
        self.run = subprocess.run([CONVERT, self.input, self.output], capture_output=True, text=True, check=False)


class OwnPictureThroughTheImagingLibrary(unittest.TestCase):
    def setUp(self):
        self.work_folder = tempfile.TemporaryDirectory(prefix="tessera-own-picture-")
        self.work = self.work_folder.name

    def tearDown(self):
        self.work_folder.cleanup()

    def convert(self, data):
        converted = Converted(self.work, data)
        self.assertEqual(converted.run.returncode, 0, converted.run.stderr)
        with open(converted.output, "rb") as handle:
            return handle.read()

    def check_file(self, pcx):
        """The file as the game needs it, read by the imaging library."""
        self.assertLess(len(pcx), 65536)
        with Image.open(io.BytesIO(pcx)) as picture:
            self.assertEqual(picture.format, "PCX")
            self.assertEqual(picture.size, (320, 200))
            self.assertEqual(picture.mode, "P")
            palette = picture.getpalette()[:768]
            shown = picture.convert("RGB")
        entries = [tuple(palette[i * 3:i * 3 + 3]) for i in range(256)]
        self.assertEqual(pcx[-769], 12)
        # The interface's colours, as in the title's and the Earth's palettes.
        self.assertEqual(entries[0], (0, 0, 0))
        self.assertEqual(entries[2], (100, 100, 100))
        self.assertEqual(entries[255], (252, 252, 252))
        self.assertEqual(entries.count((100, 100, 100)), 1)
        self.assertEqual(entries.count((252, 252, 252)), 1)
        self.assertIn((68, 68, 68), entries)
        self.assertIn((132, 132, 132), entries)
        self.assertTrue(all(c % 4 == 0 for c in palette), "6-bit colours stored times 4")
        return shown

    def check_like_reference(self, data, pcx, mean_limit=3.0, largest_limit=16):
        shown = self.check_file(pcx)
        mean, largest = difference(shown, reference(data))
        self.assertLess(mean, mean_limit)
        self.assertLess(largest, largest_limit)
        return shown

    def test_every_format_the_library_writes_converts_like_its_own_reading(self):
        picture = scene()
        with_alpha = picture.convert("RGBA")
        with_alpha.putalpha(Image.linear_gradient("L").resize(picture.size))
        palette_picture = picture.quantize(64)
        cases = {
            "PNG": as_bytes(picture, "PNG"),
            "PNG, 64 colours": as_bytes(palette_picture, "PNG"),
            "PNG, grey": as_bytes(picture.convert("L"), "PNG"),
            # The library clips 16-bit grey to 8 bits instead of scaling it:
            # compared below with the 8-bit grey it was made from.
            "PNG, 16-bit grey": as_bytes(picture.convert("L").point(lambda v: v * 257, "I").convert("I;16"), "PNG"),
            "PNG, see-through": as_bytes(with_alpha, "PNG"),
            "PNG, interlaced": as_bytes(picture, "PNG", interlace=True),
            "JPEG": as_bytes(picture, "JPEG", quality=95),
            "JPEG, progressive": as_bytes(picture, "JPEG", quality=95, progressive=True),
            "JPEG, grey": as_bytes(picture.convert("L"), "JPEG", quality=95),
            "JPEG, CMYK": as_bytes(picture.convert("CMYK"), "JPEG", quality=95),
            "WebP": as_bytes(picture, "WEBP", quality=95),
            "WebP, lossless and see-through": as_bytes(with_alpha, "WEBP", lossless=True),
            "GIF": as_bytes(palette_picture, "GIF"),
            "GIF, interlaced": as_bytes(palette_picture, "GIF", interlace=True),
            "BMP": as_bytes(picture, "BMP"),
            "BMP, 256 colours": as_bytes(palette_picture, "BMP"),
            "BMP, two colours": as_bytes(picture.convert("1"), "BMP"),
        }
        same_as = {"PNG, 16-bit grey": as_bytes(picture.convert("L"), "PNG")}
        for name, data in cases.items():
            with self.subTest(name):
                self.check_like_reference(same_as.get(name, data), self.convert(data))

    def test_large_wide_tall_and_tiny_pictures_are_framed_like_the_library_frames_them(self):
        for size in [(1600, 1200), (1000, 300), (300, 1000), (321, 241), (40, 30), (7, 3)]:
            with self.subTest(size=size):
                data = as_bytes(scene(*size), "PNG")
                # A 7 x 3 scene is all edges, which the sharpening moves most.
                limit = 12 if size[0] < 100 else 3.0
                self.check_like_reference(data, self.convert(data), mean_limit=limit, largest_limit=60)

    def test_a_jpeg_is_turned_as_its_exif_orientation_says(self):
        upright = scene()
        # The stored picture for each orientation, so that turning it as the
        # orientation says gives the upright one.
        stored_for = {
            1: upright,
            2: upright.transpose(Image.FLIP_LEFT_RIGHT),
            3: upright.transpose(Image.ROTATE_180),
            4: upright.transpose(Image.FLIP_TOP_BOTTOM),
            5: upright.transpose(Image.TRANSPOSE),
            6: upright.transpose(Image.ROTATE_90),
            7: upright.transpose(Image.TRANSVERSE),
            8: upright.transpose(Image.ROTATE_270),
        }
        upright_pcx = None
        for orientation, stored in stored_for.items():
            with self.subTest(orientation=orientation):
                exif = Image.Exif()
                exif[0x0112] = orientation
                data = as_bytes(stored, "JPEG", quality=95, exif=exif.tobytes())
                shown = self.check_like_reference(data, self.convert(data))
                # The library agrees it is the upright scene ...
                mean, _ = difference(shown, reference(as_bytes(upright, "PNG")))
                self.assertLess(mean, 3.0)
                # ... and the comparison tells a picture left as stored apart.
                if orientation != 1:
                    mean, _ = difference(shown, reference(as_bytes(stored, "PNG")))
                    self.assertGreater(mean, 10)
                if orientation == 1:
                    upright_pcx = shown
        self.assertIsNotNone(upright_pcx)

    def test_an_animation_gives_its_first_frame(self):
        first = scene()
        second = Image.new("RGB", first.size, (250, 250, 0))
        cases = {
            "GIF": as_bytes(first.quantize(64), "GIF", save_all=True, append_images=[second.quantize(4)], duration=100),
            "WebP": as_bytes(first, "WEBP", save_all=True, append_images=[second], duration=100, lossless=True),
            "PNG": as_bytes(first, "PNG", save_all=True, append_images=[second], duration=100),
        }
        for name, data in cases.items():
            with self.subTest(name):
                with Image.open(io.BytesIO(data)) as check:
                    self.assertTrue(getattr(check, "is_animated", False))
                shown = self.check_like_reference(data, self.convert(data))
                mean, _ = difference(shown, reference(as_bytes(second, "PNG")))
                self.assertGreater(mean, 20)

    def test_bad_files_give_one_line_and_no_picture(self):
        png = as_bytes(scene(), "PNG")
        huge = bytearray(as_bytes(scene(8, 8), "PNG"))
        huge[16:24] = struct.pack(">II", 20000, 20000)
        huge[29:33] = struct.pack(">I", zlib.crc32(bytes(huge[12:29])))
        cases = {
            "empty": (b"", "the file is empty"),
            "text": (b"hello, this is not a picture\n", "the file is not a PNG, JPEG, WebP, GIF or BMP picture"),
            "cut short": (png[:len(png) // 2], "the PNG picture is damaged or cut short"),
            "huge": (bytes(huge), "the picture is 20000 x 20000 pixels, more than the 100 megapixels"),
        }
        for name, (data, message) in cases.items():
            with self.subTest(name):
                converted = Converted(self.work, data, name=name.replace(" ", "_"))
                self.assertEqual(converted.run.returncode, 1)
                self.assertEqual(converted.run.stderr.count("\n"), 1)
                self.assertIn(message, converted.run.stderr)
                self.assertFalse(os.path.exists(converted.output))


if __name__ == "__main__":
    unittest.main()
