// Sprites: a bitmap (or a rectangle of it) drawn at the sprite's position,
// optionally through a transform, hit-tested pixel by pixel.
#include "mSprite.h"

#include <cmath>

#include "mAlphaMap.h"
#include "mPal8.h"
#include "mTransform.h"

namespace Qor {

namespace {
bool near(double a, double b)
{
    // An absolute tolerance, meant for scale factors and degrees alike.
    return std::fabs(a - b) < 1e-8;
}
} // namespace

mSprite::mSprite(std::uint32_t layerId, mBitmap* b, mRect<short> const* rect)
    : mLayer(layerId, mSize<short>(), mPoint<short>(), 0), bitmap(b)
{
    thingType = 41;
    if (!b)
        return;
    b->addRef();
    if (rect) {
        // Set before setSize, which measures from the origin of srcRect and trims the rectangle to
        // the bitmap.
        srcRect = *rect;
        setSize(rect->size());
    } else {
        srcRect = mRect<short>(b->getSize());
        size = b->getSize();
    }
}

mSprite::~mSprite()
{
    // The sprite leaves its parent while bitmap and transform still exist, so calls made on it
    // during that step find them in place.
    setParent(nullptr);
    if (bitmap) {
        bitmap->release();
        bitmap = nullptr;
    }
    if (transform) {
        delete transform;
        transform = nullptr;
    }
}

std::int32_t mSprite::getType() const
{
    return ltSprite;
}

mBitmap* mSprite::getBitmap()
{
    return bitmap;
}

mPoint<short> mSprite::getPosition()
{
    if (!transform)
        return position;
    // The stored position belongs to the untransformed rectangle; the transform's offset leads to
    // the corner of the picture as drawn. Stored (50, 50) with offset (-10, -5) reports (40, 45).
    mPoint<short> p = position;
    p += transform->getOriginOffset();
    return p;
}

mSize<short> mSprite::getSize()
{
    return transform ? transform->getResultSize() : size;
}

void mSprite::setVisible(bool show)
{
    // Without a bitmap there is nothing to show, so the wish is kept in showPending until
    // setBitmap supplies one. Hiding clears the wish.
    if (show && !getBitmap()) {
        showPending = true;
        return;
    }
    showPending = false;
    mLayer::setVisible(show);
}

void mSprite::setPosition(mPoint<short> p)
{
    mPoint<short> stored = p;
    // The reverse of getPosition, so that the position set is the one reported afterwards.
    if (transform)
        stored -= transform->getOriginOffset();
    if (visible && stored != position)
        setDirty();
    position = stored;
}

void mSprite::setSize(mSize<short> s)
{
    if (!bitmap) {
        size = s;
        return;
    }
    mSize<short> b = bitmap->getSize();
    int w = s.width, h = s.height;
    if (w > b.width - srcRect.x)
        w = b.width - srcRect.x;
    if (h > b.height - srcRect.y)
        h = b.height - srcRect.y;
    srcRect.width = static_cast<short>(w < 0 ? 0 : w);
    srcRect.height = static_cast<short>(h < 0 ? 0 : h);
    if (transform)
        transform->setSource(bitmap, srcRect);
    size = srcRect.size();
    if (visible)
        setDirty();
}

void mSprite::setBounds(mRect<short> const& r)
{
    // The size goes first: it can give the transform a new source, and setPosition then subtracts
    // the offset that belongs to it.
    setSize(r.size());
    setPosition(r.origin());
}

void mSprite::setBitmap(mBitmap* b, mRect<short> const* rect)
{
    mRect<short> wanted = rect ? *rect : (b ? mRect<short>(b->getSize()) : mRect<short>());
    // srcRect holds the trimmed rectangle, so asking again for one that is too large does not
    // match and runs through the full update.
    if (b == bitmap && wanted == srcRect)
        return;
    bool hadBitmap = bitmap != nullptr;
    // The same bitmap with another rectangle keeps its reference and changes srcRect alone.
    if (b != bitmap) {
        if (b)
            b->addRef();
        if (bitmap)
            bitmap->release();
        bitmap = b;
    }
    if (b) {
        srcRect = wanted;
        setSize(wanted.size()); // also gives a transform its new source
        if (!hadBitmap) {
            // The first bitmap makes a postponed setVisible(true) take effect.
            visible = showPending;
            showPending = false;
        }
    } else {
        // A transform needs a source, so it goes with the bitmap; getScale and getRotation then
        // report 1 and 0.
        if (transform) {
            delete transform;
            transform = nullptr;
        }
        showPending = visible;
        visible = false;
    }
    setDirty();
}

void mSprite::bitMapChanged()
{
    // The transform holds a picture computed from the old pixels.
    if (transform)
        transform->recalc();
    if (visible)
        setDirty();
}

// --- scale and rotation ---------------------------------------------------------------------

mPoint<double> mSprite::getScale()
{
    return transform ? transform->getScale() : mPoint<double>(1, 1);
}

double mSprite::getRotation()
{
    return transform ? transform->getAngle() : 0;
}

// The scale and rotation setters all end here. The angle is brought into 0-360 first, so -90 is
// stored as 270.
void mSprite::applyTransform(mPoint<double> s, double angle, transformType type)
{
    angle = std::fmod(angle, 360.0);
    if (angle < 0)
        angle += 360.0;
    if (visible)
        setDirty();
    // 360 is tested as well, because a tiny negative angle ends up just below or at 360 after the
    // addition.
    bool identity = (near(angle, 0) || near(angle, 360)) && near(s.x, 1) && near(s.y, 1);
    if (identity) {
        if (transform) {
            delete transform;
            transform = nullptr;
        }
        return;
    }
    if (transform) {
        // An existing transform is changed in place and receives the type as given; a type of 0 is
        // turned into 1 only when a new one is made.
        transform->setScaleRotation(s, angle, type);
        return;
    }
    // The stored position stays: the picture is centred on the untransformed
    // rectangle.
    transform = new mTransform(bitmap, srcRect, s, angle, type ? type : 1);
}

void mSprite::setScaleRotation(mPoint<double> s, double angle, transformType type)
{
    applyTransform(s, angle, type);
}

void mSprite::scaleRotate(mPoint<double> s, double angle, transformType type)
{
    // Works relative to the present state: factors multiply and angles add, so 350 degrees plus 20
    // becomes 10.
    mPoint<double> now = getScale();
    applyTransform(mPoint<double>(now.x * s.x, now.y * s.y), getRotation() + angle, type);
}

void mSprite::setScale(mPoint<double> s, transformType type)
{
    applyTransform(s, getRotation(), type);
}

void mSprite::scale(mPoint<double> factor, transformType type)
{
    mPoint<double> now = getScale();
    applyTransform(mPoint<double>(now.x * factor.x, now.y * factor.y), getRotation(), type);
}

void mSprite::setRotation(double angle, transformType type)
{
    applyTransform(getScale(), angle, type);
}

void mSprite::rotate(double angle, transformType type)
{
    applyTransform(getScale(), getRotation() + angle, type);
}

// --- drawing and hit testing ------------------------------------------------------------------

bool mSprite::picture(mBitmap*& source, mRect<short>& rect)
{
    // A transformed picture is a bitmap of its own, so its rectangle starts at (0, 0) instead of
    // at the origin of srcRect.
    if (transform) {
        source = transform->getResult();
        rect = mRect<short>(transform->getResultSize());
    } else {
        source = getBitmap();
        rect = srcRect;
    }
    return source != nullptr;
}

void mSprite::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const&)
{
    mBitmap* source;
    mRect<short> rect;
    if (!visible || !picture(source, rect))
        return;
    // getPosition is relative to the origin passed in, so the two are added to get the place in
    // the target.
    mPoint<short> at = getPosition();
    at += origin;
    target.copyFrom(*source, rect.origin(), at, getSize());
}

mLayer* mSprite::findLayer(mPoint<short> const& p)
{
    if (!hitTestable || !visible)
        return nullptr;
    mPoint<short> at = getPosition();
    if (!mRect<short>(at, getSize()).hasPoint(p))
        return nullptr;
    mBitmap* source;
    mRect<short> rect;
    if (!picture(source, rect))
        return nullptr;
    // Turns the point into a pixel of the source: point (45, 52), sprite at (40, 50) and srcRect
    // origin (16, 0) give pixel (21, 2). Where the source shows nothing there, the sprite is not
    // hit.
    return source->shownAt(p.x - at.x + rect.x, p.y - at.y + rect.y) ? this : nullptr;
}

} // namespace Qor
