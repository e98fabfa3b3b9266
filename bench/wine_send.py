#!/usr/bin/env python3
"""The headless send of the Windows build under wine, to the paced simulated device.

Run by run.py through tools/wine/guarded.sh: wine_send.py LINUX_BUILD WINDOWS_BUILD. COM1 of the wine prefix
is pointed at the device's pseudo-terminal; prints the figure as run.py does and exits nonzero when it
misses its goal."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import run

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINDOWS_BUILD = os.path.abspath(sys.argv[2])
CLI = os.path.join(WINDOWS_BUILD, "console", "orvindel-cli.exe")
WINE = os.path.join(SOURCE, "tools", "wine", "wine-exe.sh")


def point_com1(path):
    link = os.path.join(os.environ["ORVINDEL_WINE_PORTS"], "COM1")
    os.remove(link)
    os.symlink(path, link)


def send(picture, device, n):
    """One send of the picture: the launch, the moment the program said it had the port, and the device's
    last byte, with the line time of what crossed."""
    launch = time.monotonic()
    proc = subprocess.Popen([WINE, CLI, "--program", picture, "--port", "COM1"], stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    started, lines = None, []
    for line in proc.stdout:
        if started is None and line.strip() == "Attempting Handshake":
            started = time.monotonic()
        lines.append(line)
    errors = proc.stderr.read()
    if proc.wait(60) != 0 or "Sending Completed\n" not in lines or started is None:
        raise RuntimeError("the send under wine failed: " + "".join(lines) + errors)
    summary, printed = device.wait_summary(n)
    handshake, pairs = run.numbers(summary)
    if pairs != 999:
        raise RuntimeError("the device drew %d steps, not 999" % pairs)
    line_time = (handshake + 1 + 2 * pairs) * run.BYTE_SECONDS
    return launch, started, printed, line_time


def main(runs=5):
    idle = 0.3
    with tempfile.TemporaryDirectory() as tmp:
        picture = os.path.join(tmp, "full.orv")
        run.write_picture(picture, run.full_picture())
        device = run.Device("--idle", str(int(idle * 1000)), "--stay")
        ratios, from_launch, starts = [], [], []
        try:
            point_com1(os.path.realpath(device.path))
            for n in range(1, runs + 1):
                launch, started, printed, line_time = send(picture, device, n)
                finished = printed - idle
                ratios.append((finished - started) / line_time)
                from_launch.append((finished - launch) / line_time)
                starts.append(started - launch)
        finally:
            point_com1("/dev/null")
            device.stop()
    ratio = statistics.median(ratios)
    run.report("windows/wine-send-finish-rate", f"{ratio:.3f}",
               "from the program's \"Attempting Handshake\", once it has the port, until the device had the last "
               "byte, over the line time; goal: at most 1.02", ratio <= 1.02)
    run.report("windows/wine-start", f"{statistics.median(starts) * 1000:.0f} ms",
               "wine's start of orvindel-cli.exe until it has the port, median; no goal")
    run.report("windows/wine-send-finish-rate-from-launch", f"{statistics.median(from_launch):.3f}",
               "the same from the launch under wine, its start-up included; no goal")
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
