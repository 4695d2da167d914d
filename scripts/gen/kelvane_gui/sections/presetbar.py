"""The preset bar: the logo, the preset loader with previous and next, the browser entry (not yet
available), and the four macros with their names and the panel of their destinations."""

from kelvane_gui import common
from kelvane_gui.common import el

ORDER = 10
STEM = "presetbar"
TITLE = "Preset Bar"
BOX = (0, 0, 1500, 70)

MACROS = 4
# The destinations a macro drives, as the description declares them per macro.
MACRO_ENTRIES = 16

# The multi-part loader and the macro panel find their parts by these names.
LOADER_TITLE = TITLE + " Preset Loader"
LOADER_PART = "PresetMultiLoader_Preset_Single1"
PREVIOUS_PART = "PresetMultiLoader_Button_previous1"
NEXT_PART = "PresetMultiLoader_Button_next1"
MACRO_PANEL = TITLE + " Macro Panel"
MACRO_CONTENT = TITLE + " Macro Content"
ADD_DESTINATION = "Panel Macro Add Destination"

# MIDI learn: a switch of the internal parameter that turns learn on; while it is on, every
# assignable control shows whether a MIDI controller drives it.
LEARN_PARAM = "MIDI Assign"
LEARN_SWITCH = TITLE + " MIDI Learn"

# The editor's size: a menu of the sizes and a grip in the editor's bottom-right corner that
# scales it and snaps to the nearest size on release.
SIZE_PARAM = "GUI Size"
SIZE_MENU = TITLE + " Size Menu"
SIZE_GRIP = TITLE + " Size Grip"
GRIP = 18

LOGO = "images/__SIZE__/logo.png"
LOGO_W, LOGO_H = 180, 40

# Titles the landed widgets look up by fixed names; they cannot carry the section prefix.
WIDGET_NAMED = (
    {LOADER_PART, PREVIOUS_PART, NEXT_PART, ADD_DESTINATION}
    | {"Macro Container %d" % k for k in range(1, MACRO_ENTRIES + 1)}
    | {"Macro Envelope %d Editor" % k for k in range(1, MACRO_ENTRIES + 1)}
)


def has_image(relative):
    return (common.ROOT / "kelvane/resources" / relative.replace("__SIZE__", "100%")).exists()


def logo(section):
    if has_image(LOGO):
        return section.add(el("smartcomponent", TITLE + " Logo", bg_image=LOGO, x=16, y=15,
                              w=LOGO_W, h=LOGO_H))
    return section.add(el("label", TITLE + " Logo", predefined_style="heading", text="KELVANE V",
                          fontsize=24, x=16, y=15, w=LOGO_W, h=LOGO_H))


def step_button(title, text, x):
    return el("button", title, predefined_style="popup-button", text=text, monostable="1",
              x=x, y=0, w=36, h=36)


def preset_loader(section):
    w = 380
    loader = section.add(el("presetmultiloader", LOADER_TITLE, nb_child=1, x=230, y=17, w=w, h=36))
    loader.append(step_button(PREVIOUS_PART, "<", 0))
    loader.append(el("presetloader", LOADER_PART, predefined_style="combo", mode="single",
                     x=42, y=0, w=w - 84, h=36))
    loader.append(step_button(NEXT_PART, ">", w - 36))
    return loader


def size_controls(section):
    """The size menu beside the browser entry; the grip joins the root with the pop-ups, since it
    scales its parent (the whole editor) and follows that parent's corner."""
    section.add(el("combobox", SIZE_MENU, predefined_style="combo", param=SIZE_PARAM,
                   tooltip="Editor size", x=722, y=24, w=84, h=common.COMBO_H))
    section.popup(el("scalecornercomponent", SIZE_GRIP, x=common.GRID_W - GRIP,
                     y=common.GRID_H - GRIP, w=GRIP, h=GRIP, min_scale=0.5))


def macros(section, params):
    row_x = 830
    for m in range(1, MACROS + 1):
        x = row_x + (m - 1) * 140
        common.knob(section, params["__Macro%d" % m], x, 18, size="s", label="")
        section.add(el("textbox-controlled", "%s Macro %d Name" % (TITLE, m), predefined_style="combo",
                       param="__Macro%d_Name" % m, editable="1", x=x + 40, y=24, w=92, h=22))
    section.add(el("button", TITLE + " Macros Button", predefined_style="popup-button", text="Macros",
                   monostable="1", x=1400, y=37, w=84, h=28))


def learn_switch(section):
    section.add(el("buttoncontrolled", LEARN_SWITCH, predefined_style="popup-button", text="Learn",
                   param=LEARN_PARAM, tooltip="MIDI learn", x=1400, y=5, w=84, h=28))


def macro_panel(section):
    w, h = 600, 420
    panel = section.popup(el("toplevel", MACRO_PANEL, predefined_style="popup", close_on_click="1",
                             close_on_escape="1", x=BOX[2] - w - 16, y=BOX[3], w=w, h=h))
    content = el("macro-content-panel", MACRO_CONTENT, x=0, y=0, w=w, h=h)
    panel.append(content)
    content.append(el("label", TITLE + " Macro Panel Heading", predefined_style="heading",
                      text="Macro destinations", x=16, y=10, w=300, h=20))
    column_w = (w - 48) // 2
    for k in range(1, MACRO_ENTRIES + 1):
        column, row = divmod(k - 1, MACRO_ENTRIES // 2)
        container = el("button", "Macro Container %d" % k, predefined_style="popup-button",
                       x=16 + column * (column_w + 16), y=40 + row * 40, w=column_w, h=32)
        container.append(el("smartcomponent", "Macro Envelope %d Editor" % k, predefined_style="screen",
                            x=column_w - 70, y=4, w=64, h=24))
        content.append(container)
    content.append(el("button", ADD_DESTINATION, predefined_style="popup-button", text="Add destination",
                      x=16, y=h - 44, w=160, h=30))
    section.action(el("connect", signal="MouseDownVoid", src=TITLE + " Macros Button",
                      slot="OpenComponentVoid", dest=MACRO_PANEL))
    return panel


def build(params):
    section = common.Section(STEM, TITLE, BOX)
    section.components.set("bg-color", "${PANEL}")
    logo(section)
    preset_loader(section)
    # Browsing arrives with the preset browser; until then its entry is shown, disabled.
    section.add(el("button", TITLE + " Browser Button", predefined_style="popup-button", text="Browse",
                   disable="1", x=622, y=20, w=88, h=30))
    if common.declares(SIZE_PARAM):
        size_controls(section)
    macros(section, params)
    learn_switch(section)
    macro_panel(section)
    return section
