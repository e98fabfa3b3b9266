#!/usr/bin/env python3
"""The Win32 window of the Windows build under wine: its size, how soon it is up, and Program ATMEL.

Run by run.py through tools/wine/guarded.sh with the run's own X server (ORVINDEL_WINE_WINDOWS=1):
wine_window.py LINUX_BUILD WINDOWS_RELEASE_BUILD. Prints the figures as run.py does and exits nonzero
when one misses its goal."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import run
from wine_send import point_com1

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RELEASE = os.path.abspath(sys.argv[2])
PROGRAM = os.path.join(RELEASE, "win32", "orvindel.exe")
BENCH = os.path.join(RELEASE, "bench", "win32_window_bench.exe")
WINE = os.path.join(SOURCE, "tools", "wine", "wine-exe.sh")
IDLE = 0.3


def xdotool(*arguments):
    return subprocess.run(["xdotool"] + list(arguments), capture_output=True, text=True, timeout=30).stdout.split()


def wait_window(title, limit=30):
    end = time.monotonic() + limit
    while time.monotonic() < end:
        found = xdotool("search", "--onlyvisible", "--name", "^" + title.replace(".", "\\.") + "$")
        if found:
            return found[0]
        time.sleep(0.01)
    raise RuntimeError("no window " + title)


def downs_to(item):
    """The Down keys from the File menu's first item to `item`, in the resource script of the build."""
    with open(os.path.join(RELEASE, "resources", "orvindel-tables.rc"), encoding="utf-8") as f:
        file_menu = f.read().split("POPUP", 2)[1]
    items = [line.split('"')[1] for line in file_menu.splitlines() if line.strip().startswith('MENUITEM "')]
    return ["Down"] * items.index(item)


def windows_name(path):
    return "Z:" + path.replace("/", "\\")


def stripped_size(tmp):
    copy = os.path.join(tmp, "orvindel.exe")
    subprocess.run(["x86_64-w64-mingw32-strip", "-o", copy, PROGRAM], check=True)
    megabytes = os.path.getsize(copy) / 1e6
    run.report("windows/window-exe-stripped", f"{megabytes:.2f} MB", "the static Release orvindel.exe, stripped, "
               "with no DLL but the system's; goal: at most 1.5", megabytes <= 1.5)


def mapped(runs=7):
    """From the launch until the window is mapped, the wine server warm; the first start only warms it."""
    times = []
    for n in range(runs):
        start = time.monotonic()
        proc = subprocess.Popen([WINE, PROGRAM, "--port", "COM9"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        wait_window("Untitled - Orvindel Control Program")
        if n > 0:
            times.append(time.monotonic() - start)
        proc.kill()
        proc.wait()
        end = time.monotonic() + 10
        while xdotool("search", "--onlyvisible", "--name", "Orvindel Control Program") and time.monotonic() < end:
            time.sleep(0.01)
    seconds = statistics.median(times)
    run.report("windows/window-mapped-warm", f"{seconds:.3f} s", "from the launch of orvindel.exe until its window "
               "is mapped, wine's server warm; goal: at most 0.5", seconds <= 0.5)


def program_atmel(tmp, picture, runs=3):
    """Program ATMEL pressed in the window, until the paced device has the last byte, over the line time."""
    device = run.Device("--idle", str(int(IDLE * 1000)), "--stay")
    ratios = []
    proc = None
    try:
        point_com1(os.path.realpath(device.path))
        proc = subprocess.Popen([WINE, PROGRAM, "--port", "COM1", windows_name(picture)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        frame = wait_window("full.orv - Orvindel Control Program")
        for n in range(1, runs + 1):
            xdotool("windowactivate", "--sync", frame)
            # File, down to Program ATMEL, which has no key of its own; the command is chosen with Return.
            xdotool("key", "alt+f", *downs_to("Program ATMEL"))
            time.sleep(0.2)
            start = time.monotonic()
            xdotool("key", "Return")
            summary, printed = device.wait_summary(n)
            handshake, pairs = run.numbers(summary)
            if pairs != 999:
                raise RuntimeError("the device drew %d steps, not 999" % pairs)
            ratios.append((printed - IDLE - start) / ((handshake + 1 + 2 * pairs) * run.BYTE_SECONDS))
            time.sleep(0.5)
        proc.kill()
        proc.wait()
        proc = None

        stalls = []
        for n in range(runs + 1, 2 * runs + 1):
            result = subprocess.run([WINE, BENCH, windows_name(picture), "COM1"], capture_output=True, text=True,
                                    timeout=60)
            if result.returncode != 0:
                raise RuntimeError("the window bench failed: " + result.stdout + result.stderr)
            stalls.append(json.loads(result.stdout)["longest_stall_ms"])
            device.wait_summary(n)
    finally:
        if proc is not None:
            proc.kill()
            proc.wait()
        point_com1("/dev/null")
        device.stop()
    ratio = statistics.median(ratios)
    run.report("windows/window-program-atmel-rate", f"{ratio:.3f}", "Program ATMEL chosen in the Win32 window "
               "until the paced device had the last byte, over the line time; goal: at most 1.05", ratio <= 1.05)
    stall = max(stalls)
    run.report("windows/window-longest-stall", f"{stall:.1f} ms", "the longest turn of the Win32 window's message "
               "loop during a transfer, measured in the program; goal: at most 30", stall <= 30)


def main():
    if not os.environ.get("DISPLAY"):
        run.report("windows/window-mapped-warm", "not measured", "the guarded run has no X server", False)
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        picture = os.path.join(tmp, "full.orv")
        run.write_picture(picture, run.full_picture())
        stripped_size(tmp)
        mapped()
        program_atmel(tmp, picture)
    return 1 if run.failures else 0


if __name__ == "__main__":
    sys.exit(main())
