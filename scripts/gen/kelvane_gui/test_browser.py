#!/usr/bin/env python3
"""The browser section: left out while the columns it requires have no widget creator; once they
have, a pop-up panel opened by the preset bar's entry, holding the browser view with the children
the view and its controller look up by name, each inside its parent."""

import sys
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path
from unittest import mock

sys.path.insert(0, str(Path(__file__).resolve().parents[1]))
from kelvane_gui import common  # noqa: E402
from kelvane_gui.sections import browser  # noqa: E402


class BrowserSectionTest(unittest.TestCase):
    def test_available_only_with_both_required_columns(self):
        cases = [(set(), False), ({"smartfilledtypes"}, False), ({"smartfilledbanklist"}, False),
                 ({"smartfilledtypes", "smartfilledbanklist", "button"}, True)]
        for elements, expected in cases:
            self.assertEqual(browser.available(elements), expected, elements)

    def test_the_registrations_are_read_from_the_sources(self):
        names = browser.registered_elements()
        self.assertIn("presetbrowser", names)
        self.assertIn("presetbrowserresultlist", names)

    def test_the_panel_holds_the_view_and_its_named_children(self):
        with mock.patch.object(browser, "available", return_value=True), \
                mock.patch.object(browser, "viewer_available", return_value=False), \
                mock.patch.object(browser, "user_presets_available", return_value=False):
            section = browser.build(common.load_params())
        popups = ET.fromstring(section.popups_xml())
        by_title = {e.get("title"): e for e in popups.iter() if e.get("title")}
        panel = by_title[browser.PANEL]
        self.assertEqual(panel.tag, "toplevel")
        view = by_title[browser.VIEW]
        self.assertEqual(view.tag, "presetbrowser")
        self.assertIn(view, list(panel))
        expected = {"PRL Body": "presetbrowserresultlist", "PRL Header": "presetbrowserresultlistheader",
                    "searchbar": "smartsearchbarpresetbrowser", "List Types Filter": "smartfilledtypes",
                    "List Packs Filter": "smartfilledbanklist", "Types Filter Button": "button",
                    "Packs Filter Button": "button", "All Sounds Button": "button",
                    "Liked Sounds Button": "button", "Grid Filter Panel": "smartcomponent",
                    "PRL Header Favorites Button": "button", "PRL Header Featured Button": "button"}
        for title, tag in expected.items():
            self.assertEqual(by_title[title].tag, tag, title)
            self.assertIn(by_title[title], list(view.iter()), title)
        # Children lie inside their parents.
        for parent in popups.iter():
            for child in parent:
                if child.get("w") is None or parent.get("w") is None or parent.tag == "components":
                    continue
                self.assertLessEqual(float(child.get("x")) + float(child.get("w")),
                                     float(parent.get("w")), child.get("title"))
                self.assertLessEqual(float(child.get("y")) + float(child.get("h")),
                                     float(parent.get("h")), child.get("title"))
        # The search proposals: the shared dialog with a zone and a container for each category.
        dialog = by_title[browser.SEARCH_DIALOG]
        self.assertEqual(dialog.tag, "search-result-dialog")
        for zone, _ in browser.SEARCH_ZONES:
            frame = by_title["%s Filter Zone" % zone]
            self.assertIn(frame, list(dialog.iter()), zone)
            self.assertIn(by_title["%s Filter Result" % zone], list(frame), zone)
        connects = [(c.get("signal"), c.get("src"), c.get("slot"), c.get("dest"))
                    for c in popups.findall("actions/connect")]
        self.assertIn(("SearchChanged", "searchbar", "UpdateSearchBar", browser.VIEW), connects)
        # The header's toggles fit beside the name column's title: icons, not words.
        for title in ("PRL Header Favorites Button", "PRL Header Featured Button"):
            self.assertEqual(by_title[title].get("is-icon"), "1", title)
            self.assertLessEqual(float(by_title[title].get("w")), 20, title)

    def test_the_panel_closes_with_the_mouse_and_leaves_the_preset_bar_usable(self):
        with mock.patch.object(browser, "available", return_value=True):
            popups = ET.fromstring(browser.build(common.load_params()).popups_xml())
        by_title = {e.get("title"): e for e in popups.iter() if e.get("title")}
        connects = {(c.get("signal"), c.get("src"), c.get("slot"), c.get("dest"))
                    for c in popups.findall("actions/connect")}
        panel = by_title[browser.PANEL]
        # Browse opens and closes it; its close button and the bar's background close it; a
        # click beside it closes it, and so does Escape where the host passes the key on.
        self.assertLessEqual({("MouseDownVoid", "Preset Bar Browser Button", "OpenOrCloseVoid", "Browser Panel"),
                              ("MouseDownVoid", "Browser Close Button", "CloseComponentVoid", "Browser Panel"),
                              ("MouseDownVoid", "Preset Bar", "CloseComponentVoid", "Browser Panel")},
                             connects)
        self.assertEqual((panel.get("close-on-click"), panel.get("close-on-escape")), ("1", "1"))
        self.assertNotIn(("MouseDownVoid", "Preset Bar Browser Button", "OpenComponentVoid", "Browser Panel"),
                         connects)
        # Its catcher of clicks covers only the layer it stands in: the editor under the 70-pixel
        # preset bar. The layer takes no click itself, only its children do.
        layer = popups.find("components")[0]
        self.assertEqual([c.get("title") for c in popups.find("components")], [layer.get("title")])
        self.assertIn(panel, list(layer))
        self.assertEqual(layer.tag, "smartcomponent")
        self.assertEqual((layer.get("intercept-mouse"), layer.get("allow-click-on-children")), ("0", "1"))
        self.assertEqual([float(layer.get(a)) for a in ("x", "y", "w", "h")], [0, 70, 1500, 960 - 70])
        # It opens where it opened before: centred in the 1500 x 960 editor.
        self.assertEqual(panel.get("center-on-opening"), "0")
        x, y, w, h = (float(panel.get(a)) for a in ("x", "y", "w", "h"))
        self.assertEqual((x + w / 2, 70 + y + h / 2), (750, 480))
        # The close button stands in the title strip over the view, at the right.
        close, view = by_title["Browser Close Button"], by_title[browser.VIEW]
        self.assertIn(close, list(panel))
        self.assertLessEqual(float(close.get("y")) + float(close.get("h")), float(view.get("y")))
        self.assertGreater(float(close.get("x")), w / 2)
        self.assertEqual(close.get("text"), "Close")
        self.assertEqual(float(view.get("y")) + float(view.get("h")), h)

    def test_the_description_wraps(self):
        with mock.patch.object(browser, "available", return_value=True), \
                mock.patch.object(browser, "viewer_available", return_value=True):
            popups = ET.fromstring(browser.build(common.load_params()).popups_xml())
        by_title = {e.get("title"): e for e in popups.iter() if e.get("title")}
        box = by_title["Preset Comments Editor"]
        self.assertEqual((box.get("multiline"), box.get("show-scrollbar")), ("1", "1"))
        # Return saves the description, as in the other fields.
        self.assertIsNone(box.get("return-starts-new-line"))
        # Four lines of the 12-pixel text under the editor's 5-pixel top inset and 3-pixel
        # bottom border.
        self.assertGreaterEqual(float(box.get("h")), 5 + 4 * 12 + 3)
        # The characteristic sets under it keep the two rows of 24-pixel items they showed.
        for kind in browser.CHARACTERISTIC_SETS:
            self.assertGreaterEqual(float(by_title["Characteristics Set " + kind].get("h")), 42, kind)

    def test_the_viewer_widens_the_panel_and_holds_what_it_looks_up(self):
        self.assertFalse(browser.viewer_available({"preset-viewer"}))
        self.assertTrue(browser.viewer_available({"preset-viewer", "browsercombobox"}))
        built = {}
        for with_viewer in (False, True):
            with mock.patch.object(browser, "available", return_value=True), \
                    mock.patch.object(browser, "viewer_available", return_value=with_viewer), \
                    mock.patch.object(browser, "user_presets_available", return_value=False):
                popups = ET.fromstring(browser.build(common.load_params()).popups_xml())
            built[with_viewer] = {e.get("title"): e for e in popups.iter() if e.get("title")}
            connects = [(c.get("signal"), c.get("src"), c.get("slot"), c.get("dest"))
                        for c in popups.findall("actions/connect")]
        without, with_ = built[False], built[True]
        self.assertNotIn(browser.INFO_VIEWER, without)
        self.assertEqual(float(with_[browser.PANEL].get("w")), 900 + 260 + 16)
        self.assertEqual(with_["PRL Body"].get("w"), without["PRL Body"].get("w"))
        viewer = with_[browser.INFO_VIEWER]
        self.assertEqual(viewer.tag, "preset-viewer")
        self.assertIn(viewer, list(with_[browser.VIEW]))
        inside = list(viewer.iter())
        expected = {"Preset Name Editor": "textbox", "Preset Sound Designer Editor": "textbox",
                    "Preset Artist Editor": "textbox", "Preset Comments Editor": "textbox",
                    "Preset Type Selector": "browsercombobox", "Preset Pack Selector": "browsercombobox",
                    "preset_viewer_characteristics": "smartfilledcomponent",
                    "Characteristics Set Styles": "smartfilledcomponent",
                    "Characteristics Set Genres": "smartfilledcomponent",
                    "Characteristics Set Characteristics": "smartfilledcomponent"}
        for title, tag in expected.items():
            self.assertEqual(with_[title].tag, tag, title)
            self.assertIn(with_[title], inside, title)
        # Beside the list, not over it.
        body = with_["PRL Body"]
        self.assertGreaterEqual(float(viewer.get("x")), float(body.get("x")) + float(body.get("w")))
        for title in ("Preset Type Selector", "Preset Pack Selector"):
            self.assertEqual([c.tag for c in with_[title]], ["textbox", "ibutton"], title)
        self.assertIn(("NewPresetToDisplay", browser.VIEW, "component-event", browser.INFO_VIEWER),
                      connects)

    def test_the_user_preset_views_stand_where_their_lookups_find_them(self):
        every = set(browser.USER_PRESET_ELEMENTS)
        self.assertTrue(browser.user_presets_available(every))
        for missing in sorted(every):
            self.assertFalse(browser.user_presets_available(every - {missing}), missing)
        built = {}
        for with_user in (False, True):
            with mock.patch.object(browser, "available", return_value=True), \
                    mock.patch.object(browser, "viewer_available", return_value=False), \
                    mock.patch.object(browser, "user_presets_available", return_value=with_user):
                popups = ET.fromstring(browser.build(common.load_params()).popups_xml())
            built[with_user] = popups
        without = {e.get("title"): e for e in built[False].iter() if e.get("title")}
        popups = built[True]
        by_title = {e.get("title"): e for e in popups.iter() if e.get("title")}
        self.assertNotIn("Tags List", without)
        # The column widens the panel; the result list keeps its width.
        self.assertEqual(float(by_title[browser.PANEL].get("w")), 900 + 180 + 16)
        self.assertEqual(by_title["PRL Body"].get("w"), without["PRL Body"].get("w"))
        view = by_title[browser.VIEW]
        # The browser view finds the tags list among its own descendants.
        for title, tag in (("Tags List", "tagslistcomponent"), (browser.PLAYLISTS_MENU, "playlistsmenu"),
                           (browser.NEW_PLAYLIST, "newplaylistbutton")):
            self.assertEqual(by_title[title].tag, tag, title)
            self.assertIn(by_title[title], list(view.iter()), title)
        # The column lies left of the filters it pushed aside.
        column = by_title["Browser User Presets"]
        self.assertLessEqual(float(column.get("x")) + float(column.get("w")),
                             float(by_title["Grid Filter Panel"].get("x")))
        # The playlist panel: each list the only content of the viewport its lookup names.
        panel = by_title[browser.PLAYLIST_PANEL]
        self.assertEqual(panel.tag, "toplevel")
        for viewport, content, tag in (("Browser Playlist Zoomable", "Browser Playlist", "playlistcomponent"),
                                       ("Playlist Live Viewport", browser.LIVE_PANEL, "liveplaylistpanel"),
                                       ("Playlist Content Viewport", "Live Playlist Component",
                                        "liveplaylistcomponent")):
            self.assertEqual(by_title[viewport].tag, "zoomablecomponent", viewport)
            self.assertEqual(by_title[viewport].get("attached_comp"), content, viewport)
            self.assertEqual([(c.tag, c.get("title")) for c in by_title[viewport]], [(tag, content)], viewport)
            self.assertIn(by_title[viewport], list(panel), viewport)
        self.assertIn(by_title["Stage Choose Playlist Menu Button"], list(panel))
        # The live rows' colours default to transparent: each is given.
        for title in (browser.LIVE_PANEL, "Live Playlist Component"):
            for attribute in ("item-text-color-active", "item-text-color-inactive", "item-bg-color-active",
                              "item-hover-color"):
                self.assertTrue(by_title[title].get(attribute), (title, attribute))
        connects = [(c.get("signal"), c.get("src"), c.get("slot"), c.get("dest"))
                    for c in popups.findall("actions/connect")]
        self.assertIn(("OpenPlaylistsView", browser.PLAYLISTS_MENU, "OpenComponentVoid", browser.PLAYLIST_PANEL),
                      connects)
        # Everything lies inside its parent, the panels inside the editor.
        for parent in popups.iter():
            for child in parent:
                if child.get("w") is None or parent.get("w") is None or parent.tag == "components":
                    continue
                self.assertLessEqual(float(child.get("x")) + float(child.get("w")), float(parent.get("w")),
                                     child.get("title"))
                self.assertLessEqual(float(child.get("y")) + float(child.get("h")), float(parent.get("h")),
                                     child.get("title"))
        self.assertLessEqual(float(by_title[browser.PANEL].get("x")) + float(by_title[browser.PANEL].get("w")),
                             common.GRID_W)
        # The playlist stands in the browser panel, where it stays: over all of the view right of
        # the column of playlists (no filter button half hidden), leaving the column.
        shown = by_title[browser.PANEL]
        self.assertIn(panel, list(shown))
        self.assertEqual(panel.get("center-on-opening"), "0")
        vy, vh = float(view.get("y")), float(view.get("h"))
        px, py, pw, ph = (float(panel.get(a)) for a in ("x", "y", "w", "h"))
        self.assertEqual((py, py + ph, px + pw), (vy, vy + vh, float(shown.get("w"))))
        self.assertGreaterEqual(px, float(column.get("x")) + float(column.get("w")))
        for title in ("Types Filter Button", "Packs Filter Button", "Grid Filter Panel"):
            self.assertGreaterEqual(float(by_title[title].get("x")), px, title)
        # No catcher of clicks beside it: the column takes them and opens another playlist. Its
        # "Back" button closes it, and it closes with the browser, which opens again on its lists.
        self.assertEqual(panel.get("disable-transparent-overlay"), "1")
        self.assertEqual(panel.get("close-on-escape"), "1")
        close = by_title["Browser Playlist Back Button"]
        self.assertEqual(close.get("text"), "Back")
        self.assertIn(close, list(panel))
        self.assertIn(("MouseDownVoid", "Browser Playlist Back Button", "CloseComponentVoid",
                       browser.PLAYLIST_PANEL), connects)
        self.assertIn(("SwitchToNotVisible", browser.PANEL, "CloseComponentVoid", browser.PLAYLIST_PANEL),
                      connects)
        # The button overlaps none of the panel's other children.
        cx, cy, cw, ch = (float(close.get(a)) for a in ("x", "y", "w", "h"))
        for other in panel:
            if other is close:
                continue
            ox, oy, ow, oh = (float(other.get(a)) for a in ("x", "y", "w", "h"))
            self.assertFalse(cx < ox + ow and ox < cx + cw and cy < oy + oh and oy < cy + ch,
                             other.get("title"))

    def test_the_user_preset_views_reach_each_others_slots(self):
        with mock.patch.object(browser, "available", return_value=True), \
                mock.patch.object(browser, "viewer_available", return_value=True), \
                mock.patch.object(browser, "user_presets_available", return_value=True):
            popups = ET.fromstring(browser.build(common.load_params()).popups_xml())
        by_title = {e.get("title"): e for e in popups.iter() if e.get("title")}
        connects = {(c.get("signal"), c.get("src"), c.get("slot"), c.get("dest"))
                    for c in popups.findall("actions/connect")}
        panel = by_title["Browser Playlist Panel"]
        view, menu, live = "Browser Playlist", "Browser Playlists Menu", "Browser Playlist Live Panel"
        # The editor finds its labels by its own name; its buttons open its menu and add a song.
        for title in ("Browser Playlist Current Playlist Name", "Browser Playlist Current Playlist Info"):
            self.assertEqual(by_title[title].tag, "label", title)
            self.assertIn(by_title[title], list(panel), title)
        wanted = {
            ("MouseDownVoid", "Browser Playlist Menu Button", "PlaylistMenuClicked", view),
            ("MouseDownVoid", "Browser Playlist New Song Button", "CreateNewSong", view),
            # The editor's menu asks the playlists menu's prompts for the current playlist.
            ("RenamePlaylist", view, "RenameCurrentPlaylist", menu),
            ("ExportPlaylist", view, "ExportCurrentPlaylist", menu),
            ("DeletePlaylist", view, "DeleteCurrentPlaylist", menu),
            # A deleted open playlist and a closed panel leave the menu showing none open.
            ("OpenAllSoundsView", menu, "CloseComponentVoid", "Browser Playlist Panel"),
            ("SwitchToNotVisible", "Browser Playlist Panel", "ExitPlaylists", menu),
            # The toolbar's and the result list's "+ New Playlist", the toolbar's delete of a
            # playlist's preset.
            ("CreateNewPlaylist", "ToolbarPreset", "NewPlaylistFromToolbar", "Browser New Playlist Button"),
            ("CreateNewPlaylist", "PRL Body", "NewPlaylistFromToolbar", "Browser New Playlist Button"),
            ("DeletePlaylistPreset", "ToolbarPreset", "DeleteSelectedPresets", view),
            # The tags list's edit mode and its button's text.
            ("MouseDownVoid", "Browser Tags Edit Button", "ToggleEditMode", "Tags List"),
            ("SetEditButtonText", "Tags List", "SetText", "Browser Tags Edit Button"),
        }
        # The live view's texts in labels of the panel, its steps on buttons of the panel.
        for signal in ("song-name-changed", "preset-name-changed", "preset-comments-changed"):
            label = [c[3] for c in connects if c[:3] == (signal, live, "SetText")]
            self.assertEqual(len(label), 1, signal)
            self.assertIn(by_title[label[0]], list(panel), signal)
        for slot in ("previous-song", "next-song", "previous-preset", "next-preset"):
            button = [c[1] for c in connects if c[0] == "MouseDownVoid" and c[2:] == (slot, live)]
            self.assertEqual(len(button), 1, slot)
            self.assertEqual(by_title[button[0]].tag, "button", slot)
            self.assertIn(by_title[button[0]], list(panel), slot)
        self.assertLessEqual(wanted, connects)
        edit = by_title["Browser Tags Edit Button"]
        self.assertEqual((edit.tag, edit.get("text")), ("button", "Edit"))
        self.assertIn(edit, list(by_title["Browser User Presets"]))
        # The panel's buttons and labels stand clear of each other.
        boxes = [(c.get("title"), [float(c.get(a)) for a in ("x", "y", "w", "h")]) for c in panel]
        for i, (a, (ax, ay, aw, ah)) in enumerate(boxes):
            for b, (bx, by, bw, bh) in boxes[i + 1:]:
                self.assertFalse(ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah,
                                 (a, b))


if __name__ == "__main__":
    unittest.main()
