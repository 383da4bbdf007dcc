// mFont.cpp - bitmap and TrueType fonts (data side).
#include "mFont.h"

#include "mAlphaMap.h"
#include "mApp.h"
#include "mError.h"
#include "mSuitCase.h"

namespace Qor {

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
        return fonts->loadFont(n, true);
    } catch (mError const&) {
        return nullptr;
    }
}

mFont2::mFont2(short size, std::uint16_t sc, std::uint16_t heightFactor, int faceIndex,
               unsigned char* buf, std::size_t len, bool noHinting, bool ownHinting,
               bool monochrome)
    : mFont(), pointSize(size), scale(sc), heightPerMille(heightFactor), face(faceIndex),
      buffer(buf), length(len), loadFlags(kLoadDefault)
{
    thingType = 64;
    if (noHinting)
        loadFlags = kLoadNoHinting;
    else if (!ownHinting || scale != 1000)
        loadFlags = kLoadForceAutohint;
    if (monochrome)
        loadFlags |= kLoadTargetMono;
}

mFont2::~mFont2()
{
    delete[] buffer;
}

void mFont2::internalTerminate()
{
    // The engine comes into being with the first TrueType rendering. No
    // renderer creates it yet, so there is no engine state to reset; the
    // call stays cheap and repeatable for the application's shutdown.
}

unsigned char const* mFont2::getFontData() const
{
    return (buffer && length >= 4) ? buffer + 4 : nullptr;
}

std::size_t mFont2::getFontLength() const
{
    return length >= 4 ? length - 4 : 0;
}

} // namespace Qor
