#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a batch file on the fire codes' basis for `orifice-calc --basis
gb50974 --fire-codes batch`: both pages, inner diameters and flows around
real risers' (so that plates, restrictors of every verdict and valves all
come up), and some rows whose inner diameter or flow is missing, zero or
malformed. Outputs compared between two builds then exercise the codes'
formula, the restrictor's power function and the way out.

    tools/codes_corpus.py ROWS SEED > corpus.csv
"""

import random
import sys

from form_rules import NOMINAL_SIZES as NOMINAL


def main():
    rows, seed = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    out = ["page,size,first,velocity,inner,flow"]
    for _ in range(rows):
        size = rng.choice(NOMINAL)
        nominal = int(size[2:])
        inner = f"{nominal * rng.uniform(0.95, 1.12):.{rng.randint(0, 2)}f}"
        page = rng.choice(["bore", "loss"])
        if page == "bore":
            first = f"{rng.uniform(0, 80):.{rng.randint(0, 3)}f}"
        else:
            first = f"{rng.uniform(1.5, float(inner) + 0.9):.{rng.randint(0, 2)}f}"
        velocity, flow = f"{rng.uniform(0.3, 6):.{rng.randint(1, 3)}f}", ""
        if rng.random() < 0.4:
            velocity, flow = "", f"{rng.uniform(0.5, 40):.{rng.randint(0, 2)}f}"
        odd = rng.random()
        if odd < 0.03:
            inner = rng.choice(["", "0", "-68", "6 8", "1e400"])
        elif odd < 0.05:
            flow = rng.choice(["0", "x", "1e-400"])
        out.append(",".join([page, size, first, velocity, inner, flow]))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
