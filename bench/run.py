#!/usr/bin/env python3
"""Runs the benchmark programs on lisp86 and on every peer interpreter installed, checks each
result and prints median wall-clock seconds, peak resident memory and lisp86's time ratios."""

import argparse
import os
import re
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent

# Each benchmark: the result every implementation must print, the size the programs use (set
# in the first lines of each file), a small size with its result for the quick check of the
# lisp86 programs, and the environment lisp86 runs with (every program fits the default 50
# memory blocks; a program that needs more would set LISP_BLOCKS here).
BENCHMARKS = {
    "tak": dict(expect="9", size=8, small=(3, "6"), env={}),
    "fib": dict(expect="832040", size=30, small=(12, "144"), env={}),
    "takl": dict(expect="14", size=7, small=(3, "6"), env={}),
    "queens": dict(expect="724", size=10, small=(5, "10"), env={}),
    "deriv": dict(expect="1075000", size=25000, small=(5, "215"), env={}),
    "div2": dict(expect="2400000", size=12000, small=(5, "1000"), env={}),
    "props": dict(expect="696000", size=2000, small=(2, "20928"), env={}),
    "chars": dict(expect="(ahpla 96000)", size=1500, small=(1, "(ahpla 64)"), env={}),
    "gc": dict(expect="500000", size=1000, small=(1, "498500"), env={}),
}

# The variables lisp86 reads at start-up; they are cleared so that the caller's settings do not
# change the measurements.
LISP86_VARIABLES = ("LISP%HEAP", "LISP%ALPH", "LISP%LIB", "LISP%BLOCKS",
                    "LISP_HEAP", "LISP_ALPH", "LISP_LIB", "LISP_BLOCKS")


class Implementation:
    """One way of running the programs: a command, the directory and suffix of its files."""

    def __init__(self, name, label, directory, suffix, command, empty, tool, package):
        self.name = name
        self.label = label
        self.directory = directory
        self.suffix = suffix
        self.command = command      # file -> argv
        self.empty = empty          # argv of an empty session, stdin from /dev/null
        self.tool = tool            # the executable that must be present
        self.package = package      # the Debian package that brings it

    def program(self, bench):
        path = HERE / self.directory / (bench + self.suffix)
        return path if path.exists() else None

    def available(self):
        return shutil.which(self.tool) is not None


def peer_implementations():
    return [
        Implementation("picolisp", "PicoLisp", "picolisp", ".l",
                       lambda f: ["pil", str(f)], ["pil"], "pil", "picolisp"),
        Implementation("elisp", "Emacs Lisp", "elisp", ".el",
                       lambda f: ["emacs", "--batch", "-Q", "-l", str(f)],
                       ["emacs", "--batch", "-Q"], "emacs", "emacs-nox"),
        Implementation("clisp", "CLISP", "clisp", ".lisp",
                       lambda f: ["clisp", "-q", str(f)], ["clisp", "-q"], "clisp", "clisp"),
        Implementation("newlisp", "newLISP", "newlisp", ".lsp",
                       lambda f: ["newlisp", str(f)], ["newlisp"], "newlisp", "newlisp"),
        Implementation("c", "C", "c", ".c", None, None, "cc", "gcc"),
    ]


class Lisp86(Implementation):
    def __init__(self, binary):
        super().__init__("lisp86", "lisp86", "lisp86", ".l",
                         lambda f: [str(binary), str(f)], [str(binary)], str(binary), None)
        self.binary = binary
        self.startup_text = None

    def available(self):
        return os.access(self.binary, os.X_OK)


def find_binary():
    for candidate in ("build/lisp86", "build-bench/lisp86"):
        path = ROOT / candidate
        if os.access(path, os.X_OK):
            return path
    return None


def base_environment():
    env = {k: v for k, v in os.environ.items() if k not in LISP86_VARIABLES}
    env["LC_ALL"] = "C"
    return env


# GNU time, for the peak resident memory of a program (Debian package "time").
GNU_TIME = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else shutil.which("time")


class RunResult:
    def __init__(self, seconds, max_rss_kb, status, stdout, stderr, timed_out):
        self.seconds = seconds
        self.max_rss_kb = max_rss_kb
        self.status = status
        self.stdout = stdout
        self.stderr = stderr
        self.timed_out = timed_out


def run_once(argv, env, timeout, measure_memory=False):
    """Runs argv with stdin from /dev/null and returns the wall time from spawn to reaping.
    With measure_memory the program runs under GNU time, which reports its peak resident set:
    the peak that wait4 gives for a direct child of this script also counts the pages the child
    had from the fork, before it executed the program."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err, \
            tempfile.NamedTemporaryFile(mode="r") as rss_file, \
            open(os.devnull, "rb") as devnull:
        if measure_memory:
            argv = [GNU_TIME, "-f", "%M", "-o", rss_file.name] + list(argv)
        start = time.perf_counter()
        proc = subprocess.Popen(argv, stdin=devnull, stdout=out, stderr=err, env=env,
                                start_new_session=True)
        timed_out = threading.Event()

        def kill():
            timed_out.set()
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

        timer = threading.Timer(timeout, kill)
        timer.start()
        try:
            _, status, usage = os.wait4(proc.pid, 0)
        finally:
            timer.cancel()
        seconds = time.perf_counter() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        max_rss_kb = None
        if measure_memory:
            try:
                max_rss_kb = int(rss_file.read().split()[-1])
            except (ValueError, IndexError):
                pass
        return RunResult(seconds, max_rss_kb, proc.returncode,
                         out.read().decode("latin-1"), err.read().decode("latin-1"),
                         timed_out.is_set())


TOKEN = re.compile(r"[()]|[^\s()]+")


def tokens(text):
    """A printed result as a list of tokens: case folded, numbers compared by value, so that
    832040.000000 matches 832040 and CLISP's upper-case names match the others."""
    result = []
    for tok in TOKEN.findall(text.lower()):
        try:
            result.append(float(tok))
        except ValueError:
            result.append(tok)
    return result


def same_result(printed, expected):
    return tokens(printed) == tokens(expected)


def lisp86_output(impl, text):
    if impl.startup_text and text.startswith(impl.startup_text):
        return text[len(impl.startup_text):]
    return "".join(text.splitlines(keepends=True)[2:])


def learn_startup_text(impl, workdir, timeout):
    """What lisp86 prints before a program's own output: run a file that only exits."""
    path = workdir / "exit.l"
    path.write_text("(exit)\n")
    result = run_once(impl.command(path), base_environment(), timeout)
    impl.startup_text = result.stdout


def compile_c(workdir, benches):
    """Builds the C programs; returns {bench: executable}."""
    built = {}
    cc = shutil.which("cc")
    if cc is None:
        return built
    for bench in benches:
        source = HERE / "c" / (bench + ".c")
        if not source.exists():
            continue
        exe = workdir / ("c-" + bench)
        done = subprocess.run([cc, "-O2", "-o", str(exe), str(source)],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode == 0:
            built[bench] = exe
        else:
            print(f"note: {source.name} does not compile:\n{done.stdout.decode()}",
                  file=sys.stderr)
    return built


SIZE_LINE = re.compile(r"\((?:setq \*?size|defparameter size)\s+(\d+)\)|: (\d+);", re.I)


def check_sizes(benches):
    """Every implementation's program must use the size the table gives; returns the number of
    programs that do not."""
    failures = 0
    for bench in benches:
        for directory in ("lisp86", "picolisp", "elisp", "clisp", "newlisp", "c"):
            for path in (HERE / directory).glob(bench + ".*"):
                match = SIZE_LINE.search(path.read_text())
                size = int(next(g for g in match.groups() if g)) if match else None
                if size != BENCHMARKS[bench]["size"]:
                    print(f"FAIL {path.relative_to(HERE)}: size {size}, "
                          f"expected {BENCHMARKS[bench]['size']}")
                    failures += 1
    return failures


def smoke(impl, workdir, benches, timeout):
    """Runs each lisp86 program once with its small size and checks the result; checks too
    that the programs of every implementation use the same size."""
    learn_startup_text(impl, workdir, timeout)
    failures = check_sizes(benches)
    for bench in benches:
        size, expected = BENCHMARKS[bench]["small"]
        prelude = workdir / ("size-" + bench + ".l")
        prelude.write_text(f"(setq size {size})\n")
        env = base_environment()
        env.update(BENCHMARKS[bench]["env"])
        result = run_once([str(impl.binary), str(prelude), str(impl.program(bench))], env, timeout)
        printed = lisp86_output(impl, result.stdout)
        ok = not result.timed_out and result.status == 0 and same_result(printed, expected)
        print(f"{'ok  ' if ok else 'FAIL'} {bench} (size {size}): {printed.strip()!r}"
              + ("" if ok else f", expected {expected!r}"))
        failures += not ok
    return 1 if failures else 0


def format_seconds(x):
    if x is None:
        return "-"
    return f"{x:.4f}" if x < 0.1 else f"{x:.3f}"


def format_mb(kb):
    return "-" if kb is None else f"{kb / 1024:.1f}"


def format_ratio(a, b):
    if a is None or b is None or b == 0:
        return "-"
    return f"{a / b:.2f}"


def print_table(headers, rows, markdown):
    if markdown:
        print("| " + " | ".join(headers) + " |")
        print("|" + "|".join("---" if i == 0 else "---:" for i in range(len(headers))) + "|")
        for row in rows:
            print("| " + " | ".join(row) + " |")
        return
    widths = [max(len(str(r[i])) for r in [headers] + rows) for i in range(len(headers))]
    for n, row in enumerate([headers] + rows):
        print("  ".join(c.ljust(w) if i == 0 else c.rjust(w)
                        for i, (c, w) in enumerate(zip(row, widths))))
        if n == 0:
            print("  ".join("-" * w for w in widths))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", type=Path, help="the lisp86 executable (default: build/lisp86)")
    parser.add_argument("--runs", type=int, default=5, help="timed runs of each program (default 5)")
    parser.add_argument("--only", help="comma-separated benchmarks to run (default: all)")
    parser.add_argument("--peers", help="comma-separated peers: picolisp,elisp,clisp,newlisp,c "
                                        "(default: every one installed; 'none' for lisp86 alone)")
    parser.add_argument("--markdown", action="store_true", help="print the tables as Markdown")
    parser.add_argument("--timeout", type=float, default=300, help="seconds allowed for one run")
    parser.add_argument("--smoke", action="store_true",
                        help="run each lisp86 program once at a small size and check its result")
    parser.add_argument("--list", action="store_true", help="list the benchmarks and peers")
    args = parser.parse_args()

    benches = list(BENCHMARKS)
    if args.only:
        benches = [b.strip() for b in args.only.split(",") if b.strip()]
        unknown = [b for b in benches if b not in BENCHMARKS]
        if unknown:
            parser.error("unknown benchmark: " + ", ".join(unknown))

    peers = peer_implementations()
    if args.list:
        print("benchmarks: " + " ".join(BENCHMARKS))
        print("peers: " + " ".join(f"{p.name} ({p.tool}, Debian package {p.package})" for p in peers))
        return 0
    if args.peers:
        wanted = [] if args.peers == "none" else [p.strip() for p in args.peers.split(",")]
        known = {p.name for p in peers}
        unknown = [p for p in wanted if p not in known]
        if unknown:
            parser.error("unknown peer: " + ", ".join(unknown))
        peers = [p for p in peers if p.name in wanted]

    binary = args.binary or find_binary()
    if binary is None or not os.access(binary, os.X_OK):
        parser.error("no lisp86 binary: build it or give --binary")
    lisp86 = Lisp86(Path(binary).resolve())

    with tempfile.TemporaryDirectory(prefix="lisp86-bench-") as tmp:
        workdir = Path(tmp)
        if args.smoke:
            return smoke(lisp86, workdir, benches, args.timeout)

        impls = [lisp86]
        c_programs = {}
        for peer in peers:
            if not peer.available():
                print(f"note: {peer.label} skipped: '{peer.tool}' not found "
                      f"(Debian package {peer.package})", file=sys.stderr)
                continue
            if peer.name == "c":
                c_programs = compile_c(workdir, benches)
                if not c_programs:
                    continue
            impls.append(peer)

        learn_startup_text(lisp86, workdir, args.timeout)

        # The jobs of one round: every benchmark on every implementation that has it, plus the
        # empty session of each.
        def argv_of(impl, bench):
            if bench == "startup":
                return impl.empty
            if impl.name == "c":
                return [str(c_programs[bench])] if bench in c_programs else None
            path = impl.program(bench)
            return impl.command(path) if path else None

        rows = ["startup"] + benches
        times = {(b, i.name): [] for b in rows for i in impls}
        rss = {}
        wrong = {}
        jobs = [(b, i) for b in rows for i in impls if argv_of(i, b)]
        total_jobs = len(jobs) * (args.runs + 1)
        progress = sys.stderr.isatty()
        done = 0
        if GNU_TIME is None:
            print("note: GNU time not found (Debian package time): no memory figures",
                  file=sys.stderr)

        # Round 0 runs everything once under GNU time for the memory figures (and as a warm-up);
        # the timed rounds follow, each taking the implementations in a rotated order.
        for run in range(args.runs + 1):
            for bench in rows:
                shift = run % len(impls)
                for impl in impls[shift:] + impls[:shift]:
                    argv = argv_of(impl, bench)
                    if argv is None or (bench, impl.name) in wrong:
                        continue
                    env = base_environment()
                    if impl is lisp86 and bench != "startup":
                        env.update(BENCHMARKS[bench]["env"])
                    memory_round = run == 0
                    if memory_round and GNU_TIME is None:
                        continue
                    result = run_once(argv, env, args.timeout, measure_memory=memory_round)
                    done += 1
                    if progress:
                        print(f"\r[{done}/{total_jobs}] {bench} {impl.name}        ",
                              end="", file=sys.stderr, flush=True)
                    if result.timed_out:
                        wrong[(bench, impl.name)] = f"timed out after {args.timeout} s"
                        continue
                    if bench != "startup":
                        printed = (lisp86_output(impl, result.stdout) if impl is lisp86
                                   else result.stdout)
                        if not same_result(printed, BENCHMARKS[bench]["expect"]):
                            wrong[(bench, impl.name)] = (
                                f"printed {printed.strip()!r} (status {result.status}), "
                                f"expected {BENCHMARKS[bench]['expect']!r}"
                                + (f"; stderr: {result.stderr.strip()[:200]}"
                                   if result.stderr.strip() else ""))
                            continue
                    if memory_round:
                        rss[(bench, impl.name)] = result.max_rss_kb
                    else:
                        times[(bench, impl.name)].append(result.seconds)
        if progress:
            print("\r" + " " * 60 + "\r", end="", file=sys.stderr)

    def median(table, key):
        values = table[key]
        return statistics.median(values) if values and key not in wrong else None

    peers_run = [i for i in impls if i is not lisp86]
    label = lambda b: "startup (empty session)" if b == "startup" else b

    headers = ["benchmark"] + [i.name + " s" for i in impls] + \
              ["lisp86/" + p.name for p in peers_run]
    table = []
    for bench in rows:
        t = {i.name: median(times, (bench, i.name)) for i in impls}
        table.append([label(bench)] + [format_seconds(t[i.name]) for i in impls] +
                     [format_ratio(t["lisp86"], t[p.name]) for p in peers_run])
    heading = lambda text: print(("\n**" + text + "**\n") if args.markdown else ("\n" + text))
    heading(f"Median wall-clock seconds of {args.runs} runs, and lisp86's time divided by "
            "each peer's (below 1: lisp86 is faster)")
    print_table(headers, table, args.markdown)

    headers = ["benchmark"] + [i.name + " MB" for i in impls]
    table = []
    for bench in rows:
        table.append([label(bench)] + [format_mb(rss.get((bench, i.name))) for i in impls])
    heading("Peak resident memory, MB (one run under GNU time)")
    print_table(headers, table, args.markdown)

    startup = median(times, ("startup", "lisp86"))
    startup_rss = rss.get(("startup", "lisp86"))
    print()
    print(f"lisp86 empty session (start-up and exit, stdin /dev/null): "
          f"{startup * 1000:.1f} ms median, peak resident memory {format_mb(startup_rss)} MB"
          if startup is not None else "lisp86 empty session: not measured")

    if wrong:
        print("\nWrong results:", file=sys.stderr)
        for (bench, name), why in sorted(wrong.items()):
            print(f"  {bench} on {name}: {why}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
