/*
 * Decides from a packed version number whether a client may enter, needs a delta package or needs
 * the full one, and builds the matching package name. The version check and the name builder
 * unpack the same four bytes and take the same limits, which applyLimitSetting can raise from
 * profile text. No state is kept between calls.
 */
#include "versionCheck.h"

#include <cerrno>
#include <cstdlib>

namespace lobbyServerNS {

upgradeKind checkClientVersion(uint32_t version, const clientLimits& lim)
{
    uint32_t major = version >> 24, minor = (version >> 16) & 0xFF, rev = (version >> 8) & 0xFF, build = version & 0xFF;
    bool full = false, update = false;

    if (major <= 2)
        full = true;
    if (major > 2 && major > lim.major)
        full = true;
    // The 3.x thresholds are fixed: older clients of that line can be
    // brought forward with a delta package whatever the limits say.
    if (major == 3) {
        if (minor == 0 || minor == 1)
            update = true;
        else if (minor == 2 && rev == 0) {
            if (lim.rev == 1)
                update = true;
            else
                full = true;
        } else if (minor == 2 && rev == 1 && build <= 8)
            update = true;
    }
    if (major == lim.major) {
        bool above = minor != lim.minor ? minor > lim.minor : rev != lim.rev ? rev > lim.rev : build > lim.build;
        if (above)
            full = true;
    }
    if (full)
        return upgradeKind::full;
    return update ? upgradeKind::update : upgradeKind::none;
}

const char* platformSuffix(uint16_t platform)
{
    switch (platform) {
    case 2:
        return ".Mac";
    case 3:
        return ".Lnx";
    default:
        return "";
    }
}

std::string packageName(upgradeKind kind, uint32_t version, uint16_t platform, const clientLimits& lim)
{
    uint32_t major = version >> 24, minor = (version >> 16) & 0xFF, rev = (version >> 8) & 0xFF, build = version & 0xFF;
    std::string suffix = platformSuffix(platform);
    switch (kind) {
    case upgradeKind::none:
        return std::string();
    case upgradeKind::full:
        if (major <= 1 && minor <= 1 && rev <= 5 && platform != 2)
            return "LobbyClientNew2" + suffix + ".SUI";
        return "LobbyClientNew" + suffix + ".SUI";
    case upgradeKind::update:
        break;
    }
    std::string name = "LobbyClient";
    for (uint32_t v : {major, minor, rev, build, lim.major, lim.minor, lim.rev, lim.build})
        name += std::to_string(v);
    return name + suffix + ".SUI";
}

bool applyLimitSetting(const std::string& text, uint32_t builtIn, uint32_t& limit)
{
    if (text.empty())
        return true;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol leaves end at the start of the text when it finds no number and sets errno to ERANGE
    // on overflow, which is why errno is cleared first.
    if (end == text.c_str() || errno == ERANGE)
        return false;
    if (v < long(builtIn))
        return true; // values below the default are ignored by design
    if (v > 255)
        return false; // would not fit its byte of the packed version
    // With a default of 9, "12" sets the limit to 12, while "5" has already returned true above
    // and changed nothing.
    limit = uint32_t(v);
    return true;
}

} // namespace lobbyServerNS
