// What one run of the program holds beside its session: the command line's
// options, the login and splash windows, the lobby's own dialogs and hooks,
// the smiley pictures and the settings read once. A run starts from a fresh
// one (startFreshRun), so nothing of an earlier run reaches the next.
//
// The windows, the event handler, the fonts and pictures named here are the
// framework's objects: the framework ends them with itself, and a fresh run
// forgets them. What the run allocates of its own (the command line, the
// texts) it frees with itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chatLineKept.h"
#include "cmdLine.h"
#include "dlgHooks.h"
#include "httpDownloader.h"
#include "lobbyDialogs.h"
#include "program.h"
#include "smileys.h"

namespace Qor {
class mBitmap;
class mFont2;
class mTimer;
} // namespace Qor

namespace lobbyClientNS {

class checkOnline;
struct backdrop;
class myGameContainerCtl;
class splashScreen;
class helpDialog;
class statsDialog;

struct runState {
    cmdLineOptions cmdLine;

    // The login screen: its dialog, backdrop and login area, and the name a
    // login is under way for.
    checkOnline* conline = nullptr;
    backdrop* loginBg = nullptr;
    myGameContainerCtl* bigBox = nullptr;
    // The name of the last login the dialog sent, until the lobby lists it.
    std::string pendingLoginName;
    // The lobby chat of a session that ended for a restart (a lost server,
    // a change of player), and whose it was: the player's next session
    // shows it again.
    std::string endedChatUser;
    std::vector<chatLineKept> endedChat;

    // The start-up scan and its splash screen.
    splashScreen* spl = nullptr;
    bool splashUp = false;
    std::vector<std::string> splashList;
    // The folder holding the "Lobby" being scanned: rename lists name paths
    // inside it.
    std::string scanBase;
    // The application folder ships its own splash; tests of a start without
    // one leave that folder out of the scan.
    bool gScanAppFolder = true;

    // The lobby's own dialogs and the hooks the games and downloads reach
    // them through.
    helpDialog* helpDlg = nullptr;
    statsDialog* statsDlg = nullptr;
    downloadProgressHooks gDownloadProgress = lobbyDownloadProgress();
    gameWindowHooks gGameWindows = lobbyGameWindows();
    // The text a game left through setFailureMessage.
    std::optional<std::string> failureMsg;

    // The smiley pictures, loaded while a chat view of the lobby uses them.
    smileyPictures smileys;

    // The font of the game buttons' titles, made on first use.
    Qor::mFont2* buttonFnt = nullptr;
    // The optional add-on module's library while it runs (loaded from the
    // application folder only).
    void* defaultModule = nullptr;

    // The display-change confirmation.
    myRezConfirm mrc;

    myEvHandler* appHandler = nullptr;

    // The files fetched over HTTP, with their host and time limit.
    httpDownloads http;

    // The reservation a game handed over, held to claim at the next login,
    // and its refresh on file while held (Client::saveReservationString).
    std::unique_ptr<std::string> reservation;
    Qor::mTimer* reservationRefresh = nullptr;
    // The lobby could not be found once this run (the next failure says it
    // still cannot), and the next online login fetches the server-location
    // file first.
    bool locateFailureTold = false;
    bool fetchServerLocations = false;

    // Settings of section "Lobby", read once at start.
    std::string siteSetting = "the Tavrel web site";
    std::string statsHostSetting;
};

// The run in force's state.
runState& run();

} // namespace lobbyClientNS
