// The video engine's window, line scans, scatter scans and prize draws.
#include "videoEngine.h"

#include <algorithm>
#include <bit>

#include "machineHelpers.h"
#include "progressiveJackpot.h"
#include "spinContext.h"

namespace QV_SERVER_NS {

// The class row is kept by reference and must outlive the machine; rows of the static class table
// do.
videoMachine::videoMachine(const videoClass& cls, const ReelNode* strips, const int32_t* steer) : c(cls)
{
    machineId = cls.id;
    reelStrips = strips;
    reelCount = cls.reels;
    reelNodeCounts = cls.nodes;
    reelCapacity = cls.stride;
    maxCoins = cls.maxBet;
    // The bet a line is bounded by what the machine shows, not the whole bet.
    coinsPerLine = cls.lines > 0 ? cls.maxBet / cls.lines : cls.maxBet;
    payLines = cls.lines;
    steerTable = steer;
    // The row count is assumed, not measured: a steering table passed in must hold kVideoSteerRows
    // rows.
    steerRows = steer ? kVideoSteerRows : 0;
    payTable = nullptr;
    payEntries = 0;
    symbolMask = -1;
    initCheatInfo();
}

void videoMachine::CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result)
{
    if (!result)
        return;
    // The window has to be filled before payout, because the line and scatter scans read RR and
    // not the stops. The progressive step runs last, once the payout is done.
    fillVideoWindow(spin, *this, *result);
    payout(spin, *result);
    if (c.progressive)
        jackpotStep(spin, *this);
}

void fillVideoWindow(SpinContext& spin, const SlotsMachine& m, const tag_SLOTS_RESULT& result)
{
    int reels = std::min<int>(m.reelCount, kVideoReels);
    for (int r = 0; r < reels; ++r) {
        int stop = result.stops[r];
        // RR is laid out as row * kVideoReels + reel, so reel index 2 fills entries 2, 7 and 12.
        // The neighbours of a stop at either end of the strip come from getReelSymbol's wrapping.
        spin.RR[r] = int32_t(m.getReelSymbol(r, stop));
        spin.RR[kVideoReels + r] = int32_t(m.getReelSymbol(r, stop - 1));
        spin.RR[2 * kVideoReels + r] = int32_t(m.getReelSymbol(r, stop + 1));
    }
}

// The inner clamp makes the upper bound at least 0, which std::clamp needs for a valid range. A
// request for 30 lines on a 25-line machine gives 15, and a negative request gives 0.
int videoLinesToPlay(SpinContext& spin, int machineLines)
{
    // The request's count is the client's: never past the machine's lines
    // nor past the per-line pay slots.
    return std::clamp(int(spin.lines), 0, std::clamp(machineLines, 0, kVideoLineSlots));
}

int wideLinesToPlay(SpinContext& spin, int machineLines)
{
    return std::clamp(int(spin.lines), 0, std::clamp(machineLines, 0, kWideLineSlots));
}

void lineSymbols(SpinContext& spin, const lineShape& shape, uint32_t* sym)
{
    for (int r = 0; r < kVideoReels; ++r) {
        // A row outside the window falls back to the stop row, so the index stays within the 15
        // entries of RR.
        int row = shape[r];
        if (row < 0 || row >= kVideoRows)
            row = 0;
        sym[r] = uint32_t(spin.RR[row * kVideoReels + r]);
    }
}

// The symbols in sym belong to the returned line only when the result is not -1; after a failed
// search they are left over from the last line tried, or untouched if none was. With a mask of
// several bits, each reel may meet it through a different bit.
int firstLineWith(SpinContext& spin, const lineShape* shapes, int machineLines, uint32_t mask, uint32_t* sym)
{
    if (!shapes)
        return -1;
    int n = videoLinesToPlay(spin, machineLines);
    for (int line = 0; line < n; ++line) {
        lineSymbols(spin, shapes[line], sym);
        if ((sym[0] & mask) && (sym[1] & mask) && (sym[2] & mask))
            return line;
    }
    return -1;
}

void recordTriggerRows(const lineShape& shape, const uint32_t* sym, uint32_t mask, int32_t* pos)
{
    for (int r = 0; r < 3; ++r)
        pos[r] = shape[r];
    // The first three rows are stored without a check, so the caller must already know that those
    // reels carry the mask, as firstLineWith ensures. A hit on reel 5 without one on reel 4 stays
    // -1.
    pos[3] = pos[4] = -1;
    if (sym[3] & mask) {
        pos[3] = shape[3];
        if (sym[4] & mask)
            pos[4] = shape[4];
    }
}

namespace {

int firstMatchRowScan(const lineTable& t, const uint32_t* sym)
{
    for (int i = 0; i < t.count; ++i) {
        const payRow& row = t.rows[i];
        bool match = true;
        for (int r = 0; r < kVideoReels && match; ++r)
            match = (sym[r] & row.mask[r]) != 0;
        if (match)
            return i;
    }
    return -1;
}

} // namespace

// Row order is priority: when several rows match, the lowest index wins, even if a later one pays
// more.
int firstMatchRow(const lineTable& t, const uint32_t* sym)
{
    constexpr int W = payRowIndex::kWords;
    if (!t.rows || t.count <= 0)
        return -1;
    // The lineTable constructor leaves the index empty for tables this long, so they have to be
    // scanned.
    if (t.count > kIndexedRows)
        return firstMatchRowScan(t, sym);
    uint64_t left[W];
    // Starting with all bits set is harmless for a short table: bits past its count appear in no
    // index entry and vanish at the first intersection.
    std::fill(left, left + W, ~uint64_t(0));
    for (int r = 0; r < kVideoReels; ++r) {
        uint64_t reached[W] = {};
        // Clearing the lowest set bit each round visits each symbol bit once. A symbol of 0
        // reaches no row, so the line can't match.
        for (uint32_t bits = sym[r]; bits; bits &= bits - 1) {
            const uint64_t* rows = t.index.rowsWith[r][std::countr_zero(bits)];
            for (int w = 0; w < W; ++w)
                reached[w] |= rows[w];
        }
        // Each word of left is first narrowed to the rows this reel accepts, then gathered into
        // any, so a zero means that no candidate remains and the other reels can be skipped.
        uint64_t any = 0;
        for (int w = 0; w < W; ++w)
            any |= left[w] &= reached[w];
        if (!any)
            return -1;
    }
    // Words run from low to high rows, so the first set bit is the first match: bit 6 of word 1 is
    // row 70.
    for (int w = 0; w < W; ++w)
        if (left[w])
            return w * 64 + std::countr_zero(left[w]);
    return -1;
}

int32_t firstMatchPay(SpinContext& spin, const lineTable& t, const uint32_t* sym, int32_t bet, bool marksTop)
{
    int i = firstMatchRow(t, sym);
    if (i < 0)
        return 0;
    // The top is compared with the row's pay before the bet multiplies it, so the flag doesn't
    // depend on the stake.
    if (marksTop && t.rows[i].pay == t.top)
        spin.bHighestPay = 1;
    return t.rows[i].pay * bet;
}

uint32_t stripSymbol(const videoStripSet& s, int reel, int pos)
{
    if (!s.nodes || reel < 0 || reel >= s.reels || reel >= kVideoReels || s.counts[reel] < 1)
        return 0;
    int n = s.counts[reel];
    // The remainder keeps the sign of pos, so position -1 on a 60-node reel gives -1 and then 59.
    // The count check above also keeps the divisor from being 0.
    int p = pos % n;
    if (p < 0)
        p += n;
    // Reels start stride nodes apart, not count nodes apart, because shorter reels are padded.
    return s.nodes[size_t(reel) * size_t(s.stride) + size_t(p)].symbol;
}

void fillWindowFrom(SpinContext& spin, const videoStripSet& s, const tag_SLOTS_RESULT& result)
{
    for (int r = 0; r < s.reels && r < kVideoReels; ++r) {
        // The stops may have been drawn for a strip of another length; stop 50 on a 32-node reel
        // reads position 18.
        int stop = result.stops[r];
        spin.RR[r] = int32_t(stripSymbol(s, r, stop));
        spin.RR[kVideoReels + r] = int32_t(stripSymbol(s, r, stop - 1));
        spin.RR[2 * kVideoReels + r] = int32_t(stripSymbol(s, r, stop + 1));
    }
}

int32_t twoTablePay(SpinContext& spin, const lineTable& first, const lineTable& second, const uint32_t* sym,
                    int32_t bet)
{
    return firstMatchPay(spin, first, sym, bet, true) + firstMatchPay(spin, second, sym, bet, false);
}

int scanScatter(SpinContext& spin, uint32_t mask, int32_t* pos, int reelSet, scatterMatch how)
{
    // Rows in the order the client replays them: stop, above, below.
    static constexpr int kRowOrder[kVideoRows] = {0, 1, 2};
    int shown = 0;
    for (int r = 0; r < kVideoReels; ++r) {
        // All five entries of pos are written, including -1 for reels outside reelSet.
        pos[r] = -1;
        if (!(reelSet & (1 << r)))
            continue;
        for (int row : kRowOrder) {
            uint32_t s = uint32_t(spin.RR[row * kVideoReels + r]);
            bool hit = how == scatterMatch::equal ? s == mask : (s & mask) != 0;
            if (hit) {
                pos[r] = row;
                shown |= 1 << r;
                // A reel counts once however many of its rows hit. Hits on the first and third
                // reels give 0b00101, which is 5.
                break;
            }
        }
    }
    return shown;
}

bool reelShows(SpinContext& spin, int reel, uint32_t x)
{
    int32_t pos[kVideoReels];
    return scanScatter(spin, x, pos, 1 << reel, scatterMatch::equal) != 0;
}

int scanOwnSymbols(SpinContext& spin, const uint32_t* masks, int32_t* pos)
{
    int shown = 0;
    for (int r = 0; r < kVideoReels; ++r) {
        if (!masks[r])
            continue;
        // scanScatter writes -1 for each reel it doesn't look at, so a scratch array is needed to
        // keep the entries of pos already found.
        int32_t rows[kVideoReels];
        shown |= scanScatter(spin, masks[r], rows, 1 << r);
        pos[r] = rows[r];
    }
    return shown;
}

int scatterCount(int shown)
{
    return countbits(shown & kAllReels);
}

int adjacentRun(int shown, bool pairs)
{
    shown &= kAllReels;
    if (shown == kAllReels)
        return 5;
    // Longer runs are tested first so that a shorter one inside them can't win. Reels 1, 2, 3 and
    // 5 (0x17) give 3, while 1, 2, 4 and 5 (0x1B) give 2 with pairs and 0 without.
    for (int need : {0x0F, 0x1E})
        if (fixedReels(shown, need))
            return 4;
    for (int need : {0x07, 0x0E, 0x1C})
        if (fixedReels(shown, need))
            return 3;
    if (pairs)
        for (int need : {0x03, 0x06, 0x0C, 0x18})
            if (fixedReels(shown, need))
                return 2;
    return 0;
}

int32_t totalBet(SpinContext& spin)
{
    return spin.betpl * spin.lines;
}

int32_t reduceWord(int32_t word, int32_t n)
{
    if (n < 1)
        return 0;
    // The remainder of a negative word is negative: -7 with n = 5 gives -2, which becomes 3.
    int32_t v = word % n;
    return v < 0 ? v + n : v;
}

const int16_t* weightedDraw(int32_t word, const int16_t* table, int rows, int width, int32_t total)
{
    // The key runs from 0 to total - 1. Totals up to 32768 keep it non-negative as a signed short;
    // a reduced value of 35000 would become -30536.
    auto key = int16_t(uint16_t(uint32_t(reduceWord(word, total)) & 0xFFFF));
    return blooktable(key, table, rows, width);
}

int32_t pickWithoutReplacement(const int32_t* values, int n, int32_t* words, int picks)
{
    int32_t left[kMaxPickValues];
    n = std::clamp(n, 0, kMaxPickValues);
    std::copy(values, values + n, left);
    int32_t sum = 0;
    // Values {10, 20, 30, 40} with words {5, 7}: 5 mod 4 picks 20 and 40 moves into its slot, then
    // 7 mod 3 picks that 40, for a sum of 60. The loop ends early when the values run out, leaving
    // later words as they were.
    for (int i = 0; i < picks && n > 0; ++i) {
        int j = reduceWord(words[i], n);
        sum += left[j];
        // This replaces the drawn word, so a second call on the same words would not repeat the
        // picks.
        words[i] = left[j];
        left[j] = left[--n];
    }
    return sum;
}

} // namespace QV_SERVER_NS
