// TrueType fonts inside a running application: the standard fonts from the
// built-in archive and "ttFonts2.sui", and the symbol stand-ins drawn for a
// face that lacks the check mark and the command-key symbol.
#include <gtest/gtest.h>

#include "../../core/tests/coreTestApp.h"
#include "gfxTestKit.h"
#include "mColor.h"
#include "mFont.h"
#include "sourceEnvironment.h"
#include "ttfTestKit.h"

namespace gfxTrueTypeApp_test_unit {

using namespace gfxtest;
using Qor::mFont2;
using ttftest::FontHold;

namespace {
::testing::Environment* const appEnv =
    testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "gfx_truetype"));

// Dark pixels of a white 32-bit bitmap within a box.
int darkIn(mBitmap* b, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += (px(b, x, y) & 0xFF) < 128;
    return n;
}
} // namespace

TEST(TrueTypeApp, StandardFontsComeFromTheBuiltInArchiveAndTheFontFile)
{
    FontHold sans(mFont2::create(0, 20, 1000, 1000));
    ASSERT_NE(sans.f, nullptr);
    EXPECT_EQ(sans->getHeight(), 23);
    EXPECT_EQ(sans->getBaseline(), 18);
    int plain = sans->getWidth("Wide", 4, 0);
    for (int n = 1; n <= 9; n++) {
        FontHold f(mFont2::create(n, 20, 1000, 1000));
        ASSERT_NE(f.f, nullptr) << n;
        EXPECT_GT(f->getHeight(), 20) << n;
        EXPECT_NE(f->getFontData(), sans->getFontData()) << n;
    }
    // Bold is wider than the plain face; size, scale and height apply.
    FontHold bold(mFont2::create(1, 20, 1000, 1000));
    EXPECT_GT(bold->getWidth("Wide", 4, 0), plain);
    FontHold narrow(mFont2::create(0, 20, 500, 2000));
    EXPECT_EQ(narrow->getHeight(), 46);
    EXPECT_NEAR(narrow->getWidth("Wide", 4, 0), plain / 2, 3);
    EXPECT_EQ(mFont2::create(10, 20, 1000, 1000), nullptr);
}

TEST(TrueTypeApp, MissingSymbolsDrawTheirStandIns)
{
    FontHold tiny(ttftest::font(ttftest::image(ttftest::tinyFace()), 20));
    for (char const* symbol : {"\x81", "\x80"}) {
        Hold page(mBitmap::create(mSize<short>(40, 24), Qor::mColorSpec(0xFFFFFFFFu), mBitmap::pf32Bit, nullptr));
        page->setTextColor(Qor::mColorSpec(0xFF000000u));
        EXPECT_EQ(tiny->render(page, mPoint<short>(3, 2), symbol, 1, 0), 20);
        // Drawn in the em box at the pen's top-left, nothing outside it.
        EXPECT_GT(darkIn(page, 3, 2, 23, 22), 20);
        EXPECT_EQ(darkIn(page, 23, 0, 40, 24), 0);
        EXPECT_EQ(darkIn(page, 0, 0, 3, 24), 0);
    }
}

TEST(TrueTypeApp, EngineRestartsAfterAReset)
{
    mFont2::internalTerminate();
    FontHold again(mFont2::create(0, 12, 1000, 1000));
    ASSERT_NE(again.f, nullptr);
    EXPECT_GT(again->getWidth("x", 1, 0), 0);
}

} // namespace gfxTrueTypeApp_test_unit
