// A small theme archive generator: every entry of the theme's table as a
// 32-bit picture of a chosen size and alpha, a header record of chosen
// values, and any entry replaced by one of another kind.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "../../core/tests/suiTestKit.h"

namespace themekit {

using suikit::Bytes;

// The alpha of the pixel (x, y) of a picture.
using alphaFn = std::function<unsigned char(int x, int y)>;

inline suikit::entry picture(int w, int h, alphaFn const& alpha = nullptr)
{
    Bytes body;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            suikit::le32(body, (uint32_t(alpha ? alpha(x, y) : 255) << 24) | 0x00336699u);
    return suikit::entry(Qor::tocEntry::image32Bit, 0, static_cast<uint16_t>(w),
                         static_cast<uint16_t>(h), suikit::payload(body));
}

struct header {
    char tag[4] = {'C', 'T', 'H', 'x'};
    uint32_t version = 1;
    int32_t values[10] = {};
    unsigned char switches[4] = {};
    size_t cut = 0;   // bytes taken off the end of the record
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

// count entries of 4 x 4 opaque pictures, the header at 168 when given.
struct archive {
    explicit archive(int count) : entries(static_cast<size_t>(count), picture(4, 4)) {}
    archive& set(int index, suikit::entry e)
    {
        entries.at(static_cast<size_t>(index)) = std::move(e);
        return *this;
    }
    archive& withHeader(header const& h) { return set(168, headerEntry(h)); }
    Bytes bytes() const { return suikit::build(entries); }
    Qor::mSuitCase* open() const { return suikit::open(bytes()); }

    std::vector<suikit::entry> entries;
};

} // namespace themekit
