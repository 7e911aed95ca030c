#!/usr/bin/env python3
"""Makes the data of the library's help: reads the manual's entries of the built-in functions
(each "#### `name`" heading of the chapter "Built-in functions") and writes a file of lisp86
expressions that put on each built-in's atom, under the indicator help, the lines of its entry:
the usage lines, a blank line and the description up to the entry's first example, wrapped to
fit 79 columns. The entry "c...r" goes on the atom of that name.

usage: help-data.py MANUAL OUTPUT
"""

from __future__ import annotations

import re
import sys
import textwrap
from pathlib import Path

CHAPTER = "## Built-in functions"
ENTRY = re.compile(r"^#### `([^`]+)`$")
WIDTH = 79
LINK = re.compile(r"\[([^\]]+)\]\([^)]*\)")


def plain(text: str) -> str:
    """Markdown of a paragraph as plain text: links as their words, no code marks or stars."""
    text = LINK.sub(r"\1", text)
    text = text.replace("\\|", "|").replace("`", "")
    return re.sub(r"(?<![\w*])\*([^*\s][^*]*)\*(?![\w*])", r"\1", text)


def entries(manual: str) -> dict[str, list[str]]:
    """Each built-in's heading name and the lines of its help."""
    lines = manual.split("\n")
    start = lines.index(CHAPTER)
    found: dict[str, list[str]] = {}
    i = start + 1
    while i < len(lines) and not lines[i].startswith("## "):
        m = ENTRY.match(lines[i])
        i += 1
        if not m:
            continue
        body: list[str] = []
        while i < len(lines) and not lines[i].startswith(("## ", "### ", "#### ", "```")):
            body.append(lines[i])
            i += 1
        found[m.group(1)] = help_lines(body)
    return found


def help_lines(body: list[str]) -> list[str]:
    """The usage lines as the manual indents them, then each paragraph wrapped."""
    out: list[str] = []
    paragraphs: list[list[str]] = [[]]
    for line in body:
        if not line.strip():
            paragraphs.append([])
        else:
            paragraphs[-1].append(line)
    for paragraph in (p for p in paragraphs if p):
        if out:
            out.append("")
        if all(line.startswith("    ") for line in paragraph):
            out.extend(line.rstrip() for line in paragraph)
        else:
            text = plain(" ".join(line.strip() for line in paragraph))
            out.extend(textwrap.wrap(text, WIDTH - 1, break_on_hyphens=False,
                                     break_long_words=False))
    return out


def lisp_text(line: str) -> str:
    """An expression whose value is the atom named by the line. A name between bars cannot
    hold a bar, so a line with bars is put together from its pieces and (ascii 124)."""
    if "|" not in line:
        return f"'|{line}|"
    pieces = " (ascii 124) ".join(f"'|{piece}|" for piece in line.split("|"))
    return f"(implode (list {pieces}))"


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__.strip().split("\n")[-1], file=sys.stderr)
        return 2
    manual, output = Path(sys.argv[1]), Path(sys.argv[2])
    found = entries(manual.read_text(encoding="utf-8"))
    out = [f"; helpdata.l - the help of every built-in function, made from {manual.name} by",
           "; scripts/help-data.py when lisp86 is built; read by help.l. Do not edit.", ""]
    for name, lines in found.items():
        out.append(f"(putprop '|{name}|")
        out.append("         (list " + "\n               ".join(lisp_text(x) for x in lines)
                   + ")")
        out.append("         'help)")
    output.write_text("\n".join(out) + "\n", encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
