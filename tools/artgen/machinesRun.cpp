// artgen machines: the art of the listed machines, built from the server's
// own layouts (the dump of `slotmath layout --all --json`) into the archive
// files where the slots client looks: <pack>/<code>8.sui (archive 1) for
// each machine, <pack>/<name>8.sui for every other archive a layout names
// with a picture. With "check" the built files are read back instead, and
// every picture a machine names must be there.
#include "machinesRun.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <mBitmap.h>
#include <mError.h>
#include <mSuitCase.h>

#include "machinesDraw.h"
#include "slotSuitcase.h"

namespace machineart {

namespace {

constexpr char const* kUsage = "usage: artgen machines " MACHINES_USAGE
                               "\n"
                               "DUMP: the output of `slotmath layout --all --json`; STYLEDIR holds <pack>.art\n";

struct options {
    std::string dump, styleDir, outDir;
    std::set<uint32_t> only;
    bool check = false;
};

bool parseIds(const std::string& list, std::set<uint32_t>& ids)
{
    std::istringstream in(list);
    for (std::string part; std::getline(in, part, ',');) {
        char* end = nullptr;
        unsigned long v = std::strtoul(part.c_str(), &end, 10);
        if (part.empty() || *end || v == 0 || v > 0xFFFFFFFFul)
            return false;
        ids.insert(uint32_t(v));
    }
    return !ids.empty();
}

// artgen takes no options: a sample and the check are words of their own.
bool parse(int argc, char** argv, options& o)
{
    std::vector<std::string> plain;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "check")
            o.check = true;
        else if (a.rfind("only=", 0) == 0) {
            if (!parseIds(a.substr(5), o.only))
                return false;
        } else
            plain.push_back(a);
    }
    if (plain.size() != 3)
        return false;
    o.dump = plain[0];
    o.styleDir = plain[1];
    o.outDir = plain[2];
    return true;
}

// The styles of the packs, each read once; a pack without a file is an error.
class styleBook {
public:
    explicit styleBook(std::string dir) : folder(std::move(dir)) {}
    std::vector<std::string> errors;
    const packStyle& of(const std::string& pack)
    {
        auto [it, fresh] = styles.try_emplace(pack);
        std::string why;
        if (fresh && !readStyle(folder + "/" + pack + ".art", it->second, why))
            errors.push_back(why);
        return it->second;
    }

private:
    std::string folder;
    std::map<std::string, packStyle> styles;
};

// 16-bit pixels for the archive; a clear pixel carries the transparent bit.
Qor::mBitmap* bitmapOf(const canvas& c)
{
    auto* px = new uint16_t[size_t(c.width) * size_t(c.height)];
    for (size_t i = 0; i < c.px.size(); ++i) {
        const uint32_t v = c.px[i];
        px[i] = v == kClear ? uint16_t(0x8000)
                            : uint16_t(((v >> 19) & 0x1F) << 10 | ((v >> 11) & 0x1F) << 5 | ((v >> 3) & 0x1F));
    }
    return Qor::mBitmap::create(Qor::mSize<short>(short(c.width), short(c.height)), Qor::mBitmap::pf16Bit, nullptr, px,
                                nullptr);
}

// Everything a picture is drawn from, so that one drawn already (the same
// symbol of a pack on many machines' archives) is not drawn again.
std::string pictureKey(const std::string& pack, const picture& p)
{
    std::string k = pack + '\n' + std::to_string(int(p.kind)) + ' ' + std::to_string(p.width) + ' ' +
                    std::to_string(p.height) + ' ' + std::to_string(p.state) + ' ' + std::to_string(p.cellHeight) +
                    ' ' + std::to_string(p.cellTop) + ' ' + std::to_string(p.cellShown) + ' ' +
                    std::to_string(p.reach) + ' ' + std::to_string(p.plateLeft) + ' ' + std::to_string(p.plateWidth) +
                    ' ' + std::to_string(p.nameTop) + ' ' + std::to_string(p.nameHeight) + '\n' + p.label;
    for (const meterWell& w : p.wells)
        k += '\n' + w.caption + ' ' + std::to_string(w.x) + ' ' + std::to_string(w.y) + ' ' + std::to_string(w.width) +
             ' ' + std::to_string(w.height);
    for (const std::string& m : p.motifs)
        k += "\n" + m;
    return k;
}

class pictureCache {
public:
    const canvas& drawn(const std::string& pack, const picture& p, const packStyle& style)
    {
        auto [it, fresh] = pictures.try_emplace(pictureKey(pack, p), 0, 0, 0);
        if (fresh)
            it->second = drawPicture(p, style);
        return it->second;
    }

private:
    std::map<std::string, canvas> pictures;
};

void writeArchive(const std::string& path, const archiveFile& f, const packStyle& style, pictureCache& cache)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Qor::mSuitCasePacker packer(path.c_str());
    // Entries between the pictures hold no picture: the client's loader
    // answers null for them, as for a missing one.
    const char filler = 0;
    int next = 0;
    for (const auto& [entry, p] : f.pictures) {
        for (; next < entry; ++next)
            packer.add(&filler, 1, Qor::tocEntry::rawData);
        Qor::mBitmap* b = bitmapOf(cache.drawn(f.pack, p, style));
        packer.add(b);
        b->release();
        ++next;
    }
    packer.finish();
}

// Every picture each machine names is a bitmap of its archive file.
std::vector<std::string> checkBuilt(const artPlan& plan, const std::string& outDir)
{
    std::vector<std::string> problems;
    std::map<std::string, std::unique_ptr<Qor::mSuitCase>> open;
    for (const auto& [machine, needs] : plan.needs)
        for (const artPlan::need& n : needs) {
            auto [it, fresh] = open.try_emplace(n.path);
            const std::string file = outDir + "/" + n.path;
            if (fresh && std::filesystem::exists(file)) {
                try {
                    it->second = std::make_unique<Qor::mSuitCase>(file.c_str());
                } catch (const Qor::mError&) {
                    // An unreadable archive is made anew below
                }
            }
            const Qor::mSuitCase* a = it->second.get();
            if (!a || n.entry >= a->getCount() || a->getType(n.entry) != Qor::tocEntry::image16Bit)
                problems.push_back("machine " + std::to_string(machine) + ": archive " + std::to_string(n.archive) +
                                   " (" + n.path + ") entry " + std::to_string(n.entry) + ": no picture");
        }
    return problems;
}

int report(const std::vector<std::string>& problems)
{
    for (const std::string& p : problems)
        std::fprintf(stderr, "artgen: %s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}

} // namespace

int runMachines(int argc, char** argv)
{
    options o;
    if (!parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream in(o.dump, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    jsonValue dump;
    std::string why;
    if (!in || !parseJson(text.str(), dump, why) || dump.type != jsonValue::kind::array) {
        std::fprintf(stderr, "artgen: %s: %s\n", o.dump.c_str(), why.empty() ? "not a layout dump" : why.c_str());
        return 1;
    }
    styleBook styles(o.styleDir);
    artPlan plan = planMachineArt(
        dump, [](int archive) { return slotsClientNS::archiveBaseName(short(archive)); },
        [&styles](const std::string& pack) -> const packStyle& { return styles.of(pack); }, o.only);
    plan.problems.insert(plan.problems.begin(), styles.errors.begin(), styles.errors.end());
    if (!plan.problems.empty())
        return report(plan.problems);
    if (o.check)
        return report(checkBuilt(plan, o.outDir));
    try {
        pictureCache cache;
        for (const auto& [path, f] : plan.files)
            writeArchive(o.outDir + "/" + path, f, styles.of(f.pack), cache);
    } catch (const Qor::mError& e) {
        std::fprintf(stderr, "artgen: %s\n", e.errorText().c_str());
        return 1;
    }
    return 0;
}

} // namespace machineart
