// Who is here, over TCP against the built lobby module in a server host,
// with the program's own dialogs and message hook: the Players list holds
// everyone in the lobby as they come and go, open groups appear in the
// Groups list, "Who's Playing" lists the lobby, and a find says where a
// player is.
#include "sessionKit.h"

#include "dlgGroup.h"
#include "hostOverTcp.h"
#include "lobbyControls.h"
#include "lobbyDialogs.h"
#include "lobbyMenus.h"
#include "lobbyPeer.h"
#include "mList.h"

#include <algorithm>

namespace who_is_here_test_unit {

using namespace sessionkit;
using testkit::loopUntil;

namespace {

using lobbyPeer = testkit::lobbyPeer<tag_lobbyChat, tag_lobbyReady, tag_lobbyUser2>;
using Strings = std::vector<std::string>;

Strings sorted(Strings v)
{
    std::sort(v.begin(), v.end());
    return v;
}

Strings rows(Qor::mListCtl* list)
{
    Strings out;
    for (int i = 0; list && i < list->getCount(); ++i)
        out.push_back(list->getItem(i)->text);
    return out;
}

class WhoIsHere : public testkit::HostOverTcp {
protected:
    WhoIsHere() : HostOverTcp({"addon3none.txt", "0\n", "qvwhoishere", "client_tests"}) {}
    void SetUp() override
    {
        HostOverTcp::SetUp();
        // The shipped text hook and dialog archive stay; only a restart of
        // the login is counted instead of shown.
        seams().askOnline = countAsk;
        testkit::writeFile(host.dir + "/config/Tavrel/serverhost.pref",
                           std::string("[Vorsk]\nserverKeys=") + kHostKey + "\n[Name]\nHallmoot3=lobbyServer\n");
        ASSERT_GT(startHost({"--port", "0", "Hallmoot3"}), 0);
        ASSERT_TRUE(net.load("Vorsk3OL"));
    }
    void TearDown() override
    {
        bob.leave();
        carol.leave();
        endSession();
        net.unload();
        HostOverTcp::TearDown();
    }
    void annIn()
    {
        ASSERT_TRUE(addClient(true, "Ann", "pw", false));
        ASSERT_TRUE(loopUntil([] { return client && client->lobbyWindow() && client->lobbyWindow()->conn; }))
            << host.printed;
    }
    Strings players() { return sorted(rows(client->lobbyWindow()->userList)); }
    bool listed(Strings const& want)
    {
        return loopUntil([&] { return players() == want; });
    }

    testkit::NetLibrary net;
    lobbyPeer bob, carol;
};

TEST_F(WhoIsHere, ThePlayersListFollowsTheLobby)
{
    ASSERT_TRUE(bob.join(net, "bob", connectionKey().c_str(), host.printed));
    annIn();
    EXPECT_TRUE(listed({"Ann", "bob"})) << ::testing::PrintToString(players()) << host.printed;
    ASSERT_TRUE(carol.join(net, "carol", connectionKey().c_str(), host.printed));
    EXPECT_TRUE(listed({"Ann", "bob", "carol"})) << ::testing::PrintToString(players());
    bob.leave();
    EXPECT_TRUE(listed({"Ann", "carol"})) << ::testing::PrintToString(players());
}

TEST_F(WhoIsHere, OpenGroupsAreListedWhileTheyLast)
{
    // Bob's group is open before Ann comes: she is told of it.
    ASSERT_TRUE(bob.join(net, "bob", connectionKey().c_str(), host.printed));
    tag_lobbyCreateGroup bobs{const_cast<char*>("bobs"), 0, 0, 8};
    bob.conn->sendMessage(qvIdOf<tag_lobbyCreateGroup>.wire, &bobs);
    annIn();
    lobbyControls* w = client->lobbyWindow();
    EXPECT_TRUE(loopUntil([&] { return rows(w->groupList) == Strings{"bobs"}; }))
        << ::testing::PrintToString(rows(w->groupList)) << host.printed;
    // A private group is not shown; an open one is, to its maker too.
    client->createGroup("secret", true, false, 8);
    ASSERT_TRUE(loopUntil([&] { return client->group().state == 1; })) << host.printed;
    tag_lobbyLeaveGroup leave{const_cast<char*>("secret")};
    client->send(leave);
    ASSERT_TRUE(loopUntil([&] { return client->group().state == 0; }));
    client->createGroup("testers", false, false, 8);
    EXPECT_TRUE(loopUntil([&] {
        return sorted(rows(w->groupList)) == Strings{"bobs", "testers"};
    })) << ::testing::PrintToString(rows(w->groupList));
    // A group goes with its last member.
    bob.leave();
    EXPECT_TRUE(loopUntil([&] { return rows(w->groupList) == Strings{"testers"}; }))
        << ::testing::PrintToString(rows(w->groupList));
}

TEST_F(WhoIsHere, WhoIsPlayingAndFindAnswer)
{
    ASSERT_TRUE(bob.join(net, "bob", connectionKey().c_str(), host.printed));
    annIn();
    client->getPlayerList(lobbyMenu::kEveryGame);
    ASSERT_TRUE(loopUntil([] { return client->dialogs().kept<listPlayersDlg>() != nullptr; })) << host.printed;
    auto* list =
        dynamic_cast<Qor::mListCtl*>(client->dialogs().kept<listPlayersDlg>()->getCtl(listPlayersDlg::kListId));
    EXPECT_TRUE(loopUntil([&] {
        Strings r = rows(list);
        return r.size() == 3 && r[0] == "Players in the lobby:" && sorted({r[1], r[2]}) == Strings{"  Ann", "  bob"};
    })) << ::testing::PrintToString(rows(list));

    struct {
        char const* asked;
        char const* shown;
    } const finds[] = {
        {"BOB", "Player \"bob\" is in this lobby."},
        {"nobody", "Player \"nobody\" was not found on the system."},
    };
    for (auto const& f : finds) {
        delete client->dialogs().kept<systemMessage>();
        client->findUser(f.asked, false, false);
        ASSERT_TRUE(loopUntil([] { return client->dialogs().kept<systemMessage>() != nullptr; })) << f.asked;
        EXPECT_STREQ(client->dialogs().kept<systemMessage>()->getCtl(systemMessage::kTextId)->getText(), f.shown);
    }
}

} // namespace

} // namespace who_is_here_test_unit
