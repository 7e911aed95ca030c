#!/usr/bin/env python3
"""Documentation tests: every example of the manual and every program under examples/ is run
on the real binary and its output compared with what the documentation shows.

The manual's examples are fenced blocks of two kinds:

    ```lisp86-session            a console session, exactly as it looks on a terminal
    -->(car '(a b))
    a
    -->
    ```

    ```lisp86-file NAME          a file that every later session finds in its working directory
    (setq x 1)
    ```

A session block is the screen of a terminal: prompts, what the user typed after them, and what
lisp86 printed. The test types it: it starts lisp86 with its standard input on a
pseudo-terminal (so that end of input can be typed in the middle of a session, as Ctrl-D
does), and whenever lisp86 waits for console input, the screen so far must be the beginning of
the block and the rest of the block's current line is typed next. Two lines are keys rather
than text: "^D" types end of input, and "^C" (shown where lisp86 is busy) sends the break
signal. When the block is used up, end of input is typed until lisp86 ends; what it prints
meanwhile may only be prompts, and its exit status must be 0. A block whose first line starts
with "$ " shows the command that starts lisp86 (variables NAME=value, then lisp86 and its
words) and the start-up lines; in other blocks lisp86 starts with no words and the start-up
lines are not shown (a block with "$ " shows whatever lisp86 prints first, so one with
--script shows no start-up lines). Extra words after "lisp86-session" in the fence: "no-stress" leaves the block out when
the collector stress mode runs (memory figures differ there), and "status=N" expects the exit
status N instead of 0.

Each program examples/NAME.l runs as `lisp86 --script NAME.l` with empty standard input, in an
empty working directory; its output must equal examples/NAME.out, with nothing on standard
error and status 0, so that `lisp86 --script NAME.l | diff - NAME.out` checks it too. A program
with a picture beside it (examples/drawing.png) must leave that picture, pixel for pixel, in
the file that LISP_SCREEN names.

The library's loading lines name the directory where lisp86 installs it by default,
/usr/local/share/lisp86/lib; the test shows the build tree's copy, lib/ beside the binary,
under that name.

Besides, every built-in that lisp86 has must have a heading "#### `name`" in the manual (and
every such heading must name one), every message in the sources must appear in the manual,
every link in the manual must lead to a heading or a file, and the manual page docs/lisp86.1 must render without a warning, its example session being
run like a session block.

To write a new example, type its lines into `tests/docs_test.py --binary build/lisp86 --type`:
it prints the screen of that session, ready to be pasted into a block.
"""

from __future__ import annotations

import argparse
import difflib
import fcntl
import os
import platform
import pty
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "screen"))

DEFAULT_STARTUP = (b"lisp86 version 0.1\nWait.." + b"\x08" * 6
                   + b"Lisp up with 814000 bytes free, 25% alpha, 15% heap.\n")
FENCE = re.compile(r"^( *)(`{3,})\s*(\S*)\s*(.*)$")
SESSION = "lisp86-session"
FILE = "lisp86-file"
PROMPTS = re.compile(r"(-->)*")
# The number of the read system call, by machine, for /proc/PID/syscall.
READ_SYSCALL = {"x86_64": 0, "amd64": 0, "aarch64": 63, "arm64": 63, "riscv64": 63,
                "i386": 3, "i686": 3, "armv7l": 3, "ppc64le": 3, "s390x": 3}
SKIP = 77
INSTALLED_LIBRARY = "/usr/local/share/lisp86/lib"


@dataclass
class Block:
    kind: str
    words: list[str]
    text: str
    line: int           # line of the opening fence, counted from 1


@dataclass
class Outcome:
    screen: str
    status: int | None
    problems: list[str] = field(default_factory=list)


def parse_blocks(path: Path) -> list[Block]:
    """The lisp86 blocks of a Markdown file, in order; a block may be indented (in a list)."""
    blocks: list[Block] = []
    lines = path.read_text(encoding="utf-8").split("\n")
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        indent, fence, info, rest = m.groups()
        start = i
        body: list[str] = []
        i += 1
        while i < len(lines) and not lines[i].startswith(indent + fence):
            line = lines[i]
            body.append(line[len(indent):] if line.startswith(indent) else line.lstrip(" "))
            i += 1
        if i == len(lines):
            raise SystemExit(f"{path}:{start + 1}: code block is not closed")
        i += 1
        if info in (SESSION, FILE):
            blocks.append(Block(info, rest.split(), "\n".join(body), start + 1))
    return blocks


class Screen:
    """What a terminal shows of a stream of characters: lines, with backspace and carriage
    return moving the cursor on the current line."""

    def __init__(self) -> None:
        self.done: list[str] = []
        self.line: list[str] = []
        self.col = 0

    def feed(self, text: str) -> None:
        for ch in text:
            if ch == "\n":
                self.done.append("".join(self.line) + "\n")
                self.line, self.col = [], 0
            elif ch == "\b":
                self.col = max(0, self.col - 1)
            elif ch == "\r":
                self.col = 0
            else:
                if self.col < len(self.line):
                    self.line[self.col] = ch
                else:
                    self.line.append(ch)
                self.col += 1

    def text(self) -> str:
        return "".join(self.done) + "".join(self.line)


def child_environment(home: str, settings: dict[str, str]) -> dict[str, str]:
    """Our environment without lisp86's settings and without a display, plus the settings."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("LISP") and k not in ("DISPLAY", "WAYLAND_DISPLAY", "TERM")}
    env["HOME"] = home
    env["TERM"] = "dumb"
    env.update(settings)
    return env


class Session:
    """lisp86 running with its standard input on a pseudo-terminal and its standard output and
    error on one pipe, as they would share a terminal."""

    def __init__(self, binary: str, args: list[str], env: dict[str, str], cwd: str) -> None:
        self.master, slave = pty.openpty()
        attrs = termios.tcgetattr(slave)
        attrs[3] &= ~(termios.ECHO | termios.ECHONL)   # the screen is built here, not echoed
        termios.tcsetattr(slave, termios.TCSANOW, attrs)
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen([binary, *args], stdin=slave, stdout=write_end,
                                     stderr=write_end, cwd=cwd, env=env, close_fds=True)
        os.close(slave)
        os.close(write_end)
        self.out = read_end
        flags = fcntl.fcntl(self.out, fcntl.F_GETFL)
        fcntl.fcntl(self.out, fcntl.F_SETFL, flags | os.O_NONBLOCK)
        self.read_nr = READ_SYSCALL.get(platform.machine())
        self.raw = b""
        self.eof_seen = False

    def drain(self) -> bytes:
        got = b""
        while not self.eof_seen:
            try:
                chunk = os.read(self.out, 65536)
            except BlockingIOError:
                break
            if not chunk:
                self.eof_seen = True
                break
            got += chunk
        self.raw += got
        return got

    def waiting_for_console(self) -> bool:
        """True while lisp86 is blocked reading its standard input."""
        try:
            fields = Path(f"/proc/{self.proc.pid}/syscall").read_text().split()
        except OSError:
            return False
        return (len(fields) > 1 and self.read_nr is not None
                and fields[0] == str(self.read_nr) and int(fields[1], 16) == 0)

    def wait(self, quiet: float, limit: float) -> str:
        """Waits until lisp86 reads the console ("input"), ends ("exit"), has been busy for
        `quiet` seconds ("busy") or `limit` seconds passed ("timeout")."""
        start = time.monotonic()
        while True:
            if self.proc.poll() is not None:
                while not self.eof_seen:
                    if not self.drain():
                        time.sleep(0.002)
                return "exit"
            if self.waiting_for_console():
                # Flushed before the read began, so everything it printed is in the pipe.
                time.sleep(0.001)
                if self.waiting_for_console():
                    self.drain()
                    return "input"
            self.drain()
            elapsed = time.monotonic() - start
            if elapsed > limit:
                return "timeout"
            if elapsed > quiet:
                return "busy"
            time.sleep(0.002)

    def reads_done(self) -> int:
        """How many read system calls lisp86 has completed."""
        try:
            for line in Path(f"/proc/{self.proc.pid}/io").read_text().splitlines():
                if line.startswith("syscr:"):
                    return int(line.split()[1])
        except OSError:
            pass
        return -1

    def type(self, data: bytes, limit: float) -> None:
        """Types data while lisp86 waits for it, and returns once its read has returned, so
        that a wait that follows sees the next read, not the one that just ended."""
        before = self.reads_done()
        os.write(self.master, data)
        end = time.monotonic() + limit
        while (self.proc.poll() is None and self.reads_done() == before
               and time.monotonic() < end):
            time.sleep(0.0005)

    def interrupt(self) -> None:
        self.proc.send_signal(signal.SIGINT)

    def close(self) -> None:
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        for fd in (self.master, self.out):
            try:
                os.close(fd)
            except OSError:
                pass


def command_of(first_line: str) -> tuple[dict[str, str], list[str]]:
    words = shlex.split(first_line[2:])
    settings: dict[str, str] = {}
    while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
        name, _, value = words.pop(0).partition("=")
        settings[name] = value
    if not words or words[0] != "lisp86":
        raise ValueError(f"the command must start lisp86: {first_line!r}")
    return settings, words[1:]


def as_installed(text: str, binary: str) -> str:
    """text with the build tree's library directory, beside the binary, written as the
    directory of an installed lisp86."""
    for directory in (os.path.dirname(binary), os.path.dirname(os.path.realpath(binary))):
        text = text.replace(os.path.join(directory, "lib"), INSTALLED_LIBRARY)
    return text


def run_session(binary: str, text: str, files: dict[str, str], scale: float,
                typed: list[str] | None = None, expected_status: int = 0) -> Outcome:
    """Runs one session. With `typed` None the block text drives it (see the module's
    description); otherwise the given lines are typed in turn, for writing new examples."""
    settings: dict[str, str] = {}
    args: list[str] = []
    screen = Screen()
    shows_startup = text.startswith("$ ")
    if shows_startup:
        first, _, _ = text.partition("\n")
        settings, args = command_of(first)
        screen.feed(first + "\n")
    problems: list[str] = []
    with tempfile.TemporaryDirectory(prefix="lisp86-docs-") as work:
        for name, content in files.items():
            target = Path(work) / name
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(content + "\n", encoding="utf-8")
        env = child_environment(work, settings)
        session = Session(binary, args, env, work)
        fed = 0                      # bytes of session.raw given to the screen
        startup_checked = shows_startup
        pending = list(typed) if typed is not None else None
        ending = False
        trailing = ""
        deadline = time.monotonic() + 60 * scale
        try:
            while True:
                state = session.wait(quiet=0.4 * scale, limit=20 * scale)
                if time.monotonic() > deadline:
                    state = "timeout"
                if not startup_checked:
                    short = len(session.raw) < len(DEFAULT_STARTUP)
                    if short and state not in ("exit", "timeout"):
                        continue
                    if not session.raw.startswith(DEFAULT_STARTUP):
                        problems.append("the start-up lines are not the usual ones")
                        screen.feed(session.raw.decode("utf-8", "surrogateescape"))
                        fed = len(session.raw)
                        break
                    fed = len(DEFAULT_STARTUP)
                    startup_checked = True
                new = as_installed(session.raw[fed:].decode("utf-8", "surrogateescape"),
                                   binary)
                fed = len(session.raw)
                if ending:
                    trailing += new
                else:
                    screen.feed(new)
                if state == "exit":
                    break
                if state == "timeout":
                    problems.append("lisp86 neither read input nor ended in time")
                    break
                if ending:
                    if state == "input":
                        session.type(b"\x04", 20 * scale)
                    continue
                shown = screen.text()
                if pending is None:
                    if not text.startswith(shown):
                        break
                    rest = text[len(shown):]
                    line = rest.partition("\n")[0] if rest else None
                else:
                    line = pending.pop(0) if pending else None
                if state == "busy":
                    if line == "^C":
                        session.interrupt()
                        screen.feed("^C")
                    elif pending is not None and line is not None:
                        pending.insert(0, line)
                    continue
                if line is None:
                    ending = True
                    session.type(b"\x04", 20 * scale)
                elif line == "^D":
                    session.type(b"\x04", 20 * scale)
                    screen.feed("^D\n")
                else:
                    session.type(line.encode("utf-8", "surrogateescape") + b"\n", 20 * scale)
                    screen.feed(line + "\n")
        finally:
            session.close()
        status = session.proc.returncode
    shown = screen.text()
    if typed is None and shown.removesuffix("\n") != text:
        problems.append("the screen differs from the block")
    elif status != expected_status:
        problems.append(f"exit status {status}, not {expected_status}")
    if PROMPTS.fullmatch(trailing) is None:
        problems.append(f"after the block, end of input gave more than prompts: {trailing!r}")
    return Outcome(shown, status, problems)


def diff(expected: str, actual: str, what: str) -> str:
    lines = difflib.unified_diff(expected.split("\n"), actual.split("\n"),
                                 f"{what} (documented)", f"{what} (lisp86)", lineterm="")
    return "\n".join(lines)


def check_manual(binary: str, manual: Path, stress: bool) -> tuple[int, list[str]]:
    failures: list[str] = []
    files: dict[str, str] = {}
    count = 0
    shown = manual.relative_to(ROOT) if manual.is_relative_to(ROOT) else manual
    for block in parse_blocks(manual):
        if block.kind == FILE:
            if len(block.words) != 1:
                failures.append(f"{manual}:{block.line}: a file block names one file")
                continue
            files[block.words[0]] = block.text
            continue
        if stress and "no-stress" in block.words:
            continue
        count += 1
        where = f"{shown}:{block.line}"
        try:
            statuses = [int(w[7:]) for w in block.words if re.fullmatch(r"status=\d+", w)]
            outcome = run_session(binary, block.text, files, 10.0 if stress else 1.0,
                                  expected_status=statuses[0] if statuses else 0)
        except ValueError as err:
            failures.append(f"{where}: {err}")
            continue
        if outcome.problems:
            failures.append(f"{where}: " + "; ".join(outcome.problems) + "\n"
                            + diff(block.text, outcome.screen.removesuffix("\n"), "screen"))
    return count, failures


# The atoms that exist at start-up without being built-in functions.
FIXED_ATOMS = {"t", "nil", "lambda", "nlambda", "macro", "label", "$[|go|]$", "$[|return|]$"}
BUILTIN_HEADING = re.compile(r"^#### `([^`]+)`$", re.M)
# Each name on a line of its own, then a word to end the list. The atoms of this program that
# are not built-ins (its own names, and the line feed) are not counted.
PROGRAM_ATOMS = {"a", "end-of-atoms"}
LIST_ATOMS = ("(prog () (mapcar '(lambda (a) (patom a) (patom (ascii 10)) t) (oblist))"
              " (return 'end-of-atoms))\n")


def check_builtins_listed(binary: str, manual: Path) -> list[str]:
    """Every built-in that lisp86 has is described under a heading of its own, and every such
    heading names a built-in."""
    with tempfile.TemporaryDirectory(prefix="lisp86-docs-") as work:
        run = subprocess.run([binary], input=LIST_ATOMS.encode(), capture_output=True,
                             cwd=work, env=child_environment(work, {}), timeout=60)
    text = run.stdout[len(DEFAULT_STARTUP):].decode("utf-8", "surrogateescape")
    if not text.startswith("-->") or "end-of-atoms" not in text:
        return [f"the list of atoms could not be had from lisp86: {text[:200]!r}"]
    atoms = set(text[3:text.rindex("end-of-atoms")].split("\n")) - {""}
    builtins = atoms - FIXED_ATOMS - PROGRAM_ATOMS
    headings = set(BUILTIN_HEADING.findall(manual.read_text(encoding="utf-8")))
    failures = []
    if len(builtins) != 94:
        failures.append(f"lisp86 has {len(builtins)} built-ins, the manual speaks of 94")
    for name in sorted(builtins - headings):
        failures.append(f"{manual.name}: the built-in {name} has no heading of its own")
    for name in sorted(headings - builtins - {"c...r"}):
        failures.append(f"{manual.name}: the heading {name} names no built-in of lisp86")
    return failures


C_STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
MESSAGE_START = ("---", "Syntax Error", "LISP", "Lisp", "Sorry", "lisp86:", "lisp86 version",
                 "lisp86 - mode", "in gc,", "<enter>", "<EXIT>", "Wait..", "display_")
SETTING_NAME = re.compile(r"^LISP%[A-Z]+$")


def message_pattern(text: str) -> re.Pattern[str]:
    """A C format as a pattern: each conversion may be shown as a value or as a word in
    capitals standing for it."""
    out = ""
    for piece in re.split(r"(%%|%-?\d*l?[sdu])", text):
        if piece == "%%":
            out += "%"
        elif piece.startswith("%") and piece.endswith("s"):
            out += r"\S.*?"
        elif piece.startswith("%"):
            out += r"(?:-?\d+|[A-Z]+)"
        else:
            out += re.escape(piece)
    return re.compile(out)


def without_comment(line: str) -> str:
    """The line without a // comment that starts outside a string."""
    quoted = False
    for i, ch in enumerate(line):
        if ch == '"' and (i == 0 or line[i - 1] != "\\"):
            quoted = not quoted
        elif not quoted and line.startswith("//", i):
            return line[:i]
    return line


def check_messages_listed(manual: Path) -> list[str]:
    """Every message in the sources of lisp86 appears in the manual."""
    text = manual.read_text(encoding="utf-8").replace("\\|", "|")
    failures = []
    sources = sorted(p for p in (ROOT / "src").rglob("*") if p.suffix in (".cpp", ".h"))
    for source in sources:
        code = "\n".join(without_comment(line) for line in
                         source.read_text(encoding="utf-8", errors="replace").split("\n"))
        syntax = set(re.findall(r'fail_syntax\("((?:[^"\\]|\\.)*)"\)', code))
        for literal in C_STRING.findall(code):
            message = literal.replace("\\n", "\n").replace('\\"', '"').strip()
            if literal in syntax:
                message = "Syntax Error - " + message
            elif not message.startswith(MESSAGE_START) or SETTING_NAME.match(message):
                continue
            if len(message) < 6:
                continue          # a piece such as the closing " ---"
            if not message_pattern(message).search(text):
                failures.append(f"{manual.name}: the message {message!r} "
                                f"({source.relative_to(ROOT)}) is not in the manual")
    return failures


def man_examples(page: Path) -> list[tuple[int, str]]:
    """The example blocks (.EX to .EE) of a manual page, as plain text."""
    blocks: list[tuple[int, str]] = []
    lines = page.read_text(encoding="utf-8").split("\n")
    for i, line in enumerate(lines):
        if line.strip() == ".EX":
            end = lines.index(".EE", i)
            text = "\n".join(lines[i + 1:end])
            blocks.append((i + 1, text.replace("\\-", "-").replace("\\e", "\\")))
    return blocks


def heading_anchors(text: str) -> set[str]:
    """The anchors that a Markdown renderer gives the headings: lower case, punctuation
    dropped, blanks made hyphens, and -1, -2, ... added to repeated ones."""
    anchors: set[str] = set()
    seen: dict[str, int] = {}
    in_code = False
    for line in text.split("\n"):
        if line.lstrip().startswith("```"):
            in_code = not in_code
        m = re.match(r"^#{1,6} (.*)$", line)
        if in_code or not m:
            continue
        slug = re.sub(r"[^\w\- ]", "", m.group(1).strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        anchors.add(slug if count == 0 else f"{slug}-{count}")
    return anchors


def check_links(manual: Path) -> list[str]:
    """Every link to a place in the manual leads to a heading, and every link to a file of
    the project to a file that exists."""
    text = manual.read_text(encoding="utf-8")
    anchors = heading_anchors(text)
    failures = []
    for target in re.findall(r"\]\(([^)\s]+)\)", text):
        if target.startswith("#"):
            if target[1:] not in anchors:
                failures.append(f"{manual.name}: the link {target} leads to no heading")
        elif "://" not in target and not (manual.parent / target).exists():
            failures.append(f"{manual.name}: the link {target} leads to no file")
    return failures


def check_man_page(binary: str, stress: bool) -> list[str]:
    """The manual page renders without a warning (when groff is there to render it), and its
    example sessions are what lisp86 shows."""
    page = ROOT / "docs" / "lisp86.1"
    where = page.relative_to(ROOT)
    if not page.exists():
        return [f"{where} is missing"]
    failures = []
    if shutil.which("groff") is not None:
        run = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", str(page)],
                             capture_output=True, text=True, timeout=60)
        if run.returncode != 0 or run.stderr:
            failures.append(f"{where}: groff reports:\n{run.stderr}")
    for line, text in man_examples(page):
        if "\n-->" not in text:
            continue                 # a command without its output
        outcome = run_session(binary, text, {}, 10.0 if stress else 1.0)
        if outcome.problems:
            failures.append(f"{where}:{line}: " + "; ".join(outcome.problems) + "\n"
                            + diff(text, outcome.screen.removesuffix("\n"), "screen"))
    return failures


def check_examples(binary: str, have_png: bool, stress: bool) -> tuple[int, list[str]]:
    from screenlib import read_png  # the tests' own PNG reader

    failures: list[str] = []
    programs = sorted((ROOT / "examples").glob("*.l"))
    for program in programs:
        expected_file = program.with_suffix(".out")
        where = str(program.relative_to(ROOT))
        if not expected_file.exists():
            failures.append(f"{where}: no {expected_file.name} beside it")
            continue
        with tempfile.TemporaryDirectory(prefix="lisp86-example-") as work:
            picture = Path(work) / "picture.png"
            env = child_environment(work, {"LISP_SCREEN": str(picture)})
            try:
                run = subprocess.run([binary, "--script", str(program)], stdin=subprocess.DEVNULL,
                                     capture_output=True, cwd=work, env=env,
                                     timeout=60 * (10 if stress else 1))
            except subprocess.TimeoutExpired:
                failures.append(f"{where}: did not end in time")
                continue
            if run.returncode != 0:
                failures.append(f"{where}: exit status {run.returncode}")
            if run.stderr:
                failures.append(f"{where}: wrote on stderr: {run.stderr[:500]!r}")
            actual = run.stdout.decode("utf-8", "surrogateescape")
            expected = expected_file.read_text(encoding="utf-8")
            if actual != expected:
                failures.append(f"{where}: output differs from {expected_file.name}\n"
                                + diff(expected, actual, "output"))
            reference = program.with_suffix(".png")
            if reference.exists() and have_png:
                if not picture.exists():
                    failures.append(f"{where}: no picture was written")
                else:
                    got, _ = read_png(str(picture))
                    want, _ = read_png(str(reference))
                    if (got.width, got.height, got.pixels) != (want.width, want.height,
                                                               want.pixels):
                        failures.append(f"{where}: the picture differs from {reference.name}")
    return len(programs), failures


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--have-png", default="1")
    parser.add_argument("--stress", action="store_true",
                        help="the binary collects before every allocation: allow more time")
    parser.add_argument("--manual", default=str(ROOT / "docs" / "manual.md"))
    parser.add_argument("--type", action="store_true",
                        help="for writing an example: type the lines of standard input into "
                             "lisp86 (a first line \"$ ...\" gives the command) and print "
                             "the screen, ready to paste into a session block")
    opts = parser.parse_args()
    binary = os.path.abspath(opts.binary)
    if opts.type:
        lines = sys.stdin.read().rstrip("\n").split("\n")
        first = lines.pop(0) if lines and lines[0].startswith("$ ") else ""
        outcome = run_session(binary, first, {}, 1.0, typed=lines)
        print(outcome.screen.removesuffix("\n"))
        return 1 if outcome.problems else 0
    if (READ_SYSCALL.get(platform.machine()) is None or not Path("/proc/self/syscall").exists()
            or not Path("/proc/self/io").exists()):
        print("docs: cannot see when lisp86 waits for input on this system; skipped")
        return SKIP
    manual = Path(opts.manual).resolve()
    sessions, failures = check_manual(binary, manual, opts.stress)
    failures += check_builtins_listed(binary, manual)
    failures += check_messages_listed(manual)
    failures += check_links(manual)
    failures += check_man_page(binary, opts.stress)
    programs, more = check_examples(binary, opts.have_png in ("1", "ON", "TRUE", "true"),
                                    opts.stress)
    failures += more
    for failure in failures:
        print(failure, end="\n\n")
    print(f"docs: {sessions} manual sessions and {programs} example programs, "
          f"{len(failures)} failing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
