#!/usr/bin/env python3
"""orvindel-cli --program end to end, against a device played here on a pseudo-terminal.

headless_send_test.py [--com COMn] PROGRAM... : PROGRAM is the console program's command (under wine,
the wine wrapper and the .exe). With --com the program is told COMn, which the wine run maps to a link
of ours that this test points at its terminal; without it the program gets the terminal's path.
"""
import argparse
import os
import select
import struct
import subprocess
import sys
import tempfile
import threading
import time
import tty
import unittest

HANDSHAKE = 252
OFFSET = 125
LAST_STEP_BYTE = 250
IDLE = 0.3  # the line falls quiet this long after a picture

options = None


class Device:
    """Answers the handshake and keeps every byte after the answer, as the firmware takes them."""

    def __init__(self, answer=True):
        self.master, self.slave = os.openpty()
        tty.setraw(self.master)
        self.answer = answer
        self.after_answer = bytearray()
        self.stop = False
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        answered = False
        while not self.stop:
            ready, _, _ = select.select([self.master], [], [], 0.05)
            if not ready:
                continue
            try:
                data = os.read(self.master, 4096)
            except OSError:
                return
            for byte in data:
                if answered:
                    self.after_answer.append(byte)
                elif byte == HANDSHAKE and self.answer:
                    os.write(self.master, bytes([HANDSHAKE]))
                    answered = True

    def steps(self):
        """The step pairs, once the handshake bytes still on their way are left out."""
        data = bytes(self.after_answer).lstrip(bytes(range(LAST_STEP_BYTE + 1, 256)))
        return [(data[i] - OFFSET, data[i + 1] - OFFSET) for i in range(0, len(data) - 1, 2)]

    def close(self):
        self.stop = True
        self.thread.join()
        os.close(self.master)
        os.close(self.slave)


def port_for(path):
    """The name the program is given for the serial device at `path`."""
    if options.com is None:
        return path
    link = os.path.join(os.environ["ORVINDEL_WINE_PORTS"], options.com)
    staged = link + ".new"
    if os.path.lexists(staged):
        os.unlink(staged)
    os.symlink(path, staged)
    os.replace(staged, link)
    return options.com


def run_program(picture, port):
    return subprocess.run(options.program + ["--program", picture, "--port", port],
                          capture_output=True, text=True, timeout=60)


class HeadlessSend(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()

    def tearDown(self):
        if options.com is not None:
            port_for("/dev/null")
        self.folder.cleanup()

    def picture(self, points):
        path = os.path.join(self.folder.name, "picture.orv")
        with open(path, "wb") as f:
            for x, y in points:
                f.write(struct.pack("<ii", x, y))
        return path

    def test_sends_each_step_and_succeeds_only_then(self):
        cases = [
            ("two longest steps", [(10, 10), (-115, 135), (0, 20)], 0,
             "Attempting Handshake\nSending Completed\n", [(-125, 125), (115, -115)]),
            ("empty picture", [], 1, "Attempting Handshake\nFile is Empty!\n", []),
        ]
        for name, points, status, out, steps in cases:
            with self.subTest(name):
                device = Device()
                try:
                    result = run_program(self.picture(points), port_for(os.ttyname(device.slave)))
                    time.sleep(IDLE)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(result.stdout.replace("\r\n", "\n"), out)
                    self.assertEqual(result.stderr, "")
                    self.assertEqual(device.steps(), steps)
                finally:
                    device.close()

    def test_a_port_that_is_no_serial_line_is_an_error(self):
        result = run_program(self.picture([(0, 0), (1, 1)]), port_for("/dev/null"))
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertTrue(result.stderr.startswith(("Could not get Port Handle", "SetCommTimeouts failed",
                                                  "SetCommState failed")), result.stderr)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--com")
    parser.add_argument("program", nargs="+")
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
