/*
 * Reads symbols off weighted reel strips, draws stops, places wanted symbols and matches symbols
 * against the pay table. The strips and tables are only pointed at, and random choices come from
 * the generator the caller passes, so the order of calls decides which draw each one gets.
 */
#include "slotsMachine.h"

#include "machineHelpers.h"
#include "slotsRandom.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

int SlotsMachine::nodeCount(int reel) const
{
    if (!reelNodeCounts || reel < 0 || reel >= reelCount)
        return 0;
    return reelNodeCounts[reel];
}

const ReelNode& SlotsMachine::node(int reel, int index) const
{
    // Reels lie one after another, reelCapacity nodes apart: with a capacity of 64, node 3 of reel
    // 2 is entry 131. The callers check the range.
    return reelStrips[size_t(reel) * size_t(reelCapacity) + size_t(index)];
}

uint32_t SlotsMachine::getReelSymbol(int reel, int pos) const
{
    if (!reelStrips || reel < 0 || reel >= reelCount)
        return 0;
    int n = nodeCount(reel);
    // A reel without a proper count reads its first node.
    if (n <= 0)
        return node(reel, 0).symbol;
    int p = pos % n;
    // The remainder keeps the sign, so on a reel of 22 position -1 gives -1 and then 21.
    if (p < 0)
        p += n;
    return node(reel, p).symbol;
}

int SlotsMachine::randomPosition(slotsRandom& draws, int reel) const
{
    int n = nodeCount(reel);
    if (!reelStrips || n <= 0)
        return 0;
    int total = node(reel, n - 1).cumWeight;
    if (total <= 0)
        return 0;
    int r = int(draws.rand(unsigned(total)));
    // Weights 2, 3 and 5 have the sums 2, 5 and 10: a draw of 1 stops at node 0, a draw of 2 at
    // node 1.
    for (int i = 0; i < n; ++i)
        if (node(reel, i).cumWeight >= r + 1)
            return i;
    return n;
}

int SlotsMachine::getPositionRand(slotsRandom& draws, int reel, const int32_t* wanted, int32_t& used) const
{
    int n = nodeCount(reel);
    if (!reelStrips || n <= 0)
        return 0;
    int start = int(draws.rand(unsigned(n)));
    uint32_t w = uint32_t(wanted[reel]);
    if (w == 0) {
        // "A symbol like an earlier reel's, but another one."
        for (int r = reel - 1; r >= 0; --r) {
            uint32_t v = uint32_t(wanted[r]);
            if (v) {
                w = (v & ~uint32_t(used)) ? (v & ~uint32_t(used)) : v;
                break;
            }
        }
    }
    uint32_t flags = w & kPlaceFlags;
    for (int k = 0; k < n; ++k) {
        int idx = (start + k) % n;
        uint32_t sym = node(reel, idx).symbol;
        if (!(sym & w))
            continue;
        // Stacked is the above and below bits together, so it is compared as a whole. A candidate
        // without wanted neighbours is passed over before used is touched.
        if (flags == kPlaceStacked) {
            uint32_t before = node(reel, (idx + n - 1) % n).symbol;
            uint32_t after = node(reel, (idx + 1) % n).symbol;
            if (!(before & w) || !(after & w))
                continue;
            used |= int32_t(sym);
            return idx;
        }
        used |= int32_t(sym);
        switch (flags) {
        case kPlaceAbove:
            // Stopping one node later puts the symbol one row above the line: a symbol at 4 gives
            // stop 5.
            return (idx + 1) % n;
        case kPlaceBelow:
            return (idx + n - 1) % n;
        case kPlaceAnyRow:
            return (idx + n + int(draws.rand(3)) - 1) % n;
        default:
            return idx;
        }
    }
    // No node fits, so the random start stands and its symbol counts as used.
    used |= int32_t(node(reel, start).symbol);
    return start;
}

int32_t SlotsMachine::selectSymbol(slotsRandom& draws, int32_t mask, int32_t used) const
{
    int32_t m = mask & ~used;
    if (m == 0)
        m = mask;
    int b = countbits(m);
    if (b < 2)
        return m;
    int k = int(draws.rand(unsigned(b)));
    uint32_t bits = uint32_t(m);
    // Each round clears the lowest set bit, and the return keeps the lowest one left: binary 10110
    // with k of 1 becomes 10100, giving 00100.
    for (int i = 0; i < k; ++i)
        bits &= bits - 1;
    return int32_t(bits & (~bits + 1));
}

bool SlotsMachine::matchPayEntry(const int32_t* masks, const int32_t* symbols) const
{
    // A mask of -1 accepts any symbol but not a zero word, which getReelSymbol returns for a reel
    // that does not exist.
    for (int r = 0; r < reelCount && r < 5; ++r)
        if ((symbols[r] & masks[r]) == 0)
            return false;
    return true;
}

// The first matching entry wins, so the table's order matters; payEntries itself means no match.
int SlotsMachine::matchPayLine(const int32_t* symbols) const
{
    for (int i = 0; i < payEntries; ++i)
        if (matchPayEntry(payTable[i].masks, symbols))
            return i;
    return payEntries;
}

uint32_t SlotsMachine::getJPStartingTime() const
{
    return getCurTime();
}

void SlotsMachine::DeleteMachineInfo(tag_SLOTS_MACHINEINFO* info)
{
    if (!info)
        return;
    if (info->nReels > 0 && info->reels) {
        for (mLong i = 0; i < info->nReels; ++i)
            if (info->reels[i].nStops != 0 && info->reels[i].stops)
                delete[] info->reels[i].stops;
        delete[] info->reels;
    }
    if (info->nBars > 0)
        delete[] info->bars;
    delete info;
}

int32_t SlotsMachine::respinsGranted(const SpinContext& spin, bool wasRespin) const
{
    return wasRespin || spin.nRespin < 0 ? 0 : spin.nRespin;
}

} // namespace QV_SERVER_NS
