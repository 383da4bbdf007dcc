// playertour: plays the shipped slots game as a player would, in a window
// of its own, and judges every machine of a list (see README, "Playing").
//   playertour [--machines ID,ID,...|--all] [--size 800x600|1024x768]...
//              [--offline] [--tables N] [--out DIR]
// Exit 0 when every machine passed, 1 when one did not, 2 on a bad command
// line and 77 when there is no Xvfb to play in.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "commandLine.h"
#include "judge.h"
#include "programs.h"
#include "sheet.h"
#include "tour.h"

using namespace playertour;

namespace {

constexpr char kUsage[] =
    "usage: playertour [--machines ID,ID,...|--all] [--size 800x600|1024x768]... [--offline] "
    "[--tables N] [--out DIR]\n"
    "  Plays the shipped programs as a player does and judges every machine listed;\n"
    "  exit 0 when every machine passed, 77 without Xvfb.\n";

int usage(bool asked = false)
{
    return toolcli::usage(kUsage, asked);
}

// Cuts the list at its commas. For "8101,1001" `at` goes from 0 to 5 to 10, past the length of 9,
// and the loop ends. Ids read before a bad one stay in `out`, so the caller must drop it on false.
bool parseMachines(std::string const& list, std::vector<int>& out)
{
    std::size_t at = 0;
    // With <= rather than <, the empty piece after a closing comma still goes to parseNumber
    // instead of being passed over.
    while (at <= list.size()) {
        std::size_t const end = std::min(list.find(',', at), list.size());
        long long id = 0;
        if (!toolcli::parseNumber(list.substr(at, end - at).c_str(), 1, 99999, id))
            return false;
        out.push_back(int(id));
        at = end + 1;
    }
    return !out.empty();
}

} // namespace

int main(int argc, char** argv)
{
    tourOptions base;
    base.out = "playertour-out";
    base.sourceDir = QV_SOURCE_DIR;
    std::vector<std::pair<int, int>> sizes;
    // Help is looked for before any option is read, so it is answered even beside a wrong one.
    if (toolcli::asksHelp(argc, argv))
        return usage(true);
    // An option with a value takes it by moving `i` on. When the value is absent, hasValue is
    // false and the option falls through to the last branch, which prints the usage.
    for (int i = 1; i < argc; ++i) {
        std::string const a = argv[i];
        bool const hasValue = i + 1 < argc;
        if (a == "--machines" && hasValue) {
            if (!parseMachines(argv[++i], base.machines))
                return usage();
        } else if (a == "--all") {
            base.all = true;
        } else if (a == "--tables" && hasValue) {
            long long tables = 0;
            if (!toolcli::parseNumber(argv[++i], 1, 8, tables))
                return usage();
            base.tables = int(tables);
        } else if (a == "--offline") {
            base.offline = true;
        } else if (a == "--out" && hasValue) {
            base.out = argv[++i];
        } else if (a == "--size" && hasValue) {
            std::string const s = argv[++i];
            if (s == "800x600")
                sizes.emplace_back(800, 600);
            else if (s == "1024x768")
                sizes.emplace_back(1024, 768);
            else
                return usage();
        } else {
            return usage();
        }
    }
    if (sizes.empty())
        sizes.emplace_back(800, 600);
    if (base.machines.empty() && !base.all)
        base.machines = {8101, 1001};
    // Tested after the command line is read, so a wrong option is reported even on a host without
    // Xvfb.
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        std::fprintf(stderr, "playertour: no Xvfb (/usr/bin/Xvfb): skipped\n");
        return 77;
    }
    std::error_code ec;
    std::filesystem::create_directories(base.out, ec);
    // Made absolute before the runs copy it, so every size and the closing line of the report name
    // the same full path.
    base.out = std::filesystem::absolute(base.out, ec).string();
    // The sizes play side by side, each with its own displays and servers.
    struct sizeRun {
        tourOptions o;
        std::vector<verdict> verdicts;
        std::vector<thumb> thumbs;
        std::string why;
        bool ran = false;
    };
    // Sized once, before any thread starts. Each thread keeps a reference to its own element, so
    // the vector must not grow while they run.
    std::vector<sizeRun> runs(sizes.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        runs[i].o = base;
        runs[i].o.width = sizes[i].first;
        runs[i].o.height = sizes[i].second;
        // The capture binds the element itself, not the loop's index, which moves on while the
        // thread works. Each thread writes only to its own run, so no lock is needed.
        threads.emplace_back([&r = runs[i]] { r.ran = runTour(r.o, r.verdicts, r.thumbs, r.why); });
    }
    // The results are read only after every join; before that the threads may still be writing
    // them.
    for (auto& t : threads)
        t.join();
    std::vector<verdict> verdicts;
    std::vector<thumb> thumbs;
    bool allOk = true;
    for (sizeRun& r : runs) {
        // A run that could not start gets a verdict of its own, with its size and the reason, so
        // that it appears in the report and the printed list. Verdicts the run did gather are
        // still added after it.
        if (!r.ran) {
            verdict v;
            v.size = std::to_string(r.o.width) + "x" + std::to_string(r.o.height);
            v.add("the tour could not start: " + r.why);
            verdicts.push_back(v);
        }
        verdicts.insert(verdicts.end(), r.verdicts.begin(), r.verdicts.end());
        thumbs.insert(thumbs.end(), r.thumbs.begin(), r.thumbs.end());
    }
    for (verdict const& v : verdicts)
        allOk = allOk && v.ok();
    writeFile(base.out + "/report.json", reportJson(verdicts));
    std::string why;
    // The contact sheet is an extra: failing to write it is told on stderr and leaves the exit
    // code, which comes from the verdicts alone.
    if (!writeSheet(thumbs, QV_SHEET_FONT, base.out + "/sheet.png", why))
        std::fprintf(stderr, "playertour: no contact sheet: %s\n", why.c_str());
    for (verdict const& v : verdicts) {
        std::printf("%d %s: %s\n", v.machine, v.size.c_str(), v.ok() ? "ok" : "FAILED");
        for (std::string const& p : v.problems)
            std::printf("  - %s\n", p.c_str());
    }
    std::printf("report: %s/report.json, sheet: %s/sheet.png\n", base.out.c_str(), base.out.c_str());
    return allOk ? 0 : 1;
}
