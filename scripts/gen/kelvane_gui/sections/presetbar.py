"""The preset bar: the logo, the preset loader with previous and next, the preset toolbar's list
entry (the toolbar browser of the current instrument's presets by category), save, favourite and
settings menu, the browser entry (disabled while the browser cannot be built), the four macros
with their names and the panel of their destinations, and MIDI learn: the learn switch, the menu
of MIDI configurations with the current one's name, and the page of the assignments."""

from kelvane_gui import common
from kelvane_gui.common import el
from kelvane_gui.sections import browser

ORDER = 10
STEM = "presetbar"
TITLE = "Preset Bar"
BOX = (0, 0, common.GRID_W, common.PRESET_BAR_H)

MACROS = 4
# The destinations a macro drives, as the description declares them per macro.
MACRO_ENTRIES = 16

# The multi-part loader and the macro panel find their parts by these names.
LOADER_TITLE = TITLE + " Preset Loader"
LOADER_PART = "PresetMultiLoader_Preset_Single1"
PREVIOUS_PART = "PresetMultiLoader_Button_previous1"
NEXT_PART = "PresetMultiLoader_Button_next1"
# The preset toolbar finds its five buttons by these names; it shows its preset button (which
# opens the toolbar browser), its favourite and its settings menu here (the loader shows the
# name and steps), with a save button beside them that calls its "Save" slot. The builder and
# the tutorial runner look the toolbar up by its fixed name.
TOOLBAR = "ToolbarPreset"
TOOLBAR_SAVE = TITLE + " Save"
TOOLBAR_NAME_PART = "Toolbar_Preset_Preset"
TOOLBAR_SETTINGS_PART = "Toolbar_Settings_Button"
TOOLBAR_NEXT_PART = "Toolbar_Preset_Next"
TOOLBAR_PREVIOUS_PART = "Toolbar_Preset_Previous"
TOOLBAR_FAVORITE_PART = "Toolbar_Preset_Favorite"
TOOLBAR_PARTS = (TOOLBAR_NAME_PART, TOOLBAR_SETTINGS_PART, TOOLBAR_NEXT_PART, TOOLBAR_PREVIOUS_PART,
                 TOOLBAR_FAVORITE_PART)
# The toolbar's preset button opens the pop-up it finds by this name, which holds the toolbar
# browser: "All", "Filter" and the type folders in the first column, their presets in the second.
TOOLBAR_POPUP = "PresetToolbarPopup Container"
TOOLBAR_BROWSER = TITLE + " Toolbar Browser"
TOOLBAR_BROWSER_PARTS = tuple(TOOLBAR_BROWSER + " " + p for p in ("Columns", "List", "Item",
                                                                     "Separator"))
# Two columns: categories, then the chosen category's presets.
BROWSER_COLUMN_W, BROWSER_COLUMN_H = 200, 336
BROWSER_ROW_H = 24
BROWSER_MARGIN = 8
# The macro content panel finds the pop-up by this name among the editor's components, and the
# add-destination button inside it.
MACRO_PANEL = "macroPanel"
MACRO_CONTENT = TITLE + " Macro Content"
ADD_DESTINATION = "Panel Macro Add Destination"
# Each destination's container: its name, the range knobs bound to the destination's minimum and
# maximum, the slider showing the value the macro gives it, and its envelope editor.
MACRO_MIN = "Macro Min %d Knob"
MACRO_MAX = "Macro Max %d Knob"
MACRO_VIEW = "Macro Envelope %d Macro View"
MACRO_ENVELOPE = "Macro Envelope %d Editor"

# MIDI learn: a switch of the internal parameter that turns learn on; while it is on, every
# assignable control shows whether a MIDI controller drives it.
LEARN_PARAM = "MIDI Assign"
LEARN_SWITCH = TITLE + " MIDI Learn"

# MIDI configurations: the configuration widget finds its menu button and name label among its
# children, and its save popup and the shared message popup among the editor's components.
MIDI_CONFIG = TITLE + " MIDI Config"
MIDI_MENU_PART = "Toolbar_MidiConfig_MidiMenu"
MIDI_NAME_PART = "Toolbar_MidiConfig_ConfigName"
MIDI_SAVE_POPUP = "MidiSavePopup"
MIDI_SAVE_TITLE = "MidiConfig_Save Title"
MIDI_SAVE_EDITOR = "Save MidiConfig Name Editor"
MIDI_SAVE_HINT = "Save MidiConfig Name Label"
MIDI_SAVE_BUTTONS = tuple("MidiConfig Save Buttons " + b for b in ("Ok", "Cancel", "Discard"))
# Imported and exported configurations.
MIDI_EXTENSION = "kvmidi"
# The page of the assignments: the list's header over the list, one row per assigned control.
MIDI_PAGE = TITLE + " MIDI Page"
MIDI_PAGE_BUTTON = TITLE + " MIDI Page Button"
MIDI_ASSIGN_FROM_LIST = "Midi Assign From List"
MIDI_LIST = TITLE + " MIDI Assignment List"
MIDI_LIST_HEADER = TITLE + " MIDI Assignment List Header"

# The editor's size: a menu of the sizes and a grip in the editor's bottom-right corner that
# scales it and snaps to the nearest size on release.
SIZE_PARAM = "GUI Size"
SIZE_MENU = TITLE + " Size Menu"
SIZE_GRIP = TITLE + " Size Grip"
GRIP = 18

# The controller writes the parameter a hardware knob moved (its name and value) here, under the
# loader and the toolbar, and clears it when the controller's display ends.
HARDWARE_INFO = "Hardware Info Text"

LOGO = "images/__SIZE__/logo.png"
LOGO_W, LOGO_H = 180, 40

# Titles the landed widgets look up by fixed names; they cannot carry the section prefix.
WIDGET_NAMED = (
    {LOADER_PART, PREVIOUS_PART, NEXT_PART, ADD_DESTINATION, MACRO_PANEL}
    | {name % k for name in ("Macro Container %d", MACRO_MIN, MACRO_MAX, MACRO_VIEW, MACRO_ENVELOPE)
       for k in range(1, MACRO_ENTRIES + 1)}
    | {MIDI_MENU_PART, MIDI_NAME_PART, MIDI_SAVE_POPUP, MIDI_SAVE_TITLE, MIDI_SAVE_EDITOR,
       MIDI_SAVE_HINT}
    | set(MIDI_SAVE_BUTTONS)
    | set(TOOLBAR_PARTS)
    | {TOOLBAR, TOOLBAR_POPUP}
    | {HARDWARE_INFO}
    | {MIDI_ASSIGN_FROM_LIST}
)

# The bar from left to right: logo, loader, browser entry, size menu, the macros, then a block of
# two rows: the MIDI configuration over the learn switch, the assignment page's entry and the
# macro panel's entry.
LOADER_X, LOADER_W = 216, 214
TOOLBAR_X, TOOLBAR_W = 436, 150
# The toolbar's list entry, left of its save button: a glyph as wide as the step buttons.
LIST_W = 36
LIST_GLYPH = "images/__SIZE__/list.png"
CLEAR = "00000000"
BROWSER_X, BROWSER_W = 588, 70
SIZE_X, SIZE_W = 664, 66
MACROS_X, MACRO_PITCH = 736, 128
MACRO_NAME_W = 84
BLOCK_X, BLOCK_W = 1260, 224
ROW_H = 28
ROWS_Y = (5, 37)
BLOCK_BUTTON_W, BLOCK_GAP = 70, 7


def has_image(relative):
    return (common.ROOT / "kelvane/resources" / relative.replace("__SIZE__", "100%")).exists()


# The logo and the hardware line take no clicks: a click there is one on the bar's background.
PASSIVE = dict(intercept_mouse="0")


def logo(section):
    if has_image(LOGO):
        return section.add(el("smartcomponent", TITLE + " Logo", bg_image=LOGO, **PASSIVE, x=16,
                              y=15, w=LOGO_W, h=LOGO_H))
    return section.add(el("label", TITLE + " Logo", predefined_style="heading", text="KELVANE V",
                          fontsize=24, **PASSIVE, x=16, y=15, w=LOGO_W, h=LOGO_H))


def hardware_info(section):
    w = TOOLBAR_X + TOOLBAR_W - LOADER_X
    return section.add(el("label", HARDWARE_INFO, predefined_style="caption", text_justify="l",
                          **PASSIVE, x=LOADER_X, y=54, w=w, h=14))


def step_button(title, text, x):
    return el("button", title, predefined_style="popup-button", text=text, monostable="1",
              x=x, y=0, w=36, h=36)


def preset_loader(section):
    w = LOADER_W
    loader = section.add(el("presetmultiloader", LOADER_TITLE, nb_child=1, x=LOADER_X, y=17, w=w,
                            h=36))
    loader.append(step_button(PREVIOUS_PART, "<", 0))
    loader.append(el("presetloader", LOADER_PART, predefined_style="combo", mode="single",
                     x=42, y=0, w=w - 84, h=36))
    loader.append(step_button(NEXT_PART, ">", w - 36))
    return loader


def preset_toolbar(section):
    """The toolbar with its list entry, save button, favourite switch and settings menu; the step
    buttons it requires stay hidden, since the loader beside it steps. Its preset button is the
    list entry: with the toolbar browser's pop-up declared, a click opens that pop-up."""
    toolbar = section.add(el("browser_toolbar_preset", TOOLBAR, x=TOOLBAR_X, y=17, w=TOOLBAR_W,
                             h=36))
    for part in (TOOLBAR_PREVIOUS_PART, TOOLBAR_NEXT_PART):
        toolbar.append(el("button", part, hide="1", x=0, y=0, w=TOOLBAR_W, h=36))
    # The toolbar writes the preset's name into this button and its title; the loader beside
    # it already shows that name, so the button paints its list glyph and not the text, and
    # the name still reaches a screen reader through the title.
    toolbar.append(el("button", TOOLBAR_NAME_PART, predefined_style="popup-button", text="",
                      text_color=CLEAR, bg_image=LIST_GLYPH, monostable="1",
                      tooltip="Presets by category", x=0, y=0, w=LIST_W, h=36))
    x = LIST_W + 4
    toolbar.append(el("button", TOOLBAR_SAVE, predefined_style="popup-button", text="Save",
                      monostable="1", tooltip="Save the preset", x=x, y=0, w=46, h=36))
    toolbar.append(el("button", TOOLBAR_FAVORITE_PART, predefined_style="popup-button", text="Fav",
                      tooltip="Favourite", x=x + 50, y=0, w=28, h=36))
    toolbar.append(el("button", TOOLBAR_SETTINGS_PART, predefined_style="popup-button", text="...",
                      tooltip="Preset and editor settings", x=x + 82, y=0, w=28, h=36))
    section.action(el("connect", signal="MouseDownVoid", src=TOOLBAR_SAVE, slot="Save",
                      dest=TOOLBAR))
    # The settings menu's "About" opens the about panel through the editor's root view.
    section.action(el("connect", signal="OpenAbout", src=TOOLBAR, slot="OpenAbout",
                      dest="View Component"))
    return toolbar


def toolbar_browser(section):
    """The pop-up under the toolbar that its preset button opens: the toolbar browser over the
    current instrument's presets, one column per level, made from the declared column and row.
    Opening the pop-up shows the browser, which builds its tree anew for the current preset as it
    opens; the browser hides itself once a preset is chosen (or on Escape), which closes the
    pop-up."""
    columns_w = 2 * BROWSER_COLUMN_W
    w, h = columns_w + 2 * BROWSER_MARGIN, BROWSER_COLUMN_H + 2 * BROWSER_MARGIN
    popup = section.popup(el("toplevel", TOOLBAR_POPUP, predefined_style="popup",
                             close_on_click="1", close_on_escape="1", center_on_opening="0",
                             x=TOOLBAR_X, y=BOX[3], w=w, h=h))
    columns, column, item, separator = TOOLBAR_BROWSER_PARTS
    browser = el("MCBToolbarBrowser", TOOLBAR_BROWSER, list_container=columns, list_template=column,
                 item_template=item, separator_template=separator, animation_duration_ms=0,
                 x=BROWSER_MARGIN, y=BROWSER_MARGIN, w=columns_w, h=BROWSER_COLUMN_H)
    popup.append(browser)
    browser.append(el("smartcomponent", columns, x=0, y=0, w=columns_w, h=BROWSER_COLUMN_H))
    browser.append(el("MCBBrowserListContainer", column, bg_color="${SCREEN_BG}", x=0, y=0,
                      w=BROWSER_COLUMN_W, h=BROWSER_COLUMN_H))
    browser.append(el("MCBBrowsertextitem", item, font=common.TEXT_FONT,
                      fontsize=common.TEXT_SIZES["label"], text_justify="l",
                      bg_color="${SCREEN_BG}", text_color="${TEXT}", hover_color="${PANEL}",
                      bg_active_color="${ACCENT}", text_color_active="${BACKGROUND}",
                      bg_color_pre_selected="${PANEL}", text_color_pre_selected="${ACCENT}",
                      x=0, y=0, w=BROWSER_COLUMN_W, h=BROWSER_ROW_H))
    browser.append(el("MCBSeparator", separator, bg_color="${BACKGROUND}", x=0, y=0,
                      w=BROWSER_COLUMN_W, h=1))
    section.action(el("connect", signal="OpenFinished", src=TOOLBAR_POPUP,
                      slot="OpenComponentVoid", dest=TOOLBAR_BROWSER))
    section.action(el("connect", signal="SwitchToNotVisible", src=TOOLBAR_BROWSER,
                      slot="CloseComponentVoid", dest=TOOLBAR_POPUP))
    return popup


def size_controls(section):
    """The size menu beside the browser entry; the grip joins the root with the pop-ups, since it
    scales its parent (the whole editor) and follows that parent's corner."""
    section.add(el("combobox", SIZE_MENU, predefined_style="combo", param=SIZE_PARAM,
                   tooltip="Editor size", x=SIZE_X, y=24, w=SIZE_W, h=common.COMBO_H))
    section.popup(el("scalecornercomponent", SIZE_GRIP, x=common.GRID_W - GRIP,
                     y=common.GRID_H - GRIP, w=GRIP, h=GRIP, min_scale=0.5))


def block_button_x(k):
    """The left edge of the k-th button of the block's lower row."""
    return BLOCK_X + k * (BLOCK_BUTTON_W + BLOCK_GAP)


def macros(section, params):
    for m in range(1, MACROS + 1):
        x = MACROS_X + (m - 1) * MACRO_PITCH
        common.knob(section, params["__Macro%d" % m], x, 18, size="s", label="")
        section.add(el("textbox-controlled", "%s Macro %d Name" % (TITLE, m), predefined_style="combo",
                       param="__Macro%d_Name" % m, editable="1", x=x + 40, y=24, w=MACRO_NAME_W, h=22))
    section.add(el("button", TITLE + " Macros Button", predefined_style="popup-button", text="Macros",
                   monostable="1", x=block_button_x(2), y=ROWS_Y[1], w=BLOCK_W - 2 * (
                       BLOCK_BUTTON_W + BLOCK_GAP), h=ROW_H))


def learn_switch(section):
    section.add(el("buttoncontrolled", LEARN_SWITCH, predefined_style="popup-button", text="Learn",
                   param=LEARN_PARAM, tooltip="MIDI learn", x=block_button_x(0), y=ROWS_Y[1],
                   w=BLOCK_BUTTON_W, h=ROW_H))


def midi_config(section):
    """The menu of MIDI configurations with the current one's name beside it, and the popup
    that names a configuration to save (hidden until the menu asks for it)."""
    config = section.add(el("toolbar_midi_config", MIDI_CONFIG, extension=MIDI_EXTENSION,
                            x=BLOCK_X, y=ROWS_Y[0], w=BLOCK_W, h=ROW_H))
    config.append(el("button", MIDI_MENU_PART, predefined_style="popup-button", text="MIDI",
                     monostable="1", tooltip="MIDI configurations", x=0, y=0, w=BLOCK_BUTTON_W,
                     h=ROW_H))
    name_x = BLOCK_BUTTON_W + BLOCK_GAP
    config.append(el("label", MIDI_NAME_PART, predefined_style="label", bg_color="${SCREEN_BG}",
                     x=name_x, y=0, w=BLOCK_W - name_x, h=ROW_H))
    w, h = 420, 190
    popup = section.popup(el("smartcomponent", MIDI_SAVE_POPUP, predefined_style="popup", hide="1",
                             x=(common.GRID_W - w) / 2, y=(common.GRID_H - h) / 2, w=w, h=h))
    popup.append(el("label", MIDI_SAVE_TITLE, predefined_style="heading",
                    text="Save MIDI configuration", x=16, y=12, w=w - 32, h=20))
    popup.append(el("label", MIDI_SAVE_HINT, predefined_style="label",
                    text="Name of the configuration", x=16, y=40, w=w - 32, h=20))
    popup.append(el("textbox", MIDI_SAVE_EDITOR, predefined_style="combo", editable="1",
                    x=16, y=70, w=w - 32, h=26))
    texts = ("Save", "Cancel", "Discard")
    for k, (title, text) in enumerate(zip(MIDI_SAVE_BUTTONS, texts)):
        popup.append(el("button", title, predefined_style="popup-button", text=text,
                        monostable="1", hide="1" if text == "Discard" else None,
                        x=w - 16 - (3 - k) * 110 + 10, y=h - 42, w=100, h=26))
    return config


def list_style():
    """The attributes the assignment list and its header share."""
    return dict(font=common.TEXT_FONT, fontsize=common.TEXT_SIZES["label"],
                fontsize_title=common.TEXT_SIZES["caption"], row_height=24, scrollbar_width=6,
                # A share of the list's width.
                padding_x=0.01, title_color="${TEXT}", header_color="${TEXT_DIM}",
                bar_color="${ACCENT}", bg_hover_color="${PANEL}", bg_active_color="${BACKGROUND}",
                text_hover_color="${TEXT}", text_active_color="${ACCENT}",
                text_color_grey="${TEXT_DIM}")


def midi_page(section):
    """The page of the assignments, opened from the bar's block like the macro panel."""
    w, h = 600, 420
    section.add(el("button", MIDI_PAGE_BUTTON, predefined_style="popup-button", text="MIDI Map",
                   monostable="1", tooltip="MIDI assignments", x=block_button_x(1), y=ROWS_Y[1],
                   w=BLOCK_BUTTON_W, h=ROW_H))
    page = section.popup(el("toplevel", MIDI_PAGE, predefined_style="popup", close_on_click="1",
                            close_on_escape="1", x=BOX[2] - w - 16, y=BOX[3], w=w, h=h))
    # One content component fills the page, as the macro panel's does.
    content = el("smartcomponent", MIDI_PAGE + " Content", x=0, y=0, w=w, h=h)
    page.append(content)
    content.append(el("label", TITLE + " MIDI Page Heading", predefined_style="heading",
                   text="MIDI assignments", x=16, y=10, w=300, h=20))
    inner_w = w - 32
    # The list looks this button up by its name: it learns a parameter chosen from a menu.
    content.append(el("button", MIDI_ASSIGN_FROM_LIST, predefined_style="popup-button",
                   text="Assign from list", monostable="1",
                   tooltip="Choose a parameter, then move a control", x=w - 16 - 140, y=8,
                   w=140, h=24))
    content.append(el("midiassignmentresultlistheader", MIDI_LIST_HEADER, x=16, y=40, w=inner_w, h=24,
                   **list_style()))
    content.append(el("midiassignmentresultlist", MIDI_LIST, x=16, y=66, w=inner_w, h=h - 82,
                   slider_margin=3, slider_empty_color="${SCREEN_BG}",
                   slider_fill_color="${ACCENT}", slider_border_color="${TEXT_DIM}",
                   slider_border_thickness=1, slider_text_color="${TEXT}",
                   slider_background_transparency=0.0, **list_style()))
    section.action(el("connect", signal="MouseDownVoid", src=MIDI_PAGE_BUTTON,
                      slot="OpenComponentVoid", dest=MIDI_PAGE))
    return page


def macro_panel(section):
    w, h = 600, 420
    panel = section.popup(el("toplevel", MACRO_PANEL, predefined_style="popup", close_on_click="1",
                             close_on_escape="1", x=BOX[2] - w - 16, y=BOX[3], w=w, h=h))
    content = el("macro-content-panel", MACRO_CONTENT, x=0, y=0, w=w, h=h)
    panel.append(content)
    content.append(el("label", TITLE + " Macro Panel Heading", predefined_style="heading",
                      text="Macro destinations", x=16, y=10, w=300, h=20))
    column_w = (w - 48) // 2
    knob, gap = 24, 4
    envelope_x = column_w - 70
    max_x = envelope_x - gap - knob
    min_x = max_x - gap - knob
    for k in range(1, MACRO_ENTRIES + 1):
        column, row = divmod(k - 1, MACRO_ENTRIES // 2)
        # The name left of the knobs, clear of the border.
        container = el("button", "Macro Container %d" % k, predefined_style="popup-button",
                       text_justify="l", text_x=8, text_y=0, text_w=min_x - 12, text_h=32,
                       x=16 + column * (column_w + 16), y=40 + row * 40, w=column_w, h=32)
        # The panel binds each to the current macro's entry k when it shows.
        container.append(el("slider", MACRO_MIN % k, predefined_style="knob-s",
                            param="Macro1_MinValue%d" % k, tooltip="Minimum", x=min_x, y=4,
                            w=knob, h=knob))
        container.append(el("slider", MACRO_MAX % k, predefined_style="knob-s",
                            param="Macro1_MaxValue%d" % k, tooltip="Maximum", x=max_x, y=4,
                            w=knob, h=knob))
        container.append(el("slider", MACRO_VIEW % k, view="softbar", horizontal="1",
                            param="Macro1_TotalValue%d" % k, intercept_mouse="0",
                            bg_color="${SCREEN_BG}", fg_color="${ACCENT}", x=6, y=25,
                            w=min_x - 12, h=3))
        container.append(el("smartcomponent", MACRO_ENVELOPE % k, predefined_style="screen",
                            x=envelope_x, y=4, w=64, h=24))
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
    preset_toolbar(section)
    hardware_info(section)
    toolbar_browser(section)
    # The entry opens the browser panel; while the browser cannot be built it is shown, disabled.
    browse = dict(monostable="1", tooltip="Preset browser") if browser.available() else dict(disable="1")
    section.add(el("button", TITLE + " Browser Button", predefined_style="popup-button", text="Browse",
                   **browse, x=BROWSER_X, y=20, w=BROWSER_W, h=30))
    if common.declares(SIZE_PARAM):
        size_controls(section)
    macros(section, params)
    midi_config(section)
    learn_switch(section)
    midi_page(section)
    macro_panel(section)
    return section
