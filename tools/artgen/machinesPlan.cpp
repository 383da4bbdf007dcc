#include "machinesPlan.h"

#include "machinesFloor.h"
#include "machinesMotif.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

namespace machineart {

namespace {

constexpr int kArtWidth = 800, kArtHeight = 600; // art '8'
// How far the strip's menu button may stand beside its slot in the art: it
// is placed in the window's room, the art in a window up to 1024 wide.
constexpr int kMenuDrift = (1024 - kArtWidth) / 2;
constexpr int kMeterHiddenRows = 11; // of a meter's digit cell at art '8'
// A jackpot meter's captioned panel at art '8': it reaches this far above
// the meter's origin (the client's caption room), its digits stand
// kMeterDigitsDown below the origin, and it ends a margin below them.
constexpr int kMeterCaptionRoom = 18, kMeterDigitsDown = 9, kMeterPanelMargin = 4;
constexpr int kMaxSide = 1024;
constexpr uint16_t kEdgeBits = 0x100 | 0x200 | 0x2000 | 0x4000;
constexpr long long kTitlePlatePriority = 45;

const char* kindName(pictureKind k)
{
    switch (k) {
    case pictureKind::backdrop:
        return "backdrop";
    case pictureKind::sprite:
        return "sprite";
    case pictureKind::lamp:
        return "lamp";
    case pictureKind::button:
        return "button";
    case pictureKind::digit:
        return "digit";
    case pictureKind::meterStrip:
        return "meter strip";
    case pictureKind::meterMark:
        return "meter mark";
    case pictureKind::reel:
        return "reel background";
    case pictureKind::symbol:
        return "symbol";
    case pictureKind::face:
        return "face";
    }
    return "picture";
}

std::string lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

class planner {
public:
    planner(const archiveNamer& n, const styleOf& s) : names(n), styles(s) {}

    artPlan plan;

    void machine(const jsonValue& m);

private:
    const archiveNamer& names;
    const styleOf& styles;
    uint32_t id = 0;
    const jsonValue* machineRow = nullptr;
    std::string pack, code, title;
    // Where each captioned number display stands at 800x600: its box and
    // its role's caption.
    struct numberSpot {
        int x, y, width, height;
        std::string caption;
    };
    std::vector<numberSpot> numberSpots;
    // Boxes at 800x600 a name plate must keep clear of: every button with a
    // role, captioned number display and meter, and plain pictures drawn
    // over it.
    std::vector<std::array<int, 4>> plateKeepOut;
    // The reel windows at 800x600: x, y, width, height, and the reels' priority.
    std::vector<std::array<int, 5>> reelBoxes;
    int digitHeight = 0, digitWidth = 0;

    void problem(const std::string& text) { plan.problems.push_back("machine " + std::to_string(id) + ": " + text); }
    void use(int archive, int entry, picture p);
    void merge(picture& had, const picture& p, const std::string& where);
    void sprites(const jsonValue& rows, const packStyle& style);
    picture spriteShape(const jsonValue& s, const packStyle& style) const;
    void findNumbers(const jsonValue& rows, const jsonValue& roles);
    void findKeepOut(const jsonValue& layout, const jsonValue& buttonRoles, const packStyle& style);
    void placePlate(const jsonValue& origin, picture& p) const;
    // A tall plate's name keeps to the rows nothing set over the plate covers.
    void placeStackedName(size_t at, const std::vector<const jsonValue*>& made, const std::vector<picture>& shapes,
                          picture& p) const;
    meterWell wellFor(const numberSpot& n, int x, int y) const;
    void findReels(const jsonValue& rows);
    // Whether a picture there covers a reel window (drawn above the reels, when
    // a priority is given).
    bool overReels(const jsonValue& origin, int width, int height, int priority = -1) const;
    bool titlePlateSize(const jsonValue& origin, int& width, int& height) const;
    // Whether a box at 800x600 reaches into a number display's well.
    bool overWells(int x, int y, int width, int height) const;
    std::string spriteLabel(int archive, const jsonValue& origin, int width, int height, int priority,
                            const numberSpot* meter) const;
    void buttons(const jsonValue& rows, const jsonValue& roles, const packStyle& style);
    // Each button row's label in a client bonus ("bonus:BONUS n"), empty
    // for a button that plays none: a bonus is played with the first "none"
    // buttons that have a sprite (SPRITE_BONUS0-4), and they are pressed.
    std::vector<std::string> bonusLabels;
    void findBonusButtons(const jsonValue& rows, const jsonValue& roles, long long count);
    void numbers(const jsonValue& rows, const packStyle& style);
    void meters(const jsonValue& rows, const packStyle& style);
    void reels(const jsonValue& rows, const jsonValue& symbols);
};

void planner::use(int archive, int entry, picture p)
{
    if (archive == 0 || entry < 0)
        return;
    std::string file;
    if (archive == 1)
        file = lower(code);
    else if (const char* n = names(archive))
        file = n;
    const std::string where = "archive " + std::to_string(archive) + " entry " + std::to_string(entry);
    if (file.empty()) {
        problem(where + ": the client has no name to load the archive by");
        return;
    }
    if (p.width <= 0 || p.height <= 0 || p.width > kMaxSide || p.height > kMaxSide) {
        problem(where + ": a " + kindName(p.kind) + " of " + std::to_string(p.width) + "x" + std::to_string(p.height) +
                " pixels cannot be drawn");
        return;
    }
    const std::string path = pack + "/" + file + "8.sui";
    archiveFile& f = plan.files[path];
    f.pack = pack;
    f.archive = archive;
    plan.needs[id].push_back({path, entry, archive});
    p.firstMachine = id;
    auto [it, fresh] = f.pictures.try_emplace(entry, p);
    if (!fresh)
        merge(it->second, p, where + " (" + path + ")");
}

// One picture serves one kind at one size and look.
void planner::merge(picture& had, const picture& p, const std::string& where)
{
    const std::string other = " of machine " + std::to_string(had.firstMachine);
    if (had.kind != p.kind) {
        problem(where + ": a " + kindName(p.kind) + " here is the " + kindName(had.kind) + other);
        return;
    }
    if (p.kind == pictureKind::reel) {
        had.width = std::max(had.width, p.width);
        had.height = std::max(had.height, p.height);
        return;
    }
    if (had.width != p.width || had.height != p.height) {
        problem(where + ": " + std::to_string(p.width) + "x" + std::to_string(p.height) + " here, " +
                std::to_string(had.width) + "x" + std::to_string(had.height) + other);
        return;
    }
    mergeWells(had.wells, p.wells);
    if (p.kind == pictureKind::symbol)
        return; // one picture shown for several bits keeps the first one's motif
    if (p.kind == pictureKind::lamp && had.label != p.label) {
        had.label = "lamp:clear"; // over one machine's reels is over the reels
        return;
    }
    if (p.kind == pictureKind::sprite && isPaysLabel(had.label) && isPaysLabel(p.label)) {
        had.label = mergePaysLabels(had.label, p.label);
        return;
    }
    if (p.kind == pictureKind::sprite && had.label != p.label) {
        // A shared picture says only what all its machines agree on, hides
        // no machine's reels and shows nothing between them.
        had.label = had.label == "clear" || p.label == "clear"       ? "clear"
                    : had.label == "backing" || p.label == "backing" ? "backing"
                                                                     : "trim";
        return;
    }
    // A button no machine lets a player press takes the face of one that a
    // machine of the pack plays its bonus with: the others never enable it.
    if (p.kind == pictureKind::button && had.state == p.state && had.label != p.label &&
        (had.label == "none" || p.label == "none") &&
        (had.label.rfind("bonus:", 0) == 0 || p.label.rfind("bonus:", 0) == 0)) {
        had.label = had.label == "none" ? p.label : had.label;
        return;
    }
    if (had.label != p.label || had.state != p.state)
        problem(where + ": \"" + p.label + "\" here, \"" + had.label + "\"" + other);
}

// A plain picture's kind and size, and the label of those whose label is
// their kind's (the backdrop, the name plate).
picture planner::spriteShape(const jsonValue& s, const packStyle& style) const
{
    const int archive = int(s["suitcase"].integer()), entry = int(s["entry"].integer());
    picture p;
    const jsonValue& o = s["origin"];
    if (s["priority"].integer() == 0 && o[2].integer() == 0 && o[3].integer() == 0) {
        p.kind = pictureKind::backdrop;
        p.width = kArtWidth;
        p.height = kArtHeight;
        p.label = pack;
    } else if (archive == 1 && !(s["flags"].integer() & kEdgeBits) && titlePlateSize(o, p.width, p.height)) {
        p.kind = pictureKind::sprite;
        p.label = "name:" + title;
    } else {
        p.kind = style.lampArchives.count(archive) ? pictureKind::lamp : pictureKind::sprite;
        auto size = style.spriteSizes.find({archive, entry});
        if (size == style.spriteSizes.end())
            size = style.spriteSizes.find({archive, -1});
        std::tie(p.width, p.height) = size != style.spriteSizes.end() ? size->second : style.spriteSize;
    }
    return p;
}

meterWell planner::wellFor(const numberSpot& n, int x, int y) const
{
    // Digits stand right-aligned in the display's box: the well holds seven
    // of them from its right edge, so that the wells of machines that share
    // a backdrop with their displays a little apart still stay apart.
    const int room = std::min(n.width, 7 * (digitWidth + 1));
    return {n.caption, n.x + n.width - room - 3 - x, n.y - 3 - y, room + 6, n.height + 6};
}

bool planner::overWells(int x, int y, int width, int height) const
{
    for (const numberSpot& n : numberSpots) {
        const meterWell w = wellFor(n, 0, 0);
        if (x < w.x + w.width && w.x < x + width && y < w.y + w.height && w.y < y + height)
            return true;
    }
    return false;
}

void planner::sprites(const jsonValue& rows, const packStyle& style)
{
    std::vector<const jsonValue*> made;
    std::vector<picture> shapes;
    for (const jsonValue& s : rows.items) {
        const long long flags = s["flags"].integer() & ~kEdgeBits;
        if (flags != 0x1 && flags != 0x10)
            continue; // the client makes no sprite of it
        made.push_back(&s);
        shapes.push_back(spriteShape(s, style));
    }
    // Each number display stands on the topmost picture under its origin
    // (the name plate aside): a panel of its own shows its caption, a
    // backdrop or other base (priority 0) takes a captioned well for it.
    std::vector<int> under(numberSpots.size(), -1);
    for (size_t n = 0; n < numberSpots.size(); ++n)
        for (size_t i = 0; i < made.size(); ++i) {
            const jsonValue& o = (*made[i])["origin"];
            const int x = int(o[2].integer()), y = int(o[3].integer());
            if (shapes[i].label.rfind("name:", 0) == 0 || shapes[i].kind == pictureKind::lamp || numberSpots[n].x < x ||
                numberSpots[n].y < y || numberSpots[n].x >= x + shapes[i].width ||
                numberSpots[n].y >= y + shapes[i].height)
                continue;
            if (under[n] < 0 || (*made[i])["priority"].integer() >= (*made[size_t(under[n])])["priority"].integer())
                under[n] = int(i);
        }
    // A panel holds its display when the digits, from 40 pixels left of the
    // display's right edge to that edge, stand on it. A display set across
    // several pictures (a row of trim tiles, each drawn over the last) takes
    // its well on each of them instead, each drawing the part it shows, so
    // that the well and its caption read as one wherever the tiles meet.
    std::vector<bool> across(numberSpots.size(), false);
    for (size_t n = 0; n < numberSpots.size(); ++n) {
        if (under[n] < 0 || (*made[size_t(under[n])])["priority"].integer() == 0)
            continue;
        const numberSpot& spot = numberSpots[n];
        const jsonValue& o = (*made[size_t(under[n])])["origin"];
        const int x = int(o[2].integer()), y = int(o[3].integer()), right = spot.x + spot.width,
                  middle = spot.y + spot.height / 2;
        const picture& panel = shapes[size_t(under[n])];
        across[n] = !(x <= right - 40 && right <= x + panel.width && y < middle && middle < y + panel.height);
    }
    auto crosses = [&](size_t n, size_t i) {
        const meterWell w = wellFor(numberSpots[n], 0, 0);
        constexpr int kCaptionRoom = 14; // the caption's band over the well
        const jsonValue& o = (*made[i])["origin"];
        const int x = int(o[2].integer()), y = int(o[3].integer());
        return shapes[i].label.rfind("name:", 0) != 0 && shapes[i].kind != pictureKind::lamp && x < w.x + w.width &&
               w.x < x + shapes[i].width && y < w.y + w.height && w.y - kCaptionRoom < y + shapes[i].height;
    };
    for (size_t i = 0; i < made.size(); ++i) {
        const jsonValue& s = *made[i];
        const int archive = int(s["suitcase"].integer()), entry = int(s["entry"].integer());
        const jsonValue& o = s["origin"];
        const int x = int(o[2].integer()), y = int(o[3].integer());
        const bool base = s["priority"].integer() == 0;
        picture p = shapes[i];
        const numberSpot* meter = nullptr;
        for (size_t n = 0; n < numberSpots.size(); ++n) {
            if (across[n]) {
                if (crosses(n, i))
                    p.wells.push_back(wellFor(numberSpots[n], x, y));
                continue;
            }
            if (under[n] != int(i))
                continue;
            if (base)
                p.wells.push_back(wellFor(numberSpots[n], x, y));
            else if (!meter)
                meter = &numberSpots[n];
        }
        if (p.label.rfind("name:", 0) == 0) {
            placePlate(o, p);
            picture face;
            face.kind = pictureKind::face;
            face.width = kFaceWidth;
            face.height = kFaceHeight;
            const machineFace f = faceOfMachine(*machineRow);
            face.label = f.title;
            face.motifs.assign(f.motifs.begin(), f.motifs.end());
            use(archive, entry + 1, face);
        } else if (p.kind == pictureKind::lamp)
            p.label = overReels(o, p.width, p.height) || overWells(x, y, p.width, p.height) ? "lamp:clear" : "lamp";
        else if (p.kind == pictureKind::sprite) {
            p.label = spriteLabel(archive, o, p.width, p.height, int(s["priority"].integer()), meter);
            if (style.payTables.count({archive, entry}))
                p.label = paysLabel(plan.payTables[id]);
            if (style.clearPictures.count({archive, entry}))
                p.label = "clear";
            if (p.label.rfind("name:", 0) == 0)
                placeStackedName(i, made, shapes, p);
        }
        use(archive, entry, p);
    }
}

void planner::findBonusButtons(const jsonValue& rows, const jsonValue& roles, long long count)
{
    bonusLabels.assign(rows.items.size(), "");
    long long bonus = 0;
    for (size_t i = 0; i < rows.items.size() && bonus < std::min(count, 5LL); ++i)
        if (roles[i].text == "none" && rows[i]["sprite"]["spriteId"].integer() > 0)
            bonusLabels[i] = "bonus:BONUS " + std::to_string(++bonus);
}

void planner::findKeepOut(const jsonValue& l, const jsonValue& roles, const packStyle& style)
{
    plateKeepOut.clear();
    auto box = [&](const jsonValue& sprite, int w, int h) {
        const jsonValue& o = sprite["origin"];
        plateKeepOut.push_back({int(o[2].integer()), int(o[3].integer()), w, h});
    };
    // Buttons without a role (nor a bonus's words) are never pressed: trim a
    // plate may lie over.
    for (size_t i = 0; i < l["buttons"].items.size(); ++i) {
        const jsonValue& b = l["buttons"].items[i];
        const int archive = int(b["sprite"]["suitcase"].integer());
        if (archive == 0 || (roles[i].text == "none" && bonusLabels[i].empty()))
            continue;
        auto size = style.buttonSizes.find(archive);
        const auto [w, h] = size != style.buttonSizes.end() ? size->second : style.buttonSize;
        if (roles[i].text == "menu") {
            // The strip's menu button keeps to the room left of the chat and
            // the panel, not to the machine: in a window wider than the art
            // it stands up to half the difference to either side of its slot.
            const jsonValue& o = b["sprite"]["origin"];
            plateKeepOut.push_back({int(o[2].integer()) - kMenuDrift, int(o[3].integer()), w + 2 * kMenuDrift, h});
        } else
            box(b["sprite"], w, h);
    }
    // Number displays without a role show nothing: a plate may lie under them.
    for (const numberSpot& n : numberSpots)
        plateKeepOut.push_back({n.x, n.y, n.width, n.height});
    for (const jsonValue& m : l["bars"].items)
        box(m["sprite"], int(m["layout"][1].integer()), int(m["layout"][4].integer()));
    for (const jsonValue& s : l["sprites"].items) {
        const long long flags = s["flags"].integer() & ~kEdgeBits;
        if ((flags == 0x1 || flags == 0x10) && s["priority"].integer() > kTitlePlatePriority &&
            s["suitcase"].integer() != 1) {
            const picture p = spriteShape(s, style);
            box(s, p.width, p.height);
        }
    }
}

// The plate keeps to the widest run of its width that nothing the layout
// sets over it (the navigation strip's menu button, a meter) covers.
void planner::placePlate(const jsonValue& origin, picture& p) const
{
    const int x = int(origin[2].integer()), y = int(origin[3].integer());
    std::vector<std::pair<int, int>> taken; // [from, to) within the plate
    for (const auto& [bx, by, bw, bh] : plateKeepOut)
        if (by < y + p.height && y < by + bh && bx < x + p.width && x < bx + bw)
            taken.emplace_back(std::max(bx - x, 0), std::min(bx + bw - x, p.width));
    std::sort(taken.begin(), taken.end());
    int from = 0, bestFrom = 0, bestWidth = 0;
    taken.emplace_back(p.width, p.width);
    for (const auto& [a, b] : taken) {
        if (a - from > bestWidth)
            bestFrom = from, bestWidth = a - from;
        from = std::max(from, b);
    }
    if (bestWidth == p.width)
        return;
    p.plateLeft = bestFrom;
    p.plateWidth = std::max(bestWidth, 1);
}

void planner::placeStackedName(size_t at, const std::vector<const jsonValue*>& made, const std::vector<picture>& shapes,
                               picture& p) const
{
    if (p.height <= 2 * p.width)
        return; // not stacked
    const jsonValue& origin = (*made[at])["origin"];
    const int x = int(origin[2].integer()), y = int(origin[3].integer());
    const long long priority = (*made[at])["priority"].integer();
    std::vector<std::array<int, 4>> over = plateKeepOut;
    for (size_t j = 0; j < made.size(); ++j) {
        const jsonValue& o = (*made[j])["origin"];
        const long long pj = (*made[j])["priority"].integer();
        if (j != at && shapes[j].kind != pictureKind::lamp && (pj > priority || (pj == priority && j > at)))
            over.push_back({int(o[2].integer()), int(o[3].integer()), shapes[j].width, shapes[j].height});
    }
    std::vector<std::pair<int, int>> taken; // [from, to) within the plate
    for (const auto& [bx, by, bw, bh] : over)
        if (by < y + p.height && y < by + bh && bx < x + p.width && x < bx + bw)
            taken.emplace_back(std::max(by - y, 0), std::min(by + bh - y, p.height));
    if (taken.empty())
        return;
    std::sort(taken.begin(), taken.end());
    taken.emplace_back(p.height, p.height);
    int from = 0, bestFrom = 0, bestHeight = 0;
    for (const auto& [a, b] : taken) {
        if (a - from > bestHeight)
            bestFrom = from, bestHeight = a - from;
        from = std::max(from, b);
    }
    p.nameTop = bestFrom;
    p.nameHeight = std::max(bestHeight, 1);
}

void planner::findReels(const jsonValue& rows)
{
    reelBoxes.clear();
    for (const jsonValue& r : rows.items) {
        const jsonValue &o = r["sprite"]["origin"], &w = r["window"];
        reelBoxes.push_back({int(o[2].integer()), int(o[3].integer()), int(w[2].integer()), int(w[3].integer()),
                             int(r["sprite"]["priority"].integer())});
    }
}

bool planner::overReels(const jsonValue& origin, int width, int height, int priority) const
{
    const int x = int(origin[2].integer()), y = int(origin[3].integer());
    for (const auto& [rx, ry, rw, rh, rp] : reelBoxes)
        if (x < rx + rw && rx < x + width && y < ry + rh && ry < y + height && (priority < 0 || priority > rp))
            return true;
    return false;
}

// The machine's title plate (a plain picture of its own archive) spans its
// reels, as high as the layout sizes it over them: at most 48 pixels, at
// most half the room above the reels less 8; the layout sets it that far
// above the reels that it keeps clear of a stop the window shows in part.
bool planner::titlePlateSize(const jsonValue& origin, int& width, int& height) const
{
    if (reelBoxes.empty())
        return false;
    int right = 0, top = kArtHeight;
    for (const auto& [rx, ry, rw, rh, rp] : reelBoxes)
        right = std::max(right, rx + rw), top = std::min(top, ry);
    const int x = int(origin[2].integer()), y = int(origin[3].integer());
    width = right - x;
    height = std::min({48, top / 2 - 8, top - y - 2});
    return width > 0 && height > 0;
}

// The captions the number displays of a role carry on their panel.
std::string numberCaption(const std::string& role)
{
    if (role == "credit")
        return "CREDITS";
    if (role == "bet")
        return "BET";
    if (role == "win")
        return "WINNER PAID";
    return "";
}

void planner::findNumbers(const jsonValue& rows, const jsonValue& roles)
{
    numberSpots.clear();
    for (size_t i = 0; i < rows.items.size(); ++i) {
        const jsonValue& n = rows.items[i];
        const jsonValue& o = n["sprite"]["origin"];
        const std::string caption = i < roles.items.size() ? numberCaption(roles.items[i].text) : "";
        if (!caption.empty())
            numberSpots.push_back({int(o[2].integer()), int(o[3].integer()), int(n["layout"][2].integer()),
                                   int(n["layout"][3].integer()), caption});
    }
}

// A picture of the machine's own archive is its name plate; one a number
// display stands on is that meter's captioned panel; one the layout sets
// over a reel window, above the reels, is left clear; one the reels stand
// on is plain backing (an ornament would peek between them); any other is
// trim.
// Labels are what the picture says, so that pictures shared by a pack's
// machines agree: no entry number is ever written on one.
std::string planner::spriteLabel(int archive, const jsonValue& origin, int width, int height, int priority,
                                 const numberSpot* meter) const
{
    if (archive == 1)
        return "name:" + title;
    // The caption goes where the digits leave room: their band is in the label.
    if (meter)
        return "meter:" + meter->caption + ":" + std::to_string(meter->y - int(origin[3].integer())) + ":" +
               std::to_string(digitHeight);
    return overReels(origin, width, height, priority) ? "clear" : overReels(origin, width, height) ? "backing" : "trim";
}

void planner::buttons(const jsonValue& rows, const jsonValue& roles, const packStyle& style)
{
    for (size_t i = 0; i < rows.items.size(); ++i) {
        const jsonValue& b = rows.items[i];
        const int archive = int(b["sprite"]["suitcase"].integer());
        if (archive == 0)
            continue;
        const int entries[3] = {int(b["sprite"]["entry"].integer()), int(b["pressedEntry"].integer()),
                                int(b["disabledEntry"].integer())};
        if (roles[i].type != jsonValue::kind::string || roles[i].text.empty()) {
            problem("button row " + std::to_string(i) + " (archive " + std::to_string(archive) + " entry " +
                    std::to_string(entries[0]) + ") has no role");
            continue;
        }
        picture p;
        p.kind = pictureKind::button;
        auto size = style.buttonSizes.find(archive);
        std::tie(p.width, p.height) = size != style.buttonSizes.end() ? size->second : style.buttonSize;
        p.label = bonusLabels[i].empty() ? roles[i].text : bonusLabels[i];
        for (int state = 0; state < 3; ++state) {
            p.state = state;
            use(archive, entries[state], p);
        }
    }
}

void planner::numbers(const jsonValue& rows, const packStyle& style)
{
    for (const jsonValue& n : rows.items) {
        const int archive = int(n["sprite"]["suitcase"].integer()), zero = int(n["sprite"]["entry"].integer());
        picture p;
        p.kind = pictureKind::digit;
        std::tie(p.width, p.height) = style.digitSize;
        for (int d = 0; d < 10; ++d) {
            p.label = std::string(1, char('0' + d));
            use(archive, zero + d, p);
        }
        // The extra characters: the character in the low byte, the entry in the high.
        for (const jsonValue& c : n["chars"].items) {
            const int word = int(c.integer()) & 0xFFFF;
            p.label = std::string(1, char(word & 0xFF));
            use(archive, word >> 8, p);
        }
    }
}

// The seven pictures of a meter (entry -1): three digit strips, three
// separators and the point. A strip holds the cells 0, 9, 8 ... 0 from the
// top, each the digit height; the digits' top row is that of the 9.
void planner::meters(const jsonValue& rows, const packStyle& style)
{
    for (const jsonValue& b : rows.items) {
        const int archive = int(b["sprite"]["suitcase"].integer());
        const jsonValue& l = b["layout"];
        const int h = int(l[4].integer()), top = int(l[7].integer());
        if (b["sprite"]["entry"].integer() != -1) {
            problem("meter row with a single picture (archive " + std::to_string(archive) + ")");
            continue;
        }
        picture p;
        p.kind = pictureKind::meterStrip;
        p.width = style.meterDigitWidth;
        p.height = top + 10 * h;
        p.cellHeight = h;
        p.cellTop = top;
        p.cellShown = h - kMeterHiddenRows;
        static const int strips[3] = {1, 2, 0}; // variants 0, 1, 2
        static const int marks[3] = {4, 5, 3};
        for (int v = 0; v < 3; ++v) {
            p.state = v;
            p.label = "strip";
            use(archive, strips[v], p);
        }
        picture m;
        m.kind = pictureKind::meterMark;
        m.width = 6;
        m.height = 6;
        for (int v = 0; v < 3; ++v) {
            m.label = ",";
            m.state = v;
            use(archive, marks[v], m);
        }
        m.label = ".";
        m.state = 0;
        use(archive, 6, m);
        // The panel the figure stands on: a dark well across the meter's
        // box for the digits' band, its caption above.
        picture panel;
        panel.kind = pictureKind::sprite;
        panel.width = int(l[1].integer());
        const int digitsTop = kMeterCaptionRoom + kMeterDigitsDown;
        panel.height = digitsTop + h + kMeterPanelMargin;
        panel.label = "meter:" + std::string(kJackpotCaption) + ":" + std::to_string(digitsTop) + ":" +
                      std::to_string(p.cellShown);
        use(archive, 7, panel);
    }
}

int symbolReach(const jsonValue& symbols, long long mask)
{
    for (const jsonValue& s : symbols.items)
        if (s["mask"].integer() == mask)
            return s["reach"].text == "up" ? 1 : s["reach"].text == "down" ? -1 : 0;
    return 0;
}

void planner::reels(const jsonValue& rows, const jsonValue& symbols)
{
    for (const jsonValue& r : rows.items) {
        const jsonValue& w = r["window"];
        picture bg;
        bg.kind = pictureKind::reel;
        bg.width = int(w[2].integer());
        bg.height = int(w[3].integer());
        bg.label = "reel";
        use(int(r["sprite"]["suitcase"].integer()), int(r["sprite"]["entry"].integer()), bg);
        for (const jsonValue& s : r["stops"].items) {
            const int height = int(s["height"][1].integer());
            if (height <= 0)
                continue; // takes no room, never drawn
            picture p;
            p.kind = pictureKind::symbol;
            p.width = int(w[2].integer());
            p.reach = symbolReach(symbols, s["mask"].integer());
            // A picture one pixel taller than its rows; a tall one spans three.
            p.height = (p.reach ? 3 * height : height) + 1;
            p.label = symbolMotif(*machineRow, uint32_t(s["mask"].integer()), pack);
            use(1, int(s["image"].integer()), p);
        }
    }
}

void planner::machine(const jsonValue& m)
{
    id = uint32_t(m["machineId"].integer());
    machineRow = &m;
    pack = m["pack"].text;
    code = m["code"].text;
    const jsonValue& l = m["SLOTS_MACHINEINFO"];
    if (pack.empty() || code.empty() || l.type != jsonValue::kind::object) {
        problem("no pack, code or layout in the dump");
        return;
    }
    const packStyle& style = styles(pack);
    title = m["title"].text.empty() ? code : m["title"].text;
    findNumbers(l["numbers"], m["numberRoles"]);
    findReels(l["reels"]);
    findBonusButtons(l["buttons"], m["buttonRoles"], m["bonusButtons"].integer());
    findKeepOut(l, m["buttonRoles"], style);
    std::tie(digitWidth, digitHeight) = style.digitSize;
    plan.payTables[id] = planPays(m, pack);
    sprites(l["sprites"], style);
    buttons(l["buttons"], m["buttonRoles"], style);
    numbers(l["numbers"], style);
    meters(l["bars"], style);
    reels(l["reels"], m["symbols"]);
}

bool styleLine(const std::vector<std::string>& w, packStyle& s)
{
    auto num = [&](size_t i) { return w[i] == "*" ? -1 : std::stoi(w[i]); };
    auto size = [&](size_t i) { return std::pair<int, int>(std::stoi(w[i]), std::stoi(w[i + 1])); };
    if (w[0] == "colour" && w.size() == 3)
        s.colours[w[1]] = uint32_t(std::stoul(w[2], nullptr, 16));
    else if (w[0] == "sprite" && w.size() == 5)
        s.spriteSizes[{num(1), num(2)}] = size(3);
    else if (w[0] == "button" && w.size() == 4 && w[1] == "*")
        s.buttonSize = size(2);
    else if (w[0] == "button" && w.size() == 4)
        s.buttonSizes[num(1)] = size(2);
    else if (w[0] == "sprite" && w.size() == 4 && w[1] == "*")
        s.spriteSize = size(2);
    else if (w[0] == "digit" && w.size() == 3)
        s.digitSize = size(1);
    else if (w[0] == "meter" && w.size() == 2)
        s.meterDigitWidth = std::stoi(w[1]);
    else if (w[0] == "lamps" && w.size() == 2)
        s.lampArchives.insert(num(1));
    else if (w[0] == "paytable" && w.size() == 3)
        s.payTables.insert({num(1), num(2)});
    else if (w[0] == "clear" && w.size() == 3)
        s.clearPictures.insert({num(1), num(2)});
    else
        return false;
    return true;
}

} // namespace

void mergeWells(std::vector<meterWell>& into, const std::vector<meterWell>& add)
{
    auto overlap = [](const meterWell& a, const meterWell& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (const meterWell& w : add) {
        auto same = std::find_if(into.begin(), into.end(),
                                 [&](const meterWell& e) { return e.caption == w.caption && overlap(e, w); });
        if (same != into.end()) {
            const int x0 = std::min(same->x, w.x), y0 = std::min(same->y, w.y);
            same->width = std::max(same->x + same->width, w.x + w.width) - x0;
            same->height = std::max(same->y + same->height, w.y + w.height) - y0;
            same->x = x0;
            same->y = y0;
        } else if (std::none_of(into.begin(), into.end(), [&](const meterWell& e) { return overlap(e, w); }))
            into.push_back(w);
    }
}

uint32_t packStyle::colour(const std::string& name) const
{
    auto it = colours.find(name);
    return it != colours.end() ? it->second : 0x808080;
}

bool readStyle(const std::string& path, packStyle& style, std::string& why)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = path + ": cannot be read";
        return false;
    }
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    // Lines end in LF, CR or CRLF.
    std::replace(text.begin(), text.end(), '\r', '\n');
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        ++n;
        if (size_t hash = line.find('#'); hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;)
            w.push_back(x);
        if (w.empty())
            continue;
        bool ok = false;
        try {
            ok = styleLine(w, style);
        } catch (const std::exception&) {
            ok = false;
        }
        if (!ok) {
            why = path + " line " + std::to_string(n) + ": cannot read \"" + line + "\"";
            return false;
        }
    }
    return true;
}

artPlan planMachineArt(const jsonValue& dump, const archiveNamer& names, const styleOf& styles,
                       const std::set<uint32_t>& only)
{
    planner p(names, styles);
    for (const jsonValue& m : dump.items) {
        if (m["listed"].type != jsonValue::kind::boolean || !m["listed"].flag)
            continue;
        if (!only.empty() && !only.count(uint32_t(m["machineId"].integer())))
            continue;
        p.machine(m);
    }
    if (only.empty())
        return std::move(p.plan);
    // A picture shared with machines outside the sample shows what it shows
    // in the whole catalogue (what all its machines agree on), so a sample
    // draws the sampled machines exactly as a full build does.
    artPlan whole = planMachineArt(dump, names, styles, {});
    for (auto& [path, file] : p.plan.files) {
        auto f = whole.files.find(path);
        if (f == whole.files.end())
            continue;
        for (auto& [entry, pic] : file.pictures)
            if (auto w = f->second.pictures.find(entry); w != f->second.pictures.end())
                pic = w->second;
    }
    return std::move(p.plan);
}

} // namespace machineart
