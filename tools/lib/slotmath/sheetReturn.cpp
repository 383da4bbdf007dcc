#include "sheetReturn.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "allMachines.h"
#include "classicMachine.h"
#include "machineFactory.h"
#include "placedSpin.h"
#include "sharedPayMath.h"
#include "slotmathCore.h"
#include "video2Math.h"
#include "videoFamily.h"
#include "videoMath.h"

namespace slotmath {

namespace {

namespace srv = QV_SERVER_NS;

// The most groups of rows that add on a line.
constexpr int kGroups = 4;

// A line row of the sheet as the reading matches it.
struct readRow {
    std::vector<uint32_t> cells; // 0: any symbol there
    long double low = 0, high = 0;
    bool right = false; // a run from the right end, on a machine paying both ends
    besideRule beside = besideRule::counts;
    int group = 0;    // the best row of each group pays, added
    int length = 0;   // the reels it names
    int order = 0;    // its table place, where the first row a line makes pays
    bool own = false; // a row of the line read only: where it is made, it pays in place of the others
    // Counted anywhere on the line: made where `need` reels show symbols
    // of `of`'s bits alone.
    bool counted = false;
    uint32_t of = 0;
    int need = 0;
    uint32_t with = 0; // made only with one or more of these on the line too
};

// How a reel's symbol meets a row there: not, as itself, or as a wild
// standing in (times its multipliers there).
struct meet {
    bool yes = false, direct = false, once = false;
    bool beside = false; // a wild beside the line met the row
    long double lo = 1, hi = 1;
};

struct reader {
    const paySheet& sheet;
    std::vector<readRow> rows;
    int reels = 0, groups = 1;

    reader(const paySheet& s, int column, int line) : sheet(s)
    {
        const long double per = column ? std::max(s.mostCoins, 1) : 1;
        for (const payLine& p : s.rows) {
            if (p.anywhere || (p.line != 0 && p.line != line))
                continue;
            readRow r;
            r.cells = p.cells;
            r.counted = p.onLine, r.of = p.symbol, r.need = p.count, r.with = p.withOne;
            if (r.cells.empty() && !r.counted)
                r.cells.assign(size_t(p.count), p.symbol);
            const int64_t pay = column ? p.most : p.one;
            const int64_t to = column ? p.mostTo : p.oneTo;
            r.low = pay / per;
            r.high = std::max(pay, to) / per;
            r.right = s.eitherEnd && !r.cells.empty() && r.cells.front() == 0;
            r.beside = p.beside;
            r.group = std::clamp(p.group, 0, kGroups - 1);
            r.length = int(std::count_if(r.cells.begin(), r.cells.end(), [](uint32_t c) { return c != 0; }));
            r.order = p.order < 0 ? std::numeric_limits<int>::max() : p.order;
            r.own = p.line != 0;
            groups = std::max(groups, r.group + 1);
            reels = std::max(reels, int(r.cells.size()));
            rows.push_back(std::move(r));
        }
    }

    meet at(const readRow& row, int reel, uint32_t symbol) const
    {
        const uint32_t cell = size_t(reel) < row.cells.size() ? row.cells[size_t(reel)] : 0;
        if (symbol & kBesideLine) {
            // A wild beside the line: as that wild on it where it counts
            // so, else the blank the line shows.
            const uint32_t wild = symbol & ~kBesideLine;
            bool counts = false;
            for (const sheetWild& w : sheet.wilds)
                counts = counts || (w.mask == wild && (w.besideReels >> reel & 1u));
            if (!counts || row.beside == besideRule::lineOnly)
                return at(row, reel, srv::kBlankSymbol);
            meet m = at(row, reel, wild);
            m.beside = m.yes && cell != 0;
            return m;
        }
        meet m;
        if (cell == 0 || (cell & symbol)) {
            m.yes = m.direct = cell != 0;
            m.yes = true;
            return m;
        }
        uint32_t wildBits = 0;
        for (const sheetWild& w : sheet.wilds)
            wildBits |= w.mask;
        for (const sheetWild& w : sheet.wilds) {
            if (w.mask != symbol || !(w.reels >> reel & 1u) || !(cell & ~w.notFor & ~wildBits & ~sheet.blank))
                continue;
            m.yes = true;
            m.once = w.once;
            const std::vector<int64_t>& t =
                size_t(reel) < w.times.size() ? w.times[size_t(reel)] : std::vector<int64_t>{};
            if (!t.empty()) {
                m.lo = static_cast<long double>(*std::min_element(t.begin(), t.end()));
                m.hi = static_cast<long double>(*std::max_element(t.begin(), t.end()));
            }
            return m;
        }
        return m;
    }
};

// A row still matched after the reels read so far.
struct rowState {
    bool alive = true, direct = false, beside = false;
    long double lo = 1, hi = 1;         // the wilds' multipliers that each count
    long double onceLo = 1, onceHi = 1; // the most of those counting once a line
    int counted = 0;                    // reels showing a counted row's symbols
    bool with = false;                  // one of the row's needed symbols seen
};

// Whether a row still matched at the line's end is made.
bool made(const readRow& r, const rowState& st)
{
    return (r.counted ? st.counted >= r.need : st.direct) && (!r.with || st.with);
}

sheetFigure leaf(const reader& rd, const std::vector<rowState>& st)
{
    // A row of this line alone that the line makes pays in place of the others.
    sheetFigure own;
    bool owned = false;
    for (size_t i = 0; i < rd.rows.size(); ++i)
        if (rd.rows[i].own && st[i].alive && made(rd.rows[i], st[i])) {
            owned = true;
            own.low = std::max(own.low, rd.rows[i].low * st[i].lo * st[i].onceLo);
            own.high = std::max(own.high, rd.rows[i].high * st[i].hi * st[i].onceHi);
        }
    if (owned)
        return own;
    // The best of each group and end (of its longest rows where the
    // longest pays).
    std::array<std::array<long double, 2>, kGroups> lo{}, hi{};
    std::array<std::array<int, 2>, kGroups> length{};
    std::array<std::array<int, 2>, kGroups> first;
    for (auto& f : first)
        f.fill(std::numeric_limits<int>::max());
    for (size_t i = 0; i < rd.rows.size(); ++i) {
        if (!st[i].alive || !made(rd.rows[i], st[i]) || (rd.rows[i].beside == besideRule::needed && !st[i].beside))
            continue;
        const readRow& r = rd.rows[i];
        // Ends that do not add are one: the longest of either pays.
        const size_t side = r.right && rd.sheet.endsAdd ? 1 : 0, g = size_t(r.group);
        if (rd.sheet.longestPays && r.length != length[g][side]) {
            if (r.length < length[g][side])
                continue;
            length[g][side] = r.length;
            lo[g][side] = hi[g][side] = 0;
        }
        if (rd.sheet.firstRowPays && r.order != first[g][side]) {
            if (r.order > first[g][side])
                continue;
            first[g][side] = r.order;
            lo[g][side] = hi[g][side] = 0;
        }
        lo[g][side] = std::max(lo[g][side], r.low * st[i].lo * st[i].onceLo);
        hi[g][side] = std::max(hi[g][side], r.high * st[i].hi * st[i].onceHi);
    }
    sheetFigure f;
    for (size_t g = 0; g < size_t(rd.groups); ++g) {
        f.low += rd.sheet.endsAdd ? lo[g][0] + lo[g][1] : std::max(lo[g][0], lo[g][1]);
        f.high += rd.sheet.endsAdd ? hi[g][0] + hi[g][1] : std::max(hi[g][0], hi[g][1]);
    }
    return f;
}

// Every line over the reels from `reel` on, weighted by its chance; rows
// no longer matched are dropped as the reels are read, and a line no row
// can match any more adds nothing.
void walk(const reader& rd, const std::vector<reelShares>& shares, int reel, long double chance,
          const std::vector<rowState>& st, sheetFigure& sum)
{
    if (reel == int(shares.size())) {
        const sheetFigure f = leaf(rd, st);
        sum.low += chance * f.low;
        sum.high += chance * f.high;
        return;
    }
    std::vector<rowState> next(st.size());
    for (const auto& [symbol, p] : shares[size_t(reel)]) {
        if (p <= 0)
            continue;
        bool any = false;
        for (size_t i = 0; i < st.size(); ++i) {
            next[i] = st[i];
            if (!st[i].alive)
                continue;
            const meet m = rd.at(rd.rows[i], reel, symbol);
            next[i].alive = m.yes;
            next[i].direct = st[i].direct || m.direct;
            next[i].beside = st[i].beside || m.beside;
            const readRow& row = rd.rows[i];
            const uint32_t shown = symbol & ~kBesideLine;
            next[i].counted += row.counted && shown && !(shown & ~row.of);
            next[i].with = st[i].with || (shown & row.with);
            if (m.once) {
                next[i].onceLo = std::max(next[i].onceLo, m.lo);
                next[i].onceHi = std::max(next[i].onceHi, m.hi);
            } else {
                next[i].lo *= m.lo;
                next[i].hi *= m.hi;
            }
            any = any || m.yes;
        }
        if (any)
            walk(rd, shares, reel + 1, chance * p, next, sum);
    }
}

} // namespace

namespace {

// What a reel shows beside the line can change what the line pays on a
// three-reel machine (the halves of a double-height symbol stopped above or
// below it). Each stop's rows are asked against the sheet's own lines: the
// stop reads as the first picture that, alone on the line over blanks, pays
// what the rows do on every one of them; where none does, a blank beside a
// wild the sheet says counts from there reads as that wild beside the line,
// and any other stop as its own symbol.
class lineReading {
public:
    lineReading(uint32_t id, const paySheet& s) : machine(placedMachine::of(id)), most(std::max(s.mostCoins, 1))
    {
        if (!machine)
            return;
        for (const sheetWild& w : s.wilds)
            if (w.besideReels)
                beside.emplace_back(w.mask, w.besideReels);
        probes.push_back(placedWindow{});
        for (const payLine& row : s.rows) {
            if (row.anywhere || row.cells.empty())
                continue;
            probes.push_back(placements(row.cells, false, 1).front());
        }
    }

    uint32_t picture(int reel, uint32_t above, uint32_t on, uint32_t below, const std::vector<uint32_t>& candidates)
    {
        const uint32_t blank = srv::kBlankSymbol;
        if (!machine || reel >= machine->reels() || (above == blank && below == blank))
            return on;
        const auto key = std::make_tuple(reel, above, on, below);
        if (auto it = known.find(key); it != known.end())
            return it->second;
        uint32_t found = 0;
        std::vector<uint32_t> order{on};
        for (uint32_t c : candidates)
            if (c != on)
                order.push_back(c);
        for (uint32_t x : order) {
            bool same = true;
            for (size_t i = 0; i < probes.size() && same; ++i) {
                placedWindow rows = probes[i], alone = probes[i];
                rows.above[size_t(reel)] = above, rows.line[size_t(reel)] = on, rows.below[size_t(reel)] = below;
                alone.line[size_t(reel)] = x;
                for (int coins : {1, most})
                    same = same && machine->evaluate(rows, coins, 1, words()).pay ==
                                       machine->evaluate(alone, coins, 1, words()).pay;
            }
            if (same) {
                found = x;
                break;
            }
        }
        for (const auto& [wild, reels] : beside)
            if (!found && on == blank && (reels >> reel & 1u) && (above == wild || below == wild))
                found = wild | kBesideLine;
        return known[key] = found ? found : on;
    }

private:
    static const std::array<int32_t, kPlacedWords>& words()
    {
        static const std::array<int32_t, kPlacedWords> w = [] {
            std::array<int32_t, kPlacedWords> x{};
            x.fill(3);
            return x;
        }();
        return w;
    }

    std::unique_ptr<placedMachine> machine;
    int most = 1;
    std::vector<placedWindow> probes;
    std::vector<std::pair<uint32_t, uint32_t>> beside; // a wild and the reels it counts from beside the line on
    std::map<std::tuple<int, uint32_t, uint32_t, uint32_t>, uint32_t> known;
};

} // namespace

std::vector<reelShares> firstLineShares(uint32_t id, const paySheet& s)
{
    return lineShares(id, s, lineShape{});
}

std::vector<reelShares> lineShares(uint32_t id, const paySheet& s, const lineShape& shape)
{
    if (srv::machineFactory::size() == 0)
        srv::registerAllMachines();
    std::unique_ptr<srv::SlotsMachine> m = srv::machineFactory::create(id);
    std::vector<reelShares> out;
    if (!m || m->machineId != id)
        return out;
    const int reels = std::min<int>(m->reelCount, 5);
    std::unique_ptr<lineReading> read;
    if (reels == 3)
        read = std::make_unique<lineReading>(id, s);
    for (int r = 0; r < reels; ++r) {
        const std::vector<long double> p = reelChances(*m, r);
        const srv::ReelNode* strip = m->reelStrips + size_t(r) * size_t(m->reelCapacity);
        const int n = int(p.size());
        std::vector<uint32_t> candidates;
        for (int i = 0; i < n; ++i)
            candidates.push_back(strip[i].symbol);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        std::map<uint32_t, long double> by;
        // The line's row of this reel: the stop drawn, or the node above or below it.
        const int row = r < kPlacedReels ? shape[size_t(r)] : 0;
        for (int i = 0; i < n; ++i) {
            if (p[size_t(i)] <= 0)
                continue;
            const int at = ((i + row) % n + n) % n;
            const uint32_t on = strip[at].symbol;
            by[read ? read->picture(r, strip[(at + n - 1) % n].symbol, on, strip[(at + 1) % n].symbol, candidates)
                    : on] += p[size_t(i)];
        }
        out.emplace_back(by.begin(), by.end());
    }
    return out;
}

namespace {

// The lines' own pays, without the free spins a row starts.
sheetFigure plainLineReturn(const paySheet& s, const std::vector<reelShares>& shares, int column, int line = 1)
{
    const reader rd(s, column, line);
    sheetFigure sum;
    walk(rd, shares, 0, 1.0L, std::vector<rowState>(rd.rows.size()), sum);
    return sum;
}

} // namespace

sheetFigure sheetLinePay(const paySheet& s, const std::vector<uint32_t>& line, int column)
{
    std::vector<reelShares> one;
    for (uint32_t c : line)
        one.push_back({{c, 1.0L}});
    return plainLineReturn(s, one, column);
}

sheetFigure sheetOwnLineReturn(const paySheet& s, const std::vector<reelShares>& shares, int column, int line)
{
    return plainLineReturn(s, shares, column, line);
}

sheetFigure sheetLineReturn(const paySheet& s, const std::vector<reelShares>& shares, int column)
{
    sheetFigure sum = plainLineReturn(s, shares, column);
    const int coins = column ? std::max(s.mostCoins, 1) : 1;
    if (s.freeSpins <= 0 || coins != s.freeCoins)
        return sum;
    // A line whose row starts the free spins pays their sum, so many times,
    // in place of its own pay; a free spin pays as a spin at those coins.
    paySheet starts = s;
    int64_t own = -1;
    for (payLine& row : starts.rows) {
        if (row.startsFree)
            own = own < 0 ? row.most : own;
        row.one = row.oneTo = row.mostTo = 0;
        row.most = row.startsFree ? coins : 0;
    }
    if (own < 0)
        return sum;
    const long double chance = plainLineReturn(starts, shares, column).low;
    const long double spin[2] = {sum.low * coins, sum.high * coins};
    sum.low += chance * (s.freeTimes * s.freeSpins * spin[0] - own) / coins;
    sum.high += chance * (s.freeTimes * s.freeSpins * spin[1] - own) / coins;
    return sum;
}

uint32_t reelSymbolBits(uint32_t machineId, int reel)
{
    const std::vector<reelShares> shares = firstLineShares(machineId, paySheet{});
    uint32_t bits = 0;
    if (reel >= 0 && size_t(reel) < shares.size())
        for (const auto& [symbol, p] : shares[size_t(reel)])
            bits |= p > 0 ? symbol : 0;
    return bits;
}

sheetFigure switchedRowsReturn(uint32_t machineId, const paySheet& s, int column)
{
    sheetFigure sum;
    if (s.switchReel < 0)
        return sum;
    for (int side = 0; side < 2; ++side) {
        lineShape shape;
        shape.fill(side ? 1 : -1);
        std::vector<reelShares> shares = lineShares(machineId, s, shape);
        if (size_t(s.switchReel) >= shares.size())
            return {};
        // The row plays where the switch shows beside the line: the reel's
        // other stops are dropped from its shares.
        reelShares& sw = shares[size_t(s.switchReel)];
        const uint32_t bits = side ? s.switchBelow : s.switchAbove;
        sw.erase(std::remove_if(sw.begin(), sw.end(), [&](const auto& e) { return !(e.first & bits); }), sw.end());
        if (sw.empty())
            continue;
        const sheetFigure f = sheetLineReturn(s, shares, column);
        sum.low += f.low;
        sum.high += f.high;
    }
    return sum;
}

bool evaluatedLineReturn(uint32_t id, int coins, long double& out)
{
    std::unique_ptr<placedMachine> m = placedMachine::of(id);
    const std::vector<reelShares> shares = firstLineShares(id, paySheet{});
    if (!m || shares.empty() || coins < 1)
        return false;
    std::array<int32_t, kPlacedWords> words{};
    words.fill(3);
    const size_t reels = shares.size();
    // A line's own part: what its symbols pay off the line (a scatter, a
    // reel's feature, a pick of symbols standing anywhere on some reels,
    // which no one of them starts alone) is no line's.
    long double sum = 0;
    std::vector<size_t> at(reels, 0);
    for (;;) {
        long double chance = 1;
        placedWindow line;
        for (size_t r = 0; r < reels; ++r) {
            const auto& [symbol, p] = shares[r][at[r]];
            chance *= p;
            line.line[r] = symbol;
        }
        if (chance > 0)
            sum += chance * static_cast<long double>(m->linePart(line, coins, words).pay);
        size_t r = 0;
        while (r < reels && ++at[r] == shares[r].size())
            at[r++] = 0;
        if (r == reels)
            break;
    }
    out = sum / coins;
    return true;
}

bool exactFirstLineReturn(uint32_t id, int coins, long double& out, std::string& why)
{
    if (const srv::classicDesign* d = srv::findClassicDesign(id)) {
        // A line machine's bet is its lines, one coin each: one line is line 1.
        if (d->payLines > 1 && coins != 1) {
            why = "a line of machine " + std::to_string(id) + " takes one coin";
            return false;
        }
        const std::vector<playedFigures> f = exactFigures(*d, coins);
        if (f.empty())
            return why = "no exact figures", false;
        out = f.front().rtp;
        return true;
    }
    if (const srv::sharedPayClass* c = srv::findSharedPayClass(id)) {
        for (const sharedFigures& f : sharedExactFigures(id)) {
            int lineCount = 0, betpl = 0;
            betShape(id, f.bet, lineCount, betpl);
            if (lineCount == 1 && betpl == coins && f.bet.charge == coins) {
                out = f.rtp;
                return true;
            }
            // Coins that fill the lines one by one put more than one on a
            // line only with every line played: line 1's own share is its
            // symbols' pays at that bet, the stops drawn by the weights.
            if (c->bet == srv::betWord::played && c->lines > 1 && coins > 1 && lineCount == c->lines &&
                betpl == coins && f.bet.charge == coins * lineCount)
                return evaluatedLineReturn(id, coins, out) ||
                       (why = "machine " + std::to_string(id) + " has no strips", false);
        }
        why = "machine " + std::to_string(id) + " takes no bet of " + std::to_string(coins) + " coins on one line";
        return false;
    }
    // The second series' and the line-pay machines' line part reads their
    // pay tables only (a wild's multiplier or a feature the line's
    // evaluation pays is not in it): their lines are evaluated whole.
    const srv::videoMachineEntry* e = srv::findVideoMachine(id);
    if (e && (e->series == srv::videoSeries::second || e->linePay))
        return evaluatedLineReturn(id, coins, out) || (why = "machine " + std::to_string(id) + " has no strips", false);
    why = "slotmath works out no line return of machine " + std::to_string(id);
    return false;
}

} // namespace slotmath
