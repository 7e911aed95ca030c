#!/usr/bin/env python3
"""Drives lisp86 through a pseudo-terminal, as a user at the keyboard would, and checks what
the line editor puts on the screen: editing with the arrow keys, history (also across runs),
Tab completion (a unique name without the bell), pasted text (bracketed or not), Ctrl-C while
typing and while evaluating, and Ctrl-D at both levels and inside an unfinished expression,
with the editor and without it.

The program's output is fed to a small terminal model, so the checks compare the lines a user
would see, not the escape sequences that drew them.  Exits with 77 when the build has no line
editor.
"""

from __future__ import annotations

import argparse
import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import tempfile
import termios
import time

SKIP = 77
WAIT_SECONDS = 30.0          # a generous bound for output that should come at once
COLUMNS = 200                # wide enough that no line the tests type wraps

LEFT = "\x1b[D"
RIGHT = "\x1b[C"
UP = "\x1b[A"
BACKSPACE = "\x7f"
TAB = "\t"
ENTER = "\r"
CTRL_C = "\x03"
CTRL_D = "\x04"

_CSI = re.compile(rb"\x1b\[([0-9;?]*)([@-~])")


class Screen:
    """The visible text of a terminal: enough of its control sequences to follow a line editor
    (cursor moves, erasing, inserting and deleting characters); colours and modes are ignored."""

    def __init__(self) -> None:
        self.lines: list[list[str]] = [[]]
        self.row = 0
        self.col = 0
        self.pending = b""

    def feed(self, data: bytes) -> None:
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                used = self._escape(data, i)
                if used == 0:
                    self.pending = data[i:]
                    return
                i += used
                continue
            self._control_or_text(b)
            i += 1

    def _escape(self, data: bytes, i: int) -> int:
        if i + 1 >= len(data):
            return 0
        if data[i + 1] != ord("["):
            return 2                     # ESC = , ESC > and the like: modes only
        m = _CSI.match(data, i)
        if m is None:
            return 0 if len(data) - i < 16 else 1
        self._csi(m.group(1).decode(), chr(m.group(2)[0]))
        return m.end() - i

    def _line(self) -> list[str]:
        while len(self.lines) <= self.row:
            self.lines.append([])
        return self.lines[self.row]

    def _control_or_text(self, b: int) -> None:
        if b == 0x0D:
            self.col = 0
        elif b == 0x0A:
            self.row += 1
            self._line()
        elif b == 0x08:
            self.col = max(0, self.col - 1)
        elif b == 0x09:
            self.col = (self.col // 8 + 1) * 8
        elif b < 0x20 or b == 0x7F:
            pass                         # bell and other controls leave no mark
        else:
            line = self._line()
            while len(line) < self.col:
                line.append(" ")
            if self.col < len(line):
                line[self.col] = chr(b)
            else:
                line.append(chr(b))
            self.col += 1

    def _csi(self, params: str, final: str) -> None:
        numbers = [int(p) if p.isdigit() else 0 for p in params.lstrip("?").split(";")]
        n = max(1, numbers[0])
        line = self._line()
        if final == "A":
            self.row = max(0, self.row - n)
        elif final == "B":
            self.row += n
        elif final == "C":
            self.col += n
        elif final == "D":
            self.col = max(0, self.col - n)
        elif final == "G":
            self.col = n - 1
        elif final == "K":
            if numbers[0] == 0:
                del line[self.col:]
            elif numbers[0] == 2:
                line.clear()
        elif final == "J" and numbers[0] == 0:
            del line[self.col:]
            del self.lines[self.row + 1:]
        elif final == "@":
            while len(line) < self.col:
                line.append(" ")
            line[self.col:self.col] = [" "] * n
        elif final == "P":
            del line[self.col:self.col + n]

    def text(self) -> list[str]:
        return ["".join(line).rstrip() for line in self.lines]


class Session:
    """One run of the interpreter on a pseudo-terminal, in a directory of its own that is also
    its HOME."""

    def __init__(self, binary: str, home: str, extra_env: dict[str, str] | None = None,
                 args: list[str] | None = None, preexec=None):
        # No locale: the editor then takes the terminal to send UTF-8.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("LISP", "LC_", "LANG"))}
        env.update({"HOME": home, "TERM": "xterm"})
        env.update(extra_env or {})
        self.screen = Screen()
        self.raw = bytearray()           # all output, escape sequences included
        self.editing = env.get("LISP_EDIT") != "0"
        self.typed_row = 0
        self.ended = False
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, COLUMNS, 0, 0))
                os.chdir(home)
                if preexec is not None:
                    preexec()
                os.execve(binary, [binary] + (args or []), env)
            finally:
                os._exit(127)

    def _pump(self, deadline: float) -> bool:
        """Takes what output there is; False once the terminal has closed."""
        ready, _, _ = select.select([self.fd], [], [], max(0.0, min(0.2, deadline - time.time())))
        if not ready:
            return True
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            return False
        if not data:
            return False
        self.raw += data
        self.screen.feed(data)
        return True

    def wait_for(self, condition, what: str) -> None:
        """Waits until condition holds for the screen's lines from the one that held the cursor
        when keys were last typed, so that what was there before cannot answer for the keys."""
        deadline = time.time() + WAIT_SECONDS
        while not condition(self.screen.text()[self.typed_row:]):
            if time.time() > deadline or not self._pump(deadline):
                raise Failure(f"gave up waiting for {what}", self.screen.text())

    def wait_lines(self, *expected: str) -> None:
        """Waits until the screen ends with exactly these lines (the last one holds the cursor),
        all of them at or below the line where keys were last typed."""
        want = list(expected)
        self.wait_for(lambda lines: lines[-len(want):] == want, f"the lines {want!r}")

    def type(self, keys: str) -> None:
        """Types keys for the line editor. The editor prints its prompt before it takes the
        terminal over, so this first waits until the terminal is in its character-at-a-time
        mode: keys that arrive before are echoed by the terminal itself, and an end-of-file
        key is lost. Keys typed in one call arrive together."""
        if self.editing:
            deadline = time.time() + WAIT_SECONDS
            while termios.tcgetattr(self.fd)[3] & termios.ICANON:
                if time.time() > deadline:
                    raise Failure("the line editor never took the terminal", self.screen.text())
                self._pump(time.time() + 0.01)
        self.type_now(keys)

    def type_now(self, keys: str) -> None:
        """Types keys at once: for a running evaluation, or for a console without the editor."""
        self.typed_row = self.screen.row
        os.write(self.fd, keys.encode("latin-1"))

    def finish(self) -> int:
        """Reads until the program has ended and returns its exit status."""
        deadline = time.time() + WAIT_SECONDS
        while self._pump(deadline) and time.time() < deadline:
            pass
        while time.time() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.ended = True
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.05)
        self.kill()
        raise Failure("the program did not end", self.screen.text())

    def kill(self) -> None:
        """Ends a run that is still going (after a failure)."""
        if self.ended:
            return
        self.ended = True
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


class Failure(Exception):
    def __init__(self, message: str, screen: list[str]):
        super().__init__(message)
        self.screen = screen


def expect(condition: bool, message: str, session: Session) -> None:
    if not condition:
        raise Failure(message, session.screen.text())


RUNNING: list[Session] = []


def start(binary: str, home: str, extra_env: dict[str, str] | None = None,
          free_bytes: int = 814000, args: list[str] | None = None, preexec=None) -> Session:
    s = Session(binary, home, extra_env, args, preexec)
    RUNNING.append(s)
    # "Wait.." is printed and then backed over by the memory report.
    s.wait_lines("lisp86 version 0.1",
                 f"Lisp up with {free_bytes} bytes free, 25% alpha, 15% heap.", "-->")
    return s


def end_with_ctrl_d(s: Session, final_line: str = "-->^D") -> None:
    s.type(CTRL_D)
    status = s.finish()
    expect(status == 0, f"exit status {status}, expected 0", s)
    expect(s.screen.text()[-2:] == [final_line, ""],
           f"the last line should be {final_line!r}", s)


def case_editing_and_history(binary: str, home: str) -> None:
    s = start(binary, home)
    # Insert the missing quote in front of the inner list: six steps left from the end.
    s.type("(car (a b))" + LEFT * 6 + "'")
    s.wait_lines("-->(car '(a b))")
    s.type(ENTER)
    s.wait_lines("-->(car '(a b))", "a", "-->")
    # Move into the line and delete a word with backspace.
    s.type("(cdr '(a b c))" + LEFT * 3 + BACKSPACE * 2 + ENTER)
    s.wait_lines("-->(cdr '(a c))", "(c)", "-->")
    # Two steps up through the history bring back the first line, which is evaluated again.
    s.type(UP)
    s.wait_lines("-->(cdr '(a c))")
    s.type(UP)
    s.wait_lines("-->(car '(a b))")
    s.type(ENTER)
    s.wait_lines("-->(car '(a b))", "a", "-->")
    # Right arrow after recalling: the cursor moves back to the end before typing on.
    s.type(UP + LEFT * 2 + RIGHT * 2 + " " + BACKSPACE + ENTER)
    s.wait_lines("-->(car '(a b))", "a", "-->")
    s.type("(list 'last 'line)" + ENTER)
    s.wait_lines("-->(list 'last 'line)", "(last line)", "-->")
    end_with_ctrl_d(s)
    history = os.path.join(home, ".lisp86_history")
    expect(os.path.exists(history), "no history file was written at the end of input", s)

    # The next run recalls the last line of the previous one from the history file.
    s = start(binary, home)
    s.type(UP)
    s.wait_lines("-->(list 'last 'line)")
    s.type(ENTER)
    s.wait_lines("-->(list 'last 'line)", "(last line)", "-->")
    # exit also saves the history.
    s.type("(cons 'saved 'by-exit)" + ENTER)
    s.wait_lines("(saved . by-exit)", "-->")
    s.type("(exit)" + ENTER)
    status = s.finish()
    expect(status == 0, f"exit status {status} after (exit)", s)

    s = start(binary, home)
    s.type(UP + UP)
    s.wait_lines("-->(cons 'saved 'by-exit)")
    s.type(ENTER)
    s.wait_lines("(saved . by-exit)", "-->")
    end_with_ctrl_d(s)


def case_history_saved_on_fatal_exit(binary: str, home: str) -> None:
    s = start(binary, home, {"LISP_BLOCKS": "3"}, free_bytes=48840)
    s.type("(setq l nil)" + ENTER)
    s.wait_lines("-->(setq l nil)", "nil", "-->")
    s.type("(prog () loop (setq l (cons l l)) (go loop))" + ENTER)
    s.wait_lines("LISP - cons cell memory exhausted.", "")
    status = s.finish()
    expect(status == 0, f"exit status {status} after memory exhaustion", s)
    # The line that exhausted memory is the newest in the history; it is only looked at, then
    # abandoned with Ctrl-C.
    s = start(binary, home)
    s.type(UP)
    s.wait_lines("-->(prog () loop (setq l (cons l l)) (go loop))")
    s.type(CTRL_C)
    s.wait_lines("-->(prog () loop (setq l (cons l l)) (go loop))", "-->")
    end_with_ctrl_d(s)


def case_completion(binary: str, home: str) -> None:
    s = start(binary, home)
    s.type("(hashta" + TAB)
    s.wait_lines("-->(hashtabstat")
    s.type(")" + ENTER)
    s.wait_for(lambda lines: len(lines) >= 3 and lines[-1] == "-->", "the result of hashtabstat")
    lines = s.screen.text()
    expect(lines[-3].startswith("-->(hashtabstat") and lines[-3].endswith(")"),
           "the completed call is not on the screen", s)
    expect(re.fullmatch(r"\((\d+ ){249}\d+\)", lines[-2]) is not None,
           "hashtabstat did not answer with 250 bucket counts", s)
    # A name defined in this session is offered too; the word starts after the quote.
    s.type("(setq zebra-stripes 7)" + ENTER)
    s.wait_lines("7", "-->")
    s.type("(list 'zebra-s" + TAB)
    s.wait_lines("-->(list 'zebra-stripes")
    s.type(")" + ENTER)
    s.wait_lines("(zebra-stripes)", "-->")
    end_with_ctrl_d(s)


def case_unique_completion_is_quiet(binary: str, home: str) -> None:
    # Completing a unique name rings no bell; the name and a blank after it are inserted.
    s = start(binary, home)
    for typed, completed in (("(hashta", "-->(hashtabstat"), ("(list 'zeb", None)):
        if completed is None:
            s.type("(setq zebra-only 1)" + ENTER)
            s.wait_lines("1", "-->")
            completed = "-->(list 'zebra-only"
        mark = len(s.raw)
        s.type(typed + TAB)
        s.wait_lines(completed)
        s.type(")" + ENTER)
        s.wait_for(lambda lines: len(lines) >= 3 and lines[-1] == "-->", "the next prompt")
        expect(s.screen.text()[-3] == completed + " )",
               "the completed name is not followed by a blank", s)
        expect(b"\x07" not in s.raw[mark:], f"completing {typed!r} rang the bell", s)
    end_with_ctrl_d(s)


PASTE_START = "\x1b[200~"
PASTE_END = "\x1b[201~"


def case_pasted_text_is_inserted_as_it_is(binary: str, home: str) -> None:
    s = start(binary, home)
    # The editor asks for bracketed paste while it reads a line, and only then.
    s.type("'first" + ENTER)
    s.wait_lines("first", "-->")
    expect(s.raw.count(b"\x1b[?2004h") >= 1 and s.raw.count(b"\x1b[?2004l") >= 1,
           "bracketed paste was not turned on and off around the line", s)
    expect(s.raw.rfind(b"\x1b[?2004l") < s.raw.rfind(b"first\r\n"),
           "bracketed paste was still on while the result was printed", s)
    # Pasted Tabs stay in the text: no completion, the line reaches the reader as pasted.
    s.type(PASTE_START + "(list 'a\t'hashta\t'b)" + PASTE_END + ENTER)
    s.wait_lines("(a hashta b)", "-->")
    # A pasted line end ends the line; the rest of the paste makes the next line.
    s.type(PASTE_START + "(car '(p\tq))\r(cdr '(p\tq))" + PASTE_END + ENTER)
    s.wait_for(lambda lines: len(lines) >= 4 and lines[-4] == "p"
               and lines[-3].startswith("-->(cdr") and lines[-2:] == ["(q)", "-->"],
               "the results of both pasted lines")
    # Other control characters of a paste are inserted too, not taken as editing keys: here
    # Ctrl-A (which would go to the start of the line) inside a name between bars.
    s.type(PASTE_START + "(length (explode '|a\x01b|))" + PASTE_END + ENTER)
    s.wait_lines("3", "-->")
    # Without the marks, a Tab that arrives with more input is pasted text as well.
    s.type("(list 'hashta\t'c)" + ENTER)
    s.wait_lines("(hashta c)", "-->")
    # A Tab typed on its own still completes (hashta itself is an atom by now).
    s.type("(list 'hashtab" + TAB)
    s.wait_lines("-->(list 'hashtabstat")
    s.type(")" + ENTER)
    s.wait_lines("(hashtabstat)", "-->")
    end_with_ctrl_d(s)


def case_interrupts_and_levels(binary: str, home: str) -> None:
    s = start(binary, home)
    # Ctrl-C while a line is typed abandons that line: a fresh prompt, nothing evaluated.
    s.type("(setq typed-then-broken 1)")
    s.wait_lines("-->(setq typed-then-broken 1)")
    s.type(CTRL_C)
    s.wait_lines("-->(setq typed-then-broken 1)", "-->")
    s.type("(boundp 'typed-then-broken)" + ENTER)
    s.wait_lines("-->(boundp 'typed-then-broken)", "nil", "-->")
    # A running loop is interrupted; its message appears once it has visibly started.
    s.type("(prog () (patom 'running) (patom (ascii 10)) loop (go loop))" + ENTER)
    s.wait_lines("running", "")
    s.type_now(CTRL_C)
    s.wait_lines("--- Interrupted ---", "er>")
    # The error level works like the normal one, and Ctrl-D leaves it for "-->".
    s.type("(car '(x))" + ENTER)
    s.wait_lines("er>(car '(x))", "x", "er>")
    s.type(CTRL_D)
    s.wait_lines("er>^D", "-->")
    s.type("(cons 'back 'home)" + ENTER)
    s.wait_lines("-->(cons 'back 'home)", "(back . home)", "-->")
    end_with_ctrl_d(s)


def case_console_reading(binary: str, home: str) -> None:
    s = start(binary, home)
    # Two expressions on one line: each result is followed by its prompt.
    s.type("1 2" + ENTER)
    s.wait_lines("-->1 2", "1", "-->2", "-->")
    # A line that continues an unfinished expression gets no prompt. Keys meant for a line
    # without a prompt are typed ahead together with the line before, so that they reach the
    # terminal while the editor has it: keys typed while no line is being read are echoed by
    # the terminal itself, and then once more by the editor.
    s.type("(list 'a" + ENTER + "'b)" + ENTER)
    s.wait_lines("-->(list 'a", "'b)", "(a b)", "-->")
    # readc sees the newline that ended the typed line.
    s.type("(readc)" + ENTER)
    s.wait_lines("-->(readc)", "|", "|", "-->")
    # read takes what follows on the same line, else the next line typed (with no prompt).
    s.type("(read) on-this-line" + ENTER)
    s.wait_lines("-->(read) on-this-line", "on-this-line", "-->")
    s.type("(read)" + ENTER + "typed-for-read" + ENTER)
    s.wait_lines("-->(read)", "typed-for-read", "typed-for-read", "-->")
    # A character outside ASCII reaches the reader as the bytes the terminal sent: here the
    # two bytes of a UTF-8 e-acute, which explode makes two characters.
    s.type("(length (explode (quote a\xc3\xa9)))" + ENTER)
    s.wait_lines("3", "-->")
    # A prompt printed while the line still held characters is redrawn in place by the
    # editor: editing the next line keeps it on the screen.
    s.type("1 ; the reader reads this comment after the prompt" + ENTER
           + "(list 'z)" + LEFT * 2 + "a '")
    s.wait_lines("-->1 ; the reader reads this comment after the prompt", "1", "-->(list 'a 'z)")
    s.type(ENTER)
    s.wait_lines("-->(list 'a 'z)", "(a z)", "-->")
    end_with_ctrl_d(s)


def case_end_of_input_is_used_up_once(binary: str, home: str) -> None:
    # Ctrl-D inside an unfinished expression gives the syntax error, and the error level then
    # waits for input: one Ctrl-D ends one level, with the editor and without it. An end of
    # input that read or an atom used up leaves the next read waiting too.
    for editing in (True, False):
        where = "with the editor" if editing else "without the editor"
        s = start(binary, home, None if editing else {"LISP_EDIT": "0"})
        s.type("(car '(a b)" + ENTER)
        s.wait_for(lambda lines: lines[-2:] == ["-->(car '(a b)", ""], "the unfinished line")
        s.type(CTRL_D)
        s.wait_lines("Syntax Error - bad list nesting!", "er>")
        s.type("(car '(x))" + ENTER)
        s.wait_lines("er>(car '(x))", "x", "er>")
        s.type(CTRL_D)
        s.wait_for(lambda lines: lines[-1] in ("-->", "er>-->"), f"the normal level {where}")
        s.type("(list (read) 'after)" + ENTER)
        s.wait_for(lambda lines: lines[-1] == "", "the read waiting for its datum")
        s.type(CTRL_D)
        s.wait_lines("(() after)", "-->")
        if not editing:
            # An atom ended by end of input (Ctrl-D twice: the first sends the line so far).
            s.type("'last-atom" + CTRL_D)
            s.type(CTRL_D)
            s.wait_lines("-->'last-atomlast-atom", "-->")
        s.type("(cons 'still 'here)" + ENTER)
        s.wait_for(lambda lines: lines[-2:] == ["(still . here)", "-->"], f"the session {where}")
        if editing:
            end_with_ctrl_d(s)
        else:
            s.type(CTRL_D)
            expect(s.finish() == 0, f"bad exit status {where}", s)


def case_settings_turn_things_off(binary: str, home: str) -> None:
    # With the editor off, Tab is an ordinary character: nothing is completed.
    s = start(binary, home, {"LISP_EDIT": "0"})
    s.type("(hashta" + TAB + ")" + ENTER)
    s.wait_for(lambda lines: lines[-1] == "er>", "the error prompt")
    expect(not any("hashtabstat" in line for line in s.screen.text()),
           "a name was completed with the editor turned off", s)
    # Plain standard input prints nothing at end of input: the next prompt follows at once.
    s.type(CTRL_D)
    s.wait_for(lambda lines: lines[-1].endswith("er>-->"), "the normal prompt after er>")
    s.type(CTRL_D)
    expect(s.finish() == 0, "bad exit status with the editor off", s)

    # With history off, lines are still recalled within the run but no file is written.
    s = start(binary, home, {"LISP_HIST": "0"})
    s.type("(car '(p q))" + ENTER)
    s.wait_lines("-->(car '(p q))", "p", "-->")
    s.type(UP + ENTER)
    s.wait_lines("-->(car '(p q))", "p", "-->")
    end_with_ctrl_d(s)
    written = os.listdir(home)
    expect(not written, f"files were written with the editor or the history off: {written}", s)


CASES = [
    case_editing_and_history,
    case_history_saved_on_fatal_exit,
    case_completion,
    case_unique_completion_is_quiet,
    case_pasted_text_is_inserted_as_it_is,
    case_interrupts_and_levels,
    case_console_reading,
    case_end_of_input_is_used_up_once,
    case_settings_turn_things_off,
]


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--have-editor", default="1")
    args = parser.parse_args()
    if args.have_editor.upper() in ("0", "OFF", "FALSE", "NO"):
        print("skipped: this build has no line editor")
        return SKIP
    failures = 0
    for case in CASES:
        with tempfile.TemporaryDirectory(prefix="lisp86-pty-") as home:
            try:
                case(os.path.abspath(args.binary), home)
                print(f"ok   {case.__name__}")
            except Failure as f:
                failures += 1
                print(f"FAIL {case.__name__}: {f}")
                for line in f.screen[-25:]:
                    print(f"    |{line}")
            finally:
                while RUNNING:
                    RUNNING.pop().kill()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
