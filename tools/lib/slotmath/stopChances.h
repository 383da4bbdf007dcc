// Stop chances shared by the machine math: the steering draw's mixture of
// rows, each placed by the server's own symbol placement under every path of
// draws it may take, and scoped swaps of the server's generator and its
// machine-wide meters.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "slotsMachine.h"
#include "slotsRandom.h"

namespace slotmath {

struct randomSwap {
    QV_SERVER_NS::slotsRandom* saved = QV_SERVER_NS::g_random;
    explicit randomSwap(QV_SERVER_NS::slotsRandom* r) { QV_SERVER_NS::g_random = r; }
    ~randomSwap() { QV_SERVER_NS::g_random = saved; }
};

// The machine-wide meters of the process (8016's firecracker meter) empty
// for as long as it lives and given back after: a calculation's figures do
// not depend on what the process played before, nor does it leave its spins
// in a meter the process goes on playing.
class sharedMeterSwap {
public:
    sharedMeterSwap();
    ~sharedMeterSwap();
    sharedMeterSwap(sharedMeterSwap const&) = delete;
    sharedMeterSwap& operator=(sharedMeterSwap const&) = delete;

private:
    int32_t credits_ = 0, firecrackers_ = 0;
};

// A private data folder for as long as it lives: players and progressive
// machines played by the math save their files there, never into the
// server's own data; the folder the server used before is set back after.
class privateDataDir {
public:
    privateDataDir();
    ~privateDataDir();
    privateDataDir(privateDataDir const&) = delete;
    privateDataDir& operator=(privateDataDir const&) = delete;

private:
    std::string dir_, saved_;
    bool savedScratch_;
};

// Told of every stop combination (reel 0 most significant) a steering row
// may place, with the chance of the row and that placement together.
using steeredSink = std::function<void(size_t index, long double chance)>;
void walkSteeredRows(const QV_SERVER_NS::SlotsMachine& m, const steeredSink& sink);
// The share of results the steering draw leaves to the plain draw.
long double plainShareOfSteering(const QV_SERVER_NS::SlotsMachine& m);

// The chance of every stop combination on a steered result, reel 0 most
// significant, given the plain chances.
std::vector<long double> steeredChances(const QV_SERVER_NS::SlotsMachine& m, const std::vector<long double>& plain);

} // namespace slotmath
