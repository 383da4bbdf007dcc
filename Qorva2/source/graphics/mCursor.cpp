// mCursor.cpp - cursor pictures (data side).
#include "mCursor.h"

#include "mApp.h"
#include "mBitmap.h"
#include "mError.h"
#include "mModule.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

// Keeps a cursor as a referenced bitmap, a position and a hot spot under its own reference count,
// and keeps one shared table of standard cursors. The table fills on first request from a resource
// archive and holds one reference per filled slot, which cleanUp gives back.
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
    // Deletes the object whatever references are still held, unlike release, so no other holder
    // may use it afterwards.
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

mRect<short> mCursor::getRect() const
{
    mSize<short> s = bitmap ? bitmap->getSize() : mSize<short>();
    // The hot spot lies on the position: position (100, 50) with hot spot (3, 4) puts the top left
    // corner at (97, 46).
    return mRect<short>(static_cast<short>(position.x - hotSpot.x), static_cast<short>(position.y - hotSpot.y), s.width,
                        s.height);
}

// --- standard cursors ----------------------------------------------------------------

namespace {
mCursor* stdCurs[mCursor::scCount] = {};

void loadStandardCursors()
{
    mModule* qorva = mApp::app ? mApp::app->getQorva() : nullptr;
    mIMemFile* res = qorva ? qorva->loadResource(mModule::resSuitCase, 20) : nullptr;
    if (!res)
        QORVA_THROW("Qorva Resource missing!", 0, true);
    mSuitCase archive(res);
    for (int i = 0; i < mCursor::scCount; ++i) {
        // Filled slots are kept, so a cursor set through setStdCursor survives a later load for
        // another slot.
        if (stdCurs[i])
            continue;
        mCursor* c = archive.loadCursor(i, false);
        if (c)
            c->markStandard();
        stdCurs[i] = c;
    }
}

bool validSlot(mCursor::sysCursor n)
{
    return n >= 0 && n < mCursor::scCount;
}
} // namespace

mCursor* mCursor::stdCursor(sysCursor n)
{
    if (!validSlot(n))
        return nullptr;
    if (!stdCurs[n])
        loadStandardCursors();
    return stdCurs[n];
}

mCursor* mCursor::setStdCursor(sysCursor n, mCursor* cursor)
{
    if (!validSlot(n))
        return nullptr;
    if (!stdCurs[n])
        loadStandardCursors();
    mCursor* old = stdCurs[n];
    // The table takes its own reference to the new cursor. The old one is returned unreleased, so
    // the table's reference passes to the caller.
    if (cursor)
        cursor->addRef();
    stdCurs[n] = cursor;
    return old;
}

void mCursor::cleanUp()
{
    for (mCursor*& c : stdCurs) {
        mCursor* held = c;
        // The slot is emptied before the release, so it never names a cursor that is being
        // destroyed.
        c = nullptr;
        if (held)
            held->release();
    }
}

} // namespace Qor
