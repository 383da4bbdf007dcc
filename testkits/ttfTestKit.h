// TrueType fixtures: the system's DejaVu Sans as an archive-style image (a
// 4-byte prefix, then the file), and a tiny face built here with glyphs for
// 'A' and 'V' only (a filled box each), 1000 units per em.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "mFont.h"

namespace ttftest {

using Bytes = std::vector<unsigned char>;

inline char const* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline Bytes readFile(char const* path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The file as a payload image: 4 prefix bytes (the length), then the file.
inline Bytes image(Bytes const& file)
{
    Bytes b(4);
    std::uint32_t n = static_cast<std::uint32_t>(file.size());
    std::memcpy(b.data(), &n, 4);
    b.insert(b.end(), file.begin(), file.end());
    return b;
}

// A new font over a copy of the image.
inline Qor::mFont2* font(Bytes const& img, short size, std::uint16_t scale = 1000, std::uint16_t height = 1000,
                         bool mono = false, int face = 0)
{
    auto* copy = new unsigned char[img.size()];
    std::memcpy(copy, img.data(), img.size());
    return new Qor::mFont2(size, scale, height, face, copy, img.size(), false, true, mono);
}

namespace detail {
inline void be16(Bytes& b, unsigned v)
{
    b.push_back(static_cast<unsigned char>(v >> 8));
    b.push_back(static_cast<unsigned char>(v));
}
inline void be32(Bytes& b, std::uint32_t v)
{
    be16(b, v >> 16);
    be16(b, v & 0xFFFF);
}
} // namespace detail

using Tables = std::map<std::string, Bytes>;

// A minimal TrueType file: glyph 0 empty, glyph 1 'A' and glyph 2 'V', each
// a box from (100, 0) to (500, 700) advancing 600 units; `extra` tables are
// added as given.
inline Bytes tinyFace(unsigned unitsPerEm = 1000, Tables const& extra = {})
{
    using namespace detail;
    Tables t = extra;
    Bytes& head = t["head"];
    be32(head, 0x00010000);
    be32(head, 0x00010000);
    be32(head, 0); // checksum adjustment
    be32(head, 0x5F0F3CF5);
    be16(head, 0); // flags
    be16(head, unitsPerEm);
    for (int i = 0; i < 4; i++)
        be32(head, 0); // created, modified
    be16(head, 0);
    be16(head, 0);
    be16(head, 600);
    be16(head, 800); // bounding box
    be16(head, 0);
    be16(head, 8);
    be16(head, 2);
    be16(head, 0); // short offsets
    be16(head, 0);

    Bytes& hhea = t["hhea"];
    be32(hhea, 0x00010000);
    be16(hhea, 800);    // ascender
    be16(hhea, 0xFF38); // descender -200
    be16(hhea, 0);
    be16(hhea, 600);
    be16(hhea, 0);
    be16(hhea, 0);
    be16(hhea, 600);
    be16(hhea, 1);
    be16(hhea, 0);
    be16(hhea, 0);
    for (int i = 0; i < 4; i++)
        be16(hhea, 0);
    be16(hhea, 0);
    be16(hhea, 3); // metrics for all three glyphs

    Bytes& maxp = t["maxp"];
    be32(maxp, 0x00010000);
    be16(maxp, 3);
    be16(maxp, 4);
    be16(maxp, 1);
    for (int i = 0; i < 2; i++)
        be16(maxp, 0);
    be16(maxp, 1);
    for (int i = 0; i < 8; i++)
        be16(maxp, 0);

    Bytes box;
    be16(box, 1); // one contour
    be16(box, 100);
    be16(box, 0);
    be16(box, 500);
    be16(box, 700);
    be16(box, 3); // last point
    be16(box, 0); // no instructions
    for (int i = 0; i < 4; i++)
        box.push_back(0x01); // on-curve, long coordinates
    for (int dx : {100, 400, 0, -400})
        be16(box, static_cast<unsigned>(dx) & 0xFFFF);
    for (int dy : {0, 0, 700, 0})
        be16(box, static_cast<unsigned>(dy) & 0xFFFF);
    Bytes& glyf = t["glyf"];
    glyf = box;
    glyf.insert(glyf.end(), box.begin(), box.end());
    Bytes& loca = t["loca"];
    for (unsigned o : {0u, 0u, unsigned(box.size()), unsigned(2 * box.size())})
        be16(loca, o / 2);

    Bytes& hmtx = t["hmtx"];
    for (int i = 0; i < 3; i++) {
        be16(hmtx, 600);
        be16(hmtx, 100);
    }

    // Format 4: 'A' -> 1, 'V' -> 2 (two one-character segments and the end).
    Bytes& cmap = t["cmap"];
    be16(cmap, 0);
    be16(cmap, 1);
    be16(cmap, 3);
    be16(cmap, 1);
    be32(cmap, 12);
    Bytes sub;
    unsigned segs = 3;
    be16(sub, 4);
    be16(sub, 16 + 8 * segs);
    be16(sub, 0);
    be16(sub, segs * 2);
    be16(sub, 4);
    be16(sub, 1);
    be16(sub, 2);
    for (unsigned e : {0x41u, 0x56u, 0xFFFFu})
        be16(sub, e);
    be16(sub, 0);
    for (unsigned s : {0x41u, 0x56u, 0xFFFFu})
        be16(sub, s);
    for (unsigned d : {1u - 0x41u, 2u - 0x56u, 1u})
        be16(sub, d & 0xFFFF);
    for (int i = 0; i < 3; i++)
        be16(sub, 0);
    cmap.insert(cmap.end(), sub.begin(), sub.end());

    Bytes out;
    be32(out, 0x00010000);
    be16(out, static_cast<unsigned>(t.size()));
    be16(out, 64);
    be16(out, 2);
    be16(out, static_cast<unsigned>(t.size()) * 16 - 64);
    std::size_t offset = 12 + 16 * t.size();
    Bytes body;
    for (auto const& [tag, data] : t) {
        out.insert(out.end(), tag.begin(), tag.end());
        be32(out, 0);
        be32(out, static_cast<std::uint32_t>(offset + body.size()));
        be32(out, static_cast<std::uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
        while (body.size() % 4)
            body.push_back(0);
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// One embedded bitmap strike (EBLC and EBDT tables) at `ppem` pixels with
// `depth` bits per pixel, holding glyph 1 ('A') only: `width` x `rows`
// pixels, rows of `data` byte-aligned as stored, the glyph's top-left at
// (bearingX, bearingY) from the pen on the baseline.
inline Tables greyStrike(int ppem, int depth, int width, int rows, int bearingX, int bearingY, Bytes const& data)
{
    using namespace detail;
    Tables t;
    Bytes& eblc = t["EBLC"];
    be32(eblc, 0x00020000);
    be32(eblc, 1);      // one strike
    be32(eblc, 8 + 48); // its index sub-table array
    be32(eblc, 24);     // array, sub-table header and offsets
    be32(eblc, 1);
    be32(eblc, 0); // colour reference
    Bytes line = {static_cast<unsigned char>(ppem), 0xFC, static_cast<unsigned char>(width), 1, 0, 0, 0, 0, 0, 0, 0, 0};
    eblc.insert(eblc.end(), line.begin(), line.end()); // horizontal metrics
    eblc.insert(eblc.end(), line.begin(), line.end()); // vertical metrics
    be16(eblc, 1);
    be16(eblc, 1); // glyphs 1 to 1
    eblc.push_back(static_cast<unsigned char>(ppem));
    eblc.push_back(static_cast<unsigned char>(ppem));
    eblc.push_back(static_cast<unsigned char>(depth));
    eblc.push_back(1); // horizontal
    be16(eblc, 1);
    be16(eblc, 1);
    be32(eblc, 8); // the sub-table, after this array
    be16(eblc, 1); // index format 1: 32-bit offsets
    be16(eblc, 1); // image format 1: small metrics, byte-aligned rows
    be32(eblc, 4); // images start after the EBDT version
    be32(eblc, 0);
    be32(eblc, static_cast<std::uint32_t>(5 + data.size()));

    Bytes& ebdt = t["EBDT"];
    be32(ebdt, 0x00020000);
    for (int v : {rows, width, bearingX, bearingY, width + 1})
        ebdt.push_back(static_cast<unsigned char>(v));
    ebdt.insert(ebdt.end(), data.begin(), data.end());
    return t;
}

// Gives back a font made for a case, when one was made.
struct FontHold {
    Qor::mFont2* f;
    explicit FontHold(Qor::mFont2* p) : f(p) {}
    ~FontHold()
    {
        if (f)
            f->release();
    }
    FontHold(FontHold const&) = delete;
    FontHold& operator=(FontHold const&) = delete;
    Qor::mFont2* operator->() const { return f; }
};

} // namespace ttftest
