#!/usr/bin/env python3
"""lettersInk.py PICTURE: reads accented letters in a chat view's picture.
The view shows two lines of one player, "cafe creme" and then "café crème"
(the tour's `shot layer 1105`). In DejaVu Sans an accented e is as wide as
e, so the two lines stand letter over letter: below the letters' middle
they must be the same pixels (but for an accented letter's own body, which
may be drawn a shade apart), and above it they must differ in exactly two
places no wider than a letter (the two accents). A letter drawn as a box,
dropped or replaced fails the first test; accents not drawn fail the
second. Exits 1 naming what it saw, 2 for a picture it cannot read."""
import sys
from collections import Counter

import pngPixels

LOWER = 6        # rows above a line's bottom that only the letters' bodies fill
UPPER = (7, 16)  # rows above the bottom, from-to, where accents may stand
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

    def far(x, y):
        return sum(abs(a - b) for a, b in zip(pixel(x, y), ground)) > 60

    # The view's frame and scroll bar: columns and rows of ink nearly all
    # along are not text.
    columns = [x for x in range(width) if sum(far(x, y) for y in range(height)) < height // 2]
    framed = {y for y in range(height) if sum(far(x, y) for x in range(width)) > width * 4 // 5}

    def inked(y):
        return y not in framed and any(far(x, y) for x in columns)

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
        return [pixel(x, y) for x in columns] if 0 <= y < height else None

    def differing(a, b, ks):
        out = set()
        for k in ks:
            ra, rb = row(a - k), row(b - k)
            if ra is not None and rb is not None:
                out |= {columns[i] for i in range(len(columns)) if ra[i] != rb[i]}
        return out

    seen = []
    for plain, accented in zip(bands, bands[1:]):
        a, b = plain[1], accented[1]
        groups = []
        # Above the letters' middle, up to the accented line's top and never
        # into the line above the plain one.
        top = min(UPPER[1], b - accented[0] + 1, b - a - 1)
        for x in sorted(differing(a, b, range(UPPER[0], top))):
            if groups and x - groups[-1][1] <= 2:
                groups[-1][1] = x
            else:
                groups.append([x, x])
        # An accented letter's body may be drawn a shade apart from the
        # plain one's, under its accent; anywhere else the letters differ.
        below = {x for x in differing(a, b, range(LOWER)) if not any(g[0] - 3 <= x <= g[1] + 3 for g in groups)}
        if len(groups) == 2 and all(g[1] - g[0] < 12 for g in groups) and not below:
            print("lettersInk: %s: the two accents stand over columns %s" % (path, groups))
            return 0
        seen.append("lines %d and %d differ above in %s and below elsewhere in %d columns" % (a, b, groups, len(below)))
    print("lettersInk: %s: no line shows the accents of the line before it: %s" % (path, "; ".join(seen)))
    return 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
