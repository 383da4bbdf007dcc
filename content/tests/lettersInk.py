#!/usr/bin/env python3
"""lettersInk.py PICTURE: reads accented letters in a chat view's picture.
The view shows two lines of one player, "cafe creme" and then "café crème"
(the tour's `shot layer 1105`). In DejaVu Sans an accented e is as wide as
e, so the two lines stand letter over letter: below the letters' middle
they must be the same pixels, and above it they must differ in exactly two
places no wider than a letter (the two accents). A letter drawn as a box,
dropped or replaced fails the first test; accents not drawn fail the
second. Exits 1 naming what it saw, 2 for a picture it cannot read."""
import sys
from collections import Counter

import pngPixels

LOWER = 5        # rows above a line's bottom that only the letters' bodies fill
UPPER = (7, 16)  # rows above the bottom, from-to, where accents stand
MERGE_GAP = 1    # an accent may stand a row apart from its letter


def main(path):
    picture = pngPixels.read(path)
    if not picture:
        print("lettersInk: cannot read %s" % path)
        return 2
    width, height, channels, rows = picture

    def pixel(x, y):
        at = x * channels
        return tuple(rows[y][at:at + 3])

    ground = Counter(pixel(x, y) for y in range(height) for x in range(0, width, 3)).most_common(1)[0][0]

    def inked(y):
        return any(sum(abs(a - b) for a, b in zip(pixel(x, y), ground)) > 60 for x in range(width))

    bands = []
    for y in range(height):
        if not inked(y):
            continue
        if bands and y - bands[-1][1] <= MERGE_GAP + 1:
            bands[-1][1] = y
        else:
            bands.append([y, y])
    if len(bands) < 2:
        print("lettersInk: %s: %d lines of ink, two wanted" % (path, len(bands)))
        return 1

    def row(y):
        return [pixel(x, y) for x in range(width)] if 0 <= y < height else None

    seen = []
    for plain, accented in zip(bands, bands[1:]):
        a, b = plain[1], accented[1]
        if any(row(a - k) != row(b - k) for k in range(LOWER)):
            seen.append("lines %d and %d differ below the letters' middle" % (a, b))
            continue
        columns = set()
        for k in range(UPPER[0], UPPER[1]):
            ra, rb = row(a - k), row(b - k)
            if ra is None or rb is None:
                continue
            columns |= {x for x in range(width) if ra[x] != rb[x]}
        groups = []
        for x in sorted(columns):
            if groups and x - groups[-1][1] <= 2:
                groups[-1][1] = x
            else:
                groups.append([x, x])
        if len(groups) == 2 and all(g[1] - g[0] < 12 for g in groups):
            print("lettersInk: %s: the two accents stand over columns %s" % (path, groups))
            return 0
        seen.append("lines %d and %d differ above in %s" % (a, b, groups))
    print("lettersInk: %s: no line shows the accents of the line before it: %s" % (path, "; ".join(seen)))
    return 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
