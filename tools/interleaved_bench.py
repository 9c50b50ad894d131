#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two builds of a Google Benchmark program run in turn, ROUNDS times, so that
the machine's load falls on both alike; prints each benchmark's median CPU
time per iteration for both and their ratio, and checks the second build's
figure against a limit.

    interleaved_bench.py [--rounds N] [--filter REGEX] [--limit NAME=NS ...]
                         [--ratio-limit NAME=R ...] [--peer-limit NAME=PEER=R ...]
                         BASE_LABEL BASE_BINARY LABEL BINARY

BASE is the reference (the x87 build), the other the build measured against
it. A limit NAME=NS is met when the median of the measured build is at most
NS nanoseconds; NAME=R for --ratio-limit when its median over BASE's is at
most R; NAME=PEER=R for --peer-limit when its median over BASE's PEER (another
benchmark, which the filter must take in too) is at most R. Exits 1 when a
limit is missed, 0 otherwise."""

import argparse
import json
import statistics
import subprocess
import sys


def run(binary, regex, min_time):
    out = subprocess.run([binary, f"--benchmark_filter={regex}", f"--benchmark_min_time={min_time}",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
        times[b["name"]] = b["cpu_time"] * scale
    return times


def parse_limits(items):
    limits = {}
    for item in items:
        name, value = item.split("=", 1)
        limits[name] = float(value)
    return limits


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--filter", default="Calculate")
    parser.add_argument("--min-time", default="0.2")
    parser.add_argument("--limit", action="append", default=[])
    parser.add_argument("--ratio-limit", action="append", default=[])
    parser.add_argument("--peer-limit", action="append", default=[])
    parser.add_argument("base_label")
    parser.add_argument("base")
    parser.add_argument("label")
    parser.add_argument("binary")
    args = parser.parse_args()
    limits, ratio_limits = parse_limits(args.limit), parse_limits(args.ratio_limit)
    peer_limits = {}
    for item in args.peer_limit:
        name, peer, value = item.split("=", 2)
        peer_limits[name] = (peer, float(value))

    samples = {args.base_label: {}, args.label: {}}
    for i in range(args.rounds):
        # Alternate which build runs first, so that neither always follows the other.
        order = [(args.base_label, args.base), (args.label, args.binary)]
        for label, binary in order if i % 2 == 0 else reversed(order):
            for name, ns in run(binary, args.filter, args.min_time).items():
                samples[label].setdefault(name, []).append(ns)

    missed = False
    for name in samples[args.label]:
        if name not in samples[args.base_label]:
            continue  # a benchmark of this build alone
        base = statistics.median(samples[args.base_label][name])
        mine = statistics.median(samples[args.label][name])
        ratio = mine / base
        line = (f"{name}: {args.label} {mine:.0f} ns (min {min(samples[args.label][name]):.0f}), "
                f"{args.base_label} {base:.0f} ns (min {min(samples[args.base_label][name]):.0f}); "
                f"ratio {ratio:.2f}")
        if name in limits:
            met = mine <= limits[name]
            missed |= not met
            line += f"; target <= {limits[name]:.0f} ns: {'met' if met else 'MISSED'}"
        if name in ratio_limits:
            met = ratio <= ratio_limits[name]
            missed |= not met
            line += f"; ratio target <= {ratio_limits[name]:.2f}: {'met' if met else 'MISSED'}"
        if name in peer_limits:
            peer, limit = peer_limits[name]
            peer_ns = statistics.median(samples[args.base_label][peer])
            met = mine / peer_ns <= limit
            missed |= not met
            line += (f"; against {args.base_label} {peer} {peer_ns:.0f} ns: ratio {mine / peer_ns:.2f}, "
                     f"target <= {limit:.2f}: {'met' if met else 'MISSED'}")
        print(line)
    print(f"({args.rounds} interleaved rounds; CPU time medians)")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
