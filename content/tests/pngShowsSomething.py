#!/usr/bin/env python3
"""pngShowsSomething.py PICTURE...: exit 0 when every PNG picture holds more
than one colour; otherwise names each that is one colour all over (a window
that was covered or never drawn) or no PNG this reader knows (8-bit RGB or
RGBA, not interlaced), and exits 1."""
import sys

import pngPixels


def main(path):
    picture = pngPixels.read(path)
    if picture is None:
        return 2
    width, _, channels, rows = picture
    # A picture of one colour has one pixel value everywhere.
    first = rows[0][:channels] if rows else b""
    for row in rows:
        if row != first * width:
            return 0
    return 1


if __name__ == "__main__":
    bad = 0
    for picture in sys.argv[1:]:
        verdict = main(picture)
        if verdict:
            print(f"{picture}: " + ("one colour" if verdict == 1 else "not a PNG this check reads"))
            bad = 1
    sys.exit(bad)
