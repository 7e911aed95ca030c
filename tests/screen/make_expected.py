#!/usr/bin/env python3
"""Writes the expected pictures of picture_test.py into expected/ from the descriptions
below, pixel by pixel, without drawing any line the way the interpreter does. Run it by hand
after changing a description; the tests only read its output."""

from __future__ import annotations

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screenlib as s  # noqa: E402


def mode4() -> s.Picture:
    p = s.Picture.blank(320, 200)
    px = p.pixels
    for x in range(320):
        px[0][x] = s.LIGHT_CYAN            # (#scrline# 0 0 319 0 1)
        px[199][x] = s.LIGHT_MAGENTA       # (#scrline# 0 199 319 199 2)
    for y in range(200):
        px[y][0] = s.WHITE                 # (#scrline# 0 0 0 199 3)
    for k in range(51):
        px[10 + k][10 + k] = s.LIGHT_CYAN  # (#scrline# 10 10 60 60 1): exact diagonal
    for k in range(41):
        # (#scrline# 100 20 140 40 2): one row down every two columns, from the second
        px[20 + (k + 1) // 2][100 + k] = s.LIGHT_MAGENTA
    for x in range(30, 91):
        px[100][x] = s.WHITE               # colour 131 XORs 3 into black
    for y in range(90, 111):
        px[y][60] = s.LIGHT_CYAN           # colour 129 XORs 1 into black ...
    px[100][60] = s.LIGHT_MAGENTA          # ... and into white (3 ^ 1 = 2)
    px[100][319] = s.LIGHT_MAGENTA         # colour 6 keeps its low two bits
    for x in range(300, 320):
        px[190][x] = s.LIGHT_CYAN          # the part of (#scrline# 300 190 400 190 1) on screen
    px[150][200] = s.WHITE                 # (#scrline# 200 150 200 150 3)
    return p


def mode8() -> s.Picture:
    p = s.Picture.blank(160, 200)
    for y in range(200):
        for x in range(160):
            p.pixels[y][x] = s.SIXTEEN[x // 10]          # ten columns of each colour
    for x in range(160):
        p.pixels[100][x] = s.SIXTEEN[(x // 10) ^ 15]     # colour 143 XORs 15 into row 100
    p.pixels[5][15] = s.BLACK                            # colour 16 keeps its low four bits
    return p


def mode6() -> s.Picture:
    p = s.Picture.blank(640, 200)
    px = p.pixels
    for x in range(100, 501):
        px[50][x] = px[150][x] = s.WHITE   # top and bottom of the frame
    for y in range(50, 151):
        px[y][100] = px[y][500] = s.WHITE  # its sides
    for x in range(640):
        px[100][x] = s.BLACK if px[100][x] == s.WHITE else s.WHITE  # colour 129 inverts row 100
    px[10][10] = s.WHITE                   # colour 3 keeps its low bit; colour 2 (at 11,10) is black
    return p


def main() -> None:
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "expected")
    for name, make in (("mode4.png", mode4), ("mode8.png", mode8), ("mode6.png", mode6)):
        s.write_png(os.path.join(here, name), make())


if __name__ == "__main__":
    main()
