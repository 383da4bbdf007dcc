// Pays by asking the machine: every candidate combination is placed on
// blank strips and evaluated by the machine's own CalcResult at one coin and
// at the most coins, under several sets of pre-drawn words. The candidates
// are every line of a three-reel machine; on longer reels each symbol's runs
// from either end, the rows its tables name (mixes of symbols) and each
// symbol off the line on every set of reels. What is listed is what the
// machine paid; a pay the words draw is shown as its range.
#include "paySheet.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "classicMachine.h"
#include "ownLineRows.h"
#include "lineCountRows.h"
#include "paySheetRulebook.h"
#include "rowSharingNotes.h"
#include "placedSpin.h"
#include "sheetReturn.h"
#include "sourcePayTables.h"
#include "symbolRoles.h"
#include "symbolRolesRulebook.h"
#include "videoMath.h"
#include "video1ScriptTables.h"
#include "video2Data.h"
#include "videoEngine.h"

namespace slotmath {

namespace {

namespace srv = QV_SERVER_NS;
constexpr uint32_t kBlank = srv::kBlankSymbol;
static_assert(kSheetBlank == kBlank);
const char* const kFeature = "STARTS A FEATURE";
const char* const kTotalBet = "TIMES THE TOTAL BET";
const char* const kDrawnPrize = "A DRAWN PRIZE";
const char* const kBesideNeeded = "ONE OR MORE JUST ABOVE OR BELOW THE LINE";
const char* const kAllOnLine = "ALL ON THE LINE";
using words = std::array<int32_t, kPlacedWords>;

words seededWords(uint32_t seed)
{
    words w{};
    for (int32_t& v : w) {
        seed = seed * 1664525u + 1013904223u;
        v = int32_t(seed % 2147483646u + 1);
    }
    return w;
}

// The words every placement is first asked with; a placement paying alike
// under all of them pays a fixed amount.
const std::array<words, 4>& baseWords()
{
    static const std::array<words, 4> w = [] {
        std::array<words, 4> b{};
        b[0].fill(3);
        b[1] = seededWords(99);
        b[2].fill(2147483646);
        b[3] = seededWords(31337);
        return b;
    }();
    return w;
}

// The words a drawn pay's range is found with: every small remainder (the
// draws reduce a word by the size of their table) and random sets.
const std::vector<words>& rangeWords()
{
    static const std::vector<words> w = [] {
        std::vector<words> v;
        for (int32_t k = 1; k <= 120; ++k) {
            words x;
            x.fill(k);
            v.push_back(x);
            x.fill(2147483647 - k);
            v.push_back(x);
        }
        for (uint32_t s = 1; s <= 160; ++s)
            v.push_back(seededWords(s * 7919u));
        return v;
    }();
    return w;
}

// What a placement does at one coin and at the most, under the base words.
struct probeValue {
    std::array<int64_t, 8> pays{};
    // The most of each where the symbols off the line pay by which rows
    // they share (`valueOverRows`); else the same as `pays`.
    std::array<int64_t, 8> highs{};
    bool jackpot = false, feature = false;

    bool paysAnything() const
    {
        return jackpot || feature || std::any_of(highs.begin(), highs.end(), [](int64_t p) { return p > 0; });
    }
    bool drawn() const
    {
        for (size_t i = 2; i < pays.size(); ++i)
            if (pays[i] != pays[i % 2])
                return true;
        return false;
    }
    auto key() const { return std::tie(pays, highs, jackpot, feature); }
    bool operator<(const probeValue& o) const { return key() < o.key(); }
    bool operator==(const probeValue& o) const { return key() == o.key(); }
};

class prober {
public:
    prober(placedMachine& machine, int most) : m(machine), mostCoins(most) {}

    probeValue value(const placedWindow& w)
    {
        probeValue v;
        for (size_t i = 0; i < baseWords().size(); ++i) {
            const placedOutcome one = outcome(w, 1, baseWords()[i]);
            const placedOutcome most = outcome(w, mostCoins, baseWords()[i]);
            v.pays[2 * i] = one.pay;
            v.pays[2 * i + 1] = most.pay;
            v.jackpot = v.jackpot || one.jackpot || most.jackpot;
            v.feature = v.feature || one.feature || most.feature;
        }
        v.highs = v.pays;
        return v;
    }

    // A placement off the line over the rows its symbols may share: each
    // pay's least and most.
    probeValue valueOverRows(const placedWindow& w)
    {
        probeValue v = value(w);
        for (const placedWindow& mix : offLineRowMixes(w)) {
            const probeValue o = value(mix);
            for (size_t i = 0; i < v.pays.size(); ++i) {
                v.pays[i] = std::min(v.pays[i], o.pays[i]);
                v.highs[i] = std::max(v.highs[i], o.highs[i]);
            }
            v.jackpot = v.jackpot || o.jackpot;
            v.feature = v.feature || o.feature;
        }
        return v;
    }

    // The row's pays over its placements: fixed, or the range the words draw.
    void pays(const std::vector<placedWindow>& ws, payLine& row, bool features = false)
    {
        bool drawn = false;
        row.one = row.most = INT64_MAX;
        row.oneTo = row.mostTo = 0;
        for (const placedWindow& w : ws) {
            const probeValue v = value(w);
            drawn = drawn || v.drawn();
            for (size_t i = 0; i < v.pays.size(); i += 2) {
                take(v.pays[i], row.one, row.oneTo);
                take(v.pays[i + 1], row.most, row.mostTo);
            }
        }
        // Words the base ones happen to agree on: a few more sets.
        for (uint32_t k = 1; !drawn && !ws.empty() && k <= 24; ++k) {
            const words x = seededWords(k * 104729u);
            drawn = outcome(ws[0], 1, x).pay != row.one || outcome(ws[0], mostCoins, x).pay != row.most;
        }
        // A placement that starts its prize under every base set of words:
        // words under which it starts nothing and pays nothing are no spin
        // of it (7003's respin words show the window of other strips).
        bool starts = !ws.empty();
        for (size_t i = 0; starts && i < baseWords().size(); ++i)
            starts = outcome(ws[0], 1, baseWords()[i]).feature;
        auto draw = [&](const placedWindow& w, const words& x) {
            const placedOutcome one = outcome(w, 1, x), most = outcome(w, mostCoins, x);
            if (starts && !one.feature && one.pay == 0)
                return;
            take(one.pay, row.one, row.oneTo);
            take(most.pay, row.most, row.mostTo);
        };
        // A drawn pay: every placement under a share of the range's words,
        // the first under all of them (a feature's under many more).
        const size_t share = std::max<size_t>(24, rangeWords().size() * 8 / std::max<size_t>(ws.size(), 1));
        if (drawn || features)
            for (size_t k = 0; k < ws.size(); ++k)
                for (size_t i = 0; i < rangeWords().size() && (k == 0 || i < share); ++i)
                    draw(ws[k], rangeWords()[k == 0 ? i : (i * 7 + k) % rangeWords().size()]);
        for (uint32_t k = 1; features && !ws.empty() && k <= 1600; ++k)
            draw(ws[0], seededWords(k * 15485863u));
        if (row.oneTo == row.one)
            row.oneTo = 0;
        if (row.mostTo == row.most)
            row.mostTo = 0;
    }

    // Whether a placement off the line pays by the total bet: all lines
    // played pay as many times what one line does.
    bool byTotalBet(const placedWindow& w)
    {
        const int n = m.lines();
        if (n <= 1)
            return false;
        const placedOutcome one = m.evaluate(w, 1, 1, baseWords()[0]);
        const placedOutcome all = m.evaluate(w, 1, n, baseWords()[0]);
        return one.pay > 0 && all.pay == one.pay * n;
    }

    // Lines read for their own part: what the same symbols pay off the
    // line (a scatter, a reel's feature) is no line's, and their rows
    // counted anywhere say it.
    void linesOwnPart() { ownPart = true; }

private:
    placedOutcome outcome(const placedWindow& w, int coins, const words& ws)
    {
        return ownPart ? m.linePart(w, coins, ws) : m.evaluate(w, coins, 1, ws);
    }

    static void take(int64_t v, int64_t& lo, int64_t& hi)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }

    placedMachine& m;
    int mostCoins;
    bool ownPart = false;
};

int bitCount(uint32_t v)
{
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

// The row's own symbol and count from its cells, for the art's one-picture
// reading: the bits every named reel shares (the wild left out where
// something else is left), else all of them.
void nameRow(payLine& row, uint32_t wilds, uint32_t every, uint32_t blank)
{
    uint32_t all = ~0u, any = 0;
    int n = 0;
    for (uint32_t c : row.cells)
        if (c && c != every && c != blank) {
            all &= c & ~blank;
            any |= c & ~blank;
            ++n;
        }
    if (all == ~0u)
        all = 0;
    row.count = n;
    row.symbol = (all & ~wilds) ? all & ~wilds : all ? all : any;
}

// What a row does besides the coins it shows: a feature paying a drawn
// amount is a drawn prize.
std::string rowText(bool jackpot, bool feature, const payLine& row, bool byTotalBet, bool byRows = false)
{
    std::string t = jackpot ? kJackpotText : feature ? (row.oneTo > 0 && !byRows ? kDrawnPrize : kFeature) : "";
    if (byRows)
        t += (t.empty() ? "" : ", ") + std::string(kByRows);
    if (byTotalBet)
        t += (t.empty() ? "" : ", ") + std::string(kTotalBet);
    return t;
}

class sheetBuilder {
public:
    sheetBuilder(paySheet& s, prober& p, uint32_t wilds, uint32_t every)
        : sheet(s), probe(p), wildBits(wilds), everyBit(every)
    {
    }

    // A row of cells, placed and asked; listed when it pays or does more
    // (every mix of it). False when it does nothing.
    bool add(std::vector<uint32_t> cells, bool anywhere, int count = 0)
    {
        if (!seen.insert({cells, anywhere, count}).second)
            return false;
        payLine row;
        row.cells = std::move(cells);
        row.anywhere = anywhere;
        // Counted anywhere on the reels the cells name: placed on `count` of them.
        const std::vector<uint32_t> placed = anywhere ? countedCells(row.cells, count) : row.cells;
        const std::vector<placedWindow> ws = placements(placed, anywhere);
        bool jackpot = false, feature = false;
        for (const placedWindow& w : ws) {
            const probeValue v = probe.value(w);
            if (!v.paysAnything())
                return false; // a mix that pays nothing: no row says it pays
            jackpot = jackpot || v.jackpot;
            feature = feature || v.feature;
        }
        // Counted anywhere: over the rows its symbols may share; where some
        // rows pay nothing, over those holding them all in one row, which
        // the row then needs.
        std::vector<placedWindow> asked = ws;
        bool oneRow = false;
        for (size_t i = 0; anywhere && i < ws.size() && i < 8; ++i) {
            const std::vector<placedWindow> mixes = offLineRowMixes(ws[i]);
            for (const placedWindow& mix : mixes)
                oneRow = oneRow || !probe.value(mix).paysAnything();
            for (size_t k = 0; k < mixes.size(); ++k)
                asked.push_back(mixes[k]);
        }
        if (oneRow) {
            asked = ws;
            for (size_t i = 0; i < ws.size() && i < 8; ++i) {
                const std::vector<placedWindow> mixes = offLineRowMixes(ws[i]);
                asked.insert(asked.end(), mixes.begin(),
                             mixes.begin() + std::min<ptrdiff_t>(2, ptrdiff_t(mixes.size())));
            }
        }
        probe.pays(asked, row, jackpot || feature);
        if (row.one <= 0 && row.most <= 0 && row.oneTo <= 0 && row.mostTo <= 0 && !jackpot && !feature)
            return false;
        // A range the rows alone make is no draw.
        bool byRows = false;
        if (asked.size() > ws.size() && (row.oneTo > 0 || row.mostTo > 0)) {
            payLine fixed;
            probe.pays(ws, fixed, jackpot || feature);
            byRows = fixed.oneTo == 0 && fixed.mostTo == 0;
        }
        // Symbols that pay wherever they stop are listed off the line only.
        if (!anywhere && ws.size() == 1 && probe.value(placements(placed, true, 1).front()) == probe.value(ws.front()))
            return false;
        nameRow(row, wildBits, everyBit, sheet.blank);
        if (anywhere && count > 0)
            row.count = count;
        row.text = rowText(jackpot, feature, row, anywhere && probe.byTotalBet(ws.front()), byRows);
        if (oneRow)
            row.text = std::string(kOneRow) + (row.text.empty() ? "" : ", ") + row.text;
        sheet.rows.push_back(std::move(row));
        return true;
    }

    // A row already probed (the three-reel enumeration's boxes).
    void addProbed(payLine row)
    {
        nameRow(row, wildBits, everyBit, sheet.blank);
        sheet.rows.push_back(std::move(row));
    }

    void finish()
    {
        auto high = [](int64_t lo, int64_t hi) { return std::max(lo, hi); };
        std::stable_sort(sheet.rows.begin(), sheet.rows.end(), [&](const payLine& a, const payLine& b) {
            const bool ja = a.text == kJackpotText, jb = b.text == kJackpotText;
            if (ja != jb)
                return ja;
            return std::make_tuple(high(a.most, a.mostTo), high(a.one, a.oneTo), a.most) >
                   std::make_tuple(high(b.most, b.mostTo), high(b.one, b.oneTo), b.most);
        });
    }

private:
    paySheet& sheet;
    prober& probe;
    uint32_t wildBits, everyBit;
    std::set<std::tuple<std::vector<uint32_t>, bool, int>> seen;
};

uint32_t wildsOf(const std::vector<symbolRole>& roles)
{
    uint32_t w = 0;
    for (const symbolRole& r : roles)
        if (r.role == "wild")
            w |= r.mask;
    return w;
}

std::string hexMask(uint32_t m)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), digits[m & 15]);
        m >>= 4;
    } while (m);
    return "{0x" + s + "}";
}

std::string reelList(const std::vector<int>& reels)
{
    std::string s;
    for (size_t i = 0; i < reels.size(); ++i) {
        s += i == 0 ? "" : i + 1 == reels.size() ? " AND " : ", ";
        s += std::to_string(reels[i] + 1);
    }
    return s;
}

// ---- three reels: every line asked, and the lines paying alike gathered
// into rows of "any of these" per reel.

using threeLine = std::array<uint32_t, 3>;
using threeLineValues = std::map<threeLine, probeValue>;

// What every line of a three-reel machine does, the blank among the symbols.
threeLineValues threeReelValues(const std::vector<uint32_t>& symbols, prober& probe)
{
    std::vector<uint32_t> all(symbols);
    all.push_back(kBlank);
    threeLineValues value;
    for (uint32_t x : all)
        for (uint32_t y : all)
            for (uint32_t z : all) {
                placedWindow w;
                w.line[0] = x, w.line[1] = y, w.line[2] = z;
                value[{x, y, z}] = probe.value(w);
            }
    return value;
}

// A wild that counts on the line also from just above or below a blank
// there. A line's picture of it so is its bits with kBesideLine.
struct besideWilds {
    std::map<uint32_t, uint32_t> reels; // a wild -> the reels (bits) it counts from beside the line on
    std::set<threeLine> lineOnly;       // lines that pay otherwise with one or more of their wilds moved beside
    std::vector<payLine> needed;        // the rows of those moved lines, where each pays alike
};

// A line's window, its wilds beside the line above it (`below`: below it).
placedWindow windowOf(const threeLine& t, bool below = false)
{
    placedWindow w;
    for (size_t r = 0; r < t.size(); ++r) {
        if (t[r] & kBesideLine)
            (below ? w.below : w.above)[r] = t[r] & ~kBesideLine;
        else
            w.line[r] = t[r];
    }
    return w;
}

// A wild counts from beside the line on a reel where, moved off the line
// to just above it and to just below it, it keeps the pay of most paying
// lines it stands in and changes some line's pay from the blank's. The lines it then pays
// otherwise (three on the line being the top, three counted so a lesser
// prize) have rows of their own: the lines with the wilds on the line pay
// only so, and those with one or more beside the line pay what they pay.
besideWilds findBesideWilds(const std::vector<uint32_t>& symbols, const threeLineValues& value, prober& probe,
                            const std::vector<symbolRole>& roles)
{
    besideWilds out;
    for (const symbolRole& role : roles) {
        if (role.role != "wild")
            continue;
        const uint32_t w = role.mask;
        for (size_t r = 0; r < 3; ++r) {
            int asked = 0, kept = 0, moved = 0;
            for (const auto& [t, v] : value) {
                if (t[r] != w || !v.paysAnything())
                    continue;
                threeLine b = t, blank = t;
                b[r] = w | kBesideLine;
                blank[r] = kBlank;
                const probeValue bv = probe.value(windowOf(b));
                ++asked;
                kept += bv == v && probe.value(windowOf(b, true)) == v;
                moved += !(bv == value.at(blank));
            }
            if (moved > 0 && kept * 2 > asked)
                out.reels[w] |= 1u << r;
        }
    }
    if (out.reels.empty())
        return out;
    // Every line with one or more wilds beside it, set against the same
    // line with them on it.
    std::vector<uint32_t> all(symbols);
    all.push_back(kBlank);
    std::array<std::vector<uint32_t>, 3> pictures;
    for (size_t r = 0; r < 3; ++r) {
        pictures[r] = all;
        for (const auto& [w, reels] : out.reels)
            if (reels >> r & 1u)
                pictures[r].push_back(w | kBesideLine);
    }
    std::map<threeLine, std::map<probeValue, std::vector<threeLine>>> otherwise;
    std::map<threeLine, size_t> variants;
    for (uint32_t x : pictures[0])
        for (uint32_t y : pictures[1])
            for (uint32_t z : pictures[2]) {
                const threeLine t{x, y, z};
                if (!((x | y | z) & kBesideLine))
                    continue;
                threeLine on = t;
                for (uint32_t& c : on)
                    c &= ~kBesideLine;
                ++variants[on];
                const probeValue v = probe.value(windowOf(t));
                if (!(v == value.at(on)))
                    otherwise[on][v].push_back(t);
            }
    for (const auto& [on, byValue] : otherwise) {
        out.lineOnly.insert(on);
        // One pay for every way of moving its wilds beside the line: a row.
        if (byValue.size() != 1 || byValue.begin()->second.size() != variants[on])
            continue;
        const probeValue& v = byValue.begin()->first;
        if (!v.paysAnything())
            continue;
        payLine row;
        row.cells.assign(on.begin(), on.end());
        row.beside = besideRule::needed;
        std::vector<placedWindow> ws;
        for (const threeLine& t : byValue.begin()->second)
            if (ws.size() < 8)
                ws.push_back(windowOf(t));
        probe.pays(ws, row, v.jackpot || v.feature);
        row.text = rowText(v.jackpot, v.feature, row, false);
        row.text += (row.text.empty() ? "" : ", ") + std::string(kBesideNeeded);
        out.needed.push_back(std::move(row));
    }
    return out;
}

// `listed`: lines a wild completes that the wild's note does not explain
// (found by reading the sheet back), listed as rows of their own.
using askedRows = std::map<std::vector<uint32_t>, payLine>;

void threeReelRows(const std::vector<uint32_t>& symbols, const threeLineValues& value, prober& probe,
                   const std::vector<symbolRole>& roles, const std::set<threeLine>& listed, askedRows& asked,
                   const besideWilds& beside, sheetBuilder& b)
{
    std::vector<uint32_t> all(symbols);
    all.push_back(kBlank);
    // A line a wild completes pays as the line of the symbol it stands for
    // (times its multiplier): the wild's note says so, and no row repeats it.
    std::map<uint32_t, int> times;
    for (const symbolRole& r : roles)
        if (r.role == "wild")
            times[r.mask] = std::max(1, r.times);
    auto explained = [&](const threeLine& t, const probeValue& v) {
        if (listed.count(t) || beside.lineOnly.count(t))
            return false;
        int wilds = 0;
        int64_t factor = 1;
        for (uint32_t c : t)
            if (times.count(c))
                ++wilds, factor *= times[c];
        if (wilds == 0 || wilds == 3)
            return false;
        for (uint32_t s : symbols) {
            if (times.count(s))
                continue;
            threeLine u = t;
            for (uint32_t& c : u)
                if (times.count(c))
                    c = s;
            const probeValue& p = value.at(u);
            if (!p.paysAnything() || p.jackpot != v.jackpot || p.feature != v.feature || p.pays[0] <= 0)
                continue;
            // The wild's multiplier: its role's, or what the line shows.
            const int64_t k = factor > 1 ? factor : v.pays[0] / p.pays[0];
            bool same = k >= 1;
            for (size_t i = 0; i < v.pays.size(); ++i)
                same = same && v.pays[i] == p.pays[i] * k;
            if (same)
                return true;
        }
        return false;
    };
    // Lines that pay so only with their wilds on the line gather apart.
    std::map<std::pair<probeValue, bool>, std::set<std::array<uint32_t, 3>>> groups;
    for (const auto& [t, v] : value)
        if (v.paysAnything() && !explained(t, v))
            groups[{v, beside.lineOnly.count(t) > 0}].insert(t);
    for (auto& group : groups) {
        const probeValue& v = group.first.first;
        const bool lineOnly = group.first.second;
        const std::set<std::array<uint32_t, 3>>& members = group.second;
        std::set<std::array<uint32_t, 3>> covered;
        // Lines with the fewest blanks first: their boxes grow over the rest.
        std::vector<std::array<uint32_t, 3>> order(members.begin(), members.end());
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& c) {
            return std::count(a.begin(), a.end(), kBlank) < std::count(c.begin(), c.end(), kBlank);
        });
        for (const auto& t : order) {
            if (covered.count(t))
                continue;
            std::array<std::vector<uint32_t>, 3> box{{{t[0]}, {t[1]}, {t[2]}}};
            auto fits = [&](const std::array<std::vector<uint32_t>, 3>& bx) {
                for (uint32_t x : bx[0])
                    for (uint32_t y : bx[1])
                        for (uint32_t z : bx[2])
                            if (!members.count({x, y, z}))
                                return false;
                return true;
            };
            for (int r : {2, 1, 0})
                for (uint32_t c : all) {
                    if (std::find(box[size_t(r)].begin(), box[size_t(r)].end(), c) != box[size_t(r)].end())
                        continue;
                    auto bigger = box;
                    bigger[size_t(r)].push_back(c);
                    if (fits(bigger))
                        box = bigger;
                }
            payLine row;
            std::vector<placedWindow> ws;
            for (uint32_t x : box[0])
                for (uint32_t y : box[1])
                    for (uint32_t z : box[2]) {
                        covered.insert({x, y, z});
                        if (ws.size() < 8) {
                            placedWindow w;
                            w.line[0] = x, w.line[1] = y, w.line[2] = z;
                            ws.push_back(w);
                        }
                    }
            for (const auto& cell : box) {
                uint32_t m = 0;
                for (uint32_t c : cell)
                    m |= c;
                row.cells.push_back(m);
            }
            // A box asked in an earlier round pays as it did then.
            if (const auto it = asked.find(row.cells); it != asked.end())
                row = it->second;
            else {
                probe.pays(ws, row, v.jackpot || v.feature);
                row.text = rowText(v.jackpot, v.feature, row, false);
                asked.emplace(row.cells, row);
            }
            if (lineOnly) {
                row.beside = besideRule::lineOnly;
                row.text += (row.text.empty() ? "" : ", ") + std::string(kAllOnLine);
            }
            b.addProbed(std::move(row));
        }
    }
    for (const payLine& row : beside.needed)
        b.addProbed(row);
}

// Reads every line of a three-reel machine back from the sheet and sets it
// beside what the machine pays. A wild whose note lets it stand in where the
// machine pays less is withheld from the symbol that makes the difference
// (the one whose leaving out lowers the reading most); a line a wild
// completes that the sheet then pays otherwise than the machine is listed
// as a row of its own. True when either changed: the sheet is made again.
constexpr int kSettleRounds = 12;

bool settleThreeReelLines(const paySheet& s, const threeLineValues& value, const std::vector<uint32_t>& symbols,
                          uint32_t wildBits, std::map<uint32_t, uint32_t>& withheld, std::set<threeLine>& listed)
{
    const int columns = s.mostCoins > 1 ? 2 : 1;
    const long double per[2] = {1.0L, static_cast<long double>(std::max(s.mostCoins, 1))};
    constexpr long double kSlack = 1e-9L;
    auto paid = [](const probeValue& v, int c, int64_t& lo, int64_t& hi) {
        lo = INT64_MAX, hi = INT64_MIN;
        for (size_t i = size_t(c); i < v.pays.size(); i += 2)
            lo = std::min(lo, v.pays[i]), hi = std::max(hi, v.pays[i]);
    };
    auto read = [](const paySheet& sheet, const threeLine& t, int c) {
        return sheetLinePay(sheet, std::vector<uint32_t>(t.begin(), t.end()), c);
    };
    // How far the sheet's reading of the line rises above the machine's pay.
    auto over = [&](const paySheet& sheet, const threeLine& t, const probeValue& v) {
        long double most = 0;
        for (int c = 0; c < columns; ++c) {
            int64_t lo, hi;
            paid(v, c, lo, hi);
            most = std::max(most, read(sheet, t, c).low * per[c] - static_cast<long double>(hi));
        }
        return most;
    };
    paySheet trial = s;
    bool changed = false;
    for (const auto& [t, v] : value) {
        if (!(wildBits & (t[0] | t[1] | t[2])))
            continue; // a line without a wild is a row's own
        while (over(trial, t, v) > kSlack) {
            long double best = over(trial, t, v);
            size_t bestWild = 0;
            uint32_t bestSymbol = 0;
            for (size_t k = 0; k < trial.wilds.size(); ++k) {
                const sheetWild& w = trial.wilds[k];
                if (w.mask != t[0] && w.mask != t[1] && w.mask != t[2])
                    continue;
                for (uint32_t sym : symbols) {
                    if ((sym & (wildBits | w.notFor)) != 0)
                        continue;
                    paySheet less = trial;
                    less.wilds[k].notFor |= sym;
                    const long double o = over(less, t, v);
                    if (o < best)
                        best = o, bestWild = k, bestSymbol = sym;
                }
            }
            if (bestSymbol == 0) {
                // No one symbol lowers it: the line's wilds stand in for none.
                for (sheetWild& w : trial.wilds)
                    if (w.mask == t[0] || w.mask == t[1] || w.mask == t[2])
                        for (uint32_t sym : symbols)
                            w.notFor |= sym & ~wildBits;
                break;
            }
            trial.wilds[bestWild].notFor |= bestSymbol;
        }
        bool same = true;
        for (int c = 0; c < columns && same; ++c) {
            int64_t lo, hi;
            paid(v, c, lo, hi);
            const sheetFigure f = read(trial, t, c);
            same = f.low * per[c] <= static_cast<long double>(lo) + kSlack &&
                   f.high * per[c] >= static_cast<long double>(hi) - kSlack && (lo != hi || f.low == f.high);
        }
        if (!same && v.paysAnything() && listed.insert(t).second)
            changed = true;
    }
    for (size_t k = 0; k < trial.wilds.size(); ++k)
        if (const uint32_t more = trial.wilds[k].notFor & ~s.wilds[k].notFor) {
            withheld[trial.wilds[k].mask] |= more;
            changed = true;
        }
    return changed;
}

// ---- longer reels: runs from either end, the tables' rows, and what each
// symbol does off the line.

// A run's reels at either end whose symbol the machine does not read on the
// line (3032's reel 1, which only switches its rows above and below on):
// every symbol and the blank there pay alike, so the run leaves that reel
// open. (Reels between that pay alike are "any", the sets' rows.)
std::vector<uint32_t> openIdleReels(std::vector<uint32_t> cells, const std::vector<uint32_t>& symbols, prober& probe)
{
    placedWindow w = placements(cells, false, 1).front();
    const probeValue v = probe.value(w);
    if (!v.paysAnything())
        return cells;
    auto idle = [&](size_t r) {
        if (!cells[r] || std::count_if(cells.begin(), cells.end(), [](uint32_t c) { return c != 0; }) < 2)
            return false;
        placedWindow x = w;
        for (size_t k = 0; k <= symbols.size(); ++k) {
            x.line[r] = k < symbols.size() ? symbols[k] : 0;
            if (!(probe.value(x) == v))
                return false;
        }
        return true;
    };
    for (size_t r = 0; r < cells.size() && (!cells[r] || idle(r)); ++r)
        cells[r] = 0, w.line[r] = 0;
    for (size_t r = cells.size(); r-- > 0 && (!cells[r] || idle(r));)
        cells[r] = 0, w.line[r] = 0;
    return cells;
}

void runRows(const std::vector<uint32_t>& symbols, int reels, prober& probe, sheetBuilder& b, paySheet& s)
{
    // Runs from the right that are no left run with its idle reels open
    // (3032's three on reels 2-4 are both) pay from the right end.
    std::set<std::vector<uint32_t>> lefts, rights;
    for (uint32_t bit : symbols) {
        // A run is a row where it pays otherwise than the shorter one.
        probeValue shorterLeft, shorterRight;
        for (int n = 1; n <= reels; ++n) {
            std::vector<uint32_t> left(size_t(reels), 0), fromRight(size_t(reels), 0);
            for (int r = 0; r < n; ++r) {
                left[size_t(r)] = bit;
                fromRight[size_t(reels - 1 - r)] = bit;
            }
            const probeValue l = probe.value(placements(left, false, 1).front());
            if (!(l == shorterLeft)) {
                const std::vector<uint32_t> opened = openIdleReels(left, symbols, probe);
                if (l.paysAnything())
                    lefts.insert(opened);
                b.add(opened, false);
            }
            shorterLeft = l;
            if (n == reels)
                continue;
            const probeValue r = probe.value(placements(fromRight, false, 1).front());
            if (const std::vector<uint32_t> opened = openIdleReels(fromRight, symbols, probe);
                !(r == shorterRight) && b.add(opened, false))
                rights.insert(opened);
            shorterRight = r;
        }
        // Runs touching neither end (4025's three on reels 2-4): a row
        // where the machine pays them.
        for (int first = 1; first + 1 < reels; ++first)
            for (int last = first; last + 1 < reels; ++last) {
                std::vector<uint32_t> mid(size_t(reels), 0);
                for (int r = first; r <= last; ++r)
                    mid[size_t(r)] = bit;
                b.add(mid, false);
            }
    }
    if (std::any_of(rights.begin(), rights.end(), [&](const std::vector<uint32_t>& c) { return !lefts.count(c); })) {
        s.notes.push_back({0, "RUNS PAY FROM EITHER END OF A LINE"});
        s.eitherEnd = true;
    }
}

// Runs from the left that pay less where some symbol stands on a reel after
// them (4008: {0x100} x4 then a blank pays 1,000, then {0x200} 500). Such a
// run's "any" after it is untrue: the run's row names on those reels every
// symbol but the ones that lower it (and on the next reel not its own
// symbol or a wild, which would make a longer run), and the run with each
// lowering symbol on each such reel, any symbol on the others, is a row of
// its own with what the machine pays for it (3018: {0x2} x4 then {0x80}
// pays 200, then {0x800} 100, where the run alone pays 500).
void lessenedRuns(paySheet& s, const std::vector<uint32_t>& symbols, int reels, prober& probe, sheetBuilder& b,
                  uint32_t wilds, uint32_t every)
{
    auto lower = [](const probeValue& a, const probeValue& than) {
        if (a.jackpot != than.jackpot || a.feature != than.feature)
            return false;
        for (size_t i = 0; i < a.pays.size(); ++i)
            if (a.pays[i] >= than.pays[i])
                return false;
        return true;
    };
    std::vector<std::vector<uint32_t>> runs;
    for (const payLine& r : s.rows) {
        if (r.anywhere || r.cells.empty() || r.cells.front() == 0 || bitCount(r.cells.front()) != 1 ||
            (r.cells.front() & wilds))
            continue;
        const auto open = std::find(r.cells.begin(), r.cells.end(), 0u);
        if (open == r.cells.end() ||
            std::any_of(r.cells.begin(), open, [&](uint32_t c) { return c != r.cells.front(); }) ||
            std::any_of(open, r.cells.end(), [](uint32_t c) { return c != 0; }))
            continue;
        runs.push_back(r.cells);
    }
    for (const std::vector<uint32_t>& run : runs) {
        const uint32_t bit = run.front();
        const int n = int(std::find(run.begin(), run.end(), 0u) - run.begin());
        const probeValue alone = probe.value(placements(run, false, 1).front());
        std::vector<uint32_t> lowering(size_t(reels), 0);
        // The wilds that make a longer run on the next reel: a wild that
        // stands in for other symbols only, or scatters there (3018's 0x1),
        // leaves the run as it is.
        uint32_t longer = bit;
        for (uint32_t x : symbols) {
            std::vector<uint32_t> line = run;
            line[size_t(n)] = x;
            if ((x & wilds) && !(probe.value(placements(line, false, 1).front()) == alone))
                longer |= x;
        }
        for (int r = n; r < reels; ++r)
            for (uint32_t x : symbols) {
                if (x == bit || (x & wilds))
                    continue;
                std::vector<uint32_t> line = run;
                line[size_t(r)] = x;
                if (lower(probe.value(placements(line, false, 1).front()), alone))
                    lowering[size_t(r)] |= x;
            }
        if (std::all_of(lowering.begin(), lowering.end(), [](uint32_t m) { return m == 0; }))
            continue;
        std::vector<uint32_t> kept = run;
        for (int r = n; r < reels; ++r)
            kept[size_t(r)] = every & ~lowering[size_t(r)] & ~(r == n ? longer : 0u);
        s.rows.erase(std::remove_if(s.rows.begin(), s.rows.end(),
                                    [&](const payLine& row) { return !row.anywhere && row.cells == run; }),
                     s.rows.end());
        // Each row is the run's, drawn as its symbol.
        auto named = [&](std::vector<uint32_t> cells) {
            if (b.add(std::move(cells), false))
                s.rows.back().symbol = bit, s.rows.back().count = n;
        };
        named(kept);
        for (int r = n; r < reels; ++r)
            for (uint32_t x : bitsOf(lowering[size_t(r)])) {
                std::vector<uint32_t> less = run;
                less[size_t(r)] = x;
                named(less);
            }
    }
}

// Each symbol on every set of reels of the line that the rows so far read
// as paying nothing where the machine pays (8014's circuit bonus for 0x80
// on reels 1, 3 and 5, whatever stands between): a row of that set, a reel
// between "any" where every symbol there pays alike. The rows it holds
// paying alike (the run of five) are left to it.
void setRows(const std::vector<uint32_t>& symbols, int reels, prober& probe, sheetBuilder& b, paySheet& s,
             uint32_t every)
{
    std::vector<uint32_t> all(symbols);
    all.push_back(s.blank);
    std::vector<int> sets;
    // Sets with a gap: a run of reels is the runs' own.
    for (int m = 1; m < (1 << reels); ++m)
        if (bitCount(uint32_t(m)) >= 2 &&
            (m >> std::countr_zero(uint32_t(m))) & ((m >> std::countr_zero(uint32_t(m))) + 1))
            sets.push_back(m);
    std::stable_sort(sets.begin(), sets.end(),
                     [](int a, int c) { return bitCount(uint32_t(a)) < bitCount(uint32_t(c)); });
    for (uint32_t bit : symbols)
        for (int m : sets) {
            std::vector<uint32_t> cells(size_t(reels), 0), line(size_t(reels), s.blank);
            for (int r = 0; r < reels; ++r)
                if (m >> r & 1)
                    cells[size_t(r)] = line[size_t(r)] = bit;
            const placedWindow w = placements(cells, false, 1).front();
            const probeValue v = probe.value(w);
            if (!v.paysAnything() || probe.value(placements(cells, true, 1).front()) == v ||
                sheetLinePay(s, line, 0).high > 0)
                continue;
            for (int r = 0; r < reels; ++r) {
                if (m >> r & 1)
                    continue;
                bool alike = true;
                for (size_t k = 0; k < all.size() && alike; ++k) {
                    placedWindow x = w;
                    x.line[size_t(r)] = all[k] == kBlank ? 0 : all[k];
                    alike = probe.value(x) == v;
                }
                if (alike)
                    cells[size_t(r)] = every;
            }
            // Reels alike one at a time may not be so together (3009's
            // {0x2} on reels 1 and 5 pays 5, with three more {0x2} between
            // 1,000): there the set's row leaves them open.
            for (const placedWindow& x : placements(cells, false))
                if (!(probe.value(x) == v)) {
                    for (int r = 0; r < reels; ++r)
                        if (!(m >> r & 1))
                            cells[size_t(r)] = 0;
                    break;
                }
            if (!b.add(cells, false))
                continue;
            const payLine added = s.rows.back();
            auto holds = [&](const payLine& r) {
                if (r.anywhere || r.cells == added.cells || r.cells.size() != added.cells.size() ||
                    r.one != added.one || r.oneTo != added.oneTo || r.most != added.most || r.mostTo != added.mostTo ||
                    r.text != added.text)
                    return false;
                for (size_t k = 0; k < r.cells.size(); ++k)
                    if (added.cells[k] != every && added.cells[k] != r.cells[k])
                        return false;
                return true;
            };
            s.rows.erase(std::remove_if(s.rows.begin(), s.rows.end(), holds), s.rows.end());
        }
}

// Runs of different symbols that pay alike, where every mix of those
// symbols over the run pays so too (4019's prize drawn for any of 0x20,
// 0x40, 0x80 and 0x100 on reels 1-3), are one row of "any of these". A
// wild's runs keep their own rows: mixed with another symbol's they make
// that symbol's run.
void classRuns(paySheet& s, prober& probe, sheetBuilder& b, uint32_t wilds)
{
    // Runs of one symbol, by their reels and what they pay.
    std::map<std::tuple<std::vector<bool>, int64_t, int64_t, int64_t, int64_t, std::string>, std::vector<size_t>> alike;
    for (size_t i = 0; i < s.rows.size(); ++i) {
        const payLine& r = s.rows[i];
        uint32_t bits = 0;
        std::vector<bool> on;
        for (uint32_t c : r.cells)
            bits |= c, on.push_back(c != 0);
        if (r.anywhere || r.cells.empty() || bitCount(bits) != 1 || (bits & wilds))
            continue;
        alike[{on, r.one, r.oneTo, r.most, r.mostTo, r.text}].push_back(i);
    }
    std::set<size_t> merged;
    std::vector<std::vector<uint32_t>> classes;
    for (const auto& [key, rows] : alike) {
        if (rows.size() < 2)
            continue;
        uint32_t every = 0;
        for (size_t i : rows)
            for (uint32_t c : s.rows[i].cells)
                every |= c;
        std::vector<uint32_t> cells = s.rows[rows[0]].cells;
        for (uint32_t& c : cells)
            c = c ? every : 0;
        const probeValue first = probe.value(placements(s.rows[rows[0]].cells, false, 1).front());
        bool same = true;
        for (const placedWindow& w : placements(cells, false))
            same = same && probe.value(w) == first;
        if (!same)
            continue;
        merged.insert(rows.begin(), rows.end());
        classes.push_back(cells);
    }
    if (merged.empty())
        return;
    std::vector<payLine> kept;
    for (size_t i = 0; i < s.rows.size(); ++i)
        if (!merged.count(i))
            kept.push_back(std::move(s.rows[i]));
    s.rows = std::move(kept);
    for (std::vector<uint32_t>& cells : classes)
        b.add(std::move(cells), false);
}

// Table rows as cells: a reel the row leaves open shows no symbol of it.
// The rows that are no run of one symbol are asked: a mix (several symbols
// on a reel) or different symbols reel by reel (8028's {0x20} {0x40}).
void tableRows(const std::vector<payRowView>& table, int reels, uint32_t every, sheetBuilder& b)
{
    for (const payRowView& t : table) {
        if (t.anywhere)
            continue;
        std::vector<uint32_t> cells(size_t(reels), 0);
        bool mixed = false;
        uint32_t named = 0;
        for (int r = 0; r < reels && r < 5; ++r) {
            const uint32_t m = uint32_t(t.masks[r]);
            if (t.masks[r] == -1 || m == 0 || m == kNoBlankWord || (m & every) == every)
                continue;
            cells[size_t(r)] = m & every;
            mixed = mixed || bitCount(m & every) > 1;
            named |= m & every;
        }
        if (mixed || bitCount(named) > 1)
            b.add(cells, false);
    }
}

// Each symbol off the line on every set of reels: when what it does
// depends only on how many of the reels it pays on carry it, a row a
// count; else a row for each set that does something its smaller sets do not.
void offLineRows(const std::vector<uint32_t>& symbols, int reels, prober& probe, sheetBuilder& b)
{
    const int sets = 1 << reels;
    // What an empty window does (some machines pay for blanks) is no
    // symbol's doing.
    const probeValue none = probe.value(placedWindow{});
    for (uint32_t bit : symbols) {
        std::vector<probeValue> v(static_cast<size_t>(sets));
        for (int m = 1; m < sets; ++m) {
            std::vector<uint32_t> cells(size_t(reels), 0);
            for (int r = 0; r < reels; ++r)
                if (m >> r & 1)
                    cells[size_t(r)] = bit;
            v[size_t(m)] = probe.valueOverRows(placements(cells, true, 1).front());
            if (v[size_t(m)] == none)
                v[size_t(m)] = probeValue{};
        }
        // The reels it does something from: those of the smallest sets that do.
        int on = 0;
        for (int m = 1; m < sets; ++m) {
            if (!v[size_t(m)].paysAnything())
                continue;
            bool smallest = true;
            for (int sub = (m - 1) & m; sub > 0 && smallest; sub = (sub - 1) & m)
                smallest = !v[size_t(sub)].paysAnything();
            if (smallest)
                on |= m;
        }
        if (on == 0)
            continue;
        bool byCount = true;
        for (int m = 1; m < sets && byCount; ++m)
            for (int k = 1; k < sets && byCount; ++k)
                if (bitCount(uint32_t(m & on)) == bitCount(uint32_t(k & on)) && !(v[size_t(m)] == v[size_t(k)]))
                    byCount = false;
        if (byCount) {
            std::vector<uint32_t> cells(size_t(reels), 0);
            for (int r = 0; r < reels; ++r)
                if (on >> r & 1)
                    cells[size_t(r)] = bit;
            probeValue last;
            for (int n = 1; n <= bitCount(uint32_t(on)); ++n) {
                int m = 0;
                for (int r = 0, k = 0; r < reels && k < n; ++r)
                    if (on >> r & 1)
                        m |= 1 << r, ++k;
                if (v[size_t(m)].paysAnything() && !(v[size_t(m)] == last))
                    b.add(cells, true, n);
                last = v[size_t(m)];
            }
            continue;
        }
        for (int m = 1; m < sets; ++m) {
            if (!v[size_t(m)].paysAnything())
                continue;
            bool fresh = true;
            for (int sub = (m - 1) & m; sub > 0 && fresh; sub = (sub - 1) & m)
                fresh = !(v[size_t(sub)] == v[size_t(m)]);
            if (!fresh)
                continue;
            std::vector<uint32_t> cells(size_t(reels), 0);
            for (int r = 0; r < reels; ++r)
                if (m >> r & 1)
                    cells[size_t(r)] = bit;
            b.add(cells, true);
        }
    }
}

// Symbols counted together off the line where one of them, which the
// machine's strips show on one reel alone, pays more there than the count
// alone (3003's gold cow on reel 3 multiplies the cows' count pay by how
// many of the others share its row): for each count, that symbol on its
// reel and the other (on every other reel's strip) on the rest is a row of
// its own, counted anywhere with it fixed (countedCells), so that a player
// reading two brown cows and the gold one on reel 3 finds what they pay.
void fixedReelMixes(const std::vector<uint32_t>& symbols, int reels, const paySheet& sheet, prober& probe,
                    placedMachine& machine, sheetBuilder& b)
{
    // `fixed` on the strip of `reel` alone, `rest` on every other reel's.
    auto onStrips = [&](uint32_t fixed, uint32_t rest, int reel) {
        for (int r = 0; r < reels; ++r)
            if (((machine.reelSymbols(r) & fixed) != 0) != (r == reel) ||
                (r != reel && !(machine.reelSymbols(r) & rest)))
                return false;
        return true;
    };
    std::vector<uint32_t> counted;
    for (uint32_t bit : symbols)
        if (std::any_of(sheet.rows.begin(), sheet.rows.end(),
                        [&](const payLine& r) { return r.anywhere && r.count > 0 && r.symbol == bit; }))
            counted.push_back(bit);
    auto value = [&](const std::vector<uint32_t>& cells, int n) {
        return probe.valueOverRows(placements(countedCells(cells, n), true, 1).front());
    };
    for (uint32_t rest : counted)
        for (uint32_t fixed : counted) {
            if (fixed == rest)
                continue;
            for (int reel = 0; reel < reels; ++reel)
                for (int n = 2; n <= reels && onStrips(fixed, rest, reel); ++n) {
                    std::vector<uint32_t> alone(size_t(reels), rest), mix = alone;
                    mix[size_t(reel)] = fixed;
                    const probeValue a = value(alone, n), m = value(mix, n);
                    bool more = false;
                    for (size_t i = 0; i < m.highs.size(); ++i)
                        more = more || m.highs[i] > a.highs[i];
                    if (more)
                        b.add(mix, true, n);
                }
        }
}

// Picks of different symbols off the line: two or three symbols that no
// row names yet, each on a reel of its own, that pay together where none of
// their smaller picks does (3002's {0x20} {0x40} {0x80} on reels 2-4 land a
// drawn prize). Rows counted anywhere: they are no line's.
void offLinePicks(const std::vector<uint32_t>& symbols, int reels, const paySheet& sheet, prober& probe,
                  sheetBuilder& b)
{
    uint32_t named = 0;
    for (const payLine& r : sheet.rows) {
        named |= r.symbol;
        for (uint32_t c : r.cells)
            named |= c;
    }
    std::vector<uint32_t> idle;
    for (uint32_t bit : symbols)
        if (!(named & bit))
            idle.push_back(bit);
    // A machine with many unnamed symbols has no such pick to read: it
    // would be asked too many windows.
    if (idle.size() < 2 || idle.size() > 8)
        return;
    const probeValue none = probe.value(placedWindow{});
    auto pays = [&](const std::vector<uint32_t>& cells) {
        const probeValue v = probe.value(placements(cells, true, 1).front());
        return v.paysAnything() && !(v == none);
    };
    std::set<std::vector<uint32_t>> paying;
    std::vector<uint32_t> cells(size_t(reels), 0);
    // A filled pick: fresh where no pick of two within it pays.
    auto leaf = [&](int placed) {
        for (int drop = 0; drop < reels && placed == 3; ++drop) {
            if (!cells[size_t(drop)])
                continue;
            std::vector<uint32_t> sub = cells;
            sub[size_t(drop)] = 0;
            if (paying.count(sub))
                return;
        }
        if (pays(cells)) {
            paying.insert(cells);
            b.add(cells, true);
        }
    };
    // Every way of placing `most` distinct idle symbols on reels of their
    // own; pairs first, so that a pick of three holding a paying pair is
    // no pick of its own.
    for (int most : {2, 3}) {
        auto place = [&](auto& self, int reel, int placed) -> void {
            if (placed == most || reel == reels) {
                if (placed == most)
                    leaf(placed);
                return;
            }
            self(self, reel + 1, placed);
            for (uint32_t bit : idle) {
                if (std::find(cells.begin(), cells.end(), bit) != cells.end())
                    continue;
                cells[size_t(reel)] = bit;
                self(self, reel + 1, placed + 1);
                cells[size_t(reel)] = 0;
            }
        };
        place(place, 0, 0);
    }
}

// Symbols with no run of their own that rows name on a reel (5002's 0x1 on
// reel 1 before four of another symbol): the wild leaves alone those whose
// row it does not keep, placed in their stead on a reel it stands in on.
uint32_t loneSymbolsNotStoodFor(const paySheet& s, uint32_t wild, uint32_t wilds, const std::map<uint32_t, int>& runs,
                                const std::vector<int>& stands, prober& probe)
{
    uint32_t out = 0;
    for (const payLine& row : s.rows) {
        if (row.anywhere || !row.text.empty() || row.oneTo > 0 || row.mostTo > 0)
            continue;
        for (int r : stands) {
            const uint32_t x = size_t(r) < row.cells.size() ? row.cells[size_t(r)] : 0;
            if (bitCount(x) != 1 || (x & (wilds | s.blank | out)) || runs.count(x))
                continue;
            placedWindow plain = placements(row.cells, false, 1).front(), with = plain;
            with.line[size_t(r)] = wild;
            if (!(probe.value(plain) == probe.value(with)))
                out |= x;
        }
    }
    return out;
}

// What each wild does in a run it completes: on which reels it stands in,
// for which symbols not, and where it multiplies the pay.
// `withheld`: per wild the symbols a reading of the lines found it must
// leave alone besides those its runs show.
void wildNotes(const std::vector<symbolRole>& roles, const paySheet& s, int reels, prober& probe, paySheet& out,
               const std::map<uint32_t, uint32_t>& withheld = {})
{
    const uint32_t wilds = wildsOf(roles);
    for (const symbolRole& w : roles) {
        if (w.role != "wild")
            continue;
        // The longest paying run from the left of every other symbol; a
        // symbol with none, its longest run on other reels (3032 reads its
        // rows on reels 2-4, its reel 1 switching lines on): per symbol the
        // reels of the run and how many.
        std::map<uint32_t, int> runs;
        std::map<uint32_t, uint32_t> runReels;
        for (const payLine& row : s.rows) {
            if (row.anywhere || row.cells.empty() || row.cells[0] == 0 || bitCount(row.cells[0]) != 1 ||
                row.cells[0] == w.mask)
                continue;
            int n = 0;
            while (n < int(row.cells.size()) && row.cells[size_t(n)] == row.cells[0])
                ++n;
            bool run = true;
            for (size_t r = size_t(n); r < row.cells.size(); ++r)
                run = run && row.cells[r] == 0;
            if (run && n >= 2)
                runs[row.cells[0]] = std::max(runs[row.cells[0]], n);
        }
        for (const payLine& row : s.rows) {
            const auto first = std::find_if(row.cells.begin(), row.cells.end(), [](uint32_t c) { return c != 0; });
            if (row.anywhere || first == row.cells.end() || first == row.cells.begin() || bitCount(*first) != 1 ||
                *first == w.mask || (runs.count(*first) && !runReels.count(*first)))
                continue;
            const size_t from = size_t(first - row.cells.begin());
            size_t to = from;
            while (to < row.cells.size() && row.cells[to] == *first)
                ++to;
            const int n = int(to - from);
            const auto known = runs.find(*first);
            if (n < 2 || (known != runs.end() && n <= known->second) ||
                std::any_of(row.cells.begin() + std::ptrdiff_t(to), row.cells.end(), [](uint32_t c) { return c != 0; }))
                continue;
            runs[*first] = n;
            runReels[*first] = ((1u << n) - 1) << from;
        }
        if (runs.empty())
            continue;
        // The reels a symbol's run names.
        auto runOn = [&](uint32_t sym, int r) {
            const auto on = runReels.find(sym);
            return on == runReels.end() ? r < runs.at(sym) : (on->second >> r & 1u) != 0;
        };
        auto runLine = [&](uint32_t sym, placedWindow& pw) {
            for (int k = 0; k < reels; ++k)
                if (runOn(sym, k))
                    pw.line[size_t(k)] = sym;
        };
        std::vector<int> stands, never;
        std::vector<std::array<int, 3>> tally;    // reel, runs kept, runs asked
        std::map<int, std::set<int64_t>> factors; // reel -> the multipliers seen there
        uint32_t notFor = 0;
        std::map<uint32_t, int> standsFor;
        for (int r = 0; r < reels; ++r) {
            int yes = 0, asked = 0;
            for (auto [sym, n] : runs) {
                // Another wild's run says nothing of what this one stands in for.
                if (!runOn(sym, r) || (wilds & sym))
                    continue;
                ++asked;
                placedWindow plain;
                runLine(sym, plain);
                placedWindow with = plain;
                with.line[size_t(r)] = w.mask;
                const probeValue a = probe.value(plain), c = probe.value(with);
                // Under each set of words the wild keeps the run's pay or
                // multiplies it, alike at one coin and at the most.
                bool keeps = true;
                std::set<int64_t> seen;
                for (size_t i = 0; i < a.pays.size() && keeps; i += 2) {
                    keeps = a.pays[i] > 0 && c.pays[i] >= a.pays[i] && c.pays[i] % a.pays[i] == 0 &&
                            c.pays[i + 1] == a.pays[i + 1] * (c.pays[i] / a.pays[i]);
                    if (keeps)
                        seen.insert(c.pays[i] / a.pays[i]);
                }
                if (keeps) {
                    ++yes;
                    ++standsFor[sym];
                    factors[r].insert(seen.begin(), seen.end());
                }
            }
            if (asked > 0)
                tally.push_back({r, yes, asked});
        }
        // It stands in on the reels where it keeps most runs; a wild that
        // keeps most on none stands in where it keeps some, for those
        // symbols (8020's multiplier symbol, for five of ten on reel 3).
        bool most = false;
        for (const auto& t : tally)
            most = most || t[1] * 2 > t[2];
        for (const auto& t : tally)
            (most ? t[1] * 2 > t[2] : t[1] > 0) ? stands.push_back(t[0]) : never.push_back(t[0]);
        if (stands.empty())
            continue;
        for (auto [sym, n] : runs)
            if (standsFor[sym] == 0 && !(wilds & sym))
                notFor |= sym;
        const auto kept = withheld.find(w.mask);
        if (kept != withheld.end())
            notFor |= kept->second;
        notFor |= loneSymbolsNotStoodFor(s, w.mask, wilds, runs, stands, probe);
        uint32_t standsForBits = 0;
        for (auto [sym, n] : runs)
            if (standsFor[sym] > 0 && !(wilds & sym) && !(notFor & sym))
                standsForBits |= sym;
        if (standsForBits == 0)
            continue;
        std::string t = "STANDS IN FOR EVERY SYMBOL";
        if (bitCount(standsForBits) < bitCount(notFor)) {
            // Fewer it stands in for than not: those are named.
            t = "STANDS IN ONLY FOR";
            for (uint32_t b : bitsOf(standsForBits))
                t += " " + hexMask(b);
        } else if (notFor)
            for (uint32_t b : bitsOf(notFor))
                t += (b == (notFor & (~notFor + 1)) ? " BUT " : " ") + hexMask(b);
        if (!never.empty())
            t += ", ON REEL" + std::string(stands.size() > 1 ? "S " : " ") + reelList(stands) + " ONLY";
        out.notes.push_back({w.mask, t});
        sheetWild read{w.mask, 0, notFor, std::vector<std::vector<int64_t>>(size_t(reels))};
        for (int r : stands) {
            read.reels |= 1u << r;
            read.times[size_t(r)].assign(factors[r].begin(), factors[r].end());
        }
        // Several of it on a line: each multiplies, or the line is
        // multiplied once (two beside a run of at least one other symbol).
        int each = 0, once = 0;
        for (auto [sym, n] : runs) {
            if (!(standsForBits & sym))
                continue;
            for (int r1 : stands)
                for (int r2 : stands) {
                    const auto f1 = factors.find(r1), f2 = factors.find(r2);
                    if (r1 >= r2 || !runOn(sym, r1) || !runOn(sym, r2) || n < 3 || f1 == factors.end() ||
                        f2 == factors.end() || f1->second.size() != 1 || f2->second.size() != 1)
                        continue;
                    const int64_t k1 = *f1->second.begin(), k2 = *f2->second.begin();
                    if (k1 * k2 == std::max(k1, k2))
                        continue; // no multiplier to tell them apart
                    placedWindow plain;
                    runLine(sym, plain);
                    placedWindow two = plain;
                    two.line[size_t(r1)] = two.line[size_t(r2)] = w.mask;
                    const int64_t a = probe.value(plain).pays[0], c = probe.value(two).pays[0];
                    each += c == a * k1 * k2;
                    once += c == a * std::max(k1, k2);
                }
        }
        read.once = once > each;
        const bool eachAgain = each > once;
        out.wilds.push_back(std::move(read));
        std::map<std::set<int64_t>, std::vector<int>> byFactors;
        for (const auto& [r, f] : factors)
            if (!(f.size() == 1 && *f.begin() == 1))
                byFactors[f].push_back(r);
        for (const auto& [f, rs] : byFactors) {
            std::string x;
            for (int64_t k : f)
                x += (x.empty() ? "" : " OR ") + std::to_string(k);
            // Two on a line, each multiplying: the figure the player reads.
            std::string again;
            if (eachAgain && f.size() == 1 && rs.size() > 1)
                again = ", EACH ONE ON THE LINE AGAIN (TWO: BY " + std::to_string(*f.begin() * *f.begin()) + ")";
            out.notes.push_back({w.mask, "ON REEL" + std::string(rs.size() > 1 ? "S " : " ") + reelList(rs) +
                                             " IT MULTIPLIES THE PAY BY " + x +
                                             (out.wilds.back().once ? ", ONCE A LINE HOWEVER MANY STAND IN" : "") +
                                             again});
        }
    }
}

// The note of a wild that counts from beside the line, and its reading.
void besideNotes(const besideWilds& beside, paySheet& out)
{
    for (const auto& [wild, reels] : beside.reels) {
        const uint32_t w = wild; // a lambda may not capture a structured binding before C++20's last fixes
        auto read = std::find_if(out.wilds.begin(), out.wilds.end(), [&](const sheetWild& x) { return x.mask == w; });
        if (read == out.wilds.end()) {
            out.wilds.push_back({w, 0, 0, std::vector<std::vector<int64_t>>(3)});
            read = out.wilds.end() - 1;
        }
        read->besideReels = reels;
        std::vector<int> on;
        for (int r = 0; r < 3; ++r)
            if (reels >> r & 1u)
                on.push_back(r);
        std::string t = "JUST ABOVE OR BELOW A BLANK ON THE LINE IT COUNTS ON THE LINE TOO";
        if (on.size() < 3)
            t += ", ON REEL" + std::string(on.size() > 1 ? "S " : " ") + reelList(on);
        if (!beside.lineOnly.empty())
            t += ", BUT NOT FOR A ROW " + std::string(kAllOnLine);
        out.notes.push_back({w, t});
    }
}

// Symbols whose rows pay beside those of other symbols on one line (a
// machine paying a line from two tables): two rows on reels apart, placed
// together, pay the two added. The symbols split in two sets, rows of one
// set adding to those of the other and not among themselves; the smaller
// set is the second group, named in a note. Nothing changes where the
// symbols do not split so (every run adding to every other is the ends'
// rule).
void addingGroups(paySheet& s, int reels, prober& probe, uint32_t wilds)
{
    struct asked {
        const payLine* row;
        probeValue alone;
    };
    std::vector<asked> rows;
    // A row counted anywhere on the line of one symbol asked on the last reels.
    std::deque<payLine> counted;
    for (const payLine& r : s.rows) {
        const payLine* at = &r;
        if (r.onLine && !r.withOne) {
            at = &counted.emplace_back(r);
            counted.back().cells.assign(size_t(reels), 0);
            for (int k = reels - r.count; k < reels; ++k)
                counted.back().cells[size_t(k)] = r.symbol;
        }
        if (!at->anywhere && at->cells.size() == size_t(reels) && at->oneTo == 0 && at->mostTo == 0 &&
            at->text.empty() && bitCount(at->symbol) == 1 && !(at->symbol & wilds))
            rows.push_back({at, probe.value(placements(at->cells, false, 1).front())});
    }
    // Per pair of symbols: they add (1) or the better pays (2).
    std::map<std::pair<uint32_t, uint32_t>, int> how;
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) {
            const payLine &a = *rows[i].row, &b = *rows[j].row;
            const auto key = std::minmax(a.symbol, b.symbol);
            if (a.symbol == b.symbol || how.count(key))
                continue;
            std::vector<uint32_t> merged(size_t(reels), 0);
            bool apart = true;
            for (int r = 0; r < reels && apart; ++r) {
                apart = !(a.cells[size_t(r)] && b.cells[size_t(r)]);
                merged[size_t(r)] = a.cells[size_t(r)] | b.cells[size_t(r)];
            }
            if (!apart)
                continue;
            const probeValue v = probe.value(placements(merged, false, 1).front());
            bool adds = true, best = true;
            for (size_t k = 0; k < v.pays.size(); ++k) {
                const int64_t x = rows[i].alone.pays[k], y = rows[j].alone.pays[k];
                adds = adds && x > 0 && y > 0 && v.pays[k] == x + y;
                best = best && v.pays[k] == std::max(x, y);
            }
            if (adds || best)
                how[key] = adds ? 1 : 2;
        }
    // The two sets: symbols that add take sides apart, those paying the
    // better the same side.
    std::map<uint32_t, int> side;
    bool any = false;
    for (const auto& [k, h] : how)
        any = any || h == 1;
    if (!any)
        return;
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [k, h] : how) {
            auto a = side.find(k.first), b = side.find(k.second);
            if (a == side.end() && b == side.end()) {
                if (side.empty() && h == 1)
                    side[k.first] = 0, side[k.second] = 1, grew = true;
                continue;
            }
            const int want = (a != side.end() ? a->second : b->second) ^ (h == 1 ? 1 : 0);
            if (a != side.end() && b != side.end()) {
                if (b->second != (a->second ^ (h == 1 ? 1 : 0)))
                    return; // no two sets
                continue;
            }
            side[a == side.end() ? k.first : k.second] = want;
            grew = true;
        }
    }
    uint32_t sets[2] = {0, 0};
    for (const auto& [sym, k] : side)
        sets[k] |= sym;
    const int second = bitCount(sets[1]) <= bitCount(sets[0]) ? 1 : 0;
    if (sets[second] == 0)
        return;
    std::string t = "ROWS OF";
    for (uint32_t b : bitsOf(sets[second]))
        t += " " + hexMask(b);
    s.notes.push_back({0, t + " PAY BESIDE THE ROWS OF THE OTHER SYMBOLS: A LINE PAYS ITS BEST OF EACH, ADDED"});
    for (payLine& r : s.rows)
        r.group = !r.anywhere && r.symbol && (r.symbol & ~sets[second]) == 0 ? 1 : 0;
}

// On a line paid from several parts added (two tables, and 2045's and
// 2047's like ends beside them), a row's line with one more of the row's
// symbol on a reel it leaves open can make two parts of one group at once
// (2045's {0x2} {0x2} then {0x2} on reel 5: the run of two, 1, and the
// ends, 1): such a line the rows read otherwise than the machine pays is a
// row of its own, in the group of the row it grew from.
void linesOfTwoParts(paySheet& s, int reels, prober& probe, sheetBuilder& b)
{
    if (std::none_of(s.rows.begin(), s.rows.end(), [](const payLine& r) { return r.group > 0; }))
        return;
    const int columns = s.mostCoins > 1 ? 2 : 1;
    const long double per[2] = {1.0L, static_cast<long double>(std::max(s.mostCoins, 1))};
    std::vector<std::pair<std::vector<uint32_t>, int>> grown;
    for (const payLine& row : s.rows) {
        if (row.anywhere || row.cells.size() != size_t(reels) || row.oneTo > 0 || row.mostTo > 0 || !row.text.empty() ||
            bitCount(row.symbol) != 1)
            continue;
        for (int r = 0; r < reels; ++r) {
            if (row.cells[size_t(r)] != 0)
                continue;
            std::vector<uint32_t> cells = row.cells;
            cells[size_t(r)] = row.symbol;
            const probeValue v = probe.value(placements(cells, false, 1).front());
            if (v.drawn() || v.feature || v.jackpot)
                continue;
            std::vector<uint32_t> line = cells;
            for (uint32_t& x : line)
                x = x ? x : s.blank;
            for (int c = 0; c < columns; ++c) {
                const sheetFigure f = sheetLinePay(s, line, c);
                if (f.low != f.high ||
                    std::abs(f.low * per[c] - static_cast<long double>(v.pays[size_t(c)])) >= 1e-9L) {
                    grown.emplace_back(cells, row.group);
                    break;
                }
            }
        }
    }
    for (auto& [cells, group] : grown)
        if (b.add(cells, false))
            s.rows.back().group = group;
}

// Whether a line's run from the left and its run from the right are both paid.
void addingNote(const paySheet& s, int reels, placedMachine& m, paySheet& out)
{
    const payLine *left = nullptr, *right = nullptr;
    for (const payLine& row : s.rows) {
        if (row.anywhere || row.cells.size() != size_t(reels) || row.oneTo > 0)
            continue;
        const bool l = row.cells[0] != 0 && row.cells[size_t(reels - 1)] == 0;
        const bool r = row.cells[0] == 0 && row.cells[size_t(reels - 1)] != 0;
        int n = 0;
        for (uint32_t c : row.cells)
            n += c != 0;
        if (l && n * 2 < reels + 1 && !left)
            left = &row;
        if (r && n * 2 < reels && !right)
            right = &row;
    }
    if (!left || !right || left->cells[0] == right->cells[size_t(reels - 1)] || left->group != right->group)
        return;
    placedWindow w;
    for (int r = 0; r < reels; ++r)
        w.line[size_t(r)] = left->cells[size_t(r)]    ? left->cells[size_t(r)]
                            : right->cells[size_t(r)] ? right->cells[size_t(r)]
                                                      : 0;
    words base;
    base.fill(3);
    if (m.linePart(w, 1, base).pay == left->one + right->one) {
        out.notes.push_back({0, "A LINE PAYS ITS RUN FROM THE LEFT AND ITS RUN FROM THE RIGHT, ADDED"});
        out.endsAdd = true;
    }
}

// A row's line with each wild standing in on every set of some (not all)
// of the reels it names, into `lines`.
void wildLines(const std::vector<uint32_t>& line, const std::vector<uint32_t>& cells, uint32_t wilds,
               std::set<std::vector<uint32_t>>& lines)
{
    std::vector<size_t> named;
    for (size_t r = 0; r < cells.size() && r < line.size(); ++r)
        if (cells[r])
            named.push_back(r);
    for (uint32_t wild : bitsOf(wilds))
        for (uint32_t m = 1; m + 1 < (1u << named.size()); ++m) {
            std::vector<uint32_t> with = line;
            for (size_t k = 0; k < named.size(); ++k)
                if (m >> k & 1)
                    with[named[k]] = wild;
            lines.insert(with);
        }
}

// How many of the lines (at one coin and at the most) each of two readings
// of a sheet pays otherwise than the machine; lines whose pay is drawn or
// that start something are not counted.
std::array<int, 2> linesReadWrong(const paySheet& a, const paySheet& b, const std::set<std::vector<uint32_t>>& lines,
                                  prober& probe)
{
    const int columns = a.mostCoins > 1 ? 2 : 1;
    const long double per[2] = {1.0L, static_cast<long double>(std::max(a.mostCoins, 1))};
    std::array<int, 2> wrong{0, 0};
    for (const std::vector<uint32_t>& line : lines) {
        placedWindow w;
        std::copy(line.begin(), line.end(), w.line.begin());
        const probeValue v = probe.value(w);
        if (v.drawn() || v.jackpot || v.feature)
            continue;
        for (int c = 0; c < columns; ++c)
            for (size_t k = 0; k < 2; ++k) {
                const sheetFigure f = sheetLinePay(k ? b : a, line, c);
                wrong[k] +=
                    f.low != f.high || std::abs(f.low * per[c] - static_cast<long double>(v.pays[size_t(c)])) > 1e-9L;
            }
    }
    return wrong;
}

// Whether a line pays the longest row it makes rather than its best (a
// machine reading its rows from five reels down to three): each row's line
// with a wild standing in on some of its reels is asked and read back both
// ways; the longest is taken where it reads fewer of them otherwise than
// the machine pays.
void longestNote(paySheet& s, int reels, prober& probe, uint32_t wilds)
{
    if (!wilds || s.wilds.empty())
        return;
    std::set<std::vector<uint32_t>> lines;
    for (const payLine& row : s.rows) {
        if (row.anywhere || row.oneTo > 0 || row.mostTo > 0 || !row.text.empty() || row.cells.size() != size_t(reels))
            continue;
        const placedWindow w = placements(row.cells, false, 1).front();
        wildLines(std::vector<uint32_t>(w.line.begin(), w.line.begin() + reels), row.cells, wilds, lines);
    }
    paySheet longest = s;
    longest.longestPays = true;
    const std::array<int, 2> wrong = linesReadWrong(s, longest, lines, probe);
    if (wrong[1] < wrong[0]) {
        s.longestPays = true;
        s.notes.push_back({0, "A LINE PAYS ITS LONGEST ROW: OF ROWS AS LONG, THE BEST"});
    }
}

// The place of the first row of the machine's table that holds a line
// (each reel's symbol among the row's bits there), read from the left or
// from the right end; -1 for none.
int firstTableRow(const std::vector<payRowView>& table, const std::vector<uint32_t>& line)
{
    const size_t reels = std::min<size_t>(line.size(), 5);
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].anywhere)
            continue;
        for (int end = 0; end < 2; ++end) {
            bool holds = true;
            for (size_t r = 0; r < reels && holds; ++r)
                holds = (line[end ? reels - 1 - r : r] & uint32_t(table[i].masks[r])) != 0;
            if (holds)
                return int(i);
        }
    }
    return -1;
}

// A placement's line, its empty cells the machine's blank.
std::vector<uint32_t> lineOf(const placedWindow& w, int reels, uint32_t blank)
{
    std::vector<uint32_t> line(w.line.begin(), w.line.begin() + reels);
    for (uint32_t& x : line)
        x = x ? x : blank;
    return line;
}

// The place of a mixed row's table row: the last first table row its
// mixes make (its pure mixes are the runs' rows, earlier).
int lastTableRow(const std::vector<payRowView>& table, const payLine& row, int reels, uint32_t blank)
{
    int last = -1;
    for (const placedWindow& mix : placements(row.cells, false))
        last = std::max(last, firstTableRow(table, lineOf(mix, reels, blank)));
    return last;
}

// The sheet with each line row given the place of the first table row
// paying its line; `perRow` sees each such row and its line. With
// `mixesLast` a mixed row takes the place of its table row, the last its
// mixes make (its pure mixes are the runs' rows, earlier).
template <class PerRow>
paySheet orderedByTable(const paySheet& s, int reels, const std::vector<payRowView>& table, bool mixesLast,
                        PerRow&& perRow)
{
    paySheet first = s;
    first.firstRowPays = true;
    for (payLine& row : first.rows) {
        if (row.anywhere || row.cells.size() != size_t(reels))
            continue;
        const std::vector<uint32_t> line = lineOf(placements(row.cells, false, 1).front(), reels, s.blank);
        row.order = firstTableRow(table, line);
        if (mixesLast)
            row.order = lastTableRow(table, row, reels, s.blank);
        perRow(row, line);
    }
    return first;
}

// Lines that make two rows at once where the row first in the table pays
// less than the other: only such lines tell the first row a line makes from
// its best (2048's 0x2 0x80 0x2 0x2 0x40 makes a mixed three on reels 3-5,
// 5, before a mixed four on reels 1-4, 15). A wild may stand in on a reel
// either row names.
void overlappingLines(const paySheet& first, int reels, uint32_t wilds, std::set<std::vector<uint32_t>>& lines)
{
    std::vector<const payLine*> rows;
    for (const payLine& r : first.rows)
        if (!r.anywhere && r.cells.size() == size_t(reels) && r.order >= 0 && r.text.empty())
            rows.push_back(&r);
    for (const payLine* a : rows)
        for (const payLine* b : rows) {
            if (a->order >= b->order || (a->one >= b->one && a->most >= b->most))
                continue;
            std::vector<uint32_t> cells(size_t(reels), 0);
            bool meets = true;
            for (size_t r = 0; r < size_t(reels) && meets; ++r) {
                const uint32_t x = a->cells[r] ? a->cells[r] | wilds : 0, y = b->cells[r] ? b->cells[r] | wilds : 0;
                cells[r] = x && y ? x & y : x | y;
                meets = !x || !y || (x & y);
            }
            if (meets)
                for (const placedWindow& w : placements(cells, false, 32))
                    lines.insert(lineOf(w, reels, first.blank));
        }
}

// The sheet read by the first row of the table a line makes: its rows in
// the table's order, and the note.
void takeFirstRows(paySheet& s, paySheet first)
{
    s = std::move(first);
    std::stable_sort(s.rows.begin(), s.rows.end(), [](const payLine& a, const payLine& b) {
        auto key = [](const payLine& r) {
            return std::make_pair(r.anywhere, r.order < 0 ? std::numeric_limits<int>::max() : r.order);
        };
        return key(a) < key(b);
    });
    s.notes.push_back({0, "A LINE PAYS THE FIRST ROW OF THIS TABLE IT MAKES, NOT ITS BEST"});
}

// Whether a line pays the first row of the machine's table it makes rather
// than its best (a table of each symbol with its wild, in the table's
// order: three wilds before two other symbols pay the first symbol's three,
// not the other's five): each row gets the place of the first table row
// paying it, and the lines of the rows with a wild standing in on some of
// their reels, and every mix of a mixed row, are read back both ways; the
// first row is taken where it reads fewer of them otherwise than the
// machine pays. The rows are then listed in the table's order.
void firstRowNote(paySheet& s, int reels, prober& probe, uint32_t wilds, const std::vector<payRowView>& table)
{
    if (!wilds || s.wilds.empty() || table.empty() || s.longestPays)
        return;
    std::set<std::vector<uint32_t>> lines;
    paySheet first = orderedByTable(s, reels, table, false, [&](const payLine& row, const std::vector<uint32_t>& line) {
        if (row.oneTo > 0 || row.mostTo > 0 || !row.text.empty())
            return;
        wildLines(line, row.cells, wilds, lines);
        if (std::any_of(row.cells.begin(), row.cells.end(), [](uint32_t c) { return bitCount(c) > 1; }))
            for (const placedWindow& mix : placements(row.cells, false))
                lines.insert(lineOf(mix, reels, s.blank));
    });
    // Both read without the mixed rows whose mixes pay differently: the
    // rest must pay each mix.
    paySheet read[2] = {s, first};
    for (paySheet& x : read)
        x.rows.erase(std::remove_if(x.rows.begin(), x.rows.end(),
                                    [](const payLine& r) {
                                        return (r.oneTo > 0 || r.mostTo > 0) && r.text.empty() &&
                                               std::any_of(r.cells.begin(), r.cells.end(),
                                                           [](uint32_t c) { return bitCount(c) > 1; });
                                    }),
                     x.rows.end());
    overlappingLines(read[1], reels, wilds, lines);
    const std::array<int, 2> wrong = linesReadWrong(read[0], read[1], lines, probe);
    if (wrong[1] < wrong[0])
        takeFirstRows(s, std::move(first));
}

// A mixed row whose mixes pay differently, set to the least of them.
payLine narrowed(payLine row)
{
    row.oneTo = row.mostTo = 0;
    return row;
}

bool rangedMix(const payLine& r)
{
    return (r.oneTo > 0 || r.mostTo > 0) && r.text.empty() && !r.anywhere &&
           std::any_of(r.cells.begin(), r.cells.end(), [](uint32_t c) { return bitCount(c) > 1; });
}

// A machine without a wild whose line pays the first row of its tables it
// makes (4004 asks three tables in turn, and its strips carry symbols of two
// of them at once, 0x410 both a 0x400 and a 0x10): read back over every mix
// of its mixed rows (each at the least its mixes pay, the pure mixes paid
// by their own rows) and every row's line with a symbol of two tables on
// one of its reels, both ways; the first row is taken where it reads fewer
// of them otherwise than the machine pays.
void firstRowNoteWithoutWilds(paySheet& s, int reels, prober& probe, const std::vector<payRowView>& table,
                              const std::vector<uint32_t>& stripSymbols)
{
    if (!s.wilds.empty() || table.empty() || s.longestPays || s.firstRowPays)
        return;
    std::set<std::vector<uint32_t>> lines;
    paySheet first = orderedByTable(s, reels, table, true, [&](payLine& row, const std::vector<uint32_t>& line) {
        if (row.text.empty())
            for (const placedWindow& mix : placements(row.cells, false))
                lines.insert(lineOf(mix, reels, s.blank));
        // The row's line with symbols of two tables on its reels: every
        // choice a reel allows, as mixes of a row are placed.
        std::vector<uint32_t> choices(line.size(), 0);
        bool any = false;
        for (size_t r = 0; r < line.size(); ++r) {
            choices[r] = row.cells[r] ? line[r] : 0;
            for (uint32_t both : stripSymbols)
                if (row.cells[r] && bitCount(both) == 2 && (both & line[r])) {
                    // A symbol of two tables is a choice of the cell: its other bit.
                    choices[r] |= both & ~line[r];
                    any = true;
                }
        }
        if (any)
            for (const placedWindow& mix : placements(choices, false)) {
                std::vector<uint32_t> l(mix.line.begin(), mix.line.begin() + reels);
                for (size_t r = 0; r < l.size(); ++r)
                    l[r] = !l[r] ? s.blank : l[r] | line[r];
                lines.insert(l);
            }
    });
    paySheet read[2] = {s, first};
    for (paySheet& x : read)
        for (payLine& r : x.rows)
            if (rangedMix(r))
                r = narrowed(r);
    overlappingLines(read[1], reels, 0, lines);
    const std::array<int, 2> wrong = linesReadWrong(read[0], read[1], lines, probe);
    if (wrong[1] < wrong[0])
        takeFirstRows(s, std::move(first));
}

// Whether `sheet` pays every mix of `cells` on the line as the machine does
// (a fixed pay, nothing drawn or started).
bool readsEveryMix(const paySheet& sheet, const std::vector<uint32_t>& cells, prober& probe)
{
    const int columns = sheet.mostCoins > 1 ? 2 : 1;
    const long double per[2] = {1.0L, static_cast<long double>(std::max(sheet.mostCoins, 1))};
    for (const placedWindow& w : placements(cells, false)) {
        const probeValue v = probe.value(w);
        std::vector<uint32_t> line(w.line.begin(), w.line.begin() + std::ptrdiff_t(cells.size()));
        for (uint32_t& x : line)
            x = x ? x : sheet.blank;
        if (v.drawn() || v.jackpot || v.feature)
            return false;
        for (int c = 0; c < columns; ++c) {
            const sheetFigure f = sheetLinePay(sheet, line, c);
            if (f.low != f.high || std::abs(f.low * per[c] - static_cast<long double>(v.pays[size_t(c)])) >= 1e-9L)
                return false;
        }
    }
    return true;
}

// A table row naming a wild that multiplies beside other symbols on a reel
// its note says it stands in on (3032's {0x2}/{0x4}/{0x40} on reels 2-4): the wild's
// mixes pay what its note says, standing in and multiplying, so the row
// names the other symbols only, asked again; where those still pay
// differently, the row pays the least of them, the mixes paying more being
// other rows'. Rows left the same as another are dropped. Taken where the
// sheet so pays every mix of every such row, the wild's among them, as the
// machine does (else the row is kept as it was).
void wildOutOfMixes(paySheet& s, prober& probe, uint32_t every)
{
    uint32_t wilds = 0;
    for (const sheetWild& w : s.wilds)
        wilds |= w.mask;
    // A wild that multiplies where it stands in: its mixes are no choice of
    // the row but pay what its note says.
    auto multiplies = [](const sheetWild& w, int reel) {
        const std::vector<int64_t>& t = size_t(reel) < w.times.size() ? w.times[size_t(reel)] : std::vector<int64_t>{};
        return std::any_of(t.begin(), t.end(), [](int64_t k) { return k > 1; });
    };
    auto standsIn = [&](uint32_t cell, int reel) {
        uint32_t out = 0;
        if (cell & s.blank)
            return out; // a reel of any symbol, the blank too: the wild is one of them
        for (const sheetWild& w : s.wilds)
            if ((cell & w.mask) && (w.reels >> reel & 1u) && multiplies(w, reel) &&
                (cell & ~wilds & ~w.notFor & ~s.blank))
                out |= w.mask;
        return out;
    };
    paySheet trial = s;
    std::vector<std::vector<uint32_t>> asked; // the rows' cells as they were
    for (payLine& row : trial.rows) {
        if (row.anywhere || !row.text.empty() || row.line != 0 || row.onLine || row.withOne)
            continue;
        std::vector<uint32_t> cells = row.cells;
        bool took = false;
        for (size_t r = 0; r < cells.size(); ++r)
            if (const uint32_t w = standsIn(cells[r], int(r))) {
                cells[r] &= ~w;
                took = true;
            }
        if (!took)
            continue;
        asked.push_back(row.cells);
        payLine again;
        again.cells = cells;
        again.order = row.order;
        again.group = row.group;
        probe.pays(placements(cells, false), again);
        nameRow(again, wilds, every, s.blank);
        if (rangedMix(again))
            again = narrowed(again);
        row = std::move(again);
    }
    if (asked.empty())
        return;
    // A row now the same as another, or whose every mix another pays alike
    // (3032's {0x1} x3 on reels 2-4 inside three of any symbol), says
    // nothing more.
    auto holds = [](const payLine& a, const payLine& r) {
        if (a.anywhere || r.anywhere || a.cells.size() != r.cells.size() || a.one != r.one || a.most != r.most ||
            a.oneTo != r.oneTo || a.mostTo != r.mostTo || a.text != r.text || a.line != r.line || a.group != r.group ||
            a.onLine || r.onLine || a.withOne != r.withOne || a.beside != r.beside)
            return false;
        for (size_t k = 0; k < a.cells.size(); ++k)
            if ((a.cells[k] == 0) != (r.cells[k] == 0) || (r.cells[k] & ~a.cells[k]))
                return false;
        return true;
    };
    std::vector<payLine> kept;
    for (size_t i = 0; i < trial.rows.size(); ++i) {
        bool held = false;
        for (size_t j = 0; j < trial.rows.size() && !held; ++j)
            held =
                j != i && holds(trial.rows[j], trial.rows[i]) && (trial.rows[j].cells != trial.rows[i].cells || j < i);
        if (!held)
            kept.push_back(trial.rows[i]);
    }
    trial.rows = std::move(kept);
    for (const std::vector<uint32_t>& cells : asked)
        if (!readsEveryMix(trial, cells, probe))
            return;
    s = std::move(trial);
}

// A table row mixing symbols whose mixes pay differently (a symbol and the
// wild standing in for it: five wilds, or the symbol's own five) is a range
// no line pays. Where the rest of the sheet, its runs and the wild's note,
// pays every mix of it as the machine does, the row says nothing more.
void dropMixesReadElsewhere(paySheet& s, prober& probe, const std::vector<payRowView>& table)
{
    auto readsEvery = [&](const paySheet& sheet, const payLine& row) { return readsEveryMix(sheet, row.cells, probe); };
    // Where a line pays the first row of the table it makes, a mixed row's
    // mixes paying more are often the table's earlier rows' (2048's five
    // {0x2} before {0x2}/{0x40} x5, 3013's five {0x40} before {0x40}/{0x400}
    // x5): read so, with the place of its own table row, the row pays the
    // least of its mixes, no range. Such rows are then left off too where
    // the rest pays every mix.
    std::set<std::vector<uint32_t>> fixed;
    for (bool more = s.firstRowPays; more;) {
        more = false;
        for (payLine& row : s.rows) {
            if (!rangedMix(row))
                continue;
            const payLine ranged = row;
            row = narrowed(row);
            row.order = lastTableRow(table, row, int(row.cells.size()), s.blank);
            if (readsEvery(s, row))
                more = fixed.insert(row.cells).second || more;
            else
                row = ranged;
        }
    }
    for (size_t i = 0; i < s.rows.size();) {
        const payLine& row = s.rows[i];
        const bool mixed = std::any_of(row.cells.begin(), row.cells.end(), [](uint32_t c) { return bitCount(c) > 1; });
        if (!mixed || row.anywhere || !row.text.empty() ||
            (row.oneTo == 0 && row.mostTo == 0 && !fixed.count(row.cells))) {
            ++i;
            continue;
        }
        paySheet without = s;
        without.rows.erase(without.rows.begin() + std::ptrdiff_t(i));
        if (readsEvery(without, row))
            s.rows = std::move(without.rows);
        else
            ++i;
    }
    // Ranged rows of no wild that keep one another (4008's table rows of a
    // run and "any but {0x200}" after it, each holding the mixes of the
    // others): each is asked against the sheet without any of them.
    uint32_t wilds = 0;
    for (const sheetWild& w : s.wilds)
        wilds |= w.mask;
    auto wildless = [&](const payLine& r) {
        return rangedMix(r) && std::none_of(r.cells.begin(), r.cells.end(), [&](uint32_t c) { return c & wilds; });
    };
    paySheet plain = s;
    plain.rows.erase(std::remove_if(plain.rows.begin(), plain.rows.end(), wildless), plain.rows.end());
    if (plain.rows.size() + 1 >= s.rows.size())
        return;
    std::vector<payLine> kept;
    for (const payLine& row : s.rows)
        if (!wildless(row) || !readsEvery(plain, row))
            kept.push_back(row);
    s.rows = std::move(kept);
}

// Table rows the families keep, as candidates to ask about.
std::vector<payRowView> tableCandidates(uint32_t machineId)
{
    std::vector<payRowView> table;
    video2PayRows(machineId, table);
    if (sharedPayRules book; sharedPayRulesOf(machineId, book)) {
        // Each cell on the reel of the machine's line it is read on.
        const std::vector<int> reels = rulebookCellReels(machineId);
        for (payRowView row : book.rows) {
            payRowView placed = row;
            std::fill(std::begin(placed.masks), std::end(placed.masks), -1);
            for (size_t k = 0; k < reels.size() && k < 5; ++k)
                if (row.masks[k] != -1 && reels[k] < 5)
                    placed.masks[reels[k]] = row.masks[k];
            table.push_back(placed);
        }
    }
    if (const srv::video1Source* v = srv::findVideo1Source(machineId); v && v->tables) {
        const srv::video1SourceTables t = v->tables();
        for (int i = 0; i < t.payCount; ++i)
            for (int k = 0; k < t.pays[i].table->count; ++k) {
                const srv::payRow& r = t.pays[i].table->rows[k];
                payRowView row{};
                for (int j = 0; j < 5; ++j)
                    row.masks[j] = j < srv::kVideoReels ? int32_t(r.mask[j]) : -1;
                row.pay = r.pay;
                table.push_back(row);
            }
    }
    return table;
}

// The table rows of the machine's own tables, for the order its lines are
// paid in: a source listing the tables of several machines (3018's beside
// 3003's and 3021's) keeps those the machine plays; all where it plays none.
std::vector<payRowView> ownTableRows(uint32_t machineId, placedMachine& m, uint32_t every)
{
    const srv::video1Source* v = srv::findVideo1Source(machineId);
    if (!v || !v->tables || v->tables().payCount < 2)
        return tableCandidates(machineId);
    const srv::video1SourceTables t = v->tables();
    const std::vector<bool> played = sourceTablesPlayed(machineId, m, every);
    std::vector<payRowView> own, all;
    for (int i = 0; i < t.payCount; ++i) {
        const srv::lineTable& lt = *t.pays[i].table;
        std::vector<payRowView> rows;
        for (int k = 0; k < lt.count; ++k) {
            const srv::payRow& r = lt.rows[k];
            payRowView row{};
            for (int j = 0; j < 5; ++j)
                row.masks[j] = j < srv::kVideoReels ? int32_t(r.mask[j]) : -1;
            row.pay = r.pay;
            rows.push_back(row);
        }
        all.insert(all.end(), rows.begin(), rows.end());
        if (played[size_t(i)])
            own.insert(own.end(), rows.begin(), rows.end());
    }
    return own.empty() ? all : own;
}

// A reel whose symbol just above or below the line plays that row of the
// window as a line too (3032's reel 1: {0x1} above it plays the row above,
// below it the row below): a fixed row's symbols moved to the row above (or
// below) pay nothing alone and what the row pays on the line with the
// symbol beside the line on a reel the row leaves open. Said in a note.
void switchedRows(uint32_t machineId, paySheet& s, const std::vector<uint32_t>& symbols, int reels, prober& probe)
{
    const payLine* row = nullptr;
    for (const payLine& r : s.rows)
        if (!r.anywhere && r.text.empty() && r.oneTo == 0 && r.mostTo == 0 && r.line == 0 && !r.onLine && !r.withOne &&
            r.cells.size() == size_t(reels) && (r.one > 0 || r.most > 0) &&
            std::count(r.cells.begin(), r.cells.end(), 0u) > 0) {
            row = &r;
            break;
        }
    if (!row)
        return;
    const placedWindow on = placements(row->cells, false, 1).front();
    const probeValue paid = probe.value(on);
    std::map<int, std::array<uint32_t, 2>> found; // reel -> bits above, below
    for (int side = 0; side < 2; ++side) {
        placedWindow moved;
        (side ? moved.below : moved.above) = on.line;
        if (probe.value(moved).paysAnything())
            return; // the row pays off the line: no line's doing
        for (int r = 0; r < reels; ++r) {
            if (row->cells[size_t(r)])
                continue;
            for (uint32_t x : symbols) {
                placedWindow with = moved;
                (side ? with.below : with.above)[size_t(r)] = x;
                if (probe.value(with) == paid)
                    found[r][size_t(side)] |= x;
            }
        }
    }
    for (const auto& [r, both] : found) {
        // Named by the symbols the reel shows.
        const uint32_t shown = reelSymbolBits(machineId, r);
        const std::array<uint32_t, 2> bits{both[0] & shown, both[1] & shown};
        if (!bits[0] || !bits[1])
            continue;
        s.switchReel = r, s.switchAbove = bits[0], s.switchBelow = bits[1];
        auto named = [](uint32_t m) {
            std::string t;
            for (uint32_t b : bitsOf(m))
                t += (t.empty() ? "" : " OR ") + hexMask(b);
            return t;
        };
        s.notes.push_back({0, named(bits[0]) + " ON REEL " + std::to_string(r + 1) +
                                  " JUST ABOVE THE LINE PLAYS THE ROW ABOVE TOO, " + named(bits[1]) +
                                  " JUST BELOW IT THE ROW BELOW: EACH ROW PLAYED PAYS AS THE LINE, ADDED"});
        return;
    }
}

// Free spins the server plays after a row that starts a feature at their
// coins: the rows say how many and how they pay.
void freeSpinRows(uint32_t machineId, paySheet& s)
{
    freeSpinRule free;
    if (!sharedFreeSpins(machineId, free) || s.mostCoins != free.coins)
        return;
    s.freeSpins = free.spins, s.freeCoins = free.coins, s.freeTimes = free.times;
    for (payLine& row : s.rows)
        if (!row.anywhere && row.text == kFeature) {
            row.startsFree = true;
            row.text = "AT " + std::to_string(free.coins) + " COINS: " + std::to_string(free.spins) +
                       " FREE SPINS AT " + std::to_string(free.coins) + " COINS, THEIR SUM PAID " +
                       std::to_string(free.times) + " TIMES IN PLACE OF THIS PAY";
        }
}

// A symbol that starts nothing the spin pays but leaves in a feature count
// an amount of whole total bets, the same wherever it stops and at any bet:
// the spin reports that amount to the client and pays nothing of it (7003's
// tokens). Its row says so, with the figure.
void shownAmountRows(paySheet& s, placedMachine& m)
{
    const int32_t bets[2][2] = {{1, 1}, {std::max(s.mostCoins, 1), m.lines()}};
    for (payLine& row : s.rows) {
        if (!row.anywhere || row.text != kFeature || row.one || row.most || row.oneTo || row.mostTo)
            continue;
        const std::vector<uint32_t> placed = countedCells(row.cells, std::max(row.count, 1));
        int32_t times = 0;
        bool fixed = true;
        for (const placedWindow& w : placements(placed, true, 8))
            for (const words& ws : baseWords())
                for (const auto& [coins, lines] : bets) {
                    const placedOutcome o = m.evaluate(w, coins, lines, ws);
                    const int32_t total = coins * lines;
                    const auto at = std::find_if(o.counts.begin(), o.counts.end(), [](int32_t v) { return v > 0; });
                    const int32_t k = at == o.counts.end() || *at % total ? 0 : *at / total;
                    fixed = fixed && o.pay == 0 && k > 0 && (times == 0 || k == times);
                    times = k;
                }
        if (fixed)
            row.text = "A TOKEN OF " + std::to_string(times) + " TIMES THE TOTAL BET, NOT PAID";
    }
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

// A reel's feature that follows the player's choice: the sheet is read
// with a plain spin's first choice, so a row counted anywhere on one reel
// may read so only because that choice names it (3002's abductions and
// 3009's burglar on reel 1 pay on reel 1, 3 or 5, as the player chose).
// Each such row is asked alone on every reel under each choice; where each
// choice moves it to one reel of its own, a note says on which reel it
// pays and what, each choice's pay where they differ.
void chosenReelNotes(uint32_t machineId, int reels, placedMachine& m, prober& probe, paySheet& out)
{
    const std::vector<int> choices = videoChoices(machineId);
    if (choices.size() < 2)
        return;
    auto alone = [&](uint32_t bit, int reel) {
        std::vector<uint32_t> cells(size_t(reels), 0);
        cells[size_t(reel)] = bit;
        return placements(cells, true, 1);
    };
    std::vector<payNote> notes;
    for (const payLine& row : out.rows) {
        if (!row.anywhere || row.count > 1)
            continue;
        int on = -1, named = 0;
        for (size_t r = 0; r < row.cells.size(); ++r)
            if (row.cells[r])
                on = int(r), ++named;
        if (named != 1 || bitCount(row.cells[size_t(on)]) != 1)
            continue;
        const uint32_t bit = row.cells[size_t(on)];
        std::vector<int> reelOf;
        std::vector<payLine> paid;
        for (int c : choices) {
            m.setSpinButton(c);
            int found = -1, n = 0;
            for (int r = 0; r < reels; ++r)
                if (probe.value(alone(bit, r).front()).paysAnything())
                    found = r, ++n;
            if (n != 1)
                break;
            payLine p;
            probe.pays(alone(bit, found), p, true);
            reelOf.push_back(found);
            paid.push_back(p);
        }
        m.setSpinButton(0);
        if (reelOf.size() != choices.size() || std::set<int>(reelOf.begin(), reelOf.end()).size() != choices.size())
            continue;
        const bool byBet = probe.byTotalBet(alone(bit, on).front());
        auto pay = [&](const payLine& p) {
            return std::to_string(p.one) + (p.oneTo > p.one ? "-" + std::to_string(p.oneTo) : "") +
                   (byBet ? " " + std::string(kTotalBet) : " A COIN") + (p.oneTo > p.one ? ", DRAWN" : "");
        };
        std::string orList;
        for (size_t i = 0; i < reelOf.size(); ++i)
            orList += (i == 0 ? "" : i + 1 == reelOf.size() ? " OR " : ", ") + std::to_string(reelOf[i] + 1);
        bool alike = true;
        for (const payLine& p : paid)
            alike = alike && p.one == paid[0].one && p.oneTo == paid[0].oneTo;
        std::string t = "PAYS ON THE REEL YOU CHOSE, REEL " + orList + ", WHEREVER IT STOPS THERE";
        if (alike)
            t += ": " + pay(paid[0]);
        else
            for (size_t i = 0; i < paid.size(); ++i)
                t += std::string(i ? "; " : ": ") + "ON REEL " + std::to_string(reelOf[i] + 1) + " " + pay(paid[i]);
        notes.push_back({bit, t});
    }
    for (payNote& n : notes)
        out.notes.push_back(std::move(n));
}

bool machinePaySheet(uint32_t machineId, const std::vector<uint32_t>& symbolBits, int maxPerLine, paySheet& out,
                     std::string& why)
{
    out = {};
    maxPerLine = std::max(maxPerLine, 1);
    std::unique_ptr<placedMachine> m = placedMachine::of(machineId);
    if (!m) {
        why = "machine " + std::to_string(machineId) + " has no evaluation to ask";
        return false;
    }
    // The blank's bit is a symbol where the machine's tables name it so:
    // its empty cells then show a filler no row names.
    out.blank = m->filler();
    std::vector<uint32_t> symbols;
    uint32_t every = out.blank;
    for (uint32_t b : symbolBits)
        if (b != out.blank && b != 0 && bitCount(b) == 1)
            symbols.push_back(b), every |= b;
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());
    const std::vector<payRowView> table = tableCandidates(machineId);
    std::vector<uint32_t> bits(symbols);
    bits.push_back(kBlank);
    std::vector<payRowView> v2;
    video2PayRows(machineId, v2);
    const std::vector<symbolRole> roles = symbolRoles(machineId, "", bits, v2);
    if (const srv::classicDesign* d = srv::findClassicDesign(machineId)) {
        out.perLine = d->payLines > 1;
        out.mostCoins = out.perLine ? 1 : d->maxCoins;
    } else if (paySheet book; rulebookPaySheet(machineId, maxPerLine, book)) {
        out.perLine = book.perLine;
        out.mostCoins = book.mostCoins;
    } else {
        out.perLine = true;
        out.mostCoins = maxPerLine;
    }
    prober probe(*m, out.mostCoins);
    const int reels = m->reels();
    const bool classic = srv::findClassicDesign(machineId) != nullptr;
    if (reels == 3) {
        // Every line is known: the sheet is read back line by line until
        // it pays each as the machine does.
        const threeLineValues value = threeReelValues(symbols, probe);
        const besideWilds beside = findBesideWilds(symbols, value, probe, roles);
        std::set<threeLine> listed;
        std::map<uint32_t, uint32_t> withheld;
        askedRows asked;
        for (int round = 0;; ++round) {
            out.rows.clear(), out.notes.clear(), out.wilds.clear();
            sheetBuilder lines(out, probe, wildsOf(roles), every);
            threeReelRows(symbols, value, probe, roles, listed, asked, beside, lines);
            if (!classic)
                offLineRows(symbols, reels, probe, lines);
            lines.finish();
            wildNotes(roles, out, reels, probe, out, withheld);
            besideNotes(beside, out);
            if (round == kSettleRounds || !settleThreeReelLines(out, value, symbols, wildsOf(roles), withheld, listed))
                break;
        }
        addOwnLineRows(machineId, symbols, out);
        freeSpinRows(machineId, out);
        return true;
    }
    probe.linesOwnPart();
    sheetBuilder b(out, probe, wildsOf(roles), every);
    runRows(symbols, reels, probe, b, out);
    lessenedRuns(out, symbols, reels, probe, b, wildsOf(roles), every);
    classRuns(out, probe, b, wildsOf(roles));
    tableRows(table, reels, every, b);
    // A rulebook row of a symbol, not the blank, on each reel it tests.
    for (const std::vector<bool>& need : rulebookNoBlankRows(machineId)) {
        std::vector<uint32_t> cells(size_t(reels), 0);
        for (size_t r = 0; r < cells.size() && r < need.size(); ++r)
            cells[r] = need[r] ? every & ~out.blank : 0;
        b.add(cells, false);
    }
    if (!classic) {
        offLineRows(symbols, reels, probe, b);
        fixedReelMixes(symbols, reels, out, probe, *m, b);
    }
    setRows(symbols, reels, probe, b, out, every);
    if (!classic)
        offLinePicks(symbols, reels, out, probe, b);
    b.finish();
    addLineCountRows(*m, symbols, out);
    addingGroups(out, reels, probe, wildsOf(roles));
    addingNote(out, reels, *m, out);
    wildNotes(roles, out, reels, probe, out);
    wildOutOfMixes(out, probe, every);
    linesOfTwoParts(out, reels, probe, b);
    b.finish();
    longestNote(out, reels, probe, wildsOf(roles));
    const std::vector<payRowView> ordered = ownTableRows(machineId, *m, every);
    firstRowNote(out, reels, probe, wildsOf(roles), ordered);
    firstRowNoteWithoutWilds(out, reels, probe, ordered, symbolBits);
    dropMixesReadElsewhere(out, probe, ordered);
    orderLineCountRows(*m, out);
    switchedRows(machineId, out, symbols, reels, probe);
    freeSpinRows(machineId, out);
    shownAmountRows(out, *m);
    addOwnLineRows(machineId, symbols, out);
    chosenReelNotes(machineId, reels, *m, probe, out);
    rowSharingNotes(*m, out);
    fetchedPrizeNotes(*m, videoReelChoices(machineId), out);
    wildScatterNotes(*m, out);
    return true;
}

std::vector<uint32_t> countedCells(const std::vector<uint32_t>& cells, int count)
{
    std::vector<uint32_t> placed = cells;
    if (count <= 0)
        return placed;
    std::map<uint32_t, int> seen;
    for (uint32_t c : cells)
        if (c)
            ++seen[c];
    int fixedAt = -1;
    if (seen.size() == 2 && std::min(seen.begin()->second, std::next(seen.begin())->second) == 1 &&
        std::max(seen.begin()->second, std::next(seen.begin())->second) > 1) {
        const uint32_t fixed = seen.begin()->second == 1 ? seen.begin()->first : std::next(seen.begin())->first;
        fixedAt = int(std::find(cells.begin(), cells.end(), fixed) - cells.begin());
    }
    int left = fixedAt >= 0 ? count - 1 : count;
    for (size_t r = 0; r < placed.size(); ++r)
        if (placed[r] && int(r) != fixedAt && left-- <= 0)
            placed[r] = 0;
    return placed;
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
             ", \"most\": " + std::to_string(r.most) + ", \"oneTo\": " + std::to_string(r.oneTo) +
             ", \"mostTo\": " + std::to_string(r.mostTo) + ", \"cells\": [";
        for (size_t c = 0; c < r.cells.size(); ++c)
            j += (c ? ", " : "") + std::to_string(r.cells[c]);
        j += "], \"text\": \"" + r.text + "\"";
        if (r.line)
            j += ", \"line\": " + std::to_string(r.line);
        if (r.onLine)
            j += ", \"onLine\": true";
        if (r.withOne)
            j += ", \"withOne\": " + std::to_string(r.withOne);
        if (r.beside != besideRule::counts)
            j += std::string(", \"beside\": \"") + (r.beside == besideRule::lineOnly ? "line" : "needed") + "\"";
        j += "}";
    }
    j += "], \"notes\": [";
    for (size_t i = 0; i < s.notes.size(); ++i)
        j += std::string(i ? ", " : "") + "{\"symbol\": " + std::to_string(s.notes[i].symbol) + ", \"text\": \"" +
             s.notes[i].text + "\"}";
    return j + "]}";
}

} // namespace slotmath
