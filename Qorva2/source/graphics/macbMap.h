// macbMap.h - the platform bitmap: pixels in the bitmap's own buffer.
#pragma once

#include "mBitmap.h"

namespace Qor {

class macbMap : public mBitmap {
public:
    macbMap(mSize<short> const& size, pixelFormat format, mPal8* palette, void* data, mAlphaMap* alpha);
    // Filled with the colour; alpha in use.
    macbMap(mSize<short> const& size, mColorSpec colour, pixelFormat format, mPal8* palette);
    // A copy of another bitmap (see mBitmap::create).
    macbMap(mBitmap const& source, bool copyAlpha);
    ~macbMap() override;

    void* getData() const override;
    void* lockData() override;
    void unlockData() override;

    // Brackets a whole redraw: the lockData calls inside cost nothing.
    void lockForUpdate();
    void unlockFromUpdate();

protected:
    std::int32_t updateLocks;
    void* lockedBase;
};

} // namespace Qor
