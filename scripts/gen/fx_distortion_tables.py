#!/usr/bin/env python3
"""Generates processorsdk/tools/dsp/effects/MultiDistortionTables.cpp.

Run from the repository root:  python3 scripts/gen/fx_distortion_tables.py
The output is committed; the build never runs this script.

What it derives:
- the level compensation of every multi-distortion curve at 42 levels (-60 .. +63 dB in 3 dB
  steps) from the measured anchor levels below: a monotone piecewise-cubic (Fritsch-Carlson)
  interpolation through the anchors, so the anchors are kept exactly, every table keeps the
  fall of about 3 dB per 3 dB step at low levels and ends on its plateau (last two equal);
- the breakpoints of the segmented curves with the antiderivative constant of every segment
  (F continuous, F(0) = 0);
- the continuity constants of the asymmetric fold (two 500-entry tables) and of the 16-step
  quantiser (16 entries).
"""
import math
import os
import sys

# ---------------------------------------------------------------- compensation anchors
ANCHOR_LEVELS = [-60, -48, -36, -24, -12, -6, 0, 6, 12, 24, 36, 48, 60, 63]
ANCHORS = [  # one row per level, one column per type 0..15
    [48.14, 52.43, 52.43, 46.56, 45.03, 50.01, 44.19, 38.01, 14.61, 40.45, 39.79, 44.01, 52.43, 47.66, 44.01, 47.66],
    [36.65, 41.95, 41.95, 34.70, 33.05, 38.97, 32.51, 26.12, 14.56, 28.65, 27.94, 32.14, 41.95, 35.94, 32.01, 35.94],
    [24.78, 29.96, 29.96, 22.81, 21.10, 26.98, 21.68, 14.46, 14.43, 17.36, 16.50, 20.60, 29.96, 23.95, 20.03, 23.95],
    [13.24, 17.97, 17.97, 11.17, 9.23, 15.00, 13.17, 3.71, 13.37, 7.75, 6.50, 10.24, 17.97, 11.95, 8.08, 11.95],
    [2.75, 5.98, 5.98, 0.45, -1.54, 3.33, 6.54, -4.97, 9.13, 1.30, -2.33, 2.66, 5.98, -0.04, -3.33, -0.04],
    [-1.71, -0.02, -0.02, -4.07, -5.83, -1.06, 1.56, -8.34, 5.04, -1.30, -6.35, -0.34, 0.87, -5.36, -7.71, -6.69],
    [-5.53, -5.50, -5.63, -7.80, -9.06, -5.48, -4.25, -10.65, -0.70, -5.63, -9.54, -4.56, -4.97, -8.72, -10.68, -10.18],
    [-8.66, -9.43, -9.57, -10.63, -11.16, -9.18, -8.65, -11.91, -5.92, -9.63, -11.79, -8.65, -9.20, -11.07, -12.59, -12.09],
    [-11.07, -12.06, -12.18, -12.55, -12.30, -11.89, -11.60, -12.47, -9.77, -12.29, -13.28, -11.63, -12.00, -12.62, -13.76, -12.73],
    [-14.21, -14.41, -14.46, -14.53, -13.02, -14.37, -14.28, -12.94, -13.67, -14.51, -14.78, -14.30, -14.42, -14.39, -14.85, -13.17],
    [-15.84, -15.24, -15.26, -15.33, -13.20, -15.22, -15.18, -13.15, -14.95, -15.28, -15.39, -15.20, -15.24, -15.18, -15.36, -13.40],
    [-16.65, -15.60, -15.60, -15.67, -13.35, -15.59, -15.57, -13.33, -15.48, -15.61, -15.71, -15.57, -15.59, -15.61, -15.73, -13.61],
    [-17.12, -15.84, -15.84, -15.89, -13.43, -15.84, -15.82, -13.38, -15.75, -15.85, -15.89, -15.83, -15.84, -15.84, -15.90, -13.65],
    [-17.12, -15.84, -15.84, -15.89, -13.43, -15.84, -15.82, -13.38, -15.75, -15.85, -15.89, -15.83, -15.84, -15.84, -15.90, -13.65],
]
POINTS = 42


def pchip(xs, ys, x):
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    m[0] = d[0]
    m[-1] = d[-1]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0.0:
            m[i] = 0.0
        else:
            w1 = 2 * h[i] + h[i - 1]
            w2 = h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])
    for i in range(n - 1):
        if xs[i] <= x <= xs[i + 1]:
            t = (x - xs[i]) / h[i]
            h00 = (1 + 2 * t) * (1 - t) ** 2
            h10 = t * (1 - t) ** 2
            h01 = t * t * (3 - 2 * t)
            h11 = t * t * (t - 1)
            return h00 * ys[i] + h10 * h[i] * m[i] + h01 * ys[i + 1] + h11 * h[i] * m[i + 1]
    raise ValueError(x)


def compensation_tables():
    tables = []
    for t in range(16):
        ys = [row[t] for row in ANCHORS]
        table = []
        for i in range(POINTS):
            level = -60 + 3 * i
            if level in ANCHOR_LEVELS:
                table.append(ys[ANCHOR_LEVELS.index(level)])
            else:
                table.append(round(pchip(ANCHOR_LEVELS, ys, level), 4))
        tables.append(table)
    return tables


# ---------------------------------------------------------------- segments
INF = float("inf")


def exp_integral(x0, y0, x1, y1, x, k):
    if k < 0:
        return (y1 - y0) / math.expm1(k) * ((x1 - x0) / k * math.exp(k * (x - x0) / (x1 - x0)) - x) + y0 * x
    return -exp_integral(x0, y1, x1, y0, x1 + x0 - x, -k)


def seg_integral(seg, a, b):
    """Integral of the segment's curve from a to b (both inside the segment)."""
    x0, x1, y0, y1, k = seg
    if k == 0.0:
        if y0 == y1:
            return y0 * (b - a)
        slope = (y1 - y0) / (x1 - x0)
        return y0 * (b - a) + slope / 2 * ((b - x0) ** 2 - (a - x0) ** 2)
    return exp_integral(x0, y0, x1, y1, b, k) - exp_integral(x0, y0, x1, y1, a, k)


def lin(x0, y0, x1, y1):
    return (x0, x1, y0, y1, 0.0)


def E(x0, y0, x1, y1, k):
    return (x0, x1, y0, y1, k)


def segmented_types():
    """type -> (odd, segments sorted by x0); odd curves are given on |x| >= 0."""
    types = {}
    types[3] = (True, [E(0, 0, 1, 1, -4.5781655), lin(1, 1, INF, 1)])
    types[4] = (False, [
        lin(-INF, -0.5821325, -1, -0.5821325),
        E(-1, -0.5821325, -0.9375, -0.6023055, 2.0),
        E(-0.9375, -0.6023055, -0.25, -1, 1.2114142),
        E(-0.25, -1, 0, 0, 0.7714677),
        lin(0, 0, 0.058495, 5.4193144 * 0.058495),
        E(0.058495, 0.3170028, 0.718663, 1, -2.2265773),
        E(0.718663, 1, 1, 0.9052924, -0.34447402),
        lin(1, 0.9052924, INF, 0.9052924),
    ])
    types[5] = (False, [
        lin(-INF, -1, -0.5, -1),
        E(-0.5, -1, -0.125, -0.5, -2.6771033),
        lin(-0.125, -0.5, 0, 0),
        lin(0, 0, 0.375, 1.3333334 * 0.375),
        E(0.375, 0.5, 0.625, 1, -3.3231502),
        lin(0.625, 1, INF, 1),
    ])
    six = []
    for i in range(10):
        k = -3.6384306 if i % 2 == 0 else 3.6384306
        six.append(E(0.05625 * i, 0.09375 * i, 0.05625 * (i + 1), 0.09375 * (i + 1), k))
    six.append(E(0.5625, 0.9375, 1, 1, -15.788583))
    six.append(lin(1, 1, INF, 1))
    types[6] = (True, six)
    types[9] = (True, [
        E(0, 0, 0.125, 0.25, -4.72403),
        E(0.125, 0.25, 0.25, 0, 4.72403),
        E(0.25, 0, 1, 1, -13.693368),
        lin(1, 1, INF, 1),
    ])
    types[10] = (True, [
        E(0, 0, 0.06552262, 0.29668674, -1.9456403),
        E(0.06552262, 0.29668674, 0.079563186, 0.49246988, 4.5245762),
        E(0.079563186, 0.49246988, 0.3978159, 0.935241, -1.4062476),
        E(0.3978159, 0.935241, 0.5444617, 1, -0.67869568),
        lin(0.5444617, 1, INF, 1),
    ])
    types[11] = (True, [
        E(0, 0, 0.125, 0.25, -2.999285),
        lin(0.125, 0.25, 0.1875, 0.25),
        lin(0.1875, 0.25, 0.5625, 1.0),
        lin(0.5625, 1, INF, 1),
    ])
    types[12] = (True, [
        lin(0, 0, 0.1875, 0.375),
        lin(0.1875, 0.375, 0.25, 0.25),
        lin(0.25, 0.25, 0.375, 0.75),
        E(0.375, 0.75, 1, 1, -10.496884),
        lin(1, 1, INF, 1),
    ])
    return types


def segment_constants(segs):
    """Per segment: reference x and F there, with F(0) = 0 and F continuous."""
    n = len(segs)
    start = next(i for i, s in enumerate(segs) if s[0] == 0)
    ref = [None] * n
    ref[start] = (0.0, 0.0)
    for i in range(start, n - 1):  # rightwards: F at the next segment's left end
        x0, x1 = segs[i][0], segs[i][1]
        ref[i + 1] = (x1, ref[i][1] + seg_integral(segs[i], x0, x1))
    for i in range(start - 1, -1, -1):  # leftwards: reference at the segment's right end
        x0, x1 = segs[i][0], segs[i][1]
        if x0 == -INF:
            ref[i] = (x1, ref[i + 1][1])
        else:
            ref[i] = (x0, ref[i + 1][1] - seg_integral(segs[i], x0, x1))
    return ref


# ---------------------------------------------------------------- fold and quantiser constants
def fold_tables():
    # x >= 0, span j covers s = 2x in [j/2, (j+1)/2): F = (sigma (s^2 - 2 s c) + A[j]) / 2.
    def span_of(j):
        return ((j // 2), 1.0) if j % 2 == 0 else ((j + 1) // 2, -1.0)

    a = [0.0] * 500
    for j in range(499):
        c, sig = span_of(j)
        s = (j + 1) / 2
        f_end = (sig * (s * s - 2 * s * c) + a[j]) / 2
        c2, sig2 = span_of(j + 1)
        a[j + 1] = 2 * f_end - sig2 * (s * s - 2 * s * c2)
    # x < 0: span j covers -4x in [j, j+1); even spans run u from 0 to -0.25, odd ones from
    # -0.25 to -0.5 (u = x - trunc(2x)/2); F = I(u) + B[j].
    k = 4.7152257

    def ia(u):
        return exp_integral(0, 0, -0.25, -1, u, -k)

    def ib(u):
        return exp_integral(-0.25, -1, -0.5, 0, u, k)

    b = [0.0] * 500
    b[0] = -ia(0.0)
    for j in range(499):
        if j % 2 == 0:
            b[j + 1] = ia(-0.25) + b[j] - ib(-0.25)
        else:
            b[j + 1] = ib(-0.5) + b[j] - ia(0.0)
    return a, b


def quantiser_table():
    t = [0.0] * 16
    for q in range(1, 16):
        xq = (17 * q - 7.9997025) / 271.99
        t[q] = t[q - 1] - xq / 16
    edge = 1.9411764 / 2
    outer = 15 / 16 * edge + t[15] - edge  # F = |x| + outer beyond the last step
    return t, outer


# ---------------------------------------------------------------- output
def fmt(v):
    if v == INF:
        return "kInf"
    if v == -INF:
        return "-kInf"
    return repr(float(v))


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_path = os.path.join(root, "processorsdk/tools/dsp/effects/MultiDistortionTables.cpp")
    lines = []
    w = lines.append
    w("// Generated by scripts/gen/fx_distortion_tables.py: do not edit by hand.")
    w('#include "processorsdk/tools/dsp/effects/MultiDistortionTables.h"')
    w("")
    w("#include <limits>")
    w("")
    w("namespace Talvesk::dsp::MultiDistCurves::Data")
    w("{")
    w("namespace")
    w("{")
    w("constexpr double kInf = std::numeric_limits<double>::infinity();")
    w("}")
    w("")
    w("const std::array<std::array<float, kCompensationPoints>, kNumTypes> kCompensation{{")
    for table in compensation_tables():
        w("    {{" + ", ".join(f"{v:.4f}f" for v in table) + "}},")
    w("}};")
    w("")
    types = segmented_types()
    for t, (odd, segs) in sorted(types.items()):
        ref = segment_constants(segs)
        w(f"const Segment kSegments{t}[] = {{")
        for s, r in zip(segs, ref):
            x0, x1, y0, y1, k = s
            w(f"    {{{fmt(x0)}, {fmt(x1)}, {fmt(y0)}, {fmt(y1)}, {fmt(k)}, {fmt(r[0])}, {fmt(r[1])}}},")
        w("};")
    w("")
    w("const SegmentedCurve kSegmentedCurves[kNumTypes] = {")
    for t in range(16):
        if t in types:
            odd, segs = types[t]
            w(f"    {{kSegments{t}, {len(segs)}, {'true' if odd else 'false'}}},")
        else:
            w("    {nullptr, 0, false},")
    w("};")
    w("")
    a, b = fold_tables()
    w("const std::array<double, kFoldTableSize> kFoldPositive{{")
    for i in range(0, 500, 5):
        w("    " + ", ".join(repr(v) for v in a[i:i + 5]) + ",")
    w("}};")
    w("const std::array<double, kFoldTableSize> kFoldNegative{{")
    for i in range(0, 500, 5):
        w("    " + ", ".join(repr(v) for v in b[i:i + 5]) + ",")
    w("}};")
    t, outer = quantiser_table()
    w("const std::array<double, 16> kQuantiserSteps{{" + ", ".join(repr(v) for v in t) + "}};")
    w(f"const double kQuantiserOuter = {outer!r};")
    w("} // namespace Talvesk::dsp::MultiDistCurves::Data")
    with open(out_path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", out_path, file=sys.stderr)


if __name__ == "__main__":
    main()
