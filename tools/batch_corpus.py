#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a batch file for `orifice-calc batch` that reaches every outcome:
reports of both pages, an input error of each field (the size's: texts that
are not one of the nominal sizes), and rows with no result (arithmetic
faults). The number texts mix
ordinary figures with long digit strings, exponents up to and beyond the
double-extended range, subnormals, signed zeros, spaces, both decimal
separators and malformed texts, so that outputs compared between two builds
exercise reading, the formulas and the two-decimal writing.

    tools/batch_corpus.py ROWS SEED COMMA_SHARE > corpus.csv

COMMA_SHARE (0 to 1) is the share of rows written with a decimal comma:
under a point locale they are input errors, under a comma locale reports.
"""

import random
import sys

from form_rules import NOMINAL_SIZES as NOMINAL


def digits(rng, n):
    return "".join(rng.choice("0123456789") for _ in range(n))


def ordinary(rng, lo_exp, hi_exp, sep):
    """A plain decimal between 10**lo_exp and 10**hi_exp, 1 to 25 digits."""
    value = 10 ** rng.uniform(lo_exp, hi_exp)
    text = f"{value:.{rng.randint(0, 8)}f}"
    if rng.random() < 0.15:  # longer than any format holds: rounding of long texts
        text += ("" if "." in text else ".") + digits(rng, rng.randint(5, 25))
    return text.replace(".", sep)


def near_half(rng, sep):
    """Figures whose result tends to sit near the second decimal's half."""
    return f"{rng.randint(1, 400)}.{rng.choice(['5', '05', '005', '25', '125', '45', '55', '995'])}".replace(".", sep)


def extreme(rng, sep):
    return rng.choice([
        "0", "-0", "0.0", "-0.0", sep, "-" + sep, "0e0", "1e4931", "1.18e4932", "1.19e4932", "1e4933",
        "1e-4940", "3.6e-4951", "3.7e-4951", "1e-4951", "1e-5000", "1e499", "1e500", "1e-499",
        "9" * 40, "0." + "0" * 30 + "1", "1e" + "9" * 12, "1e-" + "9" * 12, "1.7976931348623157e308",
        "1.8e308", "2.2250738585072014e-308", "4.9e-324", "2.4e-324", "1e-330",
        "65504", "1e18", "9.99999999999999999e17", "123456789012345678.5",
    ]).replace(".", sep)


def with_exponent(rng, sep):
    mant = ordinary(rng, -3, 3, sep)
    exp = rng.randint(-60, 60) if rng.random() < 0.8 else rng.randint(-5100, 5100)
    e = rng.choice("eE")
    sign = "+" if exp >= 0 and rng.random() < 0.3 else ""
    return f"{mant}{e}{sign}{exp}"


def malformed(rng, sep):
    other = "," if sep == "." else "."
    return rng.choice([
        "", " ", "x", "1..0", "1" + sep + "2" + sep + "3", "--1", "+-1", "1e", "e5", "1e+", "1 2",
        "1" + other + "5", "１", "1\t", "0x10", "inf", "nan", "1e5.5", "½", "١٢", "1_000",
        "1e-", "- 1", "DN65",
    ])


def number(rng, lo_exp, hi_exp, sep):
    r = rng.random()
    if r < 0.55:
        text = ordinary(rng, lo_exp, hi_exp, sep)
    elif r < 0.65:
        text = near_half(rng, sep)
    elif r < 0.75:
        text = with_exponent(rng, sep)
    elif r < 0.84:
        text = extreme(rng, sep)
    elif r < 0.93:
        return malformed(rng, sep)
    else:
        text = "-" + ordinary(rng, lo_exp, hi_exp, sep)
    if rng.random() < 0.05:
        text = "+" + text if text[0] not in "+-" else text
    if rng.random() < 0.05:
        text = " " * rng.randint(1, 3) + text + " " * rng.randint(0, 2)
    return text


def size(rng, sep):
    r = rng.random()
    if r < 0.8:
        return rng.choice(NOMINAL)
    if r < 0.9:  # near misses of a nominal size: the size's input error
        prefix = rng.choice(["DN", "dn", "管径", "ΦΦ", "xy"])
        return prefix + ordinary(rng, 0.5, 3, sep)
    return rng.choice(["DN", "D", "", "DN0", "DN-65", "DNx", "DN6 5", "DN1e5000", "DN" + sep, "管"])


def field(text):
    """CSV field: quoted when it holds a comma, a quote or edge spaces."""
    if any(c in text for c in ',"') or text != text.strip(" ") or rng_quote.random() < 0.02:
        return '"' + text.replace('"', '""') + '"'
    return text


rng_quote = random.Random(0)


def main():
    rows = int(sys.argv[1])
    rng = random.Random(int(sys.argv[2]))
    comma_share = float(sys.argv[3])
    out = sys.stdout
    out.write("page,size,first,velocity\n")
    for _ in range(rows):
        sep = "," if rng.random() < comma_share else "."
        page = rng.choice(["bore", "loss"])
        if page == "bore":
            first = number(rng, -1, 2.5, sep)  # head, metres of water
        else:
            first = number(rng, 0, 2.3, sep)  # bore, mm
        velocity = number(rng, -1, 0.7, sep)
        out.write(",".join([page, field(size(rng, sep)), field(first), field(velocity)]) + "\n")


if __name__ == "__main__":
    main()
