#!/usr/bin/env python3
"""Process tests of lisp86 against its surroundings: the break key while a file is waited for
(a FIFO with no one at its other end, opened by fileopen, load, the command line or the
picture), standard descriptors closed at start, standard output lost to a broken pipe, a
file-size limit, a non-blocking standard input, and breaks that arrive as the program ends.

Usage: io_faults_test.py --binary BINARY [--exit-runs N]

Nothing here depends on how fast the interpreter is: every wait has a generous limit, and a
break is sent again and again until the interpreter reports it.
"""

from __future__ import annotations

import argparse
import array
import fcntl
import os
import resource
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest
from pathlib import Path

from piped_session import PipedSession

OPTIONS = argparse.Namespace(binary=None, exit_runs=200)
STARTUP_END = b"Wait.."  # printed and flushed once the break handler is in force
INTERRUPTED = b"\n--- Interrupted ---\ner>"
WAIT_LIMIT = 60.0        # seconds for anything the interpreter is asked to do
BREAK_INTERVAL = 0.05    # seconds between two breaks while one is waited for
BREAK_LIMIT = 20.0       # seconds of breaks before a wait counts as one they cannot stop
F_GETPIPE_SZ = getattr(fcntl, "F_GETPIPE_SZ", 1032)  # Linux; Python has it from 3.10


def child_env(**extra: str) -> dict[str, str]:
    env = {k: v for k, v in os.environ.items() if not k.startswith("LISP")}
    env.update({"LISP_WINDOW": "0", "LISP_BLOCKS": "10"})
    env.update(extra)
    return env


class Session(PipedSession):
    """The interpreter on pipes, started and waited for until its break handler is in force."""

    def __init__(self, workdir: str, args: list[str] | None = None,
                 env: dict[str, str] | None = None):
        super().__init__([OPTIONS.binary, *(args or [])], workdir, env or child_env(), WAIT_LIMIT)
        try:
            self.wait_for(lambda: STARTUP_END in self.out, "the start-up report")
        except AssertionError:
            self.kill()
            raise

    def type_text(self, text: str) -> None:
        self.write(text.encode())

    def break_until_interrupted(self, what: str) -> None:
        """Presses the break key until the interrupt report is out."""
        start = len(self.out)
        deadline = time.monotonic() + BREAK_LIMIT
        while True:
            with self.lock:
                if INTERRUPTED in self.out[start:]:
                    return
                if time.monotonic() > deadline:
                    raise AssertionError(f"no interrupt report while {what}; output ends with "
                                         f"{bytes(self.out[-300:])!r}")
            if self.proc.poll() is None:
                self.proc.send_signal(signal.SIGINT)
            with self.lock:
                self.lock.wait(BREAK_INTERVAL)


def run(args: list[str], cwd: str, stdin: bytes = b"", env: dict[str, str] | None = None,
        **popen) -> subprocess.CompletedProcess:
    return subprocess.run([OPTIONS.binary, *args], cwd=cwd, input=stdin, capture_output=True,
                          env=env or child_env(), timeout=WAIT_LIMIT, **popen)


class WorkDir(unittest.TestCase):
    def setUp(self) -> None:
        self.tmp = tempfile.TemporaryDirectory(prefix="lisp86-io-")
        self.dir = self.tmp.name
        self.sessions: list[Session] = []
        self.fds: list[int] = []

    def tearDown(self) -> None:
        for s in self.sessions:
            s.kill()
        for fd in self.fds:
            os.close(fd)
        self.tmp.cleanup()

    def session(self, args: list[str] | None = None, env: dict[str, str] | None = None) -> Session:
        s = Session(self.dir, args, env)
        self.sessions.append(s)
        return s

    def fifo(self, name: str) -> str:
        path = os.path.join(self.dir, name)
        os.mkfifo(path)
        return path

    def hold_open(self, path: str) -> None:
        """Keeps the FIFO open at both ends without ever reading or writing, so that opening
        it does not wait, and reading it or filling it does."""
        self.fds.append(os.open(path, os.O_RDWR))


class BreakStopsWaitsOnFiles(WorkDir):
    def check_session_goes_on(self, s: Session) -> None:
        s.type_text("(car '(alive))\n")
        s.wait_for(lambda: s.out.endswith(b"alive\ner>"), "the session to go on")
        # With the other end closed, the data still buffered for a full FIFO cannot hold up
        # the end of the program.
        for fd in self.fds:
            os.close(fd)
        self.fds.clear()
        status, out, err = s.finish()
        self.assertEqual(status, 0)
        self.assertTrue(out.endswith(INTERRUPTED + b"alive\ner>-->"), out[-200:])

    def test_break_stops_a_wait_on_a_fifo(self) -> None:
        cases = [
            ("fileopen for reading, no writer", "(fileopen 'ff 'r)", False),
            ("fileopen for writing, no reader", "(fileopen 'ff 'w)", False),
            ("load, no writer", "(load 'ff)", False),
            ("read on a port, writer silent", "(read (fileopen 'ff 'r))", True),
            ("readc on a port, writer silent", "(readc (fileopen 'ff 'r))", True),
            ("printing to a port, reader silent",
             "(prog (p) (setq p (fileopen 'ff 'w)) l (patom '|0123456789| p) (go l))", True),
        ]
        for what, expression, held in cases:
            with self.subTest(what):
                self.tearDown()
                self.setUp()
                path = self.fifo("ff")
                if held:
                    self.hold_open(path)
                s = self.session()
                s.type_text(expression + "\n")
                if "printing" in what:
                    # Only a full FIFO makes the printing wait.
                    self.wait_until_full(self.fds[-1])
                s.break_until_interrupted(what)
                self.check_session_goes_on(s)

    def wait_until_full(self, fd: int) -> None:
        capacity = fcntl.fcntl(fd, F_GETPIPE_SZ)
        deadline = time.monotonic() + WAIT_LIMIT
        while self.bytes_in(fd) < capacity:
            self.assertLess(time.monotonic(), deadline, "the FIFO never filled")
            time.sleep(0.01)

    @staticmethod
    def bytes_in(fd: int) -> int:
        count = array.array("i", [0])
        fcntl.ioctl(fd, termios.FIONREAD, count)
        return count[0]

    def test_break_stops_a_command_line_file_that_is_a_fifo(self) -> None:
        self.fifo("ff")
        s = self.session(["ff", "after.l"])
        Path(self.dir, "after.l").write_text("(setq after 1)\n")
        s.break_until_interrupted("the command-line FIFO is opened")
        s.type_text("after\n")
        status, out, err = s.finish()
        self.assertEqual(status, 0)
        # The break abandons the file and the arguments after it, like any error.
        self.assertTrue(out.endswith(INTERRUPTED + b"--- unbound atom [after] ---\n"
                                     b"--- error evaluating built in function [eval] ---\n"
                                     b"er>-->"), out[-200:])

    def test_a_fifo_is_refused_as_the_picture(self) -> None:
        path = self.fifo("ff")
        r = run([], self.dir, b"(#scrmde# 4)\n", child_env(LISP_SCREEN=path))
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stderr, f"lisp86: cannot write the picture {path}\n".encode())


class StandardDescriptors(WorkDir):
    PROGRAM = "(setq p (fileopen 'out.txt 'w))\n(#scrmde# 4)\n(print 'data p)\n(close p)\n"

    def run_closed(self, redirection: str) -> subprocess.CompletedProcess:
        # The shell closes the descriptor and then becomes the interpreter.
        return subprocess.run(["/bin/sh", "-c", f'exec "$0" {redirection}', OPTIONS.binary],
                              cwd=self.dir, input=self.PROGRAM.encode(), capture_output=True,
                              env=child_env(LISP_VIDEOLOG="1"), timeout=WAIT_LIMIT)

    def test_a_closed_descriptor_is_not_given_to_a_file(self) -> None:
        for redirection in (">&-", "2>&-", ">&- 2>&-"):
            with self.subTest(redirection):
                r = self.run_closed(redirection)
                self.assertEqual(r.returncode, 0)
                self.assertEqual(Path(self.dir, "out.txt").read_bytes(), b"data")


class LostOutput(WorkDir):
    # Prints to a file port, then a result far longer than a pipe holds, then more to the port.
    PROGRAM = ("(defun numbers (n) (prog (l) l1 (cond ((= n 0) (return l))) "
               "(setq l (cons n l)) (setq n (- n 1)) (go l1)))\n"
               "(setq p (fileopen 'out.txt 'w))\n"
               "(patom 'data p)\n"
               "(numbers 40000)\n"
               "(patom 'later p)\n")

    def test_a_broken_pipe_ends_the_program_with_the_files_flushed(self) -> None:
        Path(self.dir, "prog.l").write_text(self.PROGRAM)
        with open(os.path.join(self.dir, "prog.l"), "rb") as program:
            proc = subprocess.Popen([OPTIONS.binary], cwd=self.dir, env=child_env(),
                                    stdin=program, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)
            # The reader leaves once the port has been printed to, before the long result.
            head = b""
            while b"-->data\n-->" not in head:
                chunk = os.read(proc.stdout.fileno(), 1)
                self.assertTrue(chunk, head)
                head += chunk
            proc.stdout.close()
            status = proc.wait(WAIT_LIMIT)
        self.assertEqual(status, 0)
        # The program ended at the lost output: what it printed to the file before is there,
        # and nothing after.
        self.assertEqual(Path(self.dir, "out.txt").read_bytes(), b"data")

    def test_a_write_beyond_the_file_size_limit_is_an_output_error(self) -> None:
        limit = 16 * 1024

        def preexec() -> None:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.getrlimit(
                resource.RLIMIT_FSIZE)[1]))

        program = ("(setq p (fileopen 'first.txt 'w))\n(patom 'first p)\n"
                   "(setq q (fileopen 'second.txt 'w))\n"
                   "(prog (i) (setq i 0) l (cond ((= i 7000) (return i))) "
                   "(patom '|0123456789| q) (setq i (+ i 1)) (go l))\n"
                   "(car '(done))\n")
        r = run([], self.dir, program.encode(), preexec_fn=preexec)
        self.assertEqual(r.returncode, 0)
        self.assertTrue(r.stdout.endswith(b"-->7000\n-->done\n-->"), r.stdout[-100:])
        self.assertEqual(Path(self.dir, "first.txt").read_bytes(), b"first")
        self.assertEqual(Path(self.dir, "second.txt").stat().st_size, limit)


class NonBlockingInput(WorkDir):
    def test_a_non_blocking_standard_input_is_waited_for(self) -> None:
        read_end, write_end = os.pipe()
        flags = fcntl.fcntl(read_end, fcntl.F_GETFL)
        fcntl.fcntl(read_end, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        proc = subprocess.Popen([OPTIONS.binary], cwd=self.dir, env=child_env(), stdin=read_end,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        os.close(read_end)
        out = b""
        # Nothing is written before the first prompt, so the first read finds no input.
        while not out.endswith(b"-->"):
            chunk = os.read(proc.stdout.fileno(), 4096)
            self.assertTrue(chunk, out)
            out += chunk
        os.write(write_end, b"(car '(a b))\n")
        os.close(write_end)
        rest, _ = proc.communicate(timeout=WAIT_LIMIT)
        self.assertEqual(proc.returncode, 0)
        self.assertEqual(rest, b"a\n-->")


class BreaksAtTheEnd(WorkDir):
    def test_breaks_while_the_program_ends_never_kill_it(self) -> None:
        """Breaks are sent without pause from the end of the input until the process is
        gone; it must always end with status 0, never by the signal."""
        for i in range(OPTIONS.exit_runs):
            proc = subprocess.Popen([OPTIONS.binary], cwd=self.dir, env=child_env(),
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.DEVNULL)
            out = b""
            while STARTUP_END not in out:
                chunk = os.read(proc.stdout.fileno(), 4096)
                self.assertTrue(chunk, out)
                out += chunk
            proc.stdin.close()
            while proc.poll() is None:
                try:
                    proc.send_signal(signal.SIGINT)
                except ProcessLookupError:
                    break
            proc.stdout.read()
            proc.stdout.close()
            self.assertEqual(proc.wait(), 0, f"run {i}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--exit-runs", type=int, default=200)
    args, rest = parser.parse_known_args()
    OPTIONS.binary = os.path.abspath(args.binary)
    OPTIONS.exit_runs = args.exit_runs
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
