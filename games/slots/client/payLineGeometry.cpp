// Pay-line geometry: the reel grid, the row shapes of the lines, the
// polylines of the standard line set and of the machines drawn apart, and
// where a segment crosses a box.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "payLines.h"
#include "reelGeometry.h"

namespace slotsClientNS {

// ---- The reel grid.

payLinesLayout::payLinesLayout(SlotsSession const& session, int size, int machine)
    : owner(session), nSize(size), nMachine(machine)
{
    // Sizes 0, 1 and 2 stand for the art letters '6', '8' and '1', the reverse of the choice in
    // recreatePayLineDisplay. Any other size is treated as 0.
    constexpr char letters[3] = {'6', '8', '1'};
    constexpr int sizes[3] = {1, 2, 4};
    int k = size >= 0 && size <= 2 ? size : 0;
    mpoint<short> first, second;
    msize<short> window, other;
    // Two reels are needed, because the pitch is the distance between the first two. If either
    // window can't be had, none of the grid fields below is assigned.
    if (!reelWindow(session, 0, letters[k], sizes[k], first, window) ||
        !reelWindow(session, 1, letters[k], sizes[k], second, other))
        return;
    nTop = first.y;
    nLeft = first.x;
    nReelWidth = window.width;
    // The window shows three rows without gaps, so pitch and height are equal. The division drops
    // a remainder: a window 200 high gives rows of 66.
    nRowHeight = nRowPitch = window.height / 3;
    // Measured from left edge to left edge, so it includes the gap between reels.
    nReelPitch = second.x - first.x;
}

Qor::mRect<short> payLinesLayout::getReelRect(int reel, int row) const
{
    // Reel and row count from 0, with row 0 at the top, as in the row shapes.
    return Qor::mRect<short>(short(reel * nReelPitch + nLeft), short(row * nRowPitch + nTop), short(nReelWidth),
                             short(nRowHeight));
}

int payLinesLayout::getReelRightEdge() const
{
    // The left edge of the last reel plus its width, so one past its last pixel: five reels from
    // 100 with pitch 89 and width 80 end at 536.
    return (reelCount(owner) - 1) * nReelPitch + nLeft + nReelWidth;
}

namespace {

// ---- Row shapes: a screen row (0 top, 1 middle, 2 bottom) for each reel.

constexpr uint8_t straightmiddle[5] = {1, 1, 1, 1, 1}, straighttop[5] = {0, 0, 0, 0, 0},
                  straightbottom[5] = {2, 2, 2, 2, 2}, bigvee[5] = {0, 1, 2, 1, 0}, invertedvee[5] = {2, 1, 0, 1, 2},
                  hatshape[5] = {1, 0, 0, 0, 1}, panshape[5] = {1, 2, 2, 2, 1}, zigshape[5] = {0, 0, 1, 2, 2},
                  zagshape[5] = {2, 2, 1, 0, 0}, mshape[5] = {1, 0, 1, 0, 1}, wshape[5] = {1, 2, 1, 2, 1},
                  topwshape[5] = {0, 1, 0, 1, 0}, botmshape[5] = {2, 1, 2, 1, 2}, sinshape[5] = {1, 0, 1, 2, 1},
                  negsinshape[5] = {1, 2, 1, 0, 1}, dnfldnshape[5] = {0, 1, 1, 1, 2}, upflupshape[5] = {2, 1, 1, 1, 0},
                  flupdnshape[5] = {1, 1, 0, 1, 2}, fldnupshape[5] = {1, 1, 2, 1, 0};

// ---- Line sets. A point names its x as the left end, the right end or a
// reel centre moved by whole spreads, and its y as a tag slot moved by whole
// line widths.
constexpr int8_t L = -1, R = -2;
// L and R are negative so that they can't be mistaken for a reel index. The spreads of such an end
// point are ignored, while its widths still move y.
struct linePoint {
    int8_t reel;    // L, R or 0-4
    int8_t spreads; // times m_spread added to the reel centre
    int8_t slot;    // tag slot 0-8
    int8_t widths;  // times m_lineWidth added to the slot's y
};
// Five points are the most a line can have here, and SetLineDef refuses a larger count.
struct lineSpec {
    int count;
    linePoint pt[5];
};

constexpr lineSpec kStandard[15] = {
    {2, {{L, 0, 4, 0}, {R, 0, 4, 0}}},
    {2, {{L, 0, 2, 0}, {R, 0, 2, 0}}},
    {2, {{L, 0, 6, 0}, {R, 0, 6, 0}}},
    {3, {{L, 0, 0, 0}, {2, 0, 7, 0}, {R, 0, 0, 0}}},
    {3, {{L, 0, 8, 0}, {2, 0, 1, 0}, {R, 0, 8, 0}}},
    {4, {{L, 0, 5, 0}, {1, 1, 1, 0}, {3, -1, 1, 0}, {R, 0, 5, 0}}},
    {4, {{L, 0, 3, 0}, {1, 1, 7, 0}, {3, -1, 7, 0}, {R, 0, 3, 0}}},
    {4, {{L, 0, 1, 0}, {1, -1, 1, 0}, {3, 1, 7, 0}, {R, 0, 7, 0}}},
    {4, {{L, 0, 7, 0}, {1, -1, 7, 0}, {3, 1, 1, 0}, {R, 0, 1, 0}}},
    {4, {{L, 0, 5, 0}, {1, 0, 1, 0}, {3, 0, 7, 0}, {R, 0, 3, 0}}},
    {4, {{L, 0, 3, 0}, {1, 0, 7, 0}, {3, 0, 1, 0}, {R, 0, 5, 0}}},
    {4, {{L, 0, 1, 0}, {1, 0, 4, 0}, {3, 0, 4, 0}, {R, 0, 7, 0}}},
    {4, {{L, 0, 7, 0}, {1, 0, 4, 0}, {3, 0, 4, 0}, {R, 0, 1, 0}}},
    {5, {{L, 0, 3, 0}, {1, 0, 3, 0}, {2, 0, 1, 0}, {3, 0, 4, 0}, {R, 0, 8, 0}}},
    {5, {{L, 0, 5, 0}, {1, 0, 5, 0}, {2, 0, 7, 0}, {3, 0, 4, 0}, {R, 0, 0, 0}}},
};

// Lines 4 and 5 of the nine-line machines whose V bends before the middle reel.
constexpr lineSpec kEarlyVee[2] = {
    {3, {{L, 0, 0, 0}, {2, -1, 7, 0}, {R, 0, 0, 0}}},
    {3, {{L, 0, 8, 0}, {2, -1, 1, 0}, {R, 0, 8, 0}}},
};

// These lines bend only at reels 1 and 2. That fits this machine's centre table, whose fifth
// column is just a 0 filler.
constexpr lineSpec kLines2046[6] = {
    {4, {{L, 0, 0, 0}, {1, 0, 4, -1}, {2, 0, 4, -1}, {R, 0, 8, 0}}},
    {4, {{L, 0, 8, 0}, {1, 1, 4, 1}, {2, 1, 4, 1}, {R, 0, 0, 0}}},
    {4, {{L, 0, 1, 0}, {1, -1, 4, 0}, {2, 0, 1, 0}, {R, 0, 5, 0}}},
    {4, {{L, 0, 7, 0}, {1, 1, 4, 0}, {2, 0, 7, 0}, {R, 0, 3, 0}}},
    {4, {{L, 0, 5, 0}, {1, -1, 1, 0}, {2, -1, 4, 0}, {R, 0, 1, 0}}},
    {4, {{L, 0, 3, 0}, {1, -1, 7, 0}, {2, 1, 4, 0}, {R, 0, 7, 0}}},
};

constexpr lineSpec kLines2048[4] = {
    {4, {{L, 0, 1, 0}, {1, -1, 1, 0}, {3, -1, 7, 0}, {R, 0, 7, 0}}},
    {4, {{L, 0, 7, 0}, {1, -1, 7, 0}, {3, -1, 1, 0}, {R, 0, 1, 0}}},
    {5, {{L, 0, 3, 0}, {1, 1, 7, 0}, {2, 1, 4, 0}, {3, 1, 7, 0}, {R, 0, 3, 0}}},
    {5, {{L, 0, 5, 0}, {1, 1, 1, 0}, {2, 1, 4, 0}, {3, 1, 1, 0}, {R, 0, 5, 0}}},
};

// A whole set of nine, with no line taken from kStandard. The widths matter here: {1, 0, 4, -4} is
// the centre of reel 1, four line widths above slot 4.
constexpr lineSpec kLines3015[9] = {
    {2, {{L, 0, 4, 0}, {R, 0, 4, 0}}},
    {2, {{L, 0, 3, 0}, {R, 0, 3, 0}}},
    {2, {{L, 0, 5, 0}, {R, 0, 5, 0}}},
    {3, {{L, 0, 1, 0}, {2, 0, 6, 0}, {R, 0, 1, 0}}},
    {3, {{L, 0, 7, 0}, {2, 0, 2, 0}, {R, 0, 7, 0}}},
    {4, {{L, 0, 2, 0}, {1, 0, 2, 0}, {3, 0, 6, 0}, {R, 0, 6, 0}}},
    {4, {{L, 0, 6, 0}, {1, 0, 6, 0}, {3, 0, 2, 0}, {R, 0, 2, 0}}},
    {5, {{L, 0, 0, 0}, {1, 0, 4, -4}, {2, 0, 2, -2}, {3, 0, 4, -4}, {R, 0, 0, 0}}},
    {5, {{L, 0, 8, 0}, {1, 0, 4, 4}, {2, 0, 6, 2}, {3, 0, 4, 4}, {R, 0, 8, 0}}},
};

// The lines of a machine, in order.
std::vector<lineSpec> lineSet(int machine)
{
    auto standard = [](int from, int to) { return std::vector<lineSpec>(kStandard + from, kStandard + to); };
    std::vector<lineSpec> lines;
    // Each machine listed here ends up with nine lines, for instance 3 + 2 + 4 in the first group;
    // the rest get all fifteen.
    switch (machine) {
    case 2045:
    case 2047:
    case 2049:
    case 2050:
        lines = standard(0, 3);
        lines.insert(lines.end(), kEarlyVee, kEarlyVee + 2);
        lines.insert(lines.end(), kStandard + 5, kStandard + 9);
        break;
    case 2046:
        lines = standard(0, 3);
        lines.insert(lines.end(), kLines2046, kLines2046 + 6);
        break;
    case 2048:
        lines = standard(0, 3);
        lines.insert(lines.end(), kEarlyVee, kEarlyVee + 2);
        lines.insert(lines.end(), kLines2048, kLines2048 + 4);
        break;
    case 3015:
    case 3016:
        lines.assign(kLines3015, kLines3015 + 9);
        break;
    default:
        lines = standard(0, 15);
    }
    return lines;
}

// Reel centres (screen x) of the machines whose art places them apart.
struct centreRow {
    // Unused places hold 0, which the search in buildLines skips, so a machine number 0 can't
    // match a filler.
    int machines[3];
    short x[3][5];
};
// Each row has one set of five centres per size, in the order 0, 1, 2.
constexpr centreRow kCentres[] = {
    {{2045, 2047, 0}, {{141, 230, 319, 408, 497}, {178, 289, 400, 511, 622}, {229, 370, 511, 652, 793}}},
    {{2046, 0, 0}, {{169, 241, 313, 385, 0}, {210, 301, 392, 483, 0}, {268, 384, 500, 616, 0}}},
    {{2048, 2049, 2050}, {{141, 230, 319, 408, 497}, {192, 296, 400, 504, 608}, {245, 378, 511, 644, 777}}},
};

} // namespace

// ---- The layer's shapes, reel centres and lines.

void payLinesLayer::buildLines(int machine, int tagHeight)
{
    uint8_t const* common[5] = {straightmiddle, straighttop, straightbottom, bigvee, invertedvee};
    uint8_t const* late[6] = {sinshape, negsinshape, dnfldnshape, upflupshape, flupdnshape, fldnupshape};
    uint8_t const* const middle2048[4] = {zigshape, zagshape, mshape, wshape};
    uint8_t const* const middle3015[4] = {zigshape, zagshape, topwshape, botmshape};
    uint8_t const* const middle[4] = {hatshape, panshape, zigshape, zagshape};
    uint8_t const* const* mid = machine == 2048                        ? middle2048
                                : (machine == 3015 || machine == 3016) ? middle3015
                                                                       : middle;
    for (int i = 0; i < 5; ++i)
        m_aShape[i] = common[i];
    for (int i = 0; i < 4; ++i)
        m_aShape[5 + i] = mid[i];
    for (int i = 0; i < 6; ++i)
        m_aShape[10 + i] = late[i];

    int k = m_pLayout->nSize >= 0 && m_pLayout->nSize <= 2 ? m_pLayout->nSize : 0;
    bool apart = false;
    for (centreRow const& row : kCentres)
        for (int m : row.machines)
            if (m != 0 && m == machine) {
                apart = true;
                // The table is in screen coordinates; taking off m_originX makes the centres
                // relative to the layer.
                for (int r = 0; r < 5; ++r)
                    m_aReelX[r] = row.x[k][r] - m_originX;
            }
    if (!apart)
        for (int r = 0; r < 5; ++r)
            m_aReelX[r] = r * m_pLayout->nReelPitch + m_pLayout->nLeft + m_pLayout->nReelWidth / 2 - m_originX;

    short W = size.width;
    std::vector<short> data;
    for (lineSpec const& spec : lineSet(machine)) {
        data.push_back(short(spec.count));
        for (int j = 0; j < spec.count; ++j) {
            linePoint const& p = spec.pt[j];
            // End points sit on the layer's own edges, 0 and its width. Inner points may be moved
            // off the reel centre: with a centre of 200 and a spread of 10, one spread back gives
            // 190.
            short x = p.reel == L ? short(0) : p.reel == R ? W : short(m_aReelX[p.reel] + p.spreads * m_spread);
            short y = short(m_aTagY[p.slot] + (tagHeight - m_lineWidth) / 2 + p.widths * m_lineWidth);
            data.push_back(x);
            data.push_back(y);
        }
    }
    // The shorts are a flat list, each line being its point count followed by that many x and y
    // pairs, which is the form SetLineDef reads.
    SetLineDef(data.data(), data.size());
}

void payLinesLayer::SetLineDef(short const* data, unsigned long count)
{
    // Clears the counts first, so lines the data doesn't reach have no points.
    for (tag_lineDef& l : m_aLines)
        l.count = 0;
    unsigned long at = 0;
    for (int line = 0; line < kMaxPayLines && at < count; ++line) {
        int n = data[at++];
        // Stops at a count outside 0 to 5 or one that needs more values than are left; the lines
        // read so far stay. The negative test must come first, as n is converted to unsigned after
        // it.
        if (n < 0 || n > 5 || at + 2 * unsigned(n) > count)
            break;
        m_aLines[line].count = n;
        for (int j = 0; j < n; ++j, at += 2)
            m_aLines[line].pt[j] = mpoint<short>(data[at], data[at + 1]);
    }
}

// ---- Segment and box.

int payLinesLayer::rectIntersect(Qor::mPoint<short> p, Qor::mPoint<short> q, Qor::mRect<short> const& r,
                                 Qor::mPoint<short>& first, Qor::mPoint<short>& second)
{
    // Puts the left end first, or the upper one on a vertical segment. The results follow this
    // order, not the order in which the caller gave the points.
    if (p.x > q.x || (p.x == q.x && p.y > q.y))
        std::swap(p, q);
    // Right and bottom are the last pixels inside: x 10 with width 5 covers 10 to 14.
    int left = r.x, top = r.y, right = r.x + r.width - 1, bottom = r.y + r.height - 1;
    auto inside = [&](Qor::mPoint<short> a) { return a.x >= left && a.x <= right && a.y >= top && a.y <= bottom; };
    bool pIn = inside(p), qIn = inside(q);
    // A segment wholly inside crosses no edge and gives 0, the same answer as a miss.
    if (pIn && qIn)
        return 0;
    std::vector<Qor::mPoint<short>> found;
    auto add = [&](int x, int y) {
        Qor::mPoint<short> c{short(x), short(y)};
        // A segment through a corner meets two edges at one point, which must count once.
        for (auto const& f : found)
            if (f == c)
                return;
        found.push_back(c);
    };
    int ylo = std::min(p.y, q.y), yhi = std::max(p.y, q.y);
    auto round = [](float v) { return int(std::trunc(v + 0.5f)); };
    // Vertical and horizontal segments are handled apart, because the general case divides by the
    // x difference and by the slope, and one of them would be 0.
    if (p.x == q.x) {
        if (p.x >= left && p.x <= right)
            for (int y : {top, bottom})
                if (y >= ylo && y <= yhi)
                    add(p.x, y);
    } else if (p.y == q.y) {
        if (p.y >= top && p.y <= bottom)
            for (int x : {left, right})
                if (x >= p.x && x <= q.x)
                    add(x, p.y);
    } else {
        float m = float(q.y - p.y) / float(q.x - p.x);
        float b = float(p.y) - m * float(p.x);
        for (int x : {left, right})
            if (x >= p.x && x <= q.x) {
                // Finds y where the segment passes a side edge: from (0,0) to (10,5) the slope is
                // 0.5, so x 4 gives y 2.
                int y = round(m * float(x) + b);
                if (y >= top && y <= bottom)
                    add(x, y);
            }
        for (int y : {top, bottom})
            if (y >= ylo && y <= yhi) {
                int x = round((float(y) - b) / m);
                // Rounding may push x past the segment's end, so it is checked against the ends as
                // well as the box.
                if (x >= left && x <= right && x >= p.x && x <= q.x)
                    add(x, y);
            }
    }
    if (found.empty())
        return 0;
    auto dist = [&](Qor::mPoint<short> a) { return std::abs(a.x - p.x) + std::abs(a.y - p.y); };
    // Along a straight segment this distance grows steadily from p, so sorting puts the crossings
    // in travel order.
    std::sort(found.begin(), found.end(), [&](auto const& a, auto const& c) { return dist(a) < dist(c); });
    first = found.front();
    if (pIn || qIn || found.size() == 1) {
        // With p inside, the crossing wanted is where the segment leaves, the farthest from p;
        // with q inside it is the nearest. One result leaves second untouched.
        if (pIn)
            first = found.back();
        return 1;
    }
    // Entry and exit: a box covering x 10 to 14, crossed from (0,5) to (20,5), gives (10,5) and
    // (14,5).
    second = found.back();
    return 2;
}

} // namespace slotsClientNS
