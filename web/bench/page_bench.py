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

    page_bench.py PAGE BATCH_FILE"""

import pathlib
import statistics
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
import browser  # noqa: E402


def main():
    page, batch_file = pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()
    driver = browser.start()
    try:
        loads = []
        for _ in range(11):
            browser.open_page(driver, page)
            loads.append(driver.execute_script("return performance.getEntriesByName('orifice-ready')[0].startTime"))
        loads = loads[1:]  # the first load warms the cache
        print(f"web: ready to calculate from file://: median {statistics.median(loads):.1f} ms "
              f"(min {min(loads):.1f}, max {max(loads):.1f}; 10 loads; target 150 ms)")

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
        start = time.monotonic()
        driver.find_element("id", "BatchFile").send_keys(str(batch_file))
        while not driver.execute_script("return document.documentElement.dataset.batchStatus"):
            time.sleep(0.05)
        seconds = time.monotonic() - start
        status, gap = driver.execute_script(
            "clearInterval(benchTimer); return [document.documentElement.dataset.batchStatus, benchGap]")
        print(f"web: batch of {rows} rows (CSV) in the page: {seconds:.2f} s, {rows / seconds:,.0f} rows/s, "
              f"status {status}; the page's thread answered a 10 ms timer within {gap:.0f} ms throughout "
              f"(target 10 s)")
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
