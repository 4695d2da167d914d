"""The modulation section: the routing matrix, the modulation LFO, the function generator and
the four controller curves.

The box is small for what it holds, so the section is a strip of tab buttons over four pages.
The matrix page shows eight destinations at a time (five sub-pages), one row per destination
and one amount knob with its on switch per source. Every page stays in the component tree while
hidden, so every routing parameter has exactly one control whether its page is shown or not.
"""

from __future__ import annotations

import re

from kelvane_gui import common
from kelvane_gui.common import el

ORDER = 60
TITLE = "Modulation"
BOX = (380, 400, 740, 280)

TAB_Y, TAB_W, TAB_H = 4, 86, 20
PAGE_Y = 28

# The matrix: 40 destinations by 7 sources, each cell an amount and an on switch.
DESTINATIONS = 40
SOURCES = 7
ROWS_PER_PAGE = 8
ROW_H = 26
DEST_LABEL_W = 124
COLUMN_X0 = 136
COLUMN_W = 84
CELL_KNOB = 24
CELL_SWITCH_W, CELL_SWITCH_H = 30, 14

# Cells of the flow layout, by kind: (width, height).
KNOB_CELL = (64, 54)
COMBO_CELL = (108, 40)
SWITCH_CELL = (common.SWITCH_W + common.SWITCH_LABEL_GAP + common.SWITCH_LABEL_W + 2, 26)

# Curves edited by four-point editors, with the heading each column shows.
CURVES = [
    ("VelocityCurve", "Velocity"),
    ("AfterTouchCurve", "Aftertouch"),
    ("ModWheelCurve", "Mod Wheel"),
    ("KbdCurve", "Keyboard"),
]
CURVE_POINTS = 4
FUNCTION_POINTS = 64
# The editors' point handles are 64 px at scale 1: too big for these boxes.
EDITOR_WIDGETS_SCALE = 0.3
# The engine's global settings of the matrix LFOs, shown on their page.
LFO_GLOBALS = ("LFORateType", "LFOIsPoly", "LFOMode", "LFOWaveform")
LFO_LABELS = {"LFORateType": "Rate Type", "LFOIsPoly": "Poly", "LFOMode": "Global Mode",
              "LFOWaveform": "Global Wave"}
# Captions the display names do not give (several parameters share "Function Mode").
FUNCTION_LABELS = {"MultiPointEnvelope_TensionMode": "Tension Mode", "FunctionMode": "Global Mode",
                   "FunctionIsPoly": "Poly", "MultiPointEnvelope_ConfResetToLastAfterOneIsFinished": "Reset Last"}

# The LFO screen's waveform list, in the order of the waveform parameter's items.
LFO_WAVEFORMS = {
    "Sine": "Sine",
    "Triangle": "Triangle",
    "Saw Down": "Saw",
    "Saw Up": "Ramp",
    "Square": "Square",
    "Sample & Hold": "SampleAndHold",
}


class LayoutError(ValueError):
    """A page's controls do not fit the room given to them."""


def kind(p: common.Param) -> str:
    """How a parameter is edited: a switch for two states, a list for a few, else a knob."""
    if len(p.items) == 2:
        return "switch"
    if 2 < len(p.items) <= 32:
        return "combo"
    return "knob"


# Shorter words for captions that would overrun their cell.
ABBREVIATIONS = [("Tracking", "Track"), ("Frequency", "Freq"), ("Amount", "Amt"), ("Velocity", "Vel"),
                 ("Random", "Rnd"), ("Duplicated", "Dup."), ("Synced", "Sync"), ("Pattern", "Pat."),
                 ("Follow", "Fol."), ("Source", "Src")]
CAPTION_CHARS = 12


def caption(p: common.Param, strip, labels=None) -> str:
    """The parameter's display name without the words its page already shows, shortened to
    fit a cell."""
    if labels and p.name in labels:
        return labels[p.name]
    text = common.caption_text(p)
    if strip and p.display.startswith(strip) and len(p.display) > len(strip):
        text = p.display[len(strip):]
    for word, short in ABBREVIATIONS:
        if len(text) <= CAPTION_CHARS:
            break
        text = text.replace(word, short)
    return text


def bipolar(control, p: common.Param):
    """Knobs whose default sits mid-travel draw their ring from the centre."""
    if p.default == 0.5:
        control.set("bipolar", "1")
    return control


def flow(section, parent, params, x, y, w, h, heading=None, strip=None, labels=None):
    """Places the controls of params in rows inside (x, y, w, h): knobs first, then lists,
    then switches, each kind starting a new row; captions drop the prefix strip. Raises
    LayoutError when they overflow."""
    groups = {"knob": [], "combo": [], "switch": []}
    for p in params:
        groups[kind(p)].append(p)
    top = y
    if heading is not None:
        common.label(section, heading, x, y, w, 16, style="heading", parent=parent,
                     title="%s %s Heading" % (section.title, heading))
        top += 18
    for name, (cw, ch) in (("knob", KNOB_CELL), ("combo", COMBO_CELL), ("switch", SWITCH_CELL)):
        items = groups[name]
        if not items:
            continue
        per_row = max(w // cw, 1)
        for i, p in enumerate(items):
            cx = x + (i % per_row) * cw
            cy = top + (i // per_row) * ch
            if name == "knob":
                face = common.KNOB_SIZES["s"]
                bipolar(common.knob(section, p, cx + (cw - face) // 2, cy, size="s",
                                    label=caption(p, strip, labels), parent=parent,
                                    caption_w=cw - 4), p)
            elif name == "combo":
                common.label(section, caption(p, strip, labels), cx, cy, cw - 8, 14, style="caption",
                             parent=parent, title="%s %s Caption" % (section.title, p.name))
                common.combo(section, p, cx, cy + 16, w=cw - 8, parent=parent)
            else:
                common.switch(section, p, cx, cy + 2, label=caption(p, strip, labels), parent=parent)
        top += ((len(items) + per_row - 1) // per_row) * ch
    if top > y + h:
        raise LayoutError("%s: controls need %d px, %d given at (%d, %d)" % (section.title, top - y, h, x, y))
    return top


def tab_pages(section, parent, group_title, pages, x, y, tab_w, tab_h, page_box, tab_step=None):
    """A row of tab buttons and their pages (containers at page_box) switched by one tabbed
    group; the first page is shown first. Returns the page containers."""
    px, py, pw, ph = page_box
    controller = el("tabbed_group", "%s %s Tabs" % (section.title, group_title))
    made = []
    step = tab_step if tab_step is not None else tab_w + 4
    for i, (name, text) in enumerate(pages):
        button = "%s %s Tab" % (section.title, name)
        page = "%s %s Page" % (section.title, name)
        section.add(el("button", button, predefined_style="switch", text=text, text_color="${TEXT}",
                       fontsize=11, x=x + i * step, y=y, w=tab_w, h=tab_h), parent)
        made.append(section.add(el("smartcomponent", page, x=px, y=py, w=pw, h=ph), parent))
        controller.append(el("controller", control=button, component=page))
    controller.append(el("default", idx=0))
    section.action(controller)
    return made


def cell_knob(section, p, x, y, parent):
    """A small knob without a caption: the row and the column name what it sets."""
    control = common.knob(section, p, x, y, size="s", parent=parent)
    parent.remove(parent[-1])
    control.set("w", str(CELL_KNOB))
    control.set("h", str(CELL_KNOB))
    control.set("tooltip", p.display)
    return bipolar(control, p)


def cell_switch(section, p, x, y, parent, w=CELL_SWITCH_W, h=CELL_SWITCH_H):
    """A switch without a caption, sized to its cell."""
    control = common.switch(section, p, x, y, label="", parent=parent)
    control.set("w", str(w))
    control.set("h", str(h))
    control.set("tooltip", p.display)
    return control


def matrix_cell(params, dest, src, what):
    return params["Modulations_Dst%d_Src%d_%s" % (dest, src, what)]


def source_name(p: common.Param) -> str:
    return p.display.split(" to ")[0]


def build_matrix(section, params, page):
    for src in range(1, SOURCES + 1):
        p = matrix_cell(params, 1, src, "Amount")
        common.label(section, source_name(p), COLUMN_X0 + (src - 1) * COLUMN_W - 8, 0, COLUMN_W, 16,
                     style="caption", parent=page, title="%s Matrix Source %d Heading" % (section.title, src))
    pages = [("Matrix Rows %d" % (i + 1), "%d-%d" % (i * ROWS_PER_PAGE + 1, (i + 1) * ROWS_PER_PAGE))
             for i in range(DESTINATIONS // ROWS_PER_PAGE)]
    row_pages = tab_pages(section, page, "Matrix Rows", pages, 8, 232, 52, 18,
                          (0, 18, 740, ROWS_PER_PAGE * ROW_H), tab_step=56)
    for dest in range(1, DESTINATIONS + 1):
        rows = row_pages[(dest - 1) // ROWS_PER_PAGE]
        y = ((dest - 1) % ROWS_PER_PAGE) * ROW_H
        first = matrix_cell(params, dest, 1, "Amount")
        common.label(section, first.group, 8, y, DEST_LABEL_W, CELL_KNOB, parent=rows,
                     title="%s Matrix Destination %d Label" % (section.title, dest))
        for src in range(1, SOURCES + 1):
            x = COLUMN_X0 + (src - 1) * COLUMN_W
            amount = matrix_cell(params, dest, src, "Amount")
            on = matrix_cell(params, dest, src, "Activated")
            cell_knob(section, amount, x, y, rows)
            cell_switch(section, on, x + CELL_KNOB + 4, y + (CELL_KNOB - CELL_SWITCH_H) // 2, rows)


def multiple_params(element, pairs):
    for name, title in pairs:
        element.append(el("multiple_params", param=name, title=title))
    return element


def point_editor_params(prefix, points, sustain=False):
    """The list of a multipoint editor: X and Y of each point, the bends, then the roles the
    editor finds by title. Randomness is per point."""
    pairs = []
    for i in range(1, points + 1):
        pairs += [("%s_PointX%d" % (prefix, i), "PointX%d" % i), ("%s_PointY%d" % (prefix, i), "PointY%d" % i)]
    pairs += [("%s_Tension%d" % (prefix, i), "Bend%d" % i) for i in range(1, points)]
    pairs.append(("%s_LastActivePointIndex" % prefix, "EnvelopLastActivePointIndex"))
    pairs += [("%s_RandomX%d" % (prefix, i), "RandX%d" % i) for i in range(1, points + 1)]
    pairs += [("%s_RandomY%d" % (prefix, i), "RandY%d" % i) for i in range(1, points + 1)]
    if sustain:
        pairs += [("%s_SustainPoint" % prefix, "Function Sustain Point"),
                  ("%s_LoopStartPoint" % prefix, "Function Loop Start")]
    return pairs


# Elements that show the parameters they bind without editing them.
VIEW_ELEMENTS = {"lfoscreen"}


def bound_names(section):
    """The parameters the section's editing controls bind so far."""
    names = set()
    for node in section.components.iter():
        if node.tag in VIEW_ELEMENTS:
            continue
        if node.get("param") and node.tag != "multiple_params":
            names.add(node.get("param"))
        for child in node.findall("multiple_params"):
            names.add(child.get("param"))
    return names


def unbound_controls(section, params):
    """The "control" parameters of params that no component of the section binds yet."""
    taken = bound_names(section)
    return [p for p in params if p.klass == "control" and p.name not in taken]


def build_lfo(section, params, page):
    waveform = params["LFO_Waveform"]
    screen = el("lfoscreen", "%s LFO Screen" % section.title, predefined_style="screen",
                waveforms=",".join(LFO_WAVEFORMS[item] for item in waveform.items),
                fg_color="${ACCENT}", feedback_type="point", x=8, y=4, w=200, h=110)
    multiple_params(screen, [
        ("LFO_Waveform", "Shape"), ("LFO_Unipolar", "Unipolar"), ("LFO_PhaseInit", "Phase"),
        ("LFO_Smooth", "Smooth"), ("LFO_Fade", "Fade"),
        ("LFO_CurrentPhaseFeedback", "PhaseFeedback"), ("LFO_CurrentValueLFeedback", "ValueFeedback"),
    ])
    section.add(screen, page)
    globals_ = [params[n] for n in LFO_GLOBALS if n in params]
    flow(section, page, unbound_controls(section, common.with_prefix(params, "LFO_") + globals_), 216, 4, 520, 246,
         strip="Mod LFO ", labels=LFO_LABELS)


def build_function(section, params, page):
    prefix = "MultiPointEnvelope"
    editor = el("loopable-multipoint-envelope-editor", "%s Function Editor" % section.title,
                predefined_style="screen", segment_color="${ACCENT}", max_points=FUNCTION_POINTS,
                point_color="${TEXT}", pin_color="${TEXT}", loop_color="${ACCENT}", widgets_scale=EDITOR_WIDGETS_SCALE,
                x=8, y=4, w=300, h=150)
    multiple_params(editor, point_editor_params(prefix, FUNCTION_POINTS, sustain=True))
    section.add(editor, page)
    globals_ = [params[n] for n in ("FunctionRateType", "FunctionMode", "FunctionIsPoly") if n in params]
    rest = unbound_controls(section, common.with_prefix(params, prefix + "_") + globals_)
    flow(section, page, [p for p in rest if kind(p) == "switch"], 8, 160, 300, 90, strip="Function ",
         labels=FUNCTION_LABELS)
    flow(section, page, [p for p in rest if kind(p) != "switch"], 316, 4, 420, 246, strip="Function ",
         labels=FUNCTION_LABELS)


def build_curves(section, params, page):
    column_w = 184
    for i, (prefix, heading) in enumerate(CURVES):
        x = i * column_w
        common.label(section, heading, x + 8, 0, column_w - 16, 16, style="heading", parent=page,
                     title="%s %s Heading" % (section.title, prefix))
        editor = el("multipoint-envelope-editor", "%s %s Editor" % (section.title, prefix),
                    predefined_style="screen", segment_color="${ACCENT}", max_points=CURVE_POINTS,
                    point_color="${TEXT}", constrained_last_point=1, widgets_scale=EDITOR_WIDGETS_SCALE,
                    x=x + 8, y=18, w=column_w - 16, h=118)
        multiple_params(editor, point_editor_params(prefix, CURVE_POINTS))
        section.add(editor, page)
        rest = unbound_controls(section, common.with_prefix(params, prefix + "_"))
        flow(section, page, rest, x + 8, 140, column_w - 8, 112, strip=params[prefix + "_Scale"].display[:-len("Scale")])


def build(params):
    section = common.Section("modulation", TITLE, BOX)
    root = section.add(el("smartcomponent", "%s Panel" % TITLE, predefined_style="panel", x=0, y=0,
                          w=BOX[2], h=BOX[3]))
    pages = tab_pages(section, root, "Main", [("Matrix", "Matrix"), ("LFO", "Mod LFO"), ("Function", "Function"),
                                              ("Curves", "Curves")],
                      8, TAB_Y, TAB_W, TAB_H, (0, PAGE_Y, BOX[2], BOX[3] - PAGE_Y))
    common.switch(section, params["Modulations_Enable"], 600, TAB_Y, label="Matrix On", parent=root)
    matrix, lfo, function, curves = pages
    build_matrix(section, params, matrix)
    build_lfo(section, params, lfo)
    build_function(section, params, function)
    build_curves(section, params, curves)
    return section


def matrix_names():
    """Every routing parameter's name, destination by destination."""
    return ["Modulations_Dst%d_Src%d_%s" % (d, s, w) for d in range(1, DESTINATIONS + 1)
            for w in ("Amount", "Activated") for s in range(1, SOURCES + 1)]


GROUP_PATTERN = re.compile(r"^(Modulations_|LFO_|MultiPointEnvelope_|VelocityCurve_|AfterTouchCurve_|"
                           r"ModWheelCurve_|KbdCurve_|FunctionRateType$|FunctionMode$|FunctionIsPoly$|LFORateType$|LFOIsPoly$|"
                           r"LFOMode$|LFOWaveform$)")


def owns(name) -> bool:
    """Whether a parameter belongs to this section's groups."""
    return GROUP_PATTERN.match(name) is not None
