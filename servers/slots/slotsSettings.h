// The slots server's settings, read once from the host's profile (section
// "SlotsServ") when the server starts and handed to the parts that need them.
#pragma once

#include <string>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

struct slotsSettings {
    // Lets every player (not only sysops) discard queued results through the
    // steering commands and the high-pay choice: for offline play only.
    bool allowSteering = false;
    // Named in the squelch and kick notices.
    std::string supportAddress = "support@localhost";
    // The key the listening connection proves itself with (no built-in
    // value); never logged.
    std::string serverKey;
};

} // namespace QV_SERVER_NS
