#!/usr/bin/env python3
"""tools/wine/split-messages.pl: wine's own messages to the log, a program's stderr untouched and on time.

split_messages_test.py SPLITTER
"""
import os
import select
import subprocess
import sys
import tempfile
import time
import unittest

SPLITTER = None

# name, what the program and wine write (one write each), what stderr gets, what the log gets.
CASES = [
    ("program lines pass", [b"Attempting Handshake\n", b"Sending Completed\n"],
     b"Attempting Handshake\nSending Completed\n", b""),
    ("each form of wine's message is wine's",
     [b"0024:err:module:import_dll Library x.dll not found\n",
      b"00cc:00d0:trace:loaddll:build_module Loaded L\"a.exe\"\n",
      b"11107.535:00cc:00d0:fixme:ntdll:NtQuerySystemInformation info_class 99\n",
      b"0030:warn:seh:dispatch_exception code=c0000005\n"],
     b"",
     b"0024:err:module:import_dll Library x.dll not found\n"
     b"00cc:00d0:trace:loaddll:build_module Loaded L\"a.exe\"\n"
     b"11107.535:00cc:00d0:fixme:ntdll:NtQuerySystemInformation info_class 99\n"
     b"0030:warn:seh:dispatch_exception code=c0000005\n"),
    ("lines that only start like a message are the program's",
     [b"0024:error of the program\n", b"dead beef\n", b"12 points\n", b"0024:err\n"],
     b"0024:error of the program\ndead beef\n12 points\n0024:err\n", b""),
    ("a message in pieces stays whole", [b"00", b"d0:fix", b"me:a:b c\n", b"after\n"],
     b"after\n", b"00d0:fixme:a:b c\n"),
    ("a message between the parts of a program's line", [b"Progress", b" 5%\n0024:err:x:y z\n", b"done\n"],
     b"Progress 5%\ndone\n", b"0024:err:x:y z\n"),
    ("what is left at the end is the program's", [b"line\n", b"00d"], b"line\n00d", b""),
    ("bytes that are no text pass as they are", [b"\xff\xfe\x00\r\n", b"\x1b[2K\r50%"],
     b"\xff\xfe\x00\r\n\x1b[2K\r50%", b""),
]


def read_some(stream, count, seconds):
    """Up to count bytes of stream, as many as arrive within seconds."""
    got = b""
    deadline = time.monotonic() + seconds
    while len(got) < count and select.select([stream], [], [], max(0, deadline - time.monotonic()))[0]:
        chunk = os.read(stream.fileno(), count - len(got))
        if not chunk:
            break
        got += chunk
    return got


class SplitMessages(unittest.TestCase):
    def run_splitter(self, writes):
        with tempfile.TemporaryDirectory() as folder:
            log = os.path.join(folder, "record")
            proc = subprocess.Popen(["perl", SPLITTER, log], stdin=subprocess.PIPE, stderr=subprocess.PIPE)
            for chunk in writes:
                proc.stdin.write(chunk)
                proc.stdin.flush()
            proc.stdin.close()
            stderr = proc.stderr.read()
            self.assertEqual(proc.wait(), 0)
            with open(log, "rb") as f:
                return stderr, f.read()

    def test_each_line_goes_to_its_owner(self):
        for name, writes, stderr, log in CASES:
            with self.subTest(name):
                self.assertEqual(self.run_splitter(writes), (stderr, log))

    def test_a_program_line_is_passed_on_before_it_ends(self):
        # A test that waits for "Attempting Handshake" before its newline must not wait for ever.
        with tempfile.TemporaryDirectory() as folder:
            proc = subprocess.Popen(["perl", SPLITTER, os.path.join(folder, "record")],
                                    stdin=subprocess.PIPE, stderr=subprocess.PIPE)
            try:
                for part in (b"Attempting", b" Handshake"):
                    proc.stdin.write(part)
                    proc.stdin.flush()
                    self.assertEqual(read_some(proc.stderr, len(part), 5.0), part)
            finally:
                proc.stdin.close()
                proc.wait()


if __name__ == "__main__":
    SPLITTER = sys.argv.pop(1)
    unittest.main()
