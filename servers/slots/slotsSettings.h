// The slots server's settings, read once from the host's profile (section
// "SlotsServ") when the server starts and handed to the parts that need them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "srvNames.h"
#include "srvNamespace.h"

namespace QV_SERVER_NS {

// What one spin may stake. Results are sent ahead of the spins that use
// them, so a client that reads them knows its winners: these bound what a
// player can put on one without a change of the protocol.
struct betLimits {
    // Every denomination (cents per credit) the client knows; the default offer.
    static const std::vector<int32_t>& knownDenominations();

    // The denominations offered (a subset of the known ones).
    std::vector<int32_t> denominations = knownDenominations();
    // The largest bet of one spin in cents; 0: no bound.
    int64_t maxBetCents = 0;

    bool offers(int32_t denomination) const;
    // Whether a spin charging `credits` at `denomination` may be played.
    bool allowsSpin(int64_t credits, int32_t denomination) const;
};

struct slotsSettings {
    // Lets every player (not only sysops) discard queued results through the
    // steering commands and the high-pay choice: for offline play only.
    bool allowSteering = false;
    // Named in the squelch and kick notices.
    std::string supportAddress = "support@localhost";
    // The key the listening connection proves itself with (no built-in
    // value); never logged.
    std::string serverKey;
    // The length of a chat line and the bytes one player may chat in the
    // rate's window.
    srvChatBounds chat;
    // Writes chat lines to the log (their first kLoggedChatBytes bytes).
    bool logChat = false;
    betLimits bets;
};

// How much of a chat line the log shows when chat is logged.
constexpr size_t kLoggedChatBytes = 200;

// Reads the settings of this file's structures that come as text
// (chatLineBytes, chatWindowBytes, logChat, denominations, maxBetCents) from
// `value`, which gives a key's text ("" when unset); a value that cannot be
// used keeps the default and is named in a "WARNING:" line.
template <class Lookup>
void readOperatorSettings(slotsSettings& s, Lookup&& value);
void readOperatorSettings(slotsSettings& s, const std::string& lineBytes, const std::string& windowBytes,
                          const std::string& logChat, const std::string& denominations, const std::string& maxBetCents);

template <class Lookup>
void readOperatorSettings(slotsSettings& s, Lookup&& value)
{
    readOperatorSettings(s, value("chatLineBytes"), value("chatWindowBytes"), value("logChat"), value("denominations"),
                         value("maxBetCents"));
}

} // namespace QV_SERVER_NS
