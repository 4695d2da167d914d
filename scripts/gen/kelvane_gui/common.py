"""The pieces every section of Kelvane V's editor description is made of.

A section is one complete description file under kelvane/resources/gui_xml/: its own
`components` element carries the section's box in the 1500 x 960 reference grid, so its
children are placed in coordinates local to that box. The element makers below turn Python
keyword arguments into attributes in the order given, so the files come out the same on every
run. The styles they name ("knob-m", "combo", ...) and the colour constants ("ACCENT", ...) are
defined once by the root file.
"""

from __future__ import annotations

import csv
import xml.etree.ElementTree as ET
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[3]
DEFAULT_DESCRIPTION = ROOT / "kelvane/resources/kelvane_vst3.xml"
DEFAULT_CLASSES = ROOT / "scripts/gen/kelvane_param_classes.tsv"

GRID_W, GRID_H = 1500, 960
# The preset bar spans the grid's top; the sections and the browser's layer start under it.
PRESET_BAR_H = 70
SIZES = [("60%", 900, 576), ("80%", 1200, 768), ("100%", 1500, 960)]

CLASSES = ("control", "display", "midi", "placeholder")

# Reference pixel sizes of the knob faces, by size letter.
KNOB_SIZES = {"l": 64, "m": 48, "s": 34}
CAPTION_H = 14
CAPTION_GAP = 2
COMBO_H = 22
SWITCH_W, SWITCH_H = 36, 20
SWITCH_LABEL_GAP = 6
SWITCH_LABEL_W = 96
PANEL_HEADING_H = 18

# The shipped text font and the text sizes of the styles that show texts (reference pixels; the
# editor scales them with its size).
TEXT_FONT = "Inter-Regular.ttf"
TEXT_SIZES = {"label": 13, "caption": 11, "heading": 12}
UPPERCASE_STYLES = {"heading"}
# Room a text leaves in its cell at the reference size: a pixel at the smallest size, where the
# scaled box is rounded.
TEXT_MARGIN = 2

# Shorter forms a musician still reads, tried on the longest words first when a text is too
# wide for its cell.
ABBREVIATIONS = {
    "Frequency": "Freq", "Tracking": "Track", "Amount": "Amt", "Compensation": "Comp",
    "Compensated": "Comp", "Feedback": "Fdbk", "Connected": "Conn", "Modulation": "Mod",
    "Envelope": "Env", "Release": "Rel", "Attack": "Att", "Resonance": "Reso",
    "Threshold": "Thresh", "Position": "Pos", "Distortion": "Dist", "Internal": "Int",
    "Measure": "Meas", "Smooth": "Smth", "Change": "Chg", "Module": "Mod", "Crossfade": "Xfade",
    "Staging": "Stage", "Bypass": "Byp", "Current": "Cur", "Value": "Val", "Offset": "Ofs",
    "Output": "Out", "Input": "In", "Volume": "Vol", "Transpose": "Transp", "Crossover": "X-over",
    "Follower": "Foll", "Lookahead": "Look", "Reduction": "Red", "Maximum": "Max", "Vibrato": "Vib",
    "Synced": "Sync", "Linked": "Link", "Keyboard": "Kbd", "Velocity": "Vel", "Detune": "Det",
    "Unison": "Uni", "Quantize": "Quant", "Portamento": "Porta", "Spread": "Sprd",
    "Sample": "Smpl", "Enable": "On", "Shift": "Sh", "Delay": "Dly", "Level": "Lvl",
    "Gains": "Gain", "Pitch": "Pitch", "Filter": "Flt", "Depth": "Dpth", "Width": "Wdth",
    "Decay": "Dec", "Sustain": "Sus", "Range": "Rng", "Voices": "Voices", "Conf": "",
}


def text_width(text, style="caption", size=None) -> float:
    """The width of text in a style at the reference size, in the shipped font."""
    from kelvane_gui import textmetrics

    if style in UPPERCASE_STYLES:
        text = text.upper()
    return textmetrics.metrics().width(text, TEXT_SIZES.get(style, 14) if size is None else size)


def fit_text(text, width, style="caption", size=None) -> str:
    """text, or a shorter form of it that fits a cell of that width at every size: words
    abbreviated (longest first), then the longest word cut, letter by letter, to three."""
    room = width - TEXT_MARGIN

    def fits(candidate):
        return text_width(candidate, style, size) <= room

    if fits(text):
        return text
    words = text.split()
    for index in sorted(range(len(words)), key=lambda k: (-len(words[k]), k)):
        short = ABBREVIATIONS.get(words[index])
        if short is None:
            continue
        words[index] = short
        candidate = " ".join(w for w in words if w)
        if candidate and fits(candidate):
            return candidate
    words = [w for w in words if w] or [text]
    while not fits(" ".join(words)):
        longest = max(range(len(words)), key=lambda k: (len(words[k]), -k))
        if len(words[longest]) > 3:
            words[longest] = words[longest][:-1]
        elif len(words) > 1:
            words.pop()
        else:
            break
    return " ".join(words)


@dataclass(frozen=True)
class Param:
    name: str
    display: str
    short: str
    group: str
    parent_group: str
    unit: str
    items: tuple[str, ...]
    default: float
    klass: str


def _read_classes(path: Path) -> dict[str, str]:
    classes: dict[str, str] = {}
    if not path.exists():
        return classes
    with path.open(encoding="utf-8", newline="") as handle:
        for row in csv.reader(handle, delimiter="\t"):
            if not row or row[0].startswith("#"):
                continue
            if len(row) < 2 or row[1] not in CLASSES:
                raise ValueError("%s: bad class row %r" % (path, row))
            classes[row[0]] = row[1]
    return classes


def load_params(description=DEFAULT_DESCRIPTION, classes=DEFAULT_CLASSES) -> dict[str, Param]:
    """The host parameters of the description, in its order, each with its class.

    A parameter the classes file does not list is a "control".
    """
    known = _read_classes(Path(classes))
    root = ET.parse(description).getroot()
    vst = root.find("vst")
    params: dict[str, Param] = {}
    if vst is None:
        return params
    for node in vst.iter("param"):
        name = node.get("name")
        if not name:
            continue
        params[name] = Param(
            name=name,
            display=node.get("display_name", name),
            short=node.get("short_display_name", node.get("display_name", name)),
            group=node.get("group_name", ""),
            parent_group=node.get("parent_group_name", ""),
            unit=node.get("unit", ""),
            items=tuple(item.get("text", "") for item in node.findall("item")),
            default=float(node.get("defaultvalnorm", "0") or 0),
            klass=known.get(name, "control"),
        )
    return params


def declared_names(description=DEFAULT_DESCRIPTION) -> set[str]:
    """Every parameter name the description declares, host parameters or not."""
    root = ET.parse(description).getroot()
    return {node.get("name") for node in root.iter("param") if node.get("name")}


# Internal parameters the framework gives every instrument, which no description declares.
FRAMEWORK_PARAMS = frozenset({"MIDI Assign"})


def declares(name, description=DEFAULT_DESCRIPTION) -> bool:
    """True when the description declares a parameter of that name anywhere (host or not)."""
    return name in declared_names(description)


def with_prefix(params, prefix) -> list[Param]:
    """The parameters whose name begins with prefix, in description order."""
    return [p for p in params.values() if p.name.startswith(prefix)]


def fmt(value) -> str:
    """An attribute value as the files write it: whole numbers without ".0", booleans 1/0."""
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, float):
        if value.is_integer():
            return str(int(value))
        return ("%.4f" % value).rstrip("0").rstrip(".")
    return str(value)


def el(tag, title=None, **attrs) -> ET.Element:
    """An element; keyword arguments become attributes ("_" written "-"), None ones skipped."""
    element = ET.Element(tag)
    if title is not None:
        element.set("title", fmt(title))
    for key, value in attrs.items():
        if value is None:
            continue
        element.set(key.replace("_", "-"), fmt(value))
    return element


class Section:
    """One section file: its components in a box of the reference grid, and what is local to it."""

    def __init__(self, stem, title, box):
        self.stem = stem
        self.title = title
        self.box = tuple(box)
        x, y, w, h = self.box
        self.components = el("components", x=x, y=y, w=w, h=h)
        self.constants = ET.Element("constants")
        self.styles = ET.Element("predefined-styles")
        self.templates = ET.Element("templates")
        self.actions = ET.Element("actions")
        self.popups = ET.Element("components")
        self._titles: set[str] = set()

    @property
    def filename(self) -> str:
        return "gui_xml/gui-%s-generated.xml" % self.stem

    @property
    def popups_filename(self) -> str:
        return "gui_xml/gui-%s-popups-generated.xml" % self.stem

    def add(self, element, parent=None):
        (self.components if parent is None else parent).append(element)
        return element

    def action(self, element):
        self.actions.append(element)
        return element

    def popup(self, element):
        """A pop-up above the whole editor (a `toplevel`, ...), placed in editor coordinates.

        A child is clipped to its parent's box, so pop-ups larger than the section live in a
        second file whose components join the root; the section's actions go there too, built
        once both files' components exist.
        """
        self.popups.append(element)
        return element

    def constant(self, kind, name, value):
        if kind not in ("double", "color", "string"):
            raise ValueError("constant kind %r" % kind)
        return _append(self.constants, el(kind, name=name, value=value))

    def style(self, element):
        return _append(self.styles, element)

    def template(self, element):
        return _append(self.templates, element)

    def unique_title(self, base) -> str:
        """base, or base followed by " 2", " 3", ... when a maker already used it."""
        title = base
        n = 2
        while title in self._titles:
            title = "%s %d" % (base, n)
            n += 1
        self._titles.add(title)
        return title

    def in_grid(self) -> bool:
        """Whether the section holds anything in the editor's grid: a section whose box is empty
        has only pop-ups and writes no file of components."""
        return self.box[2] > 0 and self.box[3] > 0

    def xml(self) -> str:
        root = ET.Element("rootnode", {"syntax_version": "2"})
        for part in (self.constants, self.styles, self.templates):
            if len(part):
                root.append(part)
        root.append(self.components)
        if len(self.actions) and not len(self.popups):
            root.append(self.actions)
        return document(root, self.source())

    def popups_xml(self):
        """The pop-up file's text, or None when the section has no pop-ups."""
        if not len(self.popups):
            return None
        root = ET.Element("rootnode", {"syntax_version": "2"})
        root.append(self.popups)
        if len(self.actions):
            root.append(self.actions)
        return document(root, self.source())

    def source(self):
        return "the section module scripts/gen/kelvane_gui/sections/%s.py" % self.stem


def _append(parent, element):
    parent.append(element)
    return element


def document(root, source) -> str:
    """The file text of a generated description: declaration, provenance comment, the tree."""
    tree = ET.ElementTree(root)
    ET.indent(tree, space="  ")
    body = ET.tostring(root, encoding="unicode", short_empty_elements=True)
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        "<!-- Generated by scripts/gen/generate_kelvane_gui.py from %s. Do not edit: change the "
        "module and re-run the script. -->\n%s\n" % (source, body)
    )


def _place(section, element, parent):
    return section.add(element, parent)


def caption_text(p: Param, label=None) -> str:
    if label is not None:
        return label
    return p.short or p.display or p.name


def knob(section, p: Param, x, y, size="m", label=None, *, parent=None, caption_w=None) -> ET.Element:
    """A rotary knob bound to p, its face size by letter, with its caption below it (none when
    label is ""), centred under the face in a cell of caption_w (default a little wider than the
    face) and shortened to fit it."""
    if size not in KNOB_SIZES:
        raise ValueError("knob size %r" % size)
    face = KNOB_SIZES[size]
    control = el("slider", section.unique_title("%s %s Knob" % (section.title, p.name)),
                 predefined_style="knob-" + size, param=p.name, x=x, y=y, w=face, h=face)
    _place(section, control, parent)
    text = caption_text(p, label)
    if text:
        width = max(face + 24, 72) if caption_w is None else caption_w
        text = fit_text(text, width)
        _place(section, el("label", section.unique_title("%s %s Caption" % (section.title, p.name)),
                           predefined_style="caption", text=text,
                           x=x + face / 2 - width / 2, y=y + face + CAPTION_GAP, w=width, h=CAPTION_H),
               parent)
    return control


def combo(section, p: Param, x, y, w=110, *, parent=None) -> ET.Element:
    """A drop-down of p's items."""
    control = el("combobox", section.unique_title("%s %s Combo" % (section.title, p.name)),
                 predefined_style="combo", param=p.name, x=x, y=y, w=w, h=COMBO_H)
    return _place(section, control, parent)


def switch(section, p: Param, x, y, label=None, *, parent=None) -> ET.Element:
    """An on/off switch bound to a two-state p, its caption to the right (none when label is "")."""
    control = el("buttoncontrolled", section.unique_title("%s %s Switch" % (section.title, p.name)),
                 predefined_style="switch", param=p.name, x=x, y=y, w=SWITCH_W, h=SWITCH_H)
    _place(section, control, parent)
    text = caption_text(p, label)
    if text:
        text = fit_text(text, SWITCH_LABEL_W)
        _place(section, el("label", section.unique_title("%s %s Caption" % (section.title, p.name)),
                           predefined_style="caption", text=text, text_justify="l",
                           x=x + SWITCH_W + SWITCH_LABEL_GAP, y=y, w=SWITCH_LABEL_W, h=SWITCH_H),
               parent)
    return control


def label(section, text, x, y, w, h, style="label", *, title=None, parent=None) -> ET.Element:
    """A static text, shortened to fit its cell."""
    name = section.unique_title(title or "%s %s Label" % (section.title, text))
    text = fit_text(text, w, style)
    return _place(section, el("label", name, predefined_style=style, text=text, x=x, y=y, w=w, h=h),
                  parent)


def panel(section, title, x, y, w, h, *, parent=None) -> ET.Element:
    """A framed group box with its heading; children added to it are placed inside its frame."""
    box = el("smartcomponent", section.unique_title("%s %s Panel" % (section.title, title)),
             predefined_style="panel", x=x, y=y, w=w, h=h)
    _place(section, box, parent)
    box.append(el("label", section.unique_title("%s %s Heading" % (section.title, title)),
                  predefined_style="heading", text=title, x=8, y=2, w=w - 16, h=PANEL_HEADING_H))
    return box


FORMAT_DOCUMENT = ROOT / "docs/gui-description-format.md"


def format_element_names(document=FORMAT_DOCUMENT) -> set[str]:
    """The element names the format document lists: the first column of its tables and the
    slider compositions and product widgets its widget paragraph names (for tests against
    misspelt elements)."""
    import re

    names = set()
    in_paragraph = False
    for line in Path(document).read_text(encoding="utf-8").splitlines():
        if line.startswith("| `"):
            names.update(re.findall(r"`([A-Za-z0-9_:-]+)`", line.split("|")[1]))
        if line.startswith("Names not in these tables go to"):
            in_paragraph = True
        if in_paragraph:
            if not line.strip():
                in_paragraph = False
            names.update(re.findall(r"`([A-Za-z0-9_:-]+)`", line))
    return names
