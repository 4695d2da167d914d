"""The preset browser: a panel above the editor, opened by the preset bar's "Browse" button, that
holds the browser view with its result list and header, the search bar with its floating
proposals, the tab buttons, the filter buttons and the filter panel with the type and bank
columns, and, once its selectors can be built, the info viewer describing the selected presets.
A column on the left lists the user's tags and playlists; opening a playlist shows a second
pop-up with the playlist editor and the live view of its songs.

The browser view binds the browser controller to the type and bank columns, which it requires:
while no widget creator builds them, the panel is left out (a browser that cannot bind would
fail the whole editor) and the preset bar keeps its entry disabled. The section holds nothing
in the editor's grid: its box is empty and its panel a pop-up.

The panel closes with the mouse wherever the host keeps Escape to itself: "Browse" opens and
closes it, a close button stands in its title strip, and a click anywhere in the editor beside
it closes it. It stands in a layer under the preset bar, so that the panel's catcher of those
clicks covers only that layer: the bar's steps, menus and "Browse" itself stay usable while the
browser is open. The playlist panel lies inside the browser panel without a catcher of its own:
the column of playlists beside it opens another playlist, its "Back" button or a click beside
the browser closes it, and it closes with the browser."""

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
# The preset bar's own component: a click on its background is a click beside the browser.
PRESET_BAR = "Preset Bar"
# The preset bar's toolbar, whose menus offer a new playlist and delete a playlist's preset.
TOOLBAR = "ToolbarPreset"
W, H = 900, 560
# The layer under the preset bar that holds the panel: it takes no click itself.
LAYER = TITLE + " Layer"
LAYER_Y = common.PRESET_BAR_H
# The panel's title strip over the view, with its close button at the right.
STRIP_H = 32
CLOSE_BUTTON = TITLE + " Close Button"
PLAYLIST_BACK_BUTTON = TITLE + " Playlist Back Button"
CLOSE_W, CLOSE_H = 64, 24

# The element names of the columns: the browser binds the first two, which it requires.
TYPES_COLUMN = "smartfilledtypes"
PACKS_COLUMN = "smartfilledbanklist"
REQUIRED_COLUMNS = (TYPES_COLUMN, PACKS_COLUMN)

# The info viewer: its type and bank selectors are comboboxes of the browser.
INFO_VIEWER = TITLE + " Info Viewer"
VIEWER_ELEMENTS = ("preset-viewer", "browsercombobox")
VIEWER_W = 260
# The description's box: four lines of its 12-pixel text; the fields above it stand closer
# together to make the room, and the characteristic sets under it keep theirs.
COMMENTS_H = 62
FIELD_PITCH = 32
# The shared lists the viewer edits a preset's styles, genres and characteristics in.
CHARACTERISTIC_SETS = ("Styles", "Genres", "Characteristics")

SEARCH_BAR = "searchbar"
SEARCH_DIALOG = "SearchResultDialog"
# The proposals' categories in the dialog's zone order: the dialog finds each zone and the
# container of its proposals by these names; only types, sub-types, styles and banks are searched.
SEARCH_ZONES = (("Instrument", "Instruments"), ("Type", "Types"), ("Subtype", "Sub-types"),
                ("Style", "Styles"), ("Banks", "Banks"), ("SoundStore", "Store"),
                ("Designer", "Designers"), ("Artist", "Artists"))
ZONE_H = 45

# The user-preset column: the tags list the browser view finds by name, the new-playlist button
# and the playlists menu, whose opened playlist shows in the playlist panel.
SIDEBAR_W = 180
TAGS_LIST = "Tags List"
NEW_PLAYLIST = TITLE + " New Playlist Button"
PLAYLISTS_MENU = TITLE + " Playlists Menu"
PLAYLIST_PANEL = TITLE + " Playlist Panel"
PLAYLIST_VIEW = TITLE + " Playlist"
PLAYLIST_ZOOMABLE = PLAYLIST_VIEW + " Zoomable"
# The editor finds its two labels by its own name followed by these.
PLAYLIST_NAME_LABEL = PLAYLIST_VIEW + " Current Playlist Name"
PLAYLIST_INFO_LABEL = PLAYLIST_VIEW + " Current Playlist Info"
PLAYLIST_MENU_BUTTON = PLAYLIST_VIEW + " Menu Button"
NEW_SONG_BUTTON = PLAYLIST_VIEW + " New Song Button"
LIVE_PANEL = TITLE + " Playlist Live Panel"
# What the live view tells of the current playlist: the song whose presets it shows, the current
# preset and its comment; and its steps, each a button calling the view's slot of that name.
LIVE_SONG_LABEL = TITLE + " Playlist Live Song"
LIVE_PRESET_LABEL = TITLE + " Playlist Live Preset"
LIVE_COMMENT_LABEL = TITLE + " Playlist Live Comment"
LIVE_TEXTS = (("song-name-changed", LIVE_SONG_LABEL), ("preset-name-changed", LIVE_PRESET_LABEL),
              ("preset-comments-changed", LIVE_COMMENT_LABEL))
LIVE_STEPS = (("previous-song", "Previous Song"), ("next-song", "Next Song"),
              ("previous-preset", "Previous Preset"), ("next-preset", "Next Preset"))
# The tags list's edit mode: its button's text follows the list ("Edit" or "Done").
TAGS_EDIT_BUTTON = TITLE + " Tags Edit Button"
# The live view finds its song viewport, its preset column with the column's viewport and its
# playlist button by these names.
LIVE_VIEWPORT = "Playlist Live Viewport"
LIVE_COLUMN = "Live Playlist Component"
LIVE_COLUMN_VIEWPORT = "Playlist Content Viewport"
LIVE_MENU_BUTTON = "Stage Choose Playlist Menu Button"
USER_PRESET_ELEMENTS = ("tagslistcomponent", "playlistsmenu", "newplaylistbutton", "playlistcomponent",
                        "liveplaylistpanel", "liveplaylistcomponent")

# Titles the browser view and its controller look up by fixed names.
WIDGET_NAMED = {
    TAGS_LIST, LIVE_VIEWPORT, LIVE_COLUMN, LIVE_COLUMN_VIEWPORT, LIVE_MENU_BUTTON,
    VIEW, "PRL Body", "PRL Header", "PRL Header Favorites Button", "PRL Header Featured Button",
    SEARCH_BAR, SEARCH_DIALOG, "All Sounds Button", "Liked Sounds Button", "Types Filter Button",
    "Packs Filter Button", "Grid Filter Panel", "List Types Filter", "List Packs Filter",
} | {"%s Filter Zone" % z for z, _ in SEARCH_ZONES} | {"%s Filter Result" % z for z, _ in SEARCH_ZONES} | {
    "Preset Name Editor", "Preset Sound Designer Editor", "Preset Artist Editor",
    "Preset Comments Editor", "preset_viewer_characteristics"
} | {"Characteristics Set " + kind for kind in CHARACTERISTIC_SETS} | {
    "%s%s" % (selector, part) for selector in ("Preset Type Selector", "Preset Pack Selector")
    for part in ("", " text", " button")}

# The header's liked and featured toggles: icons of the editor's icon font, which the header
# centres over the rows' heart and star (heart outline, heart, star).
ICON_FONT = "Talvesk.ttf"
HEART_OUTLINE, HEART, STAR = "\ueaac", "\ueaad", "\ue900"
ICON_BUTTON = 20


def registered_elements(root=common.ROOT):
    """The element names that have a widget creator registered in the libraries' sources."""
    names = set()
    for folder in ("jucetalvesklib/src", "wrapperlib/src", "kelvane/src"):
        for source in sorted((root / folder).rglob("*.cpp")):
            text = source.read_text(encoding="utf-8", errors="replace")
            names.update(re.findall(r'RegisterWidgetCreator\(\s*"([^"]+)"', text))
            # The one registration call: its name and the aliases it carries.
            for name, aliases in re.findall(r'Widget\(\s*\{\s*"([^"]+)",\s*\{([^}]*)\}', text):
                names.add(name)
                names.update(re.findall(r'"([^"]+)"', aliases))
    return names


def available(elements=None):
    """Whether the columns the browser requires can be built."""
    elements = registered_elements() if elements is None else elements
    return all(name in elements for name in REQUIRED_COLUMNS)


def viewer_available(elements=None):
    """Whether the info viewer and its selectors can be built."""
    elements = registered_elements() if elements is None else elements
    return all(name in elements for name in VIEWER_ELEMENTS)


def user_presets_available(elements=None):
    """Whether the tags list, the playlist views and their buttons can be built."""
    elements = registered_elements() if elements is None else elements
    return all(name in elements for name in USER_PRESET_ELEMENTS)


def user_view_style():
    """The look the tag and playlist views give their rows."""
    return dict(item_h=28, item_hover_color="${PANEL}", item_active_color="${BACKGROUND}",
                text_color="${TEXT}", text_color_hover="${TEXT}", text_color_active="${ACCENT}",
                text_color_grey="${TEXT_DIM}", separator_color="${PANEL}",
                dragging_line_color="${ACCENT}", font=common.TEXT_FONT,
                fontsize=common.TEXT_SIZES["label"])


def live_item_style():
    """The live view's rows: their colours default to transparent, so each is given."""
    return dict(item_height=32, item_text_x_pos=8, item_text_color_active="${ACCENT}",
                item_text_color_inactive="${TEXT}", item_bg_color_active="${BACKGROUND}",
                item_hover_color="${PANEL}", font=common.TEXT_FONT, fontsize=common.TEXT_SIZES["label"])


def sidebar(x, y, w, h):
    """The tags and the playlists, stacked: each list grows with its rows inside its zone."""
    bar = el("smartcomponent", TITLE + " User Presets", predefined_style="screen", x=x, y=y, w=w, h=h)
    inner = w - 16
    tags_h = (h - 24) // 2
    # Hidden tags are switched back on in edit mode.
    edit_w = 44
    bar.append(el("label", TITLE + " Tags Caption", predefined_style="caption", text="Tags", x=8,
                  y=4, w=inner - edit_w - 6, h=20))
    bar.append(el("button", TAGS_EDIT_BUTTON, predefined_style="popup-button", text="Edit",
                  monostable="1", tooltip="Show or hide tags in the menus", x=w - 8 - edit_w,
                  y=4, w=edit_w, h=20))
    bar.append(el("tagslistcomponent", TAGS_LIST, x=8, y=28, w=inner, h=tags_h - 28, tag_icon_x=4,
                  switch_color="${ACCENT}", **user_view_style()))
    lists_y = tags_h + 8
    bar.append(el("label", TITLE + " Playlists Caption", predefined_style="caption", text="Playlists",
                  x=8, y=lists_y, w=inner - 34, h=20))
    bar.append(el("newplaylistbutton", NEW_PLAYLIST, predefined_style="popup-button", text="+",
                  x=w - 8 - 28, y=lists_y, w=28, h=20))
    bar.append(el("playlistsmenu", PLAYLISTS_MENU, x=8, y=lists_y + 24, w=inner,
                  h=h - lists_y - 24 - 8, **user_view_style()))
    return bar


def viewport(title, content, x, y, w, h):
    """A scrolling viewport showing the child named content (its attribute keeps the underscore)."""
    zoomable = el("zoomablecomponent", title, zooming="0", stretch_width="1", x=x, y=y, w=w, h=h)
    zoomable.set("attached_comp", content)
    return zoomable


def close_button(title, panel_w, y, text="Close", tooltip="Close"):
    """The button at a panel's top right that closes it."""
    return el("button", title, predefined_style="popup-button", text=text, monostable="1",
              tooltip=tooltip, x=panel_w - 16 - CLOSE_W, y=y, w=CLOSE_W, h=CLOSE_H)


def playlist_panel(x, y, w, h):
    """The opened playlist: its editor on the left, under the playlist's name and info line with
    the playlist's menu and the new-song button; its songs and their presets for playing on the
    right, with the shown song over its presets, the current preset and its comment below them
    and the steps to the previous or next song or preset. Each list scrolls inside a viewport
    that holds it. It stays where it is put: over the browser beside the column of playlists. It
    has no catcher of clicks beside it (the column of playlists takes them); its button, under
    the browser's own close button, leads back to the browser's lists."""
    panel = el("toplevel", PLAYLIST_PANEL, predefined_style="popup", close_on_escape="1",
               center_on_opening="0", disable_transparent_overlay="1", x=x, y=y, w=w, h=h)
    half = (w - 48) // 2
    row_h = 24
    # The editor's head: the name and the buttons on one row, the info line under them.
    menu_w, song_w = 72, 88
    name_w = half - menu_w - song_w - 16
    panel.append(el("label", PLAYLIST_NAME_LABEL, predefined_style="label", x=16, y=16, w=name_w,
                    h=row_h))
    panel.append(el("button", NEW_SONG_BUTTON, predefined_style="popup-button", text="New Song",
                    monostable="1", tooltip="Add an empty song", x=16 + half - menu_w - 8 - song_w,
                    y=16, w=song_w, h=row_h))
    panel.append(el("button", PLAYLIST_MENU_BUTTON, predefined_style="popup-button",
                    text="Playlist", monostable="1",
                    tooltip="Rename, save as, export or delete the playlist",
                    x=16 + half - menu_w, y=16, w=menu_w, h=row_h))
    panel.append(el("label", PLAYLIST_INFO_LABEL, predefined_style="caption", text_justify="l",
                    x=16, y=16 + row_h + 4, w=half, h=16))
    list_y = 16 + row_h + 4 + 16 + 8
    list_h = h - 16 - list_y
    editor = viewport(PLAYLIST_ZOOMABLE, PLAYLIST_VIEW, 16, list_y, half, list_h)
    editor.append(el("playlistcomponent", PLAYLIST_VIEW, x=0, y=0, w=half, h=list_h,
                     **user_view_style()))
    panel.append(editor)
    live_x = 32 + half
    live_w = half - 4
    songs_w = live_w // 2
    panel.append(el("button", LIVE_MENU_BUTTON, predefined_style="popup-button", text="Playlist",
                    x=live_x, y=16, w=songs_w - 8, h=row_h))
    back_x = w - 16 - CLOSE_W
    panel.append(el("label", LIVE_SONG_LABEL, predefined_style="label", x=live_x + songs_w, y=16,
                    w=back_x - 8 - live_x - songs_w, h=row_h))
    # From the bottom up: the steps, the comment, the current preset.
    steps_y = h - 16 - row_h
    comment_h = 32
    comment_y = steps_y - 8 - comment_h
    preset_y = comment_y - 4 - row_h
    columns_y = 16 + row_h + 8
    columns_h = preset_y - 8 - columns_y
    songs = viewport(LIVE_VIEWPORT, LIVE_PANEL, live_x, columns_y, songs_w - 8, columns_h)
    songs.append(el("liveplaylistpanel", LIVE_PANEL, x=0, y=0, w=songs_w - 8, h=columns_h,
                    **live_item_style()))
    panel.append(songs)
    presets = viewport(LIVE_COLUMN_VIEWPORT, LIVE_COLUMN, live_x + songs_w, columns_y,
                       live_w - songs_w, columns_h)
    presets.append(el("liveplaylistcomponent", LIVE_COLUMN, x=0, y=0, w=live_w - songs_w,
                      h=columns_h, **live_item_style()))
    panel.append(presets)
    panel.append(el("label", LIVE_PRESET_LABEL, predefined_style="label",
                    fontsize=common.TEXT_SIZES["label"] + 3, x=live_x, y=preset_y, w=live_w,
                    h=row_h))
    panel.append(el("label", LIVE_COMMENT_LABEL, predefined_style="caption", text_justify="l",
                    text_multiline="1", x=live_x, y=comment_y, w=live_w, h=comment_h))
    step_w = (live_w - 8 * (len(LIVE_STEPS) - 1)) // len(LIVE_STEPS)
    for k, (slot, text) in enumerate(LIVE_STEPS):
        panel.append(el("button", live_step_button(slot), predefined_style="popup-button",
                        text=text, monostable="1", x=live_x + k * (step_w + 8), y=steps_y,
                        w=step_w, h=row_h))
    panel.append(close_button(PLAYLIST_BACK_BUTTON, w, 16, "Back", "Back to the presets"))
    return panel


def live_step_button(slot):
    """The title of the live view's button that calls its slot of that name."""
    return "%s %s Button" % (LIVE_PANEL, slot.replace("-", " ").title())


def user_preset_actions(section):
    """What the tags list, the playlists menu, the new-playlist button and the playlist's views
    do for each other and for the preset bar's toolbar."""
    connect = section.action
    # A playlist opened from the menu shows in the playlist panel; closed (its "Back" button,
    # Escape, the browser closing), the menu no longer shows it as open, so that choosing it
    # again opens it again.
    connect(el("connect", signal="OpenPlaylistsView", src=PLAYLISTS_MENU,
               slot="OpenComponentVoid", dest=PLAYLIST_PANEL))
    connect(el("connect", signal="MouseDownVoid", src=PLAYLIST_BACK_BUTTON,
               slot="CloseComponentVoid", dest=PLAYLIST_PANEL))
    connect(el("connect", signal="SwitchToNotVisible", src=PLAYLIST_PANEL, slot="ExitPlaylists",
               dest=PLAYLISTS_MENU))
    # Opened again, the browser shows its lists, not the playlist of last time.
    connect(el("connect", signal="SwitchToNotVisible", src=PANEL, slot="CloseComponentVoid",
               dest=PLAYLIST_PANEL))
    # The playlist's menu: rename, export and delete are the playlists menu's prompts for the
    # current playlist; a deleted playlist closes its panel.
    connect(el("connect", signal="MouseDownVoid", src=PLAYLIST_MENU_BUTTON,
               slot="PlaylistMenuClicked", dest=PLAYLIST_VIEW))
    for signal, slot in (("RenamePlaylist", "RenameCurrentPlaylist"),
                         ("ExportPlaylist", "ExportCurrentPlaylist"),
                         ("DeletePlaylist", "DeleteCurrentPlaylist")):
        connect(el("connect", signal=signal, src=PLAYLIST_VIEW, slot=slot, dest=PLAYLISTS_MENU))
    connect(el("connect", signal="OpenAllSoundsView", src=PLAYLISTS_MENU,
               slot="CloseComponentVoid", dest=PLAYLIST_PANEL))
    connect(el("connect", signal="MouseDownVoid", src=NEW_SONG_BUTTON, slot="CreateNewSong",
               dest=PLAYLIST_VIEW))
    # "+ New Playlist" of the toolbar's and the result list's menus makes a playlist of the
    # current preset or of the selected rows; the toolbar deletes a playlist's preset from its
    # playlist.
    for source in (TOOLBAR, "PRL Body"):
        connect(el("connect", signal="CreateNewPlaylist", src=source,
                   slot="NewPlaylistFromToolbar", dest=NEW_PLAYLIST))
    connect(el("connect", signal="DeletePlaylistPreset", src=TOOLBAR,
               slot="DeleteSelectedPresets", dest=PLAYLIST_VIEW))
    # The live view's texts and steps.
    for signal, label in LIVE_TEXTS:
        connect(el("connect", signal=signal, src=LIVE_PANEL, slot="SetText", dest=label))
    for slot, _ in LIVE_STEPS:
        connect(el("connect", signal="MouseDownVoid", src=live_step_button(slot), slot=slot,
                   dest=LIVE_PANEL))
    # The tags list's edit mode, where hidden tags are switched back on.
    connect(el("connect", signal="MouseDownVoid", src=TAGS_EDIT_BUTTON, slot="ToggleEditMode",
               dest=TAGS_LIST))
    connect(el("connect", signal="SetEditButtonText", src=TAGS_LIST, slot="SetText",
               dest=TAGS_EDIT_BUTTON))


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
    # The items take clicks where they paint: their fills are opaque.
    return el(tag, title, x=x, y=y, w=w, h=h, item_h=24, bg_color="${SCREEN_BG}",
              item_bg_color="${SCREEN_BG}", item_hover_color="${PANEL}",
              item_active_color="${PANEL}", hover_active_color="${PANEL}", text_color="${TEXT}",
              text_color_hover="${TEXT}", text_color_active="${ACCENT}", font=common.TEXT_FONT,
              fontsize=common.TEXT_SIZES["label"])


def icon_button(title, icon, active_icon, header_h):
    """A toggle of the header: its x is the header's to set, over the column of its glyph."""
    y = (header_h - ICON_BUTTON) // 2
    return el("button", title, predefined_style="popup-button", border="0", bg_color="00000000",
              is_icon="1", icon_text=icon, icon_text_active=active_icon, icon_font=ICON_FONT,
              icon_fontsize=common.TEXT_SIZES["label"], text_color="${TEXT_DIM}",
              text_color_active="${ACCENT}", x=0, y=y, w=ICON_BUTTON, h=ICON_BUTTON)


def search_dialog(w):
    """The proposals under the search bar: one zone a row, each a label and a flowing row of
    proposals; a zone shows only while it holds some. The bar moves the dialog to the editor's
    root, over everything, and gives it its own width."""
    dialog = el("search-result-dialog", SEARCH_DIALOG, x=0, y=0, w=w, h=ZONE_H * len(SEARCH_ZONES),
                bg_color="${SCREEN_BG}", border="1", border_color="${ACCENT}",
                hover_bg_color="${PANEL}", item_bg_color="${BACKGROUND}", item_text_color="${TEXT}",
                item_text_color_active="${ACCENT}")
    zones = el("flex-vertical", TITLE + " Search Result Zones", x=0, y=0, w=w,
               h=ZONE_H * len(SEARCH_ZONES))
    label_w = 64
    for zone, text in SEARCH_ZONES:
        frame = el("smartcomponent", "%s Filter Zone" % zone, x=0, y=0, w=w, h=ZONE_H)
        frame.append(el("label", "%s %s Filter Zone Label" % (TITLE, zone), predefined_style="caption",
                        text=text, x=4, y=0, w=label_w - 8, h=ZONE_H))
        frame.append(el("flex-horizontal", "%s Filter Result" % zone, font=common.TEXT_FONT,
                        x=label_w, y=0, w=w - label_w, h=ZONE_H))
        zones.append(frame)
    dialog.append(zones)
    return dialog


def selector(title, item_type, x, y, w):
    """A combobox of the viewer: a text part and the button that opens its menu."""
    combo = el("browsercombobox", title, item_type=item_type, x=x, y=y, w=w, h=26)
    combo.append(el("textbox", title + " text", predefined_style="combo", editable="1", x=0, y=0,
                    w=w - 26, h=26))
    combo.append(el("ibutton", title + " button", predefined_style="popup-button", text="v",
                    x=w - 26, y=0, w=26, h=26))
    return combo


def info_viewer(x, y, w, h):
    """The selected presets' description, edited in place: the viewer finds its editors, its
    selectors and its characteristics list by these names; the three sets are shared lists it
    looks up by name."""
    viewer = el("preset-viewer", INFO_VIEWER, predefined_style="screen", x=x, y=y, w=w, h=h)
    inner = w - 16
    fields = (("textbox", "Preset Name Editor"), ("textbox", "Preset Sound Designer Editor"),
              ("textbox", "Preset Artist Editor"), ("selector", "Preset Type Selector", "Types"),
              ("selector", "Preset Pack Selector", "Packs"))
    row_y = 8
    for field in fields:
        if field[0] == "textbox":
            viewer.append(el("textbox", field[1], predefined_style="combo", editable="1", x=8,
                             y=row_y, w=inner, h=26))
        else:
            viewer.append(selector(field[1], field[2], 8, row_y, inner))
        row_y += FIELD_PITCH
    # The description wraps onto as many lines as the box holds, then scrolls; Return still
    # saves it.
    viewer.append(el("textbox", "Preset Comments Editor", predefined_style="combo", editable="1",
                     multiline="1", show_scrollbar="1", x=8, y=row_y, w=inner, h=COMMENTS_H))
    row_y += COMMENTS_H + 8
    viewer.append(column("smartfilledcomponent", "preset_viewer_characteristics", 8, row_y, inner, 56))
    row_y += 64
    set_h = (h - row_y - 8 - 8 * (len(CHARACTERISTIC_SETS) - 1)) // len(CHARACTERISTIC_SETS)
    for kind in CHARACTERISTIC_SETS:
        viewer.append(column("smartfilledcomponent", "Characteristics Set " + kind, 8, row_y, inner,
                             set_h))
        row_y += set_h + 8
    return viewer


def browser_view(w, h, with_viewer=False, with_user_presets=False, y=0):
    view = el("presetbrowser", VIEW, x=0, y=y, w=w, h=h)
    # The user-preset column stands left of the filters: everything else moves right by it.
    left = SIDEBAR_W + 16 if with_user_presets else 0
    if with_user_presets:
        view.append(sidebar(16, 16, SIDEBAR_W, h - 32))
    view.append(tab_button("All Sounds Button", "All sounds", left + 16))
    view.append(tab_button("Liked Sounds Button", "Liked", left + 136))
    view.append(el("smartsearchbarpresetbrowser", SEARCH_BAR, predefined_style="combo",
                   empty_text="Search presets", x=w - 336, y=16, w=320, h=28))
    filters_y = 56
    view.append(el("button", "Types Filter Button", predefined_style="popup-button", text="Types",
                   x=left + 16, y=filters_y, w=90, h=24))
    view.append(el("button", "Packs Filter Button", predefined_style="popup-button", text="Banks",
                   x=left + 116, y=filters_y, w=90, h=24))
    panel_w = 260
    list_x = left + 16 + panel_w + 16
    list_w = w - list_x - 16 - (VIEWER_W + 16 if with_viewer else 0)
    grid = el("smartcomponent", "Grid Filter Panel", predefined_style="screen", x=left + 16, y=92,
              w=panel_w, h=h - 108)
    column_h = (h - 108 - 24) // 2
    grid.append(column(TYPES_COLUMN, "List Types Filter", 8, 8, panel_w - 16, column_h))
    grid.append(column(PACKS_COLUMN, "List Packs Filter", 8, 16 + column_h, panel_w - 16, column_h))
    view.append(grid)
    header_h = 28
    header = el("presetbrowserresultlistheader", "PRL Header", x=list_x, y=92, w=list_w,
                h=header_h, **list_style())
    header.append(icon_button("PRL Header Favorites Button", HEART_OUTLINE, HEART, header_h))
    header.append(icon_button("PRL Header Featured Button", STAR, STAR, header_h))
    view.append(header)
    view.append(el("presetbrowserresultlist", "PRL Body", x=list_x, y=122, w=list_w, h=h - 138,
                   **list_style()))
    if with_viewer:
        view.append(info_viewer(w - 16 - VIEWER_W, 92, VIEWER_W, h - 108))
    return view


def included():
    return available()


def build(params):
    section = common.Section(STEM, TITLE, BOX)
    # The viewer widens the panel: the list keeps its width.
    with_viewer = viewer_available()
    with_user_presets = user_presets_available()
    w = W + (VIEWER_W + 16 if with_viewer else 0) + (SIDEBAR_W + 16 if with_user_presets else 0)
    panel_h = STRIP_H + H
    layer = section.popup(el("smartcomponent", LAYER, intercept_mouse="0",
                             allow_click_on_children="1", x=0, y=LAYER_Y, w=common.GRID_W,
                             h=common.GRID_H - LAYER_Y))
    # Centred in the editor, where it opened before it had a layer.
    x, y = (common.GRID_W - w) / 2, (common.GRID_H - panel_h) / 2 - LAYER_Y
    panel = el("toplevel", PANEL, predefined_style="popup", close_on_click="1",
               close_on_escape="1", center_on_opening="0", x=x, y=y, w=w, h=panel_h)
    layer.append(panel)
    panel.append(browser_view(w, H, with_viewer, with_user_presets, y=STRIP_H))
    panel.append(search_dialog(320))
    panel.append(el("label", TITLE + " Title", predefined_style="heading", text="Presets", x=16,
                    y=STRIP_H - 22, w=200, h=20))
    panel.append(close_button(CLOSE_BUTTON, w, STRIP_H - CLOSE_H))
    section.action(el("connect", signal="MouseDownVoid", src=OPEN_BUTTON,
                      slot="OpenOrCloseVoid", dest=PANEL))
    section.action(el("connect", signal="MouseDownVoid", src=CLOSE_BUTTON,
                      slot="CloseComponentVoid", dest=PANEL))
    section.action(el("connect", signal="MouseDownVoid", src=PRESET_BAR,
                      slot="CloseComponentVoid", dest=PANEL))
    # The typed text filters the list once typing pauses.
    section.action(el("connect", signal="SearchChanged", src=SEARCH_BAR, slot="UpdateSearchBar",
                      dest=VIEW))
    if with_viewer:
        # After each selection change and each load the view names no preset: the viewer
        # describes the selection, or the loaded preset.
        section.action(el("connect", signal="NewPresetToDisplay", src=VIEW, slot="component-event",
                          dest=INFO_VIEWER))
    if with_user_presets:
        # The playlist covers all of the view right of the column of tags and playlists, which
        # stays in view to open another playlist.
        left = SIDEBAR_W + 24
        panel.append(playlist_panel(left, STRIP_H, w - left, H))
        user_preset_actions(section)
    return section
