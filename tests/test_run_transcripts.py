#!/usr/bin/env python3
"""Self-test of the transcript runner: parsing of .t files, and running cases against a
small stand-in program to show that passes pass and every kind of mismatch fails."""

from __future__ import annotations

import io
import os
import signal
import stat
import sys
import tempfile
import textwrap
import unittest
from contextlib import redirect_stderr, redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_transcripts as rt  # noqa: E402


def parse(text: str | bytes) -> list[rt.Case]:
    data = text.encode("utf-8") if isinstance(text, str) else text
    return rt.parse_transcript(data, "sample.t")


BANNER = (b"lisp86 version 0.1\nWait..\x08\x08\x08\x08\x08\x08"
          b"Lisp up with 814000 bytes free, 25% alpha, 15% heap.\n")


class BlockSplitting(unittest.TestCase):
    def test_cases_and_blocks_are_separated(self) -> None:
        cases = parse(textwrap.dedent("""\
            # comment before the first case

            ### first
            @@ args +s foo.l
            @@ env LISP_ALPH=30
            @@ file foo.l
            (setq a 1)
            @@ in
            (car '(a b))
            @@ out
            -->a
            -->
            ### second
            @@ in
            x
            @@ out
            y
            """))
        self.assertEqual([c.name for c in cases], ["first", "second"])
        first, second = cases
        self.assertEqual(first.args, ["+s", "foo.l"])
        self.assertEqual(first.env, {"LISP_ALPH": "30"})
        self.assertEqual(first.files, [("foo.l", b"(setq a 1)")])
        self.assertEqual(first.stdin, b"(car '(a b))")
        self.assertEqual(first.out, b"-->a\n-->")
        self.assertEqual(first.lineno, 3)
        self.assertEqual(second.stdin, b"x")
        self.assertEqual(second.out, b"y")
        self.assertEqual(second.lineno, 13)

    def test_block_keeps_lines_that_look_like_comments(self) -> None:
        (case,) = parse("### c\n@@ out\n# not a comment\n\n## nor this\n-->\n")
        self.assertEqual(case.out, b"# not a comment\n\n## nor this\n-->")

    def test_at_signs_without_space_stay_in_block(self) -> None:
        (case,) = parse("### c\n@@ out\n@@x\n###x\n")
        self.assertEqual(case.out, b"@@x\n###x")

    def test_default_stdin_is_empty(self) -> None:
        (case,) = parse("### c\n@@ out\n-->")
        self.assertEqual(case.stdin, b"")

    def test_several_files_with_directories(self) -> None:
        (case,) = parse("### c\n@@ file a.l\n1\n@@ file lib/b.l\n2\n\n@@ out\n")
        self.assertEqual(case.files, [("a.l", b"1"), ("lib/b.l", b"2\n")])

    def test_other_directives(self) -> None:
        (case,) = parse("### c\n@@ no-stress\n@@ ulimit-s 512\n@@ sigint 0.5\n"
                        "@@ sigint 1\n@@ timeout 3\n@@ status 2\n@@ env EMPTY=\n"
                        "@@ env SPACED=a b\n@@ out\n")
        self.assertTrue(case.no_stress)
        self.assertEqual(case.stack_kb, 512)
        self.assertEqual(case.sigints, [0.5, 1.0])
        self.assertEqual(case.timeout, 3.0)
        self.assertEqual(case.effective_timeout(stress=True), 30.0)
        self.assertEqual(case.effective_timeout(stress=False, slow=4), 12.0)
        self.assertEqual(case.effective_timeout(stress=True, slow=2), 60.0)
        self.assertEqual(case.status, 2)
        self.assertEqual(case.env, {"EMPTY": "", "SPACED": "a b"})

    def test_carriage_return_is_data(self) -> None:
        (case,) = parse(b"### c\n@@ out\na\r\nb\r\n")
        self.assertEqual(case.out, b"a\r\nb\r")


class FinalNewline(unittest.TestCase):
    def test_last_line_break_is_not_part_of_block(self) -> None:
        (case,) = parse("### c\n@@ out\n-->\n")
        self.assertEqual(case.out, b"-->")

    def test_empty_line_gives_final_newline(self) -> None:
        (case,) = parse("### c\n@@ out\n-->\n\n")
        self.assertEqual(case.out, b"-->\n")

    def test_two_empty_lines_give_two_newlines(self) -> None:
        first, second = parse("### c\n@@ out\nx\n\n\n### d\n@@ out\n")
        self.assertEqual(first.out, b"x\n\n")
        self.assertEqual(second.out, b"")

    def test_missing_newline_at_end_of_file(self) -> None:
        (case,) = parse("### c\n@@ out\n-->")
        self.assertEqual(case.out, b"-->")

    def test_empty_block(self) -> None:
        (case,) = parse("### c\n@@ in\n@@ out\n")
        self.assertEqual(case.stdin, b"")
        self.assertEqual(case.out, b"")

    def test_rule_applies_to_every_block(self) -> None:
        (case,) = parse("### c\n@@ file f\nA\n\n@@ in\nB\n@@ startup\nS\n\n@@ err\nE\n@@ out\nO\n")
        self.assertEqual(case.files, [("f", b"A\n")])
        self.assertEqual(case.stdin, b"B")
        self.assertEqual(case.startup, b"S\n")
        self.assertEqual(case.err, b"E")
        self.assertEqual(case.out, b"O")


class Escapes(unittest.TestCase):
    def test_named_escapes(self) -> None:
        self.assertEqual(rt.decode_escapes(b"a<BS>b<NUL>c"), b"a\x08b\x00c")

    def test_hex_escapes(self) -> None:
        self.assertEqual(rt.decode_escapes(b"<xE1><x0a><x00><xff>"), b"\xe1\n\x00\xff")

    def test_not_escapes(self) -> None:
        for text in (b"<bs>", b"<nul>", b"<x1>", b"<xG0>", b"<X41>", b"<BS", b"< BS>", b"<TAB>"):
            self.assertEqual(rt.decode_escapes(text), text)

    def test_escapes_do_not_combine(self) -> None:
        self.assertEqual(rt.decode_escapes(b"<x3C>BS>"), b"<BS>")

    def test_escapes_in_blocks(self) -> None:
        (case,) = parse("### c\n@@ in\nx<BS>y\n@@ out\n<NUL><x41>\n")
        self.assertEqual(case.stdin, b"x\x08y")
        self.assertEqual(case.out, b"\x00A")

    def test_non_ascii_bytes_survive(self) -> None:
        (case,) = parse(b"### c\n@@ out\n\xc3\xa0 \x85\xa0\xff\n")
        self.assertEqual(case.out, b"\xc3\xa0 \x85\xa0\xff")


class ExpectedOutput(unittest.TestCase):
    def test_default_startup_text(self) -> None:
        self.assertEqual(rt.DEFAULT_STARTUP, BANNER)
        (case,) = parse("### c\n@@ out\n-->")
        self.assertEqual(case.expected_stdout(), BANNER + b"-->")

    def test_startup_block_replaces_default(self) -> None:
        (case,) = parse("### c\n@@ startup\nhello\n\n@@ out\n-->")
        self.assertEqual(case.expected_stdout(), b"hello\n-->")

    def test_lisp_variables_are_not_inherited(self) -> None:
        (case,) = parse("### c\n@@ env LISP_ALPH=30\n@@ out\n")
        env = rt.child_env(case, {"LISPDIR": "/x", "LISP_HEAP": "5", "PATH": "/bin",
                                  "XLISP": "kept"})
        self.assertEqual(env, {"PATH": "/bin", "XLISP": "kept", "LISP_ALPH": "30"})


class ParseErrors(unittest.TestCase):
    def assert_error(self, text: str, line: int) -> None:
        with self.assertRaises(rt.ParseError) as caught:
            parse(text)
        self.assertEqual(caught.exception.lineno, line, str(caught.exception))

    def test_errors(self) -> None:
        self.assert_error("", 1)                                   # no cases
        self.assert_error("# only a comment\n", 1)
        self.assert_error("stray\n### c\n@@ out\n", 1)
        self.assert_error("@@ in\n### c\n@@ out\n", 1)
        self.assert_error("### c\n@@ in\n", 1)                     # no out block
        self.assert_error("### c\n@@ frobnicate\n@@ out\n", 2)
        self.assert_error("### c\n@@ args a\nstray\n@@ out\n", 3)
        self.assert_error("### c\n@@ out\n@@ out\n", 3)
        self.assert_error("### c\n@@ out\n### c\n@@ out\n", 3)     # duplicate name
        self.assert_error("### \n@@ out\n", 1)
        self.assert_error("### c\n@@ in x\n@@ out\n", 2)
        self.assert_error("### c\n@@ file\n@@ out\n", 2)
        self.assert_error("### c\n@@ file /etc/x\n@@ out\n", 2)
        self.assert_error("### c\n@@ file ../x\n@@ out\n", 2)
        self.assert_error("### c\n@@ env NOVALUE\n@@ out\n", 2)
        self.assert_error("### c\n@@ ulimit-s lots\n@@ out\n", 2)
        self.assert_error("### c\n@@ ulimit-s 0\n@@ out\n", 2)
        self.assert_error("### c\n@@ sigint soon\n@@ out\n", 2)
        self.assert_error("### c\n@@ timeout 0\n@@ out\n", 2)
        self.assert_error("### c\n@@ status 300\n@@ out\n", 2)


FAKE_PROGRAM = r'''
import os, resource, signal, sys, time
out = sys.stdout.buffer
out.write(b"lisp86 version 0.1\nWait.." + b"\x08" * 6
          + b"Lisp up with 814000 bytes free, 25% alpha, 15% heap.\n")
out.flush()
mode = sys.argv[1] if len(sys.argv) > 1 else "echo"
if mode == "echo":
    data = sys.stdin.buffer.read()
    for line in data.split(b"\n") if data else []:
        out.write(b"-->" + line + b"\n")
    out.write(b"-->")
elif mode == "args":
    out.write(" ".join(sys.argv[2:]).encode())
elif mode == "env":
    out.write(os.environ.get(sys.argv[2], "<unset>").encode())
elif mode == "cat":
    out.write(open(sys.argv[2], "rb").read())
elif mode == "listdir":
    out.write(" ".join(sorted(os.listdir("."))).encode())
elif mode == "stack":
    out.write(str(resource.getrlimit(resource.RLIMIT_STACK)[0] // 1024).encode())
elif mode == "fail":
    sys.stderr.write("boom\n")
    sys.exit(3)
elif mode == "segv":
    out.flush()
    os.kill(os.getpid(), signal.SIGSEGV)
elif mode == "sigint":
    caught = []
    signal.signal(signal.SIGINT, lambda number, frame: caught.append(number))
    signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGINT})
    data = sys.stdin.buffer.read()
    out.write(b"interrupted %d; read " % len(caught) + data)
elif mode == "hang":
    time.sleep(3600)
'''


class Running(unittest.TestCase):
    def setUp(self) -> None:
        self.tmp = tempfile.TemporaryDirectory()
        self.binary = os.path.join(self.tmp.name, "fake-lisp")
        with open(self.binary, "w") as f:
            f.write(f"#!{sys.executable}\n{FAKE_PROGRAM}")
        os.chmod(self.binary, stat.S_IRWXU)

    def tearDown(self) -> None:
        self.tmp.cleanup()

    def outcome(self, text: str, stress: bool = False) -> rt.Result:
        (case,) = parse(text)
        return rt.run_case(case, self.binary, stress)

    def assert_passes(self, text: str) -> None:
        result = self.outcome(text)
        self.assertEqual(result.outcome, "pass", "\n".join(result.problems))

    def assert_fails(self, text: str, message: str, stress: bool = False) -> rt.Result:
        result = self.outcome(text, stress)
        self.assertEqual(result.outcome, "fail")
        self.assertIn(message, "\n".join(result.problems))
        return result

    def test_matching_output_passes(self) -> None:
        self.assert_passes("### c\n@@ in\n(car '(a b))\n@@ out\n-->(car '(a b))\n-->\n")

    def test_different_output_fails_with_diff(self) -> None:
        result = self.assert_fails("### c\n@@ in\nx\n@@ out\n-->y\n-->\n", "stdout differs")
        text = "\n".join(result.problems)
        self.assertIn("-->y\\n", text)
        self.assertIn("+-->x\\n", text)

    def test_missing_final_newline_is_a_difference(self) -> None:
        self.assert_fails("### c\n@@ out\n-->\n\n", "stdout differs")

    def test_wrong_startup_text_fails(self) -> None:
        self.assert_fails("### c\n@@ startup\nother\n@@ out\n-->\n", "stdout differs")

    def test_args_env_and_files(self) -> None:
        self.assert_passes("### c\n@@ args args +s foo.l\n@@ out\n+s foo.l\n")
        self.assert_passes("### c\n@@ args env LISP_X\n@@ env LISP_X=set here\n"
                           "@@ out\nset here\n")
        self.assert_passes("### c\n@@ args cat lib/foo.l\n@@ file lib/foo.l\n(a)<BS>\n\n"
                           "@@ out\n(a)<BS>\n\n")

    def test_library_beside_the_binary_is_shown_as_placeholder(self) -> None:
        lib = os.path.join(self.tmp.name, "lib")
        self.assert_passes(f"### c\n@@ args args [{lib}/control.l] [{lib}/pp.l]\n"
                           "@@ out\n[<LIB>/control.l] [<LIB>/pp.l]\n")
        self.assert_fails(f"### c\n@@ args args {lib}/control.l\n"
                          f"@@ out\n{lib}/control.l\n", "stdout differs")

    def test_inherited_lisp_variables_are_removed(self) -> None:
        os.environ["LISP_SELFTEST"] = "leaked"
        try:
            self.assert_passes("### c\n@@ args env LISP_SELFTEST\n@@ out\n<unset>\n")
        finally:
            del os.environ["LISP_SELFTEST"]

    def test_each_case_has_a_fresh_directory(self) -> None:
        cases = parse("### a\n@@ args listdir\n@@ file one\n@@ out\none\n"
                      "### b\n@@ args listdir\n@@ file two\n@@ out\ntwo\n")
        for case in cases:
            result = rt.run_case(case, self.binary)
            self.assertEqual(result.outcome, "pass", "\n".join(result.problems))

    def test_stack_limit(self) -> None:
        self.assert_passes("### c\n@@ args stack\n@@ ulimit-s 4096\n@@ out\n4096\n")

    def test_exit_status(self) -> None:
        self.assert_fails("### c\n@@ args fail\n@@ out\n", "exit status 3, expected 0")
        self.assert_passes("### c\n@@ args fail\n@@ status 3\n@@ out\n")

    def test_stderr_is_compared_only_when_given(self) -> None:
        self.assert_passes("### c\n@@ args fail\n@@ status 3\n@@ err\nboom\n\n@@ out\n")
        self.assert_fails("### c\n@@ args fail\n@@ status 3\n@@ err\nbang\n\n@@ out\n",
                          "stderr differs")

    def test_death_by_signal_fails(self) -> None:
        self.assert_fails("### c\n@@ args segv\n@@ out\n", "killed by SIGSEGV")

    def test_hanging_program_is_stopped(self) -> None:
        self.assert_fails("### c\n@@ args hang\n@@ timeout 0.5\n@@ out\n", "timed out")

    def test_stdin_stays_open_until_sigint_was_sent(self) -> None:
        # SIGINT is blocked here and so in the child until it has set up its handler,
        # which makes the signal's arrival certain however fast or slow the child starts.
        old = signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGINT})
        try:
            self.assert_passes("### c\n@@ args sigint\n@@ sigint 0.2\n@@ in\n(a)\n"
                               "@@ out\ninterrupted 1; read (a)\n")
        finally:
            signal.pthread_sigmask(signal.SIG_SETMASK, old)

    def test_wrapper_runs_the_binary(self) -> None:
        # The wrapper puts its own mark before the binary's output, then runs the binary with
        # the case's arguments.
        wrapper = os.path.join(self.tmp.name, "wrap")
        with open(wrapper, "w") as f:
            f.write(f"#!{sys.executable}\nimport os, sys\nsys.stdout.write('wrapped ')\n"
                    "sys.stdout.flush()\nos.execv(sys.argv[1], sys.argv[1:])\n")
        os.chmod(wrapper, stat.S_IRWXU)
        (case,) = parse("### c\n@@ args args x y\n@@ startup\n@@ out\nnot checked\n")
        run = rt.execute(case, self.binary, wrapper=[wrapper])
        self.assertTrue(run.stdout.startswith(b"wrapped lisp86 version 0.1\n"), run.stdout)
        self.assertTrue(run.stdout.endswith(b"heap.\nx y"), run.stdout)

    def test_slow_stretches_the_timeout(self) -> None:
        result = self.assert_fails("### c\n@@ args hang\n@@ timeout 0.2\n@@ out\n", "timed out")
        self.assertIn("timed out after 0.2 s", "\n".join(result.problems))
        (case,) = parse("### c\n@@ args hang\n@@ timeout 0.2\n@@ out\n")
        slow = rt.run_case(case, self.binary, slow=3)
        self.assertIn("timed out after 0.6 s", "\n".join(slow.problems))

    def test_no_stress_cases_are_skipped_under_stress(self) -> None:
        text = "### c\n@@ no-stress\n@@ out\nnot what it prints\n"
        self.assertEqual(self.outcome(text, stress=True).outcome, "skip")
        self.assertEqual(self.outcome(text, stress=False).outcome, "fail")

    def test_main_reports_and_sets_exit_status(self) -> None:
        path = os.path.join(self.tmp.name, "two.t")
        with open(path, "w") as f:
            f.write("### good\n@@ out\n-->\n### bad\n@@ out\nnope\n")
        captured = io.StringIO()
        with redirect_stdout(captured), redirect_stderr(io.StringIO()):
            status = rt.main(["--binary", self.binary, path])
        self.assertEqual(status, 1)
        self.assertIn("FAIL " + path + ":4: bad", captured.getvalue())
        self.assertIn("2 cases, 1 failed, 0 skipped", captured.getvalue())

        captured = io.StringIO()
        with redirect_stdout(captured), redirect_stderr(io.StringIO()):
            status = rt.main(["--binary", self.binary, "-k", "goo", path])
        self.assertEqual(status, 0)
        self.assertIn("1 cases, 0 failed, 0 skipped", captured.getvalue())


if __name__ == "__main__":
    unittest.main()
