// mTransform.h - the picture of a scaled or rotated sprite.
//
// A transform renders a source rectangle of a bitmap, scaled and turned
// about its centre, into a result bitmap of its own, once per change of
// scale, angle, source or source pixels; drawing the sprite is then a plain
// copy of the result. Sampling is nearest-neighbour; the result keeps the
// source's pixel format and marks the pixels outside the turned picture
// transparent (an alpha plane where the format needs one).
#pragma once

#include <cstdint>

#include "mGeometry.h"

namespace Qor {

class mBitmap;

class mTransform {
public:
    // How scale and rotation combine (a sprite's transformType).
    typedef std::int32_t transformType;
    enum : std::int32_t {
        // 0 is taken as 1 when a transform is made.
        ttScaleRotate = 1, // scaled along its own axes, then turned
        ttRotateScale = 2, // turned, then scaled along the screen axes
        ttWindow = 3       // a window of the size of the scaled rectangle
                           // over the whole turned and scaled bitmap
    };

    // Takes a reference on the source and renders at once. Angles are in
    // degrees, positive turning clockwise on the screen.
    mTransform(mBitmap* source, mRect<short> const& rect, mPoint<double> scale, double angle, transformType type);
    ~mTransform();
    mTransform(mTransform const&) = delete;
    mTransform& operator=(mTransform const&) = delete;

    // Stores scale and angle (and the type unless it is 0) and renders.
    void setScaleRotation(mPoint<double> scale, double angle, transformType type);
    // Takes the new source (reference) and renders.
    void setSource(mBitmap* source, mRect<short> const& rect);
    // Renders again, e.g. after the source's pixels changed. Without a
    // source or with an empty source rectangle the previous result stays.
    // A zero or non-finite scale, a non-finite angle or a result the bitmap
    // factory refuses leaves no result: nothing to draw and nothing to hit.
    void recalc();

    // The rendered picture (owned by the transform), null when nothing
    // renders; its size is the result size.
    mBitmap* getResult() const { return result; }
    mSize<short> getResultSize() const { return resultSize; }
    // Added to the sprite's stored position so that the picture stays
    // centred on the untransformed rectangle.
    mPoint<short> getOriginOffset() const { return originOffset; }
    mPoint<double> getScale() const { return scale; }
    double getAngle() const { return angle; }
    transformType getType() const { return type; }
    // The result's pixel grid relative to the centre.
    mRect<short> const& getExtent() const { return extent; }
    mBitmap* getSource() const { return source; }
    mRect<short> const& getSourceRect() const { return sourceRect; }
    // Pixels the result buffer holds; it is reused while large enough.
    std::int64_t getBufferLength() const { return bufferLength; }

private:
    struct Plan;
    bool planRotation(Plan& plan) const;
    bool planQuarterTurn(Plan& plan, int quarter) const;
    bool prepareResult(Plan const& plan);
    void dropResult();
    void renderRotated(Plan const& plan);
    void renderQuarterTurn(Plan const& plan, int quarter);

    mPoint<double> scale;
    double angle;
    mSize<short> resultSize;
    mPoint<short> originOffset;
    mBitmap* result; // one reference, null until rendered
    mRect<short> sourceRect;
    mBitmap* source; // counted reference
    transformType type;
    double shearA, shearB; // tan(theta / 2), -sin(theta)
    mRect<short> extent;
    int centreX, centreY;        // in source bitmap pixels
    std::int64_t capacity;       // pixels the buffer must hold for this angle family
    std::int64_t bufferLength;   // pixels the current buffer holds
    void* bufferData;            // the result's pixel storage when it was made
    mBitmap const* bufferSource; // not owned: the source the buffer was made for
};

} // namespace Qor
