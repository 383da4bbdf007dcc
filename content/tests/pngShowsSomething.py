#!/usr/bin/env python3
"""pngShowsSomething.py PICTURE...: exit 0 when every PNG picture holds more
than one colour; otherwise names each that is one colour all over (a window
that was covered or never drawn) or no PNG this reader knows (8-bit RGB or
RGBA, not interlaced), and exits 1."""
import struct
import sys
import zlib


def main(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return 2
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {2: 3, 6: 4}.get(colour, 0)
            if depth != 8 or not channels or interlace:
                return 2
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    # Filter bytes aside, a picture of one colour has one pixel value: with
    # the filters undone the first row's first pixel repeats everywhere.
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        first = bytes(line[:channels])
        if bytes(line) != first * width:
            return 0
        prev = line
    return 1


if __name__ == "__main__":
    bad = 0
    for picture in sys.argv[1:]:
        verdict = main(picture)
        if verdict:
            print(f"{picture}: " + ("one colour" if verdict == 1 else "not a PNG this check reads"))
            bad = 1
    sys.exit(bad)
