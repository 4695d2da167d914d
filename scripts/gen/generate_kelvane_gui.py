#!/usr/bin/env python3
"""Generates Kelvane V's editor description from the section modules.

Every module of scripts/gen/kelvane_gui/sections/ is one section of the editor: it defines
ORDER and build(params) -> common.Section. This script imports them all (no list to keep),
orders them by ORDER, and writes into kelvane/resources/:

    kelvane_vst3_gui.xml                the root: colours, sizes, the shared styles, the
                                        tooltips, one included file per section and the
                                        named pop-ups the editor's services look for
    gui_xml/gui-<stem>-generated.xml    one file per section
    gui_xml/gui-<stem>-popups-generated.xml
                                        a section's pop-ups and actions, when it has pop-ups

The generated files are committed; the build never runs this script. Re-run it after editing a
section module, common.py or this script:

    scripts/gen/generate_kelvane_gui.py          # rewrite the files
    scripts/gen/generate_kelvane_gui.py --check  # exit 1 naming each file that is out of date

Each run also runs generate_widget_editor.py, whose templates copy section widgets.
"""

from __future__ import annotations

import importlib
import re
import pkgutil
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from kelvane_gui import binding_walk, checks, common  # noqa: E402
from kelvane_gui import sections as sections_package  # noqa: E402
from kelvane_gui.common import el  # noqa: E402

RESOURCES = common.ROOT / "kelvane/resources"
ROOT_FILE = "kelvane_vst3_gui.xml"
RESOLUTIONS_FILE = "gui_xml/gui-resolutions-generated.xml"
SCRIPT = "scripts/gen/generate_kelvane_gui.py"

PRODUCT_NAME = "Kelvane V"
PRODUCT_VERSION = "1.3.5.6366"
SIZE_PARAM = "GUI Size"

COLOURS = [
    ("BACKGROUND", "FF1B1E23"),
    ("PANEL", "FF2A2F37"),
    ("ACCENT", "FFE0A040"),
    ("TEXT", "FFE8EAED"),
    ("TEXT_DIM", "FF8A919C"),
    ("SCREEN_BG", "FF0E1114"),
]


def discover(package=sections_package):
    """The section modules of the package, by ORDER then name."""
    modules = []
    for info in pkgutil.iter_modules(package.__path__):
        if info.name.startswith("test_") or info.name.startswith("_"):
            continue
        module = importlib.import_module("%s.%s" % (package.__name__, info.name))
        if not isinstance(getattr(module, "ORDER", None), int) or not callable(
            getattr(module, "build", None)
        ):
            raise SystemExit("%s: a section module defines ORDER (int) and build(params)" % info.name)
        # A section whose widgets cannot be built yet says so; it is left out of the editor.
        if callable(getattr(module, "included", None)) and not module.included():
            continue
        modules.append(module)
    modules.sort(key=lambda m: (m.ORDER, m.__name__))
    return modules


KNOB_FRAMES = 65
IMAGES = RESOURCES / "images"


def knob_strip(size, images=IMAGES):
    """The knob strip of a size letter as the image manager names it, or None while the
    reference folder lacks its numbered frames."""
    name = "knob_%s" % size
    reference = images / common.SIZES[-1][0]
    if all((reference / ("%s%d.png" % (name, k))).exists() for k in (1, KNOB_FRAMES)):
        return "images/__SIZE__/%s.png" % name
    return None


def styles(images=IMAGES) -> ET.Element:
    """The styles the element makers name; colours by the root's constants."""
    root = ET.Element("predefined-styles")

    def add(title, **attrs):
        root.append(el("predefined-style", title, **attrs))

    for size in common.KNOB_SIZES:
        strip = knob_strip(size, images)
        if strip is not None:
            add("knob-" + size, view="imageslider", image=strip, image_nb=KNOB_FRAMES,
                use_wheel="1")
        else:
            # Drawn until the strips are there.
            add("knob-" + size, view="softknob", bg_color="${PANEL}", fg_color="${ACCENT}",
                ring_color="${ACCENT}", center_color="${BACKGROUND}", ring_thickness=0.22,
                text_color="${TEXT}", use_wheel="1")
    add("combo", bg_color="${SCREEN_BG}", text_color="${TEXT}", border="1",
        border_color="${TEXT_DIM}", rounded_corners="1", rounded_corners_size=3, fontsize=12)
    add("switch", bg_color="${SCREEN_BG}", bg_active_color="${ACCENT}", border="1",
        border_color="${TEXT_DIM}", rounded_corners="1", rounded_corners_size=4)
    sizes = common.TEXT_SIZES
    add("label", text_color="${TEXT}", font=common.TEXT_FONT, fontsize=sizes["label"], text_justify="l")
    add("caption", text_color="${TEXT_DIM}", font=common.TEXT_FONT, fontsize=sizes["caption"],
        text_justify="c")
    add("heading", text_color="${ACCENT}", font=common.TEXT_FONT, fontsize=sizes["heading"],
        text_justify="l", uppercase="1")
    add("panel", bg_color="${PANEL}", border="1", border_color="${BACKGROUND}",
        rounded_corners="1", rounded_corners_size=6)
    add("screen", bg_color="${SCREEN_BG}", border="1", border_color="${TEXT_DIM}",
        rounded_corners="1", rounded_corners_size=4)
    add("popup", bg_color="${PANEL}", border="1", border_color="${ACCENT}",
        rounded_corners="1", rounded_corners_size=8)
    add("popup-button", bg_color="${SCREEN_BG}", text_color="${TEXT}", border="1",
        border_color="${TEXT_DIM}", rounded_corners="1", rounded_corners_size=4, fontsize=12)
    return root


def message_popup(title, w=420, h=200) -> ET.Element:
    popup = el("message-popup", title, predefined_style="popup", x=(common.GRID_W - w) / 2,
               y=(common.GRID_H - h) / 2, w=w, h=h, close_on_click="1")
    popup.append(el("label", title + " Title", predefined_style="heading", x=16, y=12, w=w - 56, h=20))
    popup.append(el("label", title + " Title Icon", x=w - 36, y=12, w=20, h=20))
    # Messages carry line breaks and run longer than one line.
    popup.append(el("label", title + " Message", predefined_style="label", text_multiline="1",
                    x=16, y=44, w=w - 32, h=h - 100))
    for i in range(3):
        popup.append(el("ibutton", "%s Buttons %d" % (title, i + 1), predefined_style="popup-button",
                        x=w - 16 - (3 - i) * 110, y=h - 40, w=100, h=26))
    return popup


def sample_missing_popup(w=520, h=200) -> ET.Element:
    """The list of sample files not found: the popup finds its heading part, its button part and
    the button that closes it by these titles, and puts one row per missing file between the
    two parts."""
    popup = el("sample-missing-popup", "SampleMissingPopup", predefined_style="popup",
               x=(common.GRID_W - w) / 2, y=(common.GRID_H - h) / 2, w=w, h=h)
    top = el("smartcomponent", "SampleMissingPopup Top", x=0, y=0, w=w, h=70)
    top.append(el("label", "SampleMissingPopup Title", predefined_style="heading",
                  text="Samples not found", x=16, y=12, w=w - 32, h=20))
    top.append(el("label", "SampleMissingPopup Message", predefined_style="label",
                  text="Locate each file to use it again.", x=16, y=38, w=w - 32, h=20))
    popup.append(top)
    bottom = el("smartcomponent", "SampleMissingPopup Bottom", x=0, y=h - 50, w=w, h=50)
    bottom.append(el("button", "SampleMissingPopup Ok Button", predefined_style="popup-button",
                     text="OK", monostable="1", x=w - 116, y=12, w=100, h=26))
    popup.append(bottom)
    return popup


def popups(factory_elements) -> list[ET.Element]:
    """The named pop-ups the editor's services look up by title."""
    made = [message_popup("MessagePopup"), message_popup("First Start MessagePopup")]
    w, h = 420, 170
    text_input = el("text-input-popup", "TextInputPopup", predefined_style="popup",
                    x=(common.GRID_W - w) / 2, y=(common.GRID_H - h) / 2, w=w, h=h, close_on_click="1")
    text_input.append(el("label", "TextInputPopup Title", predefined_style="heading", x=16, y=12, w=w - 32, h=20))
    text_input.append(el("label", "TextInputPopup Message", predefined_style="label", x=16, y=40, w=w - 32, h=20))
    text_input.append(el("textbox", "TextInputPopup Text Entry", predefined_style="combo", editable="1",
                         x=16, y=70, w=w - 32, h=26))
    text_input.append(el("ibutton", "TextInputPopup Buttons 1", predefined_style="popup-button", text="OK",
                         x=w - 236, y=h - 42, w=100, h=26))
    text_input.append(el("ibutton", "TextInputPopup Buttons 2", predefined_style="popup-button", text="Cancel",
                         x=w - 126, y=h - 42, w=100, h=26))
    made.append(text_input)
    if "sample-missing-popup" in factory_elements:
        made.append(sample_missing_popup())
    w, h = 460, 260
    about = el("aboutpanel", "AboutPanel", predefined_style="popup", x=(common.GRID_W - w) / 2,
               y=(common.GRID_H - h) / 2, w=w, h=h)
    content = el("smartcomponent", "AboutPanel_Content", x=0, y=0, w=w, h=h)
    content.append(el("label", "AboutPanel_Name", predefined_style="heading", text=PRODUCT_NAME,
                      x=24, y=24, w=w - 48, h=28, fontsize=22))
    content.append(el("label", "AboutPanel_Version", predefined_style="label", text=PRODUCT_VERSION,
                      x=24, y=64, w=w - 48, h=20))
    content.append(el("label", "AboutPanel_BuildArch", predefined_style="caption", x=24, y=92, w=w - 48, h=16,
                      text_justify="l"))
    content.append(el("label", "AboutPanel_BuildTime", predefined_style="caption", x=24, y=112, w=w - 48, h=16,
                      text_justify="l"))
    about.append(content)
    made.append(about)
    if "preset-save-popup" in factory_elements:
        made.append(preset_save_popup(factory_elements))
    return made


def preset_save_popup(factory_elements, w=480, h=320) -> ET.Element:
    """The save form: the popup finds its fields by its own title followed by their suffixes;
    the bank and type fields are comboboxes of a text part and a menu button."""
    title = "PresetSavePopup"
    popup = el("preset-save-popup", title, predefined_style="popup", x=(common.GRID_W - w) / 2,
               y=(common.GRID_H - h) / 2, w=w, h=h)
    popup.append(el("label", title + " Toolbar_Save Title", predefined_style="heading", text="Save As",
                    x=16, y=12, w=w - 32, h=20))
    rows = (("Name", " Save Preset Name Editor", None), ("Author", " Save Author Name Editor", None),
            ("Artist", " Save Artist Name Editor", None), ("Bank", " Save Pack Selector", "Packs"),
            ("Type", " Save Type Selector", "Types"), ("Comment", " Save Comment Name Editor", None))
    field_x, field_w = 110, w - 126
    for row, (caption, suffix, item_type) in enumerate(rows):
        y = 44 + row * 36
        popup.append(el("label", title + " Caption " + caption, predefined_style="label", text=caption,
                        x=16, y=y + 3, w=field_x - 24, h=20))
        if item_type is None:
            popup.append(el("textbox", title + suffix, predefined_style="combo", editable="1",
                            x=field_x, y=y, w=field_w, h=26))
            continue
        combo = el("browsercombobox", title + suffix, item_type=item_type, x=field_x, y=y, w=field_w, h=26)
        combo.append(el("textbox", title + suffix + " text", predefined_style="combo", editable="1",
                        x=0, y=0, w=field_w - 26, h=26))
        combo.append(el("ibutton", title + suffix + " button", predefined_style="popup-button", text="v",
                        x=field_w - 26, y=0, w=26, h=26))
        popup.append(combo)
    popup.append(el("ibutton", title + " Save Buttons Cancel", predefined_style="popup-button", text="Cancel",
                    x=w - 236, y=h - 42, w=100, h=26))
    popup.append(el("ibutton", title + " Save Buttons Ok", predefined_style="popup-button", text="Save",
                    x=w - 126, y=h - 42, w=100, h=26))
    return popup


def factory_elements() -> set[str]:
    """The element names that have a widget creator registered in the libraries' sources."""
    names = set()
    for folder in ("jucetalvesklib/src", "wrapperlib/src", "kelvane/src"):
        for source in sorted((common.ROOT / folder).rglob("*.cpp")):
            text = source.read_text(encoding="utf-8", errors="replace")
            names.update(re.findall(r'RegisterWidgetCreator\(\s*"([^"]+)"', text))
            # The one registration call: its name and the aliases it carries.
            for name, aliases in re.findall(r'Widget\(\s*\{\s*"([^"]+)",\s*\{([^}]*)\}', text):
                names.add(name)
                names.update(re.findall(r'"([^"]+)"', aliases))
    return names


def root_text(built, description=common.DEFAULT_DESCRIPTION, elements=None, images=IMAGES) -> str:
    root = ET.Element("rootnode", {"syntax_version": "2"})
    constants = ET.SubElement(root, "constants")
    constants.append(el("double", name="GRID_W", value=common.GRID_W))
    constants.append(el("double", name="GRID_H", value=common.GRID_H))
    for name, value in COLOURS:
        constants.append(el("color", name=name, value=value))
    # The size menu's parameter: bound only once the description declares it, since a binding
    # to an unknown name fails the whole build.
    if common.declares(SIZE_PARAM, description):
        constants.append(el("string", name="__SIZE__", param=SIZE_PARAM))
    resolutions = ET.SubElement(root, "resolutions")
    resolutions.append(el("xmlfile", filename=RESOLUTIONS_FILE))
    root.append(styles(images))
    # The menus' text at the reference size, as the panels' labels (it scales with the editor).
    lookandfeel = ET.SubElement(root, "lookandfeel")
    lookandfeel.append(el("constants", name="popupmenu-item-height",
                          value=common.TEXT_SIZES["label"]))
    shared = ET.SubElement(root, "sharedcomponents")
    shared.append(ET.Element("text_tooltip"))
    components = ET.SubElement(root, "components")
    for key, value in (("x", 0), ("y", 0), ("w", common.GRID_W), ("h", common.GRID_H),
                       ("bg-color", "${BACKGROUND}")):
        components.set(key, common.fmt(value))
    for section in built:
        if section.in_grid():
            components.append(el("xmlfile_component", section.title, filename=section.filename))
    # Pop-ups after every section, so that they open above all of them.
    for section in built:
        if section.popups_xml() is not None:
            components.append(el("xmlfile_component", section.title + " Popups",
                                 filename=section.popups_filename))
    for popup in popups(factory_elements() if elements is None else elements):
        components.append(popup)
    return common.document(root, "the section modules of scripts/gen/kelvane_gui/sections")


def build_sections(modules, params):
    """The sections the modules build, in order. A section is refused when it is not unique,
    when one of its drop-downs has no item names to list, or when two of its controls edit one
    parameter, unless its module's SHARED_BINDINGS names that parameter (with the reason)."""
    built = []
    titles = set()
    stems = set()
    for module in modules:
        section = module.build(params)
        if not isinstance(section, common.Section):
            raise SystemExit("%s.build must return a common.Section" % module.__name__)
        if section.title in titles or section.stem in stems:
            raise SystemExit("section %s / %s is not unique" % (section.stem, section.title))
        shared = getattr(module, "SHARED_BINDINGS", {})
        trees = checks.trees(section)
        faults = binding_walk.owner_faults(trees, shared) + binding_walk.combo_faults(trees, params)
        if faults:
            raise SystemExit("section %s: %s" % (section.title, "; ".join(faults)))
        titles.add(section.title)
        stems.add(section.stem)
        built.append(section)
    return built


def outputs(params=None, modules=None, description=common.DEFAULT_DESCRIPTION):
    if params is None:
        params = common.load_params(description)
    built = build_sections(discover() if modules is None else modules, params)
    files = {RESOURCES / ROOT_FILE: root_text(built, description)}
    for section in built:
        if section.in_grid():
            files[RESOURCES / section.filename] = section.xml()
        popups = section.popups_xml()
        if popups is not None:
            files[RESOURCES / section.popups_filename] = popups
    return files


def sync(files, check):
    """Writes each file whose text differs (or, checking, only lists them); the stale ones."""
    stale = []
    for path, text in files.items():
        current = path.read_text(encoding="utf-8") if path.exists() else None
        if current == text:
            continue
        stale.append(path)
        if not check:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
    return stale


def main(argv):
    check = "--check" in argv[1:]
    stale = [p.relative_to(common.ROOT) for p in sync(outputs(), check)]
    if check and stale:
        print("out of date (run %s): %s" % (SCRIPT, ", ".join(str(s) for s in stale)))
        return 1
    for path in stale:
        print("wrote", path)
    return 0


if __name__ == "__main__":
    # The widget editor's templates copy section widgets: one run keeps both up to date.
    import generate_widget_editor  # noqa: E402

    editor_status = main(sys.argv)
    sys.exit(generate_widget_editor.main(sys.argv) or editor_status)
