#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The window's start-up figures from scripts/bench's runs: median, least and
most start-up time and the median peak memory of the bare Qt window, the bare
window with one label and the program, and the program's ratio and memory
difference against the bare window, judged against their targets.

    tools/startup_figures.py RESULTS

RESULTS holds lines "NAME ... startup_ms=T peak_rss_kb=M" (map_watch's), NAME
one of bare, labelled, orifice.
"""
import re, statistics, sys
rows = {"bare": [], "labelled": [], "orifice": []}
for line in open(sys.argv[1]):
    name, rest = line.split(" ", 1)
    m = re.search(r"startup_ms=([\d.]+) peak_rss_kb=(\d+)", rest)
    rows[name].append((float(m.group(1)), int(m.group(2))))
def med(name, i): return statistics.median(r[i] for r in rows[name])
bt, ot = med("bare", 0), med("orifice", 0)
bm, om = med("bare", 1), med("orifice", 1)
for name in rows:
    ts = [r[0] for r in rows[name]]
    print(f"{name:8} start-up ms: median {med(name, 0):7.2f}  min {min(ts):7.2f}  max {max(ts):7.2f}   peak RSS: median {med(name, 1)/1024:6.1f} MB")
ratio = ot / bt
diff = (om - bm) / 1024
print(f"start-up ratio orifice/bare: {ratio:.3f} (target <= 1.15): {'met' if ratio <= 1.15 else 'MISSED'}")
print(f"peak memory difference: {diff:+.1f} MB (target <= 5 MB): {'met' if diff <= 5 else 'MISSED'}")
lt, lm = med("labelled", 0), med("labelled", 1)
print(f"for reference, against the bare window with one label: start-up ratio {ot / lt:.3f}, memory {(om - lm) / 1024:+.1f} MB")
if ratio > 1.15 or diff > 5:
    sys.exit(1)
