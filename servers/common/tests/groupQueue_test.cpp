// Groups: membership, the group list, chat history and abuse reports, with
// the file a report writes checked line by line.
#include "srvTestEnv.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace groupQueue_test_unit {

using namespace srvtest;

namespace {

// Keeps the calls in the order they come. The pointers are only compared and never followed, so an
// entry can still be checked after its group is removed.
struct Listener final : userMessageListener {
    std::vector<std::pair<userQueue*, groupQueue*>> lost;
    void onGroupLost(userQueue* u, groupQueue* g) override { lost.push_back({u, g}); }
};

// Collects the members in list order. The step takes the group as well as the user, and null ends
// the walk, so an empty group gives an empty vector. Membership must not change while it runs.
std::vector<userQueue*> members(groupQueue* g)
{
    std::vector<userQueue*> v;
    for (userQueue* u = g->getFirstUser(); u; u = g->getNextUser(u))
        v.push_back(u);
    return v;
}

class Groups : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The expected chat and report lines spell out a calendar time in UTC, so the zone is
        // fixed before a test stores any line.
        setenv("TZ", "UTC", 1);
        // Makes the C library read the changed TZ; setenv alone need not affect later local time
        // conversions.
        tzset();
    }
};

} // namespace

TEST_F(Groups, MembershipMovesAndCounts)
{
    // Appending a group or a user hands back a pointer that the list in ctx keeps, so the test
    // deletes nothing itself.
    groupQueue* g = ctx.groups.append("Room", "label");
    groupQueue* h = ctx.groups.append("Other", "");
    userQueue* a = ctx.users.append("a", "", nullptr, 0, nullptr, "");
    userQueue* b = ctx.users.append("b", "", nullptr, 0, nullptr, "");
    userQueue* c = ctx.users.append("c", "", nullptr, 0, nullptr, "");
    EXPECT_TRUE(g->addUser(a));
    EXPECT_TRUE(g->addUser(b));
    EXPECT_TRUE(g->addUser(c));
    EXPECT_EQ(members(g), (std::vector<userQueue*>{a, b, c}));
    EXPECT_EQ(g->getMemberCount(), 3);

    EXPECT_TRUE(g->addUser(a)); // own group again: to the end, count unchanged
    EXPECT_EQ(members(g), (std::vector<userQueue*>{b, c, a}));
    EXPECT_EQ(g->getMemberCount(), 3);

    EXPECT_TRUE(h->addUser(b)); // leaves g first
    EXPECT_EQ(g->getMemberCount(), 2);
    EXPECT_EQ(h->getMemberCount(), 1);
    EXPECT_EQ(b->getGroup(), h);
    EXPECT_EQ(members(g), (std::vector<userQueue*>{c, a}));

    EXPECT_FALSE(g->removeUser(b)) << "not a member";
    EXPECT_EQ(b->getGroup(), h) << "untouched";
    EXPECT_EQ(g->getNextUser(b), nullptr);

    // Here c is at the front of g (c, a), so this covers taking out the first member and moving
    // the start to a.
    EXPECT_TRUE(g->removeUser(c));
    EXPECT_EQ(c->getGroup(), nullptr);
    EXPECT_EQ(members(g), (std::vector<userQueue*>{a}));
}

// Members are linked through their own records: joins, moves, leaves and
// deletions in any order must keep every group's order and count exactly as
// a plain list of the same steps would.
TEST_F(Groups, MembershipFollowsAModelThroughRandomSteps)
{
    // The model holds one plain vector per group, and model[k] must match groups[k] in order and
    // length after each step.
    groupQueue* groups[3] = {ctx.groups.append("A", ""), ctx.groups.append("B", ""), ctx.groups.append("C", "")};
    std::vector<userQueue*> model[3];
    std::vector<userQueue*> users;
    for (int i = 0; i < 40; ++i)
        users.push_back(ctx.users.append("u" + std::to_string(i), "", nullptr, 0, nullptr, ""));
    // Looks the user up in the model, not in the record under test, so it gives an independent
    // answer; -1 means no group.
    auto groupOf = [&](userQueue* u) {
        for (int k = 0; k < 3; ++k)
            if (std::find(model[k].begin(), model[k].end(), u) != model[k].end())
                return k;
        return -1;
    };
    // Changes the model only, and does nothing for a user who is in no group.
    auto leave = [&](userQueue* u) {
        int k = groupOf(u);
        if (k >= 0)
            model[k].erase(std::find(model[k].begin(), model[k].end(), u));
    };
    // A fixed seed repeats the same sequence in each run, so the step number in a failure message
    // leads back to the same state.
    unsigned seed = 12345;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after very few draws, and n is as small as 3 or
        // 4 here. Dropping eight bits avoids picking by a short cycle.
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        size_t i = next(unsigned(users.size()));
        userQueue* u = users[i];
        // Of the four values of what, 0 and 1 join, 2 leaves and 3 deletes, so about half the
        // steps are joins. The draw of k comes first and is made even for a deletion, which keeps
        // the sequence the same.
        unsigned k = next(3), what = next(4);
        if (what <= 1) {
            // addUser takes the user out of the old group and puts it at the end of the new one,
            // even when both are the same. The model does it in two steps: erase, then push_back.
            leave(u);
            groups[k]->addUser(u);
            model[k].push_back(u);
        } else if (what == 2) {
            // k is drawn without regard to the user's group, so many of these calls must return
            // false. The model is asked before it changes, because afterwards groupOf would give
            // -1.
            EXPECT_EQ(groups[k]->removeUser(u), groupOf(u) == int(k));
            if (groupOf(u) == int(k))
                leave(u);
        } else {
            // The model has to forget the pointer before the record goes: a later record may get
            // the same address and would then seem to be a member already.
            leave(u);
            ctx.users.remove(u, true, true);
            // Refilling the slot keeps 40 users and leaves no pointer to the deleted record. The
            // step number makes the name unique.
            users[i] = ctx.users.append("n" + std::to_string(step), "", nullptr, 0, nullptr, "");
        }
        // Checks all three groups and not just groups[k], since a join also changes the group the
        // user came from. ASSERT ends the test at the first difference, before the damage spreads
        // to later steps.
        for (int g = 0; g < 3; ++g) {
            ASSERT_EQ(members(groups[g]), model[g]) << "step " << step;
            ASSERT_EQ(groups[g]->getMemberCount(), int(model[g].size()));
        }
        for (userQueue* x : users) {
            if (groupOf(x) < 0) {
                // A user in no group has no successor, so a link left over from an earlier
                // membership would show here.
                ASSERT_EQ(groups[k]->getNextUser(x), nullptr);
            }
        }
    }
}

TEST_F(Groups, DeletedUserLeavesItsGroup)
{
    groupQueue* g = ctx.groups.append("Room", "");
    userQueue* a = ctx.users.append("a", "", nullptr, 0, nullptr, "");
    // An empty name is allowed, and it leads to the log line expected further down.
    userQueue* nameless = ctx.users.append("", "", nullptr, 0, nullptr, "");
    userQueue* c = ctx.users.append("c", "", nullptr, 0, nullptr, "");
    g->addUser(a);
    g->addUser(nameless);
    g->addUser(c);
    // a is the first member, so its deletion has to move the group's start to the next user as
    // well as lower the count.
    EXPECT_TRUE(ctx.users.remove(a, true, true));
    EXPECT_EQ(members(g), (std::vector<userQueue*>{nameless, c}));
    EXPECT_EQ(g->getMemberCount(), 2);
    delete nameless; // deleted without remove(): the destructor takes it out
    EXPECT_TRUE(logHas("GenericSrv: deleted user with no userName"));
    EXPECT_EQ(members(g), (std::vector<userQueue*>{c}));
    EXPECT_EQ(g->getMemberCount(), 1);
}

TEST_F(Groups, DestroyingAGroupTellsEachUserOnce)
{
    // ctx outlives this local, and three of the users below are given its address.
    Listener l;
    groupQueue* g = ctx.groups.append("Room", "");
    groupQueue* other = ctx.groups.append("Other", "");
    userQueue* a = ctx.users.append("a", "", nullptr, 0, &l, "");
    userQueue* b = ctx.users.append("b", "", nullptr, 0, &l, "");
    // Shares the listener but sits in another group, so a notice sent too widely would make the
    // count 3 instead of 2.
    userQueue* outside = ctx.users.append("o", "", nullptr, 0, &l, "");
    // Has no listener: it must be taken out of the group like the others, but without a call.
    userQueue* silent = ctx.users.append("s", "", nullptr, 0, nullptr, "");
    g->addUser(a);
    g->addUser(b);
    g->addUser(silent);
    other->addUser(outside);
    EXPECT_TRUE(ctx.groups.remove(g, true));
    // ASSERT rather than EXPECT, because the next two lines index into the vector. They also fix
    // the order of the notices, which is the order of joining.
    ASSERT_EQ(l.lost.size(), 2u);
    EXPECT_EQ(l.lost[0], std::make_pair(a, g));
    EXPECT_EQ(l.lost[1], std::make_pair(b, g));
    EXPECT_EQ(a->getGroup(), nullptr);
    EXPECT_EQ(b->getGroup(), nullptr);
    EXPECT_EQ(silent->getGroup(), nullptr);
    EXPECT_EQ(outside->getGroup(), other);
    EXPECT_EQ(ctx.groups.getHead(), other);
    clearLists(ctx); // before the listener goes
}

// Runs the same steps with the name index off and on, so both ways of searching must give the same
// answers.
class GroupList : public Fixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // Switched before any group exists, so in the indexed run each group is added with the
        // index already on.
        ctx.groups.enableIndex(GetParam());
    }
};

TEST_P(GroupList, FindRemoveAndRename)
{
    EXPECT_FALSE(ctx.groups.remove("x")) << "empty list";
    groupQueue* a = ctx.groups.append("Alpha", "one");
    std::string extra = "third";
    // Built directly instead of through append: the constructor itself links the group into the
    // list, as a->getNext() shows below.
    groupQueue* b = new groupQueue(ctx.groups, "Beta", "two", &extra);
    groupQueue* c = ctx.groups.append("Gamma", "three");
    EXPECT_EQ(ctx.groups.getHead(), a);
    EXPECT_EQ(a->getNext(), b);
    EXPECT_EQ(*b->getExtra(), "third");
    EXPECT_EQ(a->getExtra(), nullptr);
    // Names match without regard to case, both in find and in the removal of "ALPHA" below.
    EXPECT_EQ(ctx.groups.find("bEtA"), b);
    EXPECT_EQ(ctx.groups.find("delta"), nullptr);
    EXPECT_FALSE(ctx.groups.remove("delta"));
    EXPECT_TRUE(ctx.groups.remove("ALPHA"));
    EXPECT_EQ(ctx.groups.getHead(), b);
    // A rename has to move the index entry too: the old name must stop matching and the new one
    // must be found.
    c->setName("Delta");
    EXPECT_EQ(ctx.groups.find("gamma"), nullptr);
    EXPECT_EQ(ctx.groups.find("DELTA"), c);
    if (GetParam()) {
        // Alpha is gone, so Beta and Delta are the two entries left. There is nothing to count in
        // the run without an index.
        EXPECT_EQ(ctx.groups.validateIndex(), 2);
    }
    EXPECT_TRUE(ctx.groups.remove(c, true));
    EXPECT_TRUE(ctx.groups.remove(b, true));
    EXPECT_EQ(ctx.groups.getHead(), nullptr);
    // The list is empty by now, so a second removal of b finds nothing and returns false.
    EXPECT_FALSE(ctx.groups.remove(b, true));
    // An append after the last removal shows that the emptied list, and the index if it is on, can
    // start over.
    groupQueue* d = ctx.groups.append("Again", "");
    EXPECT_EQ(ctx.groups.find("again"), d);
}

INSTANTIATE_TEST_SUITE_P(Index, GroupList, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Indexed" : "Walk"; });

TEST_F(Groups, ChatLineForms)
{
    // A null or empty sender or alias is left out together with its punctuation; an alias without
    // a sender takes the sender's place, with no brackets.
    struct Case {
        const char* sender;
        const char* alias;
        const char* text;
        const char* line;
    };
    // 2026-11-30 00:53:20 UTC: no leading zeros anywhere.
    const Case cases[] = {
        {"bob", "Bobby", "hi", "2026-11-30 0:53:20 - bob (Bobby): hi"},
        {"bob", nullptr, "hi", "2026-11-30 0:53:20 - bob: hi"},
        {nullptr, "Bobby", "hi", "2026-11-30 0:53:20 - Bobby: hi"},
        {nullptr, nullptr, "hi", "2026-11-30 0:53:20 - hi"},
        {"", "", "hi", "2026-11-30 0:53:20 - hi"},
    };
    groupQueue* g = ctx.groups.append("Room", "");
    for (const Case& c : cases) {
        ASSERT_TRUE(g->storeChat(c.sender, c.alias, c.text));
        // getChatNext is the slot the next line will go to, so the newest line is one before it.
        // Adding 49 modulo 50 steps back without going negative: 1 gives 0, and 0 would give 49.
        EXPECT_EQ(g->getChatLine((g->getChatNext() + 49) % 50), c.line);
    }
    // A null text is refused and takes no slot, so the count stays at the five cases above.
    EXPECT_FALSE(g->storeChat("bob", nullptr, nullptr));
    EXPECT_EQ(g->getChatCount(), 5);
}

TEST_F(Groups, ChatRingKeepsTheNewestFifty)
{
    groupQueue* g = ctx.groups.append("Room", "");
    userQueue* r = ctx.users.append("rep", "RepGuid", nullptr, 0, nullptr, "");
    for (int i = 1; i <= 51; ++i)
        g->storeChat(nullptr, nullptr, ("line " + std::to_string(i)).c_str());
    EXPECT_EQ(g->getChatCount(), 50);
    EXPECT_EQ(g->getChatNext(), 1);
    EXPECT_TRUE(g->reportAbuse("First", "RepGuid", "Third", "", nullptr));
    ASSERT_EQ(world().files.size(), 1u);
    const auto& lines = world().files.begin()->second;
    ASSERT_EQ(lines.size(), 3u + 50u); // header, time, empty line, chat
    EXPECT_EQ(lines[3], "2026-11-30 0:53:20 - line 2");
    EXPECT_EQ(lines[52], "2026-11-30 0:53:20 - line 51");
    EXPECT_EQ(r->abuseReports, 1);
}

TEST_F(Groups, AbuseReportFileAndLimits)
{
    // ctx.serverName is not set in this test, so the name used in the report's file name comes
    // from this profile entry.
    world().profile["Name/UnknownServer"] = "Hallmoot3";
    groupQueue* g = ctx.groups.append("Room", "");
    userQueue* rep = ctx.users.append("Rep", "RepGuid", nullptr, 0, nullptr, "");
    g->storeChat("bob", nullptr, "first line");
    g->storeChat("ann", nullptr, "second line");

    // No record is passed, so the reporter is looked up by "RepGuid", and the report counts
    // against the user found.
    EXPECT_TRUE(g->reportAbuse("Accused", "RepGuid", "Room", "rude words", nullptr));
    ASSERT_EQ(world().files.count("abuse_report_Hallmoot3_0_42.txt"), 1u);
    // A comment adds a line of its own, so four lines come before the chat here and three when
    // there is none. The time line carries its own line feed inside the string.
    EXPECT_EQ(world().files["abuse_report_Hallmoot3_0_42.txt"],
              (std::vector<std::string>{"Abuse reported by: RepGuid, Accused(Room)", "Mon Nov 30 00:53:20 2026\n",
                                        "Comments: rude words", "", "2026-11-30 0:53:20 - bob: first line",
                                        "2026-11-30 0:53:20 - ann: second line"}));

    // A second report in the same second gets another name (the counter).
    EXPECT_TRUE(g->reportAbuse("Accused", "ignored", "Room", nullptr, rep));
    EXPECT_EQ(world().files.count("abuse_report_Hallmoot3_1_43.txt"), 1u);
    EXPECT_EQ(world().files["abuse_report_Hallmoot3_1_43.txt"][2], "") << "no comment line";

    struct Refused {
        const char* reporter;
        const char* third;
        userQueue* record;
    };
    // With no record to fall back on, each row lacks something required: a reporter, the third
    // text, or a user who matches the reporter.
    const Refused refused[] = {{nullptr, "Room", nullptr},
                               {"", "Room", nullptr},
                               {"RepGuid", nullptr, nullptr},
                               {"RepGuid", "", nullptr},
                               {"NoSuchGuid", "Room", nullptr}};
    for (const Refused& r : refused)
        EXPECT_FALSE(g->reportAbuse("x", r.reporter, r.third, "", r.record));
    // Two accepted reports so far; the five refused ones must not use up any of the allowance.
    EXPECT_EQ(rep->abuseReports, 2);

    // These three bring the count from 2 to 5, the last one accepted.
    EXPECT_TRUE(g->reportAbuse("a", "RepGuid", "Room", "", nullptr));
    EXPECT_TRUE(g->reportAbuse("a", "RepGuid", "Room", "", nullptr));
    EXPECT_TRUE(g->reportAbuse("a", "RepGuid", "Room", "", nullptr));
    EXPECT_EQ(rep->abuseReports, 5);
    size_t files = world().files.size();
    EXPECT_FALSE(g->reportAbuse("a", "RepGuid", "Room", "", nullptr)) << "the sixth report";
    EXPECT_EQ(world().files.size(), files);
    EXPECT_EQ(rep->abuseReports, 5);

    // No chat stored: refused, but it still counts.
    groupQueue* quiet = ctx.groups.append("Quiet", "");
    // A fresh user, because rep has reached the limit and would be refused for that reason
    // instead.
    userQueue* other = ctx.users.append("Other", "OtherGuid", nullptr, 0, nullptr, "");
    EXPECT_FALSE(quiet->reportAbuse("a", "OtherGuid", "Quiet", "", nullptr));
    EXPECT_EQ(other->abuseReports, 1);
    EXPECT_EQ(world().files.size(), files);
}

TEST_F(Groups, AbuseReportUsesTheOverriddenServerName)
{
    ctx.serverName = "Spindrel";
    groupQueue* g = ctx.groups.append("Room", "");
    // Has an empty string where other tests give "RepGuid", so the report relies on the record
    // passed as the last argument.
    userQueue* rep = ctx.users.append("Rep", "", nullptr, 0, nullptr, "");
    g->storeChat(nullptr, nullptr, "x");
    EXPECT_TRUE(g->reportAbuse("a", "Rep", "Room", "", rep));
    EXPECT_EQ(world().files.count("abuse_report_Spindrel_0_42.txt"), 1u);
    EXPECT_TRUE(logHas("Server name = Spindrel"));
}

// Player-chosen texts must neither split a record of the report nor choose
// the file it goes to.
TEST_F(Groups, PlayerTextsCannotSplitRecordsOrPickTheFile)
{
    // Holds path separators, parent steps and a line break, all of which must be gone from the
    // file name.
    world().profile["Name/UnknownServer"] = "../../etc/evil\r\nname";
    groupQueue* g = ctx.groups.append("Room", "");
    // The line break is part of the stored text. The report below passes the same raw string, so
    // the lookup has to compare before anything is escaped.
    ctx.users.append("Rep", "Rep\r\nGuid", nullptr, 0, nullptr, "");
    g->storeChat("bob\r\nFake: line", "al\nias", "hello\r\n2026-1-1 0:0:0 - admin: forged\x01");
    EXPECT_TRUE(g->reportAbuse("Acc\nused", "Rep\r\nGuid", "Ro\rom", "two\nlines", nullptr));
    ASSERT_EQ(world().files.size(), 1u);
    const std::string& name = world().files.begin()->first;
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_EQ(name.find(".."), std::string::npos) << name;
    EXPECT_EQ(name.rfind("abuse_report_", 0), 0u) << name;
    // Allows 0x21 to 0x7E: printable ASCII without the space.
    for (char c : name)
        EXPECT_TRUE(c > 0x20 && c < 0x7F) << name;

    const auto& lines = world().files.begin()->second;
    // Header, time, comments, empty line and one chat line; a line break let through would raise
    // the count or show up in the loop below.
    ASSERT_EQ(lines.size(), 5u) << "one chat line stays one record";
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string body = lines[i];
        if (i == 1)
            body.pop_back(); // the calendar time's own line end
        EXPECT_EQ(body.find_first_of("\r\n\x01"), std::string::npos) << i << ": " << lines[i];
    }
    // Each control character becomes visible text: a line feed turns into a backslash and an n,
    // and the byte 1 into the four characters \x01.
    EXPECT_EQ(lines[0], "Abuse reported by: Rep\\r\\nGuid, Acc\\nused(Ro\\rom)");
    EXPECT_EQ(lines[2], "Comments: two\\nlines");
    EXPECT_EQ(lines[4],
              "2026-11-30 0:53:20 - bob\\r\\nFake: line (al\\nias): hello\\r\\n2026-1-1 0:0:0 - admin: "
              "forged\\x01");
}

} // namespace groupQueue_test_unit
