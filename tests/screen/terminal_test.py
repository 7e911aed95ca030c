#!/usr/bin/env python3
"""The text modes on a terminal: with standard output on a pseudo-terminal, the first mode set
takes the terminal's alternate screen, mode sets clear it, the cursor's position and shape
become control sequences, graphics modes leave it alone, and every way out leaves the cursor
and the screen as the terminal had them. (With standard output redirected nothing of this is
written; the transcript tests see that.)"""

from __future__ import annotations

import os
import pty
import subprocess
import sys
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenlib as s  # noqa: E402



def banner(free_bytes: int = 814000) -> bytes:
    return (b"lisp86 version 0.1\nWait.." + b"\x08" * 6
            + f"Lisp up with {free_bytes} bytes free, 25% alpha, 15% heap.\n".encode())


CLEAR = b"\x1b[H\x1b[2J"
ALTERNATE = b"\x1b[?1049h"     # the alternate screen, taken at the first mode set
MAIN = b"\x1b[?1049l"          # the user's own screen, given back on the way out

# (name, input, output after the banner, settings)
CASES = [
    ("text modes clear the terminal; the cursor moves and changes shape in them only",
     "(#scrmde# 3)\n(#scrscp# 0 5 10)\n(#scrsct# 0 7)\n(#scrsct# 6 7)\n(#scrsct# 32 0)\n"
     "(#scrsap# 1)\n(#scrmde# 4)\n(#scrscp# 0 1 1)\n(#scrsct# 0 7)\n(#scrwdot# 1 1 1)\n(#scrmde# 2)\n",
     b"-->" + ALTERNATE + CLEAR + b"t\n"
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
     b"-->" + MAIN, {}),
    ("mode 7 has a cell of fourteen lines",
     "(#scrmde# 7)\n(#scrsct# 11 12)\n(#scrsct# 6 12)\n(#scrmde# 2)\n",
     b"-->" + ALTERNATE + CLEAR + b"t\n"
     b"-->\x1b[?25h\x1b[3 qt\n"
     b"-->\x1b[?25h\x1b[1 qt\n"
     b"-->" + CLEAR + b"\x1b[0 qt\n"
     b"-->" + MAIN, {}),
    ("end of input after a graphics mode sets mode 2 and gives the user's screen back",
     "(#scrmde# 4)\n",
     b"-->t\n-->" + ALTERNATE + CLEAR + MAIN, {}),
    ("exit gives back a hidden cursor and the user's screen",
     "(#scrmde# 1)\n(#scrsct# 32 7)\n(exit)\n",
     b"-->" + ALTERNATE + CLEAR + b"t\n-->\x1b[?25lt\n-->\x1b[?25h" + MAIN, {}),
    ("end of input gives back the cursor's shape after the restore",
     "(#scrsct# 0 7)\n(#scrmde# 0)\n(#scrsct# 32 32)\n",
     b"-->\x1b[?25h\x1b[1 qt\n-->" + ALTERNATE + CLEAR + b"\x1b[0 qt\n-->\x1b[?25lt\n-->" + CLEAR
     + b"\x1b[?25h" + MAIN, {}),
    ("the alternate screen is taken once, however many modes are set",
     "(#scrmde# 3)\n(#scrmde# 2)\n(#scrmde# 1)\n",
     b"-->" + ALTERNATE + CLEAR + b"t\n-->" + CLEAR + b"t\n-->" + CLEAR + b"t\n-->" + CLEAR + MAIN,
     {}),
    ("moving or shaping the cursor alone keeps the user's screen",
     "(#scrscp# 0 1 1)\n(#scrsct# 0 7)\n",
     b"-->\x1b[2;2Ht\n-->\x1b[?25h\x1b[1 qt\n-->\x1b[0 q", {}),
    ("running out of memory gives the user's screen back",
     "(#scrmde# 3)\n(setq l nil)\n(prog () loop (setq l (cons l l)) (go loop))\n",
     b"-->" + ALTERNATE + CLEAR + b"t\n-->nil\n-->LISP - cons cell memory exhausted.\n" + MAIN,
     {"LISP_BLOCKS": "3"}),
    ("a terminal called dumb gets no control sequences",
     "(#scrmde# 3)\n(#scrsct# 32 7)\n", b"-->t\n-->t\n-->", {}),
]


def run_on_terminal(binary: str, text: str, term: str,
                    settings: dict[str, str]) -> tuple[bytes, bytes, int]:
    master, slave = pty.openpty()
    tty.setraw(slave)  # no line-ending translation: the bytes arrive as written
    env = s.child_env(LISP_WINDOW="0", TERM=term, **settings)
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
    for name, text, expected, settings in CASES:
        term = "dumb" if "dumb" in name else "xterm"
        out, err, status = run_on_terminal(binary, text, term, settings)
        expected = banner(48840 if "LISP_BLOCKS" in settings else 814000) + expected
        if out != expected or status != 0 or err:
            failures += 1
            print(f"FAIL {name}\n  expected {expected!r}\n  got      {out!r}\n"
                  f"  status {status}, stderr {err!r}")
    print(f"{len(CASES)} cases, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
