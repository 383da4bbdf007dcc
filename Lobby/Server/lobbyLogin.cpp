// Logging in: the five login kinds, the checks before a user is admitted,
// and the confirmation code.
#include "lobbyServer.h"

#include <cstring>

#include "lobbyServerParts.h"
#include "lobbyTexts.h"
#include "serverHelper.h"
#include "srvConnection.h"
#include "srvNames.h"
#include "srvText.h"

namespace lobbyServerNS {

namespace {

const uint32_t kRefusalDropMs = 5000;
const uint32_t kUpgradeDropMs = 30000;

// A login of any of the five kinds, in the shape of 1061.
struct loginData {
    const char* name = "";
    uint32_t version = 0;
    uint16_t platform = 1;
    const char* account = "";
};

// The fields every login kind from 1034 on carries in the same places.
template <class R>
loginData readLoginFields(const R& r)
{
    loginData d;
    d.name = str(r.userName);
    d.version = r.version;
    d.platform = r.platform;
    d.account = d.name;
    return d;
}

loginData readLogin(unsigned long id, void* record)
{
    return qvDispatch(id, record,
                      qvOverload{[](tag_lobbyUser& r) {
                                     loginData d;
                                     d.name = str(r.userName);
                                     d.version = r.version;
                                     d.platform = 1;
                                     d.account = d.name;
                                     return d;
                                 },
                                 [](tag_lobbyUser2& r) { return readLoginFields(r); },
                                 [](tag_lobbyUser3& r) { return readLoginFields(r); },
                                 [](tag_lobbyUser4& r) { return readLoginFields(r); },
                                 [](tag_lobbyUser5& r) {
                                     loginData d = readLoginFields(r);
                                     d.account = str(r.guidName);
                                     return d;
                                 },
                                 [](qvUnhandled) { return loginData(); }});
}

// A text a user may be known by: displayable in the records' room and
// without control bytes, which would break log lines and clients' lines.
bool plainName(const char* s)
{
    size_t n = 0;
    for (; s[n]; ++n) {
        unsigned char c = (unsigned char)s[n];
        if (c < 0x20 || c == 0x7F || n >= kMaxUserNameLength)
            return false;
    }
    return true;
}

// Whether a login may use the name it asks for. "#" names belong to the
// servers of the system (trusted connections); every other name, and the
// account a name is kept under, follows the one name rule of both servers:
// an account that looked like a guest's would be played and never saved.
bool usableName(const loginData& login, bool guest, bool trusted)
{
    if (!plainName(login.account))
        return false;
    if (guest)
        return true; // the guest rule gives a guest a clean name of its own
    if (!login.name[0] || !plainName(login.name))
        return false;
    if (login.name[0] == '#')
        return trusted;
    if (srvChosenNameFault(login.name, lobbyNames::kMaxChosenName) != srvNameFault::none)
        return false;
    return login.account == login.name || srvChosenNameFault(login.account, kMaxUserNameLength) == srvNameFault::none;
}

} // namespace

userDataQueue* Server::refusalRecord(Connection3* conn, unsigned long routingId, uint32_t ms)
{
    std::string empty, uid;
    auto* r = new userDataQueue(ctx.users, "", "", conn, routingId, &empty, this, uid);
    ++userCount;
    r->dataBits = ubDropAtDeadline;
    r->setTimeoutAt(deadlineIn(ms));
    r->refused = true;
    return r;
}

void Server::refuseSecondLogin(userDataQueue* user)
{
    if (user->refused) {
        refusedLogins.note(now());
        return;
    }
    // The user already on this connection is the name in use: the
    // connection goes, as for any login of a name in use, and nothing it
    // sends before then makes another user.
    secondLogins.note(now());
    std::string line = lobbyText(txtAlreadyLoggedIn);
    serverProxy::sendMessage(user, &line, false);
    user->refused = true;
    user->dataBits |= ubDropAtDeadline;
    user->setTimeoutAt(deadlineIn(kRefusalDropMs));
}

void Server::handleLogin(userDataQueue* user, Connection3* conn, unsigned long routingId, unsigned long id,
                         void* record)
{
    loginData login = readLogin(id, record);

    // One connection (or routed id) carries one user.
    if (user->loggedIn || user->refused) {
        refuseSecondLogin(user);
        return;
    }

    // Where the player connects from (a routed player's proxy says nothing
    // of it): the presence list gives each address a share.
    const std::string address = user && routingId == 0 ? srvPeerHost(user->hostAddress) : std::string();
    if (user->getConnection() && user->getUserName().empty()) {
        ctx.users.remove(user, true, true);
        user = nullptr;
        if (userCount > 0)
            --userCount;
    }

    bool guest = std::strlen(login.account) < 2;
    if (!usableName(login, guest, routingId == 0 && conn->isTrusted())) {
        refusedNames.note(now());
        connectionError(conn, routingId, lobbyText(txtNameRefused));
        return;
    }

    std::string userName = login.name;
    if (guest) {
        std::string guestName, uid;
        if (!ctx.helper.validateGuestName(login.name, guestName, &uid)) {
            connectionError(conn, routingId, lobbyText(txtGuestAddFailed));
            return;
        }
        if (srvStricmp(guestName, userName) != 0) {
            tag_lobbyNameUpdated nu;
            nu.userName = cstr(guestName);
            srvSendRecord(conn, &nu, routingId);
        }
        userName = guestName;
    }

    if (ctx.users.find(userName, std::string())) {
        // Another connection holds the name: the player on this one is
        // someone else, or the same player whose old connection lingers.
        std::string line = lobbyText(txtNameInUse);
        conn->sendMessage(&line, routingId, false);
        refusalRecord(conn, routingId, kRefusalDropMs);
        return;
    }

    std::string download = srvEnv().profileString("Servers", "downloadServer", "");
    if (!download.empty()) {
        tag_lobbyDownloadServer ds;
        ds.serviceName = cstr(download);
        ds.value = 0;
        srvSendRecord(conn, &ds, routingId);
    }

    upgradeKind kind = checkClientVersion(login.version, clientMax);
    if (kind != upgradeKind::none) {
        std::string package = packageName(kind, login.version, login.platform, clientMax);
        tag_lobbyNeedUpgrade nu;
        nu.fileName = cstr(package);
        nu.version = clientMax.packed();
        srvSendRecord(conn, &nu, routingId);
        // The client is not admitted, but its connection must not linger
        // unwatched: it is dropped unless it goes by itself first.
        refusalRecord(conn, routingId, kUpgradeDropMs);
        return;
    }

    std::string uid;
    auto* u = new userDataQueue(ctx.users, userName.c_str(), login.account, conn, routingId, &address, this, uid);
    if (!ctx.users.find(conn, routingId)) {
        ctx.users.remove(u, true, true);
        connectionError(conn, routingId, lobbyText(txtUserAddFailed));
        return;
    }
    u->platform = login.platform;
    u->loggedIn = true;
    startPings(u);
    // The library holds a network client to login-sized frames until now.
    if (routingId == 0)
        conn->setFrameLimit(0);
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
        serverProxy::sendMessage(user, &ready);
        tag_lobbyChatLevel level;
        level.chatLevel = user->chatLevel;
        serverProxy::sendMessage(user, &level);
        delete[] user->confirmationCode;
        user->confirmationCode = nullptr;
        serverProxy::sendMessage(user, gameList);
        announceArrival(user);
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
    srvSendRecord(conn, &e, routingId);
    // A nameless record: it can never be mistaken for a user by name.
    refusalRecord(conn, routingId, kRefusalDropMs);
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
        serverProxy::sendMessage(sender, &c);
        return;
    }
    const char* answer = r->code ? r->code : none;
    if (sender->confirmationCode[0] && srvStricmp(sender->confirmationCode, answer) != 0) {
        c.prompt = const_cast<char*>(lobbyText(txtConfirmWrongCode));
        serverProxy::sendMessage(sender, &c);
        return;
    }
    sender->dataBits &= ~ubWaitConfirm;
    isUserReady(sender, true);
}

} // namespace lobbyServerNS
