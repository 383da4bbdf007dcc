// The display confirmation on the manual clock (countdown, time-out, keep,
// revert, no archive), the media-centre start, and the system message that
// replaces an older one of the same session.
#include <gtest/gtest.h>

#include <array>

#include "dialogKit.h"
#include "gameModules.h"
#include "lobbyDialogs.h"
#include "lobbyKit.h"
#include "mStatic.h"
#include "runState.h"

namespace lobby_dialogs_test_unit {

using namespace lobbyClientNS;
using lobbykit::ctl;

namespace {

using dialogkit::recordingDisplay;

class Dialogs : public lobbykit::LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        real = Qor::mApp::display;
        Qor::mApp::display = &shown;
        shown.setSize(Qor::mSize<short>(800, 600));
        shown.rez = Qor::mDisplay::rez1024x768;
        shown.confirmer = &run().mrc;
    }
    void TearDown() override
    {
        // A session's lobby window stands on the substitute display: it goes
        // before the real display comes back.
        sessionkit::endSession();
        shown.clear();
        Qor::mApp::display = real;
        LobbyTest::TearDown();
    }
    // The confirmation on screen, or null.
    verifyRes* asking()
    {
        for (Qor::mLayer* l = shown.getFirstChild(); l; l = l->getNext())
            if (auto* frame = dynamic_cast<Qor::mDlgFrame*>(l))
                if (auto* v = dynamic_cast<verifyRes*>(frame->dlg))
                    return v;
        return nullptr;
    }
    std::string countdown() { return asking()->getCtl(verifyRes::kTextId)->getText(); }
    std::string rezOk4() { return Qor::mApp::app->getProfileString("Lobby", "rezOk(4)", ""); }

    recordingDisplay shown;
    Qor::mDisplay* real = nullptr;
};

std::string const kText = "Keep this display mode? It reverts in ";

TEST_F(Dialogs, TheCountdownShowsTheSecondsLeftThenReverts)
{
    run().mrc.confirmRezChange(Qor::mDisplay::rez1024x768, Qor::mDisplay::modeWindow, Qor::mDisplay::rez800x600);
    ASSERT_NE(asking(), nullptr);
    EXPECT_EQ(countdown(), kText + "10 seconds.");
    for (int left = 9; left >= 0; --left) {
        testkit::advance(1000);
        ASSERT_NE(asking(), nullptr) << left;
        EXPECT_EQ(countdown(), kText + std::to_string(left) + " seconds.");
    }
    EXPECT_TRUE(shown.switches.empty());
    // Exactly 10,000 ms is not yet past the limit; the next tick is.
    testkit::advance(1000);
    EXPECT_EQ(asking(), nullptr);
    EXPECT_EQ(shown.switches, (std::vector<std::array<int, 3>>{{Qor::mDisplay::modeWindow, 2, 0}}));
    EXPECT_EQ(rezOk4(), "");
}

TEST_F(Dialogs, KeepingIsRememberedAndNotAskedAgain)
{
    struct {
        bool returnKey;
    } const cases[] = {{false}, {true}};
    for (auto const& c : cases) {
        Qor::mApp::app->setProfileString("Lobby", "rezOk(4)", "");
        run().mrc.confirmRezChange(4, Qor::mDisplay::modeWindow, 2);
        verifyRes* v = asking();
        ASSERT_NE(v, nullptr);
        if (c.returnKey)
            v->handleCtlEvent(v, 1);
        else
            v->handleCtlEvent(v->getCtl(verifyRes::kKeepId), 2);
        EXPECT_EQ(asking(), nullptr);
        EXPECT_EQ(rezOk4(), "1");
        testkit::advance(11000);
        EXPECT_TRUE(shown.switches.empty());
        run().mrc.confirmRezChange(4, Qor::mDisplay::modeWindow, 2);
        EXPECT_EQ(asking(), nullptr);
    }
}

TEST_F(Dialogs, RevertingOrEscapeSwitchesBackAtOnce)
{
    for (int way = 0; way < 2; ++way) {
        shown.switches.clear();
        run().mrc.confirmRezChange(4, Qor::mDisplay::modeFullScreen, 1);
        verifyRes* v = asking();
        ASSERT_NE(v, nullptr);
        if (way == 0)
            v->handleCtlEvent(v->getCtl(verifyRes::kRevertId), 2);
        else
            v->handleCtlEvent(v, 2);
        EXPECT_EQ(asking(), nullptr);
        EXPECT_EQ(shown.switches, (std::vector<std::array<int, 3>>{{Qor::mDisplay::modeFullScreen, 1, 0}}));
        testkit::advance(11000);
        EXPECT_EQ(shown.switches.size(), 1u);
    }
    EXPECT_EQ(rezOk4(), "");
}

TEST_F(Dialogs, WithoutTheArchiveTheOldModeReturnsAtOnce)
{
    seams().lobbyDlgSource = lobbykit::noDialogs;
    run().mrc.confirmRezChange(4, Qor::mDisplay::modeWindow, 2);
    EXPECT_EQ(asking(), nullptr);
    EXPECT_EQ(shown.switches, (std::vector<std::array<int, 3>>{{Qor::mDisplay::modeWindow, 2, 0}}));
}

// One path confirms every switch: the game's switch service and the
// media-centre start ask as the display-settings dialog does, a switch left
// unanswered comes back after the countdown, and the way back is not asked
// about again. A switch to what the display already shows asks nothing.
TEST_F(Dialogs, EverySwitchTheProgramMakesIsAskedAboutAndRevertsUnanswered)
{
    Client* saved = client;
    client = reinterpret_cast<Client*>(&shown); // the service only reads that a session exists
    shown.confirmer = &run().mrc;
    shown.mode = Qor::mDisplay::modeWindow;
    shown.rez = Qor::mDisplay::rez800x600;
    struct {
        char const* what;
        void (*makeSwitch)();
        std::array<int, 3> to;
    } const cases[] = {
        {"the game's switch service",
         [] { services::switchDisplay(Qor::mDisplay::modeWindow, Qor::mDisplay::rez1024x768); },
         {2, 4, 0}},
        {"the media-centre start",
         [] {
             Qor::mApp::app->setProfileString("Lobby", "fullscreenMCE", "0");
             Qor::mApp::app->setProfileString("Lobby", "resolutionMCE", "1024");
             std::string line = "/mce";
             processCmdLineArg(&line);
             testkit::advance(5);
         },
         {2, 4, 0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        shown.switches.clear();
        c.makeSwitch();
        EXPECT_EQ(shown.switches, (std::vector<std::array<int, 3>>{c.to}));
        EXPECT_NE(asking(), nullptr);
        testkit::advance(11000);
        EXPECT_EQ(asking(), nullptr);
        EXPECT_EQ(shown.switches, (std::vector<std::array<int, 3>>{c.to, {Qor::mDisplay::modeWindow, 2, 0}}));
        testkit::advance(11000);
        EXPECT_EQ(asking(), nullptr) << "the way back is not asked about";
        EXPECT_EQ(shown.switches.size(), 2u);
    }
    shown.switches.clear();
    services::switchDisplay(Qor::mDisplay::modeWindow, Qor::mDisplay::rez800x600);
    EXPECT_EQ(asking(), nullptr);
    EXPECT_EQ(rezOk4(), "");
    client = saved;
}

TEST_F(Dialogs, TheMediaCentreStartReadsWhatTheProgramWrites)
{
    struct {
        char const* fullscreen;
        char const* resolution;
        int mode, rez;
    } const cases[] = {
        {"1", "2", 1, 2},   {"0", "1", 2, 1},    {"1", "4", 1, 4},         {"1", "640", 1, 1},
        {"0", "800", 2, 2}, {"1", "1024", 1, 4}, {nullptr, nullptr, 1, 4},
    };
    for (auto const& c : cases) {
        shown.switches.clear();
        Qor::mApp::app->setProfileString("Lobby", "fullscreenMCE", c.fullscreen ? c.fullscreen : "1");
        Qor::mApp::app->setProfileString("Lobby", "resolutionMCE", c.resolution ? c.resolution : "");
        std::string line = "/mce";
        processCmdLineArg(&line);
        testkit::advance(5);
        EXPECT_EQ(shown.switches, (std::vector<std::array<int, 3>>{{c.mode, c.rez, 0}}))
            << (c.resolution ? c.resolution : "(none)");
    }
}

// The player closing the notice of a wait for a busy host ends the
// waiting: no more connects, and the login is asked for again; the notice
// replaced by the next wait's, or closed by the connect that got in, ends
// nothing.
TEST_F(Dialogs, ClosingTheBusyHostNoticeEndsTheWaiting)
{
    recordNextSession();
    ASSERT_TRUE(addClient(true, "Ann", "", false));
    seams().text = [](Client* session, textKind, char const* text) {
        showSystemMessage(session, text);
    }; // the program's own box
    Client* session = client;
    session->onConnectionFailed(vorskBusy);
    ASSERT_NE(session->dialogs().kept<systemMessage>(), nullptr);
    testkit::advance(2000);
    session->onConnectionFailed(vorskBusy); // a new notice replaces the first: still waiting
    systemMessage* notice = session->dialogs().kept<systemMessage>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(session->timedOutConnects(), 2);
    notice->handleCtlEvent(notice->getCtl(systemMessage::kOkId), 2);
    EXPECT_EQ(session->dialogs().kept<systemMessage>(), nullptr);
    EXPECT_EQ(session->timedOutConnects(), 0) << "the waiting ended";
    testkit::advance(600);
    EXPECT_NE(client, session) << "the session restarted for the login";
}

TEST_F(Dialogs, ANewerSystemMessageReplacesTheOlder)
{
    recordNextSession();
    ASSERT_TRUE(addClient(false, "Ann", "", false));
    ASSERT_TRUE(showSystemMessage(client, "first"));
    systemMessage* first = client->dialogs().kept<systemMessage>();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getCtl(systemMessage::kTextId)->getText(), "first");
    ASSERT_TRUE(showSystemMessage(client, "second"));
    systemMessage* second = client->dialogs().kept<systemMessage>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(client->dialogs().kept<systemMessage>(), nullptr);
    EXPECT_STREQ(second->getCtl(systemMessage::kTextId)->getText(), "second");
    second->handleCtlEvent(second->getCtl(systemMessage::kOkId), 2);
    EXPECT_EQ(client->dialogs().kept<systemMessage>(), nullptr);
    EXPECT_EQ(client->dialogs().kept<systemMessage>(), nullptr);
    // Without a session a message shows but is nobody's current one.
    ASSERT_TRUE(showSystemMessage(nullptr, "alone"));
    EXPECT_EQ(client->dialogs().kept<systemMessage>(), nullptr);
    seams().lobbyDlgSource = lobbykit::noDialogs;
    EXPECT_FALSE(showSystemMessage(nullptr, "lost"));
}

// A hostile lobby's 65,000-character error text: the box shows the first
// 1,024 bytes, so that laying it out costs what a real message costs.
TEST_F(Dialogs, ALongServerMessageIsCutTo1024Bytes)
{
    recordNextSession();
    ASSERT_TRUE(addClient(false, "Ann", "", false));
    std::string const text = std::string(1000, 'a') + std::string(64000, 'b');
    ASSERT_TRUE(showSystemMessage(client, text.c_str()));
    ASSERT_NE(client->dialogs().kept<systemMessage>(), nullptr);
    EXPECT_EQ(std::string(client->dialogs().kept<systemMessage>()->getCtl(systemMessage::kTextId)->getText()),
              text.substr(0, 1024));
}

class Message : public dialogkit::DialogTest {};

// A message box is as tall as its text: every line shows above OK, and the
// box stays on the display.
TEST_F(Message, ABoxShowsItsWholeText)
{
    std::string words;
    while (words.size() < 1000)
        words += "words ";
    std::string const texts[] = {
        "One short line.",
        "That user name cannot be used: \"Guest\" and a number is a guest's name. A user name has 1 to 20 "
        "characters (the letters A to Z, digits, spaces and the signs of plain text), no space at either end or "
        "two in a row, does not begin with \"#\", is not \"Guest\" and a number, and is not a name of the system "
        "or its staff (\"System\", names beginning with \"QX \").",
        words,
    };
    for (std::string const& text : texts) {
        SCOPED_TRACE(text.substr(0, 20));
        ASSERT_TRUE(showSystemMessage(nullptr, text.c_str()));
        auto* box = showing<systemMessage>();
        ASSERT_NE(box, nullptr);
        auto* field = dynamic_cast<Qor::mStaticCtl*>(box->getCtl(systemMessage::kTextId));
        Qor::mCtl* ok = box->getCtl(systemMessage::kOkId);
        ASSERT_NE(field, nullptr);
        ASSERT_NE(ok, nullptr);
        Qor::mRect<short> const f = field->getBounds(), b = ok->getBounds();
        EXPECT_GT(field->textHeight(), 0);
        EXPECT_LE(field->textHeight(), f.height) << "every line of the text shows";
        EXPECT_GE(b.y, f.y + f.height) << "OK stands below the text";
        EXPECT_LE(b.y + b.height, box->getSize().height) << "OK stays inside the box";
        Qor::mRect<short> const frame = box->getFrameBounds(true);
        EXPECT_GE(frame.y, 0);
        EXPECT_LE(frame.y + frame.height, 600) << "the box stays on the display";
        box->handleCtlEvent(ok, 2);
        EXPECT_EQ(showing<systemMessage>(), nullptr);
    }
}

} // namespace

} // namespace lobby_dialogs_test_unit
