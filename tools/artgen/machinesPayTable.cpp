/*
 * Turns a machine's pay data from the dump into a plan of rows, carries that plan as text inside a
 * picture's label, and draws the table from the label alone. planPays builds the plan, paysLabel
 * writes it out and readPaysLabel parses it back, so the writer and the reader must keep the same
 * separators and field order. Labels of a shared picture are reduced by mergePaysLabels to their
 * common rows before drawing. A plan without rows is a valid result throughout, and is drawn as a
 * pointer to the help.
 */
#include "machinesPayTable.h"

#include <algorithm>
#include <sstream>

#include "machinesDraw.h"
#include "machinesMotif.h"

namespace machineart {

namespace {

constexpr const char* kPrefix = "pays:";

int bitCount(uint32_t v)
{
    int n = 0;
    // Each pass clears the lowest set bit, so the loop runs once per set bit: 12 (binary 1100)
    // becomes 8, then 0, giving 2.
    for (; v; v &= v - 1)
        ++n;
    return n;
}

// The motif of a row's symbol: its own role's, or for a group ("any bar")
// the motif of its first member the reels show.
std::string motifOfBits(const jsonValue& m, uint32_t bits, const std::string& pack)
{
    // The dump's symbol order decides which member of a group is shown, not the bit order. The
    // symbol's whole mask is passed on, even where the row names only some of its bits.
    for (const jsonValue& s : m["symbols"].items) {
        const uint32_t mask = uint32_t(s["mask"].integer());
        if (mask & bits)
            return symbolMotif(m, mask, pack);
    }
    // No listed symbol matches, so the lowest set bit stands for the row: 12 gives 4, and 0 stays
    // 0.
    uint32_t low = bits & (~bits + 1);
    return motifOf("symbol", 0, 0, low, pack);
}

// A row's cell as motifs: each bit's ('/' between), "any" where it holds
// every symbol the reels show, empty for none.
std::string cellMotifs(const jsonValue& m, uint32_t cell, uint32_t every, const std::string& pack)
{
    // Must come before the "any" test: with no symbols listed, every is 0 and an empty cell would
    // pass as "any".
    if (cell == 0)
        return "";
    // Bits of the cell outside the listed symbols are ignored here, so a cell with extra bits
    // still reads as "any".
    if ((cell & every) == every)
        return "any";
    std::string out;
    for (const jsonValue& s : m["symbols"].items) {
        const uint32_t mask = uint32_t(s["mask"].integer());
        if (!(mask & cell))
            continue;
        out += (out.empty() ? "" : "/") + symbolMotif(m, mask, pack);
    }
    return out;
}

// Empty parts between separators are kept, but one after a final separator is not: "a,,b" gives
// three parts, "a," gives one and an empty string none. readPaysLabel makes up for the lost last
// part.
std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep))
        out.push_back(part);
    return out;
}

// Blanks the two characters that separate rows and fields in a label; left in a row's text they
// would shift every field after them when the label is read.
std::string clean(std::string t)
{
    for (char& c : t)
        if (c == '|' || c == ';')
            c = ' ';
    return t;
}

} // namespace

payPlan planPays(const jsonValue& m, const std::string& pack)
{
    payPlan p;
    const jsonValue& pays = m["pays"];
    if (pays.type != jsonValue::kind::object)
        return p;
    // A missing or zero count becomes 1, which drawPayTable takes as a table with a single coin
    // column.
    p.mostCoins = std::max(1, int(pays["mostCoins"].integer()));
    p.perLine = pays["perLine"].flag;
    uint32_t every = 0;
    for (const jsonValue& s : m["symbols"].items)
        every |= uint32_t(s["mask"].integer());
    for (const jsonValue& r : pays["rows"].items) {
        payEntry e;
        const uint32_t bits = uint32_t(r["symbol"].integer());
        e.motif = motifOfBits(m, bits, pack);
        e.any = bitCount(bits) > 1;
        e.count = int(r["count"].integer());
        e.anywhere = r["anywhere"].flag;
        e.one = r["one"].integer();
        e.most = r["most"].integer();
        e.oneTo = r["oneTo"].integer();
        e.mostTo = r["mostTo"].integer();
        e.text = clean(r["text"].text);
        for (const jsonValue& c : r["cells"].items)
            e.cells.push_back(cellMotifs(m, uint32_t(c.integer()), every, pack));
        if (r["onLine"].flag) {
            e.onLine = true;
            e.of = cellMotifs(m, bits, every, pack);
        }
        if (const uint32_t with = uint32_t(r["withOne"].integer())) {
            // The row's picture is what it needs: 3015's double.
            e.with = cellMotifs(m, with, every, pack);
            if (e.onLine)
                e.motif = motifOfBits(m, with, pack);
        }
        // Bits drawn alike that pay alike read as one row.
        if (std::find(p.rows.begin(), p.rows.end(), e) == p.rows.end())
            p.rows.push_back(e);
    }
    for (const jsonValue& n : pays["notes"].items) {
        const uint32_t bits = uint32_t(n["symbol"].integer());
        // Each "{0x..}" of the text becomes that symbol's motif.
        std::string text = n["text"].text, out;
        // Copies the text up to each marker, then the motif in braces, and goes on after the
        // closing brace. For "{0x4} pays" the digits "4" are read as hexadecimal and the rest
        // follows unchanged. Without a further complete marker the remaining text is copied as it
        // stands.
        for (size_t at = 0;;) {
            const size_t open = text.find("{0x", at), close = open == std::string::npos ? open : text.find('}', open);
            if (close == std::string::npos) {
                out += text.substr(at);
                break;
            }
            out += text.substr(at, open - at) + "{" +
                   motifOfBits(m, uint32_t(std::stoul(text.substr(open + 3, close - open - 3), nullptr, 16)), pack) +
                   "}";
            at = close + 1;
        }
        p.notes.push_back({bits ? motifOfBits(m, bits, pack) : "", clean(out)});
    }
    return p;
}

bool isPaysLabel(const std::string& label)
{
    return label.rfind(kPrefix, 0) == 0;
}

std::string paysLabel(const payPlan& plan)
{
    // The head is the coin count and a letter, as in "pays:3:L"; rows follow, each led by ';'.
    // Notes and the fields onLine, of and with are not written, so a plan read back has them at
    // their defaults.
    std::string s = kPrefix + std::to_string(plan.mostCoins) + (plan.perLine ? ":L" : ":B");
    for (const payEntry& e : plan.rows) {
        std::string cells;
        for (size_t i = 0; i < e.cells.size(); ++i)
            cells += (i ? "," : "") + e.cells[i];
        // Ten fields in the order readPaysLabel indexes them. Three of any "bar:2" paying 5 and
        // 15, with no text, range or cells, become "bar:2|1|3|0|5|15||0|0|".
        s += ";" + e.motif + "|" + (e.any ? "1" : "0") + "|" + std::to_string(e.count) + "|" +
             (e.anywhere ? "1" : "0") + "|" + std::to_string(e.one) + "|" + std::to_string(e.most) + "|" + e.text +
             "|" + std::to_string(e.oneTo) + "|" + std::to_string(e.mostTo) + "|" + cells;
    }
    return s;
}

bool readPaysLabel(const std::string& label, payPlan& plan)
{
    if (!isPaysLabel(label))
        return false;
    // The plan is cleared before parsing and filled as rows are read, so after a false result it
    // may hold some rows and must not be used.
    plan = {};
    // The 5 is the length of kPrefix and has to change with it.
    const std::vector<std::string> parts = split(label.substr(5), ';');
    if (parts.empty())
        return false;
    const std::vector<std::string> head = split(parts[0], ':');
    if (head.size() != 2)
        return false;
    // A number that is malformed or out of range throws from the conversions, and the catch turns
    // that into a plain false.
    try {
        plan.mostCoins = std::max(1, std::stoi(head[0]));
        plan.perLine = head[1] == "L";
        for (size_t i = 1; i < parts.size(); ++i) {
            std::vector<std::string> f = split(parts[i], '|');
            // Rows with fewer fields are filled up: the two range ends (indexes 7 and 8) with "0",
            // since they are parsed as numbers, the others with empty text. This also restores an
            // empty cells field, which split drops at the end of a row.
            while (f.size() < 10)
                f.emplace_back(f.size() == 7 || f.size() == 8 ? "0" : "");
            if (f.size() != 10)
                return false;
            std::vector<std::string> cells = f[9].empty() ? std::vector<std::string>{} : split(f[9], ',');
            // Restores an empty last reel: "a,," splits into two cells, and this adds the third.
            if (!f[9].empty() && f[9].back() == ',')
                cells.emplace_back();
            plan.rows.push_back({f[0], f[1] == "1", std::stoi(f[2]), f[3] == "1", std::stoll(f[4]), std::stoll(f[5]),
                                 f[6], std::stoll(f[7]), std::stoll(f[8]), cells});
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::string mergePaysLabels(const std::string& a, const std::string& b)
{
    payPlan x, y;
    if (!readPaysLabel(a, x) || !readPaysLabel(b, y))
        return paysLabel({});
    payPlan out;
    // The column for the most coins is comparable only if both plans count the same coins in the
    // same way. Otherwise both sides are cut to their one-coin pay: rows paying 10 for one coin
    // match although one pays 30 and the other 50 at the most.
    const bool sameMost = x.mostCoins == y.mostCoins && x.perLine == y.perLine;
    out.mostCoins = sameMost ? x.mostCoins : 1;
    out.perLine = x.perLine && y.perLine;
    for (payEntry e : x.rows) {
        if (!sameMost)
            e.most = e.one, e.mostTo = e.oneTo;
        const bool shared = std::any_of(y.rows.begin(), y.rows.end(), [&](payEntry f) {
            if (!sameMost)
                f.most = f.one, f.mostTo = f.oneTo;
            return f == e;
        });
        if (shared)
            out.rows.push_back(e);
    }
    return paysLabel(out);
}

namespace {

// A motif drawn at (x, y) in a square of `side` pixels.
void smallMotif(canvas& c, const std::string& motif, int x, int y, int side, const packStyle& s)
{
    if (side < 4)
        return;
    canvas icon(side, side, 0);
    drawMotif(icon, motif, s);
    // Pixels outside the canvas are skipped, so a picture may hang over an edge. The others
    // replace what was there, without blending.
    for (int yy = 0; yy < side; ++yy)
        for (int xx = 0; xx < side; ++xx)
            if (x + xx >= 0 && x + xx < c.width && y + yy >= 0 && y + yy < c.height)
                c.px[size_t(y + yy) * size_t(c.width) + size_t(x + xx)] =
                    icon.px[size_t(yy) * size_t(side) + size_t(xx)];
}

std::string countText(const payEntry& e)
{
    std::string t = (e.any ? "ANY " : "") + std::string("X") + std::to_string(e.count);
    return t;
}

} // namespace

void drawPayTable(canvas& c, const std::string& label, const packStyle& s)
{
    // Drawn first, so an unreadable label or a canvas too small for text still gives a bare plate.
    drawPlate(c, "trim", s);
    payPlan plan;
    if (!readPaysLabel(label, plan) || c.width < 40 || c.height < 24)
        return;
    const uint32_t title = styleColour(s, "title"), ink = styleColour(s, "panelText");
    const double x0 = 6, y0 = 5, w = c.width - 12.0, h = c.height - 10.0;
    if (plan.rows.empty()) {
        // Machines that share the picture pay differently: each one's table
        // is a help page.
        smoothText(c, "PAY TABLE", x0, y0 + h * 0.15, w, h * 0.3, title, 0x000000);
        smoothText(c, "SEE HELP", x0, y0 + h * 0.55, w, h * 0.25, ink);
        return;
    }
    const bool twoColumns = plan.mostCoins > 1;
    const double headH = std::max(7.0, std::min(12.0, h / 8));
    const double countW = w * 0.24, colW = twoColumns ? (w - headH - countW) / 2 : w - headH - countW;
    const double amountsX = x0 + headH + 2 + countW;
    // The header: what the columns count.
    smoothText(c, plan.perLine ? "LINE" : "PAYS", x0, y0, (headH + countW) * 0.8, headH, title);
    smoothText(c, plan.perLine && !twoColumns ? "PAYS" : "1 COIN", amountsX + 2, y0, colW - 6, headH, title);
    if (twoColumns)
        smoothText(c, std::to_string(plan.mostCoins) + " COINS", amountsX + colW + 2, y0, colW - 6, headH, title);
    const double top = y0 + headH + 2, room = h - headH - 2;
    // With room 96, twelve rows would get 8 pixels each and are raised to 10, so nine fit and the
    // last three are left out; three rows would get 32 and are held to 26. The early return above
    // rules out a division by zero.
    const double rowH = std::clamp(room / double(plan.rows.size()), 10.0, 26.0);
    const size_t fit = std::min(plan.rows.size(), size_t(room / rowH));
    for (size_t i = 0; i < fit; ++i) {
        const payEntry& e = plan.rows[i];
        const double y = top + double(i) * rowH;
        const int side = int(rowH) - 1;
        smallMotif(c, e.motif, int(x0), int(y), side, s);
        const double textH = std::min(rowH * 0.6, 12.0), ty = y + (rowH - textH) / 2;
        smoothText(c, countText(e), x0 + side + 2, ty, countW - 2, textH, title);
        // A row that pays no coins at all has its text run across both coin columns.
        if (!e.text.empty() && e.one <= 0 && e.most <= 0 && e.oneTo <= 0 && e.mostTo <= 0) {
            smoothText(c, e.text, amountsX, ty, w - (amountsX - x0), textH, ink);
            continue;
        }
        // A column without coins wins what the row says: the progressive, a drawn prize.
        const std::string won = e.text.rfind("WINS THE PROGRESSIVE", 0) == 0 ? "JACKPOT" : "PRIZE";
        // A range shows both ends, as "5-20"; a fixed pay has hi at 0 and shows lo alone; with
        // neither, the word in won stands in.
        auto coins = [&](long long lo, long long hi) {
            return hi > lo ? std::to_string(lo) + "-" + std::to_string(hi) : lo > 0 ? std::to_string(lo) : won;
        };
        smoothText(c, coins(e.one, e.oneTo), amountsX, ty, colW - 2, textH, ink);
        if (twoColumns)
            smoothText(c, coins(e.most, e.mostTo), amountsX + colW, ty, colW - 2, textH, ink);
    }
}

} // namespace machineart
