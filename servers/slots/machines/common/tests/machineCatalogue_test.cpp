// Every machine class as a client chooses it: the machine made
// is the one asked for (never the stand-in), its layout survives the wire,
// the results made in advance are as many as the machine takes, and a spin
// at the least bet keeps the money exact. The second video series also
// plays random bets through the spin driver with the money exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testSamples.h"
#include "driverKit.h"
#include "machineList.h"
#include "../../../tests/testSpin.h"
#include "spinGroups.h"
#include "video2Data.h"
#include "video2Machine.h"

namespace machineCatalogue_test_unit {

namespace {

using namespace slotstest;

class Catalogue : public ManagedDriverFixture {
protected:
    void choose(uint32_t id) { ask(id); }
    // The bankroll holds the credits as well.
    int64_t worth() const { return p->bankrollCents(); }
    // One spin; the money moved must be the pay less the charge (and a
    // jackpot hit's amount).
    void spinExactly(uint32_t id, std::vector<int32_t> words, int64_t charge)
    {
        p->setMoney({slotsServerNS::Money::cents(100000000), 1000000, p->denomination()});
        ASSERT_FALSE(p->resultQueue.empty()) << id;
        const tag_SLOTS_RESULT& next = p->resultQueue.front();
        if (id == 7003 && next.words[18] == 2 && next.words[19] == 2)
            charge = 0; // the bet given back
        int64_t before = worth();
        p->spin.nJackpot = qvMoney::Money();
        ASSERT_TRUE(p->CalcResult(words.data(), int(words.size()))) << id;
        int64_t jackpot = p->spin.bJackpotHit ? p->spin.nJackpot.inCents() : 0;
        ASSERT_GE(p->spin.nPay, 0) << id;
        ASSERT_EQ(worth(), before + (int64_t(p->spin.nPay) - charge) * p->denomination() + jackpot)
            << id << " paid " << p->spin.nPay << " charged " << charge << " words " << words[2] << " " << words[3];
    }
};

std::vector<uint32_t> classIds()
{
    std::vector<uint32_t> ids;
    for (uint32_t id = 1000; id <= 8120; ++id)
        if (findMachineClass(id))
            ids.push_back(id);
    return ids;
}

std::vector<int32_t> leastBet(uint32_t id)
{
    switch (spinGroupOf(id)) {
    case spinGroup::coins:
    case spinGroup::coinsMult:
    case spinGroup::coinsFree:
        return {110, 0, 1, 0};
    case spinGroup::multiLine:
    case spinGroup::betPerLine:
        return {110, 0, 1};
    default:
        return {110, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    }
}

TEST_F(Catalogue, EveryClassIsMadeShownAndPlayed)
{
    std::vector<uint32_t> ids = classIds();
    EXPECT_EQ(machineClassCount(), 243u);
    int played = 0;
    for (uint32_t id : ids) {
        choose(id);
        ASSERT_NE(p->machine, nullptr) << id;
        ASSERT_EQ(p->machine->machineId, id) << "the stand-in was made for " << id;
        auto* info = conn.get<tag_SLOTS_MACHINEINFO>();
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(uint16_t(info->MachineID), uint16_t(id));
        // Decoded and sent again, the layout is the same bytes.
        std::unique_ptr<std::string> again(qvEncodeMessage(info, slotsMsg::SLOTS_MACHINEINFO.wire));
        ASSERT_NE(again, nullptr) << id;
        EXPECT_EQ(*again, conn.sent[0].bytes) << id;
        size_t results = id == 2014 ? 20 : id == 7002 ? 60 : 10;
        EXPECT_EQ(conn.count(slotsMsg::SLOTS_RESULT), results) << id;
        spinExactly(id, leastBet(id), 1);
        ++played;
    }
    EXPECT_EQ(played, int(ids.size()));
}

// The client finds a button or a meter by its sprite id and keeps one
// sprite an id: a button and a number display of one layout with the same id
// make a click or a figure land on the wrong one (7002's tenth and eleventh
// meters took the SPIN and BET 1 ids, so SPIN never showed), and a picture
// of the frame under a reel's or a display's id is taken away when that one
// is made (3027's tiles 110 and 111 under its first two reels, 3038's 131
// and 135 under its bet and credit displays).
TEST_F(Catalogue, EveryButtonAndMeterHasAnIdOfItsOwn)
{
    for (uint32_t id : classIds()) {
        choose(id);
        auto* info = conn.get<tag_SLOTS_MACHINEINFO>();
        ASSERT_NE(info, nullptr) << id;
        std::map<int, std::string> owner;
        auto claim = [&](int spriteId, std::string const& what) {
            if (spriteId <= 0)
                return; // a row the machine leaves unused
            auto [at, fresh] = owner.emplace(spriteId, what);
            EXPECT_TRUE(fresh) << id << ": " << what << " has the id " << spriteId << " of " << at->second;
        };
        for (int i = 0; i < info->nButtons; ++i)
            claim(info->buttons[i].sprite.spriteId, "button " + std::to_string(i));
        for (int i = 0; i < info->nNumbers; ++i)
            claim(info->numbers[i].sprite.spriteId, "number " + std::to_string(i));
        for (int i = 0; i < info->nReels; ++i)
            claim(info->reels[i].sprite.spriteId, "reel " + std::to_string(i));
        for (int i = 0; i < info->nTexts; ++i)
            claim(info->texts[i].sprite.spriteId, "text " + std::to_string(i));
        for (int i = 0; i < info->nBars; ++i)
            claim(info->bars[i].sprite.spriteId, "meter " + std::to_string(i));
        for (int i = 0; i < info->nSprites; ++i)
            claim(info->sprites[i].spriteId, "picture " + std::to_string(i));
    }
}

bool inWindow(const int32_t* a)
{
    for (int i = 0; i < 5; ++i)
        if (a[i] < -1 || a[i] > 2)
            return false;
    return true;
}

// Random bets inside each machine's limits, with respins and picks claimed
// as a client would: the money exact and the positions in the window.
TEST_F(Catalogue, SecondSeriesPlaysRandomBetsExactly)
{
    const int spins = qvtest::sample(4000, 300);
    size_t count = 0;
    const v2Data* all = video2Data(count);
    for (size_t i = 0; i < count; ++i) {
        const v2Data& d = all[i];
        choose(d.id);
        ASSERT_EQ(p->machine->machineId, d.id);
        int features = 0; // picks claimed and respins won
        for (int s = 0; s < spins; ++s) {
            int32_t bet = 1 + int32_t(rng->fallback.rand(d.coinsPerLine));
            int32_t lineCount = 1 + int32_t(rng->fallback.rand(d.lines));
            int32_t word4 = 0;
            int64_t charge = int64_t(bet) * lineCount;
            if (!p->ledger.picks.empty())
                word4 = p->ledger.picks[rng->fallback.rand(unsigned(p->ledger.picks.size()))];
            if (p->ledger.respins > 0 && spinGroupOf(d.id) == spinGroup::videoRespin) {
                word4 = 1;
                bet = p->ledger.respinBet;
                lineCount = p->ledger.respinLines;
                charge = 0;
            }
            size_t made = conn.count(slotsMsg::SLOTS_RESULT);
            // What an earlier machine left in the globals is not this one's.
            std::fill(std::begin(p->spin.posSpecial), std::end(p->spin.posSpecial), -1);
            std::fill(std::begin(p->spin.posSpecial2), std::end(p->spin.posSpecial2), -1);
            spinExactly(d.id, {110, 0, bet, lineCount, word4, 0, 0, 0, 0, 0}, charge);
            // A spin that ran respins made a result for each of them.
            features += (word4 != 0) + (conn.count(slotsMsg::SLOTS_RESULT) > made + 1);
            const windowRowArrays rows = rowArraysOf(*p->machine);
            if (rows.special) {
                ASSERT_TRUE(inWindow(p->spin.posSpecial)) << d.id;
            }
            if (rows.special2) {
                ASSERT_TRUE(inWindow(p->spin.posSpecial2)) << d.id;
            }
            // 8005's respins report their pays per symbol group instead.
            bool perLine = !(d.id == 8005 && word4 != 0);
            for (int l = lineCount; perLine && l < 15 && d.lines <= 15; ++l)
                ASSERT_EQ(p->spin.g_linewon[l], 0) << d.id << " line " << l;
        }
        if (d.id == 4002 || d.id == 4003 || d.id == 4004 || d.id == 4012) {
            EXPECT_GT(features, 0) << d.id;
        }
    }
}

} // namespace

namespace {

// Coins a line are bounded by what the layout offers, lines by the
// machine's lines: anything else is refused before the machine runs.
TEST_F(Catalogue, SecondSeriesBetsOutsideTheLayoutAreRefused)
{
    struct Case {
        uint32_t id;
        int32_t bet, lineCount;
    } cases[] = {{4005, 4, 9}, {4006, 9, 3}, {4013, 6, 9}, {4003, 1, 16}, {4001, 1, 10}, {4012, 0, 9}, {4024, 5, -1}};
    for (const Case& c : cases) {
        choose(c.id);
        expectRefused({110, 0, c.bet, c.lineCount, 0}, std::to_string(c.id));
    }
}

} // namespace

} // namespace machineCatalogue_test_unit
