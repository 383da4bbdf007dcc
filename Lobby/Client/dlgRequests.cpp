/*
 * Turns the player's choices into messages on the session's connection. Each sender fills a zeroed
 * struct and passes it on with its wire id; without a connection nothing is sent and the caller is
 * not told. The structs borrow the caller's strings, which must stay valid at least until
 * sendMessage returns.
 */
#include "dlgRequests.h"

#include "client.h"
#include "lobbyControls.h"

namespace lobbyClientNS::requests {

namespace {
// Null becomes "", so no text field is sent as null. The cast only fits the structs' non-const
// pointers; nothing here writes through them.
char* text(char const* s) { return const_cast<char*>(s ? s : ""); }
} // namespace

void createGroup(Client& c, char const* name, bool privateGroup, bool flag, int size)
{
    if (!c.conn)
        return;
    tag_lobbyCreateGroup r{};
    r.groupName = text(name);
    r.privateGroup = privateGroup ? 1 : 0;
    r.value = flag ? 1 : 0;
    // The cast drops what mUShort cannot hold, so size has to fit before the call.
    r.maxMembers = static_cast<mUShort>(size);
    c.conn->sendMessage(qvIdOf<tag_lobbyCreateGroup>.wire, &r);
}

void joinGroupOK(Client& c, bool accept, char const* user, char const* group)
{
    if (!c.conn)
        return;
    tag_lobbyReplyJoinGroup r{};
    r.groupName = text(group);
    r.userName = text(user);
    r.admit = accept;
    c.conn->sendMessage(qvIdOf<tag_lobbyReplyJoinGroup>.wire, &r);
}

void findUser(Client& c, char const* name, bool join, bool flag)
{
    if (join) {
        // A join by user name forgets the game asked for earlier. Only this branch uses flag; the
        // plain search ignores it.
        c.requestedGame.clear();
        if (c.conn) {
            tag_lobbyRequestJoinUser r{};
            r.userName = text(name);
            r.flag = flag;
            c.conn->sendMessage(qvIdOf<tag_lobbyRequestJoinUser>.wire, &r);
        }
        c.joinPending = true;
        return;
    }
    if (!c.conn)
        return;
    tag_lobbyFindUser r{};
    r.userName = text(name);
    c.conn->sendMessage(qvIdOf<tag_lobbyFindUser>.wire, &r);
}

void getPlayerList(Client& c, std::uint32_t gameIndex)
{
    // One list at a time, and none while a download shows its progress.
    if (!c.conn || c.downloadDlg || c.playerListDlg)
        return;
    tag_lobbyListPlayers r{gameIndex};
    c.conn->sendMessage(qvIdOf<tag_lobbyListPlayers>.wire, &r);
}

void setGroupMember(Client& c, int state)
{
    // The state is kept even when there is no lobby window to show it.
    c.groupState = std::uint32_t(state);
    if (c.lobby)
        c.lobby->enableGroupButtons(state, c.groupLeader);
}

char const* groupName(Client&) { return ""; }

void sendChat(Connection3* conn, char const* user, char const* line, bool group)
{
    if (!conn || !line || !*line)
        return;
    tag_lobbyChat r{};
    r.number = 0;
    r.userName = text(user);
    r.text = text(line);
    // Group chat has the lobby chat's layout.
    conn->sendMessage(group ? qvIdOf<tag_lobbyGroupChat>.wire : qvIdOf<tag_lobbyChat>.wire, &r);
}

} // namespace lobbyClientNS::requests
