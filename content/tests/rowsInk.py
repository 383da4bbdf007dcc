#!/usr/bin/env python3
"""rowsInk.py grew|same BEFORE AFTER: reads the rows of a list in two
pictures of it (the tour's `shot layer`). In each, the most common colour
is the list's ground; rows and columns of ink nearly all along are its frame
and scroll bar; the rest falls into bands of rows, one band a row of text,
whose width is how far right its ink reaches.
"grew": the two pictures hold as many rows, exactly one of them reaches at
least 30 pixels further right after (a mark after a name), the others stay
within 2 pixels. "same": as many rows, each within 2 pixels.
Exits 1 naming what it saw otherwise, 2 for a picture it cannot read."""
import sys
from collections import Counter

import pngPixels

GROWN = 30
SLACK = 2
MERGE_GAP = 1


def rows(path):
    picture = pngPixels.read(path)
    if not picture:
        return None
    width, height, channels, data = picture

    def pixel(x, y):
        at = x * channels
        return tuple(data[y][at:at + 3])

    ground = Counter(pixel(x, y) for y in range(height) for x in range(width)).most_common(1)[0][0]
    ink = [[sum(abs(a - b) for a, b in zip(pixel(x, y), ground)) > 120 for x in range(width)]
           for y in range(height)]
    columns = [x for x in range(width) if sum(ink[y][x] for y in range(height)) < 0.6 * height]
    framed = {y for y in range(height) if sum(ink[y][x] for x in columns) > 0.8 * len(columns)}
    bands = []
    for y in range(height):
        if y in framed or not any(ink[y][x] for x in columns):
            continue
        right = max(x for x in columns if ink[y][x])
        if bands and y - bands[-1][1] <= MERGE_GAP + 1:
            bands[-1][1] = y
            bands[-1][2] = max(bands[-1][2], right)
        else:
            bands.append([y, y, right])
    return [(top, bottom, right) for top, bottom, right in bands]


def main(want, before, after):
    a, b = rows(before), rows(after)
    if a is None or b is None:
        print("rowsInk: cannot read %s or %s" % (before, after))
        return 2
    if len(a) != len(b) or not a:
        print("rowsInk: %d rows in %s, %d in %s" % (len(a), before, len(b), after))
        return 1
    grown = [i for i, (p, q) in enumerate(zip(a, b)) if q[2] - p[2] >= GROWN]
    moved = [i for i, (p, q) in enumerate(zip(a, b)) if abs(q[2] - p[2]) > SLACK and i not in grown]
    widths = ", ".join("%d->%d" % (p[2], q[2]) for p, q in zip(a, b))
    if want == "grew" and (len(grown) != 1 or moved):
        print("rowsInk: %s: not one row grown by %d pixels or more, the others kept (right ends %s)" %
              (after, GROWN, widths))
        return 1
    if want == "same" and (grown or moved):
        print("rowsInk: %s: rows changed against %s (right ends %s)" % (after, before, widths))
        return 1
    print("rowsInk: %s %s: right ends %s" % (after, want, widths))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("grew", "same"):
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
