// Every lobby dialog of the program's archive drawn headless in the lobby's
// theme (theme2.sui) and compared with its committed picture; a mismatch
// leaves the actual and difference pictures and a contact sheet in the
// build folder (QV_GOLDEN_UPDATE=1 writes the pictures instead).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <cstring>

#include "client.h"
#include "dlgGroup.h"
#include "dlgSession.h"
#include "goldenKit.h"
#include "headlessDisplay.h"
#include "mList.h"
#include "mSuitCase.h"
#include "testApp.h"

namespace lobbyDialogs_golden_test_unit {

using namespace lobbyClientNS;

namespace {

// A plain function rather than a capturing lambda, because seams().lobbyDlgSource is a bare
// function pointer and can carry no state.
Qor::mSuitCase* builtArchive()
{
    return new Qor::mSuitCase(QV_LOBBY_DIALOGS);
}

// Puts the built dialog archive and an 800 by 600 headless display in place of the program's own
// for one test. Both are reached through pointers that outlive the fixture, so SetUp saves the old
// values and TearDown writes them back.
class LobbyDialogsGolden : public ::testing::Test {
protected:
    void SetUp() override
    {
        app.start("qvlobbygolden", "lobby_dialogs_golden", true);
        saved = seams().lobbyDlgSource;
        seams().lobbyDlgSource = builtArchive;
        real = Qor::mApp::display;
        // Comes after app.start(), so real holds the display the running app was left with, and
        // dialogs opened by the tests land on shown.
        Qor::mApp::display = &shown;
    }
    void TearDown() override
    {
        // The pointers go back in the reverse order of SetUp and before app.stop(), so the app
        // shuts down with the display it started with.
        Qor::mApp::display = real;
        seams().lobbyDlgSource = saved;
        app.stop();
    }
    // Draws the whole display and compares the dialog's frame with its picture.
    void expectPicture(Qor::mDialog2* d, std::string const& name)
    {
        // A failed ASSERT returns from this helper alone, so the caller's loop goes on to the next
        // dialog.
        ASSERT_NE(d, nullptr) << name;
        Qor::mSize<short> const size = shown.getSize();
        // The bitmap has the size of the whole display, so the dialog's frame bounds can be used
        // unchanged to pick its part out of the picture.
        Qor::mBitmap* frame = Qor::mBitmap::create(size, Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
        Qor::mRect<short> const all(size);
        frame->pushClip(all);
        shown.internalUpdate(*frame, Qor::mPoint<short>(), all);
        frame->popClip();
        // EXPECT rather than ASSERT, so that the bitmap is released and the dialog deleted on a
        // mismatch too. The helper owns the dialog it was given.
        EXPECT_TRUE(golden::matches(*frame, d->getFrameBounds(false), name));
        frame->release();
        delete d;
    }

    testkit::TestApp app;
    struct display : testkit::headlessDisplay {
        display() : headlessDisplay(800, 600) {}
        // Children go while this derived object is still whole, ahead of the base class
        // destructor.
        ~display() override { deleteChildren(); }
    } shown;
    Qor::mDisplay* real = nullptr;
    Qor::mSuitCase* (*saved)() = nullptr;
};

TEST_F(LobbyDialogsGolden, EveryDialogLooksAsCommitted)
{
    using maker = std::function<Qor::mDialog2*()>;
    struct {
        char const* name;
        // Makers are called one by one in the loop below, so each dialog is opened, drawn and
        // deleted before the next one is opened.
        maker make;
    } const cases[] = {
        {"about", [] { return openLobbyDialog<aboutBox>(nullptr); }},
        {"display", [] { return openLobbyDialogNL<setDisplay>(false, nullptr); }},
        {"chatprefs",
         [] { return openLobbyDialogNL<chatPref>(false, nullptr, nullptr, nullptr, true, true, false, false); }},
        {"code", [] { return openLobbyDialog<getConfirmation>(nullptr, nullptr); }},
        {"newgroup", [] { return openLobbyDialog<createGroup>(nullptr); }},
        {"find", [] { return openLobbyDialog<findUserDlg>(nullptr, false); }},
        {"findjoin", [] { return openLobbyDialog<findUserDlg>(nullptr, true); }},
        {"found", [] { return openLobbyDialog<foundUserDlg>(nullptr, "bob is playing Lucky Sevens.", "bob"); }},
        {"joinrequest", [] { return openLobbyDialog<askJoinGroup>(nullptr, "ann", "testers", "Ann"); }},
        {"players",
         [] {
             auto* d = openLobbyDialog<listPlayersDlg>(nullptr);
             // The maker fills the dialog before expectPicture can check it, so a failed opening
             // has to pass through here as null.
             if (d)
                 d->appendItem("Lucky Sevens\n    ann\n    bob\n");
             return d;
         }},
        {"progress",
         [] {
             auto* d = openLobbyDialog<dlProgress>(nullptr, 1000ul, "Downloading Lucky Sevens");
             if (d)
                 d->setProgress(500);
             return d;
         }},
        {"statsname", [] { return openLobbyDialog<statsGetNameDlg>(nullptr, "Overall"); }},
        {"reconnect", [] { return openLobbyDialog<askReconnectDlg>(nullptr); }},
        {"migrate", [] { return openLobbyDialog<tellMigrateDlg>(nullptr, false); }},
        {"migrateaftergame", [] { return openLobbyDialog<tellMigrateDlg>(nullptr, true); }},
        {"idle", [] { return openLobbyDialog<inactiveTimeOut>(nullptr); }},
    };
    for (auto const& c : cases)
        expectPicture(c.make(), c.name);
}

TEST_F(LobbyDialogsGolden, TheRejoinQuestionShowsTheGameAndLobby)
{
    char const* texts[] = {"slots-7", "Main Lobby", "Lucky Sevens"};
    // Record and strings share one block: the three texts with their terminators add 8 + 11 + 13 =
    // 32 bytes to the record's size.
    std::size_t need = sizeof(tag_lobbyAskRejoin);
    for (char const* t : texts)
        need += std::strlen(t) + 1;
    auto* block = new char[need];
    auto* r = reinterpret_cast<tag_lobbyAskRejoin*>(block);
    char* at = block + sizeof(tag_lobbyAskRejoin);
    for (int k = 0; k < 3; ++k) {
        std::strcpy(at, texts[k]);
        // The pointers lead into the same block, at 0, 8 and 19 bytes behind the record, so they
        // hold only as long as the block does.
        r->texts[k] = at;
        at += std::strlen(texts[k]) + 1;
    }
    expectPicture(openLobbyDialog<askRejoinDlg>(nullptr, r), "rejoin");
}

// Chat Preferences without a game's options (as the lobby opens it, and a
// game with one option) leaves no empty band: the buttons stand the
// dialog's own spacing below the last thing shown, and the dialog ends as
// far below them.
TEST_F(LobbyDialogsGolden, ChatPreferencesCloseTheBandOfHiddenOptions)
{
    for (bool option1 : {false, true}) {
        SCOPED_TRACE(option1);
        chatPref* d = openLobbyDialogNL<chatPref>(false, nullptr, nullptr, nullptr, option1, true, false, false);
        ASSERT_NE(d, nullptr);
        // The lowest control still shown depends on the option: kOption1 when it is on, otherwise
        // kGroupId.
        Qor::mCtl* last = d->getCtl(option1 ? chatPref::kOption1 : chatPref::kGroupId);
        Qor::mCtl* ok = d->getCtl(chatPref::kOkId);
        ASSERT_NE(last, nullptr);
        ASSERT_NE(ok, nullptr);
        int const lastBottom = last->getBounds().y + last->getBounds().height;
        EXPECT_EQ(ok->getBounds().y - lastBottom, 12);
        EXPECT_EQ(d->getCtl(chatPref::kCancelId)->getBounds().y, ok->getBounds().y);
        // Content height less the bottom edge of OK is the margin under the buttons, which has to
        // equal the 12 above them.
        EXPECT_EQ(d->getContentSize().height - (ok->getBounds().y + ok->getBounds().height), 12);
        delete d;
    }
}

} // namespace

} // namespace lobbyDialogs_golden_test_unit
