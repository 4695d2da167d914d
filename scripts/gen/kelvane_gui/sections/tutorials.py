"""The guided tutorials: the runner action, the overlay that dims the editor around a step's
controls, and the tutorial panel on the right with its title, the list of tutorials, the step's
texts in a scrolling viewport and the step box with its counter and Previous, Next and Close.

The runner finds its views by fixed names ("Tutorial" followed by "_Focus", "_Main",
"_TextDisplay" and "_Title", "Tuto_List", "Tuto Text Viewport", and the step box's
"tuto_TextBox" children), so they keep those names here. Both the overlay and the panel start
hidden; the preset bar's "Tutorials" entry opens the panel, and a tutorial shows both. The
overlay comes before the panel so that the panel stays above it and takes the clicks. The
section holds nothing in the editor's grid: its box is empty and its views pop-ups."""

from kelvane_gui import common
from kelvane_gui.common import el
from kelvane_gui.sections import presetbar

ORDER = 100
STEM = "tutorials"
TITLE = "Tutorials"
BOX = (0, 0, 0, 0)

RUNNER = "Tutorial"
FOCUS = RUNNER + "_Focus"
MAIN = RUNNER + "_Main"
TEXT_DISPLAY = RUNNER + "_TextDisplay"
PANEL_TITLE = RUNNER + "_Title"
LIST = "Tuto_List"
VIEWPORT = "Tuto Text Viewport"
TEXT_BOX = "tuto_TextBox"
STEPS = TEXT_BOX + "_Steps"
PREVIOUS = TEXT_BOX + "_Prev"
NEXT = TEXT_BOX + "_Next"
CLOSE = TEXT_BOX + "_Close"
# The titles the runner and the list look their views up by, without the section's prefix.
WIDGET_NAMED = (RUNNER, FOCUS, MAIN, TEXT_DISPLAY, PANEL_TITLE, LIST, VIEWPORT, TEXT_BOX, STEPS,
                PREVIOUS, NEXT, CLOSE)

# The preset bar's toolbar, whose "Tutorials" menu entry sends "TutoClicked".
TOOLBAR = presetbar.TOOLBAR

PANEL_W = 320
PANEL_BOX = (common.GRID_W - PANEL_W - 10, 70, PANEL_W, common.GRID_H - 80)
INNER_X = 16
INNER_W = PANEL_W - 2 * INNER_X
LIST_Y = 40
VIEWPORT_Y = 220
BOX_H = 36
BUTTON_W = 64

FONT = "Inter-Regular.ttf"
# The root's accent, text and dimmed text colours, written out: the text styles read their
# colours without the description's colour constants.
ACCENT, TEXT, TEXT_DIM = "FFE0A040", "FFE8EAED", "FF8A919C"
# The text styles: (element, font size, colour, spacing after, indent). The list needs an
# indent for each of its styles; the step texts take none.
LIST_STYLES = (("maintitle", 16, ACCENT, 10, 0), ("header", 13, TEXT_DIM, 6, 0),
               ("body", 14, TEXT, 6, 8))
TEXT_STYLES = (("title", 16, ACCENT, 8), ("body", 13, TEXT, 8))


def list_view(x, y, w, h):
    view = el("tuto-list", LIST, x=x, y=y, w=w, h=h)
    for name, size, colour, spacing, indent in LIST_STYLES:
        view.append(el(name, font=FONT, fontsize=size, text_color=colour, text_y=spacing,
                       text_x=indent, uppercase="1" if name == "header" else None))
    return view


def text_viewport(x, y, w, h):
    """The step's texts, scrolling inside the viewport that the runner resets at each step."""
    zoomable = el("zoomablecomponent", VIEWPORT, zooming="0", stretch_width="1", x=x, y=y, w=w, h=h)
    zoomable.set("attached_comp", TEXT_DISPLAY)
    display = el("tuto_text_display", TEXT_DISPLAY, x=0, y=0, w=w, h=1)
    for name, size, colour, spacing in TEXT_STYLES:
        display.append(el(name, font=FONT, fontsize=size, text_color=colour, text_y=spacing))
    zoomable.append(display)
    return zoomable


def step_box(x, y, w):
    """The step counter and the three buttons; the runner relabels Next "Close" on the last step."""
    box = el("smartcomponent", TEXT_BOX, x=x, y=y, w=w, h=BOX_H)
    box.append(el("label", STEPS, predefined_style="label", x=0, y=4, w=w - 3 * (BUTTON_W + 6), h=28))
    for i, (name, text) in enumerate(((PREVIOUS, "Back"), (NEXT, "Next"), (CLOSE, "Close"))):
        box.append(el("smartcomponent", name, predefined_style="popup-button", text=text,
                      x=w - (3 - i) * (BUTTON_W + 6) + 6, y=4, w=BUTTON_W, h=28))
    return box


def panel():
    x, y, w, h = PANEL_BOX
    main = el("smartcomponent", MAIN, predefined_style="popup", hide="1", x=x, y=y, w=w, h=h)
    main.append(el("label", PANEL_TITLE, predefined_style="heading", x=INNER_X, y=12, w=INNER_W, h=20))
    main.append(list_view(INNER_X, LIST_Y, INNER_W, 1))
    main.append(text_viewport(INNER_X, VIEWPORT_Y, INNER_W, h - VIEWPORT_Y - BOX_H - 24))
    main.append(step_box(INNER_X, h - BOX_H - 12, INNER_W))
    return main


def build(params):
    section = common.Section(STEM, TITLE, BOX)
    # Without a viewport attribute: the overlay is built before the panel that holds it.
    section.popup(el("tuto_focus_component", FOCUS, hide="1", x=0, y=0, w=common.GRID_W, h=common.GRID_H))
    section.popup(panel())
    section.action(el("tuto_action", RUNNER))
    section.action(el("connect", signal="TutoClicked", src=TOOLBAR, slot="OpenComponentVoid", dest=MAIN))
    return section
