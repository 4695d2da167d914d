"""The voice section file: voices, glide, pitch, expression and level, each bound once."""

from __future__ import annotations

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from kelvane_gui import binding_walk as walk  # noqa: E402
from kelvane_gui import common  # noqa: E402
from kelvane_gui.sections import voice  # noqa: E402

PARAMS = common.load_params()
PREFIXES = ("Glider_", "PlayMode", "VoiceAllocMode", "UnisonSwitch", "Unison", "Detune",
            "LegatoSwitch", "PitchBendRange", "MasterTuneFactor", "MPE_", "MTS_",
            "Synth_Master_Volume")


def scope():
    return [n for n in PARAMS if n.startswith(PREFIXES)]


class VoiceSectionTest(unittest.TestCase):
    def setUp(self):
        self.section = voice.build(PARAMS)
        self.root = walk.parse(self.section)

    def test_the_file_meets_the_editor_contract(self):
        self.assertEqual(self.section.title, "Voice")
        self.assertEqual(self.section.box, (1120, 400, 380, 280))
        self.assertEqual(len(scope()), 19)
        self.assertEqual(walk.contract_faults(self.section, PARAMS, scope()), [])

    def test_the_lists_of_choices_are_drop_downs(self):
        # A parameter of more than two steps is picked from its list, not turned blind.
        combos = {b.param for b in walk.bindings(self.root) if b.tag == "combobox"}
        self.assertEqual(combos, {"PlayMode", "Unison", "PitchBendRange", "MPE_SlideMode"})
        for name in combos:
            with self.subTest(name):
                self.assertGreater(len(PARAMS[name].items), 2)

    def test_the_neighbours_modules_are_not_bound_here(self):
        bound = {b.param for b in walk.bindings(self.root)}
        for name in ("Keyboard_Enable", "ModWheelLinked", "ArpRateType", "FX4_BypassUselessParam"):
            with self.subTest(name):
                self.assertIn(name, PARAMS)
                self.assertNotIn(name, bound)


if __name__ == "__main__":
    unittest.main()
