#include "ownLineRows.h"

#include <algorithm>
#include <memory>
#include <set>

#include "paySheetRulebook.h"
#include "payRules.h"

namespace slotmath {

namespace srv = QV_SERVER_NS;

namespace {

using words = std::array<int32_t, kPlacedWords>;

// The evaluations compared here share these words, so a difference in pay comes from the window or
// the line count, not from the draw.
words baseWords()
{
    words w{};
    w.fill(3);
    return w;
}

// The lines a row of a longer machine's sheet stands for: every mix of its
// cells (at most 64, spread over them); a row counted on the line, its
// symbols on every set of so many reels in every mix holding one or more
// it needs.
std::vector<placedWindow> rowWindows(const payLine& row, int reels)
{
    std::vector<placedWindow> out;
    if (!row.onLine) {
        std::vector<uint32_t> cells = row.cells;
        // A row without cells is a run: `count` of its symbol from reel 1, the reels after it left
        // open as 0.
        if (cells.empty())
            cells.assign(size_t(row.count), row.symbol);
        cells.resize(size_t(reels), 0);
        return placements(cells, false, 64);
    }
    // For a count of 3 on 5 reels, 10 of the 31 sets have the right size, and each gives up to 64
    // windows of its own.
    for (unsigned set = 1; set < (1u << reels); ++set) {
        std::vector<uint32_t> cells(size_t(reels), 0);
        int n = 0;
        for (int r = 0; r < reels; ++r)
            if (set >> r & 1u)
                cells[size_t(r)] = row.symbol, ++n;
        if (n != row.count)
            continue;
        for (const placedWindow& w : placements(cells, false, 64)) {
            // True from the start where the row asks for no particular symbol, so that no window
            // is dropped.
            bool with = !row.withOne;
            for (int r = 0; r < reels; ++r)
                with = with || (w.line[size_t(r)] & row.withOne);
            if (with)
                out.push_back(w);
        }
    }
    return out;
}

// Rows of one line for a machine of more than three reels.
void addLongOwnLineRows(placedMachine& m, const std::vector<lineShape>& shapes, paySheet& s)
{
    const int reels = m.reels();
    const words base = baseWords();
    const int most = std::max(s.mostCoins, 1);
    // Rows can share windows; each line of symbols is asked once, under the first row that gives
    // it.
    std::set<std::array<uint32_t, kPlacedReels>> asked;
    // Gathered apart, as inserting into the sheet's rows while the loop walks them would
    // invalidate its iterators.
    std::vector<payLine> own;
    for (const payLine& row : s.rows) {
        // A drawn pay is drawn line by line: no line pays it alike twice.
        if (row.anywhere || row.line || row.oneTo > 0 || row.mostTo > 0)
            continue;
        for (const placedWindow& w : rowWindows(row, reels)) {
            // What a window starts is started once however many lines show
            // it: no line's pay of its own.
            if (!asked.insert(w.line).second || m.evaluate(w, 1, 1, base).feature)
                continue;
            const int64_t first = ownLinePay(m, w, 1, base);
            const bool firstJackpot = m.evaluate(w, 1, 1, base).jackpot;
            for (size_t l = 1; l < shapes.size() && int(l) < m.lines(); ++l) {
                const placedWindow placed = placedOnLine(w, shapes[l]);
                const int64_t pay = ownLinePay(m, placed, int(l) + 1, base);
                const placedOutcome all = m.evaluate(placed, 1, int(l) + 1, base);
                // The jackpot is this line's own only if it shows with this line played and not
                // with one line fewer.
                const bool jackpot = all.jackpot && !m.evaluate(placed, 1, int(l), base).jackpot;
                if ((pay == first && jackpot == firstJackpot) || all.feature)
                    continue;
                payLine mine;
                mine.cells.resize(size_t(reels));
                // A 0 in a row's cells means an open reel, but the window was asked with nothing
                // there, so the row names the blank.
                for (size_t r = 0; r < size_t(reels); ++r)
                    mine.cells[r] = w.line[r] ? w.line[r] : s.blank;
                mine.one = pay;
                mine.most = most > 1 ? ownLinePay(m, placed, int(l) + 1, base, most) : pay;
                mine.line = int(l) + 1;
                mine.text = lineShapeText(mine.line, shapes[l], reels);
                if (jackpot)
                    mine.text = std::string(kJackpotText) + ", " + mine.text;
                lineSymbol(mine.cells.data(), reels, 0, mine);
                own.push_back(mine);
            }
        }
    }
    // Each row goes before the first that pays less at one coin: 50 among 100, 50 and 20 lands
    // before the 20, behind its equal.
    for (const payLine& row : own) {
        auto at = std::find_if(s.rows.begin(), s.rows.end(), [&](const payLine& r) { return r.one < row.one; });
        s.rows.insert(at, row);
    }
}

} // namespace

// Fills the window with one symbol so that the lines pay, then on one reel at a time leaves it on
// a single row. The row that keeps the line's whole pay is the one the line crosses. Emptied cells
// may break earlier lines too, but ownLinePay takes those off on both sides of its subtraction.
std::vector<lineShape> evaluatedLineShapes(placedMachine& m, const std::vector<uint32_t>& symbols)
{
    const int reels = m.reels(), lines = m.lines();
    if (lines < 2)
        return {};
    const words base = baseWords();
    // The symbols by what their whole line pays, best first.
    std::vector<std::pair<int64_t, uint32_t>> byPay;
    for (uint32_t b : symbols) {
        placedWindow w;
        for (int r = 0; r < reels; ++r)
            w.line[size_t(r)] = b;
        const int64_t pay = ownLinePay(m, w, 1, base);
        if (pay > 0)
            byPay.emplace_back(pay, b);
    }
    std::sort(byPay.rbegin(), byPay.rend());
    for (const auto& [linePay, b] : byPay) {
        (void)linePay;
        placedWindow full;
        for (int r = 0; r < reels; ++r)
            full.above[size_t(r)] = full.line[size_t(r)] = full.below[size_t(r)] = b;
        std::vector<lineShape> out;
        for (int l = 1; l <= lines; ++l) {
            const int64_t whole = ownLinePay(m, full, l, base);
            lineShape shape{};
            bool known = whole > 0;
            for (int r = 0; r < reels && known; ++r) {
                int found = 0;
                for (int row = -1; row <= 1; ++row) {
                    placedWindow w = full;
                    for (int other = -1; other <= 1; ++other)
                        if (other != row)
                            (other < 0 ? w.above : other > 0 ? w.below : w.line)[size_t(r)] = 0;
                    if (ownLinePay(m, w, l, base) == whole)
                        shape[size_t(r)] = row, ++found;
                }
                // No row found means the pay needs more than one cell of the reel; two or three
                // mean it doesn't depend on which, so this symbol can't place the line.
                known = found == 1;
            }
            if (!known)
                break;
            out.push_back(shape);
        }
        // All lines or none: a partial list is dropped and the next best symbol tried.
        if (int(out.size()) == lines)
            return out;
    }
    return {};
}

std::vector<lineShape> machineLineShapes(uint32_t id)
{
    std::vector<lineShape> out;
    const srv::payRulebook* book = srv::sharedPayRulebookOf(id);
    // Without a usable line table only machines of more than three reels are probed; shorter ones
    // give no shapes.
    if (!book || book->reels != 3 || book->lineCount == srv::lineSource::single || !book->lineRR) {
        std::unique_ptr<placedMachine> m = placedMachine::of(id);
        if (!m || m->reels() <= 3)
            return out;
        return evaluatedLineShapes(*m, bitsOf(m->symbols()));
    }
    // The window's words: the stops from 0, the row above from 5, the row
    // below from 10.
    for (int l = 0; l < book->ownLines; ++l) {
        lineShape s{};
        for (int r = 0; r < 3; ++r) {
            // Only the row is read from the entry, so entry r must lie on reel r: 1 is the centre,
            // 6 the row above, 11 the row below.
            const int at = book->lineRR[l][r];
            s[size_t(r)] = at < 5 ? 0 : at < 10 ? -1 : 1;
        }
        out.push_back(s);
    }
    return out;
}

// Moves only the centre cells of `line`; what it holds above and below isn't carried over.
placedWindow placedOnLine(const placedWindow& line, const lineShape& shape)
{
    placedWindow w;
    for (size_t r = 0; r < size_t(kPlacedReels); ++r)
        (shape[r] < 0 ? w.above : shape[r] > 0 ? w.below : w.line)[r] = line.line[r];
    return w;
}

int64_t ownLinePay(placedMachine& m, const placedWindow& w, int line, const std::array<int32_t, kPlacedWords>& words,
                   int32_t coins)
{
    const int64_t all = m.evaluate(w, coins, line, words).pay;
    return line > 1 ? all - m.evaluate(w, coins, line - 1, words).pay : all;
}

std::string lineShapeText(int line, const lineShape& shape, int reels)
{
    auto row = [](int r) { return r < 0 ? "TOP" : r > 0 ? "BOTTOM" : "CENTRE"; };
    std::string t = "ON LINE " + std::to_string(line) + " ONLY: ";
    bool flat = true;
    for (int r = 1; r < reels; ++r)
        flat = flat && shape[size_t(r)] == shape[0];
    if (flat)
        return t + row(shape[0]) + " ROW";
    for (int r = 0; r < reels; ++r)
        t += std::string(r ? ", " : "") + row(shape[size_t(r)]);
    return t + " ROWS FROM THE LEFT";
}

// Longer machines are asked only the windows of the sheet's existing rows; three-reel machines are
// asked every mix of symbols and blank, and only where one coin is the most, since such a row
// carries a single pay.
void addOwnLineRows(uint32_t id, const std::vector<uint32_t>& symbols, paySheet& s)
{
    std::unique_ptr<placedMachine> m = placedMachine::of(id);
    if (m && m->reels() > 3) {
        const std::vector<lineShape> shapes = evaluatedLineShapes(*m, symbols);
        if (shapes.size() >= 2)
            addLongOwnLineRows(*m, shapes, s);
        return;
    }
    const std::vector<lineShape> shapes = machineLineShapes(id);
    if (shapes.size() < 2 || !m || m->reels() != 3 || s.mostCoins != 1)
        return;
    std::array<int32_t, kPlacedWords> words{};
    words.fill(3);
    std::vector<uint32_t> bits(symbols);
    bits.push_back(s.blank);
    const size_t n = bits.size();
    std::vector<payLine> own;
    for (size_t k = 0; k < n * n * n; ++k) {
        placedWindow w;
        bool any = false;
        // The digits of k in base n pick the reels' symbols: with n = 4, k = 27 gives entries 3, 2
        // and 1. The blank is placed as 0.
        for (size_t r = 0, rest = k; r < 3; ++r, rest /= n) {
            w.line[r] = bits[rest % n] == s.blank ? 0 : bits[rest % n];
            any = any || w.line[r] != 0;
        }
        if (!any)
            continue;
        const int64_t first = ownLinePay(*m, w, 1, words);
        for (size_t l = 1; l < shapes.size() && int(l) < m->lines(); ++l) {
            const int64_t pay = ownLinePay(*m, placedOnLine(w, shapes[l]), int(l) + 1, words);
            if (pay == first)
                continue;
            payLine row;
            row.cells.resize(3);
            for (size_t r = 0; r < 3; ++r)
                row.cells[r] = w.line[r] ? w.line[r] : s.blank;
            row.one = row.most = pay;
            row.line = int(l) + 1;
            row.text = lineShapeText(row.line, shapes[l], 3);
            lineSymbol(row.cells.data(), 3, 0, row);
            own.push_back(row);
        }
    }
    for (const payLine& row : own) {
        auto at = std::find_if(s.rows.begin(), s.rows.end(), [&](const payLine& r) { return r.one < row.one; });
        s.rows.insert(at, row);
    }
}

} // namespace slotmath
