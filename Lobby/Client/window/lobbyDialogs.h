// The lobby dialog archive and the dialogs shown with or without a session:
// the system message and the confirmation of a new display resolution (with
// its countdown), and the media-centre display start.
#pragma once

#include <cstdint>
#include <string>

#include "dlgLife.h"
#include "mDialog2.h"
#include "mDisplay.h"
#include "mTimer.h"
#include "rezConfirm.h"

namespace Qor {
class mSuitCase;
}

namespace lobbyClientNS {

class Client;

// The program's own archive resource 101 ('SCas'), which holds every lobby
// dialog and menu definition. Throws the framework's error when it is not
// installed; the caller deletes the archive once its dialog is built.
Qor::mSuitCase* NewLobbyDlgSuitcase();
// The same, null when the archive cannot be opened.
Qor::mSuitCase* openLobbyDlgSuitcase();

// Lobby dialogs stand above every layer of the login screen and the lobby
// window (whose highest, the game list's scroll buttons, sit near 2,200)
// and below the splash; a definition may ask for more.
inline constexpr short kLobbyDialogPriority = 10000;
void raiseLobbyDialog(Qor::mDialog2& dialog);

// Dialog definitions of the archive and the ids the code relies on.
namespace dlgEntry {
inline constexpr int rezConfirm = 46;
inline constexpr int message = 50;
} // namespace dlgEntry

// A notice with one OK button. With a session only one shows at a time: the
// newest replaces the older.
class systemMessage : public sessionDlg<Qor::mDialog2> {
public:
    static constexpr std::uint32_t kDialogId = 137;
    static constexpr std::uint32_t kTextId = 76;
    static constexpr std::uint32_t kOkId = 92;

    systemMessage(Qor::mSuitCase* archive, Client* session, char const* text, bool relogin, int entry);
    ~systemMessage() override;

private:
    void onEvent(std::uint32_t from, int code) override;
};

// Opens the archive and shows the text in a system message (entry 50) for
// the session (null: none); false when the archive is missing.
bool showSystemMessage(Client* session, char const* text);

// Asks the player to keep a display resolution just switched to; without an
// answer in ten seconds the previous mode and resolution come back.
class verifyRes : public Qor::mDialog2, private rezConfirmHost {
public:
    static constexpr std::uint32_t kDialogId = 113;
    static constexpr std::uint32_t kTextId = 115;
    static constexpr std::uint32_t kKeepId = 143;
    static constexpr std::uint32_t kRevertId = 84;

    verifyRes(bool, Qor::mSuitCase* archive, std::int32_t newRez, std::int32_t previousMode, std::int32_t previousRez);
    ~verifyRes() override;
    // The countdown's tick; the dialog may delete itself here.
    void timerPopped(std::uint32_t now);
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;

private:
    class verifyTimer;
    std::string profileString(char const* key) override;
    void setProfileString(char const* key, char const* value) override;
    void switchDisplay(std::int32_t mode, std::int32_t rez) override;
    void showCountdown(std::string const& text) override;

    Qor::mCtl* countdown = nullptr;
    rezConfirmation confirm;
    verifyTimer* timer = nullptr;
};

// The display's confirmer: a resolution kept once is never asked again.
// The run's display confirmer. The display-settings dialog tells it whether
// the dialog stands without the lobby window; the confirmation it asks
// stands the same way.
class myRezConfirm : public Qor::mRezConfirm {
public:
    void confirmRezChange(std::int32_t newRez, std::int32_t previousMode, std::int32_t previousRez) override;
    void setWithoutLobby(bool withoutLobby) { withoutLobby_ = withoutLobby; }
    bool withoutLobby() const { return withoutLobby_; }

private:
    bool withoutLobby_ = false;
};

// Every display switch the program asks for (the display-settings dialog,
// the game's switch service, the media-centre start) goes through here: the
// display switches, and a switch to another mode or resolution goes to the
// display's confirmer, which asks the player unless the resolution was kept
// before and reverts when nobody keeps it. Reverts go to the display itself,
// so they are never asked about.
void switchAndConfirm(std::int32_t mode, std::int32_t rez);

// The "/mce" start: one millisecond after the switch the media-centre pair
// of display settings is applied.
class mediaCenterTimer : public Qor::mTimer {
public:
    mediaCenterTimer() : mTimer(1, false, nullptr) {}
    void timerPopped(std::uint32_t now) override;
};

} // namespace lobbyClientNS
