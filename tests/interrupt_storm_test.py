#!/usr/bin/env python3
"""Break-key tests of lisp86 that need a live session: a storm of SIGINTs at random moments
while the interpreter evaluates, loads a file, reads from a port and prints, after which the
session must still work and (gc) and (memstat) must still answer; and a circular list printed
at the console, which only the break key can stop.

Usage: interrupt_storm_test.py [--seed N] [--signals N] --binary BINARY

The moments are random but come from a seed (printed on failure), so a failing storm can be
replayed; what is checked never depends on when exactly a signal arrived.
"""

from __future__ import annotations

import argparse
import os
import random
import re
import sys
import tempfile
import threading
import time
import unittest
from pathlib import Path

from piped_session import PipedSession

OPTIONS = argparse.Namespace(binary=None, seed=None, signals=50)
STARTUP_END = b"heap.\n"
PROMPT = re.compile(rb"-->|er>")
WAIT_LIMIT = 120.0        # seconds for anything the interpreter is asked to do

# A small memory keeps every collection cheap, also in the collector stress mode.
ENV = {"LISP_BLOCKS": "10"}
# A program of many small expressions, loaded again and again.
LOADED = "".join(f"(setq v{i % 50} (list {i} 'a 'b (+ {i} 1)))\n" for i in range(1000))
# Expressions to read from a port.
DATA = "".join(f"(item {i} (x y z) |name {i}|)\n" for i in range(1000))

SETUP = [
    "(setq port nil)",
    "(defun numbers (n) (prog (l) l1 (cond ((= n 0) (return l))) (setq l (cons n l)) "
    "(setq n (- n 1)) (go l1)))",
    "(length (setq big (numbers 1000)))",
]
# Each round is one of these; none leaves anything that the next one could trip over when it
# is interrupted half way: the port of an interrupted read is closed by the next read.
WORK = [
    "(prog (i) (setq i 0) l (cond ((= i 20000) (return i))) (setq i (+ i 1)) (go l))",
    "(load 'loaded)",
    "(prog (x n) (cond ((portp port) (close port))) (setq port (fileopen 'data.l 'r)) "
    "(setq n 0) l (setq x (read port 'end)) (cond ((eq x 'end) (return n))) (setq n (+ n 1)) "
    "(go l))",
    "big",
    "(length (append big big))",
]


class Session(PipedSession):
    """The interpreter on pipes, counting the prompts as its standard output arrives."""

    def __init__(self, workdir: str, env_extra: dict[str, str] | None = None):
        env = {k: v for k, v in os.environ.items() if not k.startswith("LISP")}
        env.update(env_extra or {})
        self.prompt_count = 0     # prompts in out up to scan_pos
        self.scan_pos = 0
        super().__init__([OPTIONS.binary], workdir, env, WAIT_LIMIT)
        self.wait_for(lambda: self.prompt_count == 1, "the first prompt")

    def on_output(self) -> None:
        for match in PROMPT.finditer(self.out, self.scan_pos):
            self.prompt_count += 1
            self.scan_pos = match.end()
        # A prompt can only be cut by the end of what has arrived in its first two bytes.
        self.scan_pos = max(self.scan_pos, len(self.out) - 2)

    def prompts(self) -> int:
        with self.lock:
            return self.prompt_count

    def send(self, line: str) -> None:
        """Sends one expression and waits until the interpreter has prompted for the next."""
        before = self.prompts()
        self.write(line.encode() + b"\n")
        self.wait_for(lambda: self.prompt_count > before, f"the prompt after {line!r}")

    def break_endless_output(self, line: bytes, what: str) -> int:
        """Sends a line whose output never ends, presses the break key once plenty of it is
        out and waits for the report; returns where the line's output starts."""
        start = len(self.out)
        self.write(line)
        self.wait_for(lambda: len(self.out) > start + 200_000, what)
        self.interrupt()
        self.wait_for(lambda: self.out.endswith(b"--- Interrupted ---\ner>"),
                      "the interrupt report")
        return start


class InterruptTests(unittest.TestCase):
    def setUp(self) -> None:
        self.tmp = tempfile.TemporaryDirectory(prefix="lisp86-storm-")
        Path(self.tmp.name, "loaded.l").write_text(LOADED)
        Path(self.tmp.name, "data.l").write_text(DATA)
        self.session: Session | None = None

    def tearDown(self) -> None:
        if self.session is not None:
            self.session.kill()
        self.tmp.cleanup()

    def test_storm_of_breaks_leaves_a_working_session(self) -> None:
        seed = OPTIONS.seed if OPTIONS.seed is not None else random.randrange(1 << 30)
        rng = random.Random(seed)
        note = f"(seed {seed})"
        self.session = s = Session(self.tmp.name, ENV)
        for line in SETUP:
            s.send(line)

        done = threading.Event()

        def storm() -> None:
            for _ in range(OPTIONS.signals):
                time.sleep(rng.uniform(0.005, 0.08))
                s.interrupt()
            done.set()

        sender = threading.Thread(target=storm)
        sender.start()
        rounds = 0
        while not done.is_set():
            s.send(WORK[rounds % len(WORK)])
            rounds += 1
        sender.join()

        # The session still evaluates, collects and reports its memory.
        s.send("(gc)")
        s.send("(memstat)")
        s.send("(car '(alive))")
        status, out, err = s.finish()

        self.assertEqual(status, 0, note)
        # Breaks that stop the loaded file say where it was; nothing else reaches stderr.
        err = re.sub(rb"(?m)^loaded\.l:\d+: error in the form that starts here\n", b"", err)
        self.assertEqual(err, b"", note)
        text = out.decode("latin-1")
        for bad in ("error", "Internal", "OverFlow", "Syntax", "exhausted"):
            self.assertNotIn(bad, text, note)
        interrupts = text.count("--- Interrupted ---")
        self.assertGreater(interrupts, 0, f"no break took effect in {rounds} rounds {note}")
        if os.environ.get("LISP86_STORM_REPORT"):
            print(f"{interrupts} breaks took effect in {rounds} rounds {note}", file=sys.stderr)
        self.assertEqual(text.count("\n--- Interrupted ---\ner>"), interrupts, note)
        tail = re.search(r"t\n(?:er>|-->)\((\d+) (\d+) (\d+)\)\n(?:er>|-->)alive\n(?:er>)?-->\Z",
                         text)
        self.assertIsNotNone(tail, f"the session's end is {text[-200:]!r} {note}")
        for percent in tail.groups():
            self.assertLessEqual(int(percent), 100, note)

    def test_break_stops_printing_a_circular_list_at_the_console(self) -> None:
        self.session = s = Session(self.tmp.name)
        s.send("(defun m macro (form) (cons 'list form))")
        s.send("(setq x '(m))")
        s.send("(eval x)")
        # Printing goes on for ever; once plenty is out, the break key stops it.
        start = s.break_endless_output(b"x\n", "the circular list to be printed")
        s.send("(car x)")
        status, out, err = s.finish()
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        printed = out[start:]
        self.assertTrue(printed.startswith(b"(list list list list "), printed[:100])
        self.assertTrue(printed.endswith(b"\n--- Interrupted ---\ner>list\ner>-->"), printed[-100:])
        self.assertEqual(printed.count(b"--- Interrupted ---"), 1)
        body = printed[:printed.index(b"\n--- Interrupted ---")]
        self.assertEqual(set(body.split(b" ")[1:-1]), {b"list"})


    def test_break_stops_printing_a_cycle_of_quote_forms(self) -> None:
        # The expansion (quote form) displaces the form, which then quotes itself: printing it
        # recurses through quote forms only, never walking a list.
        self.session = s = Session(self.tmp.name)
        s.send("(defun k macro (f) (list 'quote f))")
        start = s.break_endless_output(b"(eval '(k 1))\n", "the quote cycle to be printed")
        s.send("(quote alive)")
        status, out, err = s.finish()
        self.assertEqual(status, 0)
        self.assertEqual(err, b"")
        printed = out[start:]
        self.assertTrue(printed.startswith(b" ' ' ' "), printed[:100])
        self.assertTrue(printed.endswith(b"\n--- Interrupted ---\ner>alive\ner>-->"), printed[-100:])
        body = printed[:printed.index(b"\n--- Interrupted ---")]
        self.assertEqual(set(body.split(b"'")[:-1]), {b" "})

def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--signals", type=int, default=50)
    args, rest = parser.parse_known_args()
    OPTIONS.binary = os.path.abspath(args.binary)
    OPTIONS.seed = args.seed
    OPTIONS.signals = args.signals
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
