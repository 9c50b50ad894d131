# SPDX-License-Identifier: MIT
"""Debian's chromium, headless, driven by chromium-driver (python3-selenium),
for the web page's tests and benchmarks: one browser for a whole run, every
request and console message recorded, and the network switched off."""

import json
import pathlib
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

# Seconds after which a script that waits in the page (for a batch, a worker)
# is a hang: long enough for a loaded 2-core machine. The tests judge what
# the page does, not how fast; web/bench measures speed.
HANG_LIMIT = 60

FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--no-first-run"]


def start(width=1280, height=900, flags=(), prefs=None):
    """A headless Chromium with a download folder of its own, offline; with
    `flags` added to its command line and `prefs` set in its profile."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in FLAGS + [f"--window-size={width},{height}"] + list(flags):
        options.add_argument(flag)
    if prefs:
        options.add_experimental_option("prefs", prefs)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(HANG_LIMIT)
    driver.downloads = pathlib.Path(tempfile.mkdtemp(prefix="orifice-downloads-"))
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(driver.downloads)})
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                           {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    return driver


def requests(driver):
    """The URLs of the requests sent since the last call."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls


def open_page(driver, page, language="zh-CN"):
    """Loads the page with `language` as the browser's language (what
    navigator.language tells) and waits until it is ready to calculate."""
    if getattr(driver, "language", None) != language:
        agent = driver.execute_script("return navigator.userAgent")
        driver.execute_cdp_cmd("Emulation.setUserAgentOverride", {"userAgent": agent, "acceptLanguage": language})
        driver.language = language
    driver.get(pathlib.Path(page).resolve().as_uri())
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const wait = () => document.documentElement.dataset.ready ? done() : setTimeout(wait, 2);
        wait();""")
