// The five meters of machine 7001, one behind each sub-game. They belong to
// the server: each grows 5 cents a second from the value it had when it was
// read or last restarted, and a sub-game's top combination at the full bet
// pays its meter and restarts it at its default. They survive restarts in
// the data folder's "wizzbok.dat": six 32-bit words, most significant byte
// first, the machine id 7001 and the five values in sub-game order.
#pragma once

#include <cstdint>

#include "srvNamespace.h"

namespace QV_SERVER_NS {

constexpr int kWizzbokMeters = 5;
constexpr uint32_t kWizzbokMeterDefaults[kWizzbokMeters] = {25000, 50000, 100000, 500000, 5000000};
constexpr uint32_t kWizzbokMeterFileId = 7001;

// The meters' values now, in cents (the file is read on first use).
void wizzbokMeterValues(uint32_t* out);
// Pays the meters whose bit (1 << sub-game) is set in `hit`: their values
// now, summed in cents (at most INT32_MAX); each restarts at its default and
// the file is saved at once.
int32_t payWizzbokMeters(int hit);
// Writes the meters' values now; false (and an "ERROR:" line in the log)
// when the file could not be written.
bool saveWizzbokMeters();
// Forgets the meters: the next use reads the file again.
void forgetWizzbokMeters();

} // namespace QV_SERVER_NS
