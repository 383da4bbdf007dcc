// The standard and image themes' layouts and hit tests: dialog part codes,
// two-state rectangles, combo rows, insets, theme records, transparent image
// pixels and the drawing looks that golden pictures do not pin down.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "mButton.h"
#include "mError.h"
#include "mFont.h"
#include "mList.h"
#include "mStatic.h"
#include "mStdTheme.h"
#include "sourceEnvironment.h"

namespace ctlStdTheme_test_unit {

using namespace ctltest;
using Qor::mStdTheme;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_stdtheme"));

using StdTheme = DisplayTest;

struct stdDlg : mDialog {
    stdDlg(mRect<short> r, std::uint32_t attr, mColorSpec c = mColorSpec(0xFFC8C8C8u), char const* title = "Title")
        : mDialog(1, 0, r, title, attr, c, nullptr)
    {
    }
    bool handleCtlEvent(mLayer* c, int code) override { return mLayer::handleCtlEvent(c, code); }
};

mStdTheme& theme()
{
    return *static_cast<mStdTheme*>(mCtl::stdTheme);
}

} // namespace

TEST_F(StdTheme, DialogPartCodes)
{
    struct Case {
        char const* name;
        std::uint32_t attr;
        int x, y;
        int code;
    } const cases[] = {
        {"resizable left edge", 0x10, 1, 50, 14},
        {"resizable top-left", 0x10, 1, 1, 7},
        {"resizable bottom-right", 0x10, 99, 79, 11},
        {"resizable bottom edge", 0x10, 50, 79, 12},
        {"plain left edge drags", 0, 1, 50, 6},
        {"fixed left edge is content", 0x1, 1, 50, 1},
        {"title bar drags", 0, 50, 5, 6},
        {"content", 0, 50, 50, 1},
        {"no title: the body drags", 0x4, 50, 50, 6},
        {"no title, fixed", 0x5, 50, 50, 1},
        {"outside", 0, 150, 50, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        stdDlg d(R(0, 0, 100, 80), c.attr);
        d.internalCalcLayout();
        EXPECT_EQ(theme().htestDlg(&d, mPoint<short>(static_cast<short>(c.x), static_cast<short>(c.y))), c.code);
        if (c.attr & 0x4) {
            EXPECT_EQ(d.getInsets().top, 2);
        }
    }
}

TEST_F(StdTheme, CheckBoxRectangles)
{
    auto* d = new stdDlg(R(0, 0, 200, 100), 0);
    auto* empty = new Qor::m2StateButton(5, d, 0, R(10, 30, 80, 16), "", 0, mColorSpec(0xFF808080u), nullptr);
    auto* rec = dynamic_cast<Qor::tdat2State*>(empty->getThemeData());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->hit, rec->box); // an empty text: just the 10 x 10 box
    EXPECT_EQ(rec->box.width, 10);
    auto* right = new Qor::m2StateButton(6, d, 0, R(10, 60, 80, 16), "Right", 0x1, mColorSpec(0xFF808080u), nullptr);
    rec = dynamic_cast<Qor::tdat2State*>(right->getThemeData());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->box.x, 10 + 80 - 10);
    EXPECT_EQ(rec->text.right(), 10 + 80 - 12);
    // A record of another family is a miss, and drawing without one throws.
    right->setThemeData(new Qor::mIThemeData);
    EXPECT_EQ(theme().htest2StateButton(right, mPoint<short>(85, 65)), 0);
    EXPECT_THROW(theme().render2StateButton(right, *disp.back, mPoint<short>(), R(0, 0, 100, 80)), Qor::QorvaError);
    delete d;
}

TEST_F(StdTheme, TitleInkFollowsTheGreyLevel)
{
    disp.setSize(mSize<short>(200, 100));
    disp.back->release();
    disp.back = mBitmap::create(mSize<short>(200, 100), mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    struct Case {
        std::uint32_t colour;
        std::uint32_t ink;
    } const cases[] = {{0xFFE0E0E0u, 0xFF000000u}, {0xFF1020A0u, 0xFFFFFFFFu}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.colour);
        auto* d = new stdDlg(R(0, 0, 150, 60), 0, mColorSpec(c.colour), "MMMMMM");
        d->setVisible(true);
        disp.addDirtyRect(R(0, 0, 200, 100), true);
        disp.redraw();
        bool inked = false;
        for (int y = 2; y < 20 && !inked; y++)
            for (int x = 15; x < 80; x++)
                if ((disp.pixel(x, y) | 0xFF000000u) == c.ink)
                    inked = true;
        EXPECT_TRUE(inked);
        delete d;
    }
}

TEST_F(StdTheme, DisabledFocusedButtonShowsWashNotFocus)
{
    auto* d = new stdDlg(R(0, 0, 100, 80), 0);
    auto* b = new Qor::mPushButton(5, d, 0, R(10, 30, 60, 24), "", 0, mColorSpec(0xFF404040u), nullptr);
    d->setVisible(true);
    b->internalSetFocus(true);
    b->setEnabled(false);
    disp.addDirtyRect(R(0, 0, 100, 80), true);
    disp.redraw();
    // Inside the content inset where the focus mark would be: the washed face.
    std::uint32_t face = disp.pixel(10 + 3, 30 + 12);
    std::uint32_t washed = mColorSpec(0xFF404040u);
    EXPECT_NE(face, washed);
    EXPECT_EQ(disp.pixel(10 + 3, 30 + 12), disp.pixel(10 + 10, 30 + 12));
    delete d;
}

TEST_F(StdTheme, StaticMarginsAndImageHits)
{
    auto* d = new stdDlg(R(0, 0, 100, 80), 0);
    // An image with a transparent corner lets the click through there.
    mBitmap* img = mBitmap::create(mSize<short>(20, 20), mColorSpec(0xFF00FF00u), mBitmap::pf32Bit, nullptr);
    img->setPixel(mPoint<short>(0, 0), mColorSpec(0x00000000u));
    auto* pic = new Qor::mStaticCtl(5, d, 0, R(30, 30, 10, 10), 0, *img);
    EXPECT_EQ(pic->getSize().width, 20); // takes the image's size
    EXPECT_EQ(pic->internalHitTest(mPoint<short>(30, 30)), 0);
    EXPECT_EQ(pic->internalHitTest(mPoint<short>(31, 31)), 1);
    img->release();
    delete d;
}

TEST_F(StdTheme, ImageListKeepsTheStandardRowHeight)
{
    auto* d = new stdDlg(R(0, 0, 200, 150), 0);
    mBitmap* img = mBitmap::create(mSize<short>(120, 80), mColorSpec(0xFF8080FFu), mBitmap::pf32Bit, nullptr);
    auto* l = new Qor::mListCtl(5, d, 0, R(10, 30, 50, 50), 0, *img);
    l->insert(1, "one", nullptr, -1);
    l->layoutNow();
    EXPECT_EQ(l->getSize().width, 120);
    EXPECT_EQ(l->getSize().height, 80);
    EXPECT_EQ(l->getItem(0)->size.height, Qor::mApp::app->getDefaultFont()->getHeight() + 2);
    img->release();
    delete d;
}

// A row too long for its list is cut short visibly: the longest beginning
// that fits with "..." after it; a row that fits is drawn whole.
TEST_F(StdTheme, ARowTooLongForItsListEndsInDots)
{
    Qor::mFont* f = Qor::mApp::app->getDefaultFont();
    ASSERT_NE(f, nullptr);
    auto width = [&](std::string const& s) { return f->getWidth(s.c_str(), int(s.size()), 0); };
    std::string const name(20, 'W'); // the longest name a player may choose, in the widest letter
    int const room = 148;            // the lobby's Players list
    ASSERT_GT(width(name), room) << "the case this test is for";
    EXPECT_EQ(Qor::elidedText(f, "Ann", room), "Ann");
    EXPECT_EQ(Qor::elidedText(f, name, width(name)), name);
    std::string const cut = Qor::elidedText(f, name, room);
    ASSERT_GE(cut.size(), 4u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    std::string const kept = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(name.rfind(kept, 0), 0u);
    EXPECT_LE(width(cut), room);
    EXPECT_GT(width(name.substr(0, kept.size() + 1) + "..."), room) << "the longest beginning that fits";
}

} // namespace ctlStdTheme_test_unit
