// The pay tables the art plans for a sample of machines of every family,
// checked against the rules the server plays, asked here on their own: the
// best pay a line can make is the plan's top row, and the wild has its row.
// Also: a pay-table picture that machines with different pays share shows
// only what they agree on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "artPlanKit.h"
#include "classicMachine.h"
#include "layoutDump.h"
#include "machineFactory.h"
#include "machinesJson.h"
#include "machinesMotif.h"
#include "machinesPayPages.h"
#include "machinesPlan.h"
#include "paySheet.h"
#include "payRules.h"
#include "slotSuitcase.h"
#include "../../../servers/slots/tests/testSpin.h"
#include "video2Data.h"

namespace {

using namespace machineart;
namespace srv = QV_SERVER_NS;

const std::set<uint32_t> kSample = {1001, 2001, 4001, 8001, 8006, 8101};

class PayTables : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dump = artplankit::layoutDump(kSample).release();
        styles = new std::map<std::string, packStyle>;
        plan = new artPlan(artplankit::plan(*dump, *styles, kSample));
    }
    static void TearDownTestSuite()
    {
        delete plan;
        delete styles;
        delete dump;
    }

    static const jsonValue& machine(uint32_t id)
    {
        for (const jsonValue& m : dump->items)
            if (uint32_t(m["machineId"].integer()) == id)
                return m;
        static const jsonValue none;
        return none;
    }

    static jsonValue* dump;
    static std::map<std::string, packStyle>* styles;
    static artPlan* plan;
};

jsonValue* PayTables::dump = nullptr;
std::map<std::string, packStyle>* PayTables::styles = nullptr;
artPlan* PayTables::plan = nullptr;

std::vector<uint32_t> stripBits(const jsonValue& m)
{
    std::set<uint32_t> bits;
    for (const jsonValue& r : m["SLOTS_MACHINEINFO"]["reels"].items)
        for (const jsonValue& s : r["stops"].items)
            bits.insert(uint32_t(s["mask"].integer()));
    return {bits.begin(), bits.end()};
}

// The best a line of three symbols pays, by the machine's own rule, at one
// coin and at the most: every triple of its strips' symbols tried.
std::pair<long long, long long> classicTop(const srv::classicDesign& d, const std::vector<uint32_t>& bits)
{
    const int32_t most = d.payLines > 1 ? 1 : d.maxCoins;
    long long one = 0, best = 0;
    for (uint32_t a : bits)
        for (uint32_t b : bits)
            for (uint32_t c : bits) {
                srv::classicLine v{};
                const uint32_t s[3] = {a, b, c};
                for (int r = 0; r < 3; ++r) {
                    v.sym[r] = s[r];
                    v.up[r] = v.down[r] = srv::kBlankSymbol;
                }
                one = std::max<long long>(one, d.rule(d, v, 1, 1).pay);
                best = std::max<long long>(best, d.rule(d, v, 1, most).pay);
            }
    return {one, best};
}

// The rulebook's engine judging one line of three at one coin.
long long rulebookTop(const srv::payRulebook& book, const std::vector<uint32_t>& bits)
{
    long long top = 0;
    for (uint32_t a : bits)
        for (uint32_t b : bits)
            for (uint32_t c : bits) {
                srv::lineJudge j;
                j.s[0] = a, j.s[1] = b, j.s[2] = c;
                j.reels = book.reels;
                j.P = j.E = 1;
                srv::g_spin.nPay = 0;
                srv::judgeLine(srv::g_spin, book, j);
                top = std::max<long long>(top, srv::g_spin.nPay);
            }
    return top;
}

TEST_F(PayTables, ThePlanHoldsTheRulesTopPayAndTheWildsRow)
{
    ASSERT_TRUE(plan->problems.empty()) << plan->problems.front();
    for (uint32_t id : kSample) {
        SCOPED_TRACE(id);
        const jsonValue& m = machine(id);
        ASSERT_EQ(m.type, jsonValue::kind::object);
        const payPlan& p = plan->payTables.at(id);
        ASSERT_FALSE(p.rows.empty());
        // A row of one line alone pays there in place of the table: 4001's
        // ninth line pays its top row 10,000, the table's 2,500 elsewhere.
        long long planOne = 0, planMost = 0;
        for (const payEntry& e : p.rows)
            if (e.text.find("ON LINE ") == std::string::npos)
                planOne = std::max(planOne, e.one), planMost = std::max(planMost, e.most);

        const std::vector<uint32_t> bits = stripBits(m);
        if (const srv::classicDesign* d = srv::findClassicDesign(id)) {
            const auto [one, most] = classicTop(*d, bits);
            EXPECT_EQ(planOne, one);
            EXPECT_EQ(planMost, most);
        } else if (const srv::payRulebook* book = srv::sharedPayRulebookOf(id)) {
            EXPECT_EQ(planOne, rulebookTop(*book, bits));
        } else {
            const srv::v2Data* v2 = srv::findVideo2Data(id);
            ASSERT_NE(v2, nullptr);
            long long top = 0;
            for (int t = 0; t < v2->tableCount; ++t)
                for (int i = 0; i < v2->tables[t].count; ++i)
                    top = std::max<long long>(top, v2->tables[t].rows[i].pay);
            EXPECT_EQ(planOne, top);
            EXPECT_EQ(planMost, top * m["SLOTS_MACHINEINFO"]["maxCoinsPerLine"].integer());
        }

        for (const jsonValue& s : m["symbols"].items) {
            if (s["role"].text != "wild")
                continue;
            const bool hasRow = std::any_of(p.rows.begin(), p.rows.end(), [](const payEntry& e) {
                return e.motif.rfind("wild", 0) == 0 && !e.any && (e.one > 0 || !e.text.empty());
            });
            EXPECT_TRUE(hasRow) << "wild " << s["mask"].integer();
        }
    }
}

// Help pages list every machine's pays: the index links each machine's page,
// which carries its name and its best pay, and every picture it shows (each
// symbol of a row, reel by reel) is a picture entry of the archive.
TEST_F(PayTables, EveryMachineHasAHelpPageOfItsPays)
{
    const payPages pages = planPayPages(*dump);
    ASSERT_EQ(pages.pages.size(), kSample.size() + 1);
    const size_t firstPicture = pages.pages.size(), end = firstPicture + pages.pictures.size();
    for (uint32_t id : kSample) {
        SCOPED_TRACE(id);
        const size_t entry = pages.pageOf.at(id);
        EXPECT_NE(pages.pages[0].find("href=\"" + std::to_string(entry) + "\""), std::string::npos);
        const std::string& page = pages.pages.at(entry);
        EXPECT_NE(page.find(machine(id)["title"].text), std::string::npos);
        long long top = 0;
        for (const payEntry& e : plan->payTables.at(id).rows)
            top = std::max(top, e.one);
        EXPECT_NE(page.find(">" + std::to_string(top) + "<"), std::string::npos) << top;
        int pictures = 0;
        for (size_t at = page.find("src=\""); at != std::string::npos; at = page.find("src=\"", at + 1)) {
            const size_t n = std::stoul(page.substr(at + 5));
            EXPECT_GE(n, firstPicture);
            EXPECT_LT(n, end);
            ++pictures;
        }
        // At most a picture for each symbol a row shows on its reels (one
        // for a row counted anywhere; one for a reel without a symbol of
        // the row or taking any) and for each symbol a note names: a choice
        // every reel of a row takes is drawn once, and a long one names
        // what it leaves out or its kind's word. The opening words show the
        // two cells of no symbol.
        int shown = 2;
        for (const payEntry& e : plan->payTables.at(id).rows) {
            if (e.anywhere || e.cells.empty()) {
                ++shown;
                continue;
            }
            for (const std::string& cell : e.cells)
                shown += cell.empty() || cell == "any" ? 1 : int(std::count(cell.begin(), cell.end(), '/')) + 1;
        }
        for (const payNote& n : plan->payTables.at(id).notes)
            shown += int(!n.motif.empty()) + int(std::count(n.text.begin(), n.text.end(), '{'));
        EXPECT_LE(pictures, shown) << "a picture a symbol shown";
        EXPECT_GE(pictures, int(plan->payTables.at(id).rows.size())) << "a picture a row at least";
    }
}

// Two machines of one title (1021 and 8105 are both "Brimble Pods"): the
// index names each once, by its number too, and each page is headed as its
// line of the index reads.
TEST(PayTableIndex, MachinesOfOneTitleAreToldApart)
{
    const std::unique_ptr<jsonValue> both = artplankit::layoutDump(std::set<uint32_t>{1021, 8105, 1001});
    const payPages pages = planPayPages(*both);
    const std::string& index = pages.pages.at(0);
    for (uint32_t id : {1021u, 8105u}) {
        const std::string name = "Brimble Pods (machine " + std::to_string(id) + ")";
        const std::string link = "<a href=\"" + std::to_string(pages.pageOf.at(id)) + "\">" + name + "</a>";
        EXPECT_NE(index.find(link), std::string::npos) << index;
        EXPECT_NE(pages.pages.at(pages.pageOf.at(id)).find("<h2>" + name + "</h2>"), std::string::npos);
    }
    EXPECT_EQ(index.find(">Brimble Pods<"), std::string::npos) << index;
    // A title of one machine stays as it is.
    for (const jsonValue& m : both->items) {
        if (m["machineId"].integer() == 1001) {
            EXPECT_NE(index.find(">" + m["title"].text + "<"), std::string::npos) << index;
        }
    }
}

// 1001 to 1050 share one pay-table picture: it shows only rows every one
// of them pays alike, and never a machine's own top award.
TEST_F(PayTables, ASharedPictureShowsOnlyWhatItsMachinesAgreeOn)
{
    payPlan a, b;
    a.mostCoins = b.mostCoins = 2;
    a.rows = {{"wild", false, 3, false, 800, 2000, "", 0, 0, {}}, {"bar:1", true, 3, false, 5, 10, "", 0, 0, {}}};
    b.rows = {{"seven", false, 3, false, 500, 1000, "", 0, 0, {}}, {"bar:1", true, 3, false, 5, 10, "", 0, 0, {}}};
    payPlan merged;
    ASSERT_TRUE(readPaysLabel(mergePaysLabels(paysLabel(a), paysLabel(b)), merged));
    ASSERT_EQ(merged.rows.size(), 1u);
    EXPECT_EQ(merged.rows[0], b.rows[1]);
    EXPECT_EQ(merged.mostCoins, 2);

    // Different most coins: the one-coin column alone is shared.
    b.mostCoins = 3;
    b.rows[1].most = 15;
    ASSERT_TRUE(readPaysLabel(mergePaysLabels(paysLabel(a), paysLabel(b)), merged));
    ASSERT_EQ(merged.rows.size(), 1u);
    EXPECT_EQ(merged.mostCoins, 1);
    EXPECT_EQ(merged.rows[0].one, 5);

    const std::string path = "wubrik1/" + std::string(slotsClientNS::archiveBaseName(3)) + "8.sui";
    auto f = plan->files.find(path);
    ASSERT_NE(f, plan->files.end());
    auto picture = f->second.pictures.find(59);
    ASSERT_NE(picture, f->second.pictures.end());
    payPlan shown;
    ASSERT_TRUE(readPaysLabel(picture->second.label, shown)) << picture->second.label;
    EXPECT_EQ(shown.rows.size(), plan->payTables.at(1001).rows.size()) << "only 1001 of its pack is planned here";
}

// One, two and three bars on a machine's pay page read apart: each bar
// picture, drawn at the size its page shows it, holds as many light plates
// each rimmed in dark as it has bars, each at least six rows high (room
// for its word), down the column a sixth in from its left edge.
TEST(PayPages, OneTwoAndThreeBarsReadApart)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{1011, 1001, 2001});
    const payPages pages = planPayPages(*dump);
    std::map<std::string, packStyle> styles;
    std::set<std::string> seen;
    for (const payPages::picture& p : pages.pictures) {
        if (p.motif.rfind("bar:", 0) != 0)
            continue;
        SCOPED_TRACE(p.pack + " " + p.motif + " at " + std::to_string(p.side));
        auto [style, fresh] = styles.try_emplace(p.pack);
        std::string why;
        if (fresh) {
            ASSERT_TRUE(readStyle(std::string(QV_ART_STYLES) + "/" + p.pack + ".art", style->second, why)) << why;
        }
        canvas c(p.side, p.side, 0);
        drawMotif(c, p.motif, style->second);
        const int x = p.side / 6;
        // Each row light, dark or between (an anti-aliased edge, left out).
        std::string column;
        for (int y = 0; y < p.side; ++y) {
            const uint32_t v = c.px[size_t(y * p.side + x)];
            const int lum = int((v >> 16 & 0xFF) * 3 + (v >> 8 & 0xFF) * 6 + (v & 0xFF)) / 10;
            if (lum >= 160 || lum < 100)
                column += lum >= 160 ? 'L' : 'D';
        }
        int plates = 0;
        for (size_t at = 0; (at = column.find("DL", at)) != std::string::npos;) {
            const size_t end = column.find('D', at + 1);
            if (end == std::string::npos)
                break;
            plates += end - at - 1 >= 6;
            at = end;
        }
        EXPECT_EQ(plates, p.motif.back() - '0') << column;
        seen.insert(p.motif);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"bar:1", "bar:2", "bar:3"}));
}

// A page heads its coin columns as it has them (6003 and 9003 pay one
// coin a line only: no "and for 1 coin a line"), and a row that wins the
// progressive at the most coins says so in that column, not "0" (2001's
// three crowns pay 5,000 at one coin).
TEST(PayPages, TheHeadingNamesTheColumnsAndTheProgressiveIsNoZero)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{2001, 6003, 9003, 1001});
    const payPages pages = planPayPages(*dump);
    for (uint32_t id : {2001u, 6003u, 9003u, 1001u}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(pages.pageOf.count(id));
        const std::string& page = pages.pages.at(pages.pageOf.at(id));
        EXPECT_EQ(page.find("and for 1 coin"), std::string::npos);
        EXPECT_EQ(page.find("<td align=right>0</td>"), std::string::npos);
    }
    const std::string& p2001 = pages.pages.at(pages.pageOf.at(2001));
    EXPECT_NE(p2001.find("<td align=right>5000</td><td align=right>progressive</td>"), std::string::npos);
    EXPECT_NE(pages.pages.at(pages.pageOf.at(6003)).find("for one coin a line."), std::string::npos);
}

// A row whose reels take choices stands each reel on a tile of its own:
// 1001's mixed rows ("any but" beside "any bar or a seven") and 8014's
// BONUS ANY BONUS ANY BONUS ran together reel into reel.
TEST(PayPages, ReelsTakingAChoiceStandOnTilesOfTheirOwn)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{1001, 8014});
    const payPages pages = planPayPages(*dump);
    for (const jsonValue& m : dump->items) {
        const uint32_t id = uint32_t(m["machineId"].integer());
        SCOPED_TRACE(id);
        // The rows of reels, one of which takes a choice.
        size_t choices = 0, reels = 0;
        for (const payEntry& e : planPays(m, m["pack"].text).rows)
            if (!e.onLine && !e.anywhere && std::any_of(e.cells.begin(), e.cells.end(), [](const std::string& c) {
                    return c == "any" || c.find('/') != std::string::npos;
                }))
                ++choices, reels = e.cells.size();
        ASSERT_GT(choices, 0u);
        const std::string& page = pages.pages.at(pages.pageOf.at(id));
        size_t tiled = 0;
        for (size_t at = 0; (at = page.find("<table cellspacing=2", at)) != std::string::npos; ++at, ++tiled) {
            const std::string row = page.substr(at, page.find("</table>", at) - at);
            size_t tiles = 0;
            for (size_t t = 0; (t = row.find("<td bgcolor=", t)) != std::string::npos; ++t)
                ++tiles;
            EXPECT_EQ(tiles, reels) << row;
        }
        EXPECT_EQ(tiled, choices);
    }
}

// A pay page's symbols that carry a word (WILD, BONUS, SCATTER) are drawn
// large enough for it: the word's white letters stand at least 7 pixels
// high (a pixel for each row of a letter), where at 28 pixels the wild's
// word was a smear of two rows.
TEST(PayPages, TheWordOnAWildBonusOrScatterReads)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{7003, 1011, 5002, 4017});
    const payPages pages = planPayPages(*dump);
    std::map<std::string, packStyle> styles;
    std::set<std::string> seen;
    for (const payPages::picture& p : pages.pictures) {
        const std::string kind = p.motif.substr(0, p.motif.find(':'));
        if ((kind != "wild" && kind != "bonus" && kind != "scatter") || p.motif.find('~') != std::string::npos)
            continue; // (a motif in another colour has its letters tinted)
        SCOPED_TRACE(p.pack + " " + p.motif + " at " + std::to_string(p.side));
        auto [style, fresh] = styles.try_emplace(p.pack);
        std::string why;
        if (fresh) {
            ASSERT_TRUE(readStyle(std::string(QV_ART_STYLES) + "/" + p.pack + ".art", style->second, why)) << why;
        }
        // On a dark reel (a pack's may be white) only the letters are white.
        packStyle dark = style->second;
        dark.colours["reel"] = 0x203040;
        canvas c(p.side, p.side, 0);
        drawMotif(c, p.motif, dark);
        // The rows holding the letters' white ink (anti-aliased edges left out).
        int top = p.side, bottom = -1;
        for (int y = 0; y < p.side; ++y)
            for (int x = 0; x < p.side; ++x) {
                const uint32_t v = c.px[size_t(y * p.side + x)];
                if ((v >> 16 & 0xFF) >= 0xE0 && (v >> 8 & 0xFF) >= 0xE0 && (v & 0xFF) >= 0xE0)
                    top = std::min(top, y), bottom = std::max(bottom, y);
            }
        EXPECT_GE(bottom - top + 1, 7);
        seen.insert(kind);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"wild", "bonus", "scatter"}));
}

// A line of symbols that one line pays otherwise than the others is its own
// row, naming the line and its pay: 6003's three wilds pay 50,000 on line 5
// (its rising diagonal) and 10,000 on the others.
TEST(PayPages, ARowOfOneLineSaysWhichLineAndWhatItPays)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{6003});
    const payPages pages = planPayPages(*dump);
    const std::string& page = pages.pages.at(pages.pageOf.at(6003));
    const size_t own = page.find("on line 5 only: bottom, centre, top rows from the left");
    ASSERT_NE(own, std::string::npos) << page;
    // The row's words stand on a line of their own under its coins.
    const size_t row = page.rfind("<tr>", page.rfind("<tr>", own) - 1);
    EXPECT_NE(page.substr(row, own - row).find(">50000<"), std::string::npos) << page.substr(row, own - row);
    EXPECT_NE(page.find(">10000<"), std::string::npos) << "the other lines' row stays";
}

// A reel's choice of many symbols reads short: a row whose reels all take
// one choice names it once, a choice of most of the machine's symbols reads
// "any but" the rest, and one of most of a kind (the bars) "any bar but" the
// others, so that no reel of 4008 or 1017 lists more than four pictures (4008
// listed eight). The rows' coins stay as the sheet has them.
TEST(PayPages, AReelsChoiceOfManySymbolsReadsShort)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{4004, 4008, 1017});
    const payPages pages = planPayPages(*dump);
    struct wanted {
        uint32_t id;
        const char* said; // the start of a row's symbols
        const char* coins;
    };
    const wanted rows[] = {
        {4004, "<td>any 5 of <img", "<td align=right>250</td><td align=right>1250</td>"},
        {4004, "<td>any 3 of <img", "<td align=right>20</td><td align=right>100</td>"},
        {4008, ">any but <img", "<td align=right>1000</td><td align=right>5000</td>"},
        {1017, ">any bar but <img", "<td align=right>5</td><td align=right>10</td>"},
    };
    for (const wanted& w : rows) {
        SCOPED_TRACE(std::to_string(w.id) + " " + w.said);
        const std::string& page = pages.pages.at(pages.pageOf.at(w.id));
        bool found = false;
        for (size_t at = page.find(w.said); at != std::string::npos && !found; at = page.find(w.said, at + 1)) {
            // To the next row of the page's table (a row's reels' tiles
            // are rows of a table of their own).
            const size_t end = std::min(page.find("<tr><td>", at), page.find("<tr><td colspan", at));
            found = page.substr(at, end - at).find(w.coins) != std::string::npos;
        }
        EXPECT_TRUE(found) << page;
    }
    // (4004's sevens are thirteen symbols, some of two bits, whose choices
    // have no shorter name; its rows keep to two lines in the help window.)
    for (uint32_t id : {4008u, 1017u}) {
        SCOPED_TRACE(id);
        const std::string& page = pages.pages.at(pages.pageOf.at(id));
        // Pictures in a run joined by '/', one reel's choice.
        for (size_t at = page.find("<img"); at != std::string::npos;) {
            int run = 1;
            size_t next = page.find("<img", at + 1);
            for (size_t close = page.find('>', at);
                 next != std::string::npos && next == close + 2 && page[close + 1] == '/';
                 close = page.find('>', next), next = page.find("<img", next + 1))
                ++run;
            EXPECT_LE(run, 4) << page.substr(at, 200);
            at = next;
        }
    }
}

// A row's reel without a symbol of the row, or taking every symbol, is a
// picture of a symbol's size and not a word: the help page's table puts its
// words higher on the line than its pictures, and a row read "{0x80} any
// {0x80}" with the word above the symbols beside it (8014), or 4025's three
// on reels 2-4 with dashes above them.
TEST(PayPages, AReelOfNoSymbolStandsInTheRowAsASymbolsCell)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{8014, 4025});
    const payPages pages = planPayPages(*dump);
    const size_t firstPicture = pages.pages.size();
    std::map<std::string, size_t> entryOf;
    for (size_t i = 0; i < pages.pictures.size(); ++i)
        if (pages.pictures[i].motif == kNoSymbolCell || pages.pictures[i].motif == kAnySymbolCell) {
            EXPECT_EQ(pages.pictures[i].side, 28) << "as large as a row's symbols";
            entryOf[pages.pictures[i].motif + " " + pages.pictures[i].pack] = firstPicture + i;
        }
    const struct {
        uint32_t id;
        const char* motif;
    } wanted[] = {{8014, kAnySymbolCell}, {4025, kNoSymbolCell}};
    for (const auto& w : wanted) {
        SCOPED_TRACE(w.id);
        const std::string& page = pages.pages.at(pages.pageOf.at(w.id));
        int rowsWithIt = 0;
        for (size_t at = page.find("<tr><td>"); at != std::string::npos; at = page.find("<tr><td>", at + 1)) {
            // The row's symbols, its reels' tiles among them.
            const size_t end = std::min(page.find("</td><td align=right>", at), page.find("</td></tr>", at));
            const std::string cell = page.substr(at + 8, end - at - 8);
            // The words between the row's pictures (each picture "#"): no
            // "-" and no "any" standing for a reel (before a picture or at
            // the end; "any bar", "any 3 of" name a choice).
            std::string words;
            for (size_t i = 0; i < cell.size(); ++i) {
                if (cell[i] == '<') {
                    i = cell.find('>', i);
                    words += " # ";
                } else
                    words += cell[i];
            }
            std::istringstream in(words);
            std::vector<std::string> tokens;
            for (std::string word; in >> word;)
                tokens.push_back(word);
            for (size_t i = 0; i < tokens.size(); ++i)
                EXPECT_TRUE(tokens[i] != "-" && (tokens[i] != "any" || (i + 1 < tokens.size() && tokens[i + 1] != "#")))
                    << cell;
            for (const auto& [key, entry] : entryOf)
                if (key.rfind(w.motif, 0) == 0 &&
                    cell.find("src=\"" + std::to_string(entry) + "\" width=28 height=28") != std::string::npos)
                    ++rowsWithIt;
        }
        EXPECT_GT(rowsWithIt, 0) << page;
    }
}

// A row counted anywhere on the line names the pictures of its class and
// how many, and one needing a symbol among them says so beside its pays:
// 3015's five of {0x1}/{0x2} pay 5,000 with one or more {0x2}, five {0x1}
// alone 2,500.
TEST(PayPages, ARowCountedOnTheLineNamesItsSymbolsAndWhatItNeeds)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{3015});
    const payPages pages = planPayPages(*dump);
    const std::string& page = pages.pages.at(pages.pageOf.at(3015));
    // Each row from "<tr><td>" to the next, its words' line under it
    // included, by its one-coin pay.
    std::map<std::string, std::string> rows;
    for (size_t at = page.find("<tr><td>"); at != std::string::npos; at = page.find("<tr><td>", at + 1)) {
        const size_t next = page.find("<tr><td>", at + 1);
        const std::string row = page.substr(at, (next == std::string::npos ? page.find("</table>", at) : next) - at);
        const size_t pay = row.find("<td align=right>");
        if (row.find(" any 5 on the line") != std::string::npos && pay != std::string::npos)
            rows[row.substr(pay + 16, row.find('<', pay + 16) - pay - 16)] = row;
    }
    const struct {
        const char* pay;
        int pictures; // before "any 5"
        bool needs;   // "one or more" a picture
    } cases[] = {{"5000", 2, true}, {"2500", 1, false}, {"1000", 1, false}, {"500", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pay);
        ASSERT_TRUE(rows.count(c.pay)) << page;
        const std::string& row = rows[c.pay];
        const std::string symbols = row.substr(0, row.find(" any 5 on the line"));
        size_t pictures = 0;
        for (size_t at = symbols.find("<img"); at != std::string::npos; at = symbols.find("<img", at + 1))
            ++pictures;
        EXPECT_EQ(pictures, size_t(c.pictures)) << row;
        EXPECT_EQ(row.find("one or more <img") != std::string::npos, c.needs) << row;
    }
}

} // namespace

// Two machines whose line rule is code with no rows to read (2050's two
// rules a line, 7003's four-reel table behind its pick) list the pays the
// rule makes: each symbol's run on the first reels, at one coin a line and
// at the most coins.
// A row counted anywhere whose reels hold different symbols names each
// reel's own picture in reel order: 3002's pick of three on reels 2-4 read
// as one picture "3 anywhere", three of one symbol. A row of one symbol
// (3009's burglar on reel 1) keeps its picture and count.
TEST(PayPages, APickOfDifferentSymbolsNamesEachReelsPicture)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{3002, 3009});
    const payPages pages = planPayPages(*dump);
    // The pictures (their sources) of the row whose symbols end in `said`.
    auto rowPictures = [&](uint32_t id, const std::string& said) {
        const std::string& page = pages.pages.at(pages.pageOf.at(id));
        const size_t end = page.find(said);
        std::vector<std::string> pictures;
        if (end == std::string::npos)
            return pictures;
        const size_t start = page.rfind("<td>", end);
        for (size_t at = page.find("src=\"", start); at != std::string::npos && at < end;
             at = page.find("src=\"", at + 1))
            pictures.push_back(page.substr(at + 5, page.find('"', at + 5) - at - 5));
        return pictures;
    };
    const std::vector<std::string> pick = rowPictures(3002, " anywhere on reels 2, 3 and 4");
    ASSERT_EQ(pick.size(), 3u) << pages.pages.at(pages.pageOf.at(3002));
    EXPECT_EQ(std::set<std::string>(pick.begin(), pick.end()).size(), 3u);
    EXPECT_EQ(rowPictures(3009, " 1 anywhere on reel 1").size(), 1u) << pages.pages.at(pages.pageOf.at(3009));
}

// 3003's cows count together, and a gold cow on reel 3 multiplies their
// count's pay by 2 to 10, by how many of the others share its row: the page
// has a row for each count with the gold cow on reel 3 and brown cows
// anywhere, with the range the server pays (five: 200-1,000 times the total
// bet, where five brown cows pay 100).
TEST(PayPages, CowsCountedWithTheGoldOneOnReelThreeReadWhatTheyPay)
{
    const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{3003});
    const payPages pages = planPayPages(*dump);
    const std::string& page = pages.pages.at(pages.pageOf.at(3003));
    struct row {
        int others;
        const char* pays; // at one coin of the total bet
    };
    for (const row& r : {row{4, "200-1000"}, row{3, "20-50"}, row{2, "10-20"}, row{1, "4-6"}}) {
        const std::string said = " on reel 3 and " + std::to_string(r.others) + " ";
        const size_t at = page.find(said);
        ASSERT_NE(at, std::string::npos) << said << "\n" << page;
        const size_t rowEnd = page.find("</tr>", at);
        EXPECT_NE(page.substr(at, rowEnd - at).find(r.pays), std::string::npos)
            << r.others << ": " << page.substr(at, rowEnd - at);
    }
}

TEST(CodeRulePays, AreListedAsTheRulePaysThem)
{
    const struct {
        uint32_t machine, symbol;
        int count;
        long long one;
    } cases[] = {
        {2050, 0x2, 5, 2500}, {2050, 0x2, 4, 300}, {2050, 0x2, 1, 2},    {2050, 0x4, 5, 300},
        {2050, 0x4, 3, 25},   {2050, 0x200, 3, 4}, {7003, 0x1, 4, 5000}, {7003, 0x1, 2, 3},
        {7003, 0x2, 4, 750},  {7003, 0x4, 4, 500}, {7003, 0x200, 3, 5},
    };
    std::map<uint32_t, slotmath::paySheet> sheets;
    for (uint32_t id : {2050u, 7003u}) {
        const std::unique_ptr<jsonValue> dump = artplankit::layoutDump(std::set<uint32_t>{id});
        ASSERT_EQ(dump->items.size(), 1u) << id;
        const jsonValue& m = dump->items[0];
        std::string why;
        const int most = int(m["SLOTS_MACHINEINFO"]["maxCoinsPerLine"].integer());
        ASSERT_TRUE(slotmath::machinePaySheet(id, stripBits(m), most, sheets[id], why)) << why;
        EXPECT_EQ(sheets[id].mostCoins, most) << id;
    }
    for (const auto& c : cases) {
        const slotmath::paySheet& s = sheets[c.machine];
        const auto row = std::find_if(s.rows.begin(), s.rows.end(), [&](const slotmath::payLine& r) {
            return r.symbol == c.symbol && r.count == c.count && !r.anywhere;
        });
        ASSERT_NE(row, s.rows.end()) << c.machine << " " << c.symbol << " x" << c.count;
        EXPECT_EQ(row->one, c.one) << c.machine << " " << c.symbol << " x" << c.count;
        EXPECT_EQ(row->most, c.one * s.mostCoins) << c.machine << " " << c.symbol << " x" << c.count;
    }
    // A longer run that pays no more than the shorter one it holds is no row.
    for (const auto& [id, s] : sheets)
        for (const slotmath::payLine& r : s.rows)
            for (const slotmath::payLine& q : s.rows)
                if (q.symbol == r.symbol && q.count == r.count + 1) {
                    EXPECT_NE(q.one, r.one) << id << " " << r.symbol;
                }
}
