// The group, player and reconnection dialogs from the program's archive:
// the group-name trimming and player-list rows as tables, and each dialog's
// events with the records it sends as the codec encodes them.
#include <gtest/gtest.h>

#include "dialogKit.h"
#include "dlgGroup.h"
#include "helpStats.h"
#include "mList.h"
#include "mNumEdit.h"

namespace dlgGroup_test_unit {

using namespace lobbyClientNS;
using dialogkit::decoded;

namespace {

// Spaces and bytes outside printable ASCII come off both ends, while a space between two letters
// stays. The second case loses tab, 0x01 and a space in front, then a space, CR and LF behind,
// which leaves "a b". A name with nothing left becomes an empty string.
TEST(GroupName, OnlyPrintableAsciiSurvivesAtTheEnds)
{
    struct {
        std::string typed, name;
    } const cases[] = {
        {"  abc  ", "abc"},
        {"\t\x01 a b \r\n", "a b"},
        {"\xE9t\xE9", "t"},
        {"    ", ""},
        {"", ""},
        {std::string(300, 'g'), std::string(255, 'g')},
        {"  " + std::string(260, 'x') + "  ", std::string(255, 'x')},
    };
    // Trimming comes before the cut to 255 bytes. In the last case two spaces go from each end of
    // 264 bytes and the 260 x's are then cut to 255; cutting first would keep two spaces and 253
    // x's, and so give a name of 253.
    for (auto const& c : cases)
        EXPECT_EQ(trimGroupName(c.typed), c.name) << c.typed;
}

TEST(PlayerList, RowsAndThePlayersTheyName)
{
    // A row ends at its line feed, and the closing one starts no fifth, empty row. The row of four
    // spaces is kept, though it names nobody.
    std::vector<std::string> const rows = playerListRows("Game: Slots\n    ann\n     bob\n    \n");
    EXPECT_EQ(rows, (std::vector<std::string>{"Game: Slots", "    ann", "     bob", "    "}));
    // A player's row is exactly four spaces followed by something other than a space. Three spaces
    // or five give no player, nor do four with nothing behind them. A space inside the name is
    // kept, so the last row gives "a b".
    struct {
        char const* row;
        char const* player;
    } const cases[] = {{"    ann", "ann"},       {"     bob", nullptr}, {"    ", nullptr},
                       {"Game: Slots", nullptr}, {"   ann", nullptr},   {"    a b", "a b"}};
    for (auto const& c : cases) {
        std::optional<std::string> const p = playerOfRow(c.row);
        EXPECT_EQ(p.has_value(), c.player != nullptr) << c.row;
        if (p && c.player) {
            EXPECT_EQ(*p, c.player);
        }
    }
    // 200 printable characters: a row of 127, the next skipped, 72 more.
    std::string line;
    // The letters repeat every 26, so a cut in the wrong place shows as different text. Index 127
    // holds 'x' (127 - 4 * 26 = 23) and belongs to neither row; the second row starts at index 128
    // with 'y'.
    for (int k = 0; k < 200; ++k)
        line.push_back(char('a' + k % 26));
    std::vector<std::string> const split = playerListRows(line);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0], line.substr(0, 127));
    EXPECT_EQ(split[1], line.substr(128));
    // Control bytes and bytes from 128 up are dropped before counting.
    EXPECT_EQ(playerListRows("a\x01\x7F\x80\xFF"
                             "b\r\n\n"),
              (std::vector<std::string>{"a\x7F"
                                        "b"}));
}

class GroupDialogs : public dialogkit::DialogTest {
protected:
    // A reconnect was asked for; it is carried out, so that the next ask
    // is seen.
    static bool reconnectAsked()
    {
        // False here means that nothing was asked. A reconnect still pending after the clock has
        // moved on gives false too, so true stands for one that was asked for and has run.
        if (!client->reconnectPending())
            return false;
        testkit::advance(1500);
        return !client->reconnectPending();
    }
};

TEST_F(GroupDialogs, ANewGroupSendsItsTrimmedName)
{
    struct {
        std::string typed;
        bool privateGroup;
        int places;
        char const* sent; // null: nothing sent, the error shown
    } const cases[] = {
        {"  abc  ", false, 9, "abc"},
        {std::string(300, 'q'), true, 100, nullptr}, // the field keeps 20; see below
        {"   ", false, 9, nullptr},
    };
    session();
    for (auto const& c : cases) {
        // The connection and the list of shown texts outlast a pass, so both are emptied, or the
        // checks below would see records and messages of earlier cases.
        wire->sent.clear();
        sessionkit::texts.clear();
        auto* d = openLobbyDialog<createGroup>(client);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->getCtl(createGroup::kOkId)->isEnabled());
        auto* places = dynamic_cast<Qor::mNumEdit*>(d->getCtl(createGroup::kSizeId));
        ASSERT_NE(places, nullptr);
        EXPECT_EQ(places->getValue(), 9);
        places->setValue(c.places);
        type(d, createGroup::kNameId, c.typed.c_str());
        // The button goes by the raw text and not by the trimmed name: three spaces enable it too,
        // and the refusal comes with the press.
        EXPECT_TRUE(d->getCtl(createGroup::kOkId)->isEnabled());
        d->getCtl(createGroup::kPrivateId)->setSelected(c.privateGroup);
        if (c.typed.size() > 20) {
            // The field's own limit: what reaches the record is what it kept.
            EXPECT_EQ(ctlText(*d, createGroup::kNameId).size(), 20u);
        }
        press(d, createGroup::kOkId);
        EXPECT_EQ(showing<createGroup>(), nullptr);
        // This case has a null name in the table although it does send, so it has to be handled
        // before the test for null below. Its record carries 20 q's, the private mark as 1 and a
        // size of 100.
        if (c.typed.size() > 20) {
            ASSERT_EQ(wire->sent.size(), 1u);
            decoded<tag_lobbyCreateGroup> r(wire->sent[0]);
            EXPECT_EQ(std::string(r->groupName), std::string(20, 'q'));
            EXPECT_EQ(r->privateGroup, 1);
            EXPECT_EQ(r->maxMembers, 100);
            continue;
        }
        if (!c.sent) {
            EXPECT_TRUE(wire->sent.empty());
            EXPECT_EQ(sessionkit::texts,
                      (std::vector<std::string>{"message:Error: group names may not consist solely of spaces."}));
            continue;
        }
        ASSERT_EQ(wire->sent.size(), 1u);
        decoded<tag_lobbyCreateGroup> r(wire->sent[0]);
        EXPECT_STREQ(r->groupName, c.sent);
        EXPECT_EQ(r->privateGroup, c.privateGroup ? 1 : 0);
        EXPECT_EQ(r->value, 0);
        EXPECT_EQ(r->maxMembers, c.places);
    }
}

// The size field corrects a number instead of refusing it: limit raises 1 to 2 and lowers 101 to
// 100, so sizes run from 2 to 100 with both ends included.
TEST_F(GroupDialogs, TheGroupSizeStaysWithinItsLimitsAndEmptyDisablesOk)
{
    session();
    auto* d = openLobbyDialog<createGroup>(client);
    auto* places = dynamic_cast<Qor::mNumEdit*>(d->getCtl(createGroup::kSizeId));
    EXPECT_EQ(places->limit(1), 2);
    EXPECT_EQ(places->limit(101), 100);
    type(d, createGroup::kNameId, "x");
    EXPECT_TRUE(d->getCtl(createGroup::kOkId)->isEnabled());
    type(d, createGroup::kNameId, "");
    EXPECT_FALSE(d->getCtl(createGroup::kOkId)->isEnabled());
    // Code 2 from the dialog's own id is Escape: the dialog closes without a record and leaves the
    // session's list of open dialogs.
    press(d, createGroup::kDialogId, 2);
    EXPECT_TRUE(wire->sent.empty());
    EXPECT_EQ(client->dialogs().openCount(), 0u);
}

// Two questions are open at once, so each has to hold on to the player and group it was opened
// with. The long or friendly name appears in the text alone; the reply names the player, so "bob"
// goes out and not "Bobby".
TEST_F(GroupDialogs, JoinRequestsAnswerWithTheNamesReceived)
{
    session();
    std::string const longName(400, 'n');
    auto* yes = openLobbyDialog<askJoinGroup>(client, "ann", "friends", longName.c_str());
    auto* no = openLobbyDialog<askJoinGroup>(client, "bob", "friends", "Bobby");
    ASSERT_NE(yes, nullptr);
    ASSERT_NE(no, nullptr);
    EXPECT_EQ(count<askJoinGroup>(), 2);
    // A display name of any length is shown whole.
    EXPECT_EQ(ctlText(*yes, askJoinGroup::kTextId), longName + " would like to join your group.\nIs that OK?");
    EXPECT_EQ(ctlText(*no, askJoinGroup::kTextId), "Bobby would like to join your group.\nIs that OK?");
    press(yes, askJoinGroup::kYesId);
    // Escape counts as a refusal and still sends a reply, with admit false, so closing the
    // question does not leave the request unanswered.
    press(no, askJoinGroup::kDialogId, 2);
    ASSERT_EQ(wire->sent.size(), 2u);
    decoded<tag_lobbyReplyJoinGroup> a(wire->sent[0]), b(wire->sent[1]);
    EXPECT_STREQ(a->groupName, "friends");
    EXPECT_STREQ(a->userName, "ann");
    EXPECT_TRUE(a->admit);
    EXPECT_STREQ(b->userName, "bob");
    EXPECT_FALSE(b->admit);
    EXPECT_EQ(count<askJoinGroup>(), 0);
}

TEST_F(GroupDialogs, FindingAPlayerAsksByName)
{
    // Record 1023 looks for a player and 1017 asks to join one; the join argument decides which is
    // sent. An empty name is not held back: the third case sends 1023 with an empty userName.
    struct {
        bool join;
        char const* typed;
        bool byReturn;
        unsigned long record;
    } const cases[] = {{false, "bob", true, 1023}, {true, "bob", false, 1017}, {false, "", false, 1023}};
    session();
    for (auto const& c : cases) {
        wire->sent.clear();
        auto* d = openLobbyDialog<findUserDlg>(client, c.join);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(client->dialogs().kept<findUserDlg>(), d);
        EXPECT_STREQ(d->getText(), c.join ? "Name of Player to Join" : "Find Player");
        EXPECT_EQ(ctlText(*d, findUserDlg::kFindId), c.join ? "Join" : "Find");
        d->getCtl(findUserDlg::kNameId)->setText(c.typed);
        // Code 1 from the dialog itself is Return and code 2 from the button is a click; both have
        // to lead to the record of the mode the dialog was opened in.
        press(d, c.byReturn ? findUserDlg::kDialogId : findUserDlg::kFindId, c.byReturn ? 1 : 2);
        EXPECT_EQ(client->dialogs().kept<findUserDlg>(), nullptr);
        ASSERT_EQ(wire->sent.size(), 1u);
        EXPECT_EQ(wire->sent[0].id, c.record);
        if (c.join) {
            decoded<tag_lobbyRequestJoinUser> r(wire->sent[0]);
            EXPECT_STREQ(r->userName, c.typed);
            EXPECT_FALSE(r->flag);
            EXPECT_TRUE(client->group().joinPending);
        } else {
            decoded<tag_lobbyFindUser> r(wire->sent[0]);
            EXPECT_STREQ(r->userName, c.typed);
        }
    }
    auto* d = openLobbyDialog<findUserDlg>(client, false);
    wire->sent.clear();
    press(d, findUserDlg::kCancelId);
    EXPECT_EQ(client->dialogs().kept<findUserDlg>(), nullptr);
    EXPECT_TRUE(wire->sent.empty());
}

TEST_F(GroupDialogs, TheFoundNoticeJoinsOnlyANamedPlayer)
{
    session();
    auto* named = openLobbyDialog<foundUserDlg>(client, "bob is playing Slots.", "bob");
    auto* unnamed = openLobbyDialog<foundUserDlg>(client, "nobody found", nullptr);
    EXPECT_EQ(ctlText(*named, foundUserDlg::kTextId), "bob is playing Slots.");
    EXPECT_TRUE(named->getCtl(foundUserDlg::kJoinId)->isEnabled());
    EXPECT_FALSE(unnamed->getCtl(foundUserDlg::kJoinId)->isEnabled());
    // press hands the event straight to handleCtlEvent, past the disabled state of the button. So
    // this shows that the handler itself sends nothing without a name, and does not rely on the
    // button being off.
    press(unnamed, foundUserDlg::kJoinId);
    EXPECT_TRUE(wire->sent.empty());
    press(named, foundUserDlg::kJoinId);
    ASSERT_EQ(wire->sent.size(), 1u);
    decoded<tag_lobbyRequestJoinUser> r(wire->sent[0]);
    EXPECT_STREQ(r->userName, "bob");
    EXPECT_FALSE(r->flag);
    EXPECT_TRUE(client->group().joinPending);
    EXPECT_EQ(count<foundUserDlg>(), 0);
}

TEST_F(GroupDialogs, ThePlayerListJoinsTheSelectedPlayer)
{
    // Rows count from 0: row 1 is ann, row 2 has five spaces before bob and row 3 is blank. Code 4
    // from the list joins just as the Join button does, and Watch sends the same record with its
    // flag set.
    struct {
        int row;
        std::uint32_t button;
        int code;
        bool sends, watch;
    } const cases[] = {
        {1, listPlayersDlg::kJoinId, 2, true, false},  {1, listPlayersDlg::kListId, 4, true, false},
        {1, listPlayersDlg::kWatchId, 2, true, true},  {2, listPlayersDlg::kJoinId, 2, false, false},
        {3, listPlayersDlg::kListId, 4, false, false},
    };
    session();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.row);
        wire->sent.clear();
        auto* d = openLobbyDialog<listPlayersDlg>(client);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(client->dialogs().kept<listPlayersDlg>(), d);
        d->appendItem("Game: Slots\n    ann\n     bob\n    \n");
        auto* list = dynamic_cast<Qor::mList*>(d->getCtl(listPlayersDlg::kListId));
        ASSERT_EQ(list->getCount(), 4);
        EXPECT_FALSE(d->getCtl(listPlayersDlg::kJoinId)->isEnabled());
        list->selectItem(list->idAtPosition(c.row));
        // The dialog learns of the selection through code 2 from the list, and sets the Join and
        // Watch buttons by whether the row names a player.
        press(d, listPlayersDlg::kListId, 2);
        EXPECT_EQ(d->getCtl(listPlayersDlg::kJoinId)->isEnabled(), c.row == 1);
        EXPECT_EQ(d->getCtl(listPlayersDlg::kWatchId)->isEnabled(), c.row == 1);
        press(d, c.button, c.code);
        // A press that finds no player leaves the dialog open, so it is closed here; otherwise the
        // next pass would start with this one still kept.
        if (!c.sends) {
            EXPECT_TRUE(wire->sent.empty());
            EXPECT_EQ(client->dialogs().kept<listPlayersDlg>(), d);
            press(d, listPlayersDlg::kCloseId);
            EXPECT_EQ(client->dialogs().kept<listPlayersDlg>(), nullptr);
            continue;
        }
        EXPECT_EQ(client->dialogs().kept<listPlayersDlg>(), nullptr);
        ASSERT_EQ(wire->sent.size(), 1u);
        decoded<tag_lobbyRequestJoinUser> r(wire->sent[0]);
        EXPECT_STREQ(r->userName, "ann");
        EXPECT_EQ(r->flag, c.watch);
    }
}

// Ids go on rising from one appendItem to the next, so a later batch does not reuse the id of a
// row already in the list. The first text has no closing line feed and still gives two rows.
TEST_F(GroupDialogs, RowIdsOnlyGrow)
{
    session();
    auto* d = openLobbyDialog<listPlayersDlg>(client);
    d->appendItem("a\nb");
    d->appendItem("c");
    auto* list = dynamic_cast<Qor::mList*>(d->getCtl(listPlayersDlg::kListId));
    ASSERT_EQ(list->getCount(), 3);
    EXPECT_LT(list->idAtPosition(0), list->idAtPosition(1));
    EXPECT_LT(list->idAtPosition(1), list->idAtPosition(2));
    EXPECT_STREQ(list->getItem(2)->text.c_str(), "c");
}

TEST_F(GroupDialogs, TheStatisticsNameNeedsAName)
{
    session();
    auto* d = openLobbyDialog<statsGetNameDlg>(client, "Slots");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->getCtl(statsGetNameDlg::kOkId)->isEnabled());
    type(d, statsGetNameDlg::kNameId, "bob");
    EXPECT_TRUE(d->getCtl(statsGetNameDlg::kOkId)->isEnabled());
    press(d, statsGetNameDlg::kDialogId, 1);
    EXPECT_EQ(showing<statsGetNameDlg>(), nullptr);
    // The statistics window opens for the name.
    EXPECT_NE(showing<statsDialog>(), nullptr);
}

TEST_F(GroupDialogs, TheRejoinQuestionOwnsItsRecord)
{
    // Return takes the same way as Rejoin, and Escape the same as Resign, so Escape gives up the
    // seat and does not put the answer off. A record of 0 stands for nothing sent.
    struct {
        std::uint32_t button;
        int code;
        bool connected;
        unsigned long record;
    } const cases[] = {
        {askRejoinDlg::kRejoinId, 2, true, 1017}, {askRejoinDlg::kDialogId, 1, true, 1017},
        {askRejoinDlg::kResignId, 2, true, 1040}, {askRejoinDlg::kDialogId, 2, true, 1040},
        {askRejoinDlg::kRejoinId, 2, false, 0},
    };
    session();
    // The case without a connection has to stay last: the session is opened once, and no pass
    // connects it again.
    for (auto const& c : cases) {
        wire->sent.clear();
        // The block as the codec hands it over.
        tag_lobbyAskRejoin in{};
        char game[] = "slots-7", lobbyName[] = "Main Lobby", title[] = "Lucky Sevens";
        // The third and second texts show up in the question, while this first one is what both
        // answers send back: as text when resigning, as userName when going back.
        in.texts[0] = game;
        in.texts[1] = lobbyName;
        in.texts[2] = title;
        // The record goes through the codec and back, so the dialog gets a block allocated by
        // decodeMessage. The test does not release that block; it passes to the dialog with the
        // call below.
        std::unique_ptr<std::string> frame(MessageFactory().encodeMessage(&in, qvIdOf<tag_lobbyAskRejoin>.wire));
        unsigned long id = 0;
        auto* block = static_cast<tag_lobbyAskRejoin*>(MessageFactory().decodeMessage(frame.get(), &id));
        ASSERT_NE(block, nullptr);
        auto* d = openLobbyDialog<askRejoinDlg>(client, block);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ctlText(*d, askRejoinDlg::kTextId),
                  "You still have a seat at Lucky Sevens in Main Lobby. Do you want to go back to it?");
        // The connection goes while the question stays.
        if (!c.connected)
            client->onConnectionDropped(0, client->connection(), 5);
        press(d, c.button, c.code);
        EXPECT_EQ(showing<askRejoinDlg>(), nullptr);
        if (!c.record) {
            EXPECT_TRUE(wire->sent.empty());
            continue;
        }
        ASSERT_EQ(wire->sent.size(), 1u);
        EXPECT_EQ(wire->sent[0].id, c.record);
        if (c.record == 1040) {
            decoded<tag_lobbyResign> r(wire->sent[0]);
            EXPECT_STREQ(r->text, "slots-7");
        } else {
            decoded<tag_lobbyRequestJoinUser> r(wire->sent[0]);
            EXPECT_STREQ(r->userName, "slots-7");
            EXPECT_FALSE(r->flag);
        }
    }
}

// A reservation saved under the player's name tells two buttons apart: kReconnectId leaves it in
// place, kFreeSeatId removes it, and both ask for a reconnect. Their order matters, as the second
// press takes away what the first check reads.
TEST_F(GroupDialogs, ReconnectAndMoveNoticesReconnect)
{
    session();
    Client::saveReservationString("seat-1", client->playerName());
    std::string seat;
    struct {
        bool afterGame;
        std::uint32_t own;
    } const moves[] = {{false, tellMigrateDlg::kDialogId}, {true, tellMigrateDlg::kAfterGameDialogId}};
    for (auto const& m : moves) {
        auto* d = openLobbyDialog<tellMigrateDlg>(client, m.afterGame);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->getId(), m.own);
        press(d, m.own, 1);
        // The request has to be carried out before the next dialog opens; one left pending would
        // let the following check pass without a new ask.
        EXPECT_TRUE(reconnectAsked());
    }
    auto* keep = openLobbyDialog<askReconnectDlg>(client);
    press(keep, askReconnectDlg::kReconnectId);
    EXPECT_TRUE(reconnectAsked());
    EXPECT_TRUE(Client::getReservationString(client->playerName(), &seat));
    auto* freeSeat = openLobbyDialog<askReconnectDlg>(client);
    press(freeSeat, askReconnectDlg::kFreeSeatId);
    EXPECT_TRUE(reconnectAsked());
    EXPECT_FALSE(Client::getReservationString(client->playerName(), &seat));
    EXPECT_EQ(client->dialogs().openCount(), 0u);
    // Quit ends the session and the program; the dialog goes with them.
    auto* quit = openLobbyDialog<askReconnectDlg>(client);
    openLobbyDialog<foundUserDlg>(client, "x", nullptr);
    // The session ends inside this press, so neither dialog pointer may be used afterwards. The
    // second dialog is open to show that others than the pressed one go too.
    press(quit, askReconnectDlg::kQuitId);
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(showing<askReconnectDlg>(), nullptr);
    EXPECT_EQ(showing<foundUserDlg>(), nullptr);
    EXPECT_TRUE(Qor::mApp::app->isQuitRequested());
}

// Two questions of one type count separately, which makes four open dialogs of three types.
// closeAll has to clear the kept pointers as well as the list, and the last check looks for any
// dialog derived from mDialog2 still on the display.
TEST_F(GroupDialogs, CloseAllDlgsClosesEveryRegisteredDialog)
{
    session();
    openLobbyDialog<askJoinGroup>(client, "a", "g", "a");
    openLobbyDialog<askJoinGroup>(client, "b", "g", "b");
    openLobbyDialog<findUserDlg>(client, false);
    openLobbyDialog<listPlayersDlg>(client);
    EXPECT_EQ(client->dialogs().openCount(), 4u);
    client->dialogs().closeAll();
    EXPECT_EQ(client->dialogs().openCount(), 0u);
    EXPECT_EQ(client->dialogs().kept<findUserDlg>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<listPlayersDlg>(), nullptr);
    EXPECT_EQ(showing<Qor::mDialog2>(), nullptr);
}

} // namespace

} // namespace dlgGroup_test_unit
