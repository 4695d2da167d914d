"""Text widths as the editor lays them out: a font's advance widths, unhinted and scaled
linearly, with the font height taken as ascent plus descent (how the editor's font engine sizes
a font). The tables are read straight from the font file, so no font library is needed."""

from __future__ import annotations

import struct
from functools import lru_cache
from pathlib import Path

# The file the bundle ships as fonts/Inter-Regular.ttf.
INTER = Path("/usr/share/fonts/opentype/inter/Inter-Regular.otf")


class FontMetrics:
    def __init__(self, path):
        data = Path(path).read_bytes()
        tables = {}
        count = struct.unpack_from(">H", data, 4)[0]
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", data, 12 + 16 * i)
            tables[tag.decode("latin-1")] = (offset, length)
        for needed in ("cmap", "hhea", "hmtx"):
            if needed not in tables:
                raise ValueError("%s: no %s table" % (path, needed))
        hhea = tables["hhea"][0]
        self.ascent, self.descent = struct.unpack_from(">hh", data, hhea + 4)
        metrics = struct.unpack_from(">H", data, hhea + 34)[0]
        hmtx = tables["hmtx"][0]
        self.advances = [struct.unpack_from(">H", data, hmtx + 4 * k)[0] for k in range(metrics)]
        self.cmap = _read_cmap(data, tables["cmap"][0])

    def advance(self, char) -> int:
        glyph = self.cmap.get(ord(char), 0)
        return self.advances[min(glyph, len(self.advances) - 1)]

    def width(self, text, height) -> float:
        """The width in pixels of text in a font of that height (ascent plus descent)."""
        units = sum(self.advance(c) for c in text)
        return units * height / (self.ascent - self.descent)


def _read_cmap(data, base) -> dict[int, int]:
    """The Unicode map of the font: format 12 when there is one, else format 4."""
    count = struct.unpack_from(">H", data, base + 2)[0]
    subtables = {}
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", data, base + 4 + 8 * i)
        start = base + offset
        subtables[struct.unpack_from(">H", data, start)[0]] = (platform, encoding, start)
    mapping: dict[int, int] = {}
    if 12 in subtables:
        start = subtables[12][2]
        groups = struct.unpack_from(">I", data, start + 12)[0]
        for g in range(groups):
            first, last, glyph = struct.unpack_from(">III", data, start + 16 + 12 * g)
            for code in range(first, last + 1):
                mapping[code] = glyph + code - first
        return mapping
    if 4 not in subtables:
        raise ValueError("no Unicode cmap")
    start = subtables[4][2]
    segments = struct.unpack_from(">H", data, start + 6)[0] // 2
    ends = struct.unpack_from(">%dH" % segments, data, start + 14)
    starts = struct.unpack_from(">%dH" % segments, data, start + 16 + 2 * segments)
    deltas = struct.unpack_from(">%dh" % segments, data, start + 16 + 4 * segments)
    range_base = start + 16 + 6 * segments
    offsets = struct.unpack_from(">%dH" % segments, data, range_base)
    for s in range(segments):
        for code in range(starts[s], ends[s] + 1):
            if code == 0xFFFF:
                continue
            if offsets[s] == 0:
                glyph = (code + deltas[s]) & 0xFFFF
            else:
                at = range_base + 2 * s + offsets[s] + 2 * (code - starts[s])
                glyph = struct.unpack_from(">H", data, at)[0]
                if glyph:
                    glyph = (glyph + deltas[s]) & 0xFFFF
            mapping[code] = glyph
    return mapping


@lru_cache(maxsize=None)
def metrics(path=INTER) -> FontMetrics:
    return FontMetrics(path)
