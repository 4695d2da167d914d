#!/usr/bin/python3
"""Tests of generate_kelvane_icon_font.py: every icon code point the editor asks for maps to a
glyph with an outline inside the icon box, FreeType renders each one with ink (holes stay
open, fills stay filled), no two icons look alike, the bytes are the same on every run, and
--check names a stale font."""

import io
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import generate_kelvane_icon_font as gen  # noqa: E402
from fontTools.ttLib import TTFont  # noqa: E402
from PIL import Image, ImageDraw, ImageFont  # noqa: E402

# The icon code points of the editor's widgets, pop-ups and browsers.
CODE_POINTS = [0xE900, 0xE905, 0xE908, 0xE90E, 0xE913, 0xE97D, 0xE9F1, 0xE9F2, 0xE9FE, 0xEA0A,
               0xEA0D, 0xEA12, 0xEA16, 0xEA1A, 0xEA1B, 0xEA1C, 0xEA46, 0xEA48, 0xEA4A, 0xEA82,
               0xEAAC, 0xEAAD, 0xEB2B]
PIXELS = 64


def render(inFontBytes, inCode):
    """The glyph drawn by FreeType on a PIXELS square, as a grey mask."""
    font = ImageFont.truetype(io.BytesIO(inFontBytes), PIXELS)
    image = Image.new("L", (PIXELS, PIXELS + PIXELS // 2), 0)
    ImageDraw.Draw(image).text((0, 0), chr(inCode), font=font, fill=255)
    return image


def ink(inImage):
    return sum(inImage.getdata()) / 255.0


class Font(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = gen.build()
        cls.font = TTFont(io.BytesIO(cls.data))

    def test_every_code_point_has_a_glyph_inside_the_icon_box(self):
        cmap = self.font.getBestCmap()
        glyf = self.font["glyf"]
        for code in CODE_POINTS:
            with self.subTest(code=f"U+{code:04X}"):
                self.assertIn(code, cmap)
                glyph = glyf[cmap[code]]
                self.assertGreater(glyph.numberOfContours, 0)
                # Inside the em and the line: ascent 850, descent 150.
                self.assertGreaterEqual(glyph.xMin, 0)
                self.assertLessEqual(glyph.xMax, 1000)
                self.assertGreaterEqual(glyph.yMin, -150)
                self.assertLessEqual(glyph.yMax, 850)
                self.assertEqual(self.font["hmtx"][cmap[code]][0], 1000)
        self.assertEqual(self.font["hhea"].ascent, 850)
        self.assertEqual(self.font["hhea"].descent, -150)

    def test_freetype_draws_each_icon_with_ink_and_open_holes(self):
        area = PIXELS * PIXELS
        masks = {}
        for code in CODE_POINTS:
            with self.subTest(code=f"U+{code:04X}"):
                mask = render(self.data, code)
                amount = ink(mask)
                # Not empty (a fill cancelled by its own winding), not a solid block.
                self.assertGreater(amount, 0.04 * area)
                self.assertLess(amount, 0.6 * area)
                masks[code] = mask.tobytes()
        self.assertEqual(len(set(masks.values())), len(CODE_POINTS), "two icons look alike")
        # The outline heart's hole is open: far less ink than the filled one.
        self.assertLess(ink(render(self.data, 0xEAAC)), 0.6 * ink(render(self.data, 0xEAAD)))

    def test_the_names_identify_the_icon_font(self):
        names = self.font["name"]
        self.assertEqual(names.getDebugName(1), "Talvesk Icons")
        self.assertEqual(names.getDebugName(2), "Regular")


class Determinism(unittest.TestCase):
    def test_two_builds_are_the_same_bytes_with_fixed_dates(self):
        first = gen.build()
        self.assertEqual(first, gen.build())
        head = TTFont(io.BytesIO(first))["head"]
        self.assertEqual(head.created, head.modified)
        self.assertEqual(head.created, gen.DATE)

    def test_check_names_a_stale_font(self):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "Talvesk.ttf"
            self.assertEqual(gen.main(["gen", "--check", "--out", str(path)]), 1)
            self.assertEqual(gen.main(["gen", "--out", str(path)]), 0)
            self.assertEqual(gen.main(["gen", "--check", "--out", str(path)]), 0)
            path.write_bytes(path.read_bytes()[:-4])
            self.assertEqual(gen.main(["gen", "--check", "--out", str(path)]), 1)


if __name__ == "__main__":
    unittest.main()
