// The lobby's records of users, groups and chat, the reconnect, lost-lobby
// and migration orders, and the group requests the session sends.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "backdrop.h"
#include "client.h"
#include "dialogSeams.h"
#include "lobbyControls.h"
#include "loginDialog.h"
#include "mApp.h"
#include "mBitmap.h"
#include "mDisplay.h"
#include "mError.h"
#include "mSprite.h"
#include "mSuitCase.h"
#include "mTimer.h"
#include "packageInfo.h"
#include "panelLayers.h"

namespace lobbyClientNS {

// Every user or group added to the window's lists takes the next number.

namespace {

constexpr std::uint32_t kGroupFixupMs = 10000;
constexpr std::uint32_t kReconnectSpriteId = 1234;
constexpr short kReconnectSpritePriority = 1000;
constexpr int kReconnectPicture = 1;
constexpr std::uint32_t kGetListSpriteId = 1235;
constexpr short kGetListSpritePriority = 4001;
constexpr int kGetListPicture = 4;

// A join the lobby has not confirmed in time is given up. The timer is its
// session's (groupMembership::fixup), which cancels it before it goes.
class groupFixupTimer : public Qor::mTimer {
public:
    // The session travels as the timer's data, and timerPopped casts it back, so nothing but a
    // Client may be passed here.
    explicit groupFixupTimer(Client* c) : mTimer(kGroupFixupMs, false, c) {}
    void timerPopped(std::uint32_t) override { static_cast<Client*>(getData())->groupJoinUnanswered(); }
};

char* text(char const* s)
{
    // Lets constant strings go into record fields declared as plain char pointers. Null becomes an
    // empty literal, so nothing may write through the result.
    return const_cast<char*>(s ? s : "");
}

std::string filled(char const* format, char const* value)
{
    std::string const v = value ? value : "";
    std::string out(format);
    // Only the first "%s" is replaced, and the value goes in as plain text. A group named "50%s"
    // therefore appears just so, where a printf call fed the finished line would read it as a
    // format.
    auto at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, v);
    return out;
}

// The sender's name begins with the letters Q and X (any case) and a space.
bool staffName(std::string const& name)
{
    // The length is checked before the letters are read. "qx Ann" qualifies; "QXAnn" does not, for
    // want of the space.
    return name.size() >= 3 && (name[0] == 'Q' || name[0] == 'q') && (name[1] == 'X' || name[1] == 'x') &&
           name[2] == ' ';
}

} // namespace

void groupMembership::cancelFixup()
{
    // Forgetting the pointer makes a second call harmless, so each path that settles a join can
    // call this without asking whether a timer runs.
    if (fixup) {
        fixup->cancel();
        fixup = nullptr;
    }
}

void groupMembership::setName(char const* text)
{
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand.
    // A longer name is cut to the size of the field less one.
    std::strncpy(name, text ? text : "", sizeof name - 1);
    name[sizeof name - 1] = 0;
}

std::string Client::displayName(char const* name)
{
    return name ? name : "";
}

// The states are 0 for no group, 1 for a member and 2 for a join still waiting for its answer.
// Each change drops the leader flag, which only a later tag_lobbyGroupLeader sets again. The old
// timer is cancelled before a new one is made, so at most one is pending.
void Client::setGroupMember(int state)
{
    group_.state = std::uint32_t(state);
    group_.leader = false;
    group_.cancelFixup();
    if (state == 2)
        group_.fixup = new groupFixupTimer(this);
    if (lobby)
        lobby->enableGroupButtons(int(group_.state), group_.leader);
}

void Client::groupJoinUnanswered()
{
    // The timer that has just popped is the one making this call. Its pointer is cleared first, so
    // that cancelFixup, reached through setGroupMember, does not cancel it in the middle of its
    // own callback.
    group_.fixup = nullptr;
    setGroupMember(0);
    // The lobby hears the wait is over (a leave while in no group), so that
    // a late Yes adds no one; the player reads that no answer came.
    if (conn) {
        tag_lobbyLeaveGroup r{};
        r.groupName = text("");
        conn->sendMessage(qvIdOf<tag_lobbyLeaveGroup>.wire, &r);
    }
    if (lobby)
        lobby->displayMessage(nullptr, "No answer came to your request to join the group.", true, true, false);
}

void Client::createGroup(char const* name, bool privateGroup, bool flag, int size)
{
    if (!conn)
        return;
    tag_lobbyCreateGroup r{};
    r.groupName = text(name);
    r.privateGroup = privateGroup ? 1 : 0;
    r.value = flag ? 1 : 0;
    r.maxMembers = static_cast<mUShort>(size);
    conn->sendMessage(qvIdOf<tag_lobbyCreateGroup>.wire, &r);
}

void Client::joinGroupOK(bool admit, char const* user, char const* group)
{
    if (!conn)
        return;
    tag_lobbyReplyJoinGroup r{};
    r.groupName = text(group);
    r.userName = text(user);
    r.admit = admit;
    conn->sendMessage(qvIdOf<tag_lobbyReplyJoinGroup>.wire, &r);
}

namespace {

// A waiting sign of the background archive centred on the display, or null
// when the archive or its picture is missing.
Qor::mSprite* waitingSprite(Qor::mDisplay& d, std::uint32_t id, int pictureEntry, short priority)
{
    Qor::mBitmap* picture = nullptr;
    try {
        Qor::mSuitCase tiles(kBgTilesArchive);
        picture = pictureOrNull(tiles, pictureEntry);
    } catch (Qor::mError const&) {
        // No archive: the sprite is drawn without its picture (below).
    }
    if (!picture)
        return nullptr;
    auto* sprite = new Qor::mSprite(id, picture, nullptr);
    // Gives up this function's own reference once the sprite has been built from the picture.
    picture->release();
    Qor::mRect<short> const port = d.getPortRect();
    Qor::mRect<short> const size = sprite->getBounds();
    sprite->setParent(&d);
    // Half the space left over goes on each side: a sprite 200 wide on a port 800 wide starts at
    // 300. The casts are needed because arithmetic on shorts yields int.
    sprite->setPosition(
        Qor::mPoint<short>(short((port.width - size.width) / 2), short((port.height - size.height) / 2)));
    sprite->setPriority(priority);
    // Made visible last, when parent, position and priority are already set, so that it is not
    // shown elsewhere first.
    sprite->setVisible(true);
    return sprite;
}

} // namespace

void Client::showReconnectSprite()
{
    Qor::mDisplay* d = Qor::mApp::display;
    if (!d)
        return;
    d->setBgColor(Qor::mColorSpec(0xFF000000u));
    // A sprite already there is kept, so repeated calls do not pile up sprites. When waitingSprite
    // gives null the pointer stays null, and a later call tries again.
    if (online && !reconnectSprite)
        reconnectSprite = waitingSprite(*d, kReconnectSpriteId, kReconnectPicture, kReconnectSpritePriority);
}

void Client::showGetListSprite()
{
    if (Qor::mDisplay* d = Qor::mApp::display; d && online && !getListSprite)
        getListSprite = waitingSprite(*d, kGetListSpriteId, kGetListPicture, kGetListSpritePriority);
}

void Client::obeyReconnect(char const* service)
{
    // Group membership ends with the old connection, so it is reset even when the order itself is
    // ignored further down.
    group_.cancelFixup();
    group_.state = 0;
    group_.leader = false;
    if (lobby)
        lobby->enableGroupButtons(0, false);
    // A pending join uses up its flag and lets one order through even while a reconnect is under
    // way. Any other order that arrives during a reconnect stops here, so the attempt already
    // running is not torn down and started again.
    if (group_.joinPending)
        group_.joinPending = false;
    else if (reconnecting)
        return;
    if (!conn)
        return;
    conn->disconnect(connId);
    showReconnectSprite();
    if (lobby)
        lobby->removeGameButtons();
    conn->setName(userName);
    conn->setKey(connectionKey().c_str());
    // Cleared before connect, so that a failure recorded by the new attempt is not wiped out.
    connectFailed_ = false;
    conn->connect(text(service), this, msgFactory, this, 0, 0);
    if (lobby)
        lobby->enableControls(false, 0, false);
    reconnecting = true;
}

void Client::lostLobby(std::uint32_t value)
{
    // The value 0 reports the lobby lost and starts the wait; any other value reports it back and
    // takes the waiting sign down.
    if (value == 0) {
        showReconnectSprite();
        std::string line = "We've lost connection to the Lobby Server. Attempting reconnect...";
        onMessageReceived(&line, conn, connId);
        if (lobby) {
            lobby->enableControls(false, 0, false);
            lobby->enableMenu(false);
            lobby->setWaitingGame(true);
        }
        return;
    }
    if (!reconnectSprite)
        return;
    // The session owns the sprite. The pointer is cleared after the delete so that
    // showReconnectSprite can make a new one at the next loss.
    delete reconnectSprite;
    reconnectSprite = nullptr;
    if (lobby) {
        // Unlike obeyReconnect, this function leaves group_ alone, so the buttons come back for
        // the group the player was in.
        lobby->enableControls(true, int(group_.state), group_.leader);
        lobby->enableMenu(true);
        lobby->setWaitingGame(false);
    }
}

// Tries the record against the types listed here and passes the rest to handleOrderRecord, which
// passes its own rest to handleGameRecord. The id decides which type the record pointer is read
// as, so the two must belong together. The handlers here return 1 even when they choose to ignore
// a record.
int Client::handleLobbyRecord(unsigned long id, void* record)
{
    return qvDispatch(
        id, record,
        qvOverload{
            [&](tag_lobbyUser& r) {
                // The lobby lists the player too: the login was taken.
                rememberLoginName(r.userName);
                // A user the lobby names is in the lobby, at no game.
                if (lobby) {
                    // addUser leaves a listed user's row as it is, mark included, so the second
                    // call is what clears the game of someone who has come back from one.
                    lobby->addUser(nextListId(), r.userName);
                    lobby->setUserGame(r.userName, nullptr);
                }
                return 1;
            },
            [&](tag_lobbyChat& r) {
                // "Show chat from: Nobody": no lobby chat is shown.
                if (chatLevel_ == 0)
                    return 1;
                std::string const name = displayName(r.userName);
                // A line dropped by the test above is not kept for a later window either, since
                // displayMessage does the keeping.
                bool const staff = staffName(name);
                bool const system = ::strcasecmp(name.c_str(), "system") == 0;
                // "QX Ann" sets green alone. "System" sets both flags and shows red, because
                // displayMessage tests red first.
                if (lobby)
                    lobby->displayMessage(name.c_str(), r.text, true, system, staff || system);
                return 1;
            },
            [&](tag_lobbyGroupChat& r) {
                // chatLevel_ is not consulted: group chat still shows when lobby chat is turned
                // off.
                if (lobby)
                    lobby->displayGroupMessage(displayName(r.userName).c_str(), r.text, true);
                return 1;
            },
            [&](tag_lobbyUserLeft& r) {
                std::string const name = displayName(r.userName);
                if (lobby)
                    lobby->removeUser(name.c_str());
                return 1;
            },
            [&](tag_lobbyJoinGroup& r) {
                if (!lobby)
                    return 1;
                // The answer has come. Left running, the timer would put the player out of the
                // group again when it popped.
                group_.cancelFixup();
                group_.state = 1;
                group_.leader = false;
                lobby->enableGroupButtons(1, false);
                lobby->displayMessage(nullptr, filled("You are now a member of group \"%s\"", r.groupName).c_str(),
                                      true, true, false);
                // The stored name may be cut to fit its field; the message above shows it in full.
                group_.setName(r.groupName);
                return 1;
            },
            [&](tag_lobbyLeaveGroup&) {
                // This also settles a join that is still waiting: state 2 becomes 0 and its timer
                // stops.
                group_.cancelFixup();
                group_.state = 0;
                group_.leader = false;
                if (lobby)
                    lobby->enableGroupButtons(0, false);
                return 1;
            },
            [&](tag_lobbyGroupList& r) {
                if (!lobby)
                    return 1;
                lobby->displayMessage(nullptr, filled("Members of group \"%s\":", r.groupName).c_str(), true, true,
                                      false);
                // The inner name is already formatted when it reaches displayMessage, so each
                // member takes one indented line of its own.
                for (unsigned k = 0; k < r.userCount; ++k)
                    lobby->displayMessage(nullptr, filled("     %s", displayName(r.users[k].userName).c_str()).c_str(),
                                          true, true, false);
                lobby->displayMessage(nullptr, "", true, true, false);
                return 1;
            },
            [&](tag_lobbyAddGroup& r) {
                // Each name uses up a list number, even one that addGroup then skips as already
                // listed, so the numbers in the list may have gaps.
                for (unsigned k = 0; k < r.groupCount; ++k)
                    if (lobby)
                        lobby->addGroup(nextListId(), r.groups[k]);
                return 1;
            },
            [&](tag_lobbyRemoveGroup& r) {
                if (lobby) {
                    lobby->removeGroup(r.groupName);
                    lobby->enableGroupButtons(int(group_.state), group_.leader);
                }
                return 1;
            },
            [&](qvUnhandled m) { return handleOrderRecord(m.id, m.record); }});
}

int Client::handleOrderRecord(unsigned long id, void* record)
{
    auto migration = [&](char const* address, char const* port) { orderMigration(address, port, ""); };
    return qvDispatch(
        id, record,
        qvOverload{[&](tag_lobbyAskJoinGroup& r) {
                       openAskJoinGroup(*this, r.groupName, r.userName, displayName(r.userName).c_str());
                       return 1;
                   },
                   [&](tag_lobbyError& r) {
                       if (r.closing)
                           dropExpected_ = true;
                       // A std::string cannot be built from null, so a record without text becomes
                       // an empty line. onMessageReceived is given the address of the string, not
                       // of its characters.
                       std::string line = r.text ? r.text : "";
                       onMessageReceived(&line, conn, connId);
                       return 1;
                   },
                   [&](tag_lobbyGroupLeader& r) {
                       // With no group there is nothing to lead, so a record that arrives after
                       // the player has left, or after the join was given up, must not set the
                       // flag.
                       if (!lobby || group_.state == 0)
                           return 1;
                       // The flag goes both ways, but only gaining the lead is announced; losing
                       // it just updates the buttons.
                       group_.leader = r.leader;
                       if (r.leader)
                           lobby->displayMessage(nullptr,
                                                 filled("You are now the leader of group \"%s\"", r.groupName).c_str(),
                                                 true, true, false);
                       lobby->enableGroupButtons(int(group_.state), group_.leader);
                       return 1;
                   },
                   [&](tag_lobbyReconnect& r) {
                       obeyReconnect(r.serviceName);
                       return 1;
                   },
                   [&](tag_lobbyLostLobby& r) {
                       lostLobby(std::uint32_t(r.state));
                       return 1;
                   },
                   [&](tag_lobbyReconnect2& r) {
                       // The new address is ordered before networking is started again. Unlike
                       // tag_lobbyMigrate, this order does not go through openTellMigrate first.
                       migration(r.nameServerURL, r.nameServerPort);
                       initNetworkingSoon();
                       return 1;
                   },
                   [&](tag_lobbyGroupChange& r) {
                       std::string const line =
                           displayName(r.userName) + (r.joined ? " has joined your group." : " has left your group.");
                       // The sender "SYSTEM" is what makes displayGroupMessage colour the line
                       // red; it compares that name ignoring case.
                       if (lobby)
                           lobby->displayGroupMessage("SYSTEM", line.c_str(), true);
                       return 1;
                   },
                   [&](tag_lobbyMigrate& r) {
                       if (!online)
                           return 1;
                       migration(r.nameServerURL, r.nameServerPort);
                       // When openTellMigrate returns false, the reconnect is made here at once;
                       // otherwise this handler leaves it alone.
                       if (!openTellMigrate(*this))
                           doLobbyReconnect();
                       return 1;
                   },
                   [&](tag_lobbyTableUpdate& r) {
                       // The table "~" is the lobby's own: its players come
                       // and go. Any other is a game, named by its title: a
                       // listed player at it shows at that game.
                       for (long t = 0; t < r.tableCount && lobby; ++t) {
                           tag_lobbyTable const& table = r.tables[t];
                           if (!table.tableName)
                               continue;
                           // The local variable has the same name as the lobbyTable scope. That
                           // works because a name before "::" is looked up only among namespaces
                           // and types, so the uses below still reach the constants.
                           bool const lobbyTable = ::strcasecmp(table.tableName, lobbyTable::lobbyName) == 0;
                           for (long k = 0; k < table.playerCount; ++k) {
                               tag_lobbyTablePlayer const& p = table.players[k];
                               // Present and seated both count as there. A change that is none of
                               // the three known values skips the player and leaves his row
                               // untouched.
                               bool const there = p.change == lobbyTable::present || p.change == lobbyTable::seated;
                               if (!there && p.change != lobbyTable::gone)
                                   continue;
                               // Only leaving "~" removes a row. If Ann is seated at "Chess" her
                               // row becomes "Ann (Chess)"; when she is gone from it the row stays
                               // and loses the mark. setUserGame ignores players who are not
                               // listed, so a game's table adds nobody.
                               if (lobbyTable && there)
                                   lobby->addUser(nextListId(), p.playerName);
                               else if (lobbyTable)
                                   lobby->removeUser(p.playerName);
                               else
                                   lobby->setUserGame(p.playerName, there ? table.tableName : nullptr);
                           }
                       }
                       return 1;
                   },
                   [&](qvUnhandled m) { return handleGameRecord(m.id, m.record); }});
}

} // namespace lobbyClientNS
