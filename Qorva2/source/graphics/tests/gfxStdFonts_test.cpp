// The standard bitmap fonts of the framework's archive 31, rendered from
// DejaVu at build time: every number the views ask for loads, the default
// font draws Latin-1 text, and the styles and sizes differ as they should.
#include <gtest/gtest.h>

#include <vector>

#include "../../core/tests/coreTestApp.h"
#include "gfxTestKit.h"
#include "mColor.h"
#include "mFont.h"
#include "sourceEnvironment.h"

namespace gfxStdFonts_test_unit {

using namespace gfxtest;
using Qor::mFont;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_stdfonts"));

struct FontHold {
    mFont* f;
    explicit FontHold(mFont* p) : f(p) {}
    ~FontHold()
    {
        if (f)
            f->release();
    }
    mFont* operator->() const { return f; }
};
} // namespace

TEST(StdFonts, EveryStandardNumberLoads)
{
    std::vector<int> heights;
    for (int n = 0; n < 40; n++) {
        FontHold f(mFont::create(n));
        ASSERT_NE(f.f, nullptr) << n;
        EXPECT_EQ(f->getThingType(), 7) << n;
        EXPECT_EQ(f->getGlyphCount(), 224) << n; // characters 32 to 255
        EXPECT_GT(f->getWidth("Wg", 2, 0), 0) << n;
        heights.push_back(f->getHeight());
    }
    EXPECT_EQ(mFont::create(40), nullptr);
    // Plain faces, one per size: Sans 0, 4, ... 24, then Mono 28, 32, 36.
    for (int n = 4; n <= 24; n += 4)
        EXPECT_GT(heights[n], heights[n - 4]) << n;
    EXPECT_GT(heights[32], heights[28]);
    EXPECT_GT(heights[36], heights[32]);
}

TEST(StdFonts, DefaultFontDrawsLatinOneText)
{
    FontHold plain(mFont::create(12)), bold(mFont::create(13));
    EXPECT_GT(bold->getWidth("Wide", 4, 0), plain->getWidth("Wide", 4, 0));
    // Control characters have no glyph; Latin-1 letters have.
    EXPECT_EQ(plain->getWidth("\x85", 1, 0), 0);
    EXPECT_GT(plain->getWidth("\xE9", 1, 0), 0);
    Hold page(mBitmap::create(mSize<short>(80, 24), Qor::mColorSpec(0xFFFFFFFFu), mBitmap::pf32Bit, nullptr));
    page->setFont(plain.f);
    page->setTextColor(Qor::mColorSpec(0xFF000000u));
    page->setPenPos(mPoint<short>(2, 2));
    EXPECT_EQ(page->textOut("Ab", 0).x, 2 + plain->getWidth("Ab", 2, 0));
    int dark = 0;
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 80; x++)
            dark += (px(page, x, y) & 0xFF) < 128;
    EXPECT_GT(dark, 20);
}

TEST(StdFonts, EveryFontHasTheMenuSymbols)
{
    // 128 is the check mark of a checked menu item, 129 the command key of
    // a shortcut: both must draw in every face, as menus use any of them.
    for (int n = 0; n < 40; n++) {
        FontHold f(mFont::create(n));
        ASSERT_NE(f.f, nullptr) << n;
        for (char const* symbol : {"\x80", "\x81"}) {
            EXPECT_GT(f->getWidth(symbol, 1, 0), 0) << n << " " << int(symbol[0] & 0xFF);
            Hold page(mBitmap::create(mSize<short>(60, 60), Qor::mColorSpec(0xFFFFFFFFu), mBitmap::pf32Bit, nullptr));
            page->setFont(f.f);
            page->setTextColor(Qor::mColorSpec(0xFF000000u));
            page->setPenPos(mPoint<short>(2, 2));
            page->textOut(symbol, 0);
            int dark = 0;
            for (int y = 0; y < 60; y++)
                for (int x = 0; x < 60; x++)
                    dark += (px(page, x, y) & 0xFF) < 128;
            EXPECT_GT(dark, 2) << n << " " << int(symbol[0] & 0xFF);
        }
    }
}

} // namespace gfxStdFonts_test_unit
