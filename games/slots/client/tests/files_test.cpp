// The client's profile, hot list, script versions, data folder, offsets and
// machine location.
#include "clientTestKit.h"

#include <mIniFile.h>

namespace files_test_unit {

using namespace clientkit;

class Files : public ClientTest {
protected:
    // A failed assertion here keeps the test body from running, so no test works on a client that
    // did not enter. The search root is a member and so exists before this is called.
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(enter(false));
    }
    searchRoot root;
};

TEST_F(Files, ProfileFileNameIsTheCleanedClientName)
{
    // Punctuation such as '-', ':' and '_' becomes a space, so ": " turns into two spaces. The
    // 40-letter name is cut to 26 characters, which makes 31 with ".pref".
    std::pair<char const*, char const*> const cases[] = {
        {"My-Slots: 2", "wubrikol/My Slots  2.pref"},
        {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN", "wubrikol/abcdefghijklmnopqrstuvwxyz.pref"},
        {"slots_client", "wubrikol/slots client.pref"},
    };
    for (auto const& [plain, file] : cases) {
        gameModule.plainName = plain;
        EXPECT_EQ(profileFileName(), file);
        // Only the file name is cleaned; the client name itself stays as given.
        EXPECT_STREQ(GetSlotsClientName(), plain);
    }
    services.gameModule = nullptr;
    EXPECT_STREQ(GetSlotsClientName(), "slots");
}

TEST_F(Files, ProfileKeepsIntegersUnderTheClientsSection)
{
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "chatWidth", 200), 200);
    slotsWriteProfileInt(GetSlotsClientName(), "useFavorites", 1);
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "useFavorites", 0), 1);
    cleanupProfile(session());
    // Without a profile: defaults, and writes go nowhere.
    slotsWriteProfileInt(GetSlotsClientName(), "useFavorites", 0);
    // The default of 7 comes back, neither the saved 1 nor the 0 just written.
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "useFavorites", 7), 7);
    initProfile(session());
    // The 1 survived the clean-up on disk, and the 0 written while no profile was open was lost.
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "useFavorites", 0), 1);
}

struct hotListCase {
    char const* text;
    bool listHasM1;
    bool flagAfter;
    bool m1Favourite;
};

TEST_F(Files, HotListReadsFavouritesAndTheViewFlag)
{
    // The flag stays true only if the value is exactly "yes" and at least one listed machine is
    // named. The space after "yes" in the third case clears it although m1 is still marked. In the
    // fourth, "M1" does not match "m1" because case counts, so nothing is marked and the flag
    // falls.
    hotListCase const cases[] = {
        {"inhotlist=yes\nm1", true, true, true},       {"inhotlist=yes\nm1", false, false, false},
        {"inhotlist = yes \nm1\n", true, false, true}, {"inhotlist = yes\rM1\r", true, false, false},
        {"inhotlist yes\r\nm1\r\n", true, true, true}, // no '=': the flag stays
    };
    for (hotListCase const& c : cases) {
        machineListBuilder b;
        b.add(1, c.listHasM1 ? "m1" : "m2", "p");
        tag_SLOTS_MCHLIST& list = b.record();
        // Starting from true makes a cleared flag visible and shows that the line without '='
        // leaves it alone.
        bool flag = true;
        readHotList(c.text, &list, &flag);
        EXPECT_EQ(flag, c.flagAfter) << c.text;
        EXPECT_EQ((list.machines[0].flags & 0x8000) != 0, c.m1Favourite) << c.text;
    }
}

TEST_F(Files, HotListIsWrittenWholeWithTheFavourites)
{
    machineListBuilder b;
    // Favourites are found by the bit 0x8000, whatever other bits are set, so m1 and m3 (0x8001)
    // are written and m2 is not.
    installMachineList(b.add(1, "m1", "p", 0x8000).add(2, "m2", "p").add(3, "m3", "p", 0x8001).record());
    bool flag = true;
    SyncHotList(true, &flag);
    std::string path = home() + "/config/Tavrel/wubrikol/hotlist.txt";
    EXPECT_EQ(testkit::readFile(path), "inhotlist = yes\nm1\nm3\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // Without a flag to save, the "inhotlist" line is left out and only the names are written.
    SyncHotList(true, nullptr);
    EXPECT_EQ(testkit::readFile(path), "m1\nm3\n");

    // Wipe the marks and the flag, so that what is found after reading can only have come from the
    // file.
    for (uint16_t i = 0; i < session().machinelist()->count; ++i)
        session().machinelist()->machines[i].flags = 0;
    flag = false;
    touch(path, "inhotlist = yes\nm2\n");
    SyncHotList(false, &flag);
    EXPECT_TRUE(flag);
    EXPECT_EQ(session().machinelist()->machines[1].flags, 0x8000);
}

TEST_F(Files, ScriptVersionFromTheTrailer)
{
    machineListBuilder b;
    installMachineList(b.add(1, "v5", "pk").add(2, "plain", "pk").add(3, "missing", "pk").record());
    // The trailer is "VeRs" and a four-byte number, lowest byte first, here 5. The explicit length
    // of 4 is needed because the zero bytes would otherwise end the string early.
    touch(root / "pk/v5.mcb", std::string("code") + "VeRs" + std::string("\x05\x00\x00\x00", 4));
    touch(root / "pk/plain.mcb", "code without trailer");
    EXPECT_EQ(slotsGetFileVersion(1), 5);
    // A script without a trailer counts as version 1, while 0 means that the file or the machine
    // id was not found.
    EXPECT_EQ(slotsGetFileVersion(2), 1);
    EXPECT_EQ(slotsGetFileVersion(3), 0);
    EXPECT_EQ(slotsGetFileVersion(99), 0);
}

TEST_F(Files, DataFolderJoinsAndLeavesTheSearchList)
{
    auto searchCount = [] { return Qor::mApp::app->getSearchList()->size(); };
    size_t before = searchCount();
    SetDataDir(session(), "machinefolder");
    EXPECT_EQ(searchCount(), before + 1);
    // A copy at another address, so the repeat must be recognised by its text and not by its
    // pointer.
    std::string same = "machinefolder";
    SetDataDir(session(), same.c_str());
    EXPECT_EQ(searchCount(), before + 1);
    // This folder is not added to the list, and the machine folder set before is taken off it,
    // which brings the count back.
    SetDataDir(session(), "wubrikol");
    EXPECT_EQ(searchCount(), before);
    EXPECT_EQ(session().dataDir(), "wubrikol");
    touch(root / "machinefolder/probe.txt");
    EXPECT_TRUE(doesFileExist("machinefolder/probe.txt"));
    EXPECT_FALSE(doesFileExist("machinefolder/none.txt"));
    EXPECT_FALSE(doesFileExist(nullptr));
}

TEST_F(Files, OffsetPreferenceGoesToTheFieldOfTheMachinesKind)
{
    machineListBuilder b;
    installMachineList(b.add(1, "own", "p", 0x10).add(2, "shared", "p").record());
    session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
    struct offsetCase {
        int entry;
        uint32_t flags;
    };
    // The machine flag 0x10 selects displayOffset; without it machineDisplayOffset is used.
    for (offsetCase c : {offsetCase{0, uiDisplayOffset}, offsetCase{1, uiMachineOffset}}) {
        // Both fields are reset each round, because the -25 is added to the present value: 10 - 25
        // = -15 and 20 - 25 = -5.
        session().userinfo.displayOffset = 10;
        session().userinfo.machineDisplayOffset = 20;
        session().setBuiltEntry(&session().machinelist()->machines[c.entry]);
        ChangeOffsetPreference(session(), -25, true);
        tag_SLOTS_USERINFO r = lastUserinfo();
        EXPECT_EQ(r.flags, c.flags);
        if (c.flags == uiDisplayOffset) {
            EXPECT_EQ(r.displayOffset, -15);
            EXPECT_EQ(session().userinfo.machineDisplayOffset, 20);
        } else {
            EXPECT_EQ(r.machineDisplayOffset, -5);
            EXPECT_EQ(session().userinfo.displayOffset, 10);
        }
    }
    FreeMachineLayout();
}

TEST(MachineLocation, FindsTheSpriteAtTheMiddleAndPutsItBack)
{
    struct sprite {
        int id, y, h;
    };
    std::vector<sprite> sprites = {{0, 400, 200}, {101, 0, 100}, {104, 250, 100}, {107, 500, 50}};
    // Stands in for the sprite look-up: it fills y and h only when the id exists.
    auto find = [&](int id, int& y, int& h) {
        for (sprite const& s : sprites)
            if (s.id == id) {
                y = s.y;
                h = s.h;
                return true;
            }
        return false;
    };
    int offset = -1;
    // Sprite 0 ends at 400 + 200 = 600, exactly the view's height, so it is taken before any
    // sprite at the middle.
    EXPECT_EQ(getMachineLocation(offset, 600, find), 0); // sprite 0 at the bottom
    EXPECT_EQ(offset, 0);
    sprites[0].y = 100;
    // Sprite 0 now ends at 300, so the middle of the view, 300, decides. Sprite 104 covers 250 to
    // 350, and its own centre is at 300, giving offset 0.
    EXPECT_EQ(getMachineLocation(offset, 600, find), 104);
    EXPECT_EQ(offset, 300 - (250 + 50));
    // Sprite 101 now covers 0 to 400 and so overlaps 104 at the middle; 101 is the one taken, with
    // its centre at 200 and offset 100.
    sprites[1].h = 400;
    EXPECT_EQ(getMachineLocation(offset, 600, find), 101);
    EXPECT_EQ(offset, 300 - 200);
    int moved = 0;
    setMachineLocation(0, 0, 600, find, [&](int dy) { moved = dy; });
    // Sprite 0 belongs at 600 - 200 = 400 and stands at 100, so it moves by 300.
    EXPECT_EQ(moved, 600 - 200 - 100);
    moved = 99;
    setMachineLocation(55, 0, 600, find, [&](int dy) { moved = dy; });
    // There is no sprite 55, so the move function is not called and 99 remains.
    EXPECT_EQ(moved, 99);
}

} // namespace files_test_unit
