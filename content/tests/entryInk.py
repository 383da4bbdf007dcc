#!/usr/bin/env python3
"""entryInk.py PICTURE BOX WANT: reads a text entry in a window's picture.
BOX is a play's `box` file ("X Y W H", where the entry stands); inside it,
less 3 pixels of frame on each side, the most common colour is the entry's
ground and every column holding a pixel far from it is a column of ink
(rows and columns of ink nearly all along are the frame's lines).
WANT "text": the typed text shows (at least 12 columns of ink); "empty":
nothing but a caret shows (at most 3). Exits 1 naming what it saw
otherwise, 2 for a picture or box it cannot read."""
import sys
from collections import Counter

import pngPixels

FRAME = 3


def inkColumns(picture, box):
    width, height, channels, rows = picture
    x, y, w, h = box
    x0, y0 = max(x + FRAME, 0), max(y + FRAME, 0)
    x1, y1 = min(x + w - FRAME, width), min(y + h - FRAME, height)
    if x1 <= x0 or y1 <= y0:
        return None
    def pixel(px, py):
        at = px * channels
        return tuple(rows[py][at:at + 3])
    ground = Counter(pixel(px, py) for py in range(y0, y1) for px in range(x0, x1)).most_common(1)[0][0]
    def far(p):
        return sum(abs(a - b) for a, b in zip(p, ground)) > 120
    ink = [[far(pixel(px, py)) for px in range(x0, x1)] for py in range(y0, y1)]
    # A row or column of ink nearly all along is a line of the frame, not text.
    rows = [r for r in ink if sum(r) < 0.8 * len(r)]
    columns = [c for c in zip(*rows) if sum(c) < 0.8 * len(rows)] if rows else []
    return sum(1 for c in columns if any(c))


def main(path, boxPath, want):
    picture = pngPixels.read(path)
    try:
        box = [int(v) for v in open(boxPath).read().split()]
    except (OSError, ValueError):
        box = []
    if picture is None or len(box) != 4:
        print(f"{path}: cannot read the picture or the box {boxPath}")
        return 2
    columns = inkColumns(picture, box)
    if columns is None:
        print(f"{path}: the box {box} is not in the picture")
        return 2
    if want == "text" and columns < 12:
        print(f"{path}: the entry at {box} shows no typed text ({columns} columns of ink)")
        return 1
    if want == "empty" and columns > 3:
        print(f"{path}: the entry at {box} still shows text after sending ({columns} columns of ink)")
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[3] not in ("text", "empty"):
        print("usage: entryInk.py PICTURE BOX text|empty")
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
