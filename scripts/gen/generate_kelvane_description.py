#!/usr/bin/env python3
"""Generates Kelvane V's resources from the engine's parameter list.

The source is scripts/gen/kelvane_engine_params.tsv: one row per engine parameter in engine id
order (index, name, kind 1 for a value or 0 for a data block, data size, initial normalised
value), as the processor library describes its parameters. From it this script writes, into
kelvane/resources/:

    kelvane_vst3.xml          the instrument description: the processor library, every engine
                              parameter bound by its engine name, the controller's own
                              parameters
    kelvane_vst3_actions.xml  the parameter actions (none yet)
    mapping.pref.xml          the mapping preferences: no families of its own, so the macro
                              mapping manager binds the macros' own families only
    log.conf                  the logger configuration, logging off

The generated files are committed; the build never runs this script. Re-run it after editing
the source or this script:

    scripts/gen/generate_kelvane_description.py          # rewrite the resources
    scripts/gen/generate_kelvane_description.py --check  # exit 1 when one is out of date
"""

import sys
from pathlib import Path
from xml.sax.saxutils import quoteattr

ROOT = Path(__file__).resolve().parents[2]
SOURCE = ROOT / "scripts/gen/kelvane_engine_params.tsv"
RESOURCES = ROOT / "kelvane/resources"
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

# The MIDI controller parameters, in the order of the controller's table.
MIDI_CONTROLLER_NAMES = [
    "VST3_PitchBend", "VST3_AfterTouch", "VST3_CtrlSustainOnOff", "VST3_CtrlSustenutoOnOff",
    "VST3_CtrlSoftPedalOnOff", "VST3_CtrlExpression", "VST3_CtrlModWheel", "VST3_CtrlBreath",
    "VST3_CtrlAllNotesOff", "VST3_CtrlAllSoundsOff", "VST3_CtrlOmniModeOff",
    "VST3_CtrlOmniModeOn", "VST3_CtrlPolyModeOnOff", "VST3_CtrlPolyModeOn",
]

# Engine parameters that report state (meters, indicators) or belong to the plug-in's own
# machinery: internal, never offered to the host for automation.
ENGINE_INTERNAL = {
    "PresetLoading", "Panic", "VU_LevelLeft", "VU_LevelRight", "MTS_HasMaster",
    "ToolTipUpdate", "ToolTipText",
} | {"DispersionLed%d" % i for i in range(1, 17)}


def read_engine_params():
    rows = []
    for number, line in enumerate(SOURCE.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 5:
            raise SystemExit("%s:%d: expected 5 columns, found %d" % (SOURCE.name, number, len(fields)))
        index, name, kind, size, default = fields
        if int(index) != len(rows):
            raise SystemExit("%s:%d: engine ids must run from 0 without gaps" % (SOURCE.name, number))
        rows.append({"name": name, "data": kind == "0", "size": int(size), "default": default})
    if len(rows) != ENGINE_PARAM_COUNT:
        raise SystemExit("%s: %d engine parameters, expected %d" % (SOURCE.name, len(rows), ENGINE_PARAM_COUNT))
    names = [r["name"] for r in rows]
    duplicates = sorted({n for n in names if names.count(n) > 1})
    if duplicates:
        raise SystemExit("%s: duplicate names %s" % (SOURCE.name, ", ".join(duplicates)))
    return rows


def default_text(text):
    value = min(max(float(text), 0.0), 1.0)
    return ("%.6f" % value).rstrip("0").rstrip(".") or "0"


def param(attributes):
    return "\t\t<param %s/>" % " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attributes)


def engine_param(row, host_visible):
    attributes = [("name", row["name"]), ("processor_paramname", row["name"])]
    if row["data"]:
        attributes.append(("datasize", str(row["size"])))
    elif row["default"]:
        attributes.append(("defaultvalnorm", default_text(row["default"])))
    if row["name"] in ENGINE_INTERNAL:
        # Engine state, not a setting: neither saved nor restored.
        attributes += [("savedinstate", "false"), ("savedinpreset", "false")]
    return param(attributes)


def description(rows):
    by_name = {r["name"]: r for r in rows}
    automatable, midi, internal = [], [], []
    for row in rows:
        name = row["name"]
        if name in READER_ADDED or name in MIDI_CONTROLLER_NAMES:
            continue
        if name in ENGINE_INTERNAL or row["data"]:
            internal.append(engine_param(row, False))
        else:
            automatable.append(engine_param(row, True))

    # Host MIDI controllers arrive on these; they are not automation targets, so they follow
    # every automatable parameter.
    for name in MIDI_CONTROLLER_NAMES:
        attributes = [("name", name), ("midicc", "1")]
        if name in by_name:
            attributes.append(("processor_paramname", name))
        else:
            attributes.append(("transmittedtoprocessor", "false"))
        attributes += [("savedinstate", "false"), ("savedinpreset", "false")]
        midi.append(param(attributes))

    # The controller's own parameters.
    own = [
        param([("name", "MultiCore"), ("transmittedtoprocessor", "false"),
               ("defaultvalnorm", "0"), ("savedinpreset", "false")]),
    ]
    for note in range(1, 129):
        own.append(param([("name", "KeyboardNote%d" % note), ("transmittedtoprocessor", "false"),
                          ("defaultvalnorm", "0"), ("savedinstate", "false"),
                          ("savedinpreset", "false")]))

    lines = [
        '<?xml version="1.0" encoding="utf-8"?>',
        "<!-- Generated by %s from scripts/gen/%s. Do not edit: change the source and re-run"
        " the script. -->" % (SCRIPT, SOURCE.name),
        "<rootnode version=%s instrument_version_generated=%s>"
        % (quoteattr(VERSION), quoteattr(GENERATED_VERSION)),
        '\t<processor instance="%s" libname="kelvaneProcessor" libpath="x86" libpath64="x64"/>'
        % PROCESSOR,
        "\t<constants/>",
        "\t<vst>",
        *automatable,
        *midi,
        "\t</vst>",
        "\t<internal>",
        *internal,
        *own,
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


def outputs():
    return {
        RESOURCES / "kelvane_vst3.xml": description(read_engine_params()),
        RESOURCES / "kelvane_vst3_actions.xml": ACTIONS,
        RESOURCES / "mapping.pref.xml": MAPPING,
        RESOURCES / "log.conf": LOG_CONF,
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
