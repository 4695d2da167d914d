"""Checks of the modulation section's description: bindings, titles, element names, geometry."""

from __future__ import annotations

import re
import sys
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from kelvane_gui import common  # noqa: E402
from kelvane_gui.sections import modulation  # noqa: E402

FORMAT_DOC = common.ROOT / "docs/gui-description-format.md"

# Elements that edit what they bind, and elements that only show it.
EDITING = {"multipoint-envelope-editor", "loopable-multipoint-envelope-editor", "soft-keyboard", "matrixline"}
VIEWS = {"lfoscreen"}


def maker_tag(maker) -> str:
    """The element one of the shared control makers writes."""
    probe = common.Section("t", "T", (0, 0, 100, 100))
    return maker(probe, common.Param("P", "P", "P", "", "", "", ("Off", "On"), 0.0, "control"), 0, 0).tag


def knob_tag() -> str:
    return maker_tag(common.knob)


EDITING |= {maker_tag(common.knob), maker_tag(common.switch), maker_tag(common.combo)}
# The multipoint editors set a curve's last active point when points are added or removed.
ACTIVE_POINT_COUNT = re.compile(r"_LastActivePointIndex$")


def documented_elements() -> set[str]:
    """Every name the format document writes in backticks."""
    return set(re.findall(r"`([A-Za-z_][A-Za-z0-9_:-]*)`", FORMAT_DOC.read_text(encoding="utf-8")))


def bindings(tree):
    """(parameter, element tag of the binding component) for every binding of the tree."""
    found = []
    parents = {child: parent for parent in tree.iter() for child in parent}
    for node in tree.iter():
        if node.get("param") is None:
            continue
        owner = parents[node] if node.tag == "multiple_params" else node
        found.append((node.get("param"), owner.tag))
    return found


def boxes_outside(tree):
    """Components whose box leaves the box of the component holding them."""
    bad = []

    def walk(node, width, height):
        for child in node:
            if child.get("w") is None:
                walk(child, width, height)
                continue
            x, y = float(child.get("x", 0)), float(child.get("y", 0))
            w, h = float(child.get("w")), float(child.get("h"))
            if x < 0 or y < 0 or x + w > width or y + h > height:
                bad.append((child.get("title"), x, y, w, h, width, height))
            walk(child, w, h)

    components = tree.find("components")
    walk(components, float(components.get("w")), float(components.get("h")))
    return bad


def overlaps(tree, allowed=lambda a, b: False):
    """Pairs of siblings, at least one an editing control, whose boxes intersect."""
    found = []
    for parent in tree.iter():
        boxes = []
        for child in parent:
            if child.get("w") is None or child.tag in ("multiple_params", "smartcomponent"):
                continue
            x, y = float(child.get("x", 0)), float(child.get("y", 0))
            boxes.append((child, x, y, x + float(child.get("w")), y + float(child.get("h"))))
        for i, (a, ax0, ay0, ax1, ay1) in enumerate(boxes):
            for b, bx0, by0, bx1, by1 in boxes[i + 1:]:
                if a.tag not in EDITING and b.tag not in EDITING:
                    continue
                if ax0 < bx1 and bx0 < ax1 and ay0 < by1 and by0 < ay1 and not allowed(a, b):
                    found.append((a.get("title"), b.get("title")))
    return found


class SectionChecks:
    """The checks every section of this module's kind passes; mixed into a TestCase."""

    module = None
    params = None

    @classmethod
    def setUpClass(cls):
        cls.params = common.load_params()
        cls.section = cls.module.build(cls.params)
        cls.tree = ET.fromstring(cls.section.xml().split("-->", 1)[1])

    # The section's engine groups: name prefixes, and whole names of the globals that feed them.
    prefixes = ()
    names = ()

    def belongs(self, name):
        return name.startswith(self.prefixes) or name in self.names

    def owned(self):
        return [p for p in self.params.values() if self.belongs(p.name)]

    def test_the_module_claims_exactly_its_groups(self):
        for p in self.params.values():
            self.assertEqual(self.module.owns(p.name), self.belongs(p.name), p.name)

    def test_each_control_is_bound_by_exactly_one_editing_control(self):
        found = bindings(self.tree)
        for p in self.owned():
            if p.klass != "control":
                continue
            editing = [tag for name, tag in found if name == p.name and tag in EDITING]
            self.assertEqual(len(editing), 1, "%s bound by %s" % (p.name, editing))

    def test_display_parameters_are_bound_only_by_views(self):
        for name, tag in bindings(self.tree):
            p = self.params.get(name)
            if p is None or p.klass == "control":
                continue
            self.assertIn(tag, VIEWS, "%s (%s) bound by %s" % (name, p.klass, tag))

    def test_every_binding_names_a_parameter_of_the_section(self):
        for name, tag in bindings(self.tree):
            if name.startswith("KeyboardNote"):
                continue
            self.assertIn(name, self.params, "%s in %s" % (name, tag))
            self.assertTrue(self.belongs(name), "%s belongs to another section" % name)

    def test_titles_are_unique_and_begin_with_the_section_title(self):
        titles = [node.get("title") for node in self.tree.iter()
                  if node.get("title") is not None and node.tag != "multiple_params"]
        self.assertEqual(len(titles), len(set(titles)), sorted(t for t in titles if titles.count(t) > 1)[:5])
        for title in titles:
            self.assertTrue(title.startswith(self.section.title), title)

    def test_every_element_is_one_the_format_document_lists(self):
        known = documented_elements()
        for tag in {node.tag for node in self.tree.iter()}:
            self.assertIn(tag, known)

    def test_every_component_lies_inside_its_parent(self):
        self.assertEqual(boxes_outside(self.tree), [])

    def overlap_allowed(self, a, b):
        return False

    def test_no_control_covers_another_control_or_a_caption(self):
        self.assertEqual(overlaps(self.tree, self.overlap_allowed), [])

    def test_the_file_holds_the_contract_box(self):
        components = self.tree.find("components")
        box = tuple(int(components.get(k)) for k in ("x", "y", "w", "h"))
        self.assertEqual(box, self.module.BOX)

    def test_every_tab_page_has_its_button_and_shows_one_page_first(self):
        titles = {node.get("title"): node for node in self.tree.iter() if node.get("title")}
        groups = self.tree.find("actions").findall("tabbed_group")
        self.assertTrue(groups)
        for group in groups:
            pages = group.findall("controller")
            self.assertGreater(len(pages), 1)
            for page in pages:
                self.assertEqual(titles[page.get("control")].tag, "button")
                self.assertIn(page.get("component"), titles)
            self.assertEqual(group.find("default").get("idx"), "0")


class ModulationSectionTest(SectionChecks, unittest.TestCase):
    module = modulation
    prefixes = ("Modulations_", "LFO_", "MultiPointEnvelope_", "VelocityCurve_", "AfterTouchCurve_",
                "ModWheelCurve_", "KbdCurve_")
    # The globals of the matrix LFOs and of the function generators.
    names = ("LFORateType", "LFOIsPoly", "LFOMode", "LFOWaveform", "FunctionRateType", "FunctionMode",
             "FunctionIsPoly")

    def test_the_last_active_points_are_settings_their_editors_write(self):
        counts = [p for p in self.owned() if ACTIVE_POINT_COUNT.search(p.name)]
        self.assertEqual(sorted(p.name for p in counts),
                         ["AfterTouchCurve_LastActivePointIndex", "KbdCurve_LastActivePointIndex",
                          "ModWheelCurve_LastActivePointIndex",
                          "MultiPointEnvelope_LastActivePointIndex",
                          "VelocityCurve_LastActivePointIndex"])
        description = ET.parse(common.DEFAULT_DESCRIPTION).getroot().find("vst")
        nodes = {n.get("name"): n for n in description.iter("param")}
        found = bindings(self.tree)
        for p in counts:
            with self.subTest(param=p.name):
                self.assertEqual(p.klass, "control")
                # A curve's shape is part of the sound: kept with presets and the state.
                self.assertNotEqual(nodes[p.name].get("savedinpreset"), "false")
                self.assertNotEqual(nodes[p.name].get("savedinstate"), "false")
                self.assertEqual([tag for name, tag in found if name == p.name and tag in EDITING],
                                 [tag for name, tag in found if name == p.name])
                self.assertTrue(all(t.endswith("multipoint-envelope-editor")
                                    for name, t in found if name == p.name))

    def test_the_matrix_has_a_knob_and_a_switch_in_one_row_per_cell(self):
        rows = {}
        for node in self.tree.iter():
            name = node.get("param") or ""
            m = re.match(r"Modulations_Dst(\d+)_Src(\d+)_(Amount|Activated)$", name)
            if m:
                rows.setdefault((int(m.group(1)), int(m.group(2))), {})[m.group(3)] = node
        self.assertEqual(len(rows), 40 * 7)
        for (dest, src), cell in rows.items():
            knob, on = cell["Amount"], cell["Activated"]
            self.assertEqual(knob.tag, knob_tag())
            self.assertEqual(on.tag, maker_tag(common.switch))
            # Same row, the switch right of its knob, columns in source order.
            self.assertLess(abs(float(knob.get("y")) + float(knob.get("h")) / 2 -
                                float(on.get("y")) - float(on.get("h")) / 2), 1)
            self.assertGreater(float(on.get("x")), float(knob.get("x")) + float(knob.get("w")) - 1)
            if src > 1:
                left = rows[(dest, src - 1)]["Amount"]
                self.assertGreater(float(knob.get("x")), float(left.get("x")))

    def test_the_editors_lists_follow_the_point_layout(self):
        cases = [("Modulation Function Editor", 64)] + [("Modulation %s Editor" % p, 4) for p, _ in modulation.CURVES]
        editors = {node.get("title"): node for node in self.tree.iter() if node.tag.endswith("multipoint-envelope-editor")}
        self.assertEqual(sorted(editors), sorted(title for title, _ in cases))
        for title, points in cases:
            editor = editors[title]
            listed = [m.get("param") for m in editor.findall("multiple_params")]
            self.assertEqual(editor.get("max-points"), str(points))
            # X and Y of each point alternate, then one bend per segment.
            for i in range(points):
                self.assertTrue(listed[2 * i].endswith("_PointX%d" % (i + 1)), listed[2 * i])
                self.assertTrue(listed[2 * i + 1].endswith("_PointY%d" % (i + 1)), listed[2 * i + 1])
            for j in range(points - 1):
                self.assertTrue(listed[2 * points + j].endswith("_Tension%d" % (j + 1)))
            titles = [m.get("title") for m in editor.findall("multiple_params")]
            self.assertIn("EnvelopLastActivePointIndex", titles)
            self.assertEqual(len([t for t in titles if t.startswith("RandX")]), points)
            self.assertEqual(len([t for t in titles if t.startswith("RandY")]), points)

    def test_the_lfo_screen_lists_its_waveforms_in_the_parameters_order(self):
        screen = next(node for node in self.tree.iter() if node.tag == "lfoscreen")
        self.assertEqual(screen.get("waveforms"), "Sine,Triangle,Saw,Ramp,Square,SampleAndHold")
        roles = {m.get("title"): m.get("param") for m in screen.findall("multiple_params")}
        self.assertEqual(roles["Shape"], "LFO_Waveform")
        self.assertEqual(roles["PhaseFeedback"], "LFO_CurrentPhaseFeedback")

    def test_kinds_follow_the_number_of_items(self):
        cases = [((), "knob"), (("Off", "On"), "switch"), (("a", "b", "c"), "combo"),
                 (tuple(str(i) for i in range(32)), "combo"), (tuple(str(i) for i in range(33)), "knob")]
        for items, expected in cases:
            p = common.Param("P", "P", "P", "", "", "", items, 0.0, "control")
            self.assertEqual(modulation.kind(p), expected, len(items))

    def test_an_overfull_flow_is_refused(self):
        section = common.Section("t", "T", (0, 0, 200, 100))
        parent = section.add(common.el("smartcomponent", "T Page", x=0, y=0, w=200, h=100))
        knobs = [common.Param("P%d" % i, "P", "P", "", "", "", (), 0.0, "control") for i in range(7)]
        # Three knob cells a row: two rows fit 108 px, three rows do not fit 100.
        modulation.flow(section, parent, knobs[:6], 0, 0, 200, 108)
        with self.assertRaises(modulation.LayoutError):
            modulation.flow(section, parent, knobs, 0, 0, 200, 162 - 1)


if __name__ == "__main__":
    unittest.main()
