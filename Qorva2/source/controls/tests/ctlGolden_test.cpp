// Golden pixels of every control kind this area draws, in the standard and
// the image theme: one small dialog per kind holding the control normal,
// pressed, disabled and focused, drawn headless and compared with the
// committed pictures in tests/golden (a mismatch leaves the actual and
// difference pictures and a contact sheet in the build folder).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "goldenKit.h"
#include "mButton.h"
#include "mComboCtl.h"
#include "mCompTheme.h"
#include "mDialog2.h"
#include "mEditCtl.h"
#include "mNumEdit.h"
#include "mSuitCase.h"
#include "mList.h"
#include "mPopup.h"
#include "mSlider.h"
#include "mStatic.h"
#include "mTabset.h"
#include "sourceEnvironment.h"

namespace ctlGolden_test_unit {

using namespace ctltest;
using Qor::mBitmap;

namespace {
::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_golden"));

// Each case draws on a display of its own size, cleared to a colour.
struct Golden : DisplayTest {
    // Gives the display a new size and a back bitmap to match it. A case calls this before it
    // makes a dialog or popup, because the golden comparison reads disp.back directly.
    void canvas(short w, short h, std::uint32_t colour)
    {
        disp.setSize(mSize<short>(w, h));
        // The old bitmap's reference is given up before the pointer is overwritten; afterwards
        // nothing here could reach it to release it.
        disp.back->release();
        disp.back = mBitmap::create(mSize<short>(w, h), mColorSpec(colour), mBitmap::pf32Bit, nullptr);
    }
};

// Plain dialog that holds the four cells. Without a theme argument it takes mCtl::stdTheme, so a
// control kind with its own pictures still sits in a standard dialog.
struct stdDlg : mDialog {
    explicit stdDlg(mRect<short> r, mTheme* th = nullptr)
        : mDialog(1, 0, r, "Kind", 0, th ? th : mCtl::stdTheme, nullptr, mColorSpec(0xFFC8C8D0u), nullptr, false)
    {
    }
    // The qualified call goes straight to mLayer's handler, so mDialog's own handling of control
    // events is skipped when a cell's state is changed.
    bool handleCtlEvent(mLayer* c, int code) override { return mLayer::handleCtlEvent(c, code); }
};

// A picture of w x h: a vertical blend between two colours with a border,
// its top-left 3 x 3 corner transparent.
mBitmap* picture(short w, short h, std::uint32_t top, std::uint32_t bottom)
{
    // The caller owns the returned bitmap and has to release it; the pictures struct does so in
    // its destructor.
    mBitmap* b = mBitmap::create(mSize<short>(w, h), mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    for (short y = 0; y < h; y++)
        for (short x = 0; x < w; x++) {
            // A picture one row high keeps the top colour, since the blend divides by h - 1, which
            // would be zero.
            std::uint32_t c = top;
            if (h > 1) {
                // Blends one 8-bit channel, the one at bit s, for row y. The values are signed
                // because the bottom may be darker than the top. From 0xE0 to 0x90 over 22 rows,
                // row 10 gives 224 + (-80 * 10) / 21 = 186; row 0 gives exactly 224 and row 21
                // exactly 144.
                auto mix = [&](int s) {
                    int a = (top >> s) & 0xFF, z = (bottom >> s) & 0xFF;
                    return static_cast<std::uint32_t>(a + (z - a) * y / (h - 1)) << s;
                };
                // Alpha is set to opaque whatever the two colours carry, so just the corner below
                // ends up transparent.
                c = 0xFF000000u | mix(16) | mix(8) | mix(0);
            }
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                c = 0xFF202020u;
            // Tested after the border, because the corner's nine pixels include five border pixels
            // that must become transparent too.
            if (x < 3 && y < 3)
                c = 0x00000000u;
            b->setPixel(mPoint<short>(x, y), mColorSpec(c));
        }
    return b;
}

using maker = std::function<mCtl*(mDialog*, std::uint32_t id, mRect<short> r)>;

// One row of a kind table. The name becomes the second half of the golden picture's name, so
// renaming a kind means it is compared with a different picture.
struct Kind {
    char const* name;
    // The size handed to the control itself; drawKind adds the gaps around it.
    short w, h; // one cell
    maker make;
};

// Four cells: normal, pressed (selected), disabled, focused.
void drawKind(Golden& g, Kind const& k, char const* theme, mTheme* dlgTheme = nullptr)
{
    // Leaves 8 pixels between cells and at both sides. A 50 x 22 push button gives cellW 58 and a
    // dialog of 240 x 58, with cells at x = 8, 66, 124 and 182.
    short cellW = static_cast<short>(k.w + 8);
    // The 36 extra rows are the 28 above the cells, where the dialog's title goes, and 8 below
    // them.
    short dlgW = static_cast<short>(cellW * 4 + 8), dlgH = static_cast<short>(k.h + 36);
    auto* dlg = new stdDlg(R(0, 0, dlgW, dlgH), dlgTheme);
    mCtl* cells[4];
    // The same maker builds all four, with ids 10 to 13, so the cells differ by id, position and
    // the state set below.
    for (int i = 0; i < 4; i++)
        cells[i] = k.make(dlg, static_cast<std::uint32_t>(10 + i), R(8 + i * cellW, 28, k.w, k.h));
    // Shown before the states are set, so that anything showing does to selection or focus cannot
    // undo them.
    dlg->setVisible(true);
    // Being selected stands in for being pressed; no mouse event is sent. Cell 0 is left untouched
    // as the normal look.
    cells[1]->setSelected(true);
    cells[2]->setEnabled(false);
    cells[3]->internalSetFocus(true);
    // The back bitmap is shared by all kinds of a test, so whatever the previous dialog left is
    // painted over with black first.
    g.disp.back->fill(mColorSpec(0xFF000000u), mRect<short>(g.disp.back->getSize()));
    g.disp.addDirtyRect(R(0, 0, dlgW, dlgH), true);
    g.disp.redraw();
    // A theme may grow a plain dialog past its shadow.
    mRect<short> shot = dlg->getBounds();
    // Stretches the picture from the display's origin to the dialog's right and bottom edges. The
    // offsets must be added before x and y are zeroed: bounds of x = 4 and width 240 would give a
    // shot 244 wide.
    shot.width = static_cast<short>(shot.width + shot.x);
    shot.height = static_cast<short>(shot.height + shot.y);
    shot.x = shot.y = 0;
    // Theme and kind make the picture name, such as "std_push". An EXPECT rather than an ASSERT
    // lets the delete below run and the remaining kinds be compared after a mismatch.
    EXPECT_TRUE(golden::matches(*g.disp.back, shot, std::string(theme) + "_" + k.name));
    delete dlg;
}

// List maker for the standard theme's table. The themed and picture lists below build their own,
// as they use other constructors.
mCtl* listOf(mDialog* d, std::uint32_t id, mRect<short> r, std::uint32_t attr)
{
    auto* l = new Qor::mListCtl(id, d, 0, r, attr, mColorSpec(0xFFE0E0E0u), nullptr);
    for (char const* t : {"Apple", "Banana", "Cherry", "Damson", "Elder"})
        l->insert(0, t, nullptr, -1);
    // The items share the first argument 0, so the row is picked by position. One marked row puts
    // both item looks in the same picture.
    l->selectItemAtPos(1, Qor::mList::smSelect, false, false);
    return l;
}

} // namespace

// Builds each kind through its colour-taking constructor. The makers capture c by reference, which
// holds because the table and the loop both live inside this test.
TEST_F(Golden, StandardThemeKinds)
{
    // Must hold the largest dialog of the table: cells 80 wide need 4 * 88 + 8 = 360 columns, and
    // the 70-high scroll bar needs 106 rows.
    canvas(400, 140, 0xFF000000u);
    // The same colour stdDlg passes for its own background, so the controls sit on a matching
    // ground.
    mColorSpec c(0xFFC8C8D0u);
    Kind const kinds[] = {
        {"push", 50, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mPushButton(id, d, 0, r, "OK", 0, c, nullptr);
         }},
        {"check", 60, 18,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::m2StateButton(id, d, 0, r, "Tick", 0, c, nullptr);
         }},
        {"radio", 60, 18,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mRadioButton(id, d, 0, r, "One", 0, c, nullptr);
         }},
        {"group", 60, 40,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mGroupCtl(id, d, 0, r, "Grp", 1, c, nullptr);
         }},
        {"static", 60, 30,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mStaticCtl(id, d, 0, r, "Some static text", 0x2, c, nullptr);
         }},
        {"list", 70, 60, [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* { return listOf(d, id, r, 0); }},
        {"hscroll", 80, 16,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             // The true here and the false in "vscroll" choose the direction, and the cell shape
             // is swapped to suit; the five numbers are the same in both.
             return new Qor::mScrollBar(id, d, 0, r, true, c, nullptr, 1, 10, 30, 100, 0);
         }},
        {"vscroll", 16, 70,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mScrollBar(id, d, 0, r, false, c, nullptr, 1, 10, 30, 100, 0);
         }},
        {"slider", 80, 20,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mSliderCtl(id, d, 0, r, true, c, nullptr, 5, 40, 100, 0);
         }},
        {"miniscroll", 16, 24,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mMiniScroll(id, d, 0, r, false, c, nullptr, 1, 5, 3, 10, 0);
         }},
        {"tabset", 80, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             // Tabs can be added only once the set exists, so this maker needs a local before it
             // returns.
             auto* t = new Qor::mTabset(id, d, 0, r, 0, c, nullptr);
             for (char const* s : {"One", "Two", "Three"})
                 t->insertTab(-1, 0, s, nullptr);
             return t;
         }},
        {"edit", 70, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mEditCtl(id, d, 0, r, "Text", mColorSpec(0xFF000000u), 0, c, nullptr);
         }},
        {"numedit", 60, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mNumEdit(id, d, 0, r, mColorSpec(0xFF000000u), 1, 10, 42, 100, 0, c, nullptr);
         }},
        {"combo", 80, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             auto* cb = new Qor::mComboCtl(id, d, 0, r, 0, mColorSpec(0xFF000000u), c, nullptr);
             cb->setText("Apple");
             return cb;
         }},
    };
    for (Kind const& k : kinds) {
        // Adds the kind's name to a failure message, which would otherwise point at the one shared
        // line in drawKind.
        SCOPED_TRACE(k.name);
        drawKind(*this, k, "std");
    }
}

namespace {

// The pictures of the image-theme controls, made once.
struct pictures {
    // Up and down use the same two colours in opposite order, so a pressed button shows as a
    // reversed blend. The two disabled pictures do likewise in greys.
    mBitmap* up = picture(50, 22, 0xFFE0E0F0u, 0xFF9090C0u);
    mBitmap* down = picture(50, 22, 0xFF9090C0u, 0xFFE0E0F0u);
    mBitmap* off = picture(50, 22, 0xFFB0B0B0u, 0xFF909090u);
    mBitmap* offDown = picture(50, 22, 0xFF909090u, 0xFFB0B0B0u);
    mBitmap* box = picture(14, 14, 0xFFFFFFFFu, 0xFFC0C0C0u);
    mBitmap* boxOn = picture(14, 14, 0xFF40A040u, 0xFF206020u);
    mBitmap* listBg = picture(70, 60, 0xFFF8F0D0u, 0xFFE0D0A0u);
    // Sizes fit together: the 60-wide track plus a 12-wide arrow at each end makes the 84-wide
    // "hscroll" cell, and the two arrows side by side make the 24 x 14 "miniscroll" cell.
    mBitmap* track = picture(60, 12, 0xFFA0A0A0u, 0xFFD0D0D0u);
    mBitmap* thumb = picture(10, 16, 0xFF3060C0u, 0xFF102040u);
    mBitmap* arrowA = picture(12, 14, 0xFFC04040u, 0xFF602020u);
    mBitmap* arrowB = picture(12, 14, 0xFF40C040u, 0xFF206020u);
    // Gives up the reference picture() returned for each bitmap. A picture added above has to be
    // added to this list as well, and the struct must not be copied, or the same bitmaps would be
    // released twice.
    ~pictures()
    {
        for (mBitmap* b : {up, down, off, offDown, box, boxOn, listBg, track, thumb, arrowA, arrowB})
            b->release();
    }
};

} // namespace

TEST_F(Golden, ImageThemeKinds)
{
    canvas(400, 140, 0xFF000000u);
    // Outlives the dialogs that use it, since drawKind deletes its dialog before it returns.
    pictures p;
    Kind const kinds[] = {
        {"push", 50, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mPushButton(id, d, 0, r, 0, *p.up, *p.down, *p.off, *p.offDown);
         }},
        {"check", 14, 14,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             // The same two pictures serve for both pairs, unlike the push button, which has
             // separate disabled ones.
             return new Qor::m2StateButton(id, d, 0, r, 0, *p.box, *p.boxOn, *p.box, *p.boxOn);
         }},
        {"static", 50, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mStaticCtl(id, d, 0, r, 0, *p.up);
         }},
        {"list", 70, 60,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             auto* l = new Qor::mListCtl(id, d, 0, r, 0, *p.listBg);
             for (char const* t : {"Apple", "Banana", "Cherry"})
                 l->insert(0, t, nullptr, -1);
             l->selectItemAtPos(1, Qor::mList::smSelect, false, false);
             return l;
         }},
        {"hscroll", 84, 16,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mScrollBar(id, d, 0, r, true, p.track, p.thumb, p.arrowA, p.arrowB, 1, 10, 30, 100, 0);
         }},
        {"slider", 60, 16,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mSliderCtl(id, d, 0, r, true, p.track, p.thumb, 5, 40, 100, 0);
         }},
        {"miniscroll", 24, 14,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mMiniScroll(id, d, 0, r, true, p.arrowA, p.arrowB, 1, 5, 3, 10, 0);
         }},
        {"radio-plain", 60, 18,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             // Without images a radio button keeps the standard look.
             return new Qor::mRadioButton(id, d, 0, r, "One", 0, mCtl::stdImgTheme);
         }},
    };
    for (Kind const& k : kinds) {
        SCOPED_TRACE(k.name);
        // No dialog theme is passed, so the dialog around these controls stays in the standard
        // look.
        drawKind(*this, k, "img");
    }
}

// A popup is placed on the display itself rather than in a dialog, so it does not go through
// drawKind.
TEST_F(Golden, PopupMenuInBothThemes)
{
    canvas(200, 160, 0xFF303030u);
    for (mTheme* th : {mCtl::stdTheme, mCtl::stdImgTheme}) {
        auto* m = new Qor::mPopup(40, &disp, 0, th);
        m->setColor(mColorSpec(0xFFE0E0E0u));
        m->insert(1, "Open|^O", nullptr, -1);
        m->insertSeparator(-1);
        m->insert(2, "Checked", nullptr, -1);
        // Items are checked and disabled by the id given at insertion, so each has to be inserted
        // first.
        m->checkMenuItem(2, true);
        m->insert(3, "Disabled", nullptr, -1);
        m->enableItem(3, false);
        m->showMenu(0x11, mPoint<short>(10, 10));
        m->selectItemAtPos(0, Qor::mList::smSelect, false, false); // the marked row
        disp.addDirtyRect(R(0, 0, 200, 160), true);
        disp.redraw();
        // Read after the menu is shown and drawn, so the compared area follows the size the theme
        // gave it.
        mRect<short> b = m->getBounds();
        EXPECT_TRUE(golden::matches(*disp.back, b, th == mCtl::stdTheme ? "std_popup" : "img_popup"));
        delete m;
    }
}

namespace {

// The default composite theme the build makes.
struct compTheme {
    // Holds the reference that create() returns and releases it when the test ends. Users of the
    // theme must be gone by then, and a copy of this struct would release it twice.
    compTheme() : t(Qor::mCompTheme::create(new Qor::mSuitCase(QV_NEWLOOK))) {}
    ~compTheme() { t->release(); }
    Qor::mCompTheme* t;
};

} // namespace

TEST_F(Golden, CompositeThemeKinds)
{
    canvas(420, 160, 0xFF000000u);
    compTheme ct;
    // Goes both to the controls, through the makers, and to the dialog, as drawKind's last
    // argument.
    mTheme* th = ct.t;
    Kind const kinds[] = {
        {"push", 50, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mPushButton(id, d, 0, r, "OK", 0, th);
         }},
        {"check", 60, 18,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::m2StateButton(id, d, 0, r, "Tick", 0, th);
         }},
        {"radio", 60, 18,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mRadioButton(id, d, 0, r, "One", 0, th);
         }},
        {"group", 60, 40,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mGroupCtl(id, d, 0, r, "Grp", 1, th);
         }},
        {"static", 60, 30,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mStaticCtl(id, d, 0, r, "Some static text", 0x2, th);
         }},
        {"list", 70, 60,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             auto* l = new Qor::mListCtl(id, d, 0, r, 0, th);
             for (char const* t : {"Apple", "Banana", "Cherry", "Damson", "Elder"})
                 l->insert(0, t, nullptr, -1);
             l->selectItemAtPos(1, Qor::mList::smSelect, false, false);
             return l;
         }},
        {"hscroll", 80, 16,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mScrollBar(id, d, 0, r, true, th, 1, 10, 30, 100, 0);
         }},
        {"vscroll", 16, 70,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mScrollBar(id, d, 0, r, false, th, 1, 10, 30, 100, 0);
         }},
        {"slider", 80, 20,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mSliderCtl(id, d, 0, r, true, th, 5, 40, 100, 0);
         }},
        {"miniscroll", 16, 24,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mMiniScroll(id, d, 0, r, false, th, 1, 5, 3, 10, 0);
         }},
        {"tabset", 80, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             auto* t = new Qor::mTabset(id, d, 0, r, 0, th);
             for (char const* s : {"One", "Two", "Three"})
                 t->insertTab(-1, 0, s, nullptr);
             return t;
         }},
        {"edit", 70, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             return new Qor::mEditCtl(id, d, 0, r, "Text", mColorSpec(0xFF000000u), 0, th);
         }},
        {"numedit", 60, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             // The theme comes before the numbers here, whereas the colour constructor used for
             // the standard theme takes its colour after them.
             return new Qor::mNumEdit(id, d, 0, r, mColorSpec(0xFF000000u), th, 1, 10, 42, 100, 0);
         }},
        {"combo", 80, 22,
         [&](mDialog* d, std::uint32_t id, mRect<short> r) -> mCtl* {
             auto* cb = new Qor::mComboCtl(id, d, 0, r, 0, mColorSpec(0xFF000000u), th);
             cb->setText("Apple");
             return cb;
         }},
    };
    for (Kind const& k : kinds) {
        SCOPED_TRACE(k.name);
        drawKind(*this, k, "comp", th);
    }
}

namespace {

// The mDialog2 counterpart of stdDlg, again sending control events to mLayer's handler.
struct framed : Qor::mDialog2 {
    framed(mRect<short> r, std::uint32_t attr, mTheme* th) : mDialog2(1, 0, r, "Framed", attr, th) {}
    bool handleCtlEvent(mLayer* c, int code) override { return mLayer::handleCtlEvent(c, code); }
};

} // namespace

// Framed dialogs in title styles 0, 1 and 2, active and inactive, with and
// without the close box.
TEST_F(Golden, FramedDialogsInTheCompositeTheme)
{
    canvas(200, 120, 0xFF305030u);
    compTheme ct;
    struct {
        char const* name;
        // As the case names show, 0x40 selects the small title, 0x4 none, and 0x80 adds the close
        // box to whichever style is chosen: 0x40 | 0x80 is a small title with a close box.
        std::uint32_t attrib;
        bool active;
    } const cases[] = {
        {"framed_title", 0, true},
        {"framed_title_inactive", 0, false},
        {"framed_title_close", 0x80, true},
        {"framed_small", 0x40, true},
        {"framed_small_close", 0x40 | 0x80, false},
        {"framed_none", 0x4, true},
        {"framed_none_close", 0x4 | 0x80, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the canvas colour, so no pixels of the previous case show around or through the
        // new frame.
        disp.back->fill(mColorSpec(0xFF305030u), R(0, 0, 200, 120));
        // Placed away from the edges to leave room for the frame: 30 pixels at the left, top and
        // bottom, and 50 at the right.
        auto* d = new framed(R(30, 30, 120, 60), c.attrib, ct.t);
        d->setVisible(true);
        // Active cases keep the state the dialog has after being shown; inactive ones are
        // deselected afterwards, before the redraw.
        if (!c.active)
            d->setSelected(false);
        disp.addDirtyRect(R(0, 0, 200, 120), true);
        disp.redraw();
        // Compares the frame's own bounds, not the picture from the display's origin as drawKind
        // does.
        EXPECT_TRUE(golden::matches(*disp.back, d->getFrameBounds(false), std::string("comp_") + c.name));
        // Deleted inside the loop, before the next case is drawn and before ct releases the theme
        // this dialog was given.
        delete d;
    }
}

} // namespace ctlGolden_test_unit
