#!/usr/bin/env python3
"""The text modes on a terminal: with standard output on a pseudo-terminal, mode sets clear
it, the cursor's position and shape become control sequences, graphics modes leave it alone,
and every way out leaves the cursor as the terminal had it. (With standard output redirected
nothing of this is written; the transcript tests see that.)"""

from __future__ import annotations

import os
import pty
import subprocess
import sys
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenlib as s  # noqa: E402

BANNER = (b"lisp86 version 0.1\nWait.." + b"\x08" * 6
          + b"Lisp up with 814000 bytes free, 25% alpha, 15% heap.\n")
CLEAR = b"\x1b[H\x1b[2J"

CASES = [
    ("text modes clear the terminal; the cursor moves and changes shape in them only",
     "(#scrmde# 3)\n(#scrscp# 0 5 10)\n(#scrsct# 0 7)\n(#scrsct# 6 7)\n(#scrsct# 32 0)\n"
     "(#scrsap# 1)\n(#scrmde# 4)\n(#scrscp# 0 1 1)\n(#scrsct# 0 7)\n(#scrwdot# 1 1 1)\n(#scrmde# 2)\n",
     b"-->" + CLEAR + b"t\n"
     b"-->\x1b[6;11Ht\n"
     b"-->\x1b[?25h\x1b[1 qt\n"
     b"-->\x1b[?25h\x1b[3 qt\n"
     b"-->\x1b[?25lt\n"
     b"-->t\n"
     b"-->t\n"
     b"-->t\n"
     b"-->t\n"
     b"-->t\n"
     b"-->" + CLEAR + b"\x1b[?25h\x1b[0 qt\n"
     b"-->"),
    ("mode 7 has a cell of fourteen lines",
     "(#scrmde# 7)\n(#scrsct# 11 12)\n(#scrsct# 6 12)\n(#scrmde# 2)\n",
     b"-->" + CLEAR + b"t\n"
     b"-->\x1b[?25h\x1b[3 qt\n"
     b"-->\x1b[?25h\x1b[1 qt\n"
     b"-->" + CLEAR + b"\x1b[0 qt\n"
     b"-->"),
    ("end of input after a graphics mode clears the terminal for mode 2",
     "(#scrmde# 4)\n",
     b"-->t\n-->" + CLEAR),
    ("exit gives back a hidden cursor",
     "(#scrmde# 1)\n(#scrsct# 32 7)\n(exit)\n",
     b"-->" + CLEAR + b"t\n-->\x1b[?25lt\n-->\x1b[?25h"),
    ("end of input gives back the cursor's shape after the restore",
     "(#scrsct# 0 7)\n(#scrmde# 0)\n(#scrsct# 32 32)\n",
     b"-->\x1b[?25h\x1b[1 qt\n-->" + CLEAR + b"\x1b[0 qt\n-->\x1b[?25lt\n-->" + CLEAR + b"\x1b[?25h"),
    ("a terminal called dumb gets no control sequences",
     "(#scrmde# 3)\n(#scrsct# 32 7)\n", b"-->t\n-->t\n-->"),
]


def run_on_terminal(binary: str, text: str, term: str) -> tuple[bytes, bytes, int]:
    master, slave = pty.openpty()
    tty.setraw(slave)  # no line-ending translation: the bytes arrive as written
    env = s.child_env(LISP_WINDOW="0", TERM=term)
    proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=slave, stderr=subprocess.PIPE,
                            env=env, cwd=os.path.dirname(binary))
    os.close(slave)
    proc.stdin.write(text.encode())
    proc.stdin.close()
    out = b""
    while True:
        try:
            chunk = os.read(master, 65536)
        except OSError:  # the terminal's last writer has gone
            break
        if not chunk:
            break
        out += chunk
    os.close(master)
    err = proc.stderr.read()
    proc.stderr.close()
    return out, err, proc.wait(timeout=60)


def main() -> int:
    opts = s.options(__doc__)
    binary = os.path.abspath(opts.binary)
    failures = 0
    for name, text, expected in CASES:
        term = "dumb" if "dumb" in name else "xterm"
        out, err, status = run_on_terminal(binary, text, term)
        if out != BANNER + expected or status != 0 or err:
            failures += 1
            print(f"FAIL {name}\n  expected {BANNER + expected!r}\n  got      {out!r}\n"
                  f"  status {status}, stderr {err!r}")
    print(f"{len(CASES)} cases, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
