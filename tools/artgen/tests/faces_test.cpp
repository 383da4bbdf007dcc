// The faces of every listed machine, read from the art plan made of the
// server's own layout dump (not from pixels): no picture says an entry
// number, every symbol a strip shows has a motif, the rules' wild is drawn
// as WILD, and a machine's own plate carries its name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include "allMachines.h"
#include "layoutDump.h"
#include "machineFactory.h"
#include "machinesJson.h"
#include "machinesMotif.h"
#include "machinesPlan.h"
#include "slotSuitcase.h"

namespace {

using namespace machineart;

class Faces : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QV_SERVER_NS::registerAllMachines();
        std::string text = "[", json, why;
        for (uint32_t id : slotmath::listedMachineIds()) {
            ASSERT_TRUE(slotmath::machineLayoutJson(id, 1, json, why)) << why;
            text += (text.size() > 1 ? ", " : "") + json;
        }
        text += "]";
        dump = new jsonValue;
        ASSERT_TRUE(parseJson(text, *dump, why)) << why;
        styles = new std::map<std::string, packStyle>;
        plan = new artPlan(planMachineArt(
            *dump, [](int archive) { return slotsClientNS::archiveBaseName(short(archive)); },
            [](const std::string& pack) -> const packStyle& {
                auto [it, fresh] = styles->try_emplace(pack);
                std::string whyNot;
                if (fresh) {
                    EXPECT_TRUE(readStyle(std::string(QV_ART_STYLES) + "/" + pack + ".art", it->second, whyNot)) << whyNot;
                }
                return it->second;
            },
            {}));
    }
    static void TearDownTestSuite()
    {
        delete plan;
        delete styles;
        delete dump;
    }

    static const picture* symbolPicture(const jsonValue& m, int image)
    {
        std::string code = m["code"].text;
        for (char& c : code)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        auto f = plan->files.find(m["pack"].text + "/" + code + "8.sui");
        if (f == plan->files.end())
            return nullptr;
        auto p = f->second.pictures.find(image);
        return p == f->second.pictures.end() ? nullptr : &p->second;
    }

    static jsonValue* dump;
    static std::map<std::string, packStyle>* styles;
    static artPlan* plan;
};

jsonValue* Faces::dump = nullptr;
std::map<std::string, packStyle>* Faces::styles = nullptr;
artPlan* Faces::plan = nullptr;

bool bareNumber(const std::string& s)
{
    const size_t from = !s.empty() && s[0] == '#' ? 1 : 0;
    if (s.size() <= from)
        return from == 1;
    for (size_t i = from; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

TEST_F(Faces, NoPictureSaysItsEntryNumber)
{
    ASSERT_TRUE(plan->problems.empty()) << plan->problems.front();
    for (const auto& [path, file] : plan->files)
        for (const auto& [entry, p] : file.pictures) {
            if (p.kind == pictureKind::digit || p.kind == pictureKind::meterStrip || p.kind == pictureKind::meterMark)
                continue;  // digits are the characters they show
            EXPECT_FALSE(bareNumber(p.label)) << path << " entry " << entry << ": \"" << p.label << "\"";
        }
}

TEST_F(Faces, EverySymbolOnAStripHasItsMotifAndTheWildIsWild)
{
    int wilds = 0;
    for (const jsonValue& m : dump->items) {
        std::map<long long, std::string> roles;
        for (const jsonValue& s : m["symbols"].items)
            roles[s["mask"].integer()] = s["role"].text;
        const std::string id = std::to_string(m["machineId"].integer());
        for (const jsonValue& r : m["SLOTS_MACHINEINFO"]["reels"].items)
            for (const jsonValue& s : r["stops"].items) {
                if (s["height"][1].integer() <= 0 || s["image"].integer() < 0)
                    continue;  // takes no room, or shows the reel itself (a blank)
                const picture* p = symbolPicture(m, int(s["image"].integer()));
                ASSERT_NE(p, nullptr) << id;
                EXPECT_TRUE(isMotif(p->label)) << id << ": \"" << p->label << "\"";
                if (roles[s["mask"].integer()] == "wild") {
                    EXPECT_EQ(p->label.rfind("wild", 0), 0u) << id << " mask " << s["mask"].integer();
                    ++wilds;
                }
            }
    }
    EXPECT_GT(wilds, 0);
}

// The machine's own pictures (archive 1, beside its symbols) are its name
// plates, and every machine has one over its reels: a plain one (not an
// edge), wide enough for a name, lying above the reels' top.
TEST_F(Faces, AMachinesOwnPlateCarriesItsName)
{
    constexpr long long kEdgeBits = 0x100 | 0x200 | 0x2000 | 0x4000;
    for (const jsonValue& m : dump->items) {
        const long long id = m["machineId"].integer();
        long long reelTop = 1 << 20;
        for (const jsonValue& r : m["SLOTS_MACHINEINFO"]["reels"].items)
            reelTop = std::min(reelTop, r["sprite"]["origin"][3].integer());
        int titlePlates = 0;
        for (const jsonValue& s : m["SLOTS_MACHINEINFO"]["sprites"].items) {
            if (s["suitcase"].integer() != 1 || !(s["flags"].integer() & 0x11))
                continue;
            const picture* p = symbolPicture(m, int(s["entry"].integer()));
            ASSERT_NE(p, nullptr) << id;
            EXPECT_EQ(p->label, "name:" + m["title"].text) << id;
            if (s["flags"].integer() & kEdgeBits)
                continue;
            ++titlePlates;
            EXPECT_GE(p->width, 200) << id;
            EXPECT_GE(p->height, 20) << id;
            EXPECT_LE(s["origin"][3].integer() + p->height, reelTop) << id;
        }
        EXPECT_EQ(titlePlates, 1) << id;
    }
}

// Nothing a layout sets above the reels covers them: every picture drawn
// over a reel window at a higher priority than the reels is left clear, but
// a meter's panel, which keeps its caption for the digits standing on it.
TEST_F(Faces, NothingAboveTheReelsHidesThem)
{
    int cleared = 0;
    for (const jsonValue& m : dump->items) {
        const long long id = m["machineId"].integer();
        std::string code = m["code"].text;
        for (char& c : code)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const jsonValue& l = m["SLOTS_MACHINEINFO"];
        for (const jsonValue& s : l["sprites"].items) {
            const long long archive = s["suitcase"].integer(), x = s["origin"][2].integer(),
                            y = s["origin"][3].integer();
            if (!(s["flags"].integer() & 0x11) || (s["priority"].integer() == 0 && x == 0 && y == 0))
                continue;  // no sprite of the client's, or the backdrop
            const char* name = archive == 1 ? code.c_str() : slotsClientNS::archiveBaseName(short(archive));
            ASSERT_NE(name, nullptr) << id;
            const auto f = plan->files.find(m["pack"].text + "/" + name + "8.sui");
            ASSERT_NE(f, plan->files.end()) << id;
            const picture& p = f->second.pictures.at(int(s["entry"].integer()));
            for (const jsonValue& r : l["reels"].items) {
                const long long rx = r["sprite"]["origin"][2].integer(), ry = r["sprite"]["origin"][3].integer();
                if (s["priority"].integer() <= r["sprite"]["priority"].integer() || x >= rx + r["window"][2].integer() ||
                    rx >= x + p.width || y >= ry + r["window"][3].integer() || ry >= y + p.height)
                    continue;
                EXPECT_TRUE(p.label == "clear" || p.label == "lamp:clear" || p.label.rfind("meter:", 0) == 0)
                    << id << ": archive " << archive << " entry " << s["entry"].integer() << " \"" << p.label << "\"";
                ++cleared;
                break;
            }
        }
    }
    EXPECT_GT(cleared, 0);
}

} // namespace
