// The casino floor and the machine previews as planned from the server's
// own layouts: every place of the floor is the cabinet of the machine the
// client's floor table puts there, every preview card the face of the
// machine the selection dialog plays it for, and no face is a bare number.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "artPlanKit.h"
#include "layoutDump.h"
#include "machineFactory.h"
#include "machinesFloor.h"
#include "machinesMotif.h"

namespace {

using namespace machineart;

class Floor : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<uint32_t> ids;
        for (uint32_t id = 8101; id <= 8120; ++id)
            ids.push_back(id);
        dump = artplankit::layoutDump(ids).release();
        for (const jsonValue& m : dump->items)
            (*titles)[uint32_t(m["machineId"].integer())] = m["title"].text;
        plan = new floorPlan(planFloor(*dump));
    }
    static void TearDownTestSuite()
    {
        delete plan;
        delete dump;
    }

    static jsonValue* dump;
    static floorPlan* plan;
    static std::map<uint32_t, std::string>* titles;
};

jsonValue* Floor::dump = nullptr;
floorPlan* Floor::plan = nullptr;
std::map<uint32_t, std::string>* Floor::titles = new std::map<uint32_t, std::string>;

void expectReadableFace(const machineFace& f)
{
    EXPECT_FALSE(f.title.empty());
    EXPECT_NE(f.title.find_first_not_of("0123456789# "), std::string::npos) << f.title;
    for (const std::string& m : f.motifs) {
        EXPECT_TRUE(isMotif(m)) << m;
        EXPECT_NE(m, "blank");
    }
}

// Places and preview cards of the floor's tables, by the machine each shows.
struct shown {
    int index;
    uint32_t machine;
};
constexpr shown kPlaces[] = {{0, 8119}, {5, 8117}, {6, 8117}, {11, 8112}, {16, 8110}, {23, 8101}, {25, 8116}};
constexpr shown kCards[] = {{1, 8101},  {2, 8110},  {9, 8103},  {14, 8119},
                            {20, 8116}, {21, 8101}, {34, 8119}, {40, 8116}}; // 21-40: the closing parts

TEST_F(Floor, EveryPlaceIsItsMachinesCabinet)
{
    ASSERT_TRUE(plan->problems.empty()) << plan->problems.front();
    for (const shown& p : kPlaces)
        EXPECT_EQ(plan->places[size_t(p.index)].machineId, p.machine) << "place " << p.index;
    for (int p = 0; p < kFloorPlaces; ++p) {
        SCOPED_TRACE(p);
        const machineFace& f = plan->places[size_t(p)];
        EXPECT_EQ(f.title, (*titles)[f.machineId]);
        EXPECT_EQ(f.pack, "DRUVSlots");
        expectReadableFace(f);
    }
    // A machine with a wild shows it first: 8101's doubling wild.
    EXPECT_EQ(plan->places[23].motifs[0].rfind("wild", 0), 0u) << plan->places[23].motifs[0];
}

TEST_F(Floor, EachPreviewCardShowsTheMachineItIsPlayedFor)
{
    for (const shown& c : kCards) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(plan->cards[size_t(c.index)].machineId, c.machine);
        EXPECT_EQ(plan->cards[size_t(c.index)].title, (*titles)[c.machine]);
    }
    // The unused split 0, the generic art's closing part (41) and the generic
    // art (42), played for every other machine: no machine's, no number.
    for (int n : {0, 41, 42}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(plan->cards[size_t(n)].machineId, 0u);
        expectReadableFace(plan->cards[size_t(n)]);
        // Shown under a machine already picked: it bids the player choose nothing.
        EXPECT_EQ(plan->cards[size_t(n)].title.find("CHOOSE"), std::string::npos) << plan->cards[size_t(n)].title;
    }
}

} // namespace
