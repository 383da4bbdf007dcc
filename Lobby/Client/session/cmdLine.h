// The program's start options: documents opened with it, each a file of
// switches or a switch text, joined into one command line and parsed once.
#pragma once

#include <string>

namespace lobbyClientNS {

// A login given on the command line.
struct cmdLineLogin {
    std::string user;
    std::string password;
    bool online = false;
};

extern std::string* g_cmdLine;
extern cmdLineLogin* clP;
extern std::string* g_gameName;
extern char g_reservationID[256];
extern std::string gAuthTicket;
extern std::string gOwningLobby;
extern std::string gUserName;
extern std::string gPassword;
extern char serverURL[128];
extern bool setServer;
extern char serverPort[64];
extern bool setPort;
extern bool g_Quiet;
extern bool doTULK;
extern bool doKIVO;
extern bool noPICO;
extern bool gWinMediaCenter;
extern bool noMoreCmdLineArgs;

// The text of a command-line file (its lines joined by single spaces), or
// null for a switch, a file that cannot be opened or an empty file.
std::string* isCmdLineFile(char const* arg);
// Copies the next blank-separated token (quotes toggle and are dropped) into
// dst, at most size - 1 characters; returns the start of the token after it.
char const* getNextArg(char const* src, char* dst, int size);
// Parses the joined command line into the globals above.
bool processCmdLineArg(std::string* cmdLine);
// A reservation whose last character is not a letter or digit has that
// character as its field separator: every one becomes a TAB.
void fixReservation(char* s);
// Adds one opened document (system event 8) to g_cmdLine. A password switch
// given as a bare argument is dropped: every local user sees the arguments
// of a process; passwords come from command-line files only.
void collectCmdLineArg(char const* arg);
// Clears every global above (tests).
void resetCmdLine();

} // namespace lobbyClientNS
