// mText.cpp - bitmap-font metrics, line breaking and layout, glyph blits and
// text output.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfxPixel.h"
#include "mAlphaMap.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mError.h"
#include "mFont.h"
#include "mPal8.h"
#include "mPalLookup.h"

namespace Qor {

using namespace gfx;

// ---- font metrics -------------------------------------------------------------

mFont::mFont(mFont const& other) : mThing(), strip(nullptr), count(0), baseline(0), offsets(nullptr), refCount(1)
{
    thingType = 7;
    // The throw comes before any reference or memory is taken, as the destructor does not run for
    // an object whose constructor throws.
    if (other.getThingType() != 7)
        QORVA_THROW("Invalid attempt to clone an extended font!", 0, false);
    // The strip is shared through its reference count, while the offset table below is copied, so
    // each font owns its own table of count + 1 entries.
    strip = other.strip;
    if (strip)
        strip->addRef();
    count = other.count;
    baseline = other.baseline;
    if (other.offsets) {
        offsets = new std::uint16_t[std::size_t(count) + 1];
        std::memcpy(offsets, other.offsets, (std::size_t(count) + 1) * sizeof(std::uint16_t));
    }
}

int mFont::getHeight() const
{
    return strip ? strip->getSize().height : 0;
}

// Adds up glyph widths in pixels. With textTilde a '~' is an escape without width: "a~b" measures
// as "ab", "~~" as one tilde, and a '~' that ends the text counts as a tilde. Null text, a length
// of 0 or less, or a missing offset table gives 0.
int mFont::getWidth(char const* text, int n, std::uint32_t flags) const
{
    if (!text || n <= 0 || !offsets)
        return 0;
    // Glyph 0 is the space, so 'A' (65) spans offsets[33] to offsets[34]. Characters outside the
    // font's range have no width.
    auto glyphWidth = [this](unsigned ch) {
        if (ch < 32 || ch >= 32u + count)
            return 0;
        return int(offsets[ch - 31]) - int(offsets[ch - 32]);
    };
    // '~' is character 126, thus glyph 94, which exists only when the font has at least 95 glyphs.
    int tilde = count > 94 ? glyphWidth('~') : 0;
    int w = 0;
    for (int i = 0; i < n; i++) {
        // Without the cast, bytes above 127 would turn into huge values wherever char is signed.
        unsigned ch = static_cast<unsigned char>(text[i]);
        if ((flags & mBitmap::textTilde) && ch == '~') {
            if (i + 1 == n) {
                w += tilde;
            } else if (text[i + 1] == '~') {
                w += tilde;
                i++;
            }
            continue;
        }
        w += glyphWidth(ch);
    }
    // The outline adds one pixel on each side, matching the w + 2 by which textOut moves the pen.
    if (flags & mBitmap::textHalo)
        w += 2;
    return w;
}

namespace {

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
bool isBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

// The line break of the text at s (size bytes). The break is the longest of
// these that fits: the whole line, the text before one of its blanks (the
// last first), then, when words may be cut, ever fewer characters down to
// one. Widths only grow as a prefix grows (but for a kerning pair or an
// unfinished '~' escape), so the longest prefix that fits is found by
// doubling and halving on prefixes no longer than about twice it, and the
// text beyond the break is looked at only as far as that: laying out a long
// text costs a bounded amount for each line, not a pass over the rest.
int breakLine(mFont const& font, char const* s, std::size_t size, int width, bool breakWords, std::uint32_t flags)
{
    // The result is the number of bytes used up by this line, including its line end or the blanks
    // at the break, so the next line starts there. For non-empty text it is at least 1.
    if (size == 0)
        return 0;
    // An empty line uses up only its line end, with "\r\n" taken as one.
    if (isLineEnd(s[0]))
        return size > 1 && s[0] == '\r' && s[1] == '\n' ? 2 : 1;
    std::size_t const limit = std::min<std::size_t>(size, INT32_MAX);
    // The line's length, learned only as far as the text was looked at.
    std::size_t scanned = 0;
    bool lenKnown = false;
    std::size_t len = 0;
    // Afterwards either the length is known or at least upto characters were seen without a line
    // end. Reaching limit counts as the end of the line, which keeps prefix lengths within int for
    // getWidth.
    auto scanTo = [&](std::size_t upto) {
        while (!lenKnown && scanned < upto) {
            if (isLineEnd(s[scanned])) {
                len = scanned;
                lenKnown = true;
            } else if (++scanned == limit) {
                len = limit;
                lenKnown = true;
            }
        }
    };
    auto fits = [&](std::size_t k) { return font.getWidth(s, static_cast<int>(k), flags) <= width; };
    // good: a prefix length that fits (0 is taken to); bad: one that does not.
    std::size_t good = 0, bad = 0;
    bool whole = false;
    // While prefixes fit, good runs through 1, 3, 7, 15 and so on. If 10 characters fit, 7 passes
    // and 15 fails, and the halving below then tries 11, 9 and 10 and ends with good at 10.
    for (std::size_t step = 1;; step *= 2) {
        std::size_t k = good + step;
        scanTo(k);
        if (lenKnown && k >= len) {
            k = len;
            // This happens when the previous prefix ended exactly at the line end, which was not
            // looked at then: in "abc\n" prefix 3 fits, and only the scan for 7 finds the length
            // to be 3.
            if (k == good) {
                whole = true;
                break;
            }
        }
        if (!fits(k)) {
            bad = k;
            break;
        }
        good = k;
        if (lenKnown && good == len) {
            whole = true;
            break;
        }
    }
    // Counts the line end with the line, unless the text stops there: "ab\r\ncd" gives 4, "ab\ncd"
    // gives 3 and "ab" gives 2 + 1 - 1 = 2.
    if (whole)
        return static_cast<int>(len + (len + 1 < size && s[len] == '\r' && s[len + 1] == '\n' ? 2 : 1) -
                                (len == size ? 1 : 0));
    // The invariant is that good fits (or is 0) and bad does not, so they end up next to each
    // other. If the first character already failed, the loop does not run.
    while (bad - good > 1) {
        std::size_t mid = good + (bad - good) / 2;
        (fits(mid) ? good : bad) = mid;
    }
    // The break rules on the prefixes that may fit (up to good); longer ones
    // never fit, but a blank at 1 or 0 ends the search for a blank however
    // wide, and a single character is never cut.
    std::size_t const reach = std::max<std::size_t>(good, 1);
    // Two characters beyond reach are enough to see whether the line has just one character, and
    // to let the blank search look at s[reach].
    scanTo(reach + 2);
    std::size_t keep = 0;
    bool cut = true;
    // A lone character stays whole even when it is too wide, and as nothing is cut, its line end
    // is used up too: "W\nx" gives 2.
    if (lenKnown && len == 1) {
        keep = 1;
        cut = false;
    } else {
        std::size_t blank = std::string::npos;
        // The search starts at reach itself, because a blank there follows text that fits. With
        // room for 5 characters, "hello world" has its blank at 5, so the line is "hello" and the
        // result is 6 after the blank is skipped.
        for (std::size_t i = std::min(reach, scanned - 1) + 1; i-- > 0;) {
            if (isBlankChar(s[i])) {
                blank = i;
                break;
            }
        }
        if (blank != std::string::npos) {
            // This may be 0 when the text starts with a blank; the loop over blanks at the end
            // then still moves forward by at least one.
            keep = blank;
        } else if (breakWords) {
            keep = reach;
        } else {
            // The first word is left whole, however wide: up to the first
            // blank after it, or the whole line.
            std::size_t i = reach + 1;
            // There is no blank up to reach, so the search goes on behind it. scanTo comes first
            // in each round so that the end of the line is noticed before s[i] is read.
            for (;; ++i) {
                scanTo(i + 1);
                if ((lenKnown && i >= len) || isBlankChar(s[i]))
                    break;
            }
            keep = lenKnown && i >= len ? len : i;
            // A word that runs to the end of the line is not cut, so the line end is used up as
            // well; one that stops at a blank is.
            cut = keep != len || !lenKnown;
        }
    }
    if (!cut) {
        if (keep == size)
            return static_cast<int>(keep);
        return static_cast<int>(keep + (keep + 1 < size && s[keep] == '\r' && s[keep + 1] == '\n' ? 2 : 1));
    }
    // The blanks at the break belong to this line, so the next one does not start with them. A
    // line end behind them is left for the next call.
    std::size_t n = keep;
    while (n < size && isBlankChar(s[n]))
        n++;
    return static_cast<int>(n);
}

} // namespace

int mFont::getLineBreak(std::string& text, int width, bool breakWords, std::uint32_t flags) const
{
    return breakLine(*this, text.data(), text.size(), width, breakWords, flags);
}

// Adds up whole words and the blanks between them instead of measuring prefixes again. At 10
// pixels a character and width 50, "abc def" reaches 40 after the blank, "def" would make 70, and
// the result is 4. A line that fits returns its length without the line end, which the next call
// then reports by itself.
int mFont::FastGetLineBreak(std::string& text, int width, bool breakWords, std::uint32_t flags) const
{
    if (text.empty())
        return 0;
    if (text[0] == '\r' || text[0] == '\n')
        return text.compare(0, 2, "\r\n") == 0 ? 2 : 1;
    // One pass for both line ends: a search for either calls a look-up for
    // every character of the text.
    std::size_t len = 0;
    while (len < text.size() && !isLineEnd(text[len]))
        ++len;
    // Blanks are measured without flags, so the extra halo pixels are not added for each of them.
    int spaceW = getWidth(" ", 1, 0), tabW = getWidth("\t", 1, 0);
    auto isBlank = [&text](std::size_t i) { return text[i] == ' ' || text[i] == '\t'; };
    int total = 0;
    std::size_t pos = 0;
    bool first = true;
    while (pos < len) {
        std::size_t wordEnd = pos;
        while (wordEnd < len && !isBlank(wordEnd))
            wordEnd++;
        int ww = getWidth(text.data() + pos, static_cast<int>(wordEnd - pos), flags);
        if (total + ww > width) {
            // Breaking at the start of the word leaves the blanks before it on the current line.
            if (!first)
                return static_cast<int>(pos);
            if (breakWords) {
                // This is still the first round, so pos is 0 and n is also the offset from the
                // start of the text. The first character is taken however wide it is, and the max
                // keeps the result at 1 even for an empty word, which gets here only with a
                // negative width.
                int n = 0, sum = 0;
                while (pos + n < wordEnd) {
                    int cw = getWidth(text.data() + pos + n, 1, flags);
                    if (n > 0 && sum + cw > width)
                        break;
                    sum += cw;
                    n++;
                }
                return std::max(n, 1);
            }
            // An uncut first word takes the blanks behind it along, so the next line starts at a
            // word or at the line end.
            std::size_t e = wordEnd;
            while (e < len && isBlank(e))
                e++;
            return static_cast<int>(e);
        }
        total += ww;
        std::size_t e = wordEnd;
        while (e < len && isBlank(e)) {
            total += text[e] == ' ' ? spaceW : tabW;
            e++;
        }
        pos = e;
        // Leading blanks count as a round with an empty word, so a long word after them moves to
        // the next line before it is cut.
        first = false;
    }
    return static_cast<int>(len);
}

// Returns the start offset of each line in a new vector that the caller must delete; "ab\ncd"
// gives 0 and 3. Null or empty text gives an empty vector, and a line end at the very end adds no
// further line.
std::vector<int>* mFont::layoutText(char const* text, int width, std::uint32_t flags) const
{
    auto* lines = new std::vector<int>;
    if (!text)
        return lines;
    std::size_t const total = std::strlen(text);
    std::size_t offset = 0;
    // The offsets are stored as int, so lines starting at INT32_MAX or beyond are left out.
    while (offset < total && offset < INT32_MAX) {
        lines->push_back(static_cast<int>(offset));
        std::size_t const rest = total - offset;
        int n = breakLine(*this, text + offset, rest, width, true, flags);
        // Moving by at least 1 and at most rest guarantees that the loop ends and never steps past
        // the terminator.
        offset += std::clamp<std::size_t>(static_cast<std::size_t>(std::max(n, 1)), 1, rest);
    }
    return lines;
}

// ---- glyph blits -----------------------------------------------------------------

namespace {

// Per-format pixel writes of the glyph blit.
struct Glyph8 {
    using T = unsigned char;
    mPalLookup* lk;
    std::uint32_t const* pal32;
    // The palette index of the text colour, looked up once for a whole call so that solid pixels
    // need no search.
    unsigned char full;
    std::uint32_t colour;
    void set(T& d) const { d = full; }
    // A palette index cannot be mixed directly, so the pixel is turned into a colour, blended with
    // coverage h and mapped back to an index. h is 1 to 254 here, because glyphBlit deals with 0
    // and 255 itself.
    void blend(T& d, unsigned char* ap, int h) const
    {
        std::uint32_t cur = pal32[d];
        std::uint32_t b;
        if (!ap || *ap == 255) {
            b = colourW(cur, colour, h, 255);
        } else {
            // The colour is mixed with the old plane value, so *ap may change only afterwards.
            b = colourQ(cur, colour, h, *ap, 255);
            *ap = static_cast<unsigned char>(alphaQ(h, *ap));
        }
        d = lk->getIx32(b, false);
    }
};
struct Glyph16 {
    using T = std::uint16_t;
    std::uint16_t word;
    void set(T& d) const { d = word; }
    void blend(T& d, unsigned char* ap, int h) const
    {
        // Blending uses only the lower 15 bits of the word, while set stores it as it is.
        std::uint16_t s = static_cast<std::uint16_t>(word & 0x7FFF);
        if (!ap || *ap == 255) {
            d = wordW(d, s, h);
        } else {
            d = wordQ(d, s, h, *ap);
            *ap = static_cast<unsigned char>(alphaQ(h, *ap));
        }
    }
};
struct Glyph32 {
    using T = std::uint32_t;
    std::uint32_t colour;
    void set(T& d) const { d = colour; }
    void blend(T& d, unsigned char*, int h) const { d = colourW(d, colour, h, 255); }
};

} // namespace

// Draws the text through the writer for one pixel format and returns the advance in pixels. Both
// clip.r and clip.b lie just outside the drawable area. base and plane point to row 0 of the
// bitmap, not of the clip.
template <class Writer>
static int glyphBlit(mBitmap& bmp, mFont* font, Box clip, unsigned char* base, std::size_t stride, unsigned char* plane,
                     std::size_t planeStride, Writer const& wr, mPoint<short> point, unsigned char const* text, int n,
                     std::uint32_t flags, bool underlineEndsOnAnyChar)
{
    using T = typename Writer::T;
    mAlphaMap* strip = font->getStrip();
    std::uint16_t const* offs = font->getOffsets();
    if (!strip || !offs || !strip->getData())
        return 0;
    int fh = strip->getSize().height;
    std::size_t sw = static_cast<std::size_t>(strip->getSize().width);
    unsigned char const* sdata = strip->getData();
    int count = font->getGlyphCount();
    int rowEnd = std::min(point.y + fh, clip.b);
    int ulRow = point.y + fh - 1;
    bool ulVisible = point.y + fh <= clip.b;
    int rowStart = std::max(int(point.y), clip.t);
    bool pending = false;
    int advance = 0;
    (void)bmp;
    for (int i = 0; i < n; i++) {
        unsigned ch = text[i];
        // The first '~' only marks the next character for underlining; a second one right after it
        // is drawn as a glyph.
        if ((flags & mBitmap::textTilde) && !pending && ch == '~') {
            pending = true;
            continue;
        }
        // Characters without a glyph take no room. The flag decides whether they use up a waiting
        // underline or leave it for the next glyph.
        if (ch < 32 || ch >= 32u + unsigned(count)) {
            if (underlineEndsOnAnyChar)
                pending = false;
            continue;
        }
        int g = static_cast<int>(ch) - 32;
        int x = point.x + advance;
        int w = int(offs[g + 1]) - int(offs[g]);
        if (w < 0 || std::size_t(offs[g + 1]) > sw)
            w = 0; // an offset table that does not fit the strip draws nothing
        // Cutting w also shortens the advance: with clip.r at 100, a glyph of width 10 at 96
        // counts as 4, and the ones after it as 0. The returned advance can thus be less than
        // getWidth.
        if (x + w > clip.r)
            w = std::max(0, clip.r - x);
        for (int y = rowStart; y < rowEnd; y++) {
            T* rowp = reinterpret_cast<T*>(base + stride * y);
            unsigned char* arow = plane ? plane + planeStride * y : nullptr;
            // The strip holds all glyphs side by side in rows of sw bytes, without padding;
            // offs[g] is the glyph's first column.
            unsigned char const* srow = sdata + sw * static_cast<std::size_t>(y - point.y) + offs[g];
            bool ul = pending && y == ulRow && ulVisible;
            // Starting at the clip's left edge skips hidden columns, while c - x still picks the
            // right column of the glyph. The advance is not shortened on this side.
            for (int c = std::max(x, clip.l); c < x + w; c++) {
                unsigned char* ap = arow ? arow + c : nullptr;
                // The underline covers the glyph's columns in its last row, and the glyph pixels
                // then go on top.
                if (ul) {
                    wr.set(rowp[c]);
                    if (ap)
                        *ap = 255;
                }
                int h = srow[c - x];
                if (h == 0)
                    continue;
                if (h == 255) {
                    wr.set(rowp[c]);
                    if (ap)
                        *ap = 255;
                } else {
                    wr.blend(rowp[c], ap, h);
                }
            }
        }
        advance += w;
        pending = false;
    }
    return advance;
}

int mBitmap::text8(mPoint<short> point, unsigned char const* text, int n, std::uint32_t flags)
{
    if (format != pf8Bit || !font || !text || !getData())
        return 0;
    mPal8* pal = getEffectivePalette();
    if (!pal)
        return 0;
    Glyph8 wr{pal->internalGetRgb2ix(), pal->getIx2rgb32(), 0, textColor};
    // The index can be filled in only now, as it comes from the look-up just stored in wr.
    wr.full = wr.lk->getIx32(textColor, false);
    Box box = Box{0, 0, size.width, size.height};
    mRect<short> c = clipBounds();
    box = Box{c.x, c.y, c.x + c.width, c.y + c.height};
    auto* base = static_cast<unsigned char*>(lockData());
    unsigned char* plane = alpha ? alpha->getData() : nullptr;
    // The last argument makes a character without a glyph end a waiting underline only when the
    // bitmap has no alpha plane.
    int adv = glyphBlit(*this, font, box, base, stride, plane, std::size_t(size.width), wr, point, text, n, flags,
                        plane == nullptr);
    unlockData();
    return adv;
}

int mBitmap::text16(mPoint<short> point, unsigned char const* text, int n, std::uint32_t flags)
{
    if (format != pf16Bit || !font || !text || !getData())
        return 0;
    Glyph16 wr{textColor.getRGB555()};
    mRect<short> c = clipBounds();
    Box box{c.x, c.y, c.x + c.width, c.y + c.height};
    auto* base = static_cast<unsigned char*>(lockData());
    unsigned char* plane = alpha ? alpha->getData() : nullptr;
    int adv =
        glyphBlit(*this, font, box, base, stride, plane, std::size_t(size.width), wr, point, text, n, flags, false);
    unlockData();
    return adv;
}

int mBitmap::text32(mPoint<short> point, unsigned char const* text, int n, std::uint32_t flags)
{
    // Without pixels nothing is drawn and the advance is 0, so textOut leaves the pen in place.
    if (format != pf32Bit || !font || !text || !getData())
        return 0;
    Glyph32 wr{textColor};
    mRect<short> c = clipBounds();
    Box box{c.x, c.y, c.x + c.width, c.y + c.height};
    auto* base = static_cast<unsigned char*>(lockData());
    int adv = glyphBlit(*this, font, box, base, stride, nullptr, 0, wr, point, text, n, flags, false);
    unlockData();
    return adv;
}

// ---- text output ---------------------------------------------------------------------

namespace {

// The fine pen is 16.16 in 32 bits: a text wider than the pen can go stops
// it at the last place it can hold instead of wrapping it round.
std::int32_t finePenPlus(std::int32_t fine, std::int64_t advance)
{
    // The sum is made in 64 bits. The upper bound leaves out the 32768 that pixelOf adds for
    // rounding, so the highest pen still gives 32767 and does not wrap round in a short.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t(fine) + advance, INT32_MIN, std::int64_t(INT32_MAX) - 32768));
}

short pixelOf(std::int32_t fine)
{
    // Rounds to the nearest pixel, halves upwards: 98304 is 1.5 and gives 2.
    return static_cast<short>((std::int64_t(fine) + 32768) >> 16);
}

int blitFormat(mBitmap& b, mPoint<short> p, char const* text, int n, std::uint32_t flags)
{
    auto const* t = reinterpret_cast<unsigned char const*>(text);
    switch (b.getPixelFormat()) {
    case mBitmap::pf8Bit:
        return b.text8(p, t, n, flags);
    case mBitmap::pf16Bit:
        return b.text16(p, t, n, flags);
    case mBitmap::pf32Bit:
        return b.text32(p, t, n, flags);
    }
    return 0;
}
} // namespace

// Draws at the pen, moves it by the advance and returns the new position. A bitmap without a font
// takes over the application's default one and keeps it for later calls.
mPoint<short> mBitmap::textOut(char const* text, std::uint32_t flags)
{
    if (!font && mApp::app && mApp::app->getDefaultFont())
        setFont(mApp::app->getDefaultFont());
    if (!font || !text)
        return penPos;
    // TrueType fonts draw through their own renderer, bitmap fonts here.
    bool bitmapFont = font->getThingType() == 7;
    auto* trueType = font->getThingType() == 64 ? static_cast<mFont2*>(font) : nullptr;
    int n = static_cast<int>(std::strlen(text));
    if ((flags & textHalo) && backColor.alpha() != 0) {
        mColorSpec savedText = textColor, savedBack = backColor;
        // The background is cleared for the nine passes, because the back colour serves as the
        // outline colour here; it is put back below together with the text colour.
        backColor = mColorSpec(0);
        // Eight shifted copies form the outline, and the centre must come last to lie on top. The
        // extra 1 in p keeps the leftmost and topmost copies at the pen, not before it.
        static int const offs[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, 0}};
        int w = 0;
        for (int i = 0; i < 9; i++) {
            textColor = i < 8 ? savedBack : savedText;
            mPoint<short> p(static_cast<short>(penPos.x + 1 + offs[i][0]),
                            static_cast<short>(penPos.y + 1 + offs[i][1]));
            w = bitmapFont ? blitFormat(*this, p, text, n, flags)
                : trueType ? trueType->render(this, p, text, n, flags)
                           : 0;
        }
        textColor = savedText;
        backColor = savedBack;
        penPos.x = static_cast<short>(penPos.x + w + 2);
        finePenX = finePenPlus(finePenX, (std::int64_t(w) + 2) * 65536);
        return penPos;
    }
    // With textHalo this point is reached only when the back colour has alpha 0, so the text is
    // then drawn with neither outline nor background.
    if (backColor.alpha() != 0)
        fill(backColor, mRect<short>(penPos.x, penPos.y, static_cast<short>(font->getWidth(text, n, flags)),
                                     static_cast<short>(font->getHeight())));
    if (bitmapFont) {
        int w = blitFormat(*this, penPos, text, n, flags);
        penPos.x = static_cast<short>(penPos.x + w);
        finePenX = finePenPlus(finePenX, std::int64_t(w) * 65536);
    } else if (trueType) {
        // Sub-pixel advance: the fine pen carries the fractions from one
        // call to the next unless the pen was moved in between.
        if (pixelOf(finePenX) != penPos.x)
            finePenX = penPos.x * 65536;
        if (pixelOf(finePenY) != penPos.y)
            finePenY = penPos.y * 65536;
        std::int32_t const advance = trueType->renderHP(this, mPoint<std::int32_t>(finePenX, finePenY), text, n, flags);
        finePenX = finePenPlus(finePenX, advance);
        penPos.x = pixelOf(finePenX);
    }
    return penPos;
}

// Lays the text out within rect.width and draws it, or with measure only shrinks rect to the size
// it would take. Drawing leaves rect and the pen unchanged; without a font or text, rect stays as
// it was too.
void mBitmap::textOut(char const* text, mRect<short>& rect, TJustify justify, bool measure, std::uint32_t flags)
{
    if (!font && mApp::app && mApp::app->getDefaultFont())
        setFont(mApp::app->getDefaultFont());
    if (!font || !text)
        return;
    mFont* f = font;
    f->addRef(); // drawing may not change the font, but keep it alive regardless
    std::vector<int>* lines = f->layoutText(text, rect.width, flags);
    int y = rect.y, widest = 0;
    mPoint<short> savedPen = penPos;
    std::int32_t fx = finePenX, fy = finePenY;
    std::size_t total = std::strlen(text);
    for (std::size_t i = 0; i < lines->size(); i++) {
        // Measuring must not stop here, since the height needs every line.
        if (!measure && y >= size.height)
            break; // the rest is below the bitmap
        std::size_t from = static_cast<std::size_t>((*lines)[i]);
        std::size_t to = i + 1 < lines->size() ? static_cast<std::size_t>((*lines)[i + 1]) : total;
        std::string line;
        for (std::size_t k = from; k < to; k++)
            if (text[k] != '\r' && text[k] != '\n')
                line += text[k];
        // Blanks at a break are dropped so that centred and right-aligned lines are placed by
        // their visible text; the last line keeps its own.
        if (lines->size() > 1 && i + 1 < lines->size())
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
                line.pop_back();
        if (!line.empty()) {
            int w = f->getWidth(line.c_str(), static_cast<int>(line.size()), flags);
            widest = std::max(widest, w);
            if (!measure) {
                // With rect.x 10, width 100 and a line of 40, centred text starts at 40 and
                // right-aligned text at 70. A line wider than rect gives an x left of it.
                int x = justify == tjCentre  ? rect.x + (rect.width - w) / 2
                        : justify == tjRight ? rect.x + rect.width - w
                                             : rect.x;
                setPenPos(mPoint<short>(static_cast<short>(x), static_cast<short>(y)));
                textOut(line.c_str(), flags);
            }
        }
        // Empty lines draw nothing but still take up their height.
        y += f->getHeight();
    }
    delete lines;
    if (measure) {
        rect.height = static_cast<short>(y - rect.y + ((flags & textHalo) ? 2 : 0));
        // x must be worked out before the width is overwritten, as it needs the old one.
        if (justify == tjCentre)
            rect.x = static_cast<short>(rect.x + (rect.width - widest) / 2);
        else if (justify == tjRight)
            rect.x = static_cast<short>(rect.x + rect.width - widest);
        rect.width = static_cast<short>(widest);
    } else {
        // The fine pen is restored as well, or its fraction would be lost for the next TrueType
        // text.
        penPos = savedPen;
        finePenX = fx;
        finePenY = fy;
    }
    f->release();
}

} // namespace Qor
