/*
 * Works out pay rules by experiment: it places a few symbols in otherwise empty windows, has the
 * machine evaluate them at one coin, and compares the pays. What it finds is appended to the
 * sheet's notes as text tied to a symbol's bit. The three public passes don't depend on each
 * other's notes, but two of them read the sheet's rows, and one also its wilds, so those must be
 * filled in first.
 */
#include "rowSharingNotes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace slotmath {

namespace {

using words = std::array<int32_t, kPlacedWords>;

// Each turn clears the lowest set bit, so 0x14 takes two turns.
int bits(uint32_t v)
{
    int n = 0;
    for (; v; v &= v - 1)
        ++n;
    return n;
}

// The reels a row counted anywhere stands on: the first `count` its cells name.
std::vector<int> reelsOf(const payLine& row)
{
    std::vector<int> out;
    for (size_t r = 0; r < row.cells.size() && int(out.size()) < row.count; ++r)
        if (row.cells[r])
            out.push_back(int(r));
    return out;
}

// Per number of the others in `at`'s row (0 up) the pay at one coin on one
// line; empty where it depends on more than that number, or not on it.
std::vector<int64_t> paysBySharing(placedMachine& m, uint32_t bit, const std::vector<int>& reels, int at)
{
    // One fixed set of words for all the windows, so a difference in pay comes from the rows
    // alone.
    words w;
    w.fill(3);
    std::vector<int> others;
    for (int r : reels)
        if (r != at)
            others.push_back(r);
    std::map<int, int64_t> byCount;
    // Bit i of `set` stands others[i] above, in the row of `at`, else below. With reels 0, 1, 2
    // and `at` 2, the four windows have 0, 1, 1 and 2 others in that row, and the two with one
    // must pay alike.
    for (unsigned set = 0; set < (1u << others.size()); ++set) {
        placedWindow p;
        p.above[size_t(at)] = bit;
        for (size_t i = 0; i < others.size(); ++i)
            (set >> i & 1u ? p.above : p.below)[size_t(others[i])] = bit;
        const int64_t pay = m.evaluate(p, 1, 1, w).pay;
        // emplace keeps the first pay seen for a number; another pay for the same number means it
        // also matters which reels share the row.
        const auto [it, fresh] = byCount.emplace(bits(set), pay);
        if (!fresh && it->second != pay)
            return {};
    }
    std::vector<int64_t> out;
    for (const auto& [n, pay] : byCount)
        out.push_back(pay);
    // Pays of 2, 2, 5 are returned whole, while 5, 5, 5 gives an empty result, as the number makes
    // no difference there.
    for (int64_t p : out)
        if (p != out.front())
            return out;
    return {};
}

std::string joined(const std::vector<int64_t>& pays)
{
    std::string t;
    for (size_t i = 0; i < pays.size(); ++i)
        t += (i ? ", " : "") + std::to_string(pays[i]);
    return t;
}

std::string hexOf(uint32_t bit)
{
    char b[16];
    std::snprintf(b, sizeof b, "{0x%x}", bit);
    return b;
}

} // namespace

// Measures the rows counted anywhere whose symbol is a single bit and whose text carries kByRows,
// and gives each symbol one note covering its counts. A symbol for which no deciding reel is found
// gets none.
void rowSharingNotes(placedMachine& m, paySheet& s)
{
    // Per symbol: the deciding reel and, by count (most first), the pays.
    struct found {
        int reel = -1;
        bool byBet = false;
        std::map<int, std::vector<int64_t>, std::greater<int>> pays;
    };
    std::map<uint32_t, found> of;
    for (const payLine& row : s.rows) {
        if (!row.anywhere || bits(row.symbol) != 1 || row.text.find(kByRows) == std::string::npos)
            continue;
        found& f = of[row.symbol];
        if (f.pays.count(row.count))
            continue;
        const std::vector<int> reels = reelsOf(row);
        for (int at : reels) {
            // The note names one reel, so once a count has settled it the other counts are tried
            // on that reel only.
            if (f.reel >= 0 && at != f.reel)
                continue;
            std::vector<int64_t> p = paysBySharing(m, row.symbol, reels, at);
            if (p.empty())
                continue;
            f.reel = at;
            f.byBet = row.text.find("TIMES THE TOTAL BET") != std::string::npos;
            f.pays[row.count] = p;
            break;
        }
    }
    for (const auto& [bit, f] : of) {
        if (f.pays.empty())
            continue;
        const std::string sym = hexOf(bit);
        std::string t = "WITH ONE ON REEL " + std::to_string(f.reel + 1) + " THEY PAY BY HOW MANY OF THE OTHERS " +
                        "STAND IN ITS ROW (NONE, 1, 2 AND SO ON).";
        for (const auto& [count, pays] : f.pays)
            t += " " + std::to_string(count) + " " + sym + ": " + joined(pays) + ".";
        // Drops the last full stop so that the unit closes the sentence: "3 {0x8}: 2, 5, 10
        // COINS".
        t.pop_back();
        t += f.byBet ? " TIMES THE TOTAL BET" : " COINS";
        s.notes.push_back({bit, t});
    }
}

} // namespace slotmath

namespace slotmath {

namespace {

// Samples the draws with 240 uniform sets, 1 to 120 and 2147483646 down to 2147483527, then 200
// mixed ones. The fixed seed makes each run measure the same ranges.
std::vector<words> prizeWords()
{
    std::vector<words> out;
    for (int32_t k = 1; k <= 120; ++k) {
        words w;
        w.fill(k);
        out.push_back(w);
        w.fill(2147483647 - k);
        out.push_back(w);
    }
    uint32_t x = 2024;
    for (int n = 0; n < 200; ++n) {
        words w;
        for (int32_t& v : w)
            v = int32_t((x = x * 1664525u + 1013904223u) % 2147483646u + 1);
        out.push_back(w);
    }
    return out;
}

// Turns zero-based reels into one-based names, with `last` before the final one: 0, 2, 4 and " OR
// " give "1, 3 OR 5".
std::string reelNames(const std::vector<int>& reels, const char* last)
{
    std::string t;
    for (size_t i = 0; i < reels.size(); ++i)
        t += (i == 0 ? "" : i + 1 == reels.size() ? last : ", ") + std::to_string(reels[i] + 1);
    return t;
}

// What `fetcher` standing on reels `on` adds to `bit` on reel `at` (all off
// the line, in rows apart): its least and most over the words; {0, 0} where
// it adds nothing under the first words.
std::pair<int64_t, int64_t> fetched(placedMachine& m, uint32_t fetcher, const std::vector<int>& on, uint32_t bit,
                                    int at, const std::vector<words>& ws)
{
    placedWindow both, alone, other;
    for (int r : on)
        both.above[size_t(r)] = alone.above[size_t(r)] = fetcher;
    both.below[size_t(at)] = other.below[size_t(at)] = bit;
    std::pair<int64_t, int64_t> range{INT64_MAX, 0};
    for (size_t i = 0; i < ws.size(); ++i) {
        // Taking off what each pays by itself leaves what they pay for standing together: 12 for
        // both, less 0 and 2 apart, gives 10.
        const int64_t extra =
            m.evaluate(both, 1, 1, ws[i]).pay - m.evaluate(alone, 1, 1, ws[i]).pay - m.evaluate(other, 1, 1, ws[i]).pay;
        // Spares the remaining sets for a pair with nothing to fetch.
        if (i == 0 && extra <= 0)
            return {0, 0};
        range.first = std::min(range.first, extra);
        range.second = std::max(range.second, extra);
    }
    return range;
}

// The reels whose every symbol `fetcher` on `on` fetches, and the fetched
// symbols' prizes (best first).
struct fetching {
    std::vector<int> reels;
    std::map<uint32_t, std::pair<int64_t, int64_t>, std::greater<uint32_t>> prizes;
};

// Tries, one at a time, the symbols of each reel the fetcher is not on. Without `ranges` it runs
// the first word set only, enough to tell which reels respond, but the prizes then come from a
// single draw. `ws` must not be empty.
fetching fetchedBy(placedMachine& m, uint32_t fetcher, const std::vector<int>& on, const std::vector<words>& ws,
                   bool ranges)
{
    fetching f;
    const std::vector<words> first(ws.begin(), ws.begin() + 1);
    for (int at = 0; at < m.reels(); ++at) {
        if (std::find(on.begin(), on.end(), at) != on.end())
            continue;
        bool any = false;
        for (uint32_t bit = 1; bit; bit <<= 1) {
            if (!(m.reelSymbols(at) & bit) || bit == fetcher)
                continue;
            const auto r = fetched(m, fetcher, on, bit, at, ranges ? ws : first);
            if (r.second <= 0)
                continue;
            any = true;
            // A symbol fetched from several reels keeps one entry, widened to cover them: 5-20 and
            // 3-10 become 3-20.
            auto [it, fresh] = f.prizes.emplace(bit, r);
            if (!fresh)
                it->second = {std::min(it->second.first, r.first), std::max(it->second.second, r.second)};
        }
        if (any)
            f.reels.push_back(at);
    }
    return f;
}

} // namespace

// Looks for symbols that alone fetch a prize from the reel the player chose, and together from
// other reels. Each value in `choices` serves both as the spin button's word and as a zero-based
// reel index.
void fetchedPrizeNotes(placedMachine& m, const std::vector<int>& choices, paySheet& s)
{
    if (choices.empty())
        return;
    std::vector<words> ws = prizeWords();
    words base;
    base.fill(3);
    // Must come first: fetched() gives up on a pair by this set, and fetchedBy() without ranges
    // uses no other.
    ws.insert(ws.begin(), base);
    for (uint32_t d = 1; d; d <<= 1) {
        std::vector<int> on;
        for (int r = 0; r < m.reels(); ++r)
            if (m.reelSymbols(r) & d)
                on.push_back(r);
        if (on.empty() || int(on.size()) == m.reels())
            continue;
        // A lone one, sent to each reel the player may choose.
        std::vector<int> sentTo;
        fetching lone;
        for (int c : choices) {
            m.setSpinButton(c);
            for (int r : on) {
                // The costly ranges are measured for the first choice and first reel, whose prizes
                // `lone` keeps; later calls need only the reels that respond.
                fetching f = fetchedBy(m, d, {r}, ws, sentTo.empty() && r == on.front());
                if (f.reels != std::vector<int>{c}) {
                    sentTo.clear();
                    break;
                }
                if (lone.prizes.empty())
                    lone = f;
            }
            if (lone.prizes.empty())
                break;
            sentTo.push_back(c);
        }
        m.setSpinButton(choices.empty() ? 0 : choices.front());
        // All of them at once, with the first choice set. A symbol found on a single reel has no
        // such case and gets no note.
        const fetching all = on.size() > 1 ? fetchedBy(m, d, on, ws, false) : fetching{};
        // Back to a plain spin, since the caller's machine would otherwise carry the choice into
        // later evaluations.
        m.setSpinButton(0);
        if (sentTo.size() != choices.size() || choices.empty() || all.reels.empty())
            continue;
        const std::string sym = hexOf(d);
        std::string t = "ALONE ON REEL " + reelNames(on, " OR ") +
                        " IT FETCHES THE PRIZE OF THE BEST SYMBOL ON THE REEL YOU SEND IT TO (" +
                        reelNames(sentTo, " OR ") + "), WHEREVER THEY STAND. " + std::to_string(on.size()) +
                        " OF THEM FETCH ONE FROM EACH OF REELS " + reelNames(all.reels, " AND ") + ":";
        bool first = true;
        for (const auto& [bit, r] : lone.prizes) {
            t += std::string(first ? " " : ", ") + hexOf(bit) + " " + std::to_string(r.first) +
                 (r.second > r.first ? "-" + std::to_string(r.second) : "");
            first = false;
        }
        t += " TIMES THE TOTAL BET, DRAWN, BESIDE WHAT THE LINES PAY";
        s.notes.push_back({d, t});
    }
}

// Looks for wilds that, standing without other symbols on all their reels, pay what a scatter row
// pays. The row's symbol is swapped into the same cells, and the first row to match in pay and
// feature supplies the note.
void wildScatterNotes(placedMachine& m, paySheet& s)
{
    words base;
    base.fill(3);
    for (const sheetWild& w : s.wilds) {
        // Keeps the lowest set bit of the mask, 0x18 giving 0x8. The body runs at most once, so a
        // `continue` in it moves on to the next wild.
        for (uint32_t wild = w.mask & (~w.mask + 1); wild; wild = 0) {
            placedWindow alone;
            std::vector<int> on;
            for (int r = 0; r < m.reels(); ++r)
                if (m.reelSymbols(r) & wild) {
                    // The size is read after this push, so the first reel goes above, the second
                    // below, and so on.
                    on.push_back(r);
                    (on.size() % 2 ? alone.above : alone.below)[size_t(r)] = wild;
                }
            if (on.size() < 2 || int(on.size()) == m.reels())
                continue;
            const placedOutcome paid = m.evaluate(alone, 1, 1, base);
            if (paid.pay <= 0)
                continue;
            for (const payLine& row : s.rows) {
                if (!row.anywhere || bits(row.symbol) != 1 || row.symbol == wild || row.count != int(on.size()))
                    continue;
                placedWindow as = alone;
                for (int r : on)
                    (as.above[size_t(r)] ? as.above : as.below)[size_t(r)] = row.symbol;
                const placedOutcome scatter = m.evaluate(as, 1, 1, base);
                if (scatter.pay != paid.pay || scatter.feature != paid.feature)
                    continue;
                // A pay that grows with the lines is one on the total bet: 5 on one line and 100
                // on 20. On a single-line machine this holds by itself.
                const bool byBet = m.evaluate(alone, 1, m.lines(), base).pay == paid.pay * m.lines();
                placedWindow onLine;
                for (int r : on)
                    onLine.line[size_t(r)] = wild;
                const bool lineToo = m.evaluate(onLine, 1, 1, base).pay == paid.pay;
                s.notes.push_back(
                    {wild, std::to_string(on.size()) + " " + hexOf(wild) + " ALONE ON REELS " + reelNames(on, " AND ") +
                               (lineToo ? ", ON THE LINE OR OFF IT, PAY " : ", OFF THE LINE, PAY ") +
                               std::to_string(paid.pay) + (byBet ? " TIMES THE TOTAL BET" : " COINS") +
                               (paid.feature ? " AND START A FEATURE" : "") + ", AS " + std::to_string(on.size()) +
                               " " + hexOf(row.symbol) + " ANYWHERE DO: OFF THE LINE " + hexOf(wild) + " COUNTS AS " +
                               hexOf(row.symbol)});
                break;
            }
        }
    }
}

} // namespace slotmath
