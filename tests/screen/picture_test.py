#!/usr/bin/env python3
"""The picture file named by LISP_SCREEN: a drawing is compared pixel for pixel with the
expected image stored in expected/; the picture is written when a graphics mode is left and
at the end of the program, and only then. A picture that cannot be written completely leaves
the earlier one as it was, a FIFO or device is never written, and a replaced picture keeps its
permissions. Exit status 77 when the build writes no pictures."""

from __future__ import annotations

import os
import resource
import signal
import stat
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenlib as s  # noqa: E402

EXPECTED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected")

# Each drawing, and what its picture must look like.
DRAWINGS = [
    ("mode 4: lines, XOR, clipping; written at the end of console input", "mode4.png", 4, """
(#scrmde# 4)
(#scrline# 0 0 319 0 1)
(#scrline# 0 199 319 199 2)
(#scrline# 0 0 0 199 3)
(#scrline# 10 10 60 60 1)
(#scrline# 100 20 140 40 2)
(#scrline# 30 100 90 100 131)
(#scrline# 60 90 60 110 129)
(#scrwdot# 319 100 6)
(#scrwdot# 320 5 1)
(#scrwdot# 5 200 1)
(#scrwdot# -1 5 1)
(#scrline# 300 190 400 190 1)
(#scrline# 200 150 200 150 3)
"""),
    ("mode 8: sixteen colours; written when exit ends the program", "mode8.png", 16, """
(#scrmde# 8)
(defun bars (x)
  (prog ()
   loop (cond ((> x 159) (return t)))
        (#scrline# x 0 x 199 (/ x 10))
        (setq x (+ x 1))
        (go loop)))
(bars 0)
(#scrline# 0 100 159 100 143)
(#scrwdot# 15 5 16)
(exit)
"""),
    ("mode 6: two colours; written when a text mode is set", "mode6.png", 2, """
(#scrmde# 6)
(#scrline# 100 50 500 50 1)
(#scrline# 500 50 500 150 1)
(#scrline# 500 150 100 150 1)
(#scrline# 100 150 100 50 1)
(#scrline# 0 100 639 100 129)
(#scrwdot# 10 10 3)
(#scrwdot# 11 10 2)
(#scrmde# 3)
(#scrsct# 0 7)
"""),
]


def check_drawings(binary: str, workdir: str) -> list[str]:
    failures = []
    for name, expected_file, colours, program in DRAWINGS:
        path = os.path.join(workdir, expected_file)
        run = s.run_lisp(binary, program, workdir, s.child_env(LISP_SCREEN=path, LISP_WINDOW="0"))
        if run.returncode != 0 or b"---" in run.stdout or run.stderr:
            failures.append(f"{name}: status {run.returncode}, stdout {run.stdout!r}, "
                            f"stderr {run.stderr!r}")
            continue
        if not os.path.exists(path):
            failures.append(f"{name}: no picture was written")
            continue
        picture, header = s.read_png(path)
        if header["colour_type"] != 3 or len(header["palette"]) != colours:
            failures.append(f"{name}: expected an indexed image of {colours} colours, got "
                            f"colour type {header['colour_type']} with {header['palette']}")
        expected, _ = s.read_png(os.path.join(EXPECTED, expected_file))
        failures += [f"{name}: {d}" for d in expected.differences(picture)]
    return failures


def check_no_picture_without_graphics(binary: str, workdir: str) -> list[str]:
    path = os.path.join(workdir, "never.png")
    program = "(#scrmde# 3)\n(#scrwdot# 1 1 1)\n(#scrmde# 7)\n"
    run = s.run_lisp(binary, program, workdir, s.child_env(LISP_SCREEN=path, LISP_WINDOW="0"))
    if run.returncode != 0 or os.path.exists(path):
        return ["text modes only: a picture was written"]
    return []


def check_latest_graphics_mode_wins(binary: str, workdir: str) -> list[str]:
    # Mode 4 is left for mode 9, whose blank 320x200 sixteen-colour picture is the last word.
    path = os.path.join(workdir, "last.png")
    program = "(#scrmde# 4)\n(#scrwdot# 1 1 1)\n(#scrmde# 9)\n(#scrwdot# 2 3 12)\n"
    run = s.run_lisp(binary, program, workdir, s.child_env(LISP_SCREEN=path, LISP_WINDOW="0"))
    if run.returncode != 0 or not os.path.exists(path):
        return ["mode 4 then 9: no picture"]
    picture, header = s.read_png(path)
    expected = s.Picture.blank(320, 200)
    expected.pixels[3][2] = s.LIGHT_RED
    problems = [f"mode 4 then 9: {d}" for d in expected.differences(picture)]
    if len(header["palette"]) != 16:
        problems.append(f"mode 4 then 9: palette of {len(header['palette'])} colours")
    return problems


def check_unwritable_picture(binary: str, workdir: str) -> list[str]:
    path = os.path.join(workdir, "missing-dir", "x.png")
    run = s.run_lisp(binary, "(#scrmde# 4)\n", workdir, s.child_env(LISP_SCREEN=path, LISP_WINDOW="0"))
    expected_err = f"lisp86: cannot write the picture {path}\n".encode()
    expected_out = b"-->t\n-->"
    problems = []
    if run.returncode != 0 or not run.stdout.endswith(expected_out):
        problems.append(f"unwritable picture: status {run.returncode}, stdout {run.stdout!r}")
    if run.stderr != expected_err:
        problems.append(f"unwritable picture: stderr {run.stderr!r}, expected {expected_err!r}")
    return problems


# Sixteen-colour lines all over the picture: a PNG of more than 10 kB, larger than the
# standard I/O buffer, so that libpng itself meets the failing write.
BUSY_DRAWING = """
(#scrmde# 9)
(defun busy (i)
  (prog ()
   loop (cond ((> i 199) (return t)))
        (#scrline# 0 i 319 (- 199 i) i)
        (#scrline# i 0 (- 319 i) 199 (+ i 3))
        (setq i (+ i 1))
        (go loop)))
(busy 0)
"""


def check_failed_write_keeps_old_picture(binary: str, workdir: str) -> list[str]:
    """Under a file-size limit the new picture cannot be written: the one written before is
    still there, whole, with one line on standard error and no file left beside it."""
    folder = os.path.join(workdir, "limited")
    os.mkdir(folder)
    path = os.path.join(folder, "kept.png")
    env = s.child_env(LISP_SCREEN=path, LISP_WINDOW="0")
    first = s.run_lisp(binary, "(#scrmde# 4)\n(#scrwdot# 1 1 1)\n", workdir, env)
    if first.returncode != 0 or not os.path.exists(path):
        return [f"size limit: the first picture was not written ({first.stderr!r})"]
    with open(path, "rb") as f:
        good = f.read()

    def limit_file_size() -> None:
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (2048, 2048))

    run = subprocess.run([binary], input=BUSY_DRAWING.encode(), cwd=workdir, env=env,
                         capture_output=True, timeout=60, preexec_fn=limit_file_size)
    problems = []
    expected_err = f"lisp86: cannot write the picture {path}\n".encode()
    if run.returncode != 0 or run.stderr != expected_err:
        problems.append(f"size limit: status {run.returncode}, stderr {run.stderr!r}, "
                        f"expected {expected_err!r}")
    with open(path, "rb") as f:
        if f.read() != good:
            problems.append("size limit: the earlier picture was overwritten")
    if os.listdir(folder) != ["kept.png"]:
        problems.append(f"size limit: files beside the picture: {sorted(os.listdir(folder))}")
    return problems


def check_special_files_refused(binary: str, workdir: str) -> list[str]:
    """A FIFO (which would block the program until someone reads it) or a device named for
    the picture is refused with the usual message, at once."""
    fifo = os.path.join(workdir, "picture-fifo")
    os.mkfifo(fifo)
    problems = []
    for what, path in [("a FIFO", fifo), ("a device", os.devnull)]:
        env = s.child_env(LISP_SCREEN=path, LISP_WINDOW="0")
        try:
            run = subprocess.run([binary], input=b"(#scrmde# 4)\n", cwd=workdir, env=env,
                                 capture_output=True, timeout=20)
        except subprocess.TimeoutExpired:
            problems.append(f"{what}: the program blocked on it")
            continue
        expected_err = f"lisp86: cannot write the picture {path}\n".encode()
        if run.returncode != 0 or run.stderr != expected_err:
            problems.append(f"{what}: status {run.returncode}, stderr {run.stderr!r}, "
                            f"expected {expected_err!r}")
    if not stat.S_ISFIFO(os.stat(fifo).st_mode):
        problems.append("a FIFO: it was replaced")
    return problems


def check_permissions(binary: str, workdir: str) -> list[str]:
    """A replaced picture keeps the permissions it had; a new one gets those of a new file."""
    problems = []
    old_mask = os.umask(0o022)
    try:
        for what, before, expected in [("new picture", None, 0o644),
                                       ("replaced picture", 0o640, 0o640)]:
            path = os.path.join(workdir, f"mode-{expected:o}.png")
            if before is not None:
                with open(path, "wb"):
                    pass
                os.chmod(path, before)
            run = s.run_lisp(binary, "(#scrmde# 6)\n", workdir,
                             s.child_env(LISP_SCREEN=path, LISP_WINDOW="0"))
            got = stat.S_IMODE(os.stat(path).st_mode) if os.path.exists(path) else None
            if run.returncode != 0 or run.stderr or got != expected or os.path.getsize(path) == 0:
                problems.append(f"{what}: status {run.returncode}, stderr {run.stderr!r}, "
                                f"permissions {got and oct(got)}, expected {oct(expected)}")
    finally:
        os.umask(old_mask)
    return problems


def main() -> int:
    opts = s.options(__doc__)
    binary = os.path.abspath(opts.binary)
    with tempfile.TemporaryDirectory(prefix="lisp86-picture-") as workdir:
        if opts.have_png != "1":
            run = s.run_lisp(binary, "(#scrmde# 4)\n", workdir,
                             s.child_env(LISP_SCREEN="p.png", LISP_WINDOW="0"))
            warned = run.stderr == b"lisp86: built without PNG support, no picture is written\n"
            if not warned or os.path.exists(os.path.join(workdir, "p.png")):
                print(f"FAIL without PNG support: stderr {run.stderr!r}")
                return 1
            print("skipped: built without PNG support")
            return s.SKIP
        failures = (check_drawings(binary, workdir) + check_no_picture_without_graphics(binary, workdir)
                    + check_latest_graphics_mode_wins(binary, workdir)
                    + check_unwritable_picture(binary, workdir)
                    + check_failed_write_keeps_old_picture(binary, workdir)
                    + check_special_files_refused(binary, workdir)
                    + check_permissions(binary, workdir))
    for failure in failures:
        print("FAIL", failure)
    print(f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
