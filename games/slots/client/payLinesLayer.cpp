// The pay-line layer: lines in their tags' colours, the winning line broken
// by the boxes it enters, and boxes alone.
#include <mLnStyle.h>

#include <algorithm>

#include "payLines.h"
#include "slotSprite.h"

namespace slotsClientNS {

namespace {

constexpr int32_t kPayLineLayerType = 6;
// showBoxes finds the request for row k of a reel at 3 * reel + rowmap[k]. For reel 2, row 0 is
// read from entry 7, row 1 from entry 6 and row 2 from entry 8.
constexpr uint8_t rowmap[3] = {1, 0, 2};
constexpr Qor::mColorSpec kOpaqueBlack(0xFF000000u);
constexpr Qor::mColorSpec kOpaqueWhite(0xFFFFFFFFu);

// A line style pushed for the drawing of one pass, popped and released after.
class penScope {
public:
    penScope(Qor::mBitmap& b, int width, Qor::mColorSpec colour)
        : bitmap(b), style(Qor::mLnStyle::create(Qor::mLnStyle::solid, width, colour, Qor::mLnStyle::copyMode))
    {
        bitmap.pushLnStyle(style);
    }
    ~penScope()
    {
        // The style leaves the bitmap's stack before it is released, so the stack does not keep a
        // style this scope has given up.
        bitmap.popLnStyle();
        style->release();
    }
    // A copy would pop and release the same style a second time.
    penScope(penScope const&) = delete;
    penScope& operator=(penScope const&) = delete;

private:
    Qor::mBitmap& bitmap;
    Qor::mLnStyle* style;
};

} // namespace

// The display's origin and tag positions must be filled in before this runs, since position, size
// and tag offsets are all taken from them.
payLinesLayer::payLinesLayer(payLines* display, uint32_t layerId, short prio, int lineSize, int machine,
                             payLinesLayout* layout, int tagWidth, int tagHeight, int leftX, int rightX)
    : Qor::mLayer(layerId, Qor::mSize<short>(), Qor::mPoint<short>(), prio),
      m_pOwner(display),
      m_pLayout(layout),
      m_spread(lineSize == 2   ? 22
               : lineSize == 1 ? 15
                               : 10),
      m_lineWidth(lineSize + 3),
      m_tagCentre(short(tagWidth / 2), short(tagHeight / 2)),
      m_tagWidth(tagWidth),
      m_leftEdge(leftX)
{
    // Layer coordinates start at the right edge of the left tag column and the top of the first
    // tag. The display's own origin is added to position only, so moving the display leaves the
    // stored lines valid.
    m_originX = tagWidth + leftX;
    m_originY = display->m_aTagY[0];
    Qor::mPoint<short> o = display->m_origin;
    position = Qor::mPoint<short>(short(m_originX + o.x), short(m_originY + o.y));
    // Tag columns in the wrong order leave an empty layer, never a negative one.
    size = Qor::mSize<short>(short(std::max(0, rightX - m_originX)),
                             short(std::max(0, display->m_aTagY[8] + tagHeight - m_originY)));
    // At least nine tags are converted even on a machine with fewer lines, and buildLines runs
    // only after these offsets and the origin are set.
    int slots = std::max(m_pOwner->lineCount(), 9);
    for (int k = 0; k < slots && k < kMaxPayLines; ++k)
        m_aTagY[k] = display->m_aTagY[k] - m_originY;
    buildLines(machine, tagHeight);
}

payLinesLayer::~payLinesLayer()
{
    setParent(nullptr);
}

// Leaves win mode and replaces the whole set of shown lines: a null flags array hides them all,
// and so does an index at or past n for its line.
void payLinesLayer::ShowPayLines(bool const* flags, int n, bool coloured)
{
    if (m_pOwner->supplied().firstLine != 0)
        return;
    m_bWinMode = false;
    m_bColoured = coloured;
    for (int i = 0; i < m_pOwner->lineCount(); ++i)
        m_aShown[i] = flags && i < n && flags[i];
    setDirty();
}

void payLinesLayer::showWinLine(int line, paybox const* boxes, bool withLine)
{
    m_bWinMode = true;
    m_winIndex = line;
    m_withLine = withLine;
    // Boxes from an earlier win or showBoxes call must not survive into this one.
    for (auto& row : m_aBoxes)
        std::fill(std::begin(row), std::end(row), false);
    // Only the first 16 lines can have a shape, which gives the row the line takes on each reel.
    // Without one the line can still be drawn, but with no boxes.
    uint8_t const* shape = line >= 0 && line < 16 ? m_aShape[line] : nullptr;
    for (int r = 0; r < 5; ++r) {
        m_aBoxRow[r] = -1;
        // A line without a shape has no place for its boxes.
        if (boxes && shape && boxes[r].show) {
            // The row is kept twice: m_aBoxRow breaks the line at its boxes, while m_aBoxes serves
            // when boxes are drawn alone.
            m_aBoxRow[r] = int8_t(shape[r]);
            m_aBoxes[r][shape[r]] = true;
        }
    }
    setDirty();
}

// Takes three requests per reel, 15 in all, or null for no boxes. The line number only picks the
// pen colour here, because m_withLine is 0.
void payLinesLayer::showBoxes(paybox const* boxes, int line)
{
    m_bWinMode = true;
    m_withLine = 0;
    m_winIndex = line;
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
            m_aBoxes[r][k] = boxes && boxes[3 * r + rowmap[k]].show;
    setDirty();
}

void payLinesLayer::reposition()
{
    Qor::mPoint<short> o = m_pOwner->m_origin;
    position = Qor::mPoint<short>(short(m_tagWidth + m_leftEdge + o.x), short(m_pOwner->m_aTagY[0] + o.y));
    setDirty();
}

void payLinesLayer::setVisible(bool v)
{
    Qor::mLayer::setVisible(v);
    if (m_pOwner->supplied().firstLine == 0)
        return;
    // Hiding the layer hides each supplied sprite that is found; showing it brings back only those
    // flagged in m_aShown.
    for (int i = 0; i < std::min(m_pOwner->lineCount(), kMaxPayLines); ++i)
        if (CSlotSprite* s = CSlotSprite::Find(m_pOwner->owner(), short(m_pOwner->supplied().firstLine + i)))
            s->setVisible(v && m_aShown[i]);
}

void payLinesLayer::setPosition(Qor::mPoint<short> p)
{
    position = p;
}
void payLinesLayer::setSize(Qor::mSize<short> s)
{
    size = s;
}
void payLinesLayer::setBounds(Qor::mRect<short> const& r)
{
    setPosition(Qor::mPoint<short>(r.x, r.y));
    setSize(Qor::mSize<short>(r.width, r.height));
}
int32_t payLinesLayer::getType() const
{
    return kPayLineLayerType;
}

// ---- Drawing.

Qor::mColorSpec payLinesLayer::lineColour(int image) const
{
    // Only a missing picture falls back to black: a centre pixel of 0 is a
    // transparent colour and draws nothing.
    return m_pOwner->hasTagImage(image) ? m_pOwner->getTagColor(image) : kOpaqueBlack;
}

void payLinesLayer::drawLine(Qor::mBitmap& b, Qor::mPoint<short> origin, Qor::mPoint<short> p, Qor::mPoint<short> q)
{
    short dx = short(origin.x + position.x), dy = short(origin.y + position.y);
    b.setPenPos(Qor::mPoint<short>(short(p.x + dx), short(p.y + dy)));
    b.lineTo(Qor::mPoint<short>(short(q.x + dx), short(q.y + dy)));
}

void payLinesLayer::drawRect(Qor::mBitmap& b, Qor::mPoint<short> origin, Qor::mRect<short> r)
{
    r.x = short(r.x + origin.x + position.x);
    r.y = short(r.y + origin.y + position.y);
    b.drawRect(r, nullptr);
}

// Moves a reel cell into layer coordinates, which drawRect later undoes by adding position. With
// m_originX 60, a cell at x 200 becomes 140 and is drawn at 200 plus the display and bitmap
// origins.
Qor::mRect<short> payLinesLayer::boxRect(int reel, int row) const
{
    Qor::mRect<short> r = m_pLayout->getReelRect(reel, row);
    r.x = short(r.x - m_originX);
    r.y = short(r.y - m_originY);
    return r;
}

void payLinesLayer::internalUpdate(Qor::mBitmap& target, Qor::mPoint<short> const& origin,
                                   Qor::mRect<short> const& area)
{
    // Win mode is tested before the supplied sprites, so winning lines and boxes are drawn here
    // even on machines that bring their own line sprites.
    if (m_bWinMode) {
        drawWinLine(target, origin);
        return;
    }
    if (m_pOwner->supplied().firstLine != 0)
        return;
    int lines = std::min(m_pOwner->lineCount(), kMaxPayLines);
    short dx = short(origin.x + position.x), dy = short(origin.y + position.y);
    for (int i = 0; i < lines; ++i) {
        if (!m_aShown[i])
            continue;
        // Tag colours repeat every nine lines, so index 9 takes the colour of image 0. The pen
        // lives for one pass of the loop and is popped before the next line's is pushed.
        penScope pen(target, m_lineWidth, m_bColoured ? lineColour(i % 9) : kOpaqueWhite);
        tag_lineDef const& l = m_aLines[i];
        for (int j = 0; j + 1 < l.count; ++j) {
            int x0 = l.pt[j].x + dx, x1 = l.pt[j + 1].x + dx, y0 = l.pt[j].y + dy, y1 = l.pt[j + 1].y + dy;
            // A segment is skipped when its bounding box misses the area being redrawn; both are
            // compared in bitmap coordinates.
            bool across = std::max(x0, x1) >= area.x && std::min(x0, x1) < area.x + area.width;
            bool down = std::max(y0, y1) >= area.y && std::min(y0, y1) < area.y + area.height;
            if (across && down)
                drawLine(target, origin, l.pt[j].qor(), l.pt[j + 1].qor());
        }
    }
}

void payLinesLayer::drawWinLine(Qor::mBitmap& b, Qor::mPoint<short> origin)
{
    penScope pen(b, m_lineWidth, lineColour(m_winIndex));
    if (!m_withLine) {
        for (int reel = 0; reel < 5; ++reel)
            for (int row = 0; row < 3; ++row)
                if (m_aBoxes[reel][row])
                    drawRect(b, origin, boxRect(reel, row));
        return;
    }
    if (m_winIndex < 0 || m_winIndex >= kMaxPayLines)
        return;
    tag_lineDef const& l = m_aLines[m_winIndex];
    if (l.count < 1)
        return;
    // P is where the undrawn rest of the line begins, and r is the next reel to look at. Both
    // carry over from segment to segment, so no reel's box is drawn twice.
    Qor::mPoint<short> P = l.pt[0].qor(), a, c;
    int r = 0;
    for (int j = 1; j < l.count; ++j) {
        Qor::mPoint<short> Q = l.pt[j].qor();
        bool entered = false;
        // Takes the reels whose left edge lies before the segment's end. With edges at 20, 120 and
        // 220 and Q.x at 150, the first two are handled now and the third waits for a later
        // segment.
        for (; r < 5 && r * m_pLayout->nReelPitch + m_pLayout->nLeft - m_originX < Q.x; ++r) {
            if (m_aBoxRow[r] < 0)
                continue;
            Qor::mRect<short> box = boxRect(r, m_aBoxRow[r]);
            int n = rectIntersect(P, Q, box, a, c);
            drawRect(b, origin, box);
            // The segment passes right through the box: it is drawn up to the near edge and
            // resumes from the far one, leaving the symbol uncovered.
            if (n == 2) {
                drawLine(b, origin, P, a);
                P = c;
            } else if (n == 1) {
                // The bend lies in the box: the line goes on where the next segment leaves it.
                drawLine(b, origin, P, a);
                // If the line ends in the box, or the next segment does not cross its edge, the
                // line goes on from the bend itself.
                Qor::mPoint<short> out = Q, unused;
                if (j + 1 < l.count)
                    rectIntersect(Q, l.pt[j + 1].qor(), box, out, unused);
                P = out;
                entered = true;
                // The break skips the loop's own increment, so the finished reel is stepped over
                // here.
                ++r;
                break;
            }
        }
        if (!entered) {
            drawLine(b, origin, P, Q);
            P = Q;
        }
    }
}

} // namespace slotsClientNS
