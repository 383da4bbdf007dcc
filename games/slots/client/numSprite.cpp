// Number sprites: the character map, measuring and drawing a text from
// digit pictures, and the thousands separator.
#include "numSprite.h"

#include <mAlphaMap.h>
#include <mError.h>

#include <cctype>
#include <cstring>
#include <vector>

#include "sessionParts.h"
#include "slotSuitcase.h"

namespace slotsClientNS {

// Draws an integer or text as a row of digit pictures. The constructor fills a 256-entry map from
// character to archive entry, and the canvas bitmap is what the sprite shows. ShowNumber formats
// its value with numberText and hands it to setText, which measures the pictures first and copies
// them second, both times through GetDigitBitmap. The text is kept apart from the canvas, because
// Hide and Reload throw the canvas away, make a new one and redraw from the kept text; the new
// canvas has to come before the redraw.
bool CNumSprite::showsZero()
{
    sessionParts const* p = currentParts();
    return p && p->showZero;
}

uint32_t layoutColour(uint32_t rgb)
{
    // Swaps the outer two colour bytes and ignores the input's top byte: 0x00112233 becomes
    // 0xFF332211.
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

namespace {

char* copyText(char const* text)
{
    // Null and empty text are both stored as a null pointer, so later code has one empty case to
    // handle.
    if (!text || !*text)
        return nullptr;
    size_t n = std::strlen(text);
    char* c = new char[n + 1];
    std::memcpy(c, text, n + 1);
    return c;
}

CSlotSuitcase* archiveAt(int id, char art)
{
    try {
        // Id 0 means no archive. A failed load also ends as null, which gives callers a single
        // test for both.
        return id ? CSlotSuitcase::Load(short(id), art) : nullptr;
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

} // namespace

CNumSprite::CNumSprite(SlotsSession& session, tag_SLOTS_NUMSPRITEINFO const& info)
    : CSlotSprite(session, nullptr, info.sprite)
{
    // The layout array holds three width and height pairs at 0 to 5, then the spacing at 6 and the
    // justification at 7.
    for (int i = 0; i < 3; ++i)
        m_size[i] = msize<short>(info.layout[2 * i], info.layout[2 * i + 1]);
    m_spacing = int8_t(info.layout[6]);
    m_justify = info.layout[7];
    // All bits set means no colour. m_colour then stays 0, and its zero alpha byte makes
    // createMyBitmap fill the alpha plane with 0 instead of 255.
    if (info.color != 0xFFFFFFFFu)
        m_colour = layoutColour(info.color);
    // -1 marks a character without a picture. This must run before the digit defaults, and those
    // before the layout's own pairs, since later writes win.
    for (auto& e : m_charMap)
        e = -1;
    for (int d = 0; d < 10; ++d)
        m_charMap['0' + d] = int16_t(info.sprite.entry + d);
    for (int i = 0; i < info.nChars && info.chars; ++i) {
        // Each pair packs the character in the low byte and the entry in the high byte: 0x0C2D
        // maps '-' to entry 12.
        uint16_t c = uint16_t(info.chars[i]);
        m_charMap[c & 0xFF] = int16_t(c >> 8);
    }
    newCanvas(0);
}

CNumSprite::~CNumSprite()
{
    delete[] m_pText;
}

void CNumSprite::newCanvas(char art)
{
    msize<short> s = GetSize(art);
    Qor::mBitmap* b = createMyBitmap(Qor::mSize<short>(s.width, s.height));
    // When no bitmap can be made, the sprite keeps the one it has.
    if (!b)
        return;
    b->setBackColor(m_colour);
    CSlotSprite::setBitmap(b, nullptr);
    b->release();
}

msize<short> CNumSprite::GetSize(char art) const
{
    return m_size[artIndex(resolveArt(art))];
}

void CNumSprite::SetCharmap(int first, int last, int entry)
{
    for (int c = first; c <= last; ++c)
        m_charMap[((c % 256) + 256) % 256] = int16_t(entry++);
}

void CNumSprite::SetCharmap2(unsigned char const* chars, short const* entries)
{
    if (!chars || !entries)
        return;
    for (int i = 0; chars[i]; ++i)
        m_charMap[chars[i]] = entries[i];
}

void CNumSprite::SetSeparator(int entry, char ch)
{
    m_charMap[uint8_t(ch)] = int16_t(entry);
    m_separator = ch;
}

bool CNumSprite::GetDigitBitmap(CSlotSuitcase& archive, char ch, Qor::mBitmap** out, mrect<short>& rect,
                                bool cache) const
{
    // With m_nDigits set, one picture holds equal cells side by side, so the entry mapped for '0'
    // serves each digit.
    int entry = m_nDigits ? m_charMap[uint8_t('0')] : m_charMap[uint8_t(ch)];
    Qor::mBitmap* b = entry >= 0 ? archive.loadBitmap(entry, cache) : nullptr;
    if (out)
        *out = nullptr;
    if (!b)
        return false;
    Qor::mSize<short> s = b->getSize();
    if (m_nDigits) {
        // A strip 100 wide with 10 digits has cells of 10, so '3' is cut from x 30 to 40.
        short cell = short(s.width / m_nDigits), n = short(ch - '0');
        rect = mrect<short>(short(n * cell), 0, short((n + 1) * cell), s.height);
    } else {
        rect = mrect<short>(0, 0, s.width, s.height);
    }
    // A caller that passes out receives the bitmap and must release it; without out the call only
    // measures and releases it here.
    if (out)
        *out = b;
    else
        b->release();
    return true;
}

msize<short> CNumSprite::GetActualSize(char art) const
{
    msize<short> none;
    if (!m_pText || !*m_pText)
        return none;
    CSlotSuitcase* sc = archiveAt(m_suitcase, char(resolveArt(art)));
    int width = 0, height = 0;
    for (size_t i = 0; sc && m_pText[i]; ++i) {
        mrect<short> r;
        if (!GetDigitBitmap(*sc, m_pText[i], nullptr, r, false))
            continue;
        height = std::max(height, int(r.bottom - r.top));
        width += r.right - r.left;
        if (m_pText[i + 1])
            width += m_spacing;
    }
    return msize<short>(short(width), short(height - 1));
}

void CNumSprite::setText(char const* text, bool, char art)
{
    // Hide and Reload pass m_pText itself, which must not be freed here. For other text the copy
    // is made before the old buffer goes.
    if (text != m_pText) {
        char* copy = copyText(text);
        delete[] m_pText;
        m_pText = copy;
    }
    Qor::mBitmap* canvas = bitmap;
    m_inked = false;
    if (canvas) {
        canvas->fill(Qor::mColorSpec(m_colour), Qor::mRect<short>(canvas->getSize()));
        setDirty();
    }
    if (!m_pText || !canvas || (!showsZero() && std::strcmp(m_pText, "0") == 0))
        return;
    CSlotSuitcase* sc = archiveAt(m_suitcase, char(resolveArt(art)));
    if (!sc)
        return;
    // Whitespace counts as a gap only while it has no picture of its own in the map.
    auto isSpace = [this](char c) { return std::isspace(uint8_t(c)) && m_charMap[uint8_t(c)] < 0; };
    int total = 0, spaces = 0, w = 0;
    for (size_t i = 0; m_pText[i]; ++i) {
        mrect<short> r;
        if (isSpace(m_pText[i])) {
            ++spaces;
            continue;
        }
        // Measuring stops at the first missing picture, before anything is drawn, so a text is not
        // shown with digits left out.
        if (!GetDigitBitmap(*sc, m_pText[i], nullptr, r, true))
            return;
        w = r.right - r.left;
        total += w + (i > 0 ? m_spacing : 0);
    }
    // A gap is as wide as the last picture measured.
    total += spaces * w;
    Qor::mRect<short> bounds = getBounds();
    int left = bounds.x, right = bounds.x + bounds.width;
    auto put = [&](char c, bool fromRight) {
        Qor::mBitmap* img = nullptr;
        mrect<short> r;
        if (isSpace(c)) {
            if (fromRight) {
                left = right - w;
                right = left - m_spacing;
            } else {
                left += m_spacing + w;
                right = left + w;
            }
            return;
        }
        if (!GetDigitBitmap(*sc, c, &img, r, true) || !img)
            return;
        int cw = r.right - r.left;
        if (fromRight)
            left = right - cw;
        // The cursor runs in the sprite's bounds, while the canvas starts at 0, hence the
        // subtraction of bounds.x.
        canvas->copyFrom(*img, Qor::mPoint<short>(r.left, r.top), Qor::mPoint<short>(short(left - bounds.x), 0),
                         Qor::mSize<short>(short(cw), short(r.bottom - r.top)));
        m_inked = true;
        if (fromRight) {
            right = left - m_spacing;
        } else {
            left += m_spacing + cw;
            right = left + cw;
        }
        img->release();
    };
    size_t n = std::strlen(m_pText);
    if (m_justify == 1 || m_justify == 4) {
        // Centres by shifting half the free width: a text of 34 in a canvas of 100 starts 33
        // pixels in.
        if (m_justify == 4)
            left += ((right - left) - total) / 2;
        for (size_t i = 0; i < n; ++i)
            put(m_pText[i], false);
    } else if (m_justify == 2) {
        // Right justification places the last character first and works back, each picture ending
        // where the cursor stands.
        for (size_t i = n; i-- > 0;)
            put(m_pText[i], true);
    }
}

std::string CNumSprite::numberText(int value, char separator)
{
    if (separator <= 0)
        return std::to_string(value);
    // The magnitude as unsigned, so that the most negative value has one.
    uint32_t magnitude = value < 0 ? 0u - uint32_t(value) : uint32_t(value);
    std::string digits = std::to_string(magnitude), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: 1234567 gets one before
        // the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

void CNumSprite::ShowNumber(int value, bool flag, char art, unsigned long justify)
{
    // Zero keeps the justification in force. A new one is stored even when the sprite is hidden,
    // though the number is then not taken over.
    if (justify)
        m_justify = int32_t(justify);
    if (m_status & ssHidden)
        return;
    std::string t = numberText(value, m_separator);
    setText(t.c_str(), flag, art);
}

Qor::mBitmap* CNumSprite::createMyBitmap(Qor::mSize<short> const& canvasSize) const
{
    // The sizes come from the layout: a canvas larger than any display is refused.
    constexpr short kLargest = 4096;
    if (canvasSize.width < 0 || canvasSize.height < 0 || canvasSize.width > kLargest || canvasSize.height > kLargest)
        return nullptr;
    std::vector<unsigned char> plane(size_t(canvasSize.width) * size_t(canvasSize.height), (m_colour >> 24) ? 255 : 0);
    auto* alpha = new Qor::mAlphaMap(canvasSize, plane.data());
    Qor::mBitmap* b = nullptr;
    try {
        b = Qor::mBitmap::create(canvasSize, Qor::mBitmap::pf16Bit, nullptr, nullptr, alpha);
    } catch (Qor::mError const&) {
        b = nullptr;
    }
    alpha->release();
    return b;
}

void CNumSprite::Hide(bool hide)
{
    if (hide) {
        releaseForHide();
    } else if (returnFromHide()) {
        newCanvas(0);
        setText(m_pText, false, 0);
    }
}

void CNumSprite::Reload(char art, int rez)
{
    msize<short> want = GetSize(art);
    // Redraws only when the size for this letter differs from the canvas; the place is reloaded
    // either way.
    if (bitmap && (bitmap->getSize().width != want.width || bitmap->getSize().height != want.height)) {
        newCanvas(art);
        setText(m_pText, false, art);
    }
    reloadPlace(art, rez);
}

} // namespace slotsClientNS
