#!/usr/bin/env python3
"""Draws the program's two pointer images and writes them beside the sources:

  assets/cursors/HAND-M.CUR  the hand shown over the push buttons (cursor file, hot spot on the fingertip)
  assets/cursors/drag.ico    the pointer shown while a file-list row is dragged (icon file)

Both are 32 x 32 pixels, 32-bit colour with an AND mask, stored as the classic bitmap payload that every
reader of cursor and icon files understands. Run it again after changing a picture:

  python3 tools/draw_cursors.py
"""
import os
import struct

SIZE = 32

# '.' transparent, 'X' black outline, 'o' white fill, 'g' grey shade.
HAND = [
    ".....XX.........................",
    "....XooX........................",
    "....XooX........................",
    "....XooX........................",
    "....XooX........................",
    "....XooXXX......................",
    "....XooXooXXX...................",
    "....XooXooXooXX.................",
    ".XX.XooXooXooXoX................",
    "XooXXooooooooXoX................",
    "XoooXoooooooooooX...............",
    ".XooXooooooooooooX..............",
    ".XoooooooooooooooX..............",
    "..XooooooooooooooX..............",
    "..XoooooooooooooX...............",
    "...XooooooooooooX...............",
    "...XoooooooooooX................",
    "....XooooooooooX................",
    "....XooooooooooX................",
    "....XXXXXXXXXXXX................",
]
HAND_HOTSPOT = (5, 0)

DRAG = [
    "................................",
    ".......X........................",
    "......XoX.......................",
    ".....XoooX......................",
    "....XoooooX.....................",
    "...XXXXoXXXX....................",
    "......XoX.......................",
    "..XXXXXXXXXXX...................",
    "..XogggggggoX...................",
    "..XoooooooooX...................",
    "..XogggggggoX...................",
    "..XXXXXXXXXXX...................",
    "......XoX.......................",
    "...XXXXoXXXX....................",
    "....XoooooX.....................",
    ".....XoooX......................",
    "......XoX.......................",
    ".......X........................",
]

COLOURS = {
    "X": (0, 0, 0, 255),
    "o": (255, 255, 255, 255),
    "g": (160, 160, 160, 255),
}


def pixels(art):
    """The picture as SIZE rows of (r, g, b, a), top row first."""
    rows = []
    for y in range(SIZE):
        line = art[y] if y < len(art) else ""
        line = line.ljust(SIZE, ".")[:SIZE]
        rows.append([COLOURS.get(ch, (0, 0, 0, 0)) for ch in line])
    return rows


def bitmap_payload(rows):
    """BITMAPINFOHEADER, bottom-up BGRA pixels, then the 1-bit AND mask (1 = transparent)."""
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask = bytearray()
    stride = ((SIZE + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + colour + mask


def container(kind, payload, hotspot=(0, 0)):
    """One-image icon (kind 1) or cursor (kind 2) file; a cursor keeps its hot spot where an icon keeps planes/bits."""
    directory = struct.pack("<HHH", 0, kind, 1)
    first, second = (hotspot if kind == 2 else (1, 32))
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, first, second, len(payload), 6 + 16)
    return directory + entry + payload


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "assets", "cursors")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "HAND-M.CUR"), "wb") as out:
        out.write(container(2, bitmap_payload(pixels(HAND)), HAND_HOTSPOT))
    with open(os.path.join(folder, "drag.ico"), "wb") as out:
        out.write(container(1, bitmap_payload(pixels(DRAG))))


if __name__ == "__main__":
    main()
