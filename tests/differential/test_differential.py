#!/usr/bin/env python3
"""Self-test of the differential check's own machinery: the form splitter that feeds the
benchmark programs to the console, the comparison and its stress mode, the choice of
sessions for the slow builds, and a record-then-check round trip with a stand-in binary."""

from __future__ import annotations

import io
import os
import stat
import sys
import tarfile
import tempfile
import unittest
from pathlib import Path
from unittest import mock

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import differential  # noqa: E402
import sessions  # noqa: E402
from sessions import Session  # noqa: E402


class TopLevelForms(unittest.TestCase):
    def test_forms_are_split_as_written(self):
        cases = [
            ("(a b)\n(c)\n", ["(a b)", "(c)"]),
            ("; a comment (with a paren\n(f) ; more\n(g (h))", ["(f)", "(g (h))"]),
            ("(setq x '|a ) name|)\n'(q r)\n", ["(setq x '|a ) name|)", "'(q r)"]),
            ("size\n(print size)", ["size", "(print size)"]),
        ]
        for text, forms in cases:
            with self.subTest(text=text):
                self.assertEqual(sessions.top_level_forms(text), forms)

    def test_every_benchmark_program_splits_into_whole_forms(self):
        for path in sorted((sessions.ROOT / "bench" / "lisp86").glob("*.l")):
            with self.subTest(program=path.name):
                forms = sessions.top_level_forms(path.read_text())
                self.assertEqual(forms[-1], "(exit)")
                for form in forms:
                    self.assertEqual(form.count("("), form.count(")"), form)


class Compare(unittest.TestCase):
    STATS = "--- gc=1 times, cons=5%, alpha=14%, heap=5% ---\n"

    def golden(self, out, status=0, err=""):
        return ["key", status, out, err]

    def run_result(self, out, status=0, err=b""):
        return {"status": status, "stdout": out, "stderr": err, "seconds": 0.0}

    def test_differences_are_found_in_each_stream_and_the_status(self):
        golden = self.golden("-->a\n" + self.STATS, 0, "note\n")
        cases = [
            (self.run_result(b"-->a\n" + self.STATS.encode(), 0, b"note\n"), []),
            (self.run_result(b"-->b\n" + self.STATS.encode(), 0, b"note\n"), ["stdout"]),
            (self.run_result(b"-->a\n" + self.STATS.encode(), 0, b""), ["stderr"]),
            (self.run_result(b"-->a\n" + self.STATS.encode(), 2, b"note\n"), ["exit status"]),
            (self.run_result(b"-->a\n" + self.STATS.encode(), "timeout", b"note\n"),
             ["exit status"]),
        ]
        for result, expected in cases:
            with self.subTest(result=result):
                problems = differential.compare("s", golden, result)
                heads = [p for p in problems if p.startswith("DIFF")]
                self.assertEqual(len(heads), len(expected), problems)
                for head, word in zip(heads, expected):
                    self.assertIn(word, head)

    def test_stress_mode_ignores_only_the_statistics_lines(self):
        golden = self.golden("-->a\n" + self.STATS + "-->")
        other_stats = b"-->a\n--- gc=0 times, cons=1%, alpha=13%, heap=5% ---\n-->"
        self.assertTrue(differential.compare("s", golden, self.run_result(other_stats)))
        self.assertEqual(differential.compare("s", golden, self.run_result(other_stats),
                                              stress=True), [])
        changed = b"-->b\n--- gc=0 times, cons=1%, alpha=13%, heap=5% ---\n-->"
        self.assertTrue(differential.compare("s", golden, self.run_result(changed),
                                             stress=True))


class Selection(unittest.TestCase):
    def test_stress_mode_takes_small_memory_without_memory_figures(self):
        cases = [
            (Session("a", env={"LISP_BLOCKS": "3"}, stdin=b"(car '(a))\n"), True),
            (Session("b", stdin=b"(car '(a))\n"), False),
            (Session("c", env={"LISP_BLOCKS": "50"}, stdin=b"(car '(a))\n"), False),
            (Session("d", env={"LISP_BLOCKS": "3"}, stdin=b"(memstat)\n"), False),
            (Session("e", env={"LISP_BLOCKS": "3"}, files=[("f.l", b"(oblist)")]), False),
            (Session("f", env={"LISP_BLOCKS": "3"}, stdin=b"(gensym)\n"), True),
            (Session("g", env={"LISP_BLOCKS": "3"}, stdin=b"'g00001 (gensym)\n"), False),
            (Session("h", env={"LISP_BLOCKS": "3"}, no_stress=True), False),
        ]
        for session, expected in cases:
            with self.subTest(session=session.name):
                self.assertEqual(differential.stress_comparable(session), expected)

    def test_subset_is_fixed_and_about_one_in_n(self):
        names = [f"fuzz/{i:04x}/default" for i in range(2000)]
        chosen = [n for n in names if differential.in_subset(n, 4)]
        self.assertEqual(chosen, [n for n in names if differential.in_subset(n, 4)])
        self.assertTrue(350 < len(chosen) < 650, len(chosen))
        self.assertEqual(len([n for n in names if differential.in_subset(n, 1)]), 2000)

    def test_the_key_follows_every_part_of_the_input(self):
        base = Session("s", ["+s"], {"LISP_BLOCKS": "3"}, [("f.l", b"x")], b"(a)", None)
        variants = [Session("s", [], {"LISP_BLOCKS": "3"}, [("f.l", b"x")], b"(a)", None),
                    Session("s", ["+s"], {"LISP_BLOCKS": "4"}, [("f.l", b"x")], b"(a)", None),
                    Session("s", ["+s"], {"LISP_BLOCKS": "3"}, [("f.l", b"y")], b"(a)", None),
                    Session("s", ["+s"], {"LISP_BLOCKS": "3"}, [("f.l", b"x")], None, None),
                    Session("s", ["+s"], {"LISP_BLOCKS": "3"}, [("f.l", b"x")], b"(a)", 64)]
        for v in variants:
            self.assertNotEqual(v.key(), base.key())

    def test_the_snapshot_archive_holds_its_inputs_byte_for_byte(self):
        inputs = [("b", b"(car 'x)\n"), ("a", bytes(range(256)))]
        data = sessions.snapshot_bytes(inputs)
        self.assertEqual(data, sessions.snapshot_bytes(list(reversed(inputs))))
        with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
            read = sorted((m.name, tar.extractfile(m).read()) for m in tar.getmembers())
        self.assertEqual(read, sorted(inputs))


class RoundTrip(unittest.TestCase):
    """Records from a stand-in interpreter and checks it, then a changed one."""

    SCRIPT = "#!/bin/sh\ncat\necho \"$LISP_BLOCKS $*\"\necho err >&2\nexit {status}\n"

    def binary(self, directory, status):
        path = os.path.join(directory, f"lisp-{status}")
        Path(path).write_text(self.SCRIPT.format(status=status))
        os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
        return path

    def test_record_then_check(self):
        table = [Session("one", ["+s"], {"LISP_BLOCKS": "3"}, stdin=b"(a)\n"),
                 Session("two", [], stdin=None)]
        with tempfile.TemporaryDirectory() as d:
            golden = Path(d) / "golden.json.gz"
            with mock.patch.object(differential, "GOLDEN", golden), \
                    mock.patch.object(differential.session_table, "all_sessions",
                                      return_value=(table, [])), \
                    mock.patch("sys.stdout", new_callable=io.StringIO) as out:
                same, changed = self.binary(d, 0), self.binary(d, 3)
                self.assertEqual(differential.main(["--binary", same, "--record",
                                                    "--reference", "abc"]), 0)
                self.assertEqual(differential.main(["--binary", same]), 0)
                self.assertIn("2 sessions compared with the reference abc", out.getvalue())
                self.assertEqual(differential.main(["--binary", changed]), 1)
                self.assertIn("DIFF one: exit status 3, reference 0", out.getvalue())
                table[0].stdin = b"(b)\n"
                self.assertEqual(differential.main(["--binary", same]), 0)
                self.assertIn("NOT COMPARED (input changed since the recording): one",
                              out.getvalue())
                self.assertEqual(differential.main(["--binary", same, "--strict"]), 1)


if __name__ == "__main__":
    unittest.main()
