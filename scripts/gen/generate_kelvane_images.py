#!/usr/bin/python3
"""Draws Kelvane V's editor images, one folder per GUI size, into kelvane/resources/images/.

Every image is drawn from code at the reference size (the "100%" folder) times the folder's
scale, four times larger first and then reduced, so that edges are smooth at every size.
Strips are numbered frame files beside a base image: "knob_l.png" (the first frame, which the
widgets open to learn the size) and "knob_l1.png" ... "knob_l65.png", the frames the image
manager reads for "knob_l.png[n]". A bundle file would hold the frames of one folder's single
strip only, so there is none; a stray ".astr" in a folder would hide the numbered frames. The
folder holds only what this script draws: --check reports any other file, and writing removes
it.

    knob_l, knob_m, knob_s  65 frames: a round knob whose pointer turns over 300 degrees, from
                            7:30 o'clock at 0 to 4:30 at 1, and a value ring up to the pointer
    switch                  2 frames: off (thumb left, dark track), on (thumb right, lit)
    led                     2 frames: off, on
    logo                    the product name drawn as strokes
    list                    three short rows on a clear ground: a button that opens a list
    panel_bg                the editor's background, the whole reference grid

The output is the same bytes on every run (no time stamps, fixed PNG settings). The images
are committed; the build never runs this script. Re-run it after editing it:

    scripts/gen/generate_kelvane_images.py          # rewrite the images
    scripts/gen/generate_kelvane_images.py --check  # exit 1 naming each stale file
"""

import io
import math
import sys
from pathlib import Path

try:
    from PIL import Image, ImageDraw
except ImportError:  # pragma: no cover - depends on the machine
    sys.exit("generate_kelvane_images.py: python3-pil is missing (run scripts/setup, and use "
             "Debian's /usr/bin/python3)")

ROOT = Path(__file__).resolve().parents[2]
IMAGES = ROOT / "kelvane/resources/images"

# Name, scale of the reference grid (1500 x 960); the last is the reference.
SIZES = [("60%", 0.6), ("80%", 0.8), ("100%", 1.0)]
GRID = (1500, 960)

KNOB_FRAMES = 65
SWEEP_DEGREES = 300.0
# Angle of value 0, in degrees clockwise from 12 o'clock.
START_DEGREES = -SWEEP_DEGREES / 2.0

# Name: (reference width, reference height, frame count; 0 for a single image).
IMAGES_SPEC = {
    "knob_l": (64, 64, KNOB_FRAMES),
    "knob_m": (48, 48, KNOB_FRAMES),
    "knob_s": (34, 34, KNOB_FRAMES),
    "switch": (36, 20, 2),
    "led": (12, 12, 2),
    "logo": (180, 40, 0),
    "list": (36, 36, 0),
    "panel_bg": (GRID[0], GRID[1], 0),
}

SUPERSAMPLE = 4

ACCENT = (242, 163, 58)
TRACK = (58, 63, 71)
BODY_EDGE = (24, 26, 30)
BODY_DARK = (36, 39, 45)
BODY_LIGHT = (70, 76, 87)
POINTER = (236, 236, 236)
THUMB = (214, 216, 220)
TEXT = (226, 228, 232)
BG_TOP = (38, 41, 47)
BG_BOTTOM = (22, 24, 28)


def scaled(inValue, inScale):
    """A reference length at a size: rounded half up, never below one pixel."""
    return max(1, int(math.floor(inValue * inScale + 0.5)))


def pointer_degrees(inValue):
    """The pointer's angle for a value in [0, 1], clockwise from 12 o'clock."""
    return START_DEGREES + SWEEP_DEGREES * inValue


def _pil_degrees(inClockwiseFromTop):
    # PIL measures arcs clockwise from 3 o'clock.
    return inClockwiseFromTop - 90.0


def _mix(inA, inB, inT):
    return tuple(int(round(a + (b - a) * inT)) for a, b in zip(inA, inB))


def _canvas(inWidth, inHeight):
    return Image.new("RGBA", (inWidth * SUPERSAMPLE, inHeight * SUPERSAMPLE), (0, 0, 0, 0))


def _reduce(inImage, inWidth, inHeight):
    # Premultiplied while filtering, so transparent edges do not darken.
    small = inImage.convert("RGBa").resize((inWidth, inHeight), Image.LANCZOS)
    return small.convert("RGBA")


def _disc(inDraw, inCx, inCy, inRadius, inFill):
    inDraw.ellipse((inCx - inRadius, inCy - inRadius, inCx + inRadius, inCy + inRadius),
                   fill=inFill)


def _stroke(inDraw, inPoints, inWidth, inFill):
    """A polyline with round joins and caps."""
    inDraw.line(inPoints, fill=inFill, width=max(1, int(round(inWidth))))
    for x, y in inPoints:
        _disc(inDraw, x, y, inWidth / 2.0, inFill)


def draw_knob(inSize, inValue):
    image = _canvas(inSize, inSize)
    draw = ImageDraw.Draw(image)
    s = inSize * SUPERSAMPLE
    c = s / 2.0
    ring_outer = 0.48 * s
    ring_width = 0.085 * s
    box = (c - ring_outer, c - ring_outer, c + ring_outer, c + ring_outer)
    start = _pil_degrees(START_DEGREES)
    draw.arc(box, start, start + SWEEP_DEGREES, fill=TRACK, width=int(round(ring_width)))
    if inValue > 0.0:
        draw.arc(box, start, start + SWEEP_DEGREES * inValue, fill=ACCENT,
                 width=int(round(ring_width)))
    # The body: a rim, then rings shading from the dark edge to a light centre above the middle.
    body = 0.34 * s
    _disc(draw, c, c, body, BODY_EDGE)
    steps = 16
    for i in range(steps):
        t = i / (steps - 1)
        radius = body * (0.94 - 0.5 * t)
        _disc(draw, c, c - 0.06 * s * t, radius, _mix(BODY_DARK, BODY_LIGHT, t * t))
    angle = math.radians(pointer_degrees(inValue))
    dx, dy = math.sin(angle), -math.cos(angle)
    inner, outer = 0.10 * s, 0.29 * s
    _stroke(draw, [(c + dx * inner, c + dy * inner), (c + dx * outer, c + dy * outer)],
            0.07 * s, POINTER)
    return image


def draw_switch(inWidth, inHeight, inOn):
    image = _canvas(inWidth, inHeight)
    draw = ImageDraw.Draw(image)
    w, h = inWidth * SUPERSAMPLE, inHeight * SUPERSAMPLE
    pad = 0.1 * h
    radius = (h - 2 * pad) / 2.0
    draw.rounded_rectangle((pad, pad, w - pad, h - pad), radius=radius,
                           fill=ACCENT if inOn else TRACK)
    thumb = radius * 0.78
    cx = w - pad - radius if inOn else pad + radius
    _disc(draw, cx, h / 2.0, thumb, THUMB)
    return image


def draw_led(inSize, inOn):
    image = _canvas(inSize, inSize)
    draw = ImageDraw.Draw(image)
    s = inSize * SUPERSAMPLE
    c = s / 2.0
    _disc(draw, c, c, 0.46 * s, BODY_EDGE)
    if inOn:
        steps = 10
        for i in range(steps):
            t = i / (steps - 1)
            _disc(draw, c, c, 0.40 * s * (1.0 - 0.7 * t), _mix(ACCENT, (255, 236, 200), t))
    else:
        _disc(draw, c, c, 0.40 * s, _mix(ACCENT, BODY_EDGE, 0.75))
    return image


# Letters as strokes on a 0..1 box (x right, y down); each is a list of polylines.
_LETTERS = {
    "K": [[(0, 0), (0, 1)], [(0.95, 0), (0, 0.58)], [(0.3, 0.4), (1, 1)]],
    "E": [[(0.95, 0), (0, 0), (0, 1), (0.95, 1)], [(0, 0.5), (0.75, 0.5)]],
    "L": [[(0, 0), (0, 1), (0.9, 1)]],
    "V": [[(0, 0), (0.5, 1), (1, 0)]],
    "A": [[(0, 1), (0.5, 0), (1, 1)], [(0.22, 0.62), (0.78, 0.62)]],
    "N": [[(0, 1), (0, 0), (1, 1), (1, 0)]],
}


def draw_logo(inWidth, inHeight, inText="KELVANE V"):
    image = _canvas(inWidth, inHeight)
    draw = ImageDraw.Draw(image)
    w, h = inWidth * SUPERSAMPLE, inHeight * SUPERSAMPLE
    letter_h = 0.56 * h
    letter_w = 0.62 * letter_h
    gap = 0.24 * letter_h
    space = 0.5 * letter_h
    stroke = 0.14 * letter_h
    widths = [space if ch == " " else letter_w for ch in inText]
    total = sum(widths) + gap * (len(inText) - 1)
    x = (w - total) / 2.0
    top = (h - letter_h) / 2.0
    last = len(inText.rstrip()) - 1
    for i, ch in enumerate(inText):
        if ch != " ":
            colour = ACCENT if i == last else TEXT
            for line in _LETTERS[ch]:
                _stroke(draw, [(x + px * letter_w, top + py * letter_h) for px, py in line],
                        stroke, colour)
        x += widths[i] + gap
    return image


def draw_list(inWidth, inHeight):
    image = _canvas(inWidth, inHeight)
    draw = ImageDraw.Draw(image)
    w, h = inWidth * SUPERSAMPLE, inHeight * SUPERSAMPLE
    half, pitch, stroke = 0.2 * w, 0.14 * h, 0.06 * h
    for row in (-1, 0, 1):
        y = h / 2.0 + row * pitch
        _stroke(draw, [(w / 2.0 - half, y), (w / 2.0 + half, y)], stroke, TEXT)
    return image


def draw_panel_bg(inWidth, inHeight):
    # Drawn at its final size: a gradient needs no smoothing.
    image = Image.new("RGBA", (inWidth, inHeight))
    draw = ImageDraw.Draw(image)
    for y in range(inHeight):
        draw.line([(0, y), (inWidth - 1, y)],
                  fill=_mix(BG_TOP, BG_BOTTOM, y / max(1, inHeight - 1)) + (255,))
    return image


def frames_of(inName, inScale):
    """The frames of one image at a scale (a single image is one frame)."""
    ref_w, ref_h, count = IMAGES_SPEC[inName]
    w, h = scaled(ref_w, inScale), scaled(ref_h, inScale)
    if inName.startswith("knob_"):
        big = [draw_knob(w, i / (count - 1)) for i in range(count)]
    elif inName == "switch":
        big = [draw_switch(w, h, on) for on in (False, True)]
    elif inName == "led":
        big = [draw_led(w, on) for on in (False, True)]
    elif inName == "logo":
        big = [draw_logo(w, h)]
    elif inName == "list":
        big = [draw_list(w, h)]
    elif inName == "panel_bg":
        return [draw_panel_bg(w, h)]
    else:
        raise ValueError(inName)
    return [_reduce(frame, w, h) for frame in big]


def encode_png(inImage):
    buffer = io.BytesIO()
    # No text chunks, no time: the bytes depend on the pixels alone.
    inImage.save(buffer, "PNG", optimize=False, compress_level=9)
    return buffer.getvalue()


def outputs():
    """Relative path ("100%/knob_l3.png") to file bytes, for every image of every size."""
    result = {}
    for folder, scale in SIZES:
        for name, (_, _, count) in IMAGES_SPEC.items():
            frames = frames_of(name, scale)
            result[f"{folder}/{name}.png"] = encode_png(frames[0])
            if count:
                for n, frame in enumerate(frames, start=1):
                    result[f"{folder}/{name}{n}.png"] = encode_png(frame)
    return result


def _pixels_equal(inA, inB):
    try:
        with Image.open(io.BytesIO(inA)) as a, Image.open(io.BytesIO(inB)) as b:
            return a.size == b.size and a.convert("RGBA").tobytes() == b.convert("RGBA").tobytes()
    except OSError:
        return False


def stale_files(inRoot, inOutputs):
    """Files under inRoot that differ from inOutputs, are missing, or are not ours.

    Compared by size and pixels: a newer compressor writing other bytes for the same picture
    is not a stale image.
    """
    stale = []
    for relative, data in inOutputs.items():
        path = inRoot / relative
        if not path.is_file():
            stale.append(f"{relative} (missing)")
        elif path.read_bytes() != data and not _pixels_equal(path.read_bytes(), data):
            stale.append(relative)
    folders = {folder for folder, _ in SIZES}
    if inRoot.is_dir():
        for path in sorted(p for p in inRoot.rglob("*") if p.is_file()):
            relative = path.relative_to(inRoot).as_posix()
            if relative not in inOutputs:
                stale.append(f"{relative} (not generated)")
        for path in sorted(p for p in inRoot.iterdir() if p.is_dir()):
            if path.name not in folders:
                stale.append(f"{path.name}/ (not a GUI size)")
    return stale


def write(inRoot, inOutputs):
    for relative, data in inOutputs.items():
        path = inRoot / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        if not path.is_file() or path.read_bytes() != data:
            path.write_bytes(data)
    for path in inRoot.rglob("*"):
        if path.is_file() and path.relative_to(inRoot).as_posix() not in inOutputs:
            path.unlink()


def main(argv):
    args = argv[1:]
    check = "--check" in args
    root = IMAGES
    if "--out" in args:
        index = args.index("--out")
        if index + 1 >= len(args):
            sys.exit("usage: generate_kelvane_images.py [--check] [--out FOLDER]")
        root = Path(args[index + 1])
    data = outputs()
    if check:
        stale = stale_files(root, data)
        for item in stale:
            print(f"stale: {item}")
        if stale:
            print("run scripts/gen/generate_kelvane_images.py to update the images")
            return 1
        return 0
    write(root, data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
