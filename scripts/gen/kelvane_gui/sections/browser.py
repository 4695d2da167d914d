"""The preset browser: a panel above the editor, opened by the preset bar's "Browse" button, that
holds the browser view with its result list and header, the search bar, the tab buttons, the
filter buttons and the filter panel with the columns.

The browser view binds the browser controller to the type and bank columns, which it requires:
while no widget creator builds them, the panel is left out (a browser that cannot bind would
fail the whole editor) and the preset bar keeps its entry disabled. The section holds nothing
in the editor's grid: its box is empty and its panel a pop-up."""

import re

from kelvane_gui import common
from kelvane_gui.common import el

ORDER = 90
STEM = "browser"
TITLE = "Browser"
# The section itself holds nothing in the editor's grid; its panel is a pop-up.
BOX = (0, 0, 0, 0)

PANEL = "Browser Panel"
VIEW = "Preset Browser"
OPEN_BUTTON = "Preset Bar Browser Button"
W, H = 900, 560

# The element names of the columns: the browser binds the first two, which it requires.
TYPES_COLUMN = "smartfilledtypes"
PACKS_COLUMN = "smartfilledbanklist"
REQUIRED_COLUMNS = (TYPES_COLUMN, PACKS_COLUMN)

# Titles the browser view and its controller look up by fixed names.
WIDGET_NAMED = {
    VIEW, "PRL Body", "PRL Header", "PRL Header Favorites Button", "PRL Header Featured Button",
    "searchbar", "All Sounds Button", "Liked Sounds Button", "Types Filter Button",
    "Packs Filter Button", "Grid Filter Panel", "List Types Filter", "List Packs Filter",
}


def registered_elements(root=common.ROOT):
    """The element names that have a widget creator registered in the libraries' sources."""
    names = set()
    for folder in ("jucetalvesklib/src", "wrapperlib/src", "kelvane/src"):
        for source in sorted((root / folder).rglob("*.cpp")):
            names.update(re.findall(r'RegisterWidgetCreator\(\s*"([^"]+)"',
                                    source.read_text(encoding="utf-8", errors="replace")))
    return names


def available(elements=None):
    """Whether the columns the browser requires can be built."""
    elements = registered_elements() if elements is None else elements
    return all(name in elements for name in REQUIRED_COLUMNS)


def list_style():
    return dict(font=common.TEXT_FONT, fontsize=common.TEXT_SIZES["label"],
                fontsize_title=common.TEXT_SIZES["caption"], row_height=24, scrollbar_width=6,
                padding_x=0.01, title_color="${TEXT}", header_color="${TEXT_DIM}",
                bar_color="${ACCENT}", bg_hover_color="${PANEL}", bg_active_color="${BACKGROUND}",
                text_hover_color="${TEXT}", text_active_color="${ACCENT}",
                text_color_grey="${TEXT_DIM}", text_color="${TEXT}")


def tab_button(title, text, x):
    return el("button", title, predefined_style="popup-button", text=text, x=x, y=16, w=110, h=28)


def column(tag, title, x, y, w, h):
    return el(tag, title, x=x, y=y, w=w, h=h, item_h=24, bg_color="${SCREEN_BG}",
              text_color="${TEXT}", text_selected_color="${ACCENT}", font=common.TEXT_FONT,
              fontsize=common.TEXT_SIZES["label"])


def browser_view(w, h):
    view = el("presetbrowser", VIEW, x=0, y=0, w=w, h=h)
    view.append(tab_button("All Sounds Button", "All sounds", 16))
    view.append(tab_button("Liked Sounds Button", "Liked", 136))
    view.append(el("textbox", "searchbar", predefined_style="combo", editable="1",
                   x=w - 336, y=16, w=320, h=28))
    filters_y = 56
    view.append(el("button", "Types Filter Button", predefined_style="popup-button", text="Types",
                   x=16, y=filters_y, w=90, h=24))
    view.append(el("button", "Packs Filter Button", predefined_style="popup-button", text="Banks",
                   x=116, y=filters_y, w=90, h=24))
    panel_w = 260
    list_x = 16 + panel_w + 16
    list_w = w - list_x - 16
    grid = el("smartcomponent", "Grid Filter Panel", predefined_style="screen", x=16, y=92,
              w=panel_w, h=h - 108)
    column_h = (h - 108 - 24) // 2
    grid.append(column(TYPES_COLUMN, "List Types Filter", 8, 8, panel_w - 16, column_h))
    grid.append(column(PACKS_COLUMN, "List Packs Filter", 8, 16 + column_h, panel_w - 16, column_h))
    view.append(grid)
    header = el("presetbrowserresultlistheader", "PRL Header", x=list_x, y=92, w=list_w, h=28,
                **list_style())
    header.append(el("button", "PRL Header Favorites Button", predefined_style="popup-button",
                     text="Liked", x=list_w - 120, y=2, w=56, h=24))
    header.append(el("button", "PRL Header Featured Button", predefined_style="popup-button",
                     text="Featured", x=list_w - 60, y=2, w=56, h=24))
    view.append(header)
    view.append(el("presetbrowserresultlist", "PRL Body", x=list_x, y=122, w=list_w, h=h - 138,
                   **list_style()))
    return view


def included():
    return available()


def build(params):
    section = common.Section(STEM, TITLE, BOX)
    x = (common.GRID_W - W) / 2
    panel = section.popup(el("toplevel", PANEL, predefined_style="popup", close_on_escape="1",
                             x=x, y=72, w=W, h=H))
    panel.append(browser_view(W, H))
    section.action(el("connect", signal="MouseDownVoid", src=OPEN_BUTTON,
                      slot="OpenComponentVoid", dest=PANEL))
    return section
