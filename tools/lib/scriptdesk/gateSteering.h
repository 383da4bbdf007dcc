// The gate's steered results: the server's generator with the draws of its
// outcome steering answered, so that every result made shows a chosen row
// of the machine's steering table or, on a machine that steers by its pay
// table, a chosen entry of it. Everything else the machine draws comes from
// the seeded generator as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "slotsMachine.h"
#include "slotsRandom.h"

namespace scriptdesk {

class MachineRun;
class ServerSide;

// The steered part of a gate's run. A machine with a steering table shows
// its rows 0 to asked - 1 (at most the 100 rows); one that steers by its
// pay table shows its entries in turn, cycling, and a full run (100 asked)
// shows every entry at least once however long the table.
class SteeredRun {
public:
    SteeredRun(int asked, int entries);
    int count() const { return results; }
    // The row or entry of steered spin n (0 the first).
    int target(int n) const { return entries > 0 ? n % entries : n; }
    // Steers what both servers make from now on to spin n's target; the
    // client drops the results it queued.
    void aim(MachineRun& run, ServerSide& replay, int n) const;
    // " (steered row 5)", " (steered to pay entry 12)".
    std::string what(int n) const;

private:
    int entries = 0, results = 0;
};

// The pay entries a machine steers by; 0 when it steers by rows.
int steeringEntries(QV_SERVER_NS::SlotsMachine const& m);

class SteeringRandom final : public QV_SERVER_NS::slotsRandom {
public:
    explicit SteeringRandom(std::uint32_t seed) : plain(seed) {}

    // Results made from now on show row `row` (0 the top tier; 1-33, 34-66,
    // 67-99 the three others); a negative row steers nothing.
    void aimAtRow(int row);
    // Results made from now on show pay entry `entry` of `m`.
    void aimAtEntry(QV_SERVER_NS::SlotsMachine const& m, int entry);
    void stop();

    unsigned int rand(unsigned int n) override;

private:
    struct Draw {
        unsigned int bound;
        unsigned int answer;
    };
    QV_SERVER_NS::frameworkRandom plain;
    // The steering's draws after its first (rand(15000)), in order.
    std::vector<Draw> answers;
    unsigned int first = 0;
    bool aimed = false;
    std::size_t next = 0;
    bool armed = false;
};

} // namespace scriptdesk
