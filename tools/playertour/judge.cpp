// The tour's judgements (see judge.h). Each names what it found so that a
// developer can find the sprite or dialog without running the tour again.
#include "judge.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace playertour {

namespace {

// Turns a dump of the window's layers, pictures of the screen and figures read from the meters
// into lists of problem sentences. The checks keep no state, and the parts that read a picture are
// skipped when it is empty. Questions of what covers what rely on the layers standing in drawing
// order, later ones on top. verdict::add gathers the lists, dropping repeats and whatever comes
// after this limit, and reportJson writes the verdicts out.
constexpr std::size_t kMaxProblems = 80;

std::string where(rect const& r)
{
    // Four 32-bit numbers of up to 11 characters, the 8 characters between them and the closing
    // zero need 53 bytes, so the text is not cut.
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d at (%d,%d)", r.w, r.h, r.x, r.y);
    return text;
}

std::string spriteName(layer const& l)
{
    // The number kind is asked first, so a number sprite keeps that name even with its reel mark
    // set.
    std::string kind = l.kind == "number sprite" ? "number sprite " : l.reel ? "reel " : "machine sprite ";
    return kind + std::to_string(l.id);
}

// The machine's own sprites: its pictures, reels and number displays, but
// not the panel's bankroll figure, which belongs to the panel.
bool isMachineSprite(layer const& l)
{
    return l.visible && !l.r.empty() &&
           (l.kind == "machine sprite" || (l.kind == "number sprite" && l.role != "bankroll"));
}

// What lies over the machine and must leave it uncovered.
std::vector<layer const*> coverers(layerTree const& tree)
{
    // A panel that is not pinned is left out, so it may lie over the machine. The pointers lead
    // into tree.layers and hold as long as the tree does.
    std::vector<layer const*> out;
    for (layer const& l : tree.layers)
        if (l.visible && !l.r.empty() && (l.kind == "chat column" || (l.kind == "panel" && l.pinned)))
            out.push_back(&l);
    return out;
}

std::string title(layer const& l)
{
    return l.title.empty() ? std::string() : " \"" + l.title + "\"";
}

// One colour channel more than 24 apart is enough: 100 against 124 is the same, 100 against 125
// differs. The fourth byte is not read.
bool differs(unsigned char const* a, unsigned char const* b)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(a[c]) - int(b[c])) > 24)
            return true;
    return false;
}

} // namespace

std::vector<std::string> checkPlacement(layerTree const& tree, mapPlace place)
{
    std::vector<std::string> out;
    rect const window{0, 0, tree.width, tree.height};
    char const* step = place == mapPlace::top ? "after Map \"Top\"" : "after Map \"Reels\"";
    for (layer const& l : tree.layers) {
        if (!isMachineSprite(l))
            continue;
        // One problem per sprite at most, the sides first, since they count for both places. After
        // Top a sprite may run past the bottom; after Reels the reels alone must be whole,
        // whatever happens to the art around them.
        if (l.r.x < 0 || l.r.right() > window.w)
            out.push_back(std::string(step) + ": " + spriteName(l) + " " + where(l.r) + " reaches beside the window");
        else if (place == mapPlace::top && l.r.y < 0 && l.picture)
            out.push_back(std::string(step) + ": " + spriteName(l) + " " + where(l.r) + " is cut at the window's top");
        else if (place == mapPlace::reels && l.reel && !l.r.inside(window))
            out.push_back(std::string(step) + ": " + spriteName(l) + " " + where(l.r) + " is not whole in the window");
    }
    return out;
}

// The machine's frame: its largest picture, the art's backdrop.
layer const* machineFrame(layerTree const& tree)
{
    // Areas are compared as long long so that the products cannot overflow, and of two equal areas
    // the first stays. The result points into the tree, which checkOutsideFrame needs to tell the
    // frame from the other sprites by address. Null when no sprite qualifies.
    layer const* frame = nullptr;
    for (layer const& l : tree.layers)
        if (isMachineSprite(l) && l.kind == "machine sprite" && !l.reel && !l.button &&
            (!frame || (long long)(l.r.w) * l.r.h > (long long)(frame->r.w) * frame->r.h))
            frame = &l;
    return frame;
}

// Gathers the colours of each sprite where it is the topmost layer and outside the frame. The
// commonest colour is taken for the window's own and the rest for something drawn: of 500 such
// pixels with 480 in one colour, the other 20 are reported, while 16 would pass.
std::vector<std::string> checkOutsideFrame(layerTree const& tree, picture const& shot)
{
    // A few pixels of another colour (an edge's anti-aliasing) say nothing.
    constexpr long long kFewPixels = 16;
    layer const* frame = machineFrame(tree);
    if (!frame || shot.empty())
        return {};
    std::vector<std::string> out;
    rect const window{0, 0, std::min(tree.width, shot.width), std::min(tree.height, shot.height)};
    for (layer const& l : tree.layers) {
        // A sprite wholly inside the frame has no pixel to count, so the slow walk over its pixels
        // is spared.
        if (&l == frame || !isMachineSprite(l) || !l.r.overlaps(window) || l.r.inside(frame->r))
            continue;
        std::map<unsigned, long long> colours;
        int const x0 = std::max(l.r.x, 0), y0 = std::max(l.r.y, 0);
        // Clipping to the smaller of window and picture keeps the index below inside the picture.
        int const x1 = std::min(l.r.right(), window.w), y1 = std::min(l.r.bottom(), window.h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Below the frame's bottom a frame grid may run on (7001's tiles).
                bool const inFrame = x >= frame->r.x && x < frame->r.right() && y >= frame->r.y;
                // A pixel under another layer shows that layer's colour and says nothing about
                // this sprite.
                if (inFrame || tree.topmostAt(x, y) != &l)
                    continue;
                unsigned char const* p = &shot.rgba[(std::size_t(y) * std::size_t(shot.width) + std::size_t(x)) * 4];
                ++colours[unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | unsigned(p[2])];
            }
        // No pixel at all, or one single colour, means that nothing stands out from the window
        // here.
        if (colours.size() < 2)
            continue;
        long long all = 0, most = 0;
        for (auto const& [c, n] : colours)
            all += n, most = std::max(most, n);
        if (all - most > kFewPixels)
            out.push_back(spriteName(l) + " " + where(l.r) + " is drawn above or beside the machine's frame " +
                          where(frame->r) + " (" + std::to_string(all - most) + " pixels there not the window's)");
    }
    return out;
}

namespace {

// What lies over the machine's surroundings without being the machine.
bool overlay(layer const& l)
{
    return l.visible && (l.kind == "map" || l.kind == "panel" || l.kind == "chat column" || l.kind == "chat tab" ||
                         l.kind == "dialog" || l.kind == "help window");
}

// Whether row y shows one colour over the columns [x0, x1) outside the
// overlays (and what is drawn in them), a few pixels (the pointer, an
// edge) aside.
bool emptyRow(std::vector<rect> const& overlays, picture const& shot, int y, int x0, int x1)
{
    constexpr int kFewPixels = 16;
    std::map<unsigned, int> colours;
    int all = 0;
    // The caller keeps y and the columns inside the picture; no bounds are tested here.
    for (int x = x0; x < x1; ++x) {
        if (std::any_of(overlays.begin(), overlays.end(),
                        [&](rect const& o) { return x >= o.x && x < o.right() && y >= o.y && y < o.bottom(); }))
            continue;
        unsigned char const* p = &shot.rgba[(std::size_t(y) * std::size_t(shot.width) + std::size_t(x)) * 4];
        ++colours[unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | unsigned(p[2])];
        ++all;
    }
    int most = 0;
    for (auto const& [c, n] : colours)
        most = std::max(most, n);
    // A row wholly under overlays leaves both counts at 0 and passes as empty, so a panel or map
    // across the band does not end it.
    return all - most <= kFewPixels;
}

} // namespace

// Counts the empty rows from the window's top down to the frame and from its bottom up to it,
// looking only at the frame's own columns. From the two counts it tells a frame cut at the bottom
// despite room above from one that is whole but off the middle.
std::vector<std::string> checkFrameBands(layerTree const& tree, picture const& shot)
{
    // The machine's art is 800x600: a smaller window's machine keeps its
    // layout's place, whatever its frame's size.
    constexpr int kFewRows = 4, kArtHeight = 600;
    layer const* frame = machineFrame(tree);
    if (!frame || shot.empty())
        return {};
    int const w = std::min(tree.width, shot.width), h = std::min(tree.height, shot.height);
    // The columns are clipped to the picture; a frame wholly beside it leaves none to judge.
    int const x0 = std::max(frame->r.x, 0), x1 = std::min(frame->r.right(), w);
    if (x0 >= x1)
        return {};
    std::vector<rect> overlays;
    for (layer const& l : tree.layers)
        if (overlay(l))
            overlays.push_back(l.r);
    int above = 0, below = 0;
    // A frame that starts above the window gives a limit below 0 and so no band. The smaller of
    // the two limits keeps the row inside the picture when the frame starts below it.
    while (above < std::min(frame->r.y, h) && emptyRow(overlays, shot, above, x0, x1))
        ++above;
    // Walks upwards from the last row. A frame that reaches past the bottom makes the limit
    // negative, and `below` stays 0.
    while (below < h - std::max(frame->r.bottom(), 0) && emptyRow(overlays, shot, h - 1 - below, x0, x1))
        ++below;
    std::vector<std::string> out;
    std::string const bands = " (" + std::to_string(above) + " empty rows above it, " + std::to_string(below) +
                              " below, in a window " + std::to_string(h) + " high)";
    // A frame at y 20 and 590 high ends at 610: in a window 600 high it is cut under 20 empty
    // rows. The second case needs a window more than 604 high and both bands empty right up to the
    // frame. In one 700 high, a frame 600 high at y 20 has 20 rows above and 80 below and is
    // reported; at y 50 it passes.
    if (frame->r.bottom() > h && above > kFewRows)
        out.push_back("the machine's frame " + where(frame->r) +
                      " is cut at the window's bottom under an empty band at its top" + bands);
    else if (frame->r.y >= 0 && frame->r.bottom() <= h && h > kArtHeight + kFewRows && above == frame->r.y &&
             below == h - frame->r.bottom() && std::abs(above - below) > kFewRows)
        out.push_back("the machine's frame " + where(frame->r) + " is not in the middle of the window's height" +
                      bands);
    return out;
}

std::vector<std::string> checkCover(layerTree const& tree)
{
    std::vector<std::string> out;
    std::vector<layer const*> over = coverers(tree);
    for (layer const& l : tree.layers) {
        if (!isMachineSprite(l))
            continue;
        // Judged by the rectangles alone, with one problem for each pair of sprite and cover, so a
        // sprite under both chat and panel is named twice.
        for (layer const* c : over)
            if (l.r.overlaps(c->r))
                out.push_back(spriteName(l) + " " + where(l.r) + " lies under the " +
                              (c->kind == "panel" ? "pinned panel" : c->kind) + " " + where(c->r));
    }
    return out;
}

// Gathers what a player reads or presses, then looks at how each chat column meets it. A column
// over some of these parts while others stay outside it is a problem for each part it touches.
std::vector<std::string> checkUnderChat(layerTree const& tree)
{
    rect const window{0, 0, tree.width, tree.height};
    std::vector<layer const*> parts;
    for (layer const& l : tree.layers) {
        bool const read = (l.kind == "number sprite" && l.role != "bankroll" && !l.text.empty()) ||
                          l.kind == "jackpot digit" || (l.kind == "machine sprite" && (l.button || l.reel));
        if (read && l.visible && l.r.overlaps(window))
            parts.push_back(&l);
    }
    std::vector<std::string> out;
    for (layer const* c : tree.all("chat column")) {
        // A column that takes in every part replaces the machine as a whole, which is accepted.
        // With buttons at x 100 and x 700 and a column from 600 to 800, the machine stays half in
        // view and the second button is reported. No parts at all also counts as a page.
        bool const page = std::all_of(parts.begin(), parts.end(), [&](layer const* p) { return p->r.inside(c->r); });
        if (page)
            continue;
        for (layer const* p : parts)
            if (p->r.overlaps(c->r)) {
                std::string const name = p->kind == "jackpot digit"   ? "jackpot digit " + std::to_string(p->id)
                                         : p->kind == "number sprite" ? spriteName(*p)
                                         : p->reel                    ? "reel " + std::to_string(p->id)
                                                                      : "button " + std::to_string(p->id);
                out.push_back(name + " " + where(p->r) + " lies under the open chat column " + where(c->r) +
                              ", the rest of the machine beside it");
            }
    }
    return out;
}

std::vector<std::string> checkNumbers(layerTree const& tree, picture const& shot)
{
    std::vector<std::string> out;
    rect const window{0, 0, tree.width, tree.height};
    for (std::size_t i = 0; i < tree.layers.size(); ++i) {
        layer const& n = tree.layers[i];
        if (!n.visible || n.kind != "number sprite" || n.text.empty() || n.r.empty())
            continue;
        std::string const name = spriteName(n) + " (\"" + n.text + "\")";
        // Without digits there is nothing to cover or to look for in the picture, so the other two
        // tests are skipped.
        if (!n.digits) {
            out.push_back(name + ": its digits are not drawn");
            continue;
        }
        bool covered = false;
        // Only the layers after the number can be drawn over it. The search ends at the first
        // cover, which keeps it to one problem per number.
        for (std::size_t j = i + 1; j < tree.layers.size() && !covered; ++j) {
            layer const& o = tree.layers[j];
            // The bankroll figure belongs to the panel, so a pinned panel does not count as its
            // cover.
            bool const over = o.kind == "chat column" || o.kind == "dialog" || o.kind == "help window" ||
                              (o.kind == "panel" && o.pinned && n.role != "bankroll");
            if (over && o.visible && o.depth <= n.depth && n.r.overlaps(o.r)) {
                out.push_back(name + ": its digits are covered by the " + o.kind + title(o) + " " + where(o.r));
                covered = true;
            }
        }
        // Asked only of an uncovered number: under a dialog the picture would show the dialog's
        // colours, not the number's.
        if (!covered && !shot.empty() && n.r.overlaps(window) && flatOver(shot, n.r))
            out.push_back(name + " " + where(n.r) + ": one flat colour on screen, no digits drawn");
    }
    return out;
}

std::vector<std::string> checkStrayNumbers(layerTree const& tree, std::vector<int> const& meters)
{
    // Both ends belong to the range, and ids outside it are left alone. With meters {131, 132}, a
    // figure shown on 135 is reported and one on 132 is not.
    constexpr int kFirstLayoutNumber = 131, kLastLayoutNumber = 139;
    std::vector<std::string> out;
    for (layer const& n : tree.layers) {
        int const id = int(n.id);
        if (!n.visible || n.kind != "number sprite" || n.text.empty() || n.r.empty() || id < kFirstLayoutNumber ||
            id > kLastLayoutNumber || std::find(meters.begin(), meters.end(), id) != meters.end())
            continue;
        out.push_back(spriteName(n) + " (\"" + n.text + "\") " + where(n.r) +
                      " shows a figure that is none of the machine's credit, bet and win meters");
    }
    return out;
}

// Two rules: a digit must lie whole inside a single panel, and a panel must keep clear of the
// reels, buttons and numbers. With no panel at all, the first digit is already a problem.
std::vector<std::string> checkJackpotMeters(layerTree const& tree)
{
    std::vector<layer const*> panels, digits;
    for (layer const& l : tree.layers)
        if (l.visible && !l.r.empty() && (l.kind == "jackpot panel" || l.kind == "jackpot digit"))
            (l.kind == "jackpot panel" ? panels : digits).push_back(&l);
    std::vector<std::string> out;
    // The meter is named once, from its first digit off a panel.
    for (layer const* d : digits)
        if (std::none_of(panels.begin(), panels.end(), [&](layer const* p) { return d->r.inside(p->r); })) {
            out.push_back("the jackpot meter's figure (a digit " + where(d->r) + ") stands on no captioned panel");
            break;
        }
    for (layer const* p : panels)
        for (layer const& o : tree.layers) {
            // Plain machine sprites are not in this list, since the panel may stand on the
            // machine's art.
            bool const part = o.kind == "reel cell" || (o.kind == "machine sprite" && (o.reel || o.button)) ||
                              (o.kind == "number sprite" && o.role != "bankroll");
            if (part && o.visible && o.r.overlaps(p->r))
                out.push_back("the jackpot meter's panel " + where(p->r) + " meets " +
                              (o.kind == "reel cell" ? "a reel cell " + where(o.r) : spriteName(o) + " " + where(o.r)));
        }
    return out;
}

std::vector<std::string> checkReelCells(layerTree const& tree, picture const& shot)
{
    // A cut cell at the window's edge shows too little to judge by its colours.
    constexpr int kWhole = 16;
    std::vector<std::string> out;
    for (layer const& c : tree.layers) {
        if (c.kind != "reel cell" || !c.visible || !c.resting || c.r.empty())
            continue;
        // Reel ids count from 0 in the dump, while the messages count from 1.
        std::string const name = "reel " + std::to_string(c.id + 1) + "'s cell " + where(c.r);
        // A stop without an image passes as a blank on a machine of up to 4 reels; on one of 5 the
        // same stop is reported. A stop that has an image which was not drawn is a problem on
        // either.
        bool const gap = c.entryImage < 0 && c.reels <= 4;
        if (!c.picture && !gap)
            out.push_back(name + " shows no symbol at rest" +
                          (c.entryImage < 0 ? ": the layout gives its stop no picture" : ": its picture did not load"));
        else if (c.picture && c.r.w >= kWhole && c.r.h >= kWhole && !shot.empty() && flatOver(shot, c.r))
            out.push_back(name + " shows one flat colour at rest, no symbol");
    }
    return out;
}

// Looks for a resting symbol that the reel's top edge cuts off while another sprite stands right
// above that edge. The symbol then seems to run on beneath that sprite.
std::vector<std::string> checkCutStops(layerTree const& tree)
{
    constexpr int kCutBand = 12;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < tree.layers.size(); ++i) {
        layer const& reel = tree.layers[i];
        if (!isMachineSprite(reel) || !reel.reel)
            continue;
        for (layer const& c : tree.layers) {
            // A negative stopTop says that the stop begins above the part shown. The cell must
            // also touch the top of this reel and lie within its sides, which ties it to the reel
            // without comparing ids.
            bool const cutAtTop = c.kind == "reel cell" && c.visible && c.resting && c.picture && !c.r.empty() &&
                                  c.stopHeight > 0 && c.stopTop < 0 && c.r.y == reel.r.y && c.r.x >= reel.r.x &&
                                  c.r.right() <= reel.r.right();
            if (!cutAtTop)
                continue;
            // The band is the strip right above the reel, no higher than the part shown: for a
            // reel at y 100, 30 pixels shown give rows 88 to 99 and 5 pixels give rows 95 to 99.
            int const high = std::min(c.r.h, kCutBand);
            rect const band{c.r.x, reel.r.y - high, c.r.w, high};
            // Layers before the reel are drawn beneath it and cannot hide the symbol, so the
            // search starts after it. A sprite that also overlaps the reel itself, as a frame
            // around it would, is not counted.
            for (std::size_t j = i + 1; j < tree.layers.size(); ++j) {
                layer const& o = tree.layers[j];
                if (isMachineSprite(o) && !o.reel && o.r.overlaps(band) && !o.r.overlaps(reel.r))
                    out.push_back(spriteName(reel) + "'s stop cut at its window's top (" + std::to_string(c.r.h) +
                                  " pixels shown) runs on under " + spriteName(o) + " " + where(o.r));
            }
        }
    }
    return out;
}

// Compares each resting cell with those of the other reels: on reels in line the rows' edges meet,
// so an edge in the middle of another reel's cell means that one rests between two rows.
std::vector<std::string> checkReelsInLine(layerTree const& tree)
{
    // A pixel of play: a layout may draw the stops below the line one pixel lower.
    constexpr int kSlack = 2;
    // Each cell's strip entry: the room the entry takes on its reel where
    // the dump gives it (a double-height symbol's picture spans the rows of
    // its neighbours, and the window cuts the pictures at its edges), else
    // the cell itself.
    std::vector<std::pair<layer const*, rect>> cells;
    for (layer const& c : tree.layers)
        if (c.kind == "reel cell" && c.visible && c.resting && c.picture && !c.r.empty())
            cells.emplace_back(&c, c.stopHeight > 0 ? rect{c.r.x, c.r.y + c.stopTop, c.r.w, c.stopHeight} : c.r);
    // A symbol drawn over more than its row (a tall one reaching a row up or
    // down) is as high as no other: the cells' common height is the row's.
    std::map<int, int> heights;
    // Nine cells 80 high and one 160 high make the row 80. On a tie the taller height wins.
    for (auto const& [c, box] : cells)
        ++heights[box.h];
    int row = 0, most = 0;
    for (auto const& [h, n] : heights)
        if (n > most || (n == most && h > row)) {
            row = h;
            most = n;
        }
    std::vector<std::string> out;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> named;
    // Each pair of cells is tried both ways round, because a's edge may fall inside b while none
    // of b's falls inside a.
    for (auto const& [a, aBox] : cells)
        for (auto const& [b, bBox] : cells) {
            // Cells of one reel are not compared with each other, and a b taller than the row by
            // more than the slack would span its neighbours' edges even when in line.
            if (a->id == b->id || bBox.h > row + kSlack)
                continue;
            // An edge of a's entry that stands inside b's: b rests between
            // two of a's rows.
            for (int edge : {aBox.y, aBox.bottom()}) {
                // For a cell b from y 100 to 180, an edge at 102 or 178 still counts as in line;
                // from 103 to 177 it is out.
                if (edge <= bBox.y + kSlack || edge >= bBox.bottom() - kSlack)
                    continue;
                // Ordering the two ids makes (1, 3) and (3, 1) the same pair, so two reels are
                // named once however many of their cells disagree.
                std::pair<std::uint32_t, std::uint32_t> const pair(std::min(a->id, b->id), std::max(a->id, b->id));
                if (std::find(named.begin(), named.end(), pair) != named.end())
                    continue;
                named.push_back(pair);
                out.push_back("reels " + std::to_string(pair.first + 1) + " and " + std::to_string(pair.second + 1) +
                              " rest out of line: reel " + std::to_string(b->id + 1) + "'s cell " + where(bBox) +
                              " spans reel " + std::to_string(a->id + 1) + "'s cell edge at y=" + std::to_string(edge));
            }
        }
    return out;
}

cpuWindow const* leastBusy(std::vector<cpuWindow> const& windows)
{
    cpuWindow const* least = nullptr;
    for (cpuWindow const& w : windows) {
        // One reading that failed, or a window of no length, spoils the whole set; this also keeps
        // the division below from a zero.
        if (w.cpu < 0 || w.wall <= 0)
            return nullptr;
        if (!least || w.cpu / w.wall < least->cpu / least->wall)
            least = &w;
    }
    return least;
}

std::vector<std::string> checkIdleCpu(std::vector<cpuWindow> const& windows, std::string const& what)
{
    constexpr double kMostShare = 0.02;
    if (windows.empty())
        return {};
    cpuWindow const* least = leastBusy(windows);
    // An empty set has been dealt with above, so null here means a reading that failed.
    if (!least)
        return {"idle CPU " + what + ": the client's processor time could not be read"};
    // The quietest window decides, so a short burst of work in one of several does not count. 0.15
    // s in 5 s is 3 % and is reported; 0.05 s in 5 s is 1 % and passes.
    if (least->cpu / least->wall <= kMostShare)
        return {};
    // A long `what` is cut to fit the 160 bytes.
    char text[160];
    std::snprintf(text, sizeof text, "idle CPU %s: %.1f %% of one core (%.0f ms in %.1f s), more than %.0f %%",
                  what.c_str(), least->cpu / least->wall * 100, least->cpu * 1000, least->wall, kMostShare * 100);
    return {text};
}

std::vector<std::string> checkDialogs(layerTree const& tree, picture const& before, picture const& after)
{
    std::vector<std::string> out;
    for (layer const* d : tree.all("dialog")) {
        std::string const name = "dialog " + std::to_string(d->dialogId) + title(*d);
        if (!d->framed) {
            out.push_back(name + " " + where(d->r) + " has no frame");
            continue;
        }
        // Less than half of the best ring changed means that the screen beneath still shows
        // through. borderChange answers 1 where it cannot compare, so such a dialog is not
        // reported.
        if (!before.empty() && !after.empty() && borderChange(before, after, d->r) < 0.5)
            out.push_back(name + " " + where(d->r) + " shows no frame or background over what lies under it");
    }
    return out;
}

// Names the chat, panel, dialog or help window drawn over the middle of `l`, the last one drawn if
// there are several. Empty when none is, or when `l` does not occur in the tree.
std::string coveredAt(layerTree const& tree, layer const& l)
{
    int const x = l.r.x + l.r.w / 2, y = l.r.y + l.r.h / 2;
    bool past = false;
    std::string top;
    for (layer const& o : tree.layers) {
        // `l` may come from another dump, where its address means nothing, so id, kind and place
        // also identify it. Layers before it lie beneath and are passed over.
        if (&o == &l || (o.id == l.id && o.kind == l.kind && o.r.x == l.r.x && o.r.y == l.r.y)) {
            past = true;
            continue;
        }
        bool const over = o.kind == "chat column" || o.kind == "panel" || o.kind == "dialog" || o.kind == "help window";
        if (past && over && o.visible && x >= o.r.x && y >= o.r.y && x < o.r.right() && y < o.r.bottom())
            top = o.kind + title(o);
    }
    return top;
}

// Finds the word on the tab without reading it: the commonest colour inside the edging is the
// face, and the pixels that differ from it are the word. The first and last columns of those
// pixels tell how near the word comes to the sides.
std::vector<std::string> checkChatTab(layerTree const& tree, picture const& shot)
{
    // The edging the tab may have at its sides, and the clear room its word
    // keeps inside the sides.
    constexpr int kEdge = 3, kClear = 4;
    layer const* tab = tree.find("chat tab");
    if (!tab || tab->r.empty())
        return {};
    std::string const name = "the chat's tab " + where(tab->r);
    if (!tab->r.inside({0, 0, tree.width, tree.height}))
        return {name + " is not whole in the window"};
    rect const face{tab->r.x + kEdge, tab->r.y + kEdge, tab->r.w - 2 * kEdge, tab->r.h - 2 * kEdge};
    // The tab is whole in the window, but the picture may be smaller than that, and the pixels are
    // read without further tests.
    if (shot.empty() || face.empty() || face.right() > shot.width || face.bottom() > shot.height)
        return {};
    auto at = [&shot](int x, int y) {
        return &shot.rgba[(std::size_t(y) * std::size_t(shot.width) + std::size_t(x)) * 4];
    };
    // The face's colour: the one of most of its pixels.
    std::map<std::uint32_t, int> counts;
    for (int y = face.y; y < face.bottom(); ++y)
        for (int x = face.x; x < face.right(); ++x) {
            unsigned char const* p = at(x, y);
            ++counts[std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2]];
        }
    std::uint32_t body = 0;
    int most = 0;
    for (auto const& [colour, n] : counts)
        if (n > most)
            body = colour, most = n;
    // Unpacks the colour into bytes again, in the order that differs reads them.
    unsigned char const face3[3] = {static_cast<unsigned char>(body >> 16), static_cast<unsigned char>(body >> 8),
                                    static_cast<unsigned char>(body)};
    // Both start beyond the opposite side, so right stays less than left when no pixel differs.
    int left = face.right(), right = face.x - 1;
    for (int y = face.y; y < face.bottom(); ++y)
        for (int x = face.x; x < face.right(); ++x)
            if (differs(at(x, y), face3)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    if (right < left)
        return {name + " shows no word"};
    // For a tab at x 10 a word starting at 13 is too near and one at 14 passes. The search starts
    // 3 pixels in, so it is the outermost column of the face on either side that fails.
    if (left - tab->r.x < kClear || tab->r.right() - 1 - right < kClear)
        return {name + ": its word runs to the tab's side (drawn from x " + std::to_string(left) + " to " +
                std::to_string(right) + ")"};
    return {};
}

std::vector<std::string> checkHelp(layerTree const& tree, std::string const& from)
{
    layer const* help = tree.find("help window");
    if (!help)
        return {"help from " + from + " opened no help window"};
    rect const window{0, 0, tree.width, tree.height};
    // Tested before the place, so that a window without size is named as such.
    if (help->r.empty())
        return {"help from " + from + ": the help window is " + where(help->r)};
    if (!help->r.inside(window))
        return {"help from " + from + ": the help window " + where(help->r) + " is outside the " +
                std::to_string(tree.width) + "x" + std::to_string(tree.height) + " window"};
    return {};
}

std::vector<std::string> checkLeave(layerTree const& after, picture const& before, picture const& shot, bool running,
                                    layerTree const* other, std::string const& how)
{
    // The login dialog of the lobby client.
    constexpr long long kLogin = 93;
    std::string const head = "leaving by " + how + ": ";
    std::vector<std::string> out;
    // With the program gone, its dump and picture have nothing more to tell.
    if (!running)
        return {head + "the program ended"};
    layer const* lobby = after.dialog(kLogin);
    if (!lobby)
        out.push_back(head + "the lobby did not come back (no login dialog shown)");
    for (char const* kind : {"machine sprite", "panel", "chat column", "chat tab", "help window"})
        if (!after.all(kind).empty())
            out.push_back(head + "the game's " + kind + " is still shown");
    if (lobby && !shot.empty()) {
        // A flat dialog was not painted at all. Otherwise a change of exactly 0 means that no
        // pixel on the rings tried differs from the machine's picture by more than the tolerance,
        // so the old screen still stands there.
        if (flatOver(shot, lobby->r))
            out.push_back(head + "the login dialog " + where(lobby->r) + " shows one flat colour on screen");
        else if (before.width == shot.width && before.height == shot.height &&
                 borderChange(before, shot, lobby->r) == 0)
            out.push_back(head + "the screen over the login dialog " + where(lobby->r) +
                          " still shows what the machine showed");
    }
    // `other` is null when no second player takes part. His client must still show machine sprites
    // and no login dialog, as one player's leaving must not take the other along.
    if (other && (other->dialog(kLogin) || other->all("machine sprite").empty()))
        out.push_back(head + "the other player left his machine too" +
                      (other->dialog(kLogin) ? std::string(" (his login dialog shows)") : std::string()));
    return out;
}

bool readyToSpin(layerTree const& tree, int spinId)
{
    // An id of 0 or less names no button to wait for, which counts as ready. A button that is
    // missing or disabled does not.
    if (spinId <= 0)
        return true;
    layer const* spin = tree.findId(std::uint32_t(spinId));
    return spin && spin->kind == "machine sprite" && spin->enabled;
}

std::vector<layer const*> waitingButtons(layerTree const& tree, std::vector<int> const& ids)
{
    std::vector<layer const*> out;
    for (int id : ids)
        if (layer const* b = tree.findId(std::uint32_t(id)); b && b->kind == "machine sprite" && b->enabled) {
            // Enabled is not enough to be clicked: the button must also be on top at its middle,
            // where a dialog could lie over it, and whole in the window.
            layer const* top = tree.topmostAt(b->r.x + b->r.w / 2, b->r.y + b->r.h / 2);
            if (top && top->id == b->id && b->r.inside({0, 0, tree.width, tree.height}))
                out.push_back(b);
        }
    return out;
}

// Follows each spin's sum on the credit meter, then checks that the bankroll moved by the same
// amount in money. A spin whose figures are missing or whose bet exceeds the credit is reported
// and skipped, since the later tests would only repeat that fault.
std::vector<std::string> checkMoney(std::vector<spinMoney> const& spins)
{
    std::vector<std::string> out;
    // What one credit is worth in the bankroll's unit, taken from the first spin that moved both
    // evenly and held against the later ones. 0 means not known yet.
    long long coin = 0;
    for (std::size_t i = 0; i < spins.size(); ++i) {
        spinMoney const& s = spins[i];
        std::string const spin = "spin " + std::to_string(i + 1) + ": ";
        std::string missing;
        // meterValue gives -1 for a meter without a figure. The win is not asked for here, because
        // a missing one is read as 0 below.
        for (auto [value, what] : {std::pair{s.creditBefore, "the credit meter before it"},
                                   {s.bet, "the bet meter before it"},
                                   {s.creditAfter, "the credit meter after it"}})
            if (value < 0)
                missing += (missing.empty() ? "" : ", ") + std::string(what);
        if (!missing.empty()) {
            out.push_back(spin + "no figure on " + missing);
            continue;
        }
        // The machine refuses a spin the credits cannot pay: that is the
        // problem, not the sum.
        if (s.creditBefore < s.bet) {
            out.push_back(spin + "the credit " + std::to_string(s.creditBefore) + " is less than the bet " +
                          std::to_string(s.bet) + ": no spin could be played");
            continue;
        }
        long long const win = std::max(s.win, 0LL);
        // From credit 100 with bet 5 and win 20, a paid spin must end at 115. An end at 120 passes
        // only where the spin may have been free.
        bool const playedFree = s.mayBeFree && s.creditBefore + win == s.creditAfter;
        if (!playedFree && s.creditBefore - s.bet + win != s.creditAfter)
            out.push_back(spin + "credit " + std::to_string(s.creditBefore) + " - bet " + std::to_string(s.bet) +
                          " + win " + std::to_string(win) + " is not the credit after, " +
                          std::to_string(s.creditAfter));
        if (s.bankrollBefore < 0 || s.bankrollAfter < 0) {
            out.push_back(spin + "the panel shows no bankroll figure");
            continue;
        }
        long long const credits = s.creditAfter - s.creditBefore, money = s.bankrollAfter - s.bankrollBefore;
        // The bankroll must move the same way as the credits and by a whole multiple: -5 credits
        // and -125 make a coin of 25, after which +10 credits must bring +250. Credits that stand
        // still allow no move of the bankroll. The first test also keeps the division from a zero.
        bool const even = credits == 0 ? money == 0 : money % credits == 0 && money / credits > 0;
        if (!even || (credits != 0 && coin != 0 && money / credits != coin))
            out.push_back(spin + "the credits moved by " + std::to_string(credits) + " but the bankroll by " +
                          std::to_string(money));
        else if (credits != 0)
            coin = money / credits;
    }
    return out;
}

std::vector<std::string> checkLog(std::string const& text, std::string const& logName)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a Windows line end in place.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.find("skipped") != std::string::npos || line.find("ERROR:") != std::string::npos)
            out.push_back(logName + ": " + line.substr(0, 200));
    }
    return out;
}

// Puts the digits together and passes over the other characters, so "1,234" gives 1234. -1 stands
// for a text without digits or a number too long.
long long meterValue(std::string const& text)
{
    long long v = 0;
    bool any = false;
    for (char c : text) {
        if (c < '0' || c > '9')
            continue;
        // Tested before the multiplication: up to this bound, ten times the value plus a digit
        // still fits in a long long.
        if (v > 100000000000000LL)
            return -1;
        v = v * 10 + (c - '0');
        any = true;
    }
    // Without `any`, an empty meter could not be told from one that shows 0.
    return any ? v : -1;
}

namespace {

// The share of changed pixels on the ring `inset` pixels in from the edge.
double ringChange(picture const& before, picture const& after, rect const& r, int inset)
{
    int const x0 = r.x + inset, y0 = r.y + inset, x1 = r.right() - 1 - inset, y1 = r.bottom() - 1 - inset;
    long changed = 0, total = 0;
    // Points off the picture are left out of the total. One index serves both pictures, so they
    // must be of equal size, which borderChange checks first.
    auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= after.width || y >= after.height)
            return;
        std::size_t const at = (std::size_t(y) * std::size_t(after.width) + std::size_t(x)) * 4;
        ++total;
        changed += differs(&before.rgba[at], &after.rgba[at]) ? 1 : 0;
    };
    for (int x = x0; x <= x1; ++x) {
        visit(x, y0);
        visit(x, y1);
    }
    // The corners were counted with the rows above, so the columns leave them out.
    for (int y = y0 + 1; y < y1; ++y) {
        visit(x0, y);
        visit(x1, y);
    }
    // A ring wholly off the picture counts as changed, so nothing is reported from it.
    return total ? double(changed) / double(total) : 1.0;
}

} // namespace

double borderChange(picture const& before, picture const& after, rect const& r)
{
    // What cannot be compared counts as fully changed, which the callers take as no problem.
    if (before.width != after.width || before.height != after.height || r.w < 8 || r.h < 8)
        return 1.0;
    // Rings a few pixels in from the edge: past a one-pixel outline and a
    // drop shadow (which darkens a dark machine by too little to count),
    // still inside any frame. The best ring stands for the dialog.
    double best = 0;
    // The size test leaves each ring at least 3 pixels across: a dialog 15 wide is judged at 2 and
    // 5, since 8 needs a width of 19.
    for (int inset : {2, 5, 8})
        if (r.w > 2 * inset + 2 && r.h > 2 * inset + 2)
            best = std::max(best, ringChange(before, after, r, inset));
    return best;
}

// Exact, unlike differs: one pixel a single shade off already means not flat. The rectangle is
// clipped to the picture first, and one wholly outside gives false, so that what is off the screen
// is not called blank.
bool flatOver(picture const& shot, rect const& r)
{
    int const x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int const x1 = std::min(r.right(), shot.width), y1 = std::min(r.bottom(), shot.height);
    if (x0 >= x1 || y0 >= y1)
        return false;
    unsigned char const* first = &shot.rgba[(std::size_t(y0) * std::size_t(shot.width) + std::size_t(x0)) * 4];
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            unsigned char const* p = &shot.rgba[(std::size_t(y) * std::size_t(shot.width) + std::size_t(x)) * 4];
            if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2])
                return false;
        }
    return true;
}

void verdict::add(std::vector<std::string> const& more)
{
    // The search for repeats is linear, which the limit keeps short.
    for (std::string const& p : more)
        if (problems.size() < kMaxProblems && std::find(problems.begin(), problems.end(), p) == problems.end())
            problems.push_back(p);
}

namespace {

std::string jsonText(std::string const& s)
{
    std::string q = "\"";
    // Read as unsigned, so that the bytes of a UTF-8 letter are above 0x20 and pass unchanged; as
    // negative chars they would fall among the control characters.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\')
            q += '\\', q += char(c);
        else if (c < 0x20) {
            // Backslash, u, four digits and the closing zero take 7 bytes.
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            q += esc;
        } else
            q += char(c);
    }
    return q + "\"";
}

} // namespace

std::string reportJson(std::vector<verdict> const& verdicts)
{
    std::string out = "[";
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        verdict const& v = verdicts[i];
        // The separator goes before each object but the first, so no comma trails the last one. An
        // empty list still gives a valid empty array.
        out += i ? ",\n " : "\n ";
        out += "{\"machine\":" + std::to_string(v.machine) + ",\"name\":" + jsonText(v.name) +
               ",\"size\":" + jsonText(v.size) + ",\"ok\":" + (v.ok() ? "true" : "false") + ",\"problems\":[";
        for (std::size_t j = 0; j < v.problems.size(); ++j)
            out += (j ? "," : "") + jsonText(v.problems[j]);
        out += "]}";
    }
    return out + "\n]\n";
}

} // namespace playertour
