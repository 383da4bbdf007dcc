// mCursor.h - a cursor picture: a bitmap with a hot spot (data side).
#pragma once

#include <cstdint>

#include "mGeometry.h"
#include "mThing.h"

namespace Qor {

class mBitmap;

class mCursor : public mThing {
public:
    // Takes its own reference on the bitmap. Reference count 1.
    mCursor(mBitmap* bitmap, mPoint<short> hotSpot, bool standard);
    ~mCursor() override;
    void internalSaferDelete() override;

    static mCursor* create(mBitmap* bitmap, mPoint<short> hotSpot);

    // The standard cursors of the framework's cursor archive.
    enum sysCursor : std::int32_t {
        scArrow = 0,
        scIBeam = 1,
        scWait = 2,
        scMove = 3,
        scSizeWE = 4,
        scSizeNS = 5,
        scSizeNWSE = 6,
        scSizeNESW = 7,
        scHand = 8,
        scCount = 9
    };
    // Standard cursor n without a new reference (the table keeps its own).
    // The first request loads all nine; a missing archive is fatal.
    static mCursor* stdCursor(sysCursor n);
    // Puts a cursor (referenced) in slot n; the caller gets the table's
    // reference to the previous one.
    static mCursor* setStdCursor(sysCursor n, mCursor* cursor);
    // Releases the standard cursors; the next request loads them again.
    static void cleanUp();

    void addRef() { ++refCount; }
    std::int32_t release();
    std::int32_t getRefCount() const { return refCount; }

    mBitmap* getBitmap() const { return bitmap; }
    mPoint<short> const& getHotSpot() const { return hotSpot; }
    mPoint<short> const& getPosition() const { return position; }
    bool isStandard() const { return standard; }
    void setPosition(mPoint<short> const& p) { position = p; }
    void markStandard() { standard = true; }
    // The rectangle the picture covers when drawn at its position.
    mRect<short> getRect() const;

protected:
    mBitmap* bitmap; // counted reference
    mPoint<short> position;
    mPoint<short> hotSpot;
    bool standard;
    std::int32_t refCount;
};

} // namespace Qor
