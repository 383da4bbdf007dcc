// Leaf layers that show pictures: sprites (a bitmap or a rectangle of it,
// optionally scaled and rotated, hit-tested pixel by pixel), purge sprites
// (pictures read from an archive on demand and given up when memory runs
// low), alpha layers (a colour painted through an alpha map) and mask
// layers (a mask entry held for the application).
#pragma once

#include <cstdint>
#include <string>

#include "mLayer.h"
#include "mMemory.h"

namespace Qor {

class mAlphaMap;
class mIMemFile;
class mInputFile;
class mSuitCase;
class mTransform;

class mSprite : public mLayer {
public:
    // How scale and rotation combine: 1 scale then rotate, 2 rotate then
    // scale, 3 a window over the whole turned bitmap; 0 keeps the current
    // transform's type (1 for a new transform).
    typedef std::int32_t transformType;

    mSprite(std::uint32_t id, mBitmap* bitmap, mRect<short> const* rect);
    ~mSprite() override;

    mPoint<short> getPosition() override;
    mSize<short> getSize() override;
    void setVisible(bool show) override;
    void setPosition(mPoint<short> p) override;
    void setSize(mSize<short> s) override;
    void setBounds(mRect<short> const& r) override;
    std::int32_t getType() const override;
    mLayer* findLayer(mPoint<short> const& p) override;
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;
    virtual mBitmap* getBitmap();

    void setBitmap(mBitmap* b, mRect<short> const* rect);
    // To be called after the bitmap's pixels changed.
    void bitMapChanged();

    mPoint<double> getScale();
    double getRotation();
    void setScaleRotation(mPoint<double> scale, double angle, transformType type = 0);
    void scaleRotate(mPoint<double> scale, double angle, transformType type = 0);
    void setScale(mPoint<double> scale, transformType type = 0);
    void scale(mPoint<double> factor, transformType type = 0);
    void setRotation(double angle, transformType type = 0);
    void rotate(double angle, transformType type = 0);

    mRect<short> const& getSourceRect() const { return srcRect; }
    mTransform* getTransform() const { return transform; }
    bool isShowPending() const { return showPending; }

protected:
    // The picture drawing and hit testing use: the transform's result, or
    // the bitmap with the source rectangle. False when there is none.
    bool picture(mBitmap*& source, mRect<short>& rect);
    void applyTransform(mPoint<double> scale, double angle, transformType type);

    mBitmap* bitmap = nullptr; // counted reference
    mRect<short> srcRect;
    mTransform* transform = nullptr; // owned
    bool showPending = false;
};

class mPurgeSprite : public mSprite {
public:
    // Throws "Unable to create sprite" when the picture cannot be read.
    mPurgeSprite(std::uint32_t id, mInputFile& file, int entry, mRect<short> const* rect);
    ~mPurgeSprite() override;

    mBitmap* getBitmap() override;
    bool reloadBitmap();
    bool purgeBitmap();

    // Gives up the pictures of purge sprites that are hidden or not shown
    // on the display.
    class _purgeSpriteLowMem : public mLowMemHandler {
    public:
        bool onMemAllocFail() override;
    };

    static mPurgeSprite* _alloc;           // newest first
    static _purgeSpriteLowMem* memHandler; // while a purge sprite exists

    mPurgeSprite* nextPurge = nullptr;
    std::string path;
    std::int32_t entry;
};

class mAlphaLayer : public mLayer {
public:
    mAlphaLayer(std::uint32_t id, mAlphaMap* map, mColorSpec colour, mRect<short> const* rect);
    ~mAlphaLayer() override;

    void setAMap(mAlphaMap* map, mRect<short> const* rect);
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;

protected:
    mAlphaMap* map = nullptr; // counted reference
    mRect<short> mapRect;
    mColorSpec colour;
};

class mMaskLayer : public mLayer {
public:
    // Reads the "MASK" entry; throws "Mask Layer bad data marker!" without
    // the marker or when the entry is shorter than the mask it announces.
    mMaskLayer(std::uint32_t id, mSuitCase& archive, int entry, mColorSpec a, mColorSpec b);
    ~mMaskLayer() override;

    std::uint16_t getMaskWidth() const { return maskWidth; }
    std::uint16_t getMaskHeight() const { return maskHeight; }
    // The mask bytes, row after row.
    unsigned char const* getMask() const;

    mColorSpec colourA, colourB;
    std::uint16_t maskWidth = 0, maskHeight = 0;
    std::int32_t maskOffset = 0;
    mIMemFile* data = nullptr; // owned
};

} // namespace Qor
