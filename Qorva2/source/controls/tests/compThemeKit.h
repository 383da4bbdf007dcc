// A small theme archive generator: every entry of the theme's table as a
// 32-bit picture of a chosen size and alpha, a header record of chosen
// values, and any entry replaced by one of another kind.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "../../core/tests/suiTestKit.h"
#include "mCompTheme.h"
#include "mSuitCase.h"

namespace themekit {

using suikit::Bytes;

// The alpha of the pixel (x, y) of a picture.
using alphaFn = std::function<unsigned char(int x, int y)>;

inline suikit::entry picture(int w, int h, alphaFn const& alpha = nullptr, uint32_t rgb = 0x336699u)
{
    Bytes body;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            suikit::le32(body, (uint32_t(alpha ? alpha(x, y) : 255) << 24) | (rgb & 0xFFFFFFu));
    return suikit::entry(Qor::tocEntry::image32Bit, 0, static_cast<uint16_t>(w), static_cast<uint16_t>(h),
                         suikit::payload(body));
}

struct header {
    char tag[4] = {'C', 'T', 'H', 'x'};
    uint32_t version = 1;
    int32_t values[10] = {};
    unsigned char switches[4] = {};
    size_t cut = 0; // bytes taken off the end of the record
};

inline suikit::entry headerEntry(header const& h, uint16_t type = Qor::tocEntry::themeHeader)
{
    Bytes body(h.tag, h.tag + 4);
    suikit::le32(body, h.version);
    for (int32_t v : h.values)
        suikit::le32(body, static_cast<uint32_t>(v));
    body.insert(body.end(), h.switches, h.switches + 4);
    body.resize(body.size() - std::min(h.cut, body.size()));
    return suikit::entry(type, 0, 0, 0, suikit::payload(body));
}

// A picture of one opaque colour.
inline suikit::entry solid(int w, int h, uint32_t rgb)
{
    return picture(w, h, nullptr, rgb);
}

// A swatch: row 0 holds the colours, one pixel each.
inline suikit::entry swatch(std::vector<uint32_t> const& colours)
{
    Bytes body;
    for (uint32_t c : colours)
        suikit::le32(body, 0xFF000000u | c);
    return suikit::entry(Qor::tocEntry::image32Bit, 0, static_cast<uint16_t>(colours.size()), 1, suikit::payload(body));
}

// The theme's font entries, each a font of solid 3-pixel blocks 8 rows
// high (baseline row 5) over characters 32-255.
inline std::vector<int> const& fontEntries()
{
    static std::vector<int> const all = {12, 26, 32, 38, 87, 120, 130, 144, 167};
    return all;
}

// count entries of 4 x 4 opaque pictures, the header at 168 when given.
struct archive {
    explicit archive(int count) : entries(static_cast<size_t>(count), picture(4, 4)) {}
    archive& set(int index, suikit::entry e)
    {
        entries.at(static_cast<size_t>(index)) = std::move(e);
        return *this;
    }
    archive& withHeader(header const& h) { return set(168, headerEntry(h)); }
    // Block fonts at every font entry (and 188 when the archive has it);
    // the glyph strip goes after the last entry.
    archive& withFonts()
    {
        auto strip = static_cast<uint16_t>(entries.size());
        Bytes font;
        suikit::le16(font, 224);
        suikit::le16(font, 5);
        for (int i = 0; i <= 224; i++)
            suikit::le16(font, static_cast<uint16_t>(3 * i));
        suikit::entry f(Qor::tocEntry::font, strip, 0, 0, suikit::payload(font));
        for (int i : fontEntries())
            set(i, f);
        if (entries.size() > 188)
            set(188, f);
        entries.push_back(suikit::entry(Qor::tocEntry::alpha, 0, 3 * 224, 8, suikit::payload(Bytes(3 * 224 * 8, 255))));
        return *this;
    }
    Bytes bytes() const { return suikit::build(entries); }
    Qor::mSuitCase* open() const { return suikit::open(bytes()); }

    std::vector<suikit::entry> entries;
};

// Builds a theme from an archive; the theme owns the archive, which is
// deleted here when the build fails.
inline Qor::mCompTheme* themeOf(archive const& a)
{
    Qor::mSuitCase* sc = a.open();
    try {
        return Qor::mCompTheme::create(sc);
    } catch (...) {
        delete sc;
        throw;
    }
}

} // namespace themekit
