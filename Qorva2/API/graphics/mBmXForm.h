// mBmXForm.h - a colour transform ("tXfT"): every visible pixel of a bitmap
// becomes a tinted grey whose level comes from a tone curve indexed by the
// pixel's luminance (mBitmap::doXForm applies it).
#pragma once

#include <cstdint>

namespace Qor {

class mDataInput;

class mBmXForm {
public:
    enum { kCurveLength = 175 };

    // Reads a record at the stream's position: 4 skipped bytes, the tag
    // "tXfT", a little-endian 32-bit version (only 1), the tint's red,
    // green and blue bytes and the 175 curve bytes. Null for another tag,
    // another version or a short stream. The caller owns the record.
    static mBmXForm* create(mDataInput& input);

    char tag[4] = {'t', 'X', 'f', 'T'};
    std::uint32_t version = 1;
    std::uint8_t tintRed = 0;
    std::uint8_t tintGreen = 0;
    std::uint8_t tintBlue = 0;
    std::uint8_t reserved = 0;
    std::uint8_t curve[kCurveLength] = {};
};

} // namespace Qor
