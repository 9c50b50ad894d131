#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Random input against the window program on a real X display.

Sends random keys, clicks, drags, resizes and pastes (the clipboard and the
primary selection hold nothing, have no owner at all, or hold digit strings,
Chinese, combining marks, short lines (the column of a spreadsheet) or runs
of digits joined by no-break spaces of up to --longest-paste characters, control characters or bytes that are not
UTF-8), and opens
and closes the input-error box, for a bounded time from a fixed seed. Every
event is written to a log, one JSON object a line, from which a run replays
exactly (--replay LOG).

Fails on a fault only: a sanitizer report or any other text of the
sanitizers on standard error, an exit status other than 0, and a hang: a
window that does not appear, or does not answer a _NET_WM_PING, or a program
that does not end once its window is closed, within --hang-limit seconds (60
by default, long enough for the sanitizer build on a loaded 2-core machine).
It pings every ten events and after each paste (a middle click and the paste
that opens the input-error box included). How fast the window answers is no
fault here: --time-every-event pings after every event and logs each
answer's time, and --answer-target-ms T (what scripts/bench uses on the
optimised build) then judges the answers after events other than pastes
against T and says met or MISSED (status 1 when missed). Esc, Alt+F4 and
Enter on a focused Exit button end the program normally; it is then started
again.

Needs python3-xlib, xclip and a running X server with a window manager
(DISPLAY). Usage:
  monkey.py PROGRAM [--seed N] [--seconds S] [--log FILE] [--replay FILE]
            [--longest-paste N] [--hang-limit S]
            [--time-every-event [--answer-target-ms T]]
"""

import argparse
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, XK, display as xdisplay, protocol
from Xlib.protocol import request
from Xlib.error import XError
from Xlib.ext import xtest

TITLE = "减压孔板的计算"
SANITIZER_MARKS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                   "runtime error:", "ERROR: ")

# Keys, by X keysym name, with the modifiers held; weights say how often.
KEYS = [(k, ()) for k in "0123456789"] * 3 + [
    ("period", ()), ("comma", ()), ("minus", ()), ("plus", ()), ("e", ()), ("E", ("Shift_L",)),
    ("a", ()), ("x", ()), ("space", ()), ("BackSpace", ()), ("Delete", ()), ("Left", ()),
    ("Right", ()), ("Up", ()), ("Down", ()), ("Home", ()), ("End", ()), ("Page_Up", ()),
    ("Page_Down", ()), ("Tab", ()), ("Tab", ("Shift_L",)), ("Tab", ("Control_L",)),
    ("Tab", ("Control_L", "Shift_L")), ("Return", ()), ("Return", ()), ("KP_Enter", ()),
    ("Return", ("Shift_L",)), ("Return", ("Control_L",)), ("a", ("Control_L",)),
    ("c", ("Control_L",)), ("x", ("Control_L",)), ("v", ("Control_L",)), ("z", ("Control_L",)),
    ("Insert", ("Shift_L",)), ("Insert", ("Control_L",)), ("F4", ()), ("Menu", ()),
    ("Escape", ()), ("F4", ("Alt_L",)),
]
CLIPBOARDS = ["empty", "no owner", "digits", "long digits", "chinese", "long chinese", "combining marks",
              "no-break runs", "short lines", "control", "invalid utf-8"]


# Long texts are made from their kind and length alone, so that the log
# names them in a few bytes and a replay makes them again.
LONG_KINDS = ("long digits", "long chinese", "combining marks", "no-break runs", "short lines")


def long_text(kind, length):
    if kind == "long digits":
        return b"7" * length
    if kind == "long chinese":
        return "".join(chr(0x4E00 + i % 0x5000) for i in range(length)).encode()
    if kind == "combining marks":
        return ("a" + "".join(chr(0x300 + i % 0x70) for i in range(length - 1))).encode()
    if kind == "short lines":
        # Seven digits and a line break, over and over; every fifth break a
        # CR LF, as a spreadsheet copied on another system gives.
        row, rest = b"1234567\n", b"123456\r\n"
        return ((row * 4 + rest) * (length // 40 + 1))[:length]
    joins = "\u00a0\u2007\u202f"  # no-break runs: 1,000 digits, then a no-break space
    return "".join(joins[(i // 1001) % 3] if i % 1001 == 1000 else "7" for i in range(length)).encode()


def clipboard_bytes(kind, rng):
    if kind == "empty":
        return b""
    if kind == "digits":
        return "".join(rng.choice("0123456789.") for _ in range(rng.randint(1, 30))).encode()
    if kind == "chinese":
        return "".join(chr(rng.randint(0x4E00, 0x9FA5)) for _ in range(rng.randint(1, 3000))).encode()
    if kind == "control":
        return bytes(rng.choice(b"\x00\x01\x03\x08\t\n\r\x16\x1a\x1b\x7f12.") for _ in range(rng.randint(1, 60)))
    if kind == "invalid utf-8":
        return bytes(rng.choice(b"\xff\xfe\xc0\xc1\x80\xbf\xed\xa0\x8031.") for _ in range(rng.randint(1, 60)))
    return None  # no owner


def make_events(rng, longest):
    """The events, one after another: plain data, so that they can be logged
    and replayed."""
    while True:
        events = []
        roll = rng.random()
        if roll < 0.50:
            name, mods = rng.choice(KEYS)
            events.append({"kind": "key", "key": name, "mods": list(mods)})
        elif roll < 0.70:
            events.append({"kind": "click", "button": rng.choice([1, 1, 1, 1, 2, 3]),
                           "x": rng.random(), "y": rng.random()})
        elif roll < 0.76:
            events.append({"kind": "drag", "from": [rng.random(), rng.random()],
                           "to": [rng.random(), rng.random()]})
        elif roll < 0.80:
            events.append({"kind": "resize", "width": rng.randint(150, 900), "height": rng.randint(100, 700)})
        elif roll < 0.92:
            kind = rng.choice(CLIPBOARDS)
            selection = rng.choice(["CLIPBOARD", "PRIMARY", "both"])
            if kind in LONG_KINDS:
                length = rng.randint(min(10000, longest), longest)
                events.append({"kind": "clipboard", "what": kind, "length": length, "selection": selection})
            else:
                data = clipboard_bytes(kind, rng)
                events.append({"kind": "clipboard", "what": kind,
                               "hex": None if data is None else data.hex(), "selection": selection})
            events.append({"kind": "paste", "how": rng.choice(["ctrl+v", "shift+insert", "middle"]),
                           "x": rng.random(), "y": rng.random()})
        elif roll < 0.97:
            # Letters in a number field and Enter: the input-error box opens.
            events.append({"kind": "error box", "field": [rng.random(), 0.12]})
        else:
            events.append({"kind": "close box", "key": rng.choice(["Return", "Escape", "space"])})
        yield from events


class Monkey:
    def __init__(self, program, log, env, hang_limit):
        self.program = program
        self.hang_limit = hang_limit
        self.log = log
        self.env = env
        self.d = xdisplay.Display()
        # Requests to a window that has just gone (the program ended between
        # two events) fail harmlessly; the exit check judges the ending.
        self.d.set_error_handler(lambda error, request: None)
        self.root = self.d.screen().root
        # Qt answers a ping to the root window with the structure-notify mask.
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.atoms = {n: self.d.intern_atom(n) for n in
                      ("WM_PROTOCOLS", "_NET_WM_PING", "_NET_WM_PID", "CLIPBOARD", "PRIMARY")}
        self.app = None
        self.stderr = None
        self.window = None
        self.owners = []  # xclip processes that own a selection
        self.starts = 0
        self.normal_ends = 0
        self.timed = False  # a ping after every event, its time logged
        self.answers_after = {"event": [], "paste": []}  # (seconds, event index) when timed

    # --- the program -----------------------------------------------------

    def start(self):
        self.stderr = tempfile.TemporaryFile()
        self.app = subprocess.Popen([self.program], env=self.env, stderr=self.stderr,
                                    stdout=subprocess.DEVNULL)
        self.starts += 1
        deadline = time.monotonic() + self.hang_limit
        while time.monotonic() < deadline:
            self.window = self.find_window(self.app.pid)
            if self.window is not None:
                time.sleep(0.3)
                return
            if self.app.poll() is not None:
                break
            time.sleep(0.1)
        self.check_ended("start-up")
        raise Failure(f"the window did not appear within {self.hang_limit:g} s (a hang)")

    def find_window(self, pid):
        def walk(w):
            try:
                name = w.get_full_property(self.d.intern_atom("_NET_WM_NAME"), 0)
                prop = w.get_full_property(self.atoms["_NET_WM_PID"], X.AnyPropertyType)
                if name is not None and name.value.decode("utf-8", "replace") == TITLE and \
                        prop is not None and prop.value[0] == pid:
                    return w
                for child in w.query_tree().children:
                    found = walk(child)
                    if found is not None:
                        return found
            except XError:
                pass
            return None
        return walk(self.root)

    def sanitizer_text(self):
        self.stderr.seek(0)
        text = self.stderr.read().decode("utf-8", "replace")
        return text if any(mark in text for mark in SANITIZER_MARKS) else ""

    def check_ended(self, after):
        """After an event: a program that ended must have ended normally."""
        if self.app.poll() is None:
            return False
        status = self.app.returncode
        report = self.sanitizer_text()
        if status != 0 or report:
            raise Failure(f"the program ended with status {status} after {after}\n{report[-6000:]}")
        self.normal_ends += 1
        self.log_line({"kind": "ended normally", "after": after})
        self.start()
        return True

    def answer_time(self, limit):
        """Pings the window (_NET_WM_PING): the seconds it took to answer, or
        None when it did not answer within `limit` seconds; 0 when the
        program ended meanwhile (its window gone: the exit check decides)."""
        sent = time.monotonic()
        stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
        event = protocol.event.ClientMessage(
            window=self.window, client_type=self.atoms["WM_PROTOCOLS"],
            data=(32, [self.atoms["_NET_WM_PING"], stamp, self.window.id, 0, 0]))
        try:
            self.window.send_event(event, event_mask=0)
            self.d.flush()
        except XError:
            return 0.0  # the window is gone; the exit check decides
        deadline = sent + limit
        while time.monotonic() < deadline:
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.ClientMessage and e.client_type == self.atoms["WM_PROTOCOLS"] and \
                        e.data[1][0] == self.atoms["_NET_WM_PING"] and e.data[1][1] == stamp:
                    return time.monotonic() - sent
            if self.app.poll() is not None:
                return 0.0
            time.sleep(0.005)
        return None

    # --- input -------------------------------------------------------------

    def geometry(self):
        try:
            g = self.window.get_geometry()
            origin = self.window.translate_coords(self.root, 0, 0)
            return -origin.x, -origin.y, g.width, g.height
        except XError:
            return 0, 0, 640, 400

    def point(self, fx, fy):
        x, y, w, h = self.geometry()
        return x + int(fx * max(w - 1, 1)), y + int(fy * max(h - 1, 1))

    def keycode(self, name):
        return self.d.keysym_to_keycode(XK.string_to_keysym(name))

    def key(self, name, mods=()):
        codes = [self.keycode(m) for m in mods]
        if self.keycode(name) == 0 or 0 in codes:
            return  # not on this keyboard
        for c in codes:
            xtest.fake_input(self.d, X.KeyPress, c)
        code = self.keycode(name)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        for c in reversed(codes):
            xtest.fake_input(self.d, X.KeyRelease, c)
        self.d.sync()

    def move(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=x, y=y)
        self.d.sync()

    def click(self, x, y, button):
        self.move(x, y)
        xtest.fake_input(self.d, X.ButtonPress, button)
        xtest.fake_input(self.d, X.ButtonRelease, button)
        self.d.sync()

    def own_selection(self, selection, data):
        for name in (["CLIPBOARD", "PRIMARY"] if selection == "both" else [selection]):
            if data is None:
                # Nobody owns it from now on, as after its owner has quit.
                request.SetSelectionOwner(display=self.d.display, window=X.NONE,
                                          selection=self.atoms[name], time=X.CurrentTime)
                self.d.sync()
                continue
            owner = subprocess.Popen(["xclip", "-quiet", "-selection", name.lower()],
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, env=self.env)
            owner.stdin.write(data)
            owner.stdin.close()
            self.owners.append(owner)
        time.sleep(0.1)
        self.owners = [o for o in self.owners if o.poll() is None]

    def do(self, event):
        kind = event["kind"]
        if kind == "key":
            self.key(event["key"], event["mods"])
        elif kind == "click":
            self.click(*self.point(event["x"], event["y"]), event["button"])
        elif kind == "drag":
            x0, y0 = self.point(*event["from"])
            x1, y1 = self.point(*event["to"])
            self.move(x0, y0)
            xtest.fake_input(self.d, X.ButtonPress, 1)
            for step in range(1, 7):
                self.move(x0 + (x1 - x0) * step // 6, y0 + (y1 - y0) * step // 6)
                time.sleep(0.01)
            xtest.fake_input(self.d, X.ButtonRelease, 1)
            self.d.sync()
        elif kind == "resize":
            try:
                self.window.configure(width=event["width"], height=event["height"])
                self.d.sync()
            except XError:
                pass
        elif kind == "clipboard":
            if event["what"] in LONG_KINDS:
                data = long_text(event["what"], event["length"])
            else:
                data = None if event["hex"] is None else bytes.fromhex(event["hex"])
            self.own_selection(event["selection"], data)
        elif kind == "paste":
            x, y = self.point(event["x"], event["y"])
            if event["how"] == "middle":
                self.click(x, y, 2)
            else:
                self.click(x, y, 1)
                if event["how"] == "ctrl+v":
                    self.key("v", ["Control_L"])
                else:
                    self.key("Insert", ["Shift_L"])
        elif kind == "error box":
            self.click(*self.point(*event["field"]), 1)
            self.key("a", ["Control_L"])
            for letter in "abc":
                self.key(letter)
            self.key("Insert", ["Shift_L"])
            self.key("Return")
        elif kind == "close box":
            self.key(event["key"])

    def log_line(self, entry):
        self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
        self.log.flush()

    # --- the run -----------------------------------------------------------

    def run(self, events, seconds):
        self.start()
        began = time.monotonic()
        done = 0
        for index, event in enumerate(events):
            if seconds is not None and time.monotonic() - began > seconds:
                break
            self.log_line({"i": index, **event})
            self.do(event)
            done += 1
            time.sleep(0.02)
            if self.check_ended(f"event {index} ({event['kind']})"):
                continue
            # A paste (a middle click pastes the primary selection, and the
            # input-error box is opened by pasting the clipboard after the
            # letters) may keep the window busy with a long text: it is
            # pinged at once, so that a paste that never ends is told apart.
            pasted = event["kind"] in ("paste", "error box") or (event["kind"] == "click" and event["button"] == 2)
            if not (pasted or self.timed or index % 10 == 9):
                continue
            took = self.answer_time(self.hang_limit)
            if took is None:
                where = "of the paste, event" if pasted else "after event"
                raise Failure(f"the window did not answer within {self.hang_limit:g} s {where} {index} "
                              f"({event['kind']}): a hang")
            if self.timed and self.app.poll() is None:
                self.log_line({"answered after": index, "seconds": round(took, 3)})
                self.answers_after["paste" if pasted else "event"].append((took, index))
        self.finish()
        return done

    def finish(self):
        """Ends the last program the way a user does and checks how it ended."""
        deadline = time.monotonic() + self.hang_limit
        while time.monotonic() < deadline:
            if self.app.poll() is not None:
                break
            try:
                self.window.send_event(protocol.event.ClientMessage(
                    window=self.window, client_type=self.atoms["WM_PROTOCOLS"],
                    data=(32, [self.d.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])),
                    event_mask=0)
                self.key("Escape")  # a box that is still open
                self.d.sync()
            except XError:
                pass
            time.sleep(0.5)
        if self.app.poll() is None:
            self.app.kill()
            raise Failure(f"the program did not end within {self.hang_limit:g} s of its window's close (a hang)")
        self.check_ended_last()

    def check_ended_last(self):
        status = self.app.returncode
        report = self.sanitizer_text()
        if status != 0 or report:
            raise Failure(f"the program ended with status {status} at the end of the run\n{report[-6000:]}")

    def stop(self):
        for owner in self.owners:
            owner.kill()
        if self.app is not None and self.app.poll() is None:
            self.app.kill()


class Failure(Exception):
    pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("--seed", type=int, default=20261216)
    parser.add_argument("--seconds", type=float, default=150)
    parser.add_argument("--log", default="monkey-events.jsonl")
    parser.add_argument("--replay", help="a log of an earlier run: its events, in order, without the time bound")
    parser.add_argument("--longest-paste", type=int, default=1_000_000,
                        help="characters in the longest text put on the clipboard")
    parser.add_argument("--hang-limit", type=float, default=60.0,
                        help="seconds without an answer to a ping that make a hang (a failure)")
    parser.add_argument("--time-every-event", action="store_true",
                        help="ping after every event, log how long the answer took and name the slowest "
                             "(to find which event keeps the window busy)")
    parser.add_argument("--answer-target-ms", type=float,
                        help="with --time-every-event: the target for answers after events other than "
                             "pastes; met or MISSED is said, and a miss makes the status 1 (a benchmark's "
                             "judgement, for the optimised build)")
    args = parser.parse_args()

    if args.replay:
        with open(args.replay, encoding="utf-8") as f:
            events = [e for e in map(json.loads, f) if "i" in e]
        for e in events:
            del e["i"]
        seconds = None
    else:
        events = make_events(random.Random(args.seed), max(args.longest_paste, 1))
        seconds = args.seconds

    env = dict(os.environ, LC_ALL="C.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)
    # The status bar's link must not start a browser: a stand-in xdg-open.
    stand_in = tempfile.mkdtemp()
    with open(os.path.join(stand_in, "xdg-open"), "w") as f:
        f.write("#!/bin/sh\nexit 0\n")
    os.chmod(os.path.join(stand_in, "xdg-open"), 0o755)
    env["PATH"] = stand_in + os.pathsep + env.get("PATH", "")
    env.setdefault("XDG_RUNTIME_DIR", stand_in)

    with open(args.log, "w", encoding="utf-8") as log:
        monkey = Monkey(args.program, log, env, args.hang_limit)
        monkey.timed = args.time_every_event or args.answer_target_ms is not None
        signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))
        try:
            done = monkey.run(events, seconds)
        except Failure as failure:
            print(f"FAIL: {failure}")
            print(f"replay with: {sys.argv[0]} {args.program} --replay {args.log}")
            return 1
        finally:
            monkey.stop()
    print(f"PASS: {done} events (seed {args.seed}), {monkey.starts} program starts, "
          f"{monkey.normal_ends} normal endings; no sanitizer report, no hang; log {args.log}")
    return answer_figures(monkey.answers_after, args.answer_target_ms) if monkey.timed else 0


def answer_figures(answers, target_ms):
    """Prints the answer times after events and after pastes (median, 95th
    percentile, slowest five); with a target, judges those after events
    other than pastes against it. Returns the exit status: 1 for a miss."""
    for what, times in answers.items():
        if not times:
            continue
        ms = sorted(t * 1000 for t, _ in times)
        slowest = sorted(times, reverse=True)[:5]
        print(f"answers after {what}s: {len(ms)}, median {ms[len(ms) // 2]:.1f} ms, "
              f"95th percentile {ms[min(len(ms) - 1, len(ms) * 95 // 100)]:.1f} ms, slowest "
              + ", ".join(f"{t * 1000:.0f} ms (event {i})" for t, i in slowest))
    if target_ms is None:
        return 0
    late = [(t, i) for t, i in answers["event"] if t * 1000 > target_ms]
    verdict = "met" if not late else f"MISSED ({len(late)} late, the first after event {late[0][1]})"
    print(f"every answer after an event other than a paste within {target_ms:g} ms: {verdict}")
    return 1 if late else 0


if __name__ == "__main__":
    sys.exit(main())
