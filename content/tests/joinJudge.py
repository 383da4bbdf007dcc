#!/usr/bin/env python3
"""joinJudge.py: the lobby tour's judges of joining, read from pictures.
  redGrew BEFORE AFTER BOX  the red ink of system lines inside BOX (a play's
                            `box` file, "X Y W H") grew by a line's worth
                            from BEFORE to AFTER
  closer A SAME OTHER       picture A is nearer, pixel for pixel, to SAME
                            than to OTHER (A shows what SAME shows)
Exits 1 naming what it saw otherwise, 2 for a picture it cannot read."""
import sys

import pngPixels

# A system line's ink: #FF0000 and its anti-aliased edge on a light ground.
LINE_PIXELS = 40


def load(path):
    picture = pngPixels.read(path)
    if picture is None:
        print("%s: not a picture this judge reads" % path)
        sys.exit(2)
    return picture


def redInk(picture, box):
    width, height, channels, rows = picture
    x, y, w, h = box
    n = 0
    for py in range(max(y, 0), min(y + h, height)):
        row = rows[py]
        for px in range(max(x, 0), min(x + w, width)):
            r, g, b = row[px * channels:px * channels + 3]
            n += r >= 170 and g <= 90 and b <= 90
    return n


def distance(a, b):
    wa, ha, ca, ra = a
    wb, hb, cb, rb = b
    w, h = min(wa, wb), min(ha, hb)
    total = 0
    for py in range(0, h, 2):
        for px in range(0, w, 2):
            pa, pb = ra[py][px * ca:px * ca + 3], rb[py][px * cb:px * cb + 3]
            total += abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2])
    return total / max(1, (w // 2) * (h // 2))


def main(args):
    if len(args) == 4 and args[0] == "redGrew":
        box = [int(v) for v in open(args[3]).read().split()]
        before, after = redInk(load(args[1]), box), redInk(load(args[2]), box)
        if after - before < LINE_PIXELS:
            print("%s: red ink in the chat went from %d to %d pixels: no new system line" % (args[2], before, after))
            return 1
        return 0
    if len(args) == 4 and args[0] == "closer":
        a = load(args[1])
        same, other = distance(a, load(args[2])), distance(a, load(args[3]))
        if same >= other:
            print("%s: %.1f from %s, %.1f from %s: it does not show the first" % (args[1], same, args[2], other,
                                                                                   args[3]))
            return 1
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
