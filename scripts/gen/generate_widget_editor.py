#!/usr/bin/env python3
"""Generates the widget editor's resources under kelvane/resources/gui_xml/:

    gui-widget-editor-generated.xml     the editor window's own description: its two panel
                                        buttons, the catalogue panel and the advanced panel
    widgetEditorTemplatesGenerated/<category>/<template>.xml
                                        the catalogue's templates, one folder per category

A template is a copy of one of the product's own widgets, taken from the generated section
files (the first element of its kind and style), followed by the predefined styles it names
from the root's styles, each after a comma:

    <slider title="Knob-Large" predefined-style="knob-l" .../>,
    <predefined-style title="knob-l" .../>

The editor previews a template without the root's colour constants, so the styles carry the
colours as values. The generated files are committed; the build never runs this script:

    scripts/gen/generate_widget_editor.py          # rewrite the files
    scripts/gen/generate_widget_editor.py --check  # exit 1 naming each file that is out of date
"""

from __future__ import annotations

import copy
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import generate_kelvane_gui as gui  # noqa: E402
from kelvane_gui import common  # noqa: E402
from kelvane_gui.common import el  # noqa: E402

SCRIPT = "scripts/gen/generate_widget_editor.py"
GUI_XML = common.ROOT / "kelvane/resources/gui_xml"
EDITOR_FILE = "gui-widget-editor-generated.xml"
TEMPLATE_FOLDER = "widgetEditorTemplatesGenerated"

WIDTH, HEIGHT = 1200, 760
BAR_H = 44
BACKGROUND = "FF1B1B20"
PANEL_BG = "FF222228"
PREVIEW_BG = "FF101014"
TEXT = "FFE8EAED"
TEXT_DIM = "FFAAAAAA"
BUTTON_BG = "FF2A2F37"
SAVE_BG = "FF006400"
ERASE_BG = "FF8B0000"

# Category folder, then its templates: file stem and either the element name and style of the
# product widget copied, or the element itself. The sections' screens and panels hold whole
# groups of controls, too large for a tile: those two are drawn empty at a tile's size.
def _panel():
    box = el("smartcomponent", "Panel", predefined_style="panel", x=0, y=0, w=220, h=120)
    box.append(el("label", "Panel Heading", predefined_style="heading", text="Panel", x=8, y=2,
                  w=204, h=common.PANEL_HEADING_H))
    return box


CATEGORIES = (
    ("Knobs", (("Knob-Large", ("slider", "knob-l")),
               ("Knob-Medium", ("slider", "knob-m")),
               ("Knob-Small", ("slider", "knob-s")))),
    ("Buttons", (("Switch", ("buttoncontrolled", "switch")),
                 ("Push-Button", ("button", "popup-button")))),
    ("Combos", (("Combo", ("combobox", "combo")),
                ("Text-Box", ("textbox", "combo")))),
    ("Labels", (("Label", ("label", "label")),
                ("Caption", ("label", "caption")),
                ("Heading", ("label", "heading")))),
    ("Screens", (("Screen", el("smartcomponent", "Screen", predefined_style="screen", x=0, y=0,
                               w=180, h=120)),
                 ("Panel", _panel()))),
)

REFERENCE = re.compile(r"\$\{([A-Za-z0-9_]+)\}")


def button(title, text, x, y, w, h, bg=BUTTON_BG, fontsize=13):
    return el("button", title, text=text, text_color=TEXT, bg_color=bg, fontsize=fontsize,
              x=x, y=y, w=w, h=h)


def small_label(title, x, y, w, h, justify):
    return el("label", title, text="", text_color=TEXT_DIM, fontsize=12, text_justify=justify,
              x=x, y=y, w=w, h=h)


def editor_tree() -> ET.Element:
    """The window's description: the names are those the editor looks up."""
    root = ET.Element("rootnode", {"syntax_version": "2"})
    components = ET.SubElement(root, "components")
    for key, value in (("x", 0), ("y", 0), ("w", WIDTH), ("h", HEIGHT), ("bg-color", BACKGROUND)):
        components.set(key, common.fmt(value))
    components.append(button("open-templates-panel-button", "Templates", 10, 8, 140, 28))
    components.append(button("open-advanced-editor-panel-button", "Advanced Editor", 160, 8, 140, 28))
    components.append(el("smartcomponent", "side-panel", x=0, y=BAR_H, w=1, h=1))
    panel_h = HEIGHT - BAR_H

    catalog = el("smartcomponent", "catalog-panel", x=0, y=BAR_H, w=WIDTH, h=panel_h, bg_color=PANEL_BG)
    catalog.append(el("smartcomponent", "catalog-templates", x=10, y=10, w=WIDTH - 20, h=650))
    catalog.append(button("catalog-templates-back-button", "Back", 10, 672, 100, 28))
    catalog.append(button("catalog-templates-previous-button", "Previous", WIDTH - 220, 672, 100, 28))
    catalog.append(button("catalog-templates-next-button", "Next", WIDTH - 110, 672, 100, 28))
    components.append(catalog)

    advanced = el("smartcomponent", "advanced-editor-panel", x=0, y=BAR_H, w=WIDTH, h=panel_h,
                  bg_color=PANEL_BG)
    advanced.append(small_label("component-editor-filename", 10, 4, 440, 20, "l"))
    advanced.append(button("component-editor-save", "Save Component", 460, 2, 130, 24, SAVE_BG, 12))
    advanced.append(el("codebox", "component-editor", multiline="1", x=10, y=30, w=580, h=330))
    advanced.append(small_label("style-editor-filename", 10, 370, 300, 20, "l"))
    advanced.append(small_label("style-editor-button-notifications", 320, 370, 40, 20, "c"))
    advanced.append(button("style-editor-previous", "Previous", 370, 368, 70, 24, fontsize=12))
    advanced.append(button("style-editor-next", "Next", 445, 368, 60, 24, fontsize=12))
    advanced.append(button("style-editor-save", "Save Style", 510, 368, 80, 24, SAVE_BG, 12))
    advanced.append(el("codebox", "style-editor", multiline="1", x=10, y=398, w=580, h=270))
    advanced.append(button("erase-all-button", "Clear", 10, 676, 90, 28, ERASE_BG, 12))
    advanced.append(el("smartcomponent", "widget-previewer", text="", fontsize=14, x=600, y=30,
                       w=590, h=674, bg_color=PREVIEW_BG))
    components.append(advanced)
    return root


def editor_text() -> str:
    root = editor_tree()
    tree = ET.ElementTree(root)
    ET.indent(tree, space="  ")
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        "<!-- Generated by %s. Do not edit: change the script and re-run it. -->\n%s\n"
        % (SCRIPT, ET.tostring(root, encoding="unicode", short_empty_elements=True))
    )


def resolved_styles(colours=gui.COLOURS, images=gui.IMAGES) -> dict[str, ET.Element]:
    """The root's predefined styles by title, colour references replaced by their values."""
    styles = {}
    for style in gui.styles(images):
        resolve(style, colours, style.get("title"))
        styles[style.get("title")] = style
    return styles


def resolve(element, colours, what):
    """Replaces the colour references in the attributes of element's subtree by their values; a
    reference to anything else has no value without the root file, and is refused."""
    values = dict(colours)
    for node in element.iter():
        for key, value in node.attrib.items():
            unknown = [n for n in REFERENCE.findall(value) if n not in values]
            if unknown:
                raise SystemExit("template %s: %s=%r names %s" % (what, key, value, ", ".join(unknown)))
            node.set(key, REFERENCE.sub(lambda m: values[m.group(1)], value))


def section_files(folder=GUI_XML) -> list[Path]:
    return sorted(p for p in folder.glob("gui-*-generated.xml") if p.name != EDITOR_FILE)


def first_widget(files, tag, style) -> ET.Element | None:
    """The first element named tag that uses style, in file order."""
    for path in files:
        for element in ET.parse(path).getroot().iter(tag):
            if element.get("predefined-style") == style:
                return element
    return None


def one_line(element) -> str:
    return ET.tostring(element, encoding="unicode", short_empty_elements=True).strip()


def template_text(widget, stem, styles, colours=gui.COLOURS) -> str:
    """A template file: the widget titled stem on one line, then the styles its subtree names,
    each once, in the order it names them."""
    made = copy.deepcopy(widget)
    resolve(made, colours, stem)
    for node in made.iter():
        node.text = node.tail = None
    # The title stays the first attribute: the preview recentres from the second on.
    attributes = dict(made.attrib)
    attributes["title"] = stem
    made.attrib.clear()
    made.set("title", stem)
    for key, value in attributes.items():
        if key != "title":
            made.set(key, value)
    names = []
    for element in made.iter():
        name = element.get("predefined-style")
        if name and name not in names:
            names.append(name)
    missing = [n for n in names if n not in styles]
    if missing:
        raise SystemExit("template %s: no predefined style %s" % (stem, ", ".join(missing)))
    return ",\n".join([one_line(made)] + [one_line(styles[n]) for n in names])


def outputs(gui_xml=GUI_XML, images=gui.IMAGES) -> dict[Path, str]:
    files = {gui_xml / EDITOR_FILE: editor_text()}
    sections = section_files(gui_xml)
    styles = resolved_styles(images=images)
    for category, templates in CATEGORIES:
        for stem, source in templates:
            widget = source
            if isinstance(source, tuple):
                widget = first_widget(sections, *source)
                if widget is None:
                    raise SystemExit("template %s/%s: no %s with style %s in %s"
                                     % ((category, stem) + source + (gui_xml,)))
            path = gui_xml / TEMPLATE_FOLDER / category / (stem + ".xml")
            files[path] = template_text(widget, stem, styles)
    return files


def strays(files, gui_xml=GUI_XML) -> list[Path]:
    """Files under the template folder that the generator no longer writes."""
    folder = gui_xml / TEMPLATE_FOLDER
    if not folder.is_dir():
        return []
    return sorted(p for p in folder.rglob("*") if p.is_file() and p not in files)


def sync(files, check, gui_xml=GUI_XML) -> list[Path]:
    """Writes each file whose text differs and removes strays (or, checking, only lists them)."""
    stale = gui.sync(files, check)
    extra = strays(files, gui_xml)
    if not check:
        for path in extra:
            path.unlink()
        for folder in sorted((gui_xml / TEMPLATE_FOLDER).glob("*"), reverse=True):
            if folder.is_dir() and not any(folder.iterdir()):
                folder.rmdir()
    return stale + extra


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
    sys.exit(main(sys.argv))
