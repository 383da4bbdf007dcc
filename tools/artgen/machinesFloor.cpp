/*
 * Turns the machine dump into faces, each a title, a pack and three motifs, and paints faces as
 * slot cabinets and preview cards, along with the floor behind them. planFloor decides which face
 * stands at each place and on each card, and collects ids it cannot find as problems instead of
 * stopping. The drawing functions take a face and a style and never read the dump. They size their
 * parts mostly as shares of the canvas and paint from back to front, with any lightening or
 * darkening of the whole picture near the end.
 */
#include "machinesFloor.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include "floorDialog.h"
#include "machineDialog.h"
#include "machineNames.h"
#include "machinesDraw.h"
#include "machinesMotif.h"

namespace machineart {

namespace {

// Both ends are included: 20 ids, as many as the card numbers 1 to 20 that planFloor accepts.
constexpr uint32_t kFirstPreviewed = 8101, kLastPreviewed = 8120;
// The preview of a machine without a card of its own: the game's name, no
// machine's and no bidding (the caption under it names the machine picked).
const char* const kGenericTitle = "TAVREL SLOTS";

} // namespace

machineFace faceOfMachine(const jsonValue& m)
{
    machineFace f;
    f.machineId = uint32_t(m["machineId"].integer());
    // A machine without a title goes by its code.
    f.title = m["title"].text.empty() ? m["code"].text : m["title"].text;
    f.pack = m["pack"].text;
    // The wild first, then the best-paying symbols; never a blank or a scatter.
    std::vector<const jsonValue*> chosen;
    // Only the first wild is taken, which leaves at least two places for ranked symbols.
    for (const jsonValue& s : m["symbols"].items)
        if (s["role"].text == "wild" && chosen.size() < 1)
            chosen.push_back(&s);
    std::vector<const jsonValue*> ranked;
    for (const jsonValue& s : m["symbols"].items) {
        const std::string& role = s["role"].text;
        // A rank of 0 or less keeps a symbol out.
        if (role != "wild" && role != "blank" && role != "scatter" && s["rank"].integer() > 0)
            ranked.push_back(&s);
    }
    // Rank 1 comes before rank 2. The sort is stable, so symbols of equal rank keep the dump's
    // order and the same dump gives the same face.
    std::stable_sort(ranked.begin(), ranked.end(), [](const jsonValue* a, const jsonValue* b) {
        return (*a)["rank"].integer() < (*b)["rank"].integer();
    });
    for (const jsonValue* s : ranked)
        if (chosen.size() < 3)
            chosen.push_back(s);
    // With fewer than three symbols the last one repeats: a wild and one ranked symbol give places
    // 0, 1, 1. With none, all three show "seven".
    for (size_t i = 0; i < 3; ++i) {
        if (chosen.empty()) {
            f.motifs[i] = "seven";
            continue;
        }
        const jsonValue& s = *chosen[std::min(i, chosen.size() - 1)];
        f.motifs[i] = symbolMotif(m, uint32_t(s["mask"].integer()), f.pack);
    }
    return f;
}

namespace {

// Stands in for ids the dump lacks and for cards no previewed machine claims.
machineFace genericFace()
{
    machineFace f;
    f.title = kGenericTitle;
    f.pack = "DRUVSlots";
    f.motifs = {"seven", "seven", "seven"};
    return f;
}

struct box {
    double x, y, w, h;
};

void roundBox(canvas& c, const box& b, double r, uint32_t colour)
{
    // A point is inside when it lies within r of the box shrunk by r on each side. For 100 by 50
    // and r 10, (5,5) is 50 from (10,10) in squares and inside, (2,2) is 128 and outside. r must
    // not exceed half of either side, as clamp needs its lower bound below the upper.
    coverShape(
        c, b.x, b.y, b.w, b.h,
        [=](double px, double py) {
            if (px < b.x || py < b.y || px > b.x + b.w || py > b.y + b.h)
                return false;
            const double cx = std::clamp(px, b.x + r, b.x + b.w - r), cy = std::clamp(py, b.y + r, b.y + b.h - r);
            return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
        },
        colour);
}

// The name in up to `maxLines` lines, words kept whole, each line as large as it fits.
void nameLines(canvas& c, const std::string& name, const box& b, int maxLines, uint32_t ink)
{
    std::vector<std::string> words;
    std::istringstream in(name);
    for (std::string w; in >> w;)
        words.push_back(w);
    // A name of nothing but spaces draws nothing, which also keeps the division by the number of
    // lines valid.
    if (words.empty())
        return;
    // The fewest lines whose longest line is short enough for the box's shape.
    const size_t target = std::max<size_t>(4, size_t(b.w / std::max(b.h / maxLines, 1.0) * 1.2));
    std::vector<std::string> lines;
    for (const std::string& w : words) {
        // In a box of 90 by 30 with 3 lines the target is 10 letters, so "GOLDEN LUCKY STAR"
        // breaks into "GOLDEN" and "LUCKY STAR". A word longer than the target gets a line of its
        // own, uncut.
        if (!lines.empty() && lines.back().size() + 1 + w.size() <= target)
            lines.back() += " " + w;
        else
            lines.push_back(w);
    }
    // Surplus lines are joined from the end, so only the last line grows long. maxLines must be at
    // least 1, or the index would fall before the first line.
    while (int(lines.size()) > maxLines) {
        lines[lines.size() - 2] += " " + lines.back();
        lines.pop_back();
    }
    // Shared among the lines in use, not maxLines, so a short name is written larger. Two lines in
    // a height of 30 get 15 each, with letters 12 high.
    const double lineH = b.h / double(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        smoothText(c, lines[i], b.x, b.y + double(i) * lineH + lineH * 0.1, b.w, lineH * 0.8, ink, 0x000000);
}

void blit(canvas& c, const canvas& part, int x, int y)
{
    // Pixels that fall outside the target are dropped; the others replace what was there, kClear
    // included.
    for (int yy = 0; yy < part.height; ++yy)
        for (int xx = 0; xx < part.width; ++xx)
            if (x + xx >= 0 && x + xx < c.width && y + yy >= 0 && y + yy < c.height)
                c.px[size_t(y + yy) * size_t(c.width) + size_t(x + xx)] =
                    part.px[size_t(yy) * size_t(part.width) + size_t(xx)];
}

// Three reels in a dark window, each showing its motif.
void reelWindow(canvas& c, const machineFace& f, const packStyle& s, const box& b)
{
    roundBox(c, b, 4, 0x080808);
    // Four gaps and three cells fill the width: 100 gives gaps of 3 and cells of 29.33, at 3, 35
    // and 67. Positions are rounded from the exact value, so the error does not add up from reel
    // to reel.
    const double gap = std::max(2.0, b.w * 0.03), cellW = (b.w - gap * 4) / 3, cellH = b.h - gap * 2;
    for (int r = 0; r < 3; ++r) {
        const int w = std::max(4, int(cellW)), h = std::max(4, int(cellH));
        // drawMotif fills a whole canvas and takes no box, so each reel is drawn apart and copied
        // in.
        canvas cell(w, h, 0);
        drawMotif(cell, f.motifs[size_t(r)], s);
        blit(c, cell, int(b.x + gap + r * (cellW + gap)), int(b.y + gap));
    }
}

void shade(canvas& c, int num, int den, uint32_t towards)
{
    // blendColour drops the top byte, so a kClear pixel would turn into a plain colour here.
    for (uint32_t& p : c.px)
        p = blendColour(p, towards, num, den);
}

} // namespace

std::map<uint32_t, std::string> listedNames(const jsonValue& dump)
{
    std::vector<machinenames::listedMachine> listed;
    for (const jsonValue& m : dump.items)
        if (m["listed"].flag)
            listed.push_back({uint32_t(m["machineId"].integer()), m["title"].text});
    // Read by the same index as listed below, so it must hold one name per entry in the same
    // order.
    const std::vector<std::string> names = machinenames::distinctNames(listed);
    std::map<uint32_t, std::string> byId;
    for (size_t i = 0; i < listed.size(); ++i)
        byId[listed[i].id] = names[i];
    return byId;
}

floorPlan planFloor(const jsonValue& dump)
{
    floorPlan plan;
    std::map<uint32_t, const jsonValue*> byId;
    // Pointers into the dump, used only during this call. If an id occurs twice, the later machine
    // wins.
    for (const jsonValue& m : dump.items)
        byId[uint32_t(m["machineId"].integer())] = &m;
    const std::map<uint32_t, std::string> names = listedNames(dump);
    auto face = [&](uint32_t id) {
        auto it = byId.find(id);
        if (it == byId.end()) {
            // A missing machine is noted and gets the generic face, so that the plan still has
            // every place filled.
            plan.problems.push_back("machine " + std::to_string(id) + " of the floor is not in the dump");
            return genericFace();
        }
        machineFace f = faceOfMachine(*it->second);
        // A cabinet's topper names its machine as the machine list does.
        if (auto n = names.find(id); n != names.end() && !(*it->second)["title"].text.empty())
            f.title = n->second;
        return f;
    };
    for (int p = 0; p < kFloorPlaces; ++p)
        plan.places[size_t(p)] = face(uint32_t(slotsClientNS::gMachineMap[p].machineId));
    // Every card starts generic, and the loop below replaces those that have a machine.
    for (int n = 0; n < kViewerCards; ++n)
        plan.cards[size_t(n)] = genericFace();
    for (uint32_t id = kFirstPreviewed; id <= kLastPreviewed; ++id) {
        const int split = slotsClientNS::machineArtSplit(int(id));
        if (split < 1 || split > 20)
            continue;
        plan.cards[size_t(split)] = face(id);
        // Split 3 fills cards 3 and 23. The highest index is 40, so the plan needs at least 41
        // cards.
        plan.cards[size_t(split + 20)] = plan.cards[size_t(split)]; // its closing part
    }
    return plan;
}

void drawCabinet(canvas& c, const machineFace& f, const packStyle& s, cabinetLook look)
{
    const double W = c.width, H = c.height;
    c.fill(0, 0, c.width, c.height, 0x0C1410);
    const uint32_t frame = styleColour(s, "frame"), panel = styleColour(s, "panel");
    // Two boxes, the second 3 pixels further in, leave a rim in the frame colour at 3/5 of its
    // brightness: 0xC8A040 becomes 0x786027.
    roundBox(c, {1, 1, W - 2, H - 2}, std::min(W, H) * 0.06, blendColour(frame, 0, 2, 5));
    roundBox(c, {4, 4, W - 8, H - 8}, std::min(W, H) * 0.05, blendColour(panel, 0, 1, 4));
    // The topper with the name.
    const box top{7, 7, W - 14, H * 0.2};
    roundBox(c, top, 5, styleColour(s, "backdrop"));
    nameLines(c, f.title, {top.x + 3, top.y + 3, top.w - 6, top.h - 6}, 3, styleColour(s, "title"));
    // The reels, the button deck and the base with its coin tray.
    reelWindow(c, f, s, {7, H * 0.25, W - 14, H * 0.27});
    const double deck = H * 0.56;
    roundBox(c, {7, deck, W - 14, H * 0.09}, 3, blendColour(panel, 0xFFFFFF, 1, 6));
    for (int i = 0; i < 3; ++i) {
        // Three buttons and four gaps of a quarter button fill the deck: at W 114 a button is 25
        // wide and they start at 13.25, 44.5 and 75.75.
        const double bw = (W - 14) / 4.0;
        roundBox(c, {7 + bw * 0.25 + i * bw * 1.25, deck + H * 0.025, bw, H * 0.04}, 2, styleColour(s, "button"));
    }
    roundBox(c, {7, H * 0.68, W - 14, H * 0.28}, 4, blendColour(panel, 0, 1, 3));
    roundBox(c, {W * 0.25, H * 0.86, W * 0.5, H * 0.06}, 3, 0x101010);
    // Last, because the look changes the finished pixels.
    cabinetLookOf(c, s, look);
}

void cabinetLookOf(canvas& c, const packStyle& s, cabinetLook look)
{
    const double W = c.width, H = c.height, r = std::min(W, H) * 0.06;
    if (look == cabinetLook::hover) {
        // Lit: brighter, the rim in the pack's lamp colour.
        shade(c, 1, 5, 0xFFFFFF);
        const box outer{1, 1, W - 2, H - 2}, inner{5, 5, W - 10, H - 10};
        auto in = [](const box& b, double rr, double px, double py) {
            if (px < b.x || py < b.y || px > b.x + b.w || py > b.y + b.h)
                return false;
            const double cx = std::clamp(px, b.x + rr, b.x + b.w - rr), cy = std::clamp(py, b.y + rr, b.y + b.h - rr);
            return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= rr * rr;
        };
        // The rim is what lies in the outer box but not in the inner one, 4 pixels wide along the
        // sides.
        coverShape(
            c, 0, 0, W, H, [&](double px, double py) { return in(outer, r, px, py) && !in(inner, r * 0.8, px, py); },
            styleColour(s, "lamp"));
    } else if (look == cabinetLook::pressed)
        shade(c, 1, 3, 0x000000);
}

void drawFaceCard(canvas& c, const machineFace& f, const packStyle& s, bool closing)
{
    const double W = c.width, H = c.height;
    // Divided by the full height, so the last row stops one step short of backdropLow.
    for (int y = 0; y < c.height; ++y)
        c.fill(0, y, c.width, 1, blendColour(styleColour(s, "backdrop"), styleColour(s, "backdropLow"), y, c.height));
    roundBox(c, {2, 2, W - 4, H * 0.3}, 5, styleColour(s, "frame"));
    roundBox(c, {4, 4, W - 8, H * 0.3 - 4}, 4, styleColour(s, "backdropLow"));
    nameLines(c, f.title, {8, 6, W - 16, H * 0.3 - 8}, 2, styleColour(s, "title"));
    reelWindow(c, f, s, {6, H * 0.36, W - 12, H * 0.58});
    // Halves the brightness of the whole card, so it has to follow the name and the reels.
    if (closing)
        shade(c, 1, 2, 0x000000);
}

void drawFloorBank(canvas& c, int bank)
{
    const int wall = c.height * 2 / 5;
    // Each bank its own wall colour, so that a walk along the floor is seen.
    static const uint32_t walls[7] = {0x5A1A2A, 0x1A3A5A, 0x2A4A1A, 0x4A2A5A, 0x5A3A1A, 0x1A4A4A, 0x4A1A1A};
    // A bank outside 0 to 6 takes the nearest wall colour.
    const uint32_t top = walls[std::clamp(bank, 0, 6)];
    for (int y = 0; y < wall; ++y)
        c.fill(0, y, c.width, 1, blendColour(blendColour(top, 0, 3, 5), top, y, wall));
    // A row of lights along the wall's top.
    for (int x = 18; x < c.width; x += 36) {
        // The box is 12 wide around the centre (x, 18) and holds the whole circle, whose radius is
        // about 5.5.
        coverShape(
            c, x - 6, 12, 12, 12,
            [x](double px, double py) { return (px - x) * (px - x) + (py - 18) * (py - 18) <= 30; }, 0xF0D070);
    }
    // The carpet: diamonds of two colours.
    for (int y = wall; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // u and v number diagonal stripes, and their sum alternates the colours. Adding 4096
            // keeps the second dividend positive while y - x stays within it; division rounds
            // towards zero, so the stripe around 0 would otherwise be twice as wide. At (10,20)
            // they are 1 and 170, an odd sum.
            const int u = (x + y) / 24, v = (x - y + 4096) / 24;
            c.px[size_t(y) * size_t(c.width) + size_t(x)] = (u + v) % 2 ? 0x3A1018 : 0x24080E;
        }
    // Covers the carpet's first three rows, so it must be drawn after the carpet.
    c.fill(0, wall, c.width, 3, 0xC8A040);
}

} // namespace machineart
