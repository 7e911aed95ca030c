#!/usr/bin/env python3
"""Differential check of lisp86: runs the binary over every session of sessions.py and compares
its standard output, standard error and exit status, byte for byte, with the outputs recorded
from a reference build in golden.json.gz.

    differential.py --binary B                 check B against the goldens
    differential.py --binary B --record        record the goldens from B (the reference)
    differential.py --binary B --snapshot DIR...   make fuzz_sessions.tar.gz from corpora

A check reports the first differences (session, stream, a short diff) and the number of
sessions compared.  Sessions whose input changed since the recording, or that are new, are
listed and not compared (--strict makes them failures): re-record after an intended change.
--every N compares about one session in N (a deterministic subset for slow builds), and
--stress adapts the check to a build that collects before every allocation.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import difflib
import gzip
import hashlib
import json
import os
import re
import resource
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import sessions as session_table  # noqa: E402
from sessions import Session  # noqa: E402
import run_transcripts  # noqa: E402  (reporting helpers; sessions.py put tests/ on the path)

GOLDEN = HERE / "golden.json.gz"
DEFAULT_STACK_KB = 8192        # every session runs with this stack unless it sets its own
SESSION_TIMEOUT = 30.0         # seconds, times --slow
SNAPSHOT_TIMEOUT = 2.0         # a fuzz input whose reference run takes longer is left out
OUTPUT_LIMIT = 4 * 1024 * 1024
SHOWN_DIFFERENCES = 10
DIFF_LINES = 24

# Variables passed through to the child; everything else is cleared, so that no setting of
# the caller (LISP*, a display, a terminal, a start-up file) reaches the session.
KEPT_VARIABLES = ("PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


# ---------------------------------------------------------------------------
# Running one session

def session_env(session: Session, workdir: str) -> dict[str, str]:
    env = {k: os.environ[k] for k in KEPT_VARIABLES if k in os.environ}
    env.update({"HOME": workdir, "LC_ALL": "C", "TERM": "dumb"})
    env.update(session.env)
    return env


def set_stack_limit(kb: int) -> None:
    """Sets the soft stack limit that this process, and every child it starts, has."""
    limit = kb * 1024
    _, hard = resource.getrlimit(resource.RLIMIT_STACK)
    if hard != resource.RLIM_INFINITY and limit > hard:
        limit = hard
    resource.setrlimit(resource.RLIMIT_STACK, (limit, hard))


def stack_setter(kb: int | None):
    """What the child runs before the program to get a stack limit of its own: nothing for
    the default, which it inherits (a child started without it is much cheaper to start)."""
    if kb is None or kb == DEFAULT_STACK_KB:
        return None
    return lambda: set_stack_limit(kb)


def run_session(session: Session, binary: str, timeout: float) -> dict:
    """Runs one session in a fresh working directory; returns its status, its streams (with
    the library directory and the working directory written as placeholders) and its time."""
    with tempfile.TemporaryDirectory(prefix="lisp86-d-") as workdir:
        for name, content in session.files:
            path = os.path.join(workdir, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(content)
        stdin = subprocess.DEVNULL if session.stdin is None else subprocess.PIPE
        start = time.monotonic()
        proc = subprocess.Popen([binary, *session.args], cwd=workdir,
                                env=session_env(session, workdir), stdin=stdin,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                preexec_fn=stack_setter(session.stack_kb),
                                start_new_session=True)
        try:
            out, err = proc.communicate(session.stdin, timeout=timeout)
            status: int | str = proc.returncode
        except subprocess.TimeoutExpired:
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            out, err = proc.communicate()
            status = "timeout"
        seconds = time.monotonic() - start
        if isinstance(status, int) and status < 0:
            status = f"killed by {run_transcripts.signal_name(-status)}"

        def clean(data: bytes) -> bytes:
            data = run_transcripts.library_placeholder(data, binary)
            for d in {workdir, os.path.realpath(workdir)}:
                data = data.replace(os.fsencode(d), b"<DIR>")
            if len(data) > OUTPUT_LIMIT:
                data = data[:OUTPUT_LIMIT] + b"\n<...output cut...>"
            return data
        return {"status": status, "stdout": clean(out), "stderr": clean(err),
                "seconds": seconds}


def run_all(items: list[Session], binary: str, timeout: float, jobs: int,
            progress: str = "") -> list[dict]:
    """Runs the sessions on a pool of threads; results in the order of items."""
    results: list[dict | None] = [None] * len(items)
    done = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(run_session, s, binary, timeout): i for i, s in enumerate(items)}
        for future in concurrent.futures.as_completed(futures):
            results[futures[future]] = future.result()
            done += 1
            if progress and done % 500 == 0:
                print(f"{progress}: {done}/{len(items)}", file=sys.stderr, flush=True)
    return results  # type: ignore[return-value]


# ---------------------------------------------------------------------------
# Goldens

def text(data: bytes) -> str:
    return data.decode("latin-1")


def load_goldens() -> dict:
    with gzip.open(GOLDEN, "rt", encoding="ascii") as f:
        return json.load(f)


def save_goldens(data: dict) -> None:
    raw = json.dumps(data, ensure_ascii=True, sort_keys=True, separators=(",", ":")).encode()
    with open(GOLDEN, "wb") as f:
        with gzip.GzipFile(fileobj=f, mode="wb", mtime=0, compresslevel=9) as gz:
            gz.write(raw)


def git_head() -> str:
    try:
        return subprocess.run(["git", "rev-parse", "HEAD"], cwd=HERE, capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def record(options, binary: str) -> int:
    items, skipped = session_table.all_sessions()
    timeout = SESSION_TIMEOUT * options.slow
    print(f"recording {len(items)} sessions from {binary} (twice, to find unstable ones)")
    first = run_all(items, binary, timeout, options.jobs, "first run")
    second = run_all(items, binary, timeout, options.jobs, "second run")
    goldens, unstable, slow = {}, [], []
    for s, a, b in zip(items, first, second):
        if (a["status"], a["stdout"], a["stderr"]) != (b["status"], b["stdout"], b["stderr"]):
            unstable.append(s.name)
            continue
        if not isinstance(a["status"], int):
            unstable.append(f"{s.name} ({a['status']})")
            continue
        if max(a["seconds"], b["seconds"]) > 5:
            slow.append(f"{s.name} ({a['seconds']:.1f} s)")
        goldens[s.name] = [s.key(), a["status"], text(a["stdout"]), text(a["stderr"])]
    save_goldens({"reference": options.reference or git_head(), "sessions": goldens})
    print(f"recorded {len(goldens)} sessions in {GOLDEN.name} "
          f"({GOLDEN.stat().st_size} bytes); {len(skipped)} transcript cases skipped "
          f"(they press the break key at set moments)")
    for name in unstable:
        print(f"  not recorded, its output differs from run to run or it did not end: {name}")
    for name in slow:
        print(f"  slow: {name}")
    return 1 if unstable else 0


# ---------------------------------------------------------------------------
# Checking

def show_difference(name: str, stream: str, expected: bytes, actual: bytes) -> list[str]:
    offset = run_transcripts.first_difference(expected, actual)
    line = expected[:offset].count(b"\n") + 1
    lines = [f"DIFF {name}: {stream} differs at byte {offset} (line {line}); "
             f"reference {len(expected)} bytes, this build {len(actual)}"]
    diff = list(difflib.unified_diff(
        [run_transcripts.show_bytes(x) for x in run_transcripts.split_lines(expected)],
        [run_transcripts.show_bytes(x) for x in run_transcripts.split_lines(actual)],
        "reference", "this build", lineterm="", n=2))
    if len(diff) > DIFF_LINES:
        diff = diff[:DIFF_LINES] + [f"... ({len(diff) - DIFF_LINES} more diff lines)"]
    return lines + ["    " + x[:200] for x in diff]


# The statistics line of +s.  A stress build collects before every allocation: its figures
# count only live data, and the collections a normal run makes when a free list runs dry never
# come, since every stress collection refills the lists; so the line is not compared there.
STATISTICS_LINE = re.compile(rb"--- gc=\d+ times, cons=\d+%, alpha=\d+%, heap=\d+% ---\n")
# Built-ins whose answers show the same figures, or which atoms a collection has reclaimed.
MEMORY_FIGURES = re.compile(rb"memstat|oblist|hashtabstat")
# gensym skips a name that an atom still has: an input that types names of its shape (five
# digits after the prefix) sees whether that atom has been reclaimed yet.
GENSYM = re.compile(rb"gensym")
GENSYM_NAME = re.compile(rb"\d{5}")
# The stress mode compares the sessions that run in at most this many memory blocks: the cost
# of its collections grows with the memory, and the sessions with the default 50 blocks would
# take hours.  (The transcript suite runs under stress on its own.)
STRESS_MOST_BLOCKS = 12


def stress_comparable(session: Session) -> bool:
    try:
        blocks = int(session.env.get("LISP_BLOCKS", ""))
    except ValueError:
        return False
    if blocks > STRESS_MOST_BLOCKS or session.no_stress:
        return False
    texts = [session.stdin or b""] + [content for _, content in session.files]
    return not any(MEMORY_FIGURES.search(t) or (GENSYM.search(t) and GENSYM_NAME.search(t))
                   for t in texts)


def in_subset(name: str, every: int) -> bool:
    """A deterministic choice of about one session in every, spread over all kinds."""
    return every <= 1 or int(hashlib.sha1(name.encode()).hexdigest()[:8], 16) % every == 0


def compare(name: str, golden: list, result: dict, stress: bool = False) -> list[str]:
    _, status, out, err = golden
    problems = []
    if result["status"] != status:
        problems.append(f"DIFF {name}: exit status {result['status']}, reference {status}")
    for stream, expected in (("stdout", out), ("stderr", err)):
        expected_bytes, actual = expected.encode("latin-1"), result[stream]
        if stress:
            expected_bytes = STATISTICS_LINE.sub(b"", expected_bytes)
            actual = STATISTICS_LINE.sub(b"", actual)
        if actual != expected_bytes:
            problems += show_difference(name, stream, expected_bytes, actual)
    return problems


def check(options, binary: str) -> int:
    started = time.monotonic()
    goldens = load_goldens()
    recorded = goldens["sessions"]
    items, skipped = session_table.all_sessions()
    total = len(items)
    items = [s for s in items if in_subset(s.name, options.every)]
    if options.stress:
        items = [s for s in items if stress_comparable(s)]
    left_out = total - len(items)
    if options.keyword:
        items = [s for s in items if options.keyword in s.name]
    changed = [s.name for s in items if s.name in recorded and recorded[s.name][0] != s.key()]
    new = [s.name for s in items if s.name not in recorded]
    compared = [s for s in items if s.name in recorded and recorded[s.name][0] == s.key()]
    results = run_all(compared, binary, SESSION_TIMEOUT * options.slow, options.jobs)

    differing, timings = [], {}
    for s, result in zip(compared, results):
        problems = compare(s.name, recorded[s.name], result, options.stress)
        if problems:
            differing.append(problems)
        timings[s.name] = [round(result["seconds"], 3), not problems]
    if options.timings:
        Path(options.timings).write_text(json.dumps(timings, indent=0, sort_keys=True))
    for problems in differing[:SHOWN_DIFFERENCES]:
        print("\n".join(problems))
    if len(differing) > SHOWN_DIFFERENCES:
        print(f"... and {len(differing) - SHOWN_DIFFERENCES} more sessions differ")
    for label, names in (("input changed since the recording", changed),
                         ("not in the recording", new)):
        for name in names[:SHOWN_DIFFERENCES]:
            print(f"NOT COMPARED ({label}): {name}")
        if len(names) > SHOWN_DIFFERENCES:
            print(f"NOT COMPARED ({label}): ... {len(names) - SHOWN_DIFFERENCES} more")
    absent = len(set(recorded) - {s.name for s in session_table.all_sessions()[0]})
    seconds = time.monotonic() - started
    print(f"{len(compared)} sessions compared with the reference {goldens['reference'][:12]} "
          f"in {seconds:.1f} s: {len(differing)} differ"
          + (f"; a subset of about one in {options.every}" if options.every > 1 else "")
          + ("; stress mode: the sessions in small memory that do not look at memory figures, "
             "statistics lines left out" if options.stress else "")
          + f"; {left_out} sessions of {total} left out"
          + f"; not compared: {len(changed)} changed, {len(new)} new, "
          f"{len(skipped)} transcript "
          f"cases that press the break key"
          + (f"; {absent} recorded sessions no longer exist" if absent else ""))
    if differing or (options.strict and (changed or new)):
        return 1
    return 0


# ---------------------------------------------------------------------------
# The fuzz snapshot

def snapshot(options, binary: str) -> int:
    """Gathers the inputs of the given corpus directories (earlier ones first), keeps those
    whose runs end within SNAPSHOT_TIMEOUT and give the same output twice, up to the limits,
    and writes them to the snapshot."""
    seen, candidates = set(), []
    for directory in options.snapshot:
        for path in sorted(Path(directory).iterdir()):
            data = path.read_bytes()
            digest = hashlib.sha1(data).hexdigest()
            if path.is_file() and data and digest not in seen:
                seen.add(digest)
                candidates.append((digest[:16], data))
    print(f"{len(candidates)} distinct inputs")
    variants = [v for name, data in candidates for v in session_table.fuzz_variants(name, data)]
    first = run_all(variants, binary, SNAPSHOT_TIMEOUT, options.jobs, "first run")
    second = run_all(variants, binary, SNAPSHOT_TIMEOUT, options.jobs, "second run")
    kept, total, left_out = [], 0, {"slow": 0, "unstable": 0, "limit": 0}
    for i, (name, data) in enumerate(candidates):
        runs = first[2 * i:2 * i + 2] + second[2 * i:2 * i + 2]
        if any(r["status"] == "timeout" or r["seconds"] > SNAPSHOT_TIMEOUT for r in runs):
            left_out["slow"] += 1
        elif any((r["status"], r["stdout"], r["stderr"]) !=
                 (runs[k + 2]["status"], runs[k + 2]["stdout"], runs[k + 2]["stderr"])
                 for k, r in enumerate(runs[:2])):
            left_out["unstable"] += 1
        elif len(kept) >= options.limit or total + len(data) > options.max_bytes:
            left_out["limit"] += 1
        else:
            kept.append((name, data))
            total += len(data)
    session_table.FUZZ_SNAPSHOT.write_bytes(session_table.snapshot_bytes(kept))
    print(f"kept {len(kept)} inputs ({total} bytes) in {session_table.FUZZ_SNAPSHOT.name}; "
          f"left out: {left_out}")
    return 0


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--binary", required=True, help="the lisp86 executable")
    parser.add_argument("--record", action="store_true",
                        help="record the goldens from this binary")
    parser.add_argument("--reference", help="with --record: the commit the binary was built "
                        "from (default: the working tree's HEAD)")
    parser.add_argument("--snapshot", nargs="+", metavar="DIR",
                        help="make the fuzz snapshot from these corpus directories")
    parser.add_argument("--limit", type=int, default=1500, help="snapshot: most inputs")
    parser.add_argument("--max-bytes", type=int, default=1_500_000,
                        help="snapshot: most bytes of input")
    parser.add_argument("--every", type=int, default=1, metavar="N",
                        help="compare a fixed subset of about one session in N")
    parser.add_argument("--stress", action="store_true",
                        help="the binary collects before every allocation: compare only the "
                             "sessions in small memory, without the statistics lines")
    parser.add_argument("--slow", type=float, default=1.0, metavar="FACTOR",
                        help="the binary runs FACTOR times slower: stretch the time limit")
    parser.add_argument("--strict", action="store_true",
                        help="fail when a session is new or its input changed")
    parser.add_argument("--timings", metavar="FILE",
                        help="write each compared session's time and outcome to FILE (JSON)")
    parser.add_argument("-k", dest="keyword", metavar="SUBSTRING",
                        help="compare only the sessions whose name contains SUBSTRING")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 2)
    options = parser.parse_args(argv)

    set_stack_limit(DEFAULT_STACK_KB)
    binary = os.path.abspath(options.binary)
    if not (os.path.isfile(binary) and os.access(binary, os.X_OK)):
        print(f"error: {binary} is not an executable file", file=sys.stderr)
        return 2
    if options.snapshot:
        return snapshot(options, binary)
    if options.record:
        return record(options, binary)
    return check(options, binary)


if __name__ == "__main__":
    sys.exit(main())
