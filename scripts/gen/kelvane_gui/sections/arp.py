"""The arpeggiator and chords section, with the playing keyboard along its foot.

Three tab pages share the space above the keyboard: the arpeggiator's timing, its pattern
settings, and the chord generator, whose 25 note switches are laid out as two octaves of a
piano (the root on the left).
"""

from __future__ import annotations

from kelvane_gui import common
from kelvane_gui.common import el
from kelvane_gui.sections.modulation import cell_switch, flow, kind, tab_pages, unbound_controls

ORDER = 80
TITLE = "Arp"
BOX = (0, 680, 560, 280)

TAB_Y, TAB_W, TAB_H = 4, 86, 20
PAGE_BOX = (0, 28, 560, 188)
KEYBOARD_BOX = (8, 220, 544, 54)

CHORD_KEYS = 25
WHITE_W, WHITE_H = 24, 64
BLACK_W, BLACK_H = 16, 38
BLACK_NOTES = (1, 3, 6, 8, 10)

# The playing keyboard: three octaves from C2 over the 128 note parameters (note n at n + 1).
KEYBOARD_PARAM = "KeyboardNote1"
KEYBOARD_NOTES = 128
KEYBOARD_FIRST = 36
KEYBOARD_KEYS = 37

# The timing page takes the knobs and switches, the pattern page the lists.
TIMING = ("knob", "switch")
# The user scale is a mask of the twelve pitch classes: one cell per note, C on the left.
USER_SCALE = "Arp_UserScale"
SCALE_NOTES = ("C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B")
SCALE_CELL = 20
SCALE_BOX = (8, 162, 12 * 28, 16)
LED_OFF, LED_ON = "images/__SIZE__/led1.png", "images/__SIZE__/led2.png"

# Captions the display names do not give.
LABELS = {"ArpRateType": "Rate Type"}


def chord_keys(section, params, page, x, y):
    """The 25 note switches as piano keys; the black ones stand in front of the white ones."""
    whites, blacks = [], []
    white_index = 0
    for k in range(CHORD_KEYS):
        p = params["ChordGenerator_ChordKey%d" % (k + 1)]
        if k % 12 in BLACK_NOTES:
            key = cell_switch(section, p, x + white_index * WHITE_W - BLACK_W // 2, y, page, BLACK_W, BLACK_H)
            key.set("bg-color", "${BACKGROUND}")
            blacks.append(key)
        else:
            key = cell_switch(section, p, x + white_index * WHITE_W, y, page, WHITE_W - 2, WHITE_H)
            key.set("bg-color", "${TEXT}")
            whites.append(key)
            white_index += 1
    # Black keys last, so that they are drawn over the white ones.
    for key in blacks:
        page.remove(key)
        page.append(key)
    return white_index * WHITE_W


def user_scale(section, p, page):
    """The user scale's twelve note cells, each a bit of the parameter's value."""
    x, y, w, h = SCALE_BOX
    step = (w - h) / 11
    common.label(section, "User Scale", x, y - 16, 80, 14, style="caption", parent=page,
                 title="%s User Scale Caption" % TITLE).set("text-justify", "l")
    for i, note in enumerate(SCALE_NOTES):
        common.label(section, note, x + 96 + round(i * step), y - 16, h, 14, style="caption", parent=page,
                     title="%s User Scale Note %d" % (TITLE, i + 1))
    section.add(el("matrixline", "%s %s Cells" % (section.title, p.name), param=p.name, tooltip=p.display,
                   img_on=LED_ON, img_off=LED_OFF, nb_column=12, mask="0xFFF", x=x + 96, y=y, w=w, h=h), page)


def keyboard(section, params, parent):
    x, y, w, h = KEYBOARD_BOX
    enable = params.get("Keyboard_Enable")
    if enable is not None:
        common.switch(section, enable, x, y + (h - common.SWITCH_H) // 2, label="Keys", parent=parent)
        taken = common.SWITCH_W + common.SWITCH_LABEL_GAP + common.SWITCH_LABEL_W + 4
        x += taken
        w -= taken
    name = "%s Keyboard" % section.title
    board = el("soft-keyboard", name, param=KEYBOARD_PARAM, internal=1, nb_keys=KEYBOARD_KEYS,
               nb_keys_handled=KEYBOARD_NOTES, first_midi_note=0, start_note_offset=KEYBOARD_FIRST,
               x=x, y=y, w=w, h=h)
    whites = sum(1 for n in range(KEYBOARD_FIRST, KEYBOARD_FIRST + KEYBOARD_KEYS) if n % 12 not in BLACK_NOTES)
    white_w = w // whites
    # Narrower than a step, so that the row shows a gap between white keys.
    board.append(el("ibutton", "%s White Key Template" % name, bg_color="${TEXT}", bg_active_color="${ACCENT}",
                    x=0, y=0, w=white_w - 2, h=h))
    board.append(el("ibutton", "%s Black Key Template" % name, bg_color="${BACKGROUND}",
                    bg_active_color="${ACCENT}", x=0, y=0, w=white_w * 2 // 3, h=h * 6 // 10))
    section.add(board, parent)


def build(params):
    section = common.Section("arp", TITLE, BOX)
    root = section.add(el("smartcomponent", "%s Panel" % TITLE, predefined_style="panel", x=0, y=0,
                          w=BOX[2], h=BOX[3]))
    timing, pattern, chords = tab_pages(section, root, "Main",
                                        [("Timing", "Arp"), ("Pattern", "Pattern"), ("Chords", "Chords")],
                                        8, TAB_Y, TAB_W, TAB_H, PAGE_BOX)
    arp = common.with_prefix(params, "Arp_")
    if "ArpRateType" in params:
        arp.append(params["ArpRateType"])
    # The on switch stands beside the tabs, like the matrix's.
    common.switch(section, params["Arp_OffOn"], 380, TAB_Y, label="Arp On", parent=root)
    user_scale(section, params[USER_SCALE], timing)
    controls = unbound_controls(section, arp)
    _, _, pw, ph = PAGE_BOX
    # The timing controls stop above the user scale's caption.
    flow(section, timing, [p for p in controls if kind(p) in TIMING], 8, 4, pw - 16, SCALE_BOX[1] - 16 - 8,
         strip="Arp ")
    flow(section, pattern, [p for p in controls if kind(p) not in TIMING], 8, 4, pw - 16, ph - 8,
         strip="Arp ", labels=LABELS)

    for i, name in enumerate(("ChordGenerator_ChordOn", "ChordGenerator_RecordMode")):
        common.switch(section, params[name], 8, 8 + i * 28, label=params[name].display[len("Chord "):],
                      parent=chords)
    keys_w = chord_keys(section, params, chords, 160, 8)
    common.label(section, "Chord notes above the root, two octaves", 160, 8 + WHITE_H + 4, keys_w, 14,
                 style="caption", parent=chords, title="%s Chord Keys Caption" % TITLE)
    keyboard(section, params, root)
    return section


def owns(name) -> bool:
    """Whether a parameter belongs to this section's groups."""
    return name.startswith(("Arp_", "ChordGenerator_")) or name in ("ArpRateType", "Keyboard_Enable")
