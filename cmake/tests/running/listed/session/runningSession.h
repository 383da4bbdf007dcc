// Declares the running session.
#pragma once
namespace lobbyClientNS {
class Client;
extern Client* client;
} // namespace lobbyClientNS
