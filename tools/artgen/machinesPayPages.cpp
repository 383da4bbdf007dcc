#include "machinesPayPages.h"

#include <algorithm>
#include <map>
#include <cctype>
#include <cstdlib>
#include <functional>

#include <mBitmap.h>
#include <mError.h>
#include <mSuitCase.h>

#include "machinesDraw.h"
#include "machinesFloor.h"
#include "machinesMotif.h"
#include "machinesPayTable.h"

namespace machineart {

namespace {

constexpr int kPictureSide = 44;
constexpr int kCellSide = 28;  // a symbol among a row's reels
constexpr int kBadgeSide = 32; // a BONUS badge among them
// The most pictures a reel's choice of symbols lists before "any but" the
// symbols it leaves out is tried instead (taken where that is shorter).
constexpr size_t kMostPictures = 4;
// The help window's page view leaves about this much for a table beside its
// scroll bar; a digit or letter of its text is at most this wide.
constexpr int kViewWidth = 460;
constexpr int kCharWidth = 8;
// A reel's tile in a row whose reels take choices: a light grey the
// pictures' white stands out from, and the room its spacing and padding
// take on either side.
constexpr const char* kTileColour = "#dcdcdc";
constexpr int kTileRoom = 3;

// A row's or a note's symbol: bars as large as a symbol alone, so that one,
// two and three bars read apart, and SCATTER too, whose word needs the
// room; a BONUS badge a little larger than the rest, for its word. Five
// symbols of a row still fit the page's column at 800x600.
int cellSide(const std::string& motif)
{
    if (motif.rfind("bar:", 0) == 0 || motif.rfind("scatter", 0) == 0)
        return kPictureSide;
    return motif.rfind("bonus:", 0) == 0 ? kBadgeSide : kCellSide;
}

std::string escaped(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out;
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string reelList(const std::vector<int>& reels)
{
    std::string s;
    for (size_t i = 0; i < reels.size(); ++i)
        s += (i == 0 ? "" : i + 1 == reels.size() ? " and " : ", ") + std::to_string(reels[i] + 1);
    return s;
}

// About how wide a piece of a row's HTML stands on one line: its
// pictures' widths and a letter's width for each character of its text.
int inlineWidth(const std::string& html)
{
    int w = 0;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] != '<') {
            w += kCharWidth;
            continue;
        }
        const size_t end = html.find('>', i);
        const std::string tag = html.substr(i, end - i);
        const size_t at = tag.find(" width=");
        if (tag.rfind("<img", 0) == 0 && at != std::string::npos)
            w += std::atoi(tag.c_str() + at + 7);
        i = end == std::string::npos ? html.size() : end;
    }
    return w;
}

std::string coins(long long lo, long long hi)
{
    return hi > lo ? std::to_string(lo) + "-" + std::to_string(hi) : std::to_string(lo);
}

// A coin column's cell: a row that wins the progressive in place of coins
// at that bet says so there, where its coins would read 0.
std::string coinCell(long long lo, long long hi, bool progressive)
{
    return progressive && lo <= 0 && hi <= lo ? "progressive" : coins(lo, hi);
}
class pageWriter {
public:
    payPages out;

    size_t picture(const std::string& pack, const std::string& motif, int side)
    {
        auto [it, fresh] = index.try_emplace({pack, motif, side}, out.pictures.size());
        if (fresh)
            out.pictures.push_back({pack, motif, side});
        return it->second;
    }

    // Picture numbers are written as markers until the page count is known.
    std::string img(const std::string& pack, const std::string& motif, int side)
    {
        return "<img src=\"@" + std::to_string(picture(pack, motif, side)) + "@\" width=" + std::to_string(side) +
               " height=" + std::to_string(side) + ">";
    }

    // A choice of symbols ('/' between motifs) as a player reads it: its
    // pictures, several where any of them will do, but every motif of a
    // kind the machine has more than one of ("bar:1", "bar:2~1", ...) as
    // "any bar" (most of them as "any bar but" the rest); a choice of many
    // that leaves out fewer of the machine's symbols (`all`) reads as
    // "any but" those.
    std::string choice(const std::string& pack, const std::string& cell, const std::vector<std::string>& all)
    {
        std::vector<std::string> motifs;
        for (size_t at = 0;;) {
            const size_t slash = cell.find('/', at);
            motifs.push_back(cell.substr(at, slash - at));
            if (slash == std::string::npos)
                break;
            at = slash + 1;
        }
        auto kindOf = [](const std::string& motif) { return motif.substr(0, motif.find_first_of(":~")); };
        // The parts of a set of motifs: a kind's word or a motif's picture;
        // a kind the set holds so much of that naming the rest is shorter,
        // "any bar but" the pictures of those it leaves out. Each word and
        // picture weighs one.
        auto parts = [&](const std::vector<std::string>& set, int& weight) {
            std::vector<std::string> drawn, kinds;
            weight = 0;
            for (const std::string& m : set) {
                const std::string kind = kindOf(m);
                if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
                    continue;
                std::vector<std::string> ofKind, missing;
                for (const std::string& o : all)
                    if (kindOf(o) == kind && std::find(ofKind.begin(), ofKind.end(), o) == ofKind.end()) {
                        ofKind.push_back(o);
                        if (std::find(set.begin(), set.end(), o) == set.end())
                            missing.push_back(o);
                    }
                if (ofKind.size() > 1 && missing.empty()) {
                    kinds.push_back(kind);
                    drawn.push_back(kind == "blank" ? "blank" : "any " + escaped(kind));
                    ++weight;
                } else if (1 + 2 * missing.size() < ofKind.size() && kind != "blank") {
                    kinds.push_back(kind);
                    std::string but = "any " + escaped(kind) + " but ";
                    for (size_t i = 0; i < missing.size(); ++i)
                        but += (i ? "/" : "") + img(pack, missing[i], cellSide(missing[i]));
                    drawn.push_back(but);
                    weight += 1 + int(missing.size());
                } else {
                    drawn.push_back(img(pack, m, cellSide(m)));
                    ++weight;
                }
            }
            return drawn;
        };
        int weight = 0, butWeight = 0;
        std::vector<std::string> shown = parts(motifs, weight);
        std::string h;
        if (motifs.size() > kMostPictures) {
            std::vector<std::string> rest;
            for (const std::string& m : all)
                if (std::find(motifs.begin(), motifs.end(), m) == motifs.end() &&
                    std::find(rest.begin(), rest.end(), m) == rest.end())
                    rest.push_back(m);
            std::vector<std::string> but = parts(rest, butWeight);
            if (!rest.empty() && butWeight + 1 < weight) {
                h = "any but ";
                shown = but;
            }
        }
        for (size_t i = 0; i < shown.size(); ++i)
            h += (i ? "/" : "") + shown[i];
        return h;
    }

    // A row's symbols: one picture a reel in order (several where any of
    // them will do, a cell reading "ANY" for every symbol, one with a dash
    // for none of the row's: pictures, so that the row's cells stand on
    // its line alike, where words would sit higher than pictures), or
    // for a row counted anywhere its symbol and how many, on which reels (a
    // pick of different symbols each reel's own, in reel order). A
    // row whose reels all take one choice of several symbols names the
    // choice once and how many of it ("any 3 of", "3 of any bar"), with
    // the reels unless they are the first.
    std::string symbols(const std::string& pack, const payEntry& e, const std::vector<std::string>& all,
                        int columnWidth)
    {
        if (e.onLine)
            return motifs(pack, e.of) + " any " + std::to_string(e.count) + " on the line";
        if (e.cells.empty())
            return img(pack, e.motif, kPictureSide) + " " +
                   escaped(e.anywhere ? std::to_string(e.count) + " anywhere"
                           : e.any    ? "any " + std::to_string(e.count) + " mixed"
                                      : std::to_string(e.count) + " on the line");
        std::vector<int> on;
        bool alike = true;
        for (size_t r = 0; r < e.cells.size(); ++r)
            if (!e.cells[r].empty()) {
                alike = alike && (on.empty() || e.cells[r] == e.cells[size_t(on[0])]);
                on.push_back(int(r));
            }
        const std::string reels = " on reel" + std::string(on.size() > 1 ? "s " : " ") + reelList(on);
        // Two symbols counted together, one of them on its reel alone (3003's
        // gold cow on reel 3 among brown ones): that one on its reel and how
        // many of the other anywhere.
        if (e.anywhere && !alike && e.count > 1) {
            std::map<std::string, std::vector<int>> reelsOf;
            for (int r : on)
                reelsOf[e.cells[size_t(r)]].push_back(r);
            if (reelsOf.size() == 2) {
                auto fixed = reelsOf.begin(), rest = std::next(reelsOf.begin());
                if (rest->second.size() == 1)
                    std::swap(fixed, rest);
                if (fixed->second.size() == 1 && rest->second.size() > 1)
                    return choice(pack, fixed->first, all) + " on reel " + std::to_string(fixed->second[0] + 1) +
                           " and " + std::to_string(e.count - 1) + " " + choice(pack, rest->first, all) + " anywhere";
            }
        }
        // A pick of different symbols, each on a reel of its own (3002's
        // three on reels 2-4), shows each reel's own picture in reel order;
        // one picture and a count would read as that many of one symbol.
        if (e.anywhere && !alike) {
            std::string h;
            for (int r : on)
                h += (h.empty() ? "" : " ") + choice(pack, e.cells[size_t(r)], all);
            return h + " anywhere" + reels;
        }
        if (e.anywhere)
            return img(pack, e.motif, kPictureSide) + " " + std::to_string(e.count) + " anywhere" +
                   (on.size() < e.cells.size() ? reels : "");
        if (alike && on.size() > 1 && e.cells[size_t(on[0])] != "any" &&
            e.cells[size_t(on[0])].find('/') != std::string::npos) {
            const std::string c = choice(pack, e.cells[size_t(on[0])], all);
            return (c.rfind("any ", 0) == 0 ? "" : "any ") + std::to_string(on.size()) + " of " + c +
                   (on.back() + 1 == int(on.size()) ? "" : reels);
        }
        // Where a reel takes a choice (any symbol, several, "any but"), each
        // reel stands on a tile of its own: where one reel's choice ends and
        // the next one's begins reads at a glance, and pictures with words
        // (BONUS, ANY) stand apart. Tiles do not share a line: a row whose
        // tiles would not fit the column on one line keeps its reels inline,
        // where it wraps over two.
        std::vector<std::string> shown;
        bool tiles = false;
        for (const std::string& cell : e.cells) {
            tiles = tiles || cell == "any" || cell.find('/') != std::string::npos;
            shown.push_back(cell.empty() || cell == "any"
                                ? img(pack, cell.empty() ? kNoSymbolCell : kAnySymbolCell, kCellSide)
                                : choice(pack, cell, all));
        }
        int width = 0;
        for (const std::string& r : shown)
            width += inlineWidth(r) + 2 * kTileRoom;
        tiles = tiles && width <= columnWidth;
        std::string h = tiles ? "<table cellspacing=2 cellpadding=1><tr>" : "";
        for (const std::string& r : shown)
            h += tiles ? std::string("<td bgcolor=") + kTileColour + " align=center>" + r + "</td>"
                       : (h.empty() ? "" : " ") + r;
        return h + (tiles ? "</tr></table>" : "");
    }

    // Motifs joined by '/' as their pictures, '/' between.
    std::string motifs(const std::string& pack, const std::string& cell)
    {
        std::string h;
        size_t at = 0;
        for (size_t slash = cell.find('/');; slash = cell.find('/', at)) {
            const std::string motif = cell.substr(at, slash - at);
            h += (at ? "/" : "") + img(pack, motif, cellSide(motif));
            if (slash == std::string::npos)
                break;
            at = slash + 1;
        }
        return h;
    }

    // A note's text with each "{motif}" drawn as its picture.
    std::string noteText(const std::string& pack, const std::string& text)
    {
        std::string h;
        for (size_t at = 0;;) {
            const size_t open = text.find('{', at), close = open == std::string::npos ? open : text.find('}', open);
            if (close == std::string::npos) {
                h += escaped(lower(text.substr(at)));
                break;
            }
            const std::string motif = text.substr(open + 1, close - open - 1);
            h += escaped(lower(text.substr(at, open - at))) + img(pack, motif, cellSide(motif));
            at = close + 1;
        }
        return h;
    }

    // `name` is the machine's title as the index lists it.
    std::string machinePage(const jsonValue& m, const std::string& name)
    {
        const std::string pack = m["pack"].text;
        const payPlan plan = planPays(m, pack);
        std::vector<std::string> all;
        for (const jsonValue& sym : m["symbols"].items)
            all.push_back(symbolMotif(m, uint32_t(sym["mask"].integer()), pack));
        const std::string most = std::to_string(plan.mostCoins) + (plan.mostCoins == 1 ? " coin" : " coins");
        std::string h = "<html><body><h2>" + escaped(name) + "</h2>";
        if (plan.rows.empty()) {
            h += "<p>This machine's pays are not listed here.</p>";
        } else {
            const std::string bets = plan.mostCoins > 1
                                         ? "for one coin and for " + most + (plan.perLine ? " a line" : "")
                                         : std::string("for one coin") + (plan.perLine ? " a line" : "");
            h += std::string("<p>What each combination pays, in coins") + (plan.perLine ? " on a line" : "") + ", " +
                 bets + ". Symbols on the line are read from reel 1 on the left; " +
                 img(pack, kNoSymbolCell, kCellSide) + " is a reel without a symbol of the row, " +
                 img(pack, kAnySymbolCell, kCellSide) +
                 " a reel where any symbol will do; a range is a pay the spin draws, or one that differs with "
                 "which of the symbols stand there.</p>";
            // Three columns, so that the table keeps to the help window's
            // width (its view is 504 pixels wide, whole at 800x600) and no
            // heading wraps (the symbols take what the coins leave and wrap
            // there): what a row does besides its coins stands on a line of
            // its own under the row.
            const int coinColumns = plan.mostCoins > 1 ? 2 : 1;
            size_t oneChars = 6, mostChars = most.size();
            for (const payEntry& e : plan.rows) {
                const bool progressive = e.text.find("PROGRESSIVE") != std::string::npos;
                oneChars = std::max(oneChars, coinCell(e.one, e.oneTo, progressive).size());
                mostChars = std::max(mostChars, coinCell(e.most, e.mostTo, progressive).size());
            }
            const int coinsWidth = int(oneChars + (coinColumns > 1 ? mostChars : 0)) * kCharWidth + 16 * coinColumns;
            const int symbolsShare = std::clamp(100 * (kViewWidth - coinsWidth) / kViewWidth, 50, 75);
            h += "<table cellpadding=3><tr><th align=left width=" + std::to_string(symbolsShare) +
                 "%>Symbols</th><th align=right>1 coin</th>";
            if (coinColumns > 1)
                h += "<th align=right>" + most + "</th>";
            h += "</tr>";
            for (const payEntry& e : plan.rows) {
                h += "<tr><td>" + symbols(pack, e, all, kViewWidth * symbolsShare / 100) + "</td>";
                const bool coinless = e.one <= 0 && e.most <= 0 && e.oneTo <= 0 && e.mostTo <= 0;
                const std::string text = escaped(lower(e.text));
                const bool progressive = e.text.find("PROGRESSIVE") != std::string::npos;
                if (coinless && !progressive)
                    h += "<td align=right>-</td>" + std::string(coinColumns > 1 ? "<td align=right>-</td>" : "");
                else {
                    h += "<td align=right>" + coinCell(e.one, e.oneTo, progressive) + "</td>";
                    if (coinColumns > 1)
                        h += "<td align=right>" + coinCell(e.most, e.mostTo, progressive) + "</td>";
                }
                h += "</tr>";
                // A row needing a symbol on the line besides says so first.
                const std::string with = e.with.empty() ? "" : "one or more " + motifs(pack, e.with);
                const std::string words = with + (with.empty() || text.empty() ? "" : ", ") + text;
                if (!words.empty())
                    h += "<tr><td colspan=" + std::to_string(coinColumns + 1) + ">" + words + "</td></tr>";
            }
            h += "</table>";
            for (const payNote& n : plan.notes)
                h += "<p>" + (n.motif.empty() ? "" : img(pack, n.motif, cellSide(n.motif)) + " ") +
                     noteText(pack, n.text) + "</p>";
        }
        return h + "<p><a href=\"0\">All machines</a> | <a href=\"helpa.sui/0\">Help contents</a></p></body></html>";
    }

private:
    std::map<payPages::picture, size_t> index;
};

Qor::mBitmap* bitmapOf(const canvas& c)
{
    auto* px = new uint16_t[size_t(c.width) * size_t(c.height)];
    for (size_t i = 0; i < c.px.size(); ++i) {
        const uint32_t v = c.px[i];
        px[i] = uint16_t(((v >> 19) & 0x1F) << 10 | ((v >> 11) & 0x1F) << 5 | ((v >> 3) & 0x1F));
    }
    return Qor::mBitmap::create(Qor::mSize<short>(short(c.width), short(c.height)), Qor::mBitmap::pf16Bit, nullptr, px,
                                nullptr);
}

} // namespace

payPages planPayPages(const jsonValue& dump)
{
    pageWriter w;
    std::vector<const jsonValue*> machines;
    for (const jsonValue& m : dump.items)
        if (m["listed"].flag)
            machines.push_back(&m);
    std::stable_sort(machines.begin(), machines.end(), [](const jsonValue* a, const jsonValue* b) {
        return (*a)["machineId"].integer() < (*b)["machineId"].integer();
    });
    std::vector<std::string> pages;
    // The index by name, as a player looks a machine up; the pages by id. A
    // title that several machines carry names each by its number too, on
    // the index and on its page, so that no line of the index repeats another.
    const std::map<uint32_t, std::string> listedName = listedNames(dump);
    std::vector<std::pair<std::string, size_t>> names;
    for (const jsonValue* m : machines) {
        const std::string name = listedName.at(uint32_t((*m)["machineId"].integer()));
        w.out.pageOf[uint32_t((*m)["machineId"].integer())] = pages.size() + 1;
        names.emplace_back(name, pages.size() + 1);
        pages.push_back(w.machinePage(*m, name));
    }
    std::stable_sort(names.begin(), names.end());
    std::string index = "<html><body><h2>Pay tables</h2><p>Every machine's pays, by its name:</p><ul>";
    for (const auto& [title, entry] : names)
        index += "<li><a href=\"" + std::to_string(entry) + "\">" + escaped(title) + "</a></li>";
    index += "</ul><p><a href=\"helpa.sui/0\">Help contents</a></p></body></html>";
    w.out.pages.push_back(index);
    // The pictures follow the pages: their entries are known only now.
    const size_t first = pages.size() + 1;
    for (std::string& p : pages) {
        std::string done;
        for (size_t at = 0;;) {
            const size_t open = p.find("\"@", at);
            if (open == std::string::npos) {
                done += p.substr(at);
                break;
            }
            const size_t close = p.find("@\"", open + 2);
            done +=
                p.substr(at, open + 1 - at) + std::to_string(first + std::stoul(p.substr(open + 2, close - open - 2)));
            at = close + 1;
        }
        w.out.pages.push_back(done);
    }
    return w.out;
}

bool writePayPages(const payPages& p, const std::string& path,
                   const std::function<const packStyle&(const std::string&)>& styles, std::string& why)
{
    try {
        Qor::mSuitCasePacker packer(path.c_str());
        for (const std::string& page : p.pages)
            packer.add(page.data(), page.size(), Qor::tocEntry::html);
        for (const payPages::picture& pic : p.pictures) {
            canvas c(pic.side, pic.side, 0);
            drawMotif(c, pic.motif, styles(pic.pack));
            Qor::mBitmap* b = bitmapOf(c);
            packer.add(b);
            b->release();
        }
        // Last, which page is whose: "ID ENTRY" a line, for the game's
        // HELP button to open the machine's own page.
        std::string pageIndex;
        for (const auto& [id, entry] : p.pageOf)
            pageIndex += std::to_string(id) + " " + std::to_string(entry) + "\n";
        packer.add(pageIndex.data(), pageIndex.size(), Qor::tocEntry::rawData);
        packer.finish();
    } catch (const Qor::mError& e) {
        why = e.errorText();
        return false;
    }
    return true;
}

} // namespace machineart
