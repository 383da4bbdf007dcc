// The lobby client's edges that a test replaces, in one record the program
// keeps: each entry is the product's own operation until a test puts its
// own in, and productSeams() gives the whole set back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Qor {
class mModule;
class mSuitCase;
} // namespace Qor

namespace lobbyClientNS {

class Client;
class downloadListener;
enum class textKind;

struct clientSeams {
    // How a system message reaches the player: a message dialog of the
    // session (null: none runs) and the log.
    void (*text)(Client* session, textKind kind, char const* text);
    // Told the id of every lobby record the session receives (none: nothing).
    void (*recordSeen)(unsigned long id);
    // The choice between playing online and offline, and the login.
    bool (*askOnline)();
    // Whether a module of the name can be loaded.
    bool (*moduleExists)(char const* name);
    // The wall clock in seconds (the reservations' age).
    std::int64_t (*wallClock)();
    // Moves the program's window (the command line's position).
    void (*moveWindow)(int x, int y);
    // Starts a game module for a game of the list.
    void (*startGame)(Client& session, char const* module, char const* service);
    // Queues a file for the session's run's downloader; the session hears
    // how it goes.
    bool (*queueDownload)(Client& session, char const* file, bool online, char const* url);
    // Stops the download under way.
    void (*cancelDownload)(Client* session);
    // Shows a statistics page in the statistics window of the session's run.
    void (*statsPage)(Client& session, char const* html);
    // Starts the updater with its arguments.
    bool (*launchUpdater)(std::vector<std::string> const& args);
    // The archive the lobby's dialogs are made from.
    Qor::mSuitCase* (*lobbyDlgSource)();
    // Loads the networking library of the name for a session (one more
    // reference to it); null when it cannot be loaded.
    Qor::mModule* (*loadNetLibrary)(char const* name);
};

// The product's own operations.
clientSeams productSeams();
// The operations in force.
clientSeams& seams();

} // namespace lobbyClientNS
