// mFont.cpp - bitmap and TrueType fonts (data side).
#include "mFont.h"

#include "mAlphaMap.h"
#include "mApp.h"
#include "mError.h"
#include "mSuitCase.h"

namespace Qor {

// Holds a bitmap font's data under a reference count: a counted reference to the glyph strip and
// an offsets array it owns and deletes, which must therefore come from new[].
mFont::mFont() : strip(nullptr), count(0), baseline(0), offsets(nullptr), refCount(1)
{
    thingType = 7;
}

mFont::mFont(mAlphaMap* s, std::uint16_t n, std::uint16_t base, std::uint16_t* offs)
    : strip(s), count(n), baseline(base), offsets(offs), refCount(1)
{
    thingType = 7;
    if (strip)
        strip->addRef();
}

mFont::~mFont()
{
    if (strip)
        strip->release();
    delete[] offsets;
}

void mFont::internalSaferDelete()
{
    // Deletes the font whatever references remain.
    refCount = 0;
    delete this;
}

std::int32_t mFont::release()
{
    std::int32_t n = --refCount;
    if (n == 0)
        delete this;
    return n;
}

mFont* mFont::create(stdFont n)
{
    try {
        if (!mApp::app)
            return nullptr;
        mSuitCase* fonts = mApp::app->getStdFonts();
        if (!fonts)
            return nullptr;
        // Every mError raised while opening or loading becomes null, so callers must test the
        // result.
        return fonts->loadFont(n, true);
    } catch (mError const&) {
        return nullptr;
    }
}

} // namespace Qor
