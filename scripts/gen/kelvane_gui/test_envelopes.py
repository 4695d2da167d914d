"""The envelopes section file: both envelopes bound once each, edited on their curves."""

from __future__ import annotations

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from kelvane_gui import binding_walk as walk  # noqa: E402
from kelvane_gui import common  # noqa: E402
from kelvane_gui.sections import envelopes  # noqa: E402

PARAMS = common.load_params()
PREFIXES = ("VCF_KelvaneADSR_", "VCA_KelvaneADSR_")


def scope():
    return [n for n in PARAMS if n.startswith(PREFIXES)]


class EnvelopesSectionTest(unittest.TestCase):
    def setUp(self):
        self.section = envelopes.build(PARAMS)
        self.root = walk.parse(self.section)

    def test_the_file_meets_the_editor_contract(self):
        self.assertEqual(self.section.title, "Envelopes")
        self.assertEqual(self.section.box, (980, 70, 520, 330))
        self.assertEqual(len(scope()), 26)
        self.assertEqual(walk.contract_faults(self.section, PARAMS, scope()), [])

    def test_each_editor_edits_its_own_envelope(self):
        editors = {e.get("title"): e for e in self.root.iter("adsrenvelope")}
        self.assertEqual(len(editors), 2)
        expected = {
            "Envelopes Filter Editor": "VCF_KelvaneADSR_",
            "Envelopes Amp Editor": "VCA_KelvaneADSR_",
        }
        for title, prefix in expected.items():
            with self.subTest(title):
                roles = {c.get("title"): c.get("param") for c in editors[title].iter("multiple_params")}
                self.assertEqual(roles, {
                    "attack": prefix + "Attack",
                    "decay": prefix + "Decay",
                    "sustain": prefix + "Sustain",
                    "release": prefix + "Release",
                    "feedback_current_phase": prefix + "OutState",
                    "feedback_phase_position": prefix + "OutStatePhase",
                })
                # The stage is read by its step number: the editor refuses a continuous one.
                self.assertEqual(len(PARAMS[prefix + "OutState"].items), 5)

    def test_the_curve_values_and_the_engine_feedback_are_shown(self):
        # No knob shows the four curve values, and the stage, position and per-voice spreads
        # are the engine's: each needs a view of its own.
        viewed = {b.param for b in walk.bindings(self.root) if not b.editing}
        for prefix in PREFIXES:
            for suffix in ("Attack", "Decay", "Sustain", "Release", "OutState", "OutStatePhase",
                           "__EnvDispAttack", "__EnvDispDecay", "__EnvDispRelease"):
                with self.subTest(prefix + suffix):
                    self.assertIn(prefix + suffix, viewed)

    def test_the_envelopes_share_the_box_without_overlapping(self):
        panels = [walk.absolute_box(self.root, "Envelopes %s Envelope Panel" % name)
                  for name in ("Filter", "Amp")]
        self.assertLessEqual(panels[0][0] + panels[0][2], panels[1][0])
        self.assertEqual(panels[1][0] + panels[1][2], 520)


class ChecksCatchFaultsTest(unittest.TestCase):
    """The contract checks on small sections made wrong on purpose."""

    def faults(self, build):
        section = common.Section("probe", "Probe", (0, 0, 300, 200))
        build(section)
        return walk.contract_faults(section, PARAMS, ["VCF_KelvaneADSR_Attack", "VCF_KelvaneADSR_OutState"])

    def test_each_fault_is_named(self):
        attack = PARAMS["VCF_KelvaneADSR_Attack"]
        state = PARAMS["VCF_KelvaneADSR_OutState"]

        def bound_twice(s):
            common.knob(s, attack, 0, 0, size="s")
            common.knob(s, attack, 100, 0, size="s")
            s.add(common.el("led", "Probe Light", param=state.name, x=0, y=100, w=10, h=10))

        def display_edited(s):
            common.knob(s, attack, 0, 0, size="s")
            common.knob(s, state, 100, 0, size="s")

        def foreign_and_unknown(s):
            common.knob(s, attack, 0, 0, size="s")
            s.add(common.el("led", "Probe Light", param=state.name, x=0, y=100, w=10, h=10))
            common.knob(s, PARAMS["VCA_KelvaneADSR_Attack"], 100, 0, size="s")
            s.add(common.el("paramtext", "Probe Text", param="No_Such_Param", x=200, y=100, w=10, h=10))

        def layout(s):
            common.knob(s, attack, 0, 0, size="s")
            s.add(common.el("led", "Probe Light", param=state.name, x=10, y=10, w=10, h=10))
            s.add(common.el("nosuchwidget", "Wrong Title", x=250, y=150, w=100, h=10))

        def display_on_an_edited_role(s):
            common.knob(s, attack, 0, 0, size="s")
            editor = common.el("adsrenvelope", "Probe Editor", x=100, y=100, w=100, h=50)
            editor.append(common.el("multiple_params", "feedback_current_phase", param=state.name))
            editor.append(common.el("multiple_params", "sustain", param=state.name))
            s.add(editor)

        cases = [
            (bound_twice, ["control VCF_KelvaneADSR_Attack bound by 2 editing controls"]),
            (display_edited, ["display VCF_KelvaneADSR_OutState bound by editing"]),
            (display_on_an_edited_role, ["display VCF_KelvaneADSR_OutState bound by editing ['Probe Editor'] of 2"]),
            (foreign_and_unknown, ["unknown parameter No_Such_Param",
                                   "VCA_KelvaneADSR_Attack is not this section's"]),
            (layout, ["Probe Light overlaps", "element nosuchwidget is not in the format document",
                      "title 'Wrong Title' does not begin with 'Probe'", "Wrong Title (250.0, 150.0, 100.0, 10.0) outside"]),
        ]
        for build, expected in cases:
            with self.subTest(build.__name__):
                found = self.faults(build)
                for text in expected:
                    self.assertTrue(any(line.startswith(text) for line in found), (text, found))

    def test_a_combo_without_items_a_switch_of_many_items_and_a_renamed_item_missing(self):
        section = common.Section("probe", "Probe", (0, 0, 300, 200))
        common.combo(section, PARAMS["VCF_KelvaneADSR_Attack"], 0, 0)
        common.switch(section, PARAMS["PlayMode"], 0, 100, label="")
        common.combo(section, PARAMS["PlayMode"], 0, 150).set("renamed-elements", "Mono,Solo;Poly 99,Many")
        found = walk.kind_faults(walk.parse(section), PARAMS)
        self.assertEqual(len(found), 3, found)
        self.assertIn("'Poly 99,Many'", found[2])


if __name__ == "__main__":
    unittest.main()
