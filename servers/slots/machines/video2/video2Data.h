// The data of the second-series video machines as the build embeds it: the
// strips, steering rows or steering pay entries, and the named pay tables of
// each machine, read from the readable files of data/ by video2gen. The
// server, the tests and slotmath all read these very tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "slotsMachine.h"

namespace QV_SERVER_NS {

constexpr int kV2Reels = 5;
constexpr int kV2Extra = 4; // words of a row after its pay

// One pay row: per reel the symbols that satisfy it, the pay per coin of the
// line bet and the row's further words (wild count, row code, count and
// prizes, run index ...), as its table says.
struct v2Row {
    uint32_t mask[kV2Reels];
    int32_t pay;
    int32_t extra[kV2Extra];
};

struct v2Table {
    const char* name;
    const v2Row* rows;
    int32_t count;
    int32_t words;  // words of a row as the machine's rules count them
    int32_t top;    // pay value that marks the top award; -1: none
    int32_t topRow; // row that marks the top award; -1: none
};

struct v2Data {
    uint32_t id;
    const char* name;
    uint16_t lines;
    uint16_t maxBet; // coins
    uint16_t coinsPerLine;
    int32_t stride;
    int32_t nodes[kV2Reels];
    const ReelNode* strips;
    const ReelNode* respinStrips; // null when the machine has none
    const int32_t* steer;         // 100 rows of five cells, or null
    int32_t steerRows;
    const PayEntry* entries; // steering pay entries, or null
    int32_t entryCount;
    int32_t symbolMask;
    const v2Table* tables;
    int32_t tableCount;
    int32_t reels; // 5, or 3: the nodes, steering cells and masks of reels 4-5 are then unused
};

// Every machine's data, in ascending id order.
const v2Data* video2Data(size_t& count);
const v2Data* findVideo2Data(uint32_t id);
// The name of a feature-prize machine's second table, whose symbols open
// the prize (tools read what they are from it); null for any other machine.
const char* featurePrizeTable(uint32_t machineId);
// The machine's table of that name; null when it has none.
const v2Table* findV2Table(const v2Data& d, const char* name);

} // namespace QV_SERVER_NS
