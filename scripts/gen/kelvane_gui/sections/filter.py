"""The filter: its response screen over cutoff and resonance, the cutoff, resonance, envelope
and poly-mod amounts, the key-follow and modulation switches, and the filter's dispersion
settings in a pop-up."""

from kelvane_gui import common
from kelvane_gui.common import el

ORDER = 30
STEM = "filter"
TITLE = "Filter"
BOX = (560, 70, 420, 330)

PANEL = (8, 8, 404, 314)
# The response screen shows the filter's cutoff and resonance; the knobs edit them.
SCREEN = TITLE + " Screen"
SCREEN_BOX = (8, 26, 388, 110)
SCREEN_MODE = "eLP24"
SCREEN_ROLES = (("Cutoff", "KelvaneVCF_Freq"), ("Resonance", "KelvaneVCF_Res"))

KNOB_Y = 146
KNOBS = (
    ("KelvaneVCF_Freq", "Cutoff", "l", 56), ("KelvaneVCF_Res", "Resonance", "l", 150),
    ("KelvaneVCF_EnvAmt", "Env amount", "m", 250), ("PolyModFilterEnvAmount", "Poly env", "m", 340),
)
SWITCH_COLUMNS = (16, 210)
SWITCH_ROWS = (236, 262)
SWITCHES = (
    ("KelvaneVCF_KeyFolOn", "Key follow"), ("KelvaneVCF_LFOModOn", "LFO mod"),
    ("KelvaneVCF_PolyModOn", "Poly mod"), ("PolyModFilterDestOn", "Poly mod to filter"),
)

DISPERSION_PANEL = TITLE + " Dispersion Panel"
DISPERSION_BUTTON = TITLE + " Dispersion Button"
DISPERSION_BOX = (560, 100, 470, 220)
DISPERSION_AMOUNTS = (("KelvaneVCF_FreqDispAmt", "Cutoff"), ("KelvaneVCF_ResDispAmt", "Resonance"),
                      ("KelvaneVCF_ModDispAmt", "Mod"))
SEED_PREFIX = "KelvaneVCF_DispersionSeed"
STEP_X = 86


def knob_at(section, p, centre_x, y, label, size, parent):
    face = common.KNOB_SIZES[size]
    return common.knob(section, p, centre_x - face // 2, y, size=size, label=label, parent=parent)


def screen(section, params, parent):
    x, y, w, h = SCREEN_BOX
    # The response curve takes the foreground colour and its fill the alpha colour: the screen
    # style gives neither, and without them the curve is drawn transparent.
    view = el("filterscreen_multimode", SCREEN, predefined_style="screen", mode=SCREEN_MODE,
              fg_color="${ACCENT}", alpha_color="mix(${SCREEN_BG},${ACCENT},0.35)", x=x, y=y, w=w, h=h)
    for role, name in SCREEN_ROLES:
        view.append(el("multiple_params", role, param=params[name].name))
    return section.add(view, parent=parent)


def dispersion_panel(section, params):
    x, y, w, h = DISPERSION_BOX
    panel = section.popup(el("toplevel", DISPERSION_PANEL, predefined_style="popup", close_on_click="1",
                             close_on_escape="1", x=x, y=y, w=w, h=h))
    panel.append(el("label", TITLE + " Dispersion Heading", predefined_style="heading",
                    text="Filter dispersion", x=16, y=10, w=300, h=20))
    for i, (name, text) in enumerate(DISPERSION_AMOUNTS):
        knob_at(section, params[name], 44 + i * STEP_X, 40, text, "s", panel)
    seeds = common.with_prefix(params, SEED_PREFIX)
    for i, p in enumerate(seeds):
        knob_at(section, p, 44 + i * STEP_X, 120, "Seed " + p.name[len(SEED_PREFIX):], "s", panel)
    section.action(el("connect", signal="MouseDownVoid", src=DISPERSION_BUTTON, slot="OpenComponentVoid",
                      dest=DISPERSION_PANEL))
    return panel


def build(params):
    section = common.Section(STEM, TITLE, BOX)
    box = common.panel(section, "VCF", *PANEL)
    screen(section, params, box)
    for name, text, size, centre in KNOBS:
        knob_at(section, params[name], centre, KNOB_Y, text, size, box)
    for i, (name, text) in enumerate(SWITCHES):
        row, column = divmod(i, len(SWITCH_COLUMNS))
        common.switch(section, params[name], SWITCH_COLUMNS[column], SWITCH_ROWS[row], label=text,
                      parent=box)
    section.add(el("button", DISPERSION_BUTTON, predefined_style="popup-button", text="Dispersion",
                   monostable="1", x=16, y=288, w=140, h=22), parent=box)
    dispersion_panel(section, params)
    return section
