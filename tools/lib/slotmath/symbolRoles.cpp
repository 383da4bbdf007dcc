// Symbol roles by probing the rules themselves: a classic machine's line
// rule is asked what chosen lines pay; a first-series video machine's pay
// rows, or any machine's generic pay table, are read for the bits they accept; a video line rule written as
// code with no rows is asked with chosen lines. Probing keeps this honest for
// rules written as code, which no table would describe.
#include "symbolRoles.h"

#include <algorithm>
#include <array>
#include <memory>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "classicMachine.h"
#include "codeLineRule.h"
#include "placedSpin.h"
#include "sourcePayTables.h"
#include "symbolRolesRulebook.h"
#include "video1ScriptTables.h"
#include "videoEngine.h"

namespace slotmath {

namespace {

namespace srv = QV_SERVER_NS;
constexpr uint32_t kBlank = srv::kBlankSymbol;

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The role the title gives the top symbol ("7", "Seven", "9", "Nine").
std::string titleTop(const std::string& title)
{
    const std::string t = lower(title);
    if (t.find('7') != std::string::npos || t.find("seven") != std::string::npos)
        return "seven";
    if (t.find('9') != std::string::npos || t.find("nine") != std::string::npos)
        return "nine";
    return "top";
}

// Each bit that pays ranked by its best pay among all bits' bests, 1 the
// highest; bits paying alike share a rank.
template <class Pay>
void rankByBest(const std::map<uint32_t, Pay>& best, std::map<uint32_t, symbolRole>& out)
{
    std::vector<Pay> pays;
    for (auto [b, v] : best)
        pays.push_back(v);
    std::sort(pays.rbegin(), pays.rend());
    for (auto [b, v] : best)
        if (v > 0)
            out[b].rank = int(std::find(pays.begin(), pays.end(), v) - pays.begin()) + 1;
}

class classicProbe {
public:
    classicProbe(const srv::classicDesign& design) : d(design), coins(design.payLines > 1 ? 1 : design.maxCoins) {}

    int32_t pay(uint32_t a, uint32_t b, uint32_t c) const
    {
        srv::classicLine v{};
        const uint32_t s[3] = {a, b, c};
        for (int r = 0; r < 3; ++r) {
            v.sym[r] = s[r];
            v.up[r] = v.down[r] = kBlank;
        }
        return d.rule(d, v, 1, coins).pay;
    }

    // The pay of blanks on the line with `b` on every reel in the row above
    // (`above`) or below it: what a symbol pays from off the line.
    int32_t payOffLine(uint32_t b, bool above) const
    {
        srv::classicLine v{};
        for (int r = 0; r < 3; ++r) {
            v.sym[r] = kBlank;
            v.up[r] = above ? b : kBlank;
            v.down[r] = above ? kBlank : b;
        }
        return d.rule(d, v, 1, coins).pay;
    }

private:
    const srv::classicDesign& d;
    int32_t coins;
};

// A wild stands in for most paying symbols on every reel, paying at least
// what three of them pay; its multiplier is the ratio most of them show.
void classicWilds(const classicProbe& p, const std::vector<uint32_t>& bits, std::map<uint32_t, int32_t>& three,
                  std::map<uint32_t, symbolRole>& out)
{
    for (uint32_t w : bits) {
        int others = 0, stands = 0;
        std::map<int, int> ratios;
        for (uint32_t s : bits) {
            if (s == w || three[s] <= 0)
                continue;
            ++others;
            const int32_t a = p.pay(s, s, w), b = p.pay(s, w, s), c = p.pay(w, s, s);
            const int32_t least = std::min({a, b, c});
            if (least >= three[s]) {
                ++stands;
                if (least % three[s] == 0)
                    ++ratios[least / three[s]];
            }
        }
        if (others < 2 || stands * 2 <= others)
            continue;
        symbolRole& r = out[w];
        r.role = "wild";
        int best = 0, times = 1;
        for (auto [ratio, n] : ratios)
            if (n > best)
                best = n, times = ratio;
        r.times = times > 1 ? times : 0;
    }
}

// Mixed groups: non-wild symbols that pay as three different ones in every
// order (an "any bar" line) though each pays its own amount as three. The
// lowest-paying group is the bars, counted 1, 2, 3 by their own pays; a
// higher group is the sevens of the classic "any seven".
void classicGroups(const classicProbe& p, const std::vector<uint32_t>& plain, std::map<uint32_t, int32_t>& three,
                   const std::string& high, std::map<uint32_t, symbolRole>& out)
{
    // Three different symbols that pay in every order: an "any bar" line.
    auto anyOrder = [&](uint32_t x, uint32_t y, uint32_t z) {
        const uint32_t s[3] = {x, y, z};
        static const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (const auto& o : orders)
            if (p.pay(s[o[0]], s[o[1]], s[o[2]]) <= 0)
                return false;
        return true;
    };
    auto mixed = [&](uint32_t x, uint32_t y) {
        if (x == y || three[x] <= 0 || three[y] <= 0 || three[x] == three[y])
            return false;
        for (uint32_t z : plain)
            if (z != x && z != y && three[z] > 0 && three[z] != three[x] && three[z] != three[y] && anyOrder(x, y, z))
                return true;
        return false;
    };
    std::map<uint32_t, int> group;
    int groups = 0;
    for (uint32_t x : plain) {
        if (group.count(x))
            continue;
        std::vector<uint32_t> todo{x};
        std::set<uint32_t> members;
        while (!todo.empty()) {
            uint32_t a = todo.back();
            todo.pop_back();
            if (!members.insert(a).second)
                continue;
            for (uint32_t b : plain)
                if (!members.count(b) && mixed(a, b))
                    todo.push_back(b);
        }
        if (members.size() < 2)
            continue;
        for (uint32_t m : members)
            group[m] = groups;
        ++groups;
    }
    std::vector<std::pair<int32_t, int>> byPay; // (best pay, group)
    for (int g = 0; g < groups; ++g) {
        int32_t best = 0;
        for (auto [b, gg] : group)
            if (gg == g)
                best = std::max(best, three[b]);
        byPay.emplace_back(best, g);
    }
    std::sort(byPay.begin(), byPay.end());
    for (size_t i = 0; i < byPay.size(); ++i) {
        std::set<int32_t> levels;
        for (auto [b, g] : group)
            if (g == byPay[i].second)
                levels.insert(three[b]);
        for (auto [b, g] : group) {
            if (g != byPay[i].second)
                continue;
            const int level = int(std::distance(levels.begin(), levels.find(three[b]))) + 1;
            // Above the triple bar, a group's higher symbols are not bars.
            out[b].role = i == 0 && level <= 3 ? "bar" : high;
            out[b].bars = out[b].role == "bar" ? level : 0;
        }
    }
}

// What a higher mixed group is: nines where the title says so, else sevens.
std::string highGroup(const std::string& title)
{
    return titleTop(title) == "nine" ? "nine" : "seven";
}

// Double-height symbols: three of one in the row below the line (or
// above it) over blanks pay as the line, because the symbol reaches onto
// it. Only some symbols may: where most do, the rules read the other rows
// for themselves and nothing is tall.
void classicTall(const classicProbe& p, const std::vector<uint32_t>& symbols, std::map<uint32_t, symbolRole>& out)
{
    std::map<uint32_t, int> reach;
    for (uint32_t b : symbols) {
        if (p.payOffLine(b, false) > 0)
            reach[b] = 1; // from the row below up onto the line
        else if (p.payOffLine(b, true) > 0)
            reach[b] = -1;
    }
    if (reach.size() * 2 > symbols.size())
        return;
    for (auto [b, r] : reach)
        out[b].reach = r;
}

void classicRoles(const srv::classicDesign& d, const std::string& title, const std::vector<uint32_t>& bits,
                  std::map<uint32_t, symbolRole>& out)
{
    const classicProbe p(d);
    std::vector<uint32_t> symbols;
    for (uint32_t b : bits)
        if (b != kBlank)
            symbols.push_back(b);
    std::map<uint32_t, int32_t> three;
    for (uint32_t b : symbols)
        three[b] = p.pay(b, b, b);
    classicTall(p, symbols, out);
    classicWilds(p, symbols, three, out);
    std::vector<uint32_t> plain;
    for (uint32_t b : symbols)
        if (out[b].role.empty())
            plain.push_back(b);
    for (uint32_t b : plain)
        if (p.pay(b, kBlank, kBlank) > 0 || p.pay(kBlank, kBlank, b) > 0)
            out[b].role = "cherry";
    classicGroups(p, plain, three, highGroup(title), out);
    for (uint32_t b : plain)
        if (out[b].role.empty() && three[b] <= 0)
            out[b].role = "blank"; // pays nothing of its own: a second kind of blank
    uint32_t top = 0;
    for (uint32_t b : plain)
        if (out[b].role.empty() && three[b] > 0 && (!top || three[b] > three[top]))
            top = b;
    if (top) {
        // A symbol paying alike to the top one (its twin bit) is drawn alike.
        for (uint32_t b : plain)
            if (out[b].role.empty() && three[b] == three[top])
                out[b].role = titleTop(title);
    }
    std::vector<int32_t> pays;
    for (uint32_t b : symbols)
        pays.push_back(three[b]);
    std::sort(pays.rbegin(), pays.rend());
    for (uint32_t b : symbols)
        if (three[b] > 0)
            out[b].rank = int(std::find(pays.begin(), pays.end(), three[b]) - pays.begin()) + 1;
}

// A first-series video machine: a bit most rows accept beside their own
// symbol is the wild; a strip bit no row accepts pays off the lines (a
// scatter or a feature's trigger); the highest row names the top symbol.
// A machine that plays none of the tables its source lists reads none of
// them: they are other machines' (3017's table is no row of 3012 or 3015,
// which count their lines). Where it plays some, all are read: a line paid
// from two tables added (2045, 3002) agrees with neither table alone.
void videoRoles(uint32_t machineId, const srv::video1Source& src, const std::string& title,
                const std::vector<uint32_t>& bits, std::map<uint32_t, symbolRole>& out)
{
    const srv::video1SourceTables t = src.tables();
    std::vector<bool> played;
    if (std::unique_ptr<placedMachine> m = placedMachine::of(machineId)) {
        uint32_t every = m->filler();
        for (uint32_t b : bits)
            every |= b;
        played = sourceTablesPlayed(machineId, *m, every);
    }
    const bool none = !played.empty() && std::none_of(played.begin(), played.end(), [](bool p) { return p; });
    std::map<uint32_t, int> rowsWith;
    std::map<uint32_t, int32_t> best;
    int rows = 0;
    for (int i = 0; i < t.payCount; ++i) {
        if (none)
            continue;
        const srv::lineTable& table = *t.pays[i].table;
        for (int k = 0; k < table.count; ++k) {
            ++rows;
            // The bits the first three reels all accept: a row's own symbol
            // and the wild (later reels may accept anything).
            uint32_t any = ~0u;
            for (int r = 0; r < 3; ++r)
                if (table.rows[k].mask[r])
                    any &= table.rows[k].mask[r];
            for (uint32_t b : bits)
                if (any & b) {
                    ++rowsWith[b];
                    best[b] = std::max(best[b], table.rows[k].pay);
                }
        }
    }
    if (rows == 0)
        return;
    uint32_t top = 0;
    for (uint32_t b : bits) {
        if (b == kBlank)
            continue;
        if (rowsWith[b] == 0)
            out[b].role = "scatter";
        else if (rows >= 4 && rowsWith[b] * 2 > rows)
            out[b].role = "wild";
        else if (!top || best[b] > best[top])
            top = b;
    }
    if (top)
        out[top].role = titleTop(title);
    rankByBest(best, out);
}

// A video line rule written as code with no rows to read, asked with
// chosen lines: a bit's best is its best run from the first reel, a bit
// other symbols' runs keep their pay with (on some reel) for most of them
// is the wild, the best of the rest is the top symbol.
void probedRoles(const codeLineRule& rule, const std::string& title, const std::vector<uint32_t>& bits,
                 std::map<uint32_t, symbolRole>& out)
{
    const int reels = rule.reels();
    std::map<uint32_t, int32_t> best;
    std::vector<uint32_t> symbols, paying;
    for (uint32_t b : bits) {
        if (!codeLineRule::asks(b))
            continue;
        symbols.push_back(b);
        for (int n = 1; n <= reels; ++n)
            best[b] = std::max(best[b], rule.pay(b, n));
        if (best[b] > 0)
            paying.push_back(b);
    }
    uint32_t top = 0;
    for (uint32_t w : symbols) {
        int keeps = 0;
        for (uint32_t b : paying) {
            if (b == w)
                continue;
            const int32_t whole = rule.pay(b, reels);
            for (int r = 0; r < reels && whole > 0; ++r)
                if (rule.pay(b, reels, r, w) == whole) {
                    ++keeps;
                    break;
                }
        }
        if (paying.size() >= 3 && keeps * 2 > int(paying.size() - 1))
            out[w].role = "wild";
        else if (best[w] > 0 && (!top || best[w] > best[top]))
            top = w;
    }
    if (top)
        out[top].role = titleTop(title);
    rankByBest(best, out);
}

// Mixed groups of a table: a row whose first three reels accept the same
// three or more plain symbols, each of which has a row of its own, is an
// "any bar" (the lowest such group) or an "any seven" line.
void tableGroups(const std::vector<payRowView>& table, const std::vector<uint32_t>& bits, uint32_t wilds,
                 const std::string& high, std::map<uint32_t, double>& best, std::map<uint32_t, symbolRole>& out,
                 uint32_t blank)
{
    std::map<uint32_t, double> groups; // members' mask -> the group's best own pay
    for (const payRowView& row : table) {
        if (row.anywhere || row.masks[0] == -1 || row.masks[0] != row.masks[1] || row.masks[1] != row.masks[2])
            continue;
        uint32_t members = 0;
        int n = 0;
        for (uint32_t b : bits)
            if ((uint32_t(row.masks[0]) & b) && !(wilds & b) && b != blank && out[b].role.empty() && best[b] > row.pay)
                members |= b, ++n;
        if (n >= 3 && !groups.count(members)) {
            double top = 0;
            for (uint32_t b : bits)
                if (members & b)
                    top = std::max(top, best[b]);
            groups[members] = top;
        }
    }
    std::vector<std::pair<double, uint32_t>> order;
    for (auto [members, top] : groups)
        order.emplace_back(top, members);
    std::sort(order.begin(), order.end());
    uint32_t taken = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const uint32_t members = order[i].second & ~taken;
        taken |= members;
        std::set<double> levels;
        for (uint32_t b : bits)
            if (members & b)
                levels.insert(best[b]);
        for (uint32_t b : bits) {
            if (!(members & b))
                continue;
            const int level = int(std::distance(levels.begin(), levels.find(best[b]))) + 1;
            out[b].role = i == 0 && level <= 3 ? "bar" : high;
            out[b].bars = out[b].role == "bar" ? level : 0;
        }
    }
}

// A machine with a generic pay table: rows that may stand off the line are
// scatters, and so is a strip bit no row names (a feature's trigger); a bit
// that most line rows accept on the first three reels beside their own
// symbol is the wild; the highest line row names the top symbol.
void tableRoles(const std::vector<payRowView>& table, const std::string& title, const std::vector<uint32_t>& bits,
                std::map<uint32_t, symbolRole>& out, uint32_t wilds = 0, uint32_t blank = kBlank)
{
    std::map<uint32_t, int> rowsWith;
    std::map<uint32_t, double> best;
    std::set<uint32_t> named, scattered;
    int rows = 0;
    for (const payRowView& row : table) {
        uint32_t all = ~0u, any = 0;
        for (int r = 0; r < 5; ++r)
            if (row.masks[r] != -1 && row.masks[r] != 0) {
                any |= uint32_t(row.masks[r]);
                if (r < 3)
                    all &= uint32_t(row.masks[r]);
            }
        if (all == ~0u)
            all = 0;
        for (uint32_t b : bits) {
            if (!(any & b))
                continue;
            named.insert(b);
            if (row.anywhere)
                scattered.insert(b);
        }
        if (row.anywhere)
            continue;
        ++rows;
        for (uint32_t b : bits)
            if (all & b) {
                ++rowsWith[b];
                best[b] = std::max(best[b], row.pay);
            }
    }
    uint32_t top = 0;
    for (uint32_t b : bits) {
        if (b == blank)
            continue;
        if ((wilds & b) || out[b].role == "bonus")
            continue; // the rulebook names its wilds; a prize its triggers
        if (scattered.count(b) || !named.count(b))
            out[b].role = "scatter";
        else if (!wilds && rows >= 4 && rowsWith[b] * 2 > rows)
            out[b].role = "wild";
        else if (!out[b].role.empty())
            continue;
        else if (best[b] > 0 && (!top || best[b] > best[top]))
            top = b;
    }
    tableGroups(table, bits, wilds, highGroup(title), best, out, blank);
    if (top && out[top].role.empty())
        out[top].role = titleTop(title);
    rankByBest(best, out);
}

// A shared-pay machine's rulebook names its wilds and their factors; its
// mask rows then read as a pay table.
void rulebookRoles(const sharedPayRules& book, const std::string& title, const std::vector<uint32_t>& bits,
                   std::map<uint32_t, symbolRole>& out)
{
    uint32_t wilds = 0;
    for (const auto& [mask, factor] : book.wilds) {
        wilds |= mask;
        for (uint32_t b : bits)
            if (mask & b) {
                out[b].role = "wild";
                out[b].times = factor > 1 ? factor : 0;
            }
    }
    tableRoles(book.rows, title, bits, out, wilds);
}

// What the machine's own evaluation says of each symbol the rules above
// left plain or called the top: one that pays or starts something wherever
// it stops is a scatter (a bonus where what it pays is drawn or it pays
// nothing but a feature); one whose run on the line starts a feature, or
// pays a drawn prize where few runs do, is a bonus; one that keeps or multiplies most other
// symbols' runs when it stands on a reel of them is a wild (its multiplier
// the least one seen above 1). The top symbol is then the best-paying plain one.
void evaluatedRoles(uint32_t machineId, const std::string& title, std::map<uint32_t, symbolRole>& out,
                    const std::vector<uint32_t>& bits)
{
    std::unique_ptr<placedMachine> m = placedMachine::of(machineId);
    if (!m)
        return;
    const uint32_t blank = m->filler();
    const int reels = m->reels();
    std::array<int32_t, kPlacedWords> base{}, other{};
    base.fill(3);
    other.fill(2147483646);
    struct seen {
        int64_t pay = 0;
        bool drawn = false, feature = false;
    };
    auto ask = [&](const placedWindow& w) {
        const placedOutcome a = m->evaluate(w, 1, 1, base), b = m->evaluate(w, 1, 1, other);
        const placedOutcome c = m->evaluate(w, m->mostCoins(), 1, base), d = m->evaluate(w, m->mostCoins(), 1, other);
        const int64_t most = m->mostCoins();
        return seen{std::max({a.pay, b.pay, c.pay / most, d.pay / most}), a.pay != b.pay || c.pay != d.pay,
                    a.feature || b.feature || c.feature || d.feature};
    };
    std::map<uint32_t, seen> run;
    std::vector<uint32_t> symbols;
    for (uint32_t b : bits)
        if (b != blank)
            symbols.push_back(b);
    for (uint32_t b : symbols) {
        // Off the line two ways, so that no line holds both.
        placedWindow line, off, off2;
        for (int r = 0; r < reels; ++r) {
            line.line[size_t(r)] = b;
            (r % 2 ? off.below : off.above)[size_t(r)] = b;
            (r < 2 ? off2.above : off2.below)[size_t(r)] = b;
        }
        run[b] = ask(line);
        if (out[b].role == "wild")
            continue;
        // What an empty window does (some machines pay for blanks) is no
        // symbol's doing.
        const seen o = ask(off), o2 = ask(off2), none = ask(placedWindow{});
        auto does = [&](const seen& x) { return (x.pay > none.pay || x.feature) && !none.feature; };
        if (does(o) && does(o2))
            out[b].role = o.drawn || o.pay == 0 ? "bonus" : "scatter";
        else if (run[b].feature)
            out[b].role = "bonus";
    }
    // The best fixed line pay stays the top symbol, whatever else its line starts.
    int64_t best = 0;
    for (uint32_t b : symbols)
        if (!run[b].drawn && out[b].role != "wild" && out[b].role != "scatter")
            best = std::max(best, run[b].pay);
    for (uint32_t b : symbols)
        if (out[b].role == "bonus" && !run[b].drawn && best > 0 && run[b].pay == best)
            out[b].role = "symbol";
    // A run paying a drawn prize is a bonus, where most runs pay fixed amounts
    // (on a machine that draws every win's multiplier none is).
    int paying = 0, drawn = 0;
    for (uint32_t b : symbols)
        if (run[b].pay > 0)
            ++paying, drawn += run[b].drawn;
    for (uint32_t b : symbols)
        if (run[b].drawn && drawn * 3 <= paying && out[b].role != "wild")
            out[b].role = "bonus";
    // Wilds the rules above did not name.
    for (uint32_t w : symbols) {
        if (out[w].role != "symbol" && !out[w].role.empty() && out[w].role != "top")
            continue;
        int others = 0, keeps = 0;
        int64_t least = 0;
        for (uint32_t b : symbols) {
            if (b == w || run[b].pay <= 0 || run[b].drawn || out[b].role == "scatter" || out[b].role == "bonus")
                continue;
            ++others;
            for (int r = 0; r < reels; ++r) {
                placedWindow with, gap;
                for (int k = 0; k < reels; ++k) {
                    with.line[size_t(k)] = k == r ? w : b;
                    gap.line[size_t(k)] = k == r ? 0 : b;
                }
                // A reel the run pays as well without (3032's reel 1, which
                // only switches rows on) says nothing of a wild there.
                if (m->evaluate(gap, 1, 1, base).pay >= run[b].pay)
                    continue;
                const int64_t pay = m->evaluate(with, 1, 1, base).pay;
                if (pay >= run[b].pay && pay % run[b].pay == 0 && pay / run[b].pay <= 10) {
                    ++keeps;
                    if (pay > run[b].pay && (least == 0 || pay / run[b].pay < least))
                        least = pay / run[b].pay;
                    break;
                }
            }
        }
        if (others >= 3 && keeps * 2 > others) {
            out[w].role = "wild";
            out[w].times = least > 1 ? int(least) : 0;
        }
    }
    // The top symbol is the best-paying one left plain.
    uint32_t top = 0;
    for (uint32_t b : symbols) {
        if (out[b].role == "top")
            out[b].role.clear();
        if (out[b].role.empty() || out[b].role == "symbol")
            if (run[b].pay > 0 && (!top || run[b].pay > run[top].pay))
                top = b;
    }
    if (top)
        for (uint32_t b : symbols)
            if ((out[b].role.empty() || out[b].role == "symbol") && run[b].pay == run[top].pay)
                out[b].role = titleTop(title);
}

} // namespace

std::vector<symbolRole> symbolRoles(uint32_t machineId, const std::string& title, const std::vector<uint32_t>& bits,
                                    const std::vector<payRowView>& table)
{
    std::vector<uint32_t> sorted(bits);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::map<uint32_t, symbolRole> roles;
    // A machine whose tables name the blank's bit as a symbol has no blank.
    uint32_t blank = kBlank;
    if (!srv::findClassicDesign(machineId))
        if (const std::unique_ptr<placedMachine> m = placedMachine::of(machineId))
            blank = m->filler() == kBlank ? kBlank : 0;
    if (const srv::classicDesign* d = srv::findClassicDesign(machineId))
        classicRoles(*d, title, sorted, roles);
    else if (const srv::video1Source* v = srv::findVideo1Source(machineId); v && v->tables) {
        videoRoles(machineId, *v, title, sorted, roles);
        if (roles.empty())
            if (const std::optional<codeLineRule> rule = codeLineRule::of(machineId))
                probedRoles(*rule, title, sorted, roles);
    } else if (sharedPayRules book; sharedPayRulesOf(machineId, book))
        rulebookRoles(book, title, sorted, roles);
    else if (!table.empty()) {
        // A prize's symbols pay through lines of their own: they are its
        // triggers, whatever groups their rows make.
        const uint32_t prize = featurePrizeBits(machineId);
        for (uint32_t b : sorted)
            if (b != blank && (prize & b))
                roles[b].role = "bonus";
        tableRoles(table, title, sorted, roles, 0, blank);
    }
    if (!srv::findClassicDesign(machineId))
        evaluatedRoles(machineId, title, roles, sorted);
    std::vector<symbolRole> out;
    for (uint32_t b : sorted) {
        symbolRole r = roles[b];
        r.mask = b;
        if (b == blank)
            r.role = "blank";
        else if (r.role.empty())
            r.role = "symbol";
        out.push_back(r);
    }
    return out;
}

} // namespace slotmath
