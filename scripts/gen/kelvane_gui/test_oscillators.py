#!/usr/bin/env python3
"""The oscillators' file: every oscillator and dispersion setting bound once by the control its
kind asks for (two-state settings by switches, the rest by knobs), engine readouts left to
views, the voice lights, and the dispersion panel opened from the mixer as a pop-up."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from kelvane_gui import checks, common  # noqa: E402
from kelvane_gui.sections import oscillators  # noqa: E402

# The settings this section owns: the oscillator module's, the per-destination dispersion and
# the dispersion globals that no other section shows.
OWNED_PREFIXES = ("KelvaneVCO_", "Dispersion_", "VCF_DispersionSeed", "VCA_DispersionSeed")
OWNED_GLOBALS = ("EnvTimeDispAmt", "ModDispAmt")


class OscillatorsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.params = common.load_params()
        cls.section = oscillators.build(cls.params)
        cls.bound = checks.bindings(cls.section)
        cls.elements = list(checks.elements(cls.section))
        cls.by_title = {e.get("title"): e for e in cls.elements if e.get("title")}

    def owned(self):
        return [p for p in self.params.values()
                if p.name.startswith(OWNED_PREFIXES) or p.name in OWNED_GLOBALS]

    def test_the_box_and_the_order(self):
        self.assertEqual(self.section.box, (0, 70, 560, 330))
        self.assertEqual(oscillators.ORDER, 20)

    def test_every_setting_is_bound_once_by_the_control_of_its_kind(self):
        controls = [p for p in self.owned() if p.klass == "control"]
        # 43 oscillator settings, 23 spreads, 6 envelope seeds, 2 globals.
        self.assertEqual(len(controls), 74)
        for p in controls:
            with self.subTest(param=p.name):
                owners = [owner for _, owner in self.bound.get(p.name, [])]
                self.assertEqual(len(owners), 1)
                expected = "buttoncontrolled" if p.items == ("Off", "On") else "slider"
                self.assertEqual(owners[0].tag, expected)

    def test_readouts_are_bound_by_no_editing_control(self):
        readouts = [p for p in self.owned() if p.klass == "display"]
        self.assertTrue(readouts)
        for p in readouts:
            for _, owner in self.bound.get(p.name, []):
                self.assertNotIn(owner.tag, checks.EDITING, p.name)

    def test_nothing_outside_the_section_is_bound(self):
        foreign = [name for name in self.bound
                   if name in self.params and self.params[name] not in self.owned()]
        self.assertEqual(foreign, [])

    def test_one_light_per_voice_in_the_dispersion_panel(self):
        leds = [(e.get("param"), e.get("title")) for e in self.elements if e.tag == "led"]
        self.assertEqual([param for param, _ in leds], ["DispersionLed%d" % v for v in range(1, 17)])
        declared = common.declared_names()
        self.assertTrue(all(param in declared for param, _ in leds))

    def test_the_dispersion_panel_is_a_popup_the_mixer_opens(self):
        panel = self.by_title["Oscillators Dispersion Panel"]
        self.assertEqual(panel.tag, "toplevel")
        x, y, w, h = (float(panel.get(a)) for a in ("x", "y", "w", "h"))
        self.assertTrue(x >= 0 and y >= 0 and x + w <= common.GRID_W and y + h <= common.GRID_H)
        spreads = [owner.get("param") for owner in panel.iter("slider")]
        self.assertIn("Dispersion_Cutoff", spreads)
        self.assertIn("KelvaneVCO_DispersionSeed12", spreads)
        mixer = self.by_title["Oscillators Mixer Panel"]
        self.assertIn(self.by_title["Oscillators Dispersion Button"], list(mixer))
        connects = [(c.get("src"), c.get("slot"), c.get("dest"))
                    for tree in checks.trees(self.section) for c in tree.iter("connect")]
        self.assertEqual(connects, [("Oscillators Dispersion Button", "OpenComponentVoid",
                                     "Oscillators Dispersion Panel")])

    def test_titles_and_elements(self):
        known = common.format_element_names()
        titles = [e.get("title") for e in self.elements
                  if e.get("title") and e.tag != "multiple_params"]
        self.assertEqual(len(titles), len(set(titles)))
        for element in self.elements:
            self.assertTrue(element.tag in known, element.tag)
        for title in titles:
            self.assertTrue(title.startswith("Oscillators "), title)


if __name__ == "__main__":
    unittest.main(verbosity=1)
