// The help window (pages of a help archive, with back, forward and find)
// and the statistics window (a player's page fetched over HTTP, or the
// lobby server's text). Both remember where the player left them.
#pragma once

#include <string>

#include "mDialog2.h"

namespace Qor {
class mEnhEditCtl;
class mSuitCase;
} // namespace Qor

namespace lobbyClientNS {

class Client;
struct runState;

namespace dlgEntry {
inline constexpr int help = 36;
inline constexpr int stats = 49;
} // namespace dlgEntry

// Where a window goes: its saved frame bounds (left, top, width, height;
// width or height 0 means none saved) kept on the port, else centred as the
// definition sized it.
Qor::mRect<short> placeWindow(Qor::mRect<int> saved, Qor::mRect<short> const& port, Qor::mSize<short> frame);

// The statistics page's address: host + "/stats/<page>.php?UserName=<name>",
// both form-encoded (at most 255 characters each); no page means "Overall".
std::string statsURL(std::string const& host, char const* name, char const* page);

class helpDialog : public Qor::mDialog2 {
public:
    static constexpr std::uint32_t kViewId = 64, kBackId = 27, kForwardId = 53, kFindId = 117, kCloseId = 47;

    // The window is the run's (runState::helpDlg) while it shows.
    helpDialog(runState& run, bool noLobby, Qor::mSuitCase* dialogArchive, Client* session, char const* archive,
               int page);
    ~helpDialog() override;

    // Turns the window to a page of an archive.
    void readFile(char const* archive, int page);
    // The title: a game's help (noLobby) is titled for the game.
    void retitle(bool noLobby);
    bool validateResize(Qor::mSize<short> const& proposed) override;
    void handleResize();
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    Qor::mEnhEditCtl* getView() const { return view; }

private:
    // Opens the page; on failure the view shows the missing-page text.
    bool openPage(char const* archive, int page);
    void close();

    runState& owner;
    Client* session;
    Qor::mEnhEditCtl* view = nullptr;
    std::string lobbyTitle;
};

class statsDialog : public Qor::mDialog2 {
public:
    static constexpr std::uint32_t kViewId = 10, kCloseId = 47;

    // The window is the run's (runState::statsDlg) while it shows.
    statsDialog(runState& run, bool noLobby, Qor::mSuitCase* dialogArchive, Client* session, char const* initial);
    ~statsDialog() override;

    // The page's text; null shows the pending text, which gives way to the
    // not-available text when no page comes within the download time limit.
    void setStatsText(char const* page);
    // Nothing will answer: the window says so at once.
    void showUnavailable();
    bool validateResize(Qor::mSize<short> const& proposed) override;
    void handleResize();
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    Qor::mEnhEditCtl* getView() const { return view; }

private:
    class giveUpTimer;
    void close();
    void stopWaiting();

    runState& owner;
    Client* session;
    Qor::mEnhEditCtl* view = nullptr;
    giveUpTimer* waiting = nullptr;
};

// What the statistics window says when nothing answered.
extern char const* const kStatsUnavailable;

// The help and statistics windows showing are the run's: runState::helpDlg,
// statsDlg.
// Opens the help window on the archive's page (null: the lobby's help), or
// turns the open window to it.
void doHelp(Client& session, bool noLobby, char const* archive, int page);
void killHelpDlg(runState& run);
void killStatsDlg(runState& run);
// Opens (or resets) the statistics window and, online, fetches the player's
// page into "LastStats.htm".
void getPlayerStats(Client& session, bool noLobby, char const* name, char const* page);

} // namespace lobbyClientNS
