// Second-series machines from their data; the window of normal spins and
// of respins.
#include "video2Machine.h"

#include <algorithm>
#include <stdexcept>

#include "spinContext.h"

namespace QV_SERVER_NS {

namespace {

const v2Data& dataOf(uint32_t id)
{
    const v2Data* d = findVideo2Data(id);
    if (!d)
        throw std::logic_error("no embedded data for a second-series machine");
    return *d;
}

} // namespace

video2Machine::video2Machine(uint32_t id) : d(dataOf(id))
{
    machineId = d.id;
    reelStrips = d.strips;
    reelCount = uint16_t(d.reels);
    reelNodeCounts = d.nodes;
    reelCapacity = d.stride;
    maxCoins = d.maxBet;
    // The driver refuses a bet a line above what the layout offers.
    coinsPerLine = d.coinsPerLine;
    payLines = d.lines;
    steerTable = d.steer;
    steerRows = d.steerRows;
    payTable = d.entries;
    payEntries = d.entryCount;
    symbolMask = d.symbolMask;
    respinReels = d.respinStrips;
    initCheatInfo();
}

void video2Machine::CalcResult(SpinContext& spin, tag_SLOTS_RESULT* result)
{
    if (!result)
        return;
    fillVideoWindow(spin, *this, *result);
    evaluate(spin, *result);
}

windowRowArrays rowArraysOf(const SlotsMachine& m)
{
    const auto* v2 = dynamic_cast<const video2Machine*>(&m);
    return v2 ? v2->rowArrays() : windowRowArrays{};
}

const v2Table& video2Machine::table(const char* name) const
{
    static const v2Table kEmpty{"", nullptr, 0, 6, -1, -1};
    const v2Table* t = findV2Table(d, name);
    return t ? *t : kEmpty;
}

void video2Machine::fillRespinWindow(SpinContext& spin, const tag_SLOTS_RESULT& result) const
{
    if (!respinReels) {
        fillVideoWindow(spin, *this, result);
        return;
    }
    for (int r = 0; r < d.reels; ++r) {
        int32_t n = d.nodes[r];
        auto at = [&](int pos) {
            int32_t q = n > 0 ? pos % n : 0;
            if (q < 0)
                q += n;
            return int32_t(respinReels[size_t(r) * size_t(d.stride) + size_t(q)].symbol);
        };
        int stop = result.stops[r];
        spin.RR[r] = at(stop);
        spin.RR[kV2Reels + r] = at(stop - 1);
        spin.RR[2 * kV2Reels + r] = at(stop + 1);
    }
}

} // namespace QV_SERVER_NS

#include "sevens.h"
#include "skovinMachine.h"
#include "v2LineEngines.h"

namespace QV_SERVER_NS {

namespace {
// A first table of five masks and three pays is paid by coin count.
constexpr int32_t kColumnRowWords = 8;
} // namespace

int32_t linePartPay(const v2Data& d, const uint32_t* sym, int32_t bet)
{
    const v2Table* t = findV2Table(d, "payt");
    if (!t)
        t = findV2Table(d, "paytable");
    if (!t)
        t = findV2Table(d, "PAYTABLE");
    if (!t)
        return 0;
    // 8011 spells both directions out and reads its normal spins' rows
    // left to right only.
    if (d.id == 8011) {
        v2Table normal = *t;
        normal.count = std::min(normal.count, 66);
        const v2Row* row = firstMatchRow(normal, sym);
        return row ? row->pay * bet : 0;
    }
    // 8005's feature row pays in place of a run of one or two.
    if (d.id == 8005) {
        int32_t code = 0;
        return skovinRowPay(*t, sym, false, code) * bet;
    }
    // The line-pay machines that match from reel 1 only.
    auto leftOnly = [](uint32_t id) {
        return (id >= 8016 && id <= 8018) || id == 8020 || id == 8021 || id == 8024 || id == 8028 || id == 8029 ||
               (id >= 8111 && id <= 8120);
    };
    if (d.id >= 8006 && !leftOnly(d.id)) {
        int32_t code = 0;
        const v2Row* row = twoWayRow(*t, sym, code);
        return row ? row->pay * bet : 0;
    }
    const v2Row* row = firstMatchRow(*t, sym);
    if (row)
        return t->words == kColumnRowWords ? columnPay(*row, bet) : row->pay * bet;
    // Tables a line falls through to when the first pays nothing.
    for (const char* next : {"payt7", "paytb", "payt_blimt"}) {
        if (const v2Table* n = findV2Table(d, next))
            if ((row = firstMatchRow(*n, sym)))
                return row->pay * bet;
    }
    return 0;
}

} // namespace QV_SERVER_NS
