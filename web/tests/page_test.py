#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page in Debian's headless Chromium, from file:// with the network
off, one browser for the whole run: the start state, both pages by keyboard
and by click, the input-error box, the key filter, the decimal comma, the
batch (its encodings, formats and template) and the calculation sheets against
the native orifice-calc, a result made of bounded parts, a text of megabytes
calculated in a worker, a module that traps, a browser without JavaScript and
one without WebAssembly, printing, the layout at 320 px, no request and no
console error, and axe-core's WCAG 2.1 A and AA rules.

    ORIFICE_PAGE=build/web/web/orifice.html ORIFICE_NATIVE_CALC=build/release/cli/orifice-calc \\
        /usr/bin/python3 web/tests/page_test.py

ORIFICE_SCREENSHOT_DIR, when set, receives the screenshots at 320 px and at
full width."""

import base64
import datetime
import os
import pathlib
import re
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
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools"))
import browser  # noqa: E402
from form_rules import NOMINAL_SIZES, START_SIZE, START_TEXTS  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
PAGE = pathlib.Path(os.environ.get("ORIFICE_PAGE", ROOT / "build/web/web/orifice.html")).resolve()
NATIVE = pathlib.Path(os.environ.get("ORIFICE_NATIVE_CALC", ROOT / "build/release/cli/orifice-calc")).resolve()
AXE = HERE / "node_modules/axe-core/axe.min.js"

HEAD_MESSAGE = "输入数据[要减的水压]有误，请重新输入!"
BORE_MESSAGE = "输入数据[调压孔板的孔径]有误，请重新输入!"
VELOCITY_MESSAGE = "输入数据[流速]有误，请重新输入!"
SIZE_MESSAGE = "输入数据[选用管径]有误，请重新输入!"
# The riser's six data with no default, and texts that walk a riser.
RISER_FIELDS = ("RiserSupply", "RiserAt", "RiserInner", "RiserFlow", "RiserC", "RiserLocal")
RISER_TEXTS = ("0.90", "-5", "106", "10", "120", "0.2")

driver = None


def setUpModule():
    global driver
    driver = browser.start()


def tearDownModule():
    driver.quit()


def native(*args, locale="zh_CN.UTF-8"):
    """The native orifice-calc's standard output, standard error and status,
    by default in a Chinese locale, as the page is Chinese: the messages of
    the file commands in Chinese (the locale's name decides; it need not be
    installed) and the decimal point."""
    done = subprocess.run([str(NATIVE), *args], capture_output=True, env={"LC_ALL": locale})
    return done.stdout, done.stderr, done.returncode


PROGRAM_NAME = "orifice-calc："


def page_message(err):
    """The native command's messages (its standard error in a Chinese
    locale) as the page shows them, under its own heading: each line without
    the program's name in front, which each line must have; "" for none."""
    lines = err.decode().strip().splitlines()
    for line in lines:
        if not line.startswith(PROGRAM_NAME):
            raise AssertionError(f"a native message not in the Chinese style: {line}")
    return "\n".join(line[len(PROGRAM_NAME):] for line in lines)


def element(id_):
    return driver.find_element(By.ID, id_)


def value(id_):
    return element(id_).get_property("value")


def set_value(id_, text):
    """Puts a text into a control as a paste would, unfiltered."""
    driver.execute_script("document.getElementById(arguments[0]).value = arguments[1];", id_, text)


def focused():
    return driver.execute_script("return document.activeElement.id")


def focused_after_the_box(expected):
    """The element that has the focus once the error box's close has been
    handled. The box's close event, which moves the focus to the field, is
    its own task, which may come a while after the box has closed (long on a
    loaded machine): this waits until the focus is on `expected`, or the
    hang limit has nearly passed, and then names the focused element."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const [expected, limit] = arguments;
        const box = document.getElementById('ErrorBox');
        const started = performance.now();
        const wait = () => {
            const id = document.activeElement.id;
            if (!box.open && id === expected || performance.now() - started > limit) {
                done(id);
            } else {
                setTimeout(wait, 5);
            }
        };
        wait();""", expected, browser.HANG_LIMIT * 1000 - 5000)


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


def wait_for_mark(name):
    """Waits until the page has set the data-NAME mark of its root (as a
    batch's or a sheet's end does) and returns it."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const wait = () => document.documentElement.dataset[arguments[0]] ?
            done(document.documentElement.dataset[arguments[0]]) : setTimeout(wait, 10);
        wait();""", name)


def download(click):
    """The file that `click` makes the browser download: its name and bytes.
    Chromium may reserve the name with an empty file while the bytes go to a
    .crdownload beside it, so the download is done once the folder has held
    one finished file of the same size, and nothing else, for a few looks."""
    for old in driver.downloads.iterdir():
        old.unlink()
    click()
    deadline = time.time() + browser.HANG_LIMIT
    seen, steady = None, 0
    while time.time() < deadline:
        files = list(driver.downloads.iterdir())
        if len(files) == 1 and not files[0].name.endswith(".crdownload"):
            now = (files[0].name, files[0].stat().st_size)
            steady = steady + 1 if now == seen else 0
            seen = now
            if steady == 3:
                return files[0].name, files[0].read_bytes()
        else:
            seen, steady = None, 0
        time.sleep(0.05)
    raise AssertionError("no download")


def no_download_within(seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if any(driver.downloads.iterdir()):
            return False
        time.sleep(0.05)
    return True


def wait_for_calculate():
    """Waits until a Calculate that runs in a worker (a text of megabytes)
    has ended: the button is on again."""
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const wait = () => document.getElementById('BitBtn1').disabled ? setTimeout(wait, 20) : done();
        wait();""")


def module_answer(expression, *args):
    """`expression` evaluated with `core`, a fresh OrificeCore made from the
    module the page holds, and `args`: what the module itself answers."""
    return driver.execute_async_script(f"""
        const done = arguments[arguments.length - 1];
        const args = Array.from(arguments).slice(0, -1);
        OrificeCore.compile(OrificeCore.decodeBase64(document.getElementById('OrificeModule').textContent))
            .then((core) => done({expression}), (e) => done('module failed: ' + e));""", *args)


def today():
    """Today's local date as the page writes it into a sheet's head."""
    return datetime.date.today().isoformat()


def set_fire_codes(on):
    if element("FireCodesCheck").is_selected() != on:
        element("FireCodesCheck").click()


class PageTest(unittest.TestCase):
    def setUp(self):
        browser.open_page(driver, PAGE)

    def assert_in_chinese(self, message):
        """A message of the module that the page shows is in Chinese: Chinese
        characters, and no English line number ("line 5:"), no program's name
        in front and no three English words in a row."""
        self.assertRegex(message, "[\u4e00-\u9fff]")
        self.assertNotRegex(message, r"\bline \d+")
        self.assertNotRegex(message, "^orifice-calc")
        self.assertNotRegex(message, r"[A-Za-z]+ [A-Za-z]+ [A-Za-z]+")


class StartAndCalculate(PageTest):
    def test_start_state_and_enter_at_start(self):
        self.assertEqual(driver.title, "减压孔板的计算")
        for id_ in ("MyPage", "TabSheet1", "TabSheet2", "ComboBox1", "Edit2", "Edit3", "Memo1", "ComboBox2", "Edit1",
                    "Edit4", "Memo2", "BitBtn1", "StatusBar1"):
            self.assertTrue(element(id_), id_)
        self.assertEqual(element("MyPage").get_attribute("role"), "tablist")
        self.assertEqual(element("BitBtn1").text, "计算")
        for list_ in ("ComboBox1", "ComboBox2"):
            self.assertEqual([o.get_attribute("textContent") for o in element(list_).find_elements(By.TAG_NAME, "option")],
                             NOMINAL_SIZES)
        self.assertEqual([value(i) for i in ("ComboBox1", "Edit2", "Edit3", "ComboBox2", "Edit1", "Edit4")],
                         [START_SIZE, START_TEXTS["head"], START_TEXTS["velocity"],
                          START_SIZE, START_TEXTS["bore"], START_TEXTS["velocity"]])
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


    def test_ticked_after_a_report_shows_that_report_s_sentences_at_once(self):
        import json
        for page, tab, fields, args in (
                (0, "TabSheet1Tab", {"Edit2": "20", "Edit3": "1.0"}, ("bore", "DN65", "20", "1.0")),
                (1, "TabSheet2Tab", {"Edit1": "10", "Edit4": "3.0"}, ("loss", "DN65", "10", "3.0"))):
            with self.subTest(page=page):
                browser.open_page(driver, PAGE)
                element(tab).click()
                for id_, text in fields.items():
                    set_value(id_, text)
                element("BitBtn1").click()
                self.assertEqual(self.sentences(), [])
                first_id = next(iter(fields))
                # Texts changed after the report, not calculated: the box
                # speaks of the report that shows, not of the new texts.
                set_value(first_id, "5")
                element("FireCodesCheck").click()
                out, _, _ = native("--json", "--fire-codes", *args)
                expected = json.loads(out)["fireCodes"]
                self.assertTrue(expected)
                self.assertEqual(self.sentences(), expected)
                self.assertEqual(self.sentences(), module_answer(
                    "core.calculate(args[0], '.', 'DN65', args[1], args[2], {fireCodes: true}).fireCodes", page, *args[2:]))
                element("FireCodesCheck").click()
                self.assertEqual(self.sentences(), [], "unticked")
                element("FireCodesCheck").click()
                self.assertEqual(self.sentences(), expected, "ticked again")
                # The other page has no report: nothing there.
                element("TabSheet2Tab" if page == 0 else "TabSheet1Tab").click()
                self.assertEqual(self.sentences(), [])
                element("FireCodesCheck").click()


class BasisChoice(PageTest):
    """The choice of basis beside the fire codes' box: the manual's at start;
    GB 50974-2014 10.3.3 shows each page's inner diameter and flow fields and
    calculates as `orifice-calc --basis gb50974` does; remembered by the
    browser; the batch, the file's sheet and the page's sheet follow it."""

    KEYS = "localStorage.removeItem('orifice.basis'); localStorage.removeItem('orifice.fireCodes')"
    CODE_FIELDS = ("Inner1", "Flow1", "Inner2", "Flow2")
    # tab, page's fields (size list, first, velocity, inner, flow), command
    PAGES = {"bore": ("TabSheet1Tab", "ComboBox1", "Edit2", "Edit3", "Inner1", "Flow1"),
             "loss": ("TabSheet2Tab", "ComboBox2", "Edit1", "Edit4", "Inner2", "Flow2")}

    def setUp(self):
        browser.open_page(driver, PAGE)
        driver.execute_script(self.KEYS)
        browser.open_page(driver, PAGE)

    def tearDown(self):
        driver.execute_script(self.KEYS)

    def shown(self):
        return [id_ for id_ in self.CODE_FIELDS if element(id_).is_displayed()]

    def fill(self, command, size, first, velocity, inner, flow):
        tab, size_id, first_id, velocity_id, inner_id, flow_id = self.PAGES[command]
        element(tab).click()
        Select(element(size_id)).select_by_value(size)
        for id_, text in ((first_id, first), (velocity_id, velocity), (inner_id, inner), (flow_id, flow)):
            set_value(id_, text)

    def warnings(self):
        shown = element("FireCodes")
        return [p.text for p in shown.find_elements(By.TAG_NAME, "p")] if shown.is_displayed() else []

    def test_the_codes_fields_show_calculate_as_the_native_command_and_the_choice_is_remembered(self):
        import json
        self.assertTrue(element("BasisManual").is_selected())
        self.assertEqual(element("BasisChoice").text.split("\n")[0], "计算依据：")
        self.assertEqual(self.shown(), [])
        element("BasisGb50974").click()
        self.assertEqual(self.shown(), ["Inner1", "Flow1"])
        element("TabSheet2Tab").click()
        self.assertEqual(self.shown(), ["Inner2", "Flow2"])
        self.assertIn("流量可不填", element("Flow2Hint").text)
        # The new fields take the key filter.
        element("Inner2").click()
        keys("6a8,.")
        self.assertEqual(value("Inner2"), "68.")

        # command, size, first, velocity, inner, flow, fire codes
        cases = [
            ("bore", "DN100", "7", "1.4", "106", "", False),
            ("loss", "DN100", "42.57", "1.4", "100", "", True),
            ("bore", "DN65", "35", "9.9", "68", "5", True),  # the flow, not the velocity
            ("bore", "DN65", "45", "1.0", "68", "5", True),  # the DN65 hydrant: a restrictor instead
        ]
        for command, size, first, velocity, inner, flow, fire_codes in cases:
            with self.subTest(command=command, first=first, flow=flow):
                set_fire_codes(fire_codes)
                self.fill(command, size, first, velocity, inner, flow)
                element("BitBtn1").click()
                args = ["--basis", "gb50974", "--inner", inner, *(["--flow", flow] if flow else []),
                        command, size, first, *([] if flow else [velocity])]
                report, _, status = native(*args)
                self.assertEqual(status, 0)
                self.assertEqual(value("Memo1" if command == "bore" else "Memo2"), report.decode())
                out, _, _ = native("--json", "--fire-codes", *args)
                answer = json.loads(out)
                expected = answer["fireCodes"] + answer.get("device", {}).get("sentences", [])
                self.assertEqual(self.warnings(), expected if fire_codes else [])
        self.assertIn("可改设节流管", self.warnings()[-1])

        # Remembered after a reload, fields and all; the manual's again, the same.
        browser.open_page(driver, PAGE)
        self.assertTrue(element("BasisGb50974").is_selected())
        self.assertEqual(self.shown(), ["Inner1", "Flow1"])
        element("BasisManual").click()
        self.assertEqual(self.shown(), [])
        element("BitBtn1").click()
        self.assertEqual(value("Memo1"), native("bore", "DN65", "20", "1.0")[0].decode())
        browser.open_page(driver, PAGE)
        self.assertTrue(element("BasisManual").is_selected())
        self.assertEqual(self.shown(), [])

    def test_an_input_error_focuses_its_field(self):
        # command, size, first, velocity, inner, flow, the message, the field focused after the box
        cases = [
            ("bore", "DN65", "35", "1.0", "", "", "按GB 50974-2014第10.3.3条计算须给出管道的内径di(毫米)，它不由公称直径推定。",
             "Inner1"),
            ("loss", "DN65", "20", "1.0", "6.8.", "", "输入数据[管道内径]有误，请重新输入!", "Inner2"),
            ("loss", "DN65", "20", "1.0", "68", "1..2", "输入数据[流量]有误，请重新输入!", "Flow2"),
            ("bore", "DN65", "35", "", "68", "", VELOCITY_MESSAGE, "Edit3"),  # no flow: the velocity is read
        ]
        element("BasisGb50974").click()
        for command, size, first, velocity, inner, flow, message, field in cases:
            with self.subTest(field=field, inner=inner, flow=flow):
                self.fill(command, size, first, velocity, inner, flow)
                element("BitBtn1").click()
                self.assertTrue(error_box_open())
                self.assertEqual(element("ErrorBoxMessage").text, message)
                keys(Keys.ENTER)
                self.assertEqual(focused_after_the_box(field), field)
                # The field's whole text is selected, as after any input error.
                text = {"Inner": inner, "Flow": flow, "Edit": velocity}[field[:-1]]
                self.assertEqual(driver.execute_script(
                    "const e = document.activeElement; return [e.selectionStart, e.selectionEnd]"), [0, len(text)])

    def test_the_batch_and_the_sheets_follow_the_basis(self):
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="orifice-basis-"))
        os.chdir(scratch)
        # An empty basis takes the page's; one row names its own.
        (scratch / "basis.csv").write_text("编号,page,size,first,velocity,basis,inner,flow\n"
                                           "1,bore,DN65,45,1.0,,68,5\n2,loss,DN100,42.57,1.4,gb50974,106,\n"
                                           "3,bore,DN65,20,1.0,,,\n")
        # The check ticked: the rows are those of --fire-codes batch.
        set_fire_codes(True)
        element("BasisGb50974").click()
        element("BatchFile").send_keys(str(scratch / "basis.csv"))
        self.assertEqual(wait_for_mark("batchStatus"), "0")
        expected, _, _ = native("--fire-codes", "--basis", "gb50974", "batch", "basis.csv")
        self.assertIn(b",InputError,", expected)  # the third row has no inner diameter
        self.assertEqual(download(element("BatchDownload").click)[1], expected)
        element("BatchSheetButton").click()
        self.assertEqual(wait_for_mark("sheetStatus"), "0")
        sheet = download(element("BatchSheetDownload").click)[1]
        out, _, _ = native("sheet", "--fire-codes", "--basis", "gb50974", "--date", today(), "basis.csv")
        self.assertEqual(sheet, out)
        # The manual's basis: the rows are made again at once; the sheet is withdrawn.
        element("BasisManual").click()
        self.assertEqual(element("BatchSheetMessage").text, "计算依据已改，请再按“生成计算书”。")
        # (the change took the last batch's mark away at once, in the click)
        self.assertEqual(wait_for_mark("batchStatus"), "0")
        manual, _, _ = native("--fire-codes", "batch", "basis.csv")
        self.assertNotEqual(manual, expected)
        self.assertEqual(download(element("BatchDownload").click)[1], manual)

        # The page's sheet on the codes' basis is the module's codes sheet of the page's texts.
        element("BasisGb50974").click()
        self.fill("bore", "DN65", "45", "1.0", "68", "5")
        name, sheet = download(element("PageSheet").click)
        self.assertEqual(name, "孔板孔径-计算书.html")
        head = {"project": "", "designer": "", "checker": "", "date": today()}
        texts = {"size": "DN65", "first": "45", "velocity": "1.0", "inner": "68", "flow": "5"}
        self.assertEqual(sheet.decode(), module_answer("core.pageCodeSheet(0, '.', true, args[0], args[1])", texts, head))
        self.assertIn("改设节流管".encode(), sheet)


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
                    self.assertEqual(focused_after_the_box(field), field)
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


    def test_a_size_not_in_the_list_sends_the_focus_to_the_list(self):
        # The lists offer only the nominal sizes; a text beside them, which
        # only a script can put there, is the size's input error.
        for tab, size_list in (("TabSheet1Tab", "ComboBox1"), ("TabSheet2Tab", "ComboBox2")):
            with self.subTest(size_list=size_list):
                browser.open_page(driver, PAGE)
                element(tab).click()
                driver.execute_script(
                    "document.getElementById(arguments[0]).add(new Option('DN-65', 'DN-65', true, true));", size_list)
                element("BitBtn1").click()
                self.check_box(SIZE_MESSAGE)
                keys(Keys.ENTER)
                self.assertFalse(error_box_open())
                self.assertEqual(focused_after_the_box(size_list), size_list)


class LongText(PageTest):
    """A Calculate on a text of megabytes runs in a worker: the button is off
    and a line says so meanwhile; the outcome is the module's."""

    def calculate_in_worker(self):
        state = driver.execute_script("""
            const button = document.getElementById('BitBtn1');
            button.click();
            return [button.disabled, document.getElementById('CalculateProgress').textContent];""")
        self.assertTrue(state[0], "the button is off while the worker reads")
        self.assertTrue(state[1].startswith("正在计算"), state[1])
        wait_for_calculate()
        self.assertFalse(element("CalculateProgress").is_displayed())

    def test_a_text_of_megabytes_is_read_in_a_worker(self):
        for name, text in (("a report", " " * (3 << 20) + "20"), ("an input error", "2" * (3 << 20))):
            with self.subTest(name):
                browser.open_page(driver, PAGE)
                set_value("Edit2", text)
                expected = module_answer("core.calculate(0, '.', 'DN65', args[0], '1.0')", text)
                self.calculate_in_worker()
                if expected["kind"] == "Report":
                    self.assertFalse(error_box_open())
                    # A text area holds its line breaks as LF.
                    self.assertTrue(driver.execute_script(
                        "const shown = document.getElementById('Memo1').value;"
                        "return shown === (arguments[0] + '\\r\\n').replace(/\\r\\n/g, '\\n');",
                        expected["reportText"]))
                    element("FireCodesCheck").click()
                    sentences = [p.text for p in element("FireCodes").find_elements(By.TAG_NAME, "p")]
                    self.assertTrue(sentences)
                    self.assertEqual(sentences, module_answer(
                        "core.calculate(0, '.', 'DN65', args[0], '1.0', {fireCodes: true}).fireCodes", text))
                    element("FireCodesCheck").click()
                else:
                    self.assertEqual(expected["message"], HEAD_MESSAGE)
                    self.assertTrue(error_box_open())
                    self.assertEqual(element("ErrorBoxMessage").text, HEAD_MESSAGE)
                    keys(Keys.ENTER)
                    self.assertEqual(focused_after_the_box("Edit2"), "Edit2")
                    self.assertEqual(value("Memo1"), "")


    def test_on_the_codes_basis_the_worker_calculates_by_them(self):
        try:
            element("BasisGb50974").click()
            # An inner diameter of megabytes: the codes' input error, which the manual's basis never gives.
            set_value("Inner1", "6" * (3 << 20) + "x")
            self.calculate_in_worker()
            self.assertTrue(error_box_open())
            self.assertEqual(element("ErrorBoxMessage").text, "输入数据[管道内径]有误，请重新输入!")
            keys(Keys.ENTER)
            self.assertEqual(focused_after_the_box("Inner1"), "Inner1")
            self.assertEqual(value("Memo1"), "")
        finally:
            driver.execute_script("localStorage.removeItem('orifice.basis')")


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
        self.assertEqual([value(i) for i in ("RiserCeiling", "RiserMinimum")], ["0,50", "0,35"])  # read as they show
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
    # The engineer's own columns (a tag, the floor) beside the four, as a
    # spreadsheet on a Chinese Windows saves them: Chinese tags, a size typed
    # as "管径65" (no nominal size), a number no row can read, CR LF.
    TAGGED_ROWS = [
        ("编号", "楼层", "page", "size", "first", "velocity"),
        ("XHL-1 3F 消火栓", "3F", "bore", "管径65", "20", "1.0"),
        ("XHL-2 5F 消火栓", "5F", "bore", "DN65", "12.5", "1.2"),
        ("ZP-1 喷淋", "2F", "loss", "DN100", "40", "1.5"),
        ("XHL-3 6F 消火栓", "6F", "bore", "DN65", "二十", "1.0"),
    ]

    @classmethod
    def setUpClass(cls):
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="orifice-batch-"))
        with open(cls.scratch / "zone.csv", "wb") as f:
            subprocess.run([sys.executable, str(ROOT / "tools/batch_corpus.py"), "6000", "3", "0.15"], stdout=f,
                           check=True)
        lines = (cls.scratch / "zone.csv").read_bytes().splitlines(keepends=True)
        (cls.scratch / "small.csv").write_bytes(b"".join(lines[:40]))
        (cls.scratch / "broken.csv").write_bytes(b"".join(lines[:120]) + b'bore,DN65,"1.0\n')
        tagged = "".join(",".join(row) + "\r\n" for row in cls.TAGGED_ROWS)
        (cls.scratch / "tagged-gb18030.csv").write_bytes(tagged.encode("gb18030"))
        (cls.scratch / "tagged-utf8.csv").write_bytes(tagged.encode("utf-8-sig"))
        # Excel's "Unicode text": UTF-16 with its mark, tab-separated.
        (cls.scratch / "unicode-text.csv").write_bytes(
            "".join("\t".join(row) + "\r\n" for row in cls.TAGGED_ROWS).encode("utf-16"))
        # One floor of 楼 in GB18030, which reads as "1¥" in UTF-8: a guess, said so.
        (cls.scratch / "floor.csv").write_bytes("tag,floor,page,size,first,velocity\nXHL-1,1楼,bore,DN65,20,1.0\n"
                                                .encode("gb18030"))
        (cls.scratch / "hostile.csv").write_bytes(
            "编号,楼层,page,size,first,velocity\n"
            "<script>alert(1)</script>&amp;,3F,bore,DN65,20,1.0\n"
            '"<img src=x onerror=""alert(2)""> \'1\'",</td><script>,loss,DN65,10,1.0\n'.encode())

    def setUp(self):
        browser.open_page(driver, PAGE)
        os.chdir(self.scratch)

    def tearDown(self):
        driver.execute_script("localStorage.removeItem('orifice.fireCodes')")

    def choose(self, name, encoding="auto", fmt="csv"):
        """Picks the encoding and the output format, then the file; waits for
        the batch's end."""
        element({"auto": "BatchEncodingAuto", "utf-8": "BatchEncodingUtf8",
                 "gb18030": "BatchEncodingGb18030"}[encoding]).click()
        element({"csv": "BatchFormatCsv", "excel": "BatchFormatExcel", "json": "BatchFormatJson"}[fmt]).click()
        element("BatchFile").send_keys(str(self.scratch / name))
        return wait_for_mark("batchStatus")

    def run_batch(self, name, fmt="csv", encoding="auto"):
        """The batch's download: its name and bytes."""
        self.choose(name, encoding, fmt)
        self.assertTrue(element("BatchDownload").is_displayed())
        return download(element("BatchDownload").click)

    def make_sheet(self, project, designer, checker):
        """The chosen file's sheet, with that head: its name and bytes."""
        for id_, text in (("SheetProject", project), ("SheetDesigner", designer), ("SheetChecker", checker)):
            set_value(id_, text)
        element("BatchSheetButton").click()
        wait_for_mark("sheetStatus")
        self.assertTrue(element("BatchSheetDownload").is_displayed())
        return download(element("BatchSheetDownload").click)

    def test_the_download_holds_the_native_bytes(self):
        for name, json_ in (("zone.csv", False), ("zone.csv", True), ("small.csv", False)):
            with self.subTest(name=name, json=json_):
                out, err, status = native(*(["--json"] if json_ else []), "batch", name)
                self.assertEqual(status, 0)
                self.assertEqual(self.run_batch(name, "json" if json_ else "csv")[1], out)
                self.assertEqual(driver.execute_script("return document.documentElement.dataset.batchStatus"), "0")
                # The progress bar shows on files of more than a few thousand rows only.
                self.assertEqual(not element("BatchProgress").get_property("hidden"), name == "zone.csv")

    PART_BYTES = 4 << 20

    def test_a_large_result_is_made_of_bounded_parts_and_holds_the_native_bytes(self):
        lines = (self.scratch / "zone.csv").read_bytes().splitlines(keepends=True)
        body = b"".join(lines[1:])
        (self.scratch / "large.csv").write_bytes(lines[0] + body * (30_000_000 // len(body) + 1))
        try:
            out, _, status = native("batch", "large.csv")
            self.assertEqual(status, 0)
            name, got = self.run_batch("large.csv")
            self.assertEqual(name, "large-结果.csv")
            self.assertEqual(got, out)
            parts = [int(n) for n in driver.execute_script(
                "return document.documentElement.dataset.batchParts").split()]
            self.assertEqual(sum(parts), len(out))
            # Every part but the last is full; none is larger.
            self.assertGreater(len(parts), 2)
            self.assertEqual(parts[:-1], [self.PART_BYTES] * (len(parts) - 1))
            self.assertTrue(0 < parts[-1] <= self.PART_BYTES, parts[-1])
        finally:
            (self.scratch / "large.csv").unlink()
            for old in driver.downloads.iterdir():
                old.unlink()

    def test_a_malformed_file_gives_the_command_line_message_and_the_rows_before(self):
        out, err, status = native("batch", "broken.csv")
        self.assertEqual(status, 2)
        self.assertEqual(page_message(err), "broken.csv：第121行：引号中的字段没有结束引号")
        self.assertEqual(self.run_batch("broken.csv")[1], out)
        self.assertEqual(element("BatchMessage").text, page_message(err))
        self.assert_in_chinese(element("BatchMessage").text)
        self.assertEqual(driver.execute_script("return document.documentElement.dataset.batchStatus"), "2")

    def test_encodings_and_formats_give_the_native_bytes(self):
        # The native program reads the GB18030 file as the UTF-8 one, tags and all.
        out, _, status = native("batch", "tagged-gb18030.csv")
        self.assertEqual((status, out), (0, native("batch", "tagged-utf8.csv")[0]))
        self.assertIn(f"XHL-1 3F 消火栓,3F,bore,管径65,20,1.0,InputError,,,,{SIZE_MESSAGE}\r\n".encode(), out)
        self.assertEqual([o.text for o in element("BatchFormat").find_elements(By.TAG_NAME, "label")],
                         ["CSV", "Excel/WPS 用 CSV", "JSON"])
        self.assertEqual([o.text for o in element("BatchEncoding").find_elements(By.TAG_NAME, "label")],
                         ["自动", "UTF-8", "GB18030"])
        # file, the page's encoding and format, the native options, the download's name (None: nothing
        # offered, the command line writing nothing)
        cases = [
            ("tagged-gb18030.csv", "auto", "csv", [], "tagged-gb18030-结果.csv"),
            ("tagged-gb18030.csv", "gb18030", "csv", ["--encoding", "gb18030"], "tagged-gb18030-结果.csv"),
            ("tagged-gb18030.csv", "auto", "excel", ["--bom"], "tagged-gb18030-结果.csv"),
            ("tagged-gb18030.csv", "gb18030", "json", ["--json", "--encoding", "gb18030"], "tagged-gb18030-结果.json"),
            ("tagged-utf8.csv", "auto", "csv", [], "tagged-utf8-结果.csv"),
            ("tagged-utf8.csv", "utf-8", "excel", ["--bom", "--encoding", "utf-8"], "tagged-utf8-结果.csv"),
            ("small.csv", "auto", "excel", ["--bom"], "small-结果.csv"),
            # The wrong encoding chosen: refused at the header, so no rows, and the command line's message.
            ("tagged-gb18030.csv", "utf-8", "csv", ["--encoding", "utf-8"], None),
            ("tagged-utf8.csv", "gb18030", "excel", ["--bom", "--encoding", "gb18030"], None),
        ]
        read = {"tagged-gb18030.csv": "本文件按 GB18030 读入", "tagged-utf8.csv": "本文件按 UTF-8 读入",
                "small.csv": "本文件按 UTF-8 读入", "floor.csv": "本文件按 GB18030 读入（中文字太少，系推测；若文字不对，请改选编码）"}
        cases.append(("floor.csv", "auto", "csv", [], "floor-结果.csv"))
        cases.append(("unicode-text.csv", "auto", "csv", [], "unicode-text-结果.csv"))
        read["unicode-text.csv"] = "本文件按 UTF-16 读入"
        for name, encoding, fmt, options, download_name in cases:
            with self.subTest(name=name, encoding=encoding, fmt=fmt):
                out, err, status = native(*options, "batch", name)
                if download_name is None:
                    self.assertEqual((out, status), (b"", 2))
                    self.choose(name, encoding, fmt)
                    self.assertFalse(element("BatchDownload").is_displayed())
                else:
                    self.assertEqual(self.run_batch(name, fmt, encoding), (download_name, out))
                self.assertEqual(wait_for_mark("batchStatus"), str(status))
                self.assertEqual(element("BatchMessage").text, page_message(err) or "计算完成：" + name)
                if err:
                    self.assert_in_chinese(element("BatchMessage").text)
                # Beside the choice, what 自动 read the file as (nothing for a told encoding).
                note = element("BatchEncodingRead")
                self.assertEqual(note.text if note.is_displayed() else "", read[name] if encoding == "auto" else "")
                if fmt == "excel" and status == 0:
                    self.assertTrue(out.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(native("--encoding", "utf-8", "batch", "tagged-gb18030.csv")[2], 2,
                         "the wrong encoding is a malformed file")

    def test_the_template_is_the_module_s_and_a_batch_reads_it(self):
        link = element("BatchTemplate")
        self.assertTrue(link.is_displayed())
        self.assertEqual(link.text, "下载模板")
        name, template = download(link.click)
        self.assertEqual(name, "孔板计算模板.csv")
        self.assertEqual(template, bytes(module_answer("Array.from(core.batchTemplate())")))
        self.assertTrue(template.startswith("\ufeff编号,楼层,page,size,first,velocity\r\n".encode()))
        (self.scratch / name).write_bytes(template)
        out, err, status = native("batch", name)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(out.count(b",Report,"), 3, "each example row gives a report")
        self.assertEqual(self.run_batch(name)[1], out)

    def test_the_file_s_sheet_is_the_native_sheet(self):
        self.assertFalse(element("BatchSheetButton").is_displayed(), "no file chosen yet")
        hostile_head = ('<script>alert(3)</script>"&amp;\'', "<b>张工</b>", "")
        # file, the page's encoding, the fire-code check, the head (project, designer, checker), a text the
        # sheet shows
        cases = [
            ("tagged-gb18030.csv", "auto", False, ("某住宅楼 消火栓系统", "张工", "李工"), "XHL-1 3F 消火栓"),
            ("tagged-gb18030.csv", "gb18030", True, ("某住宅楼", "", "李工"), "ZP-1 喷淋"),
            ("tagged-utf8.csv", "auto", True, ("某住宅楼", "张工", "李工"), "管径65"),
            ("hostile.csv", "auto", True, hostile_head, "&lt;script&gt;alert(1)&lt;/script&gt;&amp;amp;"),
            # malformed: the sheet ends with the message, in Chinese as the whole sheet is
            ("broken.csv", "auto", False, ("P", "D", "C"), "第121行："),
            ("tagged-gb18030.csv", "utf-8", False, ("P", "D", "C"), "第1行："),  # the wrong encoding chosen
        ]
        for name, encoding, fire_codes, head, shown in cases:
            with self.subTest(name=name, encoding=encoding, fire_codes=fire_codes):
                set_fire_codes(fire_codes)
                self.choose(name, encoding)
                self.assertEqual(element("BatchSheetButton").text, "生成计算书")
                sheet_name, sheet = self.make_sheet(*head)
                project, designer, checker = head
                out, err, status = native(
                    "sheet", *(["--fire-codes"] if fire_codes else []), *([] if encoding == "auto" else
                    ["--encoding", encoding]), "--project", project, "--designer", designer, "--checker", checker,
                    "--date", today(), name)
                self.assertEqual(status, 2 if shown.startswith("第") else 0)
                self.assertEqual((sheet_name, sheet), (name[:-4] + "-计算书.html", out))
                self.assertEqual(wait_for_mark("sheetStatus"), str(status))
                self.assertEqual(element("BatchSheetMessage").text, page_message(err) or "计算书已生成：" + sheet_name)
                if err:
                    self.assert_in_chinese(element("BatchSheetMessage").text)
                self.assertIn(shown.encode(), sheet)
                self.assertNotIn(b"<script", sheet.lower())
                self.assertNotIn(b"<img", sheet.lower())

    def test_a_sheet_made_is_withdrawn_when_what_it_was_made_from_changes(self):
        changes = [
            (lambda: element("SheetProject").send_keys("楼"), "表头已改，请再按“生成计算书”。"),
            (lambda: element("SheetChecker").send_keys("李"), "表头已改，请再按“生成计算书”。"),
            (lambda: element("FireCodesCheck").click(), "消防规范校核的勾选已改，请再按“生成计算书”。"),
            (lambda: element("BatchEncodingGb18030").click(), "文件编码已改，请再按“生成计算书”。"),
        ]
        for change, message in changes:
            with self.subTest(message=message):
                browser.open_page(driver, PAGE)
                self.choose("small.csv")  # ASCII: it reads in every encoding
                self.make_sheet("某住宅楼", "张工", "李工")
                change()
                self.assertFalse(element("BatchSheetDownload").is_displayed())
                self.assertEqual(element("BatchSheetMessage").text, message)
                # Made again, it has the change.
                element("BatchSheetButton").click()
                self.assertEqual(wait_for_mark("sheetStatus"), "0")
                self.assertTrue(element("BatchSheetDownload").is_displayed())
        # Another file withdraws the sheet without a word.
        self.choose("tagged-utf8.csv")
        self.assertFalse(element("BatchSheetDownload").is_displayed())
        self.assertEqual(element("BatchSheetMessage").text, "")


class Riser(PageTest):
    """The riser section: the riser's data typed, a file of outlets chosen,
    and each button's download exactly the bytes of `orifice-calc riser
    --basis gb50974` with the same data (the CSV, Excel's CSV, the JSON and
    the sheet); a refusal shows the command line's message and offers
    nothing; the encoding read is said; a result made is withdrawn when what
    it was made from changes."""

    # The riser's data as the page's fields and as the command line's options.
    DATA = (("RiserSupply", "--supply", "0.90"), ("RiserAt", "--at", "-5"), ("RiserInner", "--riser-inner", "106"),
            ("RiserFlow", "--riser-flow", "10"), ("RiserC", "--c", "120"), ("RiserLocal", "--local", "0.2"))
    HEAD = ("某住宅楼 <b>消火栓</b>", "张工", "李工")

    @classmethod
    def setUpClass(cls):
        cls.scratch = pathlib.Path(tempfile.mkdtemp(prefix="orifice-riser-"))
        head = "编号,楼层,elevation,size,inner,flow\n"
        # Outlets every 3 m from 0 to 45 m and one 6 m below the ground floor, 1 m below the supply.
        rows = ["XHL-1,B1,-6,DN65,68,5\n"] + [f"XHL-1,{k + 1}F,{3 * k},DN65,68,5\n" for k in range(16)]
        (cls.scratch / "riser.csv").write_text(head + "".join(rows), encoding="utf-8")
        (cls.scratch / "elevation-3f.csv").write_text(head + "".join(rows[:3]) + "XHL-1,3F,3F,DN65,68,5\n" +
                                                      "".join(rows[3:]), encoding="utf-8")
        # As Excel saves it on a Chinese Windows: GB18030, CR LF, Chinese floors.
        (cls.scratch / "riser-gb18030.csv").write_bytes(
            (head + "".join(r.replace("F,", "层,") for r in rows)).replace("\n", "\r\n").encode("gb18030"))
        # One Chinese character in GB18030: read so, but said to be a guess.
        (cls.scratch / "one-floor.csv").write_bytes("floor,elevation,size,inner,flow\n1楼,3,DN65,68,5\n"
                                                    .encode("gb18030"))

    def setUp(self):
        browser.open_page(driver, PAGE)
        os.chdir(self.scratch)

    def fill(self, **more):
        """The riser's data in its fields, with `more` (field id: text) over them."""
        for id_, _, text in self.DATA:
            set_value(id_, more.pop(id_, text))
        for id_, text in more.items():
            set_value(id_, text)

    def choose(self, name, encoding="auto"):
        element({"auto": "RiserEncodingAuto", "utf-8": "RiserEncodingUtf8",
                 "gb18030": "RiserEncodingGb18030"}[encoding]).click()
        element("RiserFile").send_keys(str(self.scratch / name))

    def run_riser(self, button):
        """Presses `button` and waits for the riser's end: its status mark."""
        driver.execute_script("delete document.documentElement.dataset.riserStatus")
        element(button).click()
        return wait_for_mark("riserStatus")

    @staticmethod
    def native_riser(*options):
        return native("riser", "--basis", "gb50974", *options)

    def options(self, **more):
        """The command line's options of the riser's data, with `more` (option: text) over them."""
        given = {option: more.pop(option, text) for _, option, text in self.DATA}
        given.update(more)
        return [word for option, text in given.items() for word in (option, text)]

    def test_each_button_gives_the_native_bytes(self):
        # The ceiling and the minimum start with the module's defaults, the target empty (the ceiling).
        self.assertEqual([value(i) for i in ("RiserCeiling", "RiserTarget", "RiserMinimum")], ["0.50", "", "0.35"])
        self.assertEqual([value(id_) for id_, _, _ in self.DATA], [""] * len(self.DATA))
        for id_, text in zip(("SheetProject", "SheetDesigner", "SheetChecker"), self.HEAD):
            set_value(id_, text)
        self.fill()
        self.choose("riser.csv")
        self.assertEqual(element("RiserMessage").text, "已选择 riser.csv，请按下面的按钮计算。")
        sheet = ["--sheet", "--project", self.HEAD[0], "--designer", self.HEAD[1], "--checker", self.HEAD[2],
                 "--date", today()]
        # button, fire codes, typed over the data, the native options beyond the data, the download's name,
        # what it must hold
        cases = [
            ("RiserCsvButton", False, {}, [], "riser-立管结果.csv", ",reduce,34.90,plate,20.41,"),
            ("RiserCsvButton", True, {}, ["--fire-codes"], "riser-立管结果.csv", "B1,-6,DN65,68,5,-1.00,"),
            ("RiserExcelButton", True, {}, ["--bom", "--fire-codes"], "riser-立管结果.csv", "\ufeff编号,楼层,"),
            ("RiserJsonButton", False, {}, ["--json"], "riser-立管结果.json", '"楼层":"16F"'),
            ("RiserJsonButton", True, {}, ["--json", "--fire-codes"], "riser-立管结果.json", '"device":"restrictor"'),
            ("RiserSheetButton", True, {}, ["--fire-codes", *sheet], "riser-立管计算书.html", "节流管"),
            ("RiserSheetButton", False, {}, sheet, "riser-立管计算书.html", "&lt;b&gt;消火栓"),
            # The target and the minimum typed; a ceiling left empty is the command line's default.
            ("RiserCsvButton", True, {"RiserCeiling": "", "RiserTarget": "0.45", "RiserMinimum": "0.25"},
             ["--fire-codes", "--target", "0.45", "--minimum", "0.25"], "riser-立管结果.csv", "减至0.45MPa"),
            ("RiserSheetButton", True, {"RiserCeiling": "0.60", "RiserTarget": "0.40"},
             ["--fire-codes", "--ceiling", "0.60", "--target", "0.40", *sheet], "riser-立管计算书.html", "0.60"),
        ]
        for button, fire_codes, typed, options, name, shown in cases:
            with self.subTest(button=button, fire_codes=fire_codes, typed=typed):
                self.fill(**{"RiserCeiling": "0.50", "RiserTarget": "", "RiserMinimum": "0.35", **typed})
                if element("RiserFireCodes").is_selected() != fire_codes:
                    element("RiserFireCodes").click()
                self.assertEqual(self.run_riser(button), "0")
                out, err, status = self.native_riser(*self.options(), *options, "riser.csv")
                self.assertEqual((status, err), (0, b""))
                self.assertIn(shown.encode(), out)
                self.assertEqual(download(element("RiserDownload").click), (name, out))
                self.assertEqual(element("RiserDownload").text, "下载 " + name)
                self.assertEqual(element("RiserMessage").text, "已算完：" + name)
                self.assertEqual(element("RiserEncodingRead").text, "本文件按 UTF-8 读入")
        self.assertNotIn(b"<b>", out)

    def test_a_refusal_shows_the_command_line_message_and_offers_nothing(self):
        # typed over the data, the file, the encoding, the command line's options beyond the data (None: the
        # command line refuses an empty datum itself, before the walk, so the module's message is given,
        # whole), what the message names
        cases = [
            ({"RiserSupply": "9O"}, "riser.csv", "auto", ["--supply", "9O"], '供水点动压（--supply）不是数："9O"'),
            ({"RiserAt": "-5 m"}, "riser.csv", "auto", ["--at", "-5 m"], "供水点标高（--at）"),
            ({"RiserC": "200"}, "riser.csv", "auto", ["--c", "200"], "海澄-威廉系数（--c）须不小于60.00"),
            ({"RiserTarget": "0.6"}, "riser.csv", "auto", ["--target", "0.6"], "减压后的目标动压（--target）"),
            ({"RiserMinimum": "0.55"}, "riser.csv", "auto", ["--minimum", "0.55"], "栓口最低动压（--minimum）"),
            ({}, "elevation-3f.csv", "auto", [], 'elevation-3f.csv：第5行：标高(elevation)不是数："3F"'),
            ({}, "riser-gb18030.csv", "utf-8", ["--encoding", "utf-8"], "：第1行：字段不是有效的UTF-8"),
            ({"RiserSupply": ""}, "riser.csv", "auto", None, "供水点动压（--supply）为空"),
        ]
        for typed, name, encoding, options, named in cases:
            with self.subTest(typed=typed, name=name, encoding=encoding):
                browser.open_page(driver, PAGE)
                self.fill(**typed)
                self.choose(name, encoding)
                self.assertEqual(self.run_riser("RiserCsvButton"), "2")
                if options is None:
                    expected = named
                    self.assertIn(b"riser needs --supply", self.native_riser(*self.options(**{"--supply": ""}),
                                                                             name)[1])
                else:
                    out, err, status = self.native_riser(*self.options(), *options, name)
                    self.assertEqual((status, out), (2, b""))
                    expected = page_message(err)
                self.assertIn(named, expected)
                self.assertEqual(element("RiserMessage").text, expected)
                self.assert_in_chinese(element("RiserMessage").text)
                self.assertFalse(element("RiserDownload").is_displayed())
        # Put right, the same button gives the rows.
        element("RiserSupply").send_keys("0.90")
        self.assertEqual(element("RiserMessage").text, "立管数据已改，请再按按钮计算。")
        self.assertEqual(self.run_riser("RiserCsvButton"), "0")
        self.assertEqual(download(element("RiserDownload").click)[1],
                         self.native_riser(*self.options(), "riser.csv")[0])

    def test_the_encoding_read_is_said_and_a_told_one_is_taken(self):
        # file, the page's encoding, the native options, the note beside the choice, a floor the result holds
        cases = [
            ("riser-gb18030.csv", "auto", [], "本文件按 GB18030 读入", "16层"),
            ("riser-gb18030.csv", "gb18030", ["--encoding", "gb18030"], "", "B1"),
            ("one-floor.csv", "auto", [], "本文件按 GB18030 读入（中文字太少，系推测；若文字不对，请改选编码）", "1楼"),
            ("one-floor.csv", "utf-8", ["--encoding", "utf-8"], "", "1¥"),  # 楼's two bytes read as UTF-8
        ]
        self.fill()
        for name, encoding, options, note, floor in cases:
            with self.subTest(name=name, encoding=encoding):
                self.choose(name, encoding)
                out, err, status = self.native_riser(*self.options(), *options, name)
                self.assertEqual(status, 0)
                self.assertIn(floor.encode(), out)
                self.assertEqual(self.run_riser("RiserCsvButton"), "0")
                self.assertEqual(download(element("RiserDownload").click)[1], out)
                shown = element("RiserEncodingRead")
                self.assertEqual(shown.text if shown.is_displayed() else "", note)
                # A guess is said on standard error, and so in the message.
                self.assertEqual(element("RiserMessage").text, page_message(err) or "已算完：" + name[:-4] + "-立管结果.csv")
                if err:
                    self.assert_in_chinese(element("RiserMessage").text)

    def test_a_result_is_withdrawn_when_what_it_was_made_from_changes(self):
        changes = [
            (lambda: element("RiserLocal").send_keys("5"), "立管数据已改，请再按按钮计算。", "RiserCsvButton"),
            (lambda: element("RiserTarget").send_keys("0"), "立管数据已改，请再按按钮计算。", "RiserJsonButton"),
            (lambda: element("RiserFireCodes").click(), "消防规范校核的勾选已改，请再按按钮计算。", "RiserCsvButton"),
            (lambda: element("RiserEncodingGb18030").click(), "文件编码已改，请再按按钮计算。", "RiserCsvButton"),
            (lambda: element("SheetDesigner").send_keys("张"), "表头已改，请再按“生成立管计算书”。", "RiserSheetButton"),
        ]
        for change, message, button in changes:
            with self.subTest(message=message, button=button):
                browser.open_page(driver, PAGE)
                self.fill()
                self.choose("riser.csv")
                self.assertEqual(self.run_riser(button), "0")
                self.assertTrue(element("RiserDownload").is_displayed())
                change()
                self.assertFalse(element("RiserDownload").is_displayed())
                self.assertEqual(element("RiserMessage").text, message)
        # The head is the sheet's only: a CSV made stays.
        self.assertEqual(self.run_riser("RiserCsvButton"), "0")
        element("SheetProject").send_keys("楼")
        self.assertTrue(element("RiserDownload").is_displayed())
        # Without a file, a button asks for one.
        browser.open_page(driver, PAGE)
        self.fill()
        self.assertEqual(self.run_riser("RiserSheetButton"), "no-file")
        self.assertEqual(element("RiserMessage").text, "请先选择立管的 CSV 文件。")
        self.assertFalse(element("RiserDownload").is_displayed())

    def test_a_sheet_too_large_for_the_module_is_said_and_the_page_goes_on(self):
        # Own columns of nearly the 2 MiB of fields a riser file may hold, every character escaped in the
        # sheet: a document of 8 MB, which the module holds as the command line does.
        (self.scratch / "wide.csv").write_text("a,b,c,elevation,size,inner,flow\n" + "".join(
            ",".join(["<" * 1000] * 3) + f",{k % 90},DN65,68,5\n" for k in range(690)))
        try:
            out, err, status = self.native_riser(*self.options(), "--sheet", "wide.csv")
            self.assertEqual((status, err), (0, b""))
            self.assertGreater(len(out), 8_000_000)
            self.fill()
            self.choose("wide.csv")
            self.assertEqual(self.run_riser("RiserSheetButton"), "0")
            self.assertEqual(download(element("RiserDownload").click)[1], out)
            # A project's name of megabytes, pasted (no command line takes an argument so long): the sheet,
            # which escapes it in two places, is more than the module's 64 MiB can hold.
            set_value("SheetProject", "<" * 12_000_000)
            self.assertEqual(self.run_riser("RiserSheetButton"), "fault")
            self.assertIn("多半是网页的内存不够", element("RiserMessage").text)
            self.assertIn("orifice-calc riser", element("RiserMessage").text)
            self.assertFalse(element("RiserDownload").is_displayed())
            # The module is made anew for each run: the CSV of the same file comes out whole.
            self.assertEqual(self.run_riser("RiserCsvButton"), "0")
            self.assertEqual(download(element("RiserDownload").click)[1],
                             self.native_riser(*self.options(), "wide.csv")[0])
        finally:
            (self.scratch / "wide.csv").unlink()
            for old in driver.downloads.iterdir():
                old.unlink()

    def test_the_template_is_the_module_s_and_the_riser_reads_it(self):
        link = element("RiserTemplate")
        self.assertTrue(link.is_displayed())
        self.assertEqual(link.text, "下载立管模板")
        name, template = download(link.click)
        self.assertEqual(name, "立管模板.csv")
        self.assertEqual(template, bytes(module_answer("Array.from(core.riserTemplate())")))
        self.assertTrue(template.startswith("\ufeff编号,楼层,elevation,size,inner,flow\r\n".encode()))
        (self.scratch / name).write_bytes(template)
        out, err, status = self.native_riser(*self.options(), name)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(len(out.splitlines()), 4, "the header and each example row")
        self.fill()
        self.choose(name)
        self.assertEqual(self.run_riser("RiserCsvButton"), "0")
        self.assertEqual(download(element("RiserDownload").click)[1], out)


class PageSheet(PageTest):
    """The showing page's sheet: the page calculates, then the module writes
    the sheet of that report with the head's texts and today's date."""

    HEAD = ('<b>"某住宅楼"</b>&amp;\'', "张工", "李工 <i>")

    def tearDown(self):
        driver.execute_script("localStorage.removeItem('orifice.fireCodes')")

    def set_head(self):
        for id_, text in zip(("SheetProject", "SheetDesigner", "SheetChecker"), self.HEAD):
            set_value(id_, text)

    def test_the_sheet_of_the_showing_page(self):
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="orifice-page-sheet-"))
        # tab, page, command, the page's texts, fire codes, the download's name
        cases = [
            ("TabSheet1Tab", 0, "bore", ("DN65", "20", "1.0"), False, "孔板孔径-计算书.html"),
            ("TabSheet1Tab", 0, "bore", ("DN50", "35.5", "2"), True, "孔板孔径-计算书.html"),
            ("TabSheet2Tab", 1, "loss", ("DN80", "10", "1.5"), True, "水头损失-计算书.html"),
        ]
        fields = [("ComboBox1", "Edit2", "Edit3"), ("ComboBox2", "Edit1", "Edit4")]
        for tab, page, command, texts, fire_codes, sheet_name in cases:
            with self.subTest(command=command, texts=texts, fire_codes=fire_codes):
                browser.open_page(driver, PAGE)
                set_fire_codes(fire_codes)
                element(tab).click()
                Select(element(fields[page][0])).select_by_value(texts[0])
                set_value(fields[page][1], texts[1])
                set_value(fields[page][2], texts[2])
                self.set_head()
                self.assertEqual(element("PageSheet").text, "下载本页计算书")
                name, sheet = download(element("PageSheet").click)
                self.assertEqual(name, sheet_name)
                self.assertEqual(element("PageSheetMessage").text, "已生成本页计算书：" + sheet_name)
                # The page calculated first: its report is the native one.
                report, _, _ = native(command, *texts)
                self.assertEqual(value("Memo1" if page == 0 else "Memo2"), report.decode())
                # The module's sheet of those texts, that head and today's date.
                head = dict(zip(("project", "designer", "checker"), self.HEAD), date=today())
                expected = module_answer("core.pageSheet(...args)", page, ".", fire_codes, *texts, head)
                self.assertEqual(sheet.decode(), expected)
                # The native sheet of a file of that one row differs only in the row's heading,
                # which names the file's line.
                (scratch / "one.csv").write_text(f"page,size,first,velocity\n{command},{','.join(texts)}\n")
                out, _, _ = native("sheet", *(["--fire-codes"] if fire_codes else []), "--project", self.HEAD[0],
                                   "--designer", self.HEAD[1], "--checker", self.HEAD[2], "--date", today(),
                                   str(scratch / "one.csv"))
                headings = lambda text: [line for line in text.splitlines() if line.startswith(b"<h3>")]
                others = lambda text: [line for line in text.splitlines() if not line.startswith(b"<h3>")]
                self.assertEqual(headings(sheet), [b"<h3>\xe7\xac\xac1\xe9\xa1\xb9</h3>"])  # <h3>第1项</h3>
                self.assertEqual(others(sheet), others(out))
                lf = lambda text: text.replace(b"\r\n", b"\n")
                self.assertIn(b"<pre>" + lf(report).rstrip(b"\n") + b"</pre>", lf(sheet))
                self.assertIn(b"&lt;b&gt;&quot;\xe6\x9f\x90", sheet)  # the project as text: &lt;b&gt;&quot;某
                self.assertNotIn(b"<b>", sheet)
                self.assertNotIn(b"<i>", sheet)

    def test_an_input_error_or_no_result_gives_no_sheet(self):
        # field, text, the error box's message or the page's
        cases = [
            ("Edit2", "x", HEAD_MESSAGE, ""),
            ("Edit3", "", VELOCITY_MESSAGE, ""),
            ("Edit3", "0", None, "本页的输入没有计算结果，未生成计算书。"),
        ]
        for field, text, box, message in cases:
            with self.subTest(field=field, text=text):
                browser.open_page(driver, PAGE)
                for old in driver.downloads.iterdir():
                    old.unlink()
                set_value(field, text)
                element("PageSheet").click()
                self.assertEqual(error_box_open(), box is not None)
                if box:
                    self.assertEqual(element("ErrorBoxMessage").text, box)
                    keys(Keys.ENTER)
                    self.assertEqual(focused_after_the_box(field), field)
                self.assertEqual(element("PageSheetMessage").text, message)
                self.assertTrue(no_download_within(1.0))
                # Put right, the same button gives the sheet.
                set_value(field, {"Edit2": "20", "Edit3": "1.0"}[field])
                self.assertEqual(download(element("PageSheet").click)[0], "孔板孔径-计算书.html")
                self.assertEqual(element("PageSheetMessage").text, "已生成本页计算书：孔板孔径-计算书.html")


class ModuleFault(PageTest):
    def test_a_trap_is_said_in_one_line_keeps_the_inputs_and_the_next_calculate_works(self):
        element("BitBtn1").click()
        report = value("Memo1")
        # A head of 30 million spaces and a digit reads as 1; its report is more than the module's memory.
        driver.execute_script("document.getElementById('Edit2').value = ' '.repeat(30000000) + '1'")
        element("BitBtn1").click()
        wait_for_calculate()  # a text that long is read in a worker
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
            return ['MyPage', 'BitBtn1', 'Batch', 'Riser', 'StatusBar1', 'TabSheet1', 'TabSheet2', 'Edit1', 'Memo2']
                .map((id) => document.getElementById(id).getClientRects().length > 0);""")
        self.assertEqual(shown, [False, False, False, False, False, False, True, True, False])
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
        # The file's sheet, the page's sheet and the template: downloads of blob: URLs only.
        element("BatchSheetButton").click()
        self.assertEqual(wait_for_mark("sheetStatus"), "0")
        set_value("Edit2", "20")
        for link in ("BatchSheetDownload", "PageSheet", "BatchTemplate"):
            self.assertTrue(download(element(link).click)[1].strip(), link)
        # The riser's result and template, the same.
        (scratch / "riser.csv").write_text("elevation,size,inner,flow\n0,DN65,68,5\n")
        for id_, text in zip(RISER_FIELDS, RISER_TEXTS):
            set_value(id_, text)
        element("RiserFile").send_keys(str(scratch / "riser.csv"))
        element("RiserCsvButton").click()
        self.assertEqual(wait_for_mark("riserStatus"), "0")
        for link in ("RiserDownload", "RiserTemplate"):
            self.assertTrue(download(element(link).click)[1].strip(), link)
        others = [u for u in browser.requests(driver) if u != PAGE.as_uri() and not u.startswith("blob:")]
        self.assertEqual(others, [])
        self.assertEqual([e for e in driver.get_log("browser") if e["level"] in ("SEVERE", "WARNING")], [])


class NoJavaScript(unittest.TestCase):
    def test_the_page_says_at_its_top_that_it_needs_javascript(self):
        plain = browser.start(prefs={"profile.managed_default_content_settings.javascript": 2})
        try:
            plain.get(PAGE.as_uri())
            message = plain.find_element(By.CSS_SELECTOR, "noscript p, p.noscript")
            self.assertTrue(message.is_displayed())
            self.assertIn("JavaScript", message.text)
            self.assertIn("orifice-calc", message.text)
            self.assertLess(message.rect["y"], plain.find_element(By.TAG_NAME, "h1").rect["y"])
            self.assertEqual(plain.find_element(By.ID, "ComboBox1").find_elements(By.TAG_NAME, "option"), [],
                             "the page's script did not run")
            self.assertEqual([e for e in plain.get_log("browser") if e["level"] in ("SEVERE", "WARNING")], [])
        finally:
            plain.quit()


class NoWebAssembly(unittest.TestCase):
    """A browser without WebAssembly (Chromium with V8 made jitless): the
    page says why it cannot calculate and what to do, logs nothing, and
    offers no download."""

    @classmethod
    def setUpClass(cls):
        cls.browser = browser.start(flags=["--js-flags=--jitless"])

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def test_every_command_says_the_module_is_missing_and_offers_nothing(self):
        b = self.browser
        browser.open_page(b, PAGE)
        self.assertEqual(b.execute_script("return typeof WebAssembly"), "undefined")
        self.assertEqual(b.execute_script("return document.documentElement.dataset.ready"), "no-module")
        message = b.find_element(By.ID, "ModuleMessage")
        self.assertTrue(message.is_displayed())
        for words in ("计算模块未能载入", "WebAssembly", "Edge、Chrome 或 Firefox", "orifice-calc"):
            self.assertIn(words, message.text)
        b.get_log("browser")
        for _ in range(3):
            b.find_element(By.ID, "BitBtn1").click()
        self.assertIn("WebAssembly", message.text)
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="orifice-nowasm-"))
        (scratch / "one.csv").write_text("page,size,first,velocity\nbore,DN65,20,1.0\n")
        b.find_element(By.ID, "BatchFile").send_keys(str(scratch / "one.csv"))
        b.find_element(By.ID, "BatchSheetButton").click()
        b.find_element(By.ID, "PageSheet").click()
        b.find_element(By.ID, "RiserFile").send_keys(str(scratch / "one.csv"))
        b.find_element(By.ID, "RiserCsvButton").click()
        for id_, mark, text in (("BatchMessage", "batchStatus", "计算模块未能载入，无法批量计算。"),
                                ("BatchSheetMessage", "sheetStatus", "计算模块未能载入，无法生成计算书。"),
                                ("RiserMessage", "riserStatus", "计算模块未能载入，无法计算立管。"),
                                ("PageSheetMessage", None, "计算模块未能载入，无法生成计算书。")):
            with self.subTest(id_=id_):
                self.assertEqual(b.find_element(By.ID, id_).text, text)
                if mark:
                    self.assertEqual(b.execute_script(
                        "return document.documentElement.dataset[arguments[0]]", mark), "no-module")
        for link in ("BatchDownload", "BatchSheetDownload", "BatchTemplateLine", "RiserDownload", "RiserTemplateLine"):
            self.assertFalse(b.find_element(By.ID, link).is_displayed(), link)
        time.sleep(1)
        self.assertEqual(list(b.downloads.iterdir()), [])
        self.assertEqual([e for e in b.get_log("browser") if e["level"] in ("SEVERE", "WARNING")], [])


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
        keys(Keys.ESCAPE)
        scratch = pathlib.Path(tempfile.mkdtemp(prefix="orifice-axe-"))
        (scratch / "one.csv").write_text("page,size,first,velocity\nbore,DN65,20,1.0\n")
        element("BatchFile").send_keys(str(scratch / "one.csv"))
        wait_for_mark("batchStatus")
        element("BatchSheetButton").click()
        wait_for_mark("sheetStatus")
        set_value("Edit1", "10")
        element("PageSheet").click()
        self.assertTrue(element("BatchSheetDownload").is_displayed())
        self.assertTrue(element("PageSheetMessage").is_displayed())
        self.assertEqual(self.axe(), [], "a batch, its sheet and the page's sheet")
        (scratch / "riser.csv").write_text("elevation,size,inner,flow\n0,DN65,68,5\n3F,DN65,68,5\n")
        for id_, text in zip(RISER_FIELDS, RISER_TEXTS):
            set_value(id_, text)
        element("RiserFile").send_keys(str(scratch / "riser.csv"))
        element("RiserCsvButton").click()
        self.assertEqual(wait_for_mark("riserStatus"), "2")
        self.assertTrue(element("RiserMessage").is_displayed())
        self.assertEqual(self.axe(), [], "a riser's refusal")
        (scratch / "riser.csv").write_text("elevation,size,inner,flow\n0,DN65,68,5\n")
        element("RiserFile").send_keys(str(scratch / "riser.csv"))
        element("RiserSheetButton").click()
        self.assertEqual(wait_for_mark("riserStatus"), "0")
        self.assertTrue(element("RiserDownload").is_displayed())
        self.assertEqual(self.axe(), [], "a riser's sheet")

    def test_focus_is_always_visible(self):
        seen = []
        # Every control of the page, from the button to the status bar at its end (the riser's among them).
        for _ in range(60):
            keys(Keys.TAB)
            style = driver.execute_script("""
                const e = document.activeElement; const s = getComputedStyle(e);
                return [e.id || e.tagName, s.outlineStyle, s.outlineWidth];""")
            if style[0] == "BODY":  # the focus has left the page for the browser's own controls
                break
            seen.append(style[0])
            self.assertNotEqual(style[1], "none", style)
            if style[0] == "StatusBar1":
                break
        self.assertIn("StatusBar1", seen)
        self.assertIn("RiserSheetButton", seen)


if __name__ == "__main__":
    if not AXE.exists():
        sys.exit(f"page_test: {AXE} is missing: run scripts/web (it installs the test tools)")
    unittest.main(verbosity=2)
