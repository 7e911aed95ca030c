#!/usr/bin/env python3
"""The window of the graphics modes, on an Xvfb server started here: it opens when a graphics
mode is set, shows the framebuffer (read back with xwd), follows a drawing while the
interpreter is busy, takes the shape of the next graphics mode, and is gone when mode 2 is
set and when the program ends. Exit status 77 when Xvfb or xwd is missing or the build has
no window."""

from __future__ import annotations

import os
import select
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenlib as s  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BANNER = (b"lisp86 version 0.1\nWait.." + b"\x08" * 6
          + b"Lisp up with 814000 bytes free, 25% alpha, 15% heap.\n")
# Only bounds how long a broken run may hang; nothing is measured.
PATIENCE = 30.0


class Failure(Exception):
    pass


def start_xvfb() -> tuple[subprocess.Popen, str]:
    """Xvfb on a display number it picks itself and reports through a pipe."""
    reader, writer = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(writer), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp"], pass_fds=(writer,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(writer)
    number = b""
    deadline = time.monotonic() + PATIENCE
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([reader], [], [], max(0.0, deadline - time.monotonic()))
        chunk = os.read(reader, 64) if ready else b""
        if not chunk:
            server.kill()
            server.wait()
            raise Failure("Xvfb did not report its display")
        number += chunk
    os.close(reader)
    return server, ":" + number.decode().strip()


class Session:
    """lisp86 on the display, fed line by line; each step reads the exact text it expects."""

    def __init__(self, binary: str, display: str, cwd: str = HERE, **settings: str):
        env = s.child_env(DISPLAY=display, **settings)
        # SDL and Xlib keep some memory until the process ends; the interpreter's own leaks
        # are still reported.
        suppressions = os.path.join(HERE, "lsan.supp")
        env["LSAN_OPTIONS"] = ":".join(filter(None, [env.get("LSAN_OPTIONS"),
                                                     f"suppressions={suppressions}",
                                                     "print_suppressions=0"]))
        self.proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env, cwd=cwd)
        self.expect(BANNER + b"-->")

    def expect(self, expected: bytes) -> None:
        got = b""
        deadline = time.monotonic() + PATIENCE
        fd = self.proc.stdout.fileno()
        while len(got) < len(expected):
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(fd, len(expected) - len(got)) if ready else b""
            if not chunk:
                break
            got += chunk
        if got != expected:
            raise Failure(f"expected {expected!r} on stdout, got {got!r}")

    def send(self, text: str, expected: bytes = b"") -> None:
        self.proc.stdin.write(text.encode())
        self.proc.stdin.flush()
        self.expect(expected)

    def finish(self, expected: bytes) -> None:
        self.proc.stdin.close()
        self.expect(expected)
        status = self.proc.wait(timeout=PATIENCE)
        rest = self.proc.stdout.read()
        err = self.proc.stderr.read()
        if status != 0 or rest or err:
            raise Failure(f"at the end: status {status}, stdout {rest!r}, stderr {err!r}")

    def kill(self) -> None:
        if self.proc.poll() is None:
            self.proc.kill()
        self.proc.wait()


def window_picture(display: str, title: str) -> s.Picture | None:
    """What the window of that title shows, or None when there is no such window."""
    run = subprocess.run(["xwd", "-display", display, "-name", title, "-silent", "-nobdrs"],
                         capture_output=True, timeout=PATIENCE)
    return s.read_xwd(run.stdout) if run.returncode == 0 else None


def scaled(picture: s.Picture, sx: int, sy: int) -> s.Picture:
    rows = [[px for px in row for _ in range(sx)] for row in picture.pixels for _ in range(sy)]
    return s.Picture(picture.width * sx, picture.height * sy, rows)


def expect_window(display: str, title: str, framebuffer: s.Picture, sx: int, sy: int) -> None:
    shown = window_picture(display, title)
    if shown is None:
        raise Failure(f"no window {title!r}")
    differences = scaled(framebuffer, sx, sy).differences(shown)
    if differences:
        raise Failure(f"window {title!r}: " + "; ".join(differences))


def expect_no_window(display: str, title: str) -> None:
    if window_picture(display, title) is not None:
        raise Failure(f"the window {title!r} is still there")


def expect_drawing(display: str, title: str, framebuffer: s.Picture, sx: int, sy: int) -> None:
    """A drawing reaches the window a moment after the dots are written (at the latest when
    the interpreter next waits for input, just after its prompt): look until it is there."""
    deadline = time.monotonic() + PATIENCE
    while True:
        try:
            expect_window(display, title, framebuffer, sx, sy)
            return
        except Failure:
            if time.monotonic() > deadline:
                raise
            time.sleep(0.05)


def scenario(binary: str, display: str) -> None:
    lisp = Session(binary, display)
    try:
        # Mode 4 on a 1024x768 screen: 320x200 doubled both ways.
        lisp.send("(#scrmde# 4)\n", b"t\n-->")
        picture = s.Picture.blank(320, 200)
        expect_window(display, "lisp86 - mode 4", picture, 2, 2)

        lisp.send("(#scrline# 0 0 319 0 1)\n(#scrline# 0 0 0 199 2)\n"
                  "(#scrline# 10 10 100 100 3)\n(#scrwdot# 319 199 129)\n", b"t\n-->" * 4)
        for x in range(320):
            picture.pixels[0][x] = s.LIGHT_CYAN
        for y in range(200):
            picture.pixels[y][0] = s.LIGHT_MAGENTA
        for k in range(91):
            picture.pixels[10 + k][10 + k] = s.WHITE
        picture.pixels[199][319] = s.LIGHT_CYAN
        expect_drawing(display, "lisp86 - mode 4", picture, 2, 2)

        # The window follows a drawing while Lisp computes and reads nothing.
        lisp.send("(#scrline# 0 50 319 50 3)(prog () loop (go loop))\n", b"t\n-->")
        for x in range(320):
            picture.pixels[50][x] = s.WHITE
        expect_drawing(display, "lisp86 - mode 4", picture, 2, 2)
        lisp.proc.send_signal(signal.SIGINT)
        lisp.expect(b"\n--- Interrupted ---\ner>")

        # Mode 6 has 640 columns: the window keeps its size, each pixel only doubled down.
        lisp.send("(#scrmde# 6)\n", b"t\ner>")
        expect_no_window(display, "lisp86 - mode 4")
        picture = s.Picture.blank(640, 200)
        expect_window(display, "lisp86 - mode 6", picture, 1, 2)
        lisp.send("(#scrline# 0 5 639 5 1)\n", b"t\ner>")
        for x in range(640):
            picture.pixels[5][x] = s.WHITE
        expect_drawing(display, "lisp86 - mode 6", picture, 1, 2)

        lisp.send("(#scrmde# 2)\n", b"t\ner>")
        expect_no_window(display, "lisp86 - mode 6")

        # A window again for mode 9, gone at the end of the program.
        lisp.send("(#scrmde# 9)\n(#scrwdot# 5 5 14)\n", b"t\ner>t\ner>")
        picture = s.Picture.blank(320, 200)
        picture.pixels[5][5] = s.YELLOW
        expect_drawing(display, "lisp86 - mode 9", picture, 2, 2)
        lisp.finish(b"-->")  # end of input at the error level goes on to the normal one
        expect_no_window(display, "lisp86 - mode 9")
    finally:
        lisp.kill()


def main() -> int:
    opts = s.options(__doc__)
    if opts.have_sdl2 != "1":
        print("skipped: built without a window")
        return s.SKIP
    missing = [tool for tool in ("Xvfb", "xwd") if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {' and '.join(missing)} not installed")
        return s.SKIP
    server, display = start_xvfb()
    try:
        scenario(os.path.abspath(opts.binary), display)
    except Failure as e:
        print("FAIL", e)
        return 1
    finally:
        server.terminate()
        server.wait()
    print("window opened, showed the framebuffer and closed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
