#!/usr/bin/env python3
"""Designs the anti-imaging/anti-aliasing filters of the integer-factor resampler.

Every design is an order-16 inverse Chebyshev (type II) low-pass with 100 dB stop-band
attenuation whose stop-band edge sits at 10/9 of the base-rate Nyquist frequency, taken to the
digital domain by the bilinear transform with that edge prewarped (so every zero lies on the unit
circle). Sections hold pole pairs by increasing radius and zero pairs by decreasing angle; the
gain makes the zero-frequency response exactly 1 with the coefficients rounded to float; the
latency is twice the group delay at zero frequency, divided by the factor and rounded up.

The factor-2 design is the reference design the engine ships: its rows are kept as they stand in
the data file and only checked against the computed one. The other factors are written from the
computation. Pure Python (no numpy/scipy) so that any developer machine can run it.

Usage: design_oversampling_filters.py [--write]
  without --write: compares the data file with the computed designs and exits non-zero when they
  disagree beyond float rounding; with --write: rewrites the designed rows of the data file.
"""

import cmath
import math
import struct
import sys
from pathlib import Path

DATA = Path(__file__).resolve().parents[2] / "processorsdk/tools/dsp/tables/data/oversampling_designs.tsv"
FACTORS = (2, 4, 6, 8, 16, 32)
REFERENCE_FACTOR = 2
ORDER = 16
STOPBAND_ATTENUATION_DB = 100.0
HEADER = "# factor\tsource\tgain\tlatency\tsection\tb1\ta1\ta2\n"


def to_float32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def fmt(x):
    return "%.9g" % to_float32(x)


def design(factor):
    """Returns (sections as (b1, a1, a2) in double precision, latency)."""
    stop_edge = 1.0 / (0.9 * factor)  # fraction of the oversampled Nyquist frequency
    eps = 1.0 / math.sqrt(10.0 ** (STOPBAND_ATTENUATION_DB / 10.0) - 1.0)
    mu = math.asinh(1.0 / eps) / ORDER
    zeros, poles = [], []
    for k in range(ORDER):
        theta = (2 * k + 1) * math.pi / (2 * ORDER)
        zeros.append(1j / math.cos(theta))
        cheby1_pole = complex(-math.sinh(mu) * math.sin(theta), math.cosh(mu) * math.cos(theta))
        poles.append(1.0 / cheby1_pole)
    fs = 2.0
    warped = 2.0 * fs * math.tan(math.pi * stop_edge / 2.0)
    zd = [(2 * fs + z * warped) / (2 * fs - z * warped) for z in zeros]
    pd = [(2 * fs + p * warped) / (2 * fs - p * warped) for p in poles]
    upper_zeros = sorted((z for z in zd if z.imag > 0), key=lambda z: -cmath.phase(z))
    upper_poles = sorted((p for p in pd if p.imag > 0), key=abs)
    sections = [(-2.0 * math.cos(cmath.phase(z)), -2.0 * p.real, abs(p) ** 2)
                for z, p in zip(upper_zeros, upper_poles)]
    delay = sum(1.0 - (a1 + 2.0 * a2) / (1.0 + a1 + a2) for _, a1, a2 in sections)
    return sections, math.ceil(2.0 * delay / factor)


def unity_dc_gain(sections):
    dc = 1.0
    for b1, a1, a2 in sections:
        dc *= (2.0 + b1) / (1.0 + a1 + a2)
    return 1.0 / dc


def read_rows():
    rows = {}
    if not DATA.exists():
        return rows
    for line in DATA.read_text().splitlines():
        if not line or line.startswith("#"):
            continue
        f = line.split("\t")
        rows.setdefault(int(f[0]), []).append(f)
    return rows


def main():
    write = "--write" in sys.argv[1:]
    rows = read_rows()
    ok = True
    out = [HEADER]
    for factor in FACTORS:
        sections, latency = design(factor)
        rounded = [tuple(to_float32(v) for v in s) for s in sections]
        gain = to_float32(unity_dc_gain(rounded))
        existing = rows.get(factor, [])
        if factor == REFERENCE_FACTOR:
            if len(existing) != len(sections):
                print("reference design of factor %d missing from %s" % (factor, DATA))
                return 1
            for f, s in zip(existing, sections):
                ref = [float(v) for v in f[5:8]]
                worst = max(abs(a - b) / max(abs(b), 1e-3) for a, b in zip(ref, s))
                if worst > 1e-6:
                    print("factor %d section %s differs from the design rule by %.3g" % (factor, f[4], worst))
                    ok = False
            if int(existing[0][3]) != latency:
                print("factor %d latency %s, rule gives %d" % (factor, existing[0][3], latency))
                ok = False
            out += ["\t".join(f) + "\n" for f in existing]
            continue
        new = ["%d\tdesigned\t%s\t%d\t%d\t%s\t%s\t%s\n" % (factor, fmt(gain), latency, k, fmt(b1), fmt(a1), fmt(a2))
               for k, (b1, a1, a2) in enumerate(sections)]
        if not write and ["\t".join(f) + "\n" for f in existing] != new:
            print("factor %d rows are out of date (run with --write)" % factor)
            ok = False
        out += new
        print("factor %2d: gain %s latency %d" % (factor, fmt(gain), latency))
    if write:
        DATA.write_text("".join(out))
        print("wrote", DATA)
        return 0
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
