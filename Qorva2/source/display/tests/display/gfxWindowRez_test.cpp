// The display window's arithmetic: the window a request gets on a screen,
// the back buffer, placement, double clicks and the text conversion.
#include <gtest/gtest.h>

#include <string>

#include "../../macDisplayRez.h"

namespace gfxWindowRez_test_unit {

using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;

TEST(WindowRez, RequestsStepBackToAnAllowedResolutionThatFits)
{
    struct Case {
        char const* name;
        std::int32_t ask;
        std::uint16_t caps;
        mRect<short> avail;
        short w, h;
    } const cases[] = {
        {"1600x1200 on 1280x1024, caps 1|2|4", 32, 1 | 2 | 4, {0, 0, 1280, 1024}, 1024, 768},
        {"1600x1200 on 1280x1024, caps 1", 32, 1, {0, 0, 1280, 1024}, 640, 480},
        {"1280x800 on 1024x768 with a 22-pixel bar", 64, 0x3FF, {0, 22, 1024, 746}, 800, 600},
        {"what fits is kept", 4, 0x3FF, {0, 0, 1280, 1024}, 1024, 768},
        {"the first allowed whatever its size", 4, 4, {0, 0, 800, 600}, 1024, 768},
        {"below the first allowed", 1, 4 | 8, {0, 0, 1920, 1200}, 1024, 768},
    };
    for (Case const& c : cases) {
        int i = Qor::chooseWindowRez(c.ask, c.caps, c.avail);
        ASSERT_GE(i, 0) << c.name;
        EXPECT_EQ(Qor::rezVals[i].width, c.w) << c.name;
        EXPECT_EQ(Qor::rezVals[i].height, c.h) << c.name;
    }
    EXPECT_EQ(Qor::chooseWindowRez(3, 0x3FF, {0, 0, 1280, 1024}), -1) << "not a resolution flag";
    EXPECT_EQ(Qor::chooseWindowRez(4, 0, {0, 0, 1280, 1024}), -1) << "nothing allowed";
}

TEST(WindowRez, FitAndScreenSets)
{
    EXPECT_EQ(Qor::rezFitSet({0, 22, 1024, 746}), 1u | 2u);
    EXPECT_EQ(Qor::rezFitSet({0, 0, 100, 100}), 1u) << "the first record always";
    EXPECT_EQ(Qor::rezScreenSet({1280, 800}), 64u);
    EXPECT_EQ(Qor::rezScreenSet({1000, 800}), 0u);
}

TEST(WindowRez, BackBufferAndFormat)
{
    EXPECT_EQ(Qor::backBufferSize({1024, 768}, 0x2000 | 4), mSize<short>(1088, 816));
    EXPECT_EQ(Qor::backBufferSize({1024, 768}, 4), mSize<short>(1024, 768));
    EXPECT_EQ(Qor::backBufferSize({801, 600}, 0x2000), mSize<short>(868, 648));
    struct Case {
        int depth, format;
    } const cases[] = {{8, 1}, {15, 2}, {16, 2}, {24, 4}, {32, 4}};
    for (Case const& c : cases)
        EXPECT_EQ(Qor::bufferFormatForDepth(c.depth), c.format) << c.depth;
}

TEST(WindowRez, FirstWindowIsCentredLaterOnesHeldOnScreen)
{
    mRect<short> avail(0, 22, 1024, 746);
    mSize<short> s(800, 600);
    EXPECT_EQ(Qor::placeWindow({-1, -1}, s, avail, {0, 0}, 22), mPoint<short>(112, 95));
    EXPECT_EQ(s, mSize<short>(800, 600));
    EXPECT_EQ(Qor::placeWindow({2000, 100}, s, avail, {0, 0}, 22), mPoint<short>(0, 100)) << "off the right";
    EXPECT_EQ(Qor::placeWindow({50, 900}, s, avail, {0, 0}, 22), mPoint<short>(50, 44)) << "below the bottom";
    mSize<short> big(1280, 1024);
    EXPECT_EQ(Qor::placeWindow({10, 60}, big, avail, {0, 0}, 22), mPoint<short>(0, 44)) << "moved up: none below";
    EXPECT_EQ(big, mSize<short>(1024, 724)) << "cut to the area";
}

// A window that grows in place (a bigger size chosen in the display
// settings, a game's own size) stays whole on the screen.
TEST(WindowRez, AWindowThatGrowsInPlaceStaysOnTheScreen)
{
    struct Case {
        mPoint<short> at;
        mSize<short> size;
        mPoint<short> placed;
    } const cases[] = {
        {{112, 84}, {1024, 768}, {0, 0}},     // 800x600 centred, then 1024x768 on a 1024x768 screen
        {{300, 100}, {800, 600}, {224, 100}}, // partly off the right
        {{10, 400}, {800, 600}, {10, 168}},   // partly off the bottom
        {{100, 50}, {800, 600}, {100, 50}},   // whole: stays
    };
    mRect<short> const avail(0, 0, 1024, 768);
    for (Case const& c : cases) {
        mSize<short> s = c.size;
        EXPECT_EQ(Qor::placeWindow(c.at, s, avail, {0, 0}, 0), c.placed) << c.at.x << "," << c.at.y;
        EXPECT_EQ(s, c.size);
    }
}

// A window that grows where it stands, or is asked for at a place that
// would leave part of it past any edge of the screen, moves back so that
// all of it shows.
TEST(WindowRez, NoPartOfAWindowLiesPastTheScreen)
{
    struct Case {
        char const* what;
        mRect<short> avail;
        mPoint<short> asked;
        mSize<short> size;
        mPoint<short> at;
    } const cases[] = {
        {"1024x768 on a 1024x768 screen, kept from 800x600", {0, 0, 1024, 768}, {112, 84}, {1024, 768}, {0, 0}},
        {"800x600 window moved half off the right", {0, 0, 1024, 768}, {600, 100}, {800, 600}, {224, 100}},
        {"past the bottom", {0, 22, 1024, 746}, {50, 400}, {800, 600}, {50, 168}},
        {"fits where it is", {0, 0, 1280, 1024}, {112, 84}, {1024, 768}, {112, 84}},
        {"partly off the left", {0, 0, 1024, 768}, {-300, 100}, {800, 600}, {0, 100}},
        {"partly off the left of an area that starts further right",
         {40, 0, 984, 768},
         {0, 100},
         {800, 600},
         {40, 100}},
    };
    for (Case const& c : cases) {
        mSize<short> s = c.size;
        mPoint<short> at = Qor::placeWindow(c.asked, s, c.avail, {0, 0}, c.avail.y);
        EXPECT_EQ(at, c.at) << c.what;
        EXPECT_LE(at.x + s.width, c.avail.x + c.avail.width) << c.what;
        EXPECT_LE(at.y + s.height, c.avail.y + c.avail.height) << c.what;
        EXPECT_GE(at.x, c.avail.x) << c.what;
        EXPECT_GE(at.y, c.avail.y) << c.what;
    }
}

TEST(WindowRez, DoubleClicksNeedTimeAndPlace)
{
    struct Case {
        std::uint32_t gap;
        short dx, dy;
        bool twice;
    } const cases[] = {{300, 3, 3, true},   {300, 4, 0, false}, {300, -3, -3, true},
                       {300, 0, -4, false}, {500, 0, 0, false}, {499, 0, 0, true}};
    for (Case const& c : cases)
        EXPECT_EQ(Qor::isDoubleClick(1000, {10, 10}, 1000 + c.gap,
                                     {static_cast<short>(10 + c.dx), static_cast<short>(10 + c.dy)}, 500),
                  c.twice)
            << c.gap << " ms, " << c.dx << "," << c.dy;
}

TEST(WindowRez, TextCrossesBetweenUtf8AndOneBytePerCharacter)
{
    struct Case {
        char const* utf8;
        std::string latin1;
    } const cases[] = {
        {"abc", "abc"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},
        {"\xE2\x82\xAC", ""},         // the euro sign has no byte
        {"a\xF0\x9F\x98\x80z", "az"}, // nor has an emoji
        {"\xC3", ""},                 // cut short
        {"\x80x", "x"},               // a stray continuation byte
    };
    for (Case const& c : cases)
        EXPECT_EQ(Qor::utf8ToLatin1(c.utf8), c.latin1) << c.utf8;
    // Typed text keeps a character without a byte as the mark a field
    // refuses in words; what is not a character stays dropped.
    EXPECT_EQ(Qor::utf8ToLatin1("caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80\x80\xC3", '\x1A'), "caf\xE9 \x1A\x1A");
    EXPECT_EQ(Qor::latin1ToUtf8("\xE9t\xE9"), "\xC3\xA9t\xC3\xA9");
}

} // namespace gfxWindowRez_test_unit
