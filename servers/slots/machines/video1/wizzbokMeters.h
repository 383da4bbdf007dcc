// The five meters of machine 7001, one behind each sub-game. They belong to
// the server: each grows 5 cents a second from the value it had when it was
// read or last restarted, and a sub-game's top combination at the full bet
// pays its meter and restarts it at its default. They survive restarts in
// the data folder's "wizzbok.dat": six 32-bit words, most significant byte
// first, the machine id 7001 and the five values in sub-game order, in
// cents. A meter stops growing at the largest amount a word holds, the
// limit of every jackpot (progressiveJackpot.h).
#pragma once

#include <array>
#include <cstdint>

#include "money.h"
#include "srvNamespace.h"

namespace QV_SERVER_NS {

constexpr int kWizzbokMeters = 5;
using wizzbokAmounts = std::array<qvMoney::Money, kWizzbokMeters>;
constexpr wizzbokAmounts kWizzbokMeterDefaults = {qvMoney::Money::cents(25000), qvMoney::Money::cents(50000),
                                                  qvMoney::Money::cents(100000), qvMoney::Money::cents(500000),
                                                  qvMoney::Money::cents(5000000)};
constexpr uint32_t kWizzbokMeterFileId = 7001;

// The meters' values now (the file is read on first use).
wizzbokAmounts wizzbokMeterValues();
// Pays the meters whose bit (1 << sub-game) is set in `hit`: their values
// now, summed; each restarts at its default and the file is saved at once.
qvMoney::Money payWizzbokMeters(int hit);
// Writes the meters' values now; false (and an "ERROR:" line in the log)
// when the file could not be written.
bool saveWizzbokMeters();
// Forgets the meters: the next use reads the file again.
void forgetWizzbokMeters();

} // namespace QV_SERVER_NS
