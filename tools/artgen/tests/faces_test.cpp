// The faces of every listed machine, read from the art plan made of the
// server's own layout dump (not from pixels): no picture says an entry
// number, every symbol a strip shows has a motif, the rules' wild is drawn
// as WILD, and a machine's own plate carries its name (a sample under the
// sanitizers, see testSamples.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "artPlanKit.h"
#include "layoutDump.h"
#include "machineFactory.h"
#include "machinesDraw.h"
#include "machinesJson.h"
#include "machinesMotif.h"
#include "machinesPlan.h"
#include "scriptDataLinePay.h"
#include "slotSuitcase.h"
#include "testSamples.h"

namespace {

using namespace machineart;

class Faces : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dump = artplankit::layoutDump(qvtest::machineSample(slotmath::listedMachineIds())).release();
        styles = new std::map<std::string, packStyle>;
        plan = new artPlan(artplankit::plan(*dump, *styles, {}));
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

    // The picture a sprite row of a machine shows, from the plan.
    static const picture* rowPicture(const jsonValue& m, const jsonValue& row)
    {
        std::string code = m["code"].text;
        for (char& c : code)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const long long archive = row["suitcase"].integer();
        const char* name = archive == 1 ? code.c_str() : slotsClientNS::archiveBaseName(short(archive));
        if (!name)
            return nullptr;
        auto f = plan->files.find(m["pack"].text + "/" + name + "8.sui");
        if (f == plan->files.end())
            return nullptr;
        auto p = f->second.pictures.find(int(row["entry"].integer()));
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
                continue; // digits are the characters they show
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
                    continue; // takes no room, or shows the reel itself (a blank)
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

// Two symbols of one machine never wear one picture: each symbol a strip
// shows has pictures no other symbol of the machine has (but where the
// machine's layout gives two symbols one image), and drawn in a reel cell
// any two of them differ over a share of the cell a player sees (a
// feature's two triggers, a pick and a token, two sevens paying apart).
TEST_F(Faces, NoTwoSymbolsOfAMachineWearOnePicture)
{
    constexpr int kW = 60, kH = 48;
    int machines = 0;
    for (const jsonValue& m : dump->items) {
        const std::string id = std::to_string(m["machineId"].integer());
        std::map<std::string, std::pair<long long, long long>> ownerOf; // label -> image, mask
        for (const jsonValue& r : m["SLOTS_MACHINEINFO"]["reels"].items)
            for (const jsonValue& s : r["stops"].items) {
                if (s["height"][1].integer() <= 0 || s["image"].integer() < 0)
                    continue;
                const picture* p = symbolPicture(m, int(s["image"].integer()));
                ASSERT_NE(p, nullptr) << id;
                const long long mask = s["mask"].integer();
                const auto [at, fresh] = ownerOf.emplace(p->label, std::make_pair(s["image"].integer(), mask));
                EXPECT_TRUE(fresh || at->second.first == s["image"].integer())
                    << id << ": symbols " << std::hex << at->second.second << " and " << mask << std::dec
                    << " both wear \"" << p->label << "\"";
            }
        const packStyle& style = styles->at(m["pack"].text);
        std::vector<std::pair<std::string, canvas>> drawn;
        for (const auto& [label, owner] : ownerOf) {
            canvas c(kW, kH, kClear);
            drawMotif(c, label, style);
            for (const auto& [other, seen] : drawn) {
                int apart = 0;
                for (size_t i = 0; i < c.px.size(); ++i) {
                    const uint32_t a = c.px[i], b = seen.px[i];
                    int most = 0;
                    for (int shift : {0, 8, 16})
                        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                    apart += most > 48;
                }
                EXPECT_GE(apart, kW * kH / 120)
                    << id << ": \"" << label << "\" and \"" << other << "\" differ in " << apart << " pixels";
            }
            drawn.emplace_back(label, std::move(c));
        }
        ++machines;
    }
    EXPECT_GT(machines, 0);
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

// Past its name plate (the layout's last row) each machine's archive holds
// its face for the dialogs that show the machine chosen: its name over
// reels with its own motifs, its wild's first where it has one.
TEST_F(Faces, EachMachinesFaceLiesPastItsPlate)
{
    for (const jsonValue& m : dump->items) {
        const long long id = m["machineId"].integer();
        const jsonValue& rows = m["SLOTS_MACHINEINFO"]["sprites"];
        ASSERT_FALSE(rows.items.empty()) << id;
        const jsonValue& plate = rows.items.back();
        ASSERT_EQ(plate["suitcase"].integer(), 1) << id;
        const picture* face = symbolPicture(m, int(plate["entry"].integer()) + 1);
        ASSERT_NE(face, nullptr) << id;
        EXPECT_EQ(face->kind, pictureKind::face) << id;
        EXPECT_EQ(face->label, m["title"].text) << id;
        ASSERT_EQ(face->motifs.size(), 3u) << id;
        for (const jsonValue& s : m["symbols"].items)
            if (s["role"].text == "wild") {
                EXPECT_EQ(face->motifs[0].rfind("wild", 0), 0u) << id;
            }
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
                continue; // no sprite of the client's, or the backdrop
            const char* name = archive == 1 ? code.c_str() : slotsClientNS::archiveBaseName(short(archive));
            ASSERT_NE(name, nullptr) << id;
            const auto f = plan->files.find(m["pack"].text + "/" + name + "8.sui");
            ASSERT_NE(f, plan->files.end()) << id;
            const picture& p = f->second.pictures.at(int(s["entry"].integer()));
            for (const jsonValue& r : l["reels"].items) {
                const long long rx = r["sprite"]["origin"][2].integer(), ry = r["sprite"]["origin"][3].integer();
                if (s["priority"].integer() <= r["sprite"]["priority"].integer() ||
                    x >= rx + r["window"][2].integer() || rx >= x + p.width || y >= ry + r["window"][3].integer() ||
                    ry >= y + p.height)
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

// Every number display a player reads (credit, bet, win) stands either on a
// panel of its own that carries its caption, or in a captioned dark well
// drawn on the picture beneath it (the backdrop, a base, or each trim tile
// of a row the display is set across); machines that share a picture each
// find their well there. Where the digits stand, from 40 pixels left of the
// display's right edge to that edge, the topmost picture is the panel or
// holds the well.
TEST_F(Faces, EveryReadNumberStandsInACaptionedWell)
{
    const std::map<std::string, std::string> captions = {{"credit", "CREDITS"}, {"bet", "BET"}, {"win", "WINNER PAID"}};
    int wells = 0, panels = 0;
    std::vector<std::string> outOfWell;
    for (const jsonValue& m : dump->items) {
        const long long id = m["machineId"].integer();
        const jsonValue& l = m["SLOTS_MACHINEINFO"];
        // The topmost plain picture at a point, name plates, lamps and
        // pictures left clear (the reels show through them) aside.
        auto topmost = [&](long long px, long long py, const jsonValue*& row) -> const picture* {
            const picture* shown = nullptr;
            row = nullptr;
            for (const jsonValue& s : l["sprites"].items) {
                const picture* p = (s["flags"].integer() & 0x11) ? rowPicture(m, s) : nullptr;
                if (!p || p->label.rfind("name:", 0) == 0 || p->kind == pictureKind::lamp ||
                    (p->label == "clear" && p->wells.empty()))
                    continue;
                const long long x = s["origin"][2].integer(), y = s["origin"][3].integer();
                if (px < x || py < y || px >= x + p->width || py >= y + p->height)
                    continue;
                if (!row || s["priority"].integer() >= (*row)["priority"].integer())
                    row = &s, shown = p;
            }
            return shown;
        };
        for (size_t i = 0; i < l["numbers"].items.size(); ++i) {
            auto caption = captions.find(m["numberRoles"][i].text);
            if (caption == captions.end())
                continue;
            const jsonValue& n = l["numbers"].items[i];
            const long long nx = n["sprite"]["origin"][2].integer(), ny = n["sprite"]["origin"][3].integer();
            const long long right = nx + n["layout"][2].integer(), middle = ny + n["layout"][3].integer() / 2;
            const jsonValue* row = nullptr;
            ASSERT_NE(topmost(nx, ny, row), nullptr) << id << ": number " << i << " stands on no picture";
            for (const long long at : {right - 40, right - 1}) {
                const picture* shown = topmost(at, middle, row);
                ASSERT_NE(shown, nullptr) << id << ": number " << i << " ends on no picture";
                const long long px = (*row)["origin"][2].integer(), py = (*row)["origin"][3].integer();
                if (shown->label.rfind("meter:", 0) == 0) {
                    EXPECT_EQ(shown->label.rfind("meter:" + caption->second + ":", 0), 0u) << id << " number " << i;
                    ++panels;
                    continue;
                }
                const bool inWell = std::any_of(shown->wells.begin(), shown->wells.end(), [&](const meterWell& w) {
                    return w.caption == caption->second && px + w.x <= at && at < px + w.x + w.width &&
                           py + w.y < middle && middle < py + w.y + w.height;
                });
                if (inWell)
                    ++wells;
                else
                    outOfWell.push_back(std::to_string(id) + " " + caption->second + " at x=" + std::to_string(at));
            }
        }
    }
    EXPECT_GT(wells, 0);
    EXPECT_GT(panels, 0);
    EXPECT_EQ(outOfWell, std::vector<std::string>{});
}

// Every jackpot meter stands on its captioned panel (the eighth picture of
// its archive, beside the digit strips): as wide as the meter's box, the
// caption above a dark well that holds the digits' band.
TEST_F(Faces, EveryJackpotMeterStandsOnItsCaptionedPanel)
{
    int meters = 0;
    for (const jsonValue& m : dump->items)
        for (const jsonValue& b : m["SLOTS_MACHINEINFO"]["bars"].items) {
            const long long id = m["machineId"].integer();
            const char* name = slotsClientNS::archiveBaseName(short(b["sprite"]["suitcase"].integer()));
            ASSERT_NE(name, nullptr) << id;
            const auto f = plan->files.find(m["pack"].text + "/" + name + "8.sui");
            ASSERT_NE(f, plan->files.end()) << id;
            const auto panel = f->second.pictures.find(7);
            ASSERT_NE(panel, f->second.pictures.end()) << id << ": no panel";
            const picture& p = panel->second;
            EXPECT_EQ(p.label.rfind(std::string("meter:") + kJackpotCaption + ":", 0), 0u) << id << " " << p.label;
            EXPECT_EQ(p.width, b["layout"][1].integer()) << id;
            // The band's top and height follow the caption; the digits (the
            // strip's cell as drawn) fit inside the panel under it.
            const picture& strip = f->second.pictures.at(1);
            const size_t band = p.label.find(':', 6);
            const int top = std::atoi(p.label.c_str() + band + 1);
            EXPECT_GE(top, 14 + 4) << id;
            EXPECT_LE(top + strip.cellShown, p.height) << id;
            ++meters;
        }
    EXPECT_GT(meters, 0);
}

// A panel's caption reads whole between its corner rivets: every pixel it
// draws stands clear of the rivets' columns and two pixels clear of the
// frame (3 pixels wide) above and below it, and its letters are at least
// 10 pixels high (a narrow panel says less: 7001's five 145-pixel jackpot
// panels squeezed "PROGRESSIVE JACKPOT" into letters 8 pixels high whose
// first and last touched the rivets).
TEST_F(Faces, APanelsCaptionReadsWholeBetweenItsRivets)
{
    constexpr int kRivetColumns = 10; // each rivet's disc ends 9.2 pixels in from its side
    constexpr int kFrameRows = 3 + 2;
    int panels = 0;
    std::vector<std::string> faults;
    for (const auto& [path, file] : plan->files)
        for (const auto& [entry, p] : file.pictures) {
            if (p.kind != pictureKind::sprite || p.label.rfind("meter:", 0) != 0 || !p.wells.empty())
                continue;
            ++panels;
            const packStyle& style = styles->at(file.pack);
            const canvas drawn = drawPicture(p, style);
            canvas bare(p.width, p.height, 0);
            drawPlate(bare, "trim", style);
            // The digits' well: "meter:CAPTION:TOP:HEIGHT".
            const size_t b = p.label.rfind(':'), a = p.label.rfind(':', b - 1);
            const int top = std::atoi(p.label.c_str() + a + 1), height = std::atoi(p.label.c_str() + b + 1);
            int left = p.width, right = -1, high = p.height, low = -1;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    if (y >= top - 3 && y <= top + height + 2)
                        continue;
                    if (drawn.px[size_t(y * p.width + x)] == bare.px[size_t(y * p.width + x)])
                        continue;
                    left = std::min(left, x), right = std::max(right, x);
                    high = std::min(high, y), low = std::max(low, y);
                }
            const std::string name = path + " entry " + std::to_string(entry) + " (" + std::to_string(p.width) +
                                     " wide, \"" + p.label + "\")";
            if (right < 0)
                faults.push_back(name + ": no caption");
            else if (left < kRivetColumns || right >= p.width - kRivetColumns)
                faults.push_back(name + ": the caption runs from x " + std::to_string(left) + " to " +
                                 std::to_string(right) + ", over the rivets");
            else if (high < kFrameRows || low >= p.height - kFrameRows)
                faults.push_back(name + ": the caption runs from y " + std::to_string(high) + " to " +
                                 std::to_string(low) + ", onto the frame");
            else if (low - high + 1 < 10)
                faults.push_back(name + ": caption letters " + std::to_string(low - high + 1) + " pixels high");
        }
    EXPECT_GT(panels, 0);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// The backdrop says nothing: the pack's name means nothing to a player,
// and the map box at the top left would cut it.
TEST_F(Faces, TheBackdropCarriesNoWords)
{
    picture a;
    a.kind = pictureKind::backdrop;
    a.width = 800;
    a.height = 600;
    a.label = "WUBRIK1";
    picture b = a;
    b.label = "";
    const packStyle& style = styles->begin()->second;
    EXPECT_EQ(drawPicture(a, style).px, drawPicture(b, style).px);
}

// A trim tile as large as a button or a symbol reads as trim, not as an
// empty slot waiting for something: its middle carries an ornament, where
// the bare frame shows only its ground.
TEST_F(Faces, ALargeTrimTileCarriesAnOrnament)
{
    int large = 0;
    for (const auto& [path, file] : plan->files)
        for (const auto& [entry, p] : file.pictures) {
            if (p.kind != pictureKind::sprite || p.label != "trim" || std::min(p.width, p.height) < 40 ||
                std::max(p.width, p.height) > 200)
                continue;
            ++large;
            const packStyle& style = styles->at(file.pack);
            const canvas drawn = drawPicture(p, style);
            canvas bare(p.width, p.height, 0);
            drawPlate(bare, "trim", style);
            int differ = 0;
            const int cx = p.width / 2, cy = p.height / 2;
            for (int y = cy - 8; y <= cy + 8; ++y)
                for (int x = cx - 8; x <= cx + 8; ++x)
                    differ += drawn.px[size_t(y * p.width + x)] != bare.px[size_t(y * p.width + x)];
            EXPECT_GT(differ, 100) << path << " entry " << entry << ": an empty " << p.width << "x" << p.height
                                   << " trim tile";
        }
    EXPECT_GT(large, 0);
}

// What the reels stand on shows nothing between them: a picture the layout
// sets under a reel window is its pack's bare frame, without the ornament
// of a trim tile (the lozenges peeked between 3012's and 7001's reels).
TEST_F(Faces, NoOrnamentPeeksBetweenTheReels)
{
    int under = 0;
    std::vector<std::string> faults;
    for (const jsonValue& m : dump->items) {
        const jsonValue& l = m["SLOTS_MACHINEINFO"];
        const packStyle& style = styles->at(m["pack"].text);
        for (const jsonValue& s : l["sprites"].items) {
            const picture* p = (s["flags"].integer() & 0x11) ? rowPicture(m, s) : nullptr;
            if (!p || p->kind != pictureKind::sprite || p->label == "clear" || p->label.rfind("name:", 0) == 0 ||
                p->label.rfind("meter:", 0) == 0 || isPaysLabel(p->label) || !p->wells.empty())
                continue;
            const long long x = s["origin"][2].integer(), y = s["origin"][3].integer();
            const bool meets = std::any_of(l["reels"].items.begin(), l["reels"].items.end(), [&](const jsonValue& r) {
                const long long rx = r["sprite"]["origin"][2].integer(), ry = r["sprite"]["origin"][3].integer();
                return x < rx + r["window"][2].integer() && rx < x + p->width && y < ry + r["window"][3].integer() &&
                       ry < y + p->height;
            });
            if (!meets || (s["priority"].integer() == 0 && x == 0 && y == 0))
                continue;
            ++under;
            canvas bare(p->width, p->height, 0);
            drawPlate(bare, "trim", style);
            if (drawPicture(*p, style).px != bare.px)
                faults.push_back(std::to_string(m["machineId"].integer()) + ": sprite " +
                                 std::to_string(s["spriteId"].integer()) + " (\"" + p->label + "\", " +
                                 std::to_string(p->width) + "x" + std::to_string(p->height) +
                                 ") under the reels carries more than its frame");
        }
    }
    EXPECT_GT(under, 0);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A picture the machines of a pack share is drawn once for all of them: a
// frame tile one machine sets over or under its reels is drawn clear or
// bare, and every other machine showing it clear of its own reels would
// show a hole or a tile without its lozenge (3027's second row of tiles,
// left clear for 3010's reels). Every plain trim picture a machine sets
// clear of its reels is drawn as trim, but for a place its pack's style
// leaves clear (`clear ARCHIVE ENTRY`).
TEST_F(Faces, ATileClearOfAMachinesReelsIsDrawnWhole)
{
    int clearOfReels = 0;
    std::vector<std::string> faults;
    for (const jsonValue& m : dump->items) {
        const jsonValue& l = m["SLOTS_MACHINEINFO"];
        for (const jsonValue& s : l["sprites"].items) {
            const picture* p = (s["flags"].integer() & 0x11) ? rowPicture(m, s) : nullptr;
            if (!p || p->kind != pictureKind::sprite || s["suitcase"].integer() == 1 ||
                (p->label != "trim" && p->label != "clear" && p->label != "backing"))
                continue;
            const long long x = s["origin"][2].integer(), y = s["origin"][3].integer();
            if (s["priority"].integer() == 0 && x == 0 && y == 0)
                continue; // the backdrop
            const bool meets = std::any_of(l["reels"].items.begin(), l["reels"].items.end(), [&](const jsonValue& r) {
                const long long rx = r["sprite"]["origin"][2].integer(), ry = r["sprite"]["origin"][3].integer();
                return x < rx + r["window"][2].integer() && rx < x + p->width && y < ry + r["window"][3].integer() &&
                       ry < y + p->height;
            });
            if (meets || styles->at(m["pack"].text)
                             .clearPictures.count({int(s["suitcase"].integer()), int(s["entry"].integer())}))
                continue; // the reels' own, or a place the pack leaves clear
            ++clearOfReels;
            if (p->label != "trim")
                faults.push_back(std::to_string(m["machineId"].integer()) + ": sprite " +
                                 std::to_string(s["spriteId"].integer()) + " (archive " +
                                 std::to_string(s["suitcase"].integer()) + " entry " +
                                 std::to_string(s["entry"].integer()) + ") is drawn \"" + p->label + "\"");
        }
    }
    EXPECT_GT(clearOfReels, 0);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// The pictures a machine shows, with their boxes at 800x600 and priorities:
// every sprite row the client makes but the backdrop.
struct shownPicture {
    const picture* p;
    long long x, y, priority, id;
};
std::vector<shownPicture> shownPictures(const jsonValue& m, const picture* (*find)(const jsonValue&, const jsonValue&))
{
    std::vector<shownPicture> shown;
    for (const jsonValue& s : m["SLOTS_MACHINEINFO"]["sprites"].items) {
        const picture* p = (s["flags"].integer() & 0x11) ? find(m, s) : nullptr;
        const long long x = s["origin"][2].integer(), y = s["origin"][3].integer(), priority = s["priority"].integer();
        if (p && p->kind == pictureKind::sprite && p->label != "clear" && !(priority == 0 && x == 0 && y == 0))
            shown.push_back({p, x, y, priority, s["spriteId"].integer()});
    }
    return shown;
}

bool overlap(const shownPicture& a, const shownPicture& b)
{
    return a.x < b.x + b.p->width && b.x < a.x + a.p->width && a.y < b.y + b.p->height && b.y < a.y + a.p->height;
}

// A pay table reads whole: no picture the layout sets at its priority or
// above reaches into it (1001's and 1039's PAY TABLE plate ran into the side
// ornament beside the reels).
TEST_F(Faces, NothingReachesIntoAPayTable)
{
    int tables = 0;
    std::vector<std::string> faults;
    for (const jsonValue& m : dump->items) {
        const std::vector<shownPicture> shown = shownPictures(m, rowPicture);
        for (const shownPicture& t : shown) {
            if (!isPaysLabel(t.p->label))
                continue;
            ++tables;
            for (const shownPicture& o : shown)
                if (&o != &t && o.priority >= t.priority && overlap(o, t))
                    faults.push_back(std::to_string(m["machineId"].integer()) + ": sprite " + std::to_string(o.id) +
                                     " (\"" + o.p->label + "\") over the pay table " + std::to_string(t.id));
        }
    }
    EXPECT_GT(tables, 0);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A plate larger than a frame tile says what it is or lies under what the
// layout sets over it: a machine shows no empty plate (1001's and 1039's
// 420 x 90 plate over the frame's top said nothing). At least half of such a
// trim picture is covered by pictures set over it.
TEST_F(Faces, NoLargeEmptyPlateStandsOnAMachine)
{
    int large = 0;
    std::vector<std::string> faults;
    for (const jsonValue& m : dump->items) {
        const std::vector<shownPicture> shown = shownPictures(m, rowPicture);
        for (const shownPicture& t : shown) {
            // The part inside the art (the top edge waits above it).
            const long long left = std::max(t.x, 0LL), top = std::max(t.y, 0LL),
                            right = std::min(t.x + t.p->width, 800LL), bottom = std::min(t.y + t.p->height, 600LL);
            if (t.p->label != "trim" || std::max(right - left, bottom - top) <= 200 ||
                std::min(right - left, bottom - top) < 40)
                continue;
            ++large;
            long long covered = 0;
            for (long long y = top; y < bottom; ++y)
                for (long long x = left; x < right; ++x)
                    covered += std::any_of(shown.begin(), shown.end(), [&](const shownPicture& o) {
                        return &o != &t && o.priority > t.priority && o.x <= x && x < o.x + o.p->width && o.y <= y &&
                               y < o.y + o.p->height;
                    });
            if (2 * covered < (right - left) * (bottom - top))
                faults.push_back(std::to_string(m["machineId"].integer()) + ": sprite " + std::to_string(t.id) + " (" +
                                 std::to_string(t.p->width) + "x" + std::to_string(t.p->height) + ") stands empty");
        }
    }
    EXPECT_GT(large, 0);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A button a player sees says what it does: every button picture drawn is
// written with its role's words; a button without a role (one the machine
// never lets a player press) is left out, never a blank face.
TEST_F(Faces, EveryButtonShownSaysWhatItDoes)
{
    int drawn = 0, leftOut = 0;
    for (const auto& [path, file] : plan->files)
        for (const auto& [entry, p] : file.pictures) {
            if (p.kind != pictureKind::button)
                continue;
            const canvas c = drawPicture(p, styles->at(file.pack));
            const bool shown = std::any_of(c.px.begin(), c.px.end(), [](uint32_t px) { return px != kClear; });
            (shown ? drawn : leftOut)++;
            if (shown) {
                EXPECT_FALSE(roleCaption(p.label).empty())
                    << path << " entry " << entry << ": a blank \"" << p.label << "\" button";
            }
        }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(leftOut, 0);
}

// A bonus played on the client waits for its player's presses: every
// button it is played with (the first "none" buttons with a sprite, as many
// as act in it) is drawn and says which it is, so that a player sees it and
// a press lands on it (a clear picture lets the press through to what lies
// beneath, and the machine waits for good).
TEST_F(Faces, EveryButtonOfAClientBonusIsDrawn)
{
    int bonusMachines = 0;
    for (const jsonValue& m : dump->items) {
        const uint32_t id = uint32_t(m["machineId"].integer());
        const int acting = slotmath::linePayBonusButtons(id);
        if (acting == 0)
            continue;
        ++bonusMachines;
        const jsonValue& rows = m["SLOTS_MACHINEINFO"]["buttons"];
        int bonus = 0;
        for (size_t i = 0; i < rows.items.size() && bonus < acting; ++i) {
            if (m["buttonRoles"][i].text != "none" || rows[i]["sprite"]["spriteId"].integer() <= 0)
                continue;
            ++bonus;
            for (const char* state : {"entry", "pressedEntry", "disabledEntry"}) {
                jsonValue row = rows[i]["sprite"];
                row.fields["entry"] = state == std::string("entry") ? rows[i]["sprite"]["entry"] : rows[i][state];
                const picture* p = rowPicture(m, row);
                ASSERT_NE(p, nullptr) << id << " button " << i << " " << state;
                const canvas c = drawPicture(*p, styles->at(m["pack"].text));
                EXPECT_TRUE(std::any_of(c.px.begin(), c.px.end(), [](uint32_t px) { return px != kClear; }))
                    << id << ": bonus button " << bonus << " (" << state << ") is not drawn";
                EXPECT_EQ(roleCaption(p->label), "BONUS " + std::to_string(bonus)) << id << " " << state;
            }
        }
        EXPECT_EQ(bonus, acting) << id;
    }
    EXPECT_GT(bonusMachines, 0);
}

// The plate's name is drawn where nothing a player presses or reads lies
// over it (the navigation strip's menu button among them) or under it, and
// keeps room for a name.
TEST_F(Faces, NothingCoversTheNamePlate)
{
    int moved = 0;
    for (const jsonValue& m : dump->items) {
        const long long id = m["machineId"].integer();
        const jsonValue& l = m["SLOTS_MACHINEINFO"];
        const packStyle& style = styles->at(m["pack"].text);
        for (const jsonValue& s : l["sprites"].items) {
            const picture* p =
                s["suitcase"].integer() == 1 && s["priority"].integer() == 45 ? rowPicture(m, s) : nullptr;
            if (!p || p->label.rfind("name:", 0) != 0)
                continue;
            const long long x = s["origin"][2].integer() + p->plateLeft, y = s["origin"][3].integer();
            const long long w = p->plateWidth ? p->plateWidth : p->width;
            moved += p->plateWidth != 0;
            EXPECT_GE(w, 200) << id;
            auto clear = [&](const jsonValue& sprite, long long bw, long long bh, const std::string& what) {
                const long long bx = sprite["origin"][2].integer(), by = sprite["origin"][3].integer();
                EXPECT_TRUE(bx >= x + w || x >= bx + bw || by >= y + p->height || y >= by + bh)
                    << id << ": " << what << " at " << bx << "," << by << " over the plate at " << x << "," << y;
            };
            for (size_t i = 0; i < l["buttons"].items.size(); ++i) {
                const jsonValue& b = l["buttons"].items[i];
                const int archive = int(b["sprite"]["suitcase"].integer());
                auto size = style.buttonSizes.find(archive);
                const auto [bw, bh] = size != style.buttonSizes.end() ? size->second : style.buttonSize;
                if (archive != 0 && m["buttonRoles"][i].text != "none") // one never pressed is trim
                    clear(b["sprite"], bw, bh, "the " + m["buttonRoles"][i].text + " button");
            }
            for (const jsonValue& b : l["bars"].items)
                clear(b["sprite"], b["layout"][1].integer(), b["layout"][4].integer(), "a meter");
            for (size_t i = 0; i < l["numbers"].items.size(); ++i)
                if (m["numberRoles"][i].text != "none")
                    clear(l["numbers"][i]["sprite"], l["numbers"][i]["layout"][2].integer(),
                          l["numbers"][i]["layout"][3].integer(), "a number");
        }
    }
    EXPECT_GT(moved, 0); // 7001 and its series keep clear of the menu button
}

// The strip's menu button is placed in the window's room beside the chat
// and the panel, the machine's art in the window: in a 1024-wide window it
// stands beside its 800x600 slot in the art, up to half the difference to
// either side (3012's stood 27 pixels right of it with the panel pinned,
// over the plate's first letter). Wherever it stands, the plate's face is
// clear of it.
TEST_F(Faces, TheMenuButtonStaysOffThePlateInAWiderWindow)
{
    const int drifts[] = {-112, -56, -27, 0, 27, 56, 112};
    int menus = 0;
    std::vector<std::string> faults;
    for (const jsonValue& m : dump->items) {
        const jsonValue& l = m["SLOTS_MACHINEINFO"];
        const packStyle& style = styles->at(m["pack"].text);
        const jsonValue* plateRow = nullptr;
        for (const jsonValue& s : l["sprites"].items)
            if (s["suitcase"].integer() == 1 && s["priority"].integer() == 45)
                plateRow = &s;
        const picture* p = plateRow ? rowPicture(m, *plateRow) : nullptr;
        if (!p || p->label.rfind("name:", 0) != 0)
            continue;
        const long long x = (*plateRow)["origin"][2].integer() + p->plateLeft, y = (*plateRow)["origin"][3].integer();
        const long long w = p->plateWidth ? p->plateWidth : p->width;
        for (size_t i = 0; i < l["buttons"].items.size(); ++i) {
            const jsonValue& b = l["buttons"].items[i];
            if (m["buttonRoles"][i].text != "menu")
                continue;
            ++menus;
            auto size = style.buttonSizes.find(int(b["sprite"]["suitcase"].integer()));
            const auto [bw, bh] = size != style.buttonSizes.end() ? size->second : style.buttonSize;
            const long long by = b["sprite"]["origin"][3].integer();
            for (int drift : drifts) {
                const long long bx = b["sprite"]["origin"][2].integer() + drift;
                if (bx < x + w && x < bx + bw && by < y + p->height && y < by + bh)
                    faults.push_back(std::to_string(m["machineId"].integer()) + ": the menu button at x " +
                                     std::to_string(bx) + " meets the plate's face from x " + std::to_string(x));
            }
        }
    }
    EXPECT_GT(menus, 0);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// A tall plate's stacked name is read whole: no picture the layout sets
// over the plate, nor a button, covers a row of its letters (the PAY TABLE
// plate of 1001 and 1047 hid the lower half of the name on the right edge).
TEST_F(Faces, NothingLaidOverATallPlateCutsItsName)
{
    int tall = 0;
    std::vector<std::string> faults;
    for (const jsonValue& m : dump->items) {
        const jsonValue& l = m["SLOTS_MACHINEINFO"];
        const packStyle& style = styles->at(m["pack"].text);
        const uint32_t ink = namePlateColours(style).ink;
        for (const jsonValue& s : l["sprites"].items) {
            const picture* p =
                s["suitcase"].integer() == 1 && (s["flags"].integer() & 0x11) ? rowPicture(m, s) : nullptr;
            if (!p || p->label.rfind("name:", 0) != 0 || p->height <= 2 * p->width)
                continue;
            ++tall;
            const long long x = s["origin"][2].integer(), y = s["origin"][3].integer();
            // The rows the letters' ink stands in, in the window (inside the
            // frame and past the rivets, which may wear the same colour).
            const canvas drawn = drawPicture(*p, style);
            std::vector<long long> inked;
            for (int row = 10; row < p->height - 10; ++row)
                for (int col = 4; col < p->width - 4; ++col)
                    if ((drawn.px[size_t(row * p->width + col)] & 0xFFFFFF) == ink) {
                        inked.push_back(y + row);
                        break;
                    }
            auto cuts = [&](long long bx, long long by, long long bw, long long bh) {
                return bx < x + p->width && x < bx + bw &&
                       std::any_of(inked.begin(), inked.end(), [&](long long r) { return r >= by && r < by + bh; });
            };
            for (const jsonValue& o : l["sprites"].items) {
                const picture* q = (o["flags"].integer() & 0x11) && &o != &s ? rowPicture(m, o) : nullptr;
                if (!q || q->kind == pictureKind::lamp || q->label == "clear" ||
                    o["priority"].integer() <= s["priority"].integer())
                    continue;
                if (cuts(o["origin"][2].integer(), o["origin"][3].integer(), q->width, q->height))
                    faults.push_back(std::to_string(m["machineId"].integer()) + ": sprite " +
                                     std::to_string(o["spriteId"].integer()) + " covers letters of the plate at (" +
                                     std::to_string(x) + "," + std::to_string(y) + ")");
            }
            for (size_t i = 0; i < l["buttons"].items.size(); ++i) {
                const jsonValue& b = l["buttons"].items[i];
                const int archive = int(b["sprite"]["suitcase"].integer());
                auto size = style.buttonSizes.find(archive);
                const auto [bw, bh] = size != style.buttonSizes.end() ? size->second : style.buttonSize;
                if (archive != 0 && m["buttonRoles"][i].text != "none" &&
                    cuts(b["sprite"]["origin"][2].integer(), b["sprite"]["origin"][3].integer(), bw, bh))
                    faults.push_back(std::to_string(m["machineId"].integer()) + ": the " + m["buttonRoles"][i].text +
                                     " button covers letters of the plate at (" + std::to_string(x) + "," +
                                     std::to_string(y) + ")");
            }
        }
    }
    EXPECT_GT(tall, 0);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

// Every machine's name reads against its plate: a contrast ratio of 4.5 at
// least against the lightest and the darkest of the plate's face.
TEST_F(Faces, TheNameReadsOnItsPlate)
{
    for (const jsonValue& m : dump->items) {
        const plateColours c = namePlateColours(styles->at(m["pack"].text));
        EXPECT_GE(contrastRatio(c.ink, c.top), 4.5) << m["machineId"].integer();
        EXPECT_GE(contrastRatio(c.ink, c.bottom), 4.5) << m["machineId"].integer();
    }
}

TEST(PlateContrast, RatiosAreThoseOfRelativeLuminance)
{
    const struct {
        uint32_t a, b;
        double ratio;
    } cases[] = {
        {0xFFFFFF, 0x000000, 21.0}, {0x000000, 0xFFFFFF, 21.0}, {0x808080, 0x808080, 1.0},
        {0x767676, 0xFFFFFF, 4.54}, {0xFF0000, 0xFFFFFF, 4.00}, {0x0000FF, 0x000000, 2.44},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01) << std::hex << c.a << " " << c.b;
}

} // namespace
