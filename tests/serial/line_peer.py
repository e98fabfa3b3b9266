#!/usr/bin/env python3
"""The device's end of a serial line for Windows tests that run under wine.

Runs a command (the test program, through wine) and serves it on 127.0.0.1:
each connection is one pseudo-terminal whose slave a symlink of the test's
points at, the path that wine maps a COM port to. The port number reaches the
command in ORVINDEL_LINE_PEER. One request a line, one answer a line:

  open PATH        a new terminal; PATH becomes a symlink to its slave
  send HEX         the bytes go towards the program
  recv COUNT MS    what the program sent, until COUNT bytes or MS passed
  waiting MS       1 if the program has input waiting within MS, else 0
  unplug           the master closes, as an unplugged adapter does
  line             the slave's settings: speed, data bits, parity, stop bits, crtscts

Answers start with "ok" or "error". Paths under /dev are refused: the link must
never stand in for a real port.
"""

import os
import select
import socket
import subprocess
import sys
import termios
import threading
import time
import tty

SPEEDS = {getattr(termios, name): int(name[1:]) for name in dir(termios)
          if name.startswith("B") and name[1:].isdigit()}


def point_link(link, target):
    """Points `link` at `target` in one step: the program never finds it missing."""
    staged = link + ".new"
    if os.path.lexists(staged):
        os.unlink(staged)
    os.symlink(target, staged)
    os.replace(staged, link)


class Terminal:
    """A pseudo-terminal; `link`, if given, is pointed at its slave."""

    def __init__(self, link=None):
        if link is not None:
            if os.path.abspath(link).startswith("/dev/"):
                raise ValueError("refusing a link under /dev: " + link)
            if os.path.lexists(link) and not os.path.islink(link):
                raise ValueError("not a link of ours: " + link)
        self.master, self.slave = os.openpty()
        tty.setraw(self.master)
        os.set_blocking(self.master, False)
        self.link = link
        self.slave_path = os.ttyname(self.slave)
        if link is not None:
            self.point_link(self.slave_path)

    def point_link(self, target):
        point_link(self.link, target)

    def hold_output(self, held):
        """Holds what the program writes, as a device that drops CTS does, or lets it go again."""
        termios.tcflow(self.slave, termios.TCOOFF if held else termios.TCOON)

    def send(self, data):
        done = 0
        while done < len(data):
            try:
                done += os.write(self.master, data[done:])
            except BlockingIOError:
                select.select([], [self.master], [], 0.1)

    def receive(self, count, limit):
        got = b""
        deadline = time.monotonic() + limit
        while len(got) < count:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.master], [], [], left)
            if not ready:
                continue
            try:
                chunk = os.read(self.master, count - len(got))
            except BlockingIOError:
                continue
            except OSError:
                break
            if not chunk:
                break
            got += chunk
        return got

    def waiting(self, limit):
        poller = select.poll()
        poller.register(self.slave, select.POLLIN)
        return any(event & select.POLLIN for _, event in poller.poll(int(limit * 1000)))

    def unplug(self):
        if self.master >= 0:
            os.close(self.master)
            self.master = -1

    def line(self):
        _, _, cflag, _, ispeed, _, _ = termios.tcgetattr(self.slave)
        size = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}[cflag & termios.CSIZE]
        flags = [str(SPEEDS.get(ispeed, 0)), "cs%d" % size]
        for name in ("PARENB", "CSTOPB", "CRTSCTS"):
            flags.append(("" if cflag & getattr(termios, name) else "-") + name.lower())
        return " ".join(flags)

    def close(self):
        self.unplug()
        os.close(self.slave)
        # Back to where the wine run left it: nowhere a byte could go.
        if self.link is not None and os.path.islink(self.link) and os.readlink(self.link) == self.slave_path:
            self.point_link("/dev/null")


def answer(terminal, words):
    verb = words[0]
    if verb == "send":
        terminal.send(bytes.fromhex(words[1] if len(words) > 1 else ""))
        return "ok"
    if verb == "recv":
        return "ok " + terminal.receive(int(words[1]), int(words[2]) / 1000).hex()
    if verb == "waiting":
        return "ok %d" % terminal.waiting(int(words[1]) / 1000)
    if verb == "unplug":
        terminal.unplug()
        return "ok"
    if verb == "line":
        return "ok " + terminal.line()
    return "error unknown request " + verb


def serve(connection):
    terminal = None
    with connection, connection.makefile("rw", newline="\n") as stream:
        try:
            for request in stream:
                words = request.split()
                if not words:
                    continue
                try:
                    if words[0] == "open":
                        if terminal:
                            terminal.close()
                        terminal = Terminal(request.strip().partition(" ")[2])
                        reply = "ok"
                    elif terminal is None:
                        reply = "error no terminal open"
                    else:
                        reply = answer(terminal, words)
                except (OSError, ValueError, IndexError) as e:
                    reply = "error " + str(e).replace("\n", " ")
                stream.write(reply + "\n")
                stream.flush()
        finally:
            if terminal:
                terminal.close()


def main():
    if len(sys.argv) < 3 or sys.argv[1] != "--":
        sys.exit("usage: line_peer.py -- COMMAND [ARG...]")
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen()

    def accept():
        while True:
            try:
                connection, _ = listener.accept()
            except OSError:
                return
            threading.Thread(target=serve, args=(connection,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    environment = dict(os.environ, ORVINDEL_LINE_PEER=str(listener.getsockname()[1]))
    status = subprocess.call(sys.argv[2:], env=environment)
    listener.close()
    sys.exit(status)


if __name__ == "__main__":
    main()
