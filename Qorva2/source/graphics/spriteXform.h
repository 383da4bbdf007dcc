// What a sprite asks of its transform. The transform renders the sprite's
// source rectangle scaled and rotated into a result bitmap of its own.
#pragma once

#include <cstdint>

#include "mGeometry.h"

namespace Qor {

class mBitmap;
class mTransform;

namespace spriteXform {

mTransform* make(mBitmap* source, mRect<short> const& rect, mPoint<double> scale, double angle,
                 std::int32_t type);
void destroy(mTransform* t);
void setScaleRotation(mTransform* t, mPoint<double> scale, double angle, std::int32_t type);
void setSource(mTransform* t, mBitmap* source, mRect<short> const& rect);
void recalc(mTransform* t);
// The rendered picture, null when nothing renders.
mBitmap* result(mTransform* t);
mSize<short> resultSize(mTransform* t);
mPoint<short> originOffset(mTransform* t);
mPoint<double> scale(mTransform* t);
double angle(mTransform* t);
// Whether transforms render pictures in this build.
bool renders();

} // namespace spriteXform
} // namespace Qor
