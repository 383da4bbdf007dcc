#include "lobbyServer.h"

#include <cinttypes>
#include <cstring>
#include <ctime>
#include <vector>

#include <mError.h>

#include "gameConnection.h"
#include "lobbyTexts.h"
#include "serverHelper.h"
#include "srvEnv.h"
#include "srvText.h"

namespace lobbyServerNS {

const char* const kProxyMarker = "PROXYMARK";

Server* server = nullptr;
int32_t usecount = 0;
std::string ModuleName;
const char* const defServerName = "Hallmoot3";
std::string myServerName;
const char* const hostOfficeName = "QX Office";
clientLimits clientMax;
uint32_t globalMsgRefNum = 1;

namespace {

const char* const kServerKey = "Qvantorp";
enum : uint32_t {
    kLoginDeadlineMs = 25000,
    kRefusalDropMs = 5000,
    kUpgradeDropMs = 30000,
    kGameRequestGapMs = 5000,
    kPingSweepMs = 30000,
    kPingCheckMs = 15000,
    kDayCheckMs = 14400000,
    kGroupListChunk = 40,
    kMaxJoinQuestions = 4096,
};

uint32_t now() { return srvEnv().curTime(); }

// A deadline `ms` from now; 0 means "none" to the user list, so never 0.
uint32_t deadlineIn(uint32_t ms)
{
    uint32_t t = now() + ms;
    return t ? t : 1;
}

bool isLoginId(unsigned long id) { return id == 1001 || id == 1034 || id == 1043 || id == 1055 || id == 1061; }

const char* str(const char* s) { return s ? s : ""; }

// A login of any of the five kinds, in the shape of 1061.
struct loginData {
    const char* name = "";
    uint32_t version = 0;
    uint16_t platform = 1;
    const char* account = "";
};

// The fields every login kind from 1034 on carries in the same places.
template <class R>
loginData readLoginFields(void* record)
{
    auto* r = static_cast<R*>(record);
    loginData d;
    d.name = str(r->userName);
    d.version = r->version;
    d.platform = r->platform;
    d.account = d.name;
    return d;
}

loginData readLogin(unsigned long id, void* record)
{
    switch (id) {
    case 1001: {
        auto* r = static_cast<tag_lobbyUser*>(record);
        loginData d;
        d.name = str(r->userName);
        d.version = r->version;
        d.platform = 1;
        d.account = d.name;
        return d;
    }
    case 1034:
        return readLoginFields<tag_lobbyUser2>(record);
    case 1043:
        return readLoginFields<tag_lobbyUser3>(record);
    case 1055:
        return readLoginFields<tag_lobbyUser4>(record);
    case 1061: {
        loginData d = readLoginFields<tag_lobbyUser5>(record);
        d.account = str(static_cast<tag_lobbyUser5*>(record)->guidName);
        return d;
    }
    }
    return loginData();
}

char* cstr(const std::string& s) { return const_cast<char*>(s.c_str()); }

// Tells every other member of the group that `user` joined or left it.
void sendGroupChange(userQueue* user, groupQueue* group, bool joined)
{
    for (userQueue* m = group->getFirstUser(); m; m = group->getNextUser(m)) {
        if (m == user)
            continue;
        tag_lobbyGroupChange gc;
        gc.userName = cstr(user->getUserName());
        gc.joined = joined;
        serverProxy::sendMessage(m, 1045, &gc);
    }
}

} // namespace

uint32_t nextRefNum()
{
    uint32_t r = globalMsgRefNum;
    if (++globalMsgRefNum == 0)
        globalMsgRefNum = 1;
    return r;
}

// ---------------------------------------------------------------- heartbeat timer

void heartbeatTimer::timerPopped(uint32_t now)
{
    if (!server)
        return;
    try {
        server->heartBeat(now);
    } catch (Qor::mError& e) {
        server->heartbeatError(e.getMessage() ? e.getMessage() : "framework error");
    } catch (std::exception& e) {
        server->heartbeatError(e.what());
    } catch (...) {
        server->heartbeatError("unknown exception");
    }
}

// ---------------------------------------------------------------- construction

int Server::dayOfMonthNow()
{
    time_t t = srvEnv().wallTime();
    struct tm tmv {};
    localtime_r(&t, &tmv);
    return tmv.tm_mday;
}

Server::Server()
{
    messageOfTheDay.clear();
    dayOfMonth = dayOfMonthNow();
    lastDayCheck = 0;

    myServerName = !ModuleName.empty() ? ModuleName : serverHelper::getThisServerName(defServerName);

    connection = Connection3::newConnection();
    if (!connection)
        QORVA_THROW("The networking library gave no connection.", 0, false);
    connection->setName(("#" + myServerName).c_str());
    connection->setKey(kServerKey);
    connectionQueue::append(connection);

    factory = new MessageFactory;
    if (!connection->listen(myServerName.c_str(), this, 0, factory, this)) {
        delete factory;
        factory = nullptr;
        QORVA_THROW("The lobby service cannot be offered (already offered?).", 0, false);
    }

    // Newest accepted client version: the built-in limits, raised (never
    // lowered) by the profile, each component on its own.
    clientMax = clientLimits();
    static const struct {
        const char* key;
        uint32_t clientLimits::*field;
    } kLimitKeys[] = {{"maxClientMajor", &clientLimits::major},
                      {"maxClientMinor", &clientLimits::minor},
                      {"maxClientRev", &clientLimits::rev},
                      {"maxClientBuild", &clientLimits::build}};
    const clientLimits builtIn;
    for (const auto& k : kLimitKeys) {
        std::string text = srvEnv().profileString("LobbyServer", k.key, "");
        if (!applyLimitSetting(text, builtIn.*(k.field), clientMax.*(k.field)))
            srvLog("WARNING: LobbyServer %s = \"%s\" ignored (not a number from the default up to 255).", k.key,
                   text.c_str());
    }

    heartbeat = new heartbeatTimer;
    pingCheckTime = 0;
    lastPingSweep = 0;

    serverHelper::initChatFiltering();

    gameListOwner = buildGameList2(addonNames());
    gameList = gameListOwner->record();
}

Server::~Server()
{
    gameList = nullptr;
    gameListOwner.reset();
    serverHelper::cleanupChatFiltering();
    if (heartbeat) {
        heartbeat->cancel();
        heartbeat = nullptr;
    }
    connectionQueue::freeAll();
    userQueue::freeAll();
    groupQueue::freeAll();
    gameConnection::freeAll();
    connection = nullptr;
    // The codec goes last: the game connections above were still using it.
    delete factory;
    factory = nullptr;
}

// ---------------------------------------------------------------- connections and login

void Server::onConnectionSucceeded(Connection3* conn, unsigned long routingId, std::string const* info)
{
    if (!conn)
        return;
    if (routingId == 0) {
        // One entry per connection: a second report of the same connection
        // must not leave an entry that outlives its drop.
        if (!connectionQueue::find(conn))
            connectionQueue::append(conn);
    } else {
        auto* proxy = asLobbyUser(userQueue::find(conn, 0));
        if (!proxy || !proxy->isProxy()) {
            srvLog("Dropping malicious user - masquerading as proxy...");
            dropConnection(conn, 0);
            return;
        }
    }
    std::string uid;
    auto* u = new userDataQueue("", "", conn, routingId, info, this, uid);
    ++userCount;
    u->dataBits = ubDropAtDeadline;
    u->timeoutAt = deadlineIn(kLoginDeadlineMs);
}

void Server::onMessageReceived(std::string* text, Connection3* conn, unsigned long routingId)
{
    if (!text || !conn || routingId != 0 || *text != kProxyMarker)
        return;
    auto* rec = asLobbyUser(userQueue::find(conn, 0));
    if (!conn->isTrusted()) {
        if (rec)
            dropConnection(conn, 0);
        return;
    }
    // Only a connection that has not logged in becomes a proxy, and only once.
    if (!rec || rec->isProxy() || rec->loggedIn)
        return;
    rec->dataBits = ubProxy;
    rec->timeoutAt = 0;
    if (userCount > 0)
        --userCount;
}

int Server::onMessageReceived(unsigned long id, void* record, Connection3* conn, unsigned long routingId)
{
    if (!record || !conn)
        return 1;
    auto* user = asLobbyUser(userQueue::find(conn, routingId));
    if (!user)
        return 1;
    if (id == 1059) {
        tag_lobbyKeepAlive k;
        conn->sendMessage(1059, &k, routingId);
        return 1;
    }
    if (isLoginId(id)) {
        if (!user->isProxy())
            handleLogin(user, conn, routingId, id, record);
        return 1;
    }
    // A record that has not logged in may only answer pings.
    if (!user->loggedIn && id != 1000)
        return 1;
    handleMessage(user, id, record);
    return 1;
}

userDataQueue* Server::refusalRecord(Connection3* conn, unsigned long routingId, uint32_t ms)
{
    std::string empty, uid;
    auto* r = new userDataQueue("", "", conn, routingId, &empty, this, uid);
    ++userCount;
    r->dataBits = ubDropAtDeadline;
    r->timeoutAt = deadlineIn(ms);
    return r;
}

void Server::handleLogin(userDataQueue* user, Connection3* conn, unsigned long routingId, unsigned long id,
                         void* record)
{
    loginData login = readLogin(id, record);

    if (user->getConnection() && user->getUserName().empty()) {
        userQueue::remove(user, true, true);
        user = nullptr;
        if (userCount > 0)
            --userCount;
    }

    std::string userName = login.name;
    if (std::strlen(login.account) < 2) {
        std::string guest, uid;
        if (!serverHelper::validateGuestName(login.name, guest, &uid)) {
            connectionError(conn, routingId, lobbyText(txtGuestAddFailed));
            return;
        }
        if (srvStricmp(guest, userName) != 0) {
            tag_lobbyNameUpdated nu;
            nu.userName = cstr(guest);
            conn->sendMessage(1062, &nu, routingId);
        }
        userName = guest;
    }

    if (userQueue::find(userName, std::string())) {
        std::string line = lobbyText(txtAlreadyLoggedIn);
        conn->sendMessage(&line, routingId, false);
        refusalRecord(conn, routingId, kRefusalDropMs);
        return;
    }

    std::string download = srvEnv().profileString("Servers", "downloadServer", "");
    if (!download.empty()) {
        tag_lobbyDownloadServer ds;
        ds.serviceName = cstr(download);
        ds.value = 0;
        conn->sendMessage(1030, &ds, routingId);
    }

    upgradeKind kind = checkClientVersion(login.version, clientMax);
    if (kind != upgradeKind::none) {
        std::string package = packageName(kind, login.version, login.platform, clientMax);
        tag_lobbyNeedUpgrade nu;
        nu.fileName = cstr(package);
        nu.version = clientMax.packed();
        conn->sendMessage(1027, &nu, routingId);
        // The client is not admitted, but its connection must not linger
        // unwatched: it is dropped unless it goes by itself first.
        refusalRecord(conn, routingId, kUpgradeDropMs);
        return;
    }

    std::string host = "localhost", uid;
    auto* u = new userDataQueue(userName.c_str(), login.account, conn, routingId, &host, this, uid);
    if (!userQueue::find(conn, routingId)) {
        userQueue::remove(u, true, true);
        connectionError(conn, routingId, lobbyText(txtUserAddFailed));
        return;
    }
    u->platform = login.platform;
    u->loggedIn = true;
    ++userCount;
    if (!u->getNormGuidName().empty())
        getDBData(u);
    userConnects(u);
}

void Server::userConnects(userDataQueue* user)
{
    if (!(user->dataBits & ubDropAtDeadline))
        isUserReady(user, true);
}

bool Server::isUserReady(userDataQueue* user, bool announce)
{
    if (!user || user->isWaiting() || user->isProxy())
        return false;
    if (announce && !user->isReady()) {
        user->dataBits |= ubReady;
        tag_lobbyReady ready;
        ready.ready = true;
        serverProxy::sendMessage(user, 1019, &ready);
        tag_lobbyChatLevel level;
        level.chatLevel = user->chatLevel;
        serverProxy::sendMessage(user, 1033, &level);
        delete[] user->confirmationCode;
        user->confirmationCode = nullptr;
        serverProxy::sendMessage(user, 1057, gameList);
    }
    return true;
}

void Server::connectionError(Connection3* conn, unsigned long routingId, const char* text)
{
    if (!conn)
        return;
    tag_lobbyError e;
    e.text = const_cast<char*>(text ? text : "");
    e.closing = true;
    conn->sendMessage(1020, &e, routingId);
    // A nameless record: it can never be mistaken for a user by name.
    refusalRecord(conn, routingId, kRefusalDropMs);
}

// ---------------------------------------------------------------- lobby messages

void Server::sendLine(userQueue* user, const std::string& text)
{
    serverProxy::sendMessage(user, new std::string(text), true);
}

bool Server::handleMessage(userDataQueue* sender, unsigned long id, void* record)
{
    switch (id) {
    case 1000: {
        auto* r = static_cast<tag_lobbyPing*>(record);
        sender->dataBits &= ~ubPingPending;
        sender->addPingTime(now() - r->sendTime);
        break;
    }
    case 1002:
        chat(sender, id, static_cast<tag_lobbyChat*>(record)->text);
        break;
    case 1003:
        chat(sender, id, static_cast<tag_lobbyGroupChat*>(record)->text);
        break;
    case 1006:
        createGroup(sender, static_cast<tag_lobbyCreateGroup*>(record));
        break;
    case 1007:
        joinGroup(sender, str(static_cast<tag_lobbyJoinGroup*>(record)->groupName));
        break;
    case 1008: {
        const char* name = str(static_cast<tag_lobbyLeaveGroup*>(record)->groupName);
        if (!sender->getGroup()) {
            sendLine(sender, lobbyText(txtLeaveNotMember));
            break;
        }
        leaveGroup(sender);
        tag_lobbyLeaveGroup lg;
        lg.groupName = const_cast<char*>(name);
        serverProxy::sendMessage(sender, 1008, &lg);
        break;
    }
    case 1009:
        listGroup(sender, str(static_cast<tag_lobbyListGroup*>(record)->groupName));
        break;
    case 1015:
        replyJoinGroup(sender, static_cast<tag_lobbyReplyJoinGroup*>(record));
        break;
    case 1022:
        confirmation(sender, static_cast<tag_lobbyAuthentication*>(record));
        break;
    case 1025:
        break;
    case 1041:
        // Casino mode changes every later game: only a trusted peer (a
        // server of ours, not a player's client) may set it.
        if (sender->getRoutingID() == 0 && sender->getConnection() && sender->getConnection()->isTrusted())
            casino = true;
        break;
    case 1058:
        requestGame(sender, static_cast<tag_lobbyRequestGame2*>(record));
        break;
    default:
        break;
    }
    return true;
}

void Server::chat(userDataQueue* sender, unsigned long id, const char* text)
{
    text = str(text);
    if (sender->getNormGuidName().empty()) {
        sendLine(sender, lobbyText(txtGuestChat));
        return;
    }
    bool isCommand = false, log = false;
    std::unique_ptr<std::string> filtered(serverHelper::processChatMsg(text, isCommand, log));
    if (isCommand) {
        if (sender->isHost)
            hostCommand(sender, text);
        return;
    }
    if (id == 1002)
        forwardChat(sender, text, filtered.get());
    else
        forwardGroupChat(sender, text, filtered.get());
}

void Server::hostCommand(userDataQueue* sender, const char* text)
{
    srvLog("BAD SYSOP COMMAND received from user \"%s\", command \"%s\", error \"%s\"\n",
           sender->getUserName().c_str(), text, "Syntax error");
    std::string line = std::string(lobbyText(txtHostResultHead)) + "" + lobbyText(txtHostResultTail);
    serverProxy::sendMessage(sender, &line, false);
}

namespace {

// Whether the sender may chat now; answers a squelched sender once.
bool mayRelay(userDataQueue* sender)
{
    if (sender->isSquelched) {
        if (!sender->squelchNotified) {
            sender->squelchNotified = true;
            std::string line = lobbyText(txtSquelched);
            serverProxy::sendMessage(sender, &line, false);
        }
        return false;
    }
    return !sender->isWaiting() && !sender->isProxy();
}

// The text a recipient sees: level 0 none, 2 unfiltered, else filtered.
const char* chatFor(userDataQueue* u, const char* text, const std::string* filtered)
{
    if (u->chatLevel == 0)
        return nullptr;
    if (u->chatLevel == 2 || !filtered)
        return text;
    return filtered->c_str();
}

} // namespace

void Server::forwardChat(userDataQueue* sender, const char* text, const std::string* filtered)
{
    if (!mayRelay(sender))
        return;
    for (userQueue* q = userQueue::getHead(); q; q = q->getNext()) {
        auto* u = asLobbyUser(q);
        if (!u || u->isWaiting() || u->isProxy() || !u->loggedIn)
            continue;
        const char* t = chatFor(u, text, filtered);
        if (!t)
            continue;
        tag_lobbyChat c;
        c.number = 0;
        c.userName = cstr(sender->getUserName());
        c.text = const_cast<char*>(t);
        serverProxy::sendMessage(u, 1002, &c);
    }
}

void Server::forwardGroupChat(userDataQueue* sender, const char* text, const std::string* filtered)
{
    if (!mayRelay(sender))
        return;
    groupQueue* g = sender->getGroup();
    if (!g)
        return;
    for (userQueue* q = g->getFirstUser(); q; q = g->getNextUser(q)) {
        auto* u = asLobbyUser(q);
        if (!u)
            continue;
        const char* t = chatFor(u, text, filtered);
        if (!t)
            continue;
        tag_lobbyGroupChat c;
        c.number = 0;
        c.userName = cstr(sender->getUserName());
        c.text = const_cast<char*>(t);
        serverProxy::sendMessage(u, 1003, &c);
    }
}

void Server::forwardGroupJoin(userQueue* user, groupQueue* group)
{
    sendGroupChange(user, group, true);
}

void Server::forwardGroupLeave(userQueue* user, groupQueue* group)
{
    sendGroupChange(user, group, false);
}

void Server::forwardGroupLeader(userQueue* leader, groupQueue* group)
{
    if (!leader)
        return;
    tag_lobbyGroupLeader gl;
    gl.groupName = cstr(group->getName());
    gl.leader = true;
    serverProxy::sendMessage(leader, 1029, &gl);
}

void Server::leaveGroup(userDataQueue* user)
{
    groupQueue* g = user->getGroup();
    if (!g)
        return;
    userQueue* oldLeader = g->getFirstUser();
    forwardGroupLeave(user, g);
    g->removeUser(user);
    if (g->getMemberCount() <= 0) {
        if (groupDataQueue* lg = asLobbyGroup(g)) {
            for (const std::string& asker : lg->openQuestions()) {
                if (orphanQuestions.size() >= kMaxJoinQuestions)
                    orphanQuestions.pop_front();
                orphanQuestions.emplace_back(g->getName(), asker);
            }
        }
        groupQueue::remove(g, true);
        if (groupCount > 0)
            --groupCount;
    } else if (oldLeader == user) {
        forwardGroupLeader(g->getFirstUser(), g);
    }
}

void Server::createGroup(userDataQueue* sender, tag_lobbyCreateGroup* r)
{
    std::string name = str(r->groupName);
    if (sender->getGroup()) {
        sendLine(sender, lobbyText(txtCreateInGroup));
        return;
    }
    if (name.size() >= 2 && srvLower(name[0]) == 'q' && srvLower(name[1]) == 'x') {
        sendLine(sender, lobbyText(txtCreateReserved));
        return;
    }
    if (name.size() < 2) {
        sendLine(sender, lobbyText(txtCreateTooShort));
        return;
    }
    if (!serverHelper::validateName(name.c_str())) {
        sendLine(sender, lobbyText(txtCreateOffensive));
        return;
    }
    if (groupQueue::find(name)) {
        sendLine(sender, lobbyText(txtCreateExists));
        return;
    }
    groupDataQueue::append(name.c_str(), "", nullptr);
    groupDataQueue* g = asLobbyGroup(groupQueue::find(name));
    if (!g) {
        sendLine(sender, lobbyText(txtCreateSystemError));
        return;
    }
    g->setMaxMembers(r->maxMembers);
    g->privateGroup = r->privateGroup != 0;
    g->addUser(sender);
    ++groupCount;
    tag_lobbyJoinGroup jg;
    jg.groupName = cstr(name);
    serverProxy::sendMessage(sender, 1007, &jg);
    tag_lobbyGroupLeader gl;
    gl.groupName = cstr(name);
    gl.leader = true;
    serverProxy::sendMessage(sender, 1029, &gl);
}

namespace {

void sendEmptyLeave(userQueue* u)
{
    static char empty[1] = {0};
    tag_lobbyLeaveGroup lg;
    lg.groupName = empty;
    serverProxy::sendMessage(u, 1008, &lg);
}

} // namespace

void Server::joinGroup(userDataQueue* sender, const char* cname)
{
    std::string name = cname;
    groupDataQueue* g = asLobbyGroup(groupQueue::find(name));
    if (g) {
        if (sender->getGroup()) {
            sendLine(sender, joinRefusal(name, txtJoinInGroup));
            return;
        }
        if (sender->isHost) {
            g->addUser(sender);
            tag_lobbyJoinGroup jg;
            jg.groupName = cstr(name);
            serverProxy::sendMessage(sender, 1007, &jg);
            forwardGroupJoin(sender, g);
            return;
        }
        if (g->getFullCount() >= g->maxMembers) {
            sendLine(sender, joinRefusal(name, txtJoinFull));
            sendEmptyLeave(sender);
            return;
        }
        if (userQueue* leader = g->getFirstUser()) {
            g->addPendingJoin();
            g->addQuestion(sender->getUserName());
            tag_lobbyAskJoinGroup ask;
            ask.groupName = cstr(g->getName());
            ask.userName = cstr(sender->getUserName());
            serverProxy::sendMessage(leader, 1014, &ask);
            return;
        }
        sendLine(sender, joinRefusal(name, txtJoinNoLeader));
        sendEmptyLeave(sender);
        return;
    }
    if (sender->isHost && srvIequal(name, hostOfficeName)) {
        groupDataQueue::append(name.c_str(), "", nullptr);
        groupDataQueue* office = asLobbyGroup(groupQueue::find(name));
        if (!office) {
            sendLine(sender, std::string(lobbyText(txtOfficeErrorHead)) + name + lobbyText(txtOfficeErrorTail));
            return;
        }
        office->privateGroup = true;
        office->addUser(sender);
        ++groupCount;
        tag_lobbyJoinGroup jg;
        jg.groupName = cstr(name);
        serverProxy::sendMessage(sender, 1007, &jg);
        tag_lobbyGroupLeader gl;
        gl.groupName = cstr(name);
        gl.leader = true;
        serverProxy::sendMessage(sender, 1029, &gl);
        return;
    }
    sendLine(sender, joinRefusal(name, txtJoinNoLongerExists));
    sendEmptyLeave(sender);
}

void Server::replyJoinGroup(userDataQueue* sender, tag_lobbyReplyJoinGroup* r)
{
    std::string groupName = str(r->groupName), requesterName = str(r->userName);
    if (requesterName.empty())
        return;
    groupDataQueue* g = asLobbyGroup(groupQueue::find(groupName));
    if (g) {
        if (g->getFirstUser() != sender)
            return;
        // Only a question that was asked can be answered: a leader cannot
        // pull in a user who never asked to join.
        if (!g->takeQuestion(requesterName))
            return;
        g->removePendingJoin();
        auto* req = asLobbyUser(userQueue::find(requesterName, std::string()));
        if (!req || req->getGroup() || !req->loggedIn)
            return;
        if (r->admit) {
            g->addUser(req);
            tag_lobbyJoinGroup jg;
            jg.groupName = cstr(groupName);
            serverProxy::sendMessage(req, 1007, &jg);
            forwardGroupJoin(req, g);
        } else {
            sendLine(req, joinRefusal(groupName, txtJoinLeaderSaidNo));
            sendEmptyLeave(req);
        }
        return;
    }
    // The group is gone: only an open question of that user to that group
    // may be answered, so nobody can send a refusal line naming any text to
    // any user.
    bool asked = false;
    for (auto it = orphanQuestions.begin(); it != orphanQuestions.end(); ++it) {
        if (srvIequal(it->first, groupName) && srvIequal(it->second, requesterName)) {
            orphanQuestions.erase(it);
            asked = true;
            break;
        }
    }
    if (!asked)
        return;
    auto* req = asLobbyUser(userQueue::find(requesterName, std::string()));
    if (req && req->loggedIn) {
        sendLine(req, joinRefusal(groupName, txtJoinGroupGone));
        sendEmptyLeave(req);
    }
}

void Server::listGroup(userDataQueue* sender, const char* cname)
{
    std::string name = cname;
    groupQueue* g = groupQueue::find(name);
    if (!g) {
        sendLine(sender, lobbyText(txtListNoGroup));
        return;
    }
    std::vector<tag_lobbyUser> chunk;
    auto flush = [&] {
        if (chunk.empty())
            return;
        tag_lobbyGroupList gl;
        gl.groupName = cstr(name);
        gl.userCount = mUShort(chunk.size());
        gl.users = chunk.data();
        serverProxy::sendMessage(sender, 1010, &gl);
        chunk.clear();
    };
    for (userQueue* m = g->getFirstUser(); m; m = g->getNextUser(m)) {
        tag_lobbyUser u;
        u.number = 0;
        u.userName = cstr(m->getUserName());
        u.flag = false;
        u.version = 0;
        chunk.push_back(u);
        if (chunk.size() == kGroupListChunk)
            flush();
    }
    flush();
}

void Server::confirmation(userDataQueue* sender, tag_lobbyAuthentication* r)
{
    static char none[1] = {0};
    tag_lobbyConfirmation c;
    c.challengeCount = 0;
    c.challenge = nullptr;
    c.askCode = true;
    if (!sender->confirmationCode) {
        c.prompt = const_cast<char*>(lobbyText(txtConfirmInvalidRecord));
        serverProxy::sendMessage(sender, 1021, &c);
        return;
    }
    const char* answer = r->code ? r->code : none;
    if (sender->confirmationCode[0] && srvStricmp(sender->confirmationCode, answer) != 0) {
        c.prompt = const_cast<char*>(lobbyText(txtConfirmWrongCode));
        serverProxy::sendMessage(sender, 1021, &c);
        return;
    }
    sender->dataBits &= ~ubWaitConfirm;
    isUserReady(sender, true);
}

void Server::requestGame(userDataQueue* sender, tag_lobbyRequestGame2* r)
{
    std::string options = str(r->options);
    if (options.empty()) {
        sendLine(sender, lobbyText(txtGameNoOptions));
        return;
    }
    if (!gameList || r->gameIndex >= gameList->gameCount) {
        sendLine(sender, lobbyText(txtGameInvalidOption));
        return;
    }
    const tag_lobbyGameRecord2& game = gameList->games[r->gameIndex];
    std::string service = str(game.serviceName), module = str(game.moduleName), title = str(game.title);

    tag_lobbyUserInfo3 rec{};
    rec.refNumber = nextRefNum();

    std::vector<userDataQueue*> players;
    std::string groupName;
    bool fromPrivateGroup = false;
    groupQueue* g = sender->getGroup();
    if (g && g->getFirstUser() == sender) {
        for (userQueue* m = g->getFirstUser(); m && players.size() < 0xFFFF; m = g->getNextUser(m))
            if (auto* lu = asLobbyUser(m))
                players.push_back(lu);
        groupName = g->getName();
        if (groupDataQueue* lg = asLobbyGroup(g))
            fromPrivateGroup = lg->privateGroup;
        if (int(players.size()) < g->getMemberCount())
            sendLine(sender, lobbyText(txtGameGroupMismatch));
    } else {
        if (g)
            leaveGroup(sender);
        players.push_back(sender);
    }

    uint32_t t = now();
    if (sender->madeGameRequest && uint32_t(t - sender->lastGameRequest) <= kGameRequestGapMs)
        return;
    sender->lastGameRequest = t;
    sender->madeGameRequest = true;

    std::vector<tag_seatPlayer> seats(players.size());
    for (size_t i = 0; i < players.size(); ++i) {
        userDataQueue* p = players[i];
        tag_seatPlayer& s = seats[i];
        s.number = 0;
        s.userName = cstr(p->getUserName());
        s.sysop = p->isHost;
        s.flag2 = false;
        s.squelched = p->isSquelched;
        s.chatLevel = p->chatLevel;
        s.dbFlags = p->dbFlags;
        s.hostName = cstr(p->hostAddress);
    }
    static char empty[1] = {0};
    std::string lobbyName = serverHelper::getThisServerName(defServerName);
    rec.playerCount = mUShort(seats.size());
    rec.players = seats.data();
    rec.reservationId = rec.seatWithUser = rec.seatWithGroup = empty;
    rec.lobbyGroupName = cstr(groupName);
    rec.options = cstr(options);
    rec.privateGame = fromPrivateGroup ? true : casino;
    rec.gameIndex = r->gameIndex;
    rec.text10 = empty;
    rec.joiner = false;
    rec.practice = false;
    rec.text13 = rec.owner = empty;
    rec.lobbyName = cstr(lobbyName);
    rec.flag16 = false;

    if (gameConnection* gc = gameConnection::find(service.c_str()))
        gc->sendGameUserInfo(&rec);
    else
        new gameConnection(factory, service.c_str(), module.c_str(), title.c_str(), int(r->gameIndex), &rec);
}

// ---------------------------------------------------------------- going away

void Server::onConnectionDropped(int reason, Connection3* conn, unsigned long routingId)
{
    if (!conn)
        return;
    auto* rec = asLobbyUser(userQueue::find(conn, routingId));
    bool wasProxy = rec && rec->isProxy();
    if (rec) {
        onUserDropped(reason, rec, wasProxy);
    } else {
        srvLog("WARNING: No user record for %" PRIXPTR " (%lX) - onUserDropped not called.",
               reinterpret_cast<uintptr_t>(conn), routingId);
    }
    // Any other record still standing for this routing id (a refusal record
    // beside a logged-in user) goes too: it must not outlive its connection.
    while (auto* more = asLobbyUser(userQueue::find(conn, routingId)))
        onUserDropped(reason, more, more->isProxy());
    if (routingId != 0)
        return;
    int dropped = 0;
    while (auto* u = asLobbyUser(userQueue::findFirst(conn))) {
        bool proxy = u->isProxy();
        onUserDropped(0, u, proxy);
        if (!proxy)
            ++dropped;
    }
    if (wasProxy && dropped > 0)
        srvLog("WARNING: dropped %i users due to failed proxy server", dropped);
    connectionQueue::remove(conn, false);
}

void Server::onUserDropped(int, userDataQueue* user, bool isProxy)
{
    if (!isProxy && user->getGroup())
        leaveGroup(user);
    delete[] user->confirmationCode;
    user->confirmationCode = nullptr;
    userQueue::remove(user, true, true);
    if (!isProxy && userCount > 0) {
        --userCount;
        if (userCount == 0)
            VorskUtils::clientsDisconnected(serverHelper::getThisServerName(defServerName).c_str());
    }
}

void Server::dropConnection(userDataQueue* user)
{
    if (!user)
        return;
    if (Connection3* c = user->getConnection()) {
        dropConnection(c, user->getRoutingID());
        return;
    }
    onUserDropped(0, user, user->isProxy());
}

void Server::dropConnection(Connection3* conn, unsigned long routingId)
{
    if (!conn)
        return;
    conn->disconnect(routingId);
    onConnectionDropped(0, conn, routingId);
}

// ---------------------------------------------------------------- heartbeat

void Server::heartbeatError(const std::string& text)
{
    if (heartbeatErrors.size() >= 64 || !heartbeatErrors.insert(text).second)
        return;
    srvLog("ERROR: heartbeat failed - %s", text.c_str());
}

void Server::heartBeat(uint32_t)
{
    uint32_t t = now();

    if (uint32_t(t - lastDayCheck) >= kDayCheckMs) {
        int day = dayOfMonthNow();
        if (day != dayOfMonth) {
            dayOfMonth = day;
            messageOfTheDay.clear();
        }
        lastDayCheck = t;
    }

    bool sweep = lastPingSweep == 0 || uint32_t(t - lastPingSweep) >= kPingSweepMs;
    bool check = pingCheckTime != 0 && uint32_t(t - pingCheckTime) >= kPingCheckMs;
    if (sweep || check) {
        bool pinged = false, checked = false;
        // Users to drop are collected first and dropped after the walk: a
        // drop can take other records of the same connection with it.
        std::vector<std::pair<Connection3*, uint32_t>> dead;
        for (userQueue* q = userQueue::getHead(); q; q = q->getNext()) {
            auto* u = asLobbyUser(q);
            if (!u || u->isWaiting() || u->isProxy())
                continue;
            if (check) {
                checked = true;
                if (u->dataBits & ubPingPending) {
                    u->dataBits &= ~ubPingPending;
                    if (++u->missedPings >= 4) {
                        srvLog("PINGDEATH: User %s - %d pings missed.\n", u->getUserName().c_str(),
                               int(u->missedPings));
                        dead.emplace_back(u->getConnection(), u->getRoutingID());
                        continue;
                    }
                } else {
                    u->missedPings = 0;
                }
            }
            if (sweep) {
                u->dataBits |= ubPingPending;
                tag_lobbyPing p;
                p.pingNumber = pingNumber++;
                p.sendTime = t;
                serverProxy::sendMessage(u, 1000, &p);
                pinged = true;
            }
        }
        for (const auto& [conn, rid] : dead) {
            if (!conn)
                continue;
            if (auto* u = asLobbyUser(userQueue::find(conn, rid)))
                dropConnection(u);
        }
        if (pinged) {
            lastPingSweep = t;
            pingCheckTime = t;
        } else if (checked) {
            pingCheckTime = 0;
        }
    }

    gameConnection::checkTimeOuts();
    userQueue::checkTimeOuts(t);
}

void Server::onUserTimeout(userQueue* q)
{
    auto* user = asLobbyUser(q);
    if (!user)
        return;
    if (user->dataBits & ubDropAtDeadline) {
        dropConnection(user);
        return;
    }
    static const uint32_t kWaitBits[] = {1u << 1, 1u << 4, 1u << 3, 1u << 6};
    for (uint32_t bit : kWaitBits) {
        if (user->dataBits & bit) {
            user->dataBits &= ~bit;
            isUserReady(user, true);
        }
    }
    user->dataBits &= ~ubTimedOut;
}

} // namespace lobbyServerNS
