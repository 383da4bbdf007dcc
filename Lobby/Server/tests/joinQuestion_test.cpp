// Asking to enter a group through its leader, over the in-process library:
// a private group shown to its leader alone, Join Player on a member asking
// the leader, and a question nobody answers in time ending for both sides.
#include "lobbyTestKit.h"

#include "sourceEnvironment.h"

namespace join_question_test_unit {

using namespace lobbytest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new AppEnvironment);

using Lines = std::vector<std::string>;

// What a client got apart from the heartbeat's pings.
Lines withoutPings(Client& c)
{
    Lines out;
    for (std::string& l : c.take())
        if (l != "1000")
            out.push_back(std::move(l));
    return out;
}

Lines takePresence(Client& c)
{
    Lines v;
    v.swap(c.presence);
    return v;
}

std::string refusal(const std::string& group, lobbyTextId reason)
{
    return "text " + joinRefusal(group, reason);
}

std::string tooLate(const std::string& asker)
{
    return std::string("text ") + lobbyText(txtAnswerTooLateHead) + asker + lobbyText(txtAnswerTooLateTail);
}

void joinPlayer(Client& c, const std::string& name, bool watch = false)
{
    tag_lobbyRequestJoinUser r{cs(name), watch};
    c.send(lobbyMsg::lobbyRequestJoinUser, r);
}

class JoinQuestion : public ServerFixture {
protected:
    // ann leads the private "Ann Room" with cid in it; bea is in the lobby.
    void privateRoom(Client*& a, Client*& b, Client*& c)
    {
        a = &loggedIn("ann");
        b = &loggedIn("bea");
        c = &loggedIn("cid");
        a->createGroup("Ann Room", 9, 1);
        c->join("Ann Room");
        a->reply("Ann Room", "cid", true);
        for (Client* cl : {a, b, c})
            cl->take();
    }
};

// The leader sees his own private group, marked; nobody else does; the mark
// goes with the lead.
TEST_F(JoinQuestion, APrivateGroupIsListedToItsLeaderAlone)
{
    Client *a, *b, *c;
    privateRoom(a, b, c);
    EXPECT_EQ(takePresence(*a), (Lines{"1001 ann", "1001 bea", "1001 cid", "1011 Ann Room (private)"}));
    EXPECT_EQ(takePresence(*b), (Lines{"1001 ann", "1001 bea", "1001 cid"}));
    EXPECT_EQ(takePresence(*c), (Lines{"1001 ann", "1001 bea", "1001 cid"}));
    a->leave("Ann Room");
    EXPECT_EQ(takePresence(*a), Lines{"1012 Ann Room (private)"});
    EXPECT_EQ(takePresence(*c), Lines{"1011 Ann Room (private)"}) << "the new leader";
    EXPECT_TRUE(takePresence(*b).empty());
}

// Join Player on a member of a group asks its leader, whose Yes lets the
// asker in; the asker is told who was asked.
TEST_F(JoinQuestion, JoinPlayerOnAMemberAsksTheLeader)
{
    Client *a, *b, *c;
    privateRoom(a, b, c);
    for (const char* member : {"cid", "ANN"}) {
        SCOPED_TRACE(member);
        joinPlayer(*b, member);
        EXPECT_EQ(b->take(), (Lines{std::string("text ") + lobbyText(txtLeaderAskedHead) + "Ann Room" +
                                    lobbyText(txtLeaderAskedTail)}));
        EXPECT_EQ(a->take(), Lines{"1014 Ann Room bea"});
        a->reply("Ann Room", "bea", member[0] == 'A');
        b->take();
    }
    EXPECT_EQ(user("bea")->getGroup(), server->ctx.groups.find("Ann Room"));
    EXPECT_EQ(c->take(), Lines{"1045 bea 1"});
}

// Join Player on someone not in a group, on oneself, on nobody: the asker is
// told where the player is, or why not.
TEST_F(JoinQuestion, JoinPlayerOutsideAGroupIsAnsweredWithWhereHeIs)
{
    Client& a = loggedIn("ann");
    loggedIn("bea");
    const struct {
        const char* name;
        const char* answer;
    } cases[] = {{"bea", "1054 bea @Hallmoot3"}, {"nobody", "1054 nobody "}, {"ann", "text You can't join yourself."}};
    for (const auto& k : cases) {
        joinPlayer(a, k.name);
        EXPECT_EQ(a.take(), Lines{k.answer}) << k.name;
    }
}

// Nobody answers: before the asker's own wait of 10 s ends he is told so,
// his place is free again, and the leader's late Yes is told it came too
// late and adds no one. An answer in time still counts.
TEST_F(JoinQuestion, AQuestionNobodyAnswersEndsForBoth)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    a.createGroup("Pair", 2);
    a.take();
    b.join("Pair");
    EXPECT_EQ(withoutPings(a), Lines{"1014 Pair bea"});
    advance(8000);
    EXPECT_TRUE(withoutPings(b).empty()) << "still waiting";
    advance(1999);
    EXPECT_EQ(withoutPings(b), (Lines{refusal("Pair", txtJoinNoAnswer), "1008 "}));
    EXPECT_EQ(asLobbyGroup(server->ctx.groups.find("Pair"))->pendingJoins, 0);
    a.reply("Pair", "bea", true);
    EXPECT_EQ(withoutPings(a), Lines{tooLate("bea")});
    EXPECT_EQ(user("bea")->getGroup(), nullptr);
    EXPECT_TRUE(withoutPings(b).empty());
    // Told once: a second answer is simply not counted.
    a.reply("Pair", "bea", true);
    EXPECT_TRUE(withoutPings(a).empty());

    // Asked again and answered in time, she is in.
    b.join("Pair");
    advance(5000);
    a.take();
    a.reply("Pair", "bea", true);
    EXPECT_EQ(withoutPings(b), Lines{"1007 Pair"});
}

// The asker's client gives up waiting (its leave while in no group): the
// question ends at once and a late answer does not add him.
TEST_F(JoinQuestion, AnAskerWhoGaveUpIsNotAddedLater)
{
    Client& a = loggedIn("ann");
    Client& b = loggedIn("bea");
    a.createGroup("Room");
    b.join("Room");
    a.take();
    b.leave("");
    EXPECT_TRUE(withoutPings(b).empty()) << "no error: she was asking";
    a.reply("Room", "bea", true);
    EXPECT_EQ(withoutPings(a), Lines{tooLate("bea")});
    EXPECT_EQ(user("bea")->getGroup(), nullptr);
    // Leaving with no question open is still an error.
    b.leave("");
    EXPECT_EQ(withoutPings(b), Lines{text(txtLeaveNotMember)});
}

} // namespace

} // namespace join_question_test_unit
