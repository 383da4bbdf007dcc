// The single-purpose text field: a rich edit control of kind 6 that
// presents its own, shorter attribute bits and maps them onto the rich
// edit's (edit 0x1 right, 0x2 password, 0x4 upper case, 0x8 digits only,
// 0x10 read-only, 0x20 multi-line; 0x40 and above as they are).
#pragma once

#include "mEnhEditCtl.h"

namespace Qor {

class mEditCtl : public mEnhEditCtl {
public:
    mEditCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
             mColorSpec textColour, std::uint32_t attrib, mTheme* theme);
    mEditCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
             mColorSpec textColour, std::uint32_t attrib, mColorSpec colour, mFont* font);

    std::uint32_t getAttrib() override;
    void setAttrib(std::uint32_t bits) override;
    void clearAttrib(std::uint32_t bits) override;
    // Turns the edit bits the constructor stored into rich-edit bits.
    void ConvertAttribs();

private:
    void finish(std::uint32_t attrib);
};

} // namespace Qor
