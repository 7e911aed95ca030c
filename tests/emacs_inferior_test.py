#!/usr/bin/env python3
"""lisp86 as Emacs's inferior Lisp: `run-lisp` with `inferior-lisp-program` set to lisp86,
driven by `emacs --batch`. Emacs runs it on a pseudo-terminal with TERM=dumb, where the line
editor must stay off: the buffer shows the plain dialogue, a definition sent with
`lisp-eval-string` and a call typed after it work, end of input ends lisp86, and no history
file is written. Skipped (status 77) when Emacs is not installed.

Usage: emacs_inferior_test.py --binary BINARY
"""

from __future__ import annotations

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

DRIVER = r"""
(require 'inf-lisp)
(setq inferior-lisp-program (getenv "LISP86"))
(run-lisp inferior-lisp-program)
(let* ((buf (get-buffer "*inferior-lisp*"))
       (proc (get-buffer-process buf)))
  ;; Waits for the text to appear in the buffer. Waiting on no particular process lets Emacs
  ;; also run the sentinel that reports the end of lisp86.
  (defun lisp86-wait-for (re)
    (let ((tries 0))
      (while (and (< tries 200)
                  (not (with-current-buffer buf
                         (save-excursion (goto-char (point-min))
                                         (re-search-forward re nil t)))))
        (accept-process-output nil 0.1)
        (setq tries (1+ tries)))))
  (lisp86-wait-for "-->")
  (lisp-eval-string "(defun sq (x) (* x x))")
  (lisp86-wait-for "sq\n-->")
  (comint-send-string proc "(sq 12)\n")
  (lisp86-wait-for "144\n-->")
  (comint-send-eof)
  (lisp86-wait-for "Process inferior-lisp finished")
  (princ (with-current-buffer buf
           (buffer-substring-no-properties (point-min) (point-max)))))
"""

EXPECTED = ("lisp86 version 0.1\n"
            "Lisp up with 814000 bytes free, 25% alpha, 15% heap.\n"
            "-->sq\n"
            "-->144\n"
            "-->\n"
            "Process inferior-lisp finished\n")


def main() -> int:
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    opts = parser.parse_args()
    emacs = shutil.which("emacs")
    if emacs is None:
        print("emacs is not installed: skipped")
        return 77
    with tempfile.TemporaryDirectory(prefix="lisp86-emacs-") as home:
        driver = Path(home, "driver.el")
        driver.write_text(DRIVER)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("LISP") and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(HOME=home, LISP86=os.path.abspath(opts.binary))
        run = subprocess.run([emacs, "--batch", "-Q", "-l", str(driver)], capture_output=True,
                             env=env, cwd=home, timeout=120)
        shown = run.stdout.decode("utf-8", "replace")
        problems = []
        if run.returncode != 0:
            problems.append(f"emacs ended with status {run.returncode}: {run.stderr[-2000:]!r}")
        if shown != EXPECTED:
            problems.append(f"the buffer is not the plain dialogue:\n{shown!r}\nexpected:\n"
                            f"{EXPECTED!r}")
        if Path(home, ".lisp86_history").exists():
            problems.append("the line editor was on: it wrote a history file")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
