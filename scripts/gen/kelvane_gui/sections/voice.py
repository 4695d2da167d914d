"""The voice section: how notes become voices, glide, pitch, expression and the output level."""

from __future__ import annotations

from kelvane_gui import common
from kelvane_gui.sections import _cellgrid as cells

ORDER = 70
TITLE = "Voice"
BOX = (1120, 400, 380, 280)

ROWS = (
    (("combo", "PlayMode", "Play Mode", 2), ("switch", "LegatoSwitch", "Legato"),
     ("switch", "VoiceAllocMode", "Alloc Mode"), ("combo", "PitchBendRange", "Bend Range")),
    (("switch", "UnisonSwitch", "Unison"), ("combo", "Unison", "Unison Voices"),
     ("knob", "Detune", "Detune"), ("knob", "MasterTuneFactor", "Tune"),
     ("knob", "Synth_Master_Volume", "Volume")),
    (("switch", "Glider_On", "Glide"), ("knob", "Glider_Time", "Glide Time"),
     ("knob", "Glider_Speed", "Glide Speed"), ("knob", "Glider_Quantize", "Quantize"),
     ("switch", "Glider_Continuous_Tuning", "Cont. Tuning")),
    (("switch", "Glider_StartFromLastTarget", "From Last"), ("switch", "MPE_Enabled", "MPE"),
     ("knob", "MPE_PitchRange", "MPE Range"), ("combo", "MPE_SlideMode", "MPE Slide"),
     ("switch", "MTS_Retuning_Mode", "MTS Retune")),
)

GRID_X = (BOX[2] - 5 * cells.CELL_W) // 2
GRID_Y = common.PANEL_HEADING_H + 6


def build(params) -> common.Section:
    section = common.Section("voice", TITLE, BOX)
    panel = common.panel(section, "Voice", 0, 0, BOX[2], BOX[3])
    cells.rows(section, panel, params, ROWS, GRID_X, GRID_Y)
    return section
