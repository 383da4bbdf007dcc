#include "gateSteering.h"

#include <algorithm>

#include "machineRun.h"

namespace scriptdesk {

namespace srv = QV_SERVER_NS;

namespace {

// The steering's bounds: one in 15,000 the top tier; else one in 1,500
// tier 2, one in 45 tier 3; then, always drawn, one in 6 tier 4, which
// wins over the others. Tiers 2-4 draw a row of 33.
constexpr unsigned int kTopDraw = 15000, kSecondDraw = 1500, kThirdDraw = 45, kFourthDraw = 6, kRowDraw = 33;

int tierOfRow(int row)
{
    return row == 0 ? 1 : row <= 33 ? 2 : row <= 66 ? 3 : 4;
}

// Where a pay entry stands in the steering's draws: its tier (the first
// entry of the top payout alone is tier 1) and its place among the
// entries that tier walks.
struct EntryPlace {
    int tier = 0;
    unsigned int place = 0;
};

EntryPlace placeOf(srv::SlotsMachine const& m, int entry)
{
    auto const& e = m.payTable;
    EntryPlace at;
    bool firstTop = e[entry].payout == m.topPayout;
    for (int i = 0; i < entry && firstTop; ++i)
        firstTop = e[i].payout != m.topPayout;
    if (firstTop) {
        at.tier = 1;
        return at;
    }
    at.tier = srv::SlotsMachine::getCheatLevel(e[entry].payout);
    for (int i = 0; i < entry; ++i)
        at.place += srv::SlotsMachine::getCheatLevel(e[i].payout) == at.tier;
    return at;
}

} // namespace

SteeredRun::SteeredRun(int asked, int payEntries) : entries(std::max(payEntries, 0))
{
    constexpr int kRows = 100;
    asked = std::max(asked, 0);
    results = entries == 0 ? std::min(asked, kRows) : asked >= kRows ? std::max(asked, entries) : asked;
}

void SteeredRun::aim(MachineRun& run, ServerSide& replay, int n) const
{
    if (entries > 0) {
        run.steerToEntry(target(n));
        replay.steerToEntry(target(n));
    } else {
        run.steer(target(n));
        replay.steer(target(n));
    }
}

std::string SteeredRun::what(int n) const
{
    return (entries > 0 ? " (steered to pay entry " : " (steered row ") + std::to_string(target(n)) + ")";
}

int steeringEntries(srv::SlotsMachine const& m)
{
    return m.steerRows < 1 && m.payEntries > 0 && m.payTable ? m.payEntries : 0;
}

void SteeringRandom::aimAtRow(int row)
{
    stop();
    if (row < 0)
        return;
    int tier = tierOfRow(row);
    unsigned int inTier = unsigned(tier == 2 ? row - 1 : tier == 3 ? row - 34 : tier == 4 ? row - 67 : 0);
    first = tier == 1 ? 0 : 1;
    if (tier > 1)
        answers.push_back({kSecondDraw, tier == 2 ? 0u : 1u});
    if (tier == 2)
        answers.push_back({kRowDraw, inTier});
    if (tier > 2)
        answers.push_back({kThirdDraw, tier == 3 ? 0u : 1u});
    if (tier == 3)
        answers.push_back({kRowDraw, inTier});
    answers.push_back({kFourthDraw, tier == 4 ? 0u : 1u});
    if (tier == 4)
        answers.push_back({kRowDraw, inTier});
    aimed = true;
}

void SteeringRandom::aimAtEntry(srv::SlotsMachine const& m, int entry)
{
    stop();
    if (entry < 0 || entry >= steeringEntries(m))
        return;
    EntryPlace at = placeOf(m, entry);
    static constexpr int kFirstRowOfTier[] = {0, 1, 34, 67};
    aimAtRow(kFirstRowOfTier[at.tier - 1]);
    // The tier's count bounds the place drawn. The last entry the tier of
    // the top payout walks lies past that count, so no draw of a running
    // server shows it; the gate answers its place all the same, since the
    // combination is one the reels can stop on.
    answers.push_back({unsigned(m.tierCounts[at.tier - 1]), at.place});
}

void SteeringRandom::stop()
{
    answers.clear();
    aimed = armed = false;
    next = 0;
}

unsigned int SteeringRandom::rand(unsigned int n)
{
    if (aimed && !armed && n == kTopDraw) {
        armed = !answers.empty();
        next = 0;
        return first;
    }
    if (!armed)
        return plain.rand(n);
    // Another draw than the steering's next (a reel whose weights add up
    // to the first bound, say): not the steering, so the plain generator.
    if (answers[next].bound != n) {
        armed = false;
        return plain.rand(n);
    }
    unsigned int a = answers[next++].answer;
    armed = next < answers.size();
    return a;
}

} // namespace scriptdesk
