// The video machine engine: the class table (every video machine's shape as
// data), the symbol window of a result, the pay-line loop, the first-match
// and two-table line scans, the scatter scans and their pay rules, and the
// building blocks from which features draw prizes out of a result's
// pre-drawn words. A video machine is its tables plus its own feature code
// on top of these; nothing here allocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "slotsMachine.h"
#include "spinContext.h"
#include "videoData.h"

namespace QV_SERVER_NS {

constexpr int kVideoReels = 5;
constexpr int kVideoRows = 3;
constexpr int kVideoWindow = kVideoReels * kVideoRows;
constexpr int kVideoLineSlots = 15; // entries of g_linewon
constexpr int kVideoSteerRows = 100;

// Where a machine's pay lines come from: set A or B, the first five of A,
// or the machine's own code.
enum class videoLines : uint8_t { own, setA, firstFiveA, setB };

struct videoClass {
    const char* name;
    uint32_t id;
    uint16_t reels;
    uint16_t lines;
    uint16_t maxBet; // coins
    int32_t stride;  // node slots per reel in the strip table
    int32_t nodes[kVideoReels];
    videoLines shape;
    bool progressive;
};

// Every video class, in ascending id order; null for an unknown id.
const videoClass* videoClasses(size_t& count);
const videoClass* findVideoClass(uint32_t id);

// Line shapes: per reel the row of the line (0 stop, 1 above, 2 below).
using lineShape = int8_t[kVideoReels];
extern const lineShape kLineSetA[9];
extern const lineShape kLineSetB[9];
// The shapes of a class's lines; null when the machine places its own.
const lineShape* videoLineShapes(videoLines shape);

// One pay row: per reel the symbols that satisfy it, and the pay in coins
// per coin bet.
struct payRow {
    uint32_t mask[kVideoReels];
    int32_t pay;
};

// The rows of a table by the symbol bits each reel accepts: bit i of
// rowsWith[r][b] says that row i's mask on reel r holds bit b. A line's first
// matching row is then the lowest row left in the intersection, over the
// reels, of the rows its symbols' bits reach; no row is visited. Longer
// tables than kIndexedRows are scanned row by row instead.
constexpr int kIndexedRows = 128;
struct payRowIndex {
    static constexpr int kWords = kIndexedRows / 64;
    uint64_t rowsWith[kVideoReels][32][kWords] = {};
};

struct lineTable {
    const payRow* rows = nullptr;
    int count = 0;
    int32_t top = 0; // a row paying exactly this is the top award
    payRowIndex index;

    constexpr lineTable() = default;
    // The rows must stay as they are while the table is used: the index is
    // made from them here, at compile time for the constant tables.
    constexpr lineTable(const payRow* rowList, int rowCount, int32_t topPay)
        : rows(rowList), count(rowCount), top(topPay)
    {
        if (!rows || count > kIndexedRows)
            return;
        for (int i = 0; i < count; ++i)
            for (int r = 0; r < kVideoReels; ++r)
                for (int b = 0; b < 32; ++b)
                    if (rows[i].mask[r] >> b & 1u)
                        index.rowsWith[r][b][i / 64] |= uint64_t(1) << (i % 64);
    }
};

class videoMachine : public SlotsMachine {
public:
    videoMachine(const videoClass& cls, const ReelNode* strips, const int32_t* steer);

    // Window, the machine's payout, then the progressive amount of a hit.
    void CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result) override;

    const videoClass& videoInfo() const { return c; }

protected:
    // Pays the lines played and runs the scatters and features.
    virtual void payout(SpinContext& spin, const tag_SLOTS_RESULT& result) = 0;

private:
    const videoClass& c;
};

// Fills RR from the stops: row 0 the stop, row 1 one before, row 2 one
// after, wrapping on the strip. Reels the machine lacks keep their entries.
void fillVideoWindow(SpinContext& spin, const SlotsMachine& m, const tag_SLOTS_RESULT& result);

// The symbol of a strip set at a position of a reel, wrapping as
// getReelSymbol does; 0 for a reel the set lacks.
uint32_t stripSymbol(const videoStripSet& s, int reel, int pos);
// Fills RR from the stops on another strip set of the machine.
void fillWindowFrom(SpinContext& spin, const videoStripSet& s, const tag_SLOTS_RESULT& result);

// The lines a spin pays: `lines` bounded by the machine's lines and by the
// entries of g_linewon; none for a count below one.
int videoLinesToPlay(SpinContext& spin, int machineLines);

// The five symbols of a line out of RR.
void lineSymbols(SpinContext& spin, const lineShape& shape, uint32_t* sym);

// The pay of a line by the first row whose masks all meet its symbols;
// sets bHighestPay when that row pays the table's top (never clears it).
int32_t firstMatchPay(SpinContext& spin, const lineTable& t, const uint32_t* sym, int32_t bet, bool marksTop = true);
// The index of the first row whose masks all meet the symbols; -1 for none.
int firstMatchRow(const lineTable& t, const uint32_t* sym);
// First match in each of two tables, summed; only the first marks the top.
int32_t twoTablePay(SpinContext& spin, const lineTable& first, const lineTable& second, const uint32_t* sym,
                    int32_t bet);

// The common line loop: clears nPay, bHighestPay and all of g_linewon,
// then pays each played line through rule(lineIndex, symbols) and adds it.
template <class Rule>
void payVideoLines(SpinContext& spin, const lineShape* shapes, int machineLines, Rule&& rule)
{
    spin.nPay = 0;
    spin.bHighestPay = 0;
    for (int32_t& w : spin.g_linewon)
        w = 0;
    if (!shapes)
        return;
    int n = videoLinesToPlay(spin, machineLines);
    for (int line = 0; line < n; ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(spin, shapes[line], sym);
        spin.g_linewon[line] = rule(line, static_cast<const uint32_t*>(sym));
        spin.nPay += spin.g_linewon[line];
    }
}

// Machines of more lines than g_linewon holds report each line's pay in
// onScrItem instead: clears it and g_linewon (which stays 0), nPay and
// bHighestPay, then pays each played line (at most the machine's lines and
// onScrItem's entries) through rule(lineIndex, symbols) and adds it.
constexpr int kWideLineSlots = 25; // entries of onScrItem
int wideLinesToPlay(SpinContext& spin, int machineLines);
template <class Rule>
void payWideLines(SpinContext& spin, const lineShape* shapes, int machineLines, Rule&& rule)
{
    spin.nPay = 0;
    spin.bHighestPay = 0;
    for (int32_t& w : spin.g_linewon)
        w = 0;
    for (int32_t& w : spin.onScrItem)
        w = 0;
    if (!shapes)
        return;
    int n = wideLinesToPlay(spin, machineLines);
    for (int line = 0; line < n; ++line) {
        uint32_t sym[kVideoReels];
        lineSymbols(spin, shapes[line], sym);
        spin.onScrItem[line] = rule(line, static_cast<const uint32_t*>(sym));
        spin.nPay += spin.onScrItem[line];
    }
}

// The first played line whose symbols on reels 1-3 all carry `mask`, its
// symbols in sym; -1 when none.
int firstLineWith(SpinContext& spin, const lineShape* shapes, int machineLines, uint32_t mask, uint32_t* sym);
// Records a three-reel trigger line for the client: its rows on reels 1-3,
// then reel 4's row if reel 4 carries the mask, and reel 5's if both do;
// -1 elsewhere.
void recordTriggerRows(const lineShape& shape, const uint32_t* sym, uint32_t mask, int32_t* pos);

// Scatter scans. A reel shows the scatter when one of its visible symbols
// meets the mask (anyBit) or is exactly the mask (equal); rows are looked at
// stop, above, below, and the first found is recorded in pos (-1: not
// shown). reelSet: bit r for reel r. Returns the bits of the reels showing.
enum class scatterMatch : uint8_t { anyBit, equal };
constexpr int kAllReels = 0x1F;
int scanScatter(SpinContext& spin, uint32_t mask, int32_t* pos, int reelSet = kAllReels,
                scatterMatch how = scatterMatch::anyBit);
// The same scan with each reel's own symbol (masks[r]; 0: the reel is not
// looked at); only the entries of the reels looked at are written.
int scanOwnSymbols(SpinContext& spin, const uint32_t* masks, int32_t* pos);
// Whether a visible row of the reel shows exactly x.
bool reelShows(SpinContext& spin, int reel, uint32_t x);
// The number of reels showing.
int scatterCount(int shown);
// The longest adjacent run the rule knows: 5, 4 (1-4, 2-5), 3 (1-3, 2-4,
// 3-5), 2 with pairs (1-2 ... 4-5); 0 otherwise.
int adjacentRun(int shown, bool pairs);
// True when every reel of `need` shows it.
inline bool fixedReels(int shown, int need)
{
    return (shown & need) == need;
}
// betpl x lines, the stake scatter pays multiply.
int32_t totalBet(SpinContext& spin);

// Feature draws from pre-drawn words.
// The word reduced by the table total, read as a signed short, looked up
// with blooktable.
const int16_t* weightedDraw(int32_t word, const int16_t* table, int rows, int width, int32_t total);
// word mod n (0 for n below one), never negative.
int32_t reduceWord(int32_t word, int32_t n);
// Picks without replacement: for each pick, index word mod entries left;
// the value is added to the sum and written over the word; the slot is
// filled by the last remaining entry. At most kMaxPickValues values.
constexpr int kMaxPickValues = 64;
int32_t pickWithoutReplacement(const int32_t* values, int n, int32_t* words, int picks);

} // namespace QV_SERVER_NS
