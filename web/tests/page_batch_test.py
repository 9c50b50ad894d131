#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page's batch section in Debian's headless Chromium, as an engineer
uses it: the rows follow the 消防规范校核 check (the download is the native
`orifice-calc --fire-codes batch`'s bytes), a file that gives no row offers no
download, 取消 stops a batch or a sheet being made, and without JavaScript
only the noscript's words show. The driver and its helpers are page_test.py's.

    ORIFICE_PAGE=build/web/web/orifice.html ORIFICE_NATIVE_CALC=build/release/cli/orifice-calc \\
        /usr/bin/python3 web/tests/page_batch_test.py
"""

import os
import pathlib
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402
import page_test  # noqa: E402
from page_test import PAGE, download, element, native, set_fire_codes, wait_for_mark  # noqa: E402

HEADER = "编号,楼层,page,size,first,velocity"
# Rows the fire-code check speaks of: a bore below 20 mm and below 30 % of
# the pipe, a head loss, an input error (no check), both bases with the
# fire codes' columns, a device when the plate may not be used.
CODES_ROWS = (
    "编号,楼层,page,size,first,velocity,basis,inner,flow\r\n"
    "XHL-1 3F 消火栓,3F,bore,DN65,20,1.0,,,\r\n"
    "XHL-2 5F 消火栓,5F,bore,DN65,45,2.5,gb50974,68,5\r\n"
    "ZP-1 喷淋,2F,loss,DN100,40,1.5,,,\r\n"
    "XHL-3 6F 消火栓,6F,bore,DN65,二十,1.0,,,\r\n"
    "XHL-4 1F 消火栓,1F,bore,DN150,60,3.2,gb50974,154,\r\n"
)


def setUpModule():
    page_test.driver = browser.start()


def tearDownModule():
    page_test.driver.quit()


def run_script(script, *args):
    return page_test.driver.execute_script(script, *args)


def drop_file(name, text_bytes_script):
    """A script that drops a file called `name` with the bytes that
    `text_bytes_script` (a JavaScript expression) gives onto the batch's
    drop area, as a file dragged from the desktop is."""
    return f"""
        const transfer = new DataTransfer();
        transfer.items.add(new File([{text_bytes_script}], {name!r}, {{type: 'text/csv'}}));
        document.getElementById('BatchDrop').dispatchEvent(
            new DragEvent('drop', {{dataTransfer: transfer, bubbles: true, cancelable: true}}));"""


class BatchTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="orifice-page-batch-"))
        (cls.scratch / "codes.csv").write_bytes(CODES_ROWS.encode("utf-8"))
        (cls.scratch / "codes-gb18030.csv").write_bytes(CODES_ROWS.encode("gb18030"))
        (cls.scratch / "one.csv").write_bytes(f"{HEADER}\r\nXHL-1,3F,bore,DN65,20,1.0\r\n".encode())

    def setUp(self):
        browser.open_page(page_test.driver, PAGE)
        os.chdir(self.scratch)

    def tearDown(self):
        run_script("localStorage.removeItem('orifice.fireCodes'); localStorage.removeItem('orifice.basis')")

    def choose(self, name, encoding="auto", fmt="csv"):
        """Picks the encoding and the output format, then the file; waits for
        the batch's end and gives its status mark."""
        element({"auto": "BatchEncodingAuto", "utf-8": "BatchEncodingUtf8",
                 "gb18030": "BatchEncodingGb18030"}[encoding]).click()
        element({"csv": "BatchFormatCsv", "excel": "BatchFormatExcel", "json": "BatchFormatJson"}[fmt]).click()
        element("BatchFile").send_keys(str(self.scratch / name))
        return wait_for_mark("batchStatus")


class FireCodes(BatchTest):
    def test_the_rows_follow_the_check_as_the_native_fire_codes_batch(self):
        # file, the page's encoding, format and basis, the native options beside --fire-codes
        cases = [
            ("codes.csv", "auto", "csv", "manual", []),
            ("codes.csv", "auto", "excel", "manual", ["--bom"]),
            ("codes.csv", "auto", "json", "manual", ["--json"]),
            ("codes.csv", "auto", "csv", "gb50974", ["--basis", "gb50974"]),
            ("codes-gb18030.csv", "gb18030", "json", "gb50974", ["--json", "--encoding", "gb18030", "--basis",
                                                                 "gb50974"]),
            ("codes-gb18030.csv", "auto", "excel", "manual", ["--bom"]),
        ]
        for name, encoding, fmt, basis, options in cases:
            with self.subTest(name=name, fmt=fmt, basis=basis):
                browser.open_page(page_test.driver, PAGE)
                element("BasisGb50974" if basis == "gb50974" else "BasisManual").click()
                set_fire_codes(True)
                out, _, status = native("--fire-codes", *options, "batch", name)
                self.assertEqual(status, 0)
                self.assertIn("GB 50084-2017第9.3.1条".encode(), out, "the native rows hold the check")
                self.assertEqual(self.choose(name, encoding, fmt), "0")
                self.assertTrue(element("BatchDownload").is_displayed())
                self.assertEqual(download(element("BatchDownload").click)[1], out)
                # Unticked, the rows are the plain batch's again.
                set_fire_codes(False)
                self.assertEqual(wait_for_mark("batchStatus"), "0")
                plain = native(*options, "batch", name)[0]
                self.assertNotEqual(plain, out)
                self.assertEqual(download(element("BatchDownload").click)[1], plain)

    def test_a_change_of_the_check_withdraws_the_rows_made_without_it(self):
        self.assertEqual(self.choose("codes.csv"), "0")
        old = element("BatchDownload").get_attribute("href")
        # In the change's own task: the old result is gone before any new one can come.
        hidden, href, mark = run_script("""
            document.getElementById('FireCodesCheck').click();
            const link = document.getElementById('BatchDownload');
            return [link.hidden, link.getAttribute('href'), document.documentElement.dataset.batchStatus ?? null];""")
        self.assertEqual((hidden, href, mark), (True, None, None))
        self.assertEqual(wait_for_mark("batchStatus"), "0")
        self.assertNotEqual(element("BatchDownload").get_attribute("href"), old)
        self.assertEqual(download(element("BatchDownload").click)[1], native("--fire-codes", "batch", "codes.csv")[0])


class NothingWritten(BatchTest):
    def test_a_refused_file_or_a_header_alone_offers_no_download(self):
        # file, its bytes, the page's encoding and format, the status, words the message holds (None: the
        # header alone, said so), whether what was written is offered
        header_only = "没有计算行"
        cases = [
            ("no-page.csv", b"tag,size,first,velocity\nA,DN65,20,1.0\n", "auto", "csv", "2", ["no-page.csv", "page"],
             False),
            ("empty.csv", b"", "auto", "excel", "2", ["empty.csv"], False),
            ("header.csv", b"page,size,first,velocity\n", "auto", "csv", "0", None, False),
            ("header.csv", b"page,size,first,velocity\n", "auto", "excel", "0", None, False),
            ("header.csv", b"page,size,first,velocity\n", "auto", "json", "0", None, False),
            ("header-blank.csv", f"{HEADER}\r\n\r\n\r\n".encode(), "auto", "csv", "0", None, False),
            # A header whose own column holds a line break in quotes is still one record.
            ("header-quoted.csv", b'"tag\nline 2",page,size,first,velocity\n', "auto", "csv", "0", None, False),
            ("header-gb18030.csv", f"{HEADER}\r\n".encode("gb18030"), "utf-8", "csv", "2", ["header-gb18030.csv"],
             False),
            # A malformed first row: what was written (the header) is offered beside the message.
            ("first-row-broken.csv", b'page,size,first,velocity\nbore,DN65,"20,1.0\n', "auto", "csv", "2",
             ["first-row-broken.csv"], True),
            # One row: offered, so that none above is offered by a page that never offers.
            ("one.csv", None, "auto", "csv", "0", ["计算完成：one.csv"], True),
            ("one.csv", None, "auto", "json", "0", ["计算完成：one.csv"], True),
        ]
        for name, data, encoding, fmt, status, words, offered in cases:
            with self.subTest(name=name, fmt=fmt):
                if data is not None:
                    (self.scratch / name).write_bytes(data)
                told = [] if encoding == "auto" else ["--encoding", encoding]
                out, _, native_status = native(*{"csv": [], "excel": ["--bom"], "json": ["--json"]}[fmt], *told,
                                               "batch", name)
                self.assertEqual(str(native_status), status)
                self.assertEqual(self.choose(name, encoding, fmt), status)
                message = element("BatchMessage").text
                for word in words or [name, header_only]:
                    self.assertIn(word, message)
                if words:
                    self.assertNotIn(header_only, message)
                if not offered:
                    self.assertNotIn("计算完成", message)
                self.assertEqual(element("BatchDownload").is_displayed(), offered)
                if offered:
                    self.assertEqual(download(element("BatchDownload").click)[1], out)
                else:
                    self.assertIsNone(element("BatchDownload").get_attribute("href"))
                if status == "0" and not offered:
                    # The native command finds no row in it either: its JSON lines are none.
                    self.assertEqual(native("--json", *told, "batch", name)[:2], (b"", b""))


class Cancel(BatchTest):
    # A file of some hundred thousand rows: its batch runs a while after its first progress.
    BIG = ("(() => { const rows = 'XHL-1,3F,bore,DN65,20,1.0\\r\\n'.repeat(400000);"
           f" return {HEADER!r} + '\\r\\n' + rows; }})()")

    def cancelled_state(self):
        return run_script("""
            const $ = (id) => document.getElementById(id);
            return {message: $('BatchMessage').textContent, mark: document.documentElement.dataset.batchStatus,
                    link: $('BatchDownload').hidden, progress: $('BatchProgress').hidden,
                    cancel: $('BatchCancelLine').hidden};""")

    def test_cancel_stops_a_running_batch_and_the_next_one_runs(self):
        self.assertFalse(element("BatchCancel").is_displayed(), "nothing runs")
        # Dropped and cancelled once its worker reads the file (its first progress), from inside the page.
        page_test.driver.execute_async_script(drop_file("big.csv", self.BIG) + """
            const done = arguments[arguments.length - 1];
            const progress = document.getElementById('BatchProgress');
            const cancel = document.getElementById('BatchCancel');
            const wait = () => {
                if (document.documentElement.dataset.batchStatus) return done();
                if (progress.value > 0 && !cancel.closest('p').hidden) {
                    cancel.click();
                    return done();
                }
                setTimeout(wait, 1);
            };
            wait();""")
        self.assertEqual(self.cancelled_state(), {"message": "已取消。", "mark": "cancelled", "link": True,
                                                  "progress": True, "cancel": True})
        # The next file is calculated by a new worker, and the cancelled one has said nothing since.
        self.assertEqual(self.choose("one.csv"), "0")
        self.assertEqual(element("BatchMessage").text, "计算完成：one.csv")
        self.assertFalse(element("BatchCancel").is_displayed())
        self.assertEqual(download(element("BatchDownload").click)[1], native("batch", "one.csv")[0])

    def test_cancel_stops_a_sheet_being_made_and_keeps_the_rows(self):
        self.assertEqual(self.choose("codes.csv"), "0")
        shown = run_script("""
            document.getElementById('BatchSheetButton').click();
            const line = document.getElementById('BatchCancelLine');
            const shown = !line.hidden;
            document.getElementById('BatchCancel').click();
            return shown;""")
        self.assertTrue(shown, "取消 shows while the sheet is being made")
        self.assertEqual(wait_for_mark("sheetStatus"), "cancelled")
        self.assertEqual(element("BatchSheetMessage").text, "已取消。")
        self.assertFalse(element("BatchSheetDownload").is_displayed())
        self.assertFalse(element("BatchCancel").is_displayed())
        # The rows made before stay offered, and the sheet can be made again.
        self.assertEqual(element("BatchMessage").text, "计算完成：codes.csv")
        self.assertTrue(element("BatchDownload").is_displayed())
        element("BatchSheetButton").click()
        self.assertEqual(wait_for_mark("sheetStatus"), "0")
        self.assertTrue(element("BatchSheetDownload").is_displayed())


class WithoutJavaScript(unittest.TestCase):
    CONTROLS = ("MyPage", "TabSheet1", "BitBtn1", "FireCodesChoice", "BasisChoice", "SheetHead", "PageSheet", "Batch",
                "BatchFile", "BatchFormat", "Riser", "RiserCsvButton")

    def test_only_the_noscript_words_show_and_with_javascript_the_form(self):
        plain = browser.start(prefs={"profile.managed_default_content_settings.javascript": 2})
        try:
            plain.get(PAGE.as_uri())
            self.assertTrue(plain.find_element(By.CSS_SELECTOR, "p.noscript").is_displayed())
            for id_ in self.CONTROLS:
                with self.subTest(id_=id_, javascript=False):
                    self.assertFalse(plain.find_element(By.ID, id_).is_displayed())
        finally:
            plain.quit()
        browser.open_page(page_test.driver, PAGE)
        for id_ in self.CONTROLS:
            with self.subTest(id_=id_, javascript=True):
                self.assertTrue(element(id_).is_displayed())


if __name__ == "__main__":
    unittest.main()
