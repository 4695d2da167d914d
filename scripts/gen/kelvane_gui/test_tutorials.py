"""The tutorial section: the runner, the views it and its list find by name, how they start and
open, and the shipped tutorials, whose controls must be in the editor."""

from __future__ import annotations

import re
import sys
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from kelvane_gui import common  # noqa: E402
from kelvane_gui.sections import tutorials  # noqa: E402

RESOURCES = Path(__file__).resolve().parents[3] / "kelvane" / "resources"
TUTORIALS = RESOURCES / "gui_xml" / "tutorials"


class TutorialSectionTest(unittest.TestCase):
    def setUp(self):
        self.section = tutorials.build(common.load_params())
        self.root = ET.fromstring(self.section.popups_xml())
        self.components = self.root.find("components")
        self.by_title = {e.get("title"): e for e in self.components.iter() if e.get("title")}

    def test_the_views_bear_the_names_and_kinds_the_runner_looks_for(self):
        kinds = {
            "Tutorial_Focus": "tuto_focus_component", "Tutorial_Main": "smartcomponent",
            "Tuto_List": "tuto-list", "Tutorial_TextDisplay": "tuto_text_display",
            "Tutorial_Title": None, "Tuto Text Viewport": "zoomablecomponent",
            "tuto_TextBox": None, "tuto_TextBox_Steps": None, "tuto_TextBox_Close": None,
            "tuto_TextBox_Next": None, "tuto_TextBox_Prev": None,
        }
        for title, kind in kinds.items():
            with self.subTest(title=title):
                self.assertIn(title, self.by_title)
                if kind is not None:
                    self.assertEqual(self.by_title[title].tag, kind)
        # The list finds the step box's controls inside the box, the runner the display in the
        # viewport that scrolls it.
        box = self.by_title["tuto_TextBox"]
        self.assertEqual({c.get("title") for c in box.iter()} - {"tuto_TextBox"},
                         {"tuto_TextBox_Steps", "tuto_TextBox_Close", "tuto_TextBox_Next",
                          "tuto_TextBox_Prev"})
        viewport = self.by_title["Tuto Text Viewport"]
        self.assertEqual(viewport.get("attached_comp"), "Tutorial_TextDisplay")
        self.assertEqual([c.get("title") for c in viewport], ["Tutorial_TextDisplay"])
        self.assertEqual(self.by_title["tuto_TextBox_Next"].get("text"), "Next")

    def test_the_overlay_covers_the_editor_below_the_panel_and_both_start_hidden(self):
        top = [e.get("title") for e in self.components]
        self.assertEqual(top, ["Tutorial_Focus", "Tutorial_Main"])
        focus = self.by_title["Tutorial_Focus"]
        self.assertEqual([focus.get(k) for k in ("x", "y", "w", "h")], ["0", "0", "1500", "960"])
        for title in top:
            self.assertEqual(self.by_title[title].get("hide"), "1", title)
        x, y, w, h = (int(self.by_title["Tutorial_Main"].get(k)) for k in ("x", "y", "w", "h"))
        self.assertTrue(0 <= x and x + w <= 1500 and 0 <= y and y + h <= 960)

    def test_the_text_styles_carry_every_attribute_they_require(self):
        cases = (("Tuto_List", {"maintitle", "header", "body"}, True),
                 ("Tutorial_TextDisplay", {"title", "body"}, False))
        for title, names, indented in cases:
            with self.subTest(view=title):
                styles = list(self.by_title[title])
                self.assertEqual({s.tag for s in styles}, names)
                for style in styles:
                    required = {"font", "fontsize", "text-color", "text-y"} | (
                        {"text-x"} if indented else set())
                    self.assertLessEqual(required, set(style.attrib), style.tag)
                    # Written out: the styles do not see the description's colour constants.
                    self.assertRegex(style.get("text-color"), r"^[0-9A-F]{8}$")

    def test_one_runner_and_the_settings_menu_opens_the_panel(self):
        # The runner's first-start prompt and the builder find the toolbar by this name.
        actions = self.root.find("actions")
        runners = actions.findall("tuto_action")
        self.assertEqual([r.get("title") for r in runners], ["Tutorial"])
        connects = [c.attrib for c in actions.findall("connect")]
        self.assertIn({"signal": "TutoClicked", "src": "ToolbarPreset",
                       "slot": "OpenComponentVoid", "dest": "Tutorial_Main"}, connects)
        presetbar = (RESOURCES / "gui_xml" / "gui-presetbar-generated.xml").read_text(encoding="utf-8")
        self.assertIn('<browser_toolbar_preset title="ToolbarPreset"', presetbar)


class ShippedTutorialsTest(unittest.TestCase):
    def test_each_tutorial_has_steps_whose_controls_are_in_the_editor(self):
        titles = set()
        for path in (RESOURCES / "gui_xml").glob("*.xml"):
            titles |= set(re.findall(r' title="([^"]+)"', path.read_text(encoding="utf-8")))
        files = sorted(TUTORIALS.glob("*.xml"))
        self.assertTrue(files, "no tutorial shipped")
        for path in files:
            with self.subTest(tutorial=path.name):
                # The list shows the word after the leading number.
                self.assertRegex(path.stem, r"^\d+_[^_]+$")
                root = ET.parse(path).getroot()
                self.assertEqual(root.tag, "rootnode")
                screens = root.findall("screen")
                self.assertGreaterEqual(len(screens), 2)
                for screen in screens:
                    self.assertEqual(screen.get("cond"), "next")
                    for name in filter(None, (screen.get("components") or "").split(";")):
                        self.assertIn(name, titles)

    def test_the_first_sound_points_at_the_cutoff_knob_then_the_amp_envelope(self):
        root = ET.parse(TUTORIALS / "01_First Sound.xml").getroot()
        named = [s.get("components") for s in root.findall("screen")]
        self.assertEqual(named[:2], ["Filter KelvaneVCF_Freq Knob", "Envelopes Amp Editor"])


if __name__ == "__main__":
    unittest.main()
