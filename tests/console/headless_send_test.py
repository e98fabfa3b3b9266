#!/usr/bin/env python3
"""orvindel-cli --program end to end, against devices played here on pseudo-terminals.

headless_send_test.py [--com COMn]... PROGRAM... : PROGRAM is the console program's command (under wine,
the wine wrapper and the .exe). With --com the program is told COMn, which the wine run maps to a link
of ours that this test points at a terminal; each COMn given lets one more case run at the same time.
Without it the program gets the terminal's path.
"""
import argparse
import collections
import concurrent.futures
import os
import queue
import re
import select
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

# The terminals are line_peer's; its bytecode must not land in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "serial"))
from line_peer import Terminal, point_link  # noqa: E402

HANDSHAKE = 252
OFFSET = 125
IDLE = 0.3  # the line falls quiet this long after a picture
HANDSHAKE_LIMIT = 5.0  # the program gives the device this long to answer
# Well short of the handshake's limit: what ends at once must not wait it out.
AT_ONCE = 4.0
PARALLEL = 8  # cases at a time without --com

options = None


class Device:
    """The device's end of one terminal, which behaves as `behaviour` says, and keeps every byte it
    takes:

      answer N         answers the first handshake byte with N and takes all that follows
      silent           never answers
      hang up          closes its end at the first handshake byte
      hang up after N  answers, takes N more bytes, then closes its end
      hold             holds the program's output (CTS off) once it answered, until the program ended
    """

    def __init__(self, behaviour, link=None):
        self.terminal = Terminal(link)
        words = behaviour.split()
        self.verb = words[0]
        self.answer = int(words[1]) if self.verb == "answer" else HANDSHAKE
        self.hang_up_after = int(words[-1]) if behaviour.startswith("hang up after") else None
        self.received = bytearray()
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        master = self.terminal.master
        answered_at = None
        while not self.stop.is_set():
            ready, _, _ = select.select([master], [], [], 0.02)
            if not ready:
                continue
            try:
                data = os.read(master, 4096)
            except (BlockingIOError, InterruptedError):
                continue
            except OSError:
                return
            self.received += data
            if answered_at is None and HANDSHAKE in data and self.verb != "silent":
                if self.verb == "hang":
                    if self.hang_up_after is None:
                        self.terminal.unplug()
                        return
                elif self.verb == "hold":
                    self.terminal.hold_output(True)
                os.write(master, bytes([self.answer]))
                answered_at = len(self.received)
            if self.hang_up_after is not None and answered_at is not None \
                    and len(self.received) - answered_at >= self.hang_up_after:
                self.terminal.unplug()
                return

    def finish(self):
        """Lets go of the line, and takes what still comes within IDLE: output the program left
        behind must never reach the device."""
        if self.verb == "hold":
            self.terminal.hold_output(False)
        time.sleep(IDLE)
        self.stop.set()
        self.thread.join()
        self.terminal.close()
        return bytes(self.received)


def step_bytes(steps):
    return bytes(part + OFFSET for step in steps for part in step)


def whole(stream=b""):
    """What reaches a device that takes `stream`: handshake bytes, then exactly `stream`."""
    return ("whole", stream)


def part(stream):
    """Handshake bytes, then a proper beginning of `stream`."""
    return ("part", stream)


# Far points: more steps than a pseudo-terminal takes at once (about 24 KB), so the stream is still
# going when the device hangs up or holds the line.
FAR = [((i % 2) * 100000, 0) for i in range(20)]
FAR_STEPS = step_bytes([((1 if i % 2 == 0 else -1) * 125, 0) for i in range(len(FAR) - 1) for _ in range(800)])
# A device at 9600 bit/s cannot have them sooner: the program says they were sent no earlier.
FAR_LINE_TIME = len(FAR_STEPS) * 10 / 9600
LOST = "The connection to the device was lost"
# The drawing time said after "Sending Completed"; its figure depends on the moment.
ESTIMATE = "{estimate}\n"
STALLED = "The device stopped taking data: the picture was not sent in full."

# device: a Device's behaviour, or None for a port that leads to /dev/null. file: the picture's
# points, the file's bytes, "directory" or "missing". stderr: what it starts with, one of these
# ({file} is the picture's path), or "" for nothing at all. got: what reaches the device, None for
# not a byte. seconds: the least and the most a run may take. streams: the program's standard
# descriptors that are not pipes of the test's: "closed", or "full" (/dev/full); never under wine,
# whose wrapper would be run with them.
#
# A device that stops taking data after a part of the stream would cost seconds: a pseudo-terminal
# takes kilobytes ahead of the device, which the program counts at the line's rate before it calls
# the line quiet. So the device that stops holds the line from its answer on.
Case = collections.namedtuple("Case", "name device file arguments status stdout stderr got seconds streams",
                              defaults=[{}])
CASES = [
    Case("silent device times out", "silent", [(0, 0), (10, 10)], [], 1,
         "Attempting Handshake\nExport timeout: cannot find device!\n", "", whole(),
         (HANDSHAKE_LIMIT, HANDSHAKE_LIMIT + AT_ONCE)),
    Case("two longest steps", "answer 252", [(10, 10), (-115, 135), (0, 20)], [], 0,
         "Attempting Handshake\nSending Completed\n" + ESTIMATE, "", whole(step_bytes([(-125, 125), (115, -115)])),
         (0, AT_ONCE)),
    Case("more steps than the line holds", "answer 252", FAR, [], 0,
         "Attempting Handshake\nSending Completed\n" + ESTIMATE, "", whole(FAR_STEPS),
         (FAR_LINE_TIME, FAR_LINE_TIME + AT_ONCE)),
    Case("empty picture", "answer 252", [], [], 1, "File is Empty!\n", "", None, (0, AT_ONCE)),
    Case("wrong answer", "answer 7", [(0, 0), (10, 10)], [], 1, "Attempting Handshake\nHandshake failed!\n", "",
         whole(), (0, AT_ONCE)),
    Case("hang-up in the handshake", "hang up", FAR, [], 1, "Attempting Handshake\n",
         (LOST + "\nDevice: ",), whole(), (0, AT_ONCE)),
    Case("hang-up in the stream", "hang up after 2000", FAR, [], 1, "Attempting Handshake\n",
         (LOST + "\nDevice: ",), part(FAR_STEPS), (0, AT_ONCE)),
    Case("line held past the timeout", "hold", FAR, ["--timeout", "1"], 1,
         "Attempting Handshake\n", (STALLED + "\nDevice: ",), whole(), (1, 1 + AT_ONCE)),
    # A descriptor the program opens while 0, 1 or 2 is closed takes its place: the status would go
    # into the line.
    Case("standard output closed", "answer 252", [(0, 0), (10, 10)], [], 0, "", "", whole(step_bytes([(10, 10)])),
         (0, AT_ONCE), {1: "closed"}),
    Case("all three closed", "answer 252", [(0, 0), (10, 10)], [], 0, "", "", whole(step_bytes([(10, 10)])),
         (0, AT_ONCE), {0: "closed", 1: "closed", 2: "closed"}),
    Case("standard error closed, output full", "answer 252", [(0, 0), (10, 10)], [], 0, "", "",
         whole(step_bytes([(10, 10)])), (0, AT_ONCE), {1: "full", 2: "closed"}),
    Case("directory", "answer 252", "directory", [], 1, "",
         ("orvindel: cannot open {file}: It is a directory, not a picture file.",), None, (0, AT_ONCE)),
    Case("missing file", "answer 252", "missing", [], 1, "",
         ("orvindel: cannot open {file}: No such file or directory",), None, (0, AT_ONCE)),
    Case("file cut short", "answer 252", struct.pack("<ii", 1, 2) + b"abc", [], 1, "",
         ("orvindel: cannot open {file}: The file ends in the middle of a point.",), None, (0, AT_ONCE)),
    Case("port that is no serial line", None, [(0, 0), (1, 1)], [], 1, "",
         ("Could not get Port Handle", "SetCommTimeouts failed", "SetCommState failed"), None, (0, AT_ONCE)),
]


class HeadlessSend(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        # A port's lock file goes here, never to the system's folder.
        self.environment = dict(os.environ, ORVINDEL_LOCK_DIR=self.folder.name)
        self.ports = queue.Queue()
        for port in options.com or [None] * PARALLEL:
            self.ports.put(port)

    def tearDown(self):
        self.folder.cleanup()

    def picture(self, case):
        path = os.path.join(self.folder.name, case.name.replace(" ", "-") + ".orv")
        if case.file == "directory":
            os.mkdir(path)
        elif case.file != "missing":
            with open(path, "wb") as f:
                f.write(case.file if isinstance(case.file, bytes)
                        else b"".join(struct.pack("<ii", x, y) for x, y in case.file))
        return path

    def run_case(self, case):
        """Runs the program against the case's device; returns its result, time and what the device got."""
        port = self.ports.get()
        link = os.path.join(os.environ["ORVINDEL_WINE_PORTS"], port) if port else None
        device = None
        try:
            if case.device:
                device = Device(case.device, link)
                name = device.terminal.slave_path
            else:
                name = "/dev/null"
                if link:
                    point_link(link, name)
            picture = self.picture(case)
            closed = [fd for fd, how in case.streams.items() if how == "closed"]
            full = {fd for fd, how in case.streams.items() if how == "full"}
            with open("/dev/full", "w") as sink:
                start = time.monotonic()
                result = subprocess.run(options.program + ["--program", picture, "--port", port or name]
                                        + case.arguments, text=True, timeout=60, env=self.environment,
                                        stdout=sink if 1 in full else subprocess.PIPE,
                                        stderr=sink if 2 in full else subprocess.PIPE,
                                        preexec_fn=(lambda: [os.close(fd) for fd in closed]) if closed else None)
                took = time.monotonic() - start
        finally:
            received = device.finish() if device else b""
            self.ports.put(port)
        return result, took, picture, received

    def check_received(self, received, got):
        if got is None:
            self.assertEqual(received, b"")
            return
        kind, stream = got
        rest = received.lstrip(bytes([HANDSHAKE]))
        self.assertGreater(len(received), len(rest), "no handshake byte came first")
        if kind == "part":
            self.assertTrue(0 < len(rest) < len(stream), "%d of %d bytes" % (len(rest), len(stream)))
            stream = stream[:len(rest)]
        if rest != stream:
            differs = next((i for i, (a, b) in enumerate(zip(rest, stream)) if a != b), min(len(rest), len(stream)))
            self.fail("%d bytes after the handshake, %d expected; they differ from byte %d on: %s"
                      % (len(rest), len(stream), differs, rest[differs:differs + 16].hex()))

    def test_each_device_gets_what_the_output_says(self):
        slowest_first = sorted((c for c in CASES if not (c.streams and options.com)), key=lambda c: -c.seconds[0])
        with concurrent.futures.ThreadPoolExecutor(self.ports.qsize()) as pool:
            runs = {case.name: pool.submit(self.run_case, case) for case in slowest_first}
        for case in CASES:
            if case.streams and options.com:
                continue
            with self.subTest(case.name):
                result, took, picture, received = runs[case.name].result()
                self.assertEqual(result.returncode, case.status, result.stderr)
                stdout = (result.stdout or "").replace("\r\n", "\n")
                expected = re.escape(case.stdout).replace(re.escape("{estimate}"),
                                                          "The device should finish drawing in about [0-9][0-9a-z ]*")
                self.assertRegex(stdout, "\\A" + expected + "\\Z")
                stderr = (result.stderr or "").replace("\r\n", "\n")
                if case.stderr == "":
                    self.assertEqual(stderr, "")
                else:
                    self.assertTrue(stderr.startswith(tuple(t.format(file=picture) for t in case.stderr)), stderr)
                self.check_received(received, case.got)
                self.assertGreaterEqual(took, case.seconds[0])
                self.assertLess(took, case.seconds[1])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--com", action="append")
    parser.add_argument("program", nargs="+")
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
