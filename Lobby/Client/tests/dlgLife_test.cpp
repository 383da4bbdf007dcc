// What every session dialog shares, kind by kind: any event in it is the
// player's activity and leaves it open unless the event answers it, and
// Escape ends it as its kind says (closed, or kept where Escape is no answer).
#include <gtest/gtest.h>

#include <functional>

#include "dialogKit.h"
#include "dlgGroup.h"
#include "dlgSession.h"
#include "testApp.h"

namespace dlgLife_test_unit {

using namespace lobbyClientNS;

namespace {

class DialogLifetimes : public dialogkit::DialogTest {
protected:
    bool onDisplay(Qor::mDialog* d)
    {
        for (Qor::mLayer* l = shown.getFirstChild(); l; l = l->getNext())
            if (auto* frame = dynamic_cast<Qor::mDlgFrame*>(l); frame && frame->dlg == d)
                return true;
        return false;
    }
};

// An event code no dialog answers.
constexpr int kStrayCode = 3;

TEST_F(DialogLifetimes, EveryEventIsActivityAndEscapeEndsTheDialogByItsKind)
{
    struct {
        char const* kind;
        std::function<Qor::mDialog*(Client*)> open;
        bool escapeCloses;
    } const cases[] = {
        {"new group", [](Client* s) { return openLobbyDialog<createGroup>(s); }, true},
        {"join request", [](Client* s) { return openLobbyDialog<askJoinGroup>(s, "ann", "friends", "Ann"); }, true},
        {"find player", [](Client* s) { return openLobbyDialog<findUserDlg>(s, false); }, true},
        {"found player", [](Client* s) { return openLobbyDialog<foundUserDlg>(s, "ann is here", "ann"); }, false},
        {"players of a game", [](Client* s) { return openLobbyDialog<listPlayersDlg>(s); }, true},
        {"statistics name", [](Client* s) { return openLobbyDialog<statsGetNameDlg>(s, "Slots"); }, true},
        {"lobby move", [](Client* s) { return openLobbyDialog<tellMigrateDlg>(s, false); }, false},
        {"about box", [](Client* s) { return openLobbyDialog<aboutBox>(s); }, true},
        {"display settings", [](Client* s) { return openLobbyDialogNL<setDisplay>(false, s); }, true},
        {"chat preferences",
         [](Client* s) { return openLobbyDialogNL<chatPref>(false, s, nullptr, nullptr, false, false, false, false); },
         true},
        {"download progress", [](Client* s) { return openLobbyDialog<dlProgress>(s, 100ul, "Slots"); }, false},
        {"system message",
         [](Client* s) -> Qor::mDialog* {
             showSystemMessage(s, "The lobby closes soon.");
             return s->dialogs().kept<systemMessage>();
         },
         true},
    };
    session();
    for (auto const& c : cases) {
        Qor::mDialog* d = c.open(client);
        ASSERT_NE(d, nullptr) << c.kind;
        testkit::advance(5000);
        press(d, d->getId(), kStrayCode);
        EXPECT_EQ(client->lastActivity(), Qor::mTimer::getCurTime()) << c.kind;
        ASSERT_TRUE(onDisplay(d)) << c.kind;
        // Still inside the join request's 10 s, after which it closes itself.
        testkit::advance(4000);
        press(d, d->getId(), dlgCode::escape);
        EXPECT_EQ(client->lastActivity(), Qor::mTimer::getCurTime()) << c.kind;
        EXPECT_EQ(onDisplay(d), !c.escapeCloses) << c.kind;
        if (onDisplay(d))
            delete d;
    }
    // What a closed dialog held of the session is let go.
    EXPECT_EQ(client->dialogs().kept<findUserDlg>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<listPlayersDlg>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<aboutBox>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<setDisplay>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<chatPref>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<dlProgress>(), nullptr);
    EXPECT_EQ(client->dialogs().openCount(), 0u);
}

} // namespace

} // namespace dlgLife_test_unit
