"""The LFO section: the instrument's own LFO, on two pages.

The LFO's wave is a mix of three switchable shapes (ramp, triangle, square) crossfaded with the
noise source, so it has no single shape to draw: each shape has a small screen above its switch.
The first page holds the wave, the rate and the amount; the second the tempo sync, the
triggering and the keyboard tracking. The LFO globals of the description's LFO group set the
modulation LFOs and are edited with them, not here; the mod wheel link feeds this LFO's amount.
"""

from __future__ import annotations

from kelvane_gui import common
from kelvane_gui.sections import _cellgrid as cells

ORDER = 50
TITLE = "LFO"
BOX = (0, 400, 380, 280)

P = "KelvaneLfo_"

# (switch, the screen's waveform, caption)
SHAPES = (
    (P + "RampSwitch", "Ramp", "Ramp"),
    (P + "TriSwitch", "Triangle", "Triangle"),
    (P + "SqrSwitch", "Square", "Square"),
)
WAVE_ROWS = (
    (("knob", P + "RateUnSynced", "Rate"), ("knob", P + "PhaseInit", "Phase"),
     ("knob", P + "SourceMix", "Noise Mix"), ("knob", P + "NoiseGain", "Noise Gain"),
     ("knob", P + "ModWheel", "Amount")),
    (("combo", P + "RateType", "Rate Type", 2), ("combo", P + "Mode", "Mode"),
     ("switch", "ModWheelLinked", "Wheel Curve", 2)),
)
SYNC_ROWS = (
    (("switch", P + "MidiSync", "Sync"), ("combo", P + "RateSynced", "Synced Rate"),
     ("combo", P + "AllRateSynced", "All Rates"), ("combo", P + "RateSyncedType", "Sync Type"),
     ("knob", P + "Swing", "Swing")),
    (("switch", P + "GateIn", "Gate In"), ("switch", P + "ControlRate", "Ctl Rate"),
     ("switch", P + "SppHardFollow", "Song Pos")),
    (("switch", P + "KbTracking", "Key Track"), ("knob", P + "KbTrackingAmount", "Key Amount"),
     ("knob", P + "KbTrackingFreq", "Key Centre")),
)

PAGE_Y = common.PANEL_HEADING_H + 4
PAGE_W, PAGE_H = BOX[2], BOX[3] - PAGE_Y
GRID_X = (PAGE_W - 5 * cells.CELL_W) // 2
TAB_W, TAB_H = 56, 16
SCREEN_W, SCREEN_H, SCREEN_GAP = 112, 56, 12


def _page(section, panel, name):
    page = common.el("smartcomponent", section.unique_title("%s %s Page" % (section.title, name)),
                     x=0, y=PAGE_Y, w=PAGE_W, h=PAGE_H)
    return section.add(page, panel)


def _tab(section, panel, name, index, count):
    button = common.el("button", section.unique_title("%s %s Tab" % (section.title, name)),
                       predefined_style="popup-button", text=name,
                       # The shown page's tab is lit.
                       bg_active_color="${ACCENT}", text_color_active="${BACKGROUND}",
                       x=PAGE_W - 8 - (count - index) * (TAB_W + 4), y=2, w=TAB_W, h=TAB_H)
    return section.add(button, panel)


def _wave_page(section, panel, params):
    page = _page(section, panel, "Wave")
    left = (PAGE_W - 3 * SCREEN_W - 2 * SCREEN_GAP) // 2
    for i, (switch, waveform, text) in enumerate(SHAPES):
        x = left + i * (SCREEN_W + SCREEN_GAP)
        screen = common.el("kelvanelfoscreen",
                           section.unique_title("%s %s Screen" % (section.title, waveform)),
                           predefined_style="screen", x=x, y=4, w=SCREEN_W, h=SCREEN_H,
                           fg_color="${ACCENT}", waveforms=waveform, draw_glow=0)
        screen.append(common.el("multiple_params", "Phase", param=params[P + "PhaseInit"].name))
        section.add(screen, page)
        cells.switch(section, page, params[switch], text, x + (SCREEN_W - cells.CELL_W) // 2,
                     SCREEN_H + 4)
    cells.rows(section, page, params, WAVE_ROWS, GRID_X, SCREEN_H + 4 + cells.CELL_H + 4)
    return page


def _sync_page(section, panel, params):
    page = _page(section, panel, "Sync")
    cells.rows(section, page, params, SYNC_ROWS, GRID_X, 8)
    return page


def build(params) -> common.Section:
    section = common.Section("lfo", TITLE, BOX)
    panel = common.panel(section, "LFO", 0, 0, BOX[2], BOX[3])
    pages = (("Wave", _wave_page(section, panel, params)), ("Sync", _sync_page(section, panel, params)))
    group = common.el("tabbed_group", "%s Pages" % section.title)
    for index, (name, page) in enumerate(pages):
        tab = _tab(section, panel, name, index, len(pages))
        group.append(common.el("controller", control=tab.get("title"), component=page.get("title")))
    group.append(common.el("default", idx=0))
    section.action(group)
    return section
