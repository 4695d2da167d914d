#!/usr/bin/env python3
"""Tests of generate_widget_editor.py: the templates as the catalogue splits and previews them,
the editor window's component names, and --check with stale and stray files."""

import shutil
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import generate_widget_editor as gen  # noqa: E402
from kelvane_gui.common import el  # noqa: E402


def split(text):
    """A template file as the catalogue splits it: the component up to the first '>' followed
    by ',', then each style from a '<' to the next such '>' (the last to the end)."""
    end = text.find(">,")
    if end < 0:
        return text, []
    component, styles, at = text[: end + 1], [], end + 2
    while True:
        start = text.find("<", at)
        if start < 0:
            return component, styles
        end = text.find(">,", start)
        if end < 0:
            styles.append(text[start:])
            return component, styles
        styles.append(text[start : end + 1])
        at = end + 2


class TemplatesTest(unittest.TestCase):
    def setUp(self):
        self.files = gen.outputs()
        self.templates = {p.relative_to(gen.GUI_XML / gen.TEMPLATE_FOLDER).as_posix(): t
                          for p, t in self.files.items() if gen.TEMPLATE_FOLDER in p.parts}

    def test_each_category_holds_its_product_widgets(self):
        for name, tag, style in (
            ("Knobs/Knob-Large.xml", "slider", "knob-l"),
            ("Knobs/Knob-Small.xml", "slider", "knob-s"),
            ("Buttons/Switch.xml", "buttoncontrolled", "switch"),
            ("Combos/Combo.xml", "combobox", "combo"),
            ("Labels/Heading.xml", "label", "heading"),
            ("Screens/Panel.xml", "smartcomponent", "panel"),
        ):
            with self.subTest(name=name):
                component = ET.fromstring(split(self.templates[name])[0])
                self.assertEqual(component.tag, tag)
                self.assertEqual(component.get("predefined-style"), style)

    def test_split_gives_a_titled_component_and_the_styles_it_names(self):
        for name, text in self.templates.items():
            with self.subTest(name=name):
                component_text, styles = split(text)
                component = ET.fromstring(component_text)
                # Titled by the file's name; the preview recentres x and y from the second
                # attribute on, so the title comes first and x, y follow.
                keys = list(component.attrib)
                self.assertEqual(keys[0], "title")
                self.assertEqual(component.get("title"), Path(name).stem)
                self.assertIn("x", keys[1:])
                self.assertIn("y", keys[1:])
                named = {e.get("predefined-style") for e in component.iter()} - {None}
                titles = []
                for style in styles:
                    # The preview drops the first 18 characters, the title and the first "/>".
                    self.assertTrue(style.startswith('<predefined-style title="'), style)
                    self.assertTrue(style.endswith("/>"), style)
                    titles.append(ET.fromstring(style).get("title"))
                self.assertEqual(sorted(titles), sorted(named))
                self.assertEqual(len(titles), len(set(titles)))
                # No constant reference: the editor previews without the root's constants.
                self.assertNotIn("${", text)

    def test_styles_carry_the_root_colours_as_values(self):
        cases = (
            ("Buttons/Switch.xml", "switch", "bg-active-color", "FFE0A040"),
            ("Combos/Combo.xml", "combo", "bg-color", "FF0E1114"),
            ("Labels/Caption.xml", "caption", "text-color", "FF8A919C"),
            ("Screens/Panel.xml", "panel", "bg-color", "FF2A2F37"),
            ("Screens/Panel.xml", "heading", "text-color", "FFE0A040"),
        )
        for name, title, key, value in cases:
            with self.subTest(name=name, style=title):
                styles = {ET.fromstring(s).get("title"): ET.fromstring(s)
                          for s in split(self.templates[name])[1]}
                self.assertEqual(styles[title].get(key), value)

    def test_a_reference_to_anything_but_a_colour_is_refused(self):
        for value in ("${GRID_W}", "${PANEL}x${NOPE}"):
            with self.subTest(value=value):
                with self.assertRaises(SystemExit):
                    gen.template_text(el("label", "L", w=value, x=0, y=0), "L", {})

    def test_a_style_no_root_style_defines_is_refused(self):
        with self.assertRaises(SystemExit):
            gen.template_text(el("label", "L", predefined_style="nowhere", x=0, y=0), "L", {})


class EditorFileTest(unittest.TestCase):
    def test_the_names_the_editor_looks_up_with_their_kinds(self):
        root = ET.fromstring(gen.editor_text().split("\n", 1)[1])
        kinds = {e.get("title"): e.tag for e in root.iter() if e.get("title")}
        expected = {
            "open-templates-panel-button": "button",
            "open-advanced-editor-panel-button": "button",
            "advanced-editor-panel": "smartcomponent",
            "catalog-panel": "smartcomponent",
            "side-panel": "smartcomponent",
            "catalog-templates": "smartcomponent",
            "catalog-templates-previous-button": "button",
            "catalog-templates-next-button": "button",
            "catalog-templates-back-button": "button",
            "widget-previewer": "smartcomponent",
            "component-editor": "codebox",
            "component-editor-filename": "label",
            "component-editor-save": "button",
            "style-editor": "codebox",
            "style-editor-button-notifications": "label",
            "style-editor-filename": "label",
            "style-editor-previous": "button",
            "style-editor-next": "button",
            "style-editor-save": "button",
            "erase-all-button": "button",
        }
        for name, tag in expected.items():
            with self.subTest(name=name):
                self.assertEqual(kinds.get(name), tag)
        catalog = next(e for e in root.iter() if e.get("title") == "catalog-panel")
        self.assertIn("catalog-templates", {e.get("title") for e in catalog.iter()})


class CheckTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.gui_xml = Path(self.folder.name)
        for section in gen.section_files():
            shutil.copy(section, self.gui_xml / section.name)

    def tearDown(self):
        self.folder.cleanup()

    def test_check_names_stale_and_stray_files_and_a_write_mends_both(self):
        files = gen.outputs(self.gui_xml)
        self.assertEqual(sorted(gen.sync(files, False, self.gui_xml)), sorted(files))
        self.assertEqual(gen.sync(files, True, self.gui_xml), [])
        knob = self.gui_xml / gen.TEMPLATE_FOLDER / "Knobs" / "Knob-Large.xml"
        knob.write_text("<slider/>", encoding="utf-8")
        stray = self.gui_xml / gen.TEMPLATE_FOLDER / "Old" / "Gone.xml"
        stray.parent.mkdir()
        stray.write_text("<label/>", encoding="utf-8")
        self.assertEqual(gen.sync(files, True, self.gui_xml), [knob, stray])
        self.assertEqual(knob.read_text(encoding="utf-8"), "<slider/>")
        gen.sync(files, False, self.gui_xml)
        self.assertEqual(knob.read_text(encoding="utf-8"), files[knob])
        self.assertFalse(stray.parent.exists())
        self.assertEqual(gen.sync(files, True, self.gui_xml), [])


if __name__ == "__main__":
    unittest.main()
