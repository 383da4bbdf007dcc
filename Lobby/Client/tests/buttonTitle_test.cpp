// Game titles drawn onto the generic button picture.
#include <gtest/gtest.h>

#include "mBitmap.h"
#include "mFont.h"
#include "packageInfo.h"
#include "clientApp.h"

namespace buttonTitle_test_unit {

using namespace lobbyClientNS;

namespace {

// The suite runs one app and one title font for all its tests: the font starts null, the first
// drawn title makes it, and later titles reuse it.
struct ButtonTitles : ::testing::Test {
    static void SetUpTestSuite() { app.start("qvbuttons", "client_tests", true); }
    static void TearDownTestSuite()
    {
        // A call without a picture draws nothing and gives the font back, here while the app still
        // runs.
        fixupButtonImg(ButtonTitles::font, nullptr, nullptr, 0);
        app.stop();
    }
    static clientkit::TestApp app;
    // The title font the buttons are drawn with.
    static inline Qor::mFont2* font = nullptr;
};
clientkit::TestApp ButtonTitles::app;

constexpr std::uint32_t kFace = 0xFFE0D0A0u;

// The caller owns the picture and must release it. Its 175 by 40 size is repeated in the loops of
// samePixels and inkOf.
Qor::mBitmap* drawn(char const* title, int state)
{
    auto* b = Qor::mBitmap::create(Qor::mSize<short>(175, 40), Qor::mColorSpec(kFace), Qor::mBitmap::pf32Bit, nullptr);
    fixupButtonImg(ButtonTitles::font, b, title, state);
    return b;
}

std::uint32_t at(Qor::mBitmap* b, int x, int y)
{
    return std::uint32_t(b->getPixel(Qor::mPoint<short>(short(x), short(y))));
}

bool samePixels(Qor::mBitmap* a, Qor::mBitmap* b)
{
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 175; ++x)
            if (at(a, x, y) != at(b, x, y))
                return false;
    return true;
}

// Columns and rows the text touched, and the darkest pixel's colour.
struct inked {
    // The bounds start inside out, so the first inked pixel sets all four; a blank picture keeps
    // right at -1, below left at 1000.
    int left = 1000, right = -1, top = 1000, bottom = -1;
};
inked inkOf(Qor::mBitmap* b)
{
    inked k;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 175; ++x)
            if (at(b, x, y) != kFace) {
                k.left = std::min(k.left, x);
                k.right = std::max(k.right, x);
                k.top = std::min(k.top, y);
                k.bottom = std::max(k.bottom, y);
            }
    return k;
}

} // namespace

TEST_F(ButtonTitles, ThreeStatesShareOneFontAndTheRenamedGameDrawsItsNewName)
{
    Qor::mBitmap* normal = drawn("wubrik i", 0);
    Qor::mFont2* const made = font;
    ASSERT_NE(made, nullptr) << "no title font";
    Qor::mBitmap* selected = drawn("wubrik i", 1);
    Qor::mBitmap* disabled = drawn("wubrik i", 2);
    // The same pointer after three states shows that the font was kept, not made again for each
    // state.
    EXPECT_EQ(font, made);

    Qor::mBitmap* renamed = drawn("DRUV SLOTS", 0);
    Qor::mBitmap* other = drawn("Wubrik ii", 0);
    Qor::mBitmap* upper = drawn("WUBRIK II", 0);
    // The old name is swapped while drawing, so both titles give equal pixels; the next check
    // shows that letter case makes no difference either.
    EXPECT_TRUE(samePixels(normal, renamed));
    EXPECT_TRUE(samePixels(other, upper));
    EXPECT_FALSE(samePixels(normal, other));
    EXPECT_FALSE(samePixels(normal, selected));
    EXPECT_FALSE(samePixels(selected, disabled));

    // Centred across, inside the 2-pixel margin.
    inked const k = inkOf(normal);
    ASSERT_GE(k.right, k.left);
    EXPECT_GE(k.left, 2);
    EXPECT_LE(k.right, 172);
    // Column 174 is the last, so ink from 40 to 133 leaves 40 and 41 blank columns, a difference
    // of 1.
    EXPECT_LE(std::abs(k.left - (174 - k.right)), 3) << k.left << ".." << k.right;
    EXPECT_GE(k.top, 2);
    EXPECT_LE(k.bottom, 37);

    for (auto* b : {normal, selected, disabled, renamed, other, upper})
        b->release();

    // The font pointer is passed by reference and comes back null, so the suite's teardown repeats
    // this call with no font.
    fixupButtonImg(ButtonTitles::font, nullptr, nullptr, 0);
    EXPECT_EQ(font, nullptr);
}

} // namespace buttonTitle_test_unit
