// Text displays: a text written with one of the framework's standard fonts
// (chosen per art letter) into a canvas the sprite shows, with an optional
// fill, margin, background picture and rotation, placed in its box or
// centred on the display, between the edge sprites or on the first reel.
#pragma once

#include <string>

#include <mFont.h>

#include "slotSprite.h"

namespace slotsClientNS {

// Alignment flags of a text display.
enum : uint16_t {
    taCentreX = 0x0004,
    taCentreY = 0x0020,
    taMargin = 0x0400,
    taBetweenEdges = 0x0800,
    taOnReel = 0x1000,
};

class CTextSprite : public CSlotSprite {
public:
    CTextSprite(SlotsSession& session, tag_SLOTS_TEXTSPRITEINFO const& info);
    ~CTextSprite() override;

    int GetFontId(char art) const;
    int GetWidth(char art) const;
    void setText(char const* text);
    void setFont(Qor::mFont* font);
    void setRotation(double angle, Qor::mSprite::transformType type);
    // Takes over the caller's reference.
    void setBgBmp(Qor::mBitmap* bitmap);
    virtual void render();
    void Hide(bool hide) override;
    void Reload(char art, int rez) override;
    void setPosition(Qor::mPoint<short> p) override;
    // The text the sprite draws now: none while it is hidden.
    std::string const& shownText() const;

    Qor::mFont* m_pFont = nullptr;
    int16_t m_boxWidth[3] = {};
    int16_t m_fontId[3] = {};
    Qor::mSprite* m_pBackground = nullptr;
    uint32_t m_fillColour = 0xFFFFFFFFu;
    uint32_t m_textColour = 0;
    uint32_t m_textBgColour = 0;
    std::string m_text;
    std::string m_format;
    double m_angle = 0;
    uint16_t m_align = 0;
    bool m_noFill = false;
    int32_t m_transform = 0;

private:
    void renderText(std::string const& text);
    bool m_hiddenText = false;
};

// Writes text into a box of a bitmap: flag 0x20 centres it vertically, 0x40
// puts it at the bottom; 0x2 right, 0x4 centred, else left.
void drawText(Qor::mBitmap& bitmap, char const* text, Qor::mRect<short> const& box, unsigned int flags,
              Qor::mFont* font);

} // namespace slotsClientNS
