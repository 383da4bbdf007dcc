// mLnStyle.cpp - line styles and the platform pen.
#include "mLnStyle.h"

#include "macPen.h"

namespace Qor {

namespace {
// Each table is one repeat of eight on/off steps. pattern() hands out pointers to them, so callers
// must not free the result.
bool const kSolid[8] = {true, true, true, true, true, true, true, true};
bool const kDotted[8] = {true, true, false, false, true, true, false, false};
bool const kDashed[8] = {true, true, true, true, false, false, false, false};
} // namespace

// The count starts at 1 for the creator, who owes one release().
mLnStyle::mLnStyle(style s, int w, mColorSpec c, drawmode m) : lineStyle(s), width(w), colour(c), mode(m), refCount(1)
{
    thingType = 44;
}

mLnStyle* mLnStyle::create(style s, int width, mColorSpec colour, drawmode mode)
{
    return new macPen(s, width, colour, mode);
}

void mLnStyle::internalSaferDelete()
{
    // Deletes the object however many references are still counted.
    refCount = 0;
    delete this;
}

std::int32_t mLnStyle::release()
{
    // Kept in a local because the member is gone after the delete.
    std::int32_t n = --refCount;
    if (n == 0)
        delete this;
    return n;
}

bool const* mLnStyle::pattern(std::int32_t s)
{
    if (s == dotted)
        return kDotted;
    if (s == dashed)
        return kDashed;
    // Any value other than dotted or dashed draws solid.
    return kSolid;
}

macPen::macPen(style s, int w, mColorSpec c, drawmode m) : mLnStyle(s, w, c, m) {}

macPen::~macPen() = default;

} // namespace Qor
