// slotmath: the return of the classic and video machines.
//   slotmath rtp MACHINE_ID [--played N] [--spins N] [--seed S] [--json]
//   slotmath rtp MACHINE_ID [--betpl B] [--lines L] [--spins N] [--seed S] [--json]   (second series)
//   slotmath rtp --all [--spins N] [--json]
//   slotmath sim MACHINE_ID --spins N [--seed S] [--played P] [--json]
//   slotmath sim MACHINE_ID --spins N [--seed S] --check                     (second series)
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driverCheck.h"
#include "machineFactory.h"
#include "sharedPayMachine.h"
#include "sharedPayMath.h"
#include "slotmathCore.h"
#include "stopChances.h"
#include "video2Machine.h"
#include "video2Math.h"
#include "videoFamily.h"
#include "videoMath.h"

namespace {

using namespace slotmath;

int usage()
{
    std::fprintf(stderr,
                 "usage: slotmath rtp MACHINE_ID [--played N] [--spins N] [--seed S] [--json]\n"
                 "       slotmath rtp MACHINE_ID [--betpl B] [--lines L] [--spins N] [--seed S] [--json]\n"
                 "       slotmath rtp --all [--spins N] [--json]\n"
                 "       slotmath sim MACHINE_ID --spins N [--seed S] [--played P] [--json]\n"
                 "       slotmath sim MACHINE_ID --spins N [--seed S] --check\n");
    return 2;
}

bool number(const char* text, long long lo, long long hi, long long& out)
{
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || errno || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

struct options {
    std::string command;
    long long id = 0, played = 0, spins = 0, seed = 1, betpl = 0, lines = 0;
    bool all = false, json = false, haveId = false, check = false;
};

bool parse(int argc, char** argv, options& o)
{
    if (argc < 2)
        return false;
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const char* a = argv[i];
        bool more = i + 1 < argc;
        if (!std::strcmp(a, "--json"))
            o.json = true;
        else if (!std::strcmp(a, "--all"))
            o.all = true;
        else if (!std::strcmp(a, "--check"))
            o.check = true;
        else if (!std::strcmp(a, "--played") && more) {
            if (!number(argv[++i], 1, 1000, o.played))
                return false;
        } else if (!std::strcmp(a, "--betpl") && more) {
            if (!number(argv[++i], 1, 1000, o.betpl))
                return false;
        } else if (!std::strcmp(a, "--lines") && more) {
            if (!number(argv[++i], 1, 1000, o.lines))
                return false;
        } else if (!std::strcmp(a, "--spins") && more) {
            if (!number(argv[++i], 1, 1000000000000LL, o.spins))
                return false;
        } else if (!std::strcmp(a, "--seed") && more) {
            if (!number(argv[++i], 1, 2147483646, o.seed))
                return false;
        } else if (!o.haveId && number(a, 1, 0xFFFFFFFFLL, o.id))
            o.haveId = true;
        else
            return false;
    }
    return true;
}

void printRtp(const classicDesign& d, const std::vector<playedFigures>& rows)
{
    std::printf("machine %u (max played %d)\n%-7s %-16s %-16s %-16s %-16s\n", d.id, maxPlayed(d), "played", "rtp",
                "hit", "rtp_steered", "hit_steered");
    for (const playedFigures& f : rows)
        std::printf("%-7d %-16.12Lf %-16.12Lf %-16.12Lf %-16.12Lf\n", f.played, f.rtp, f.hit, f.rtpSteered,
                    f.hitSteered);
}

void printShared(uint32_t id, const std::vector<sharedFigures>& rows)
{
    std::printf("machine %u\n%-7s %-6s %-16s %-16s %-16s %-16s %-16s\n", id, "bet", "lines", "rtp", "hit",
                "jackpot_hit", "rtp_steered", "hit_steered");
    for (const sharedFigures& f : rows)
        std::printf("%-7d %-6d %-16.12Lf %-16.12Lf %-16.12Lf %-16.12Lf %-16.12Lf\n", f.bet.word2, f.bet.lines, f.rtp,
                    f.hit, f.jackpotHit, f.rtpSteered, f.hitSteered);
}

// The shared-pay machines the server plays, in id order.
std::vector<uint32_t> sharedIds()
{
    std::vector<uint32_t> ids;
    size_t count = 0;
    const QV_SERVER_NS::sharedPayClass* all = QV_SERVER_NS::sharedPayClasses(count);
    for (size_t i = 0; i < count; ++i)
        if (all[i].payout && QV_SERVER_NS::findSharedPayData(all[i].id))
            ids.push_back(all[i].id);
    return ids;
}

int runSharedRtp(uint32_t id, bool json, bool& first)
{
    auto rows = sharedExactFigures(id);
    if (rows.empty())
        return 1;
    if (json)
        std::printf("%s%s", first ? "" : ",\n", sharedFiguresJson(id, rows).c_str());
    else
        printShared(id, rows);
    first = false;
    return 0;
}

// Video machines: every line count at one and at the most coins a line; the
// line part exact, scatters and features simulated (200,000 spins each
// unless --spins says otherwise).
constexpr long long kVideoSpins = 200000;

void printVideo(uint32_t id, const std::vector<videoFigures>& rows, bool json, bool first)
{
    if (json) {
        std::printf("%s%s", first ? "" : ",\n", videoJson(id, rows).c_str());
        return;
    }
    std::printf("machine %u (video; line return exact, the rest simulated)\n%-6s %-6s %-6s %-10s %-10s %-10s %-10s\n",
                id, "choice", "lines", "betpl", "line_rtp", "rtp", "rtp_se", "steered");
    for (const videoFigures& f : rows)
        std::printf("%-6d %-6d %-6d %-10.6f %-10.6f %-10.6f %-10.6f\n", f.choice, f.lines, f.betpl, f.lineRtp, f.rtp,
                    f.rtpError, f.rtpSteered);
}

int runVideo(const options& o, bool first)
{
    uint64_t spins = uint64_t(o.spins > 0 ? o.spins : kVideoSpins);
    printVideo(uint32_t(o.id), videoBand(uint32_t(o.id), spins, uint32_t(o.seed)), o.json, first);
    return 0;
}

// The second-series machines report per coins-per-line value.
std::string runVideo2(const QV_SERVER_NS::v2Data& d, const options& o)
{
    return video2Report(d, int(o.betpl), int(o.lines), uint64_t(o.spins > 0 ? o.spins : kVideoSpins),
                        uint32_t(o.seed), o.json);
}

// Any machine of the video registry, by the report of its series.
int runAnyVideo(const options& o, bool first)
{
    const QV_SERVER_NS::videoMachineEntry* e = QV_SERVER_NS::findVideoMachine(uint32_t(o.id));
    if (!e)
        return 1;
    if (e->series == QV_SERVER_NS::videoSeries::first)
        return runVideo(o, first);
    const QV_SERVER_NS::v2Data* d = QV_SERVER_NS::findVideo2Data(e->id);
    if (!d)
        return 1;
    if (o.betpl > d->coinsPerLine || o.lines > d->lines) {
        std::fprintf(stderr, "slotmath: machine %lld takes at most %d coins a line on %d lines\n", o.id,
                     d->coinsPerLine, d->lines);
        return 1;
    }
    std::printf("%s%s", o.json && !first ? ",\n" : "", runVideo2(*d, o).c_str());
    if (!o.json)
        std::printf("\n");
    return 0;
}

int runRtp(const options& o)
{
    if (o.all == o.haveId)
        return usage();
    if (o.haveId && QV_SERVER_NS::findVideoMachine(uint32_t(o.id))) {
        int rc = runAnyVideo(o, true);
        if (rc == 0 && o.json)
            std::printf("\n");
        return rc;
    }
    size_t count = 0;
    const classicDesign* const* all = QV_SERVER_NS::classicDesigns(count);
    if (o.all) {
        if (o.json)
            std::printf("[");
        for (size_t i = 0; i < count; ++i) {
            auto rows = exactFigures(*all[i]);
            if (o.json)
                std::printf("%s%s", i ? ",\n" : "", figuresJson(*all[i], rows).c_str());
            else
                printRtp(*all[i], rows);
        }
        bool first = count == 0;
        for (uint32_t id : sharedIds())
            runSharedRtp(id, o.json, first);
        uint32_t ids[256];
        size_t n = std::min<size_t>(QV_SERVER_NS::videoMachineIds(ids, 256), 256);
        for (size_t i = 0; i < n; ++i) {
            options one = o;
            one.id = ids[i];
            runAnyVideo(one, first);
            first = false;
        }
        if (o.json)
            std::printf("]\n");
        return 0;
    }
    const classicDesign* d = QV_SERVER_NS::findClassicDesign(uint32_t(o.id));
    if (!d && !o.played) {
        bool first = true;
        if (runSharedRtp(uint32_t(o.id), o.json, first) == 0) {
            if (o.json)
                std::printf("\n");
            return 0;
        }
    }
    if (!d) {
        std::fprintf(stderr, "slotmath: no machine %lld\n", o.id);
        return 1;
    }
    if (o.played > maxPlayed(*d)) {
        std::fprintf(stderr, "slotmath: machine %lld takes at most %d\n", o.id, maxPlayed(*d));
        return 1;
    }
    auto rows = exactFigures(*d, int(o.played));
    if (o.json)
        std::printf("%s\n", figuresJson(*d, rows).c_str());
    else
        printRtp(*d, rows);
    return 0;
}

// Exit status of a machine the factory does not offer (yet): a test runner
// counts it as skipped.
constexpr int kNotOffered = 77;

// A second-series machine through the spin driver, the money checked after
// every spin.
int runCheck(const options& o)
{
    const QV_SERVER_NS::videoMachineEntry* e = QV_SERVER_NS::findVideoMachine(uint32_t(o.id));
    if (e && e->series != QV_SERVER_NS::videoSeries::second) {
        std::fprintf(stderr, "slotmath: --check plays the second video series only\n");
        return 1;
    }
    driverCheckReport r;
    if (e)
        r = checkThroughDriver(uint32_t(o.id), uint64_t(o.spins), uint32_t(o.seed));
    if (!r.offered) {
        std::printf("machine %lld: no second-series machine of that id is offered\n", o.id);
        return kNotOffered;
    }
    if (!r.fault.empty()) {
        std::fprintf(stderr, "machine %lld: %s\n", o.id, r.fault.c_str());
        return 1;
    }
    std::printf("machine %lld: %llu spins through the driver, %llu refused, %llu owed respins taken, %llu steered; "
                "money exact\n",
                o.id, (unsigned long long)r.spins, (unsigned long long)r.refused, (unsigned long long)r.respins,
                (unsigned long long)r.steered);
    return 0;
}

int runSim(const options& o)
{
    if (!o.haveId || o.all || o.spins < 1)
        return usage();
    if (o.check)
        return runCheck(o);
    const classicDesign* d = QV_SERVER_NS::findClassicDesign(uint32_t(o.id));
    if (!d) {
        std::fprintf(stderr, "slotmath: no machine %lld\n", o.id);
        return 1;
    }
    if (o.played > maxPlayed(*d)) {
        std::fprintf(stderr, "slotmath: machine %lld takes at most %d\n", o.id, maxPlayed(*d));
        return 1;
    }
    simFigures f = simulate(uint32_t(o.id), uint64_t(o.spins), uint32_t(o.seed), int(o.played));
    if (o.json)
        std::printf("{\"machine\": %u, \"played\": %d, \"spins\": %llu, \"rtp\": %.12g, \"rtp_se\": %.12g, "
                    "\"hit\": %.12g, \"rtp_steered\": %.12g, \"rtp_steered_se\": %.12g, \"hit_steered\": %.12g}\n",
                    d->id, f.played, (unsigned long long)f.spins, f.rtp, f.rtpError, f.hit, f.rtpSteered,
                    f.rtpSteeredError, f.hitSteered);
    else
        std::printf("machine %u played %d, %llu spins each\nrtp %.6f +- %.6f, hit %.6f\n"
                    "rtp_steered %.6f +- %.6f, hit_steered %.6f\n",
                    d->id, f.played, (unsigned long long)f.spins, f.rtp, f.rtpError, f.hit, f.rtpSteered,
                    f.rtpSteeredError, f.hitSteered);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    options o;
    if (!parse(argc, argv, o))
        return usage();
    QV_SERVER_NS::registerAllMachines();
    // Progressive machines save their jackpots on a hit: never into the
    // data of a server run from the same folder.
    slotmath::privateDataDir data;
    if (o.command == "rtp")
        return runRtp(o);
    if (o.command == "sim")
        return runSim(o);
    return usage();
}
