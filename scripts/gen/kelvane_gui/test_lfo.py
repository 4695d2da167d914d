"""The LFO section file: the instrument's LFO bound once, its shapes drawn, its two pages."""

from __future__ import annotations

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from kelvane_gui import binding_walk as walk  # noqa: E402
from kelvane_gui import common  # noqa: E402
from kelvane_gui.sections import lfo  # noqa: E402

PARAMS = common.load_params()
# The LFO screen's waveform names and parameter roles.
SCREEN_WAVEFORMS = {"Sine", "Triangle", "Square", "SampleAndHold", "Saw", "Ramp"}
SCREEN_ROLES = {"Shape", "Symmetry", "ShapeEdit", "SymmetryEdit", "Unipolar", "Phase", "Setting",
                "Smooth", "KeyTrack", "Fade", "PhaseFeedback", "ValueFeedback"}


def scope():
    # The mod wheel link is a global that feeds this LFO's amount.
    return [n for n in PARAMS if n.startswith("KelvaneLfo_")] + ["ModWheelLinked"]


class LfoSectionTest(unittest.TestCase):
    def setUp(self):
        self.section = lfo.build(PARAMS)
        self.root = walk.parse(self.section)

    def test_the_file_meets_the_editor_contract(self):
        self.assertEqual(self.section.title, "LFO")
        self.assertEqual(self.section.box, (0, 400, 380, 280))
        self.assertEqual(len(scope()), 22)
        self.assertEqual(walk.contract_faults(self.section, PARAMS, scope()), [])

    def test_the_modulation_lfo_globals_are_left_to_their_module(self):
        bound = {b.param for b in walk.bindings(self.root)}
        for name in ("LFOWaveform", "LFOMode", "LFOIsPoly", "LFORateType", "Keyboard_Enable"):
            with self.subTest(name):
                self.assertIn(name, PARAMS)
                self.assertNotIn(name, bound)

    def test_each_switchable_shape_has_a_screen_above_its_switch(self):
        screens = list(self.root.iter("kelvanelfoscreen"))
        shown = {}
        for screen in screens:
            with self.subTest(screen.get("title")):
                waveforms = screen.get("waveforms").split(",")
                self.assertLessEqual(set(waveforms), SCREEN_WAVEFORMS)
                roles = {c.get("title"): c.get("param") for c in screen.iter("multiple_params")}
                self.assertLessEqual(set(roles), SCREEN_ROLES)
                self.assertEqual(roles.get("Phase"), "KelvaneLfo_PhaseInit")
                shown[waveforms[0]] = walk.absolute_box(self.root, screen.get("title"))
        switches = {"Ramp": "KelvaneLfo_RampSwitch", "Triangle": "KelvaneLfo_TriSwitch",
                    "Square": "KelvaneLfo_SqrSwitch"}
        self.assertEqual(set(shown), set(switches))
        for waveform, param in switches.items():
            with self.subTest(waveform):
                sx, sy, sw, sh = walk.absolute_box(self.root, "LFO %s Switch" % param)
                x, y, w, h = shown[waveform]
                self.assertTrue(x <= sx and sx + sw <= x + w, (shown[waveform], (sx, sw)))
                self.assertGreaterEqual(sy, y + h)

    def test_the_pages_hold_every_control_and_their_tabs_switch_them(self):
        groups = list(self.root.iter("tabbed_group"))
        self.assertEqual(len(groups), 1)
        pages = []
        for controller in groups[0].iter("controller"):
            self.assertEqual(walk.by_title(self.root, controller.get("control")).tag, "button")
            pages.append(walk.by_title(self.root, controller.get("component")))
        self.assertEqual(len(pages), 2)
        default = groups[0].find("default")
        self.assertIn(int(default.get("idx")), range(len(pages)))
        # Every bound control lives on exactly one page, so switching pages never leaves one
        # standing over the other page.
        on_pages = [b.owner for page in pages for b in walk.bindings(page)]
        everything = [b.owner for b in walk.bindings(self.root)]
        self.assertEqual(sorted(on_pages), sorted(everything))


if __name__ == "__main__":
    unittest.main()
