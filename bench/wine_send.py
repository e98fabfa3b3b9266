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
CLI = os.path.join(WINDOWS_BUILD, "shell", "console", "orvindel-cli.exe")
WINE = os.path.join(SOURCE, "tools", "wine", "wine-exe.sh")


def point_com1(path):
    link = os.path.join(os.environ["ORVINDEL_WINE_PORTS"], "COM1")
    os.remove(link)
    os.symlink(path, link)


def startup_seconds(runs=5):
    """How long wine takes to start the program and end it, with the server already up."""
    times = []
    for _ in range(runs):
        start = time.monotonic()
        subprocess.run([WINE, CLI, "--version"], check=True, capture_output=True, timeout=60)
        times.append(time.monotonic() - start)
    return statistics.median(times)


def main(runs=5):
    idle = 0.3
    with tempfile.TemporaryDirectory() as tmp:
        picture = os.path.join(tmp, "full.orv")
        run.write_picture(picture, run.full_picture())
        device = run.Device("--idle", str(int(idle * 1000)), "--stay")
        ratios, line_times = [], []
        try:
            point_com1(os.path.realpath(device.path))
            for n in range(1, runs + 1):
                start = time.monotonic()
                proc = subprocess.run([WINE, CLI, "--program", picture, "--port", "COM1"],
                                      capture_output=True, text=True, timeout=60)
                if proc.returncode != 0 or "Sending Completed" not in proc.stdout:
                    raise RuntimeError("the send under wine failed: " + proc.stdout + proc.stderr)
                summary, printed = device.wait_summary(n)
                handshake, pairs = run.numbers(summary)
                if pairs != 999:
                    raise RuntimeError("the device drew %d steps, not 999" % pairs)
                line_time = (handshake + 1 + 2 * pairs) * run.BYTE_SECONDS
                ratios.append((printed - idle - start) / line_time)
                line_times.append(line_time)
        finally:
            point_com1("/dev/null")
            device.stop()
    ratio = statistics.median(ratios)
    run.report("windows/wine-send-finish-rate", f"{ratio:.3f}",
               "wall time from the launch of orvindel-cli.exe until the device had the last byte, over the "
               "line time; goal: at most 1.05", ratio <= 1.05)
    startup = startup_seconds()
    run.report("windows/wine-send-finish-rate-after-start", f"{ratio - startup / statistics.median(line_times):.3f}",
               f"the same without wine's start and end of a program ({startup * 1000:.0f} ms, measured with "
               "--version); no goal")
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
