// The client version check of a login and the name of the package a client
// is told to fetch. A version packs major << 24 | minor << 16 | rev << 8 | build.
#pragma once

#include <cstdint>
#include <string>

namespace lobbyServerNS {

// Newest client version the server accepts.
struct clientLimits {
    uint32_t major = 3;
    uint32_t minor = 2;
    uint32_t rev = 1;
    uint32_t build = 9;
    uint32_t packed() const { return (major & 0xFF) << 24 | (minor & 0xFF) << 16 | (rev & 0xFF) << 8 | (build & 0xFF); }
};

enum class upgradeKind { none, update, full };

// What a client of that version has to fetch before it may enter.
upgradeKind checkClientVersion(uint32_t version, const clientLimits& limits);

// ".Mac" for platform 2, ".Lnx" for 3, nothing for any other platform.
const char* platformSuffix(uint16_t platform);

// "LobbyClientNew[2]<suffix>.SUI" for a full package; "LobbyClient" with the
// client's and the limits' eight numbers, the suffix and ".SUI" for a delta
// package; empty for upgradeKind::none.
std::string packageName(upgradeKind kind, uint32_t version, uint16_t platform, const clientLimits& limits);

// Reads one limit from its profile text: an empty text, a value below the
// built-in default or one that does not fit in 8 bits leaves `limit` as it
// is. Returns false when a value was present but refused.
bool applyLimitSetting(const std::string& text, uint32_t builtIn, uint32_t& limit);

} // namespace lobbyServerNS
