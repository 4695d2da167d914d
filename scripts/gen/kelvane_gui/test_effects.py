"""The effects section as its module writes it: bindings, per-type panels, titles, names, boxes."""

import sys
import unittest
import xml.etree.ElementTree as ET
from collections import Counter, defaultdict
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from kelvane_gui import binding_walk as walk, common  # noqa: E402
from kelvane_gui.sections import effects  # noqa: E402

# The effect screens of the product's builder, and the filter screens it also creates.
PRODUCT_ELEMENTS = {
    "reverbscreen", "delayscreen", "pitchshiftdelayscreen", "corvelchorusscreen",
    "flangerscreen", "filterscreen_phaser", "compressorscreen", "multibandcompscreen",
    "bitcrusherscreen", "filterscreen_multimode", "stereopanscreen", "multidistscreen",
}
# Elements the format names in its text rather than in its tables.
STRUCTURE_ELEMENTS = {"rootnode", "components", "predefined-styles", "actions", "component",
                      "multiple_params", "controller", "default"}
FORBIDDEN = {"effect-pedals", "stomps", "modulemanager", "draggable_slot_container"}

# The screen of each type index of a slot's type parameter (0: no effect).
SCREEN_OF_TYPE = {
    1: "reverbscreen", 2: "delayscreen", 3: "delayscreen", 4: "pitchshiftdelayscreen",
    5: "corvelchorusscreen", 6: "corvelchorusscreen", 7: "flangerscreen",
    8: "filterscreen_phaser", 9: "compressorscreen", 10: "multibandcompscreen",
    11: "bitcrusherscreen", 12: "filterscreen_multimode", 13: "param-eq",
    14: "stereopanscreen", 15: "multidistscreen", 16: "flangerscreen",
}
GROUP_OF_TYPE = {
    1: "Reverb", 2: "Delay", 3: "Tape Echo", 4: "Octaver Delay", 5: "Chorus",
    6: "Corvel Chorus", 7: "Flanger", 8: "Phaser", 9: "Compressor",
    10: "Multiband Compressor", 11: "Bit Crusher", 12: "Multi Mode Filter", 13: "Param Eq",
    14: "Stereo Pan", 15: "Distortion", 16: "Flanger Bel Lite",
}
# Role names each screen accepts.
ROLES = {
    "reverbscreen": {"Size", "DecayView", "DecayControl", "Damping"},
    "delayscreen": {"TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl", "Sync",
                    "FeedbackView", "FeedbackControl", "LPFreq", "StereoSpread", "StereoWidth",
                    "Pingpong"},
    "pitchshiftdelayscreen": {"TimeView", "TimeSyncView", "TimeControl", "TimeSyncControl",
                              "Sync", "Feedback", "PitchShift", "PitchShiftControl", "Offset"},
    "corvelchorusscreen": {"RateHzView", "RateSyncedView", "RateHzControl",
                           "RateSyncedControl", "Sync", "DepthView", "DepthControl"},
    "flangerscreen": {"DelayView", "DelayControl", "FeedbackView", "FeedbackControl"},
    "compressorscreen": {"ThresholdView", "ThresholdControl", "RatioView", "RatioControl",
                         "MakeUp"},
    "bitcrusherscreen": {"BitDepthView", "BitDepthControl", "DownSampleView",
                         "DownSampleControl"},
    "stereopanscreen": {"View", "Control"},
    "multidistscreen": {"View", "Control", "DistoType"},
    "multibandcompscreen": {"%s-%s-%s" % (b, s, k) for b in ("low", "mid", "high")
                            for s in ("below", "above") for k in ("thresh", "ratio")}
    | {"low-onoff", "high-onoff", "mode"},
    "filterscreen_phaser": {"Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont", "Order"},
    "filterscreen_multimode": {"Cutoff", "Cutoff_Cont", "Resonance", "Resonance_Cont", "Type",
                               "Family", "Slope"},
}
VIEW_ELEMENTS = {"led"}
ACTION_ELEMENTS = {"tabbed_group"}


def own_params(params):
    return [p for p in params.values()
            if p.name.startswith(("FX_", "FX1_", "FX2_", "FX3_"))]


def bindings(element):
    """The parameter names one element binds itself (its attribute and multiple_params)."""
    names = []
    if element.get("param") is not None:
        names.append(element.get("param"))
    names += [child.get("param") for child in element if child.tag == "multiple_params"]
    return names


def edited_bindings(element):
    """The parameter names one element edits: its attribute and the roles it does not only show."""
    names = [] if element.get("param") is None else [element.get("param")]
    return names + [child.get("param") for child in element if child.tag == "multiple_params"
                    and walk.Binding(child.get("param"), "", element.tag, child.get("title") or "").editing]


class EffectsSectionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.params = common.load_params()
        cls.root = ET.fromstring(effects.build(cls.params).xml().split("-->", 1)[1])
        cls.components = cls.root.find("components")
        cls.by_title = {e.get("title"): e for e in cls.root.iter() if e.get("title")}
        cls.parents = {child: parent for parent in cls.root.iter() for child in parent}

    def test_box_is_the_section_box(self):
        self.assertEqual([self.components.get(k) for k in ("x", "y", "w", "h")],
                         ["560", "680", "940", "280"])

    def test_each_parameter_bound_as_its_class_requires(self):
        editors = Counter()
        views = Counter()
        for element in self.components.iter():
            if element.tag in ("multiple_params",):
                continue
            edited = set() if element.tag in VIEW_ELEMENTS else set(edited_bindings(element))
            for name in edited:
                editors[name] += 1
            for name in set(bindings(element)) - edited:
                views[name] += 1
        for name in editors.keys() | views.keys():
            self.assertIn(name, self.params, "unknown parameter %s" % name)
        for p in own_params(self.params):
            with self.subTest(param=p.name, klass=p.klass):
                if p.klass == "control":
                    self.assertEqual(editors[p.name], 1)
                    # A setting is shown by no light, only by a screen role that reads it.
                    self.assertEqual(views[p.name], 1 if p.name.endswith("_Reverb_Damping") else 0)
                elif p.klass == "display":
                    self.assertEqual(editors[p.name], 0)
                    self.assertGreaterEqual(views[p.name], 1)
                else:
                    self.assertEqual(editors[p.name] + views[p.name], 0)

    def test_titles_unique_and_prefixed(self):
        titles = [e.get("title") for e in self.root.iter()
                  if e.get("title") and e.tag not in ("multiple_params", "predefined-style")]
        duplicates = [t for t, n in Counter(titles).items() if n > 1]
        self.assertEqual(duplicates, [])
        for title in titles:
            self.assertTrue(title.startswith("Effects"), title)

    def test_only_documented_or_product_elements(self):
        allowed = common.format_element_names() | PRODUCT_ELEMENTS | STRUCTURE_ELEMENTS
        used = {e.tag for e in self.root.iter()}
        self.assertEqual(used - allowed, set())
        self.assertEqual(used & FORBIDDEN, set())

    def _slot_selector(self, slot):
        groups = [g for g in self.root.find("actions") if g.tag == "tabbed_group"
                  and g.find("default") is not None
                  and g.find("default").get("param") == "%s_ModuleType" % slot]
        self.assertEqual(len(groups), 1, slot)
        return groups[0]

    def _subtree_params(self, element):
        return {name for e in element.iter() for name in bindings(e)}

    def test_each_slot_shows_the_panel_of_its_type(self):
        for slot in effects.SLOTS:
            selector = self._slot_selector(slot)
            pages = [c.get("component") for c in selector if c.tag == "controller"]
            self.assertEqual(len(pages), len(self.params["%s_ModuleType" % slot].items))
            self.assertEqual(len(pages), 17)
            combos = [e for e in self.components.iter("combobox")
                      if e.get("param") == "%s_ModuleType" % slot]
            self.assertEqual(len(combos), 1)
            off = self.by_title[pages[0]]
            self.assertEqual(self._subtree_params(off), set())
            for index in range(1, 17):
                with self.subTest(slot=slot, type=index):
                    panel = self.by_title[pages[index]]
                    screens = [e for e in panel.iter() if e.tag in PRODUCT_ELEMENTS
                               or e.tag == "param-eq"]
                    self.assertEqual([e.tag for e in screens], [SCREEN_OF_TYPE[index]])
                    group = [p.name for p in own_params(self.params)
                             if p.parent_group == "Effect %s" % slot[2:]
                             and p.group == GROUP_OF_TYPE[index]
                             and p.klass in ("control", "display")]
                    self.assertTrue(group)
                    self.assertEqual(set(group) - self._subtree_params(panel), set())
                    # Nothing of another type or slot inside this type's panel.
                    self.assertEqual(self._subtree_params(panel) - set(group), set())

    def test_slots_in_fixed_order(self):
        groups = [g for g in self.root.find("actions")
                  if g.get("title") == "Effects Slots"]
        self.assertEqual(len(groups), 1)
        pages = [c.get("component") for c in groups[0] if c.tag == "controller"]
        self.assertEqual(pages, ["Effects FX1 Page", "Effects FX2 Page", "Effects FX3 Page"])
        for name in (c.get("control") for c in groups[0] if c.tag == "controller"):
            self.assertIn(name, self.by_title)

    def test_screens_use_their_roles(self):
        for element in self.components.iter():
            if element.tag not in ROLES:
                continue
            with self.subTest(screen=element.get("title")):
                roles = [c.get("title") for c in element if c.tag == "multiple_params"]
                self.assertTrue(roles)
                self.assertEqual(set(roles) - ROLES[element.tag], set())
                self.assertEqual(len(roles), len(set(roles)))
                if element.tag == "reverbscreen":
                    # Four parameters, each role its own: size, decay (shown and edited), damping.
                    slot = element.get("title").split()[1]
                    self.assertEqual([(c.get("title"), c.get("param")) for c in element
                                      if c.tag == "multiple_params"],
                                     [("Size", slot + "_Reverb_E_Size"),
                                      ("DecayView", slot + "_Reverb_Decay"),
                                      ("DecayControl", slot + "_Reverb_Decay"),
                                      ("Damping", slot + "_Reverb_Damping")])

    def test_equaliser_binds_its_eighteen_band_values_in_order(self):
        for slot in effects.SLOTS:
            eqs = [e for e in self.components.iter("param-eq")
                   if e.get("title").startswith("Effects %s " % slot)]
            self.assertEqual(len(eqs), 1)
            names = [c.get("param") for c in eqs[0] if c.tag == "multiple_params"]
            expected = []
            for band in range(1, 6):
                kinds = ("Cutoff", "Gain", "On") if band in (1, 5) else (
                    "Cutoff", "Gain", "Q", "On")
                expected += ["%s_ParamEq_%s%d" % (slot, kind, band) for kind in kinds]
            self.assertEqual(names, expected)

    def test_every_page_of_a_paged_panel_has_its_tab(self):
        for group in self.root.find("actions"):
            if group.get("title", "").endswith(" Pages"):
                for controller in group.findall("controller"):
                    self.assertIn(controller.get("control"), self.by_title)
                    self.assertIn(controller.get("component"), self.by_title)

    def test_children_lie_inside_their_parent(self):
        def box(e):
            return [float(e.get(k)) for k in ("x", "y", "w", "h")]

        for element in self.components.iter():
            parent = self.parents.get(element)
            if element is self.components or parent is None or element.get("w") is None:
                continue
            x, y, w, h = box(element)
            pw, ph = (940.0, 280.0) if parent is self.components else box(parent)[2:]
            with self.subTest(element=element.get("title")):
                self.assertGreaterEqual(x, 0)
                self.assertGreaterEqual(y, 0)
                self.assertLessEqual(x + w, pw)
                self.assertLessEqual(y + h, ph)

    def test_grid_cells_do_not_overlap(self):
        boxes = defaultdict(list)
        for element in self.components.iter():
            parent = self.parents.get(element)
            if parent is not None and parent.get("title", "").count(" Page ") and \
                    element.get("w") is not None:
                boxes[parent.get("title")].append(
                    [float(element.get(k)) for k in ("x", "y", "w", "h")])
        self.assertTrue(boxes)
        for page, items in boxes.items():
            for i, a in enumerate(items):
                for b in items[i + 1:]:
                    overlap = (a[0] < b[0] + b[2] and b[0] < a[0] + a[2]
                               and a[1] < b[1] + b[3] and b[1] < a[1] + a[3])
                    self.assertFalse(overlap, "%s: %s and %s" % (page, a, b))


if __name__ == "__main__":
    unittest.main()
