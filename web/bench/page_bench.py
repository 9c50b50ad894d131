#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page's speed in headless Chromium from file://, network off
(measurements, not tests):
  - ready to calculate: from navigation to the page's mark 'orifice-ready',
    median of 10 loads;
  - click-to-report: from a click on Calculate to the report in the output
    text, and to the next frame, median of 50 clicks;
  - a batch of ROWS rows (CSV) in the page's worker: from choosing the file
    to the download offered, with the longest the page's thread went without
    running a 10 ms timer meanwhile.

    page_bench.py PAGE BATCH_FILE [ORIFICE_CALC]

With ORIFICE_CALC (a native x87 build), the batch's CPU time in the page's
renderer (its processes' user and system time) is set beside that command's
CPU time on the same file, run just before and just after the page's batch;
the targets (ready within 100 ms, the batch within 3 times the native CPU
time) are then judged: met or MISSED, and the exit status is 1 when one is
missed."""

import os
import pathlib
import resource
import statistics
import subprocess
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
import browser  # noqa: E402


def renderer_cpu_seconds():
    """User and system time of every Chromium renderer process (the page's
    thread and its workers run there)."""
    ticks = os.sysconf("SC_CLK_TCK")
    total = 0.0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            cmdline = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes()
            if b"--type=renderer" not in cmdline:
                continue
            fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += (int(fields[11]) + int(fields[12])) / ticks  # utime, stime
    return total


def native_cpu_seconds(native, batch_file):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run([native, "batch", str(batch_file)], check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    page, batch_file = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    native = sys.argv[3] if len(sys.argv) > 3 else None
    missed = []
    driver = browser.start()
    try:
        loads = []
        for _ in range(11):
            browser.open_page(driver, page)
            loads.append(driver.execute_script("return performance.getEntriesByName('orifice-ready')[0].startTime"))
        loads = loads[1:]  # the first load warms the cache
        ready = statistics.median(loads)
        verdict = ""
        if native:
            verdict = ": met" if ready <= 100 else ": MISSED"
            if ready > 100:
                missed.append("ready")
        print(f"web: ready to calculate from file://: median {ready:.1f} ms "
              f"(min {min(loads):.1f}, max {max(loads):.1f}; 10 loads; target 100 ms){verdict}")

        clicks = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const button = document.getElementById('BitBtn1'), memo = document.getElementById('Memo1');
            const toReport = [], toFrame = [];
            let left = 50;
            const once = () => {
              memo.value = '';
              const start = performance.now();
              button.click();
              if (memo.value === '') { done(['no report']); return; }
              toReport.push(performance.now() - start);
              requestAnimationFrame(() => {
                toFrame.push(performance.now() - start);
                if (--left > 0) setTimeout(once, 5); else done([toReport, toFrame]);
              });
            };
            once();""")
        if clicks == ["no report"]:
            raise SystemExit("page_bench: a click gave no report")
        print(f"web: click-to-report: median {statistics.median(clicks[0]):.2f} ms to the report, "
              f"{statistics.median(clicks[1]):.2f} ms to the next frame (50 clicks; target 16 ms)")

        rows = sum(1 for _ in open(batch_file, "rb")) - 1
        driver.execute_script("""
            window.benchGap = 0; let last = performance.now();
            window.benchTimer = setInterval(() => {
              const now = performance.now(); benchGap = Math.max(benchGap, now - last); last = now; }, 10);""")
        native_before = native_cpu_seconds(native, batch_file) if native else None
        cpu_start = renderer_cpu_seconds()
        start = time.monotonic()
        driver.find_element("id", "BatchFile").send_keys(str(batch_file))
        while not driver.execute_script("return document.documentElement.dataset.batchStatus"):
            time.sleep(0.05)
        seconds = time.monotonic() - start
        cpu = renderer_cpu_seconds() - cpu_start
        native_after = native_cpu_seconds(native, batch_file) if native else None
        status, gap = driver.execute_script(
            "clearInterval(benchTimer); return [document.documentElement.dataset.batchStatus, benchGap]")
        print(f"web: batch of {rows} rows (CSV) in the page: {seconds:.2f} s, {rows / seconds:,.0f} rows/s, "
              f"status {status}; the page's thread answered a 10 ms timer within {gap:.0f} ms throughout "
              f"(target 10 s)")
        if native:
            native_cpu = (native_before + native_after) / 2
            ratio = cpu / native_cpu
            if ratio > 3:
                missed.append("batch")
            print(f"web: batch CPU: renderer {cpu:.2f} s, native x87 orifice-calc {native_cpu:.2f} s "
                  f"({native_before:.2f} s before, {native_after:.2f} s after); ratio {ratio:.2f} "
                  f"(target 3): {'met' if ratio <= 3 else 'MISSED'}")
    finally:
        driver.quit()
    if missed:
        print(f"web: page targets missed: {', '.join(missed)}")
        sys.exit(1)


if __name__ == "__main__":
    main()
