#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The calculation sheet printed as a reviewer prints it: orifice-calc sheet
writes the document, headless Chromium prints it to PDF (--print-to-pdf),
pdftotext reads the PDF back, and every row's tag and figures must be in it,
with the head block and the page numbers; a sheet with a hostile row prints
its texts as typed. Network off, a profile of its own.

    sheet_pdf_test.py ORIFICE_CALC
"""

import csv
import io
import os
import pathlib
import re
import subprocess
import sys
import tempfile

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--no-pdf-header-footer"]

ROWS = [
    ("XHL-1 1F", "bore", "DN65", "30", "1.0"),
    ("XHL-1 2F", "bore", "DN65", "20", "1.0"),
    ("ZP-2 1F", "bore", "DN100", "5", "1.5"),
    ("ZP-2 2F", "loss", "DN100", "50", "1.5"),
    ("XHL-3 1F", "loss", "DN65", "10", "1.0"),
    ("XHL-3 2F", "bore", "DN65", "", "1.0"),
    ("XHL-3 3F", "bore", "DN65", "20", "0"),
]


def run(command, **kwargs):
    return subprocess.run(command, check=False, capture_output=True, **kwargs)


def printed_text(calc, folder, name, csv_text, *options, command=("sheet",)):
    """The sheet of `csv_text` as pdftotext reads its PDF, with no white space."""
    source = folder / f"{name}.csv"
    source.write_text(csv_text, encoding="utf-8")
    sheet = run([calc, *command, *options, str(source)], env={"LC_ALL": "C.UTF-8"})
    if sheet.returncode != 0:
        sys.exit(f"FAIL {name}: orifice-calc {command[0]} exited {sheet.returncode}: {sheet.stderr.decode()}")
    html = folder / f"{name}.html"
    html.write_bytes(sheet.stdout)
    pdf = folder / f"{name}.pdf"
    chromium = run(["chromium", *CHROMIUM_FLAGS, f"--user-data-dir={folder / 'profile'}",
                    f"--print-to-pdf={pdf}", html.as_uri()], timeout=120)
    if not pdf.exists():
        sys.exit(f"FAIL {name}: Chromium printed no PDF: {chromium.stderr.decode()[-2000:]}")
    # In the order the page draws it: a cell's lines stay together however
    # narrow its column.
    text = run(["pdftotext", "-raw", "-enc", "UTF-8", str(pdf), "-"]).stdout.decode("utf-8")
    pages = run(["pdfinfo", str(pdf)]).stdout.decode()
    return re.sub(r"\s+", "", text), int(re.search(r"Pages:\s+(\d+)", pages).group(1))


def wide_sheet(calc, folder, columns=9):
    """A file of many own columns, one a long address without a break point:
    every row's result and verdict are still on paper, and the address too."""
    address = "https://example.com/drawings/project-2027/fire/riser-XL-1/sheet-0042-rev-c.pdf"
    own = ["编号", "备注", "楼层", "立管", "系统", "房间", "区域", "设计", "复核"]
    own += [f"列{k}" for k in range(len(own), columns)]
    lines = io.StringIO()
    writer = csv.writer(lines, lineterminator="\r\n")
    writer.writerow(own + ["page", "size", "first", "velocity"])
    for k in range(12):
        note = address if k == 3 else "消火栓"
        extra = [f"值{k}-{j}" for j in range(9, columns)]
        writer.writerow([f"XHL-{k}", note, f"{k}F", "XL-1", "消火栓", "走廊", "A区", "张工", "李工", *extra,
                         "bore", "DN65", str(20 + k), "1.2"])
    batch = run([calc, "batch", "-"], input=lines.getvalue().encode(), env={"LC_ALL": "C.UTF-8"})
    bores = [record["bore_mm"] for record in csv.DictReader(io.StringIO(batch.stdout.decode()))]
    text, pages = printed_text(calc, folder, f"wide{columns}", lines.getvalue(), "--fire-codes")
    wanted = ["消防规范校核", "其余（立管、系统、房间、区域、设计、复核", "见各项计算"]
    wanted += [f"d={bore}毫米" for bore in bores]
    print(f"wide: {len(bores)} rows of {len(own)} own columns, {pages} pages")
    if len(bores) != 12:
        return [f"the batch of {columns} columns gave {len(bores)} rows: {batch.stderr.decode()}"]
    failures = [f"the printed wide sheet lacks {needle!r}" for needle in wanted if needle not in text]
    # pdftotext drops a hyphen that ends a line.
    if address.replace("-", "") not in text.replace("-", ""):
        failures.append("the printed wide sheet lacks the address")
    if text.count("不符合") < len(bores):
        failures.append(f"the wide sheet prints {text.count('不符合')} verdicts for {len(bores)} rows")
    return failures


RISER = ["riser", "--basis", "gb50974", "--supply", "0.90", "--at", "-5", "--riser-inner", "106",
         "--riser-flow", "10", "--c", "120", "--local", "0.2", "--fire-codes"]


def riser_sheet(calc, folder):
    """The riser's sheet: every floor's pressure, head and device on paper."""
    lines = io.StringIO()
    writer = csv.writer(lines, lineterminator="\r\n")
    writer.writerow(["编号", "楼层", "elevation", "size", "inner", "flow"])
    writer.writerow(["XHL-1", "B1", "-6", "DN65", "68", "5"])
    for floor, z in enumerate(range(0, 46, 3), start=1):
        writer.writerow(["XHL-1", f"{floor}F", str(z), "DN65", "68", "5"])
    walk = run([calc, *RISER, "-"], input=lines.getvalue().encode(), env={"LC_ALL": "C.UTF-8"})
    records = list(csv.DictReader(io.StringIO(walk.stdout.decode())))
    text, pages = printed_text(calc, folder, "riser", lines.getvalue(), "--sheet", "--project", "某住宅楼消火栓系统",
                               "--date", "2027-01-05", command=RISER)
    wanted = ["立管减压计算书", "某住宅楼消火栓系统", "2027-01-05", "第1页，共", "海澄-威廉", "第10.1.2条"]
    for record in records:
        wanted += [record["楼层"], record["pressure_mpa"]]
        wanted += [record[k] for k in ("head_m", "bore_mm", "restrictor_length_m") if record[k]]
    print(f"riser: {len(records)} outlets, {pages} pages, {len(wanted)} texts looked for")
    if len(records) != 17:
        return [f"the riser's CSV has {len(records)} outlets, not 17: {walk.stderr.decode()}"]
    return [f"the printed riser sheet lacks {needle!r}" for needle in wanted if needle not in text]


def main():
    calc = os.path.realpath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory(prefix="orifice-sheet-") as scratch:
        folder = pathlib.Path(scratch)
        lines = io.StringIO()
        writer = csv.writer(lines, lineterminator="\r\n")
        writer.writerow(["编号", "page", "size", "first", "velocity"])
        writer.writerows(ROWS)
        # The figures, as the batch writes them.
        batch = run([calc, "batch", "-"], input=lines.getvalue().encode(), env={"LC_ALL": "C.UTF-8"})
        results = list(csv.reader(io.StringIO(batch.stdout.decode())))[1:]
        text, pages = printed_text(calc, folder, "building", lines.getvalue(), "--fire-codes", "--project",
                                   "某住宅楼给水工程", "--designer", "张工", "--date", "2026-12-16")
        wanted = ["减压孔板计算书", "某住宅楼给水工程", "张工", "2026-12-16", "第1页，共"]
        for row, result in zip(ROWS, results):
            wanted.append(row[0].replace(" ", ""))
            wanted += [figure for figure in result[6:9] if figure]  # bore_mm, loss_kpa, loss_m
            if result[9]:  # an input error's message
                wanted.append(result[9])
        wanted.append("无计算结果")
        for needle in wanted:
            if needle not in text:
                failures.append(f"the printed sheet lacks {needle!r}")
        print(f"building: {pages} pages, {len(wanted)} texts looked for")

        hostile = "<script>alert(1)</script>&amp;\"'"
        lines = io.StringIO()
        writer = csv.writer(lines, lineterminator="\r\n")
        writer.writerow(["编号", "page", "size", "first", "velocity"])
        writer.writerow([hostile, "bore", "DN65", "20", "1.0"])
        text, _ = printed_text(calc, folder, "hostile", lines.getvalue(), "--project", hostile)
        shown = text.count(hostile.replace(" ", ""))
        if shown < 3:  # the project, the summary's cell, the row's heading
            failures.append(f"the hostile texts show {shown} times as typed, not 3")
        failures += wide_sheet(calc, folder)
        failures += wide_sheet(calc, folder, columns=60)  # with page, size, first, velocity: 64
        failures += riser_sheet(calc, folder)
    for failure in failures:
        print("FAIL", failure)
    print("sheet_pdf_test:", "failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
