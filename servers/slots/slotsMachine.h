// The base of every slot machine: the machine's identity, its weighted reel
// strips and steering data (static tables of the machine's class, which an
// object only points at), the reading of symbols off the strips, the
// weighted stop draw, the placing of wanted symbols on wanted rows, and the
// making of results with outcome steering. A machine object belongs to one
// player; the factory makes it when the player picks the machine.
#pragma once

#include <cstdint>
#include <memory>

#include "slotsRandom.h"
#include "slotsResult.h"
#include "spinContext.h"
#include "srvNamespace.h"

namespace QV_SERVER_NS {

// Symbols are single bits of a 32-bit mask; bit 28 is the blank on every
// machine. Bits 29-31 are never symbols: in steering words they say where the
// symbol goes.
constexpr uint32_t kBlankSymbol = 0x10000000;
constexpr uint32_t kPlaceFlags = 0xE0000000;
constexpr uint32_t kPlaceAnyRow = 0x20000000;  // on, above or below the line at random
constexpr uint32_t kPlaceAbove = 0x40000000;   // one row above the line
constexpr uint32_t kPlaceBelow = 0x80000000;   // one row below the line
constexpr uint32_t kPlaceStacked = 0xC0000000; // on the line, wanted symbols above and below too

struct ReelNode {
    uint32_t symbol;
    uint16_t weight;
    int16_t cumWeight; // this node's weight plus all before it on the reel
};

struct PayEntry {
    int32_t masks[5]; // per reel the symbols the entry accepts (-1: anything)
    int32_t kind;     // 1: the symbols may stand off the line; 0: on it
    int32_t group;
    double payout;
};

class SlotsMachine {
public:
    SlotsMachine() = default;
    virtual ~SlotsMachine() = default;
    SlotsMachine(const SlotsMachine&) = delete;
    SlotsMachine& operator=(const SlotsMachine&) = delete;

    // The layout record for the client; the caller frees it with
    // DeleteMachineInfo.
    virtual tag_SLOTS_MACHINEINFO* getMachineInfo(unsigned long layoutArg) = 0;
    // A new result: twenty pre-drawn words, then a weighted stop per reel;
    // steered to a chosen outcome when steer is set. Every draw comes from
    // draws (the player's result stream), in order. The references are the
    // player's bonus counters and spin count, which the base leaves alone.
    virtual std::unique_ptr<tag_SLOTS_RESULT> MakeResultItem(slotsRandom& draws, bool steer, int& counter1,
                                                             int& counter2, int& counter3, int& spins);
    // The kind of result the next MakeResultItem makes, beyond high pay: a
    // machine whose results come from another strip set or another game
    // makes them from a stream of their own. 0 by default.
    virtual uint32_t resultMode() const { return 0; }
    // What the machine carries from one made result to the next (pending
    // free games), so that results made again start where they did.
    virtual int32_t resultState() const { return bonusCounter; }
    virtual void setResultState(int32_t state) { bonusCounter = state; }
    // Evaluates a result's stops into the spin's context: reads the bet the
    // driver put there and writes the pay and the features won.
    virtual void CalcResult(SpinContext&, tag_SLOTS_RESULT*) {}
    virtual void resetJPStartingTime() {}
    virtual uint32_t getJPStartingTime() const;
    virtual qvMoney::Money getJPStartingValue() const { return {}; }
    virtual void ReloadReelStrip(int) {}

    // Feature operations of the machines that have them (the spin driver
    // and the script sub-commands reach them only on those machines).
    // A respin or free game of the result; held: per-reel words.
    virtual void CalcRespinResult(SpinContext&, tag_SLOTS_RESULT*, int* /*held*/) {}
    // Free respins this evaluation grants the player, which the driver's
    // ledger then owes; wasRespin: the evaluation was itself one. By
    // default nRespin of a paid spin.
    virtual int32_t respinsGranted(const SpinContext& spin, bool wasRespin) const;
    // Client-state updates of a few bonus machines.
    virtual void UpdateSomeValues(int, int, int, int, int) {}
    // A prepared result showing a preset layout n; null when there is none.
    virtual std::unique_ptr<tag_SLOTS_RESULT> ChangeConfiguration(int) { return nullptr; }

    uint32_t getReelSymbol(int reel, int pos) const;
    int randomPosition(slotsRandom& draws, int reel) const;
    int getPositionRand(slotsRandom& draws, int reel, const int32_t* wanted, int32_t& used) const;
    int32_t selectSymbol(slotsRandom& draws, int32_t mask, int32_t used) const;
    bool matchPayEntry(const int32_t* masks, const int32_t* symbols) const;
    int matchPayLine(const int32_t* symbols) const;

    // Steering hooks of the script sub-commands; machines that support them
    // replace these.
    virtual void showCheatOffset(int) {}
    virtual void offsetCheat(int) {}
    virtual void setCheat(int) {}

    static int getCheatLevel(double payout);

    // Frees a layout record getMachineInfo made: each reel's stop array,
    // the reel array, the meter rows and the record. The sprite, button,
    // text and number arrays point into the machine's static tables and stay.
    static void DeleteMachineInfo(tag_SLOTS_MACHINEINFO* info);

    uint32_t machineId = 0;
    const ReelNode* reelStrips = nullptr;
    uint16_t reelCount = 0;
    const int32_t* reelNodeCounts = nullptr;
    int32_t reelCapacity = 0;
    uint16_t maxCoins = 0;
    // Most coins a line of a video spin; 0: maxCoins bounds the bet a line.
    int32_t coinsPerLine = 0;
    uint16_t payLines = 0;
    const int32_t* steerTable = nullptr;
    int32_t steerRows = 0;
    const PayEntry* payTable = nullptr;
    int32_t payEntries = 0;
    int32_t tierCounts[4] = {0, 0, 0, 0};
    double topPayout = 0.0;
    int32_t symbolMask = -1;
    int32_t bonusCounter = 0;

protected:
    // Every machine constructor ends with this: counts the pay-table
    // entries per outcome tier and finds the top payout.
    void initCheatInfo();
    void selectCheatFromTable(slotsRandom& draws, int tier, tag_SLOTS_RESULT* result) const;
    void selectCheatEntry(slotsRandom& draws, int index, tag_SLOTS_RESULT* result) const;

private:
    int nodeCount(int reel) const;
    const ReelNode& node(int reel, int index) const;
    void steerResult(slotsRandom& draws, tag_SLOTS_RESULT* result) const;
};

} // namespace QV_SERVER_NS
