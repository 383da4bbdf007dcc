// The game list built from add-on files: parsing, merging by sort order and
// game family, and the collection of file names from the three folders.
#include "lobbyTestKit.h"

#include <mError.h>
#include <mFile.h>
#include "sourceEnvironment.h"

namespace gameList_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

using Files = std::map<std::string, std::string>;

// Ten lines of one game whose title and service are `t`.
std::string game(const std::string& t)
{
    // The order is service, module, title, minimum version, version, package, archive, button id,
    // options and the disabled flag, so each such game has versions 1 and 2, button 8 and is
    // enabled.
    return t + "\nmod" + t + "\n" + t + "\n1\n2\nt6\nt7\n8\nt9\n0\n";
}

// The returned reader owns a copy of the files, but opened must outlive it. A path is noted before
// the lookup, so failed opens are seen too; false means no such file.
addonReader reader(const Files& files, std::vector<std::string>* opened = nullptr)
{
    return [files, opened](const std::string& path, std::vector<std::string>& lines) {
        if (opened)
            opened->push_back(path);
        auto it = files.find(path);
        if (it == files.end())
            return false;
        std::string text = it->second;
        // A final newline adds no empty line, while an empty line in the middle is kept because it
        // holds a field's place.
        size_t start = 0;
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            if (nl == std::string::npos)
                nl = text.size();
            lines.push_back(text.substr(start, nl - start));
            start = nl + 1;
        }
        return true;
    };
}

// Also checks that each gameIndex equals the position, so a test going through here proves the
// numbering after the merge as well as the order.
std::string titles(gameListData& list)
{
    std::string s;
    for (size_t i = 0; i < list.count(); ++i) {
        const tag_lobbyGameRecord2& g = list.game(i);
        EXPECT_EQ(g.gameIndex, i);
        s += (i ? "," : "") + std::string(g.title);
    }
    return s;
}

std::string build(const Files& files, const std::vector<std::string>& order)
{
    return titles(*buildGameList2(order, reader(files)));
}

TEST(GameList, FilesAreMergedBySortOrderWhateverTheirFolderOrder)
{
    Files f = {{"Lobby/addon3B.txt", "2\n200\n" + game("X") + game("Y")},
               {"Lobby/addon3A.txt", "2\n100\n" + game("P") + game("Q")}};
    EXPECT_EQ(build(f, {"addon3B.txt", "addon3A.txt"}), "P,Q,X,Y");
    EXPECT_EQ(build(f, {"addon3A.txt", "addon3B.txt"}), "P,Q,X,Y");
}

// Slots and SLOTS match without regard to case at the same sort order 100, so the second file
// joins the first one's family: its repeated Slots is dropped and Bingo lands after Keno, ahead of
// Poker, although Poker's file was named earlier.
TEST(GameList, SameSortOrderAndFirstTitleMakeOneFamily)
{
    Files f = {{"Lobby/addon3one.txt", "2\n100\n" + game("Slots") + game("Keno")},
               {"Lobby/addon3two.txt", "2\n100\n" + game("SLOTS") + game("Bingo")},
               {"Lobby/addon3three.txt", "1\n100\n" + game("Poker")}};
    EXPECT_EQ(build(f, {"addon3one.txt", "addon3three.txt", "addon3two.txt"}), "Slots,Keno,Bingo,Poker");
}

TEST(GameList, SortOrderLineAndItsAbsence)
{
    // No sort-order line: 40000, after the file that has 1200.
    Files f = {{"Lobby/addon3a.txt", "1\n" + game("Late")}, {"Lobby/addon3b.txt", "1\n1200\n" + game("Early")}};
    EXPECT_EQ(build(f, {"addon3a.txt", "addon3b.txt"}), "Early,Late");
    // A digits-only service line right after the count is taken as the sort
    // order, and the game begins with the next line.
    Files g = {{"Lobby/addon3n.txt", "1\n7777\n7777svc\nmod\nNumbered\n0\n0\n\n\n0\n\n0\n"}};
    // 7777svc is not all digits and so stays a service name. The blank lines after the two
    // versions are the empty package and archive, and they keep the later fields in place.
    auto list = buildGameList2({"addon3n.txt"}, reader(g));
    ASSERT_EQ(list->count(), 1u);
    EXPECT_STREQ(list->game(0).serviceName, "7777svc");
    EXPECT_STREQ(list->game(0).title, "Numbered");
}

// A comment line is skipped even inside a game, but a blank one counts as an empty field, here the
// package. Numbers follow their prefix: 0x1F is 31, 017 is octal 15, and "42 apples" stops at 42.
// Bytes \xA0 and \xC2 are cut at the ends of a line, while the \xC2 inside the title stays.
TEST(GameList, FieldsCommentsBlanksAndTrimming)
{
    // The literal is split between \xC2 and Casino because a hex escape takes in the hex digits
    // that follow it, and C and a are such digits.
    Files f = {{"Lobby/addon3f.txt",
                "; comment before the count\n"
                "  1  \n"
                "\xA0 TestGame \t\r\n"
                "slots_client\n"
                ";comment inside the game\n"
                "\xC2"
                "Casino \xC2"
                " Floor\xC2"
                "\n"
                "0x1F\n"
                "017\n"
                "\n"
                "art.sui\n"
                "42 apples\n"
                "opt\n"
                "3\n"
                "trailing lines are not read\n"}};
    auto list = buildGameList2({"addon3f.txt"}, reader(f));
    ASSERT_EQ(list->count(), 1u);
    const tag_lobbyGameRecord2& g = list->game(0);
    EXPECT_STREQ(g.serviceName, "TestGame");
    EXPECT_STREQ(g.moduleName, "slots_client");
    EXPECT_STREQ(g.title,
                 "Casino \xC2"
                 " Floor");
    EXPECT_EQ(g.minVersion, 0x1Fu);
    EXPECT_EQ(g.version, 017u);
    EXPECT_STREQ(g.packageName, "");
    EXPECT_STREQ(g.archiveName, "art.sui");
    EXPECT_EQ(g.buttonResId, 42u);
    EXPECT_STREQ(g.options, "opt");
    EXPECT_TRUE(g.disabled);
}

// A count of 1 stops after One, while 0 sets no limit and -3 still lets its game in. A count of 5
// is no error when the file ends sooner: the whole game is kept, and Cut, with three of its ten
// lines, is dropped.
TEST(GameList, CountLimitsTheGamesAndPartialGamesAreDropped)
{
    Files f = {{"Lobby/addon3c.txt", "1\n" + game("One") + game("Two")},
               {"Lobby/addon3d.txt", "0\n" + game("All1") + game("All2")},
               {"Lobby/addon3e.txt", "-3\n" + game("Neg")},
               {"Lobby/addon3p.txt", "5\n" + game("Whole") + "Cut\nmod\nCut Short\n"}};
    EXPECT_EQ(build(f, {"addon3c.txt"}), "One");
    EXPECT_EQ(build(f, {"addon3d.txt"}), "All1,All2");
    EXPECT_EQ(build(f, {"addon3e.txt"}), "Neg");
    EXPECT_EQ(build(f, {"addon3p.txt"}), "Whole");
}

TEST(GameList, MissingAndEmptyFilesAreSkipped)
{
    Files f = {{"Lobby/addon3empty.txt", "3\n"}, {"Lobby/addon3ok.txt", "1\n50\n" + game("Only")}};
    std::vector<std::string> opened;
    auto list = buildGameList2({"addon3gone.txt", "addon3empty.txt", "addon3ok.txt"}, reader(f, &opened));
    EXPECT_EQ(titles(*list), "Only");
    // Each name is tried once, in the order given and with the folder put before it; a failed open
    // does not end the run.
    EXPECT_EQ(opened,
              (std::vector<std::string>{"Lobby/addon3gone.txt", "Lobby/addon3empty.txt", "Lobby/addon3ok.txt"}));
    EXPECT_EQ(buildGameList2({}, reader(f))->count(), 0u);
}

// The 31st game is one more than the first block holds, so the capacity goes from 30 to 60.
TEST(GameList, ArrayGrowsByThirtyEntries)
{
    std::string text = "31\n";
    for (int i = 0; i < 31; ++i)
        text += game("G" + std::to_string(i));
    Files f = {{"Lobby/addon3big.txt", text}};
    auto list = buildGameList2({"addon3big.txt"}, reader(f));
    EXPECT_EQ(list->count(), 31u);
    EXPECT_EQ(list->capacity(), 60u);
    EXPECT_EQ(list->record()->gameCount, 31);
}

// Only the ends are cut: the space in "a b" and the \xE9 between a and b stay, and a line made of
// such bytes alone becomes empty.
TEST(GameList, TrimTreatsHighBytesAsBlankAtBothEnds)
{
    EXPECT_EQ(trimAddonLine("\x01 \xFF"
                            "a b\x80\t"),
              "a b");
    EXPECT_EQ(trimAddonLine("\x90\x90"), "");
    EXPECT_EQ(trimAddonLine("a\xE9"
                            "b"),
              "a\xE9"
              "b");
}

// Name collection from the real folders.
class AddonNames : public ::testing::Test {
protected:
    void TearDown() override
    {
        freeAddons();
        Prefix = "addon3";
        std::error_code ec;
        std::filesystem::remove_all(prefsPath("Lobby"), ec);
        std::filesystem::remove_all(appSupportPath("Lobby"), ec);
        setAddonFolderGetter(nullptr);
    }
};

// The cases share one list, so their order counts: addon3.TXT goes in first, and addon3.txt is
// then refused as the same name in another case. The prefix must open the name, which is why
// ybaddon3x.txt fails until Prefix changes.
TEST_F(AddonNames, NamePatterns)
{
    const std::pair<const char*, bool> cases[] = {{"addon3.TXT", true},      {"ADDON3games.txt", true},
                                                  {"addon3.txt.bak", false}, {"other.txt", false},
                                                  {"addon3", false},         {"addon3.txt", false}, // same name again
                                                  {"ybaddon3x.txt", false}};
    for (auto& [name, want] : cases)
        EXPECT_EQ(handleFile(name), want) << name;
    Prefix = "ybaddon3";
    EXPECT_TRUE(handleFile("ybaddon3x.txt"));
    EXPECT_FALSE(handleFile("addon3y.txt"));
}

TEST_F(AddonNames, FiftyAtMost)
{
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(handleFile(("addon3_" + std::to_string(i) + ".txt").c_str()));
    EXPECT_FALSE(handleFile("addon3_50.txt"));
    EXPECT_EQ(addonNames().size(), 50u);
}

TEST_F(AddonNames, PreferencesFolderWinsAndItsFileIsRead)
{
    writeFile(prefsPath("Lobby/addon3Same.txt"), "1\n" + game("FromPrefs"));
    writeFile(appSupportPath("Lobby/ADDON3same.txt"), "1\n" + game("FromSupport"));
    writeFile(appSupportPath("Lobby/addon3Extra.txt"), "1\n10\n" + game("Extra"));
    writeFile(appSupportPath("Lobby/notes.txt"), "x");
    iterateAddons();
    std::vector<std::string> names = addonNames();
    // Only the names after the first are sorted: the preferences file must already stand in front.
    std::sort(names.begin() + 1, names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"addon3Same.txt", "addon3Extra.txt"}));
    auto list = buildGameList2(addonNames());
    // Extra has sort order 10 and FromPrefs the default 40000. FromSupport is absent because its
    // file name differs only in case from the one in the preferences folder.
    EXPECT_EQ(titles(*list), "Extra,FromPrefs");
    freeAddons();
    EXPECT_TRUE(addonNames().empty());
}

TEST_F(AddonNames, FolderTheHostDidNotSetIsSkippedWithALogLine)
{
    logLines().clear();
    writeFile(appSupportPath("Lobby/addon3Kept.txt"), "1\n" + game("Kept"));
    // Folder 0 throws in place of the preferences folder while the others give the real ones, so a
    // name found in those must survive the failure.
    setAddonFolderGetter([](int which) -> Qor::mDir* {
        if (which == 0)
            QORVA_THROW("Prefs directory not set!", 0, true);
        return which == 1 ? Qor::mApp::app->getAppSupportDir() : Qor::mApp::app->getAppDir();
    });
    EXPECT_NO_THROW(iterateAddons());
    EXPECT_EQ(addonNames(), std::vector<std::string>{"addon3Kept.txt"});
    ASSERT_EQ(countLog("ERROR: add-on files not collected from the preferences folder"), 1u);
    // The module entry goes on and builds its server.
    serverEntryPoint(nullptr);
    ASSERT_NE(server, nullptr);
    // The entry collects the folders again after the call above, and the file must still count
    // once.
    EXPECT_EQ(server->gameList->gameCount, 1);
    serverCleanupEntry();
    EXPECT_EQ(server, nullptr);
}

} // namespace

} // namespace gameList_test_unit
