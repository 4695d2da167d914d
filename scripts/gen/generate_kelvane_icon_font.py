#!/usr/bin/python3
"""Builds the editor's icon font, kelvane/resources/fonts/Talvesk.ttf, from outlines drawn here.

Each icon is a few polygons on a 1000-unit em (y up): filled parts run clockwise, holes
counter-clockwise, so that the non-zero fill of TrueType renderers shows the holes. Curves
are polygons fine enough for the sizes icons are drawn at. The icons sit in the box
x 100..900, y -50..750, centred on the middle of the line (ascent 850, descent 150), so that
a label that centres its text centres the icon.

The code points are those the widgets, pop-ups and browsers ask for; ICONS below names what
each one shows.

The output is the same bytes on every run: the head table's dates are fixed and the font is
saved without recomputing them. The font is committed; the build copies it into the bundle and
never runs this script. Re-run it after editing it:

    scripts/gen/generate_kelvane_icon_font.py          # rewrite the font
    scripts/gen/generate_kelvane_icon_font.py --check  # exit 1 when it is out of date
"""

import io
import math
import sys
from pathlib import Path

try:
    from fontTools.fontBuilder import FontBuilder
    from fontTools.misc.timeTools import timestampFromString
    from fontTools.pens.ttGlyphPen import TTGlyphPen
except ImportError:  # pragma: no cover - depends on the machine
    sys.exit("generate_kelvane_icon_font.py: python3-fonttools is missing (run scripts/setup, "
             "and use Debian's /usr/bin/python3)")

ROOT = Path(__file__).resolve().parents[2]
OUTPUT = ROOT / "kelvane/resources/fonts/Talvesk.ttf"

FAMILY = "Talvesk Icons"
VERSION = "Version 1.000"
UNITS_PER_EM = 1000
ASCENT, DESCENT = 850, -150
ADVANCE = 1000
DATE = timestampFromString("Thu Jan  1 00:00:00 2026")

CX, CY = 500, 350  # the middle of the icon box


# Contour helpers; every contour is a list of (x, y) points, closed implicitly.

def _area(inPoints):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1)
               in zip(inPoints, inPoints[1:] + inPoints[:1])) / 2.0


def fill(inPoints):
    """A filled contour: clockwise (negative area with y up)."""
    points = list(inPoints)
    return points if _area(points) < 0 else points[::-1]


def hole(inPoints):
    points = list(inPoints)
    return points if _area(points) > 0 else points[::-1]


def circle(inCx, inCy, inR, inSteps=48):
    return [(inCx + inR * math.cos(2 * math.pi * i / inSteps),
             inCy + inR * math.sin(2 * math.pi * i / inSteps)) for i in range(inSteps)]


def rect(inX0, inY0, inX1, inY1):
    return [(inX0, inY0), (inX1, inY0), (inX1, inY1), (inX0, inY1)]


def ring(inCx, inCy, inOuter, inInner):
    return [fill(circle(inCx, inCy, inOuter)), hole(circle(inCx, inCy, inInner))]


def segment(inA, inB, inWidth):
    """A bar from a to b, inWidth thick, with square ends."""
    (ax, ay), (bx, by) = inA, inB
    length = math.hypot(bx - ax, by - ay)
    nx, ny = -(by - ay) / length * inWidth / 2.0, (bx - ax) / length * inWidth / 2.0
    return fill([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny), (ax - nx, ay - ny)])


def stroke(inPoints, inWidth, inRound=True):
    """A polyline: a bar per segment and a disc at each joint (overlaps fill once)."""
    contours = [segment(a, b, inWidth) for a, b in zip(inPoints, inPoints[1:])]
    ends = inPoints if inRound else inPoints[1:-1]
    contours += [fill(circle(x, y, inWidth / 2.0, 24)) for x, y in ends]
    return contours


def polygon_ring(inOuter, inInner):
    return [fill(inOuter), hole(inInner)]


def scaled(inPoints, inCx, inCy, inFactor):
    return [(inCx + (x - inCx) * inFactor, inCy + (y - inCy) * inFactor) for x, y in inPoints]


# The icons.

def star():
    points = []
    for i in range(10):
        r = 400 if i % 2 == 0 else 165
        a = math.pi / 2 + i * math.pi / 5
        points.append((CX + r * math.cos(a), CY - 20 + r * math.sin(a)))
    return [fill(points)]


def cross():
    d = 290
    return [segment((CX - d, CY - d), (CX + d, CY + d), 120),
            segment((CX - d, CY + d), (CX + d, CY - d), 120)]


def chevron_down():
    return stroke([(180, 520), (500, 200), (820, 520)], 120)


def warning():
    outer = [(CX, 730), (900, 0), (100, 0)]
    inner = [(CX, 560), (770, 80), (230, 80)]
    return (polygon_ring(outer, inner) + [fill(rect(455, 230, 545, 470))]
            + [fill(circle(CX, 160, 50, 24))])


def diamond():
    r = 260
    return [fill([(CX, CY + r), (CX + r, CY), (CX, CY - r), (CX - r, CY)])]


def gear():
    teeth = 8
    outline = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = 390 if (i % 4) in (0, 1) else 300
        outline.append((CX + r * math.cos(a), CY + r * math.sin(a)))
    return polygon_ring(outline, circle(CX, CY, 130))


def band():
    return [fill(rect(160, 0, 250, 700)), fill(rect(750, 0, 840, 700)),
            fill(rect(250, 310, 750, 390))]


def folder():
    return [fill([(100, 40), (900, 40), (900, 560), (480, 560), (400, 660), (100, 660)])]


def pencil():
    a = math.radians(45)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    half = 90

    def at(inAlong, inAcross):
        return (170 + ux * inAlong + nx * inAcross, 20 + uy * inAlong + ny * inAcross)

    tip = [at(0, 0), at(160, -half), at(160, half)]
    body = [at(200, -half), at(820, -half), at(820, half), at(200, half)]
    return [fill(tip), fill(body)]


def trash():
    body = [(200, -20), (800, -20), (850, 560), (150, 560)]
    slits = [hole(rect(x, 60, x + 60, 470)) for x in (320, 470, 620)]
    return ([fill(body)] + slits + [fill(rect(100, 610, 900, 690)),
                                    fill(rect(390, 690, 610, 760))])


def search():
    return (ring(420, 430, 300, 200)
            + [segment((610, 240), (860, -10), 130)])


def plus():
    return [fill(rect(440, 0, 560, 700)), fill(rect(150, 290, 850, 410))]


def wave():
    points = [(100 + 800 * i / 32, CY + 250 * math.sin(2 * math.pi * i / 32)) for i in range(33)]
    return stroke(points, 90)


def _arrow(inUp):
    shaft_top, shaft_bottom = (700, 250) if inUp else (740, 300)
    head = ([(CX, 750), (720, 520), (280, 520)] if inUp
            else [(CX, 220), (720, 450), (280, 450)])
    contours = [fill(head)]
    if inUp:
        contours.append(fill(rect(450, shaft_bottom, 550, 540)))
    else:
        contours.append(fill(rect(450, 430, 550, shaft_top)))
    tray = stroke([(130, 300), (130, 0), (870, 0), (870, 300)], 100, False)
    return contours + tray


def export():
    return _arrow(True)


def import_():
    return _arrow(False)


def floppy():
    outer = [(100, -20), (900, -20), (900, 580), (740, 740), (100, 740)]
    label = rect(230, 60, 770, 330)
    shutter = rect(260, 480, 640, 660)
    return [fill(outer), hole(label), hole(shutter), fill(rect(520, 510, 600, 630))]


def triangle_down():
    return [fill([(150, 560), (850, 560), (CX, 140)])]


def triangle_right():
    return [fill([(260, 0), (260, 700), (740, CY)])]


def up_down():
    return [fill([(CX, 750), (800, 420), (200, 420)]), fill([(CX, -50), (800, 280), (200, 280)])]


def user():
    shoulders = [(CX + 360 * math.cos(math.pi * i / 24), -20 + 330 * math.sin(math.pi * i / 24))
                 for i in range(25)]
    return [fill(circle(CX, 540, 190)), fill(shoulders)]


def _heart_points(inScale):
    points = []
    for i in range(64):
        t = 2 * math.pi * i / 64
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        points.append((CX + x * 24 * inScale, CY + 40 + y * 24 * inScale))
    return points


def heart_outline():
    return polygon_ring(_heart_points(1.0), _heart_points(0.72))


def heart():
    return [fill(_heart_points(1.0))]


def new_document():
    page = [(150, -40), (850, -40), (850, 560), (650, 760), (150, 760)]
    inner = [(240, 50), (760, 50), (760, 520), (610, 670), (240, 670)]
    return (polygon_ring(page, inner) + [fill(rect(455, 150, 545, 510)),
                                         fill(rect(320, 285, 680, 375))])


# Code point: (glyph name, drawing).
ICONS = {
    0xE900: ("star", star),                    # factory bank, featured
    0xE905: ("close", cross),                  # remove an item
    0xE908: ("chevron_down", chevron_down),    # drop-down arrow
    0xE90E: ("warning", warning),              # error, warning and information pop-ups
    0xE913: ("centre_mark", diamond),          # a slider's centre value
    0xE97D: ("gear", gear),                    # edit mode of a container
    0xE9F1: ("band", band),                    # band cursor
    0xE9F2: ("folder", folder),                # folder
    0xE9FE: ("pencil", pencil),                # rename, drawing cursor
    0xEA0A: ("trash", trash),                  # delete
    0xEA0D: ("search", search),                # recommendations
    0xEA12: ("plus", plus),                    # new bank
    0xEA16: ("wave", wave),                    # sample
    0xEA1A: ("export", export),                # export
    0xEA1B: ("import", import_),               # import
    0xEA1C: ("floppy", floppy),                # save
    0xEA46: ("expanded", triangle_down),       # open folder in a tree
    0xEA48: ("collapsed", triangle_right),     # closed folder in a tree
    0xEA4A: ("up_down", up_down),              # a slider's arrows
    0xEA82: ("user", user),                    # user bank
    0xEAAC: ("heart_outline", heart_outline),  # not liked
    0xEAAD: ("heart", heart),                  # liked
    0xEB2B: ("new_document", new_document),    # save as, new
}


def _glyph(inContours):
    pen = TTGlyphPen(None)
    for contour in inContours:
        points = [(int(round(x)), int(round(y))) for x, y in contour]
        # Rounding may merge neighbours; a repeated point is dropped.
        unique = [p for i, p in enumerate(points) if p != points[i - 1]]
        pen.moveTo(unique[0])
        for p in unique[1:]:
            pen.lineTo(p)
        pen.closePath()
    return pen.glyph()


def build():
    """The font file's bytes."""
    notdef = [fill(rect(100, 0, 900, 700)), hole(rect(180, 80, 820, 620))]
    glyphs = {".notdef": _glyph(notdef), "space": _glyph([])}
    cmap = {0x20: "space"}
    for code, (name, draw) in sorted(ICONS.items()):
        glyph_name = f"uni{code:04X}.{name}"
        glyphs[glyph_name] = _glyph(draw())
        cmap[code] = glyph_name
    order = list(glyphs)

    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupHead(unitsPerEm=UNITS_PER_EM, created=DATE, modified=DATE, fontRevision=1.0)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    builder.setupGlyf(glyphs)
    metrics = {}
    for name in order:
        glyph = builder.font["glyf"][name]
        metrics[name] = (ADVANCE, getattr(glyph, "xMin", 0))
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=DESCENT)
    builder.setupNameTable({
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": f"{FAMILY} Regular {VERSION}",
        "fullName": f"{FAMILY} Regular",
        "psName": FAMILY.replace(" ", "") + "-Regular",
        "version": VERSION,
    })
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=DESCENT, sTypoLineGap=0,
                     usWinAscent=ASCENT, usWinDescent=-DESCENT, achVendID="NONE",
                     fsType=0, usWeightClass=400)
    builder.setupPost()
    builder.setupMaxp()
    builder.font.recalcTimestamp = False
    buffer = io.BytesIO()
    builder.save(buffer)
    return buffer.getvalue()


def main(argv):
    args = argv[1:]
    check = "--check" in args
    output = OUTPUT
    if "--out" in args:
        index = args.index("--out")
        if index + 1 >= len(args):
            sys.exit("usage: generate_kelvane_icon_font.py [--check] [--out FILE]")
        output = Path(args[index + 1])
    data = build()
    if check:
        if not output.is_file() or output.read_bytes() != data:
            print(f"stale: {output}")
            print("run scripts/gen/generate_kelvane_icon_font.py to update the font")
            return 1
        return 0
    output.parent.mkdir(parents=True, exist_ok=True)
    if not output.is_file() or output.read_bytes() != data:
        output.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
