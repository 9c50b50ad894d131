#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A building's worth of ordinary batch rows for the benchmarks: every size,
heads and bores with one or two decimals, velocities from 0.5 to 3 m/s.

    tools/building_rows.py ROWS >building.csv
"""
import random
import sys

from form_rules import NOMINAL_SIZES

rng = random.Random(18)
sizes = NOMINAL_SIZES
out = ["page,size,first,velocity"]
for _ in range(int(sys.argv[1])):
    page = rng.choice(["bore", "loss"])
    first = f"{rng.uniform(1, 60):.{rng.randint(0, 2)}f}"
    out.append(f"{page},{rng.choice(sizes)},{first},{rng.uniform(0.5, 3):.1f}")
print("\n".join(out))
