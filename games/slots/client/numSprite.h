// Number displays drawn from digit pictures: each character of the text is
// mapped to a picture of the sprite's archive, and the pictures are copied
// side by side into a canvas the sprite shows.
#pragma once

#include <cstdint>
#include <string>

#include "slotSprite.h"

namespace slotsClientNS {

class CSlotSuitcase;

class CNumSprite : public CSlotSprite {
public:
    CNumSprite(SlotsSession& session, tag_SLOTS_NUMSPRITEINFO const& info);
    ~CNumSprite() override;

    msize<short> GetSize(char art) const;
    void SetCharmap(int first, int last, int entry);
    void SetCharmap2(unsigned char const* chars, short const* entries);
    void SetSeparator(int entry, char ch);
    bool GetDigitBitmap(CSlotSuitcase& archive, char ch, Qor::mBitmap** out, mrect<short>& rect, bool cache) const;
    msize<short> GetActualSize(char art) const;
    void setText(char const* text, bool flag, char art);
    void ShowNumber(int value, bool flag, char art, unsigned long justify);
    Qor::mBitmap* createMyBitmap(Qor::mSize<short> const& canvasSize) const;
    void Hide(bool hide) override;
    void Reload(char art, int rez) override;

    char const* text() const { return m_pText; }
    // Whether the last drawing put a character on the canvas: a zero left
    // blank (no NumSpriteShowZero), a justification that draws nothing or a
    // missing digit archive leave it clear.
    bool inked() const { return m_inked; }
    // The text ShowNumber writes for a value.
    static std::string numberText(int value, char separator);

    int16_t m_charMap[256];
    int32_t m_justify = 0;
    int8_t m_spacing = 0;
    int16_t m_nDigits = 0;
    msize<short> m_size[3];
    uint32_t m_colour = 0;
    char* m_pText = nullptr;
    char m_separator = 0;

    // Whether the running session's number displays show a lone 0; not
    // without a session.
    static bool showsZero();

private:
    // A fresh canvas for the letter's size, shown with the colour.
    void newCanvas(char art);
    bool m_inked = false;
};

// A client sprite without behaviour of its own.
class CProgSprite : public CSlotSprite {
public:
    CProgSprite(SlotsSession& session, Qor::mBitmap* picture, tag_SLOTS_SPRITEINFO const& info)
        : CSlotSprite(session, picture, info)
    {
    }
};

// The layout's colour (red in the low byte) as A,R,G,B with full alpha.
uint32_t layoutColour(uint32_t rgb);

} // namespace slotsClientNS
