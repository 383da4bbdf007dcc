// The lobby session: one object per logged-in player. It owns the lobby
// connection and its codec object, answers the lobby's pings and login
// challenge, sends the reverse pings, keeps the reservation to claim at the
// next login, and restarts the whole login after a failure or a drop.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <Connection3.h>

#include "chatLineKept.h"
#include "clientSeams.h"
#include "downloadListener.h"
#include "mGeometry.h"
#include "sessionDialogs.h"
#include "lobbyClientCodec.h"
#include "lobbyServices.h"

namespace Qor {
class mModule;
class mSprite;
class mTimer;
} // namespace Qor

namespace lobbyClientNS {

class downloader;
class programState;
class revPingTimer;
struct runState;
class lobbyControls;
class systemMessage;
class netRestartTimer;

// A pending migration order: the lobby server to log in to next.
struct migrationOrder {
    std::string address;
    std::string port;
    std::string ticket;
};

// The kinds of text that reach the player through seams().text (the
// lobby's own notice lines go straight into the lobby window).
enum class textKind { systemMessage };

// The session's downloads: what the current one is for and what follows
// once its package is installed.
struct downloadState {
    // The id of the request the current download serves, or 0.
    unsigned long request = 0;
    // A lobbyRequestGame2, encoded, that goes again once its package is
    // installed.
    std::unique_ptr<std::string> savedRequest;
    // The hand-over waiting for its package: the game's service, module and
    // game server, and the package version it needs.
    std::string service, module, gameServer;
    std::uint32_t version = 0;
    // The current download's length (0 when not told) and whether its
    // progress dialog was asked for.
    unsigned long size = 0;
    bool progressShown = false;
    // The install marker waited for, and its poll while it runs.
    std::string installMarker;
    Qor::mTimer* installWait = nullptr;
    // The updater was started since the last game start.
    bool updateLaunched = false;
    // The service that serves files over the lobby's connection, as the
    // lobby named it.
    std::string server;
    int port = 0;
};

// The game the session starts and runs.
struct gameRun {
    gameClient* instance = nullptr;
    Qor::mModule* module = nullptr;
    lobbyServices services{};
    Qor::mTimer* startTimer = nullptr;
    // The game name the player asked for, its title and the seat's token
    // from the hand-over (never logged).
    std::string requested, title, reservation;
    void* imListener = nullptr;
    // The texts the services record points at, kept for the game's life.
    std::string servicesKey, servicesGameService, servicesRequestedGame, servicesToken;
    // Where the lobby's window was when the game started (frame position and
    // size): the lobby comes back there, and the program that ends from the
    // game saves it as the lobby's own.
    bool lobbyPlaceKept = false;
    Qor::mPoint<short> lobbyPosition;
    Qor::mRect<short> lobbyBounds;
};

// The lobby's game list as the session holds it.
struct gameListState {
    // Frees a block the codec decoded.
    struct blockDelete {
        void operator()(tag_lobbyGameList2* block) const { delete[] reinterpret_cast<char*>(block); }
    };
    // The last list the lobby sent, null before one comes and from each new
    // connection until its list comes.
    std::unique_ptr<tag_lobbyGameList2, blockDelete> list;
    // The games of the last list (its group headers not counted): a lobby of
    // one game sends the player back to the login when the game ends.
    std::uint32_t playable = 0;
    // The entry the player asked for last, or -1.
    int requested = -1;
    // The buttons shown for the list's entries.
    int buttons = 0;
};

// The player's lobby group.
struct groupMembership {
    // 0 in none, 1 a member, 2 a join asked and its answer awaited.
    std::uint32_t state = 0;
    bool leader = false;
    char name[256] = {};
    // The player asked to join another player, whose group's lobby the
    // reconnect that follows goes to.
    bool joinPending = false;
    // Gives up the asked join when its answer does not come.
    Qor::mTimer* fixup = nullptr;

    void cancelFixup();
    void setName(char const* text);
};

class Client final : public MessageListener3,
                     public ConnectionListener3,
                     public gameClientListener,
                     public downloadListener {
public:
    // Buttons of a lobby's game list at most: entries past them are not
    // shown (a lobby's list is far shorter; a hostile one could be endless).
    static constexpr int kMaxGameButtons = 500;
    // What the lobby chat says when the server's game list holds no game.
    static constexpr char const* kNoGamesNotice =
        "No games are offered here: the server's game list is empty (its host has no add-on file naming a game).";

    // A session of the run `program`, reaching its edges through `seams`:
    // both are the maker's, and the session's operations reach them only
    // through program(), run() and seams() below.
    Client(programState& program, clientSeams& seams, char const* userName, char const* password, bool online,
           char const* wantedGameTitle, std::string const& authTicket);
    ~Client();
    Client(Client const&) = delete;
    Client& operator=(Client const&) = delete;

    // The run the session belongs to, its state and the edges it was given.
    programState& program() const { return program_; }
    runState& run() const;
    clientSeams& seams() const { return seams_; }

    // MessageListener3
    void onMessageReceived(std::string* text, Connection3* conn, unsigned long connId) override;
    int onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long connId) override;
    // ConnectionListener3
    void onConnectionSucceeded(Connection3* conn, unsigned long connId, std::string const* info) override;
    void onConnectionFailed(int reason) override;
    void onConnectionDropped(int reason, Connection3* conn, unsigned long connId) override;

    bool initNetworking(bool online, bool noConnect);
    bool connectOnline();
    bool cleanupNetworking(bool releaseLibrary);
    void migrate(char const* address, char const* port, char const* ticket);
    // Ends every file of msgDownloads(): the library they connect through
    // goes next.
    void endMsgDownloads();
    // A migration the lobby or a game ordered: the lobby server the session
    // logs in to at its next connect. A newer order replaces one pending.
    void orderMigration(char const* address, char const* port, char const* ticket);
    migrationOrder const* pendingMigration() const { return migration_.get(); }
    // Reconnects after a pause (1,500 ms online, 10 ms offline) unless a
    // reconnect is pending already.
    void doLobbyReconnect();
    bool reconnectPending() const { return netRestart_ != nullptr; }
    // The lobby said it closes the connection: the drop shows no
    // lost-connection line.
    bool dropExpected() const { return dropExpected_; }
    // The last connect to the lobby failed: the session's end leaves a
    // stored reservation on file for the next connection to claim.
    bool connectFailed() const { return connectFailed_; }
    // initNetworking on the next timer step: an order that arrives inside
    // the connection's own callback may not unload its library there.
    void initNetworkingSoon();
    void changePlayer();
    void setLastUserEventTime();
    // The newest system message replaces an older one still showing.
    void systemMessageUp(bool up, systemMessage* d);
    // Closes the dialogs that belong to the lobby window when it goes.
    void removeDisplayDlg();
    // The display changed size: the window and its bottom bar follow.
    void reposition();
    // Sends the next reverse ping; the session numbers them from 0.
    void sendRevPing();
    std::uint32_t revPingsSent() const { return revPingsSent_; }
    // The id the next user, group or player row of the session's lists
    // takes: one count for all of them, from 0.
    std::uint32_t nextListId() { return listIds_++; }
    void sendConfirmation(char const* code);
    static int decodeAuthentication(unsigned char const* bytes, unsigned char* out, char const* key, int count);
    // The networking library the session loaded, null before it is loaded
    // and after the session released it.
    Qor::mModule* netLibrary() const { return net_; }
    // The files the session fetches over the message protocol, the head in
    // transfer (msgDownloader.h). Their connections are the library's, so the
    // session ends them before it lets the library go.
    downloader*& msgDownloads() { return msgDownloads_; }

    // Reservations (no session needed).
    static void saveReservationString(char const* text, char const* user);
    static bool getReservationString(char const* user, std::string* out);
    // keepOnFile: the session could not reach the lobby, so the stored
    // reservation stays for the next connection to claim.
    static void freeReservationString(char const* user, bool erase, bool keepOnFile = false);

    // The lobby dialogs open for this session (dlgBase.cpp).
    sessionDialogs& dialogs() { return dialogs_; }
    sessionDialogs const& dialogs() const { return dialogs_; }
    // Sets the chat level, tells the lobby and keeps it for later sessions.
    void setChatPreferences(int level);
    // The level kept from an earlier choice (0 to 2), or -1.
    static int keptChatLevel();
    void showAboutBox();

    // Which session a timer was started for: sessions can share an address
    // one after the other, their serials never repeat.
    std::uint32_t serial() const { return serial_; }

    // The lobby connection, null while none is open, and its id.
    Connection3* connection() const { return conn; }
    unsigned long connectionId() const { return connId; }
    // Sends a record to the lobby; false while no connection is open.
    template <class R>
    bool send(R& record)
    {
        if (!conn)
            return false;
        conn->sendMessage(qvIdOf<R>.wire, &record);
        return true;
    }
    // Whether the login carries this password.
    bool passwordIs(char const* typed) const;
    // The answer to the lobby's last challenge, kept until the confirmation
    // that carries it goes.
    bool challengeAnswerHeld() const { return !challengeAnswer_.empty(); }
    // The migration ticket the next login carries, empty when none.
    std::string const& migrationTicket() const { return migrationTicket_; }
    MessageFactory* codec() const { return msgFactory; }
    // Whether the networking library could not be started.
    bool networkFailed() const { return netInitFailed; }
    char const* playerName() const { return userName; }
    bool isOnline() const { return online; }
    // A reconnect the lobby ordered is under way.
    bool isReconnecting() const { return reconnecting; }
    // Connects that timed out in a row.
    int timedOutConnects() const { return waitTries; }
    // When the player last did something, in timer milliseconds.
    std::uint32_t lastActivity() const { return lastUserEventTime; }
    // Who may chat with the player: 0 nobody, 1 the table, 2 everybody.
    std::uint32_t chatLevel() const { return chatLevel_; }
    // The lobby window, null while none is open, and its bottom bar.
    lobbyControls* lobbyWindow() const { return lobby; }
    int bottomBar() const { return bottomBarHeight; }
    void keepBottomBar(int height) { bottomBarHeight = height; }
    // The waiting signs drawn over the lobby window, null while not shown.
    Qor::mSprite* reconnectSign() const { return reconnectSprite; }
    Qor::mSprite* listSign() const { return getListSprite; }

    // The first wait before a connect the host turned away as busy is tried
    // again; it doubles each time up to the longest.
    static constexpr std::uint32_t kWaitDelayMs = 2000;
    static constexpr std::uint32_t kWaitLongestMs = 32000;

    // Game modules (gameModules.cpp).
    void startChildGame(char const* module, char const* service);
    void deletionCallback(gameClient* ended) override;
    void onReconnect(char const* text) override;
    // The session ends: a running game goes (its module is released without
    // its cleanup entry), and so do downloads and installation waits.
    void endGameForShutdown();
    // The record of the lobby's services a game receives.
    void fillServices(lobbyServices& out);
    // The game a hand-over seats the player at: the seat's token, and with
    // the list's entry its title and its game name, as the name asked for
    // when the player asked none.
    void handOverTo(tag_lobbyGameRecord2 const* entry, char const* token);
    // One step after a game started: the lobby window and connection close.
    void stepAsideForGame();
    // The running game's chat listener.
    void setIMListener(void* listener) { game_.imListener = listener; }
    gameRun const& game() const { return game_; }

    // The lobby chat's lines as shown, the last kChatKept: a new lobby window
    // (after a game, after a reconnect) shows them again.
    using shownChat = chatLineKept;
    static constexpr std::size_t kChatKept = 50;
    // A line the lobby chat showed; the oldest go past kChatKept.
    void keepChatLine(shownChat line);
    void takeEndedChat();
    std::deque<shownChat> const& keptChat() const { return lobbyChatShown; }

    // Downloads and installations (updateFlow.cpp).
    void onDownloadComplete(const char* file) override;
    void onDownloadFailed(const char* file, const char* message) override;
    void onDownloadBegins(const char* file, unsigned long size) override;
    void onDownloadChunk(const char* file, unsigned long received) override;
    void getDownloadServer(char* buffer, int size) override;
    void onConnectionBegins(const char* file) override;
    // The package is installed: the saved request goes again, or the game
    // the server sent the player to starts.
    void postUpdate();
    // The install marker's poll: true once it appeared, the package
    // version is noted and the session went on (postUpdate).
    bool installFinished(std::uint32_t version);
    // What the next download is for: the statistics page, the package the
    // requested game needs (the request goes again once it is installed),
    // or the package a hand-over to a game server needs.
    void awaitStatsPage();
    void awaitPackageFor(tag_lobbyRequestGame2 request);
    void awaitPackageForHandOver(char const* service, char const* module, char const* gameServer,
                                 std::uint32_t version);
    // The progress dialog closed: the next download opens one of its own.
    void progressDialogGone() { download_.progressShown = false; }
    downloadState const& download() const { return download_; }

    // Lobby records of users, groups, chat and games (lobbyMessages.cpp,
    // lobbyGames.cpp); 1 when the block stays the caller's to free.
    int handleLobbyRecord(unsigned long id, void* record);
    // 2: a join was asked (its answer awaited 10,000 ms); 0 and 1 as told.
    void setGroupMember(int state);
    // The asked join's answer did not come in time: the player is in no group.
    void groupJoinUnanswered();
    groupMembership const& group() const { return group_; }
    void createGroup(char const* name, bool privateGroup, bool flag, int size);
    void joinGroupOK(bool admit, char const* user, char const* group);
    void getPlayerList(unsigned long gameIndex);
    void findUser(char const* name, bool join, bool flag);
    // The waiting signs of an online session: connecting, and logged in
    // while the lists are awaited.
    void showReconnectSprite();
    void showGetListSprite();
    // The name a user is shown under.
    std::string displayName(char const* name);

    // The game list (gameRequest.cpp): an entry, null outside the list.
    tag_lobbyGameRecord2* gameEntry(int index) const;
    int gameEntryCount() const;
    // Whether entry index's package must be fetched first: file receives
    // the package file to fetch.
    bool checkDownload(int index, std::string& file, unsigned long* latest, unsigned long* installed);
    // The player asks for the game at entry index; false for a group header.
    bool setRequestedGame(int index, char const* name);
    gameListState const& games() const { return games_; }

private:
    friend class netRestartTimer;
    void restartNetworking(std::uint32_t delay);
    // The player closed the waiting notice: no more tries, the login again.
    void cancelWaiting();
    void handleChallenge(tag_lobbyConfirmation& r);
    int handleOrderRecord(unsigned long id, void* record);
    int handleGameRecord(unsigned long id, void* record);
    void obeyReconnect(char const* service);
    void lostLobby(std::uint32_t value);
    void foundUser(char const* name, char const* location, bool practice, char const* gameTitle = nullptr);
    void goToGameIx(char const* service, char const* module, long index, bool second, char const* reservation);
    int takeGameList(tag_lobbyGameList2* list);
    void makeGameButtons(tag_lobbyGameList2& list, int& lastGame);
    void selectFromList(tag_lobbyGameList2& list, int lastGame);
    void startRestart();
    void showText(char const* text);
    void dropModule();
    void installPackage(char const* file, std::uint32_t version);
    void closeProgress();
    std::uint32_t savedVersion();

    void dropChallengeAnswer();

    std::uint32_t serial_;
    // The networking library, loaded through seams() at the first connect
    // and again by a migration; released when the session ends.
    Qor::mModule* net_ = nullptr;
    downloader* msgDownloads_ = nullptr;
    // The lobby connection and the login it carries.
    Connection3* conn = nullptr;
    unsigned long connId = 0;
    char password[256] = {};
    std::vector<unsigned char> challengeAnswer_;
    std::string migrationTicket_;
    bool netInitFailed = false;
    char userName[256] = {};
    MessageFactory* msgFactory = nullptr;
    bool online = false;
    std::string authTicket;
    // Connects in a row that the host turned away as busy or kept waiting
    // past their time: a host with a crowd behind this player's address has
    // no place for him yet, so the session waits and tries again,
    // kWaitDelayMs doubling each time up to kWaitLongestMs, until a connect
    // succeeds or the player closes the notice; waitingShown: its notice is
    // the system message showing.
    int waitTries = 0;
    bool waitingShown = false;
    bool reconnecting = false;
    revPingTimer* revPingTimerPtr = nullptr;
    std::uint32_t lastUserEventTime = 0;
    std::uint32_t chatLevel_ = 1;
    std::string* wantedGameTitle = nullptr;
    // The lobby window while the lobby connection is open, the height of its
    // bottom bar (the display-change step re-bounds the bar), the waiting
    // signs drawn over it and its chat lines as shown.
    lobbyControls* lobby = nullptr;
    int bottomBarHeight = 0;
    Qor::mSprite* reconnectSprite = nullptr;
    Qor::mSprite* getListSprite = nullptr;
    std::deque<shownChat> lobbyChatShown;
    sessionDialogs dialogs_;
    downloadState download_;
    groupMembership group_;
    gameRun game_;
    gameListState games_;
    std::uint32_t revPingsSent_ = 0;
    std::uint32_t listIds_ = 0;
    // The session is being destroyed: a game's end only clears its state.
    bool ending_ = false;
    bool dropExpected_ = false;
    bool connectFailed_ = false;
    netRestartTimer* netRestart_ = nullptr;
    std::unique_ptr<migrationOrder> migration_;
    programState& program_;
    clientSeams& seams_;
};

// The program's version, read from its resources (0.0.0 without them); the
// build number is the protocol's, always 9.
struct programVersion {
    int majorNumber = 0, minorNumber = 0, revision = 0, build = 9;
};
programVersion clientVersion();

// The connection key every connection presents: setting "connectionKey" of
// section "Lobby".
std::string connectionKey();
// The reservation held for the next login, null when none.
std::string const* heldReservation();

} // namespace lobbyClientNS
