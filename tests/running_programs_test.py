#!/usr/bin/env python3
"""Running lisp86 programs from outside: an executable file whose first line is the interpreter
line `#!/usr/bin/env -S lisp86 --script`, run as a command of its own with lisp86 on the PATH,
and the start-up file that an interactive session (standard input a terminal) reads first.

Usage: running_programs_test.py --binary BINARY
"""

from __future__ import annotations

import argparse
import os
import pty
import stat
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

BINARY = ""

PROGRAM = """#!/usr/bin/env -S lisp86 --script
; prints its words, then the sum of the numbers on standard input
(print argv)
(patom '|
|)
(print (prog (x sum)
             (setq sum 0)
        again
             (setq x (read))
             (cond ((null x) (return sum)))
             (setq sum (+ sum x))
             (go again)))
(cond ((eq (car argv) 'fail) (car 'oops)))
"""


class ExecutableScriptTests(unittest.TestCase):
    def setUp(self) -> None:
        self.dir = tempfile.TemporaryDirectory(prefix="lisp86-exec-")
        work = Path(self.dir.name)
        (work / "bin").mkdir()
        os.symlink(os.path.abspath(BINARY), work / "bin" / "lisp86")
        self.program = work / "sum.l"
        self.program.write_text(PROGRAM)
        self.program.chmod(self.program.stat().st_mode | stat.S_IXUSR)
        self.env = dict(os.environ, PATH=f"{work / 'bin'}:{os.environ.get('PATH', '')}")
        self.work = work

    def tearDown(self) -> None:
        self.dir.cleanup()

    def run_program(self, *words: str, stdin: bytes = b"") -> subprocess.CompletedProcess:
        return subprocess.run([str(self.program), *words], input=stdin, capture_output=True,
                              cwd=self.work, env=self.env, timeout=30)

    def test_runs_as_a_command_with_its_words_and_input(self) -> None:
        run = self.run_program("a b", "7", stdin=b"1 2\n3.5\n")
        self.assertEqual(run.stdout, b"(|a b| 7)\n6.500000")
        self.assertEqual(run.stderr, b"")
        self.assertEqual(run.returncode, 0)

    def test_an_error_goes_to_stderr_with_status_1(self) -> None:
        run = self.run_program("fail", stdin=b"")
        self.assertEqual(run.stdout, b"(fail)\n0")
        self.assertTrue(run.stderr.startswith(
            b"--- error evaluating built in function [car] ---\n"
            + str(self.program).encode() + b":13: error in the form that starts here\n"),
            run.stderr)
        self.assertEqual(run.returncode, 1)

    def test_output_into_a_closed_pipe_reader_keeps_status(self) -> None:
        # The program's output through a pipe to another command, as in a shell pipeline.
        run = subprocess.run(f"'{self.program}' x </dev/null | cat", shell=True,
                             capture_output=True, cwd=self.work, env=self.env, timeout=30)
        self.assertEqual(run.stdout, b"(x)\n0")
        self.assertEqual(run.returncode, 0)


def run_on_terminal(env: dict[str, str], cwd: Path, typed: bytes) -> bytes:
    """Runs lisp86 with its standard input on a pseudo-terminal (and the line editor off),
    types the lines, then end of input, and returns what it printed on standard output."""
    master, slave = pty.openpty()
    proc = subprocess.Popen([BINARY], stdin=slave, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, cwd=cwd, env=env)
    os.close(slave)
    os.write(master, typed + b"\x04\x04\x04")
    try:
        out, _ = proc.communicate(timeout=30)
    finally:
        os.close(master)
    return out


class StartupFileTests(unittest.TestCase):
    def setUp(self) -> None:
        self.dir = tempfile.TemporaryDirectory(prefix="lisp86-init-")
        self.home = Path(self.dir.name)
        (self.home / ".lisp86rc").write_text("(setq from-rc 'home)\n")
        (self.home / "other.l").write_text("(setq from-rc 'other)\n")
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("LISP")}
        self.env.update(HOME=str(self.home), LISP_EDIT="0", TERM="dumb")

    def tearDown(self) -> None:
        self.dir.cleanup()

    def session(self, **settings: str) -> bytes:
        return run_on_terminal(dict(self.env, **settings), self.home, b"from-rc\n")

    def test_which_file_a_terminal_session_reads(self) -> None:
        cases = [({}, b"-->home\n"),
                 ({"LISP_INIT": str(self.home / "other.l")}, b"-->other\n"),
                 ({"LISP%INIT": str(self.home / "other.l"), "LISP_INIT": "0"}, b"-->other\n"),
                 ({"LISP_INIT": "0"}, b"--- unbound atom [from-rc] ---"),
                 ({"LISP_INIT": ""}, b"--- unbound atom [from-rc] ---"),
                 ({"LISP_INIT": str(self.home / "missing.l")}, b"--- unbound atom [from-rc] ---")]
        for settings, expected in cases:
            with self.subTest(settings=settings):
                self.assertIn(expected, self.session(**settings))

    def test_an_error_in_the_file_leads_to_the_error_level(self) -> None:
        (self.home / ".lisp86rc").write_text("(setq from-rc 'half)\n(car 5)\n(setq from-rc 'all)\n")
        out = self.session()
        self.assertIn(b"--- error evaluating built in function [car] ---\ner>half\n", out)

    def test_piped_input_never_reads_it(self) -> None:
        run = subprocess.run([BINARY], input=b"from-rc\n", capture_output=True, cwd=self.home,
                             env=self.env, timeout=30)
        self.assertIn(b"--- unbound atom [from-rc] ---", run.stdout)

    def test_a_script_never_reads_it(self) -> None:
        (self.home / "prog.l").write_text("(print (boundp 'from-rc))\n")
        master, slave = pty.openpty()
        try:
            run = subprocess.run([BINARY, "--script", "prog.l"], stdin=slave, capture_output=True,
                                 cwd=self.home, env=self.env, timeout=30)
        finally:
            os.close(slave)
            os.close(master)
        self.assertEqual(run.stdout, b"nil")


def main() -> int:
    global BINARY
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    opts, rest = parser.parse_known_args()
    BINARY = os.path.abspath(opts.binary)
    if not os.access(BINARY, os.X_OK):
        print(f"error: {BINARY} is not executable", file=sys.stderr)
        return 2
    if not Path("/usr/bin/env").exists():
        return 77
    result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
