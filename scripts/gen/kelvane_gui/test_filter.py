#!/usr/bin/env python3
"""The filter's file: every filter and poly-mod setting bound once by the control its kind asks
for, the response screen showing cutoff and resonance without editing them, readouts left to
views, and the filter's dispersion settings in a pop-up."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from kelvane_gui import checks, common  # noqa: E402
from kelvane_gui.sections import filter as filter_section  # noqa: E402

OWNED_PREFIXES = ("KelvaneVCF_", "PolyMod")


class FilterTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.params = common.load_params()
        cls.section = filter_section.build(cls.params)
        cls.bound = checks.bindings(cls.section)
        cls.elements = list(checks.elements(cls.section))
        cls.by_title = {e.get("title"): e for e in cls.elements
                        if e.get("title") and e.tag != "multiple_params"}

    def owned(self):
        return [p for p in self.params.values() if p.name.startswith(OWNED_PREFIXES)]

    def test_the_box_and_the_order(self):
        self.assertEqual(self.section.box, (560, 70, 420, 330))
        self.assertEqual(filter_section.ORDER, 30)

    def test_every_setting_is_bound_once_by_an_editing_control_of_its_kind(self):
        controls = [p for p in self.owned() if p.klass == "control"]
        # 14 filter settings, 2 poly-mod ones.
        self.assertEqual(len(controls), 16)
        for p in controls:
            with self.subTest(param=p.name):
                editing = [owner for _, owner in self.bound.get(p.name, []) if owner.tag in checks.EDITING]
                self.assertEqual(len(editing), 1)
                expected = "buttoncontrolled" if p.items == ("Off", "On") else "slider"
                self.assertEqual(editing[0].tag, expected)
        readouts = [p for p in self.owned() if p.klass == "display"]
        self.assertTrue(readouts)
        for p in readouts:
            for _, owner in self.bound.get(p.name, []):
                self.assertNotIn(owner.tag, checks.EDITING, p.name)
        foreign = [name for name in self.bound if name in self.params and self.params[name] not in self.owned()]
        self.assertEqual(foreign, [])

    def test_the_screen_shows_cutoff_and_resonance_by_their_display_roles(self):
        screen = self.by_title["Filter Screen"]
        self.assertEqual(screen.tag, "filterscreen_multimode")
        self.assertEqual(screen.get("mode"), "eLP24")
        roles = [(m.get("title"), m.get("param")) for m in screen.findall("multiple_params")]
        # Only the roles the screen draws from; its "_Cont" roles are the ones dragging edits.
        self.assertEqual(roles, [("Cutoff", "KelvaneVCF_Freq"), ("Resonance", "KelvaneVCF_Res")])

    def test_the_dispersion_panel_is_a_popup_the_filter_opens(self):
        panel = self.by_title["Filter Dispersion Panel"]
        self.assertEqual(panel.tag, "toplevel")
        x, y, w, h = (float(panel.get(a)) for a in ("x", "y", "w", "h"))
        self.assertTrue(x >= 0 and y >= 0 and x + w <= common.GRID_W and y + h <= common.GRID_H)
        inside = [s.get("param") for s in panel.iter("slider")]
        self.assertEqual(inside, ["KelvaneVCF_FreqDispAmt", "KelvaneVCF_ResDispAmt", "KelvaneVCF_ModDispAmt"]
                         + ["KelvaneVCF_DispersionSeed%d" % k for k in range(1, 6)])
        connects = [(c.get("src"), c.get("slot"), c.get("dest"))
                    for tree in checks.trees(self.section) for c in tree.iter("connect")]
        self.assertEqual(connects, [("Filter Dispersion Button", "OpenComponentVoid", "Filter Dispersion Panel")])

    def test_titles_and_elements(self):
        # multiple_params is a child its component reads, named in the format's text.
        known = common.format_element_names() | {"multiple_params"}
        titles = list(self.by_title)
        self.assertEqual(len(titles), len([e for e in self.elements if e.get("title") and e.tag != "multiple_params"]))
        for element in self.elements:
            # The response screens are the product builder's own elements.
            if element.tag != "filterscreen_multimode":
                self.assertTrue(element.tag in known, element.tag)
        for title in titles:
            self.assertTrue(title.startswith("Filter "), title)


if __name__ == "__main__":
    unittest.main(verbosity=1)
