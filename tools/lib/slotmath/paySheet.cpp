// Pays by family: the classic line rule is probed with chosen lines, so a
// rule written as code is shown as it pays; the other families' rows are
// read from the tables their engines judge with.
#include "paySheet.h"

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "classicMachine.h"
#include "codeLineRule.h"
#include "paySheetRulebook.h"
#include "progressiveJackpot.h"
#include "symbolRoles.h"
#include "symbolRolesRulebook.h"
#include "video1ScriptTables.h"
#include "video2Data.h"
#include "videoEngine.h"
#include "videoFamily.h"

namespace slotmath {

namespace {

namespace srv = QV_SERVER_NS;
constexpr uint32_t kBlank = srv::kBlankSymbol;
const char* const kFeature = "STARTS A FEATURE";

class sheetBuilder {
public:
    explicit sheetBuilder(paySheet& s) : sheet(s) {}

    // A row once per (symbol, count, anywhere): the first reading wins, as
    // the engines take the first matching row.
    void add(payLine row)
    {
        if (row.symbol == 0 || (row.one <= 0 && row.most <= 0 && row.text.empty()))
            return;
        if (!seen.insert({row.symbol, row.count, row.anywhere}).second)
            return;
        sheet.rows.push_back(std::move(row));
    }

    // Strip bits that pay off the line and that no row names: the feature triggers.
    void features(const std::vector<symbolRole>& roles)
    {
        for (const symbolRole& r : roles) {
            if (r.role != "scatter")
                continue;
            bool named = false;
            for (const payLine& p : sheet.rows)
                named = named || (p.symbol & r.mask);
            if (!named)
                add({r.mask, 3, true, 0, 0, kFeature});
        }
    }

    // A wild that pays nothing of its own still has its row: what it does.
    void wilds(const std::vector<symbolRole>& roles)
    {
        for (const symbolRole& r : roles) {
            if (r.role != "wild")
                continue;
            bool named = false;
            for (const payLine& p : sheet.rows)
                named = named || (p.symbol == r.mask && (p.one > 0 || p.most > 0));
            if (!named)
                add({r.mask, 1, false, 0, 0, r.times > 1 ? "WILD: PAYS X" + std::to_string(r.times) : "WILD: STANDS IN"});
        }
    }

    void finish()
    {
        std::stable_sort(sheet.rows.begin(), sheet.rows.end(), [](const payLine& a, const payLine& b) {
            const bool ja = a.text == kJackpotText, jb = b.text == kJackpotText;
            if (ja != jb)
                return ja;
            return std::tie(a.most, a.one) > std::tie(b.most, b.one);
        });
    }

private:
    paySheet& sheet;
    std::set<std::tuple<uint32_t, int, bool>> seen;
};

uint32_t wildBits(const std::vector<symbolRole>& roles)
{
    uint32_t w = 0;
    for (const symbolRole& r : roles)
        if (r.role == "wild")
            w |= r.mask;
    return w;
}

} // namespace

void lineSymbol(const uint32_t* masks, int reels, uint32_t wilds, payLine& row)
{
    uint32_t all = ~0u;
    int n = 0;
    while (n < reels && masks[n] != 0 && masks[n] != 0xFFFFFFFFu && masks[n] != kNoBlankWord)
        all &= masks[n++];
    row.count = n;
    row.symbol = n == 0 ? 0 : (all & ~wilds) ? all & ~wilds : all;
}

namespace {

// ---- classic machines: the rule asked with chosen lines

struct classicAsk {
    const srv::classicDesign& d;
    int32_t pay(uint32_t a, uint32_t b, uint32_t c, int32_t coins) const
    {
        srv::classicLine v{};
        const uint32_t s[3] = {a, b, c};
        for (int r = 0; r < 3; ++r) {
            v.sym[r] = s[r];
            v.up[r] = v.down[r] = kBlank;
        }
        return d.rule(d, v, 1, coins).pay;
    }
};

void classicSheet(const srv::classicDesign& d, const std::vector<uint32_t>& bits, paySheet& s)
{
    const classicAsk ask{d};
    s.perLine = d.payLines > 1;
    s.mostCoins = s.perLine ? 1 : d.maxCoins;
    const int32_t most = s.mostCoins;
    const std::vector<symbolRole> roles = symbolRoles(d.id, "", bits);
    sheetBuilder b(s);
    auto row = [&](uint32_t symbol, int count, uint32_t x, uint32_t y, uint32_t z) {
        b.add({symbol, count, false, ask.pay(x, y, z, 1), ask.pay(x, y, z, most), ""});
    };
    for (uint32_t bit : bits)
        if (bit != kBlank)
            row(bit, 3, bit, bit, bit);
    // Mixed groups ("any bar", "any seven"): three different members.
    for (const char* group : {"bar", "seven", "nine"}) {
        std::vector<uint32_t> members;
        for (const symbolRole& r : roles)
            if (r.role == group)
                members.push_back(r.mask);
        if (members.size() < 2)
            continue;
        uint32_t any = 0;
        for (uint32_t m : members)
            any |= m;
        row(any, 3, members[0], members[1], members.back());
    }
    for (const symbolRole& r : roles)
        if (r.role == "cherry") {
            row(r.mask, 2, r.mask, r.mask, kBlank);
            row(r.mask, 1, r.mask, kBlank, kBlank);
        }
    b.finish();
}

// ---- table families

void video1Sheet(const srv::video1Source& src, uint32_t wilds, int maxPerLine, bool progressive, paySheet& s)
{
    const srv::video1SourceTables t = src.tables();
    sheetBuilder b(s);
    // The first table is the line table; later ones are features' own.
    for (int i = 0; i < std::min(t.payCount, 1); ++i) {
        const srv::lineTable& table = *t.pays[i].table;
        for (int k = 0; k < table.count; ++k) {
            const srv::payRow& r = table.rows[k];
            payLine row;
            lineSymbol(r.mask, srv::kVideoReels, wilds, row);
            row.one = r.pay;
            row.most = int64_t(r.pay) * maxPerLine;
            if (progressive && table.top != 0 && r.pay == table.top)
                row.text = kJackpotText;
            b.add(row);
        }
    }
}

void video2Sheet(const srv::v2Data& d, uint32_t wilds, int maxPerLine, bool progressive, paySheet& s)
{
    sheetBuilder b(s);
    for (int t = 0; d.tables && t < d.tableCount; ++t) {
        const srv::v2Table& table = d.tables[t];
        for (int i = 0; i < table.count; ++i) {
            const srv::v2Row& r = table.rows[i];
            payLine row;
            lineSymbol(r.mask, std::min(srv::kV2Reels, 5), wilds, row);
            row.one = r.pay;
            row.most = int64_t(r.pay) * maxPerLine;
            if (progressive && ((table.top >= 0 && r.pay == table.top) || table.topRow == i))
                row.text = kJackpotText;
            b.add(row);
        }
    }
}

// A line rule written as code with no table of rows: each symbol's run on
// the first n reels, at one coin a line. A run is a row when it pays more
// than the shorter one.
void probedLineSheet(const codeLineRule& rule, const std::vector<uint32_t>& bits, int maxPerLine, paySheet& s)
{
    sheetBuilder b(s);
    for (uint32_t bit : bits) {
        if (!codeLineRule::asks(bit))
            continue;
        int32_t shorter = 0;
        for (int n = 1; n <= rule.reels(); ++n) {
            const int32_t pay = rule.pay(bit, n);
            if (pay > 0 && pay != shorter)
                b.add({bit, n, false, pay, int64_t(pay) * maxPerLine, ""});
            shorter = pay;
        }
    }
}

} // namespace

bool machinePaySheet(uint32_t machineId, const std::vector<uint32_t>& symbolBits, int maxPerLine, paySheet& out,
                     std::string& why)
{
    std::vector<uint32_t> bits(symbolBits);
    std::sort(bits.begin(), bits.end());
    bits.erase(std::unique(bits.begin(), bits.end()), bits.end());
    out = {};
    maxPerLine = std::max(maxPerLine, 1);
    const bool progressive = srv::findProgressive(machineId) != nullptr;
    if (const srv::classicDesign* d = srv::findClassicDesign(machineId)) {
        classicSheet(*d, bits, out);
        return true;
    }
    std::vector<payRowView> table;
    video2PayRows(machineId, table);
    const std::vector<symbolRole> roles = symbolRoles(machineId, "", bits, table);
    const uint32_t wilds = wildBits(roles);
    out.perLine = true;
    out.mostCoins = maxPerLine;
    if (const srv::video1Source* v = srv::findVideo1Source(machineId); v && v->tables)
        video1Sheet(*v, wilds, maxPerLine, progressive, out);
    else if (rulebookPaySheet(machineId, maxPerLine, out)) {
        // The rows as the rulebook's engine tries them, first holding row first.
        std::vector<payLine> rows;
        rows.swap(out.rows);
        sheetBuilder b(out);
        for (payLine& r : rows)
            b.add(std::move(r));
    }
    else if (const srv::v2Data* d = srv::findVideo2Data(machineId))
        video2Sheet(*d, wilds, maxPerLine, progressive, out);
    else if (!srv::findVideoMachine(machineId)) {
        why = "machine " + std::to_string(machineId) + " has no pay rules to read";
        return false;
    }
    // A rule written as code, with no rows to read, is asked.
    if (out.rows.empty())
        if (const std::optional<codeLineRule> rule = codeLineRule::of(machineId))
            probedLineSheet(*rule, bits, maxPerLine, out);
    sheetBuilder b(out);
    b.features(roles);
    b.wilds(roles);
    b.finish();
    return true;
}

std::string paySheetJson(const paySheet& s)
{
    std::string j = "{\"mostCoins\": " + std::to_string(s.mostCoins) +
                    ", \"perLine\": " + (s.perLine ? "true" : "false") + ", \"rows\": [";
    for (size_t i = 0; i < s.rows.size(); ++i) {
        const payLine& r = s.rows[i];
        j += i ? ", " : "";
        j += "{\"symbol\": " + std::to_string(r.symbol) + ", \"count\": " + std::to_string(r.count) +
             ", \"anywhere\": " + (r.anywhere ? "true" : "false") + ", \"one\": " + std::to_string(r.one) +
             ", \"most\": " + std::to_string(r.most) + ", \"text\": \"" + r.text + "\"}";
    }
    return j + "]}";
}

} // namespace slotmath
