#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Sizes of files, raw and gzipped (level 9), in KB; the files before "--"
are judged against the limits (met or MISSED, exit status 1 on a miss), the
ones after it only shown.

    file_sizes.py --limit-kb KB --gzip-limit-kb KB FILE... [-- FILE...]"""

import argparse
import gzip
import pathlib
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit-kb", type=float, required=True)
    parser.add_argument("--gzip-limit-kb", type=float, required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    judged = args.files[: args.files.index("--")] if "--" in args.files else args.files
    shown = args.files[args.files.index("--") + 1:] if "--" in args.files else []
    missed = False
    for path in judged + shown:
        data = pathlib.Path(path).read_bytes()
        raw, packed = len(data) / 1000, len(gzip.compress(data, 9)) / 1000
        line = f"web: {pathlib.Path(path).name}: {raw:.1f} KB, {packed:.1f} KB gzipped"
        if path in judged:
            met = raw <= args.limit_kb and packed <= args.gzip_limit_kb
            missed |= not met
            line += f" (target {args.limit_kb:.0f} KB, {args.gzip_limit_kb:.0f} KB gzipped): {'met' if met else 'MISSED'}"
        print(line)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
