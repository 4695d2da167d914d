#!/usr/bin/python3
"""Tests of generate_kelvane_images.py: sizes per GUI size folder, strips laid out the way the
image manager reads them (numbered frame files, no bundle in the folder), measured knob
pointer angles and value rings, switch and LED states, the same bytes on every run, and
--check naming what is stale."""

import io
import math
import struct
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import generate_kelvane_images as gen  # noqa: E402
from PIL import Image  # noqa: E402

# Pixel sizes per folder: the reference sizes at 100%, scaled by 0.6 and 0.8 and rounded.
EXPECTED_SIZES = {
    "60%": {"knob_l": (38, 38), "knob_m": (29, 29), "knob_s": (20, 20), "switch": (22, 12),
            "led": (7, 7), "logo": (108, 24), "panel_bg": (900, 576)},
    "80%": {"knob_l": (51, 51), "knob_m": (38, 38), "knob_s": (27, 27), "switch": (29, 16),
            "led": (10, 10), "logo": (144, 32), "panel_bg": (1200, 768)},
    "100%": {"knob_l": (64, 64), "knob_m": (48, 48), "knob_s": (34, 34), "switch": (36, 20),
             "led": (12, 12), "logo": (180, 40), "panel_bg": (1500, 960)},
}
FRAMES = {"knob_l": 65, "knob_m": 65, "knob_s": 65, "switch": 2, "led": 2}
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def header_size(inPath):
    """Width and height from a PNG header, read as the image manager reads them."""
    head = inPath.read_bytes()[:24]
    if len(head) < 24 or head[:8] != PNG_SIGNATURE or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def strip_frame_path(inBase, inFrame):
    """The file the image manager opens for frame n of a strip with base image dir/name.ext:
    the folder's ".astr" bundle when one exists, else dir/name<n>.ext."""
    bundle = inBase.parent / ".astr"
    if bundle.exists():
        return bundle
    return inBase.parent / f"{inBase.stem}{inFrame}{inBase.suffix}"


def pixels(inPath):
    with Image.open(inPath) as image:
        rgba = image.convert("RGBA")
    return rgba.size, list(rgba.getdata())


def clockwise_from_top(inDx, inDy):
    """Degrees clockwise from 12 o'clock of an offset (y down), in (-180, 180]."""
    return math.degrees(math.atan2(inDx, -inDy))


def pointer_angle(inPath):
    """The angle of the knob's pointer: the centroid of its light, grey pixels."""
    (w, h), data = pixels(inPath)
    sx = sy = total = 0.0
    for i, (r, g, b, a) in enumerate(data):
        if min(r, g, b) > 190 and max(r, g, b) - min(r, g, b) < 30 and a > 100:
            x, y = i % w + 0.5, i // w + 0.5
            sx += (x - w / 2.0) * a
            sy += (y - h / 2.0) * a
            total += a
    return None if total == 0 else clockwise_from_top(sx / total, sy / total)


def is_accent(inPixel):
    r, g, b, a = inPixel
    return a > 160 and r > 170 and r - b > 100


def ring_extent(inPath):
    """How far the lit value ring reaches, in degrees from the 0 position (7:30 o'clock)."""
    (w, h), data = pixels(inPath)
    reach = None
    for i, p in enumerate(data):
        if is_accent(p):
            x, y = i % w + 0.5 - w / 2.0, i // w + 0.5 - h / 2.0
            a = (clockwise_from_top(x, y) + 150.0) % 360.0
            reach = a if reach is None else max(reach, a)
    return reach


class Generated(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.root = Path(cls.folder.name) / "images"
        cls.outputs = gen.outputs()
        gen.write(cls.root, cls.outputs)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()


class SizesAndStrips(Generated):
    def test_every_image_has_its_scaled_size_in_every_folder(self):
        self.assertEqual(sorted(p.name for p in self.root.iterdir()), ["100%", "60%", "80%"])
        for folder, sizes in EXPECTED_SIZES.items():
            for name, size in sizes.items():
                with self.subTest(folder=folder, name=name):
                    path = self.root / folder / f"{name}.png"
                    self.assertEqual(header_size(path), size)
                    with Image.open(path) as image:
                        self.assertEqual(image.size, size)

    def test_strips_are_numbered_frames_the_image_manager_finds(self):
        for folder in EXPECTED_SIZES:
            self.assertFalse((self.root / folder / ".astr").exists())
            for name, count in FRAMES.items():
                with self.subTest(folder=folder, name=name):
                    base = self.root / folder / f"{name}.png"
                    size = EXPECTED_SIZES[folder][name]
                    for n in range(1, count + 1):
                        frame = strip_frame_path(base, n)
                        self.assertEqual(frame.name, f"{name}{n}.png")
                        self.assertEqual(header_size(frame), size, frame.name)
                    self.assertFalse(strip_frame_path(base, count + 1).exists())
                    self.assertFalse(strip_frame_path(base, 0).exists())
                    # The base image, which widgets open for its size, is the first frame.
                    self.assertEqual(pixels(base), pixels(strip_frame_path(base, 1)))

    def test_single_images_have_no_frames(self):
        for folder in EXPECTED_SIZES:
            for name in ("logo", "panel_bg"):
                self.assertFalse((self.root / folder / f"{name}1.png").exists())


class Pictures(Generated):
    def test_knob_pointers_turn_over_300_degrees(self):
        # Smaller knobs have fewer pointer pixels, so their centroid is coarser.
        tolerance = {"knob_l": 4.0, "knob_m": 5.0, "knob_s": 7.0}
        for folder in EXPECTED_SIZES:
            for name in ("knob_l", "knob_m", "knob_s"):
                for n in (1, 9, 17, 25, 33, 41, 49, 57, 65):
                    expected = -150.0 + 300.0 * (n - 1) / 64.0
                    with self.subTest(folder=folder, name=name, frame=n):
                        angle = pointer_angle(self.root / folder / f"{name}{n}.png")
                        self.assertIsNotNone(angle)
                        delta = (angle - expected + 180.0) % 360.0 - 180.0
                        self.assertLess(abs(delta), tolerance[name] * (1.6 if folder == "60%" else 1.0))

    def test_the_value_ring_is_dark_at_zero_and_follows_the_pointer(self):
        for folder in EXPECTED_SIZES:
            for name in ("knob_l", "knob_m", "knob_s"):
                with self.subTest(folder=folder, name=name):
                    self.assertIsNone(ring_extent(self.root / folder / f"{name}1.png"))
                    previous = 0.0
                    for n in range(2, 66):
                        reach = ring_extent(self.root / folder / f"{name}{n}.png")
                        self.assertIsNotNone(reach, n)
                        # The ring's end lies within a few degrees of the pointer's value.
                        self.assertLess(abs(reach - 300.0 * (n - 1) / 64.0), 12.0, n)
                        self.assertGreaterEqual(reach, previous - 1.0, n)
                        previous = reach
                    self.assertGreater(previous, 290.0)

    def test_switch_frames_are_off_then_on(self):
        for folder in EXPECTED_SIZES:
            with self.subTest(folder=folder):
                (w, _), off = pixels(self.root / folder / "switch1.png")
                _, on = pixels(self.root / folder / "switch2.png")
                self.assertEqual(sum(map(is_accent, off)), 0)
                self.assertGreater(sum(map(is_accent, on)), len(on) // 4)

                def thumb_x(inData):
                    xs = [i % w for i, (r, g, b, a) in enumerate(inData)
                          if min(r, g, b) > 180 and max(r, g, b) - min(r, g, b) < 30 and a > 160]
                    return sum(xs) / len(xs)

                self.assertLess(thumb_x(off), w / 2.0)
                self.assertGreater(thumb_x(on), w / 2.0)

    def test_the_led_is_brighter_when_on(self):
        def luminance(inData):
            lit = [(0.2126 * r + 0.7152 * g + 0.0722 * b) * a / 255.0 for r, g, b, a in inData]
            return sum(lit) / len(lit)

        for folder in EXPECTED_SIZES:
            with self.subTest(folder=folder):
                _, off = pixels(self.root / folder / "led1.png")
                _, on = pixels(self.root / folder / "led2.png")
                self.assertGreater(luminance(on), luminance(off) + 40.0)

    def test_the_logo_spans_its_box_and_the_background_is_opaque(self):
        for folder in EXPECTED_SIZES:
            with self.subTest(folder=folder):
                (w, h), logo = pixels(self.root / folder / "logo.png")
                ink = [(i % w, i // w) for i, p in enumerate(logo) if p[3] > 128]
                self.assertGreater(max(x for x, _ in ink) - min(x for x, _ in ink), 0.6 * w)
                self.assertGreater(max(y for _, y in ink) - min(y for _, y in ink), 0.4 * h)
                self.assertTrue(any(is_accent(p) for p in logo))
                (bw, bh), bg = pixels(self.root / folder / "panel_bg.png")
                self.assertTrue(all(p[3] == 255 for p in bg))
                self.assertNotEqual(bg[0], (0, 0, 0, 255))


class Determinism(unittest.TestCase):
    def test_two_runs_write_the_same_bytes(self):
        first = gen.outputs()
        second = gen.outputs()
        self.assertEqual(sorted(first), sorted(second))
        for relative in first:
            self.assertEqual(first[relative], second[relative], relative)
        # No time or text chunks: the chunks are the image's own.
        chunks = set()
        data = first["100%/knob_l1.png"]
        offset = 8
        while offset < len(data):
            length, kind = struct.unpack(">I4s", data[offset:offset + 8])
            chunks.add(kind)
            offset += 12 + length
        self.assertTrue(chunks <= {b"IHDR", b"IDAT", b"IEND"}, chunks)


class Check(unittest.TestCase):
    def test_check_names_changed_missing_and_foreign_files(self):
        outputs = gen.outputs()
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            gen.write(root, outputs)
            self.assertEqual(gen.stale_files(root, outputs), [])
            self.assertEqual(gen.main(["gen", "--check", "--out", str(root)]), 0)
            # Same pixels, other compression: not stale.
            same = io.BytesIO()
            with Image.open(root / "80%/led2.png") as image:
                image.save(same, "PNG", compress_level=1)
            (root / "80%/led2.png").write_bytes(same.getvalue())
            self.assertEqual(gen.stale_files(root, outputs), [])

            changed = io.BytesIO()
            Image.new("RGBA", (64, 64), (255, 0, 0, 255)).save(changed, "PNG")
            (root / "100%/knob_l7.png").write_bytes(changed.getvalue())
            (root / "60%/logo.png").unlink()
            (root / "80%/.astr").write_bytes(b"ASTR")
            (root / "120%").mkdir()
            stale = gen.stale_files(root, outputs)
            self.assertEqual(sorted(stale), sorted([
                "100%/knob_l7.png", "60%/logo.png (missing)", "80%/.astr (not generated)",
                "120%/ (not a GUI size)"]))
            self.assertEqual(gen.main(["gen", "--check", "--out", str(root)]), 1)
            # Writing repairs all of it but the stray folder, which holds no file of ours.
            gen.write(root, outputs)
            self.assertEqual(gen.stale_files(root, outputs), ["120%/ (not a GUI size)"])


if __name__ == "__main__":
    unittest.main()
