#!/usr/bin/env python3
"""Every text of the editor fits its cell at every size and runs into no neighbour, measured
with the advance widths of the font the text styles name; and the measure itself."""

import sys
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
import generate_kelvane_gui as generator  # noqa: E402
from kelvane_gui import checks, common, textmetrics  # noqa: E402

SCALES = (0.6, 0.8, 1.0)


def style_map():
    return {s.get("title"): s for s in generator.styles()}


class TextMetricsTest(unittest.TestCase):
    def test_widths_scale_with_the_height_and_add_up(self):
        m = textmetrics.metrics()
        self.assertAlmostEqual(m.width("Osc 2 FM", 6.6), m.width("Osc 2 FM", 11) * 0.6)
        self.assertAlmostEqual(m.width("ab", 11), m.width("a", 11) + m.width("b", 11))
        self.assertEqual(m.width("", 11), 0)

    def test_known_advances_of_the_shipped_font(self):
        # Inter's own figures: 2816 units per em, ascent 2728, descent 680; "i" is narrower
        # than "m", and a space is a quarter of the height or less.
        m = textmetrics.metrics()
        self.assertEqual((m.ascent, m.descent), (2728, -680))
        self.assertLess(m.width("i", 10), m.width("m", 10))
        self.assertLess(m.width(" ", 10), 2.5)
        # "Transpose" in 11 px is about 45 px (a typesetter's measure of the same font).
        self.assertAlmostEqual(m.width("Transpose", 11), 45.4, delta=0.5)


class FitTextTest(unittest.TestCase):
    """Shorter forms are tried only when a text does not fit, most readable first."""

    def test_cases(self):
        cases = [
            # (text, cell width, expected)
            ("Transpose", 72, "Transpose"),
            # The longest word that has a shorter form goes first, then the next.
            ("Key Tracking Frequency", 84, "Key Tracking Freq"),
            ("Key Tracking Frequency", 70, "Key Track Freq"),
            # A word without a shorter form is cut, never below three letters.
            ("Abcdefghijkl", 10, "Abc"),
            # "Conf" only says the setting is a configuration: it goes.
            ("Conf Feedback On", 60, "Fdbk On"),
        ]
        for text, width, expected in cases:
            with self.subTest(text=text, width=width):
                fitted = common.fit_text(text, width)
                self.assertEqual(fitted, expected)

    def test_a_cut_word_keeps_as_many_letters_as_fit(self):
        for width in (30, 40, 50):
            with self.subTest(width=width):
                fitted = common.fit_text("Wavefolder", width)
                self.assertTrue("Wavefolder".startswith(fitted))
                room = width - common.TEXT_MARGIN
                self.assertLessEqual(common.text_width(fitted), room)
                self.assertGreater(common.text_width("Wavefolder"[:len(fitted) + 1]), room)

    def test_a_fitted_text_fits_unless_nothing_short_enough_is_left(self):
        for text in ("Level Measure Smooth AR", "Current Value L Feedback", "Mod Pitch Shift Connected",
                     "Osc 2 FM", "Internal Disto Type"):
            for width in (40, 60, 80):
                with self.subTest(text=text, width=width):
                    fitted = common.fit_text(text, width)
                    self.assertLessEqual(common.text_width(fitted), width - common.TEXT_MARGIN)
                    self.assertTrue(fitted)


class TextFaultsTest(unittest.TestCase):
    """The check on small made-up sections: the faults it must find and the ones it must not."""

    def section(self, *labels):
        section = common.Section("t", "T", (0, 0, 300, 100))
        for text, x, w, justify in labels:
            section.add(common.el("label", "T %s %d" % (text, x), predefined_style="caption",
                                  text=text, text_justify=justify, x=x, y=0, w=w, h=14))
        return section

    def faults(self, section):
        return checks.text_faults(section, style_map(), textmetrics.metrics(), SCALES)

    def test_cases(self):
        m = textmetrics.metrics()
        need = m.width("Transpose", 11)
        cases = [
            # (labels, expected number of faults)
            ([("Transpose", 0, 72, "c")], 0),
            # Too narrow: one fault per size.
            ([("Transpose", 0, need, "c")], 3),
            # Wide enough with the slack at the smallest size only when 1 px / 0.6 is left.
            ([("Transpose", 0, need + 1 / 0.6 + 0.01, "c")], 0),
            ([("Transpose", 0, need + 1 / 0.6 - 0.1, "c")], 1),
            # Cells that overlap while their centred texts do not.
            ([("Osc 1", 0, 72, "c"), ("Osc 2", 60, 72, "c")], 0),
            # Centred texts that meet.
            ([("Base freq", 0, 72, "c"), ("Env FM", 30, 72, "c")], 1),
            # Left-justified texts run from the cell's left edge.
            ([("Base freq", 0, 72, "l"), ("Env FM", 40, 72, "l")], 1),
        ]
        for labels, expected in cases:
            with self.subTest(labels=labels):
                self.assertEqual(len(self.faults(self.section(*labels))), expected,
                                 self.faults(self.section(*labels)))


class EditorTextsTest(unittest.TestCase):
    def test_the_text_styles_name_the_shipped_font(self):
        styles = style_map()
        for name in ("label", "caption", "heading"):
            with self.subTest(style=name):
                self.assertEqual(styles[name].get("font"), "Inter-Regular.ttf")

    def test_every_text_fits_at_every_size(self):
        params = common.load_params()
        styles = style_map()
        metrics = textmetrics.metrics()
        faults = []
        for module in generator.discover():
            faults += checks.text_faults(module.build(params), styles, metrics, SCALES)
        self.assertEqual(faults, [], "\n".join(faults))


if __name__ == "__main__":
    unittest.main()
