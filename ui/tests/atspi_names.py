#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader reads of the running window, over at-spi2: the size
lists labelled by 管径, each number field by its label with its unit as its
description, the status bar's two panels by their texts and the link's Press
action opening the site, and Qt's own texts (the tab bar's scroll buttons)
in the system's Chinese.

    atspi_names.py OPENED_FILE SITE_ADDRESS SITE_PANEL_TEXT SLOGAN_PANEL_TEXT

Run by e2e_atspi.sh, inside a D-Bus session with the accessibility bus, while
the program runs with at-spi2 on; OPENED_FILE is where the stand-in
xdg-open writes the address it was asked to open. Prints each failure and
exits 1 when there is any."""

import os
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

HANG_LIMIT = 60  # seconds: long enough for the sanitizer build on a loaded machine


def application(name):
    deadline = time.monotonic() + HANG_LIMIT
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.2)
    return None


def nodes(root):
    """Every accessible object under `root`, depth first."""
    stack = [root]
    while stack:
        node = stack.pop()
        yield node
        for i in range(node.get_child_count() - 1, -1, -1):
            child = node.get_child_at_index(i)
            if child is not None:
                stack.append(child)


def labelled_by(node):
    names = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
            names += [relation.get_target(j).get_name() for j in range(relation.get_n_targets())]
    return names


def actions(node):
    if "Action" not in node.get_interfaces():
        return []
    with warnings.catch_warnings():  # the name's newer call is not in Debian 12's at-spi2
        warnings.simplefilter("ignore", DeprecationWarning)
        return [Atspi.Action.get_action_name(node, j) for j in range(Atspi.Action.get_n_actions(node))]


def main():
    opened_file, address, site_text, slogan_text = sys.argv[1:5]
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: {got!r}, not {wanted!r}")

    app = application("orifice")
    if app is None:
        print(f"FAIL: no application named orifice on the accessibility bus within {HANG_LIMIT} s")
        return 1
    everything = list(nodes(app))
    by_role = {}
    for node in everything:
        by_role.setdefault(node.get_role(), []).append(node)

    lists = by_role.get(Atspi.Role.COMBO_BOX, [])
    expect("size lists", len(lists), 2)
    for node in lists:
        expect(f"the size list {node.get_name()}'s label", labelled_by(node), ["管径："])

    fields = sorted((n.get_name(), n.get_description(), tuple(labelled_by(n)))
                    for n in by_role.get(Atspi.Role.TEXT, []) if n.get_name() != "输出结果")
    expect("number fields (name, unit, label)", fields, sorted([
        ("要减的水压", "米", ("要减的水压：",)), ("流速", "米/秒", ("流速：",)),
        ("调压孔板的孔径", "毫米", ("调压孔板的孔径：",)), ("流速", "米/秒", ("流速：",))]))

    bars = by_role.get(Atspi.Role.STATUS_BAR, [])
    expect("status bars", len(bars), 1)
    if bars:
        panels = [bars[0].get_child_at_index(i) for i in range(min(2, bars[0].get_child_count()))]
        expect("the status bar's panels", [(p.get_role(), p.get_name()) for p in panels],
               [(Atspi.Role.LINK, site_text.strip()), (Atspi.Role.LABEL, slogan_text.strip())])
        if panels:
            link = panels[0]
            expect("the link's actions", actions(link), ["Press"])
            expect("the slogan's actions", actions(panels[-1]), [])
            if actions(link) == ["Press"]:
                Atspi.Action.do_action(link, 0)
                deadline = time.monotonic() + HANG_LIMIT
                while not os.path.exists(opened_file) and time.monotonic() < deadline:
                    time.sleep(0.1)
                opened = open(opened_file).read().strip() if os.path.exists(opened_file) else None
                expect("the address the link's Press opened", opened, address)

    scroll = sorted(n.get_name() for n in by_role.get(Atspi.Role.PUSH_BUTTON, [])
                    if n.get_name() not in ("计算", "退出"))
    expect("the tab bar's scroll buttons", scroll, ["向右滚动", "向左滚动"])

    for failure in failures:
        print(f"FAIL: {failure}")
    if not failures:
        print(f"PASS: {len(everything)} accessible objects; the size lists, fields, status bar panels, "
              "the link's action and the scroll buttons read as they should")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
