#!/usr/bin/env python3
"""Transcript runner for lisp86: runs the real binary on Lisp input and compares its whole
stdout, byte for byte, with the transcript's expected output.

Transcript files (*.t) are sequences of cases:

    ### name of the case
    @@ args +s foo.l          command-line words after the program (split on whitespace)
    @@ env LISP_ALPH=30       set in the child's environment (repeatable; NAME= sets "")
    @@ file foo.l             block: a file created in the case's working directory
    (setq a 1)
    @@ in                     block: bytes fed on stdin (default: none)
    (car '(a b))
    @@ out                    block: expected stdout after the start-up text (required)
    -->a
    -->

Other directives: `startup` (block: replaces the default start-up text), `err` (block:
expected stderr; without it stderr is not compared), `no-stress` (skip under --stress),
`ulimit-s KB` (stack limit), `sigint SECONDS` (send SIGINT that long after start;
repeatable; stdin stays open until the last one was sent), `timeout SECONDS` (default 20,
times 10 under --stress and times FACTOR under --slow FACTOR, which also stretches the
SIGINT delays), `status N` (expected exit status, default 0).  --wrapper COMMAND runs the
binary under COMMAND, for example a memory checker.

A block runs up to the next line starting with "@@ " or "### ".  Its text is its lines
joined with "\\n", i.e. the block's last line break is not part of it: end a block with
one empty line to make its text end in a newline.  In block text, <BS> is a backspace,
<NUL> a zero byte and <xHH> the byte with hex value HH.  Outside blocks, blank lines and
lines starting with "#" (but not "### ") are comments.  All data is handled as bytes.

In the child's output, the library directory beside the binary (the lib/ of its build tree,
where `load` finds the library files) is shown as <LIB>, so that a loading line such as
"--- loading [<LIB>/control.l] ---" does not depend on where the tree lies.
"""

from __future__ import annotations

import argparse
import dataclasses
import difflib
import os
import re
import resource
import selectors
import shlex
import signal
import subprocess
import sys
import tempfile
import time
from typing import NoReturn

DEFAULT_STARTUP = (b"lisp86 version 0.1\nWait.." + b"\x08" * 6
                   + b"Lisp up with 814000 bytes free, 25% alpha, 15% heap.\n")
DEFAULT_TIMEOUT = 20.0
STRESS_TIMEOUT_FACTOR = 10
SKIP_EXIT_STATUS = 77          # every selected case was skipped
OUTPUT_LIMIT = 64 * 1024 * 1024
MAX_DIFF_LINES = 200
MAX_STDERR_SHOWN = 8000

CASE_PREFIX = b"### "
DIRECTIVE_PREFIX = b"@@ "

_ESCAPE = re.compile(rb"<(BS|NUL|x([0-9A-Fa-f]{2}))>")
_DIRECTIVE = re.compile(rb"(\S+)(?:\s+(.*))?", re.DOTALL)


class ParseError(Exception):
    def __init__(self, filename: str, lineno: int, message: str):
        super().__init__(f"{filename}:{lineno}: {message}")
        self.filename = filename
        self.lineno = lineno


@dataclasses.dataclass
class Case:
    name: str
    filename: str
    lineno: int
    args: list[str] = dataclasses.field(default_factory=list)
    env: dict[str, str] = dataclasses.field(default_factory=dict)
    files: list[tuple[str, bytes]] = dataclasses.field(default_factory=list)
    stdin: bytes = b""
    out: bytes | None = None
    startup: bytes | None = None
    err: bytes | None = None
    no_stress: bool = False
    stack_kb: int | None = None
    sigints: list[float] = dataclasses.field(default_factory=list)
    timeout: float = DEFAULT_TIMEOUT
    status: int = 0

    def expected_stdout(self) -> bytes:
        startup = DEFAULT_STARTUP if self.startup is None else self.startup
        return startup + (self.out or b"")

    def effective_timeout(self, stress: bool, slow: float = 1.0) -> float:
        return self.timeout * (STRESS_TIMEOUT_FACTOR if stress else 1) * slow


def decode_escapes(text: bytes) -> bytes:
    """Replaces <BS>, <NUL> and <xHH> in block text by the bytes they stand for."""
    def replace(match: re.Match[bytes]) -> bytes:
        word = match.group(1)
        if word == b"BS":
            return b"\x08"
        if word == b"NUL":
            return b"\x00"
        return bytes([int(match.group(2), 16)])
    return _ESCAPE.sub(replace, text)


def block_text(lines: list[bytes]) -> bytes:
    """The text of a block: its lines without the block's final line break."""
    return decode_escapes(b"\n".join(lines))


def _display(raw: bytes) -> str:
    return raw.decode("utf-8", "replace")


def _check_file_name(name: str) -> str | None:
    if os.path.isabs(name):
        return "file name must be relative"
    parts = name.split("/")
    if any(part in ("", ".", "..") for part in parts):
        return "file name must not contain empty, '.' or '..' components"
    return None


def parse_transcript(data: bytes, filename: str) -> list[Case]:
    """Splits the contents of a .t file into cases."""
    lines = data.split(b"\n")
    if lines[-1] == b"":
        lines.pop()   # the file's own final line break

    cases: list[Case] = []
    names: set[str] = set()
    case: Case | None = None
    seen: set[str] = set()
    block: tuple[str, str, list[bytes]] | None = None   # kind, argument, lines

    def fail(lineno: int, message: str) -> NoReturn:
        raise ParseError(filename, lineno, message)

    def finish_block() -> None:
        nonlocal block
        if block is None or case is None:
            return
        kind, arg, body = block
        text = block_text(body)
        if kind == "file":
            case.files.append((arg, text))
        elif kind == "in":
            case.stdin = text
        elif kind == "out":
            case.out = text
        elif kind == "startup":
            case.startup = text
        elif kind == "err":
            case.err = text
        block = None

    def finish_case() -> None:
        if case is None:
            return
        if case.out is None:
            fail(case.lineno, f"case {case.name!r} has no '@@ out' block")
        cases.append(case)

    def once(lineno: int, kind: str) -> None:
        if kind in seen:
            fail(lineno, f"'@@ {kind}' given twice in one case")
        seen.add(kind)

    for lineno, line in enumerate(lines, 1):
        is_case = line.startswith(CASE_PREFIX)
        is_directive = line.startswith(DIRECTIVE_PREFIX)
        if block is not None:
            if not (is_case or is_directive):
                block[2].append(line)
                continue
            finish_block()

        if is_case:
            finish_case()
            name = _display(line[len(CASE_PREFIX):].strip())
            if not name:
                fail(lineno, "case without a name")
            if name in names:
                fail(lineno, f"duplicate case name {name!r}")
            names.add(name)
            case = Case(name=name, filename=filename, lineno=lineno)
            seen = set()
            continue

        if not is_directive:
            if line.strip() == b"" or line.startswith(b"#"):
                continue
            fail(lineno, "text outside a block" if case else "text before the first case")

        if case is None:
            fail(lineno, "directive before the first case")
        match = _DIRECTIVE.fullmatch(line[len(DIRECTIVE_PREFIX):])
        if match is None:
            fail(lineno, "empty directive")
        kind = _display(match.group(1))
        raw_arg = match.group(2) or b""
        arg = raw_arg.strip()

        if kind in ("in", "out", "startup", "err"):
            once(lineno, kind)
            if arg:
                fail(lineno, f"'@@ {kind}' takes no argument")
            block = (kind, "", [])
        elif kind == "file":
            if not arg:
                fail(lineno, "'@@ file' needs a file name")
            name = os.fsdecode(arg)
            problem = _check_file_name(name)
            if problem:
                fail(lineno, problem)
            if any(existing == name for existing, _ in case.files):
                fail(lineno, f"file {name!r} given twice")
            block = ("file", name, [])
        elif kind == "args":
            once(lineno, kind)
            case.args = [os.fsdecode(word) for word in arg.split()]
        elif kind == "env":
            var, eq, value = raw_arg.partition(b"=")
            if not eq or not var or var.strip() != var or b" " in var or b"\t" in var:
                fail(lineno, "'@@ env' needs NAME=VALUE")
            case.env[os.fsdecode(var)] = os.fsdecode(value)
        elif kind == "no-stress":
            once(lineno, kind)
            if arg:
                fail(lineno, "'@@ no-stress' takes no argument")
            case.no_stress = True
        elif kind == "ulimit-s":
            once(lineno, kind)
            try:
                case.stack_kb = int(arg)
            except ValueError:
                fail(lineno, "'@@ ulimit-s' needs a size in KiB")
            if case.stack_kb is None or case.stack_kb <= 0:
                fail(lineno, "'@@ ulimit-s' needs a positive size")
        elif kind == "sigint":
            try:
                delay = float(arg)
            except ValueError:
                fail(lineno, "'@@ sigint' needs a delay in seconds")
            if not 0 <= delay < float("inf"):
                fail(lineno, "'@@ sigint' needs a finite, non-negative delay")
            case.sigints.append(delay)
        elif kind == "timeout":
            once(lineno, kind)
            try:
                case.timeout = float(arg)
            except ValueError:
                fail(lineno, "'@@ timeout' needs a number of seconds")
            if not 0 < case.timeout < float("inf"):
                fail(lineno, "'@@ timeout' needs a positive number of seconds")
        elif kind == "status":
            once(lineno, kind)
            try:
                case.status = int(arg)
            except ValueError:
                fail(lineno, "'@@ status' needs an exit status")
            if not 0 <= case.status <= 255:
                fail(lineno, "'@@ status' must be between 0 and 255")
        else:
            fail(lineno, f"unknown directive '@@ {kind}'")

    finish_block()
    finish_case()
    if not cases:
        raise ParseError(filename, max(len(lines), 1), "no cases")
    return cases


def child_env(case: Case, base: dict[str, str] | None = None) -> dict[str, str]:
    """The child's environment: ours without any LISP* variable, plus the case's settings."""
    source = os.environ if base is None else base
    env = {name: value for name, value in source.items() if not name.startswith("LISP")}
    env.update(case.env)
    return env


@dataclasses.dataclass
class Run:
    stdout: bytes
    stderr: bytes
    returncode: int | None
    timed_out: bool = False
    overflowed: bool = False
    error: str | None = None


def _kill_group(proc: subprocess.Popen[bytes]) -> None:
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def _drive(proc: subprocess.Popen[bytes], data: bytes, sigints: list[float],
           timeout: float) -> Run:
    """Feeds stdin, collects stdout and stderr, delivers SIGINTs and enforces the timeout."""
    assert proc.stdin and proc.stdout and proc.stderr
    start = time.monotonic()
    deadline = start + timeout
    pending = sorted(start + delay for delay in sigints)
    out_fd, err_fd, in_fd = proc.stdout.fileno(), proc.stderr.fileno(), proc.stdin.fileno()
    collected: dict[int, list[bytes]] = {out_fd: [], err_fd: []}
    total = 0
    timed_out = overflowed = False

    os.set_blocking(in_fd, False)
    view = memoryview(data)
    pos = 0
    stdin_open = True
    writing = False

    sel = selectors.DefaultSelector()
    sel.register(out_fd, selectors.EVENT_READ)
    sel.register(err_fd, selectors.EVENT_READ)
    if data:
        sel.register(in_fd, selectors.EVENT_WRITE)
        writing = True

    try:
        while True:
            now = time.monotonic()
            while pending and pending[0] <= now:
                pending.pop(0)
                if proc.poll() is None:
                    proc.send_signal(signal.SIGINT)
            if stdin_open and not writing and not pending:
                # All input written and every signal sent: let the child see end of file.
                try:
                    proc.stdin.close()
                except BrokenPipeError:
                    pass
                stdin_open = False
            if now >= deadline:
                timed_out = proc.poll() is None or len(sel.get_map()) > 0
                break

            wake = deadline if not pending else min(deadline, pending[0])
            if len(sel.get_map()) == 0:
                try:
                    proc.wait(timeout=max(0.0, wake - now))
                    break
                except subprocess.TimeoutExpired:
                    continue

            for key, _ in sel.select(timeout=max(0.0, wake - now)):
                if key.fd == in_fd:
                    try:
                        pos += os.write(in_fd, view[pos:pos + 65536])
                    except BlockingIOError:
                        pass
                    except BrokenPipeError:
                        pos = len(data)   # the child stopped reading; drop the rest
                    if pos >= len(data):
                        sel.unregister(in_fd)
                        writing = False
                    continue
                chunk = os.read(key.fd, 65536)
                if not chunk:
                    sel.unregister(key.fd)
                    continue
                collected[key.fd].append(chunk)
                total += len(chunk)
                if total > OUTPUT_LIMIT:
                    overflowed = True
            if overflowed:
                break
    finally:
        sel.close()
        if timed_out or overflowed or proc.poll() is None:
            _kill_group(proc)
        proc.wait()
        for stream in (proc.stdin, proc.stdout, proc.stderr):
            try:
                stream.close()
            except OSError:
                pass

    return Run(stdout=b"".join(collected[out_fd]), stderr=b"".join(collected[err_fd]),
               returncode=proc.returncode, timed_out=timed_out, overflowed=overflowed)


def execute(case: Case, binary: str, stress: bool = False, wrapper: list[str] | None = None,
            slow: float = 1.0) -> Run:
    """Runs the binary for one case in a fresh temporary working directory, under the
    wrapper command when one is given; slow stretches the timeout and the SIGINT delays."""
    preexec = None
    if case.stack_kb is not None:
        limit = case.stack_kb * 1024
        _, hard = resource.getrlimit(resource.RLIMIT_STACK)
        if hard != resource.RLIM_INFINITY and limit > hard:
            return Run(b"", b"", None, error=f"stack limit {case.stack_kb} KiB exceeds "
                                             f"the hard limit of {hard // 1024} KiB")

        def preexec() -> None:
            resource.setrlimit(resource.RLIMIT_STACK, (limit, hard))

    with tempfile.TemporaryDirectory(prefix="lisp86-t-") as workdir:
        for name, content in case.files:
            path = os.path.join(workdir, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
        try:
            proc = subprocess.Popen([*(wrapper or []), binary, *case.args], cwd=workdir,
                                    env=child_env(case),
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, preexec_fn=preexec,
                                    start_new_session=True)
        except (OSError, subprocess.SubprocessError) as e:
            return Run(b"", b"", None, error=f"cannot start {binary}: {e}")
        return _drive(proc, case.stdin, [delay * slow for delay in case.sigints],
                      case.effective_timeout(stress, slow))


# ---------------------------------------------------------------------------
# Reporting

def show_bytes(data: bytes) -> str:
    """Printable ASCII as is; everything else escaped the way Python writes bytes."""
    out = []
    for b in data:
        if b == 0x5C:
            out.append("\\\\")
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        elif b == 0x0A:
            out.append("\\n")
        elif b == 0x09:
            out.append("\\t")
        elif b == 0x0D:
            out.append("\\r")
        else:
            out.append(f"\\x{b:02x}")
    return "".join(out)


def split_lines(data: bytes) -> list[bytes]:
    """Lines of data, each keeping its "\\n"; only "\\n" ends a line."""
    parts = data.split(b"\n")
    lines = [part + b"\n" for part in parts[:-1]]
    if parts[-1]:
        lines.append(parts[-1])
    return lines


def first_difference(a: bytes, b: bytes) -> int:
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def describe_difference(what: str, expected: bytes, actual: bytes) -> list[str]:
    offset = first_difference(expected, actual)
    line = expected[:offset].count(b"\n") + 1
    report = [f"{what} differs from the expected text at byte {offset} (line {line}); "
              f"expected {len(expected)} bytes, got {len(actual)}:"]
    diff = list(difflib.unified_diff([show_bytes(x) for x in split_lines(expected)],
                                     [show_bytes(x) for x in split_lines(actual)],
                                     "expected", "actual", lineterm=""))
    if len(diff) > MAX_DIFF_LINES:
        diff = diff[:MAX_DIFF_LINES] + [f"... ({len(diff) - MAX_DIFF_LINES} more diff lines)"]
    return report + ["    " + x for x in diff]


def signal_name(number: int) -> str:
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"signal {number}"


@dataclasses.dataclass
class Result:
    outcome: str                     # "pass", "fail" or "skip"
    problems: list[str]
    run: Run | None = None


def check(case: Case, run: Run, stress: bool = False, slow: float = 1.0) -> list[str]:
    """Everything wrong with one run of a case; empty when it passed."""
    if run.error:
        return [run.error]
    problems = []
    if run.timed_out:
        problems.append(f"timed out after {case.effective_timeout(stress, slow):g} s")
    elif run.overflowed:
        problems.append(f"produced more than {OUTPUT_LIMIT} bytes of output")
    elif run.returncode is not None and run.returncode < 0:
        problems.append(f"killed by {signal_name(-run.returncode)}")
    elif run.returncode != case.status:
        problems.append(f"exit status {run.returncode}, expected {case.status}")
    expected = case.expected_stdout()
    if run.stdout != expected:
        problems += describe_difference("stdout", expected, run.stdout)
    if case.err is not None and run.stderr != case.err:
        problems += describe_difference("stderr", case.err, run.stderr)
    return problems


def library_placeholder(data: bytes, binary: str) -> bytes:
    """data with the library directory beside the binary, as the binary's own path or as its
    real path, written <LIB>."""
    for directory in (os.path.dirname(os.path.abspath(binary)),
                      os.path.dirname(os.path.realpath(binary))):
        data = data.replace(os.fsencode(os.path.join(directory, "lib")), b"<LIB>")
    return data


def run_case(case: Case, binary: str, stress: bool = False, wrapper: list[str] | None = None,
             slow: float = 1.0) -> Result:
    if stress and case.no_stress:
        return Result("skip", [])
    run = execute(case, binary, stress, wrapper, slow)
    run.stdout = library_placeholder(run.stdout, binary)
    run.stderr = library_placeholder(run.stderr, binary)
    problems = check(case, run, stress, slow)
    return Result("fail" if problems else "pass", problems, run)


def format_failure(case: Case, result: Result) -> str:
    lines = [f"FAIL {case.filename}:{case.lineno}: {case.name}"]
    lines += ["  " + problem for problem in result.problems]
    if result.run and result.run.stderr and case.err is None:
        text = result.run.stderr.decode("utf-8", "backslashreplace")
        if len(text) > MAX_STDERR_SHOWN:
            text = text[:MAX_STDERR_SHOWN] + "\n... (stderr truncated)"
        lines.append("  stderr:")
        lines += ["    " + x for x in text.rstrip("\n").split("\n")]
    return "\n".join(lines)


# ---------------------------------------------------------------------------

def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(
        description="Run lisp86 transcript tests (*.t files) against a binary.")
    parser.add_argument("--binary", required=True, help="the lisp86 executable")
    parser.add_argument("--stress", action="store_true",
                        help="the binary collects garbage before every allocation: skip "
                             "no-stress cases and allow ten times the time")
    parser.add_argument("--wrapper", metavar="COMMAND",
                        help="run the binary under this command (split like a shell "
                             "line), for example a memory checker")
    parser.add_argument("--slow", type=float, default=1.0, metavar="FACTOR",
                        help="the binary runs FACTOR times slower (under a wrapper): "
                             "stretch every timeout and SIGINT delay by FACTOR")
    parser.add_argument("-k", dest="keyword", metavar="SUBSTRING",
                        help="run only the cases whose name contains SUBSTRING")
    parser.add_argument("files", nargs="+", metavar="FILE")
    options = parser.parse_args(argv)

    binary = os.path.abspath(options.binary)
    wrapper = shlex.split(options.wrapper) if options.wrapper else None
    if not options.slow >= 1.0:
        print("error: --slow needs a factor of at least 1", file=sys.stderr)
        return 2
    if not (os.path.isfile(binary) and os.access(binary, os.X_OK)):
        print(f"error: {binary} is not an executable file", file=sys.stderr)
        return 2

    total = failed = skipped = broken = 0
    for filename in options.files:
        try:
            with open(filename, "rb") as f:
                cases = parse_transcript(f.read(), filename)
        except (OSError, ParseError) as e:
            print(f"ERROR {e}", flush=True)
            broken += 1
            continue
        for case in cases:
            if options.keyword is not None and options.keyword not in case.name:
                continue
            total += 1
            result = run_case(case, binary, options.stress, wrapper, options.slow)
            if result.outcome == "skip":
                skipped += 1
            elif result.outcome == "fail":
                failed += 1
                print(format_failure(case, result), flush=True)

    summary = f"{total} cases, {failed} failed, {skipped} skipped"
    if broken:
        summary += f", {broken} files unreadable"
    print(summary)
    if failed or broken:
        return 1
    if total == 0:
        print("error: no case selected", file=sys.stderr)
        return 1
    if skipped == total:
        return SKIP_EXIT_STATUS
    return 0


if __name__ == "__main__":
    sys.exit(main())
