// Every video machine's figures (the shared-pay ones too), as
// `slotmath rtp ID --json --spins 20` prints them, against a reference file kept from before the line scans were
// last changed: the exact line return and the seeded simulation must agree
// to the last digit. Twenty spins a row keep the run short; the exact parts
// are computed in full. After a deliberate change of a machine's math,
// write the file again with that command, one line per machine.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "allMachines.h"
#include "machineFactory.h"
#include "sharedPayMath.h"
#include "testSamples.h"
#include "video2Math.h"
#include "videoFamily.h"
#include "videoMath.h"

namespace videoReference_test_unit {

namespace {

using namespace QV_SERVER_NS;

constexpr uint64_t kSpins = 20;
constexpr uint32_t kSeed = 1; // slotmath's own default

// What slotmath prints for the machine, without its line end.
std::string figuresOf(uint32_t id)
{
    const videoMachineEntry* e = findVideoMachine(id);
    if (!e) {
        // The shared-pay video machines are reported exactly, by their rules.
        auto rows = slotmath::sharedExactFigures(id);
        return rows.empty() ? "no machine " + std::to_string(id) : slotmath::sharedFiguresJson(id, rows);
    }
    if (e->series == videoSeries::first)
        return slotmath::videoJson(id, slotmath::videoBand(id, kSpins, kSeed));
    const v2Data* d = findVideo2Data(id);
    return d ? slotmath::video2Report(*d, 0, 0, kSpins, kSeed, true) : "no data " + std::to_string(id);
}

TEST(VideoReference, EveryMachineKeepsItsFigures)
{
    registerAllMachines();
    std::ifstream in(QV_SLOTMATH_VIDEO_REFERENCE);
    ASSERT_TRUE(in) << QV_SLOTMATH_VIDEO_REFERENCE;
    std::vector<uint32_t> ids(videoMachineIds(nullptr, 0));
    videoMachineIds(ids.data(), ids.size());
    std::set<uint32_t> left(ids.begin(), ids.end()), seen;
    std::string const lead = "{\"machine\": ";
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ASSERT_EQ(line.rfind(lead, 0), 0u) << line.substr(0, 40);
        uint32_t id = uint32_t(std::stoul(line.substr(lead.size())));
        EXPECT_TRUE(seen.insert(id).second) << "machine " << id << " listed twice";
        left.erase(id);
        // The sanitizer build looks at every fourth machine, to stay short.
        if (!qvtest::kSanitized || seen.size() % 4 == 1) {
            EXPECT_EQ(figuresOf(id), line) << "machine " << id;
        }
    }
    EXPECT_TRUE(left.empty()) << left.size() << " video machines have no line, the first " << *left.begin();
}

} // namespace

} // namespace videoReference_test_unit
