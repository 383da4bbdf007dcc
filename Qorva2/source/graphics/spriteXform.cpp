// The sprite's view of its transform. Where the transform renderer is part
// of the build the calls go straight to it; otherwise a transform only keeps
// its scale and angle and renders nothing, so that transformed sprites are
// neither drawn nor hit.
#include "spriteXform.h"

#if __has_include("mTransform.h")
#include "mTransform.h"
#define QV_HAVE_TRANSFORM 1
#else
#define QV_HAVE_TRANSFORM 0
#endif

namespace Qor {

#if !QV_HAVE_TRANSFORM
class mTransform {
public:
    mPoint<double> scale;
    double angle = 0;
    std::int32_t type = 1;
};
#endif

namespace spriteXform {

mTransform* make(mBitmap* source, mRect<short> const& rect, mPoint<double> s, double a,
                 std::int32_t type)
{
#if QV_HAVE_TRANSFORM
    return new mTransform(source, rect, s, a, type);
#else
    (void)source;
    (void)rect;
    auto* t = new mTransform;
    t->scale = s;
    t->angle = a;
    t->type = type;
    return t;
#endif
}

void destroy(mTransform* t)
{
    delete t;
}

void setScaleRotation(mTransform* t, mPoint<double> s, double a, std::int32_t type)
{
#if QV_HAVE_TRANSFORM
    t->setScaleRotation(s, a, type);
#else
    t->scale = s;
    t->angle = a;
    if (type)
        t->type = type;
#endif
}

void setSource(mTransform* t, mBitmap* source, mRect<short> const& rect)
{
#if QV_HAVE_TRANSFORM
    t->setSource(source, rect);
#else
    (void)t;
    (void)source;
    (void)rect;
#endif
}

void recalc(mTransform* t)
{
#if QV_HAVE_TRANSFORM
    t->recalc();
#else
    (void)t;
#endif
}

mBitmap* result(mTransform* t)
{
#if QV_HAVE_TRANSFORM
    return t->getResult();
#else
    (void)t;
    return nullptr;
#endif
}

mSize<short> resultSize(mTransform* t)
{
#if QV_HAVE_TRANSFORM
    return t->getResultSize();
#else
    (void)t;
    return mSize<short>();
#endif
}

mPoint<short> originOffset(mTransform* t)
{
#if QV_HAVE_TRANSFORM
    return t->getOriginOffset();
#else
    (void)t;
    return mPoint<short>();
#endif
}

mPoint<double> scale(mTransform* t)
{
#if QV_HAVE_TRANSFORM
    return t->getScale();
#else
    return t->scale;
#endif
}

double angle(mTransform* t)
{
#if QV_HAVE_TRANSFORM
    return t->getAngle();
#else
    return t->angle;
#endif
}

bool renders()
{
    return QV_HAVE_TRANSFORM != 0;
}

} // namespace spriteXform
} // namespace Qor
