#!/usr/bin/env python3
"""Collections under an address-space limit: a structure far deeper than any worklist must be
marked completely without the collector asking the system for memory, so the run neither
aborts nor loses a cell.

Usage: memory_limit_test.py --binary BINARY [--stress] [--sanitized BOOL]

The limit is the peak address space of the same binary just after start-up plus a small
margin, measured first, so the test does not depend on the size of the libraries loaded. It
is skipped (status 77) under the collector stress mode, where building the structure would be
quadratic, and under the sanitizers, which cannot run under an address-space limit.
"""

from __future__ import annotations

import argparse
import os
import re
import resource
import subprocess
import sys
import time
import unittest

OPTIONS = argparse.Namespace(binary=None)
SKIP_EXIT_STATUS = 77
BLOCKS = "4000"            # 65 MB of Lisp memory, 6.5 million cells
MARGIN_KB = 2048           # room above the start-up peak; far less than a worklist would need
LEVELS = 600000
TIMEOUT = 60.0

# A tree deep in the car direction whose every cdr is a fresh cell: marking it depth first
# leaves one cdr waiting per level. The walk checks every level after the collections that
# building it caused and one more (gc); a cell reclaimed by mistake has been reused by then.
PROGRAM = f"""
(defun build (n)
  (prog (x)
   loop
    (cond ((= n 0) (return x)))
    (setq x (cons x (list nil)))
    (setq n (- n 1))
    (go loop)))
(defun depth (x)
  (prog (n)
    (setq n 0)
   loop
    (cond ((null x) (return n)))
    (cond ((null (equal (cdr x) '(nil))) (return 'broken)))
    (setq x (car x))
    (setq n (+ n 1))
    (go loop)))
(null (setq tree (build {LEVELS})))
(gc)
(depth tree)
"""
EXPECTED = b"-->build\n-->depth\n-->nil\n-->t\n-->600000.000000\n-->"


def startup_peak_kb() -> int | None:
    """VmPeak of the binary once it shows its first prompt, or None without /proc."""
    process = subprocess.Popen([OPTIONS.binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               env={**os.environ, "LISP_BLOCKS": BLOCKS})
    try:
        seen = b""
        while not seen.endswith(b"-->"):
            byte = process.stdout.read(1)
            if not byte:
                return None
            seen += byte
        try:
            with open(f"/proc/{process.pid}/status", encoding="ascii") as status:
                match = re.search(r"^VmPeak:\s+(\d+) kB", status.read(), re.MULTILINE)
        except OSError:
            return None
        return int(match.group(1)) if match else None
    finally:
        process.stdin.close()
        process.stdout.close()
        process.wait(timeout=TIMEOUT)


class DeepStructureUnderAddressSpaceLimit(unittest.TestCase):
    def test_collection_needs_no_memory_of_its_own(self):
        peak = startup_peak_kb()
        if peak is None:
            self.skipTest("no /proc to measure the start-up peak")
        limit = (peak + MARGIN_KB) * 1024

        def limit_address_space():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

        started = time.monotonic()
        run = subprocess.run([OPTIONS.binary], input=PROGRAM.encode(), capture_output=True,
                             env={**os.environ, "LISP_BLOCKS": BLOCKS},
                             preexec_fn=limit_address_space, timeout=TIMEOUT)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace")[-2000:])
        banner_end = run.stdout.index(b"heap.\n") + len(b"heap.\n")
        self.assertEqual(run.stdout[banner_end:], EXPECTED)
        self.assertEqual(run.stderr, b"")
        print(f"limit {limit // 1024} kB, {time.monotonic() - started:.1f} s", file=sys.stderr)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--stress", action="store_true")
    parser.add_argument("--sanitized", default="OFF")
    args, rest = parser.parse_known_args()
    if args.stress or args.sanitized.upper() in ("1", "ON", "TRUE", "YES"):
        print("skipped: stress mode or sanitizers", file=sys.stderr)
        return SKIP_EXIT_STATUS
    OPTIONS.binary = os.path.abspath(args.binary)
    program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
