// The machine's pay-line display: numbered tags beside the reels, the pay
// lines drawn between them, and after a spin the winning line with boxes
// around the symbols that won, or boxes alone. The lines and boxes are one
// overlay layer over the reels; machines that bring their own line, tag and
// value sprites are shown by showing and hiding those instead.
#pragma once

#include <cstdint>

#include <mLayer.h>
#include <mSprite.h>

#include "sessionParts.h"
#include "slotGeometry.h"

namespace slotsClientNS {

constexpr int kMaxPayLines = 25;
constexpr int kTagImages = 51; // 0-8 the tags of lines 1-9, 9 the empty value, 10-50 the values 1-41
constexpr int kMaxTagValue = 41;

// A request for a box around a winning symbol: a first word not 0 asks for one.
struct paybox {
    int32_t show = 0;
    int32_t reserved = 0;
};

// The reel grid in screen coordinates, from the first two reels.
struct SlotsSession;

// The reel grid of the session's reels the lines are drawn over.
struct payLinesLayout {
    payLinesLayout(SlotsSession const& session, int size, int machine);
    Qor::mRect<short> getReelRect(int reel, int row) const;
    int getReelRightEdge() const;

    SlotsSession const& owner;
    int32_t nSize = 0, nMachine = 0, nTop = 0, nRowHeight = 0, nRowPitch = 0, nLeft = 0, nReelWidth = 0, nReelPitch = 0;
};

// One line's polyline in layer coordinates.
struct tag_lineDef {
    int32_t count = 0;
    mpoint<short> pt[5];
};

class payLines;

class payLinesLayer : public Qor::mLayer {
public:
    payLinesLayer(payLines* display, uint32_t layerId, short prio, int lineSize, int machine, payLinesLayout* layout,
                  int tagWidth, int tagHeight, int leftX, int rightX);
    ~payLinesLayer() override;

    void SetLineDef(short const* data, unsigned long count);
    void ShowPayLines(bool const* flags, int n, bool coloured);
    void showWinLine(int line, paybox const* boxes, bool withLine);
    void showBoxes(paybox const* boxes, int line);
    void reposition();

    void setVisible(bool v) override;
    void setPosition(Qor::mPoint<short> p) override;
    void setSize(Qor::mSize<short> s) override;
    void setBounds(Qor::mRect<short> const& r) override;
    int32_t getType() const override;
    void internalUpdate(Qor::mBitmap& target, Qor::mPoint<short> const& origin, Qor::mRect<short> const& area) override;

    // Where segment p-q crosses the inner edges of r: 0 when both ends lie
    // inside, else the number of crossings (at most 1 with one end inside,
    // returned in `first`); with two, `first` is the one nearer the left end.
    static int rectIntersect(Qor::mPoint<short> p, Qor::mPoint<short> q, Qor::mRect<short> const& r,
                             Qor::mPoint<short>& first, Qor::mPoint<short>& second);

    payLines* m_pOwner;
    payLinesLayout* m_pLayout;
    int32_t m_spread;
    int32_t m_lineWidth;
    int32_t m_aTagY[kMaxPayLines] = {};
    int32_t m_aReelX[5] = {};
    bool m_aShown[kMaxPayLines] = {};
    tag_lineDef m_aLines[kMaxPayLines];
    mpoint<short> m_tagCentre;
    int32_t m_tagWidth;
    int32_t m_leftEdge;
    bool m_bColoured = true;
    bool m_bWinMode = false;
    int32_t m_withLine = 0;
    int32_t m_winIndex = 0;
    int8_t m_aBoxRow[5] = {-1, -1, -1, -1, -1};
    uint8_t const* m_aShape[16] = {};
    bool m_aBoxes[5][3] = {};
    int32_t m_originX = 0;
    int32_t m_originY = 0;

private:
    void buildLines(int machine, int tagHeight);
    Qor::mColorSpec lineColour(int image) const;
    void drawLine(Qor::mBitmap& b, Qor::mPoint<short> origin, Qor::mPoint<short> p, Qor::mPoint<short> q);
    void drawRect(Qor::mBitmap& b, Qor::mPoint<short> origin, Qor::mRect<short> r);
    void drawWinLine(Qor::mBitmap& b, Qor::mPoint<short> origin);
    Qor::mRect<short> boxRect(int reel, int row) const;
};

class payLines {
public:
    // The pay-line display of `session`'s machine.
    payLines(SlotsSession& session, uint32_t id, short prio, int lineSize, int machine, char art,
             Qor::mPoint<short> origin);
    ~payLines();
    payLines(payLines const&) = delete;
    payLines& operator=(payLines const&) = delete;

    void CreateTags();
    void setOrigin(Qor::mPoint<short> const& origin);
    void showPayLines(bool const* flags, int n, bool unused);
    void showPayTags(int32_t const* values, int n);
    void showWinLine(int line, paybox const* boxes, bool withLine);
    void showBoxes(paybox const* boxes, int line);
    Qor::mColorSpec getTagColor(int i) const;
    bool hasTagImage(int i) const { return i >= 0 && i < kTagImages && m_aImages[i]; }
    void SetEdge(int lineSize, short const* table);
    // Line i's tag and value sprite: the display's own, or those the
    // machine supplies, found by id (null when missing).
    Qor::mSprite* tagSprite(int line) const;
    Qor::mSprite* valueSprite(int line) const;
    // The session's machine's pay lines (0 without a layout), and the
    // sprites its script supplies for them.
    int lineCount() const;
    PaylineSprites const& supplied() const;
    SlotsSession& owner() const { return m_session; }

    payLinesLayout* m_pLayout = nullptr;
    payLinesLayer* m_pLayer = nullptr;
    Qor::mSprite* m_aTags[kMaxPayLines] = {}; // owned ones only
    Qor::mSprite* m_aValues[kMaxPayLines] = {};
    Qor::mBitmap* m_aImages[kTagImages] = {};
    int m_size = 0;
    int m_machine = 0;
    int32_t m_firstId = 0;
    int16_t m_priority = 0;
    int16_t m_tagWidth = 0, m_tagHeight = 0;
    int16_t m_aTagY[kMaxPayLines] = {};
    int16_t m_leftX = 0, m_margin = 0, m_spacing = 0, m_rightX = 0;
    uint8_t m_aTagSlot[kMaxPayLines] = {};
    int32_t m_valueDX = 0, m_valueDY = 0;
    Qor::mPoint<short> m_origin;
    bool m_bOwnTags = true;
    char m_art = 0;
    bool m_aShown[kMaxPayLines] = {};
    int32_t m_aTagValues[kMaxPayLines] = {};

private:
    SlotsSession& m_session;
    void placeSlots();
    void deleteLayer();
    payLinesLayer* layer();
    void deleteOwnTags();
};

// The running session's pay-line display: null without a session or a
// display.
payLines* payLineDisplay();
// The sprites the running session's machine supplies for it; none without a
// session.
PaylineSprites const& suppliedPaylineSprites();

// The machine's number of pay lines, 0 to 25.
int machineLineCount();
// Shows the machine's own line sprites flagged among the first n.
void ShowPayLineSprites(bool const* flags, int n);
// Rebuilds the display for an art letter (0: current) and display size,
// keeping the lines and tag values shown.
void recreatePayLineDisplay(SlotsSession& session, char art, int rez);
// Places the display at an origin (false without one).
bool setPayLineOrigin(mpoint<short> const& origin);
// Set-up: every line hidden and the supplied sprites forgotten.
void clearPayLineDisplay();
// The display goes (machine teardown).
void deletePayLineDisplay();

} // namespace slotsClientNS
