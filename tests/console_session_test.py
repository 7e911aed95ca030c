#!/usr/bin/env python3
"""The console session's dealings with the world around it, through a pseudo-terminal: the
history file (only a regular file is used; a failed write leaves it as it was; sessions that
share it keep each other's lines; lines holding a zero byte are left out), settings whose
value is a long path, the terminal's cursor, main screen and bracketed paste when a signal
ends or stops the program, and Ctrl-Z with and without a job-control shell. Exits with 77 when the build has no line editor.
"""

from __future__ import annotations

import argparse
import os
import resource
import signal
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import console_pty_test as pty_test  # noqa: E402
from console_pty_test import CTRL_D, ENTER, UP, Failure, expect, start  # noqa: E402

SKIP = 77
HAVE_PNG = True                # the build writes pictures
CTRL_Z = "\x1a"
HIDE = b"\x1b[?25l"
SHOW = b"\x1b[?25h"
ALTERNATE = b"\x1b[?1049h"
MAIN = b"\x1b[?1049l"
PASTE_ON = b"\x1b[?2004h"
PASTE_OFF = b"\x1b[?2004l"
HEADER = b"_HiStOrY_V2_\n"


def history_text(*entries: str) -> bytes:
    """A history file as libedit writes it: a header, then a line per entry, blanks escaped."""
    return HEADER + b"".join(e.replace(" ", "\\040").encode("latin-1") + b"\n" for e in entries)


def entries_of(path: str) -> list[str]:
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(HEADER):
        raise AssertionError(f"{path} does not start with the history header: {data[:40]!r}")
    lines = data[len(HEADER):].split(b"\n")[:-1]
    return [line.decode("latin-1").replace("\\040", " ") for line in lines]


def stderr_to(path: str, *more):
    """A preexec that sends standard error to a file, then runs the others."""
    def run() -> None:
        fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        os.dup2(fd, 2)
        os.close(fd)
        for step in more:
            step()
    return run


def read_lines(path: str) -> list[str]:
    with open(path, "rb") as f:
        return f.read().decode("latin-1").splitlines()


def wait_raw(s: pty_test.Session, since: int, pattern: bytes, what: str) -> int:
    """Waits until the raw output from offset since holds pattern; returns where it starts."""
    deadline = time.time() + pty_test.WAIT_SECONDS
    while (at := s.raw.find(pattern, since)) < 0:
        if time.time() > deadline or not s._pump(deadline):
            raise Failure(f"gave up waiting for {what}", s.screen.text())
    return at


def finish_by_signal(s: pty_test.Session) -> tuple[int, int]:
    """Reads until the program has ended; its exit status and the terminal's local modes."""
    deadline = time.time() + pty_test.WAIT_SECONDS
    while s._pump(deadline) and time.time() < deadline:
        pass
    lflag = termios.tcgetattr(s.fd)[3]
    return s.finish(), lflag


def case_history_on_a_device(binary: str, home: str) -> None:
    # Neither a device nor a FIFO is read (or written): a warning, and no history this time.
    fifo = os.path.join(home, "fifo")
    os.mkfifo(fifo)
    for path in ("/dev/zero", fifo):
        err = os.path.join(home, "err")
        s = start(binary, home, {"LISP_HIST": path}, preexec=stderr_to(err))
        s.type("(car '(a b))" + ENTER)
        s.wait_lines("a", "-->")
        pty_test.end_with_ctrl_d(s)
        lines = read_lines(err)
        expect(lines == [f"lisp86: history file {path} not used: not a regular file"],
               f"standard error for LISP_HIST={path}: {lines!r}", s)
    expect(sorted(os.listdir(home)) == ["err", "fifo"], f"files written: {os.listdir(home)}", s)


def long_path(home: str, suffix: str) -> tuple[str, str]:
    """A path of about 290 characters in an existing directory, and its first 255 characters,
    which name another file in the same directory."""
    directory = os.path.join(home, "d" * (200 - len(home) - 1))
    os.makedirs(directory, exist_ok=True)
    path = os.path.join(directory, "p" * 80 + suffix)
    return path, path[:255]


def case_long_paths_kept_whole(binary: str, home: str) -> None:
    path, cut = long_path(home, ".hist")
    s = start(binary, home, {"LISP_HIST": path})
    s.type("(cdr '(a b))" + ENTER)
    s.wait_lines("(b)", "-->")
    pty_test.end_with_ctrl_d(s)
    expect(not os.path.exists(cut), "the history went to the path cut at 255 characters", s)
    expect(entries_of(path) == ["(cdr '(a b))"], "the history is not in the file named", s)
    if not HAVE_PNG:
        return
    picture, cut = long_path(home, ".png")
    env = {k: v for k, v in os.environ.items() if not k.startswith("LISP")}
    env.update({"LISP_SCREEN": picture, "LISP_WINDOW": "0"})
    subprocess.run([binary], input=b"(#scrmde# 4)\n(#scrwdot# 1 1 1)\n", env=env, cwd=home,
                   stdout=subprocess.DEVNULL, check=True, timeout=pty_test.WAIT_SECONDS)
    expect(not os.path.exists(cut), "the picture went to the path cut at 255 characters", s)
    with open(picture, "rb") as f:
        expect(f.read(8) == b"\x89PNG\r\n\x1a\n", "no picture in the file named", s)


def case_failed_write_keeps_the_file(binary: str, home: str) -> None:
    # A history of 53,013 bytes, and files limited to 20,000 bytes: the new file cannot be
    # written, so the old one must stay whole.
    old = [f"(setq entry-{i:04} '(some words to make the line longer))" for i in range(1000)]
    history = os.path.join(home, ".lisp86_history")
    with open(history, "wb") as f:
        f.write(history_text(*old))
    before = open(history, "rb").read()
    assert len(before) > 50000, "the history written by the test is too short"

    def limit_files() -> None:
        resource.setrlimit(resource.RLIMIT_FSIZE, (20000, 20000))
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)

    err = os.path.join(home, "err")
    s = start(binary, home, preexec=stderr_to(err, limit_files))
    s.type(UP)
    s.wait_lines("-->" + old[-1])
    s.type(ENTER)
    s.wait_lines("(some words to make the line longer)", "-->")
    s.type("(list 'new)" + ENTER)
    s.wait_lines("(new)", "-->")
    pty_test.end_with_ctrl_d(s)
    expect(open(history, "rb").read() == before, "the history file was changed", s)
    lines = read_lines(err)
    expect(len(lines) == 1 and lines[0] == f"lisp86: history file {history} not saved: "
           "File too large", f"standard error: {lines!r}", s)
    expect(sorted(os.listdir(home)) == [".lisp86_history", "err"],
           f"files left behind: {os.listdir(home)}", s)


def case_sessions_share_the_file(binary: str, home: str) -> None:
    history = os.path.join(home, ".lisp86_history")
    # A history longer than one write of the editor library, so that writes can interleave.
    old = [f"(list 'old-{i:03} 'a 'b 'c 'd 'e 'f)" for i in range(300)]
    with open(history, "wb") as f:
        f.write(history_text(*old))
    # Overlapping sessions: the one that ends last keeps the other's lines.
    first = start(binary, home)
    second = start(binary, home)
    first.type("(list 'first 1)" + ENTER)
    first.wait_lines("(first 1)", "-->")
    first.type("(list 'first 2)" + ENTER)
    first.wait_lines("(first 2)", "-->")
    pty_test.end_with_ctrl_d(first)
    second.type("(list 'second 1)" + ENTER)
    second.wait_lines("(second 1)", "-->")
    pty_test.end_with_ctrl_d(second)
    mine = ["(list 'first 1)", "(list 'first 2)", "(list 'second 1)"]
    expect(entries_of(history) == old + mine, "overlapping sessions lost lines", second)
    # A third session recalls the newest line of either.
    s = start(binary, home)
    s.type(UP + UP)
    s.wait_lines("-->(list 'first 2)")
    s.type(ENTER)
    s.wait_lines("(first 2)", "-->")
    pty_test.end_with_ctrl_d(s)
    mine.append("(list 'first 2)")
    # Sessions ending at the same moment: every line whole, all of them kept.
    sessions = [start(binary, home) for _ in range(4)]
    for n, t in enumerate(sessions):
        t.type(f"(list 'together {n})" + ENTER)
        t.wait_lines(f"(together {n})", "-->")
    for t in sessions:
        t.type(CTRL_D)
    for t in sessions:
        expect(t.finish() == 0, "a session ended badly", t)
    entries = entries_of(history)
    together = sorted(e for e in entries[-4:])
    expect(together == [f"(list 'together {n})" for n in range(4)],
           f"the newest lines are {entries[-4:]!r}", s)
    expect(entries[:-4] == old + mine, "sessions ending together lost or cut lines", s)


def case_zero_bytes_left_out(binary: str, home: str) -> None:
    history = os.path.join(home, ".lisp86_history")
    with open(history, "wb") as f:
        f.write(HEADER + b"(car\\040'(a))\nab\x00cd\nef\\000gh\n(cdr\\040'(b))\n")
    s = start(binary, home)
    s.type(UP)
    s.wait_lines("-->(cdr '(b))")
    s.type(UP)
    s.wait_lines("-->(car '(a))")
    s.type(ENTER)
    s.wait_lines("a", "-->")
    pty_test.end_with_ctrl_d(s)
    expect(entries_of(history) == ["(car '(a))", "(cdr '(b))", "(car '(a))"],
           f"the history holds {open(history, 'rb').read()!r}", s)


def no_core_files() -> None:
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def case_signals_give_the_cursor_back(binary: str, home: str) -> None:
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        for editing in (True, False):
            where = f"{sig.name}, {'at the editor' if editing else 'while evaluating'}"
            s = start(binary, home, None if editing else {"LISP_EDIT": "0"},
                      preexec=no_core_files)
            s.type("(#scrsct# 32 0)" + ENTER)
            s.wait_lines("t", "-->")
            if not editing:
                s.type("(prog () (patom 'running) (patom (ascii 10)) loop (go loop))" + ENTER)
                s.wait_lines("running", "")
            mark = len(s.raw)
            os.kill(s.pid, sig)
            status, lflag = finish_by_signal(s)
            expect(status == -sig, f"{where}: exit status {status}", s)
            expect(SHOW in s.raw[mark:], f"{where}: the cursor was not shown again", s)
            expect(lflag & termios.ICANON and lflag & termios.ECHO,
                   f"{where}: the terminal was left without line mode and echo", s)


def case_signals_give_the_screen_back(binary: str, home: str) -> None:
    # In a text mode the program has the alternate screen, and at the editor bracketed paste is
    # on: a signal that ends the program gives both back, as it gives back the cursor.
    for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
        s = start(binary, home, preexec=no_core_files)
        s.type("(#scrmde# 3)" + ENTER)
        s.wait_lines("t", "-->")
        expect(ALTERNATE in s.raw, "the mode set did not take the alternate screen", s)
        s.type("")                       # the editor has the terminal again
        mark = len(s.raw)
        os.kill(s.pid, sig)
        status, _ = finish_by_signal(s)
        expect(status == -sig, f"{sig.name}: exit status {status}", s)
        expect(MAIN in s.raw[mark:], f"{sig.name}: the user's screen was not given back", s)
        expect(PASTE_OFF in s.raw[mark:], f"{sig.name}: bracketed paste was left on", s)


def case_ctrl_z_without_job_control(binary: str, home: str) -> None:
    # Started directly on the terminal (as its session leader), lisp86 cannot be stopped:
    # Ctrl-Z gives a new prompt at either level, and the session goes on.
    s = start(binary, home)
    s.type("(setq kept 5)" + ENTER)
    s.wait_lines("5", "-->")
    s.type("(#scrsct# 32 0)" + ENTER)
    s.wait_lines("t", "-->")
    mark = len(s.raw)
    s.type(CTRL_Z)
    s.wait_lines("-->", "-->")
    # The cursor is shown for the stop that did not happen, and hidden again at once.
    shown = wait_raw(s, mark, SHOW, "the cursor shown")
    wait_raw(s, shown, HIDE, "the cursor hidden again")
    s.type("(list kept)" + ENTER)
    s.wait_lines("-->(list kept)", "(5)", "-->")
    s.type("(car 'x)" + ENTER)
    s.wait_lines("er>")
    # The key stops what was typed on the line before it, which is dropped.
    s.type("(cons")
    s.wait_lines("er>(cons")
    s.type(CTRL_Z)
    s.wait_lines("er>(cons", "er>")
    s.type("(cons kept 6)" + ENTER)
    s.wait_lines("er>(cons kept 6)", "(5 . 6)", "er>")
    s.type(CTRL_D)
    s.wait_lines("er>^D", "-->")
    pty_test.end_with_ctrl_d(s)


# A shell with job control, reduced to what the test needs: it runs lisp86 as a job of its
# own in the foreground; when the job stops it says so, takes the terminal back and, at the
# next line typed, gives it to the job again and continues it, as fg does.
JOB_SHELL = r"""
import os, signal, sys
signal.signal(signal.SIGTTOU, signal.SIG_IGN)
tty = os.open("/dev/tty", os.O_RDWR)
pid = os.fork()
if pid == 0:
    os.setpgid(0, 0)
    os.tcsetpgrp(tty, os.getpid())
    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
    os.execv(sys.argv[1], [sys.argv[1]])
try:
    os.setpgid(pid, pid)
except OSError:
    pass
while True:
    _, status = os.waitpid(pid, os.WUNTRACED)
    if not os.WIFSTOPPED(status):
        sys.exit(os.waitstatus_to_exitcode(status))
    os.tcsetpgrp(tty, os.getpgrp())
    os.write(tty, b"[stopped]\r\n")
    os.read(tty, 1)
    os.tcsetpgrp(tty, pid)
    os.killpg(pid, signal.SIGCONT)
"""


def case_ctrl_z_under_a_job_control_shell(binary: str, home: str) -> None:
    s = start(sys.executable, home, args=["-c", JOB_SHELL, binary])
    s.type("(setq kept 7)" + ENTER)
    s.wait_lines("7", "-->")
    s.type("(#scrsct# 32 0)" + ENTER)
    s.wait_lines("t", "-->")
    mark = len(s.raw)
    s.type(CTRL_Z)
    stopped = wait_raw(s, mark, b"[stopped]", "the job to stop")
    expect(SHOW in s.raw[mark:stopped], "the cursor is hidden while lisp86 is stopped", s)
    s.type_now(ENTER)                    # fg
    wait_raw(s, stopped, HIDE, "the cursor hidden again after fg")
    s.type("(list kept)" + ENTER)
    s.wait_lines("(7)", "-->")
    # A line being typed when the job stops goes on after fg, as typed so far.
    s.type("(list 'typed")
    s.wait_lines("-->(list 'typed")
    mark = len(s.raw)
    s.type(CTRL_Z)
    stopped = wait_raw(s, mark, b"[stopped]", "the job to stop again")
    s.type_now(ENTER)                    # fg
    wait_raw(s, stopped, HIDE, "the cursor hidden again after the second fg")
    s.type(" 'on)" + ENTER)
    s.wait_lines("(typed on)", "-->")
    pty_test.end_with_ctrl_d(s)


def case_ctrl_z_gives_the_screen_back(binary: str, home: str) -> None:
    # Stopped, the user has the main screen and no bracketed paste; after fg the program has
    # the alternate screen again and reads its line with bracketed paste.
    s = start(sys.executable, home, args=["-c", JOB_SHELL, binary])
    s.type("(#scrmde# 3)" + ENTER)
    s.wait_lines("t", "-->")
    s.type("")
    mark = len(s.raw)
    s.type(CTRL_Z)
    stopped = wait_raw(s, mark, b"[stopped]", "the job to stop")
    expect(MAIN in s.raw[mark:stopped], "the alternate screen stayed while lisp86 was stopped", s)
    expect(PASTE_OFF in s.raw[mark:stopped], "bracketed paste stayed on while lisp86 was stopped",
           s)
    s.type_now(ENTER)                    # fg
    back = wait_raw(s, stopped, ALTERNATE, "the alternate screen again after fg")
    wait_raw(s, back, PASTE_ON, "bracketed paste on again after fg")
    s.type("(list 'back)" + ENTER)
    s.wait_lines("(back)", "-->")
    mark = len(s.raw)
    s.type(CTRL_D)
    expect(s.finish() == 0, "bad exit status after Ctrl-D", s)
    expect(MAIN in s.raw[mark:], "the user's screen was not given back at the end", s)


CASES = [
    case_history_on_a_device,
    case_long_paths_kept_whole,
    case_failed_write_keeps_the_file,
    case_sessions_share_the_file,
    case_zero_bytes_left_out,
    case_signals_give_the_cursor_back,
    case_ctrl_z_without_job_control,
    case_ctrl_z_under_a_job_control_shell,
    case_signals_give_the_screen_back,
    case_ctrl_z_gives_the_screen_back,
]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--have-editor", default="1")
    parser.add_argument("--have-png", default="1")
    args = parser.parse_args()
    off = ("0", "OFF", "FALSE", "NO")
    if args.have_editor.upper() in off:
        print("skipped: this build has no line editor")
        return SKIP
    global HAVE_PNG
    HAVE_PNG = args.have_png.upper() not in off
    binary = os.path.abspath(args.binary)
    failures = 0
    for case in CASES:
        name = case.__name__
        began = time.time()
        with tempfile.TemporaryDirectory(prefix="lisp86-session-") as home:
            try:
                case(binary, home)
                print(f"ok   {name} ({time.time() - began:.1f} s)")
            except Failure as f:
                failures += 1
                print(f"FAIL {name}: {f}")
                for line in f.screen[-25:]:
                    print(f"    |{line}")
            except (AssertionError, OSError, subprocess.SubprocessError) as e:
                failures += 1
                print(f"FAIL {name}: {e}")
            finally:
                while pty_test.RUNNING:
                    pty_test.RUNNING.pop().kill()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
