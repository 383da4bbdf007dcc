// Drawing primitives: pixels, straight and general lines, rectangles,
// circles, polygons and bevelled frames, checked as pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "gfxTestKit.h"
#include "mColor.h"
#include "mLnStyle.h"

namespace gfxDraw_test_unit {

using namespace gfxtest;
using Qor::mColorSpec;
using Qor::mLnStyle;

namespace {

constexpr auto F8 = mBitmap::pf8Bit;
constexpr auto F16 = mBitmap::pf16Bit;
constexpr auto F32 = mBitmap::pf32Bit;
constexpr std::uint32_t W = 0xFFFFFFFFu;
constexpr std::uint32_t K = 0xFF000000u;

// The bitmap as rows of characters: '.' for `background`, the mapped
// character for known values, '?' for anything else.
std::vector<std::string> picture(mBitmap const* b, std::uint32_t background,
                                 std::map<std::uint32_t, char> const& chars = {{W, '#'}})
{
    std::vector<std::string> rows;
    for (int y = 0; y < b->getSize().height; y++) {
        std::string r;
        for (int x = 0; x < b->getSize().width; x++) {
            std::uint32_t v = px(b, x, y);
            auto it = chars.find(v);
            r += v == background ? '.' : it != chars.end() ? it->second : '?';
        }
        rows.push_back(r);
    }
    return rows;
}

void useStyle(mBitmap* b, mLnStyle::style s, int width, std::uint32_t colour)
{
    mLnStyle* l = mLnStyle::create(s, width, mColorSpec(colour), mLnStyle::copyMode);
    b->setLnStyle(l);
    l->release();
}

} // namespace

TEST(GfxLines, HorizontalAndVertical)
{
    bool const* dotted = mLnStyle::pattern(mLnStyle::dotted);
    struct Case {
        char const* what;
        bool vertical;
        int at, p0, p1, width;
        bool const* pattern;
        mRect<short> clip;
        std::vector<std::string> expect;
    };
    mRect<short> none;
    std::vector<Case> cases = {
        {"empty",
         false,
         2,
         10,
         10,
         1,
         nullptr,
         none,
         {"................", "................", "................", "................", "................"}},
        {"end excluded",
         false,
         2,
         10,
         12,
         1,
         nullptr,
         none,
         {"................", "................", "..........##....", "................", "................"}},
        {"width 3",
         false,
         2,
         1,
         4,
         3,
         nullptr,
         none,
         {"................", ".###............", ".###............", ".###............", "................"}},
        {"width 2",
         false,
         2,
         1,
         4,
         2,
         nullptr,
         none,
         {"................", ".###............", ".###............", "................", "................"}},
        {"dotted from the clip edge keeps the phase",
         false,
         2,
         0,
         10,
         1,
         dotted,
         mRect<short>(3, 0, 13, 5),
         {"................", "................", "....##..##......", "................", "................"}},
        {"dotted unclipped",
         false,
         2,
         0,
         10,
         1,
         dotted,
         none,
         {"................", "................", "##..##..##......", "................", "................"}},
        {"leftward from beyond the right edge",
         false,
         2,
         20,
         5,
         1,
         dotted,
         none,
         {"................", "................", ".......##..##..#", "................", "................"}},
        {"leftward past the left clip edge covers it",
         false,
         2,
         8,
         0,
         1,
         nullptr,
         mRect<short>(3, 0, 13, 5),
         {"................", "................", "...######.......", "................", "................"}},
        {"vertical",
         true,
         5,
         0,
         3,
         1,
         nullptr,
         none,
         {".....#..........", ".....#..........", ".....#..........", "................", "................"}},
        {"vertical width 2, upward",
         true,
         5,
         4,
         1,
         2,
         nullptr,
         none,
         {"................", "................", "....##..........", "....##..........", "....##.........."}},
        {"thickness clipped",
         false,
         0,
         2,
         5,
         5,
         nullptr,
         none,
         {"..###...........", "..###...........", "..###...........", "................", "................"}},
    };
    for (Case const& c : cases) {
        Hold b(filled(F32, 16, 5, K));
        b->setClip(c.clip);
        if (c.vertical)
            b->vLine(c.at, c.p0, c.p1, mColorSpec(W), c.width, c.pattern);
        else
            b->hLine(c.at, c.p0, c.p1, mColorSpec(W), c.width, c.pattern);
        EXPECT_EQ(picture(b, K), c.expect) << c.what;
        EXPECT_EQ(b->getLockCount(), 0);
    }
}

TEST(GfxLines, TranslucentStraightLinesBlend)
{
    // 16-bit: P on 5-bit channels, stored opaque; the plane takes Q.
    Hold b(filled(F16, 3, 1, 0x6585, 255));
    setPlane(b, 2, 0, 200);
    b->hLine(0, 1, 3, mColorSpec(0x641080F0u), 1, nullptr);
    EXPECT_EQ(px(b, 0, 0), 0x6585u);
    EXPECT_EQ(px(b, 1, 0), 0x41AEu);
    EXPECT_EQ(px(b, 2, 0), 0x316Eu);
    EXPECT_EQ(plane(b, 2, 0), 222);

    // 32-bit with alpha: P where A is 255, else Q with the new A.
    Hold c(filled(F32, 2, 1, 0xFFC86428u, 1));
    static_cast<std::uint32_t*>(c->getData())[1] = 0xC8C86428u;
    c->hLine(0, 0, 2, mColorSpec(0x641080F0u), 1, nullptr);
    EXPECT_EQ(px(c, 0, 0), 0xFF806E76u);
    EXPECT_EQ(px(c, 1, 0), 0xDE656170u);
}

TEST(GfxLines, GeneralLinesAreAntiAliasedWithoutTheEndPoint)
{
    std::map<std::uint32_t, char> chars = {{W, '#'}, {0xFF7E7E7Eu, '+'}};
    struct Case {
        mPoint<short> from, to;
        mLnStyle::style style;
        std::vector<std::string> expect;
    };
    std::vector<Case> cases = {
        {{0, 0}, {4, 4}, mLnStyle::solid, {"#.....", ".#....", "..#...", "...#..", "......", "......"}},
        {{0, 0}, {4, 2}, mLnStyle::solid, {"#+....", ".+#+..", "...+..", "......", "......", "......"}},
        // Steep lines run from the end with the smaller y: here the pen's
        // own start (2, 5) is the end left out.
        {{2, 5}, {0, 1}, mLnStyle::solid, {"......", "#.....", "++....", ".#....", ".++...", "......"}},
        {{0, 0}, {5, 5}, mLnStyle::dashed, {"#.....", ".#....", "..#...", "...#..", "......", "......"}},
        {{0, 5}, {0, 0}, mLnStyle::solid, {"......", "#.....", "#.....", "#.....", "#.....", "#....."}},
    };
    for (Case const& c : cases) {
        Hold b(filled(F32, 6, 6, K));
        useStyle(b, c.style, 1, W);
        b->drawLine(c.from, c.to);
        EXPECT_EQ(picture(b, K, chars), c.expect) << c.from.x << "," << c.from.y << " " << c.to.x << "," << c.to.y;
        EXPECT_EQ(b->getPenPos(), c.to);
        EXPECT_EQ(b->getFinePenX(), c.to.x * 65536);
        EXPECT_EQ(b->getLockCount(), 0);
    }

    // A line through negative coordinates keeps its coverages within 0-255:
    // x = -0.5 covers column 0 by half.
    Hold n(filled(F32, 4, 4, K));
    useStyle(n, mLnStyle::solid, 1, W);
    n->drawLine(mPoint<short>(-1, 0), mPoint<short>(1, 4));
    EXPECT_EQ(px(n, 0, 1), 0xFF7E7E7Eu);
    EXPECT_EQ(px(n, 0, 2), W);

    // Without a line style: opaque black, width 1, solid.
    Hold w(filled(F16, 4, 4, 0x7FFF));
    w->drawLine(mPoint<short>(0, 0), mPoint<short>(3, 3));
    EXPECT_EQ(px(w, 1, 1), 0u);
    EXPECT_EQ(px(w, 3, 3), 0x7FFFu);
}

TEST(GfxShapes, RectangleRings)
{
    Hold b(filled(F32, 12, 12, K));
    useStyle(b, mLnStyle::solid, 2, W);
    mColorSpec fillColour(0xFF00FF00u);
    b->drawRect(mRect<short>(1, 1, 10, 10), &fillColour);
    std::vector<std::string> expect = {
        "............", ".##########.", ".##########.", ".##gggggg##.", ".##gggggg##.", ".##gggggg##.",
        ".##gggggg##.", ".##gggggg##.", ".##gggggg##.", ".##########.", ".##########.", "............",
    };
    EXPECT_EQ(picture(b, K, {{W, '#'}, {0xFF00FF00u, 'g'}}), expect);

    // No fill, and a fill colour with alpha 0, leave the inside alone.
    Hold c(filled(F32, 12, 12, K));
    useStyle(c, mLnStyle::solid, 2, W);
    mColorSpec clear(0x0000FF00u);
    c->drawRect(mRect<short>(1, 1, 10, 10), &clear);
    EXPECT_EQ(px(c, 3, 3), K);
    EXPECT_EQ(px(c, 2, 2), W);
}

TEST(GfxShapes, CircleOfRadiusThree)
{
    Hold b(filled(F16, 8, 8, 0));
    useStyle(b, mLnStyle::solid, 1, W);
    b->ellipse(mRect<short>(0, 0, 8, 8), nullptr);
    std::vector<std::string> outline = {
        "........", "...###..", "..#...#.", ".#.....#", ".#.....#", ".#.....#", "..#...#.", "...###..",
    };
    EXPECT_EQ(picture(b, 0, {{0x7FFF, '#'}}), outline);

    // With a fill the spans of each step are drawn before its dots, so the
    // later span on row 1 (and row 7) covers the dot drawn at x = 0.
    Hold f(filled(F16, 8, 8, 0));
    useStyle(f, mLnStyle::solid, 1, W);
    mColorSpec fillColour(0xFF00FF00u);
    f->ellipse(mRect<short>(0, 0, 8, 8), &fillColour);
    std::vector<std::string> filledCircle = {
        "........", "...#g#..", "..#ggg#.", ".#ggggg#", ".#ggggg#", ".#ggggg#", "..#ggg#.", "...#g#..",
    };
    EXPECT_EQ(picture(f, 0, {{0x7FFF, '#'}, {0x03E0, 'g'}}), filledCircle);
}

TEST(GfxShapes, EllipsesFillInsideTheirRectangle)
{
    for (mRect<short> r : {mRect<short>(1, 2, 14, 6), mRect<short>(3, 1, 6, 14)}) {
        Hold b(filled(F32, 16, 16, K));
        useStyle(b, mLnStyle::solid, 1, W);
        mColorSpec fillColour(0xFF00FF00u);
        b->ellipse(r, &fillColour);
        int cx = r.x + r.width / 2, cy = r.y + r.height / 2;
        EXPECT_EQ(px(b, cx, cy), 0xFF00FF00u);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                if (!r.hasPoint(mPoint<short>(static_cast<short>(x), static_cast<short>(y)))) {
                    ASSERT_EQ(px(b, x, y), K) << x << "," << y;
                }
    }
}

TEST(GfxShapes, CircleDotsInThirtyTwoBitBitmaps)
{
    // The outline is written as a ready value. Without alpha it keeps the
    // value's A of 0; with alpha the dots are opaque, or the circle would be
    // invisible wherever the bitmap is copied with its alpha.
    for (int withAlpha : {0, 1}) {
        Hold b(filled(F32, 8, 8, 0x00000000u, withAlpha));
        useStyle(b, mLnStyle::solid, 1, 0xFF123456u);
        b->ellipse(mRect<short>(0, 0, 8, 8), nullptr);
        EXPECT_EQ(px(b, 4, 1), withAlpha ? 0xFF123456u : 0x00123456u);
        EXPECT_EQ(px(b, 4, 4), 0u);

        // Pen dots given a colour blend it: W over an opaque pixel.
        Hold d(filled(F32, 3, 3, 0xFF000000u, withAlpha));
        d->plotPixel(1, 1, 0x80FFFFFFu, 1, 1, nullptr, 0);
        EXPECT_EQ(px(d, 1, 1), 0xFF7F7F7Fu);
        EXPECT_EQ(px(d, 0, 1), 0xFF000000u);
    }
}

TEST(GfxLines, AntiAliasedEdgesOverAThirtyTwoBitBitmapWithoutAlpha)
{
    // A bitmap without alpha counts as opaque whatever its A bytes hold (the
    // copy kernels leave 0 there): partial dots blend with W against the
    // pixel's colour, not Q against a transparent pixel.
    Hold b(filled(F32, 6, 6, 0x00404040u, 0));
    useStyle(b, mLnStyle::solid, 1, W);
    b->drawLine(mPoint<short>(0, 0), mPoint<short>(4, 2));
    // y = 0.5 on column 1: rows 0 and 1 each covered 127.
    // W: (64 x 128 + 255 x 127) / 256 = 158.
    EXPECT_EQ(px(b, 1, 0), 0xFF9E9E9Eu);
    EXPECT_EQ(px(b, 1, 1), 0xFF9E9E9Eu);
    EXPECT_EQ(px(b, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(px(b, 5, 5), 0x00404040u);

    // With alpha, a pixel of A = 0 takes Q: the colour weighted by the
    // coverage, A = the coverage.
    Hold c(filled(F32, 6, 6, 0x00404040u, 1));
    useStyle(c, mLnStyle::solid, 1, W);
    c->drawLine(mPoint<short>(0, 0), mPoint<short>(4, 2));
    EXPECT_EQ(px(c, 1, 0), 0x7F7E7E7Eu);
}

TEST(GfxShapes, WideAndTallEllipsesByTheirRadii)
{
    // Radii w / 2 - 1 and h / 2 - 1. A wide ellipse takes the floor of each
    // column's half height, a tall one rounds each row's half width; the
    // fill spans exclude their far end and the outline joins the previous
    // column's (row's) end to this one's without its end point.
    struct Case {
        mRect<short> rect;
        short w, h;
        std::vector<std::string> expect;
    };
    std::vector<Case> cases = {
        {mRect<short>(1, 2, 14, 6),
         16,
         10,
         {
             "................",
             "................",
             "................",
             "........#.......",
             "...#####g#####..",
             "..#ggggggggggg..",
             "...#####g#####..",
             "........#.......",
             "................",
             "................",
         }},
        {mRect<short>(3, 1, 6, 14),
         10,
         16,
         {
             "..........",
             "..........",
             "......#...",
             ".....#g#..",
             "......g#..",
             "....#ggg#.",
             "....#ggg#.",
             "....#ggg#.",
             "....#ggg#.",
             "....#ggg#.",
             "....#ggg#.",
             "....#gggg.",
             ".....#g#..",
             ".....#gg..",
             "......#...",
             "..........",
         }},
    };
    for (Case const& c : cases) {
        Hold b(filled(F32, c.w, c.h, K));
        useStyle(b, mLnStyle::solid, 1, W);
        mColorSpec fillColour(0xFF00FF00u);
        b->ellipse(c.rect, &fillColour);
        EXPECT_EQ(picture(b, K, {{W, '#'}, {0xFF00FF00u, 'g'}}), c.expect) << c.rect.width << "x" << c.rect.height;
        EXPECT_EQ(b->getLockCount(), 0);
    }
}

TEST(GfxShapes, BevelRingsOfEveryType)
{
    // Shades of grey 128: 0-2 lighter by 25, 50, 75 %, 3-5 darker.
    std::map<std::uint32_t, char> shades = {{0xFF9F9F9Fu, '0'}, {0xFFBFBFBFu, '1'}, {0xFFDFDFDFu, '2'},
                                            {0xFF606060u, '3'}, {0xFF404040u, '4'}, {0xFF202020u, '5'},
                                            {0xFF00FF00u, 'f'}};
    struct Case {
        mBitmap::frameType type;
        std::vector<std::string> expect;
    };
    std::vector<Case> cases = {
        {mBitmap::sunken,
         {"33333333", "34444442", "34555512", "345ff012", "345ff012", "34500012", "34111112", "32222222"}},
        {mBitmap::raised,
         {"00000000", "01111115", "01222245", "012ff345", "012ff345", "01233345", "01444445", "05555555"}},
        {mBitmap::etched,
         {"44444444", "41111111", "41ffff41", "41ffff41", "41ffff41", "41ffff41", "41444441", "41111111"}},
        {mBitmap::ridged,
         {"11111111", "14444444", "14ffff14", "14ffff14", "14ffff14", "14ffff14", "14111114", "14444444"}},
    };
    for (Case const& c : cases) {
        Hold b(filled(F32, 8, 8, K));
        b->frame3D(mRect<short>(0, 0, 8, 8), mColorSpec(0xFF808080u), c.type, mColorSpec(0xFF00FF00u));
        EXPECT_EQ(picture(b, K, shades), c.expect) << c.type;
        EXPECT_EQ(b->getLnStyle(), nullptr);
    }
}

TEST(GfxShapes, TriangleFillRowsAndClosingEdge)
{
    mPoint<short> tri[3] = {{1, 1}, {7, 1}, {4, 7}};
    mColorSpec fillColour(0xFF00FF00u);
    // An invisible outline (alpha 0) shows the fill alone: rows minY to
    // maxY - 1, crossings truncated.
    Hold b(filled(F32, 9, 9, K));
    useStyle(b, mLnStyle::solid, 1, 0x00FFFFFFu);
    b->drawPoly(3, tri, &fillColour);
    std::vector<std::string> expect = {
        ".........", ".gggggg..", "..ggggg..", "..gggg...", "...ggg...",
        "...gg....", "....g....", ".........", ".........",
    };
    EXPECT_EQ(picture(b, K, {{0xFF00FF00u, 'g'}}), expect);

    // The outline goes back to the first point; the pen is restored.
    Hold c(filled(F32, 9, 9, K));
    useStyle(c, mLnStyle::solid, 1, W);
    c->setPenPos(mPoint<short>(3, 3));
    c->drawPoly(3, tri, nullptr);
    EXPECT_EQ(px(c, 2, 3), W); // on the edge (4, 7) -> (1, 1)
    EXPECT_EQ(px(c, 1, 1), W);
    EXPECT_EQ(c->getPenPos(), mPoint<short>(3, 3));
    EXPECT_EQ(c->getFinePenY(), 3 * 65536);
    c->drawPoly(0, tri, &fillColour);
    EXPECT_EQ(px(c, 4, 4), K);
}

TEST(GfxShapes, ATriangleAsLargeAsTheDisplayFillsRight)
{
    // Compared with a fill from the edges' own equations: every pixel whose
    // centre lies more than a pixel inside is filled, every one more than a
    // pixel outside is not.
    mPoint<short> tri[3] = {{10, 5}, {1020, 300}, {200, 765}};
    mColorSpec fillColour(0xFF00FF00u);
    Hold b(filled(F32, 1024, 768, K));
    useStyle(b, mLnStyle::solid, 1, 0x00FFFFFFu);
    b->drawPoly(3, tri, &fillColour);
    // Signed distance of (x, y) from the edge a -> b, positive inside.
    auto inside = [&](double x, double y) {
        double d = 1e9;
        for (int i = 0; i < 3; i++) {
            mPoint<short> a = tri[i], e = tri[(i + 1) % 3];
            double dx = e.x - a.x, dy = e.y - a.y;
            d = std::min(d, ((x - a.x) * dy - (y - a.y) * dx) / -std::hypot(dx, dy));
        }
        return d;
    };
    int wrong = 0, filledCount = 0;
    for (int y = 0; y < 768; y++)
        for (int x = 0; x < 1024; x++) {
            bool on = px(b, x, y) == 0xFF00FF00u;
            filledCount += on;
            double d = inside(x + 0.5, y + 0.5);
            if ((d > 1.0 && !on) || (d < -1.0 && on))
                wrong++;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(filledCount, 300000);
}

TEST(GfxShapes, BevelledFrames)
{
    // Grey 128: +25 % 159, +50 % 191, +75 % 223, -25 % 96, -50 % 64, -75 % 32.
    std::map<std::uint32_t, char> shades = {{0xFF9F9F9Fu, '0'}, {0xFFBFBFBFu, '1'}, {0xFFDFDFDFu, '2'},
                                            {0xFF606060u, '3'}, {0xFF404040u, '4'}, {0xFF202020u, '5'},
                                            {0xFF00FF00u, 'f'}};
    Hold b(filled(F32, 10, 10, K));
    b->frame3D(mRect<short>(0, 0, 10, 10), mColorSpec(0xFF808080u), mBitmap::raised, mColorSpec(0xFF00FF00u));
    std::vector<std::string> raised = {
        "0000000000", "0111111115", "0122222245", "012ffff345", "012ffff345",
        "012ffff345", "012ffff345", "0123333345", "0144444445", "0555555555",
    };
    EXPECT_EQ(picture(b, K, shades), raised);
    EXPECT_EQ(b->getLnStyle(), nullptr);

    Hold e(filled(F32, 6, 6, K));
    e->frame3D(mRect<short>(0, 0, 6, 6), mColorSpec(0xFF808080u), mBitmap::etched, mColorSpec(0));
    std::vector<std::string> etched = {
        "444444", "411111", "41..41", "41..41", "414441", "411111",
    };
    EXPECT_EQ(picture(e, K, shades), etched);

    Hold n(filled(F32, 4, 4, K));
    n->frame3D(mRect<short>(0, 0, 4, 4), mColorSpec(0xFF808080u), static_cast<mBitmap::frameType>(9),
               mColorSpec(0xFF00FF00u));
    EXPECT_EQ(px(n, 0, 0), 0xFF00FF00u);

    EXPECT_EQ(mBitmap::frame3DInset(mBitmap::sunken).left, 3);
    EXPECT_EQ(mBitmap::frame3DInset(mBitmap::raised).bottom, 3);
    EXPECT_EQ(mBitmap::frame3DInset(mBitmap::ridged).top, 2);
    EXPECT_EQ(mBitmap::frame3DInset(static_cast<mBitmap::frameType>(7)).right, 0);
}

TEST(GfxPixels, SetAndGet)
{
    // 16-bit with a plane: P where the plane is 255, Q elsewhere; alpha 0
    // writes a transparent word and plane 0.
    Hold b(filled(F16, 3, 1, 0x6585, 255));
    setPlane(b, 1, 0, 200);
    b->setPixel(mPoint<short>(0, 0), mColorSpec(0x641080F0u));
    b->setPixel(mPoint<short>(1, 0), mColorSpec(0x641080F0u));
    b->setPixel(mPoint<short>(2, 0), mColorSpec(0x001080F0u));
    EXPECT_EQ(px(b, 0, 0), 0x41AEu);
    EXPECT_EQ(px(b, 1, 0), 0x316Eu);
    EXPECT_EQ(plane(b, 1, 0), 222);
    EXPECT_EQ(px(b, 2, 0), 0x8A1Eu);
    EXPECT_EQ(plane(b, 2, 0), 0);
    EXPECT_EQ(uint32_t(b->getPixel(mPoint<short>(1, 0))), 0xDE635A73u);

    // 8-bit with a plane blends on 8-bit channels and maps without dithering.
    Hold c(filled(F8, 2, 1, 3, 255,
                  palette({0xFF000000u, 0xFFFFFFFFu, 0xFF1080F0u, 0xFFC86428u, 0xFF806E76u, 0xFF656170u})));
    setPlane(c, 1, 0, 200);
    c->setPixel(mPoint<short>(0, 0), mColorSpec(0x641080F0u));
    c->setPixel(mPoint<short>(1, 0), mColorSpec(0x641080F0u));
    EXPECT_EQ(px(c, 0, 0), 4u);
    EXPECT_EQ(px(c, 1, 0), 5u);
    EXPECT_EQ(plane(c, 1, 0), 222);
    EXPECT_EQ(uint32_t(c->getPixel(mPoint<short>(0, 0))), 0xFF806E76u);
    EXPECT_EQ(uint32_t(c->getPixel(mPoint<short>(1, 0))), 0xDE656170u);

    // Outside the clip nothing happens.
    Hold d(filled(F32, 2, 2, K));
    d->setClip(mRect<short>(1, 1, 1, 1));
    d->setPixel(mPoint<short>(0, 0), mColorSpec(W));
    d->setPixel(mPoint<short>(1, 1), mColorSpec(W));
    d->setPixel(mPoint<short>(5, 1), mColorSpec(W));
    EXPECT_EQ(px(d, 0, 0), K);
    EXPECT_EQ(px(d, 1, 1), W);
    EXPECT_EQ(d->getLockCount(), 0);
}

} // namespace gfxDraw_test_unit
