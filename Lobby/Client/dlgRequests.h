// The session's requests the lobby dialogs and the window's commands send.
#pragma once

#include <cstdint>

namespace lobbyClientNS {

class Client;

namespace requests {
void createGroup(Client& session, char const* name, bool privateGroup, bool flag, int size);
void joinGroupOK(Client& session, bool accept, char const* user, char const* group);
void findUser(Client& session, char const* name, bool join, bool flag);
void getPlayerList(Client& session, std::uint32_t gameIndex);
} // namespace requests

} // namespace lobbyClientNS
