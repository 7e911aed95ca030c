#!/usr/bin/env python3
"""The display server going away or hanging while lisp86 runs, on an Xvfb server started for
each case: a server that is killed loses the window only (one line on standard error, the
session goes on, pictures are still written, status 0), and one that is stopped holds the end
of the program up for a bounded time only, after every file has reached the disk. Exit status
77 when Xvfb is missing or the build has no window."""

from __future__ import annotations

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenlib as s  # noqa: E402
import window_test as w  # noqa: E402

LOST = b"lisp86: the display server has gone away, no window from now on\n"
HUNG = b"lisp86: the display server does not answer, no window from now on\n"
# The longest the program may wait on a display server that does not answer is 10 s; this
# leaves room for a slow machine and a sanitizer build, and still catches a wait without end.
END_BOUND = 30.0
# How soon the files must be on disk once the program has been told to end.
FLUSH_BOUND = 5.0


class Failure(Exception):
    pass


class Run:
    """lisp86 on a display, fed line by line, with a port file and a picture in workdir."""

    def __init__(self, binary: str, display: str, workdir: str):
        self.port_file = os.path.join(workdir, "port.txt")
        self.picture = os.path.join(workdir, "picture.png")
        self.session = w.Session(binary, display, cwd=workdir, LISP_SCREEN=self.picture)
        self.proc = self.session.proc

    def send(self, text: str, expected: bytes) -> None:
        try:
            self.session.send(text, expected)
        except (w.Failure, BrokenPipeError) as e:
            raise Failure(f"after {text!r}: {e}; status {self.proc.poll()}, "
                          f"stderr {self.stderr_now()!r}") from None

    def stderr_now(self) -> bytes:
        fd = self.proc.stderr.fileno()
        got = b""
        while select.select([fd], [], [], 0)[0]:
            chunk = os.read(fd, 4096)
            if not chunk:
                break
            got += chunk
        return got

    def expect_stderr(self, expected: bytes) -> None:
        got = b""
        fd = self.proc.stderr.fileno()
        deadline = time.monotonic() + w.PATIENCE
        while len(got) < len(expected):
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(fd, len(expected) - len(got)) if ready else b""
            if not chunk:
                break
            got += chunk
        if got != expected:
            raise Failure(f"expected {expected!r} on stderr, got {got!r}; "
                          f"status {self.proc.poll()}")

    def port_data(self) -> bytes:
        if not os.path.exists(self.port_file):
            return b""
        with open(self.port_file, "rb") as f:
            return f.read()

    def close_input(self, text: str) -> None:
        self.proc.stdin.write(text.encode())
        self.proc.stdin.close()

    def finish(self, expected_out: bytes, expected_err: bytes) -> None:
        """The rest of the output once input has ended, and status 0, within END_BOUND."""
        try:
            status = self.proc.wait(timeout=END_BOUND)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {END_BOUND:.0f} s; "
                          f"port file {self.port_data()!r}") from None
        out, err = self.proc.stdout.read(), self.proc.stderr.read()
        if (status, out, err) != (0, expected_out, expected_err):
            raise Failure(f"at the end: status {status}, stdout {out!r}, stderr {err!r}; "
                          f"expected status 0, stdout {expected_out!r}, stderr {expected_err!r}")

    def kill(self) -> None:
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def expect_picture_dot(path: str, x: int, y: int, colour) -> None:
    if not os.path.exists(path):
        raise Failure("no picture was written")
    picture, _ = s.read_png(path)
    if picture.pixels[y][x] != colour:
        raise Failure(f"picture: ({x},{y}) is {picture.pixels[y][x]}, expected {colour}")


def server_killed_in_text_mode(binary: str, workdir: str, have_png: bool) -> None:
    """The window was closed by mode 2 when the server went away; the session goes on, a
    graphics mode later has no window but its picture, and end of input ends it cleanly."""
    server, display = w.start_xvfb()
    lisp = Run(binary, display, workdir)
    try:
        lisp.send("(#scrmde# 4)\n(setq f (fileopen 'port.txt 'w))\n(print 'hello f)\n"
                  "(#scrmde# 2)\n", b"t\n-->%port.txt%\n-->hello\n-->t\n-->")
        server.kill()
        server.wait()
        lisp.expect_stderr(LOST)
        lisp.send("(+ 1 2)\n(print 'more f)\n(#scrmde# 6)\n(#scrwdot# 3 4 1)\n",
                  b"3\n-->more\n-->t\n-->t\n-->")
        lisp.close_input("")
        lisp.finish(b"", b"")
        if lisp.port_data() != b"hellomore":
            raise Failure(f"port file {lisp.port_data()!r}, expected b'hellomore'")
        if have_png:
            expect_picture_dot(lisp.picture, 3, 4, s.WHITE)
    finally:
        lisp.kill()
        if server.poll() is None:
            server.kill()
            server.wait()


def server_killed_in_graphics_mode(binary: str, workdir: str, have_png: bool) -> None:
    """The window is open when the server goes away; drawing goes on, and exit ends it."""
    server, display = w.start_xvfb()
    lisp = Run(binary, display, workdir)
    try:
        lisp.send("(#scrmde# 4)\n(setq f (fileopen 'port.txt 'w))\n(print 'hello f)\n",
                  b"t\n-->%port.txt%\n-->hello\n-->")
        server.kill()
        server.wait()
        lisp.expect_stderr(LOST)
        lisp.send("(#scrline# 0 7 9 7 2)\n(print 'more f)\n", b"t\n-->more\n-->")
        lisp.close_input("(exit)\n")
        lisp.finish(b"", b"")
        if lisp.port_data() != b"hellomore":
            raise Failure(f"port file {lisp.port_data()!r}, expected b'hellomore'")
        if have_png:
            expect_picture_dot(lisp.picture, 9, 7, s.LIGHT_MAGENTA)
    finally:
        lisp.kill()
        if server.poll() is None:
            server.kill()
            server.wait()


def server_stopped(binary: str, workdir: str, have_png: bool) -> None:
    """The server stops answering with the window open; at the end of input the port's data
    reaches its file at once, and the program ends, with status 0, once the display has been
    given up."""
    server, display = w.start_xvfb()
    lisp = Run(binary, display, workdir)
    try:
        lisp.send("(#scrmde# 4)\n(setq f (fileopen 'port.txt 'w))\n(print 'hello f)\n"
                  "(#scrwdot# 2 2 3)\n", b"t\n-->%port.txt%\n-->hello\n-->t\n-->")
        # The window shows the dot before the next line is read: once a line sent on its
        # own is answered, the display has nothing left to do.
        lisp.send("(+ 1 1)\n", b"2\n-->")
        server.send_signal(signal.SIGSTOP)
        lisp.close_input("")
        deadline = time.monotonic() + FLUSH_BOUND
        while lisp.port_data() != b"hello" and time.monotonic() < deadline:
            time.sleep(0.05)
        if lisp.port_data() != b"hello":
            raise Failure(f"port file {lisp.port_data()!r} {FLUSH_BOUND:.0f} s after the end "
                          "of input, expected b'hello'")
        lisp.finish(b"", HUNG)
        if have_png:
            expect_picture_dot(lisp.picture, 2, 2, s.WHITE)
    finally:
        lisp.kill()
        server.send_signal(signal.SIGCONT)
        server.kill()
        server.wait()


CASES = [server_killed_in_text_mode, server_killed_in_graphics_mode, server_stopped]


def main() -> int:
    opts = s.options(__doc__)
    if opts.have_sdl2 != "1":
        print("skipped: built without a window")
        return s.SKIP
    if shutil.which("Xvfb") is None:
        print("skipped: Xvfb not installed")
        return s.SKIP
    binary = os.path.abspath(opts.binary)
    failures = 0
    for case in CASES:
        with tempfile.TemporaryDirectory(prefix="lisp86-display-loss-") as workdir:
            try:
                case(binary, workdir, opts.have_png == "1")
            except (Failure, w.Failure) as e:
                print(f"FAIL {case.__name__}: {e}")
                failures += 1
    print(f"{len(CASES) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
