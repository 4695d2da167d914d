"""The oscillators, their mixer and the noise, with the per-voice dispersion settings in a
pop-up: two oscillator panels (pitch and pulse-width knobs, waveform and modulation switches),
a mixer panel (levels, base frequency, FM amounts, output and filter-FM switches) and the button
that opens the dispersion panel (amounts, per-destination spreads, seeds, voice activity)."""

from kelvane_gui import common
from kelvane_gui.common import el

ORDER = 20
STEM = "oscillators"
TITLE = "Oscillators"
BOX = (0, 70, 560, 330)

PANEL_Y, PANEL_W, PANEL_H = 8, 176, 314
PANEL_X = (8, 192, 376)
# Knob centres across a panel, and the rows below its heading.
COLUMNS = (40, 88, 136)
KNOB_ROW, KNOB_ROW_2 = 24, 88
SWITCH_X, SWITCH_STEP = 16, 26

OSC1_KNOBS = (("KelvaneVCO_Freq1", "Transpose", 52), ("KelvaneVCO_PW1", "Pulse W", 124))
OSC1_SWITCHES = (
    ("KelvaneVCO_SawOn1", "Saw"), ("KelvaneVCO_SquareOn1", "Square"),
    ("KelvaneVCO_LFOFreqModOn1", "LFO to pitch"), ("KelvaneVCO_LFOPWModOn1", "LFO to PW"),
    ("KelvaneVCO_Osc1FMDestOn", "FM to pitch"), ("KelvaneVCO_PW1FMDestOn", "FM to PW"),
)
OSC2_KNOBS = (("KelvaneVCO_Freq2", "Transpose"), ("KelvaneVCO_FineTune", "Fine"),
              ("KelvaneVCO_PW2", "Pulse W"))
OSC2_SWITCHES = (
    ("KelvaneVCO_SawOn2", "Saw"), ("KelvaneVCO_SquareOn2", "Square"),
    ("KelvaneVCO_TriangleOn2", "Triangle"), ("KelvaneVCO_LowFreqOn2", "Low frequency"),
    ("KelvaneVCO_KeyOn2", "Key follow"), ("KelvaneVCO_LFOFreqModOn2", "LFO to pitch"),
    ("KelvaneVCO_LFOPWModOn2", "LFO to PW"), ("KelvaneVCO_HardSyncOn", "Sync"),
)
MIXER_KNOBS = (
    (("KelvaneVCO_Osc1Level", "Osc 1"), ("KelvaneVCO_Osc2Level", "Osc 2"),
     ("KelvaneVCO_NoiseLevel", "Noise")),
    (("KelvaneVCO_BaseFreq", "Base freq"), ("KelvaneVCO_EnvFMAmount", "Env FM"),
     ("KelvaneVCO_Osc2FMAmount", "Osc 2 FM")),
)
MIXER_SWITCHES = (("KelvaneVCO_GenerateOutput", "Output"), ("KelvaneVCO_VCFFMDestOn", "FM to filter"))

# The dispersion pop-up: rows of knobs under group headings, in editor coordinates.
DISPERSION_PANEL = TITLE + " Dispersion Panel"
DISPERSION_BUTTON = TITLE + " Dispersion Button"
DISPERSION_BOX = (20, 100, 900, 540)
DISPERSION_COLUMNS = 10
DISPERSION_STEP_X = 86
DISPERSION_ROW_H = 62
VOICE_LEDS = 16
DISPERSION_AMOUNTS = (
    ("KelvaneVCO_PitchDispAmt", "Pitch"), ("KelvaneVCO_PWDispAmt", "Pulse W"),
    ("KelvaneVCO_ModDispAmt", "Osc mod"), ("KelvaneVCO_LevelDispAmt", "Level"),
    ("EnvTimeDispAmt", "Env times"), ("ModDispAmt", "Mod amounts"),
)
# (name prefix, caption prefix): the seed of each dispersed block, by number.
SEED_PREFIXES = (("KelvaneVCO_DispersionSeed", "Osc"), ("VCF_DispersionSeed", "F env"),
                 ("VCA_DispersionSeed", "A env"))
DESTINATION_PREFIX = "Dispersion_"


def dispersion_destinations(params):
    """The per-destination spreads, captioned by the destination."""
    rows = []
    for p in common.with_prefix(params, DESTINATION_PREFIX):
        text = p.display[len("Dispersion "):] if p.display.startswith("Dispersion ") else p.short
        rows.append((p.name, text))
    return rows


def dispersion_seeds(params):
    return [(p.name, "%s %s" % (caption, p.name[len(prefix):]))
            for prefix, caption in SEED_PREFIXES for p in common.with_prefix(params, prefix)]


def knob_at(section, p, centre_x, y, label, parent, size="s"):
    face = common.KNOB_SIZES[size]
    return common.knob(section, p, centre_x - face // 2, y, size=size, label=label, parent=parent)


def switches(section, params, rows, y, parent):
    for i, (name, text) in enumerate(rows):
        common.switch(section, params[name], SWITCH_X, y + i * SWITCH_STEP, label=text, parent=parent)


def oscillator_panels(section, params):
    osc1 = common.panel(section, "Osc 1", PANEL_X[0], PANEL_Y, PANEL_W, PANEL_H)
    for name, text, centre in OSC1_KNOBS:
        knob_at(section, params[name], centre, KNOB_ROW, text, osc1, size="m")
    switches(section, params, OSC1_SWITCHES, 104, osc1)

    osc2 = common.panel(section, "Osc 2", PANEL_X[1], PANEL_Y, PANEL_W, PANEL_H)
    for (name, text), centre in zip(OSC2_KNOBS, COLUMNS):
        knob_at(section, params[name], centre, KNOB_ROW, text, osc2)
    switches(section, params, OSC2_SWITCHES, 84, osc2)


def mixer_panel(section, params):
    mixer = common.panel(section, "Mixer", PANEL_X[2], PANEL_Y, PANEL_W, PANEL_H)
    for row, y in zip(MIXER_KNOBS, (KNOB_ROW, KNOB_ROW_2)):
        for (name, text), centre in zip(row, COLUMNS):
            knob_at(section, params[name], centre, y, text, mixer)
    switches(section, params, MIXER_SWITCHES, 154, mixer)
    section.add(el("button", DISPERSION_BUTTON, predefined_style="popup-button", text="Dispersion",
                   monostable="1", x=16, y=226, w=PANEL_W - 32, h=28), parent=mixer)


def knob_rows(section, params, names, y, parent):
    """Knobs in rows of DISPERSION_COLUMNS from y; the y below the last row."""
    for i, (name, text) in enumerate(names):
        row, column = divmod(i, DISPERSION_COLUMNS)
        knob_at(section, params[name], 44 + column * DISPERSION_STEP_X, y + row * DISPERSION_ROW_H,
                text, parent)
    rows = (len(names) + DISPERSION_COLUMNS - 1) // DISPERSION_COLUMNS
    return y + rows * DISPERSION_ROW_H


def dispersion_panel(section, params):
    x, y, w, h = DISPERSION_BOX
    panel = section.popup(el("toplevel", DISPERSION_PANEL, predefined_style="popup", close_on_click="1",
                             close_on_escape="1", x=x, y=y, w=w, h=h))
    panel.append(el("label", TITLE + " Dispersion Heading", predefined_style="heading",
                    text="Voice dispersion", x=16, y=10, w=300, h=20))
    # One light per voice: which voices play.
    for v in range(1, VOICE_LEDS + 1):
        panel.append(el("led", "%s Dispersion Voice %d Led" % (TITLE, v), param="DispersionLed%d" % v,
                        bg_color="${SCREEN_BG}", fg_color="${ACCENT}",
                        x=w - 16 - (VOICE_LEDS - v + 1) * 20, y=14, w=12, h=12))
    top = 40
    for heading, names in (("Amounts", DISPERSION_AMOUNTS),
                           ("Per destination", dispersion_destinations(params)),
                           ("Seeds", dispersion_seeds(params))):
        panel.append(el("label", "%s Dispersion %s Label" % (TITLE, heading), predefined_style="caption",
                        text_justify="l", text=heading, x=16, y=top, w=300, h=16))
        top = knob_rows(section, params, names, top + 18, panel) + 4
    section.action(el("connect", signal="MouseDownVoid", src=DISPERSION_BUTTON, slot="OpenComponentVoid",
                      dest=DISPERSION_PANEL))
    return panel


def build(params):
    section = common.Section(STEM, TITLE, BOX)
    oscillator_panels(section, params)
    mixer_panel(section, params)
    dispersion_panel(section, params)
    return section
