// Static texts and images, and controls the application draws itself.
#pragma once

#include "mCtl.h"

namespace Qor {

// Shows a text or an image; never takes input.
class mStaticCtl : public mCtl {
public:
    mStaticCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
               mBitmap& image);
    mStaticCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
               std::uint32_t attrib, mColorSpec colour, mFont* font);
    mStaticCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
               std::uint32_t attrib, mTheme* theme);

    bool handleMouse(mMouseEvent const& e) override;
    // The height the text takes at the control's width, in the font its
    // theme draws it with (lines broken as drawn); 0 without a font.
    short textHeight();
};

// Base of application-drawn controls: override render and the input.
class mUserCtl : public mCtl {
public:
    mUserCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
             std::uint32_t attrib, mColorSpec colour, mFont* font);
};

// Stands where a definition names a user control until the application
// plugs its own control in (mCtl::plugIn); draws nothing.
class mDummyUserCtl : public mUserCtl {
public:
    using mUserCtl::mUserCtl;
    bool render(mBitmap& target, mPoint<short> const& origin, mRect<short> const& clip) override;
};

} // namespace Qor
