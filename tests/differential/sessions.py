"""The sessions of the differential check: every run of lisp86 whose standard output, standard
error and exit status are compared with the recorded ones, gathered from the transcripts, the
examples, the fuzz snapshot, the benchmark programs and the probes and sessions written here.
"""

from __future__ import annotations

import dataclasses
import hashlib
import importlib.util
import io
import json
import tarfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
FUZZ_SNAPSHOT = HERE / "fuzz_sessions.tar.gz"

import sys  # noqa: E402

sys.path.insert(0, str(ROOT / "tests"))
import run_transcripts  # noqa: E402  (the transcript parser)


@dataclasses.dataclass
class Session:
    name: str
    args: list[str] = dataclasses.field(default_factory=list)
    env: dict[str, str] = dataclasses.field(default_factory=dict)
    files: list[tuple[str, bytes]] = dataclasses.field(default_factory=list)
    stdin: bytes | None = b""           # None: standard input is /dev/null
    stack_kb: int | None = None         # None: the check's default stack limit
    no_stress: bool = False             # a transcript case that the stress mode skips

    def key(self) -> str:
        """A digest of everything that goes into the run, so that a changed input is told
        apart from a changed behaviour."""
        text = json.dumps([self.args, sorted(self.env.items()),
                           [(n, c.decode("latin-1")) for n, c in self.files],
                           None if self.stdin is None else self.stdin.decode("latin-1"),
                           self.stack_kb], ensure_ascii=True)
        return hashlib.sha1(text.encode()).hexdigest()[:16]


# ---------------------------------------------------------------------------
# Transcript cases

def transcript_sessions() -> tuple[list[Session], list[str]]:
    """Every transcript case as a session, except those that press the break key at set
    moments (their output depends on timing); returns the sessions and the names skipped."""
    sessions, skipped = [], []
    directory = ROOT / "tests" / "transcripts"
    for path in sorted(directory.glob("**/*.t")):
        rel = path.relative_to(directory).as_posix()
        for case in run_transcripts.parse_transcript(path.read_bytes(), str(path)):
            name = f"transcript/{rel}:{case.name}"
            if case.sigints:
                skipped.append(name)
                continue
            sessions.append(Session(name, list(case.args), dict(case.env), list(case.files),
                                    case.stdin, case.stack_kb, case.no_stress))
    return sessions, skipped


# ---------------------------------------------------------------------------
# Examples

def example_sessions() -> list[Session]:
    sessions = []
    for path in sorted((ROOT / "examples").glob("*.l")):
        files = [(path.name, path.read_bytes())]
        sessions.append(Session(f"example/{path.stem}/script", ["--script", path.name],
                                files=files, stdin=None))
        sessions.append(Session(f"example/{path.stem}/console", [path.name],
                                files=files, stdin=None))
    return sessions


# ---------------------------------------------------------------------------
# The fuzz snapshot

def read_fuzz_snapshot() -> list[tuple[str, bytes]]:
    """The inputs of the snapshot, by name, in name order."""
    if not FUZZ_SNAPSHOT.exists():
        return []
    inputs = []
    with tarfile.open(FUZZ_SNAPSHOT, "r:gz") as tar:
        for member in tar.getmembers():
            if member.isfile():
                inputs.append((member.name, tar.extractfile(member).read()))
    return sorted(inputs)


def fuzz_variants(name: str, data: bytes) -> list[Session]:
    """An input as console text twice: with the default memory, and in three blocks with the
    statistics line, so that collections and exhaustion fall at other moments."""
    return [Session(f"fuzz/{name}/default", stdin=data),
            Session(f"fuzz/{name}/blocks3", ["+s"], {"LISP_BLOCKS": "3"}, stdin=data)]


def fuzz_sessions() -> list[Session]:
    return [s for name, data in read_fuzz_snapshot() for s in fuzz_variants(name, data)]


# ---------------------------------------------------------------------------
# Benchmark programs

def _bench_table() -> dict:
    spec = importlib.util.spec_from_file_location("lisp86_bench_run", ROOT / "bench" / "run.py")
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.BENCHMARKS


# The second small size of each program, next to the quick check's size in bench/run.py.
SECOND_SIZE = {"tak": 4, "fib": 15, "takl": 4, "queens": 6, "deriv": 20, "div2": 20,
               "props": 4, "chars": 3, "gc": 3}


def top_level_forms(text: str) -> list[str]:
    """The top-level forms of a program, each as written, comments left out."""
    forms, depth, start, i = [], 0, None, 0
    while i < len(text):
        c = text[i]
        if c == ";":
            while i < len(text) and text[i] != "\n":
                i += 1
            continue
        if c == "|":
            i = text.index("|", i + 1)
        elif c == "(":
            if depth == 0:
                start = i if start is None else start
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                forms.append(text[start:i + 1])
                start = None
        elif c == "'" and depth == 0 and start is None:
            start = i
        elif not c.isspace() and depth == 0 and start is None:
            j = i
            while j < len(text) and not text[j].isspace() and text[j] not in "();":
                j += 1
            forms.append(text[i:j])
            i = j
            continue
        i += 1
    return forms


def bench_sessions() -> list[Session]:
    """Each benchmark program typed at the console with a size set first, (memstat) after
    every form and the statistics line on, at two small sizes."""
    sessions = []
    for bench, info in _bench_table().items():
        program = (ROOT / "bench" / "lisp86" / f"{bench}.l").read_text()
        forms = top_level_forms(program)
        for size in (info["small"][0], SECOND_SIZE[bench]):
            lines = [f"(setq size {size})", "(memstat)"]
            for form in forms:
                if form != "(exit)":
                    lines += [form, "(memstat)"]
            lines.append("(exit)")
            sessions.append(Session(f"bench/{bench}/{size}", ["+s"],
                                    stdin=("\n".join(lines) + "\n").encode()))
    return sessions


# ---------------------------------------------------------------------------
# Recursion-depth probes: each recursion sets d on every level; after the overflow report
# the error level prints d, the depth reached.

PROBES = {
    "user-function": """
(defun f (n) (setq d n) (f (+ n 1)))
(f 0)
""",
    "several-parameters": """
(defun f (a b c e g) (setq d a) (f (+ a 1) c b g e))
(f 0 'x 'y 'z '(w))
""",
    "apply": """
(defun f (n) (setq d n) (apply 'f (list (+ n 1))))
(f 0)
""",
    "apply-lambda": """
(defun f (n) (setq d n) (apply '(lambda (k) (f k)) (list (+ n 1))))
(f 0)
""",
    "eval": """
(defun f (n) (setq d n) (eval (list 'f (+ n 1))))
(f 0)
""",
    "mapcar": """
(defun f (n) (setq d n) (mapcar 'f (list (+ n 1))))
(f 0)
""",
    "macro": """
(defun m macro (form) (list 'f (list '+ (cadr form) 1)))
(defun f (n) (setq d n) (m n))
(f 0)
(getd 'f)
""",
    "macro-each-level": """
(defun m macro (form) (list 'f (list '+ (cadr form) 1)))
(defun f (n) (setq d n) (eval (list 'm n)))
(f 0)
""",
    "prog": """
(defun f (n) (prog (k) (setq d n k (+ n 1)) (f k)))
(f 0)
""",
    "prog-go": """
(defun f (n) (prog (k) top (setq d n k (+ n 1)) (cond ((< k 0) (go top))) (return (f k))))
(f 0)
""",
    "cond-nesting": """
(defun f (n) (cond ((setq d n) (cond ((null nil) (cond (t (f (+ n 1)))))))))
(f 0)
""",
    "nlambda": """
(def f (nlambda (l) (setq d (car l)) (eval (list 'f (+ (car l) 1)))))
(f 0)
""",
    "label": """
((label f (lambda (n) (setq d n) (f (+ n 1)))) 0)
""",
    "mutual": """
(defun f (n) (setq d n) (g (+ n 1) 'x))
(defun g (n x) (setq d n) (cond (x (f (+ n 1)))))
(f 0)
""",
    "argument-position": """
(defun f (n) (setq d n) (+ 1 (f (+ n 1))))
(f 0)
""",
    "and-or": """
(defun f (n) (setq d n) (and t (or nil (f (+ n 1)))))
(f 0)
""",
    "traced": """
(defun f (n) (setq d n) (cond ((< n 100000) (f (+ n 1)))))
(trace f)
(f 0)
""",
}

# A nested list built by a loop, not by recursion, for the printer and equal.
MAKE_DEEP = """
(defun deep (n) (prog (l) loop (cond ((< n 1) (return l))) (setq l (list l) n (- n 1)) (go loop)))
"""


def nested_numbers(depth: int) -> str:
    """(0 (1 (2 ... closed by one ]: after the reader's overflow the next number read is the
    depth it reached."""
    return "".join(f"({i} " for i in range(depth)) + "]"


PROBE_BLOCKS = ("3", "9", "10", "12")


def probe_sessions() -> list[Session]:
    sessions = []
    after = "d\n(showstack)\n"
    for name, text in PROBES.items():
        stdin = (text.lstrip() + after).encode()
        sessions.append(Session(f"depth/{name}", stdin=stdin))
        # Memory that runs out during the recursion, or just lasts with collections in the
        # middle of it, the whole MarkStack among the roots.
        for blocks in PROBE_BLOCKS:
            sessions.append(Session(f"depth/{name}/blocks{blocks}", ["+s"],
                                    {"LISP_BLOCKS": blocks}, stdin=stdin))
    reader = (nested_numbers(1200) + "\n(quote after)\n").encode()
    sessions.append(Session("depth/reader", stdin=reader))
    for blocks in PROBE_BLOCKS:
        sessions.append(Session(f"depth/reader/blocks{blocks}", ["+s"], {"LISP_BLOCKS": blocks},
                                stdin=reader))
    quoted = ("'" + "(" * 3000 + "x ]\n(quote after)\n").encode()
    sessions.append(Session("depth/reader-quoted", stdin=quoted))
    sessions.append(Session("depth/reader-file", ["deep.l"],
                            files=[("deep.l", "(setq d 'start)\n".encode() + reader)],
                            stdin=b"d\n"))
    # The printer and equal walk the depth on the machine stack: with the default stack they
    # get as deep as memory allows.
    big = {"LISP_HEAP": "5", "LISP_ALPH": "5"}
    walk = MAKE_DEEP + "(setq a (deep 25000) b (deep 25000))\n(equal a b)\n(print a)\n"
    sessions.append(Session("depth/printer-equal", env=big, stdin=walk.encode()))
    # With a small stack both overflow; the printer writes to a file, so that what is seen
    # does not depend on how many levels fitted.
    small = MAKE_DEEP + ("(setq a (deep 3000) b (deep 3000) p (fileopen 'out.l 'w))\n"
                         "(equal a b)\n(print a p)\n(close p)\n(quote done)\n")
    sessions.append(Session("depth/printer-equal/small-stack", stack_kb=128,
                            stdin=small.encode()))
    return sessions


# ---------------------------------------------------------------------------
# Sessions that allocate a lot, so that collections, compactions and exhaustion come at many
# different moments.

ALLOCATING = {
    "long-names": """
(defun name () (implode (append (explode 'a-rather-long-name-for-an-atom-) (explode (gensym)))))
(defun names (n) (prog (l) loop (cond ((< n 1) (return l))) (setq l (cons (name) l) n (- n 1)) (go loop)))
(setq keep (names 20))
(length (names 60))
(setq keep (cdr (reverse keep)))
(length (names 80))
(list (car keep) (length keep))
(memstat)
(gc)
(length (names 120))
""",
    "gensym-plist": """
(defun tag (n) (prog (g) loop (cond ((< n 1) (return g)))
  (setq g (gensym 'tag)) (putprop g n 'number) (putprop g (list n n) 'pair)
  (cond ((= (mod n 3) 0) (putprop 'table g n)) (t (remprop g 'number) (remprop g 'pair)))
  (setq n (- n 1)) (go loop)))
(tag 40)
(get (tag 1) 'pair)
(length (plist 'table))
(remprop 'table 3)
(tag 60)
(memstat)
(setplist 'table '(a 1 b 2))
(gc)
(memstat)
(tag 90)
""",
    "explode-implode": """
(defun churn (w n) (prog (r) loop (cond ((< n 1) (return r)))
  (setq r (implode (reverse (explode w))) w (implode (append (explode r) (explode (gensym)))))
  (setq n (- n 1)) (go loop)))
(churn 'abc 30)
(churn 'zyxwvutsrqponmlkjihgfedcba 30)
(exploden 'hello)
(memstat)
(churn 'x 35)
""",
    "cons-live-table": """
(defun table (n) (prog (l) loop (cond ((< n 1) (return l))) (setq l (cons (list n (* n n)) l) n (- n 1)) (go loop)))
(setq live (table 100))
(defun rounds (k) (prog (s) (setq s 0) loop (cond ((< k 1) (return s)))
  (setq s (+ s (length (mapcar 'cadr live))) k (- k 1)) (go loop)))
(rounds 30)
(setq live (table 300))
(rounds 10)
(memstat)
(setq live (table 600))
(rounds 5)
""",
    "exhaust-cons": """
(defun grow (l) (prog () loop (setq l (cons l l)) (go loop)))
(grow ())
""",
    "exhaust-alpha": """
(defun atoms (l) (prog () loop (setq l (cons (gensym) l)) (go loop)))
(atoms ())
""",
    "exhaust-heap": """
(defun heap (l) (prog () loop
  (setq l (cons (implode (append (explode 'a-long-long-long-print-name-) (explode (gensym)))) l))
  (go loop)))
(heap ())
""",
    "bindings-deep": """
(defun f (n acc) (cond ((< n 1) (length acc)) (t (f (- n 1) (cons (list n) acc)))))
(f 60 ())
(f 120 ())
(mapcar '(lambda (x) (f x ())) '(10 30 50))
(f 400 ())
""",
}

# (LISP_BLOCKS, LISP_HEAP, LISP_ALPH) for each allocating session: None leaves the default.
MEMORY_SETTINGS = [
    ("3", None, None), ("4", None, None), ("5", None, None), ("6", None, None),
    ("3", "5", "10"), ("4", "30", "10"), ("5", "8", "40"), ("6", "40", "20"),
    ("3", "25", "30"), ("4", "2", "2"),
]


def allocating_sessions() -> list[Session]:
    sessions = []
    for name, text in ALLOCATING.items():
        for blocks, heap, alph in MEMORY_SETTINGS:
            env = {"LISP_BLOCKS": blocks}
            if heap:
                env["LISP_HEAP"] = heap
            if alph:
                env["LISP_ALPH"] = alph
            label = "-".join(f"{k[5:].lower()}{v}" for k, v in env.items())
            sessions.append(Session(f"memory/{name}/{label}", ["+s"], env,
                                    stdin=text.lstrip().encode()))
    return sessions


# ---------------------------------------------------------------------------
# Numbers, macros and redefinition, tracing and the stack display.

BEHAVIOUR = {
    "floats": """
(setq xs '(0 1 -1 0.5 -0.5 2 3.25 10 100 1000.5 12345.678 0.001 -0.0001 65536 1000000 99999999))
(mapcar '(lambda (x) (list (sin x) (cos x) (atan x 3) (atan 1 x))) xs)
(mapcar '(lambda (x) (list (exp (/ x 10000000)) (sqrt (abs x)) (log (+ 1 (abs x))) (log10 (+ 1 (abs x))))) xs)
(mapcar '(lambda (x) (list (* x x) (/ 1 (+ x 0.1)) (- x 1) (mod x 7) (/ x 3))) xs)
(mapcar '(lambda (x) (expt 2 x)) '(0 1 10 64 127 0.5 -10 -126))
(expt 2 128)
(expt 2 -150)
(exp 88.7)
(exp 89)
(exp -87)
(exp -88)
(setq big (expt 10 38) tiny (expt 10 -37))
(list (* big 10) (- 0 (* big 10)) (* tiny (expt 10 -10)) (- 0 0) (* (* big 10) 0))
(/ 1 0)
(/ 0 0)
(asin 2)
(sqrt -1)
(log 0)
(list (asin 0.5) (acos 0.5) (asin -1) (acos -1) (sin 298156830) (cos 3))
(sin 298156831)
(list (fact 0) (fact 5) (fact 20) (fact 34) (fact 35) (fact 3.5) (fact -2))
(list (max 1 2.5 -3) (min 1 2.5 -3) (= 0.1 0.1) (< 0.1 0.2) (> 1 1) (= 16777216 16777217))
(list 16777216 16777217 0.1 0.2 0.3 (+ 0.1 0.2) 123456789 -0.000001 (* 3.4 big))
(list 1.5 +.25 -0 +7 .125 7.)
'(-.5 - .5 -x 1.2.3 +)
(list (random) (random 10) (random 1000) (random -5) (random 0.5))
(mapcar 'exploden (list 'abc))
(list (+ 0.1 0.2 0.3 0.4) (* 1.1 1.1 1.1) (- 10 0.1 0.1 0.1) (/ 10 3 3))
""",
    "displacing-macros": """
(defun twice macro (form) (list '+ (cadr form) (cadr form)))
(defun g (x) (twice x))
(getd 'g)
(g 4)
(getd 'g)
(defun twice macro (form) (list '* (cadr form) 3))
(g 4)
(defun h (x) (twice x))
(h 4)
(setq form '(twice 5))
(eval form)
form
(macroexpand '(twice (twice 2)))
(defun count-up macro (form) (list 'setq (cadr form) (list '+ 1 (cadr form))))
(defun loop3 (n) (prog (i) (setq i 0) top (cond ((= i n) (return i))) (count-up i) (go top)))
(loop3 5)
(getd 'loop3)
""",
    "redefinition": """
(defun f (n) (cond ((< n 1) 'done) (t (defun f (n) (list 'redefined n)) (f (- n 1)))))
(f 3)
(f 3)
(defun g (x) (putd 'g '(lambda (x) (list 'second x))) (list 'first x))
(mapcar 'g '(1 2 3))
(defun k (x) (* x 2))
(setq fn (getd 'k))
(defun k (x) (* x 3))
(list (k 2) (apply fn '(2)))
(putd 'k '(nlambda (l) l))
(k a b c)
(def k (macro (form) (list 'quote (cdr form))))
(k 1 2)
(putd 'car '(lambda (x) 'mine))
(car '(a b))
(def m (lambda (x) (def m (lambda (x) (list 'new x))) (m x)))
(m 1)
""",
    "trace-and-stack": """
(defun fact1 (n) (cond ((< n 1) 1) (t (* n (fact1 (- n 1))))))
(trace fact1)
(fact1 4)
(untrace fact1)
(fact1 4)
(defun bad (n) (cond ((< n 1) (car n)) (t (list (bad (- n 1))))))
(trace bad)
(bad 3)
(showstack)
(untrace bad)
(bad 25)
(showstack)
(defun deep-err (n) (cond ((< n 1) (undefined-fn n)) (t (cons n (deep-err (- n 1))))))
(deep-err 30)
(showstack)
(cdr 'x)
(showstack)
""",
    "error-level-bindings": """
(setq x 'global)
(defun f (x) (car x))
(f 'local)
x
(showstack)
""",
}


def behaviour_sessions() -> list[Session]:
    sessions = []
    for name, text in BEHAVIOUR.items():
        stdin = text.lstrip().encode()
        sessions.append(Session(f"behaviour/{name}", stdin=stdin))
        sessions.append(Session(f"behaviour/{name}/blocks3", ["+s"], {"LISP_BLOCKS": "3"},
                                stdin=stdin))
    return sessions


# ---------------------------------------------------------------------------

def all_sessions() -> tuple[list[Session], list[str]]:
    """Every session of the check, in a fixed order, and the transcript cases left out."""
    transcripts, skipped = transcript_sessions()
    sessions = (transcripts + example_sessions() + fuzz_sessions() + bench_sessions()
                + probe_sessions() + allocating_sessions() + behaviour_sessions())
    names = set()
    for s in sessions:
        if s.name in names:
            raise ValueError(f"two sessions are named {s.name!r}")
        names.add(s.name)
    return sessions, skipped


def snapshot_bytes(inputs: list[tuple[str, bytes]]) -> bytes:
    """A gzip'd tar of the inputs whose bytes depend only on the inputs."""
    buffer = io.BytesIO()
    import gzip
    with gzip.GzipFile(fileobj=buffer, mode="wb", mtime=0) as gz:
        with tarfile.open(fileobj=gz, mode="w", format=tarfile.USTAR_FORMAT) as tar:
            for name, data in sorted(inputs):
                info = tarfile.TarInfo(name)
                info.size = len(data)
                info.mode = 0o644
                tar.addfile(info, io.BytesIO(data))
    return buffer.getvalue()
