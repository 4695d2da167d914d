"""What the section tests read from a built section: its elements (main file and pop-ups) and
the parameters each element binds."""

import xml.etree.ElementTree as ET

# Elements that change the parameters they bind when the musician uses them.
EDITING = {"slider", "knob", "fader", "button", "buttoncontrolled", "ibutton", "combobox",
           "textbox-controlled", "xypad", "joystick"}


def trees(section):
    """The section's parsed files: the main one, then the pop-up one when there is one."""
    found = [ET.fromstring(section.xml())]
    popups = section.popups_xml()
    if popups is not None:
        found.append(ET.fromstring(popups))
    return found


def elements(section, parsed=None):
    """Every element below the section's `components` elements, in document order (of the
    given parsed files, else freshly parsed ones)."""
    for tree in trees(section) if parsed is None else parsed:
        components = tree.find("components")
        for element in components.iter():
            if element is not components:
                yield element


def bindings(section):
    """{parameter name: [(binding element, owning component element)]}: an element's own
    "param" and its `multiple_params` children, which bind for their parent."""
    found = {}
    parents = {}
    parsed = trees(section)
    for tree in parsed:
        for parent in tree.iter():
            for child in parent:
                parents[child] = parent
    for element in elements(section, parsed):
        owner = parents[element] if element.tag == "multiple_params" else element
        for name in (element.get("param") or "").split(","):
            if name.strip():
                found.setdefault(name.strip(), []).append((element, owner))
    return found


# ---- texts that fit ------------------------------------------------------------------------

# Pixels left to the rounding of a scaled box.
TEXT_SLACK = 1.0


def _style_attr(element, styles, name, default=None):
    if element.get(name) is not None:
        return element.get(name)
    style = styles.get(element.get("predefined-style") or "")
    if style is not None and style.get(name) is not None:
        return style.get(name)
    return default


def text_boxes(section, styles, metrics):
    """Every label with a text: (element, parent, (left, right) of its text at the reference
    size, its cell width, its font size), the text extent placed as its justification places it.
    styles: {name: predefined-style element}."""
    found = []
    for tree in trees(section):
        for parent in tree.iter():
            for element in parent:
                if element.tag != "label" or not element.get("text"):
                    continue
                text = element.get("text")
                if _style_attr(element, styles, "uppercase") == "1":
                    text = text.upper()
                size = float(_style_attr(element, styles, "fontsize", "14"))
                x, w = float(element.get("x", 0)), float(element.get("w", 0))
                width = metrics.width(text, size)
                justify = _style_attr(element, styles, "text-justify", "c")
                if "l" in justify:
                    left = x
                elif "r" in justify:
                    left = x + w - width
                else:
                    left = x + (w - width) / 2
                found.append((element, parent, (left, left + width), w, size))
    return found


def text_faults(section, styles, metrics, scales):
    """Labels whose text is wider than its cell at one of the scales, and labels of one parent
    whose texts run into each other."""
    faults = []
    boxes = text_boxes(section, styles, metrics)
    for element, _, _, w, size in boxes:
        for scale in scales:
            width = metrics.width(element.get("text"), size * scale)
            if _style_attr(element, styles, "uppercase") == "1":
                width = metrics.width(element.get("text").upper(), size * scale)
            if width > w * scale - TEXT_SLACK:
                faults.append("%s: %r is %.1f px wide in a %.1f px cell at %d%%" % (
                    element.get("title"), element.get("text"), width, w * scale, round(scale * 100)))
    by_parent = {}
    for entry in boxes:
        by_parent.setdefault(id(entry[1]), []).append(entry)
    for entries in by_parent.values():
        for i, (a, _, (a0, a1), _, _) in enumerate(entries):
            ay, ah = float(a.get("y", 0)), float(a.get("h", 0))
            for b, _, (b0, b1), _, _ in entries[i + 1:]:
                by, bh = float(b.get("y", 0)), float(b.get("h", 0))
                if a0 < b1 and b0 < a1 and ay < by + bh and by < ay + ah:
                    faults.append("%s and %s: texts %r and %r overlap" % (
                        a.get("title"), b.get("title"), a.get("text"), b.get("text")))
    return faults
