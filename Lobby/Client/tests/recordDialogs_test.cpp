// The lobby records that open dialogs, each fed to the session as the codec
// decodes it from bytes: the join request, the migration notice (online
// only), the players list (one dialog, rows appended), the rejoin question
// (which keeps the block), the found-player notices and the confirmation
// code the lobby asks the player to type.
#include <gtest/gtest.h>

#include "dialogKit.h"
#include "dlgGroup.h"
#include "dlgSession.h"
#include "mList.h"

namespace recordDialogs_test_unit {

using namespace lobbyClientNS;

namespace {

class RecordDialogs : public dialogkit::DialogTest {
protected:
    // The record as bytes and back, handed to the session; the block is
    // freed unless the session kept it (result 0).
    template <class R>
    int receive(R record)
    {
        std::unique_ptr<std::string> frame(MessageFactory().encodeMessage(&record, qvIdOf<R>.wire));
        unsigned long id = 0;
        void* block = MessageFactory().decodeMessage(frame.get(), &id);
        EXPECT_NE(block, nullptr);
        int const kept = client->onMessageReceived(id, block, client->connection(), 0);
        if (kept == 1)
            delete[] static_cast<char*>(block);
        return kept;
    }
    static char* s(char const* t) { return const_cast<char*>(t); }
};

TEST_F(RecordDialogs, AJoinRequestOpensOneDialogPerRequest)
{
    session();
    for (char const* user : {"ann", "bob"})
        receive(tag_lobbyAskJoinGroup{s("friends"), s(user)});
    EXPECT_EQ(count<askJoinGroup>(), 2);
    askJoinGroup* d = showing<askJoinGroup>();
    press(d, askJoinGroup::kYesId);
    ASSERT_EQ(wire->sent.size(), 1u);
    dialogkit::decoded<tag_lobbyReplyJoinGroup> r(wire->sent[0]);
    EXPECT_STREQ(r->groupName, "friends");
    EXPECT_TRUE(r->admit);
}

TEST_F(RecordDialogs, TheMigrationNoticeIsForTheOnlineLobbyOnly)
{
    for (bool online : {false, true}) {
        session(online);
        tag_lobbyMigrate m{s("move"), s("10.0.0.2"), s("7272")};
        receive(m);
        EXPECT_EQ(count<tellMigrateDlg>(), online ? 1 : 0);
        EXPECT_EQ(client->pendingMigration() != nullptr, online);
        if (online) {
            EXPECT_EQ(client->pendingMigration()->address, "10.0.0.2");
            EXPECT_EQ(client->pendingMigration()->port, "7272");
            EXPECT_EQ(showing<tellMigrateDlg>()->getId(), tellMigrateDlg::kDialogId);
        }
        sessionkit::endSession();
    }
}

TEST_F(RecordDialogs, PlayerListTextsFillOneDialog)
{
    session();
    receive(tag_lobbyPlayersList{s("Lucky Sevens\n    ann\n"), false});
    receive(tag_lobbyPlayersList{s("    bob\n"), true});
    EXPECT_EQ(count<listPlayersDlg>(), 1);
    ASSERT_NE(client->dialogs().kept<listPlayersDlg>(), nullptr);
    auto* list = dynamic_cast<Qor::mList*>(client->dialogs().kept<listPlayersDlg>()->getCtl(listPlayersDlg::kListId));
    ASSERT_EQ(list->getCount(), 3);
    EXPECT_EQ(list->getItem(2)->text, "    bob");
    // While it is open, nobody asks for another list.
    client->getPlayerList(0xFFFFFFFFu);
    EXPECT_TRUE(wire->sent.empty());
}

TEST_F(RecordDialogs, TheRejoinQuestionKeepsTheRecordBlock)
{
    session();
    tag_lobbyAskRejoin r{};
    r.texts[0] = s("slots-7");
    r.texts[1] = s("Main Lobby");
    r.texts[2] = s("Lucky Sevens");
    EXPECT_EQ(receive(r), 0);
    askRejoinDlg* d = showing<askRejoinDlg>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(ctlText(*d, askRejoinDlg::kTextId),
              "You still have a seat at Lucky Sevens in Main Lobby. Do you want to go back to it?");
    // The dialog frees the block once (the sanitizer build would see a second).
    press(d, askRejoinDlg::kResignId);
    EXPECT_EQ(count<askRejoinDlg>(), 0);
    // Without the archive the handler frees the block itself.
    seams().lobbyDlgSource = lobbykit::noDialogs;
    EXPECT_EQ(receive(r), 0);
}

TEST_F(RecordDialogs, FoundPlayersInAnotherLobbyOrAGameCanBeJoined)
{
    struct {
        char const* location;
        char const* shown; // null: a raw text, no dialog
    } const cases[] = {
        {"lobbyServer2", "Player \"bob\" is in another lobby."},
        {"slotsHost", "Player \"bob\" is playing slotsHost."},
        {"", nullptr},
        {"@here", nullptr},
    };
    session();
    for (auto const& c : cases) {
        sessionkit::texts.clear();
        receive(tag_lobbyFoundUser{s("bob"), s(c.location)});
        foundUserDlg* d = showing<foundUserDlg>();
        EXPECT_EQ(d != nullptr, c.shown != nullptr) << c.location;
        if (!d)
            continue;
        EXPECT_EQ(ctlText(*d, foundUserDlg::kTextId), c.shown);
        EXPECT_TRUE(d->getCtl(foundUserDlg::kJoinId)->isEnabled());
        EXPECT_TRUE(sessionkit::texts.empty());
        press(d, foundUserDlg::kJoinId);
        ASSERT_FALSE(wire->sent.empty());
        dialogkit::decoded<tag_lobbyRequestJoinUser> r(wire->sent.back());
        EXPECT_STREQ(r->userName, "bob");
    }
}

TEST_F(RecordDialogs, AChallengeWithACodeAsksForIt)
{
    session();
    tag_lobbyConfirmation ask{};
    ask.prompt = s("Type the code we mailed you.");
    ask.askCode = true;
    receive(ask);
    ASSERT_NE(client->dialogs().kept<getConfirmation>(), nullptr);
    EXPECT_EQ(ctlText(*client->dialogs().kept<getConfirmation>(), getConfirmation::kPromptId),
              "Type the code we mailed you.");
    EXPECT_TRUE(wire->sent.empty());
    // A newer challenge replaces the prompt; an empty prompt keeps the archive's text.
    ask.prompt = s("");
    receive(ask);
    EXPECT_EQ(count<getConfirmation>(), 1);
    EXPECT_EQ(ctlText(*client->dialogs().kept<getConfirmation>(), getConfirmation::kPromptId),
              "Please enter the confirmation code you were given.");
    client->dialogs().kept<getConfirmation>()->getCtl(getConfirmation::kCodeId)->setText("4711");
    press(client->dialogs().kept<getConfirmation>(), getConfirmation::kOkId);
    ASSERT_EQ(wire->sent.size(), 1u);
    dialogkit::decoded<tag_lobbyAuthentication> r(wire->sent[0]);
    EXPECT_STREQ(r->code, "4711");
    // Asked without a code: answered at once, no dialog.
    wire->sent.clear();
    ask.askCode = false;
    receive(ask);
    EXPECT_EQ(client->dialogs().kept<getConfirmation>(), nullptr);
    EXPECT_EQ(wire->sent.size(), 1u);
}

} // namespace

} // namespace recordDialogs_test_unit
