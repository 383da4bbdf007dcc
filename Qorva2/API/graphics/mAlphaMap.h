// mAlphaMap.h - an 8-bit alpha plane: width x height bytes, rows packed,
// 0 transparent to 255 opaque. Reference counted (1 after construction).
#pragma once

#include <cstdint>

#include "mGeometry.h"
#include "mThing.h"

namespace Qor {

class mAlphaMap : public mThing {
public:
    // Copies width x height bytes, or zero-fills when data is null. A size
    // with a negative side is taken as empty.
    mAlphaMap(mSize<short> const& size, unsigned char const* data);
    mAlphaMap(mAlphaMap const& other);
    ~mAlphaMap() override;

    // Bulk deletion: deleted whatever references remain.
    void internalSaferDelete() override;

    void addRef() { ++refCount; }
    // Drops one reference; deletes the plane at 0. Returns the new count.
    std::int32_t release();
    std::int32_t getRefCount() const { return refCount; }

    mSize<short> const& getSize() const { return size; }
    unsigned char* getData() { return data; }
    unsigned char const* getData() const { return data; }
    // width x height, 0 for an empty plane.
    std::size_t getDataLength() const;

protected:
    // The sprite transform resizes its result's plane in place.
    friend class mTransform;

    mSize<short> size;
    unsigned char* data;
    std::int32_t refCount;
};

} // namespace Qor
