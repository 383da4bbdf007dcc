// slotmath: the return of the classic and video machines.
//   slotmath rtp MACHINE_ID [--played N] [--spins N] [--seed S] [--json]
//   slotmath rtp MACHINE_ID [--betpl B] [--lines L] [--spins N] [--seed S] [--json]   (second series)
//   slotmath rtp --all [--spins N] [--jobs N] [--json]
//   slotmath sim MACHINE_ID --spins N [--seed S] [--played P] [--json]         (every family)
//   slotmath sim MACHINE_ID --spins N [--seed S] --check                     (second series)
//   slotmath layout MACHINE_ID|--all [--seed S] (--json | --frames DIR)
//   slotmath scriptdata MACHINE_ID | --all --dir DIR [--scripts SRC]
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "allMachines.h"
#include "commandLine.h"
#include "driverCheck.h"
#include "layoutDump.h"
#include "machineFactory.h"
#include "mSafeSave.h"
#include "scriptDataCommand.h"
#include "sharedPayMachine.h"
#include "sharedPayMath.h"
#include "sideBySide.h"
#include "slotmathCore.h"
#include "stopChances.h"
#include "video2Machine.h"
#include "video2Math.h"
#include "videoFamily.h"
#include "videoMath.h"

namespace {

using namespace slotmath;

// Reports what slot machines pay back, by exact calculation or by simulation, and writes out their
// layouts. main registers the machines and sets up a private data folder, parse fills one options
// object, and the function for the command finds which family the id belongs to and hands over to
// that family's code. Reports come back as text in a pieceResult, so that runAll can work many at
// once and still print them in order; simulations mostly meet in printSim. A number left at 0 in
// options means that it was not given, and the commands put in their own defaults.
constexpr char const* kUsage =
    "usage: slotmath rtp MACHINE_ID [--played N] [--spins N] [--seed S] [--json]\n"
    "       slotmath rtp MACHINE_ID [--betpl B] [--lines L] [--spins N] [--seed S] [--json]\n"
    "       slotmath rtp --all [--spins N] [--jobs N] [--json]\n"
    "       slotmath sim MACHINE_ID --spins N [--seed S] [--played P] [--json]\n"
    "       slotmath sim MACHINE_ID --spins N [--seed S] --check\n"
    "       slotmath layout MACHINE_ID|--all [--seed S] (--json | --frames DIR)\n"
    "       slotmath scriptdata MACHINE_ID | --all --dir DIR [--scripts SRC]\n"
    "--jobs N: machines worked side by side (default: every core)\n";

int usage()
{
    return toolcli::usage(kUsage);
}

// Takes the text only if strtoll used all of it and the value lies in lo to hi: \"12x\" stops at
// the x and is refused, and so is an empty text. On failure `out` is left as it was.
bool number(const char* text, long long lo, long long hi, long long& out)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would make a good number fail.
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (!*text || *end || errno || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

struct options {
    std::string command;
    // Zero can stand for \"not given\" because the command line accepts no number below 1. The
    // seed is the exception: it starts at 1, a usable value.
    long long id = 0, played = 0, spins = 0, seed = 1, betpl = 0, lines = 0, jobs = 0;
    bool all = false, json = false, haveId = false, check = false;
    // Empty when --frames was not given; parse refuses an empty folder name, so the two cases
    // cannot be confused.
    std::string frames;
};

// The options that take a number, with its range.
struct numberOption {
    const char* name;
    long long lo, hi;
    // A pointer to the member of options that receives the value, which lets parse handle all
    // numeric options with one piece of code.
    long long options::*field;
};
// A new numeric option needs a row here and a field in options. Keep the lower bound at 1 or more,
// or a written 0 would look like an option left out.
constexpr numberOption kNumbers[] = {
    {"--played", 1, 1000, &options::played},   {"--betpl", 1, 1000, &options::betpl},
    {"--lines", 1, 1000, &options::lines},     {"--spins", 1, 1000000000000LL, &options::spins},
    {"--seed", 1, 2147483646, &options::seed}, {"--jobs", 1, 1024, &options::jobs},
};

// Checks words one by one, not whether they suit the command; that is left to the run functions. A
// word that is no option is tried as the machine id, once, so a second id is an error. If an
// option is repeated, the last value wins.
bool parse(int argc, char** argv, options& o)
{
    if (argc < 2)
        return false;
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const char* a = argv[i];
        bool more = i + 1 < argc;
        const numberOption* n = nullptr;
        for (const numberOption& k : kNumbers)
            if (!std::strcmp(a, k.name))
                n = &k;
        if (n) {
            // `more` is tested before ++i, so an option standing last on the line fails here
            // without reading past the arguments.
            if (!more || !number(argv[++i], n->lo, n->hi, o.*(n->field)))
                return false;
        } else if (!std::strcmp(a, "--json"))
            o.json = true;
        else if (!std::strcmp(a, "--all"))
            o.all = true;
        else if (!std::strcmp(a, "--check"))
            o.check = true;
        else if (!std::strcmp(a, "--frames") && more && *argv[i + 1])
            o.frames = argv[++i];
        else if (!o.haveId && number(a, 1, 0xFFFFFFFFLL, o.id))
            o.haveId = true;
        else
            return false;
    }
    return true;
}

// printf into a string.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    // vsnprintf returns the length the whole text would have had, which can exceed the buffer. A
    // text of 600 characters gives n = 600, but just the 511 that were stored are appended.
    if (n > 0)
        out.append(buf, std::min<size_t>(size_t(n), sizeof buf - 1));
}

std::string classicText(const classicDesign& d, const std::vector<playedFigures>& rows)
{
    std::string s;
    appendf(s, "machine %u (max played %d)\n%-7s %-16s %-16s %-16s %-16s\n", d.id, maxPlayed(d), "played", "rtp", "hit",
            "rtp_steered", "hit_steered");
    for (const playedFigures& f : rows)
        appendf(s, "%-7d %-16.12Lf %-16.12Lf %-16.12Lf %-16.12Lf\n", f.played, f.rtp, f.hit, f.rtpSteered,
                f.hitSteered);
    return s;
}

std::string sharedText(uint32_t id, const std::vector<sharedFigures>& rows)
{
    std::string s;
    appendf(s, "machine %u\n%-7s %-6s %-16s %-16s %-16s %-16s %-16s\n", id, "bet", "lines", "rtp", "hit", "jackpot_hit",
            "rtp_steered", "hit_steered");
    for (const sharedFigures& f : rows)
        appendf(s, "%-7d %-6d %-16.12Lf %-16.12Lf %-16.12Lf %-16.12Lf %-16.12Lf\n", f.bet.word2, f.bet.lines, f.rtp,
                f.hit, f.jackpotHit, f.rtpSteered, f.hitSteered);
    return s;
}

bool playedShared(const QV_SERVER_NS::sharedPayClass* c)
{
    // A null class gives false, so the result of findSharedPayClass can be passed in unchecked. A
    // class counts only if it has a payout and data is found for its id.
    return c && c->payout && QV_SERVER_NS::findSharedPayData(c->id);
}

// The shared-pay machines the server plays, in id order.
std::vector<uint32_t> sharedIds()
{
    std::vector<uint32_t> ids;
    size_t count = 0;
    const QV_SERVER_NS::sharedPayClass* all = QV_SERVER_NS::sharedPayClasses(count);
    for (size_t i = 0; i < count; ++i)
        if (playedShared(&all[i]))
            ids.push_back(all[i].id);
    return ids;
}

pieceResult sharedReport(uint32_t id, bool json)
{
    // No rows is the sign that the id has no figures to report, and becomes status 1 with a
    // message in place of the report.
    auto rows = sharedExactFigures(id);
    if (rows.empty())
        return {1, "no shared-pay machine " + std::to_string(id)};
    return {0, json ? sharedFiguresJson(id, rows) : sharedText(id, rows)};
}

// Video machines: every line count at one and at the most coins a line; the
// line part exact, scatters and features simulated (200,000 spins each
// unless --spins says otherwise).
constexpr long long kVideoSpins = 200000;

std::string videoText(uint32_t id, const std::vector<videoFigures>& rows)
{
    std::string s;
    appendf(s, "machine %u (video; line return exact, the rest simulated)\n%-6s %-6s %-6s %-10s %-10s %-10s %-10s\n",
            id, "choice", "lines", "betpl", "line_rtp", "rtp", "rtp_se", "steered");
    for (const videoFigures& f : rows)
        appendf(s, "%-6d %-6d %-6d %-10.6f %-10.6f %-10.6f %-10.6f\n", f.choice, f.lines, f.betpl, f.lineRtp, f.rtp,
                f.rtpError, f.rtpSteered);
    return s;
}

// Any machine of the video registry, by the report of its series.
pieceResult videoReport(const options& o, uint32_t id)
{
    // The first series gets a band of rows over its bets; the second gets one report for the bet
    // in --betpl and --lines.
    const QV_SERVER_NS::videoMachineEntry* e = QV_SERVER_NS::findVideoMachine(id);
    if (!e)
        return {1, "no video machine " + std::to_string(id)};
    uint64_t spins = uint64_t(o.spins > 0 ? o.spins : kVideoSpins);
    if (e->series == QV_SERVER_NS::videoSeries::first) {
        auto rows = videoBand(id, spins, uint32_t(o.seed));
        return {0, o.json ? videoJson(id, rows) : videoText(id, rows)};
    }
    const QV_SERVER_NS::v2Data* d = QV_SERVER_NS::findVideo2Data(e->id);
    if (!d)
        return {1, "no data for video machine " + std::to_string(id)};
    // A bet that was not given is 0 and passes this test; it then goes to video2Report as 0.
    if (o.betpl > d->coinsPerLine || o.lines > d->lines)
        return {1, "machine " + std::to_string(id) + " takes at most " + std::to_string(d->coinsPerLine) +
                       " coins a line on " + std::to_string(d->lines) + " lines"};
    std::string r = video2Report(*d, int(o.betpl), int(o.lines), spins, uint32_t(o.seed), o.json);
    // The JSON is returned without a line end because the caller puts its own separator or newline
    // after it. The text form must end its line itself.
    return {0, o.json ? r : r + "\n"};
}

// One machine of the catalogue.
struct machineEntry {
    enum class family { classic, shared, video } kind;
    uint32_t id;
    // Read for the classic kind alone; entries that catalogue makes for the other families leave
    // it null.
    const classicDesign* design = nullptr;
};

// Every machine `rtp --all` reports, in the order it reports them.
std::vector<machineEntry> catalogue()
{
    std::vector<machineEntry> all;
    size_t count = 0;
    const classicDesign* const* designs = QV_SERVER_NS::classicDesigns(count);
    for (size_t i = 0; i < count; ++i)
        all.push_back({machineEntry::family::classic, designs[i]->id, designs[i]});
    for (uint32_t id : sharedIds())
        all.push_back({machineEntry::family::shared, id});
    uint32_t ids[256];
    // The count is cut to the size of the array, so the loop below cannot read past its end
    // whatever videoMachineIds returns.
    size_t n = std::min<size_t>(QV_SERVER_NS::videoMachineIds(ids, 256), 256);
    for (size_t i = 0; i < n; ++i)
        all.push_back({machineEntry::family::video, ids[i]});
    return all;
}

// Returns its text and prints nothing, since runAll may have several of these at work at once. The
// options are shared between them and only read.
pieceResult machineReport(const machineEntry& m, const options& o)
{
    switch (m.kind) {
    case machineEntry::family::classic: {
        // An o.played of 0 is handed on as it is when --played was not given.
        auto rows = exactFigures(*m.design, int(o.played));
        return {0, o.json ? figuresJson(*m.design, rows) : classicText(*m.design, rows)};
    }
    case machineEntry::family::shared:
        return sharedReport(m.id, o.json);
    case machineEntry::family::video:
        return videoReport(o, m.id);
    }
    return {1, "unknown family"};
}

// Every machine, worked side by side; printed in catalogue order, each as
// soon as it and those before it are done. On a terminal a line on stderr
// tells of each machine done.
int runAll(const options& o)
{
    std::vector<machineEntry> machines = catalogue();
    const bool progress = ::isatty(STDERR_FILENO);
    const auto begun = std::chrono::steady_clock::now();
    // True until a report has been printed, not until a machine has been tried. If the first
    // machine fails and the second succeeds, the second still gets the opening \"[\" and no stray
    // comma.
    bool first = true;
    // startOrder receives each index exactly once: the first pass takes the video machines, the
    // second all others. The callbacks below hold references to the locals of this function, so
    // they may not be used after it returns.
    sideBySide run;
    run.jobs = int(o.jobs > 0 ? o.jobs : availableCores());
    // The simulated machines take far longer than the exact ones: they
    // start first, and the short ones fill the cores at the end.
    for (bool simulated : {true, false})
        for (size_t i = 0; i < machines.size(); ++i)
            if ((machines[i].kind == machineEntry::family::video) == simulated)
                run.startOrder.push_back(i);
    run.work = [&](size_t i) { return machineReport(machines[i], o); };
    run.done = [&](size_t i, const pieceResult& r) {
        if (r.status != 0) {
            std::fprintf(stderr, "slotmath: machine %u: %s\n", machines[i].id, r.text.c_str());
            return;
        }
        std::printf("%s%s", o.json ? (first ? "[" : ",\n") : "", r.text.c_str());
        // Without this, output into a pipe or file would sit in the buffer and not appear as each
        // report is finished.
        std::fflush(stdout);
        first = false;
    };
    run.ended = [&](size_t i, const pieceResult& r, size_t ended) {
        if (!progress)
            return;
        // This is time on the clock since the start, whereas cpuSeconds is the machine's own
        // processor time; with several jobs the two differ widely.
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        std::fprintf(stderr, "slotmath: %zu of %zu, machine %u %s (%.1f s of processor time; %.0f s so far)\n", ended,
                     machines.size(), machines[i].id, r.status == 0 ? "done" : "failed", r.cpuSeconds, s);
    };
    bool ok = runSideBySide(machines.size(), run);
    // If no report was printed, `first` is still true and the output becomes \"[]\", which is
    // valid JSON.
    if (o.json)
        std::printf("%s]\n", first ? "[" : "");
    return ok ? 0 : 1;
}

int runRtp(const options& o)
{
    // Equal means both or neither were given; the command needs exactly one of --all and an id.
    if (o.all == o.haveId)
        return usage();
    if (o.all)
        return runAll(o);
    const uint32_t id = uint32_t(o.id);
    const classicDesign* d = QV_SERVER_NS::findClassicDesign(id);
    // Starts as classic and is changed below if the id proves to be of another family. The video
    // test comes first and does not look at d. The shared family is chosen only without --played,
    // and the last test may use *d because a null d has been dealt with before it.
    machineEntry m{machineEntry::family::classic, id, d};
    if (QV_SERVER_NS::findVideoMachine(id))
        m.kind = machineEntry::family::video;
    else if (!d && !o.played && playedShared(QV_SERVER_NS::findSharedPayClass(id)))
        m.kind = machineEntry::family::shared;
    else if (!d) {
        std::fprintf(stderr, "slotmath: no machine %lld\n", o.id);
        return 1;
    } else if (o.played > maxPlayed(*d)) {
        std::fprintf(stderr, "slotmath: machine %lld takes at most %d\n", o.id, maxPlayed(*d));
        return 1;
    }
    pieceResult r = machineReport(m, o);
    if (r.status != 0) {
        std::fprintf(stderr, "slotmath: %s\n", r.text.c_str());
        return 1;
    }
    // The text reports already end with a newline; the JSON ones do not.
    std::printf("%s%s", r.text.c_str(), o.json ? "\n" : "");
    return 0;
}

// Exit status of a machine the factory does not offer (yet): a test runner
// counts it as skipped.
constexpr int kNotOffered = 77;

// A second-series machine through the spin driver, the money checked after
// every spin.
int runCheck(const options& o)
{
    // An id outside the video registry is no error at this point: the driver is then not run, and
    // the untouched report goes to the test of `offered` below. A first-series id is a wrong use
    // of --check and ends with status 1.
    const QV_SERVER_NS::videoMachineEntry* e = QV_SERVER_NS::findVideoMachine(uint32_t(o.id));
    if (e && e->series != QV_SERVER_NS::videoSeries::second) {
        std::fprintf(stderr, "slotmath: --check plays the second video series only\n");
        return 1;
    }
    driverCheckReport r;
    if (e)
        r = checkThroughDriver(uint32_t(o.id), uint64_t(o.spins), uint32_t(o.seed));
    // Tested before `fault`, so that a machine that is not offered ends with the skip status and
    // not as a failure.
    if (!r.offered) {
        std::printf("machine %lld: no second-series machine of that id is offered\n", o.id);
        return kNotOffered;
    }
    if (!r.fault.empty()) {
        std::fprintf(stderr, "machine %lld: %s\n", o.id, r.fault.c_str());
        return 1;
    }
    std::printf(
        "machine %lld: %llu spins through the driver, %llu refused, %llu owed respins taken, %llu steered; "
        "money exact\n",
        o.id, (unsigned long long)r.spins, (unsigned long long)r.refused, (unsigned long long)r.respins,
        (unsigned long long)r.steered);
    return 0;
}

// A simulation's figures, as text or one JSON object; `bet` names the bet
// ("played": 3, or "lines": 9, "betpl": 1).
void printSim(const options& o, uint32_t id, const std::string& betJson, const std::string& betText,
              const simFigures& f)
{
    // betJson is placed inside the object as it stands, so it must be complete members without
    // braces or an outer comma, such as \"lines\": 9, \"betpl\": 1.
    if (o.json)
        std::printf(
            "{\"machine\": %u, %s, \"spins\": %llu, \"rtp\": %.12g, \"rtp_se\": %.12g, \"hit\": %.12g, "
            "\"rtp_steered\": %.12g, \"rtp_steered_se\": %.12g, \"hit_steered\": %.12g}\n",
            id, betJson.c_str(), (unsigned long long)f.spins, f.rtp, f.rtpError, f.hit, f.rtpSteered, f.rtpSteeredError,
            f.hitSteered);
    else
        std::printf(
            "machine %u %s, %llu spins each\nrtp %.6f +- %.6f, hit %.6f\n"
            "rtp_steered %.6f +- %.6f, hit_steered %.6f\n",
            id, betText.c_str(), (unsigned long long)f.spins, f.rtp, f.rtpError, f.hit, f.rtpSteered, f.rtpSteeredError,
            f.hitSteered);
}

int simClassic(const options& o, const classicDesign& d)
{
    // When --played is absent the value is 0 and passes.
    if (o.played > maxPlayed(d)) {
        std::fprintf(stderr, "slotmath: machine %lld takes at most %d\n", o.id, maxPlayed(d));
        return 1;
    }
    simFigures f = simulate(d.id, uint64_t(o.spins), uint32_t(o.seed), int(o.played));
    // The bet is printed from the result, not from the options, where it may be 0 for \"not
    // given\".
    printSim(o, d.id, "\"played\": " + std::to_string(f.played), "played " + std::to_string(f.played), f);
    return 0;
}

// --played P is the bet's word 2: coins, lines or coins a line.
int simShared(const options& o, uint32_t id)
{
    sharedBet b;
    simFigures f = simulateShared(id, uint64_t(o.spins), uint32_t(o.seed), int(o.played), b);
    // simulateShared fills b with the bet it made of --played; a charge below 1 tells that there
    // is no such bet, and the figures are then not printed.
    if (b.charge < 1) {
        std::fprintf(stderr, "slotmath: machine %u takes no bet of %lld\n", id, o.played);
        return 1;
    }
    std::string json = "\"bet\": " + std::to_string(b.word2), text = "bet " + std::to_string(b.word2);
    // The lines are named only where the bet has them: word2 = 2 with 9 lines reads \"bet 2 on 9
    // lines\", with 0 lines just \"bet 2\".
    if (b.lines > 0) {
        json += ", \"lines\": " + std::to_string(b.lines);
        text += " on " + std::to_string(b.lines) + " lines";
    }
    printSim(o, id, json, text, f);
    return 0;
}

// --played P is the coins a line, on every line.
int simVideo(const options& o, const QV_SERVER_NS::videoMachineEntry& e)
{
    const uint32_t id = e.id;
    if (e.series != QV_SERVER_NS::videoSeries::first) {
        const QV_SERVER_NS::v2Data* d = QV_SERVER_NS::findVideo2Data(id);
        if (!d) {
            std::fprintf(stderr, "slotmath: no data for video machine %u\n", id);
            return 1;
        }
        // Without --played the simulation below uses one coin a line. It passes 0 for the lines,
        // the same value that `rtp` passes when --lines is absent.
        if (o.played > d->coinsPerLine) {
            std::fprintf(stderr, "slotmath: machine %u takes at most %d coins a line\n", id, d->coinsPerLine);
            return 1;
        }
        // Its steered play has no figure of its own (see `rtp`).
        std::string r =
            video2Report(*d, int(o.played > 0 ? o.played : 1), 0, uint64_t(o.spins), uint32_t(o.seed), o.json);
        std::printf("%s\n", r.c_str());
        return 0;
    }
    const QV_SERVER_NS::videoClass* c = QV_SERVER_NS::findVideoClass(id);
    // The most coins a line is the highest bet shared over the lines: 45 on 9 lines gives 5. The
    // inner max prevents a division by zero, the outer one keeps the limit at 1 or more, and a
    // missing class gives 1 so that the message below has a number.
    const int most = c ? std::max<int>(c->maxBet / std::max<int>(c->lines, 1), 1) : 1;
    if (!c || o.played > most) {
        std::fprintf(stderr, "slotmath: machine %u takes at most %d coins a line\n", id, most);
        return 1;
    }
    const int betpl = int(o.played > 0 ? o.played : 1);
    const std::vector<int> choices = videoChoices(id);
    // Where a machine offers choices, just the first is simulated; -1 is passed when there are
    // none, and front() is not called on an empty list.
    videoFigures v =
        simulateVideo(id, c->lines, betpl, uint64_t(o.spins), uint32_t(o.seed), choices.empty() ? -1 : choices.front());
    // Copied into the common form so that printSim can serve this family too.
    simFigures f;
    f.spins = v.spins;
    f.rtp = v.rtp, f.rtpError = v.rtpError, f.hit = v.hit;
    f.rtpSteered = v.rtpSteered, f.rtpSteeredError = v.rtpSteeredError, f.hitSteered = v.hitSteered;
    printSim(o, id, "\"lines\": " + std::to_string(c->lines) + ", \"betpl\": " + std::to_string(betpl),
             std::to_string(c->lines) + " lines at " + std::to_string(betpl) + " a line (line return exact)", f);
    return 0;
}

int runSim(const options& o)
{
    // A simulation has no default length, so --spins must be given; `rtp` has one for its
    // simulated part.
    if (!o.haveId || o.all || o.spins < 1)
        return usage();
    if (o.check)
        return runCheck(o);
    const uint32_t id = uint32_t(o.id);
    // The first family that knows the id gets it: classic, then video, then shared pay. `rtp` asks
    // the video registry first.
    if (const classicDesign* d = QV_SERVER_NS::findClassicDesign(id))
        return simClassic(o, *d);
    if (const QV_SERVER_NS::videoMachineEntry* e = QV_SERVER_NS::findVideoMachine(id))
        return simVideo(o, *e);
    if (playedShared(QV_SERVER_NS::findSharedPayClass(id)))
        return simShared(o, id);
    std::fprintf(stderr, "slotmath: no machine %lld\n", o.id);
    return 1;
}

// One machine's layout as JSON, or its frames written into the folder.
bool layoutOf(uint32_t id, const options& o, bool& printed)
{
    std::string why;
    if (o.json) {
        std::string json;
        if (!machineLayoutJson(id, uint32_t(o.seed), json, why)) {
            std::fprintf(stderr, "slotmath: %s\n", why.c_str());
            return false;
        }
        // With --all the pieces form one array: \"[\" before the first, a comma before the later
        // ones. A machine that failed printed nothing and left `printed` alone, so it leaves no
        // gap; runLayout closes the array.
        std::printf("%s%s", o.all ? (printed ? ",\n" : "[") : "", json.c_str());
        printed = true;
        return true;
    }
    layoutFrames f;
    if (!machineLayoutFrames(id, uint32_t(o.seed), f, why)) {
        std::fprintf(stderr, "slotmath: %s\n", why.c_str());
        return false;
    }
    // With the folder out and id 1108 the files are out/1108.8030 and out/1108.8023.
    const std::string stem = o.frames + "/" + std::to_string(id);
    // The pairs hold pointers to the bytes in f, which lives until the function returns. A failed
    // write ends the loop, so the .8030 file may be in place without its .8023.
    for (const auto& [path, bytes] : {std::pair{stem + ".8030", &f.layout}, std::pair{stem + ".8023", &f.results}})
        if (!Qor::replaceFile(path, *bytes, why)) {
            std::fprintf(stderr, "slotmath: %s: %s\n", path.c_str(), why.c_str());
            return false;
        }
    return true;
}

int runLayout(const options& o)
{
    // As with the id and --all, exactly one of --json and --frames must be given: both or neither
    // makes the two sides equal. The options that a layout does not use are refused rather than
    // ignored.
    if (o.all == o.haveId || o.json == !o.frames.empty() || o.played || o.spins || o.betpl || o.lines || o.jobs ||
        o.check)
        return usage();
    std::vector<uint32_t> ids = o.all ? listedMachineIds() : std::vector<uint32_t>{uint32_t(o.id)};
    // The loop calls layoutOf before it looks at ok. With the operands the other way round, the
    // first failure would skip all the machines after it.
    bool ok = true, printed = false;
    for (uint32_t id : ids)
        ok = layoutOf(id, o, printed) && ok;
    // For --all this closes the array, or writes \"[]\" if every machine failed; for one machine
    // it just ends the line.
    if (o.json)
        std::printf("%s\n", o.all ? (printed ? "]" : "[]") : "");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (toolcli::asksHelp(argc, argv))
        return toolcli::usage(kUsage, true);
    // Handled before parse, which does not know --dir or --scripts and would refuse the line.
    if (argc > 1 && !std::strcmp(argv[1], "scriptdata")) {
        QV_SERVER_NS::registerAllMachines();
        // The scripts read each machine's layout: made as for a layout dump.
        slotmath::privateDataDir data;
        return slotmath::runScriptData(argc, argv, QV_SLOTMATH_SCRIPTS);
    }
    options o;
    if (!parse(argc, argv, o))
        return usage();
    // Must come before the commands run, because they look machines up by id.
    QV_SERVER_NS::registerAllMachines();
    // Progressive machines save their jackpots on a hit: never into the
    // data of a server run from the same folder.
    slotmath::privateDataDir data;
    // The private folder object is a local of main, so it lasts until the chosen command has
    // returned.
    if (o.command == "rtp")
        return runRtp(o);
    if (o.command == "sim")
        return runSim(o);
    if (o.command == "layout")
        return runLayout(o);
    // parse does not check the command word, so an unknown one ends here.
    return usage();
}
