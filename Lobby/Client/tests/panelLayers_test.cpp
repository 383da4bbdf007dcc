// Framed panels, title images and the progress bar built from a real
// archive and plugged into a real dialog.
#include <gtest/gtest.h>

#include "mDialog.h"
#include "mError.h"
#include "mSuitCase.h"
#include "panelLayers.h"
#include "clientApp.h"

namespace panelLayers_test_unit {

using namespace lobbyClientNS;
using Qor::mRect;

namespace {

// Frame pictures 0..5 of six sizes; with `ends`, filler 6..11 and the
// header end at 12.
std::string packFrames(std::string const& dir, char const* name, bool ends)
{
    std::string const path = dir + "/" + name;
    // The archive is built picture by picture, so a picture's index is its place in the table
    // below.
    Qor::mSuitCasePacker packer(path.c_str());
    short const sizes[][2] = {{8, 14}, {4, 10}, {6, 7}, {10, 5}, {7, 8}, {3, 10}, {1, 1},
                              {1, 1},  {1, 1},  {1, 1}, {1, 1},  {1, 1}, {9, 14}};
    // A count of 6 stops before the fillers and the header end, so index 12 does not exist in that
    // archive.
    int const count = ends ? 13 : 6;
    for (int i = 0; i < count; ++i) {
        // One colour does for all pictures, since the tests here look only at their sizes.
        auto* b = Qor::mBitmap::create(Qor::mSize<short>(sizes[i][0], sizes[i][1]), Qor::mColorSpec(0xFF204060u),
                                       Qor::mBitmap::pf32Bit, nullptr);
        packer.add(b);
        // Gives up the reference that create returned, once the packer has been handed the bitmap.
        b->release();
    }
    packer.finish();
    return path;
}

// The expected side of the comparison: these sizes must match the table in packFrames, entries 0
// to 5 and 12, or the panel tests compare against the wrong layout.
panelImages frameSizes(bool ends)
{
    panelImages im;
    im.frame = {panelSize{8, 14}, panelSize{4, 10}, panelSize{6, 7},
                panelSize{10, 5}, panelSize{7, 8},  panelSize{3, 10}};
    if (ends)
        im.headerEnd = panelSize{9, 14};
    return im;
}

// Counts the direct children only, by walking the sibling chain from the first one.
int childCount(Qor::mCompLayer& c)
{
    int n = 0;
    for (Qor::mLayer* l = c.getFirstChild(); l; l = l->getNext())
        ++n;
    return n;
}

struct progressDlg : Qor::mDialog {
    progressDlg() : mDialog(30, 0, mRect<short>(0, 0, 300, 120), "progress", 0, Qor::mColorSpec(0xFFC0C0C0u), nullptr)
    {
    }
    // Names mLayer's version outright, so control events go past any handling mDialog has of its
    // own.
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override { return mLayer::handleCtlEvent(ctl, code); }
};

// Lets a test reset the dirty flag, so that a later isDirty() tells whether the call in between
// asked for a redraw.
struct cleanBar : progBar {
    using progBar::progBar;
    void clean() { dirty = false; }
};

// The archives are shared by the whole suite. They are written below app.home, so the app has to
// start first, and they are deleted before it stops.
struct PanelLayers : ::testing::Test {
    static void SetUpTestSuite()
    {
        app.start("qvpanels", "client_tests", true);
        full = new Qor::mSuitCase(packFrames(app.home, "frames.sui", true).c_str());
        noEnds = new Qor::mSuitCase(packFrames(app.home, "noends.sui", false).c_str());
    }
    static void TearDownTestSuite()
    {
        delete full;
        delete noEnds;
        app.stop();
    }
    static clientkit::TestApp app;
    static Qor::mSuitCase* full;
    static Qor::mSuitCase* noEnds;
};
clientkit::TestApp PanelLayers::app;
Qor::mSuitCase* PanelLayers::full = nullptr;
Qor::mSuitCase* PanelLayers::noEnds = nullptr;

} // namespace

TEST_F(PanelLayers, APanelLaysOutItsPiecesAndFollowsItsSize)
{
    struct row {
        int style;
        bool ends;
        // The header with its two ends makes 3. A full frame adds five edges and corners for 8, a
        // lined one four lines for 7, and an archive without ends takes 2 off.
        int children;
    } const rows[] = {
        {psFull, true, 8}, {psHeader, true, 3}, {psLined, true, 7}, {psFull, false, 6}, {psLined, false, 5},
    };
    for (auto const& r : rows) {
        SCOPED_TRACE(testing::Message() << "style " << r.style << (r.ends ? "" : " without ends"));
        Qor::mCompLayer holder(1, mRect<short>(0, 0, 640, 480));
        auto* panel = new myGameContainerCtl(12346, &holder, 9, mRect<short>(10, 10, 300, 200),
                                             Qor::mColorSpec(0xFFDED6B5u), r.ends ? full : noEnds, 0, r.style);
        EXPECT_EQ(panel->getParent(), &holder);
        EXPECT_EQ(panel->getPriority(), 9);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(std::uint32_t(panel->getBgColor()), 0xFFDED6B5u);
        EXPECT_EQ(childCount(*panel), r.children);
        // Pieces are in the panel's own coordinates: only width and height go into the expected
        // layout, not the position (10, 10).
        EXPECT_EQ(panel->pieces(), buildPanelPieces(r.style, 300, 200, frameSizes(r.ends)));
        // Picture 0, the header, is 14 high.
        EXPECT_EQ(panel->headerHeight(), 14);

        // The new size reaches the pieces through reposition(), which has to follow setBounds().
        panel->setBounds(mRect<short>(174, 65, 433, 151));
        panel->reposition();
        EXPECT_EQ(panel->pieces(), buildPanelPieces(r.style, 433, 151, frameSizes(r.ends)));
        // The panel goes while its parent, the holder of this pass, still exists.
        delete panel;
    }
}

TEST_F(PanelLayers, MissingPicturesLeaveTheirPiecesOut)
{
    // From base 8 the last frame picture (13) is past the end: no pieces.
    for (Qor::mSuitCase* archive : {full, noEnds, static_cast<Qor::mSuitCase*>(nullptr)}) {
        // The archives fail in different ways: full holds 8 to 12 and lacks just the last picture,
        // noEnds ends at 5 and lacks all six, and the null one has nothing to read.
        myGameContainerCtl panel(12345, nullptr, 20, mRect<short>(12, 33, 175, 300), Qor::mColorSpec(0xFF000000u),
                                 archive, 8, psFull);
        EXPECT_EQ(childCount(panel), 0);
        EXPECT_EQ(panel.pieces(), panelPieces{});
        EXPECT_EQ(panel.headerHeight(), 0);
        // A resize must not bring pieces into being either.
        panel.setBounds(mRect<short>(0, 0, 50, 50));
        panel.reposition();
        EXPECT_EQ(childCount(panel), 0);
    }
}

TEST_F(PanelLayers, ATitleShowsItsWholePictureOrNothing)
{
    Qor::mCompLayer holder(1, mRect<short>(0, 0, 640, 480));
    myTabCtl title(1104, &holder, 7, mRect<short>(174, 46, 100, 30), full, 12);
    EXPECT_EQ(title.getParent(), &holder);
    EXPECT_TRUE(title.isVisible());
    // The position is kept, but the 100 x 30 asked for gives way to the picture's 9 x 14.
    EXPECT_EQ(title.getBounds(), mRect<short>(174, 46, 9, 14));
    EXPECT_EQ(title.getPriority(), 7);

    // noEnds stops at picture 5, so 12 is not there and the title stays unplugged, hidden and of
    // zero size.
    myTabCtl missing(1106, &holder, 8, mRect<short>(12, 46, 100, 30), noEnds, 12);
    EXPECT_EQ(missing.getParent(), nullptr);
    EXPECT_FALSE(missing.isVisible());
    EXPECT_EQ(missing.getSize(), (Qor::mSize<short>(0, 0)));
    myTabCtl none(1107, &holder, 8, mRect<short>(12, 46, 100, 30), nullptr, 0);
    EXPECT_EQ(none.getParent(), nullptr);
}

TEST_F(PanelLayers, TheProgressBarTakesThePlaceholdersPlace)
{
    auto* dlg = new progressDlg;
    // The placeholder supplies the id and the bounds that the bar takes over.
    new Qor::mDummyUserCtl(107, dlg, 3, mRect<short>(10, 40, 200, 16), "", 0, Qor::mColorSpec(), nullptr);

    auto* bar = new cleanBar(dlg, 107, 1000, 500);
    EXPECT_EQ(dlg->getCtl(107), bar);
    EXPECT_EQ(bar->getBounds(), mRect<short>(10, 40, 200, 16));
    EXPECT_TRUE(bar->isVisible());
    // The frame takes 3 columns on either side: 200 - 2 * 3 = 194. Half of that is filled at 500
    // of 1000.
    EXPECT_EQ(bar->innerWidth(), 194u);
    EXPECT_EQ(bar->filled(), 97u);

    // Cleared first, so that the flag can only come from the setter under test.
    bar->clean();
    bar->setCurrentSize(501); // still 97: nothing to redraw
    EXPECT_FALSE(bar->isDirty());
    bar->setCurrentSize(600);
    EXPECT_TRUE(bar->isDirty());
    // 194 * 600 / 1000 is 116.4, which gives 116 columns.
    EXPECT_EQ(bar->filled(), 116u);

    // Drawn at (20, 10): frame, 116 filled columns, the rest dark.
    auto* target =
        Qor::mBitmap::create(Qor::mSize<short>(300, 100), Qor::mColorSpec(0xFFFFFFFFu), Qor::mBitmap::pf32Bit, nullptr);
    EXPECT_TRUE(bar->render(*target, Qor::mPoint<short>(20, 10), mRect<short>(0, 0, 300, 100)));
    auto pixel = [&](int x, int y) { return std::uint32_t(target->getPixel(Qor::mPoint<short>(short(x), short(y)))); };
    // The render offset 20 plus the bar's x of 10 gives 30, and the frame's side adds 3.
    int const left = 30 + 3;
    // Offset 10 plus the bar's y of 40 gives 50, and 8 more is the middle of its 16 rows.
    int const row = 50 + 8;
    EXPECT_EQ(pixel(left, row), 0xFF009000u);
    // Columns 0 to 115 are the filled ones, so this is the last of them and the next check hits
    // the first dark one.
    EXPECT_EQ(pixel(left + 115, row), 0xFF009000u);
    EXPECT_EQ(pixel(left + 116, row), 0xFF004000u);
    EXPECT_EQ(pixel(left + 193, row), 0xFF004000u);
    EXPECT_NE(pixel(left + 194, row), 0xFF004000u); // the frame's right side
    EXPECT_NE(pixel(30, row), 0xFF009000u);
    EXPECT_EQ(pixel(29, row), 0xFFFFFFFFu); // nothing outside the bounds
    EXPECT_EQ(pixel(left, 49), 0xFFFFFFFFu);
    target->release();

    bar->clean();
    // A range of 0 acts as 1, so the value 600 lies past it and the fill stops at the full inner
    // width.
    bar->setRange(0);
    EXPECT_TRUE(bar->isDirty());
    EXPECT_EQ(bar->filled(), 194u);

    try {
        // No control has the id 108, so the constructor throws and the line after it is not
        // reached.
        progBar stray(dlg, 108, 10, 1);
        ADD_FAILURE() << "plugged in without a placeholder";
    } catch (Qor::QorvaError const& e) {
        EXPECT_STREQ(e.getMessage(), "Attempt to plug in non-existent control");
    }
    // The failed attempt leaves the bar plugged in earlier where it was.
    EXPECT_EQ(dlg->getCtl(107), bar);
    delete dlg;
}

} // namespace panelLayers_test_unit
