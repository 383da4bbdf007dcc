// mCursor.cpp - cursor pictures (data side).
#include "mCursor.h"

#include "mBitmap.h"

namespace Qor {

mCursor::mCursor(mBitmap* bmp, mPoint<short> hot, bool /*standard*/)
    : bitmap(bmp), position(0, 0), hotSpot(hot), standard(false), refCount(1)
{
    thingType = 4;
    if (bitmap)
        bitmap->addRef();
}

mCursor::~mCursor()
{
    if (bitmap)
        bitmap->release();
}

void mCursor::internalSaferDelete()
{
    refCount = 0;
    delete this;
}

std::int32_t mCursor::release()
{
    std::int32_t n = --refCount;
    if (n == 0)
        delete this;
    return n;
}

mCursor* mCursor::create(mBitmap* bitmap, mPoint<short> hotSpot)
{
    return new mCursor(bitmap, hotSpot, false);
}

} // namespace Qor
