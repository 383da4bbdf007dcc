// The library's settings: read once where the library starts (from the
// program's profile) and handed to the transport core, which never looks
// them up itself.
#ifndef VORSK_SETTINGS_H
#define VORSK_SETTINGS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vorskPort.h"

namespace vorsk {

constexpr int kDefaultPort = 7171;
constexpr int kDefaultHostOutputMB = 256;
constexpr size_t kDefaultPendingPerAddress = 64;
constexpr size_t kDefaultPerAddress = 512;
constexpr uint32_t kDefaultSilentMs = 5000;

struct Settings {
    int port = kDefaultPort; // listening port; 0: any free port
    bool portValid = true;   // false: the configured port was no port; nothing listens
    std::string listenAddress = "0.0.0.0";
    // Keys that make a "#" peer trusted. None is built in: without any, no
    // peer is trusted.
    std::vector<std::string> serverKeys;
    std::string advertiseHost;                                 // the host look-ups name instead of the local address
    size_t maxHostOutput = size_t(kDefaultHostOutputMB) << 20; // queued output of all connections together
    size_t maxSockets = 0; // open sockets at most; 0: the descriptor limit less a reserve
    // Connections from one address that have neither proved a server key nor
    // been logged in by their server; 0: no cap.
    size_t maxPendingPerAddress = kDefaultPendingPerAddress;
    // Connections from one address of any kind but proved servers, logged in
    // or not; 0: no cap. Whatever it says, one address holds at most half of
    // the host's sockets, so that the rest stay for players from elsewhere.
    size_t maxPerAddress = kDefaultPerAddress;
    uint32_t silentMs = kDefaultSilentMs; // an accepted connection that sent nothing is closed after this
    // Addresses of peer servers (IPv4, as inet_ntop writes them) whose
    // connections past their address's caps get the peer lane, beside the
    // addresses that proved a server key lately.
    std::vector<std::string> peerAddresses;

    Settings() = default;
    Settings(const Settings&) = default;
    Settings& operator=(const Settings&) = default;
    ~Settings(); // wipes the keys
};

// The socket cap of a host that sets none: its open-file limit less a
// reserve for everything else it opens.
size_t defaultMaxSockets();

// A comma list of keys; empty entries are skipped.
std::vector<std::string> splitKeys(const std::string& list);

// A comma list of IPv4 addresses, each written as inet_ntop writes it; at
// most kMaxPeerAddresses are kept. Entries that are no address are left
// out and named in `bad`.
constexpr size_t kMaxPeerAddresses = 256;
std::vector<std::string> splitAddresses(const std::string& list, std::vector<std::string>& bad);

// A value from a small ini file ([section] key=value), bounded in line length
// and count; def when the file, section or key is missing.
std::string readIniValue(const std::string& file, const std::string& section, const std::string& key,
                         const std::string& def);

} // namespace vorsk

#endif
