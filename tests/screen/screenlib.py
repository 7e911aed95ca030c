"""Helpers for the display tests: running lisp86, reading PNG files and reading X window dumps
(xwd), all with the standard library only."""

from __future__ import annotations

import argparse
import os
import struct
import subprocess
import zlib

SKIP = 77

# The colours of the colour adapter by name, written out here so that a slip in the
# interpreter's own table shows up as a difference.
BLACK = (0x00, 0x00, 0x00)
BLUE = (0x00, 0x00, 0xAA)
GREEN = (0x00, 0xAA, 0x00)
CYAN = (0x00, 0xAA, 0xAA)
RED = (0xAA, 0x00, 0x00)
MAGENTA = (0xAA, 0x00, 0xAA)
BROWN = (0xAA, 0x55, 0x00)
LIGHT_GREY = (0xAA, 0xAA, 0xAA)
DARK_GREY = (0x55, 0x55, 0x55)
LIGHT_BLUE = (0x55, 0x55, 0xFF)
LIGHT_GREEN = (0x55, 0xFF, 0x55)
LIGHT_CYAN = (0x55, 0xFF, 0xFF)
LIGHT_RED = (0xFF, 0x55, 0x55)
LIGHT_MAGENTA = (0xFF, 0x55, 0xFF)
YELLOW = (0xFF, 0xFF, 0x55)
WHITE = (0xFF, 0xFF, 0xFF)
SIXTEEN = [BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHT_GREY, DARK_GREY, LIGHT_BLUE,
           LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, LIGHT_MAGENTA, YELLOW, WHITE]
MODE4 = [BLACK, LIGHT_CYAN, LIGHT_MAGENTA, WHITE]
MODE6 = [BLACK, WHITE]


def options(description: str) -> argparse.Namespace:
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--have-png", default="1")
    parser.add_argument("--have-sdl2", default="1")
    return parser.parse_args()


def child_env(**settings: str) -> dict[str, str]:
    """Our environment without LISP* variables and without a display, plus the settings."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("LISP") and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(settings)
    return env


def run_lisp(binary: str, text: str, cwd: str, env: dict[str, str]) -> subprocess.CompletedProcess:
    return subprocess.run([binary], input=text.encode(), cwd=cwd, env=env,
                          capture_output=True, timeout=60)


# ---------------------------------------------------------------------------
# PNG

class Picture:
    """An RGB image: pixels[y][x] is an (r, g, b) tuple."""

    def __init__(self, width: int, height: int, pixels: list[list[tuple[int, int, int]]]):
        self.width, self.height, self.pixels = width, height, pixels

    @classmethod
    def blank(cls, width: int, height: int, colour=BLACK) -> "Picture":
        return cls(width, height, [[colour] * width for _ in range(height)])

    def differences(self, other: "Picture", limit: int = 10) -> list[str]:
        if (self.width, self.height) != (other.width, other.height):
            return [f"size {other.width}x{other.height}, expected {self.width}x{self.height}"]
        found = []
        for y in range(self.height):
            for x in range(self.width):
                if self.pixels[y][x] != other.pixels[y][x]:
                    found.append(f"({x},{y}) is {other.pixels[y][x]}, expected {self.pixels[y][x]}")
                    if len(found) == limit:
                        return found
        return found


def _paeth(a: int, b: int, c: int) -> int:
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _unfilter(data: bytes, width: int, height: int, bpp: int) -> list[bytearray]:
    stride = width * bpp
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, raw = data[pos], bytearray(data[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = raw[i - bpp] if i >= bpp else 0
            up = previous[i]
            corner = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                raw[i] = (raw[i] + left) & 0xFF
            elif kind == 2:
                raw[i] = (raw[i] + up) & 0xFF
            elif kind == 3:
                raw[i] = (raw[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                raw[i] = (raw[i] + _paeth(left, up, corner)) & 0xFF
            elif kind != 0:
                raise ValueError(f"unknown PNG filter {kind}")
        rows.append(raw)
        previous = raw
    return rows


def read_png(path: str) -> tuple[Picture, dict]:
    """Decodes a non-interlaced 8-bit PNG of colour type 2 (RGB) or 3 (palette); also gives
    the header's fields."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    pos, idat, palette, header = 8, b"", None, None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if zlib.crc32(kind + body) != struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]:
            raise ValueError(f"bad CRC in the {kind!r} chunk of {path}")
        pos += 12 + length
        if kind == b"IHDR":
            w, h, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            header = {"width": w, "height": h, "depth": depth, "colour_type": colour_type,
                      "interlace": interlace}
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None or header["depth"] != 8 or header["interlace"] != 0:
        raise ValueError(f"{path}: only non-interlaced 8-bit images are read")
    header["palette"] = palette
    w, h = header["width"], header["height"]
    bpp = {2: 3, 3: 1}[header["colour_type"]]
    rows = _unfilter(zlib.decompress(idat), w, h, bpp)
    if bpp == 1:
        pixels = [[palette[i] for i in row] for row in rows]
    else:
        pixels = [[tuple(row[i:i + 3]) for i in range(0, len(row), 3)] for row in rows]
    return Picture(w, h, pixels), header


def write_png(path: str, picture: Picture) -> None:
    """An RGB PNG without filtering."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in picture.pixels)

    def chunk(kind: bytes, body: bytes) -> bytes:
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    ihdr = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# X window dumps

def _shift(mask: int) -> int:
    return (mask & -mask).bit_length() - 1


def read_xwd(data: bytes) -> Picture:
    """Decodes the dump of a TrueColor window written by xwd (header in big-endian order)."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    visual_class, red_mask, green_mask, blue_mask = fields[13:17]
    ncolours = fields[19]
    if pixmap_format != 2 or visual_class not in (4, 5) or bits_per_pixel not in (24, 32):
        raise ValueError("only ZPixmap dumps of TrueColor windows are read")
    pos = header_size + ncolours * 12
    step = bits_per_pixel // 8
    endian = "little" if byte_order == 0 else "big"
    masks = [(m, _shift(m), m >> _shift(m)) for m in (red_mask, green_mask, blue_mask)]
    pixels = []
    for y in range(height):
        row_start = pos + y * bytes_per_line
        row = []
        for x in range(width):
            value = int.from_bytes(data[row_start + x * step:row_start + (x + 1) * step], endian)
            row.append(tuple(((value & m) >> s) * 255 // top for m, s, top in masks))
        pixels.append(row)
    return Picture(width, height, pixels)
