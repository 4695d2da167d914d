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
