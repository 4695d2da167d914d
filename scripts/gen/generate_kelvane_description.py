#!/usr/bin/env python3
"""Generates Kelvane V's resources from the engine's parameter list.

Sources, all under scripts/gen/:

    kelvane_engine_params.tsv  one row per engine parameter in engine id order, dumped from the
                               processor library by dump_engine_params.cpp: index, name, kind
                               (1 a value, 0 a data block), data size, initial normalised value,
                               then the law of the module record behind it (record kind, curve,
                               range, shapes, inversion, value count and step, and the values of
                               a table curve). The description's value mappings are these laws,
                               never a second copy.
    kelvane_host_params.tsv    how a host shows them: groups and sections (the host's units),
                               display and short names, units, item lists of switches, modes
                               and synced rates, which parameters are engine output rather than
                               settings, which the effect modules set themselves, which lead the
                               host ids, and plain defaults.
    processorsdk/tools/dsp/tables/data/rate_tables.tsv  the engine's tempo-sync tables, which
                               the items of synced rates and times name.
    kelvane/presets/Stereo/Init.txt (when it exists)  the init preset: the description default of
                               every parameter it lists is its value there, so that a host's
                               "reset to default" gives the init sound.

From them this script writes, into kelvane/resources/:

    kelvane_vst3.xml          the instrument description: the processor library, every engine
                              parameter bound by its engine name (settings and the four macros
                              first, all automatable: the synthesizer's own settings, the
                              macros, the effect slots', the main controls of every effect
                              type, the rest; then engine output, read-only; then the MIDI
                              controller inputs; the parameters the effect modules set
                              themselves internal, unsent and unsaved), the controller's own
                              parameters, the mapping manager's state and each macro's name and
                              per-destination companions. Every host title is its own: two
                              display names alike fail the generator, short names are chosen
                              apart.
    kelvane_vst3_actions.xml  the parameter actions: none (no limiter without a voice-count
                              parameter, and engine swaps serve multi-part presets only)
    mapping.pref.xml          the mapping preferences: no families of its own, so the macro
                              mapping manager binds the macros' own families only
    log.conf                  the logger configuration, logging off

and docs/parameters.md, the table of every host parameter (id, names, unit, range, default)
that the README's parameter reference points to; the editor's size list,
kelvane/resources/gui_xml/gui-resolutions-generated.xml, from the same list as the items of
"GUI Size"; and scripts/gen/kelvane_param_classes.tsv, the class of every host parameter
(name<TAB>class), which the GUI generator reads to know how each parameter must be bound:

    control      a setting the musician edits: bound by exactly one editing control
    display      engine output (phases, states, the current note): bound only by views
    midi         a MIDI controller input: bound by nothing
    placeholder  a parameter without a function: bound by nothing

The generated files are committed; the build never runs this script. Re-run it after editing
a source or this script:

    scripts/gen/generate_kelvane_description.py          # rewrite the resources
    scripts/gen/generate_kelvane_description.py --check  # exit 1 when one is out of date
"""

import math
import re
import sys
from fractions import Fraction
from pathlib import Path
from xml.sax.saxutils import quoteattr

ROOT = Path(__file__).resolve().parents[2]
SOURCE = ROOT / "scripts/gen/kelvane_engine_params.tsv"
HOST_SOURCE = ROOT / "scripts/gen/kelvane_host_params.tsv"
INIT_PRESET = ROOT / "kelvane/presets/Stereo/Init.txt"
RESOURCES = ROOT / "kelvane/resources"
RESOLUTIONS = RESOURCES / "gui_xml/gui-resolutions-generated.xml"
CLASSES = ROOT / "scripts/gen/kelvane_param_classes.tsv"
SCRIPT = "scripts/gen/generate_kelvane_description.py"

VERSION = "1.3.5"
GENERATED_VERSION = "1.3.5.6366"
PROCESSOR = "kelvane"
ENGINE_PARAM_COUNT = 2940

# Parameters the description reader adds itself and binds to the engine by name: declaring
# them again would be a duplicate.
READER_ADDED = (
    ["MPE_PitchBend_%d" % c for c in range(16)]
    + ["MPE_Aftertouch_%d" % c for c in range(16)]
    + ["MPE_Brightness_%d" % c for c in range(16)]
    + ["MPE_GlobalBrightness", "GUI Visible"]
)

# The MIDI controller parameters, in the order of the controller's table, with the titles a
# host shows for them.
MIDI_CONTROLLER_TITLES = {
    "VST3_PitchBend": "Pitch Bend", "VST3_AfterTouch": "Channel Aftertouch",
    "VST3_CtrlSustainOnOff": "Sustain Pedal", "VST3_CtrlSustenutoOnOff": "Sostenuto Pedal",
    "VST3_CtrlSoftPedalOnOff": "Soft Pedal", "VST3_CtrlExpression": "Expression",
    "VST3_CtrlModWheel": "Mod Wheel", "VST3_CtrlBreath": "Breath",
    "VST3_CtrlAllNotesOff": "All Notes Off", "VST3_CtrlAllSoundsOff": "All Sounds Off",
    "VST3_CtrlOmniModeOff": "Omni Mode Off", "VST3_CtrlOmniModeOn": "Omni Mode On",
    "VST3_CtrlPolyModeOnOff": "Mono Mode On", "VST3_CtrlPolyModeOn": "Poly Mode On",
}
MIDI_CONTROLLER_NAMES = list(MIDI_CONTROLLER_TITLES)

# Engine parameters that report state (meters, indicators) or belong to the plug-in's own
# machinery: internal, never offered to the host.
ENGINE_INTERNAL = {
    "PresetLoading", "Panic", "VU_LevelLeft", "VU_LevelRight", "MTS_HasMaster",
    "ToolTipUpdate", "ToolTipText",
} | {"DispersionLed%d" % i for i in range(1, 17)}

# Curve kinds of the engine's mappings (the kind numbers of the curve store) and the names the
# description gives them, with how many shape arguments each takes.
CURVE_NAMES = {
    1: ("linear", 0), 2: ("reverse", 0), 3: ("X", 1), 4: ("InvX", 1), 5: ("Exp", 1),
    6: ("BipolarExp", 1), 7: ("BipolarX", 1), 8: ("BipolarVariableCenterInvPow", 2),
    9: ("EnveloppeTime", 0), 10: ("MixerTime", 0), 11: ("VuMeter", 0), 12: ("Harmonic", 1),
    13: ("PiecewiseLinear", 1), 14: ("Inverse", 2), 15: ("StToFreq", 2),
}
CURVE_TABLE = 16
LAW_NONE, LAW_IDENTITY, LAW_DISCRETE, LAW_CUSTOM = -1, 0, 18, 19
# The fixed exponential curve the description names "PotA".
POTA_RATE = 4.4294891
# Discrete parameters with more values than this are shown as numbers, not as item lists.
MAX_ITEMS = 256

# The groups whose settings lead the host ids; effect slots' own settings (type, mix, send)
# follow, then the effects' settings, then modulation and functions.
SETTING_TIERS = ({"Oscillators", "Filter", "Envelopes", "LFO", "Voice", "Master", "Arpeggiator"},)

# Reserved host parameters the description reader appends after the document's own (their
# order fixes their ids), with the titles the reader gives them, for the parameter table and
# the check that every host title is its own.
RESERVED_HOST = (
    [("VST_ProgramChange_%d" % c, "Program Change Ch %d" % (c + 1), "0 … 127", "0")
     for c in range(16)]
    + [(n, d, "0 … 1", "0.5" if i <= 10 else "0") for i, (n, d) in enumerate([
        ("Select Preset Timeout", "Select Preset Timeout"),
        ("Browse Preset", "Navigate through presets"), ("Validate Preset", "Select Preset"),
        ("Browse Filter", "Navigate through filters"),
        ("Validate Filter", "Add/Remove selected filter"),
        ("Select Multi Filter", "Select Multi Filter"), ("Clear Filters", "Clear Filters"),
        ("Active Filter Preset", "Active Filter Preset"),
        ("Active Filter Category", "Active Filter Category"), ("Browse Back", "Browse Back"),
        ("SendValuesToMIDIController", "Send Values to MIDI Controller"),
        ("Previous Preset", "Previous Preset"), ("Next Preset", "Next Preset"),
        ("HW Controller Shift", "Controller Shift"),
        ("Select MeltrixMk2 Filter", "Select MeltrixMk2 Filter"),
        ("Oct Minus", "Octave Down"), ("Oct Plus", "Octave Up"),
        ("HardwareSaveControl", "Saves the current preset"),
        ("HardwareUndoControl", "Undo the last action"),
        ("HardwareRedoControl", "Redo the last action")]
        + [("HardwareDisplayControl%d" % k, "Controller Display %d" % k) for k in range(1, 9)]
        + [("HardwareBackControl", "Controller Back")])]
    + [("MPE_PitchBend_%d" % c, "MPE Pitch Bend Ch %d" % (c + 1), "-1 … 1", "0.5")
       for c in range(16)]
    + [("MPE_Aftertouch_%d" % c, "MPE Aftertouch Ch %d" % (c + 1), "0 … 1", "0.5")
       for c in range(16)]
    + [("MPE_Brightness_%d" % c, "MPE Brightness Ch %d" % (c + 1), "0 … 1", "0.5")
       for c in range(16)]
    + [("MPE_GlobalBrightness", "MPE Global Brightness", "0 … 1", "0.5")]
)
MIDI_CC_HELPER_COUNT = 16 * 130

# The four macro knobs: host-visible and automatable, each driving up to MACRO_DESTINATIONS
# parameters through a curve of MACRO_POINTS points. The mapping manager finds their families
# ("Macro1_Mapped" ...) by these names and their companions by their role flags.
MACRO_NAMES = ["Brightness", "Timbre", "Time", "Movement"]
MACRO_PARAM_NAMES = ["__Macro%d" % m for m in range(1, len(MACRO_NAMES) + 1)]
MACRO_DESTINATIONS = 16
MACRO_POINTS = 8
# The curve value of a destination without a target: one over the number of points.
NEUTRAL_LAST_ACTIVE_POINT = repr(1.0 / MACRO_POINTS)


# The sizes the editor can be shown at, ascending: name (its percentage, also the image folder),
# width, height. The last is the reference size that every GUI coordinate is written in. The
# items of "GUI Size" and the resolutions file both come from this list: the UI builder refuses
# a size parameter whose items differ from the resolution entries.
GUI_SIZES = [("60%", 900, 576), ("80%", 1200, 768), ("100%", 1500, 960)]
# The frame limiter's steps: a step's index is the editor's frame rate per second, at least 1
# (so the first step draws as slowly as the second); the default is the editor's usual 50.
FRAME_LIMITER_ITEMS = ["Minimum"] + ["%d fps" % rate for rate in range(1, 61)]
FRAME_LIMITER_DEFAULT = 50

PARAM_CLASSES = ("control", "display", "midi", "placeholder")

# The engine's tempo-sync tables (values in whole notes), which the item names of the synced
# rates and times are read from, and how a list of them is shown: "list" as the table runs,
# "all" as a generator's full list (each value dotted, straight and as a triplet, ascending),
# "bars" as bar fractions, "steps" as step counts.
RATE_TABLES = ROOT / "processorsdk/tools/dsp/tables/data/rate_tables.tsv"
RATE_FORMS = ("list", "all", "bars", "steps")


class SourceError(SystemExit):
    pass


def fail(where, message):
    raise SourceError("%s: %s" % (where, message))


def read_engine_params(path=SOURCE, expected_count=ENGINE_PARAM_COUNT):
    rows = []
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 15:
            fail("%s:%d" % (path.name, number), "expected 15 columns, found %d" % len(fields))
        index, name, kind, size, default = fields[:5]
        law = fields[5:14]
        if int(index) != len(rows):
            fail("%s:%d" % (path.name, number), "engine ids must run from 0 without gaps")
        rows.append({
            "name": name, "data": kind == "0", "size": int(size), "default": default,
            "law": int(law[0]), "curve": int(law[1]), "min": float(law[2]),
            "max": float(law[3]), "a": float(law[4]), "b": float(law[5]),
            "inverted": law[6] == "1", "count": int(float(law[7])), "step": float(law[8]),
            "table": [float(v) for v in fields[14].split(",")] if fields[14] else [],
            "where": "%s:%d" % (path.name, number),
        })
    if expected_count is not None and len(rows) != expected_count:
        fail(path.name, "%d engine parameters, expected %d" % (len(rows), expected_count))
    names = [r["name"] for r in rows]
    duplicates = sorted({n for n in names if names.count(n) > 1})
    if duplicates:
        fail(path.name, "duplicate names %s" % ", ".join(duplicates))
    return rows


def read_host_params(path=HOST_SOURCE):
    host = {"module": [], "param": {}, "unit": [], "words": {}, "feedback": [],
            "destination": {}, "source": {}, "items": [], "placeholder": [], "title": [],
            "default": [], "modset": [], "lead": [], "rates": [], "short": {}, "phrase": []}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        where = "%s:%d" % (path.name, number)
        kind = fields[0]
        expected = {"module": 6, "param": 6, "unit": 3, "words": 3, "feedback": 2,
                    "matrix": 4, "items": 3, "placeholder": 2, "title": 4, "default": 3,
                    "modset": 2, "lead": 2, "rates": 4, "short": 3, "phrase": 3}.get(kind)
        if expected is None:
            fail(where, "unknown row kind %r" % kind)
        if len(fields) != expected:
            fail(where, "a %s row has %d columns, found %d" % (kind, expected, len(fields)))
        if kind == "module":
            host["module"].append(tuple(fields[1:]))
        elif kind == "param":
            name, display, short, unit, items = fields[1:]
            host["param"][name] = {"display": display, "short": short, "unit": unit,
                                   "items": [] if items == "-" else items.split("|"),
                                   "where": where}
        elif kind == "unit":
            host["unit"].append((fields[1], fields[2]))
        elif kind == "words":
            host["words"][fields[1]] = fields[2]
        elif kind == "items":
            host["items"].append((re.compile(fields[1] + r"\Z"), fields[2].split("|"), where))
        elif kind == "matrix":
            if fields[1] not in ("destination", "source"):
                fail(where, "a matrix row names a destination or a source")
            host[fields[1]][int(fields[2])] = fields[3]
        elif kind == "placeholder":
            host["placeholder"].append(re.compile(fields[1] + r"\Z"))
        elif kind == "title":
            host["title"].append((re.compile(fields[1] + r"\Z"), fields[2], fields[3], where))
        elif kind == "default":
            try:
                value = float(fields[2])
            except ValueError:
                fail(where, "the default of %s is not a number" % fields[1])
            host["default"].append((re.compile(fields[1] + r"\Z"), value, where))
        elif kind in ("modset", "lead"):
            host[kind].append(re.compile(fields[1] + r"\Z"))
        elif kind == "rates":
            if fields[3] not in RATE_FORMS:
                fail(where, "rate list form %r is none of %s" % (fields[3], ", ".join(RATE_FORMS)))
            host["rates"].append((re.compile(fields[1] + r"\Z"), fields[2], fields[3], where))
        elif kind == "short":
            host["short"][fields[1]] = fields[2]
        elif kind == "phrase":
            host["phrase"].append((fields[1], fields[2]))
        else:
            host["feedback"].append(re.compile(fields[1] + r"\Z"))
    # Longest prefix and longest phrase first.
    host["module"].sort(key=lambda m: -len(m[0]))
    host["phrase"].sort(key=lambda p: -len(p[0]))
    return host


def read_rate_tables(path=RATE_TABLES):
    """{table name: [value, ...]} of the engine's tempo-sync tables, in index order."""
    tables = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 4 or int(fields[2]) != len(tables.get(fields[0], [])):
            fail("%s:%d" % (path.name, number), "expected table, type, index in order, value")
        tables.setdefault(fields[0], []).append(float(Fraction(fields[3])))
    return tables


def rate_values(table, form, tables, where):
    """The values of a rate list: a named engine table, or the values written out ("4,2,1/2")."""
    if table in tables:
        values = list(tables[table])
    else:
        try:
            values = [float(Fraction(v)) for v in table.split(",")]
        except (ValueError, ZeroDivisionError):
            fail(where, "no rate table %s" % table)
    if form == "all":
        # A generator's full list: each value dotted, straight and as a triplet (single
        # precision, as the engine builds it), ascending.
        values = sorted(v * f for v in values for f in (1.5, 1.0, 2.0 / 3.0))
    return values


def note_text(value):
    """A note value in whole notes as a musician reads it: "2 Bars", "1/4", "1/8 D" (dotted),
    "1/4 T" (triplet)."""
    def straight(v):
        k = math.log2(v)
        if abs(k - round(k)) > 1e-4:
            return None
        if v >= 1:
            return "%d Bar%s" % (round(v), "" if round(v) == 1 else "s")
        return "1/%d" % round(1 / v)
    for factor, mark in ((1.0, ""), (1 / 1.5, " D"), (1.5, " T")):
        text = straight(value * factor)
        if text is not None:
            return text + mark
    return bars_text(value)


def bars_text(value):
    if value >= 1:
        return "%s Bar%s" % (number_text(value), "" if value == 1 else "s")
    fraction = Fraction(value).limit_denominator(256)
    return "%d/%d" % (fraction.numerator, fraction.denominator)


def rate_items(values, form):
    if form == "steps":
        return ["%d Step%s" % (round(v), "" if round(v) == 1 else "s") for v in values]
    if form == "bars":
        return [bars_text(v) for v in values]
    return [note_text(v) for v in values]


def read_init_preset(path=INIT_PRESET):
    """The parameter values of the init preset: {name: normalised value}, empty without it."""
    if not path.exists():
        return {}
    values = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        text = line.strip()
        if not text or text.startswith("#"):
            continue
        if "=" not in text:
            if ":" in text:
                continue  # metadata
            fail("%s:%d" % (path.name, number), "neither a parameter nor a metadata line")
        name, _, value = text.partition("=")
        name = name.strip()
        try:
            number_value = float(value.strip())
        except ValueError:
            fail("%s:%d" % (path.name, number), "value of %s is not a number" % name)
        if not (0.0 <= number_value <= 1.0) or math.isnan(number_value):
            fail("%s:%d" % (path.name, number), "value of %s is outside 0..1" % name)
        values[name] = number_value
    return values


def number_text(value):
    """Nine significant digits, never in exponent form (the description's expressions do not
    read it)."""
    text = "%.9g" % value
    if "e" in text:
        digits = max(0, 8 - int(math.floor(math.log10(abs(value)))))
        text = ("%.*f" % (digits, value)).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def default_text(value):
    value = min(max(float(value), 0.0), 1.0)
    return ("%.6f" % value).rstrip("0").rstrip(".") or "0"


def split_words(text, words, phrases=()):
    """Display words of an engine name part: CamelCase and digits apart, known words replaced.
    phrases: (engine fragment, display words) read as a whole first ("SnH" reads "S&H")."""
    parts = []
    for fragment, display in phrases:
        # A whole word or words: the fragment ends where a new word or the name ends.
        found = re.search(re.escape(fragment) + r"(?![a-z])", text)
        if found:
            before, after = text[:found.start()], text[found.end():]
            return " ".join(p for p in (split_words(before, words, phrases), display,
                                        split_words(after, words, phrases)) if p)
    for chunk in text.replace("_", " ").split():
        for word in re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|[0-9]+", chunk):
            parts.append(words.get(word, word))
    return " ".join(p for p in parts if p)


def tidy(text, unit):
    """A display name without a word said twice in a row ("Delay Delay Time" reads "Delay
    Time") and without a last word that only repeats the unit ("Time Ms" in ms reads "Time")."""
    words = []
    for word in text.split():
        # Numbers are indexes ("Seed 1 1" is another parameter than "Seed 1"): kept.
        if not words or word.isdigit() or word.lower() != words[-1].lower():
            words.append(word)
    if len(words) > 2 and unit and words[-1].lower() == unit.lower():
        words.pop()
    return " ".join(words)


SHORT_LIMIT = 16


def short_forms(text, words=None, limit=SHORT_LIMIT):
    """The short names a title can take, most readable first, each at most limit characters:
    the words as they stand, then with the known short words ("Frequency" reads "Freq"), then
    without spaces, then with the words cut to five letters and fewer (the first word, which
    names the section, and words with digits kept)."""
    seen = []

    def offer(candidate):
        if candidate and len(candidate) <= limit and candidate not in seen:
            seen.append(candidate)

    full = text.split()
    abbreviated = [(words or {}).get(w, w) for w in full]
    abbreviated = [w for w in abbreviated if w]
    for form in (full, abbreviated):
        offer(" ".join(form))
    for length in (99, 5, 4, 3, 2, 1):
        cut = [w if i == 0 or any(c.isdigit() for c in w) or len(w) <= length else w[:length]
               for i, w in enumerate(abbreviated)]
        offer(" ".join(cut))
        offer("".join(cut))
    if not seen:
        offer("".join(w if w.isdigit() else w[:1] for w in abbreviated)[-limit:])
    return seen


def shorten(text, limit=SHORT_LIMIT, words=None):
    """The most readable short name of a title."""
    return short_forms(text, words, limit)[0]


def unique_shorts(forms, where):
    """One short name per title: the first of titles that would share a form keeps it, the
    others take their next form that no title holds. forms: {name: [form, ...]} in host order.
    Fails when two titles have no forms apart."""
    choice = {name: 0 for name in forms}
    for _ in range(len(forms) + 1):
        owners = {}
        for name, index in choice.items():
            owners.setdefault(forms[name][index], []).append(name)
        clashes = [names for names in owners.values() if len(names) > 1]
        if not clashes:
            return {name: forms[name][index] for name, index in choice.items()}
        for names in clashes:
            for name in names[1:]:
                later = [i for i in range(choice[name] + 1, len(forms[name]))
                         if forms[name][i] not in owners]
                if not later:
                    fail(where, "the short names of %s cannot be told apart (%s)"
                         % (" and ".join(names), forms[name][choice[name]]))
                choice[name] = later[0]
                owners[forms[name][later[0]]] = [name]
    fail(where, "the short names do not settle")


def module_of(name, host):
    for module in host["module"]:
        if name.startswith(module[0]):
            return module
    return None


def law_of(row):
    """The mapping attributes and item texts of a row's law; fails on an unusable law."""
    law, curve = row["law"], row["curve"]
    lo, hi = row["min"], row["max"]
    if law in (LAW_NONE, LAW_IDENTITY):
        return [], None, (0.0, 1.0)
    if law == LAW_DISCRETE:
        count = row["count"]
        if count < 1 or (count > 1 and row["step"] == 0.0):
            fail(row["where"], "%s: a discrete law needs values and a step" % row["name"])
        if lo > hi:
            fail(row["where"], "%s: reversed discrete range %s..%s" % (row["name"], lo, hi))
        first = hi if row["step"] < 0 else lo
        values = [first + i * row["step"] for i in range(count)]
        return [], values, (lo, hi)
    if not (lo < hi):
        fail(row["where"], "%s: the plain range %s..%s is empty or reversed"
             % (row["name"], number_text(lo), number_text(hi)))
    attributes = []
    if curve == CURVE_TABLE:
        table = row["table"]
        if len(table) < 2 or any(not (b > a) for a, b in zip(table, table[1:])):
            fail(row["where"], "%s: the table curve is not strictly increasing" % row["name"])
        return [("mapping-table", None)], None, (table[0], table[-1])
    if curve not in CURVE_NAMES:
        fail(row["where"], "%s: curve kind %d has no description name" % (row["name"], curve))
    curve_name, arguments = CURVE_NAMES[curve]
    if curve == 5 and abs(row["a"] - POTA_RATE) < 1e-6:
        curve_name, arguments = "PotA", 0
    if arguments == 1:
        curve_name += "(%s)" % number_text(row["a"])
    elif arguments == 2:
        curve_name += "(%s,%s)" % (number_text(row["a"]), number_text(row["b"]))
    if curve_name == "linear" and (lo, hi) == (0.0, 1.0) and not row["inverted"]:
        return [], None, (lo, hi)  # the description's own default mapping
    if curve_name != "linear":
        attributes.append(("mapping", curve_name))
    attributes += [("mapping-min", number_text(lo)), ("mapping-max", number_text(hi))]
    if row["inverted"]:
        attributes.append(("mapping-flipped", "1"))
    return attributes, None, (lo, hi)


def normalised_of(row, value, where):
    """The normalised value of a plain value under a row's law (the inverse of the engine's
    curve), for the defaults the host source states as plain values."""
    law, curve = row["law"], row["curve"]
    lo, hi = row["min"], row["max"]
    if law in (LAW_NONE, LAW_IDENTITY):
        t = value
    elif law == LAW_DISCRETE:
        first = hi if row["step"] < 0 else lo
        index = round((value - first) / row["step"]) if row["step"] else 0
        if not 0 <= index < row["count"] or abs(first + index * row["step"] - value) > 1e-6:
            fail(where, "%s has no value %s" % (row["name"], number_text(value)))
        return index / (row["count"] - 1) if row["count"] > 1 else 0.0
    elif curve == CURVE_TABLE:
        table = row["table"]
        if not table[0] <= value <= table[-1]:
            fail(where, "%s: %s lies outside %s..%s" % (row["name"], number_text(value),
                                                       number_text(table[0]),
                                                       number_text(table[-1])))
        k = max(i for i in range(len(table) - 1) if table[i] <= value)
        k = min(k, len(table) - 2)
        t = (k + (value - table[k]) / (table[k + 1] - table[k])) / (len(table) - 1)
    else:
        if not lo <= value <= hi:
            fail(where, "%s: %s lies outside %s..%s" % (row["name"], number_text(value),
                                                       number_text(lo), number_text(hi)))
        y = (value - lo) / (hi - lo)
        a = row["a"]
        if curve == 1:
            t = y
        elif curve == 2:
            t = 1.0 - y
        elif curve == 3:
            t = y ** (1.0 / a)
        elif curve == 4:
            t = 1.0 - (1.0 - y) ** (1.0 / a)
        elif curve == 5:
            t = y if abs(a) < 1e-6 else math.log1p(y * math.expm1(a)) / a
        elif curve == 6:
            scale = 1.0 / math.expm1(a)
            if y > 0.5:
                t = 0.5 * (1.0 + math.log1p((2.0 * y - 1.0) / scale) / a)
            else:
                t = 0.5 * (1.0 - math.log1p((1.0 - 2.0 * y) / scale) / a)
        elif curve == 7:
            d = 2.0 * y - 1.0
            t = 0.5 * (math.copysign(abs(d) ** (1.0 / a), d) + 1.0)
        else:
            fail(where, "%s: no inverse of curve kind %d for a plain default"
                 % (row["name"], curve))
        if row["inverted"]:
            t = 1.0 - t
    if not -1e-9 <= t <= 1 + 1e-9:
        fail(where, "%s: %s is outside its range" % (row["name"], number_text(value)))
    return min(max(t, 0.0), 1.0)


def param(attributes, children=()):
    text = " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attributes)
    if not children:
        return "\t\t<param %s/>" % text
    return "\n".join(["\t\t<param %s>" % text, *children, "\t\t</param>"])


def macro_params():
    """The host-visible macro knobs and, per macro, its name and per-destination companions."""
    knobs, companions, reference = [], [], []
    not_sent = ("transmittedtoprocessor", "false")
    for m, default_name in enumerate(MACRO_NAMES, 1):
        macro = "__Macro%d" % m
        display = "Macro %d" % m
        knobs.append(param([
            ("name", macro), ("display_name", display), ("short_display_name", display),
            ("parent_group_name", "Macros"), ("group_name", "Main"), ("mappable", "1"),
            ("mapping_param", "Macro%d_Mapped1" % m), ("nb_mapping", str(MACRO_DESTINATIONS)),
            not_sent, ("defaultvalnorm", "0")]))
        reference.append((macro, display, "", "0 … 1", "0"))
        companions.append(param([
            ("name", macro + "_Name"), not_sent, ("datainittype", "string"),
            ("datainitval", default_name), ("variablesize", "1"),
            ("is_macro_name_param", "1")]))
        for i in range(1, MACRO_DESTINATIONS + 1):
            stem = "Macro%d_" % m
            index = str(i - 1)
            companions.append(param([
                ("name", "%sMapped%d" % (stem, i)), not_sent, ("is_mapping_param", "1"),
                ("mappable_param", macro)]))

            def companion(name, role, default, children=()):
                return param([("name", stem + name), not_sent, (role, "1"),
                              ("mappable_param", macro), ("mapping_index", index),
                              ("defaultvalnorm", default)], children)
            # Defaults are what the mapping manager writes into a destination without a
            # target on every load (full amount and range, a straight curve from (0, 0) to
            # (1, 1)), so that a factory preset equals the state saved after loading it.
            companions += [
                companion("Amount%d" % i, "is_mapping_amount_param", "1"),
                companion("MinValue%d" % i, "is_mapping_minvalue_param", "0"),
                companion("MaxValue%d" % i, "is_mapping_maxvalue_param", "1"),
                companion("BaseValue%d" % i, "is_mapping_basevalue_param", "0"),
                companion("TotalValue%d" % i, "is_mapping_totalvalue_param", "0"),
                # One item per curve point: the value picks the last active one.
                companion("Env%d_LastActivePointIndex" % i, "is_mapping_amount_env_param",
                          NEUTRAL_LAST_ACTIVE_POINT,
                          ["\t\t\t<item text=\"%d\"/>" % j
                           for j in range(1, MACRO_POINTS + 1)]),
            ]
            companions += [companion("Env%d_Point%s%d" % (i, axis, j),
                                     "is_mapping_amount_env_param", "1" if j == 2 else "0")
                           for axis in "XY" for j in range(1, MACRO_POINTS + 1)]
    return knobs, companions, reference


# The mapping manager's own state: editing and assignment, not part of a sound.
def mapping_state_params():
    ui = [("transmittedtoprocessor", "false"), ("notsetmodified", "1"), ("savedinstate", "false"),
          ("savedinpreset", "false")]
    return [
        param([("name", "Macro Edited"), *ui, ("defaultvalnorm", "0")],
              ["\t\t\t<item text=\"Macro %d\"/>" % m for m in range(1, len(MACRO_NAMES) + 1)]),
        param([("name", "MapAssignModeOn"), *ui, ("defaultvalnorm", "0")],
              ['\t\t\t<item text="Off"/>', '\t\t\t<item text="On"/>']),
        param([("name", "MapControllerTab"), *ui, ("defaultvalnorm", "0")]),
        param([("name", "CurrentMapAssignTargetParamId"), *ui, ("defaultvalnorm", "-1")]),
        param([("name", "MacroAssignedParamIdChanged"), *ui, ("datasize", "8")]),
        param([("name", "MidiEvent"), *ui, ("defaultvalnorm", "0")]),
    ]


def gui_params():
    """The editor's own settings. The size is the user's, kept in the preferences and in
    neither presets nor the host state; the render settings are kept nowhere."""
    not_sent = ("transmittedtoprocessor", "false")
    unsaved = [("notsetmodified", "1"), ("savedinstate", "false"), ("savedinpreset", "false")]
    def items(texts):
        return ["\t\t\t<item text=%s/>" % quoteattr(t) for t in texts]
    return [
        param([("name", "GUI Size"), not_sent, ("savedinpreffile", "1"), ("defaultvalnorm", "1")],
              items([name for name, _, _ in GUI_SIZES])),
        # The defaults are what the editor starts with: no multisampling, 50 frames a second.
        param([("name", "Anti-aliasing"), not_sent, *unsaved, ("defaultvalnorm", "0")],
              items(["Off", "On"])),
        param([("name", "FrameLimiter"), not_sent, *unsaved,
               ("defaultvalnorm", default_text(FRAME_LIMITER_DEFAULT
                                               / (len(FRAME_LIMITER_ITEMS) - 1)))],
              items(FRAME_LIMITER_ITEMS)),
    ]


def resolutions_text():
    lines = [
        '<?xml version="1.0" encoding="utf-8"?>',
        "<!-- Generated by %s. Do not edit: change the script and re-run it. -->" % SCRIPT,
        '<rootnode syntax_version="2">',
        "\t<resolutions>",
        *['\t\t<resolution name=%s path=%s w="%d" h="%d"/>' % (quoteattr(n), quoteattr(n), w, h)
          for n, w, h in GUI_SIZES],
        "\t</resolutions>",
        "</rootnode>",
    ]
    return "\n".join(lines) + "\n"


def classes_text(description):
    for name, klass in description.classes:
        if klass not in PARAM_CLASSES:
            fail(SCRIPT, "%s: unknown class %s" % (name, klass))
    # Rows only (readers take every line as a row): the module text above says what it is.
    lines = ["%s\t%s" % entry for entry in description.classes]
    return "\n".join(lines) + "\n"


class Description:
    def __init__(self, rows, host, init, rate_tables=None):
        self.rows, self.host, self.init = rows, host, init
        self.rate_tables = read_rate_tables() if rate_tables is None else rate_tables
        self.tables = {}  # values text -> table name
        self.table_order = []
        self.reference = []  # (name, display, unit, range, default) of host parameters
        self.items_where = {}  # name -> the source row that gave its items
        self.named = {}  # name -> names(row), once
        self.shorts = {}  # name -> the short name chosen among all host titles

    def table_name(self, row):
        values = ",".join(number_text(v) for v in row["table"])
        if values not in self.tables:
            name = "Curve_%s" % row["name"]
            self.tables[values] = name
            self.table_order.append((name, values))
        return self.tables[values]

    def names(self, row):
        name = row["name"]
        if name not in self.named:
            self.named[name] = self.compose_names(row)
        display, short, group, section, unit, items = self.named[name]
        return display, self.shorts.get(name, short), group, section, unit, items

    def compose_names(self, row):
        """Display name, short name before the choice among all titles, group, section, unit
        and items of an engine parameter: a param row's, else a title row's, else the module's
        prefix and the name's own words."""
        name = row["name"]
        given = self.host["param"].get(name)
        title = None
        for pattern, display_form, short_form, _ in self.host["title"]:
            match = pattern.match(name)
            if match:
                title = (match.expand(display_form),
                         None if short_form == "-" else match.expand(short_form))
                break
        module = module_of(name, self.host)
        group, section, prefix, short_prefix = (module[1:] if module
                                                else ("Master", "Main", "", ""))
        rest = name[len(module[0]):] if module else name
        if section == "*":
            section = split_words(rest.split("_")[0], {}) or "Main"
            # The slot's own settings: one word, or its mix and the mix it applies.
            if "_" not in rest or rest.startswith("Dry_Wet"):
                section = "Slot"
        words = split_words(rest, self.host["words"], self.host["phrase"])
        display = (prefix + " " + words).strip() if words else prefix
        short = (short_prefix + " " + words).strip()
        if section == "*Dst":
            match = re.match(r"Dst([0-9]+)_Src([0-9]+)_(Amount|Activated)\Z", rest)
            destination = match and self.host["destination"].get(int(match.group(1)))
            source = match and self.host["source"].get(int(match.group(2)))
            if destination and source:
                # "Velocity to Cutoff", its amount and its switch.
                section = destination
                display = "%s to %s%s" % (source, destination,
                                          " Amount" if match.group(3) == "Amount" else " On")
                short = display
            else:
                section = "Matrix"
        unit = ""
        for suffix, suffix_unit in self.host["unit"]:
            if name.endswith(suffix):
                unit = suffix_unit
        items = []
        for pattern, names, where in self.host["items"]:
            if pattern.match(name):
                items = names
                self.items_where[name] = where
                break
        for pattern, table, form, where in self.host["rates"]:
            if not items and pattern.match(name):
                items = rate_items(rate_values(table, form, self.rate_tables, where), form)
                self.items_where[name] = where
                break
        if given:
            display, short = given["display"], given["short"]
            if given["items"]:
                items = given["items"]
                self.items_where[name] = given["where"]
            unit = given["unit"] or unit
        elif title:
            display, short = title[0], title[1] or title[0]
        else:
            display, short = tidy(display, unit), tidy(short, unit)
        return display or name, short or display or name, group, section, unit, items

    def choose_titles(self, rows, extra):
        """Checks that every host title is its own and picks the short names: rows are the
        engine parameters the host sees, extra the (name, display, short) of the others. Two
        parameters with one display name fail the generator, naming the source rows."""
        titles = [(r["name"],) + self.names(r)[:2] for r in rows] + list(extra)
        owners = {}
        for name, display, _ in titles:
            owners.setdefault(display.lower(), []).append(name)
        same = ["%s (%s)" % (" and ".join(names), self.title_source(names[0]))
                for names in owners.values() if len(names) > 1]
        if same:
            fail(HOST_SOURCE.name, "%d display names used twice: %s%s"
                 % (len(same), "; ".join(same[:8]), "; ..." if len(same) > 8 else ""))
        fixed = {name for name, _, _ in extra}
        forms = {name: [short] if name in fixed else short_forms(short, self.host["short"])
                 for name, _, short in titles}
        self.shorts = unique_shorts(forms, HOST_SOURCE.name)

    def title_source(self, name):
        if name in self.host["param"]:
            return self.host["param"][name]["where"]
        for pattern, _, _, where in self.host["title"]:
            if pattern.match(name):
                return where
        return "module prefix and name words"

    def tier(self, row):
        """The run of host ids a setting belongs to (the macros come between runs 0 and 1)."""
        _, _, group, section, _, _ = self.names(row)
        if group in SETTING_TIERS[0]:
            return 0
        if group.startswith("Effect ") and section == "Slot":
            return 1
        if any(p.match(row["name"]) for p in self.host["lead"]):
            return 2
        if group.startswith("Effect "):
            return 3
        return 4

    def engine_param(self, row, host_visible, automatable=True):
        name = row["name"]
        attributes = [("name", name)]
        children = []
        value_range = None
        if host_visible:
            display, short, group, section, unit, items = self.names(row)
            attributes += [("display_name", display), ("short_display_name", short),
                           ("parent_group_name", group), ("group_name", section)]
            if unit:
                attributes.append(("unit", unit))
            mapping, values, value_range = law_of(row)
            if values is not None:
                if items and len(items) != len(values):
                    fail(self.items_where[name],
                         "%s has %d values, the row names %d items"
                         % (name, len(values), len(items)))
                if not items and values == [0.0, 1.0] and not unit:
                    items = ["Off", "On"]
                elif not items and len(values) <= MAX_ITEMS:
                    items = [number_text(v) + (" " + unit if unit else "") for v in values]
                if len(values) > MAX_ITEMS:
                    mapping = [("mapping-min", number_text(value_range[0])),
                               ("mapping-max", number_text(value_range[1])),
                               ("mapping-precision", "0")]
            elif items:
                fail(self.items_where[name], "%s is not discrete" % name)
            for key, value in mapping:
                if key == "mapping-table":
                    value = self.table_name(row)
                attributes.append((key, value))
            children = ["\t\t\t<item text=%s/>" % quoteattr(t) for t in items]
        attributes.append(("processor_paramname", name))
        if row["data"]:
            attributes.append(("datasize", str(row["size"])))
        else:
            default = self.default_of(row)
            if default is not None:
                attributes.append(("defaultvalnorm", default_text(default)))
        if host_visible and automatable:
            # A double click on its control puts a setting back to its default.
            attributes.append(("resetable", "1"))
        if host_visible and not automatable:
            # Engine output for displays: read-only for the host, and neither saved nor
            # restored.
            attributes += [("automatable", "0"), ("savedinstate", "false"),
                           ("savedinpreset", "false")]
        if name in ENGINE_INTERNAL:
            # Engine state, not a setting: neither saved nor restored.
            attributes += [("savedinstate", "false"), ("savedinpreset", "false")]
        if host_visible:
            self.reference.append(self.reference_row(row, attributes, value_range))
        return param(attributes, children)

    def default_of(self, row):
        """The normalised default: the init preset's value, else the host source's plain value
        under the row's law, else the engine's initial value."""
        name = row["name"]
        if name in self.init:
            return self.init[name]
        for pattern, value, where in self.host["default"]:
            if pattern.match(name):
                return normalised_of(row, value, where)
        return float(row["default"]) if row["default"] else None

    def module_set_param(self, row):
        """A parameter its module sets itself: the controller keeps a record of it but never
        sends, saves or shows it, so the module's own value stands."""
        return param([("name", row["name"]), ("transmittedtoprocessor", "false"),
                      ("defaultvalnorm", default_text(float(row["default"] or 0))),
                      ("savedinstate", "false"), ("savedinpreset", "false")])

    def reference_row(self, row, attributes, value_range):
        values = dict(attributes)
        unit = values.get("unit", "")
        default = float(values.get("defaultvalnorm", "0.5"))
        low, high = value_range if value_range else (0.0, 1.0)
        def shown(value):
            return "%.6g" % value
        if row["law"] == LAW_DISCRETE:
            first = high if row["step"] < 0 else low
            index = min(int(default * row["count"]), row["count"] - 1)
            default_shown = "%s (%s)" % (shown(first + index * row["step"]), default_text(default))
            text_range = "%s … %s, %d values" % (shown(low), shown(high), row["count"])
        else:
            default_shown = default_text(default)
            text_range = "%s … %s" % (shown(low), shown(high))
        return (values["name"], values.get("display_name", values["name"]), unit, text_range,
                default_shown)

    def text(self):
        by_name = {r["name"]: r for r in self.rows}
        settings, output, midi, internal, module_set = [], [], [], [], []
        feedback = self.host["feedback"]
        for row in self.rows:
            name = row["name"]
            if name in READER_ADDED or name in MIDI_CONTROLLER_NAMES:
                continue
            if name in ENGINE_INTERNAL or row["data"]:
                internal.append(row)
            elif any(p.match(name) for p in self.host["modset"]):
                module_set.append(row)
            elif any(p.match(name) for p in feedback):
                output.append(row)
            else:
                settings.append(row)
        # Automatable parameters form the leading run of host ids: every setting and the
        # macros, then the engine's output, then the MIDI controller inputs. Settings come by
        # musical weight (engine order within each run): hosts that automate only the first
        # few hundred parameters of a plug-in then offer the synthesizer's own controls, the
        # macros, the effect slots and the effects' main controls.
        settings.sort(key=lambda r: self.tier(r))
        core = sum(1 for r in settings if self.tier(r) == 0)
        self.choose_titles(settings + output,
                           [(m, "Macro %d" % k, "Macro %d" % k)
                            for k, m in enumerate(MACRO_PARAM_NAMES, 1)]
                           + [(n, d, d) for n, d in MIDI_CONTROLLER_TITLES.items()]
                           + [(n, d, d) for n, d, _, _ in RESERVED_HOST])
        knobs, macro_companions, macro_reference = macro_params()
        vst = [self.engine_param(r, True) for r in settings[:core]]
        self.reference += macro_reference
        vst += knobs
        vst += [self.engine_param(r, True) for r in settings[core:]]
        vst += [self.engine_param(r, True, automatable=False) for r in output]
        placeholders = self.host["placeholder"]

        def kind(name, default):
            return "placeholder" if any(p.match(name) for p in placeholders) else default
        self.classes = ([(r["name"], kind(r["name"], "control")) for r in settings[:core]]
                        + [(m, "control") for m in MACRO_PARAM_NAMES]
                        + [(r["name"], kind(r["name"], "control")) for r in settings[core:]]
                        + [(r["name"], kind(r["name"], "display")) for r in output]
                        + [(n, "midi") for n in MIDI_CONTROLLER_NAMES])
        self.core_count = core
        self.settings_count = len(settings)
        self.macro_count = len(knobs)
        self.output_count = len(output)

        # Host MIDI controllers arrive on these; they are not automation targets.
        for name in MIDI_CONTROLLER_NAMES:
            title = MIDI_CONTROLLER_TITLES[name]
            attributes = [("name", name), ("display_name", title),
                          ("short_display_name", self.shorts.get(name, title)), ("midicc", "1")]
            if name in by_name:
                attributes.append(("processor_paramname", name))
            else:
                attributes.append(("transmittedtoprocessor", "false"))
            attributes += [("savedinstate", "false"), ("savedinpreset", "false")]
            midi.append(param(attributes))
            self.reference.append((name, title, "", "MIDI controller input", "—"))

        # The controller's own parameters.
        own = [
            param([("name", "MultiCore"), ("transmittedtoprocessor", "false"),
                   ("defaultvalnorm", "0"), ("savedinpreset", "false")]),
        ]
        for note in range(1, 129):
            own.append(param([("name", "KeyboardNote%d" % note), ("transmittedtoprocessor", "false"),
                              ("defaultvalnorm", "0"), ("savedinstate", "false"),
                              ("savedinpreset", "false")]))
        internal_lines = ([self.engine_param(r, False) for r in internal]
                          + [self.module_set_param(r) for r in module_set])
        self.module_set = [r["name"] for r in module_set]

        tables = ["\t<mapping-table name=%s values=%s/>" % (quoteattr(n), quoteattr(v))
                  for n, v in self.table_order]
        lines = [
            '<?xml version="1.0" encoding="utf-8"?>',
            "<!-- Generated by %s from scripts/gen/%s and scripts/gen/%s. Do not edit: change the"
            " sources and re-run the script. -->" % (SCRIPT, SOURCE.name, HOST_SOURCE.name),
            "<rootnode version=%s instrument_version_generated=%s>"
            % (quoteattr(VERSION), quoteattr(GENERATED_VERSION)),
            '\t<processor instance="%s" libname="kelvaneProcessor" libpath="x86" libpath64="x64"/>'
            % PROCESSOR,
            "\t<constants/>",
            *tables,
            "\t<vst>",
            *vst,
            *midi,
            "\t</vst>",
            "\t<internal>",
            *internal_lines,
            *own,
            *mapping_state_params(),
            *gui_params(),
            *macro_companions,
            "\t</internal>",
            "</rootnode>",
        ]
        return "\n".join(lines) + "\n"


ACTIONS = """<?xml version="1.0" encoding="utf-8"?>
<!-- Generated by %s. Do not edit: change the script and re-run it. -->
<rootnode syntax_version="1">
\t<constants/>
</rootnode>
""" % SCRIPT

MAPPING = """<?xml version="1.0" encoding="utf-8"?>
<!-- Generated by %s. Do not edit: change the script and re-run it. -->
<rootnode/>
""" % SCRIPT

LOG_CONF = """# Generated by %s. Do not edit: change the script and re-run it.
# Logger configuration of Kelvane V: "key value" per line. Logging stays off until
# LogInRelease is above 0 or OutputFile names a file; other keys name a category and its level
# (debug, info, notice, warning, error, except, assert).
# To log into a file: OutputFile kelvane.log, then for example: state debug
LogInRelease 0
LogOutputColors 1
ExtendedFilename 1
""" % SCRIPT


# Hosts that let only the first parameters of a plug-in be automated (Ardour's default limit):
# the macros and the controls automated most lie below it.
AUTOMATION_LIMIT = 512


def markdown(description):
    core = description.core_count
    macros = description.macro_count
    lines = [
        "<!-- Generated by %s. Do not edit: change the sources and re-run the script. -->" % SCRIPT,
        "# Kelvane V host parameters",
        "",
        "Every parameter a host sees, by host id. The first %d are automatable: the "
        "synthesizer's %d own settings (oscillators, filter, envelopes, LFO, voice, master and "
        "arpeggiator), the %d macros (ids %d to %d), the effect slots' settings and the main "
        "controls of every effect type, then the other effect, modulation and function "
        "settings. The next %d are engine output for displays (read-only); then come the MIDI "
        "controller inputs and the reserved parameters the plug-in adds itself. Ranges are in "
        "the parameter's unit; the default equals the init preset's value, as the plain value "
        "(the normalised one in brackets) for stepped parameters and as the normalised value "
        "for the others. Saved songs and presets name parameters by their name, not by their "
        "id."
        % (description.settings_count + macros, core, macros, core, core + macros - 1,
           description.output_count),
        "",
        "## The first %d host ids" % AUTOMATION_LIMIT,
        "",
        "Hosts that offer only the first %d parameters of a plug-in for automation (Ardour's "
        "default) offer these." % AUTOMATION_LIMIT,
        "",
    ]
    table_head = ["| id | name | display name | unit | range | default |",
                  "|---:|---|---|---|---|---|"]
    rows = list(description.reference)
    rows += [(n, d, "", r, x) for n, d, r, x in RESERVED_HOST]
    lines += table_head
    for host_id, (name, display, unit, value_range, default) in enumerate(rows):
        if host_id == AUTOMATION_LIMIT:
            lines += ["", "## Host ids from %d" % AUTOMATION_LIMIT, ""] + table_head
        lines.append("| %d | `%s` | %s | %s | %s | %s |"
                     % (host_id, name, display.replace("|", "\\|"), unit, value_range, default))
    first = len(rows)
    lines.append("| %d … %d | `MIDI CC helper n [k]` | MIDI controller helpers | | 0 … 1 | 0 |"
                 % (first, first + MIDI_CC_HELPER_COUNT - 1))
    return "\n".join(lines) + "\n"


def outputs(engine_source=SOURCE, host_source=HOST_SOURCE, init_preset=INIT_PRESET):
    description = Description(read_engine_params(engine_source), read_host_params(host_source),
                              read_init_preset(init_preset))
    xml = description.text()
    return {
        RESOURCES / "kelvane_vst3.xml": xml,
        ROOT / "docs/parameters.md": markdown(description),
        RESOURCES / "kelvane_vst3_actions.xml": ACTIONS,
        RESOURCES / "mapping.pref.xml": MAPPING,
        RESOURCES / "log.conf": LOG_CONF,
        RESOLUTIONS: resolutions_text(),
        CLASSES: classes_text(description),
    }


def main(argv):
    check = "--check" in argv[1:]
    stale = []
    for path, text in outputs().items():
        current = path.read_text(encoding="utf-8") if path.exists() else None
        if current == text:
            continue
        if check:
            stale.append(path.relative_to(ROOT))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
            print("wrote", path.relative_to(ROOT))
    if stale:
        print("out of date (run %s): %s" % (SCRIPT, ", ".join(str(s) for s in stale)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
