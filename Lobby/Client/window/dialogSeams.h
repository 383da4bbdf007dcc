// The lobby dialogs the lobby's records open. Each returns false when no
// dialog could be made (its archive or definition is missing); the record
// handling then takes its fallback.
#pragma once

namespace lobbyClientNS {

class Client;

// 1014: the group leader is asked to admit a user (answered through
// Client::joinGroupOK).
bool openAskJoinGroup(Client& session, char const* group, char const* user, char const* displayName);
// 1026: one name for the players list, the list opened first when needed.
bool appendPlayersList(Client& session, char const* name);
// 1039: takes the record block (released with one array delete) when it
// returns true.
bool openAskRejoin(Client& session, void* block);
// 1049: the player is told the lobby moves elsewhere.
bool openTellMigrate(Client& session);
// Found-user answers that offer to join the player.
bool openFoundUser(Client& session, char const* text, char const* name);

} // namespace lobbyClientNS
