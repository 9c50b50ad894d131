#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How long orifice-calc's batch takes to end after a stop signal while its
output is a pipe that nobody reads (the batch blocked in a write): from
SIGTERM to the end, and from SIGTERM to the end when a second SIGTERM follows
100 ms later. The batch gives the rows it holds half a second to go out, so
both should end within a second.

    cli/bench/stop_time.py ORIFICE_CALC [RUNS] [--target-ms MS]

Prints the median and the slowest of RUNS runs (default 10) of each and
judges the slowest against the target (default 1000 ms): met or MISSED, and
status 1 for a miss. Measures, for scripts/bench; cli/tests/batch_signals_test
checks what the stop leaves behind, whatever the time.
"""

import argparse
import fcntl
import os
import signal
import statistics
import struct
import subprocess
import sys
import termios
import threading
import time

ROWS = b"bore,DN65,20,1.0\nloss,DN65,10,1\nbore,DN65,x,1.0\n"


def queued(fd):
    """Bytes waiting in the pipe `fd`."""
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def one_stop(calc, second):
    """Milliseconds from the (first) SIGTERM to the batch's end."""
    read_end, write_end = os.pipe()
    batch = subprocess.Popen([calc, "batch"], stdin=subprocess.PIPE, stdout=write_end,
                             stderr=subprocess.DEVNULL, env={"LC_ALL": "C.UTF-8"})
    os.close(write_end)

    def feed():
        block = b"page,size,first,velocity\n" + ROWS * 2000
        try:
            while True:
                batch.stdin.write(block)
                block = ROWS * 2000
        except (BrokenPipeError, OSError):
            pass

    feeder = threading.Thread(target=feed, daemon=True)
    feeder.start()
    deadline = time.monotonic() + 60
    while queued(read_end) == 0 and time.monotonic() < deadline:
        time.sleep(0.01)
    time.sleep(0.3)  # the pipe is full by now: the batch waits in a write
    batch.send_signal(signal.SIGTERM)
    sent = time.monotonic()
    if second:
        time.sleep(0.1)
        batch.send_signal(signal.SIGTERM)
    try:
        batch.wait(timeout=60)
    except subprocess.TimeoutExpired:
        batch.kill()
        batch.wait()
        return float("inf")
    took = (time.monotonic() - sent) * 1000
    os.close(read_end)
    feeder.join(timeout=5)
    return took


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("calc")
    parser.add_argument("runs", nargs="?", type=int, default=10)
    parser.add_argument("--target-ms", type=float, default=1000)
    args = parser.parse_args()
    missed = False
    for name, second in (("one SIGTERM", False), ("a second SIGTERM 100 ms later", True)):
        times = [one_stop(args.calc, second) for _ in range(args.runs)]
        worst = max(times)
        verdict = "met" if worst <= args.target_ms else "MISSED"
        missed |= verdict == "MISSED"
        print(f"stop with a blocked output, {name}: median {statistics.median(times):.0f} ms, "
              f"slowest {worst:.0f} ms of {args.runs} (target <= {args.target_ms:g} ms): {verdict}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
