// mFont.h - fonts (data side).
//
// mFont is the bitmap font: glyph i (character 32 + i) is the column range
// offsets[i] .. offsets[i + 1] - 1 of an 8-bit alpha strip whose height is
// the font's height. mFont2 is the TrueType font over a font file held in
// memory. Both are reference counted (1 after construction).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mGeometry.h"
#include "mThing.h"

namespace Qor {

class mAlphaMap;

class mFont : public mThing {
public:
    // Number of a font of the standard fonts archive.
    typedef int stdFont;

    // Takes a reference on the strip and adopts the offsets (count + 1
    // entries, new[]).
    mFont(mAlphaMap* strip, std::uint16_t count, std::uint16_t baseline, std::uint16_t* offsets);
    // A copy of a bitmap font sharing its strip; a TrueType font throws
    // "Invalid attempt to clone an extended font!".
    mFont(mFont const& other);
    ~mFont() override;
    void internalSaferDelete() override;

    // Font n of the application's standard fonts archive, cached there;
    // null when the archive cannot load it.
    static mFont* create(stdFont n);

    void addRef() { ++refCount; }
    std::int32_t release();
    std::int32_t getRefCount() const { return refCount; }

    mAlphaMap* getStrip() const { return strip; }
    std::uint16_t getGlyphCount() const { return count; }
    std::uint16_t getBaseline() const { return baseline; }
    std::uint16_t const* getOffsets() const { return offsets; }

    // Text flags (as mBitmap's): bit 0 '~' escapes, bit 1 halo (+2 width).
    // Line height: the strip's height.
    virtual int getHeight() const;
    int getAscent() const { return baseline + 1; }
    int getDescent() const { return getHeight() - baseline - 1; }
    // Width of the first n characters; characters without a glyph add 0.
    virtual int getWidth(char const* text, int n, std::uint32_t flags) const;
    // Characters of the text's first line that fit the width, including
    // what is consumed after it (blanks, the line end).
    int getLineBreak(std::string& text, int width, bool breakWords, std::uint32_t flags) const;
    // The same measured word by word.
    int FastGetLineBreak(std::string& text, int width, bool breakWords, std::uint32_t flags) const;
    // Start offsets of the lines of the text laid out into the width; the
    // caller deletes the vector.
    std::vector<int>* layoutText(char const* text, int width, std::uint32_t flags) const;

protected:
    mFont(); // the TrueType font's base: no strip, no glyphs

    mAlphaMap* strip;
    std::uint16_t count;
    std::uint16_t baseline;
    std::uint16_t* offsets;
    std::int32_t refCount;
};

class mBitmap;
class mFTentry;

// The TrueType font (thing type 64): glyphs from FreeType's caches, one
// byte per character read as ISO 8859-1, except 128 (check mark), 129 (the
// command-key symbol) and 130 (the word "Ctrl"). Faces are shared by every
// font made from the same file or image and stay open until the engine is
// reset.
class mFont2 : public mFont {
public:
    // FreeType load flags chosen from the rendering flags.
    enum : std::uint32_t { kLoadDefault = 0, kLoadNoHinting = 2, kLoadForceAutohint = 0x20, kLoadTargetMono = 0x20000 };
    // The standard TrueType fonts: 0 built in, 1-9 from "ttFonts2.sui".
    typedef int stdTTFont;

    // A standard font, or null (a number outside 0-9, a missing archive or
    // entry, or any other failure).
    static mFont2* create(stdTTFont font, short size, std::uint16_t scale, std::uint16_t heightPct);
    // A font from a font file found like an input file; null on failure.
    static mFont2* create(short size, std::uint16_t scale, std::uint16_t heightPct, char const* fileName,
                          int faceIndex);

    // A font from an archive payload held in memory: a 4-byte prefix, then
    // the font file. The image (new[]) passes to the engine's face list in
    // every case. size: pixel height; scale: width in thousandths;
    // heightPct: line height in thousandths. Throws QorvaError when the
    // engine cannot start or the face cannot be sized.
    mFont2(short size, std::uint16_t scale, std::uint16_t heightPct, int faceIndex, unsigned char* image,
           std::size_t length, bool noHinting, bool ownHinting, bool mono);
    // A font from a font file (always the face's own hinting). Throws
    // "Bad file name passed to mFont2 constructor" when it cannot be found.
    mFont2(short size, std::uint16_t scale, std::uint16_t heightPct, int faceIndex, char const* fileName);
    ~mFont2() override;

    // Resets the process-wide TrueType engine at framework shutdown. Safe to
    // call any number of times, also when no engine was ever started.
    static void internalTerminate();

    int getHeight() const override;
    void setHeightPct(std::uint16_t pct);
    int getWidth(char const* text, int n, std::uint32_t flags) const override;
    // Draws at a whole-pixel point (the top of the line); returns the advance.
    int render(mBitmap* target, mPoint<short> const& at, char const* text, int count, std::uint32_t flags);
    // The same at a 16.16 point, returning the 16.16 advance.
    std::int32_t renderHP(mBitmap* target, mPoint<std::int32_t> const& at, char const* text, int count,
                          std::uint32_t flags);

    short getPointSize() const { return pointSize; }
    std::uint16_t getScale() const { return scale; }
    std::uint32_t getLoadFlags() const { return loadFlags; }
    // The font file (after the 4-byte prefix) and its length; null and 0
    // for a font made from a file name.
    unsigned char const* getFontData() const;
    std::size_t getFontLength() const;
    // False once the engine was reset under the font: it then does nothing
    // (a holder that keeps fonts makes it again).
    bool live() const;

private:
    void checkSize() const;
    void sizeUp(bool newEntry);
    bool lookup(void* fontLookup) const;
    void drawUnderline(mBitmap* target, std::int32_t y, std::int64_t penX, std::int64_t advance,
                       void const* sizeObject);
    static void drawSymbol(mBitmap* target, mBitmap* symbol, mPoint<short> at, int width, int height);

    std::uint16_t scaledHeight;
    std::uint16_t fullHeight;
    std::uint16_t heightPerMille;
    short pointSize;
    std::uint16_t scale;
    int face;
    std::uint32_t loadFlags;
    mFTentry* entry; // the shared face, owned by the engine
    unsigned generation = 0;
    // Advances and kerning already asked of the engine, by character:
    // layout measures every word, and the engine's caches cost several
    // look-ups a character.
    struct measured;
    mutable std::unique_ptr<measured> measures;
};

} // namespace Qor
