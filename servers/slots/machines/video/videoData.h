// The authored data of the video machines: each machine's reel strip sets
// and steering rows, read from the data files of the video families and
// turned into static tables by videogen at build time. The server, the tests
// and slotmath read these very tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "slotsMachine.h"

namespace QV_SERVER_NS {

// A steering word that no strip carries: the reel keeps a random stop.
constexpr uint32_t kSteerAnyStop = 0x08000000;

struct videoStripSet {
    const char* name;      // "main" for the strips a machine starts on
    const ReelNode* nodes; // reels x stride rows
    int32_t stride;
    int32_t reels;
    int32_t counts[5]; // used nodes per reel (0 past the reels)
};

// A feature table of the machine's data: rows of `width` signed shorts.
struct videoTable {
    const char* name;
    const int16_t* values;
    int32_t rows;
    int32_t width;
};

struct videoData {
    uint32_t id;
    const videoStripSet* sets;
    int32_t setCount;
    const int32_t* steer; // steerRows rows of `reels` words
    int32_t steerRows;
    const videoTable* tables;
    int32_t tableCount;
};

// Every machine with data, in ascending id order.
const videoData* videoDataList(size_t& count);
// Null for an id without data.
const videoData* findVideoData(uint32_t id);
// The named strip set of a machine; null when it has none of that name.
const videoStripSet* findVideoStrips(const videoData& d, const char* name);
// The named feature table of a machine; null when it has none of that name.
const videoTable* findVideoTable(const videoData& d, const char* name);
// The named feature table of the machine with that id, or an empty table
// (no rows) when the id or the name is unknown.
const videoTable& videoTableOf(uint32_t id, const char* name);

} // namespace QV_SERVER_NS
