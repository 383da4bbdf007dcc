// A scriptable three-reel machine for the tests: weighted strips, 100
// steering rows and a pay rule a test can set, a jackpot value, and the
// counts of its constructions and destructions.
#pragma once

#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "slotsMachine.h"

namespace slotstest {

using namespace QV_SERVER_NS;

// The base class is pointed at this object's own arrays, so a test scripts the machine by changing
// those arrays or by setting the two evaluation hooks.
class testMachine : public SlotsMachine {
public:
    // Reel r starts at r * 24 in strips, so a reel given to setReel may have at most 24 nodes.
    static constexpr int kCapacity = 24;
    static constexpr uint32_t kTopLine[3] = {0x4, 0x8, 0x2};
    static inline int alive = 0;

    ReelNode strips[3 * kCapacity] = {};
    int32_t counts[3] = {0, 0, 0};
    // Row by row, three symbols each: reel r of a row is at row * 3 + r.
    int32_t steer[100 * 3] = {};
    // Backs payTable, so replace it through setPayTable: a vector that reallocates would leave the
    // base class with an old pointer.
    std::vector<PayEntry> pays;
    qvMoney::Money jackpotValue;
    // Evaluation: by default three equal symbols on the line pay 10 x
    // played, the top line (0x4, 0x8, 0x2) 1000 with the top-award flag.
    std::function<void(SpinContext&, testMachine&, const tag_SLOTS_RESULT&)> evaluate;

    explicit testMachine(uint32_t id = 1001)
    {
        ++alive;
        machineId = id;
        reelStrips = strips;
        reelCount = 3;
        reelNodeCounts = counts;
        reelCapacity = kCapacity;
        maxCoins = 5;
        payLines = 1;
        steerTable = steer;
        steerRows = 100;
        symbolMask = -1;
        // Every reel: 0x1 0x2 0x4 0x8 0x10 0x20 blank blank, weights 1..8.
        for (int r = 0; r < 3; ++r)
            setReel(
                r,
                {{0x1, 1}, {0x2, 2}, {0x4, 3}, {0x8, 4}, {0x10, 5}, {0x20, 6}, {kBlankSymbol, 7}, {kBlankSymbol, 8}});
        // Row 0 is the line CalcResult pays 1000 for; the other 99 are three 0x10 symbols, an
        // ordinary win.
        steer[0] = 0x4;
        steer[1] = 0x8;
        steer[2] = 0x2;
        for (int row = 1; row < 100; ++row)
            for (int r = 0; r < 3; ++r)
                steer[row * 3 + r] = 0x10;
        // Comes last, once the strips, counts and steering rows are in place. A test that edits
        // them directly can run it again through callInitCheatInfo.
        initCheatInfo();
    }
    ~testMachine() override { --alive; }

    void setReel(int r, std::vector<std::pair<uint32_t, int>> nodes)
    {
        // Each node stores the running total up to and including its own weight: weights 1 to 8
        // give 1, 3, 6, 10, 15, 21, 28, 36. The total has to fit in an int16_t. Nodes left from a
        // longer strip lie beyond counts[r].
        int cum = 0;
        counts[r] = int32_t(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i) {
            cum += nodes[i].second;
            strips[r * kCapacity + int(i)] = ReelNode{nodes[i].first, uint16_t(nodes[i].second), int16_t(cum)};
        }
    }
    void setPayTable(std::vector<PayEntry> entries, int32_t mask)
    {
        // The entries are moved in before data() is taken, so payTable points at the vector this
        // machine keeps.
        pays = std::move(entries);
        payTable = pays.data();
        payEntries = int32_t(pays.size());
        // Removes the steering rows, leaving the pay entries as the table in use before the cheat
        // data is set up again.
        steerTable = nullptr;
        steerRows = 0;
        symbolMask = mask;
        initCheatInfo();
    }
    void callInitCheatInfo() { initCheatInfo(); }
    void callSelectCheatEntry(int index, tag_SLOTS_RESULT* r) const { selectCheatEntry(serverRandom(), index, r); }

    uint32_t lineSymbol(const tag_SLOTS_RESULT& r, int reel) const { return getReelSymbol(reel, r.stops[reel]); }

    // A tiny layout: the machine's id, limits and three reels of its strips.
    tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long) override
    {
        // The machine keeps no pointer to what it allocates here: the info, its reel array and one
        // stop array per reel all go to the caller. Fields not set below are zero.
        auto* info = new tag_SLOTS_MACHINEINFO{};
        info->reelOverlayId = 2000;
        info->MachineID = int16_t(machineId);
        info->maxCoinsPerLine = maxCoins;
        info->nLines = payLines;
        info->nReels = reelCount;
        info->reels = new tag_SLOTS_REELINFO[reelCount]{};
        for (int r = 0; r < reelCount; ++r) {
            tag_SLOTS_REELINFO& reel = info->reels[r];
            reel.nStops = int16_t(counts[r]);
            reel.stops = new tag_SLOTS_REELSYM[counts[r]]{};
            for (int i = 0; i < counts[r]; ++i) {
                reel.stops[i].mask = int32_t(strips[r * kCapacity + i].symbol);
                reel.stops[i].weight = int16_t(strips[r * kCapacity + i].weight);
            }
        }
        return info;
    }
    // Feature hooks a test can script.
    std::function<void(SpinContext&, testMachine&, const tag_SLOTS_RESULT&, int*)> respinEvaluate;
    int respinCalls = 0;
    std::vector<std::vector<int>> updates;
    void CalcRespinResult(SpinContext& spin, tag_SLOTS_RESULT* r, int* held) override
    {
        // Counted even when no respin hook is set, so a test can check for the call alone.
        ++respinCalls;
        if (respinEvaluate)
            respinEvaluate(spin, *this, *r, held);
    }
    void UpdateSomeValues(int a, int b, int c, int d, int e) override { updates.push_back({a, b, c, d, e}); }
    qvMoney::Money getJPStartingValue() const override { return jackpotValue; }

    void CalcResult(SpinContext& spin, tag_SLOTS_RESULT* r) override
    {
        // A hook replaces the default pay rule completely, and must set the pay itself.
        if (evaluate) {
            evaluate(spin, *this, *r);
            return;
        }
        // A losing line writes nothing, so the context must come in cleared or an earlier win
        // would still be in it.
        uint32_t a = lineSymbol(*r, 0), b = lineSymbol(*r, 1), c = lineSymbol(*r, 2);
        if (a == kTopLine[0] && b == kTopLine[1] && c == kTopLine[2]) {
            spin.nPay = 1000;
            spin.bHighestPay = 1;
        } else if (a == b && b == c && a != kBlankSymbol) {
            // Three blanks are excluded above. With 3 played, three equal symbols pay 30.
            spin.nPay = 10 * spin.played;
        }
    }
};

} // namespace slotstest
