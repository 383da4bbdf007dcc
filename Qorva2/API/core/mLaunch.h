// Launching programs, documents and URLs, and the requests the system makes
// of a running program (open documents, quit).
//
// Nothing here goes through a shell: programs are started with posix_spawn
// and an argument vector; URLs and documents are handed to "xdg-open" as one
// argument.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Qor {

// Splits an argument text into names: blanks separate words; a word in
// double or single quotes may hold blanks (an unclosed quote drops the rest);
// a word that begins with '/' outside quotes is a switch and left out.
// Nothing (no list) for a null or empty text; a list, possibly empty,
// otherwise.
std::optional<std::vector<std::string>> argsToNames(char const* args);

// Starts the program at `argv[0]` with the argument vector; a name without
// '/' is looked for along $PATH (absolute folders only). Returns the process
// id, or -1 when the program cannot be started. Never runs a shell.
int spawnProgram(std::vector<std::string> const& argv);

// Finds a program name along $PATH; empty when not found.
std::string findInPath(char const* name);

// True for a URL that text of remote origin (chat, HTML pages, server
// texts) may open: "http://" or "https://" (any case) followed by a host, no
// blanks or control characters.
bool isRemoteSafeURL(char const* url);
// Opens a URL that came from outside: only when isRemoteSafeURL; false
// otherwise or when no platform interface exists.
bool launchRemoteURL(char const* url);

// Hands the program's command-line arguments (argv[1] on) to the application
// as documents to open: each becomes an argument string of the application
// and one queued open-document system event (8) whose data is that string.
// Call it once start-up is done.
void queueCommandLine(int argc, char const* const* argv);
// Turns a quit request of the system into a queued quit system event (2).
void postQuitRequest();

} // namespace Qor
