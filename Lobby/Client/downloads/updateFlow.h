// What the session's downloads show while they run: the progress dialog
// and the statistics window's text. Both belong to the lobby window's
// dialogs and go through hooks (lobbyDownloadProgress() and showStatsPage in
// dlgHooks.h by default), which tests replace with recorders.
#pragma once

#include <string>

namespace lobbyClientNS {

class Client;
struct runState;

struct downloadProgressHooks {
    // Opens the progress dialog, with a text above the bar or none.
    void (*open)(Client& session, char const* text);
    void (*label)(Client& session, char const* text);
    void (*range)(Client& session, unsigned long size);
    void (*value)(Client& session, unsigned long received);
    void (*close)(Client& session);
};
// The run's hooks: run().gDownloadProgress.

// Read once at start: the hosts of section "Lobby", "downloadHost" (files
// without an address) and "statsHost" (statistics pages), each "name[:port]"
// and empty by default (no host, no request), and "downloadSite", the
// address named in download failure texts.
// The two hosts' and the site's settings are the run's.
void readDownloadSettings(runState& run);
char const* downloadSite(runState const& run);
std::string const& statsHost(runState const& run);

} // namespace lobbyClientNS
