// mAlphaMap.cpp - the 8-bit alpha plane.
#include "mAlphaMap.h"

#include <cstring>

namespace Qor {

namespace {
// Turns a negative side into 0, so that getDataLength, which multiplies the sides as unsigned
// values, cannot produce a huge count: -3 x 5 becomes 0 x 5 and has length 0.
mSize<short> sane(mSize<short> const& s)
{
    if (s.width <= 0 || s.height <= 0)
        return mSize<short>(s.width < 0 ? 0 : s.width, s.height < 0 ? 0 : s.height);
    return s;
}
} // namespace

mAlphaMap::mAlphaMap(mSize<short> const& sz, unsigned char const* bytes) : size(sane(sz)), data(nullptr), refCount(1)
{
    thingType = 1;
    std::size_t n = getDataLength();
    // An empty plane keeps a null data pointer.
    if (n > 0) {
        data = new unsigned char[n];
        // The caller's bytes are copied and must number at least n; without them the plane starts
        // at coverage 0.
        if (bytes)
            std::memcpy(data, bytes, n);
        else
            std::memset(data, 0, n);
    }
}

mAlphaMap::mAlphaMap(mAlphaMap const& other) : mThing(), size(other.size), data(nullptr), refCount(1)
{
    thingType = 1;
    std::size_t n = getDataLength();
    if (n > 0) {
        data = new unsigned char[n];
        std::memcpy(data, other.data, n);
    }
}

mAlphaMap::~mAlphaMap()
{
    delete[] data;
}

void mAlphaMap::internalSaferDelete()
{
    refCount = 0;
    delete this;
}

std::int32_t mAlphaMap::release()
{
    std::int32_t n = --refCount;
    if (n == 0)
        delete this;
    // The count is returned from the local, since the object may be gone by now.
    return n;
}

std::size_t mAlphaMap::getDataLength() const
{
    return static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height);
}

} // namespace Qor
