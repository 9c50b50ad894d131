#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Says how many rows of each orifice-calc batch output (CSV) reach each
outcome, and fails when one of the outcomes that a comparison of two builds'
outputs must cover is never reached: a report, no change and each input error
(the size's included), on both pages.

    tools/batch_outcomes.py OUTPUT.csv...
"""
import collections, csv, sys
for path in sys.argv[1:]:
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.DictReader(f))
    seen = collections.Counter()
    for r in rows:
        seen[(r["page"], r["outcome"], r["message"] if r["outcome"] == "InputError" else "")] += 1
    needed = [("bore", "Report", ""), ("loss", "Report", ""), ("bore", "NoChange", ""), ("loss", "NoChange", ""),
              ("bore", "InputError", "输入数据[要减的水压]有误，请重新输入!"),
              ("bore", "InputError", "输入数据[流速]有误，请重新输入!"),
              ("loss", "InputError", "输入数据[调压孔板的孔径]有误，请重新输入!"),
              ("loss", "InputError", "输入数据[流速]有误，请重新输入!"),
              ("bore", "InputError", "输入数据[选用管径]有误，请重新输入!"),
              ("loss", "InputError", "输入数据[选用管径]有误，请重新输入!")]
    missing = [n for n in needed if seen[n] == 0]
    print(f"{path.rsplit('/', 1)[-1]}: {len(rows)} rows: " +
          ", ".join(f"{p} {o}{' ' + m[5:m.index(']')] if m else ''} {seen[(p, o, m)]}" for p, o, m in needed))
    if missing:
        sys.exit(f"{path}: the batch file reaches no {missing}")
