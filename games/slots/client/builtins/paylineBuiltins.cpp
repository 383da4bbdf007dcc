// Pay-line, win, coin-shower and grid built-ins, bound by their row names.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "builtinBinding.h"
#include "scriptSession.h"
#include "builtinCaches.h"
#include "coinShower.h"
#include "payLines.h"
#include "slotsSession.h"
#include "presentationBuiltins.h"
#include "scriptLibrary.h"
#include "scriptOps.h"
#include "machineLayout.h"
#include "spriteUtil.h"
#include "textSprite.h"

namespace slotsClientNS {

namespace {

using slotsvm::ClientScript;

// Handlers read their script arguments here, starting at register 1, and answer through result();
// a handler that never calls result() leaves the result register as it was.
int32_t w(ClientScript& c, int i)
{
    return c.vm.reg(i);
}
void result(ClientScript& c, int32_t v)
{
    c.vm.setReg(slotsvm::kResultRegister, v);
}

// The pay-line display of the script's session, and its machine's number
// of lines (0 without a session or a machine).
payLines* displayOf(ClientScript const& c)
{
    sessionParts const* p = partsOf(c);
    return p ? p->paylines : nullptr;
}
int lineCountOf(ClientScript const& c)
{
    tag_SLOTS_MACHINEINFO_LOC const* layout = machinfoOf(c);
    // The clamp makes each line number below this count a valid index into the flag and tag arrays
    // of kMaxPayLines entries used below.
    return layout && layout->nLines ? std::clamp(*layout->nLines, 0, kMaxPayLines) : 0;
}

// The coins won on line i by the last spin (0 without the script's words).
int32_t won(ClientScript& c, int i)
{
    // The index is not checked here, so callers must keep i between 0 and lineCountOf(c) - 1.
    return c.words.g_linewon ? c.words.g_linewon[i] : 0;
}

// `n` words at a script address; false when they leave script memory.
bool scriptWords(ClientScript& c, int32_t address, size_t n, std::vector<int32_t>& out)
{
    // The span covers the whole block of n words, so it is taken or refused as one and `out` stays
    // untouched on failure.
    uint8_t const* p = c.vm.toLocal(uint32_t(address)).span(4 * n);
    if (!p)
        return false;
    out.resize(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = int32_t(slotsvm::le32(p + 4 * i));
    return true;
}

// Turns one line on and the others off. A line outside the machine's range, such as the -1 passed
// by ShowWinLines, leaves all flags false, so no line is shown.
void showOnly(ClientScript& c, payLines& d, int line)
{
    bool flags[kMaxPayLines] = {};
    if (line >= 0 && line < lineCountOf(c))
        flags[line] = true;
    d.showPayLines(flags, kMaxPayLines, true);
}

// Word 1 picks the mode: -1 shows all winning lines and answers their total, a valid line shows
// just that line if it won, and the line count or more clears the display. Below -1 it answers 0
// and changes nothing. Word 2 may name a text sprite for the message.
void ShowWinLines(ClientScript& c)
{
    int n = lineCountOf(c);
    // Folds each larger number into the "clear" case: with 9 lines, 12 becomes 9, which equals n
    // below.
    int line = std::min(w(c, 1), n);
    CTextSprite* text = nullptr;
    // The text is optional. An id of zero or less, a sprite without the text flag or one of
    // another class leaves `text` null, and the lines are still shown.
    if (w(c, 2) > 0)
        if (CSlotSprite* s = CSlotSprite::Find(short(w(c, 2))); s && (s->m_layoutFlags & lfText))
            text = dynamic_cast<CTextSprite*>(s);
    payLines* d = displayOf(c);
    if (!d || line < -1) {
        result(c, 0);
        return;
    }
    if (line == -1) {
        bool flags[kMaxPayLines] = {};
        int32_t total = 0;
        for (int i = 0; i < n; ++i) {
            flags[i] = won(c, i) != 0;
            // Adding as unsigned makes an overflowing total wrap, where signed overflow would be
            // undefined.
            total = int32_t(uint32_t(total) + uint32_t(won(c, i)));
        }
        d->showPayLines(flags, kMaxPayLines, true);
        if (text)
            text->setText(nullptr);
        result(c, total);
        return;
    }
    if (line == n) {
        d->showPayLines(nullptr, kMaxPayLines, true);
        if (text)
            text->setText(nullptr);
        result(c, 0);
        return;
    }
    builtinCaches const* b = cachesOf(c);
    int32_t const jackpotLine = b ? b->lineWonJackpot : 0;
    bool jackpot = line == jackpotLine - 1;
    int32_t coins = won(c, line);
    // A jackpot line is shown even when its coin word is 0. A line with neither coins nor jackpot
    // clears the display but leaves the old text in place.
    showOnly(c, *d, coins != 0 || jackpot ? line : -1);
    if (text && (jackpot || coins != 0)) {
        char says[64];
        // jackpotLine already counts from 1, so only the coin message below adds 1 to its line.
        if (jackpot)
            std::snprintf(says, sizeof says, "Payline %i wins jackpot!", int(jackpotLine));
        else
            std::snprintf(says, sizeof says, "Payline %i wins %i coins", line + 1, int(coins));
        text->setText(says);
    }
    // A jackpot line answers 1 whatever its coin word holds, so the answer is not always a coin
    // count.
    result(c, jackpot ? 1 : coins);
}

// Word 1 is the line, capped at the line count, and word 2 the address of five words, one for each
// box. A word of -1 hides its box and any other value shows it. If the words cannot be read, the
// display stays as it was.
void ShowWinLineWithBox(ClientScript& c)
{
    std::vector<int32_t> words;
    int line = std::min(w(c, 1), lineCountOf(c));
    payLines* d = displayOf(c);
    if (!d || line < -1 || !scriptWords(c, w(c, 2), 5, words))
        return;
    paybox boxes[5];
    for (int i = 0; i < 5; ++i)
        boxes[i].show = words[size_t(i)] != -1;
    d->showWinLine(line, boxes, true);
}

// Unlike ShowWinLineWithBox, a line above the line count is ignored here and not capped to it.
void ClearWinLine(ClientScript& c)
{
    payLines* d = displayOf(c);
    if (d && w(c, 1) >= -1 && w(c, 1) <= lineCountOf(c))
        d->showWinLine(w(c, 1), nullptr, false);
}

// Word 1 is the address of five words, each choosing one box of three by its row, 0 to 2. Words 1,
// -1, 2, 0, 3 turn on boxes 1, 8 and 9; the -1 and the 3 match no row, so their groups stay off.
void ShowScatterBoxes(ClientScript& c)
{
    std::vector<int32_t> rows;
    payLines* d = displayOf(c);
    if (!d || !scriptWords(c, w(c, 1), 5, rows))
        return;
    paybox boxes[15];
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
            boxes[3 * r + k].show = rows[size_t(r)] == k;
    d->showBoxes(boxes, 0);
}

// Takes the lines as an argument array. Numbers outside the machine's lines are skipped, repeats
// have no further effect, and an array with no valid line clears the display.
void ShowPaylines(ClientScript& c)
{
    std::vector<int32_t> a;
    payLines* d = displayOf(c);
    if (!d || !c.argumentArray(a))
        return;
    bool flags[kMaxPayLines] = {};
    for (int32_t line : a)
        if (line >= 0 && line < lineCountOf(c))
            flags[line] = true;
    d->showPayLines(flags, kMaxPayLines, true);
}

void ShowPayline(ClientScript& c)
{
    if (payLines* d = displayOf(c))
        showOnly(c, *d, w(c, 1));
}

void ClearPaylines(ClientScript& c)
{
    if (payLines* d = displayOf(c))
        d->showPayLines(nullptr, kMaxPayLines, true);
}

// Gives the first w1 lines the same tag value, w2, and the rest 0. The count is capped by the
// array size, not by the machine's own line count.
void ShowTags(ClientScript& c)
{
    payLines* d = displayOf(c);
    if (!d)
        return;
    int32_t tags[kMaxPayLines] = {};
    for (int i = 0; i < std::min(w(c, 1), kMaxPayLines); ++i)
        tags[i] = w(c, 2);
    d->showPayTags(tags, kMaxPayLines);
}

void GetTotalLinesWon(ClientScript& c)
{
    int32_t count = 0;
    builtinCaches const* b = cachesOf(c);
    int32_t const jackpotLine = b ? b->lineWonJackpot : 0;
    for (int i = 0; i < lineCountOf(c); ++i)
        count += won(c, i) != 0 || i + 1 == jackpotLine;
    result(c, count);
}

void SetJackpotLine(ClientScript& c)
{
    int32_t line = w(c, 1);
    if (builtinCaches* b = cachesOf(c))
        b->lineWonJackpot = line >= 0 && line < lineCountOf(c) ? line + 1 : 0;
}

void ReplacePaylineSprites(ClientScript& c)
{
    SlotsSession* session = sessionOf(c);
    if (!session)
        return;
    // The new sprites must be in the session before the rebuild below, which is handed only the
    // session and two zeros. The fourth word keeps its low 16 bits with their sign, so 0xFFFF
    // becomes -1.
    session->parts.paylineSprites =
        PaylineSprites{w(c, 1), w(c, 2), w(c, 3), int32_t(int16_t(w(c, 4))), w(c, 5), w(c, 6), w(c, 7)};
    RecreatePaylines(*session, 0, 0);
}

void Wubrik4RecreatePaylines(ClientScript& c)
{
    SlotsSession* session = sessionOf(c);
    if (!session)
        return;
    session->parts.wubrik4Payline = true;
    RecreatePaylines(*session, 0, 0);
}

void SetLineInfo(ClientScript&) {}

void BeginCoinAnim(ClientScript& c)
{
    // Limits the shower to 25 coins: 40 becomes 25 and a negative count becomes 0. Begin, step and
    // end all go through static calls of CCoinSprite and need no session.
    int count = std::clamp(w(c, 1), 0, 25);
    CCoinSprite::InitAnimation(count, w(c, 2), w(c, 3), w(c, 4), w(c, 5), w(c, 6), w(c, 7));
}
void StepCoinAnim(ClientScript&)
{
    CCoinSprite::OnTimeUp();
}
void EndCoinAnim(ClientScript&)
{
    CCoinSprite::StopAll();
}

// The words from w1 up to w2 in a random order, drawn the way the server draws.
void Random_Shuffle(ClientScript& c)
{
    // The range is half open, so `to` itself is not shuffled. An empty or reversed range, or one
    // that is not a whole number of words, is refused before any random number is drawn.
    uint32_t from = uint32_t(w(c, 1)), to = uint32_t(w(c, 2));
    if (to <= from || (to - from) % 4 != 0)
        return;
    size_t n = (to - from) / 4;
    uint8_t* p = c.vm.toLocal(from).span(4 * n);
    if (!p)
        return;
    // The server's order of draws: each word from the second on trades
    // places with one at or before it.
    for (size_t i = 1; i < n; ++i) {
        // Four words take three draws, reduced modulo 2, 3 and 4. The number and order of draws
        // must stay as they are, or the same random sequence would give another order. j may equal
        // i, which leaves the word where it is.
        size_t j = size_t(lrand48() % long(i + 1));
        for (int b = 0; b < 4; ++b)
            std::swap(p[4 * i + size_t(b)], p[4 * j + size_t(b)]);
    }
}

// Joins the low byte and then the high byte into a signed value, so the address needs no
// alignment: bytes FE FF read as -2.
int16_t readShort(uint8_t const* p, size_t i)
{
    return int16_t(uint16_t(p[2 * i] | (p[2 * i + 1] << 8)));
}

// Finds the cell of a grid that holds the point (w1, w2). Word 3 is the address of the rows + 1
// border heights, and word 5 that of the x positions, cols + 1 for each border. The answer has the
// column above the low byte and the row in it: column 2, row 1 gives 513.
void PolyDetect(ClientScript& c)
{
    int x = w(c, 1), y = w(c, 2), rows = w(c, 4), cols = w(c, 6);
    // Set first, so that bad sizes, unreadable tables and a plain miss all answer -1.
    result(c, -1);
    if (rows < 1 || cols < 1 || rows > 255 || cols > 255)
        return;
    uint8_t const* ys = c.vm.toLocal(uint32_t(w(c, 3))).span(2 * size_t(rows + 1));
    uint8_t const* xs = c.vm.toLocal(uint32_t(w(c, 5))).span(2 * size_t(rows + 1) * size_t(cols + 1));
    if (!ys || !xs)
        return;
    // The x positions lie border after border: with 3 columns, point 2 on border 1 is entry 1 * 4
    // + 2 = 6.
    auto X = [&](int b, int k) { return readShort(xs, size_t(b * (cols + 1) + k)); };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            int16_t yTop = readShort(ys, size_t(i)), yBottom = readShort(ys, size_t(i + 1));
            // The corners run around the cell's edge, upper pair and then lower pair reversed;
            // another order would make the outline cross itself. Upper and lower edges are level,
            // but the sides may slant.
            int16_t const corners[8] = {X(i, j),         yTop,    X(i, j + 1), yTop,
                                        X(i + 1, j + 1), yBottom, X(i + 1, j), yBottom};
            // Cells are tried row by row and the first hit ends the search, so the earlier cell
            // wins if two would accept the point.
            if (slotsvm::polygon(4, corners).ptInside(x, y)) {
                result(c, (j << 8) | i);
                return;
            }
        }
}

constexpr builtinBinding kPaylineBuiltins[] = {
    {"ShowWinLines", ShowWinLines},
    {"ShowWinLineWithBox", ShowWinLineWithBox},
    {"ClearWinLine", ClearWinLine},
    {"ShowScatterBoxes", ShowScatterBoxes},
    {"ShowPaylines", ShowPaylines},
    {"ShowPayline", ShowPayline},
    {"ClearPaylines", ClearPaylines},
    {"ShowTags", ShowTags},
    {"GetTotalLinesWon", GetTotalLinesWon},
    {"SetJackpotLine", SetJackpotLine},
    {"ReplacePaylineSprites", ReplacePaylineSprites},
    {"Wubrik4RecreatePaylines", Wubrik4RecreatePaylines},
    {"SetLineInfo", SetLineInfo},
    {"BeginCoinAnim", BeginCoinAnim},
    {"StepCoinAnim", StepCoinAnim},
    {"EndCoinAnim", EndCoinAnim},
    {"Random_Shuffle", Random_Shuffle},
    {"PolyDetect", PolyDetect},
};

} // namespace

bool callPaylineBuiltin(slotsvm::ClientScript& c, uint32_t index)
{
    // The table is built from the bindings on the first call and reused by later ones.
    static auto const table = bindBuiltins(kPaylineBuiltins);
    return runBuiltin(table, c, index);
}

} // namespace slotsClientNS
