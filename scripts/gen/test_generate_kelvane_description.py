#!/usr/bin/env python3
"""Tests of generate_kelvane_description.py on small fixtures: the init preset's values become
the description defaults, laws the reader could not use fail the generator, settings form
the leading, automatable run of host parameters, every host parameter gets its binding class,
and the editor's size list is the one "GUI Size" offers."""

import re
import xml.etree.ElementTree as ET
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import generate_kelvane_description as gen  # noqa: E402

HEADER = "# index\tname\tkind\tdatasize\tdefault\tlaw\tcurve\tmin\tmax\tshapeA\tshapeB" \
         "\tinverted\tcount\tstep\ttable\n"
# An exponential cutoff, an oscillator's feedback readout, a transpose and a switch.
ENGINE = [
    "0\tKelvaneVCF_Freq\t1\t0\t0.000000\t1\t5\t6.9\t6214\t6.8\t0\t0\t2\t1\t",
    "1\tKelvaneVCO___PitchOsc1Disp\t1\t0\t0.500000\t1\t1\t-1\t1\t0\t0\t0\t2\t1\t",
    "2\tKelvaneVCO_Freq1\t1\t0\t0.000000\t18\t1\t-24\t36\t0\t0\t0\t61\t1\t",
    "3\tKelvaneVCO_SawOn1\t1\t0\t0.000000\t18\t1\t0\t1\t0\t0\t0\t2\t1\t",
]
INIT = """# the init sound
name: Init
bank: Stereo
KelvaneVCF_Freq=0.75
  KelvaneVCO_SawOn1 = 1.0

"""


class Fixture:
    def __init__(self, engine_rows, init_text=None):
        self.folder = tempfile.TemporaryDirectory()
        root = Path(self.folder.name)
        self.engine = root / "engine.tsv"
        self.engine.write_text(HEADER + "\n".join(engine_rows) + "\n", encoding="utf-8")
        self.init = root / "Init.txt"
        if init_text is not None:
            self.init.write_text(init_text, encoding="utf-8")

    def description(self):
        try:
            rows = gen.read_engine_params(self.engine, expected_count=None)
        except BaseException:
            self.folder.cleanup()
            raise
        try:
            description = gen.Description(rows, gen.read_host_params(),
                                          gen.read_init_preset(self.init))
            return description, description.text()
        finally:
            self.folder.cleanup()


def param_line(xml, name):
    for line in xml.splitlines():
        if '<param name="%s"' % name in line:
            return line
    raise AssertionError("no parameter %s" % name)


class InitPresetDefaults(unittest.TestCase):
    def test_listed_parameters_take_the_init_value_others_the_engine_default(self):
        _, xml = Fixture(ENGINE, INIT).description()
        self.assertIn('defaultvalnorm="0.75"', param_line(xml, "KelvaneVCF_Freq"))
        self.assertIn('defaultvalnorm="1"', param_line(xml, "KelvaneVCO_SawOn1"))
        self.assertIn('defaultvalnorm="0"', param_line(xml, "KelvaneVCO_Freq1"))

    def test_without_the_init_preset_the_engine_defaults_stay(self):
        _, xml = Fixture(ENGINE).description()
        self.assertIn('defaultvalnorm="0"', param_line(xml, "KelvaneVCF_Freq"))

    def test_a_value_outside_0_to_1_or_not_a_number_fails(self):
        for bad in ("KelvaneVCF_Freq=1.5", "KelvaneVCF_Freq=-0.1", "KelvaneVCF_Freq=loud",
                    "just words"):
            with self.subTest(bad=bad), self.assertRaises(gen.SourceError):
                Fixture(ENGINE, bad + "\n").description()


class Laws(unittest.TestCase):
    def test_the_engine_law_becomes_the_mapping(self):
        _, xml = Fixture(ENGINE).description()
        cutoff = param_line(xml, "KelvaneVCF_Freq")
        for attribute in ('mapping="Exp(6.8)"', 'mapping-min="6.9"', 'mapping-max="6214"',
                          'unit="Hz"', 'display_name="Cutoff"'):
            self.assertIn(attribute, cutoff)
        self.assertIn('<item text="-24 st"/>', xml)
        self.assertIn('<item text="36 st"/>', xml)

    def test_an_empty_or_reversed_plain_range_fails_the_generator(self):
        for low, high in (("5", "5"), ("6214", "6.9")):
            row = "0\tKelvaneVCF_Freq\t1\t0\t0\t1\t5\t%s\t%s\t6.8\t0\t0\t2\t1\t" % (low, high)
            with self.subTest(low=low, high=high), self.assertRaises(gen.SourceError) as caught:
                Fixture([row]).description()
            self.assertIn("empty or reversed", str(caught.exception))

    def test_a_table_curve_that_does_not_rise_fails(self):
        row = "0\tVCF_KelvaneADSR_Attack\t1\t0\t0\t19\t16\t0\t1\t0\t0\t0\t2\t1\t0,0.5,0.5,1"
        with self.assertRaises(gen.SourceError):
            Fixture([row]).description()

    def test_a_discrete_law_without_a_step_fails(self):
        row = "0\tKelvaneVCO_Freq1\t1\t0\t0\t18\t1\t0\t0\t0\t0\t0\t3\t0\t"
        with self.assertRaises(gen.SourceError):
            Fixture([row]).description()

    def test_a_discrete_law_whose_minimum_is_above_its_maximum_fails(self):
        # A single value at equal ends is a range; one above the other is not, whatever the step.
        cases = [("1", "1", "1", "0", None), ("-24", "36", "61", "1", None),
                 ("36", "-24", "61", "1", "reversed discrete range"),
                 ("36", "-24", "61", "-1", "reversed discrete range"),
                 ("2", "1", "1", "0", "reversed discrete range")]
        for low, high, count, step, refused in cases:
            row = "0\tKelvaneVCO_Freq1\t1\t0\t0\t18\t1\t%s\t%s\t0\t0\t0\t%s\t%s\t" % (
                low, high, count, step)
            with self.subTest(low=low, high=high, step=step):
                if refused is None:
                    _, xml = Fixture([row]).description()
                    self.assertIn('<param name="KelvaneVCO_Freq1"', xml)
                    continue
                with self.assertRaises(gen.SourceError) as caught:
                    Fixture([row]).description()
                self.assertIn(refused, str(caught.exception))


class DisplayNames(unittest.TestCase):
    def test_words_said_twice_and_a_unit_word_go(self):
        cases = [
            ("FX1 Delay Delay Time Ms", "ms", "FX1 Delay Time"),
            ("Chord Chord Key 1", "", "Chord Key 1"),
            ("Filter Env env Amount", "", "Filter Env Amount"),
            # The unit word stays when little else would be left.
            ("Delay Ms", "ms", "Delay Ms"),
            ("Osc 1 1 Level", "", "Osc 1 1 Level"),
            ("LFO Rate Hz", "ms", "LFO Rate Hz"),
        ]
        for text, unit, expected in cases:
            self.assertEqual(gen.tidy(text, unit), expected, text)


class ItemLists(unittest.TestCase):
    MODE = "0\tArp_Mode\t1\t0\t0.500000\t18\t1\t0\t2\t0\t0\t0\t3\t1\t"

    def test_a_mode_gets_the_items_of_its_pattern(self):
        _, xml = Fixture([self.MODE]).description()
        texts = re.findall(r'<item text="([^"]*)"/>',
                           xml[xml.index('<param name="Arp_Mode"'):].split("</param>")[0])
        self.assertEqual(texts, ["One Shot", "Loop", "Transport"])

    def test_a_pattern_whose_item_count_differs_fails(self):
        fixture = Fixture([self.MODE])
        try:
            rows = gen.read_engine_params(fixture.engine, expected_count=None)
        finally:
            fixture.folder.cleanup()
        host = gen.read_host_params()
        host["items"].insert(0, (re.compile(r"Arp_Mode\Z"), ["Up", "Down"], "test:1"))
        with self.assertRaises(gen.SourceError) as caught:
            gen.Description(rows, host, {}).text()
        self.assertIn("test:1", str(caught.exception))


class Automation(unittest.TestCase):
    def test_settings_lead_and_engine_output_follows_read_only(self):
        description, xml = Fixture(ENGINE).description()
        vst = xml[xml.index("<vst>"):xml.index("</vst>")]
        order = [line.split('"')[1] for line in vst.splitlines() if "<param name=" in line]
        # The macros close the automatable run, so the settings keep their ids.
        self.assertEqual(order[:8], ["KelvaneVCF_Freq", "KelvaneVCO_Freq1", "KelvaneVCO_SawOn1",
                                     "__Macro1", "__Macro2", "__Macro3", "__Macro4",
                                     "KelvaneVCO___PitchOsc1Disp"])
        self.assertEqual((description.settings_count, description.output_count), (3, 1))
        self.assertIn('automatable="0"', param_line(xml, "KelvaneVCO___PitchOsc1Disp"))
        for name in order[:7]:
            # Settings carry no automatable attribute: the reader's default flags are
            # automatable, and an explicit 1 only logs a warning.
            self.assertNotIn("automatable", param_line(xml, name))


class MacroCompanions(unittest.TestCase):
    def test_a_destination_defaults_to_full_range_and_a_straight_two_point_curve(self):
        _, xml = Fixture(ENGINE).description()
        for macro, dest in ((1, 1), (4, 16)):
            stem = "Macro%d_" % macro
            for name, default in (
                    ("Amount%d" % dest, "1"), ("MinValue%d" % dest, "0"),
                    ("MaxValue%d" % dest, "1"), ("BaseValue%d" % dest, "0"),
                    ("TotalValue%d" % dest, "0"),
                    ("Env%d_LastActivePointIndex" % dest, "0.125"),
                    ("Env%d_PointX1" % dest, "0"), ("Env%d_PointY1" % dest, "0"),
                    ("Env%d_PointX2" % dest, "1"), ("Env%d_PointY2" % dest, "1"),
                    ("Env%d_PointX3" % dest, "0"), ("Env%d_PointY8" % dest, "0")):
                with self.subTest(name=stem + name):
                    self.assertIn('defaultvalnorm="%s"' % default, param_line(xml, stem + name))



class ParamClasses(unittest.TestCase):
    ROWS = ENGINE + [
        "4\tArp_CurrentMIDINote\t1\t0\t0\t1\t1\t0\t1\t0\t0\t0\t2\t1\t",
        "5\tFX1_BypassUselessParam\t1\t0\t0\t1\t1\t0\t1\t0\t0\t0\t2\t1\t",
        "6\tFX2_TranceGate_RateType\t1\t0\t0\t18\t1\t0\t3\t0\t0\t0\t4\t1\t",
        "7\tVCF_KelvaneADSR_OutStatePhase\t1\t0\t0\t1\t1\t0\t1\t0\t0\t0\t2\t1\t",
    ]

    def test_each_host_parameter_gets_its_class_in_host_order(self):
        description, xml = Fixture(self.ROWS).description()
        classes = dict(description.classes)
        expected = {
            "KelvaneVCF_Freq": "control", "KelvaneVCO_SawOn1": "control",
            "__Macro1": "control", "__Macro4": "control",
            # engine feedback: a readout, the current note, an envelope's phase
            "KelvaneVCO___PitchOsc1Disp": "display", "Arp_CurrentMIDINote": "display",
            "VCF_KelvaneADSR_OutStatePhase": "display",
            # parameters without a function, whether engine output or a setting by law
            "FX1_BypassUselessParam": "placeholder", "FX2_TranceGate_RateType": "placeholder",
            "VST3_PitchBend": "midi", "VST3_CtrlPolyModeOn": "midi",
        }
        for name, klass in expected.items():
            self.assertEqual(classes.get(name), klass, name)
        vst = xml[xml.index("<vst>"):xml.index("</vst>")]
        order = [line.split('"')[1] for line in vst.splitlines() if "<param name=" in line]
        self.assertEqual([name for name, _ in description.classes], order)
        self.assertEqual(sum(1 for _, k in description.classes if k == "midi"), 14)

    def test_the_classes_file_is_one_row_per_host_parameter(self):
        description, _ = Fixture(self.ROWS).description()
        rows = [line.split("\t") for line in gen.classes_text(description).splitlines()]
        self.assertTrue(all(len(row) == 2 for row in rows))
        self.assertEqual([tuple(row) for row in rows], description.classes)


class GuiSizes(unittest.TestCase):
    """The committed files, so that a hand edit of either is caught too."""
    SIZES = [("60%", 900, 576), ("80%", 1200, 768), ("100%", 1500, 960)]

    def test_the_size_items_are_the_resolution_entries_in_order(self):
        description = ET.parse(gen.RESOURCES / "kelvane_vst3.xml").getroot()
        resolutions = ET.parse(gen.RESOLUTIONS).getroot()
        sizes = [p for p in description.iter("param") if p.get("name") == "GUI Size"]
        self.assertEqual(len(sizes), 1)
        items = [item.get("text") for item in sizes[0].findall("item")]
        entries = [(e.get("name"), e.get("path"), int(e.get("w")), int(e.get("h")))
                   for e in resolutions.find("resolutions")]
        self.assertEqual(items, [name for name, _, _, _ in entries])
        self.assertEqual(entries, [(n, n, w, h) for n, w, h in self.SIZES])
        self.assertEqual(resolutions.get("syntax_version"), "2")

    def test_editor_settings_are_internal_and_out_of_presets_and_state(self):
        description = ET.parse(gen.RESOURCES / "kelvane_vst3.xml").getroot()
        host = {p.get("name") for p in description.find("vst").iter("param")}
        internal = {p.get("name"): p for p in description.find("internal").iter("param")}
        classes = dict(line.split("\t") for line in
                       gen.CLASSES.read_text(encoding="utf-8").splitlines())
        self.assertEqual(set(classes), host)
        for name in ("GUI Size", "Anti-aliasing", "FrameLimiter"):
            self.assertNotIn(name, host)
            self.assertIn(name, internal)
            self.assertEqual(internal[name].get("transmittedtoprocessor"), "false", name)
        # The preference file keeps the size; the reader then keeps it out of state and presets.
        self.assertEqual(internal["GUI Size"].get("savedinpreffile"), "1")
        self.assertIsNone(internal["GUI Size"].get("savedinstate"))
        self.assertIsNone(internal["GUI Size"].get("savedinpreset"))
        for name in ("Anti-aliasing", "FrameLimiter"):
            self.assertEqual(internal[name].get("savedinstate"), "false", name)
            self.assertEqual(internal[name].get("savedinpreset"), "false", name)



class Titles(unittest.TestCase):
    def test_two_parameters_with_one_display_name_fail_naming_the_source_row(self):
        fixture = Fixture(ENGINE + ["4\tKelvaneVCO_SawOn2\t1\t0\t0\t18\t1\t0\t1\t0\t0\t0\t2\t1\t"])
        try:
            rows = gen.read_engine_params(fixture.engine, expected_count=None)
        finally:
            fixture.folder.cleanup()
        host = gen.read_host_params()
        host["param"].pop("KelvaneVCO_SawOn1")
        host["param"].pop("KelvaneVCO_SawOn2")
        host["title"].insert(0, (re.compile(r"KelvaneVCO_SawOn[12]\Z"), "Osc Saw", "-", "test:7"))
        with self.assertRaises(gen.SourceError) as caught:
            gen.Description(rows, host, {}).text()
        self.assertIn("KelvaneVCO_SawOn1 and KelvaneVCO_SawOn2 (test:7)", str(caught.exception))

    def test_a_short_name_two_titles_share_goes_to_the_first_the_other_takes_its_next(self):
        self.assertEqual(gen.unique_shorts({"a": ["FX1 Dly Time"], "b": ["FX1 Dly Time",
                                                                       "FX1 Dly Time S"]}, "t"),
                         {"a": "FX1 Dly Time", "b": "FX1 Dly Time S"})
        with self.assertRaises(gen.SourceError):
            gen.unique_shorts({"a": ["Same"], "b": ["Same"]}, "t")

    def test_short_forms_keep_the_section_word_and_numbers_and_fit_16(self):
        forms = gen.short_forms("FX1 Multiband Compressor Low Threshold Below 12",
                                {"Multiband": "MB", "Compressor": "Comp"})
        self.assertTrue(forms)
        for form in forms:
            self.assertLessEqual(len(form), 16, form)
            self.assertTrue(form.startswith("FX1"), form)
            self.assertIn("12", form)

    def test_every_host_title_of_the_description_is_its_own(self):
        description = ET.parse(gen.RESOURCES / "kelvane_vst3.xml").getroot()
        host = description.find("vst").findall("param")
        for key in ("display_name", "short_display_name"):
            titles = [p.get(key, p.get("name")).lower() for p in host]
            twice = sorted({t for t in titles if titles.count(t) > 1})
            self.assertEqual(twice, [], key)
        for p in host:
            self.assertLessEqual(len(p.get("short_display_name", "")), 18, p.get("name"))
            # Engine names are no titles.
            self.assertNotRegex(p.get("display_name", ""), r"_|^VST3|^MPE_", p.get("name"))


class RateItems(unittest.TestCase):
    def test_note_values_read_as_bars_notes_dotted_and_triplets(self):
        cases = [(8, "8 Bars"), (1, "1 Bar"), (0.25, "1/4"), (0.375, "1/4 D"),
                 (1 / 6, "1/4 T"), (16 / 3, "8 Bars T"), (0.03125, "1/32"), (1.5, "1 Bar D")]
        for value, text in cases:
            self.assertEqual(gen.note_text(value), text, value)

    def test_list_forms(self):
        self.assertEqual(gen.rate_items(gen.rate_values("1,1/2", "all", {}, "t"), "all"),
                         ["1/2 T", "1/2", "1 Bar T", "1/2 D", "1 Bar", "1 Bar D"])
        self.assertEqual(gen.rate_items([0.1875, 0.875, 1.5, 2], "bars"),
                         ["3/16", "7/8", "1.5 Bars", "2 Bars"])
        self.assertEqual(gen.rate_items([1, 2], "steps"), ["1 Step", "2 Steps"])
        with self.assertRaises(gen.SourceError):
            gen.rate_values("NoSuchTable", "list", {}, "t")

    def test_the_engine_tables_name_the_synced_rates(self):
        tables = gen.read_rate_tables()
        self.assertEqual(gen.rate_items(tables["DefaultSyncedRates"], "list"),
                         ["8 Bars", "4 Bars", "2 Bars", "1 Bar", "1/2", "1/4", "1/8", "1/16",
                          "1/32"])
        self.assertEqual(len(gen.rate_values("DefaultSyncedRates", "all", tables, "t")), 27)


class PlainDefaults(unittest.TestCase):
    def row(self, law, curve, low, high, a=0.0, count=2, step=1.0, inverted=False):
        return {"name": "P", "law": law, "curve": curve, "min": low, "max": high, "a": a,
                "b": 0.0, "inverted": inverted, "count": count, "step": step, "table": []}

    def test_a_plain_value_takes_the_inverse_of_its_curve(self):
        cases = [
            # An exponential low-pass of shape 6 over 100..20000 Hz: about 19940 Hz is 0.9995.
            (self.row(4, 5, 100, 20000, 6), 19940.0, 0.9995),
            (self.row(1, 1, 0, 0.925), 0.4625, 0.5),
            (self.row(1, 1, -20, 20, inverted=True), 10.0, 0.25),
            (self.row(2, 3, 10, 1000, 3), 10 + 990 * 0.125, 0.5),
            (self.row(5, 6, 0, 1, -3), 0.5, 0.5),
            # -24..36 semitones in 61 steps: 12 is step 36 of 60.
            (self.row(18, 1, -24, 36, count=61), 12.0, 0.6),
        ]
        for row, value, expected in cases:
            self.assertAlmostEqual(gen.normalised_of(row, value, "t"), expected, places=4)

    def test_a_value_off_the_range_or_between_steps_fails(self):
        for row, value in ((self.row(1, 1, 0, 1), 1.5), (self.row(18, 1, 0, 2, count=3), 0.5),
                           (self.row(1, 11, 0, 1), 0.5)):
            with self.assertRaises(gen.SourceError):
                gen.normalised_of(row, value, "t")

    def test_a_default_row_sets_the_description_default_below_the_init_preset(self):
        rows = ENGINE + ["4\tFX1_Reverb_Decay\t1\t0\t0\t1\t1\t0\t0.925\t0\t0\t0\t2\t1\t"]
        _, xml = Fixture(rows).description()
        self.assertIn('defaultvalnorm="0.5"', param_line(xml, "FX1_Reverb_Decay"))
        _, xml = Fixture(rows, "name: Init\nbank: Stereo\nFX1_Reverb_Decay=0.25\n").description()
        self.assertIn('defaultvalnorm="0.25"', param_line(xml, "FX1_Reverb_Decay"))


class ModuleSetAndOrder(unittest.TestCase):
    ROWS = ENGINE + [
        "4\tFX1_MultibandCompressor_CompressorLow_ConfOnlyComputeGain\t1\t0\t0\t0\t1\t0\t1\t0\t0\t0\t2\t1\t",
        "5\tFX1_Reverb_E_Id1\t1\t0\t0.75\t0\t1\t0\t1\t0\t0\t0\t2\t1\t",
        "6\tFX1_Reverb_Wet\t1\t0\t0\t5\t6\t0\t1\t-3\t0\t0\t2\t1\t",
        "7\tFX1_Dry_Wet\t1\t0\t0\t0\t1\t0\t1\t0\t0\t0\t2\t1\t",
        "8\tFX1_ModuleType\t1\t0\t0\t18\t1\t0\t16\t0\t0\t0\t17\t1\t",
        "9\tVelocityCurve_Scale\t1\t0\t1\t1\t1\t-1\t1\t0\t0\t0\t2\t1\t",
    ]

    def test_a_parameter_its_module_sets_is_kept_internal_unsent_and_unsaved(self):
        description, xml = Fixture(self.ROWS).description()
        name = "FX1_MultibandCompressor_CompressorLow_ConfOnlyComputeGain"
        vst = xml[xml.index("<vst>"):xml.index("</vst>")]
        self.assertNotIn(name, vst)
        line = param_line(xml, name)
        for attribute in ('transmittedtoprocessor="false"', 'savedinstate="false"',
                          'savedinpreset="false"'):
            self.assertIn(attribute, line)
        self.assertNotIn("processor_paramname", line)
        self.assertNotIn(name, dict(description.classes))

    def test_host_ids_run_core_macros_slot_main_effect_controls_then_the_rest(self):
        _, xml = Fixture(self.ROWS).description()
        vst = xml[xml.index("<vst>"):xml.index("</vst>")]
        order = [line.split('"')[1] for line in vst.splitlines() if "<param name=" in line]
        self.assertEqual(order[:12], [
            "KelvaneVCF_Freq", "KelvaneVCO_Freq1", "KelvaneVCO_SawOn1",
            "__Macro1", "__Macro2", "__Macro3", "__Macro4",
            "FX1_Dry_Wet", "FX1_ModuleType", "FX1_Reverb_Wet", "FX1_Reverb_E_Id1",
            "VelocityCurve_Scale"])


if __name__ == "__main__":
    unittest.main()
