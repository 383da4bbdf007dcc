// The lobby server object: listens for lobby clients, logs them in, keeps
// users and groups, relays chat, hands users over to game servers and pings
// them from a one-second heartbeat.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <Connection3.h>
#include <mTimer.h>

#include "gameList.h"
#include "lobbyRecords.h"
#include "lobbyServerCodec.h"
#include "srvContext.h"
#include "srvDropLog.h"
#include "srvNames.h"
#include "versionCheck.h"

namespace lobbyServerNS {

class Server;

// The line a trusted proxy sends to declare that it carries many users.
extern const char* const kProxyMarker;

// Module state (one copy per loaded module).
extern Server* server;
extern int32_t usecount;
extern std::string ModuleName;
extern const char* const defServerName;
extern std::string myServerName;
extern const char* const hostOfficeName;
extern clientLimits clientMax;
extern uint32_t globalMsgRefNum;

// The next hand-over reference number (never 0).
uint32_t nextRefNum();

class heartbeatTimer : public Qor::mTimer {
public:
    heartbeatTimer() : Qor::mTimer(100, true, nullptr) {}
    void timerPopped(uint32_t now) override;
};

class Server final : public MessageListener3, public ConnectionListener3, public userMessageListener {
public:
    Server();
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // The server's users, groups, connections, word lists and guest count.
    // The first member: it goes last, and a server that fails to start
    // releases the connections it made with it.
    srvContext ctx;

    // MessageListener3
    void onMessageReceived(std::string* text, Connection3* conn, unsigned long routingId) override;
    int onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long routingId) override;
    // ConnectionListener3
    void onConnectionSucceeded(Connection3* conn, unsigned long routingId, std::string const* info) override;
    void onConnectionFailed(int) override {}
    void onConnectionDropped(int reason, Connection3* conn, unsigned long routingId) override;
    // userMessageListener
    void onGroupLost(userQueue*, groupQueue*) override {}
    void onUserTimeout(userQueue* user) override;

    // Login (and the records that stand for a connection before it).
    bool isUserReady(userDataQueue* user, bool announce);
    void userConnects(userDataQueue* user);
    void connectionError(Connection3* conn, unsigned long routingId, const char* text);
    void getDBData(userDataQueue*) {}

    // Lobby messages.
    bool handleMessage(userDataQueue* sender, unsigned long id, void* record);
    void forwardChat(userDataQueue* sender, const char* text, const std::string* filtered);
    void forwardGroupChat(userDataQueue* sender, const char* text, const std::string* filtered);
    void forwardGroupJoin(userQueue* user, groupQueue* group);
    void forwardGroupLeave(userQueue* user, groupQueue* group);
    void forwardGroupLeader(userQueue* leader, groupQueue* group);
    // `stays`: the user is still connected and hears what changed for him.
    void leaveGroup(userDataQueue* user, bool stays = true);
    void onUserDropped(int reason, userDataQueue* user, bool isProxy);
    void dropConnection(userDataQueue* user);
    void dropConnection(Connection3* conn, unsigned long routingId);

    // Heartbeat.
    void heartBeat(uint32_t now);
    // Logs one heartbeat failure, once for each distinct text.
    void heartbeatError(const std::string& text);

    Connection3* connection = nullptr;
    MessageFactory* factory = nullptr;
    int32_t userCount = 0;
    int32_t groupCount = 0;
    heartbeatTimer* heartbeat = nullptr;
    // Spreads the first pings of users over the period's seconds, so that
    // a crowd that arrives together is not pinged together ever after.
    uint32_t pingPhase = 0;
    // The ping wheel's slot looked at next, and when.
    uint32_t pingCursor = 0;
    uint32_t pingSlotAt = 0;
    bool pingClockSet = false;
    // The once-a-second part of the heartbeat.
    uint32_t nextSecondAt = 0;
    bool secondSet = false;
    std::string messageOfTheDay;
    int32_t dayOfMonth = 0;
    uint32_t lastDayCheck = 0;
    std::unique_ptr<gameListData> gameListOwner;
    tag_lobbyGameList2* gameList = nullptr;
    bool casino = false;
    uint32_t pingNumber = 1;
    // Read once at start; never logged.
    std::string serverKey;
    // Chat bounds (LobbyServer chatLineBytes, chatWindowBytes), read at start.
    srvChatBounds chatBounds;

    // Outside input dropped or refused in bulk; each kind is logged at most
    // once a minute (the heartbeat writes what is held back).
    srvDropLog chatFloodDrops{"chat lines over their sender's rate dropped"};
    srvDropLog longChatLines{"chat lines over the length bound refused"};
    srvDropLog secondLogins{"second logins refused on a connection that carries a user"};
    srvDropLog refusedLogins{"logins ignored on a connection already refused"};
    srvDropLog refusedNames{"logins refused for an unusable user name"};
    srvDropLog refusedGroups{"groups refused for a name or size out of bounds"};
    srvDropLog repeatedQuestions{"join questions repeated to the same group ignored"};
    srvDropLog untrustedMarkers{"connections dropped for a proxy marker without a server key"};
    void flushDropLogs(uint32_t now, bool atStop = false);
    void pingRound(uint32_t now);
    // A logged-in user joins the ping round.
    void startPings(userDataQueue* user);

private:
    void pingSlot(uint32_t now);
    void handleLogin(userDataQueue* placeholder, Connection3* conn, unsigned long routingId, unsigned long id,
                     void* record);
    userDataQueue* refusalRecord(Connection3* conn, unsigned long routingId, uint32_t ms);
    void refuseSecondLogin(userDataQueue* user);
    // Ends the user's open join questions; false when he had none.
    bool withdrawQuestions(userDataQueue* user);
    void chat(userDataQueue* sender, unsigned long id, const char* text);
    void hostCommand(userDataQueue* sender, const char* text);
    void createGroup(userDataQueue* sender, tag_lobbyCreateGroup* r);
    void joinGroup(userDataQueue* sender, const char* name);
    void replyJoinGroup(userDataQueue* sender, tag_lobbyReplyJoinGroup* r);
    void listGroup(userDataQueue* sender, const char* name);
    void confirmation(userDataQueue* sender, tag_lobbyAuthentication* r);
    void requestGame(userDataQueue* sender, tag_lobbyRequestGame2* r);
    // One hand-over to a game server; false when it came too soon after
    // the requester's last.
    struct handOverOrder {
        uint32_t gameIndex = 0;
        std::string options, groupName;
        bool privateGame = false;
        std::string seatWith; // the player a joiner is seated with
    };
    bool handOver(userDataQueue* requester, const std::vector<userDataQueue*>& players, const handOverOrder& order);
    // 1017: the sender asks to join a player: at a game, he is handed over
    // to it; in a group, its leader is asked; otherwise he is told where
    // the player is.
    void joinPlayer(userDataQueue* sender, const char* name);
    void sendLine(userQueue* user, const std::string& text);
    static int dayOfMonthNow();
    void readChatBounds();
    // The operator's notice of the day ("messageOfTheDay" of section
    // "LobbyServer"), read at start and each new day; empty for none.
    static std::string readMessageOfTheDay();
    // How many players are listed to everyone ("presenceLimit" of section
    // "LobbyServer", 0-5000, default 200; read at start).
    static size_t readPresenceLimit();
    size_t presenceLimit = 0;
    // Who is here. Every change of the lists takes the next serial, so
    // that what a player has heard is one number: a player not listed (the
    // list was full) heard of everything listed before its `heardUpTo`.
    struct presenceEntry {
        uint64_t heardUpTo = 0;
        bool guest = false;
        bool listed = false;
        std::string address; // where a guest came from ("" behind a proxy)
    };
    uint64_t presenceSerial = 0;
    std::vector<const userQueue*> listedUsers;          // told to everyone, in the order listed
    std::map<const userQueue*, uint64_t> listedAt;      // of each listed player
    std::map<const groupQueue*, uint64_t> listedGroups; // groups told to everyone, and when
    std::map<const userQueue*, presenceEntry> arrived;  // everyone in the lobby now
    // The players not listed, by heardUpTo: the named ones take a place
    // that frees before the guests do.
    std::set<std::pair<uint64_t, const userQueue*>> hiddenNamed, hiddenGuests;
    // Players taken off the list while someone was hidden, for those who
    // heard of them: kept only while a hidden player may need them.
    struct unlisting {
        uint64_t at, listedAt;
        std::string name;
    };
    std::deque<unlisting> unlistings;
    // Listed guests by the address they came from: when the list is full,
    // a guest from an address with fewer listed takes the place of the
    // newest guest of the address with the most, so that a crowd from one
    // address gets a share of the list and not all of it.
    std::map<std::string, size_t> listedGuestsAt;
    void countListed(const presenceEntry& e, bool listed);
    // The address with the most listed guests ("" and 0: none).
    std::pair<std::string, size_t> busiestAddress() const;
    size_t listedGuestsFrom(const std::string& address) const;
    // `listed`: when the player was listed (0: before every hidden player).
    void noteUnlisting(const std::string& name, uint64_t listed);
    void listUser(const userQueue* user);
    void hideUser(const userQueue* user, presenceEntry& e);
    // Takes the newest listed guest (of `address`, when given) off the list.
    bool unlistNewestGuest(const std::string* address = nullptr);
    // Frees a place on the full list for a newcomer when his kind and
    // address give him one (see listedGuestsAt).
    bool makeRoomFor(const presenceEntry& e);
    void fillFreedPlaces();
    // Who is here (lobbyPresence.cpp).
    void announceArrival(userDataQueue* user);
    void announceDeparture(userDataQueue* user);
    // A group made (by `maker`, told when the maker is listed) or gone.
    void announceGroup(groupQueue* group, bool made, const userQueue* maker = nullptr);
    void listPlayers(userDataQueue* sender);
    void findPlayer(userDataQueue* sender, const char* name);
    // Players at a game: told to go (1042) and still here, then gone from
    // the lobby to the game until they come back; the others keep them in
    // their lists meanwhile, "at" the game's title.
    struct gameVisit {
        std::string name, title, service;
        uint32_t since = 0;
        // What the player was handed over with: a joiner is handed over
        // the same way.
        uint32_t gameIndex = 0;
        std::string options;
        // The group he was in when he went: it waits for its members.
        std::string group;
        // The game's server said the player left it (at `leftAt`): he is on
        // his way back to the lobby, or gone for good if he is not back in
        // time.
        bool leftGame = false;
        uint32_t leftAt = 0;
    };
    std::vector<gameVisit> toldToGo;
    std::vector<gameVisit> atGame; // in the order they went
    std::vector<gameVisit>::iterator visitOf(std::vector<gameVisit>& in, const std::string& name);
    void tellListed(const std::string& line); // a raw line to everyone listed
    void tellLeft(const std::string& name);   // 1004 to everyone listed
    // Who is at which game (1056, a table per game title): each of `visits`
    // is at his game (`change` lobbyTable::present) or has left it (gone).
    static void sendAtGames(userQueue* to, const std::vector<const gameVisit*>& visits, uint16_t change);
    void sendAtGames(userQueue* to);                          // every player at a game
    void tellAtGame(const gameVisit& visit, uint16_t change); // to everyone listed
    // The visits `over` holds for end: the others hear the players left,
    // and their places are free.
    void endVisits(const std::function<bool(const gameVisit&)>& over);

    // A group whose members are all at a game they went to together stays
    // for them; it ends when the last of their visits does.
    bool heldByVisits(const groupQueue* g) const;
    void releaseHeldGroups();
    void dropEmptyGroup(groupQueue* g);
    void rejoinHeldGroup(userDataQueue* user, const std::string& group);
    // A private group is listed to its leader alone, marked as private.
    void showPrivateGroup(groupQueue* g, userQueue* to, bool shown);

public:
    // The game's server confirmed the seat and the player was told to go.
    void sentToGame(const std::string& name, const std::string& title, const std::string& service, uint32_t gameIndex,
                    const std::string& options);
    // The game's server went away: its players are no longer at it.
    void gameGone(const std::string& service);
    // The game's server says a player left it (411).
    void leftGame(const std::string& service, const std::string& name);
    // Players who left their game and did not come back to the lobby in
    // time are gone for good (the heartbeat's look).
    void sweepLeftGames(uint32_t now);

private:
    std::set<std::string> heartbeatErrors;
    // Join questions still open when their group went away (group name,
    // asking user), oldest first: an answer for a group that is gone counts
    // only for one of these.
    std::deque<std::pair<std::string, std::string>> orphanQuestions;
    // Join questions whose time ran out (group name, asking user), oldest
    // first: the leader's late answer is told it came too late.
    std::deque<std::pair<std::string, std::string>> endedQuestions;

public:
    // Ends the join questions nobody answered in time (the heartbeat's look).
    void expireQuestions(uint32_t now);
};

} // namespace lobbyServerNS
