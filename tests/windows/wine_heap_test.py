#!/usr/bin/env python3
"""A program of the tests' wine run has its heap where wine's loader ends, far from wine's fixed pages.

wine_heap_test.py WINE_EXE PROGRAM ARGUMENT...: starts PROGRAM (one that keeps running) through WINE_EXE
and reads the address layout of its wine process.

Debian's wine64 has no preloader: wine reserves its fixed pages only after the C library has its heap,
which the kernel places at random within 1 GB above the loader. A heap placed on the page of the shared
user data (0x7ffe0000) ended a program at once with status 1 and no output, about one start in 5000.
"""
import os
import signal
import subprocess
import sys
import time
import unittest

SHARED_USER_DATA_AREA = 0x7FF00000  # wine's reserved area that holds the page at 0x7ffe0000
command = None


def children(pid):
    """The processes whose parent is pid."""
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(child) for child in f.read().split()]
    except OSError:
        return []


def wine_process(top):
    """The wine process among top's descendants: the one that maps the program's .exe."""
    todo = [top]
    while todo:
        pid = todo.pop()
        todo += children(pid)
        try:
            with open(f"/proc/{pid}/maps") as f:
                maps = f.read()
        except OSError:
            continue
        if os.path.basename(command[1]) in maps and "[heap]" in maps:
            return maps
    return None


def heap_and_before(maps):
    """The [heap] mapping's start and end, and the end of the mapping before it."""
    before = 0
    for line in maps.splitlines():
        start, end = (int(address, 16) for address in line.split()[0].split("-"))
        if line.endswith("[heap]"):
            return start, end, before
        before = end
    return None


class WineHeap(unittest.TestCase):
    def test_heap_starts_where_the_loader_ends_below_wines_fixed_pages(self):
        program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        try:
            deadline = time.monotonic() + 60
            maps = None
            while maps is None and program.poll() is None and time.monotonic() < deadline:
                maps = wine_process(program.pid)
                time.sleep(0.01)
        finally:
            os.killpg(program.pid, signal.SIGKILL)
            program.wait()
        self.assertIsNotNone(maps, "the program's wine process was not found")
        start, end, before = heap_and_before(maps)
        self.assertEqual(start, before, f"the heap was placed at random: {start:x}-{end:x}")
        self.assertLess(end, SHARED_USER_DATA_AREA)


if __name__ == "__main__":
    command = sys.argv[1:]
    unittest.main(argv=sys.argv[:1])
