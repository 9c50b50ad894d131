#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Calculate command inside the web page's module (under node) beside the
native x87 build's, run in turn ROUNDS times so that the machine's load falls
on both alike: the medians, their ratio, and the module's median against its
target.

    module_vs_native.py [--rounds N] [--limit-us US] CALC_BENCH BENCH_MODULE

CALC_BENCH: the x87 build's bench/calc_bench; BENCH_MODULE: the module's
bench build (orifice_web_bench.wasm), timed by web/bench/calculate_bench.mjs.
Exits 1 when a page's median misses the limit."""

import argparse
import json
import pathlib
import re
import statistics
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PAGES = {"bore": "BM_CalculateBorePage", "head loss": "BM_CalculateHeadLossPage"}


def native(calc_bench):
    out = subprocess.run([calc_bench, "--benchmark_filter=Calculate.*Page", "--benchmark_min_time=0.2",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    return {b["name"]: b["cpu_time"] / 1000 for b in json.loads(out)["benchmarks"]}  # us


def module(bench_module):
    out = subprocess.run(["node", str(ROOT / "web/bench/calculate_bench.mjs"), bench_module], check=True,
                         capture_output=True, text=True).stdout
    return {page: float(us) for page, us in re.findall(r"Calculate, (bore|head loss) page: ([\d.]+) us", out)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--limit-us", type=float, default=0.8)
    parser.add_argument("calc_bench")
    parser.add_argument("bench_module")
    args = parser.parse_args()
    native_us = {page: [] for page in PAGES}
    module_us = {page: [] for page in PAGES}
    for i in range(args.rounds):
        steps = [("native", lambda: native(args.calc_bench)), ("module", lambda: module(args.bench_module))]
        for kind, run in steps if i % 2 == 0 else reversed(steps):
            got = run()
            for page, name in PAGES.items():
                if kind == "native":
                    native_us[page].append(got[name])
                else:
                    module_us[page].append(got[page])
    missed = False
    for page in PAGES:
        n, m = statistics.median(native_us[page]), statistics.median(module_us[page])
        met = m <= args.limit_us
        missed |= not met
        print(f"web: Calculate, {page} page, in the module {m:.2f} us, native x87 {n:.2f} us: ratio {m / n:.2f}; "
              f"target {args.limit_us} us: {'met' if met else 'MISSED'} ({args.rounds} interleaved rounds)")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
