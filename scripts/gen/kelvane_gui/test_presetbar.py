#!/usr/bin/env python3
"""The preset bar's file: the four macros bound once each, their names, the loader and its
previous/next buttons under the names the multi-part loader finds, the toolbar's list entry and
the toolbar browser's pop-up it opens, the browser entry (disabled while the browser cannot be
built), and the macro panel as a pop-up with one container per destination."""

import sys
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from kelvane_gui import common  # noqa: E402
from kelvane_gui.sections import presetbar  # noqa: E402
from kelvane_gui.sections import browser as browser_section  # noqa: E402

EDITING = {"slider", "knob", "button", "ibutton", "combobox", "textbox-controlled"}


class PresetBarTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.params = common.load_params()
        cls.section = presetbar.build(cls.params)
        cls.main = ET.fromstring(cls.section.xml())
        cls.popups = ET.fromstring(cls.section.popups_xml())
        cls.by_title = {e.get("title"): e for tree in (cls.main, cls.popups) for e in tree.iter()
                        if e.get("title")}

    def elements(self):
        for tree in (self.main, self.popups):
            components = tree.find("components")
            for element in components.iter():
                if element is not components:
                    yield element

    def test_the_box_and_the_order(self):
        box = self.main.find("components").attrib
        self.assertEqual([box[a] for a in ("x", "y", "w", "h")], ["0", "0", "1500", "70"])
        self.assertEqual(presetbar.ORDER, 10)

    def test_each_macro_is_bound_once_by_a_knob_and_its_name_by_a_text_box(self):
        bound = {}
        for element in self.elements():
            if element.get("param"):
                bound.setdefault(element.get("param"), []).append(element)
        for m in range(1, 5):
            macro = "__Macro%d" % m
            with self.subTest(macro=macro):
                self.assertEqual(self.params[macro].klass, "control")
                self.assertEqual([e.tag for e in bound[macro]], ["slider"])
                self.assertEqual([e.tag for e in bound[macro + "_Name"]], ["textbox-controlled"])
        macro_groups = {p.name for p in self.params.values() if p.parent_group == "Macros"}
        self.assertEqual(macro_groups - set(bound), set())

    def test_the_loader_parts_carry_the_names_the_loader_finds(self):
        loader = self.by_title["Preset Bar Preset Loader"]
        self.assertEqual((loader.tag, loader.get("nb-child")), ("presetmultiloader", "1"))
        parts = {c.get("title"): c.tag for c in loader}
        self.assertEqual(parts, {"PresetMultiLoader_Preset_Single1": "presetloader",
                                 "PresetMultiLoader_Button_previous1": "button",
                                 "PresetMultiLoader_Button_next1": "button"})
        # The parts lie inside the loader's box, previous left of the name, next right of it.
        width = float(loader.get("w"))
        previous, single, following = (float(loader.find("*[@title='%s']" % t).get("x"))
                                       for t in ("PresetMultiLoader_Button_previous1",
                                                 "PresetMultiLoader_Preset_Single1",
                                                 "PresetMultiLoader_Button_next1"))
        self.assertLess(previous, single)
        self.assertLess(single, following)
        for child in loader:
            self.assertLessEqual(float(child.get("x")) + float(child.get("w")), width)

    def test_the_browser_entry_is_present_and_disabled_while_the_browser_cannot_be_built(self):
        browser = self.by_title["Preset Bar Browser Button"]
        self.assertEqual(browser.tag, "button")
        self.assertEqual(browser.get("disable"), None if browser_section.available() else "1")
        self.assertIsNone(browser.get("param"))

    def test_the_macro_panel_is_a_popup_with_a_container_per_destination(self):
        panel = self.by_title["macroPanel"]
        self.assertEqual(panel.tag, "toplevel")
        self.assertIn(panel, list(self.popups.find("components")))
        content = panel.find("macro-content-panel")
        self.assertEqual(content.get("title"), "Preset Bar Macro Content")
        # Containers are the panel's direct children; each editor anywhere below.
        for k in range(1, 17):
            container = content.find("*[@title='Macro Container %d']" % k)
            self.assertIsNotNone(container, k)
            self.assertEqual(container.tag, "button")
            self.assertIsNotNone(container.find(".//*[@title='Macro Envelope %d Editor']" % k), k)
            # The range knobs are the container's own; the value view anywhere in the panel.
            for name, param in (("Macro Min %d Knob", "Macro1_MinValue%d"),
                                ("Macro Max %d Knob", "Macro1_MaxValue%d")):
                knob = container.find("slider[@title='%s']" % (name % k))
                self.assertIsNotNone(knob, name % k)
                self.assertEqual(knob.get("param"), param % k)
            self.assertIsNotNone(content.find(".//slider[@title='Macro Envelope %d Macro View']" % k), k)
        self.assertIsNotNone(content.find(".//button[@title='Panel Macro Add Destination']"))
        # The pop-up fits the editor.
        x, y, w, h = (float(panel.get(a)) for a in ("x", "y", "w", "h"))
        self.assertLessEqual(x + w, common.GRID_W)
        self.assertLessEqual(y + h, common.GRID_H)
        connects = [(c.get("src"), c.get("slot"), c.get("dest")) for c in self.popups.iter("connect")]
        self.assertIn(("Preset Bar Macros Button", "OpenComponentVoid", "macroPanel"), connects)
        self.assertIn("Preset Bar Macros Button", self.by_title)

    def test_the_size_menu_and_the_grip(self):
        menu = self.by_title["Preset Bar Size Menu"]
        self.assertEqual((menu.tag, menu.get("param")), ("combobox", "GUI Size"))
        self.assertIn(menu, list(self.main.iter()))
        # The menu lies in the bar, clear of every other control of it.
        x, w = float(menu.get("x")), float(menu.get("w"))
        self.assertLessEqual(x + w, 1500)
        for element in self.main.find("components"):
            if element is menu or element.get("w") is None:
                continue
            ex, ew = float(element.get("x")), float(element.get("w"))
            self.assertFalse(ex < x + w and x < ex + ew, element.get("title"))
        # The grip scales the whole editor, so it is one of the root's children, in the
        # editor's bottom-right corner.
        grip = self.by_title["Preset Bar Size Grip"]
        self.assertEqual(grip.tag, "scalecornercomponent")
        self.assertIn(grip, list(self.popups.find("components")))
        gx, gy, gw, gh = (float(grip.get(a)) for a in ("x", "y", "w", "h"))
        self.assertEqual((gx + gw, gy + gh), (1500, 960))
        self.assertGreaterEqual(float(grip.get("min-scale")), 0.0)
        self.assertLessEqual(float(grip.get("min-scale")), 0.6)

    def test_titles_and_elements(self):
        known = common.format_element_names()
        titles = []
        for element in self.elements():
            self.assertTrue(element.tag in known, element.tag)
            if element.get("title"):
                titles.append(element.get("title"))
        self.assertEqual(len(titles), len(set(titles)))
        for title in titles:
            if title not in presetbar.WIDGET_NAMED:
                self.assertTrue(title.startswith("Preset Bar "), title)
        self.assertEqual(presetbar.WIDGET_NAMED - set(titles), set())


    def test_the_toolbar_shows_list_save_favourite_and_settings_over_its_hidden_parts(self):
        toolbar = self.by_title["ToolbarPreset"]
        self.assertEqual(toolbar.tag, "browser_toolbar_preset")
        parts = {c.get("title"): c for c in toolbar}
        for hidden in ("Toolbar_Preset_Previous", "Toolbar_Preset_Next"):
            self.assertEqual((parts[hidden].tag, parts[hidden].get("hide")), ("button", "1"), hidden)
        shown = ("Toolbar_Preset_Preset", "Preset Bar Save", "Toolbar_Preset_Favorite",
                 "Toolbar_Settings_Button")
        for title in shown:
            self.assertEqual((parts[title].tag, parts[title].get("hide")), ("button", None), title)
        # Side by side inside the toolbar, left to right.
        edges = [(float(parts[t].get("x")), float(parts[t].get("x")) + float(parts[t].get("w")))
                 for t in shown]
        self.assertEqual(edges, sorted(edges))
        for (_, right), (left, _) in zip(edges, edges[1:]):
            self.assertLessEqual(right, left)
        self.assertLessEqual(edges[-1][1], float(toolbar.get("w")))
        # The loader beside it shows the preset's name: the list entry paints a glyph of the
        # editor's images, never the name the toolbar writes into it.
        entry = parts["Toolbar_Preset_Preset"]
        self.assertEqual(entry.get("text-color")[:2], "00")
        for folder in ("60%", "80%", "100%"):
            glyph = entry.get("bg-image").replace("__SIZE__", folder)
            self.assertTrue((common.ROOT / "kelvane/resources" / glyph).is_file(), glyph)
        # The favourite and the settings button stay on while their state or menu lasts.
        self.assertNotEqual(parts["Toolbar_Preset_Favorite"].get("monostable"), "1")
        self.assertNotEqual(parts["Toolbar_Settings_Button"].get("monostable"), "1")
        connects = [(c.get("signal"), c.get("src"), c.get("slot"), c.get("dest"))
                    for c in self.popups.iter("connect")]
        self.assertIn(("MouseDownVoid", "Preset Bar Save", "Save", "ToolbarPreset"), connects)
        self.assertIn(("OpenAbout", "ToolbarPreset", "OpenAbout", "View Component"), connects)

    def test_the_list_entry_opens_the_toolbar_browser_in_a_popup_under_the_toolbar(self):
        popup = self.by_title["PresetToolbarPopup Container"]
        # The toolbar finds a top-level component by this name and opens it for its preset
        # button instead of the preset menu.
        self.assertEqual(popup.tag, "toplevel")
        self.assertIn(popup, list(self.popups.find("components")))
        self.assertEqual((popup.get("close-on-click"), popup.get("close-on-escape"),
                          popup.get("center-on-opening")), ("1", "1", "0"))
        toolbar = self.box("ToolbarPreset")
        x, y, w, h = self.box("PresetToolbarPopup Container")
        self.assertEqual((x, y), (toolbar[0], 70))
        self.assertTrue(x + w <= common.GRID_W and y + h <= common.GRID_H)
        browser = self.by_title["Preset Bar Toolbar Browser"]
        self.assertEqual(browser.tag, "MCBToolbarBrowser")
        self.assertIn(browser, list(popup))
        # The templates it names are its own children, of the kinds it requires; the columns
        # go into its list container, which holds the two levels side by side.
        children = {c.get("title"): c for c in browser}
        kinds = {"list-container": "smartcomponent", "list-template": "MCBBrowserListContainer",
                 "item-template": "MCBBrowsertextitem", "separator-template": "MCBSeparator"}
        for attribute, tag in kinds.items():
            self.assertEqual(children[browser.get(attribute)].tag, tag, attribute)
        columns = children[browser.get("list-container")]
        column = children[browser.get("list-template")]
        item = children[browser.get("item-template")]
        self.assertGreaterEqual(float(columns.get("w")), 2 * float(column.get("w")))
        self.assertGreater(float(item.get("h")), 0)
        self.assertLessEqual(float(item.get("w")), float(column.get("w")))
        bx, by, bw, bh = self.box("Preset Bar Toolbar Browser")
        self.assertTrue(bx >= 0 and by >= 0 and bx + bw <= w and by + bh <= h)
        # Opening the pop-up shows the browser, which builds its tree as it opens: asking it to
        # build again would build every opening twice. The browser hiding itself (a preset
        # chosen, Escape) closes the pop-up.
        connects = [(c.get("signal"), c.get("src"), c.get("slot"), c.get("dest"))
                    for c in self.popups.iter("connect")]
        for connect in (("OpenFinished", "PresetToolbarPopup Container", "OpenComponentVoid",
                         "Preset Bar Toolbar Browser"),
                        ("SwitchToNotVisible", "Preset Bar Toolbar Browser", "CloseComponentVoid",
                         "PresetToolbarPopup Container")):
            self.assertIn(connect, connects)
        shown = [c for c in connects if c[0] == "OpenFinished"]
        self.assertEqual([c[2] for c in shown], ["OpenComponentVoid"])
        self.assertFalse([c for c in connects if c[2] == "RefreshData"])

    def test_the_learn_switch_drives_the_midi_learn_parameter(self):
        learn = self.by_title["Preset Bar MIDI Learn"]
        self.assertEqual((learn.tag, learn.get("param")), ("buttoncontrolled", "MIDI Assign"))
        self.assertNotEqual(learn.get("monostable"), "1")

    def box(self, title):
        element = self.by_title[title]
        return tuple(float(element.get(a)) for a in ("x", "y", "w", "h"))

    def test_the_bar_controls_lie_side_by_side_within_the_bar(self):
        # Every direct control of the bar in the bar's box, none over another.
        boxes = [(e.get("title"), self.box(e.get("title"))) for e in self.main.find("components")]
        for i, (a, (ax, ay, aw, ah)) in enumerate(boxes):
            self.assertTrue(ax >= 0 and ay >= 0 and ax + aw <= 1500 and ay + ah <= 70, a)
            for b, (bx, by, bw, bh) in boxes[i + 1:]:
                overlap = ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah
                self.assertFalse(overlap, "%s and %s overlap" % (a, b))

    def test_the_midi_configuration_menu_with_its_parts_and_save_popup(self):
        config = self.by_title["Preset Bar MIDI Config"]
        self.assertEqual(config.tag, "toolbar_midi_config")
        self.assertIn(config, list(self.main.find("components")))
        self.assertTrue(config.get("extension"))
        # The widget finds these among its children.
        self.assertEqual({c.get("title"): c.tag for c in config},
                         {"Toolbar_MidiConfig_MidiMenu": "button",
                          "Toolbar_MidiConfig_ConfigName": "label"})
        for child in config:
            self.assertLessEqual(float(child.get("x")) + float(child.get("w")), float(config.get("w")))
        # The save popup joins the editor's components, hidden, with the parts the widget looks
        # for inside it.
        popup = self.by_title["MidiSavePopup"]
        self.assertIn(popup, list(self.popups.find("components")))
        self.assertEqual(popup.get("hide"), "1")
        parts = {e.get("title"): e.tag for e in popup.iter() if e is not popup}
        self.assertEqual(parts, {"MidiConfig_Save Title": "label",
                                 "Save MidiConfig Name Label": "label",
                                 "Save MidiConfig Name Editor": "textbox",
                                 "MidiConfig Save Buttons Ok": "button",
                                 "MidiConfig Save Buttons Cancel": "button",
                                 "MidiConfig Save Buttons Discard": "button"})
        # The title is a direct child; the editor can be typed in.
        self.assertIn(self.by_title["MidiConfig_Save Title"], list(popup))
        self.assertEqual(self.by_title["Save MidiConfig Name Editor"].get("editable"), "1")
        x, y, w, h = self.box("MidiSavePopup")
        self.assertTrue(x >= 0 and y >= 0 and x + w <= common.GRID_W and y + h <= common.GRID_H)

    def test_the_midi_page_shows_the_header_over_the_list(self):
        page = self.by_title["Preset Bar MIDI Page"]
        self.assertEqual(page.tag, "toplevel")
        self.assertIn(page, list(self.popups.find("components")))
        header = page.find(".//midiassignmentresultlistheader")
        listing = page.find(".//midiassignmentresultlist")
        self.assertIsNotNone(header)
        self.assertIsNotNone(listing)
        hx, hy, hw, hh = (float(header.get(a)) for a in ("x", "y", "w", "h"))
        lx, ly, lw, lh = (float(listing.get(a)) for a in ("x", "y", "w", "h"))
        self.assertEqual((hx, hw), (lx, lw))
        self.assertLessEqual(hy + hh, ly)
        self.assertLessEqual(ly + lh, float(page.get("h")))
        # The attributes both widgets require.
        shared = ("title-color", "header-color", "bar-color", "font", "fontsize-title", "fontsize",
                  "scrollbar-width", "row-height", "bg-hover-color", "bg-active-color",
                  "text-hover-color", "text-active-color", "text-color-grey")
        for element in (header, listing):
            for name in shared:
                self.assertIsNotNone(element.get(name), (element.tag, name))
        # The padding is a share of the list's width.
        for element in (header, listing):
            self.assertLess(float(element.get("padding-x", "0")), 0.1)
        for name in ("slider-margin", "slider-empty-color", "slider-fill-color",
                     "slider-border-color", "slider-border-thickness", "slider-text-color",
                     "slider-background-transparency"):
            self.assertIsNotNone(listing.get(name), name)
        x, y, w, h = self.box("Preset Bar MIDI Page")
        self.assertTrue(x >= 0 and y >= 0 and x + w <= common.GRID_W and y + h <= common.GRID_H)
        # The button the list learns from, above it and inside the page.
        learn = page.find(".//button[@title='Midi Assign From List']")
        self.assertIsNotNone(learn)
        bx, by, bw, bh = (float(learn.get(a)) for a in ("x", "y", "w", "h"))
        self.assertLessEqual(by + bh, ly)
        self.assertLessEqual(bx + bw, float(page.get("w")))
        connects = [(c.get("src"), c.get("signal"), c.get("slot"), c.get("dest"))
                    for c in self.popups.iter("connect")]
        self.assertIn(("Preset Bar MIDI Page Button", "MouseDownVoid", "OpenComponentVoid",
                       "Preset Bar MIDI Page"), connects)

if __name__ == "__main__":
    unittest.main(verbosity=1)
