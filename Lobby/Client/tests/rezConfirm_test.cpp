// The resolution confirmation on a hand-driven clock, and the media-centre
// display settings as the program writes and reads them.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "mDisplay.h"
#include "rezConfirm.h"

namespace rezConfirm_test_unit {

using namespace lobbyClientNS;
using Qor::mDisplay;

namespace {

constexpr char const* kTemplate = "Keep this display mode? It reverts in %d seconds.";

// Stands in for the program's settings and display and keeps each request in order. Reading a
// missing key through operator[] adds an empty entry to profile, so a test that checks for an
// absent key must do so before anything reads it.
struct fakeHost : rezConfirmHost {
    std::string profileString(char const* key) override { return profile[key]; }
    void setProfileString(char const* key, char const* value) override { profile[key] = value; }
    void switchDisplay(std::int32_t mode, std::int32_t rez) override { switches.push_back({mode, rez}); }
    void showCountdown(std::string const& text) override { shown.push_back(text); }

    std::map<std::string, std::string> profile;
    std::vector<std::pair<std::int32_t, std::int32_t>> switches;
    std::vector<std::string> shown;
};

std::string says(int seconds)
{
    return countdownText(kTemplate, seconds);
}

} // namespace

TEST(RezConfirm, CountsDownEachSecondThenRevertsUnanswered)
{
    fakeHost host;
    std::uint32_t const start = 50000;
    // The arguments after the start time are the new resolution, then the mode and resolution to
    // go back to. The constructor already shows the first text, at 10 seconds.
    rezConfirmation ask(host, kTemplate, start, mDisplay::rez1024x768, mDisplay::modeWindow, mDisplay::rez800x600);
    ASSERT_EQ(host.shown, std::vector<std::string>{"Keep this display mode? It reverts in 10 seconds."});
    for (std::uint32_t s = 1; s <= 10; ++s)
        EXPECT_TRUE(ask.tick(start + s * 1000));
    // One text from the constructor and one from each of ten ticks: 10 down to 0.
    ASSERT_EQ(host.shown.size(), 11u);
    for (int s = 0; s <= 10; ++s)
        EXPECT_EQ(host.shown[std::size_t(s)], says(10 - s)) << s;
    EXPECT_TRUE(host.switches.empty());
    // Exactly 10,000 ms is still asking; past it, one switch back.
    EXPECT_FALSE(ask.tick(start + 10001));
    EXPECT_EQ(ask.current(), rezConfirmation::state::reverted);
    // Once reverted, the answer is final: neither a later tick nor keep() may switch again or
    // record the resolution.
    EXPECT_FALSE(ask.tick(start + 12000));
    ask.keep();
    EXPECT_EQ(host.switches,
              (std::vector<std::pair<std::int32_t, std::int32_t>>{{mDisplay::modeWindow, mDisplay::rez800x600}}));
    // Checked before alreadyKept, whose read through the fake host could itself create the entry.
    EXPECT_EQ(host.profile.count("rezOk(4)"), 0u);
    EXPECT_FALSE(rezConfirmation::alreadyKept(host, mDisplay::rez1024x768));
    EXPECT_EQ(host.shown.size(), 11u);
}

TEST(RezConfirm, AClockThatWrapsStillCountsForward)
{
    fakeHost host;
    // The start is 4,096 ms before the 32-bit clock wraps and the tick comes 2,048 ms after it.
    // Unsigned subtraction gives 6,144 ms, so six whole seconds are gone and 4 remain. Comparing
    // the raw times instead would put the tick before the start.
    rezConfirmation ask(host, kTemplate, 0xFFFFF000u, mDisplay::rez1024x768, mDisplay::modeWindow,
                        mDisplay::rez800x600);
    EXPECT_TRUE(ask.tick(0x00000800u)); // 6,144 ms later
    EXPECT_EQ(host.shown.back(), says(4));
    EXPECT_TRUE(host.switches.empty());
}

TEST(RezConfirm, KeepingRecordsTheResolutionAndIsNotAskedAgain)
{
    fakeHost host;
    EXPECT_FALSE(rezConfirmation::alreadyKept(host, mDisplay::rez1024x768));
    rezConfirmation ask(host, kTemplate, 0, mDisplay::rez1024x768, mDisplay::modeWindow, mDisplay::rez800x600);
    ask.tick(3000);
    ask.keep();
    // The key carries the resolution's flag, 4 for 1024 x 768, so each resolution is remembered by
    // itself; 800 x 600 is still unconfirmed below.
    EXPECT_EQ(host.profile["rezOk(4)"], "1");
    EXPECT_EQ(ask.current(), rezConfirmation::state::kept);
    // A late tick or revert after the answer changes nothing.
    EXPECT_FALSE(ask.tick(20000));
    ask.revert();
    EXPECT_TRUE(host.switches.empty());
    EXPECT_TRUE(rezConfirmation::alreadyKept(host, mDisplay::rez1024x768));
    EXPECT_FALSE(rezConfirmation::alreadyKept(host, mDisplay::rez800x600));
}

TEST(RezConfirm, RevertingSwitchesBackOnce)
{
    fakeHost host;
    rezConfirmation ask(host, kTemplate, 0, mDisplay::rez1024x768, mDisplay::modeFullScreen, mDisplay::rez640x480);
    // The second call and the late tick must find the question already settled, leaving one switch
    // in all.
    ask.revert();
    ask.revert();
    EXPECT_FALSE(ask.tick(11000));
    EXPECT_EQ(host.switches.size(), 1u);
    EXPECT_EQ(host.switches[0].first, mDisplay::modeFullScreen);
    EXPECT_EQ(host.switches[0].second, mDisplay::rez640x480);
    // Reverting neither reads nor writes a setting; even a read would have left an entry in the
    // fake host's map.
    EXPECT_TRUE(host.profile.empty());

    fakeHost noDialog;
    // The static form switches back at once, with no confirmation object and no countdown.
    rezConfirmation::revertNow(noDialog, mDisplay::modeWindow, mDisplay::rez800x600);
    EXPECT_EQ(noDialog.switches.size(), 1u);
}

TEST(RezConfirm, TheCountdownTemplateIsTextNotAFormat)
{
    // Only the first %d is replaced; a second one, %%, %s and %n come through as they stand.
    // Handing such a template to printf would make it look for arguments that aren't there, and %n
    // would write through one.
    struct row {
        char const* tmpl;
        int seconds;
        char const* shown;
    } const rows[] = {
        {"%d seconds", 7, "7 seconds"},
        {"100%% sure? %d left", 3, "100%% sure? 3 left"},
        {"%s %n %d %d", 9, "%s %n 9 %d"},
        {"no number", 5, "no number"},
        {"", 5, ""},
    };
    for (auto const& r : rows)
        EXPECT_EQ(countdownText(r.tmpl, r.seconds), r.shown) << r.tmpl;
}

TEST(RezConfirm, MediaCentreSettingsReadWhatTheProgramWrites)
{
    // A whole number that is a known flag wins over the first-character rule: "16" is 1280 x 1024
    // although it begins with 1, while "1024" and "1280" are no flags and fall to 1024 x 768 by
    // their first digit.
    struct row {
        char const* text;
        std::int32_t rez;
    } const rows[] = {
        // The program writes the flag in decimal.
        {"1", mDisplay::rez640x480},
        {"2", mDisplay::rez800x600},
        {"4", mDisplay::rez1024x768},
        {"16", mDisplay::rez1280x1024},
        {"512", mDisplay::rez1920x1200},
        // A width, as older settings hold it, by its first character.
        {"640", mDisplay::rez640x480},
        {"800", mDisplay::rez800x600},
        {"1024", mDisplay::rez1024x768},
        {"1280", mDisplay::rez1024x768},
        // Anything else: 1024 x 768.
        {"3", mDisplay::rez1024x768},
        {"0", mDisplay::rez1024x768},
        {"1024x768", mDisplay::rez1024x768},
        {"", mDisplay::rez1024x768},
        {"-2", mDisplay::rez1024x768},
        {"99999999999", mDisplay::rez1024x768},
    };
    for (auto const& r : rows)
        EXPECT_EQ(mceResolution(r.text), r.rez) << r.text;
    // The resolution constants are the flags themselves, so each power of two from 1 to 512 must
    // come back unchanged.
    for (int flag = 1; flag <= 512; flag *= 2)
        EXPECT_EQ(mceResolution(std::to_string(flag)), flag);

    // Only "1" of these means full screen; an empty setting gives a window, like "0".
    EXPECT_EQ(mceMode("1"), mDisplay::modeFullScreen);
    EXPECT_EQ(mceMode("0"), mDisplay::modeWindow);
    EXPECT_EQ(mceMode(""), mDisplay::modeWindow);
}

} // namespace rezConfirm_test_unit
