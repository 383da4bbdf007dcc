// The state of one session with the slots game server. The client object
// owns it and it ends with the client object, so nothing of one session
// reaches the next.
#pragma once

#include <cstdint>

class Connection3;

namespace slotsClientNS {

struct SlotsSession {
    // The connection to the game service; null until made and after release.
    Connection3* connection = nullptr;
    // Whether the server takes a change of high pay from this player, as its
    // last settings record that carried high pay said; an older server never
    // says so, and a change it may not take is not made.
    bool highPayOffered = false;
    // The number the server gives its next spin result; it counts from 0 on
    // every connection.
    int32_t nextSpinResultId = 0;
    // When the progressive jackpot display last started (ms clock).
    uint32_t jackpotStartTime = 0;
};

// The running session's state, null while no session runs.
SlotsSession* currentSession();

} // namespace slotsClientNS
