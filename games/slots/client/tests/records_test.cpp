// Chat records, the machine list and its pruning over folders of files, and
// the tournament standings.
#include "clientTestKit.h"
#include "textFold.h"

#include <mFile.h>

namespace records_test_unit {

using namespace clientkit;

// Drives chat and group records through an entered client and reads back two logs: chatLog holds
// the text shown in the window, log holds the calls made on its player and group lists.
class Chat : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(enter());
        seamsLog.chat = true;
        // Entering may already have logged calls, so the log is emptied here and the tests can
        // compare it whole or expect it empty.
        seamsLog.log.clear();
    }
};

TEST_F(Chat, RecordsReachTheChatWindow)
{
    // The record structs take plain char pointers, so the texts are writable arrays rather than
    // literals.
    char g[] = "g", x[] = "x", y[] = "y", bob[] = "bob", hi[] = "hi", groupX[] = "(group) x", empty[] = "";
    tag_SLOTS_USER members[2] = {{0, x}, {0, y}};
    tag_SlotsGroupList list{g, 2, members};
    deliver(list);
    EXPECT_EQ(seamsLog.chatLog, "Members of group \"g\":\n     x\n     y\n\n");

    // A plain chat line and a group chat line read the same in the window, hence "bob: hi" twice.
    seamsLog.chatLog.clear();
    tag_SlotsChat line{0, 0, bob, hi};
    deliver(line);
    tag_SlotsGroupChat gline{0, bob, hi};
    deliver(gline);
    EXPECT_EQ(seamsLog.chatLog, "bob: hi\nbob: hi\n");

    // One record type has three outcomes, chosen by the name: a "(group)" prefix in either case
    // lists a group, another name lists a player, and an empty name clears the list.
    for (char* name : {groupX, bob, empty}) {
        tag_SLOTS_USER u{0, name};
        deliver(u);
    }
    std::string longName(200, 'n');
    // These names arrive bare and are listed with "(Group) " put in front. The 200-character name
    // must come through uncut.
    tag_SlotsGroupName groups[2] = {{x}, {longName.data()}};
    tag_SlotsAddGroup add{2, groups};
    deliver(add);
    tag_SlotsJoinGroup join{g};
    deliver(join);
    tag_SlotsRemoveGroup remove{0, x};
    deliver(remove);
    tag_SlotsLeaveGroup leave{bob};
    deliver(leave);
    std::vector<std::string> const expected = {
        "group (group) x",           "player bob",   "clearPlayers",     "group (Group) x",
        "group (Group) " + longName, "clearPlayers", "groupButtons 1 g", "remove (Group) x",
        "groupButtons 1 -",          "clearPlayers", "groupButtons 0 -",
    };
    EXPECT_EQ(seamsLog.log, expected);
    // The leave record named bob, not the joined group g, and still ended the membership.
    EXPECT_FALSE(g_client->inGroup);
}

TEST_F(Chat, NothingReachesAClosedWindow)
{
    seamsLog.chat = false;
    char bob[] = "bob", hi[] = "hi";
    tag_SlotsChat line{0, 0, bob, hi};
    deliver(line);
    tag_SLOTS_USER u{0, bob};
    deliver(u);
    EXPECT_TRUE(seamsLog.chatLog.empty());
    EXPECT_TRUE(seamsLog.log.empty());
}

TEST_F(Chat, SendChatSendsOneLineAndNothingWhenEmpty)
{
    // Drops what entering sent, so that the empty check below sees only what sendChat() does.
    conn.sent.clear();
    g_client->sendChat("");
    g_client->sendChat(nullptr);
    EXPECT_TRUE(conn.sent.empty());
    g_client->sendChat("hello");
    using namespace wire;
    // After the head come a zero byte, a zero 32-bit word, the user's own name and then the text.
    EXPECT_EQ(conn.bytesOf(8005), head(8005) + bytes({0}) + u32(0) + str("ann") + str("hello"));
}

// Two search folders: the script in one, the art in the same one.
class MachineList : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        first = testkit::makeTempDir("slotsfirst");
        second = testkit::makeTempDir("slotssecond");
        Qor::mApp::app->addSearchDirectory(Qor::mDir(first.c_str()));
        Qor::mApp::app->addSearchDirectory(Qor::mDir(second.c_str()));
    }
    void TearDown() override
    {
        // The base fixture is torn down first, while its search folders still exist.
        ClientTest::TearDown();
        Qor::mApp::app->removeSearchDirectory(Qor::mDir(first.c_str()));
        Qor::mApp::app->removeSearchDirectory(Qor::mDir(second.c_str()));
        // With an error code remove_all does not throw, and a folder that a test never made is no
        // error.
        std::error_code ec;
        std::filesystem::remove_all(first, ec);
        std::filesystem::remove_all(second, ec);
        // The hot list and art written under home() must go too, or a later test using the same
        // home would read them.
        std::filesystem::remove_all(home() + "/config/Tavrel/wubrikol", ec);
        std::filesystem::remove_all(home() + "/config/Tavrel/wubrik5", ec);
    }
    // Gives the codes left after pruning, in list order. A session without a list gives an empty
    // vector, just as an empty list does.
    std::vector<std::string> codes() const
    {
        std::vector<std::string> out;
        for (uint16_t i = 0; session().machinelist() && i < session().machinelist()->count; ++i)
            out.push_back(session().machinelist()->machines[i].code);
        return out;
    }
    std::string first, second;
};

TEST_F(MachineList, KeptWhenScriptAndArtAreHereAndFreedByTheClient)
{
    touch(first + "/DRUVSlots/m1.mcb");
    touch(first + "/DRUVSlots/m18.sui");
    touch(first + "/DRUVSlots/m2.mcb"); // no art
    touch(first + "/DRUVSlots/m4.mcb");
    touch(second + "/DRUVSlots/m41.sui"); // art in the other folder only
    touch(second + "/wubrik1/m3.mcb");
    touch(second + "/wubrik1/m36.sui"); // script and '6' art in the second
    touch(first + "/DRUVSlots/m5.mcb");
    touch(first + "/DRUVSlots/m58.sui.bak"); // not an archive name
    // The file favours m3 and M1. Its codes are compared with case, although the list's own codes
    // are lowered.
    touch(home() + "/config/Tavrel/wubrikol/hotlist.txt", "inhotlist = yes\r\nm3\r\nM1\r\n");
    ASSERT_TRUE(enter());
    machineListBuilder b;
    // M1 is sent with bit 0x8000 set and m3 without it. After pruning the bits are the other way
    // round, because the hot list decides them and not the record.
    b.add(1, "M1", "DRUVSlots", 0x8000)
        .add(2, "m2", "DRUVSlots")
        .add(3, "m3", "wubrik1")
        .add(4, "m4", "DRUVSlots")
        .add(5, "m5", "DRUVSlots")
        .add(6, "../m1", "DRUVSlots")
        .add(7, "m1", "../DRUVSlots")
        .add(8, "m1", ".hidden")
        .add(9, "m1", "-");
    // Only records 1 and 3 survive: 2, 4 and 5 lack art beside their script, and 6 to 9 have a
    // parent step, a leading dot or a bare dash in the code or folder.
    EXPECT_EQ(deliver(b.record()), 0);
    EXPECT_EQ(codes(), (std::vector<std::string>{"m1", "m3"}));
    EXPECT_EQ(session().machinelist()->machines[0].flags & 0x8000, 0); // the hot list names M1, not m1
    EXPECT_EQ(session().machinelist()->machines[1].flags & 0x8000, 0x8000);
    EXPECT_TRUE(session().favouritesOnly());
    EXPECT_EQ(session().builtEntry(), nullptr);

    // A second list replaces the first; the first block is the client's to free.
    machineListBuilder again;
    again.add(1, "m1", "DRUVSlots");
    EXPECT_EQ(deliver(again.record()), 0);
    EXPECT_EQ(codes(), (std::vector<std::string>{"m1"}));
    // The hot list file is unchanged, but neither m3 nor M1 matches the only machine now listed,
    // m1.
    EXPECT_FALSE(session().favouritesOnly());
}

TEST_F(MachineList, Edition32KeepsMachinesWithWideArtOnly)
{
    services.gameServiceName = "wubrik5Server";
    touch(first + "/wubrik5/a.mcb");
    touch(first + "/wubrik5/a8.sui");
    touch(first + "/wubrik5/b.mcb");
    touch(first + "/wubrik5/b6.sui");
    // Both machines also have art under home(), so b is dropped for having only '6' art, the kind
    // that was enough for m3 in the test above.
    touch(home() + "/config/Tavrel/wubrik5/a8.sui");
    touch(home() + "/config/Tavrel/wubrik5/b6.sui");
    ASSERT_TRUE(enter());
    machineListBuilder b;
    b.add(1, "a", "wubrik5").add(2, "b", "wubrik5");
    deliver(b.record());
    EXPECT_EQ(codes(), (std::vector<std::string>{"a"}));
}

TEST(TextFold, FoldsLettersOnly)
{
    EXPECT_TRUE(startsWithFolded("(GROUP) Bob", "(group)"));
    EXPECT_FALSE(startsWithFolded("xx(GROUP) Bob", "(group)"));
    EXPECT_FALSE(startsWithFolded("a[b", "A{B")); // '[' and '{' differ by case bit but are not letters
    // Each literal is split because a hex escape takes every hex digit that follows: "\xC0b" would
    // be read as one escape. The b and B do fold, so the mismatch comes from the first byte.
    EXPECT_FALSE(
        startsWithFolded("\xC0"
                         "b",
                         "\xE0"
                         "B")); // nor are Latin-1 letters folded
    EXPECT_TRUE(startsWithFolded("abc", ""));
    EXPECT_FALSE(startsWithFolded("", "a"));
    EXPECT_FALSE(startsWithFolded("ab", "abc"));
}

// Tournament standings: one record per round and name, moved between the
// position lists.
class Standings : public ::testing::Test {
protected:
    // The standings are a session's; this one frees them after the test.
    SlotsSession own;
    // Declared after own because it refers to it, and so destroyed before it. While it lives,
    // session() gives the test's own standings.
    heldSession held{own};
    struct entry {
        char const* name;
        uint16_t round;
        int32_t credit;
        uint32_t position;
    };
    // Packs the entries into one wire list and merges it. All names are copied before any pointer
    // is taken, since a growing vector would move the strings. Names and list die on return, so
    // the standings must not keep pointers into them.
    void send(std::initializer_list<entry> entries)
    {
        std::vector<std::string> names;
        std::vector<tag_SLOTS_TNMT_RECORDWPOS> wire;
        for (entry const& e : entries)
            names.emplace_back(e.name);
        size_t i = 0;
        for (entry const& e : entries) {
            tag_SLOTS_TNMT_RECORDWPOS r{};
            r.playerName = names[i++].data();
            r.round = e.round;
            r.value = 3;
            r.credit = e.credit;
            r.position = e.position;
            wire.push_back(r);
        }
        tag_SLOTS_TNMT_RECORDSWPOS list{0, uint16_t(wire.size()), wire.data()};
        TourRecord::UpdateTopTen(&list);
    }
    // Shows one position's list in its order as name/round/credit, for example "bob/1/30".
    static std::vector<std::string> at(uint32_t position)
    {
        std::vector<std::string> out;
        for (TourRecord* r : session().standings.byPosition[position])
            out.push_back(r->name + "/" + std::to_string(r->round) + "/" + std::to_string(r->credit));
        return out;
    }
};

TEST_F(Standings, MergesByRoundAndName)
{
    send({{"bob", 1, 10, 0}, {"amy", 1, 20, 1}});
    // Bob's round 1 record moves from position 0 to 1 with credit 30, and his round 2 is a record
    // of its own. Amy stays though not sent again. Eve's position 10 is past the lists, so she
    // adds no record and the count is 3, not 4.
    send({{"bob", 1, 30, 1}, {"bob", 2, 5, 0}, {"eve", 1, 1, 10}});
    EXPECT_EQ(session().standings.records.size(), 3u);
    EXPECT_EQ(at(0), (std::vector<std::string>{"bob/2/5"}));
    EXPECT_EQ(at(1), (std::vector<std::string>{"amy/1/20", "bob/1/30"}));
    for (uint32_t p = 2; p < 10; ++p)
        EXPECT_TRUE(at(p).empty());
    // An empty list clears everything, unlike a list that merely leaves a name out.
    send({});
    EXPECT_TRUE(session().standings.records.empty());
    EXPECT_TRUE(at(1).empty());
    send({{"amy", 1, 2, 4}});
    EXPECT_EQ(at(4), (std::vector<std::string>{"amy/1/2"}));
}

TEST_F(Standings, CompareOrdersByRoundThenNameWithBlankFirst)
{
    TourRecord blank, a, b, later;
    // A new record has round 65535, and the round is compared before the name, so the blank one
    // needs round 1 for its name to decide.
    blank.round = a.round = b.round = 1;
    later.round = 2;
    a.name = "a";
    b.name = "b";
    later.name = "a";
    EXPECT_LT(blank.Compare(a), 0);
    EXPECT_GT(a.Compare(blank), 0);
    EXPECT_EQ(blank.Compare(blank), 0);
    EXPECT_LT(a.Compare(b), 0);
    // The earlier round wins although "b" sorts after "a".
    EXPECT_LT(b.Compare(later), 0);
    EXPECT_EQ(TourRecord().round, 65535);
}

class MyRecord : public ClientTest {};

TEST_F(MyRecord, FoundByTheLobbyUserName)
{
    ASSERT_TRUE(enter());
    // Before any standings arrive there is no record to find, and the answer is null.
    EXPECT_EQ(TourRecord::GetMyRecord(), nullptr);
    char bob[] = "bob", ann[] = "ann";
    // Bob holds the better position and comes first, so finding ann's row with credit 7 shows that
    // the name decides, not the rank or order.
    tag_SLOTS_TNMT_RECORDWPOS rows[2] = {{bob, 1, 0, 5, 0, false}, {ann, 1, 0, 7, 2, true}};
    tag_SLOTS_TNMT_RECORDSWPOS list{0, 2, rows};
    deliver(list);
    ASSERT_NE(TourRecord::GetMyRecord(), nullptr);
    EXPECT_EQ(TourRecord::GetMyRecord()->credit, 7);
    EXPECT_TRUE(TourRecord::GetMyRecord()->flag);
}

} // namespace records_test_unit
