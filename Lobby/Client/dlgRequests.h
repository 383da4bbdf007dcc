// The session's requests the lobby dialogs and the window's commands send.
#pragma once

#include <cstdint>

class Connection3;

namespace lobbyClientNS {

class Client;

namespace requests {
void createGroup(Client& session, char const* name, bool privateGroup, bool flag, int size);
void joinGroupOK(Client& session, bool accept, char const* user, char const* group);
void findUser(Client& session, char const* name, bool join, bool flag);
void getPlayerList(Client& session, std::uint32_t gameIndex);
// 2: a join was asked and its answer is awaited.
void setGroupMember(Client& session, int state);
// The group the player is in ("" when none).
char const* groupName(Client& session);
void sendChat(Connection3* conn, char const* user, char const* text, bool group);
} // namespace requests

} // namespace lobbyClientNS
