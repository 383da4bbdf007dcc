// macbMap.h - the platform bitmap: pixels in the bitmap's own buffer.
#pragma once

#include "mBitmap.h"

namespace Qor {

class macbMap : public mBitmap {
public:
    macbMap(mSize<short> const& size, pixelFormat format, mPal8* palette, void* data,
            mAlphaMap* alpha);
    ~macbMap() override;

    void* getData() const override;
    void* lockData() override;
    void unlockData() override;
};

} // namespace Qor
