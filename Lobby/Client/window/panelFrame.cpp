/*
 * Works out in plain integers where the pieces of a framed panel go and how many pixels of a
 * progress bar are filled; nothing here draws. buildPanelPieces derives the boxes of a new panel
 * from the image sizes and the style, and repositionPanel later moves only the boxes that exist,
 * using the sizes they already have. Both use placeLines for the thin lines. progressState keeps
 * the last fill and recomputes it through progressFill whenever its value or range is set.
 */
#include "panelFrame.h"

#include <algorithm>

namespace lobbyClientNS {

namespace {

int widthOf(layoutPlace const& p)
{
    return p ? p->w : 0;
}

int heightOf(layoutPlace const& p)
{
    return p ? p->h : 0;
}

// Lines are one pixel thick and lie inside the panel. With W 200, H 100 and h0 20, the right line
// is at x 199, from y 20 for 80 pixels, and the bottom line is at y 99.
void placeLines(panelPieces& p, int W, int H, int h0)
{
    p.lineBottom = layoutBox{0, H - 1, W, 1};
    p.lineRight = layoutBox{W - 1, h0, 1, H - h0};
    p.lineUnderHeader = layoutBox{0, h0, W, 1};
    p.lineLeft = layoutBox{0, h0, 1, H - h0};
}

} // namespace

panelPieces buildPanelPieces(int style, int W, int H, panelImages const& images)
{
    panelPieces p;
    // All six images are required whatever the style, so the code below can dereference every
    // entry of im without testing it.
    for (auto const& img : images.frame)
        if (!img)
            return p;
    auto const& im = images.frame;
    int const h0 = im[0]->h;
    p.header = layoutBox{0, 0, W, h0};
    if (images.headerEnd) {
        int const we = images.headerEnd->w;
        p.headerLeftEnd = layoutBox{0, 0, we, h0};
        p.headerRightEnd = layoutBox{W - we, 0, we, h0};
    }
    if (style == psFull) {
        int const h2 = im[2]->h;
        int const w2 = im[2]->w;
        int const w4 = im[4]->w;
        p.leftEdge = layoutBox{0, h0, im[1]->w, H - h0 - h2};
        p.bottomLeftCorner = layoutBox{0, H - h2, w2, h2};
        p.bottomEdge = layoutBox{w2, H - im[3]->h, W - w2 - w4, im[3]->h};
        p.bottomRightCorner = layoutBox{W - w4, H - im[4]->h, w4, im[4]->h};
        p.rightEdge = layoutBox{W - im[5]->w, h0, im[5]->w, H - h0 - h2};
    } else if (style == psLined) {
        placeLines(p, W, H, h0);
    }
    return p;
}

void repositionPanel(panelPieces& p, int W, int H)
{
    // Edges keep their thickness and corners their size; only positions and lengths follow W and
    // H.
    int const h0 = heightOf(p.header);
    int const w2 = widthOf(p.bottomLeftCorner);
    int const h2 = heightOf(p.bottomLeftCorner);
    int const w4 = widthOf(p.bottomRightCorner);
    int const h4 = heightOf(p.bottomRightCorner);
    if (p.header)
        *p.header = {0, 0, W, h0};
    if (p.headerLeftEnd)
        *p.headerLeftEnd = {0, 0, p.headerLeftEnd->w, h0};
    if (p.headerRightEnd)
        *p.headerRightEnd = {W - p.headerRightEnd->w, 0, p.headerRightEnd->w, h0};
    if (p.leftEdge)
        *p.leftEdge = {0, h0, p.leftEdge->w, H - h0 - h2};
    if (p.bottomLeftCorner)
        *p.bottomLeftCorner = {0, H - h2, w2, h2};
    if (p.bottomEdge)
        *p.bottomEdge = {w2, H - p.bottomEdge->h, W - w2 - w4, p.bottomEdge->h};
    if (p.bottomRightCorner)
        *p.bottomRightCorner = {W - w4, H - h4, w4, h4};
    if (p.rightEdge)
        *p.rightEdge = {W - p.rightEdge->w, h0, p.rightEdge->w, H - h0 - h2};
    // The four lines are created together, so lineBottom stands for all of them. Without this test
    // placeLines would add lines to a panel that has none.
    if (p.lineBottom)
        placeLines(p, W, H, h0);
}

std::uint32_t progressFill(std::uint32_t innerWidth, std::uint32_t value, std::uint32_t range)
{
    std::uint64_t const r = range ? range : 1u;
    // With innerWidth 100 and range 3, value 1 gives 101 / 3 = 33 and value 2 gives 201 / 3 = 67.
    std::uint64_t const f = (std::uint64_t(innerWidth) * value + r / 3) / r;
    // A value past the range (a download longer than announced) fills the
    // bar rather than drawing past its frame.
    return std::uint32_t(std::min<std::uint64_t>(f, innerWidth));
}

progressState::progressState(std::uint32_t innerWidth, std::uint32_t range, std::uint32_t value)
    : inner(innerWidth), full(range ? range : 1u), current(value)
{
    refill();
}

// A new value that lands on the same pixel returns false, which lets the caller skip a redraw.
bool progressState::refill()
{
    std::uint32_t const f = progressFill(inner, current, full);
    bool const changed = f != fill;
    fill = f;
    return changed;
}

bool progressState::setCurrentSize(std::uint32_t value)
{
    current = value;
    return refill();
}

bool progressState::setRange(std::uint32_t range)
{
    full = range ? range : 1u;
    return refill();
}

} // namespace lobbyClientNS
