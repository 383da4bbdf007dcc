/*
 * Works out a video machine's return in two parts: the line pays exactly, by running every symbol
 * combination through the machine's line rule, and everything else by seeded spins. The two are
 * added, except for machines played through a SlotsPlayer, where the spins give the whole return
 * and the line part is taken off to leave the rest. videoBand runs this over choices, bets and
 * line counts, and videoJson writes its rows as text. Exact line figures are kept in a static map
 * for the life of the process, so a band works each out only once.
 */
#include "videoMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>

#include "machineFactory.h"
#include "rowJson.h"
#include "slotsPlayer.h"
#include "srvContext.h"
#include "slotsRandom.h"
#include "spinContext.h"
#include "spinTally.h"
#include "stopChances.h"
#include "video1ScriptTables.h"
#include "videoData.h"
#include "videoFamily.h"

namespace slotmath {

using namespace QV_SERVER_NS;

namespace {

using distribution = std::vector<std::pair<uint32_t, long double>>;

// The symbols a row of the window shows on one reel: the stop drawn by the
// stored cumulative column, the row `offset` nodes from it (-1 above, +1
// below), around the strip.
distribution rowDistribution(const ReelNode* strips, int stride, int nodes, int reel, int offset)
{
    std::map<uint32_t, long double> p;
    const ReelNode* r = strips + size_t(reel) * size_t(stride);
    const long double total = nodes > 0 ? r[nodes - 1].cumWeight : 0;
    int32_t reached = 0;
    for (int i = 0; i < nodes && total > 0; ++i) {
        // A node's chance is the rise of the column at it, cut at the last entry so the shares add
        // up to 1. A column of 3, 3, 10 gives the first node 0.3, skips the second, which has no
        // rise, and gives the third 0.7.
        const int32_t top = std::min<int32_t>(r[i].cumWeight, r[nodes - 1].cumWeight);
        if (top <= reached)
            continue;
        // The stop at i is what is drawn, but the symbol credited is the one offset nodes away.
        // Adding nodes before the second remainder keeps the index from going negative: on 20
        // nodes, stop 0 with offset -1 reads node 19.
        p[r[((i + offset) % nodes + nodes) % nodes].symbol] += (top - reached) / total;
        reached = top;
    }
    return {p.begin(), p.end()};
}

bool evenStrips(const ReelNode* strips, int stride, const int32_t* nodes, int reels)
{
    // A column counting 1, 2, 3 and so on gives each stop the same chance. Reading one node up or
    // down then only renumbers the stops, so the symbol shares of all three rows are equal.
    for (int reel = 0; reel < reels; ++reel)
        for (int i = 0; i < nodes[reel]; ++i)
            if (strips[size_t(reel) * size_t(stride) + size_t(i)].cumWeight != i + 1)
                return false;
    return true;
}

using rowShape = std::array<int8_t, kVideoReels>;

// The row each reel of each line reads (0 the stop, 1 above, 2 below): the
// class's line set, or the machine's own.
std::vector<rowShape> lineRows(uint32_t id, const videoClass& c)
{
    std::vector<rowShape> out;
    auto add = [&](const int8_t* rows, int width, int count) {
        // Lines past the class's line count are dropped. Reels past width keep row 0, which does
        // no harm because linesReturn gives a reel the machine lacks a single certain symbol.
        for (int l = 0; l < count && int(out.size()) < c.lines; ++l) {
            rowShape s{};
            for (int r = 0; r < width && r < kVideoReels; ++r)
                s[size_t(r)] = rows[l * width + r];
            out.push_back(s);
        }
    };
    // The sources are tried in order: the class's shape, then the machine's own line table, then
    // its "lineconfig" values. The first one found is used alone.
    if (const lineShape* shapes = videoLineShapes(c.shape)) {
        add(&shapes[0][0], kVideoReels, 9);
        return out;
    }
    const video1Source* v = findVideo1Source(id);
    if (!v || !v->tables)
        return out;
    const video1SourceTables t = v->tables();
    if (t.ownLines) {
        add(&t.ownLines[0][0], kVideoReels, t.ownLineCount);
        return out;
    }
    for (int i = 0; i < t.valueCount; ++i)
        if (std::string(t.values[i].name) == "lineconfig" && c.reels > 0) {
            std::vector<int8_t> rows(t.values[i].values, t.values[i].values + t.values[i].count);
            // The values are one flat list, c.reels to a line. The whole-number division leaves
            // out an incomplete last line: 17 values on 5 reels make 3 lines.
            add(rows.data(), c.reels, int(rows.size()) / c.reels);
        }
    return out;
}

long double linesReturn(const videoMachineEntry& e, const videoClass& c, const ReelNode* strips, int stride,
                        const int32_t* nodes, const std::vector<rowShape>& shapes)
{
    // Lines that read the same rows have the same return, so each shape is enumerated once and its
    // sum reused, while a repeated shape still counts once per line in the average.
    std::map<rowShape, long double> known;
    long double sum = 0;
    for (const rowShape& shape : shapes) {
        auto it = known.find(shape);
        if (it == known.end()) {
            distribution d[kVideoReels];
            for (int r = 0; r < kVideoReels; ++r) {
                const int offset = shape[size_t(r)] == 1 ? -1 : shape[size_t(r)] == 2 ? 1 : 0;
                // A missing reel shows symbol 0 with chance 1, so the five nested loops also serve
                // machines with fewer reels without changing any weight.
                d[r] = r < c.reels ? rowDistribution(strips, stride, nodes[r], r, offset) : distribution{{0u, 1.0L}};
            }
            SpinContext asked;
            long double lineSum = 0;
            uint32_t s[kVideoReels];
            for (const auto& [s0, p0] : d[0])
                for (const auto& [s1, p1] : d[1])
                    for (const auto& [s2, p2] : d[2])
                        for (const auto& [s3, p3] : d[3])
                            for (const auto& [s4, p4] : d[4]) {
                                s[0] = s0, s[1] = s1, s[2] = s2, s[3] = s3, s[4] = s4;
                                int32_t pay = e.linePay(asked, s);
                                // The reels stop independently, so a combination's chance is the
                                // product of its shares. A pay of 50 at shares 0.1, 0.1, 0.2, 1
                                // and 1 adds 0.1 to the line's return.
                                if (pay)
                                    lineSum += pay * p0 * p1 * p2 * p3 * p4;
                            }
            it = known.emplace(shape, lineSum).first;
        }
        sum += it->second;
    }
    return shapes.empty() ? 0 : sum / static_cast<long double>(shapes.size());
}

const videoStripSet* choiceStrips(uint32_t id, int choice)
{
    // 7003's choice is the strip set the client switched in.
    const videoData* d = id == 7003 && choice == 1 ? findVideoData(id) : nullptr;
    return d ? findVideoStrips(*d, "respin") : nullptr;
}

} // namespace

long double videoLineReturn(uint32_t id, int lineCount, int choice)
{
    const videoMachineEntry* e = findVideoMachine(id);
    const videoClass* c = findVideoClass(id);
    videoTables t = mainVideoTables(id);
    if (!e || !e->linePay || !c || !t.strips)
        return -1;
    const ReelNode* strips = t.strips;
    int stride = c->stride;
    const int32_t* nodes = c->nodes;
    // Nodes, stride and counts have to change together: a node is found at reel times stride, so
    // the stride of one set would misread the strips of another.
    if (const videoStripSet* set = choiceStrips(id, choice)) {
        strips = set->nodes;
        stride = set->stride;
        nodes = set->counts;
    }
    // On strips of even weights every row shows what the stop does: the
    // stop row alone gives every line's figure.
    std::vector<rowShape> shapes(1, rowShape{});
    if (!evenStrips(strips, stride, nodes, c->reels)) {
        shapes = lineRows(id, *c);
        if (shapes.empty())
            return -1;
        // Only uneven strips make the line count matter, as the lines then differ. A count of 0,
        // or one above the lines there are, averages them all.
        if (lineCount > 0 && lineCount < int(shapes.size()))
            shapes.resize(size_t(lineCount));
    }
    return linesReturn(*e, *c, strips, stride, nodes, shapes);
}

namespace {

// A band asks for the same line return once per line count, bet and choice;
// it depends on the machine alone (the line rule sees only the symbols it is
// given), so it is worked out once per machine.
double lineReturnOnce(uint32_t id, int lineCount, int choice)
{
    static std::map<std::tuple<uint32_t, int, int>, double> known;
    // The line count is in the key because uneven strips average over the first lines only, and
    // the choice because it can switch 7003's strips.
    const auto key = std::make_tuple(id, lineCount, choice);
    auto it = known.find(key);
    if (it == known.end())
        it = known.emplace(key, double(videoLineReturn(id, lineCount, choice))).first;
    return it->second;
}

} // namespace

std::vector<int> videoChoices(uint32_t id)
{
    if (id == 3002 || id == 3009 || id == 2045 || id == 2047)
        return {0, 2, 4};
    if (id == 3004)
        return {1, 2, 3};
    if (id == 7003)
        return {0, 1}; // the strip set
    return {};
}

std::vector<int> videoReelChoices(uint32_t id)
{
    // Reel choices are found by exclusion: an id added to videoChoices counts as a reel choice
    // unless it is also ruled out here.
    return id == 3004 || id == 7003 ? std::vector<int>{} : videoChoices(id);
}

namespace {

// The request word that carries the choice, as the spin driver stores it.
void setChoice(SpinContext& spin, uint32_t id, int choice)
{
    if (choice < 0)
        return;
    if (id == 3004)
        spin.selectedP = choice;
    else
        spin.spinbtn = choice;
}

} // namespace

bool videoPlaysThroughDriver(uint32_t id)
{
    return id == 3012 || id == 3015 || id == 3017 || id == 7001 || id == 7002 || id == 7003;
}

namespace {

videoFigures simulateThroughDriver(videoFigures f, uint64_t spins, uint32_t seed, bool withSteered)
{
    // The caller must have filled id, lines, betpl, choice and lineRtp in f already; they are read
    // here and returned along with the simulated figures.
    frameworkRandom gen(seed);
    randomSwap swap(&gen);
    const long double stake = static_cast<long double>(f.betpl) * f.lines;
    spinTally total[2];
    // The plain pass comes first and the steered one draws on from the same generator, so asking
    // for steered figures does not change the plain ones.
    for (int steer = 0; steer < (withSteered ? 2 : 1); ++steer) {
        srvContext ctx;
        auto p = std::make_unique<SlotsPlayer>(ctx.users, "slotmath", "slotmath", nullptr, 0, nullptr, nullptr, nullptr,
                                               false, nullptr, 0);
        p->bHighPay = steer;
        p->setMachine(f.id);
        if (p->machine && f.id == 7003 && f.choice >= 0)
            p->machine->ReloadReelStrip(f.choice);
        p->refillResults(10);
        for (uint64_t i = 0; i < spins; ++i) {
            // The balance is set afresh before each spin, so losses cannot run it down over a long
            // run.
            p->setMoney({slotsServerNS::Money::cents(1000000000), 100000000, p->denomination()});
            int32_t words[10] = {110, 0, f.betpl, f.lines, f.choice < 0 ? 0 : f.choice, 0, 0, 0, 0, 0};
            p->CalcResult(words, 10);
            f.jackpots += p->spin.bJackpotHit != 0 && !steer;
            total[steer].add(p->spin.nPay / stake, p->spin.nPay > 0);
        }
    }
    f.rtp = total[0].mean(spins);
    f.rtpError = total[0].error(spins);
    f.hit = total[0].hitShare(spins);
    // The spins give the whole return here, so the rest is what remains after the exact line part.
    // That part has no sampling error, so the rest's error is the whole's. In a short run the rest
    // can come out below zero.
    f.rest = f.rtp - f.lineRtp;
    f.restError = f.rtpError;
    if (withSteered) {
        f.rtpSteered = total[1].mean(spins);
        f.rtpSteeredError = total[1].error(spins);
        f.hitSteered = total[1].hitShare(spins);
    }
    return f;
}

} // namespace

videoFigures simulateVideo(uint32_t id, int lineCount, int bet, uint64_t spins, uint32_t seed, int choice,
                           bool withSteered)
{
    // Progressive hits and the machine's leaving save start times: into a
    // folder of the run's own, made before the machine so it outlives it.
    privateDataDir data;
    videoFigures f;
    f.lines = lineCount;
    f.betpl = bet;
    f.choice = choice;
    std::unique_ptr<SlotsMachine> m = machineFactory::create(id);
    // A refused request returns with spins still 0, which videoJson checks before dividing. The
    // checks on lines and bet also keep the stake from being zero.
    if (!m || m->machineId != id || spins == 0 || lineCount < 1 || bet < 1)
        return f;
    f.spins = spins;
    f.lineRtp = lineReturnOnce(id, lineCount, choice);
    f.id = id;
    if (videoPlaysThroughDriver(id)) {
        m.reset();
        return simulateThroughDriver(f, spins, seed, withSteered);
    }
    frameworkRandom gen(seed);
    randomSwap swap(&gen);
    const long double stake = static_cast<long double>(bet) * lineCount;
    int c1 = 0, c2 = 0, c3 = 0, n = 0;
    spinTally rest, steered, linePart;
    SpinContext spin;
    for (int steer = 0; steer < (withSteered ? 2 : 1); ++steer) {
        for (uint64_t i = 0; i < spins; ++i) {
            auto result = m->MakeResultItem(serverRandom(), steer == 1, c1, c2, c3, n);
            spin.betpl = bet;
            spin.lines = lineCount;
            setChoice(spin, id, choice);
            spin.nPay = spin.bHighestPay = spin.bJackpotHit = 0;
            m->CalcResult(spin, result.get());
            // Steered spins are tallied whole, since the exact line return holds for plain stops
            // only.
            if (steer) {
                steered.add(spin.nPay / stake, spin.nPay > 0);
                continue;
            }
            f.jackpots += spin.bJackpotHit != 0;
            int64_t linePays = 0;
            for (int32_t w : spin.g_linewon)
                linePays += w;
            // Only what the lines did not pay goes into the rest: at stake 20, a pay of 60 with 40
            // from lines adds 1 here and 2 to linePart. The hit flag looks at the whole pay, so a
            // spin won by lines alone still counts as a hit.
            rest.add((spin.nPay - linePays) / stake, spin.nPay > 0);
            linePart.add(linePays / stake);
        }
    }
    f.rest = rest.mean(spins);
    f.restError = rest.error(spins);
    // The exact line return stands in for the simulated one, so only the rest adds sampling error.
    // The simulated line part is kept beside it and should come close to lineRtp over many spins.
    f.rtp = f.lineRtp + f.rest;
    f.rtpError = f.restError;
    f.hit = rest.hitShare(spins);
    f.lineSimulated = linePart.mean(spins);
    f.lineSimulatedError = linePart.error(spins);
    if (withSteered) {
        f.rtpSteered = steered.mean(spins);
        f.rtpSteeredError = steered.error(spins);
        f.hitSteered = steered.hitShare(spins);
    }
    return f;
}

std::vector<videoFigures> videoBand(uint32_t id, uint64_t spins, uint32_t seed)
{
    std::vector<videoFigures> out;
    const videoClass* c = findVideoClass(id);
    if (!c)
        return out;
    // The most coins a line is the top bet spread over all lines: 45 over 9 lines gives 5.
    int perLineMax = c->maxBet / std::max<int>(c->lines, 1);
    std::vector<int> choices = videoChoices(id);
    if (choices.empty())
        choices.push_back(-1);
    for (int choice : choices)
        for (int bet : {1, perLineMax}) {
            // Each line count has its own seed, but the same seeds serve every bet and choice.
            // Changing this changes the simulated figures the reference test compares.
            for (int l = 1; l <= c->lines; ++l)
                out.push_back(simulateVideo(id, l, bet, spins, seed + uint32_t(l), choice));
            // With a maximum of one coin, the second bet would only repeat the rows just made.
            if (perLineMax == 1)
                break;
        }
    return out;
}

std::string videoJson(uint32_t id, const std::vector<videoFigures>& rows)
{
    std::string s = "{\"machine\": " + std::to_string(id) + ", \"by_bet\": [";
    for (size_t i = 0; i < rows.size(); ++i) {
        const videoFigures& f = rows[i];
        rowFigures r;
        // The reference test compares this text character by character, so a change of format,
        // field order or spacing calls for a new reference file even when the math stays the same.
        r.format = "%.9Lg";
        r.bet = static_cast<long long>(f.lines) * f.betpl;
        r.lines = f.lines;
        r.betpl = f.betpl;
        r.rtp = f.rtp;
        r.hit = f.hit;
        r.rtpSteered = f.rtpSteered;
        r.hitSteered = f.hitSteered;
        r.jackpotHit = f.spins ? static_cast<long double>(f.jackpots) / f.spins : 0;
        r.simulated = true;
        r.spins = f.spins;
        std::string own = ", \"choice\": " + std::to_string(f.choice) + ", \"line_rtp\": " + figureJson(r, f.lineRtp) +
                          ", \"rtp_se\": " + figureJson(r, f.rtpError) +
                          ", \"rtp_steered_se\": " + figureJson(r, f.rtpSteeredError) +
                          ", \"jackpots\": " + std::to_string(f.jackpots);
        s += (i ? ", " : "") + rowJson(r, own);
    }
    return s + "]}";
}

} // namespace slotmath
