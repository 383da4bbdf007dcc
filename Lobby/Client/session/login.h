// Choosing online or offline play and creating the session.
#pragma once

namespace lobbyClientNS {

bool verifyOnline(bool& onlineOK, bool& offlineOK);
// A notice without a session (the system message of the lobby archive).
void showErrorMessage(char const* text);
bool askOnline();
bool addClient(bool online, char const* userName, char const* password, bool tulk);
// Writes the online library's name server into "config.txt".
void updateServerPort(char const* url, char const* port);
void netCleanup();
// Ends the optional add-on module (before the program ends).
void releaseDefaultModule();

} // namespace lobbyClientNS
