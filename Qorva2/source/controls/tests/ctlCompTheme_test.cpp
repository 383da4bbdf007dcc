// The composite image theme over generated theme archives: the entry count
// it needs, the header record, the margins measured on edge pictures, one
// object per archive and the default archive; and its layout arithmetic:
// the dialog hit grid, check-box geometry and the scroll thumb.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <string>

#include "compThemeKit.h"
#include "mCompTheme.h"
#include "mDialog.h"
#include "mError.h"
#include "mSlider.h"
#include "mSuitCase.h"
#include "testApp.h"
#include "sourceEnvironment.h"

namespace ctlCompTheme_test_unit {

// CompThemeDefault brings the framework application up itself; the other
// suites count on a process without one.
[[maybe_unused]] const bool suitesApart = testkit::keepSuitesApart();

using Qor::mCompTheme;
using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;
using themekit::archive;
using themekit::header;
using themekit::picture;
using themekit::themeOf;

namespace {

TEST(CompThemeArchive, TooFewEntriesNamesTheCount)
{
    for (int count : {0, 100}) {
        try {
            themeOf(archive(count))->release();
            ADD_FAILURE() << count << " entries built a theme";
        } catch (Qor::QorvaError const& e) {
            EXPECT_STREQ(e.getMessage(), "Comp theme suitcase -- not enough entries!");
            EXPECT_EQ(e.getValue(), count);
            EXPECT_FALSE(e.isFatal());
        }
    }
    EXPECT_TRUE(mCompTheme::cthemes.empty());
    try {
        Qor::mCompTheme t(nullptr);
        ADD_FAILURE();
    } catch (Qor::QorvaError const& e) {
        EXPECT_STREQ(e.getMessage(), "Missing Suitcase for theme construction!");
    }
}

TEST(CompThemeArchive, HeaderOnlyWhenWholeTaggedVersionOneOfItsKind)
{
    header good;
    for (int i = 0; i < 10; i++)
        good.values[i] = (i + 1) * (i % 2 ? -1 : 1);
    good.switches[1] = 7;
    good.switches[3] = 1;
    header tagged = good;
    tagged.tag[3] = 'y';
    header shortRec = good;
    shortRec.cut = 1;
    struct {
        char const* what;
        archive a;
        bool present;
    } const cases[] = {
        {"valid", archive(192).withHeader(good), true},
        {"other tag", archive(192).withHeader(tagged), false},
        {"one byte short", archive(192).withHeader(shortRec), false},
    };
    for (auto const& c : cases) {
        mCompTheme* t = themeOf(c.a);
        EXPECT_EQ(t->hasHeader(), c.present) << c.what;
        for (int i = 0; i < 10; i++)
            EXPECT_EQ(t->headerValue(i), c.present ? good.values[i] : 0) << c.what << " " << i;
        bool const on[4] = {false, true, false, true};
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(t->headerSwitch(i), c.present && on[i]) << c.what << " " << i;
        EXPECT_EQ(t->getThingType(), 58);
        t->release();
    }
}

// The default archive and the variants the build makes of it with the
// same generator: archives of 167 and 168 entries (alpha planes included),
// the header record of version 2 or packed as plain data (raw type 9).
std::string variant(char const* name)
{
    return std::string(QV_THEME_VARIANTS) + "/" + name + ".sui";
}

TEST(CompThemeArchive, BuiltVariantsOfTheDefaultArchive)
{
    auto* cut = new Qor::mSuitCase(variant("short167").c_str());
    try {
        mCompTheme::create(cut)->release();
        ADD_FAILURE() << "167 entries built a theme";
    } catch (Qor::QorvaError const& e) {
        EXPECT_STREQ(e.getMessage(), "Comp theme suitcase -- not enough entries!");
        EXPECT_EQ(e.getValue(), 167);
        EXPECT_FALSE(e.isFatal());
        delete cut; // a theme that was not built does not own it
    }
    EXPECT_TRUE(mCompTheme::cthemes.empty());

    // A dialog asking for the small title bar gets it only with the header.
    Qor::mCtl smallTitle(Qor::mCtl::ctDialog, 0, 1, nullptr, 0, mRect<short>(0, 0, 100, 60), "d",
                         Qor::mDialog::daSmallTitle, nullptr, nullptr, Qor::mColorSpec(0xFF000000u), nullptr);
    int const full = std::unique_ptr<Qor::mSuitCase>(new Qor::mSuitCase(QV_NEWLOOK))->getCount();
    EXPECT_GE(full, 192);
    struct {
        std::string path;
        int entries;
        unsigned headerKind;
        bool header;
    } const cases[] = {
        {QV_NEWLOOK, full, 13, true},
        {variant("short168"), 168, 0, false},
        {variant("header2"), full, 13, false},
        {variant("dataheader"), full, 9, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        auto* sc = new Qor::mSuitCase(c.path.c_str());
        EXPECT_EQ(sc->getCount(), c.entries);
        EXPECT_EQ(sc->getType(168), c.headerKind);
        mCompTheme* t = mCompTheme::create(sc);
        EXPECT_EQ(t->hasHeader(), c.header);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(t->headerSwitch(i), c.header && i >= 2) << i;
        for (int i = 0; i < 10 && !c.header; i++)
            EXPECT_EQ(t->headerValue(i), 0) << i;
        EXPECT_EQ(t->getRightFrameMargin() > 0, c.header);
        EXPECT_EQ(t->titleStyleOf(&smallTitle), c.header ? 1 : 0);
        t->release();
    }
}

// A picture whose first opaque pixel sits at column `col` of row `row`
// (col < 0: nothing opaque at all); everything else half transparent.
themekit::alphaFn opaqueAt(int col, int row)
{
    return [col, row](int x, int y) -> unsigned char { return x == col && y == row ? 255 : 128; };
}

TEST(CompThemeArchive, MarginsOfEdgePictures)
{
    struct {
        char const* what;
        int col;
        int left, right, top;
    } const cases[] = {
        {"opaque column 0", 0, 0, 6, 2},
        {"opaque column 1", 1, 1, 5, 2},
        {"none opaque: left takes the width, top the height", -1, 7, 0, 3},
    };
    header h;
    for (auto const& c : cases) {
        archive a(192);
        a.withHeader(h);
        a.set(3, picture(7, 3, opaqueAt(c.col, 2)));
        a.set(7, picture(7, 3, opaqueAt(c.col, 2)));
        a.set(0, picture(7, 3, opaqueAt(c.col, 2)));
        a.set(9, picture(5, 9, opaqueAt(-1, 0)));
        a.set(5, picture(4, 6, opaqueAt(c.col < 0 ? -1 : 2, 1)));
        mCompTheme* t = themeOf(a);
        EXPECT_EQ(t->getLeftFrameMargin(), c.left) << c.what;
        EXPECT_EQ(t->getRightFrameMargin(), c.right) << c.what;
        EXPECT_EQ(t->getTitleMargin(), c.top) << c.what;
        EXPECT_EQ(t->getEdgeMargin(), c.top) << c.what;
        EXPECT_EQ(t->getSmallTitleMargin(), 9) << c.what;
        EXPECT_EQ(t->getBottomFrameMargin(), c.col < 0 ? 0 : 4) << c.what;
        t->release();
    }
}

TEST(CompThemeArchive, SwitchTwoMeasuresTheThreePieceTitles)
{
    header h;
    h.switches[2] = 1;
    archive a(192);
    a.withHeader(h).set(170, picture(3, 8, opaqueAt(0, 5))).set(176, picture(3, 8, opaqueAt(0, 3)));
    a.set(0, picture(3, 8, opaqueAt(0, 1)));
    mCompTheme* t = themeOf(a);
    EXPECT_EQ(t->getTitleMargin(), 5);
    EXPECT_EQ(t->getSmallTitleMargin(), 3);
    t->release();

    // Without a header nothing is measured.
    archive plain(168);
    plain.set(3, picture(7, 3, opaqueAt(-1, 0)));
    t = themeOf(plain);
    EXPECT_EQ(t->getLeftFrameMargin(), 0);
    EXPECT_EQ(t->getTitleMargin(), 0);
    t->release();
}

TEST(CompThemeArchive, OneObjectPerArchive)
{
    Qor::mSuitCase* sc = archive(168).open();
    mCompTheme* a = mCompTheme::create(sc);
    mCompTheme* b = mCompTheme::create(sc);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getRefCount(), 2);
    mCompTheme* other = themeOf(archive(170));
    EXPECT_NE(other, a);
    EXPECT_EQ(mCompTheme::cthemes.size(), 2u);
    EXPECT_EQ(b->release(), 1);
    EXPECT_TRUE(mCompTheme::isCompTheme(a));
    a->release();
    EXPECT_FALSE(mCompTheme::isCompTheme(a));
    EXPECT_EQ(mCompTheme::cthemes.size(), 1u);
    other->release();
    EXPECT_TRUE(mCompTheme::cthemes.empty());
}

TEST(CompThemeArchive, FontsOfControlKinds)
{
    mCompTheme* t = themeOf(archive(168));
    // Pictures stand at the font entries of this archive: kinds with a font
    // ask the archive (which refuses a picture), the others give null.
    for (int kind : {6, 7, 10, 12, 13, 14, 15, 16, 19, 20, 21, -1, 40})
        EXPECT_EQ(t->getFontForCtlType(kind), nullptr) << kind;
    for (int kind : {0, 1, 2, 3, 4, 5, 8, 9, 11, 17, 18})
        EXPECT_THROW(t->getFontForCtlType(kind), Qor::mError) << kind;
    t->release();
}

class CompThemeDefault : public ::testing::Test {
protected:
    // One application object per process: the suite shares it.
    static void SetUpTestSuite() { app.start("qvcomptheme", "compthemetest", false); }
    static void TearDownTestSuite() { app.stop(); }
    static inline testkit::TestApp app;
};

TEST_F(CompThemeDefault, ProfileFileSharedAndAFailedFileNotTriedAgain)
{
    std::string path = app.home + "/look.sui";
    Qor::mApp::app->setProfileString("qorva", "newlook", path.c_str());
    mCompTheme::lookForAlternate = true;
    // No file: the framework's archive 32 (the default theme, with a header).
    mCompTheme* res = mCompTheme::create(nullptr);
    ASSERT_NE(res, nullptr);
    EXPECT_TRUE(res->hasHeader());
    EXPECT_FALSE(mCompTheme::lookForAlternate);
    res->release();
    EXPECT_EQ(mCompTheme::builtIn, nullptr);
    // The file appears later: a failed file is not tried again.
    std::filesystem::copy_file(variant("short168"), path);
    res = mCompTheme::create(nullptr);
    ASSERT_NE(res, nullptr);
    EXPECT_TRUE(res->hasHeader());
    res->release();

    mCompTheme::lookForAlternate = true;
    mCompTheme* a = mCompTheme::create(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->hasHeader()); // the profile's file
    EXPECT_EQ(a->getArchive(), mCompTheme::builtIn);
    mCompTheme* b = mCompTheme::create(nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getRefCount(), 2);
    b->release();
    a->release();
    EXPECT_EQ(mCompTheme::builtIn, nullptr);
}

// --- layout arithmetic ---------------------------------------------------------------

Qor::compDlgFrame frame(std::uint32_t attrib)
{
    Qor::compDlgFrame f;
    f.size = mSize<short>(200, 100);
    f.insets = Qor::mInset<short>(6, 20, 8, 10);
    f.titleMargin = 4;
    f.leftMargin = 2;
    f.rightMargin = 4;
    f.bottomMargin = 6;
    f.attrib = attrib;
    return f;
}

TEST(CompThemeLayout, DialogHitGrid)
{
    // Resizable: left strip x 1..5, right 192..197, top y 2..3 (raised to
    // 2..4), bottom 90..96; strips run between each other's ends.
    struct {
        char const* what;
        std::uint32_t attrib;
        int x, y, code;
    } const cases[] = {
        {"outside", 0x10, 200, 5, 0},
        {"top-left", 0x10, 1, 2, 7},
        {"left of the left strip's shadow", 0x10, 0, 50, 1},
        {"left", 0x10, 5, 50, 14},
        {"bottom-left", 0x10, 1, 95, 13},
        {"top", 0x10, 100, 4, 8},
        {"top-right", 0x10, 197, 3, 9},
        {"right", 0x10, 192, 50, 10},
        {"bottom-right", 0x10, 195, 96, 11},
        {"bottom", 0x10, 100, 90, 12},
        {"below the bottom strip", 0x10, 100, 97, 1},
        {"title of a fixed-position dialog", 0x11, 100, 10, 1},
        {"content", 0x10, 100, 50, 1},
        {"title without a picture drags", 0x10, 100, 10, 6},
        {"not resizable: edges are content", 0x0, 1, 2, 1},
    };
    for (auto const& c : cases)
        EXPECT_EQ(Qor::compGeom::dlgHit(frame(c.attrib), mPoint<short>(c.x, c.y)), c.code) << c.what;
}

TEST(CompThemeLayout, ThinStripsRaisedToThreeFromTheirOuterEnd)
{
    Qor::compDlgFrame f = frame(0x10);
    f.insets = Qor::mInset<short>(2, 20, 2, 2);
    f.leftMargin = 1;
    f.rightMargin = 0;
    f.bottomMargin = 0;
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(2, 50)), 14); // x 0..2
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(3, 50)), 1);
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(197, 50)), 10); // x 197..199
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(196, 50)), 1);
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(100, 97)), 12);
}

TEST(CompThemeLayout, CloseBoxAndTitleStyles)
{
    Qor::compDlgFrame f = frame(0x80);
    f.closeBox = mRect<short>(170, 3, 15, 15);
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(175, 8)), 15);
    f.attrib = 0;
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(175, 8)), 6);
    for (int style : {1, 2}) {
        f.titleStyle = style;
        EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(100, 60)), 6) << style;
    }
}

TEST(CompThemeLayout, TransparentTitlePixelFallsThrough)
{
    Qor::mSuitCase* sc =
        archive(1)
            .set(0, picture(200, 100, [](int x, int y) -> unsigned char { return x == 50 && y == 10 ? 0 : 255; }))
            .open();
    Qor::mBitmap* image = sc->loadBitmap(0, false);
    Qor::compDlgFrame f = frame(0);
    f.titleImage = image;
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(50, 10)), 0);
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(51, 10)), 6);
    EXPECT_EQ(Qor::compGeom::dlgHit(f, mPoint<short>(50, 3)), 1); // above the title strip
    image->release();
    delete sc;
}

TEST(CompThemeLayout, CheckMarkAndLabel)
{
    using Qor::compGeom;
    // Mark on the right of a 100-px control with a 13-px mark.
    auto r = compGeom::markLayout(mRect<short>(10, 5, 100, 14), mSize<short>(13, 14), true, 30, 9, 12, true);
    EXPECT_EQ(r.mark, mRect<short>(97, 5, 13, 14));
    EXPECT_EQ(r.label.right(), 10 + 85);
    EXPECT_EQ(r.label, mRect<short>(65, 7, 30, 12));
    EXPECT_EQ(r.hit, mRect<short>(65, 5, 45, 14));
    // Mark on the left, no text: the hit is the mark alone.
    r = compGeom::markLayout(mRect<short>(0, 0, 100, 20), mSize<short>(14, 14), false, 0, 9, 12, false);
    EXPECT_EQ(r.mark, mRect<short>(0, 3, 14, 14));
    EXPECT_TRUE(r.label.isEmpty());
    EXPECT_EQ(r.hit, r.mark);
}

TEST(CompThemeLayout, ThumbLengthWithoutOverflow)
{
    using Qor::compGeom;
    struct {
        int len;
        std::int32_t min, max, page;
        int want;
    } const cases[] = {
        {40, 0, 100, 1, 6},
        {100, 0, 100, 100, 50},
        {100, 0, 10, -10, 6},                    // denominator 0
        {100, 0, 10, -20, 6},                    // negative
        {30000, 0, INT32_MAX, INT32_MAX, 15000}, // 32 bits would wrap
        {200, INT32_MIN, INT32_MAX, 1, 6},
    };
    for (auto const& c : cases)
        EXPECT_EQ(compGeom::thumbLength(c.len, c.min, c.max, c.page), c.want)
            << c.len << " " << c.min << " " << c.max << " " << c.page;
    EXPECT_EQ(compGeom::comboLines(0), 1);
    EXPECT_EQ(compGeom::comboLines(9), 5);
    EXPECT_EQ(compGeom::comboLines(3), 3);
}

} // namespace

namespace {

TEST_F(CompThemeDefault, ScrollBarArrowsFromTheArchiveAndSliderThumb)
{
    archive a(168);
    a.set(68, picture(9, 4)).set(72, picture(11, 4)).set(59, picture(4, 7)).set(63, picture(4, 5));
    mCompTheme* t = themeOf(a);
    auto* bar = new Qor::mScrollBar(5, nullptr, 0, mRect<short>(10, 20, 100, 16), true, t, 1, 1, 100, 100, 0);
    bar->internalCalcLayout();
    // 100 - 9 - 11 = 80 of track; 80 x 1 / 101 = 0 raised to 6, at the end.
    EXPECT_EQ(bar->secondArrow, mRect<short>(10, 20, 9, 16));
    EXPECT_EQ(bar->track, mRect<short>(19, 20, 80, 16));
    EXPECT_EQ(bar->firstArrow, mRect<short>(99, 20, 11, 16));
    EXPECT_EQ(bar->thumb, mRect<short>(19 + 74, 20, 6, 16));
    delete bar;
    auto* vbar = new Qor::mScrollBar(6, nullptr, 0, mRect<short>(0, 0, 16, 100), false, t, 1, 100, 0, 100, 0);
    vbar->internalCalcLayout();
    EXPECT_EQ(vbar->secondArrow, mRect<short>(0, 0, 16, 7));
    EXPECT_EQ(vbar->track, mRect<short>(0, 7, 16, 88));
    EXPECT_EQ(vbar->firstArrow, mRect<short>(0, 95, 16, 5));
    EXPECT_EQ(vbar->thumb, mRect<short>(0, 7, 16, 44));
    delete vbar;
    // A vertical slider increases upward: the maximum sits at the top.
    auto* s = new Qor::mSliderCtl(7, nullptr, 0, mRect<short>(5, 5, 20, 112), false, t, 5, 100, 100, 0);
    s->internalCalcLayout();
    EXPECT_TRUE(s->firstArrow.isEmpty());
    EXPECT_EQ(s->thumb, mRect<short>(5, 5, 20, 12));
    s->setValue(0);
    s->internalCalcLayout();
    EXPECT_EQ(s->thumb, mRect<short>(5, 105, 20, 12));
    delete s;
    t->release();
}

} // namespace

namespace {

TEST_F(CompThemeDefault, MiniScrollHalves)
{
    mCompTheme* t = themeOf(archive(168));
    // Framed: 2 pixels off every side. Vertical: the increasing arrow on
    // top, the odd pixel to the lower arrow.
    auto* v = new Qor::mMiniScroll(1, nullptr, 0, mRect<short>(10, 10, 16, 25), false, t, 1, 1, 0, 10, 0);
    v->internalCalcLayout();
    EXPECT_EQ(v->firstArrow, mRect<short>(12, 12, 12, 10));
    EXPECT_EQ(v->secondArrow, mRect<short>(12, 22, 12, 11));
    EXPECT_TRUE(v->thumb.isEmpty());
    EXPECT_TRUE(v->track.isEmpty());
    delete v;
    // Horizontal without a frame: the decreasing arrow on the left.
    auto* h = new Qor::mMiniScroll(2, nullptr, 0, mRect<short>(0, 0, 31, 10), true, t, 1, 1, 0, 10, 0);
    h->setAttrib(Qor::mCtl::caNoFrame);
    h->internalCalcLayout();
    EXPECT_EQ(h->secondArrow, mRect<short>(0, 0, 15, 10));
    EXPECT_EQ(h->firstArrow, mRect<short>(15, 0, 16, 10));
    delete h;
    t->release();
}

} // namespace

} // namespace ctlCompTheme_test_unit
