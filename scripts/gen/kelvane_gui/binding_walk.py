"""Checks of one generated section file, read back as XML, for the section tests.

A section file is read the way the editor's builder reads it: an element's `param` attribute,
and the `multiple_params` children it holds, bind parameters to that element. An element that
only shows its parameter (or an editor's role it only reads) is a view; anything else that binds
one is taken as an editing control, so a binding by an element this module does not know counts
against display parameters.
"""

from __future__ import annotations

import re
import xml.etree.ElementTree as ET
from dataclasses import dataclass

from kelvane_gui import common

# A tabbed group's "default" follows its parameter to pick the page shown; it edits nothing.
VIEWS = frozenset({"paramtext", "param-label", "led", "kelvanelfoscreen", "lfoscreen", "default"})
BINDING_CHILDREN = frozenset({"multiple_params", "params"})
# Roles an editor only reads: the envelope editor's feedback of a playing envelope, the filter
# screens' drawn cutoff and resonance (their "_Cont" roles are the dragged ones), the reverb
# screen's damping (its fill). A role named "...View" is read only as well.
VIEW_ROLES = frozenset({("adsrenvelope", "feedback_current_phase"),
                        ("adsrenvelope", "feedback_phase_position"),
                        ("adsrenvelope", "feedback_value"),
                        ("filterscreen_multimode", "Cutoff"),
                        ("filterscreen_multimode", "Resonance"),
                        ("filterscreen_phaser", "Cutoff"),
                        ("filterscreen_phaser", "Resonance"),
                        ("reverbscreen", "Damping")})
SWITCHES = frozenset({"button", "buttoncontrolled", "icon-buttoncontrolled"})


@dataclass(frozen=True)
class Binding:
    param: str
    owner: str  # the binding element's title
    tag: str
    role: str  # the multiple_params title, "" for a param attribute

    @property
    def editing(self) -> bool:
        return (self.tag not in VIEWS and (self.tag, self.role) not in VIEW_ROLES
                and not self.role.endswith("View"))


def parse(section) -> ET.Element:
    """The section's file text read back, so the checks see exactly what is written."""
    return ET.fromstring(section.xml())


def _names(text):
    return [name.strip() for name in text.split(",") if name.strip()]


def bindings(root) -> list[Binding]:
    found = []
    for element in root.iter():
        if element.tag in BINDING_CHILDREN:
            continue
        title = element.get("title", "")
        for name in _names(element.get("param", "")) + _names(element.get("multi-param", "")):
            found.append(Binding(name, title, element.tag, ""))
        for child in element:
            if child.tag in BINDING_CHILDREN:
                for name in _names(child.get("param", "")):
                    found.append(Binding(name, title, element.tag, child.get("title", "")))
    return found


def binding_faults(root, params, scope) -> list[str]:
    """One line per fault: the scope's control parameters bound by exactly one editing control,
    its display ones by views only, MIDI helpers and placeholders by nothing, and nothing outside
    the scope or unknown bound at all."""
    faults = []
    by_param: dict[str, list[Binding]] = {}
    for b in bindings(root):
        by_param.setdefault(b.param, []).append(b)
    for name, found in sorted(by_param.items()):
        if name not in params:
            faults.append("unknown parameter %s bound by %s" % (name, [b.owner for b in found]))
        elif name not in scope:
            faults.append("%s is not this section's, bound by %s" % (name, [b.owner for b in found]))
    for name in scope:
        found = by_param.get(name, [])
        editing = [b.owner for b in found if b.editing]
        klass = params[name].klass
        if klass == "control" and len(editing) != 1:
            faults.append("control %s bound by %d editing controls %s" % (name, len(editing), editing))
        elif klass == "display" and (editing or not found):
            faults.append("display %s bound by editing %s of %d bindings" % (name, editing, len(found)))
        elif klass in ("midi", "placeholder") and found:
            faults.append("%s %s bound by %s" % (klass, name, [b.owner for b in found]))
    return faults


def owner_faults(roots, shared=None) -> list[str]:
    """Parameters that more than one editing element of a section binds: two controls editing
    one parameter fight over it. shared names the parameters a section means to edit from two
    places, each with the reason."""
    owners: dict[str, list[str]] = {}
    for root in roots:
        for b in bindings(root):
            if b.editing and b.owner not in owners.setdefault(b.param, []):
                owners[b.param].append(b.owner)
    return ["%s is edited by %s" % (name, " and ".join(found))
            for name, found in sorted(owners.items())
            if len(found) > 1 and name not in (shared or {})]


BARE_NUMBER = re.compile(r"-?[0-9]+(\.[0-9]+)?\Z")


def combo_faults(roots, params) -> list[str]:
    """A drop-down shows its parameter's item names: one over a parameter without items, or
    whose items are bare numbers (the description numbering steps it has no names for), is a
    fault."""
    faults = []
    for root in roots:
        for b in bindings(root):
            p = params.get(b.param)
            if b.tag != "combobox" or p is None:
                continue
            if len(p.items) < 2:
                faults.append("%s lists %s, which has no items" % (b.owner, b.param))
            elif all(BARE_NUMBER.match(item) for item in p.items):
                faults.append("%s lists %s by bare numbers (%s, ...)"
                              % (b.owner, b.param, ", ".join(p.items[:3])))
    return faults


def kind_faults(root, params) -> list[str]:
    """A drop-down needs its parameter's items to list; a switch needs a two-state parameter."""
    faults = combo_faults([root], params)
    for b in bindings(root):
        p = params.get(b.param)
        if p is None:
            continue
        if b.tag in SWITCHES and len(p.items) > 2:
            faults.append("%s switches %s, which has %d items" % (b.owner, b.param, len(p.items)))
    # The drop-down refuses a renaming of an item its parameter does not have.
    for element in root.iter("combobox"):
        renamed = element.get("renamed-elements")
        p = params.get(element.get("param", ""))
        if renamed is None or p is None:
            continue
        for piece in renamed.split(";"):
            parts = piece.split(",")
            if len(parts) != 2 or parts[0] not in p.items:
                faults.append("%s renames %r, not an item of %s" % (element.get("title"), piece, p.name))
    return faults


def titled(root):
    """The components and actions: every titled element but the binding children."""
    return [e for e in root.iter() if e.get("title") is not None and e.tag not in BINDING_CHILDREN]


def title_faults(root, section_title) -> list[str]:
    faults = []
    seen = set()
    for element in titled(root):
        title = element.get("title")
        if title in seen:
            faults.append("title %r used twice" % title)
        seen.add(title)
        if not title.startswith(section_title + " "):
            faults.append("title %r does not begin with %r" % (title, section_title))
    return faults


def element_faults(root) -> list[str]:
    # The structural children the builder reads for its owners are listed in the document's
    # text rather than in its tables.
    known = common.format_element_names() | {"rootnode", "components", "actions"} | BINDING_CHILDREN \
        | {"controller", "default"}
    return sorted({"element %s is not in the format document" % e.tag for e in root.iter()
                   if e.tag not in known})


def _box(element):
    try:
        return tuple(float(element.get(k)) for k in ("x", "y", "w", "h"))
    except (TypeError, ValueError):
        return None


def _overlap(a, b) -> bool:
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def geometry_faults(root, box) -> list[str]:
    """The section's components element is the box; every child lies inside its parent; no two
    bound controls of one parent overlap."""
    faults = []
    components = root.find("components")
    if _box(components) != tuple(float(v) for v in box):
        faults.append("components box %s, expected %s" % (_box(components), box))
    x, y, w, h = box
    if x < 0 or y < 0 or x + w > common.GRID_W or y + h > common.GRID_H:
        faults.append("box %s outside the %d x %d grid" % (box, common.GRID_W, common.GRID_H))

    def walk(parent, pw, ph):
        bound = []
        for child in parent:
            if child.tag in BINDING_CHILDREN:
                continue
            b = _box(child)
            if b is None:
                faults.append("%s has no numeric box" % child.get("title"))
                continue
            if b[0] < 0 or b[1] < 0 or b[0] + b[2] > pw or b[1] + b[3] > ph or b[2] <= 0 or b[3] <= 0:
                faults.append("%s %s outside its parent (%g x %g)" % (child.get("title"), b, pw, ph))
            if child.get("param") or any(c.tag in BINDING_CHILDREN for c in child):
                for other, ob in bound:
                    if _overlap(b, ob):
                        faults.append("%s overlaps %s" % (child.get("title"), other))
                bound.append((child.get("title"), b))
            walk(child, b[2], b[3])

    walk(components, w, h)
    return faults


def contract_faults(section, params, scope) -> list[str]:
    """Everything the editor asks of any section file."""
    root = parse(section)
    return (binding_faults(root, params, scope) + kind_faults(root, params)
            + title_faults(root, section.title) + element_faults(root)
            + geometry_faults(root, section.box))


def by_title(root, title):
    for element in titled(root):
        if element.get("title") == title:
            return element
    raise KeyError(title)


def absolute_box(root, title):
    """The element's box in section coordinates (the sum of its ancestors' offsets)."""
    parents = {child: parent for parent in root.iter() for child in parent}
    element = by_title(root, title)
    x, y, w, h = _box(element)
    node = parents.get(element)
    while node is not None and node.tag != "components":
        px, py, _, _ = _box(node)
        x, y = x + px, y + py
        node = parents.get(node)
    return x, y, w, h
