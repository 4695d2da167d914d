"""Rows of equal cells for the envelopes, LFO and voice sections.

Every control sits in a cell of the same height with its caption along the cell's bottom, so a
knob, a switch and a drop-down side by side line up and their captions read as one row. The
generator skips this module (its name begins with "_"): it is not a section.
"""

from __future__ import annotations

from kelvane_gui import common

CELL_W, CELL_H = 72, 56
CAPTION_Y = 38


def _caption(section, parent, p, text, x, y, w, kind):
    common.label(section, text, x, y + CAPTION_Y, w, common.CAPTION_H, style="caption",
                 title="%s %s %s Caption" % (section.title, p.name, kind), parent=parent)


def knob(section, parent, p, text, x, y, cell_w=CELL_W, cells=1):
    face = common.KNOB_SIZES["s"]
    w = cell_w * cells
    return common.knob(section, p, x + (w - face) // 2, y + 2, size="s", label=text, parent=parent)


def switch(section, parent, p, text, x, y, cell_w=CELL_W, cells=1):
    w = cell_w * cells
    control = common.switch(section, p, x + (w - common.SWITCH_W) // 2, y + 9, label="", parent=parent)
    _caption(section, parent, p, text, x, y, w, "Switch")
    return control


def combo(section, parent, p, text, x, y, cell_w=CELL_W, cells=1):
    w = cell_w * cells
    control = common.combo(section, p, x + 4, y + 8, w=w - 8, parent=parent)
    _caption(section, parent, p, text, x, y, w, "Combo")
    return control


MAKERS = {"knob": knob, "switch": switch, "combo": combo}


def rows(section, parent, params, table, x0, y0, cell_w=CELL_W, row_h=CELL_H, attributes=None):
    """Places table's rows of (kind, parameter name, caption[, cells]) from (x0, y0); attributes
    maps a parameter name to further attributes of its control."""
    for r, row in enumerate(table):
        column = 0
        for entry in row:
            kind, name, text = entry[:3]
            cells = entry[3] if len(entry) > 3 else 1
            control = MAKERS[kind](section, parent, params[name], text, x0 + column * cell_w,
                                   y0 + r * row_h, cell_w=cell_w, cells=cells)
            for key, value in (attributes or {}).get(name, {}).items():
                control.set(key, value)
            column += cells
