#include "lineCountRows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <numeric>
#include <set>
#include <string>

#include "sheetReturn.h"

namespace slotmath {

namespace {

using words = std::array<int32_t, kPlacedWords>;
using line = std::array<uint32_t, kPlacedReels>;

const words& fixedWords()
{
    static const words w = [] {
        words x;
        x.fill(3);
        return x;
    }();
    return w;
}

const words& otherWords()
{
    static const words w = [] {
        words x{};
        uint32_t seed = 7;
        for (int32_t& v : x) {
            seed = seed * 1664525u + 1013904223u;
            v = int32_t(seed % 2147483646u + 1);
        }
        return x;
    }();
    return w;
}

struct pays {
    int64_t one = 0, most = 0;
    bool operator==(const pays&) const = default;
    auto operator<=>(const pays&) const = default;
    bool any() const { return one > 0 || most > 0; }
};

// What a placement pays at one coin and at the most; `fixed` false where a
// second set of words pays otherwise or it starts something.
pays payOf(placedMachine& m, const placedWindow& w, int most, bool& fixed)
{
    const placedOutcome a = m.evaluate(w, 1, 1, fixedWords()), b = m.evaluate(w, most, 1, fixedWords());
    const placedOutcome c = m.evaluate(w, 1, 1, otherWords()), d = m.evaluate(w, most, 1, otherWords());
    fixed = fixed && a.pay == c.pay && b.pay == d.pay && !a.feature && !b.feature && !a.jackpot && !b.jackpot;
    return {a.pay, b.pay};
}

pays lineOf(placedMachine& m, const line& l, int most, bool& fixed)
{
    placedWindow w;
    w.line = l;
    return payOf(m, w, most, fixed);
}

// Every set of `n` of the reels, as bit sets.
std::vector<unsigned> setsOf(int reels, int n)
{
    std::vector<unsigned> out;
    for (unsigned set = 1; set < (1u << reels); ++set)
        if (std::popcount(set) == n)
            out.push_back(set);
    return out;
}

// The least count of `x` on the line that pays, where every set of reels of
// each count pays alike from there on and no smaller count pays; 0 where it
// pays by runs (or not on the line).
int leastCount(placedMachine& m, uint32_t x, int most)
{
    const int reels = m.reels();
    int first = 0;
    for (int n = 1; n <= reels; ++n) {
        bool fixed = true, alike = true, any = false;
        pays seen;
        const std::vector<unsigned> sets = setsOf(reels, n);
        for (unsigned set : sets) {
            line l{};
            for (int r = 0; r < reels; ++r)
                if (set >> r & 1u)
                    l[size_t(r)] = x;
            const pays p = lineOf(m, l, most, fixed);
            alike = alike && (set == sets.front() || p == seen);
            any = any || p.any();
            seen = p;
        }
        if (!fixed || (any && !alike) || (first && !any))
            return 0;
        if (!first && any)
            first = n;
    }
    // Counts of one are a scatter's way; a full line alone says nothing of
    // sets; off the line it must pay nothing.
    if (first < 2 || first >= reels)
        return 0;
    placedWindow off;
    for (int r = 0; r < first; ++r)
        off.above[size_t(r)] = x;
    bool fixed = true;
    return payOf(m, off, most, fixed).any() ? 0 : first;
}

// Every placement of `members` on the reels of `set`, one member a reel.
template <class Fn>
void eachMix(const std::vector<uint32_t>& members, unsigned set, int reels, Fn&& fn)
{
    std::vector<int> on;
    for (int r = 0; r < reels; ++r)
        if (set >> r & 1u)
            on.push_back(r);
    std::vector<size_t> pick(on.size(), 0);
    for (;;) {
        line l{};
        for (size_t i = 0; i < on.size(); ++i)
            l[size_t(on[i])] = members[pick[i]];
        fn(l);
        size_t i = 0;
        while (i < pick.size() && ++pick[i] == members.size())
            pick[i++] = 0;
        if (i == pick.size())
            return;
    }
}

int64_t perCoinHigh(const payLine& r)
{
    return std::max(r.most, r.mostTo);
}

// A representative line of a row's cells: each reel's lowest bit.
line lineOfCells(const std::vector<uint32_t>& cells)
{
    line l{};
    for (size_t r = 0; r < cells.size() && r < l.size(); ++r)
        l[r] = cells[r] & (~cells[r] + 1);
    return l;
}

std::vector<uint32_t> asLine(const line& l, int reels, uint32_t blank)
{
    std::vector<uint32_t> v(l.begin(), l.begin() + reels);
    for (uint32_t& c : v)
        c = c ? c : blank;
    return v;
}

// Whether the sheet reads a line as the machine pays it.
bool readsAsPaid(const paySheet& s, const std::vector<uint32_t>& l, const pays& p)
{
    const long double per[2] = {1.0L, static_cast<long double>(std::max(s.mostCoins, 1))};
    const int64_t want[2] = {p.one, p.most};
    for (int c = 0; c < (s.mostCoins > 1 ? 2 : 1); ++c) {
        const sheetFigure f = sheetLinePay(s, l, c);
        if (f.low != f.high || std::abs(f.low * per[c] - static_cast<long double>(want[c])) > 1e-9L)
            return false;
    }
    return true;
}

payLine cellRow(std::vector<uint32_t> cells, const pays& p)
{
    payLine row;
    row.cells = std::move(cells);
    for (uint32_t c : row.cells)
        row.symbol |= c, row.count += c != 0;
    row.one = p.one, row.most = p.most;
    return row;
}

// Every mix of the cells pays `p`.
bool everyMixPays(placedMachine& m, const std::vector<uint32_t>& cells, const pays& p, int most)
{
    for (const placedWindow& w : placements(cells, false)) {
        bool fixed = true;
        if (!(payOf(m, w, most, fixed) == p) || !fixed)
            return false;
    }
    return true;
}

} // namespace

std::vector<payLine> lineCountRows(placedMachine& m, const std::vector<uint32_t>& symbols, int most, uint32_t& counted)
{
    counted = 0;
    const int reels = m.reels();
    if (reels < 4)
        return {};
    std::map<uint32_t, int> least;
    for (uint32_t x : symbols)
        if (const int n = leastCount(m, x, most))
            least[x] = n;
    // Classes: counted symbols of one least count whose mix pays.
    std::map<uint32_t, uint32_t> classOf;
    for (const auto& [x, n] : least)
        classOf[x] = x;
    for (const auto& [x, n] : least)
        for (const auto& [y, k] : least) {
            if (y <= x || k != n || classOf[x] == classOf[y])
                continue;
            line l{};
            for (int r = 0; r < n; ++r)
                l[size_t(r)] = r ? y : x;
            bool fixed = true;
            if (!lineOf(m, l, most, fixed).any() || !fixed)
                continue;
            const uint32_t from = classOf[y], to = classOf[x];
            for (auto& [s, c] : classOf)
                if (c == from)
                    c = to;
        }
    std::map<uint32_t, std::vector<uint32_t>> classes;
    for (const auto& [x, c] : classOf)
        classes[c].push_back(x);
    std::vector<payLine> rows;
    for (const auto& [key, members] : classes) {
        const int first = least[key];
        std::vector<payLine> mine;
        bool holds = true;
        for (int n = first; n <= reels && holds; ++n) {
            // Each member's own line of n, then every mix on two sets of
            // reels: it pays the best of its members' own.
            std::map<uint32_t, pays> own;
            for (uint32_t x : members) {
                line l{};
                for (int r = 0; r < n; ++r)
                    l[size_t(r)] = x;
                bool fixed = true;
                own[x] = lineOf(m, l, most, fixed);
                holds = holds && fixed;
            }
            const std::vector<unsigned> sets = setsOf(reels, n);
            for (unsigned set : {sets.front(), sets.back()})
                eachMix(members, set, reels, [&](const line& l) {
                    pays best;
                    for (uint32_t c : l)
                        if (c)
                            best = std::max(best, own[c]);
                    bool fixed = true;
                    holds = holds && lineOf(m, l, most, fixed) == best && fixed;
                });
            // A row a pay level: the members up to it, one or more of it.
            std::set<pays> levels;
            for (const auto& [x, p] : own)
                levels.insert(p);
            for (const pays& level : levels) {
                payLine row;
                row.onLine = true;
                row.count = n;
                row.one = level.one, row.most = level.most;
                for (const auto& [x, p] : own) {
                    if (p <= level)
                        row.symbol |= x;
                    if (p == level && level != *levels.begin())
                        row.withOne |= x;
                }
                if (level.any())
                    mine.push_back(row);
            }
        }
        if (!holds)
            continue;
        for (uint32_t x : members)
            counted |= x;
        rows.insert(rows.end(), mine.begin(), mine.end());
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const payLine& a, const payLine& b) { return perCoinHigh(a) > perCoinHigh(b); });
    return rows;
}

void addLineCountRows(placedMachine& m, const std::vector<uint32_t>& symbols, paySheet& s)
{
    uint32_t counted = 0;
    const int most = std::max(s.mostCoins, 1), reels = m.reels();
    std::vector<payLine> found = lineCountRows(m, symbols, most, counted);
    if (found.empty())
        return;
    // Rows of counted symbols alone are said by the count rows.
    std::vector<payLine> kept;
    for (payLine& r : s.rows) {
        uint32_t bits = 0;
        for (uint32_t c : r.cells)
            bits |= c;
        if (r.anywhere || !r.text.empty() || r.line || (bits & ~counted & ~s.blank) || !bits)
            kept.push_back(std::move(r));
    }
    s.rows = std::move(kept);
    s.rows.insert(s.rows.end(), found.begin(), found.end());
    // Runs from the right were counts: where none is left, neither is the note.
    const bool fromRight = std::any_of(s.rows.begin(), s.rows.end(), [](const payLine& r) {
        return !r.anywhere && !r.cells.empty() && r.cells.front() == 0 && r.cells.back() != 0;
    });
    if (s.eitherEnd && !fromRight) {
        s.eitherEnd = false;
        s.notes.erase(std::remove_if(s.notes.begin(), s.notes.end(),
                                     [](const payNote& n) { return n.text == "RUNS PAY FROM EITHER END OF A LINE"; }),
                      s.notes.end());
    }

    // A symbol that multiplies a run wherever it stands on the line: on
    // every reel the run leaves open it pays k times the run; on the run's
    // own reels where it does so too it stands in.
    std::vector<payLine> times;
    for (const payLine& row : s.rows) {
        if (row.onLine || row.anywhere || row.cells.empty() || row.oneTo || row.mostTo || !row.text.empty() ||
            row.withOne)
            continue;
        const line base = lineOfCells(row.cells);
        for (uint32_t d : symbols) {
            if (d & counted)
                continue;
            int64_t k = 0;
            bool each = true, open = false;
            std::vector<uint32_t> cells = row.cells;
            for (int r = 0; r < reels && each; ++r) {
                line l = base;
                l[size_t(r)] = d;
                bool fixed = true;
                const pays p = lineOf(m, l, most, fixed);
                const bool multiplied = fixed && row.one > 0 && p.one % row.one == 0 && p.one / row.one > 1 &&
                                        p.most == row.most * (p.one / row.one) && (k == 0 || p.one / row.one == k);
                if (!row.cells[size_t(r)]) {
                    open = true;
                    each = multiplied;
                    k = multiplied ? p.one / row.one : k;
                } else if (multiplied && !(row.cells[size_t(r)] & d)) {
                    cells[size_t(r)] |= d;
                }
            }
            if (!each || !open || k < 2)
                continue;
            payLine more = cellRow(cells, {row.one * k, row.most * k});
            more.withOne = d;
            more.group = row.group;
            times.push_back(more);
        }
    }
    s.rows.insert(s.rows.end(), times.begin(), times.end());

    // Lines of a different symbol a reel from reel 1 that the sheet reads
    // otherwise than the machine pays: by what they pay, "any of these" a
    // reel where every mix of them pays so.
    std::vector<uint32_t> candidates(symbols);
    candidates.push_back(s.blank);
    std::map<pays, std::set<line>> unread;
    for (uint32_t a : candidates)
        for (uint32_t b : candidates)
            for (uint32_t c : candidates) {
                const line l{a, b, c, 0, 0};
                bool fixed = true;
                const pays p = lineOf(m, l, most, fixed);
                if (fixed && p.any() && !readsAsPaid(s, asLine(l, reels, s.blank), p))
                    unread[p].insert(l);
            }
    std::vector<payLine> mixed;
    for (const auto& [p, lines] : unread) {
        // By their first two reels, the third's symbols gathered; then by
        // the first reel, the second's gathered where the thirds agree.
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> third;
        for (const line& l : lines)
            third[{l[0], l[1]}] |= l[2];
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> second;
        for (const auto& [ab, c] : third)
            second[{ab.first, c}] |= ab.second;
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> firstReel;
        for (const auto& [ac, b] : second)
            firstReel[{b, ac.second}] |= ac.first;
        for (const auto& [bc, a] : firstReel) {
            std::vector<uint32_t> cells(size_t(reels), 0);
            cells[0] = a, cells[1] = bc.first, cells[2] = bc.second;
            if (everyMixPays(m, cells, p, most))
                mixed.push_back(cellRow(cells, p));
        }
    }
    // Longer: on the next reel the symbols that pay otherwise, by what
    // they pay.
    for (size_t i = 0; i < mixed.size(); ++i) {
        const payLine row = mixed[i];
        const int next = row.count;
        if (next >= reels)
            continue;
        std::map<pays, uint32_t> by;
        for (uint32_t d : candidates) {
            line l = lineOfCells(row.cells);
            l[size_t(next)] = d;
            bool fixed = true;
            const pays p = lineOf(m, l, most, fixed);
            if (fixed && p.any() && !(p == pays{row.one, row.most}) && p.one >= row.one && p.most >= row.most)
                by[p] |= d;
        }
        for (const auto& [p, bits] : by) {
            std::vector<uint32_t> cells = row.cells;
            cells[size_t(next)] = bits;
            if (std::popcount(bits) > 1 && everyMixPays(m, cells, p, most) &&
                !readsAsPaid(s, asLine(lineOfCells(cells), reels, s.blank), p))
                mixed.push_back(cellRow(cells, p));
        }
    }
    s.rows.insert(s.rows.end(), mixed.begin(), mixed.end());

    std::stable_sort(s.rows.begin(), s.rows.end(),
                     [](const payLine& a, const payLine& b) { return perCoinHigh(a) > perCoinHigh(b); });
}

void orderLineCountRows(placedMachine& m, paySheet& s)
{
    const int most = std::max(s.mostCoins, 1), reels = m.reels();
    // A run multiplied by a symbol anywhere on the line pays beside what
    // the run pays beside.
    for (payLine& r : s.rows) {
        if (r.onLine || !r.withOne || r.cells.empty())
            continue;
        std::vector<uint32_t> plain = r.cells;
        for (uint32_t& c : plain)
            c = (c & ~r.withOne) ? c & ~r.withOne : c;
        for (const payLine& o : s.rows)
            if (!o.onLine && !o.withOne && o.cells == plain)
                r.group = o.group;
    }
    // Per other line row: the counts whose rows it paid before, and after.
    std::map<size_t, std::set<int>> before, after;
    bool lesser = false;
    for (const payLine& c : s.rows) {
        if (!c.onLine)
            continue;
        const uint32_t mark = c.withOne ? c.withOne & (~c.withOne + 1) : c.symbol & (~c.symbol + 1);
        for (size_t i = 0; i < s.rows.size(); ++i) {
            const payLine& o = s.rows[i];
            if (o.onLine || o.anywhere || o.cells.empty() || o.group != c.group || o.oneTo || o.mostTo ||
                (o.one == c.one && o.most == c.most))
                continue;
            // The other row's line with the count's symbols on the reels it
            // leaves open, as many as make the count.
            line l = lineOfCells(o.cells);
            int have = 0;
            for (int r = 0; r < reels; ++r)
                have += l[size_t(r)] && !(l[size_t(r)] & ~c.symbol);
            for (int r = 0; r < reels && have < c.count; ++r)
                if (!l[size_t(r)])
                    l[size_t(r)] = mark, ++have;
            if (have != c.count)
                continue;
            for (int r = 0; r < reels; ++r)
                l[size_t(r)] = l[size_t(r)] ? l[size_t(r)] : s.blank;
            bool fixed = true;
            const pays p = lineOf(m, l, most, fixed);
            if (!fixed)
                continue;
            if (p == pays{o.one, o.most}) {
                before[i].insert(c.count);
                lesser = lesser || perCoinHigh(o) < perCoinHigh(c);
            } else if (p == pays{c.one, c.most}) {
                after[i].insert(c.count);
                lesser = lesser || perCoinHigh(c) < perCoinHigh(o);
            }
        }
    }
    if (!lesser)
        return;
    // Count rows by count, most first (2, 4, ...); the others between.
    s.firstRowPays = true;
    std::set<int> between, groups;
    std::map<int, int> used; // order -> rows asked that took it
    for (size_t i = 0; i < s.rows.size(); ++i) {
        payLine& r = s.rows[i];
        if (r.onLine)
            r.order = 2 * (reels - r.count) + 2, groups.insert(r.group);
        else if (before.count(i))
            r.order = 2 * (reels - *before[i].rbegin()) + 1;
        else if (after.count(i))
            r.order = 2 * (reels - *after[i].begin()) + 3;
        if (!r.onLine && (before.count(i) || after.count(i)))
            between.insert(r.order), ++used[r.order];
    }
    // The rows of those groups no line of a count row can make (the
    // longer lines of doubles) stand where most of the rows asked do, so
    // that among the other rows the best still pays.
    const int common = std::max_element(used.begin(), used.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first;
    for (size_t i = 0; i < s.rows.size(); ++i) {
        payLine& r = s.rows[i];
        if (!r.onLine && !r.anywhere && groups.count(r.group) && !before.count(i) && !after.count(i))
            r.order = common;
    }
    std::set<int> counts;
    for (const payLine& r : s.rows)
        if (r.onLine)
            counts.insert(r.count);
    // "ANY 5 OR 4 ON THE LINE, THEN THE OTHER ROWS, THEN ANY 3 ON THE LINE"
    std::string t = "A LINE PAYS THE FIRST OF THESE IT MAKES:", run;
    bool others = false;
    for (int n = reels; n >= 1; --n) {
        if (between.count(2 * (reels - n) + 1) && !others) {
            t += (run.empty() ? "" : run + " ON THE LINE, THEN") + std::string(" THE OTHER ROWS");
            run.clear();
            others = true;
            t += ",";
        }
        if (counts.count(n))
            run += (run.empty() ? (others ? " THEN ANY " : " ANY ") : " OR ") + std::to_string(n);
    }
    if (!run.empty())
        t += run + " ON THE LINE";
    else if (!t.empty() && t.back() == ',')
        t.pop_back();
    s.notes.push_back({0, t});
}

} // namespace slotmath
