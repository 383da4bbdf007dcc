// Progressive jackpot start times. Seventeen machines carry a jackpot that
// grows with the time since it was last won; the moment it grows from must
// survive a restart, so each is kept in the data folder's "pemjp.dat": 8-byte
// records (machine id, start time in seconds since 1970, both most
// significant byte first), the newest record first, one per machine.
#pragma once

#include <cstdint>
#include <list>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

struct jppair {
    uint32_t machine;
    uint32_t startTime;
};

// The progressive machines, in the order the server reads their start times.
constexpr uint32_t kProgressiveMachines[17] = {2044, 2004, 2001, 2002, 2003, 2005, 3004, 3001, 3006,
                                               3028, 3026, 3039, 3038, 3040, 3044, 5002, 6006};

bool isProgressiveMachine(uint32_t id);

// The machine's saved start time when it is earlier than now and later than
// noon (local time) on 1 September 2001; the current time otherwise, and for
// every machine that is not progressive.
uint32_t getStartingTime(uint32_t id);

// Stores a progressive machine's start time (other ids: nothing): in the
// money journal while one is open (the file follows at the next replay),
// else straight in the file.
void saveStartingTime(uint32_t id, uint32_t startTime);
// Writes the start time into the file, which then holds this record first,
// then one record for each other machine; false (logged) when it cannot.
bool storeStartingTime(uint32_t id, uint32_t startTime);

// Replaces the start time of the list's record of the same machine, or
// appends the record.
void pushrec(std::list<jppair>& records, const jppair& rec);

// The start time each progressive class shares between its objects. Any id
// that is not progressive reaches one spare slot.
uint32_t& jackpotStartTime(uint32_t id);
// Reads every progressive machine's start time into the shared table.
void loadJackpotStartTimes();

} // namespace QV_SERVER_NS
