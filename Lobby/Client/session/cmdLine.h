// The program's start options: documents opened with it, each a file of
// switches or a switch text, joined into one command line and parsed once.
#pragma once

#include <memory>
#include <string>

namespace lobbyClientNS {

// A login given on the command line; its password is wiped when it goes.
struct cmdLineLogin {
    std::string user;
    std::string password;
    bool online = false;
    ~cmdLineLogin();
};

// What the command line gave one run (the run's state holds it: run().cmdLine).
struct cmdLineOptions {
    // The opened documents collected so far, joined; null once parsed.
    std::unique_ptr<std::string> g_cmdLine;
    // "/u=" with "/o" or "/s": the login to make at start.
    std::unique_ptr<cmdLineLogin> clP;
    // "/g=": the game to start once logged in.
    std::unique_ptr<std::string> g_gameName;
    char g_reservationID[256] = {};
    std::string gAuthTicket;
    std::string gOwningLobby;
    // "/u=" and "/p=" kept for the "/kivo" login.
    std::string gUserName;
    std::string gPassword;
    char serverURL[128] = {};
    bool setServer = false;
    char serverPort[64] = {};
    bool setPort = false;
    bool g_Quiet = false;
    bool doTULK = false;
    bool doKIVO = false;
    bool noPICO = false;
    bool gWinMediaCenter = false;
    // Parsing has begun: later documents are ignored.
    bool noMoreCmdLineArgs = false;
};

// The options of the run in force.
cmdLineOptions& cmdLine();

// The text of a command-line file (its lines joined by single spaces), or
// null for a switch, a file that cannot be opened or an empty file.
std::string* isCmdLineFile(char const* arg);
// A command line's text (a file's or an argument's) as program text: UTF-8
// converted to ISO 8859-1 (a character without a byte as the substitute
// character), other text kept as it is.
std::string cmdLineText(std::string const& text);
// Copies the next blank-separated token (quotes toggle and are dropped) into
// dst, at most size - 1 characters; returns the start of the token after it.
char const* getNextArg(char const* src, char* dst, int size);
// Parses the joined command line into the run's options.
bool processCmdLineArg(std::string const* text);
// A reservation whose last character is not a letter or digit has that
// character as its field separator: every one becomes a TAB.
void fixReservation(char* s);
// Adds one opened document (system event 8) to the collected command line.
// A password switch given as a bare argument is dropped: every local user
// sees the arguments of a process; passwords come from command-line files
// only.
void collectCmdLineArg(char const* arg);

} // namespace lobbyClientNS
