#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The command line is described in three places: its help (orifice-calc
--help and each command's), its manual page and docs/command-line.md. They
must name the same options, and the help and the manual the same exit
statuses, so that none of them drifts from the program.

    command_words_test.py ORIFICE_CALC SOURCE_DIR
"""

import pathlib
import re
import subprocess
import sys


def options(text):
    return set(re.findall(r"(?<![\w-])--[a-z][a-z-]*[a-z]", text))


def main():
    calc, source = sys.argv[1], pathlib.Path(sys.argv[2])
    helps, program = "", ""
    for command in ([], ["batch"], ["sheet"], ["riser"], ["bore"], ["loss"]):
        run = subprocess.run([calc, *command, "--help"], capture_output=True, text=True,
                             env={"LC_ALL": "C.UTF-8"}, timeout=60, check=False)
        if run.returncode != 0:
            sys.exit(f"FAIL: orifice-calc {' '.join(command)} --help exited {run.returncode}")
        helps += run.stdout + "\n"
        program = program or run.stdout
    manual = (source / "packaging" / "orifice-calc.1").read_text(encoding="utf-8")
    manual_text = manual.replace("\\-", "-")
    guide = (source / "docs" / "command-line.md").read_text(encoding="utf-8")
    failures = []

    in_help, in_manual, in_guide = options(helps), options(manual_text), options(guide)
    for name, missing in (("the manual", in_help - in_manual), ("the help", in_manual - in_help),
                          ("docs/command-line.md", in_help - in_guide - {"--help", "--version"})):
        if missing:
            failures.append(f"{name} does not name {' '.join(sorted(missing))}")

    # The exit statuses: the help's list and the manual's section.
    paragraph = program.split("Exit status:", 1)[1].split("\n\n", 1)[0]
    help_statuses = set(re.findall(r"(?:^|[:;]) (\d+) [a-z]", paragraph, re.M))
    help_statuses |= {"128"} if "128+N" in paragraph else set()
    section = manual.split(".SH EXIT STATUS", 1)[1].split(".SH ", 1)[0]
    manual_statuses = set(re.findall(r"^\.B (\d+)", section, re.M))
    if help_statuses != manual_statuses:
        failures.append(f"exit statuses: the help says {sorted(help_statuses)}, the manual {sorted(manual_statuses)}")

    for failure in failures:
        print("FAIL", failure)
    print(f"command_words_test: {len(in_help)} options, statuses {sorted(help_statuses)}:",
          "failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
