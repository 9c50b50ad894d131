#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The nominal sizes and the start values of the pages, read from their one
home, calc/form_rules.hpp, for the tools and tests that are not C++.

    tools/form_rules.py sizes    the sizes, one to a line
    tools/form_rules.py start    the start size and texts, as JSON

As a module: NOMINAL_SIZES, START_SIZE, START_TEXTS.
"""
import json
import pathlib
import re
import sys

_HEADER = pathlib.Path(__file__).resolve().parent.parent / "calc" / "form_rules.hpp"


def _read():
    text = _HEADER.read_text(encoding="utf-8")
    sizes = re.search(r"kNominalSizes = \{(.*?)\};", text, re.S)
    start = re.search(r"kStartSizeIndex = (\d+);", text)
    texts = dict(re.findall(r'kStart(Head|Bore|Velocity) = "([^"]*)";', text))
    if not sizes or not start or len(texts) != 3:
        sys.exit(f"{_HEADER}: the sizes or the start values are not where this tool looks for them")
    names = re.findall(r'"([^"]+)"', sizes.group(1))
    return names, names[int(start.group(1))], {k.lower(): v for k, v in texts.items()}


NOMINAL_SIZES, START_SIZE, START_TEXTS = _read()

if __name__ == "__main__":
    what = sys.argv[1] if len(sys.argv) > 1 else ""
    if what == "sizes":
        print("\n".join(NOMINAL_SIZES))
    elif what == "start":
        print(json.dumps({"size": START_SIZE, **START_TEXTS}))
    else:
        sys.exit("usage: tools/form_rules.py sizes|start")
