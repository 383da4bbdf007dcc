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

    void addRef() { ++refCount; }
    std::int32_t release();
    std::int32_t getRefCount() const { return refCount; }

    mBitmap* getBitmap() const { return bitmap; }
    mPoint<short> const& getHotSpot() const { return hotSpot; }
    mPoint<short> const& getPosition() const { return position; }
    bool isStandard() const { return standard; }

protected:
    mBitmap* bitmap;           // counted reference
    mPoint<short> position;
    mPoint<short> hotSpot;
    bool standard;
    std::int32_t refCount;
};

} // namespace Qor
