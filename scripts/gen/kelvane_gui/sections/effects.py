"""The effects section: the three effect slots, each with its type selector and one panel per type.

The slots run in a fixed order (FX1, FX2, FX3) and share the box through slot tabs. A slot page
holds the slot's own settings on the left and, on the right, one panel per effect type, stacked;
a tabbed group bound to the slot's type parameter shows the panel of the selected type, so the
type selector is the only thing that chooses what is shown. A type panel holds the type's screen
and an editing control for every other parameter of the type, spread over pages of 18 cells
when they do not fit at once.

A parameter that a screen's drags edit (bound in both its shown and its edited role) has no
other editing control. A role the screen only shows is left unbound wherever the screen allows
it; where the screen needs it bound (the reverb's damping), the parameter still keeps a control
of its own.
"""

from __future__ import annotations

import math
import re
import xml.etree.ElementTree as ET

from .. import binding_walk, common

ORDER = 90
STEM = "effects"
TITLE = "Effects"
BOX = (560, 680, 940, 280)

SLOTS = ("FX1", "FX2", "FX3")

# Effect types in the order of the slot's type parameter (index 0 is "no effect"): the
# parameter group of the type, the name used in titles, and the screen.
TYPES = (
    ("Reverb", "Reverb"),
    ("Delay", "Delay"),
    ("Tape Echo", "TapeEcho"),
    ("Octaver Delay", "OctaverDelay"),
    ("Chorus", "Chorus"),
    ("Corvel Chorus", "CorvelChorus"),
    ("Flanger", "Flanger"),
    ("Phaser", "Phaser"),
    ("Compressor", "Compressor"),
    ("Multiband Compressor", "MultibandCompressor"),
    ("Bit Crusher", "BitCrusher"),
    ("Multi Mode Filter", "MultiModeFilter"),
    ("Param Eq", "ParamEq"),
    ("Stereo Pan", "StereoPan"),
    ("Distortion", "Distortion"),
    ("Flanger Bel Lite", "FlangerBelLite"),
)


def _pair(view, control, suffix):
    return [(view, suffix), (control, suffix)]


def _multiband_roles():
    roles = []
    for band in ("Low", "Mid", "High"):
        for side in ("Below", "Above"):
            roles.append(("%s-%s-thresh" % (band.lower(), side.lower()),
                          "MultibandCompressor_Compressor%s_Threshold%s" % (band, side)))
            roles.append(("%s-%s-ratio" % (band.lower(), side.lower()),
                          "MultibandCompressor_Compressor%s_Ratio%s" % (band, side)))
    return roles


# Per type: the screen element and its bound roles as (role title, parameter name after the
# slot prefix). A role of None binds by position (the equaliser reads its list in order).
SCREENS = {
    # Its drags edit the size and the decay; its fill shows the damping, which keeps its knob.
    "Reverb": ("reverbscreen", [("Size", "Reverb_E_Size")]
               + _pair("DecayView", "DecayControl", "Reverb_Decay")
               + [("Damping", "Reverb_Damping")]),
    "Delay": ("delayscreen", _pair("TimeView", "TimeControl", "Delay_DelayTimeMs")
              + _pair("FeedbackView", "FeedbackControl", "Delay_Feedback")),
    "TapeEcho": ("delayscreen", _pair("TimeView", "TimeControl", "TapeEcho_DelayTime")
                 + _pair("FeedbackView", "FeedbackControl", "TapeEcho_Intensity")),
    "OctaverDelay": ("pitchshiftdelayscreen",
                     _pair("TimeView", "TimeControl", "OctaverDelay_DelayTimeMs")
                     + _pair("PitchShift", "PitchShiftControl", "OctaverDelay_PitchShift")),
    "Chorus": ("corvelchorusscreen", _pair("RateHzView", "RateHzControl", "Chorus_Freq")
               + _pair("DepthView", "DepthControl", "Chorus_Depth")),
    "CorvelChorus": ("corvelchorusscreen",
                     _pair("RateHzView", "RateHzControl", "CorvelChorus_RateHz")
                     + _pair("DepthView", "DepthControl", "CorvelChorus_DepthMs")),
    "Flanger": ("flangerscreen", _pair("DelayView", "DelayControl", "Flanger_MinDelay")
                + _pair("FeedbackView", "FeedbackControl", "Flanger_Chorus_Feedback")),
    "Phaser": ("filterscreen_phaser", _pair("Cutoff", "Cutoff_Cont", "Phaser_Freq")
               + [("Order", "Phaser_NPoles")]),
    "Compressor": ("compressorscreen",
                   _pair("ThresholdView", "ThresholdControl", "Compressor_Threshold")
                   + _pair("RatioView", "RatioControl", "Compressor_Ratio")),
    "MultibandCompressor": ("multibandcompscreen", _multiband_roles()),
    "BitCrusher": ("bitcrusherscreen",
                   _pair("BitDepthView", "BitDepthControl", "BitCrusher_Bitdepth")
                   + _pair("DownSampleView", "DownSampleControl", "BitCrusher_Downsample")),
    "MultiModeFilter": ("filterscreen_multimode",
                        _pair("Cutoff", "Cutoff_Cont", "MultiModeFilter_Freq")
                        + _pair("Resonance", "Resonance_Cont", "MultiModeFilter_Q")),
    # Low shelf (frequency, gain, on), three peaks (frequency, gain, Q, on), high shelf.
    "ParamEq": ("param-eq", [(None, "ParamEq_%s%d" % (kind, band))
                             for band, kinds in ((1, ("Cutoff", "Gain", "On")),
                                                 (2, ("Cutoff", "Gain", "Q", "On")),
                                                 (3, ("Cutoff", "Gain", "Q", "On")),
                                                 (4, ("Cutoff", "Gain", "Q", "On")),
                                                 (5, ("Cutoff", "Gain", "On")))
                             for kind in kinds]),
    "StereoPan": ("stereopanscreen", _pair("View", "Control", "StereoPan_Amount")),
    "Distortion": ("multidistscreen", _pair("View", "Control", "Distortion_Drive")),
    "FlangerBelLite": ("flangerscreen",
                       _pair("DelayView", "DelayControl", "FlangerBelLite_ManualRange")
                       + _pair("FeedbackView", "FeedbackControl", "FlangerBelLite_Regen")),
}

# The slot's own settings, in the order of its strip.
SLOT_SWITCHES = ("Bypass", "RoutingMode", "CopyOnBypass", "CrossfadeOnBypass",
                 "FadeOnModuleChange")
SLOT_KNOBS = ("SendLevel", "Dry_Wet")

# Geometry, in reference units local to the box; the frame leaves the editor's background
# showing between the sections.
INSET = 4
FRAME_W, FRAME_H = BOX[2] - 2 * INSET, BOX[3] - 2 * INSET
PAGE_Y = 32
PAGE_H = FRAME_H - PAGE_Y
STRIP_W = 196
TYPE_X = STRIP_W + 4
TYPE_W = FRAME_W - TYPE_X - 4
SCREEN_W, SCREEN_H = 210, 150
GRID_X = SCREEN_W + 10
CELL_W, CELL_H = 84, 76
GRID_COLS = (TYPE_W - GRID_X) // CELL_W
GRID_ROWS = PAGE_H // CELL_H
CELLS_PER_PAGE = GRID_COLS * GRID_ROWS
TAB_STYLE = "effects-tab"
# The colours of the screens drawn over a backdrop: curve, guide lines, fills, ghost waves.
SCREEN_STYLE = "effect-screen"
# The screens that draw their box's background themselves.
OWN_BACKGROUND = ("filterscreen_phaser", "filterscreen_multimode", "param-eq")
TAB_H, TAB_GAP, TABS_PER_ROW = 20, 4, 4
CAPTION_W = CELL_W - 4

# Page names of the blocks inside a type.
BLOCK_LABELS = {
    "MultibandSplitter": "Split",
    "CompressorLow": "Low",
    "CompressorMid": "Mid",
    "CompressorHigh": "High",
    "PitchShiftDelay1": "Line 1",
    "PitchShiftDelay2": "Line 2",
    "MultiModeFilter": "Filter",
    "MultiDist": "Multi",
    "Waveshaper": "Shaper",
    "Wavefolder": "Folder",
    "E": "Core",
}
# Blocks shown on the page of another block.
BLOCK_ALIASES = {"LFOSimple": "LFO"}

EDITOR_CLASSES = ("control",)
VIEW_CLASSES = ("display",)


def _caption(p: common.Param, slot, words) -> str:
    text = p.display
    for prefix in (slot + " ", words + " "):
        if text.startswith(prefix):
            text = text[len(prefix):]
    return text or p.name


def _words(camel):
    """The words of a name part written in camel case ("CompressorLow": Compressor, Low)."""
    return re.findall(r"[A-Z]+(?![a-z])|[A-Z]?[a-z]+|[0-9]+", camel)


def _block(p, slot, type_name):
    """The block of the type a parameter belongs to ("CompressorLow"), "" for the type's own."""
    rest = p.name[len("%s_%s_" % (slot, type_name)):]
    block = rest.split("_", 1)[0] if "_" in rest.strip("_") else ""
    return BLOCK_ALIASES.get(block, block)


def _page_label(block):
    if not block:
        return "Main"
    return BLOCK_LABELS.get(block, " ".join(_words(block)))


def _cell(section, p, text, index, parent):
    """One parameter's control in cell index of a page grid."""
    col, row = index % GRID_COLS, index // GRID_COLS
    cx, cy = col * CELL_W, row * CELL_H
    if p.klass in VIEW_CLASSES:
        section.add(common.el("led", section.unique_title("%s %s Led" % (section.title, p.name)),
                              param=p.name, x=cx + (CELL_W - 12) // 2, y=cy + 14, w=12, h=12,
                              bg_color="${SCREEN_BG}", fg_color="${ACCENT}", tooltip=p.display),
                    parent)
    elif len(p.items) == 2:
        common.switch(section, p, cx + (CELL_W - common.SWITCH_W) // 2, cy + 12, label="",
                      parent=parent).set("tooltip", p.display)
    elif len(p.items) > 2:
        common.combo(section, p, cx + 4, cy + 10, w=CELL_W - 8,
                     parent=parent).set("tooltip", p.display)
    else:
        common.knob(section, p, cx + (CELL_W - common.KNOB_SIZES["s"]) // 2, cy + 2, size="s",
                    label=text, parent=parent)
        return
    common.label(section, text, cx + (CELL_W - CAPTION_W) // 2, cy + 38, CAPTION_W,
                 common.CAPTION_H, style="caption",
                 title="%s %s Caption" % (section.title, p.name), parent=parent)


def _screen(section, slot, type_name, params, parent):
    """The type's screen; returns the names of the parameters its drags edit (a parameter it only
    shows keeps a control of its own)."""
    element, roles = SCREENS[type_name]
    title = "%s %s %s Screen" % (section.title, slot, type_name)
    if element in OWN_BACKGROUND:
        screen = common.el(element, title, predefined_style="screen", x=0, y=0, w=SCREEN_W,
                           h=SCREEN_H)
        if element == "param-eq":
            screen.set("color", "${ACCENT}")
        else:
            screen.set("fg-color", "${ACCENT}")
            screen.set("alpha-color", "mix(${SCREEN_BG},${ACCENT},0.35)")
    else:
        # The other screens draw only their curve and guide lines (in their foreground and
        # background colours): the screen's box is a backdrop under them.
        section.add(common.el("smartcomponent", title + " Backdrop", predefined_style="screen",
                              x=0, y=0, w=SCREEN_W, h=SCREEN_H), parent)
        screen = common.el(element, title, predefined_style=SCREEN_STYLE, x=0, y=0,
                           w=SCREEN_W, h=SCREEN_H)
    bound = []
    for role, suffix in roles:
        name = "%s_%s" % (slot, suffix)
        if name not in params:
            raise KeyError("%s screen of %s: no parameter %s" % (element, slot, name))
        screen.append(common.el("multiple_params", role, param=name))
        shown_only = role is not None and not binding_walk.Binding(name, "", element, role).editing
        if name not in bound and not shown_only:
            bound.append(name)
    section.add(screen, parent)
    return bound


def _pages(members, slot, group, type_name):
    """The type's parameters as pages: one per block (the type's own first), a block longer
    than a page split into numbered pages; each page as (label, [(param, caption)])."""
    blocks = {}
    for p in members:
        blocks.setdefault(_block(p, slot, type_name), []).append(p)
    pages = []
    for block in sorted(blocks, key=lambda b: b != ""):
        drop = set(_words(block))
        cells = []
        for p in blocks[block]:
            words = _caption(p, slot, group).split()
            while len(words) > 1 and words[0] in drop:
                words.pop(0)
            cells.append((p, " ".join(words)))
        count = math.ceil(len(cells) / CELLS_PER_PAGE)
        for n in range(count):
            label = _page_label(block) + (" %d" % (n + 1) if count > 1 else "")
            pages.append((label, cells[n * CELLS_PER_PAGE:(n + 1) * CELLS_PER_PAGE]))
    return pages or [("Main", [])]


def _type_panel(section, params, slot, group, type_name, parent):
    """The panel of one type: its screen, then its other parameters over one or more pages."""
    title = "%s %s %s Panel" % (section.title, slot, type_name)
    panel = section.add(common.el("smartcomponent", section.unique_title(title),
                                  x=TYPE_X, y=0, w=TYPE_W, h=PAGE_H), parent)
    members = [p for p in params.values()
               if p.parent_group == "Effect %s" % slot[2:] and p.group == group
               and p.klass in EDITOR_CLASSES + VIEW_CLASSES]
    bound = set(_screen(section, slot, type_name, params, panel))
    pages = _pages([p for p in members if p.name not in bound], slot, group, type_name)
    group_el = common.el("tabbed_group", "%s %s %s Pages" % (section.title, slot, type_name))
    per_row = min(len(pages), TABS_PER_ROW)
    tab_w = (SCREEN_W - (per_row - 1) * TAB_GAP) // per_row
    for number, (label_text, cells) in enumerate(pages):
        page_title = "%s %s %s Page %d" % (section.title, slot, type_name, number + 1)
        page_el = section.add(common.el("smartcomponent", page_title, x=GRID_X, y=0,
                                        w=TYPE_W - GRID_X, h=PAGE_H), panel)
        for index, (p, text) in enumerate(cells):
            _cell(section, p, text, index, page_el)
        if len(pages) > 1:
            button = "%s %s %s Page %d Tab" % (section.title, slot, type_name, number + 1)
            row, col = divmod(number, TABS_PER_ROW)
            section.add(common.el("button", button, predefined_style=TAB_STYLE, text=label_text,
                                  tooltip=label_text, x=col * (tab_w + TAB_GAP),
                                  y=SCREEN_H + 8 + row * (TAB_H + TAB_GAP), w=tab_w, h=TAB_H),
                        panel)
            group_el.append(common.el("controller", control=button, component=page_title))
    if len(pages) > 1:
        group_el.append(common.el("default", idx=0))
        section.action(group_el)
    return title


def _slot_page(section, params, slot, index, parent):
    page_title = "%s %s Page" % (section.title, slot)
    page = section.add(common.el("smartcomponent", page_title, x=0, y=PAGE_Y, w=FRAME_W,
                                 h=PAGE_H), parent)
    strip = section.add(common.el("smartcomponent", "%s %s Strip" % (section.title, slot),
                                  x=8, y=0, w=STRIP_W - 8, h=PAGE_H), page)
    common.combo(section, params["%s_ModuleType" % slot], 0, 4, w=STRIP_W - 16, parent=strip)
    for row, suffix in enumerate(SLOT_SWITCHES):
        common.switch(section, params["%s_%s" % (slot, suffix)], 0, 34 + row * 24,
                      label=_caption(params["%s_%s" % (slot, suffix)], slot, ""), parent=strip)
    for col, suffix in enumerate(SLOT_KNOBS):
        p = params["%s_%s" % (slot, suffix)]
        common.knob(section, p, 20 + col * 90, 156, size="s",
                    label=_caption(p, slot, "").replace("_", " "), parent=strip)
    # Engine feedback of the slot itself (the mix in effect) shows as lights under the knobs.
    placed = {"%s_%s" % (slot, s) for s in ("ModuleType",) + SLOT_SWITCHES + SLOT_KNOBS}
    type_groups = {group for group, _ in TYPES}
    feedback = [p for p in params.values()
                if p.parent_group == "Effect %s" % slot[2:] and p.group not in type_groups
                and p.name not in placed and p.klass in EDITOR_CLASSES + VIEW_CLASSES]
    for n, p in enumerate(feedback):
        if p.klass not in VIEW_CLASSES:
            raise ValueError("%s: no place for the slot setting %s" % (slot, p.name))
        x = n * 90
        section.add(common.el("led", section.unique_title("%s %s Led" % (section.title, p.name)),
                              param=p.name, x=x + 54, y=PAGE_H - 30, w=12, h=12,
                              bg_color="${SCREEN_BG}", fg_color="${ACCENT}", tooltip=p.display),
                    strip)
        common.label(section, _caption(p, slot, ""), x, PAGE_H - 16, 120, common.CAPTION_H,
                     style="caption", title="%s %s Caption" % (section.title, p.name),
                     parent=strip)
    off_title = "%s %s Off Panel" % (section.title, slot)
    off = section.add(common.el("smartcomponent", off_title, x=TYPE_X, y=0, w=TYPE_W,
                                h=PAGE_H), page)
    common.label(section, "No effect in this slot", 0, SCREEN_H // 2, SCREEN_W, 20,
                 title="%s %s Off Label" % (section.title, slot), parent=off)
    panels = [off_title]
    for group, type_name in TYPES:
        panels.append(_type_panel(section, params, slot, group, type_name, page))
    selector = common.el("tabbed_group", "%s %s Types" % (section.title, slot))
    for panel_title in panels:
        selector.append(common.el("controller", component=panel_title))
    # The page follows the parameter; the index only satisfies the first selection.
    selector.append(common.el("default", param="%s_ModuleType" % slot, idx=0))
    section.action(selector)
    return page_title


def build(params) -> common.Section:
    section = common.Section(STEM, TITLE, BOX)
    section.style(common.el("predefined-style", TAB_STYLE, bg_color="${SCREEN_BG}",
                            bg_active_color="${ACCENT}", text_color="${TEXT}", border=1,
                            border_color="${TEXT_DIM}", rounded_corners=1,
                            rounded_corners_size=4, fontsize=12))
    section.style(common.el("predefined-style", SCREEN_STYLE, fg_color="${ACCENT}",
                            bg_color="${TEXT_DIM}", border_color="${TEXT_DIM}",
                            alpha_color="${ACCENT}",
                            depth_color="mix(${SCREEN_BG},${ACCENT},0.6)"))
    frame = section.add(common.el("smartcomponent", "%s Frame" % TITLE, predefined_style="panel",
                                  x=INSET, y=INSET, w=FRAME_W, h=FRAME_H))
    common.label(section, TITLE, 8, 6, 90, 18, style="heading",
                 title="%s Heading" % TITLE, parent=frame)
    common.switch(section, params["FX_Enable"], 100, 5, parent=frame)
    common.switch(section, params["FX_Routing"], 250, 5, parent=frame)
    slots = common.el("tabbed_group", "%s Slots" % TITLE)
    for index, slot in enumerate(SLOTS):
        tab = "%s %s Tab" % (TITLE, slot)
        section.add(common.el("button", tab, predefined_style=TAB_STYLE, text=slot,
                              x=420 + index * 80, y=4, w=72, h=22), frame)
        page = _slot_page(section, params, slot, index, frame)
        slots.append(common.el("controller", control=tab, component=page))
    slots.append(common.el("default", idx=0))
    section.action(slots)
    return section
