#!/usr/bin/env python3
"""Tests of generate_kelvane_gui.py and the shared element makers: the parameter list and its
classes as read, the attribute forms, module discovery and order, the root's fixed content,
--check, and the whole generated editor's titles and bindings."""

import sys
import tempfile
import textwrap
import types
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import generate_kelvane_gui as gen  # noqa: E402
from kelvane_gui import checks, common  # noqa: E402

DESCRIPTION = """<?xml version="1.0" encoding="utf-8"?>
<rootnode version="1">
  <vst>
    <param name="KelvaneVCF_Freq" display_name="Filter Cutoff" short_display_name="Cutoff"
           parent_group_name="Filter" group_name="Main" unit="Hz" defaultvalnorm="0.75"/>
    <param name="KelvaneVCO_SawOn1" display_name="Osc 1 Saw" parent_group_name="Oscillators"
           group_name="Main" defaultvalnorm="1">
      <item text="Off"/>
      <item text="On"/>
    </param>
    <param name="KelvaneVCO___PitchOsc1Disp" display_name="Osc 1 Pitch Readout"/>
    <param name="VST3_PitchBend" display_name="Pitch Bend"/>
  </vst>
  <internal>
    <param name="DispersionLed1"/>
  </internal>
</rootnode>
"""
CLASSES = "KelvaneVCO___PitchOsc1Disp\tdisplay\nVST3_PitchBend\tmidi\n"


class Files:
    """A temporary folder with a description and a classes file."""

    def __init__(self, description=DESCRIPTION, classes=CLASSES):
        self.folder = tempfile.TemporaryDirectory()
        self.root = Path(self.folder.name)
        self.description = self.root / "kelvane_vst3.xml"
        self.description.write_text(description, encoding="utf-8")
        self.classes = self.root / "classes.tsv"
        if classes is not None:
            self.classes.write_text(classes, encoding="utf-8")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.folder.cleanup()


class LoadParamsTest(unittest.TestCase):
    def test_host_parameters_in_order_with_their_fields_and_classes(self):
        with Files() as files:
            params = common.load_params(files.description, files.classes)
        self.assertEqual(list(params),
                         ["KelvaneVCF_Freq", "KelvaneVCO_SawOn1", "KelvaneVCO___PitchOsc1Disp",
                          "VST3_PitchBend"])
        cutoff = params["KelvaneVCF_Freq"]
        self.assertEqual((cutoff.display, cutoff.short, cutoff.group, cutoff.parent_group,
                          cutoff.unit, cutoff.default, cutoff.items, cutoff.klass),
                         ("Filter Cutoff", "Cutoff", "Main", "Filter", "Hz", 0.75, (), "control"))
        saw = params["KelvaneVCO_SawOn1"]
        self.assertEqual(saw.items, ("Off", "On"))
        # Without a short name the display name stands in.
        self.assertEqual(saw.short, "Osc 1 Saw")
        self.assertEqual(params["KelvaneVCO___PitchOsc1Disp"].klass, "display")
        self.assertEqual(params["VST3_PitchBend"].klass, "midi")
        self.assertNotIn("DispersionLed1", params)

    def test_without_a_classes_file_every_parameter_is_a_control(self):
        with Files(classes=None) as files:
            params = common.load_params(files.description, files.classes)
        self.assertEqual({p.klass for p in params.values()}, {"control"})

    def test_an_unknown_class_fails(self):
        for row in ("KelvaneVCF_Freq\tknob\n", "KelvaneVCF_Freq\n"):
            with self.subTest(row=row), Files(classes=row) as files:
                with self.assertRaises(ValueError):
                    common.load_params(files.description, files.classes)

    def test_with_prefix_keeps_description_order(self):
        with Files() as files:
            params = common.load_params(files.description, files.classes)
        self.assertEqual([p.name for p in common.with_prefix(params, "KelvaneVCO")],
                         ["KelvaneVCO_SawOn1", "KelvaneVCO___PitchOsc1Disp"])
        self.assertEqual(common.with_prefix(params, "Nothing"), [])

    def test_declares_sees_parameters_outside_the_host_list(self):
        with Files() as files:
            self.assertTrue(common.declares("DispersionLed1", files.description))
            self.assertFalse(common.declares("GUI Size", files.description))


def param(name, short="Short", items=(), klass="control"):
    return common.Param(name=name, display=name + " Display", short=short, group="G",
                        parent_group="P", unit="", items=tuple(items), default=0.0, klass=klass)


class MakersTest(unittest.TestCase):
    def test_attribute_forms(self):
        cases = [
            (12, "12"), (12.0, "12"), (0.25, "0.25"), (1 / 3, "0.3333"), (-4.5, "-4.5"),
            (True, "1"), (False, "0"), ("${ACCENT}", "${ACCENT}"),
        ]
        for value, text in cases:
            with self.subTest(value=value):
                self.assertEqual(common.fmt(value), text)
        element = common.el("button", "T", bg_active_color="FF000000", skipped=None, x=3.0)
        self.assertEqual(element.tag, "button")
        self.assertEqual(list(element.attrib.items()),
                         [("title", "T"), ("bg-active-color", "FF000000"), ("x", "3")])

    def test_controls_are_named_by_the_section_and_bound_once(self):
        section = common.Section("filter", "Filter", (560, 70, 420, 330))
        p = param("KelvaneVCF_Freq", short="Cutoff")
        made = [common.knob(section, p, 10, 20, size="l"),
                common.combo(section, param("KelvaneVCF_Mode"), 100, 20),
                common.switch(section, param("KelvaneVCF_On", items=("Off", "On")), 10, 120)]
        for control in made:
            self.assertTrue(control.get("title").startswith("Filter "), control.get("title"))
        knob = made[0]
        self.assertEqual((knob.get("param"), knob.get("predefined-style"), knob.get("w"),
                          knob.get("h")), ("KelvaneVCF_Freq", "knob-l", "64", "64"))
        captions = [c for c in section.components if c.get("text") == "Cutoff"]
        self.assertEqual(len(captions), 1)
        # The caption sits under the knob, centred on it.
        caption = captions[0]
        self.assertGreaterEqual(float(caption.get("y")), 20 + 64)
        self.assertAlmostEqual(float(caption.get("x")) + float(caption.get("w")) / 2, 10 + 32)
        bound = [c.get("param") for c in section.components.iter() if c.get("param")]
        self.assertEqual(sorted(bound), ["KelvaneVCF_Freq", "KelvaneVCF_Mode", "KelvaneVCF_On"])
        with self.assertRaises(ValueError):
            common.knob(section, p, 0, 0, size="xl")

    def test_titles_stay_unique_within_a_section(self):
        section = common.Section("presetbar", "Preset Bar", (0, 0, 1500, 70))
        first = common.label(section, "Macros", 0, 0, 50, 10)
        second = common.label(section, "Macros", 0, 20, 50, 10)
        self.assertNotEqual(first.get("title"), second.get("title"))

    def test_panel_children_are_placed_inside_it(self):
        section = common.Section("oscillators", "Oscillators", (0, 70, 560, 330))
        box = common.panel(section, "Noise", 400, 10, 150, 120)
        common.knob(section, param("KelvaneVCO_NoiseLevel"), 20, 30, size="s", parent=box)
        self.assertEqual([c.get("title") for c in section.components],
                         ["Oscillators Noise Panel"])
        self.assertIn("Oscillators KelvaneVCO_NoiseLevel Knob",
                      [c.get("title") for c in box.iter()])

    def test_section_file_carries_its_box_and_only_the_parts_it_uses(self):
        section = common.Section("filter", "Filter", (560, 70, 420, 330))
        root = ET.fromstring(section.xml())
        self.assertEqual(root.get("syntax_version"), "2")
        self.assertEqual([c.tag for c in root], ["components"])
        self.assertEqual(dict(root.find("components").attrib),
                         {"x": "560", "y": "70", "w": "420", "h": "330"})
        section.constant("double", "ROW", 40)
        section.action(common.el("connect", signal="MouseClick", src="a", slot="OpenComponent",
                                 dest="b"))
        root = ET.fromstring(section.xml())
        self.assertEqual([c.tag for c in root], ["constants", "components", "actions"])
        with self.assertRaises(ValueError):
            section.constant("int", "X", 1)


class PopupsTest(unittest.TestCase):
    def test_popups_get_a_file_of_their_own_with_the_sections_actions(self):
        section = common.Section("presetbar", "Preset Bar", (0, 0, 1500, 70))
        section.add(common.el("button", "Preset Bar Open", x=0, y=0, w=10, h=10))
        connect = common.el("connect", signal="MouseDownVoid", src="Preset Bar Open",
                            slot="OpenComponentVoid", dest="Preset Bar Panel")
        section.action(connect)
        self.assertIsNone(section.popups_xml())
        self.assertEqual([c.tag for c in ET.fromstring(section.xml())], ["components", "actions"])
        section.popup(common.el("toplevel", "Preset Bar Panel", x=900, y=70, w=500, h=400))
        main = ET.fromstring(section.xml())
        popups = ET.fromstring(section.popups_xml())
        self.assertEqual([c.tag for c in main], ["components"])
        self.assertEqual([c.tag for c in popups], ["components", "actions"])
        # No box: the pop-ups join the root in editor coordinates.
        self.assertEqual(dict(popups.find("components").attrib), {})
        self.assertEqual(section.popups_filename, "gui_xml/gui-presetbar-popups-generated.xml")

        def build(params):
            return section

        module = types.ModuleType("presetbar")
        module.ORDER, module.build = 10, build
        later = section_module("filter", 30, "Filter")
        with Files() as files:
            built = gen.build_sections([module, later], {})
            root = ET.fromstring(gen.root_text(built, files.description, set()))
        included = [c.get("filename") for c in root.find("components").findall("xmlfile_component")]
        self.assertEqual(included, ["gui_xml/gui-presetbar-generated.xml", "gui_xml/gui-filter-generated.xml",
                                    "gui_xml/gui-presetbar-popups-generated.xml"])


def section_module(name, order, title):
    module = types.ModuleType(name)
    module.ORDER = order
    module.build = lambda params: common.Section(name, title, (0, 0, 10, 10))
    return module


class RootTest(unittest.TestCase):
    def root(self, modules, description=DESCRIPTION, elements=("preset-save-popup", "sample-missing-popup")):
        with Files(description) as files:
            built = gen.build_sections(modules, {})
            return ET.fromstring(gen.root_text(built, files.description, set(elements)))

    def test_sections_are_included_in_order_with_the_named_popups(self):
        modules = [section_module("filter", 30, "Filter"), section_module("presetbar", 10, "Preset Bar")]
        modules.sort(key=lambda m: m.ORDER)
        root = self.root(modules)
        self.assertEqual(root.get("syntax_version"), "2")
        components = root.find("components")
        self.assertEqual(dict(components.attrib)["w"], "1500")
        self.assertEqual(dict(components.attrib)["h"], "960")
        included = [(c.get("title"), c.get("filename")) for c in components.findall("xmlfile_component")]
        self.assertEqual(included, [("Preset Bar", "gui_xml/gui-presetbar-generated.xml"),
                                    ("Filter", "gui_xml/gui-filter-generated.xml")])
        titles = {c.get("title"): c for c in components}
        for name, tag in (("MessagePopup", "message-popup"),
                          ("First Start MessagePopup", "message-popup"),
                          ("TextInputPopup", "text-input-popup"),
                          ("SampleMissingPopup", "sample-missing-popup"),
                          ("AboutPanel", "aboutpanel"), ("PresetSavePopup", "preset-save-popup")):
            with self.subTest(name=name):
                self.assertEqual(titles[name].tag, tag)
        names = {c.get("title"): c for c in components.iter()}
        # The popups' services find these parts by name.
        for name in ("MessagePopup Title", "MessagePopup Message", "First Start MessagePopup Title",
                     "First Start MessagePopup Message", "TextInputPopup Text Entry",
                     "AboutPanel_Content"):
            self.assertIn(name, names)
        self.assertEqual(names["AboutPanel_Version"].get("text"), "1.3.5.6366")
        self.assertEqual(names["AboutPanel_Name"].get("text"), "Kelvane V")

    def test_popups_without_a_widget_creator_are_left_out(self):
        titles = [c.get("title") for c in self.root([], elements=()).iter()]
        self.assertNotIn("PresetSavePopup", titles)
        self.assertNotIn("SampleMissingPopup", titles)
        self.assertIn("MessagePopup", titles)

    def test_the_factory_is_read_from_the_widget_registrations(self):
        elements = gen.factory_elements()
        self.assertTrue({"message-popup", "text-input-popup", "aboutpanel", "presetloader",
                         "presetmultiloader", "dispersion_panel"} <= elements)

    def test_colours_styles_and_sizes(self):
        root = self.root([])
        colours = {c.get("name") for c in root.find("constants").findall("color")}
        self.assertTrue({"BACKGROUND", "PANEL", "ACCENT", "TEXT", "TEXT_DIM", "SCREEN_BG"} <= colours)
        styles = {s.get("title") for s in root.find("predefined-styles")}
        self.assertTrue({"knob-l", "knob-m", "knob-s", "combo", "switch", "label", "caption",
                         "panel", "screen"} <= styles)
        self.assertEqual([(x.tag, x.get("filename")) for x in root.find("resolutions")],
                         [("xmlfile", "gui_xml/gui-resolutions-generated.xml")])
        self.assertIsNotNone(root.find("sharedcomponents/text_tooltip"))

    def test_knobs_show_the_strips_once_their_frames_exist(self):
        with tempfile.TemporaryDirectory() as folder:
            images = Path(folder)
            reference = images / "100%"
            reference.mkdir()
            for k in range(1, 66):
                (reference / ("knob_m%d.png" % k)).write_bytes(b"")
            # Only the first frame of the large strip: not a strip yet.
            (reference / "knob_l1.png").write_bytes(b"")
            knobs = {s.get("title"): s for s in gen.styles(images) if s.get("title").startswith("knob-")}
        self.assertEqual((knobs["knob-m"].get("view"), knobs["knob-m"].get("image"),
                          knobs["knob-m"].get("image-nb")),
                         ("imageslider", "images/__SIZE__/knob_m.png", "65"))
        self.assertEqual(knobs["knob-l"].get("view"), "softknob")
        self.assertEqual(knobs["knob-s"].get("view"), "softknob")

    def test_the_size_parameter_is_bound_only_when_declared(self):
        root = self.root([])
        self.assertEqual([s for s in root.find("constants").findall("string")
                          if s.get("name") == "__SIZE__"], [])
        declared = DESCRIPTION.replace("<internal>", '<internal>\n    <param name="GUI Size"/>')
        root = self.root([], description=declared)
        size = [s for s in root.find("constants").findall("string") if s.get("name") == "__SIZE__"]
        self.assertEqual([s.get("param") for s in size], ["GUI Size"])

    def test_duplicate_sections_fail(self):
        with self.assertRaises(SystemExit):
            gen.build_sections([section_module("a", 10, "Same"), section_module("b", 20, "Same")], {})

    def test_a_parameter_edited_by_two_controls_of_a_section_is_refused_unless_declared(self):
        cutoff = common.Param("KelvaneVCF_Freq", "Cutoff", "Cutoff", "Main", "Filter", "Hz", (),
                              0.5, "control")

        def module(roles, shared=None):
            def build(params):
                section = common.Section("f", "F", (0, 0, 400, 200))
                common.knob(section, cutoff, 0, 0)
                screen = section.add(common.el(roles[0], "F Screen", x=100, y=0, w=200, h=100))
                for role in roles[1:]:
                    screen.append(common.el("multiple_params", role, param=cutoff.name))
                return section
            made = section_module("f", 10, "F")
            made.build = build
            if shared is not None:
                made.SHARED_BINDINGS = shared
            return made

        # A drag of the screen edits the cutoff its knob edits too.
        with self.assertRaises(SystemExit) as caught:
            gen.build_sections([module(("reverbscreen", "Size"))], {})
        self.assertIn("KelvaneVCF_Freq is edited by F KelvaneVCF_Freq Knob and F Screen",
                      str(caught.exception))
        # Roles the screen only shows share it with the knob.
        for roles in (("reverbscreen", "Damping"), ("delayscreen", "TimeView"),
                      ("filterscreen_multimode", "Cutoff")):
            with self.subTest(roles=roles):
                self.assertEqual(len(gen.build_sections([module(roles)], {})), 1)
        declared = module(("reverbscreen", "Size"), {cutoff.name: "the screen and the knob"})
        self.assertEqual(len(gen.build_sections([declared], {})), 1)

    def test_a_drop_down_needs_item_names(self):
        def combo_of(items):
            p = common.Param("FX1_Delay_DelayTimeSynced", "FX1 Delay Time Synced", "Time",
                             "Delay", "Effect 1", "", items, 0.0, "control")

            def build(params):
                section = common.Section("d", "D", (0, 0, 200, 100))
                common.combo(section, p, 0, 0)
                return section
            made = section_module("d", 10, "D")
            made.build = build
            return made, {p.name: p}

        for items in (("0", "1", "2"), ("12", "24", "36"), ("-1.5", "0", "1.5"), ("Only",), ()):
            with self.subTest(items=items), self.assertRaises(SystemExit):
                made, params = combo_of(items)
                gen.build_sections([made], params)
        for items in (("1/4", "1/2", "1 Bar"), ("12 dB/oct", "24 dB/oct"), ("2 Voices", "3 Voices")):
            with self.subTest(items=items):
                made, params = combo_of(items)
                self.assertEqual(len(gen.build_sections([made], params)), 1)


class DiscoverTest(unittest.TestCase):
    def test_modules_by_order_tests_skipped_and_incomplete_ones_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            package = Path(folder) / "fakesections_ok"
            package.mkdir()
            (package / "__init__.py").write_text("", encoding="utf-8")
            body = "ORDER = %d\n\ndef build(params):\n    return None\n"
            (package / "zeta.py").write_text(body % 10, encoding="utf-8")
            (package / "alpha.py").write_text(body % 20, encoding="utf-8")
            (package / "test_alpha.py").write_text("raise RuntimeError('imported')\n", encoding="utf-8")
            sys.path.insert(0, folder)
            try:
                import fakesections_ok

                self.assertEqual([m.__name__.split(".")[-1] for m in gen.discover(fakesections_ok)],
                                 ["zeta", "alpha"])
                (package / "broken.py").write_text("def build(params):\n    return None\n",
                                                   encoding="utf-8")
                with self.assertRaises(SystemExit):
                    gen.discover(fakesections_ok)
            finally:
                sys.path.remove(folder)
                for name in [n for n in sys.modules if n.startswith("fakesections_ok")]:
                    del sys.modules[name]


class SyncTest(unittest.TestCase):
    def test_check_names_missing_and_changed_files_and_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            same = Path(folder) / "same.xml"
            changed = Path(folder) / "changed.xml"
            missing = Path(folder) / "sub" / "missing.xml"
            same.write_text("a", encoding="utf-8")
            changed.write_text("old", encoding="utf-8")
            files = {same: "a", changed: "new", missing: "m"}
            self.assertEqual(gen.sync(files, check=True), [changed, missing])
            self.assertEqual(changed.read_text(encoding="utf-8"), "old")
            self.assertFalse(missing.exists())
            self.assertEqual(gen.sync(files, check=False), [changed, missing])
            self.assertEqual(missing.read_text(encoding="utf-8"), "m")
            self.assertEqual(gen.sync(files, check=True), [])


class GeneratedEditorTest(unittest.TestCase):
    """The real editor as the section modules make it today."""

    @classmethod
    def setUpClass(cls):
        cls.params = common.load_params()
        cls.declared = common.declared_names()
        cls.files = gen.outputs(cls.params)
        cls.trees = {path: ET.fromstring(text) for path, text in cls.files.items()}

    def test_output_is_deterministic(self):
        self.assertEqual(gen.outputs(self.params), self.files)

    def test_every_file_has_the_root_syntax_version(self):
        for path, tree in self.trees.items():
            self.assertEqual(tree.get("syntax_version"), "2", path)

    def test_titles_are_unique_and_begin_with_their_section_title(self):
        sections = {}
        fixed = set()
        for module in gen.discover():
            section = module.build(self.params)
            sections[section.filename] = sections[section.popups_filename] = section.title
            # Titles a landed widget looks its parts up by.
            fixed |= set(getattr(module, "WIDGET_NAMED", ()))
        seen = {}
        for path, tree in self.trees.items():
            relative = path.relative_to(gen.RESOURCES).as_posix()
            prefix = sections.get(relative)
            for part in ("components", "actions"):
                node = tree.find(part)
                if node is None:
                    continue
                for element in node.iter():
                    title = element.get("title")
                    # A multiple_params title names the parameter's role in its parent.
                    if title is None or element.tag in ("predefined-style", "multiple_params"):
                        continue
                    self.assertNotIn(title, seen, "%s in %s and %s" % (title, relative, seen.get(title)))
                    seen[title] = relative
                    if prefix is not None and title not in fixed:
                        self.assertTrue(title.startswith(prefix + " ") or title == prefix,
                                        "%s in %s" % (title, relative))

    def test_every_component_lies_inside_its_parent(self):
        # The builder refuses a child that leaves its parent's box.
        def walk(parent, w, h, where):
            for child in parent:
                box = [child.get(a) for a in ("x", "y", "w", "h")]
                if None in box or any("$" in v or "P" in v for v in box):
                    continue
                x, y, cw, ch = (float(v) for v in box)
                self.assertTrue(x >= 0 and y >= 0 and x + cw <= w and y + ch <= h,
                                "%s (%s) outside %s %sx%s" % (child.get("title"), box, where, w, h))
                walk(child, cw, ch, child.get("title"))

        for path, tree in self.trees.items():
            components = tree.find("components")
            if path.name == gen.ROOT_FILE:
                walk(components, common.GRID_W, common.GRID_H, "the editor")
                continue
            if components.get("w") is None:
                walk(components, common.GRID_W, common.GRID_H, path.name)
            else:
                walk(components, float(components.get("w")), float(components.get("h")), path.name)

    def test_bindings_name_known_parameters_and_controls_bind_once(self):
        editing = {}
        for module in gen.discover():
            for name, bound in checks.bindings(module.build(self.params)).items():
                for element, owner in bound:
                    where = "%s binds %s" % (owner.get("title"), name)
                    self.assertTrue(name in self.declared or name in common.FRAMEWORK_PARAMS,
                                    where)
                    p = self.params.get(name)
                    if p is None:
                        continue  # the editor's own parameters: macro names, LEDs, ...
                    self.assertIn(p.klass, ("control", "display"), where)
                    if owner.tag in checks.EDITING:
                        self.assertEqual(p.klass, "control", where)
                        editing.setdefault(name, []).append(owner.get("title"))
        for name, titles in editing.items():
            self.assertEqual(len(titles), 1, "%s bound by %s" % (name, titles))


if __name__ == "__main__":
    unittest.main(verbosity=1)
