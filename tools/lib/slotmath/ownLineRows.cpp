#include "ownLineRows.h"

#include <algorithm>
#include <memory>

#include "paySheetRulebook.h"
#include "payRules.h"

namespace slotmath {

namespace srv = QV_SERVER_NS;

std::vector<lineShape> machineLineShapes(uint32_t id)
{
    std::vector<lineShape> out;
    const srv::payRulebook* book = srv::sharedPayRulebookOf(id);
    if (!book || book->reels != 3 || book->lineCount == srv::lineSource::single || !book->lineRR)
        return out;
    // The window's words: the stops from 0, the row above from 5, the row
    // below from 10.
    for (int l = 0; l < book->ownLines; ++l) {
        lineShape s{};
        for (int r = 0; r < 3; ++r) {
            const int at = book->lineRR[l][r];
            s[size_t(r)] = at < 5 ? 0 : at < 10 ? -1 : 1;
        }
        out.push_back(s);
    }
    return out;
}

placedWindow placedOnLine(const placedWindow& line, const lineShape& shape)
{
    placedWindow w;
    for (size_t r = 0; r < size_t(kPlacedReels); ++r)
        (shape[r] < 0 ? w.above : shape[r] > 0 ? w.below : w.line)[r] = line.line[r];
    return w;
}

int64_t ownLinePay(placedMachine& m, const placedWindow& w, int line, const std::array<int32_t, kPlacedWords>& words)
{
    const int64_t all = m.evaluate(w, 1, line, words).pay;
    return line > 1 ? all - m.evaluate(w, 1, line - 1, words).pay : all;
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

void addOwnLineRows(uint32_t id, const std::vector<uint32_t>& symbols, paySheet& s)
{
    const std::vector<lineShape> shapes = machineLineShapes(id);
    std::unique_ptr<placedMachine> m = placedMachine::of(id);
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
