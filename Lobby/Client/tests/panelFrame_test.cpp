// Framed panel pieces per style, their re-layout, and the progress bar's fill.
#include <gtest/gtest.h>

#include "panelFrame.h"

namespace panelFrame_test_unit {

using namespace lobbyClientNS;

namespace {

// Frame images of six different sizes, so that a wrong index shows.
panelImages frameImages(bool withEnds = true)
{
    panelImages im;
    im.frame = {panelSize{8, 14}, panelSize{4, 10}, panelSize{6, 7},
                panelSize{10, 5}, panelSize{7, 8},  panelSize{3, 10}};
    if (withEnds)
        im.headerEnd = panelSize{9, 14};
    return im;
}

// The header and its ends of a 300 x 200 panel: shared by every style.
panelPieces headerOnly()
{
    panelPieces p;
    p.header = layoutBox{0, 0, 300, 14};
    p.headerLeftEnd = layoutBox{0, 0, 9, 14};
    p.headerRightEnd = layoutBox{291, 0, 9, 14};
    return p;
}

panelPieces fullFrame()
{
    panelPieces p = headerOnly();
    p.leftEdge = layoutBox{0, 14, 4, 179};
    p.bottomLeftCorner = layoutBox{0, 193, 6, 7};
    p.bottomEdge = layoutBox{6, 195, 287, 5};
    p.bottomRightCorner = layoutBox{293, 192, 7, 8};
    p.rightEdge = layoutBox{297, 14, 3, 179};
    return p;
}

panelPieces lined()
{
    panelPieces p = headerOnly();
    p.lineBottom = layoutBox{0, 199, 300, 1};
    p.lineRight = layoutBox{299, 14, 1, 186};
    p.lineUnderHeader = layoutBox{0, 14, 300, 1};
    p.lineLeft = layoutBox{0, 14, 1, 186};
    return p;
}

} // namespace

TEST(PanelFrame, EachStyleGetsItsPieces)
{
    struct row {
        int style;
        panelPieces expected;
    } const rows[] = {
        {psFull, fullFrame()},
        {psHeader, headerOnly()},
        {psLined, lined()},
        {7, headerOnly()},
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(r.style);
        EXPECT_EQ(buildPanelPieces(r.style, 300, 200, frameImages()), r.expected);
    }
}

TEST(PanelFrame, MissingImagesLeaveOutTheirPieces)
{
    // Without the header-end image: everything but the two ends.
    panelPieces noEnds = fullFrame();
    noEnds.headerLeftEnd.reset();
    noEnds.headerRightEnd.reset();
    EXPECT_EQ(buildPanelPieces(psFull, 300, 200, frameImages(false)), noEnds);
    // Without any one of the six frame images: no pieces at all.
    for (std::size_t i = 0; i < 6; ++i) {
        panelImages im = frameImages();
        im.frame[i].reset();
        for (int style : {psFull, psHeader, psLined})
            EXPECT_EQ(buildPanelPieces(style, 300, 200, im), panelPieces{}) << i << " style " << style;
    }
}

TEST(PanelFrame, RepositionFollowsANewSizeAndLeavesAbsentPiecesAbsent)
{
    for (int style : {psFull, psHeader, psLined}) {
        SCOPED_TRACE(style);
        for (bool ends : {true, false}) {
            panelPieces p = buildPanelPieces(style, 300, 200, frameImages(ends));
            repositionPanel(p, 433, 151);
            EXPECT_EQ(p, buildPanelPieces(style, 433, 151, frameImages(ends)));
        }
    }
    panelPieces none;
    repositionPanel(none, 433, 151);
    EXPECT_EQ(none, panelPieces{});
}

TEST(ProgressBar, FillRoundsFromAThirdWithoutOverflow)
{
    struct row {
        std::uint32_t inner, value, range, filled;
    } const rows[] = {
        {194, 500, 1000, 97},
        {194, 0, 1000, 0},
        {194, 1000, 1000, 194},
        {194, 3, 1000, 0}, // 582 + 333 < 1000
        {194, 4, 1000, 1}, // 776 + 333 >= 1000
        {3, 1, 2, 1},      // a half would round up to 2
        {194, 1, 0, 194},  // range 0 acts as 1
        {194, 0, 0, 0},
        {194, 0xFFFFFFFFu, 0xFFFFFFFFu, 194}, // product past 32 bits
        {194, 0x80000000u, 0xFFFFFFFFu, 97},
        {194, 2000, 1000, 194}, // past the range: full, not past the frame
        {194, 0xFFFFFFFFu, 1, 194},
    };
    for (auto const& r : rows)
        EXPECT_EQ(progressFill(r.inner, r.value, r.range), r.filled) << r.inner << " " << r.value << "/" << r.range;
}

TEST(ProgressBar, OnlyAChangedFillNeedsRedrawing)
{
    progressState bar(194, 1000, 500);
    EXPECT_EQ(bar.filled(), 97u);
    EXPECT_FALSE(bar.setCurrentSize(501)); // still 97
    EXPECT_EQ(bar.value(), 501u);
    EXPECT_TRUE(bar.setCurrentSize(510)); // 99
    EXPECT_EQ(bar.filled(), 99u);
    EXPECT_TRUE(bar.setRange(0)); // acts as 1: full
    EXPECT_EQ(bar.range(), 1u);
    EXPECT_EQ(bar.filled(), 194u);
    EXPECT_FALSE(bar.setRange(1));
    EXPECT_FALSE(bar.setCurrentSize(7));

    progressState empty(194, 0, 3);
    EXPECT_EQ(empty.range(), 1u);
    EXPECT_EQ(empty.filled(), 194u);
}

} // namespace panelFrame_test_unit
