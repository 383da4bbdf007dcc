// Package information files, the older button archives' mapping and the
// titles written onto the generic game button.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "packageInfo.h"
#include "testApp.h"

namespace packageInfo_test_unit {

using namespace lobbyClientNS;

namespace {

// Checks that package lookups read their values from small ini files and refuse names that could
// lead out of the lobby folder, and that game buttons get the right picture, title and text
// position. The PackageInfo tests share a temporary folder that SetUp fills anew for each test and
// TearDown removes. The GameButtons tests need no files: they run tables of inputs and expected
// results through functions that work on their arguments alone.
struct PackageInfo : ::testing::Test {
    void SetUp() override
    {
        root = testkit::makeTempDir("pkginfo");
        // The trailing slash matters, as the name is joined straight onto the folder, as in
        // "Lobby/wubrik.ini".
        lobby = root + "/Lobby/";
        std::filesystem::create_directories(lobby);
        // This file has CRLF line ends and the next one plain LF; the values must come out without
        // the carriage return.
        testkit::writeFile(lobby + "wubrik.ini",
                           "[wubrik]\r\nPkgVersion=16908544\r\nPkgHelp=wubrik.html\r\nPkgHelpName=Wubrik Rules\r\n");
        testkit::writeFile(lobby + "bare-1.0_x.ini", "[bare-1.0_x]\nPkgHelp=\n");
        // Reachable only through a path in the name.
        testkit::writeFile(root + "/escape.ini", "[../escape]\nPkgVersion=7\nPkgHelp=x.html\nPkgHelpName=X\n");
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string root;
    std::string lobby;
};

} // namespace

TEST_F(PackageInfo, ReadsTheInstalledVersionAndHelp)
{
    // The file holds the number in decimal: 16908544 is 0x01020100.
    EXPECT_EQ(getPackageVersion("wubrik", lobby), 0x01020100);
    EXPECT_EQ(getPackageHelpName("wubrik", lobby), std::optional<std::string>("wubrik.html"));
    EXPECT_EQ(getPackageHelpMenuName("wubrik", lobby), std::optional<std::string>("Wubrik Rules"));
    // A file without the keys, or a blank value: version 0, no help.
    EXPECT_EQ(getPackageVersion("bare-1.0_x", lobby), 0);
    EXPECT_EQ(getPackageHelpName("bare-1.0_x", lobby), std::nullopt);
    // Here the key is absent altogether, while PkgHelp above is present but blank; both give no
    // value.
    EXPECT_EQ(getPackageHelpMenuName("bare-1.0_x", lobby), std::nullopt);
    // No file: not installed.
    EXPECT_EQ(getPackageVersion("missing", lobby), 0);
    EXPECT_EQ(getPackageHelpName("missing", lobby), std::nullopt);
}

TEST_F(PackageInfo, OnlyPlainNamesBecomePaths)
{
    // Letters, digits, dots, dashes and underscores pass. Even ".." is plain, because without a
    // slash it only makes the file name "...ini" inside the folder. The name with a zero byte is
    // given its length, or it would end at "a".
    struct row {
        std::string name;
        bool plain;
    } const rows[] = {
        {"wubrik", true},
        {"Bare-1.0_x", true},
        {"..", true},
        {"", false},
        {"../escape", false},
        {"a/b", false},
        {"/etc/passwd", false},
        {"a b", false},
        {"a\\b", false},
        {"na\xEFve", false},
        {std::string("a\0b", 3), false},
        {std::string(300, 'a'), true},
    };
    for (auto const& r : rows) {
        EXPECT_EQ(isPlainPackageName(r.name), r.plain) << r.name;
        EXPECT_EQ(packageInfoPath(r.name).has_value(), r.plain) << r.name;
    }
    EXPECT_EQ(packageInfoPath("wubrik"), std::optional<std::string>("Lobby/wubrik.ini"));
    // A long plain name is no trouble for the path.
    EXPECT_EQ(packageInfoPath(std::string(300, 'a'))->size(), 6u + 300u + 4u);
    // The file beside the lobby folder stays out of reach.
    EXPECT_EQ(getPackageVersion("../escape", lobby), 0);
    // The file exists and its section matches this name, so an empty result can only come from the
    // name being refused.
    EXPECT_EQ(getPackageHelpName("../escape", lobby), std::nullopt);
    EXPECT_EQ(getPackageHelpMenuName("../escape", lobby), std::nullopt);
}

TEST(GameButtons, OlderArchivesMapOntoTheCombinedOne)
{
    // The folder and archive name match in any case, but the folder must be there. Index 4 of the
    // first archive becomes 3 of the combined one, while its index 5 has no counterpart and stays
    // as it is.
    struct row {
        char const* archive;
        int index;
        bool mapped;
        int to;
    } const rows[] = {
        {"Lobby/GameButtons1.SUI", 0, true, 9},  {"Lobby/GameButtons1.SUI", 4, true, 3},
        {"lobby/gamebuttons1.sui", 4, true, 3},  {"Lobby/GAMEButtons1.Sui", 8, true, 18},
        {"Lobby/GameButtons1.SUI", 12, true, 0}, {"Lobby/GameButtons1.SUI", 16, true, 24},
        {"Lobby/GameButtons2.SUI", 0, true, 21}, {"Lobby/GameButtons3.SUI", 0, true, 12},
        {"Lobby/GameButtons5.SUI", 0, true, 6},  {"Lobby/GameButtons1.SUI", 5, false, 5},
        {"Lobby/GameButtons2.SUI", 4, false, 4}, {"Lobby/GameButtons4.SUI", 0, false, 0},
        {"Lobby/GameButtonsN.SUI", 4, false, 4}, {"GameButtons1.SUI", 4, false, 4},
    };
    for (auto const& r : rows) {
        char const* archive = r.archive;
        int index = r.index;
        lookupGameSC(&archive, &index);
        EXPECT_EQ(index, r.to) << r.archive << " " << r.index;
        // A mapped archive is compared by its text; an unmapped one by its pointer, which must be
        // the very one passed in.
        if (r.mapped)
            EXPECT_STREQ(archive, "Lobby/GameButtonsN.SUI") << r.archive;
        else
            EXPECT_EQ(archive, r.archive) << r.archive;
    }
    // A null archive name is allowed and leaves the index alone.
    char const* none = nullptr;
    int index = 4;
    lookupGameSC(&none, &index);
    EXPECT_EQ(index, 4);
}

TEST(GameButtons, TitlesAreUpperCaseWithTheRenamedGames)
{
    // Only a whole title is renamed, in any case: "wubrik i" is, but with a blank after it the
    // title is just put in upper case.
    struct row {
        char const* title;
        char const* drawn;
    } const rows[] = {
        {"wubrik i", "DRUV SLOTS"},
        {"WuBrIk I", "DRUV SLOTS"},
        {"Wubrik III", "SLOTS FROM CORVAN GAMING"},
        {"wubrik ii", "WUBRIK II"},
        {"wubrik i ", "WUBRIK I "},
        {"Lucky 7s", "LUCKY 7S"},
        {"", ""},
    };
    for (auto const& r : rows)
        EXPECT_EQ(buttonTitleText(r.title), r.drawn) << r.title;
    // A server's title is cut to 64 bytes before it is laid out.
    EXPECT_EQ(buttonTitleText(std::string(63, 'a') + "bc" + std::string(5000, 'd')), std::string(63, 'A') + "B");
}

TEST(GameButtons, TheTitleSitsCentredAcrossAndAboveTheMiddle)
{
    // The button is inset by 2 on each side, so 175x40 leaves 171x36. For a 100x12 text the side
    // margin is (171 - 100) / 2 = 35, giving left 37 and width 171 - 70 = 101. The upper margin is
    // (36 - 12) / 2 = 12, less 3 is 9, giving top 11 and height 36 - 18 = 18. A margin that would
    // fall below 0 counts as 0.
    struct row {
        int bw, bh, tw, th;
        textBox area;
    } const rows[] = {
        {175, 40, 100, 12, {37, 11, 101, 18}}, {175, 40, 101, 13, {37, 10, 101, 20}}, // odd leftovers truncate
        {175, 40, 200, 50, {2, 2, 171, 36}},                                          // too big: the whole inset area
        {175, 40, 171, 32, {2, 2, 171, 36}}, // less than 3 below the middle: not raised past the top
        {175, 40, 0, 0, {87, 17, 1, 6}},
    };
    for (auto const& r : rows)
        EXPECT_EQ(buttonTitleArea(r.bw, r.bh, r.tw, r.th), r.area) << r.tw << "x" << r.th;
}

} // namespace packageInfo_test_unit
