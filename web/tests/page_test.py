#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page in Debian's headless Chromium, from file:// with the network
off, one browser for the whole run: the start state, both pages by keyboard
and by click, the input-error box, the key filter, the decimal comma, the
batch against the native orifice-calc, a module that traps, printing, the
layout at 320 px, no request and no console error, and axe-core's WCAG 2.1 A
and AA rules.

    ORIFICE_PAGE=build/web/web/orifice.html ORIFICE_NATIVE_CALC=build/release/cli/orifice-calc \\
        /usr/bin/python3 web/tests/page_test.py

ORIFICE_SCREENSHOT_DIR, when set, receives the screenshots at 320 px and at
full width."""

import base64
import os
import pathlib
import subprocess
import sys
import tempfile
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.select import Select

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import browser  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
PAGE = pathlib.Path(os.environ.get("ORIFICE_PAGE", ROOT / "build/web/web/orifice.html")).resolve()
NATIVE = pathlib.Path(os.environ.get("ORIFICE_NATIVE_CALC", ROOT / "build/release/cli/orifice-calc")).resolve()
AXE = HERE / "node_modules/axe-core/axe.min.js"

HEAD_MESSAGE = "输入数据[要减的水压]有误，请重新输入!"
BORE_MESSAGE = "输入数据[调压孔板的孔径]有误，请重新输入!"
VELOCITY_MESSAGE = "输入数据[流速]有误，请重新输入!"

driver = None


def setUpModule():
    global driver
    driver = browser.start()


def tearDownModule():
    driver.quit()


def native(*args, locale="C.UTF-8"):
    """The native orifice-calc's standard output, standard error and status."""
    done = subprocess.run([str(NATIVE), *args], capture_output=True, env={"LC_ALL": locale})
    return done.stdout, done.stderr, done.returncode


def element(id_):
    return driver.find_element(By.ID, id_)


def value(id_):
    return element(id_).get_property("value")


def set_value(id_, text):
    """Puts a text into a control as a paste would, unfiltered."""
    driver.execute_script("document.getElementById(arguments[0]).value = arguments[1];", id_, text)


def focused():
    return driver.execute_script("return document.activeElement.id")


def keys(*sequence):
    ActionChains(driver).send_keys(*sequence).perform()


def chord(modifier, key):
    """`key` pressed while `modifier` is held."""
    ActionChains(driver).key_down(modifier).send_keys(key).key_up(modifier).perform()


def edit_command(command):
    """The browser's own editing command ("copy", "paste") in the focused control."""
    driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "commands": [command]})


def error_box_open():
    return driver.execute_script("return document.getElementById('ErrorBox').open")


class PageTest(unittest.TestCase):
    def setUp(self):
        browser.open_page(driver, PAGE)


class StartAndCalculate(PageTest):
    def test_start_state_and_enter_at_start(self):
        self.assertEqual(driver.title, "减压孔板的计算")
        for id_ in ("MyPage", "TabSheet1", "TabSheet2", "ComboBox1", "Edit2", "Edit3", "Memo1", "ComboBox2", "Edit1",
                    "Edit4", "Memo2", "BitBtn1", "StatusBar1"):
            self.assertTrue(element(id_), id_)
        self.assertEqual(element("MyPage").get_attribute("role"), "tablist")
        self.assertEqual(element("BitBtn1").text, "计算")
        self.assertEqual([o.text for o in element("ComboBox1").find_elements(By.TAG_NAME, "option")],
                         ["DN15", "DN20", "DN25", "DN32", "DN40", "DN50", "DN65", "DN80", "DN100", "DN125", "DN150"])
        self.assertEqual([value(i) for i in ("ComboBox1", "Edit2", "Edit3", "ComboBox2", "Edit1", "Edit4")],
                         ["DN65", "20", "1.0", "DN65", "10", "1.0"])
        self.assertEqual([value("Memo1"), value("Memo2")], ["", ""])
        self.assertTrue(element("TabSheet1").is_displayed())
        self.assertFalse(element("TabSheet2").is_displayed())
        link = element("StatusBar1")
        self.assertEqual((link.get_attribute("target"), link.get_attribute("rel")), ("_blank", "noopener"))
        self.assertTrue(link.get_attribute("href").startswith("https://"))
        self.assertEqual(focused(), "BitBtn1")

        keys(Keys.ENTER)
        report, _, _ = native("bore", "DN65", "20", "1.0")
        self.assertEqual(value("Memo1"), report.decode())  # the report, its lines ended by one line break
        self.assertEqual(value("Memo2"), "")
        keys(Keys.ENTER)  # a second Calculate replaces the report
        self.assertEqual(value("Memo1"), report.decode())

    def test_each_page_by_keyboard(self):
        # The tabs come first in the page; from the button, Shift+Tab goes back through the bore page's controls.
        for expected in ("Memo1", "Edit3", "Edit2", "ComboBox1", "TabSheet1Tab"):
            chord(Keys.SHIFT, Keys.TAB)
            self.assertEqual(focused(), expected)
        keys(Keys.ARROW_RIGHT)
        self.assertEqual(focused(), "TabSheet2Tab")
        self.assertTrue(element("TabSheet2").is_displayed())
        self.assertFalse(element("TabSheet1").is_displayed())
        keys(Keys.TAB)
        self.assertEqual(focused(), "ComboBox2")
        keys(Keys.ARROW_DOWN)  # a closed list steps to the next size
        self.assertEqual(value("ComboBox2"), "DN80")
        keys(Keys.TAB)
        self.assertEqual(focused(), "Edit1")
        keys(Keys.ENTER)
        report, _, _ = native("loss", "DN80", "10", "1.0")
        self.assertEqual(value("Memo2"), report.decode())
        self.assertEqual(value("Memo1"), "")
        chord(Keys.SHIFT, Keys.TAB)
        chord(Keys.SHIFT, Keys.TAB)
        keys(Keys.HOME)  # back on the tabs, Home picks the first
        self.assertEqual(focused(), "TabSheet1Tab")
        self.assertTrue(element("TabSheet1").is_displayed())
        keys(Keys.ENTER)  # Enter on the tabs calculates the showing page, as in the window
        self.assertEqual(value("Memo1"), native("bore", "DN65", "20", "1.0")[0].decode())

    def test_each_page_by_click(self):
        element("TabSheet2Tab").click()
        self.assertTrue(element("TabSheet2").is_displayed())
        element("BitBtn1").click()
        self.assertEqual(value("Memo2"), native("loss", "DN65", "10", "1.0")[0].decode())
        self.assertEqual(value("Memo1"), "")
        element("TabSheet1Tab").click()
        element("Edit2").clear()
        element("Edit2").send_keys("35")
        element("BitBtn1").click()
        self.assertEqual(value("Memo1"), native("bore", "DN65", "35", "1.0")[0].decode())

    def test_enter_in_an_output_text_breaks_the_line(self):
        element("Memo1").click()
        keys("ab", Keys.ENTER, "c")
        self.assertEqual(value("Memo1"), "ab\nc")
        self.assertFalse(error_box_open())

    def test_no_change_changes_nothing(self):
        element("BitBtn1").click()
        report = value("Memo1")
        for size, head, velocity in (("DN65", "20", "0"), ("DN65", "-5", "1.0")):
            set_value("Edit2", head)
            set_value("Edit3", velocity)
            element("BitBtn1").click()
            self.assertEqual(value("Memo1"), report)
            self.assertFalse(error_box_open())
            self.assertEqual(focused(), "BitBtn1")
            self.assertEqual(element("ModuleMessage").text, "")


class FireCodes(PageTest):
    """The fire codes' check: off at start, remembered by the browser, its
    sentences (the module's, as `orifice-calc --fire-codes` gives them) under
    the report as a warning, and nothing of it when it is off."""

    def setUp(self):
        browser.open_page(driver, PAGE)
        driver.execute_script("localStorage.removeItem('orifice.fireCodes')")
        browser.open_page(driver, PAGE)

    def tearDown(self):
        driver.execute_script("localStorage.removeItem('orifice.fireCodes')")

    def sentences(self):
        shown = element("FireCodes")
        if not shown.is_displayed():
            return []
        return [p.text for p in shown.find_elements(By.TAG_NAME, "p")]

    def test_off_at_start_on_when_asked_and_remembered(self):
        import json
        self.assertFalse(element("FireCodesCheck").is_selected())
        element("BitBtn1").click()
        self.assertEqual(self.sentences(), [], "off: no check")

        element("FireCodesCheck").click()
        element("BitBtn1").click()
        out, _, _ = native("--json", "--fire-codes", "bore", "DN65", "20", "1.0")
        expected = json.loads(out)["fireCodes"]
        self.assertEqual(len(expected), 3)  # the 20 mm floor, the 30 % rule, the reminder
        self.assertEqual(self.sentences(), expected)
        report, _, _ = native("bore", "DN65", "20", "1.0")
        self.assertEqual(value("Memo1"), report.decode(), "the report itself is unchanged")

        # An input error changes nothing; a plate that breaks no limit keeps
        # only the reminder.
        set_value("Edit2", "x")
        element("BitBtn1").click()
        element("ErrorBoxOK").click()
        self.assertEqual(self.sentences(), expected)
        set_value("Edit2", "5")
        Select(element("ComboBox1")).select_by_value("DN100")
        element("BitBtn1").click()
        out, _, _ = native("--json", "--fire-codes", "bore", "DN100", "5", "1.0")
        self.assertEqual(self.sentences(), json.loads(out)["fireCodes"])
        self.assertEqual(len(self.sentences()), 1)

        # The other page has its own; the box is remembered after a reload.
        element("TabSheet2Tab").click()
        self.assertEqual(self.sentences(), [])
        browser.open_page(driver, PAGE)
        self.assertTrue(element("FireCodesCheck").is_selected())
        element("FireCodesCheck").click()
        element("BitBtn1").click()
        self.assertEqual(self.sentences(), [], "off again")
        browser.open_page(driver, PAGE)
        self.assertFalse(element("FireCodesCheck").is_selected())


class InputErrorBox(PageTest):
    # page tab, faulty field, its text, the other number field and its text, message
    CASES = [
        ("TabSheet1Tab", "Edit2", "1..2", "Edit3", "1.0", HEAD_MESSAGE),
        ("TabSheet1Tab", "Edit3", "", "Edit2", "20", VELOCITY_MESSAGE),
        ("TabSheet2Tab", "Edit1", "abc", "Edit4", "1.0", BORE_MESSAGE),
        ("TabSheet2Tab", "Edit4", "1e", "Edit1", "10", None),  # 1e reads as 1: a report, no box
        ("TabSheet2Tab", "Edit4", "-", "Edit1", "10", VELOCITY_MESSAGE),
    ]

    def check_box(self, message):
        self.assertTrue(error_box_open())
        box = element("ErrorBox")
        self.assertEqual(box.get_attribute("role"), "alertdialog")
        self.assertEqual(element("ErrorBoxMessage").text, message)
        self.assertEqual(element("ErrorBoxTitle").text, "Error")
        self.assertEqual(focused(), "ErrorBoxOK")
        self.assertEqual(len(box.find_elements(By.TAG_NAME, "button")), 1)

    def test_by_click_then_each_way_of_closing(self):
        for tab, field, text, other, other_text, message in self.CASES:
            for close in ("ok", "enter", "escape"):
                with self.subTest(field=field, text=text, close=close):
                    browser.open_page(driver, PAGE)
                    element(tab).click()
                    set_value(field, text)
                    set_value(other, other_text)
                    element("BitBtn1").click()
                    if message is None:
                        self.assertFalse(error_box_open())
                        continue
                    self.check_box(message)
                    {"ok": lambda: element("ErrorBoxOK").click(), "enter": lambda: keys(Keys.ENTER),
                     "escape": lambda: keys(Keys.ESCAPE)}[close]()
                    self.assertFalse(error_box_open())
                    self.assertEqual(focused(), field)
                    # The focus came from the button: the whole text is selected.
                    self.assertEqual(driver.execute_script(
                        "const e = document.activeElement; return [e.selectionStart, e.selectionEnd]"),
                        [0, len(text)])

    def test_by_enter_in_the_field_keeps_caret_and_selection(self):
        for tab, field, text, other, other_text, message in self.CASES:
            if message is None:
                continue
            with self.subTest(field=field, text=text):
                browser.open_page(driver, PAGE)
                element(tab).click()
                set_value(field, text)
                set_value(other, other_text)
                element(field).click()
                caret = min(1, len(text))
                driver.execute_script("document.activeElement.setSelectionRange(arguments[0], arguments[0])", caret)
                keys(Keys.ENTER)
                self.check_box(message)  # the Enter that opened the box did not close it
                keys(Keys.ENTER)
                self.assertFalse(error_box_open())
                self.assertEqual(focused(), field)
                self.assertEqual(driver.execute_script(
                    "const e = document.activeElement; return [e.selectionStart, e.selectionEnd]"), [caret, caret])
                self.assertEqual(value(field), text)


class KeyFilter(PageTest):
    def test_only_digits_and_the_separator_can_be_typed(self):
        for field in ("Edit2", "Edit3", "Edit1", "Edit4"):
            with self.subTest(field=field):
                if field in ("Edit1", "Edit4"):
                    element("TabSheet2Tab").click()
                element(field).clear()
                element(field).send_keys("a-1 ,.5e+E", Keys.SHIFT, "x", Keys.SHIFT)
                self.assertEqual(value(field), "1.5")
                element(field).send_keys(Keys.BACKSPACE)
                self.assertEqual(value(field), "1.")
                element(field).send_keys(Keys.HOME, Keys.DELETE, "7")
                self.assertEqual(value(field), "7.")

    def test_shift_or_ctrl_enter_in_a_field_does_nothing(self):
        element("Edit2").click()
        for modifier in (Keys.SHIFT, Keys.CONTROL):
            chord(modifier, Keys.ENTER)
            self.assertEqual(value("Memo1"), "")
            self.assertEqual(value("Edit2"), "20")

    def test_a_paste_is_not_filtered(self):
        set_value("Memo1", "2x-")
        element("Memo1").click()
        driver.execute_script("document.activeElement.select()")
        edit_command("copy")
        element("Edit2").click()
        driver.execute_script("document.activeElement.select()")
        edit_command("paste")
        self.assertEqual(value("Edit2"), "2x-")
        element("BitBtn1").click()
        self.assertEqual(element("ErrorBoxMessage").text, HEAD_MESSAGE)


class DecimalComma(unittest.TestCase):
    def setUp(self):
        browser.open_page(driver, PAGE, language="de-DE")

    def tearDown(self):
        browser.open_page(driver, PAGE)

    def test_the_browser_language_sets_the_separator(self):
        self.assertEqual(driver.execute_script("return navigator.language"), "de-DE")
        self.assertEqual([value(i) for i in ("Edit2", "Edit3", "Edit1", "Edit4")], ["20", "1,0", "10", "1,0"])
        keys(Keys.ENTER)
        self.assertEqual(value("Memo1"), native("bore", "DN65", "20", "1,0", locale="de_DE.UTF-8")[0].decode())
        self.assertIn("d=18,20(毫米)", value("Memo1"))
        element("Edit2").clear()
        element("Edit2").send_keys("2.5,5")  # the comma in place of the point
        self.assertEqual(value("Edit2"), "25,5")
        set_value("Edit3", "1.0")  # a point is no separator here
        element("BitBtn1").click()
        self.assertEqual(element("ErrorBoxMessage").text, VELOCITY_MESSAGE)
        keys(Keys.ESCAPE)
        element("TabSheet2Tab").click()
        element("BitBtn1").click()
        self.assertEqual(value("Memo2"), native("loss", "DN65", "10", "1,0", locale="de_DE.UTF-8")[0].decode())


class Batch(PageTest):
    @classmethod
    def setUpClass(cls):
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="orifice-batch-"))
        with open(cls.scratch / "zone.csv", "wb") as f:
            subprocess.run([sys.executable, str(ROOT / "tools/batch_corpus.py"), "6000", "3", "0.15"], stdout=f,
                           check=True)
        lines = (cls.scratch / "zone.csv").read_bytes().splitlines(keepends=True)
        (cls.scratch / "small.csv").write_bytes(b"".join(lines[:40]))
        (cls.scratch / "broken.csv").write_bytes(b"".join(lines[:120]) + b'bore,DN65,"1.0\n')

    def run_batch(self, name, json):
        for old in driver.downloads.iterdir():
            old.unlink()
        element("BatchFormatJson" if json else "BatchFormatCsv").click()
        element("BatchFile").send_keys(str(self.scratch / name))
        driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const wait = () => document.documentElement.dataset.batchStatus ? done() : setTimeout(wait, 10);
            wait();""")
        download = element("BatchDownload")
        self.assertTrue(download.is_displayed())
        download.click()
        deadline = time.time() + 30
        while time.time() < deadline:
            done = [p for p in driver.downloads.iterdir() if not p.name.endswith(".crdownload")]
            if done:
                return done[0].read_bytes()
            time.sleep(0.05)
        self.fail("no download")

    def test_the_download_holds_the_native_bytes(self):
        for name, json in (("zone.csv", False), ("zone.csv", True), ("small.csv", False)):
            with self.subTest(name=name, json=json):
                os.chdir(self.scratch)
                out, err, status = native(*(["--json"] if json else []), "batch", name)
                self.assertEqual(status, 0)
                self.assertEqual(self.run_batch(name, json), out)
                self.assertEqual(driver.execute_script("return document.documentElement.dataset.batchStatus"), "0")
                # The progress bar shows on files of more than a few thousand rows only.
                self.assertEqual(not element("BatchProgress").get_property("hidden"), name == "zone.csv")

    def test_a_malformed_file_gives_the_command_line_message_and_the_rows_before(self):
        os.chdir(self.scratch)
        out, err, status = native("batch", "broken.csv")
        self.assertEqual(status, 2)
        self.assertIn(b"line 121", err)
        self.assertEqual(self.run_batch("broken.csv", False), out)
        self.assertEqual(element("BatchMessage").text, err.decode().strip())
        self.assertEqual(driver.execute_script("return document.documentElement.dataset.batchStatus"), "2")


class ModuleFault(PageTest):
    def test_a_trap_is_said_in_one_line_keeps_the_inputs_and_the_next_calculate_works(self):
        element("BitBtn1").click()
        report = value("Memo1")
        # A head of 30 million spaces and a digit reads as 1; its report is more than the module's memory.
        driver.execute_script("document.getElementById('Edit2').value = ' '.repeat(30000000) + '1'")
        element("BitBtn1").click()
        message = element("ModuleMessage")
        self.assertTrue(message.is_displayed())
        self.assertEqual(len(message.text.splitlines()), 1)
        self.assertEqual(driver.execute_script("return document.getElementById('Edit2').value.length"), 30000001)
        self.assertEqual(value("Memo1"), report)
        set_value("Edit2", "20")
        element("BitBtn1").click()
        self.assertEqual(value("Memo1"), report)
        self.assertEqual(message.text, "")
        self.assertFalse(message.is_displayed())


class LayoutAndPrint(PageTest):
    def tearDown(self):
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_readable_from_320_px_to_full_width_and_at_200_percent(self):
        shots = os.environ.get("ORIFICE_SCREENSHOT_DIR")
        element("BitBtn1").click()
        # 640 CSS pixels at a scale of 2: a 1280-pixel window at 200 % zoom.
        for width, scale, name in ((320, 1, "web-320px.png"), (640, 2, None), (1280, 1, "web-full-width.png")):
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": width, "height": 900, "deviceScaleFactor": scale, "mobile": False})
            # No sideways scrolling: everything reflows into the width.
            self.assertLessEqual(*driver.execute_script(
                "const e = document.documentElement; return [e.scrollWidth, e.clientWidth];"))
            if shots and name:
                pathlib.Path(shots).mkdir(parents=True, exist_ok=True)
                height = driver.execute_script("return document.documentElement.scrollHeight")
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
                shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
                (pathlib.Path(shots) / name).write_bytes(base64.b64decode(shot["data"]))

    def test_printing_gives_the_showing_page_on_one_sheet(self):
        element("TabSheet2Tab").click()
        element("BitBtn1").click()
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        shown = driver.execute_script("""
            return ['MyPage', 'BitBtn1', 'Batch', 'StatusBar1', 'TabSheet1', 'TabSheet2', 'Edit1', 'Memo2']
                .map((id) => document.getElementById(id).getClientRects().length > 0);""")
        self.assertEqual(shown, [False, False, False, False, False, True, True, False])
        copy = driver.execute_script("return document.querySelector('#TabSheet2 .print-report').textContent")
        self.assertEqual(copy.replace("\r\n", "\n"), value("Memo2"))
        pdf = base64.b64decode(driver.execute_cdp_cmd("Page.printToPDF", {})["data"])
        self.assertEqual(pdf.count(b"/Type /Page") - pdf.count(b"/Type /Pages"), 1)


class Offline(unittest.TestCase):
    def test_no_request_and_no_console_error(self):
        browser.requests(driver)
        driver.get_log("browser")
        browser.open_page(driver, PAGE)
        element("BitBtn1").click()
        set_value("Edit2", "")
        element("BitBtn1").click()
        keys(Keys.ESCAPE)
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="orifice-offline-"))
        (scratch / "one.csv").write_text("page,size,first,velocity\nbore,DN65,20,1.0\n")
        element("BatchFile").send_keys(str(scratch / "one.csv"))
        driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const wait = () => document.documentElement.dataset.batchStatus ? done() : setTimeout(wait, 10);
            wait();""")
        self.assertEqual(element("BatchMessage").text, "计算完成：one.csv")
        others = [u for u in browser.requests(driver) if u != PAGE.as_uri() and not u.startswith("blob:")]
        self.assertEqual(others, [])
        self.assertEqual([e for e in driver.get_log("browser") if e["level"] in ("SEVERE", "WARNING")], [])


class Accessibility(PageTest):
    def axe(self):
        driver.execute_script(AXE.read_text(encoding="utf-8"))
        result = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document, {runOnly: {type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa']}})
                .then((r) => done(r.violations.map((v) => v.id + ': ' + v.nodes.map((n) => n.target).join(' '))),
                      (e) => done(['axe failed: ' + e]));""")
        return result

    def test_no_wcag21_a_or_aa_violation(self):
        self.assertEqual(self.axe(), [], "start state")
        element("BitBtn1").click()
        element("TabSheet2Tab").click()
        self.assertEqual(self.axe(), [], "head-loss page")
        set_value("Edit1", "")
        element("BitBtn1").click()
        self.assertTrue(error_box_open())
        self.assertEqual(self.axe(), [], "input-error box")

    def test_focus_is_always_visible(self):
        seen = []
        for _ in range(12):
            keys(Keys.TAB)
            style = driver.execute_script("""
                const e = document.activeElement; const s = getComputedStyle(e);
                return [e.id || e.tagName, s.outlineStyle, s.outlineWidth];""")
            if style[0] == "BODY":  # the focus has left the page for the browser's own controls
                break
            seen.append(style[0])
            self.assertNotEqual(style[1], "none", style)
        self.assertIn("StatusBar1", seen)


if __name__ == "__main__":
    if not AXE.exists():
        sys.exit(f"page_test: {AXE} is missing: run scripts/web (it installs the test tools)")
    unittest.main(verbosity=2)
