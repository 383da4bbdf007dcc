// Colour conversions, palette tables and the colour-to-index lookup.
#include <gtest/gtest.h>

#include <vector>

#include "gfxTestKit.h"
#include "mColor.h"
#include "mPalLookup.h"
#include "mRandom.h"

namespace gfxColour_test_unit {

using Qor::mColorSpec;
using Qor::mPalLookup;
using namespace gfxtest;

TEST(GfxColour, SixteenBitWordsBothWays)
{
    struct Case {
        std::uint32_t colour;
        std::uint16_t word;
    };
    // Red, green and blue land in bits 14-10, 9-5, 4-0; alpha 0 sets bit 15.
    for (Case c : {Case{0xFFFF0000u, 0x7C00}, Case{0x00FF0000u, 0xFC00}, Case{0xFF00FF00u, 0x03E0},
                   Case{0x800000FFu, 0x001F}, Case{0xFF1080F0u, 0x0A1E}, Case{0xFF070707u, 0x0000}})
        EXPECT_EQ(mColorSpec(c.colour).getRGB555(), c.word) << std::hex << c.colour;

    struct Back {
        std::uint16_t word;
        std::uint8_t alpha;
        std::uint32_t colour;
    };
    // (v << 3) | (v >> 2) on each channel; a transparent word gives alpha 0.
    for (Back c : {Back{0x7FFF, 255, 0xFFFFFFFFu}, Back{0xFC00, 255, 0x00FF0000u}, Back{0x0A1E, 9, 0x091084F7u},
                   Back{0x0421, 255, 0xFF080808u}})
        EXPECT_EQ(uint32_t(mColorSpec::colorFromRGB555(c.word, c.alpha)), c.colour) << std::hex << c.word;

    // Every word without the transparent bit survives the round trip.
    for (unsigned w = 0; w < 0x8000; w++)
        ASSERT_EQ(mColorSpec::colorFromRGB555(static_cast<uint16_t>(w), 255).getRGB555(), w);

    // 5-6-5: green has 6 bits, widened (g << 2) | (g >> 4); the alpha is the given one.
    EXPECT_EQ(uint32_t(mColorSpec::colorFromRGB565(0xFFFF, 128)), 0x80FFFFFFu);
    EXPECT_EQ(uint32_t(mColorSpec::colorFromRGB565(0x07E0, 255)), 0xFF00FF00u);
    EXPECT_EQ(uint32_t(mColorSpec::colorFromRGB565(0x0020, 255)), 0xFF000400u); // g = 1
    EXPECT_EQ(uint32_t(mColorSpec::colorFromRGB565(0x8000, 0)), 0x00840000u);   // r = 16
}

TEST(GfxColour, PercentAndGrey)
{
    struct Case {
        std::uint32_t colour;
        int n;
        std::uint32_t expect;
    };
    for (Case c :
         {Case{0xFF000000u, 25, 0xFF3F3F3Fu}, Case{0x80808080u, -50, 0x80404040u}, Case{0x12808080u, 50, 0x12BFBFBFu},
          Case{0xFF0A64C8u, 100, 0xFFFFFFFFu}, Case{0xFF0A64C8u, -100, 0xFF000000u}, Case{0xFF0A64C8u, 0, 0xFF0A64C8u},
          Case{0xFF0A64C8u, -150, 0xFF000000u}, Case{0xFF0A64C8u, 10, 0xFF2273CDu},
          Case{0xFF0A64C8u, -10, 0xFF095AB4u}})
        EXPECT_EQ(uint32_t(mColorSpec(c.colour).percent(c.n)), c.expect)
            << std::hex << c.colour << " " << std::dec << c.n;

    EXPECT_EQ(mColorSpec(0xFFFFFFFFu).grayScale(), 255);
    EXPECT_EQ(mColorSpec(0xFF000000u).grayScale(), 0);
    EXPECT_EQ(mColorSpec(0xFF0A64C8u).grayScale(), (77 * 10 + 151 * 100 + 28 * 200) >> 8);
}

TEST(GfxColour, HueLightnessSaturation)
{
    struct Case {
        std::uint32_t colour;
        int h, l, s;
    };
    for (Case c : {Case{0xFFFF0000u, 0, 120, 240}, Case{0xFF00FF00u, 80, 120, 240}, Case{0xFF0000FFu, 160, 120, 240},
                   Case{0xFF00FFFFu, 120, 120, 240}, Case{0xFFFF00FFu, 200, 120, 240}, Case{0xFF808080u, 0, 120, 0},
                   Case{0xFFFFFFFFu, 0, 240, 0}, Case{0xFF000000u, 0, 0, 0}, Case{0xFF804040u, 0, 90, 80}}) {
        int h = -1, l = -1, s = -1;
        mColorSpec(c.colour).getHLS(h, l, s);
        EXPECT_EQ(h, c.h) << std::hex << c.colour;
        EXPECT_EQ(l, c.l) << std::hex << c.colour;
        EXPECT_EQ(s, c.s) << std::hex << c.colour;
    }

    struct Back {
        int h, l, s;
        std::uint8_t alpha;
        std::uint32_t colour;
    };
    for (Back c :
         {Back{0, 240, 0, 255, 0xFFFFFFFFu}, Back{0, 120, 240, 255, 0xFFFF0000u}, Back{240, 120, 240, 255, 0xFFFF0000u},
          Back{-160, 120, 240, 7, 0x0700FF00u}, Back{160, 120, 240, 255, 0xFF0000FFu},
          Back{0, 120, 0, 255, 0xFF808080u}, Back{0, 300, 0, 255, 0xFFFFFFFFu}, Back{40, 120, 999, 255, 0xFFFFFF00u},
          Back{0, 90, 80, 255, 0xFF804040u}})
        EXPECT_EQ(uint32_t(mColorSpec::colorFromHLS(c.h, c.l, c.s, c.alpha)), c.colour)
            << c.h << "," << c.l << "," << c.s;
}

TEST(GfxPalette, IndexTablesFollowEntryChanges)
{
    mPal8* p = palette({0xFF102030u, 0x00FFFFFFu});
    EXPECT_EQ(p->getIx2rgb16()[0], mColorSpec(0xFF102030u).getRGB555());
    EXPECT_EQ(p->getIx2rgb16()[1], 0xFFFF); // alpha 0: a transparent pixel
    EXPECT_EQ(p->getClosest(0xFFFFFFFFu), 1);
    EXPECT_EQ(uint32_t(p->setEntry(1, 0xFF000000u)), 0x00FFFFFFu);
    EXPECT_EQ(p->getIx2rgb16()[1], 0x0000);
    // The lookup is rebuilt after the change: white is now nearest to entry 0.
    EXPECT_EQ(p->getClosest(0xFFFFFFFFu), 0);
    delete p;

    mPal8* blank = mPal8::create(false);
    EXPECT_EQ(blank->getThingType(), 46);
    EXPECT_EQ(uint32_t(blank->getEntry(200)), 0u);
    delete blank;
}

TEST(GfxPalette, LookupQuantisesEntriesRoundedAndKeysTruncated)
{
    // Entries are rounded to 4 bits ((c + 8) >> 4, or 15 above 247), keys
    // are the top 4 bits of the colour, and a tie keeps the lower index.
    mPal8* p = palette({0xFF000000u, 0xFF181818u, 0xFFFAFAFAu, 0xFF181818u, 0xFF00FF00u, 0xFF00FF00u});
    struct Case {
        std::uint32_t colour;
        int index;
    };
    for (Case c : {Case{0xFF202020u, 1}, // key 2 = q(24)
                   Case{0xFF181818u, 0}, // key 1: equally far from q 0 and q 2
                   Case{0xFFF0F0F0u, 2}, // q(250) = 15
                   Case{0xFF10F010u, 4}, // two equal green entries: the lower
                   Case{0xFF00FA00u, 4}}) {
        EXPECT_EQ(p->getClosest(c.colour), c.index) << std::hex << c.colour;
        EXPECT_EQ(p->internalGetRgb2ix()->getIx32(c.colour, false), c.index);
    }
    // The 16-bit look-up keys on the top 4 bits of each 5-bit channel.
    mPalLookup* lk = p->internalGetRgb2ix();
    EXPECT_EQ(lk->getIx16(mColorSpec(0xFF202020u).getRGB555(), false), 1);
    EXPECT_EQ(lk->getIx16(0x03E0, false), 4);
    delete p;
}

TEST(GfxPalette, SeededDitheringAlongAScanLine)
{
    mPal8* p = palette({0xFF000000u, 0xFFFFFFFFu});
    mPalLookup* lk = p->internalGetRgb2ix();
    Qor::mRandom::setSeed(12345);
    lk->startOfScan();
    // The start errors are six draws of nextValue(12): current r, g, b,
    // then carried r, g, b.
    std::vector<int> start(lk->getErrors(), lk->getErrors() + 6);
    EXPECT_EQ(start, (std::vector<int>{3, 0, 0, 8, 11, 3}));
    std::vector<int> got;
    for (int i = 0; i < 8; i++)
        got.push_back(lk->getIx32(0xFF808080u));
    for (int i = 0; i < 4; i++)
        got.push_back(lk->getIx32(0xFF641EC8u, true));
    EXPECT_EQ(got, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 1}));
    std::vector<int> end(lk->getErrors(), lk->getErrors() + 6);
    EXPECT_EQ(end, (std::vector<int>{-71, -200, 47, -24, -67, 15}));

    // Without dithering nothing moves.
    EXPECT_EQ(lk->getIx32(0xFF808080u, false), 1);
    EXPECT_EQ(std::vector<int>(lk->getErrors(), lk->getErrors() + 6), end);
    delete p;
}

TEST(GfxPalette, DitherTo16IsTheWordConversion)
{
    EXPECT_EQ(Qor::mDitherTo16::dither(0xFF1080F0u), 0x0A1E);
    EXPECT_EQ(Qor::mDitherTo16::dither(0x001080F0u), 0x8A1E);
}

TEST(GfxPalette, DitheredWordsUseChannelsTimesEight)
{
    // getIx16 runs the dithered look-up on each 5-bit channel times 8 (31
    // gives 248, not 255), bit 15 ignored: the same indexes and the same
    // error state as getIx32 on those channels.
    mPal8* p = palette({0xFF000000u, 0xFFFFFFFFu, 0xFF808080u, 0xFFF80000u});
    mPalLookup* lk = p->internalGetRgb2ix();
    std::vector<std::uint16_t> words = {0x7FFF, 0xFC00, 0x4210, 0x0421, 0x7C1F, 0x8000};
    Qor::mRandom::setSeed(99);
    lk->startOfScan();
    std::vector<int> got16;
    for (std::uint16_t w : words)
        got16.push_back(lk->getIx16(w));
    std::vector<int> err16(lk->getErrors(), lk->getErrors() + 6);

    Qor::mRandom::setSeed(99);
    lk->startOfScan();
    std::vector<int> got32;
    for (std::uint16_t w : words)
        got32.push_back(
            lk->getIx32(0xFF000000u | (((w >> 10) & 31u) * 8) << 16 | (((w >> 5) & 31u) * 8) << 8 | (w & 31u) * 8));
    EXPECT_EQ(got16, got32);
    EXPECT_EQ(err16, std::vector<int>(lk->getErrors(), lk->getErrors() + 6));
    // 31 x 8 = 248 against white's 255: the carried error is negative.
    EXPECT_EQ(got16[0], 1);
    delete p;
}

} // namespace gfxColour_test_unit
