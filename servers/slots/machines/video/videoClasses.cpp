// The class table of the video machines: ids, reels, lines, bet limits, the
// strip layout and where each machine's lines come from.
#include <algorithm>

#include "videoEngine.h"

namespace QV_SERVER_NS {

namespace {

using L = videoLines;

// Rows must stay in ascending id order, because findVideoClass runs a binary search over them. In
// each row the stride equals the longest reel's node count, so shorter reels leave unused slots:
// mchKVE has stride 40 with reels of 32, 32, 40, 32 and 32 nodes. Four-reel machines put 0 in the
// fifth count. The maximum bet divided by the lines becomes the coins per line in the videoMachine
// constructor, so 45 over 9 lines gives 5.
constexpr videoClass kClasses[] = {
    {"mchQVQ", 2045, 5, 9, 45, 60, {60, 60, 60, 60, 60}, L::own, false},
    {"mchGLUNT", 2046, 4, 9, 45, 66, {66, 66, 66, 66, 0}, L::own, false},
    {"mchVRUN", 2047, 5, 9, 45, 60, {60, 60, 60, 60, 60}, L::own, false},
    {"mchWENKIX", 2048, 5, 9, 45, 25, {25, 25, 25, 25, 25}, L::own, false},
    {"mchTRINDL", 2049, 5, 9, 45, 29, {29, 29, 29, 29, 29}, L::own, false},
    {"mchSWOBEL", 2050, 5, 9, 45, 60, {60, 60, 60, 60, 60}, L::own, false},
    {"mchWEXFOD", 3001, 5, 9, 45, 107, {107, 107, 107, 20, 20}, L::setA, true},
    {"mchKNURB", 3002, 5, 9, 45, 136, {136, 136, 136, 136, 136}, L::setA, false},
    {"mchKVE", 3003, 5, 9, 45, 40, {32, 32, 40, 32, 32}, L::setA, false},
    {"mchZKFLANT", 3004, 5, 9, 45, 40, {32, 32, 32, 40, 40}, L::setA, true},
    {"mchSTIVOR", 3005, 5, 9, 45, 48, {48, 48, 48, 48, 48}, L::setA, false},
    {"mchGRUMDO", 3006, 5, 9, 45, 40, {32, 32, 32, 36, 40}, L::setA, true},
    {"mchVELM", 3007, 5, 9, 45, 31, {31, 31, 31, 31, 31}, L::setA, false},
    {"mchPLORG", 3008, 5, 9, 45, 29, {29, 29, 29, 29, 29}, L::setA, false},
    {"mchKWOBL", 3009, 5, 9, 45, 41, {41, 41, 41, 41, 41}, L::setA, false},
    {"mchFLEMB", 3012, 5, 5, 25, 32, {32, 32, 32, 32, 32}, L::firstFiveA, false},
    {"mchGRUNTMB", 3013, 5, 5, 15, 32, {32, 32, 32, 32, 32}, L::firstFiveA, false},
    {"mchSPRAVOL", 3015, 5, 9, 45, 32, {32, 32, 32, 32, 32}, L::setB, false},
    {"mchZUNKOTH", 3016, 5, 9, 45, 32, {32, 32, 32, 32, 32}, L::setB, false},
    {"mchMAVRET", 3017, 5, 9, 45, 50, {50, 50, 50, 50, 50}, L::setA, false},
    {"mchTOLVUK", 3018, 5, 9, 45, 30, {30, 25, 25, 25, 30}, L::setA, false},
    {"mchDRILK", 3021, 5, 9, 45, 30, {30, 30, 30, 30, 30}, L::setA, false},
    {"mchMORQUIL", 5001, 5, 9, 45, 48, {48, 48, 48, 48, 48}, L::setA, false},
    {"mchFELMRIX", 5002, 5, 9, 27, 36, {24, 32, 32, 36, 32}, L::setA, true},
    {"mchWIZZBOK", 7001, 5, 20, 100, 48, {48, 48, 48, 48, 48}, L::own, true},
    {"mchMORQUIL2", 7002, 5, 25, 250, 48, {48, 32, 36, 32, 36}, L::own, false},
    {"mchPRUDO", 7003, 4, 25, 250, 48, {48, 48, 48, 45, 0}, L::own, false},
};

} // namespace

// Entry order is the line number and also decides what firstFiveA plays, so lines can't be
// reordered. {1, 0, 2, 0, 1} reads above, stop, below, stop, above from the first reel to the
// last.
const lineShape kLineSetA[9] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
                                {0, 1, 1, 1, 0}, {0, 2, 2, 2, 0}, {1, 1, 0, 2, 2}, {2, 2, 0, 1, 1}};
// The first five shapes equal those of set A, then the sets part: entries 5 and 6 here are entries
// 7 and 8 there, so the same line index can mean a different path.
const lineShape kLineSetB[9] = {{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, {2, 2, 2, 2, 2}, {1, 0, 2, 0, 1}, {2, 0, 1, 0, 2},
                                {1, 1, 0, 2, 2}, {2, 2, 0, 1, 1}, {1, 0, 1, 0, 1}, {2, 0, 2, 0, 2}};

const lineShape* videoLineShapes(videoLines shape)
{
    switch (shape) {
    // Both cases return all nine shapes. The cut to five comes from the line count of 5 in the
    // class row, which the line loops take as machineLines.
    case videoLines::setA:
    case videoLines::firstFiveA:
        return kLineSetA;
    case videoLines::setB:
        return kLineSetB;
    // Null makes payVideoLines and payWideLines clear their pay fields and stop before calling the
    // rule.
    case videoLines::own:
        break;
    }
    return nullptr;
}

const videoClass* videoClasses(size_t& count)
{
    count = std::size(kClasses);
    return kClasses;
}

const videoClass* findVideoClass(uint32_t id)
{
    // lower_bound gives the first row whose id is not below the wanted one, which need not be a
    // match: 3010 lands on 3012 and yields null.
    auto it = std::lower_bound(std::begin(kClasses), std::end(kClasses), id,
                               [](const videoClass& c, uint32_t v) { return c.id < v; });
    // The end test has to come first, since an id above 7003 leaves nothing to dereference.
    return it != std::end(kClasses) && it->id == id ? it : nullptr;
}

} // namespace QV_SERVER_NS
