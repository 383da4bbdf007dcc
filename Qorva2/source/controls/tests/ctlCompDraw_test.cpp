// The composite theme's drawing over generated archives whose pictures
// have colours of their own: nine-piece frames, dialog images, the gradient
// fill, list and popup rows, slider tracks and tabs; and the layouts that
// resize or reshape controls (check boxes, combo lists, tab overflow,
// numeric edits, the edit font).
#include <gtest/gtest.h>

#include <memory>

#include "../../core/tests/coreTestApp.h"
#include "compThemeKit.h"
#include "ctlKit.h"
#include "mButton.h"
#include "mComboCtl.h"
#include "mCompTheme.h"
#include "mEditCtl.h"
#include "mList.h"
#include "mNumEdit.h"
#include "mPopup.h"
#include "mSlider.h"
#include "mSuitCase.h"
#include "mTabset.h"
#include "sourceEnvironment.h"

namespace ctlCompDraw_test_unit {

using namespace ctltest;
using Qor::mCompTheme;
using themekit::archive;
using themekit::solid;
using themekit::themeOf;

namespace {

::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_compdraw"));

// Owns one reference to a theme built from the archive and gives it back at the end of the scope.
// The cases delete their controls before that point, while the theme they draw with is still held.
struct themeHolder {
    explicit themeHolder(archive const& a) : t(themeOf(a)) {}
    ~themeHolder() { t->release(); }
    mCompTheme* operator->() const { return t; }
    mCompTheme* t;
};

// Drops the top byte, so colours compare without their alpha; an untouched canvas pixel therefore
// reads as 0.
std::uint32_t rgbAt(mBitmap* b, int x, int y)
{
    return b->getPixel(mPoint<short>(static_cast<short>(x), static_cast<short>(y))) & 0xFFFFFFu;
}

// 16-bit images keep 5 bits a channel: compare what survives.
std::uint32_t as555(std::uint32_t rgb)
{
    // Clears the low three bits of each channel: 0xAA becomes 0xA8 and 0xBB becomes 0xB8. Channels
    // that are already multiples of 8, such as 0x10, come through unchanged and can be compared
    // directly.
    return rgb & 0xF8F8F8u;
}

// Starts opaque black, so a pixel that no drawing reached is told apart from the coloured pieces.
// The caller releases it.
mBitmap* canvas(int w, int h)
{
    return mBitmap::create(mSize<short>(static_cast<short>(w), static_cast<short>(h)), mColorSpec(0xFF000000u),
                           mBitmap::pf32Bit, nullptr);
}

// The nine frame pieces of a table, each its own colour (0x10 x (i + 1)).
archive& colouredFrame(archive& a, int first, int w, int h)
{
    // The colour tells which entry was drawn: with first = 77, entry 77 gives 0x100000, 78 gives
    // 0x200000 and 83, the seventh, gives 0x700000.
    for (int i = 0; i < 9; i++)
        a.set(first + i, solid(w, h, 0x100000u * static_cast<std::uint32_t>(i + 1)));
    return a;
}

using CompDraw = DisplayTest;

TEST_F(CompDraw, FrameNarrowerThanItsCornersDrawsCornersOnly)
{
    archive a(168);
    colouredFrame(a, 77, 4, 4);
    themeHolder t(a);
    mBitmap* b = canvas(20, 20);
    static int const parts[9] = {77, 78, 79, 80, 81, 82, 83, 84, -1};
    // The corners are 4 pixels wide and the frame is 6, so two of them (8) cannot stand side by
    // side. The right one starts at 2 + 6 - 4 = 4 and overlaps the left by two columns.
    t->stdFrameRect(b, R(2, 2, 6, 12), parts, false, false, false);
    // Top-left at x 2-5, top-right (entry 83) copied over it at x 4-7; no
    // top edge (entry 84) anywhere.
    EXPECT_EQ(rgbAt(b, 2, 2), 0x100000u);
    EXPECT_EQ(rgbAt(b, 5, 2), 0x700000u);
    EXPECT_EQ(rgbAt(b, 7, 3), 0x700000u);
    // Down the side there is room: the top corner covers y 2-5 and the bottom one starts at 2 + 12
    // - 4 = 10, which leaves y 6-9 to the left edge, entry 78.
    EXPECT_EQ(rgbAt(b, 2, 7), 0x200000u); // left edge between the corners
    EXPECT_EQ(rgbAt(b, 8, 2), 0u);
    b->release();
}

TEST_F(CompDraw, StyleZeroTitleStretchedAboveTheFrame)
{
    archive a(168);
    // colouredFrame() fills entries 2 to 10, so entry 9 has to be set after it; the other way
    // round, the green top edge would be overwritten.
    colouredFrame(a.withFonts(), 2, 4, 4).set(0, solid(5, 20, 0xAA0000u)).set(9, solid(4, 6, 0x00BB00u));
    themeHolder t(a);
    auto* dlg = new testDlg(1, R(0, 0, 80, 60));
    mBitmap* img = t->createDlgImage(dlg, mSize<short>(80, 60), 0, true, mRect<short>());
    // The title picture is 5 pixels wide and 20 high. Column 79 shows it stretched to the image's
    // last column, row 19 shows its full height, and the frame begins right below.
    EXPECT_EQ(as555(rgbAt(img, 79, 0)), 0xA80000u); // entry 0 over the full width
    EXPECT_EQ(as555(rgbAt(img, 40, 19)), 0xA80000u);
    EXPECT_EQ(rgbAt(img, 0, 20), 0x100000u);         // the frame's top-left corner at y 20
    EXPECT_EQ(as555(rgbAt(img, 40, 20)), 0x00B800u); // its top edge
    img->release();
    delete dlg;
}

TEST_F(CompDraw, GradientStripRowsCycleAndShrinkByWeights)
{
    mBitmap* strip = canvas(1, 4);
    std::uint32_t const rows[4] = {0x102030u, 0x405060u, 0x708090u, 0xA0B0C0u};
    for (int y = 0; y < 4; y++)
        strip->setPixel(mPoint<short>(0, static_cast<short>(y)), mColorSpec(0xFF000000u | rows[y]));
    mBitmap* b = canvas(120, 20);
    // Ten rows from a strip of four: the cycle starts at the rectangle's top, so y 5 shows strip
    // row 0, y 9 shows row 0 again and y 14 ends on row 1. The strip's single column is spread
    // over x 10-109.
    mCompTheme::gradientFillRect(b, R(10, 5, 100, 10), strip);
    for (int y = 0; y < 10; y++)
        for (int x : {10, 60, 109})
            EXPECT_EQ(rgbAt(b, x, 5 + y), rows[y % 4]) << x << "," << y;
    EXPECT_EQ(rgbAt(b, 9, 5), 0u);
    EXPECT_EQ(rgbAt(b, 110, 5), 0u);
    strip->release();

    // Three pixels into two: (p0 + p1 / 2) / 1.5 and (p1 / 2 + p2) / 1.5.
    mBitmap* three = canvas(3, 1);
    three->setPixel(mPoint<short>(0, 0), mColorSpec(0xFF000000u | 0x300000u));
    three->setPixel(mPoint<short>(1, 0), mColorSpec(0xFF000000u | 0x000060u));
    three->setPixel(mPoint<short>(2, 0), mColorSpec(0xFF000000u | 0x009000u));
    // Each target pixel covers 1.5 source pixels, so the middle one is shared half and half. Each
    // source pixel uses a channel of its own, which lets its share be read off separately.
    mCompTheme::gradientFillRect(b, R(0, 0, 2, 1), three);
    EXPECT_EQ(rgbAt(b, 0, 0), 0x200020u); // 48 / 1.5 = 32, 48 / 1.5 = 32
    EXPECT_EQ(rgbAt(b, 1, 0), 0x006020u); // 144 / 1.5 = 96, 48 / 1.5 = 32
    three->release();

    // A strip with no pixels fills nothing (archive data may be empty).
    mBitmap* none = mBitmap::create(mSize<short>(0, 3), mColorSpec(0xFFFFFFFFu), mBitmap::pf32Bit, nullptr);
    // The earlier fills left column 0 black from y 1 down, so black at (0, 10) shows that this
    // call wrote nothing.
    mCompTheme::gradientFillRect(b, R(0, 10, 50, 5), none);
    EXPECT_EQ(rgbAt(b, 0, 10), 0u);
    none->release();
    b->release();
}

TEST_F(CompDraw, SwatchPixelOutsideIsOpaqueBlack)
{
    archive a(168);
    a.set(86, themekit::swatch({0x111111u, 0x222222u}));
    themeHolder t(a);
    // Compared as whole 32-bit values, unlike rgbAt(), because the alpha is part of the rule. The
    // swatch has two pixels: index 1 is the last real one, while 4 and -1 miss it on either side.
    EXPECT_EQ(std::uint32_t(t->swatch(86, 1)), 0xFF222222u);
    EXPECT_EQ(std::uint32_t(t->swatch(86, 4)), 0xFF000000u);
    EXPECT_EQ(std::uint32_t(t->swatch(86, -1)), 0xFF000000u);
}

// A list with one selected row: its text takes swatch pixel 2 without the
// focus and pixel 0 with it.
TEST_F(CompDraw, SelectedRowTextColourFollowsTheFocus)
{
    archive a(168);
    // Each colour that is checked differs from the others, so the result names its swatch pixel: 0
    // is green, 2 is red and 4, the highlight, is white.
    a.withFonts().set(86, themekit::swatch({0x00C000u, 0x0u, 0xC00000u, 0x0000C0u, 0xFFFFFFu}));
    themeHolder t(a);
    auto* list = new Qor::mListCtl(3, nullptr, 0, R(0, 0, 80, 60), 0, t.t);
    list->insert(1, "ab", nullptr, -1);
    list->insert(2, "cd", nullptr, -1);
    list->selectItemAtPos(0, Qor::mList::smDeselect, false, false);
    // Sets the flag on the item itself, so that exactly row 1 is selected whatever the list's
    // selection calls would do with focus or events.
    list->getItems()[1]->setSelected(true);
    // renderList() is called directly below, so the rows have to be laid out by hand first.
    list->internalCalcLayout();
    // The unfocused pass must come first: caFocused is set on the list and not taken off again.
    for (bool focused : {false, true}) {
        if (focused)
            list->setAttrib(mCtl::caFocused);
        mBitmap* b = canvas(80, 60);
        b->pushClip(R(0, 0, 80, 60));
        t->renderList(list, *b, mPoint<short>(), R(0, 0, 80, 60));
        b->popClip();
        // Row 1 starts 8 + 4 (inset) pixels down; a selected row is filled
        // with its text colour past its glyphs and written in the highlight.
        EXPECT_EQ(rgbAt(b, 60, 4 + 8 + 2), focused ? 0x00C000u : 0xC00000u) << focused;
        EXPECT_EQ(rgbAt(b, 4 + 1 + 1, 4 + 8 + 2), 0xFFFFFFu) << focused;
        b->release();
    }
    delete list;
}

TEST_F(CompDraw, PopupSeparatorLinesInsetByAnEighth)
{
    archive a(168);
    a.withFonts().set(143, themekit::swatch({0x00FF00u, 0x0u, 0xFF0000u}));
    themeHolder t(a);
    mBitmap* b = canvas(200, 20);
    Qor::mLItem sep(0, "", nullptr);
    sep.attrib = Qor::mLItem::iaSeparator;
    mRect<short> row(10, 5, 160, 4);
    // The row is 160 wide, an eighth is 20, so the lines run from x 30 to 149. The upper one, at y
    // 6, takes swatch pixel 2 and the lower one, at y 7, takes pixel 0.
    t->renderPopupItem(nullptr, *b, row, &sep, false);
    EXPECT_EQ(rgbAt(b, 30, 6), 0xFF0000u);
    EXPECT_EQ(rgbAt(b, 149, 6), 0xFF0000u);
    EXPECT_EQ(rgbAt(b, 30, 7), 0x00FF00u);
    EXPECT_NE(rgbAt(b, 29, 6), 0xFF0000u);
    EXPECT_NE(rgbAt(b, 151, 7), 0x00FF00u);
    b->release();
}

TEST_F(CompDraw, SliderTrackCentredAcrossAndTabPiecesStretched)
{
    archive a(168);
    a.withFonts().set(117, solid(4, 6, 0x0000F8u));
    // The three tab pieces exist in four sets of entries. All sets get the same pictures, so the
    // check does not depend on which set the tab is drawn from.
    for (int i = 0; i < 4; i++)
        a.set(146 + i, solid(3, 18, 0xF80000u))
            .set(150 + i, solid(2, 18, 0x00F800u))
            .set(154 + i, solid(3, 18, 0xF80000u));
    themeHolder t(a);
    auto* s = new Qor::mSliderCtl(1, nullptr, 0, R(0, 0, 100, 20), true, t.t, 1, 50, 100, 0);
    s->setVisible(true);
    s->internalCalcLayout();
    mBitmap* b = canvas(120, 40);
    t->renderSlider(s, *b, mPoint<short>(), R(0, 0, 120, 40));
    // The track picture is 6 high in a 20-pixel slider: (20 - 6) / 2 = 7, hence y 7-12 with black
    // on both sides. Column 2 is near the end, away from a thumb at value 50 of 100.
    EXPECT_EQ(as555(rgbAt(b, 2, 7)), 0x0000F8u);
    EXPECT_EQ(as555(rgbAt(b, 2, 12)), 0x0000F8u);
    EXPECT_EQ(rgbAt(b, 2, 6), 0u);
    EXPECT_EQ(rgbAt(b, 2, 13), 0u);
    delete s;

    auto* set = new Qor::mTabset(2, nullptr, 0, R(0, 0, 200, 26), 0, t.t);
    set->setVisible(true);
    set->insertTab(-1, 1, "a", nullptr);
    set->internalCalcLayout();
    Qor::mTabItem* tab = set->tabAt(0);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->getSize().height, 22); // 26 less the 4-pixel base line
    mBitmap* c = canvas(220, 40);
    t->renderTabItem(tab, *c, mPoint<short>(), R(0, 0, 220, 40));
    mPoint<short> p = tab->getPosition();
    // The pictures are 18 high and the tab is 22, so colour in row 21, the last one, shows that
    // the pieces are stretched downwards. The left piece is 3 wide, so the middle piece starts at
    // column 3.
    EXPECT_EQ(as555(rgbAt(c, p.x, p.y + 21)), 0xF80000u);
    EXPECT_EQ(as555(rgbAt(c, p.x + 3, p.y + 21)), 0x00F800u);
    c->release();
    b->release();
    delete set;
}

TEST_F(CompDraw, CheckBoxGrowsToItsMarkOnce)
{
    archive a(168);
    a.withFonts().set(33, solid(14, 14, 0x808080u));
    themeHolder t(a);
    auto* box = new Qor::m2StateButton(1, nullptr, 0, R(0, 0, 100, 10), "x", 0, t.t);
    box->internalCalcLayout();
    // The control was made 10 high and its mark is 14, so the layout raises the height to the
    // mark's.
    EXPECT_EQ(box->getSize().height, 14);
    // A static flag shared by all theme objects: left set after a layout, it would carry over to
    // other check boxes.
    EXPECT_FALSE(mCompTheme::ignore2StateLayout);
    EXPECT_EQ(t->htest2StateButton(box, mPoint<short>(5, 5)), 1);
    // The point is inside the control but beyond the mark and the one-letter label, so it does not
    // count as a hit.
    EXPECT_EQ(t->htest2StateButton(box, mPoint<short>(99, 5)), 0);
    delete box;
}

TEST_F(CompDraw, ComboListLinesAndNumericEditParts)
{
    archive a(168);
    a.withFonts().set(104, solid(12, 20, 0x808080u)).set(88, solid(16, 8, 0x808080u));
    themeHolder t(a);
    auto* combo = new Qor::mComboCtl(1, nullptr, 0, R(0, 0, 120, 20), 0, mColorSpec(0xFF000000u), t.t);
    combo->internalCalcLayout();
    Qor::mInset<short> in = combo->getList()->getInsets();
    // An empty list still keeps the height of one 8-pixel row between its insets.
    EXPECT_EQ(combo->getList()->getSize().height, in.top + 8 + in.bottom);
    for (int i = 0; i < 9; i++)
        combo->getList()->insert(static_cast<std::uint32_t>(i + 1), "item", nullptr, -1);
    // The height follows the item count only through a new layout: nine items are limited to five
    // rows, 40 pixels plus the insets.
    combo->internalCalcLayout();
    EXPECT_EQ(combo->getList()->getSize().height, in.top + 5 * 8 + in.bottom);
    // Entry 104 is 12 wide, which leaves 120 - 12 = 108 for the edit. In the hit tests below, x
    // 110 therefore falls on the button and x 100 on the edit.
    EXPECT_EQ(combo->getEdit()->getBounds(), R(0, 0, 108, 20));
    EXPECT_EQ(t->htestCombo(combo, mPoint<short>(110, 5)), 1);
    EXPECT_EQ(t->htestCombo(combo, mPoint<short>(100, 5)), 0);
    delete combo;

    auto* num = new Qor::mNumEdit(2, nullptr, 0, R(0, 0, 60, 22), mColorSpec(0xFF000000u), t.t, 1, 10, 5, 100, 0);
    num->internalCalcLayout();
    // The same division with entry 88, which is 16 wide: 60 - 16 = 44 for the edit, and the spin
    // part starts at 44.
    EXPECT_EQ(num->getEdit()->getBounds(), R(0, 0, 44, 22));
    EXPECT_EQ(num->getSpin()->getBounds(), R(44, 0, 16, 22));
    delete num;
}

TEST_F(CompDraw, TabOverflowTurnsScrollingOnAndOff)
{
    archive a(168);
    a.withFonts();
    themeHolder t(a);
    auto* set = new Qor::mTabset(2, nullptr, 0, R(0, 0, 60, 26), 0, t.t);
    set->setVisible(true);
    set->insertTab(-1, 1, "abcd", nullptr); // 4 x 3 + 8 = 20 wide
    set->internalCalcLayout();
    EXPECT_FALSE(set->isScrolling());
    // Five tabs of 20 need 100 pixels and the set has 60. The scrolling state is read after a
    // layout each time, because that is where it is worked out.
    for (int i = 0; i < 4; i++)
        set->insertTab(-1, 2, "abcd", nullptr);
    set->internalCalcLayout();
    EXPECT_TRUE(set->isScrolling());
    // Goes down to a single tab, 20 of 60 pixels, which must switch scrolling off again.
    while (set->getTabs().size() > 1)
        set->removeTab(1);
    set->internalCalcLayout();
    EXPECT_FALSE(set->isScrolling());
    delete set;
}

TEST_F(CompDraw, PlainTextTakesTheEditFontAndKeepsItsOwn)
{
    archive a(192);
    a.withHeader(themekit::header()).withFonts();
    themeHolder t(a);
    auto* edit = new Qor::mEditCtl(1, nullptr, 0, R(0, 0, 100, 24), "plain", mColorSpec(0xFF000000u), 0, t.t);
    edit->internalCalcLayout();
    auto* rec = dynamic_cast<Qor::compEdtThemeData*>(edit->getThemeData());
    ASSERT_NE(rec, nullptr);
    // The layout swaps the archive's font into the control and keeps the control's own one in the
    // theme record, so the two pointers have to differ.
    Qor::mFont* own = rec->savedFont;
    Qor::mFont* archiveFont = edit->getFont();
    EXPECT_NE(archiveFont, nullptr);
    EXPECT_NE(archiveFont, own);
    // A second layout keeps both: the own font is not saved again.
    edit->internalCalcLayout();
    // If the second layout saved again, it would store the archive's font as the control's own,
    // and the original would be lost.
    EXPECT_EQ(rec->savedFont, own);
    EXPECT_EQ(edit->getFont(), archiveFont);
    delete edit;

    // Without a header the archive's edit font is not read.
    archive plain(192);
    plain.withFonts();
    themeHolder u(plain);
    auto* e2 = new Qor::mEditCtl(2, nullptr, 0, R(0, 0, 100, 24), "plain", mColorSpec(0xFF000000u), 0, u.t);
    e2->internalCalcLayout();
    auto* r2 = dynamic_cast<Qor::compEdtThemeData*>(e2->getThemeData());
    ASSERT_NE(r2, nullptr);
    // Null here means that no swap took place, so there is no own font to keep.
    EXPECT_EQ(r2->savedFont, nullptr);
    delete e2;
}

// Without a header the close box is still sized and hit (code 15) but not
// drawn; a small title needs the header; a push button hits only once its
// image is drawn, and only on pixels that are not transparent.
TEST_F(CompDraw, CloseBoxWithoutHeaderTitleStylesAndButtonHits)
{
    archive a(190);
    a.withFonts().set(10, solid(4, 4, 0x00FF00u)).set(184, solid(10, 10, 0xFF0000u));
    themeHolder t(a);
    auto* dlg = new testDlg(1, R(0, 0, 120, 80), 0x80);
    dlg->setTheme(t.t);
    dlg->internalCalcLayout();
    auto* rec = dynamic_cast<Qor::compDlgThemeData*>(dlg->getThemeData());
    ASSERT_NE(rec, nullptr);
    // The rectangle comes from the layout; the point two pixels inside it serves both the hit test
    // and the pixel check.
    ASSERT_FALSE(rec->closeRect.isEmpty());
    mPoint<short> in(static_cast<short>(rec->closeRect.x + 2), static_cast<short>(rec->closeRect.y + 2));
    EXPECT_EQ(t->htestDlg(dlg, in), 15);
    mBitmap* img = t->createDlgImage(dlg, rec->size, rec->titleStyle, true, rec->closeRect);
    // The point that has just hit as 15 does not show the red of entry 184, even though the image
    // was created with the close rectangle passed in.
    EXPECT_NE(rgbAt(img, in.x, in.y), 0xFF0000u);
    img->release();

    EXPECT_EQ(t->titleStyleOf(dlg), 0);
    dlg->setAttrib(0x40);
    EXPECT_EQ(t->titleStyleOf(dlg), 0); // no header: no small title
    dlg->setAttrib(0x4);
    EXPECT_EQ(t->titleStyleOf(dlg), 2);
    delete dlg;

    archive b(192);
    b.withHeader(themekit::header()).withFonts();
    // Entries 13, 16, 19 and 22 get the same picture, transparent only in its top-left pixel, so
    // the hit results do not depend on which of them the button uses.
    for (int i = 0; i < 4; i++)
        b.set(13 + 3 * i, themekit::picture(4, 20, [](int x, int y) -> unsigned char { return x + y == 0 ? 0 : 255; }));
    themeHolder u(b);
    auto* d2 = new testDlg(2, R(0, 0, 120, 80), 0x40);
    d2->setTheme(u.t);
    EXPECT_EQ(u->titleStyleOf(d2), 1);
    auto* push = new Qor::mPushButton(3, nullptr, 0, R(10, 10, 40, 20), "Go", 0, u.t);
    // Well inside the button's rectangle, yet no hit: the test reads the drawn image, and there is
    // none before renderPushButton() has run.
    EXPECT_EQ(u->htestPushButton(push, mPoint<short>(20, 20)), 0); // nothing drawn yet
    mBitmap* c = canvas(80, 60);
    push->setVisible(true);
    u->renderPushButton(push, *c, mPoint<short>(), R(0, 0, 80, 60));
    EXPECT_EQ(u->htestPushButton(push, mPoint<short>(20, 20)), 1);
    EXPECT_EQ(u->htestPushButton(push, mPoint<short>(10, 10)), 0); // the transparent corner
    // The button covers x 10-49, so this point misses by position, not by transparency.
    EXPECT_EQ(u->htestPushButton(push, mPoint<short>(60, 20)), 0);
    c->release();
    delete push;
    delete d2;
}

} // namespace

} // namespace ctlCompDraw_test_unit
