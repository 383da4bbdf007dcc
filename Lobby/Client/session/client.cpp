/*
 * Runs one player's session from login to restart or shutdown. The constructor calls
 * initNetworking, which builds the lobby window, loads the networking library and hands over to
 * connectOnline; the connection then reports back through onConnectionSucceeded,
 * onConnectionFailed, onConnectionDropped and the two onMessageReceived methods. A busy or
 * timed-out online server leads to a timed new attempt, while other failures and a drop end in
 * startRestart. Destroying a window, dialog or connection can call back into the session, so
 * members such as lobby, conn and waitingShown are reset before the object behind them goes.
 */
#include "client.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "blowfish.h"
#include "cmdLine.h"
#include "dlgGroup.h"
#include "dlgSession.h"
#include "helpStats.h"
#include "httpDownloader.h"
#include "updateFlow.h"
#include "lobbyControls.h"
#include "lobbyDialogs.h"
#include "login.h"
#include "mApp.h"
#include "mError.h"
#include "mDisplay.h"
#include "mModule.h"
#include "mSprite.h"
#include "mSuitCase.h"
#include "mTimer.h"
#include "msgDownloader.h"
#include "program.h"
#include "runState.h"

namespace lobbyClientNS {

namespace {

// The serial the last session took. Serials never repeat in the process, not
// even from one run to the next: a timer an earlier session left behind
// never takes a later session for its own.
std::uint32_t lastSerial = 0;

char const* const kIncorrect = "Your user name or password was incorrect.";
char const* const kCantLocate =
    "The Tavrel games server can't be located. Please make sure that you are connected to the Internet and "
    "try again. We will attempt to download updated server information before re-connecting.";
char const* const kStillCantLocate =
    "The Tavrel games server still can't be located. If you're already connected to the Internet, please "
    "wait several minutes before trying again.";
char const* const kLostConnection = "Yikes! We lost connection to the system!";

// Copies at most 255 characters, always terminated.
void copyName(char (&dst)[256], char const* src)
{
    std::strncpy(dst, src ? src : "", sizeof dst - 1);
    // strncpy writes no terminator when the source fills the count: a name of 300 characters keeps
    // its first 255, and the zero goes to index 255.
    dst[sizeof dst - 1] = 0;
}

// Secrets do not stay behind in freed memory.
void wipe(void* p, size_t n)
{
    // volatile keeps the optimiser from dropping these writes, which nothing reads afterwards.
    volatile unsigned char* b = static_cast<volatile unsigned char*>(p);
    while (n--)
        *b++ = 0;
}

bool startsWith(std::string const& s, char const* prefix)
{
    // A backward search from position 0 can match only at the start, so a long text is not
    // scanned.
    return s.rfind(prefix, 0) == 0;
}

} // namespace

void defaultTextHook(Client* session, textKind, char const* text)
{
    // Without an application object there is neither a log nor a place for a dialog, and the text
    // is dropped.
    if (!Qor::mApp::app)
        return;
    Qor::mApp::app->writeLog("System message: %s", text);
    showSystemMessage(session, text);
}

class revPingTimer : public Qor::mTimer {
public:
    explicit revPingTimer(Client* c) : mTimer(5000, true, c) {}
    void timerPopped(std::uint32_t) override
    {
        if (auto* c = static_cast<Client*>(getData()))
            c->sendRevPing();
    }
};

class netRestartTimer : public Qor::mTimer {
public:
    netRestartTimer(Client* c, std::uint32_t delay) : mTimer(delay, false, c) {}
    void timerPopped(std::uint32_t) override
    {
        auto* c = static_cast<Client*>(getData());
        // The pointer is cleared before networking starts again, so that a restart ordered during
        // the new attempt gets its own timer and does not cancel the one now running.
        c->netRestart_ = nullptr;
        c->initNetworking(c->isOnline(), false);
    }
};

std::string connectionKey()
{
    return Qor::mApp::app->getProfileString("Lobby", "connectionKey", "vintoliber");
}

programVersion clientVersion()
{
    programVersion out;
    // Without an application or module the default values of programVersion stand. The build
    // number is not filled in here.
    if (Qor::mModule* self = Qor::mApp::app ? Qor::mApp::app->getAppModule() : nullptr) {
        Qor::mModule::mVersion const v = self->getVersion();
        out.majorNumber = v.vMajor;
        out.minorNumber = v.vMinor;
        out.revision = v.vRevision;
    }
    return out;
}

Client::Client(programState& run, clientSeams& edges, char const* name, char const* pw, bool onl, char const* title,
               std::string const& ticket)
    : serial_(++lastSerial), online(onl), authTicket(ticket), program_(run), seams_(edges)
{
    wantedGameTitle = title ? new std::string(title) : nullptr;
    copyName(userName, name);
    copyName(password, pw);
    msgFactory = new MessageFactory;
    // A constructor has no return value, so the outcome is kept in netInitFailed, which addClient
    // reads to decide whether the session stays.
    netInitFailed = !initNetworking(online, false);
    revPingTimerPtr = new revPingTimer(this);
    setLastUserEventTime();
}

runState& Client::run() const
{
    return program_.state();
}

Client::~Client()
{
    Qor::mDisplay::portRect = Qor::mRect<short>();
    migration_.reset();
    freeReservationString(userName, true, connectFailed_);
    // A restart (the server lost, a change of player) brings the login back;
    // the chat so far is not lost with the session.
    if (program().restarting() && !lobbyChatShown.empty()) {
        run().endedChatUser = userName;
        run().endedChat.assign(lobbyChatShown.begin(), lobbyChatShown.end());
    }
    delete wantedGameTitle;
    ending_ = true;
    endGameForShutdown();
    // A restart timer still pending holds a pointer to this session, so it is cancelled before the
    // members go.
    if (netRestart_) {
        netRestart_->cancel();
        netRestart_ = nullptr;
    }
    if (revPingTimerPtr) {
        revPingTimerPtr->cancel();
        revPingTimerPtr = nullptr;
    }
    dropChallengeAnswer();
    dialogs_.close<systemMessage>();
    // No dialog outlives the session it answers for.
    dialogs_.close<getConfirmation>();
    dialogs_.closeAll();
    group_.cancelFixup();
    delete reconnectSprite;
    reconnectSprite = nullptr;
    delete getListSprite;
    getListSprite = nullptr;
    removeClient(this);
    cleanupNetworking(true);
    // The connection was given this factory in connectOnline, so it is deleted only after
    // cleanupNetworking has released the connection.
    delete msgFactory;
    ending_ = false;
    setLastUserEventTime();
    wipe(password, sizeof password);
}

bool Client::initNetworking(bool onl, bool noConnect)
{
    // The old window and connection go first. The library stays loaded, so a plain reconnect uses
    // it again.
    cleanupNetworking(false);
    setLastUserEventTime();
    // In this state the session is not connected again but ended through changePlayer. When the
    // constructor made the call, false becomes netInitFailed.
    if (games_.playable == 1) {
        changePlayer();
        return false;
    }
    // The archive is opened just to find out whether it is there. Without it, lobby stays null and
    // the login still goes on, which is why the other methods test lobby before using it.
    if (Qor::mSuitCase* archive = openLobbyDlgSuitcase()) {
        delete archive;
        bool const singleGame = wantedGameTitle || cmdLine().g_reservationID[0];
        try {
            takeEndedChat();
            lobby = new lobbyControls(userName, onl, this, run().smileys, singleGame, false);
            lobby->showKeptChat();
        } catch (Qor::mError const& e) {
            // A missing lobby archive leaves the session without a window.
            Qor::mApp::app->writeLog("No lobby window: %s", e.getMessage());
        }
    }
    // Set before the migration below, since migrate does nothing while online is false.
    online = onl;
    if (migration_ && online) {
        // Moving the order out of migration_ makes it count once: the next restart connects
        // normally and does not migrate again.
        std::unique_ptr<migrationOrder> const order = std::move(migration_);
        migrate(order->address.c_str(), order->port.c_str(), order->ticket.c_str());
    } else if (!net_) {
        net_ = seams().loadNetLibrary(online ? "Vorsk3OL" : "Vorsk3");
    }
    if (!net_)
        return false;
    // The caller gets a window and a loaded library but no connection, and this still counts as
    // success.
    if (noConnect) {
        conn = nullptr;
        reconnecting = group_.joinPending = false;
        return true;
    }
    return connectOnline();
}

bool Client::connectOnline()
{
    // A missing library, a missing entry point and a null connection all end in false, before any
    // connection state is changed.
    auto make = net_ ? reinterpret_cast<Connection3* (*)()>(net_->getEntryPoint("newConnection3")) : nullptr;
    Connection3* c = make ? make() : nullptr;
    if (!c)
        return false;
    reconnecting = group_.joinPending = false;
    conn = c;
    conn->setName(userName);
    conn->setKey(connectionKey().c_str());
    connectFailed_ = false;
    conn->connect(online ? "lobbyServer" : "Hallmoot3", this, msgFactory, this, 0, 0);
    showReconnectSprite();
    return true;
}

bool Client::cleanupNetworking(bool releaseLibrary)
{
    group_.state = 0;
    group_.leader = false;
    if (lobby) {
        // A name asked for in this window is not the next hand-over's.
        game_.requested.clear();
        // lobby is cleared before the window is deleted, so a call that comes back during its
        // destruction finds no window and does not use a half-destroyed one.
        lobbyControls* window = lobby;
        lobby = nullptr;
        window->setConnection(this, nullptr);
        delete window;
    }
    if (conn) {
        // As with the window, conn is cleared first. disconnect then ends the link and release
        // gives up the reference, in that order.
        Connection3* c = conn;
        conn = nullptr;
        c->disconnect(connId);
        c->release();
    }
    if (releaseLibrary)
        endMsgDownloads();
    if (releaseLibrary && net_) {
        // The library's own "Cleanup" runs while its code is still loaded, and after the
        // connection and the downloads have ended.
        if (auto cleanup = reinterpret_cast<void (*)()>(net_->getEntryPoint("Cleanup")))
            cleanup();
        net_->release();
        net_ = nullptr;
    }
    return true;
}

void Client::endMsgDownloads()
{
    // Each deletion has to move msgDownloads_ on to the next download, as nothing in this loop
    // does so.
    while (downloader* d = msgDownloads_)
        delete d;
}

void Client::migrate(char const* address, char const* port, char const* ticket)
{
    if (!online)
        return;
    if (conn) {
        Connection3* c = conn;
        conn = nullptr;
        c->disconnect(connId);
        c->release();
    }
    endMsgDownloads();
    if (net_) {
        if (auto cleanup = reinterpret_cast<void (*)()>(net_->getEntryPoint("Cleanup")))
            cleanup();
        // release is repeated until no reference is left, so that loadNetLibrary below starts from
        // an unloaded library and not from the copy that served the old server.
        while (net_->release() > 0) {
        }
        net_ = nullptr;
    }
    updateServerPort(address, port);
    net_ = seams().loadNetLibrary("Vorsk3OL");
    // Kept for the login record, which onConnectionSucceeded sends once the new server has
    // answered.
    migrationTicket_ = ticket ? ticket : "";
}

void Client::orderMigration(char const* address, char const* port, char const* ticket)
{
    migration_ = std::make_unique<migrationOrder>(
        migrationOrder{address ? address : "", port ? port : "", ticket ? ticket : ""});
}

void Client::doLobbyReconnect()
{
    // A restart already pending keeps its time, unlike in restartNetworking, which replaces it.
    // Repeated calls therefore do not push the reconnect further away.
    if (!netRestart_)
        netRestart_ = new netRestartTimer(this, online ? 1500 : 10);
}

void Client::initNetworkingSoon()
{
    // Going through the timer lets the caller return before initNetworking deletes the window the
    // call may have come from.
    restartNetworking(1);
}

void Client::restartNetworking(std::uint32_t delay)
{
    if (netRestart_)
        netRestart_->cancel();
    netRestart_ = new netRestartTimer(this, delay);
}

void Client::cancelWaiting()
{
    // waitTries goes back to 0 so that a later wait begins with the shortest delay again.
    waitingShown = false;
    waitTries = 0;
    if (netRestart_) {
        netRestart_->cancel();
        netRestart_ = nullptr;
    }
    if (lobby) {
        lobby->enableControls(false, 0, false);
        lobby->setConnection(this, nullptr);
    }
    startRestart();
}

void Client::changePlayer()
{
    if (lobby)
        lobby->enableControls(false, 0, false);
    startRestart();
}

void Client::systemMessageUp(bool up, systemMessage* d)
{
    if (!up) {
        // The waiting notice closed by the player (not replaced, not
        // closed by the connect that got in) ends the waiting.
        bool const cancelled = waitingShown && dialogs_.kept<systemMessage>() == d;
        // The comparison above has to come first, because this line forgets the dialog it compares
        // with.
        dialogs_.keep<systemMessage>(nullptr);
        if (cancelled)
            cancelWaiting();
        return;
    }
    if (systemMessage* older = dialogs_.kept<systemMessage>(); older && older != d) {
        // Its destructor reports down; the new one registers after it.
        delete older;
    }
    dialogs_.keep(d);
}

void Client::removeDisplayDlg()
{
    // The sprites drawn over the window go with it.
    delete getListSprite;
    getListSprite = nullptr;
    delete reconnectSprite;
    reconnectSprite = nullptr;
    dialogs_.close<setDisplay>();
    dialogs_.close<chatPref>();
    dialogs_.close<aboutBox>();
    dialogs_.close<findUserDlg>();
    dialogs_.close<listPlayersDlg>();
    killHelpDlg(run());
    killStatsDlg(run());
    if (dialogs_.kept<dlProgress>()) {
        // The transfers are stopped before the progress dialog that belongs to them is closed.
        run().http.cancelAll();
        dialogs_.close<dlProgress>();
    }
    dialogs_.closeAll();
}

// The chat of this player's session that a restart ended, kept before
// anything this session shows.
void Client::takeEndedChat()
{
    // The chat is taken over only by the same player, with upper and lower case treated alike, and
    // only while this session has shown nothing yet. Otherwise old lines would land behind newer
    // ones or in front of another player.
    if (run().endedChat.empty() || !lobbyChatShown.empty() || ::strcasecmp(run().endedChatUser.c_str(), userName) != 0)
        return;
    lobbyChatShown.assign(run().endedChat.begin(), run().endedChat.end());
    run().endedChat.clear();
    run().endedChatUser.clear();
}

void Client::keepChatLine(shownChat line)
{
    lobbyChatShown.push_back(std::move(line));
    // The oldest lines go first once more than kChatKept are held.
    while (lobbyChatShown.size() > kChatKept)
        lobbyChatShown.pop_front();
}

void Client::reposition()
{
    if (!lobby)
        return;
    lobby->reposition();
    lobby->placeBottomBar(bottomBarHeight);
}

void Client::startRestart()
{
    // The serial tells which session asked for the restart, so a request left over from an earlier
    // session can be told apart from this one.
    restartLoginSoon(serial_);
}

void Client::setLastUserEventTime()
{
    lastUserEventTime = Qor::mTimer::getCurTime();
    // Any activity answers the idle warning.
    if (inactiveTimeOut* warning = dialogs_.kept<inactiveTimeOut>())
        delete warning;
}

void Client::onConnectionSucceeded(Connection3* c, unsigned long id, std::string const*)
{
    connId = id;
    conn = c;
    // The next step clears waitingShown before it deletes the notice. Otherwise systemMessageUp
    // would take the closing for the player's own and cancel the session that has just connected.
    waitTries = 0;
    // The wait is over: its notice goes.
    if (std::exchange(waitingShown, false))
        delete dialogs_.kept<systemMessage>();
    if (lobby)
        lobby->setConnection(this, c);
    // A reservation from the command line is saved and then emptied, so a later reconnect does not
    // save it again. Without one, an online session that holds no reservation looks for a stored
    // one.
    if (cmdLine().g_reservationID[0]) {
        saveReservationString(cmdLine().g_reservationID, userName);
        cmdLine().g_reservationID[0] = 0;
    } else if (online && !run().reservation) {
        std::string text;
        getReservationString(userName, &text);
        if (!text.empty())
            run().reservation = std::make_unique<std::string>(text);
    }
    games_.list.reset();

    char empty[1] = {0};
    tag_lobbyUser4 login{};
    login.number = 0;
    login.userName = userName;
    login.flag = false;
    programVersion const v = clientVersion();
    // Each part takes one byte, the major number highest: version 3.1.4 with build 2 becomes
    // 0x03010402.
    login.version = static_cast<mULong>(v.majorNumber) << 24 | static_cast<mULong>(v.minorNumber) << 16 |
                    static_cast<mULong>(v.revision) << 8 | static_cast<mULong>(v.build);
    login.platform = 2;
    login.reservation = run().reservation ? run().reservation->data() : empty;
    login.migration = migrationTicket_.data();
    login.ticket = authTicket.data();
    login.ownerLobby = cmdLine().gOwningLobby.data();
    conn->sendMessage(qvIdOf<tag_lobbyUser4>.wire, &login);
    // The record holds pointers into this session's strings and not copies, so the ticket may be
    // cleared only after sendMessage. Clearing it keeps the next login from presenting it again.
    migrationTicket_.clear();
    showGetListSprite();
}

void Client::onConnectionFailed(int reason)
{
    connectFailed_ = true;
    if (online && (reason == vorskTimedOut || reason == vorskBusy)) {
        // The delay doubles with each failed try: the first waits kWaitDelayMs, the third four
        // times as long, and from the fifth on it stays at sixteen times. kWaitLongestMs cuts it
        // off earlier if it is smaller.
        std::uint32_t const delay = std::min<std::uint32_t>(kWaitDelayMs << std::min(waitTries, 4), kWaitLongestMs);
        ++waitTries;
        std::string line = "The Tavrel games server is busy, so we are waiting for a place. Trying again in " +
                           std::to_string(delay / 1000) + " seconds... Close this message to stop waiting.";
        // This call clears waitingShown, so the flag is set after it. Replacing an older notice
        // during the call is then not mistaken for the player closing it.
        onMessageReceived(&line, conn, connId);
        waitingShown = true;
        if (conn) {
            Connection3* c = conn;
            conn = nullptr;
            c->release();
        }
        restartNetworking(delay);
        return;
    }
    waitTries = 0;
    char const* text = kStillCantLocate;
    // A rejected name or key is reported as a wrong login. Otherwise the first online failure of
    // the run asks for new server information, and later ones, like offline failures, get the
    // plainer text.
    if (reason == vorskNameRejected || reason == vorskKeyRejected) {
        text = kIncorrect;
    } else if (!run().locateFailureTold && online) {
        run().locateFailureTold = true;
        run().fetchServerLocations = true;
        text = kCantLocate;
    }
    std::string line(text);
    onMessageReceived(&line, conn, connId);
    if (lobby) {
        lobby->enableControls(false, 0, false);
        lobby->setConnection(this, nullptr);
    }
    startRestart();
    // The connection never opened: it is only released.
    if (conn) {
        Connection3* c = conn;
        conn = nullptr;
        c->release();
    }
}

void Client::onConnectionDropped(int, Connection3* c, unsigned long id)
{
    if (c)
        c->disconnect(id);
    // The connection is gone for this session either way. dropExpected_ only suppresses the
    // message; the restart below still follows.
    conn = nullptr;
    if (!dropExpected_) {
        std::string line(kLostConnection);
        onMessageReceived(&line, c, id);
    }
    if (lobby)
        lobby->enableControls(false, 0, false);
    startRestart();
}

void Client::showText(char const* text)
{
    seams().text(this, textKind::systemMessage, text);
}

void Client::onMessageReceived(std::string* text, Connection3*, unsigned long)
{
    if (!text)
        return;
    waitingShown = false; // a newer text replaces the waiting notice
    std::string const& t = *text;
    // The lobby's notices go into the chat view, a system line in red.
    bool const notice = startsWith(t, "~!m");
    // The first three characters choose the place and are cut off: "~!mHello" puts "Hello" into
    // the chat view and opens no dialog. Without a window such a line goes to the log.
    if (notice || startsWith(t, "~!$")) {
        if (lobby)
            lobby->displayMessage(nullptr, t.c_str() + 3, true, !notice, false);
        else if (Qor::mApp::app)
            Qor::mApp::app->writeLog("Lobby notice without a window: %s", t.c_str() + 3);
        return;
    }
    // A text marked "~!@" first ends the window's waiting for a game and is then shown like an
    // ordinary message, without its mark.
    bool const gameError = startsWith(t, "~!@");
    if (gameError && lobby)
        lobby->setWaitingGame(false);
    showText(gameError ? t.c_str() + 3 : t.c_str());
    if (lobby && startsWith(t, "Authentication Failure:")) {
        lobby->setWaitingGame(true);
        lobby->enableMenu(false);
        lobby->enableControls(false, 0, false);
    }
}

int Client::onMessageReceived(unsigned long id, void* record, Connection3* c, unsigned long)
{
    if (seams().recordSeen)
        seams().recordSeen(id);
    // Replies go to the connection the record came from, and to the current one if none was given.
    Connection3* to = c ? c : conn;
    return qvDispatch(id, record,
                      qvOverload{[&](tag_lobbyPing& r) {
                                     tag_lobbyPing echo = r;
                                     if (to)
                                         to->sendMessage(qvIdOf<tag_lobbyPing>.wire, &echo);
                                     return 1;
                                 },
                                 [&](tag_lobbyChatLevel& r) {
                                     chatLevel_ = static_cast<std::uint32_t>(r.chatLevel);
                                     // The level the player chose outlives the
                                     // session: the lobby is told it again.
                                     int const kept = keptChatLevel();
                                     // A negative value means that no level was kept. Otherwise
                                     // the server is told again only if its level differs, which
                                     // avoids a needless message at each login.
                                     if (kept >= 0 && std::uint32_t(kept) != chatLevel_)
                                         setChatPreferences(kept);
                                     return 1;
                                 },
                                 [&](tag_lobbyConfirmation& r) {
                                     handleChallenge(r);
                                     return 1;
                                 },
                                 [&](tag_lobbyStats& r) {
                                     seams().statsPage(*this, r.statsText ? r.statsText : "");
                                     return 1;
                                 },
                                 [&](qvUnhandled m) { return handleLobbyRecord(m.id, m.record); }});
}

void Client::sendRevPing()
{
    // The timer also runs while nothing is connected. Such ticks send nothing and do not advance
    // the counter, so the numbers sent have no gaps.
    if (!conn)
        return;
    tag_lobbyRevPing ping{revPingsSent_};
    conn->sendMessage(qvIdOf<tag_lobbyRevPing>.wire, &ping);
    ++revPingsSent_;
}

int Client::decodeAuthentication(unsigned char const* bytes, unsigned char* out, char const* key, int count)
{
    int len = decryptData(reinterpret_cast<char const*>(bytes), count, reinterpret_cast<char*>(out), key);
    // A failed decryption stays -1, and a good length is reduced to 16 bits, the width of
    // answerCount in the reply.
    return len < 0 ? -1 : static_cast<std::uint16_t>(len);
}

void Client::handleChallenge(tag_lobbyConfirmation& r)
{
    dropChallengeAnswer();
    int n = r.challengeCount;
    if (n > 0 && r.challenge) {
        // The deciphered bytes need n - 4 places at most, so twice n leaves ample room.
        std::vector<unsigned char> work(static_cast<size_t>(n) * 2);
        int len = decodeAuthentication(r.challenge, work.data(), password, n);
        if (len > 0)
            challengeAnswer_.assign(work.begin(), work.begin() + len);
        wipe(work.data(), work.size());
    }
    // The answer is ready by now, possibly empty if nothing could be deciphered. Without a code to
    // ask for it is sent at once; otherwise it waits in challengeAnswer_ for sendConfirmation.
    if (!r.askCode) {
        sendConfirmation("");
        return;
    }
    // The player types the code; without the dialog archive the challenge
    // stays unanswered. A newer challenge replaces an older prompt.
    dialogs_.close<getConfirmation>();
    dialogs_.keep(openLobbyDialog<getConfirmation>(this, r.prompt && *r.prompt ? r.prompt : nullptr));
}

void Client::sendConfirmation(char const* code)
{
    tag_lobbyAuthentication answer{};
    answer.code = const_cast<char*>(code ? code : "");
    answer.answerCount = static_cast<mUShort>(challengeAnswer_.size());
    // The record borrows the bytes of challengeAnswer_, so they are dropped only after send has
    // returned.
    answer.answer = challengeAnswer_.empty() ? nullptr : challengeAnswer_.data();
    send(answer);
    dropChallengeAnswer();
}

void Client::dropChallengeAnswer()
{
    // The bytes are overwritten first, because clear sets the size to 0 but leaves the old
    // contents in the buffer.
    wipe(challengeAnswer_.data(), challengeAnswer_.size());
    challengeAnswer_.clear();
}

bool Client::passwordIs(char const* typed) const
{
    // The terminator takes part in the comparison, so typing just the beginning of the password
    // does not match, and null gives false.
    return typed && std::strncmp(password, typed, sizeof password) == 0;
}

} // namespace lobbyClientNS
