// The default theme archive the build makes: the entry table it must honour
// (kinds at every index, the header with its switches), the same bytes as
// the framework's archive 32, and a theme built on it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../../core/tests/coreTestApp.h"
#include "ctlKit.h"
#include "mCompTheme.h"
#include "mDialog2.h"
#include "mFont.h"
#include "mSuitCase.h"
#include "sourceEnvironment.h"

namespace ctlNewlook_test_unit {

namespace {

using Qor::mBitmap;
using Qor::mColorSpec;
using Qor::mLayer;
using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;
using Qor::mTheme;

::testing::Environment* const appEnv = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "ui_newlook"));

std::string bytesOf(char const* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Archive kinds: 1 picture, 7 font, 13 theme header.
int kindOf(int index)
{
    static int const fonts[] = {12, 26, 32, 38, 87, 120, 130, 144, 167, 188};
    if (index == 168)
        return 13;
    for (int f : fonts)
        if (f == index)
            return 7;
    return 1;
}

TEST(Newlook, EntryTableHeaderAndArchive32)
{
    Qor::mSuitCase* sc = new Qor::mSuitCase(QV_NEWLOOK);
    ASSERT_GE(sc->getCount(), 192);
    for (int i = 0; i < 192; i++)
        EXPECT_EQ(static_cast<int>(sc->getType(i)), kindOf(i)) << "entry " << i;
    Qor::mCompTheme* t = Qor::mCompTheme::create(sc);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->hasHeader());
    bool const on[4] = {false, false, true, true};
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(t->headerSwitch(i), on[i]) << i;
    // Each font, swatch and picture loads.
    for (int i = 0; i < 192; i++) {
        if (kindOf(i) == 7) {
            Qor::mFont* f = sc->loadFont(i, false);
            ASSERT_NE(f, nullptr) << i;
            f->release();
        } else if (kindOf(i) == 1) {
            Qor::mBitmap* b = sc->loadBitmap(i, false);
            ASSERT_NE(b, nullptr) << i;
            b->release();
        }
    }
    // A shadow at the right and bottom of the frame; none left and above.
    EXPECT_EQ(t->getLeftFrameMargin(), 0);
    EXPECT_GT(t->getRightFrameMargin(), 0);
    EXPECT_GT(t->getBottomFrameMargin(), 0);
    t->release();
    std::string file = bytesOf(QV_NEWLOOK), res = bytesOf(QV_ARCHIVE32);
    EXPECT_FALSE(file.empty());
    EXPECT_EQ(file, res);
}

// Every font of the theme has the two symbols menus draw: the check mark
// (128) of a checked item and the command key (129) of a shortcut.
TEST(Newlook, FontsHaveTheMenuSymbols)
{
    Qor::mSuitCase sc(QV_NEWLOOK);
    for (int i = 0; i < 192; i++) {
        if (kindOf(i) != 7)
            continue;
        Qor::mFont* f = sc.loadFont(i, false);
        ASSERT_NE(f, nullptr) << i;
        for (char const* symbol : {"\x80", "\x81"}) {
            mBitmap* b = mBitmap::create(mSize<short>(40, 30), mColorSpec(0xFFFFFFFFu), mBitmap::pf32Bit, nullptr);
            b->setFont(f);
            b->setTextColor(mColorSpec(0xFF000000u));
            b->setPenPos(mPoint<short>(2, 2));
            b->textOut(symbol, 0);
            int ink = 0;
            for (short y = 0; y < 30; y++)
                for (short x = 0; x < 40; x++)
                    ink += (b->getPixel(mPoint<short>(x, y)).value & 0xFF) < 128;
            EXPECT_GT(f->getWidth(symbol, 1, 0), 0) << "entry " << i << " symbol " << int(symbol[0] & 0xFF);
            EXPECT_GT(ink, 3) << "entry " << i << " symbol " << int(symbol[0] & 0xFF);
            b->release();
        }
        f->release();
    }
}

struct NewlookFrames : ctltest::DisplayTest {
    struct framed : Qor::mDialog2 {
        framed(mRect<short> r, std::uint32_t attr, mTheme* th) : mDialog2(1, 0, r, "Framed title", attr, th) {}
        bool handleCtlEvent(mLayer* c, int code) override { return mLayer::handleCtlEvent(c, code); }
    };
    // A picture pixel that shows the black below it: black itself or not
    // fully opaque.
    static bool showsBlack(mBitmap* b, int x, int y)
    {
        mColorSpec c = b->getPixel(mPoint<short>(static_cast<short>(x), static_cast<short>(y)));
        return c.alpha() != 255 || (c.value & 0xFFFFFF) == 0;
    }
};

// Drawn on black, a title bar shows black only where its pieces do: the
// corners are copied as they are, the stretched top edge keeps each of its
// rows. Holes left by a narrow piece stretched far show as black, and so
// does a gap between the bottom-left corner and the bottom edge, which
// starts after the title's left corner.
TEST_F(NewlookFrames, TitleBarsShowNoBlackTheirPicturesDoNotHave)
{
    Qor::mSuitCase sc(QV_NEWLOOK);
    struct Case {
        char const* name;
        std::uint32_t attrib;
        bool active;
        int first; // the title's left piece; the top edge and the right piece follow
    } const cases[] = {
        {"title", 0x80, true, 169},
        {"title inactive", 0x80, false, 172},
        {"small title", 0x40 | 0x80, true, 175},
        {"small title inactive", 0x40, false, 178},
    };
    disp.setSize(mSize<short>(1024, 300));
    disp.back->release();
    disp.back = mBitmap::create(mSize<short>(1024, 300), mColorSpec(0xFF000000u), mBitmap::pf32Bit, nullptr);
    for (short width : {short(120), short(768), short(1000)}) {
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(width));
            disp.back->fill(mColorSpec(0xFF000000u), mRect<short>(0, 0, 1024, 300));
            auto* d = new framed(mRect<short>(10, 60, width, 120), c.attrib, ctltest::compositeTheme());
            d->setVisible(true);
            if (!c.active)
                d->setSelected(false);
            disp.addDirtyRect(mRect<short>(0, 0, 1024, 300), true);
            disp.redraw();
            mRect<short> f = d->getFrameBounds(false);
            ASSERT_TRUE(f.x >= 0 && f.y >= 0 && f.right() <= 1024 && f.bottom() <= 300)
                << f.x << "," << f.y << " " << f.width << "x" << f.height;
            mBitmap* left = sc.loadBitmap(c.first, false);
            mBitmap* top = sc.loadBitmap(c.first + 1, false);
            mBitmap* right = sc.loadBitmap(c.first + 2, false);
            int lw = left->getSize().width, rw = right->getSize().width;
            int holes = 0;
            for (int y = 0; y < left->getSize().height; y++) {
                bool topShows = false;
                for (int x = 0; x < top->getSize().width; x++)
                    topShows = topShows || showsBlack(top, x, y);
                for (int x = 0; x < f.width; x++) {
                    if ((disp.pixel(f.x + x, f.y + y) & 0xFFFFFF) != 0)
                        continue;
                    bool allowed = x < lw              ? showsBlack(left, x, y)
                                   : x >= f.width - rw ? showsBlack(right, x - (f.width - rw), y)
                                                       : topShows;
                    if (!allowed && holes++ < 5)
                        ADD_FAILURE() << "black at (" << x << ", " << y << ") of the frame";
                }
            }
            // The bottom edge is the same in every column: a black pixel
            // where its row holds none is a gap.
            mBitmap* bottom = sc.loadBitmap(5, false);
            mBitmap* bl = sc.loadBitmap(4, false);
            mBitmap* br = sc.loadBitmap(6, false);
            int bh = bottom->getSize().height, blw = bl->getSize().width, brw = br->getSize().width;
            bl->release();
            br->release();
            for (int y = 0; y < bh; y++) {
                bool rowShows = false;
                for (int x = 0; x < bottom->getSize().width; x++)
                    rowShows = rowShows || showsBlack(bottom, x, y);
                for (int x = 0; x < f.width && !rowShows; x++)
                    if ((disp.pixel(f.x + x, f.bottom() - bh + y) & 0xFFFFFF) == 0 && x >= blw && x < f.width - brw &&
                        holes++ < 5)
                        ADD_FAILURE() << "black at (" << x << ", " << f.height - bh + y << ") of the frame";
            }
            bottom->release();
            EXPECT_EQ(holes, 0);
            left->release();
            top->release();
            right->release();
            delete d;
        }
    }
}

} // namespace

} // namespace ctlNewlook_test_unit
