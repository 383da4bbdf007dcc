// mBitmap.h - the framework's drawing surface (data side).
//
// Pixel formats (the value is also the number of bytes per pixel):
//   1  8-bit index into the bitmap's palette (or the application palette)
//   2  16-bit x-R5-G5-B5 value, bit 15 = transparent
//   4  32-bit value 0xAARRGGBB
// Pixels are host-order values (uint16_t / uint32_t). Pixel (x, y) lies at
// data + y * stride + x * bytes per pixel. Bitmaps are reference counted and
// made only through the create factories, which return the platform bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "mColor.h"
#include "mGeometry.h"
#include "mThing.h"
#include "mTrap.h"

namespace Qor {

class mAlphaMap;
class mBmXForm;
class mFont;
class mLnStyle;
class mPal8;

class mBitmap : public mThing {
public:
    enum pixelFormat : std::int32_t { pf8Bit = 1, pf16Bit = 2, pf32Bit = 4 };

    // The largest pixel buffer a bitmap may have (4096 x 4096 at 32 bits);
    // a larger size is refused as "Invalid bitmap size".
    static constexpr std::size_t kMostBytes = std::size_t(64) << 20;

    // A bitmap of the size and format. The palette (may be null) is adopted.
    // A non-null data buffer (new[], stride x height bytes) is adopted as the
    // pixels; otherwise a zero-filled buffer is made when both sides are
    // above 0. A non-null alpha plane of the bitmap's size is referenced and
    // marks alpha in use, except for format 4, which ignores it; a plane of
    // another size is not attached. Reference count 1.
    // Throws QorvaError "Invalid bitmap size" when a side is negative or the
    // row stride does not fit 16 bits.
    static mBitmap* create(mSize<short> const& size, pixelFormat format, mPal8* palette, void* data, mAlphaMap* alpha);
    // A bitmap filled with the colour (alpha in use; a 32-bit bitmap takes
    // the colour's alpha). The palette is adopted.
    static mBitmap* create(mSize<short> const& size, mColorSpec colour, pixelFormat format, mPal8* palette);
    // A copy: pixels, own palette copy (none when the source shows the
    // application palette), the source's alpha plane shared, or with
    // copyAlpha a copy of it.
    static mBitmap* create(mBitmap const& source);
    static mBitmap* create(mBitmap const& source, bool copyAlpha);

    // ---- image transforms (new bitmaps, one reference for the caller) --------
    // The whole source mapped onto a trapezoid: a 16-bit bitmap with an alpha
    // plane of the trapezoid's bounding size. Quality 0 averages (edges
    // anti-aliased), 1 takes the nearest pixel; a rectangle with quality 2
    // or more is rescaled instead. No area (or no top edge, or no source
    // pixels) gives a 1 x 1 transparent bitmap; a size past 16 bits throws
    // "Invalid bitmap size".
    static mBitmap* create(mBitmap const& source, mTrap const& trap, std::uint32_t quality);
    // The whole source rescaled to the rectangle's size: qualities 0 and 1
    // as the trapezoid mapping, 2 and above filtered (box, triangle, bell,
    // B-spline, Lanczos3, Mitchell, Hermite). 16-bit, with an alpha plane
    // when the source has alpha.
    static mBitmap* create(mBitmap const& source, mRect<short> const& rect, std::uint32_t quality);
    // A turned (and optionally scaled) copy; angle in degrees. With the top
    // bit of type set: quarter turns and three anti-aliased shears, positive
    // angles counter-clockwise, a 16-bit result with an alpha plane (the low
    // 16 bits: 1 scale before turning, 2 after). Otherwise the sprite picture
    // transform (clockwise; type 1 scales first). Null when nothing renders.
    static mBitmap* create(mBitmap const& source, mPoint<double> scale, double angle, std::uint32_t type);
    // Recolours the bitmap in place (an indexed bitmap through its palette,
    // or the application palette); returns it, or null when either argument
    // is null or the record is not a colour transform.
    static mBitmap* doXForm(mBitmap* bitmap, mBmXForm* transform);

    // Frame looks of frame3D.
    enum frameType : std::int32_t { sunken = 0, raised = 1, etched = 2, ridged = 3 };
    // Text justification in a rectangle.
    enum TJustify : std::int32_t { tjLeft = 0, tjCentre = 1, tjRight = 2 };
    // Text flags: '~' escapes (underline the next glyph, "~~" is one '~')
    // and the halo in the back colour.
    enum : std::uint32_t { textTilde = 1, textHalo = 2 };

    ~mBitmap() override;
    void internalSaferDelete() override;

    // Pixel pointer without locking.
    virtual void* getData() const;
    // Pixel pointer for writing, bracketed by unlockData.
    virtual void* lockData() = 0;
    virtual void unlockData() = 0;

    void addRef() { ++refCount; }
    // Drops one reference; deletes the bitmap at 0. Returns the new count.
    std::int32_t release();
    std::int32_t getRefCount() const { return refCount; }

    pixelFormat getPixelFormat() const { return format; }
    mSize<short> const& getSize() const { return size; }
    std::uint16_t getStride() const { return stride; }
    mAlphaMap* getAlphaMap() const { return alpha; }
    mPal8* getPalette() const { return palette; }
    bool isAlphaInUse() const { return alphaInUse; }
    void setAlphaInUse(bool on) { alphaInUse = on; }
    // The alpha plane's bytes when the bitmap has alpha (32-bit: flag set
    // and a plane attached; other formats: a plane attached), else null.
    unsigned char* getAlphaData() const;
    // Whether the pixel shows when the bitmap is drawn (not transparent by
    // its alpha plane, its 16-bit transparent bit, its 32-bit alpha when
    // alpha is in use, or its palette entry); false outside the bitmap.
    bool shownAt(int x, int y) const;
    // True when no pixel shows: a picture drawn clear.
    bool showsNothing() const;

    // Attaches a plane of the bitmap's own size (referenced) or detaches
    // with null; a plane of another size leaves the bitmap unchanged.
    static void setAlphaMap(mBitmap* bitmap, mAlphaMap* plane);

    // Lock counting: the first lock adds 1 to the application's count of
    // locked bitmaps, the last unlock takes it away.
    void lock();
    void unlock();

    // Bytes per pixel of a format (0 for an unknown one).
    static int bytesPerPixel(pixelFormat format);

    // Scales the alpha plane by the factor (rounded, at most 255); without
    // a plane attaches one of 255 x factor. A negative factor does nothing.
    void adjustAlpha(double factor);

    // ---- state: clip, font, line style, colours, pen --------------------------
    mRect<short> const& getClip() const { return clip; }
    // Sets the clip rectangle (empty = the whole bitmap).
    void setClip(mRect<short> const& r) { clip = r; }
    void pushClip(mRect<short> const& r);
    void popClip();
    mFont* getFont() const { return font; }
    void setFont(mFont* f);
    void pushFont(mFont* f);
    void popFont();
    mLnStyle* getLnStyle() const { return lnStyle; }
    void setLnStyle(mLnStyle* s);
    void pushLnStyle(mLnStyle* s);
    void popLnStyle();
    mColorSpec getTextColor() const { return textColor; }
    void setTextColor(mColorSpec c) { textColor = c; }
    mColorSpec getBackColor() const { return backColor; }
    void setBackColor(mColorSpec c) { backColor = c; }
    mPoint<short> const& getPenPos() const { return penPos; }
    void setPenPos(mPoint<short> const& p);
    std::int32_t getFinePenX() const { return finePenX; }
    std::int32_t getFinePenY() const { return finePenY; }
    void setFinePen(std::int32_t x, std::int32_t y)
    {
        finePenX = x;
        finePenY = y;
    }
    std::uint8_t getLockCount() const { return lockCount; }
    // The last TrueType glyph drawn, so that kerning carries across calls;
    // 0 = none. Setting, pushing or popping the font clears it.
    std::uint32_t getLastGlyph() const { return lastGlyph; }
    void setLastGlyph(std::uint32_t glyph) { lastGlyph = glyph; }
    // The palette that shows this bitmap's indexes: its own, else the
    // application palette (may be null).
    mPal8* getEffectivePalette() const;

    // ---- pixel kernels ---------------------------------------------------------
    // Copies the source rectangle (sourcePoint, size) to destPoint, honouring
    // transparency, alpha planes and 32-bit alpha, converting formats.
    virtual void copyFrom(mBitmap const& source, mPoint<short> const& sourcePoint, mPoint<short> const& destPoint,
                          mSize<short> const& size);
    // Maps the whole source onto the trapezoid within this bitmap (fast when
    // flags = 1); only a 16-bit bitmap with an alpha plane takes it. Rows and
    // columns outside this bitmap are left alone.
    virtual void copyTrap(mBitmap const& source, mTrap const& trap, std::uint32_t flags);
    virtual void tileCopy(mBitmap const& tile, mRect<short> const& rect, mPoint<short> const& offset);
    // Raw copy of pixel values between bitmaps of one format; a format
    // mismatch is a fatal framework error.
    virtual void copyPixels(mBitmap const& source, mPoint<short> const& sourcePoint, mPoint<short> const& destPoint,
                            mSize<short> const& size);
    virtual void fill(mColorSpec colour, mRect<short> const& rect);
    virtual void fill(mColorSpec colour, mAlphaMap& mask, mPoint<short> const& maskPoint, mPoint<short> const& point,
                      mSize<short> const& size);

    // ---- drawing ---------------------------------------------------------------
    // The point must lie inside the bitmap.
    virtual mColorSpec getPixel(mPoint<short> const& p);
    virtual void setPixel(mPoint<short> const& p, mColorSpec colour);
    virtual void drawLine(mPoint<short> const& from, mPoint<short> const& to);
    virtual void lineTo(mPoint<short> const& to);
    // From x0 toward x1 (y0 toward y1), the end itself not drawn.
    virtual void hLine(int y, int x0, int x1, mColorSpec colour, int width, bool const* pattern);
    virtual void vLine(int x, int y0, int y1, mColorSpec colour, int width, bool const* pattern);
    virtual void drawRect(mRect<short> const& rect, mColorSpec const* fillColour);
    virtual void ellipse(mRect<short> const& rect, mColorSpec const* fillColour);
    virtual void drawPoly(int count, mPoint<short> const* points, mColorSpec const* fillColour);
    virtual mPoint<short> textOut(char const* text, std::uint32_t flags);
    virtual void textOut(char const* text, mRect<short>& rect, TJustify justify, bool measure, std::uint32_t flags);

    // One anti-aliased pen dot of a general line.
    struct AApixel {
        mRect<short> clip;
        pixelFormat format;
        unsigned char* data;
        std::size_t stride;
        unsigned char* plane;
        std::size_t planeStride;
        double x, y;
        mColorSpec colour;
        int width;
        mPal8* palette;
    };
    void plotAAPixel(AApixel& px);
    // One pen dot of width x height (circles). A value whose top byte is 0
    // is a ready pixel value of this bitmap's format.
    void plotPixel(int x, int y, std::uint32_t value, int width, int height, bool const* pattern, int step);
    void frame3D(mRect<short> const& rect, mColorSpec base, frameType type, mColorSpec fillColour);
    static mInset<short> frame3DInset(frameType type);

    // ---- glyph blits -------------------------------------------------------------
    int text8(mPoint<short> point, unsigned char const* text, int n, std::uint32_t flags);
    int text16(mPoint<short> point, unsigned char const* text, int n, std::uint32_t flags);
    int text32(mPoint<short> point, unsigned char const* text, int n, std::uint32_t flags);

protected:
    // The sprite transform resizes its result in place over a larger buffer.
    friend class mTransform;

    mBitmap();
    // Alpha in use and a buffer of stride x height bytes (not cleared) for
    // formats 1, 2, 4 with both sides above 0.
    mBitmap(mSize<short> const& size, pixelFormat format, mPal8* palette);

    // The bitmap's clip rectangle within its bounds (bounds when no clip).
    mRect<short> clipBounds() const;
    bool hasAlpha() const;
    void straightLine(bool vertical, int at, int p0, int p1, mColorSpec colour, int width, bool const* pattern);

    pixelFormat format;
    mSize<short> size;
    std::uint16_t stride;
    unsigned char* data; // owned (delete[]); null without pixels
    mAlphaMap* alpha;    // counted reference or null
    bool alphaInUse;
    std::int32_t refCount;
    mPal8* palette; // owned outright
    bool locked;
    bool exactColor;
    mRect<short> clip;
    mFont* font;       // counted reference or null
    mLnStyle* lnStyle; // counted reference or null
    mColorSpec textColor;
    mColorSpec backColor;
    mPoint<short> penPos;
    std::int32_t finePenX, finePenY; // 16.16
    std::deque<mFont*>* fontStack;
    std::deque<mLnStyle*>* lnStyleStack;
    std::deque<mRect<short>>* clipStack;
    std::uint8_t lockCount;
    std::uint32_t lastGlyph = 0;
};

} // namespace Qor
