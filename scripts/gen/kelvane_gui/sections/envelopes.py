"""The envelopes section: the filter and the amplifier envelope side by side.

Each envelope is edited on its curve: the ADSR editor's points are the attack, decay, sustain
and release controls, so no knob repeats them; the values they hold are read out below the
curve. The curve marks where a playing voice is, and lights in the heading show its stage and
the position within it.
The per-voice spread of the times is shown, not edited: the engine owns those offsets.
"""

from __future__ import annotations

from kelvane_gui import common
from kelvane_gui.sections import _cellgrid as cells

ORDER = 40
TITLE = "Envelopes"
BOX = (980, 70, 520, 330)

PANEL_W = 256
PANEL_GAP = BOX[2] - 2 * PANEL_W

# (prefix, heading, short name used in titles)
ENVELOPES = (
    ("VCF_KelvaneADSR_", "Filter Envelope", "Filter"),
    ("VCA_KelvaneADSR_", "Amp Envelope", "Amp"),
)

# The editor's roles, by the engine's name for the parameter.
EDITOR_ROLES = (
    ("Attack", "attack"),
    ("Decay", "decay"),
    ("Sustain", "sustain"),
    ("Release", "release"),
)
# Where a playing voice is: its stage and the position within it, marked on the curve and shown
# by lights in the heading.
FEEDBACK_ROLES = (("OutState", "feedback_current_phase"), ("OutStatePhase", "feedback_phase_position"))
STATE_LIGHTS = (("OutState", "Stage"), ("OutStatePhase", "Pos"))
READOUTS = (("Attack", "Attack"), ("Decay", "Decay"), ("Sustain", "Sustain"), ("Release", "Release"))
SPREADS = (("__EnvDispAttack", "Spread A"), ("__EnvDispDecay", "Spread D"), ("__EnvDispRelease", "Spread R"))
CONTROLS = (("knob", "EnvDispAmt", "Spread"), ("switch", "HardRetrig", "Retrig"),
            ("switch", "GateIn", "Gate In"), ("switch", "ControlRate", "Ctl Rate"))

EDITOR_X, EDITOR_Y, EDITOR_W, EDITOR_H = 10, 24, PANEL_W - 20, 146
READOUT_W = 56
READOUT_Y = EDITOR_Y + EDITOR_H + 6
CELL_W = EDITOR_W // len(CONTROLS)
CONTROLS_Y = READOUT_Y + 34
SPREAD_Y = CONTROLS_Y + cells.CELL_H + 4
LIGHT, LIGHT_STEP = 12, 50


def _readout(section, panel, p, heading, x, y, w):
    """A caption over a text view of p's current value."""
    common.label(section, heading, x, y, w, 12, style="caption",
                 title="%s %s Readout Caption" % (section.title, p.name), parent=panel)
    view = common.el("paramtext", section.unique_title("%s %s Readout" % (section.title, p.name)),
                     predefined_style="label", param=p.name, x=x, y=y + 13, w=w, h=16)
    return section.add(view, panel)


def _editor(section, panel, params, prefix, name):
    editor = common.el(
        "adsrenvelope", section.unique_title("%s %s Editor" % (section.title, name)),
        x=EDITOR_X, y=EDITOR_Y, w=EDITOR_W, h=EDITOR_H,
        bg_color="${SCREEN_BG}", fg_color="${ACCENT}", border_color="${PANEL}", border=1,
        default_color="${TEXT_DIM}", hl_color="${ACCENT}", grid_color="mix(${SCREEN_BG},${TEXT_DIM},0.3)",
        horizontal_grid=4, vertical_grid=4,
        # Times span milliseconds to minutes: segments follow the normalised travel, not seconds.
        linear_time=0, sustain_style="line", sustain_size=0.5, line_thickness=2,
        point_size=12, pt_color="${ACCENT}", pt_fill=1, pt_fill_color="${SCREEN_BG}",
        feedback_point_size=8, feedback_color="${TEXT}",
    )
    for suffix, role in EDITOR_ROLES + FEEDBACK_ROLES:
        editor.append(common.el("multiple_params", role, param=params[prefix + suffix].name))
    return section.add(editor, panel)


def _lights(section, panel, params, prefix):
    x = PANEL_W - 8 - len(STATE_LIGHTS) * LIGHT_STEP
    for suffix, text in STATE_LIGHTS:
        p = params[prefix + suffix]
        section.add(common.el("led", section.unique_title("%s %s Light" % (section.title, p.name)),
                              param=p.name, x=x, y=5, w=LIGHT, h=LIGHT,
                              bg_color="${SCREEN_BG}", fg_color="${ACCENT}"), panel)
        common.label(section, text, x + LIGHT + 3, 2, LIGHT_STEP - LIGHT - 3, common.PANEL_HEADING_H,
                     style="caption", title="%s %s Light Caption" % (section.title, p.name), parent=panel)
        x += LIGHT_STEP


def _readouts(section, panel, params, prefix, table, y):
    step = (EDITOR_W - READOUT_W) / (len(table) - 1)
    for i, (suffix, text) in enumerate(table):
        _readout(section, panel, params[prefix + suffix], text, EDITOR_X + round(i * step), y, READOUT_W)


def _envelope(section, params, index, prefix, heading, name):
    x = index * (PANEL_W + PANEL_GAP)
    panel = common.panel(section, heading, x, 0, PANEL_W, BOX[3])
    _lights(section, panel, params, prefix)
    _editor(section, panel, params, prefix, name)
    _readouts(section, panel, params, prefix, READOUTS, READOUT_Y)
    row = tuple((kind, prefix + suffix, text) for kind, suffix, text in CONTROLS)
    cells.rows(section, panel, params, (row,), EDITOR_X, CONTROLS_Y, cell_w=CELL_W)
    _readouts(section, panel, params, prefix, SPREADS, SPREAD_Y)
    return panel


def build(params) -> common.Section:
    section = common.Section("envelopes", TITLE, BOX)
    for index, (prefix, heading, name) in enumerate(ENVELOPES):
        _envelope(section, params, index, prefix, heading, name)
    return section
