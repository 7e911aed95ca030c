#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, taken from the transcript tests: every case's console
input seeds fuzz_session, and those inputs together with every file a case creates seed
fuzz_reader.  Each seed is named by a hash of its bytes, so running this again only adds
what changed.

Usage: make_seeds.py OUTPUT_DIR    (writes OUTPUT_DIR/fuzz_session and OUTPUT_DIR/fuzz_reader)
"""

from __future__ import annotations

import hashlib
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests"))
import run_transcripts  # noqa: E402  (the transcript parser)


def write_seed(directory: Path, data: bytes) -> bool:
    path = directory / hashlib.sha1(data).hexdigest()
    if path.exists():
        return False
    path.write_bytes(data)
    return True


def main(argv: list[str]) -> int:
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    out = Path(argv[1])
    session, reader = out / "fuzz_session", out / "fuzz_reader"
    session.mkdir(parents=True, exist_ok=True)
    reader.mkdir(parents=True, exist_ok=True)
    added = {session: 0, reader: 0}
    for transcript in sorted((ROOT / "tests" / "transcripts").glob("**/*.t")):
        for case in run_transcripts.parse_transcript(transcript.read_bytes(), str(transcript)):
            if case.stdin:
                added[session] += write_seed(session, case.stdin)
                added[reader] += write_seed(reader, case.stdin)
            for _, content in case.files:
                if content:
                    added[reader] += write_seed(reader, content)
    for directory, count in added.items():
        total = sum(1 for _ in directory.iterdir())
        print(f"{directory}: {count} new seeds, {total} in all")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
