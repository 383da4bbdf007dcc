/*
 * Maps a machine id to the way its spin request is read, and that group to the shortest request
 * that can hold its words. Both lookups are pure functions over constant data, so they need no
 * setup. An id outside the table becomes the group none, which in turn asks for an impossible
 * length.
 */
#include "spinGroups.h"

namespace QV_SERVER_NS {

namespace {

struct idRange {
    uint32_t lo, hi;
    spinGroup group;
};

using g = spinGroup;

// Both ends are inclusive and no two ranges overlap, so an id has at most one group and the order
// of rows does not affect the answer. Keep this when splitting a range: 1017 is coinsFree between
// two neighbours, while 1051 falls in no range.
const idRange kRanges[] = {
    {1001, 1016, g::coins},       {1017, 1018, g::coinsFree},   {1019, 1020, g::coinsMult},
    {1021, 1034, g::coins},       {1035, 1036, g::coinsFree},   {1037, 1050, g::coins},
    {2001, 2017, g::coins},       {2018, 2018, g::multiLine},   {2019, 2021, g::coins},
    {2022, 2022, g::multiLine},   {2023, 2024, g::coins},       {2025, 2025, g::multiLine},
    {2026, 2031, g::coins},       {2032, 2032, g::multiLine},   {2033, 2044, g::coins},
    {2045, 2045, g::videoSpin},   {2046, 2046, g::video},       {2047, 2047, g::videoSpin},
    {2048, 2050, g::video},       {2051, 2053, g::coins},       {2054, 2054, g::multiLine},
    {3001, 3001, g::video},       {3002, 3002, g::videoSpin},   {3003, 3003, g::video},
    {3004, 3004, g::videoPick},   {3005, 3008, g::video},       {3009, 3009, g::videoSpin},
    {3010, 3011, g::betPerLine},  {3012, 3013, g::video},       {3014, 3014, g::betPerLine},
    {3015, 3018, g::video},       {3019, 3020, g::betPerLine},  {3021, 3021, g::video},
    {3022, 3024, g::betPerLine},  {3025, 3046, g::coins},       {4001, 4003, g::video},
    {4004, 4004, g::videoPick},   {4005, 4011, g::video},       {4012, 4012, g::videoPick},
    {4013, 4025, g::video},       {5001, 5002, g::video},       {6001, 6006, g::coins},
    {6007, 6007, g::video},       {7001, 7001, g::meters},      {7002, 7003, g::video},
    {8001, 8003, g::video},       {8004, 8005, g::videoRespin}, {8006, 8009, g::video},
    {8010, 8013, g::videoRespin}, {8014, 8014, g::video},       {8015, 8015, g::videoRespin},
    {8016, 8029, g::video},       {8030, 8030, g::videoRespin}, {8101, 8103, g::coins},
    {8104, 8104, g::coinsMult},   {8105, 8110, g::coins},       {8111, 8120, g::video},
    {9001, 9006, g::coins},
};

} // namespace

spinGroup spinGroupOf(uint32_t machineId)
{
    for (const idRange& r : kRanges)
        if (machineId >= r.lo && machineId <= r.hi)
            return r.group;
    return spinGroup::none;
}

// The result is the highest word index the group uses plus one, as words count from 0: video reads
// up to word 3 and needs 4, meters reads up to word 9 and needs 10.
int spinWordsNeeded(spinGroup group)
{
    switch (group) {
    case spinGroup::coins:
    case spinGroup::multiLine:
    case spinGroup::betPerLine:
        return 3;
    case spinGroup::coinsMult:
    case spinGroup::coinsFree:
    case spinGroup::video:
        return 4;
    case spinGroup::videoSpin:
    case spinGroup::videoPick:
    case spinGroup::videoRespin:
        return 5;
    case spinGroup::meters:
        return 10;
    case spinGroup::none:
        break;
    }
    // Over a thousand million words, so a length check against it rejects requests for unknown
    // machines.
    return 1 << 30;
}

} // namespace QV_SERVER_NS
