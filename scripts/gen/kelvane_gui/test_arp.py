"""Checks of the arp and chords section's description."""

from __future__ import annotations

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))

from kelvane_gui.sections import arp  # noqa: E402
from kelvane_gui.test_modulation import SectionChecks  # noqa: E402


class ArpSectionTest(SectionChecks, unittest.TestCase):
    module = arp
    prefixes = ("Arp_", "ChordGenerator_")
    # The arpeggiator's rate type global, and the switch of the playing keyboard.
    names = ("ArpRateType", "Keyboard_Enable")

    def overlap_allowed(self, a, b):
        # A black chord key stands on the two white keys beside it; the keyboard's key
        # templates are hidden once it has copied them.
        return (all((n.get("param") or "").startswith("ChordGenerator_ChordKey") for n in (a, b)) or
                all(n.get("title").endswith("Key Template") for n in (a, b)))

    def keys(self):
        found = {}
        for node in self.tree.iter():
            name = node.get("param") or ""
            if name.startswith("ChordGenerator_ChordKey"):
                found[int(name[len("ChordGenerator_ChordKey"):])] = node
        return found

    def test_the_chord_keys_are_two_octaves_of_a_piano(self):
        keys = self.keys()
        self.assertEqual(sorted(keys), list(range(1, 26)))
        black = {k for k in keys if (k - 1) % 12 in (1, 3, 6, 8, 10)}
        self.assertEqual(len(black), 10)
        whites = sorted((k for k in keys if k not in black), key=lambda k: float(keys[k].get("x")))
        # White keys run left to right in note order; each black key sits on the gap after
        # the white key below it and is shorter.
        self.assertEqual(whites, sorted(whites))
        for k in black:
            below = keys[k - 1]
            gap = float(below.get("x")) + float(below.get("w"))
            centre = float(keys[k].get("x")) + float(keys[k].get("w")) / 2
            self.assertLess(abs(centre - gap), float(keys[k].get("w")) / 2 + 2, k)
            self.assertLess(float(keys[k].get("h")), float(below.get("h")))

    def test_black_keys_stand_in_front_of_the_white_ones(self):
        order = [node.get("param") for node in self.tree.iter()
                 if (node.get("param") or "").startswith("ChordGenerator_ChordKey")]
        keys = self.keys()
        black = [keys[k].get("param") for k in keys if (k - 1) % 12 in (1, 3, 6, 8, 10)]
        last_white = max(i for i, name in enumerate(order) if name not in black)
        self.assertTrue(all(order.index(name) > last_white for name in black))

    def test_the_user_scale_has_one_cell_per_pitch_class_under_its_note_name(self):
        line = next(node for node in self.tree.iter() if node.tag == "matrixline")
        self.assertEqual(line.get("param"), "Arp_UserScale")
        columns = int(line.get("nb-column"))
        self.assertEqual(columns, 12)
        self.assertEqual(int(line.get("mask"), 16), (1 << 12) - 1)
        # A cell is as wide as the line is high; cell i starts at the step times i.
        x, w, h = float(line.get("x")), float(line.get("w")), float(line.get("h"))
        step = (w - h) / (columns - 1)
        names = [node for node in self.tree.iter() if (node.get("title") or "").startswith("Arp User Scale Note")]
        self.assertEqual([n.get("text") for n in names], ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])
        for i, name in enumerate(names):
            centre = float(name.get("x")) + float(name.get("w")) / 2
            self.assertLess(abs(centre - (x + int(step * i) + h / 2)), 1.5, name.get("text"))

    def test_the_keyboard_plays_notes_from_c2_through_its_note_parameters(self):
        board = next(node for node in self.tree.iter() if node.tag == "soft-keyboard")
        self.assertEqual(board.get("param"), "KeyboardNote1")
        self.assertEqual(board.get("internal"), "1")
        first = int(board.get("first-midi-note")) + int(board.get("start-note-offset"))
        self.assertEqual(first, 36)
        self.assertLessEqual(first + int(board.get("nb-keys")), int(board.get("nb-keys-handled")))
        templates = {child.get("title") for child in board}
        self.assertEqual(templates, {"Arp Keyboard White Key Template", "Arp Keyboard Black Key Template"})


if __name__ == "__main__":
    unittest.main()
