#!/usr/bin/env python3
"""The Win32 window under wine, driven as a user would: on an X server of its own with openbox, by xdotool.

window_test.py WINE_EXE PROGRAM PROBE TABLES: WINE_EXE runs a Windows program under the guarded wine run,
PROGRAM is orvindel.exe, PROBE the probe that reads the window's message pane, TABLES the resource script of
its menus. The X server with openbox is the
guarded run's own (DISPLAY). COM1 is the run's link, which this
test points at devices it plays on pseudo-terminals. The test reads what happened back from the picture
file, the window titles, the message pane and a screenshot; every wait polls for what it waits for.
Exits 77 (skipped, and says why) when the run has no X server.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "console"))
sys.path.insert(0, os.path.join(here, "..", "serial"))
from headless_send_test import Device, step_bytes  # noqa: E402
from line_peer import point_link  # noqa: E402

SKIPPED = 77
TITLE = " - Orvindel Control Program"
PATIENCE = 20.0
HANDSHAKE = 252

options = None


def run(command, text=True):
    return subprocess.run(command, capture_output=True, text=text, timeout=30)


def xdotool(*arguments):
    return run(["xdotool"] + [str(a) for a in arguments]).stdout.split()


def eventually(what, condition, patience=PATIENCE):
    print("waiting for", what, flush=True)
    deadline = time.monotonic() + patience
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("waited %.0f s for %s" % (patience, what))
        time.sleep(0.01)


def titles():
    return [run(["xdotool", "getwindowname", w]).stdout.strip() for w in xdotool("search", "--onlyvisible", "--name", ".")]


def window(title):
    """The visible window whose whole title is `title`, once there is one."""
    pattern = "^" + title.replace(".", "\\.") + "$"
    try:
        return eventually("a window called " + title,
                          lambda: (xdotool("search", "--onlyvisible", "--name", pattern) or [None])[0])
    except AssertionError as e:
        raise AssertionError("%s; the windows shown: %s" % (e, titles())) from None


def gone(title):
    pattern = "^" + title.replace(".", "\\.") + "$"
    eventually("the window " + title + " to close", lambda: not xdotool("search", "--onlyvisible", "--name", pattern))


def probe(what):
    result = subprocess.run(options.wine + [options.probe, what], capture_output=True, text=True, timeout=30)
    return result.stdout.strip().replace("\r", "") if result.returncode == 0 else None


def status():
    return probe("status")


def status_becomes(text, patience=PATIENCE):
    seen = []
    try:
        eventually('the message pane to say "%s"' % text, lambda: seen.append(status()) or seen[-1] == text, patience)
    except AssertionError as e:
        raise AssertionError("%s; it said %s" % (e, sorted(set(map(str, seen))))) from None


def downs_to(item):
    """The Down keys from the File menu's first item to `item`, from the resource script the program was built
    with: separators take none."""
    with open(options.tables, encoding="utf-8") as f:
        script = f.read()
    file_menu = script.split("POPUP", 2)[1]
    items = [line.split('"')[1] for line in file_menu.splitlines() if line.strip().startswith('MENUITEM "')]
    return ["Down"] * items.index(item)


def contents(path):
    with open(path, "rb") as f:
        return f.read()


def points_of(path):
    data = contents(path)
    return [struct.unpack_from("<ii", data, i) for i in range(0, len(data), 8)]


def write_points(path, points):
    with open(path, "wb") as f:
        f.write(b"".join(struct.pack("<ii", x, y) for x, y in points))


def darkest(frame, x, y, around=2):
    """The darkest pixel near (x, y) of the window `frame` in a screenshot, as the sum of r, g and b."""
    shot = run(["/usr/bin/import", "-window", frame, "-depth", "8", "ppm:-"], text=False).stdout
    # A binary PPM: P6, width, height, the largest value, one space, then the pixels.
    fields = shot.split(maxsplit=3)
    width = int(fields[1])
    pixels = fields[3][fields[3].index(b"\n") + 1:]
    return min(sum(pixels[((y + j) * width + x + i) * 3:((y + j) * width + x + i) * 3 + 3])
               for i in range(-around, around + 1) for j in range(-around, around + 1))


class Window(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="orvindel-window-")
        self.picture = os.path.join(self.folder, "picture.orv")
        write_points(self.picture, [(60, 60), (100, 100)])
        self.com1 = os.path.join(os.environ["ORVINDEL_WINE_PORTS"], "COM1")
        self.devices = []
        windows_name = "Z:" + self.picture.replace("/", "\\")
        self.program = subprocess.Popen(options.wine + [options.program, "--port", "COM1", windows_name],
                                        env=dict(os.environ, ORVINDEL_LOCK_DIR=self.folder),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tearDown(self):
        if self.program.poll() is None:
            self.program.kill()
        self.program.wait()
        for device in self.devices:
            device.finish()
        point_link(self.com1, "/dev/null")
        shutil.rmtree(self.folder)

    def device(self, behaviour):
        device = Device(behaviour, self.com1)
        self.devices.append(device)
        return device

    def keys(self, frame, *keys):
        xdotool("windowactivate", "--sync", frame)
        xdotool("key", "--delay", "30", *keys)

    def type_name(self, dialog, path):
        """Types `path` into the file dialog `dialog`, once its name field has the keys, and takes it."""
        xdotool("windowactivate", "--sync", dialog)
        # The dialog fills its folder view before its name field takes keys.
        time.sleep(0.5)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "5", "Z:" + path.replace("/", "\\"))
        xdotool("key", "Return")

    def test_a_session_of_drawing_saving_opening_sending_and_closing(self):
        frame = window("picture.orv" + TITLE)
        xdotool("windowactivate", "--sync", frame)

        with self.subTest("clicks are saved with Ctrl+S"):
            # The first click lies within a step of the picture's end wherever the client area begins; the
            # saved point tells where it begins, and every later click must land exactly there.
            clicks = [(105, 130), (150, 160), (450, 160)]
            for x, y in clicks:
                xdotool("mousemove", "--window", frame, x, y, "click", "1")
            self.keys(frame, "ctrl+s")
            eventually("the save", lambda: len(points_of(self.picture)) >= 6)
            saved = points_of(self.picture)
            dx, dy = clicks[0][0] - saved[2][0], clicks[0][1] - saved[2][1]
            self.assertTrue(0 <= dx <= 10 and 10 <= dy <= 60, "client area at %d, %d" % (dx, dy))
            at = [(x - dx, y - dy) for x, y in clicks]
            # The far click is split into steps of at most 125.
            self.assertEqual(saved, [(60, 60), (100, 100), at[0], at[1], (at[1][0] + 125, at[1][1]),
                                     (at[1][0] + 250, at[1][1]), at[2]])
            self.assertEqual(window("picture.orv" + TITLE), frame)
            middle = ((clicks[0][0] + clicks[1][0]) // 2, (clicks[0][1] + clicks[1][1]) // 2)
            self.assertLess(darkest(frame, *middle), 3 * 128, "no line drawn between the clicks")

        with self.subTest("Undo takes back a whole click, Redo brings it back"):
            self.keys(frame, "ctrl+z", "ctrl+s")
            eventually("the save after Undo", lambda: points_of(self.picture) == saved[:4])
            self.keys(frame, "ctrl+y", "ctrl+s")
            eventually("the save after Redo", lambda: points_of(self.picture) == saved)

        with self.subTest("Save As and Open take a typed name in the common dialogs"):
            copy = os.path.join(self.folder, "copy.orv")
            self.keys(frame, "alt+f", "a")
            self.type_name(window("Save As"), copy)
            self.assertEqual(window("copy.orv" + TITLE), frame)
            self.assertEqual(contents(copy), contents(self.picture))
            self.keys(frame, "ctrl+o")
            self.type_name(window("Open"), self.picture)
            self.assertEqual(window("picture.orv" + TITLE), frame)

        with self.subTest("the About box by keyboard"):
            self.keys(frame, "alt+h", "a")
            window("About Orvindel")
            self.keys(window("About Orvindel"), "Return")
            gone("About Orvindel")

        with self.subTest("New, then the recent file"):
            self.keys(frame, "ctrl+n")
            window("Untitled" + TITLE)
            self.keys(frame, "alt+f", "1")
            self.assertEqual(window("picture.orv" + TITLE), frame)

        with self.subTest("Program ATMEL to a device that takes the picture"):
            device = self.device("answer 252")
            self.keys(frame, "alt+f", *downs_to("Program ATMEL"), "Return")
            status_becomes("Sending Completed")
            received = device.finish()
            self.devices.remove(device)
            rest = received.lstrip(bytes([HANDSHAKE]))
            self.assertLess(len(rest), len(received), "no handshake byte came first")
            points = points_of(self.picture)
            self.assertEqual(rest, step_bytes([(b[0] - a[0], b[1] - a[1]) for a, b in zip(points, points[1:])]))

        with self.subTest("Cancel and Esc during a silent handshake"):
            self.device("silent")
            for cancel in "button", "Escape":
                self.keys(frame, "alt+f", *downs_to("Program ATMEL"), "Return")
                status_becomes("Attempting Handshake")
                started = time.monotonic()
                if cancel == "button":
                    # Screen coordinates are the X server's root coordinates.
                    x, y = eventually("the Cancel button", lambda: probe("cancel")).split()
                    xdotool("mousemove", x, y, "click", "1")
                else:
                    self.keys(frame, "Escape")
                status_becomes("Transfer cancelled")
                self.assertLess(time.monotonic() - started, 3.0, cancel)
                eventually("the Cancel button to go", lambda: probe("cancel") is None)

        with self.subTest("closing asks to save a changed picture"):
            before = contents(self.picture)
            xdotool("mousemove", "--window", frame, 300, 300, "click", "1")
            self.keys(frame, "alt+F4")
            self.keys(window("Orvindel"), "Escape")
            gone("Orvindel")
            self.assertIsNone(self.program.poll(), "Cancel closed the window")
            self.keys(frame, "alt+F4")
            self.keys(window("Orvindel"), "n")
            eventually("the program to end", lambda: self.program.poll() is not None)
            self.assertEqual(self.program.returncode, 0)
            self.assertEqual(contents(self.picture), before)


if __name__ == "__main__":
    options = type("Options", (), {"wine": [sys.argv[1]], "program": sys.argv[2], "probe": sys.argv[3],
                                   "tables": sys.argv[4]})
    # The guarded run gives wine its X server before any program starts: wine's desktop keeps the display
    # of the first program that needs one.
    if not os.environ.get("DISPLAY") or not shutil.which("xdotool"):
        print("window test left out: the guarded wine run has no X server (Xvfb with openbox and xdotool)")
        sys.exit(SKIPPED)
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[5:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
