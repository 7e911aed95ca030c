#!/usr/bin/env python3
"""Robustness check for lisp86: feeds the interpreter thousands of random and mutated inputs
and fails when a run dies from a signal, exits with a non-zero status, hangs, writes anything
on stderr (sanitizer reports included) or prints an "Internal" message.

Usage: robustness.py [--stress] [--seed N] [--artifacts DIR] BINARY

Inputs come from a fixed seed, so a failure reproduces; the input of every failing run is
written to DIR (default: the current directory) as robustness-failure-N.in, next to a
.cmd file holding the environment and arguments of that run.

Each run batches many fragments into one process.  The generators avoid `go` and `exit`, so
that a fragment can neither loop forever nor end the batch early; recursion without end is
fine, since it ends in the stack-overflow report.
"""

from __future__ import annotations

import argparse
import concurrent.futures
import dataclasses
import os
import random
import re
import resource
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import run_transcripts  # noqa: E402  (our transcript parser, for the inputs of the .t files)

BANNER = b"lisp86 version 0.1\n"
# The one kind of line lisp86 writes on stderr on its own: where an error in a file happened.
LOCATION_LINE = re.compile(rb"^[^\n]*:\d+: error in the form that starts here\n", re.MULTILINE)
TIMEOUT = 30.0
STRESS_TIMEOUT = 120.0

# Every Lisp-visible built-in except exit (which would end a batch early) and go (which could
# make a loop without end).
BUILTINS = """
memstat quote car cdr cons atom eq null putprop get def cond assoc pairlis + - * / = < >
mod max min prog set return reverse append explode implode exploden list ascii print
patom readc read eval apply mapcar nth not length fileopen close and or setq plist gc
getenv defun putd getd oblist hashtabstat equal alphalessp nthchar boundp gensym listp
floatp portp type load setplist remprop abs acos asin atan cos exp expt fact log log10 sin
sqrt random trace untrace macroexpand showstack cadr cddr caar cdar caddr cadar
""".split()
ATOMS = "x y z a b f g l n t nil lambda nlambda macro label foo |a b| || + -".split()
SYNTAX = b"()[]{}|;'. \n\t,-+0123456789abcxyz"


@dataclasses.dataclass
class Job:
    number: int
    stdin: bytes
    env: dict[str, str]
    args: list[str]
    files: dict[str, bytes]
    stack_kb: int | None


# ---------------------------------------------------------------------------
# Generators: each returns one fragment of input as bytes.

def random_bytes(rng: random.Random) -> bytes:
    n = rng.randint(1, 400)
    if rng.random() < 0.5:
        return bytes(rng.randrange(255) for _ in range(n))   # 255 would end the input
    return bytes(rng.choice(SYNTAX) for _ in range(n))


def deep_nesting(rng: random.Random) -> bytes:
    depth = rng.randint(100, 5000)
    kind = rng.randrange(6)
    if kind == 0:
        return b"(" * depth + b"x" + b")" * rng.randint(0, depth)
    if kind == 1:
        return b"'" * depth + b"x"
    if kind == 2:
        return b"[" + b"(" * depth + b"a]"
    if kind == 3:
        return b"'" + b"(a " * depth + b")" * depth
    if kind == 4:
        return b"(quote " * depth + b"q" + b")" * depth
    return b"(car " * depth + b"'(1)" + b")" * depth


def unbalanced(rng: random.Random) -> bytes:
    parts = [rng.choice([b"(", b")", b"[", b"]", b"{", b"}", b"a", b" ", b"'", b".", b"1"])
             for _ in range(rng.randint(1, 80))]
    return b"".join(parts)


def bars(rng: random.Random) -> bytes:
    body = bytes(rng.randrange(1, 255) for _ in range(rng.randint(0, 300)))
    body = body.replace(b"|", b"")
    tail = b"|" if rng.random() < 0.8 else b""
    return rng.choice([b"'", b"", b"(eq '"]) + b"|" + body + tail + rng.choice([b"", b")", b" 'x"])


def huge_token(rng: random.Random) -> bytes:
    n = rng.randint(250, 3000)
    kind = rng.randrange(5)
    if kind == 0:
        return b"'" + b"a" * n
    if kind == 1:
        return b"9" * n
    if kind == 2:
        return b"'|" + b"x" * n + b"|"
    if kind == 3:
        return b"-" + b"1" * n + b"." + b"5" * n
    return b"." * n


def random_form(rng: random.Random, depth: int = 0) -> str:
    if depth > 4 or rng.random() < 0.3:
        choice = rng.randrange(4)
        if choice == 0:
            return rng.choice(ATOMS)
        if choice == 1:
            return str(rng.choice([0, 1, -1, 2.5, 32767, 32768, 40000, 0.1, -7]))
        if choice == 2:
            return "'" + rng.choice(ATOMS + ["(a b)", "(1 . 2)", "()", "((a) b)"])
        return "()"
    head = rng.randrange(10)
    args = " ".join(random_form(rng, depth + 1) for _ in range(rng.randint(0, 3)))
    if head == 0:
        return f"(defun {rng.choice('fgh')} ({rng.choice(['x', 'x y', '', 'l'])}) {args or 'x'})"
    if head == 1:
        return f"((lambda (x y) {args or 'x'}) {random_form(rng, depth + 1)} 2)"
    if head == 2:
        return f"(prog (x) (setq x {random_form(rng, depth + 1)}) (return x))"
    if head == 3:
        return f"(cond ({random_form(rng, depth + 1)} {args or 1}) (t 2))"
    if head == 4:
        return f"(setq {rng.choice('xyzab')} {random_form(rng, depth + 1)})"
    return f"({rng.choice(BUILTINS)} {args})"


def random_program(rng: random.Random) -> bytes:
    return " ".join(random_form(rng) for _ in range(rng.randint(1, 5))).encode()


def transcript_inputs() -> list[bytes]:
    inputs = []
    for path in sorted((HERE / "transcripts").glob("*.t")):
        try:
            cases = run_transcripts.parse_transcript(path.read_bytes(), str(path))
        except run_transcripts.ParseError:
            continue
        for case in cases:
            if case.sigints or not case.stdin:
                continue   # the endless loops are there to be interrupted
            inputs.append(case.stdin.replace(b"(go ", b"(list ").replace(b"(exit", b"(list"))
    return inputs


def mutate(rng: random.Random, data: bytes) -> bytes:
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        if not data:
            data += b"("
        pos = rng.randrange(len(data))
        op = rng.randrange(6)
        if op == 0:
            del data[pos:pos + rng.randint(1, 8)]
        elif op == 1:
            data[pos:pos] = bytes([rng.randrange(255)])
        elif op == 2:
            data[pos:pos] = rng.choice(SYNTAX[:12].decode()).encode()
        elif op == 3:
            end = min(len(data), pos + rng.randint(1, 40))
            data[pos:pos] = data[pos:end]
        elif op == 4:
            data[pos:pos] = rng.choice(BUILTINS).encode() + b" "
        else:
            data[pos] = rng.randrange(255)
    return bytes(data)


# ---------------------------------------------------------------------------

def make_jobs(rng: random.Random, runs: int, fragments: int) -> list[Job]:
    corpus = transcript_inputs()
    light = [random_bytes, unbalanced, bars, random_program, random_program]
    if corpus:
        light += [lambda r: mutate(r, r.choice(corpus))] * 3
    heavy = light + [deep_nesting, huge_token]
    jobs = []
    for number in range(runs):
        env = {}
        small = rng.random() < 0.3
        if small:
            # Little memory: exhaustion ends some runs, so keep their fragments light.
            env["LISP_BLOCKS"] = str(rng.choice([3, 4, 6, 10]))
        elif rng.random() < 0.3:
            env["LISP_HEAP"] = str(rng.randint(1, 40))
            env["LISP_ALPH"] = str(rng.randint(1, 40))
        generators = light if small else heavy
        wrap = rng.random() < 0.5
        pieces = []
        for _ in range(fragments):
            piece = rng.choice(generators)(rng)
            pieces.append(b"[" + piece + b"]\n" if wrap else piece + b"\n")
        if rng.random() < 0.2:
            pieces.append(b"t \xff t\n")   # a byte 255 ends the input there
        args = ["+s"] if rng.random() < 0.3 else []
        files = {}
        if rng.random() < 0.2:
            files["first.l"] = pieces.pop(0)
            args.append("first.l")
        stack_kb = 256 if rng.random() < 0.15 else None
        jobs.append(Job(number, b"".join(pieces), env, args, files, stack_kb))
    return jobs


def run_job(binary: str, job: Job, timeout: float) -> str | None:
    """Runs one batch; returns a description of what went wrong, or None."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("LISP")}
    env.update(job.env)

    def limit_stack() -> None:
        if job.stack_kb is not None:
            _, hard = resource.getrlimit(resource.RLIMIT_STACK)
            resource.setrlimit(resource.RLIMIT_STACK, (job.stack_kb * 1024, hard))

    with tempfile.TemporaryDirectory(prefix="lisp86-robust-") as workdir:
        for name, content in job.files.items():
            Path(workdir, name).write_bytes(content)
        try:
            proc = subprocess.run([binary, *job.args], input=job.stdin, capture_output=True,
                                  cwd=workdir, env=env, timeout=timeout, preexec_fn=limit_stack)
        except subprocess.TimeoutExpired:
            return f"no end after {timeout:g} s"
    if proc.returncode < 0:
        return f"killed by signal {-proc.returncode}"
    if proc.returncode != 0:
        return f"exit status {proc.returncode}"
    stderr = LOCATION_LINE.sub(b"", proc.stderr)
    if stderr:
        return "wrote on stderr: " + stderr[:2000].decode("utf-8", "replace")
    if b"Internal" in proc.stdout:
        line = proc.stdout[proc.stdout.find(b"Internal") - 4:][:120]
        return "printed an internal error: " + line.decode("utf-8", "replace")
    if not proc.stdout.startswith(BANNER):
        return "did not print the banner first"
    return None


def save_failure(artifacts: Path, job: Job, problem: str) -> Path:
    artifacts.mkdir(parents=True, exist_ok=True)
    base = artifacts / f"robustness-failure-{job.number}"
    base.with_suffix(".in").write_bytes(job.stdin)
    for name, content in job.files.items():
        Path(f"{base}.{name}").write_bytes(content)
    settings = [f"{k}={v}" for k, v in sorted(job.env.items())]
    if job.stack_kb:
        settings.insert(0, f"ulimit -s {job.stack_kb};")
    for name in job.files:
        settings.insert(0, f"cp {base.name}.{name} {name};")
    base.with_suffix(".cmd").write_text(
        f"# {problem.splitlines()[0] if problem else ''}\n"
        f"{' '.join(settings)} lisp86 {' '.join(job.args)} < {base.name}.in\n")
    return base.with_suffix(".in")


def main(argv: list[str] | None = None) -> int:
    parser = argparse.ArgumentParser(description="Feed lisp86 random and mutated inputs.")
    parser.add_argument("binary")
    parser.add_argument("--stress", action="store_true",
                        help="the binary collects before every allocation: fewer, longer runs")
    parser.add_argument("--seed", type=int, default=8086)
    parser.add_argument("--artifacts", default=".", help="where failing inputs are written")
    options = parser.parse_args(argv)

    binary = os.path.abspath(options.binary)
    if not os.access(binary, os.X_OK):
        print(f"error: {binary} is not executable", file=sys.stderr)
        return 2
    rng = random.Random(options.seed)
    runs, fragments = (24, 40) if options.stress else (64, 60)
    jobs = make_jobs(rng, runs, fragments)
    timeout = STRESS_TIMEOUT if options.stress else TIMEOUT

    failures = 0
    workers = max(1, min(8, os.cpu_count() or 1))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        results = pool.map(lambda job: (job, run_job(binary, job, timeout)), jobs)
        for job, problem in results:
            if problem is None:
                continue
            failures += 1
            path = save_failure(Path(options.artifacts), job, problem)
            print(f"FAIL run {job.number}: {problem}\n  input written to {path}", flush=True)
    total = sum(len(job.stdin) for job in jobs)
    print(f"{len(jobs)} runs, {len(jobs) * fragments} fragments, {total} bytes, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
