// mFont.h - fonts (data side).
//
// mFont is the bitmap font: glyph i (character 32 + i) is the column range
// offsets[i] .. offsets[i + 1] - 1 of an 8-bit alpha strip whose height is
// the font's height. mFont2 is the TrueType font over a font file held in
// memory. Both are reference counted (1 after construction).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
    mFont();   // the TrueType font's base: no strip, no glyphs

    mAlphaMap* strip;
    std::uint16_t count;
    std::uint16_t baseline;
    std::uint16_t* offsets;
    std::int32_t refCount;
};

class mFont2 : public mFont {
public:
    // FreeType load flags chosen from the rendering flags.
    enum : std::uint32_t {
        kLoadDefault = 0,
        kLoadNoHinting = 2,
        kLoadForceAutohint = 0x20,
        kLoadTargetMono = 0x20000
    };

    // A TrueType font from a whole archive payload held in memory: a u32
    // length prefix followed by the font file. Takes over the buffer (new[]).
    // size: point size; scale: width in thousandths; heightFactor: line
    // height in thousandths; face: face index in the file.
    mFont2(short size, std::uint16_t scale, std::uint16_t heightFactor, int face,
           unsigned char* buffer, std::size_t length, bool noHinting, bool ownHinting,
           bool monochrome);
    ~mFont2() override;

    // Resets the process-wide TrueType engine at framework shutdown. Safe to
    // call any number of times, also when no engine was ever started.
    static void internalTerminate();

    short getPointSize() const { return pointSize; }
    std::uint16_t getScale() const { return scale; }
    std::uint16_t getHeightFactor() const { return heightPerMille; }
    int getFaceIndex() const { return face; }
    std::uint32_t getLoadFlags() const { return loadFlags; }
    // The font file (after the 4-byte prefix) and its length.
    unsigned char const* getFontData() const;
    std::size_t getFontLength() const;

protected:
    short pointSize;
    std::uint16_t scale;
    std::uint16_t heightPerMille;
    int face;
    unsigned char* buffer;     // owned (delete[])
    std::size_t length;
    std::uint32_t loadFlags;
};

} // namespace Qor
