// Symbol motifs: a shape for each role and each pack motif, a word or
// numeral on it where that is what a player reads ("WILD", "BAR", "7"),
// drawn to fill the cell with a margin, in the pack's colours.
#include "machinesMotif.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace machineart {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Below this height a bar is drawn as a plate with its word on it (the
// rimmed bar with its word on black needs more rows to read).
constexpr double kSmallBar = 12;
// Below this height a wild's plate keeps thin rims and gives its word the room.
constexpr double kSmallWild = 40;

// The pictures of symbols with no role, in the order a pack hands them to
// bits: fruit first for the classic packs, gems and coins first for the rest.
const char* const kFruit[] = {"lemon",  "orange", "plum", "grapes", "melon",     "bell",
                              "clover", "gem",    "coin", "heart",  "horseshoe", "star"};
const char* const kTreasure[] = {"gem",       "coin",  "bell",   "heart", "clover", "star",
                                 "horseshoe", "lemon", "orange", "plum",  "grapes", "melon"};
constexpr int kPackMotifs = 12;
// The badge colours of a machine's feature triggers, far apart in hue.
constexpr uint32_t kBadgeColours[] = {0x8A2BC0, 0x1E8C5A, 0xD06018, 0x1F5FD0, 0xC0203A, 0x9A7A08};
constexpr int kBadges = int(std::size(kBadgeColours));
// A motif's other colours, in the order a machine's symbols take them:
// turned round the hue circle (degrees) in its own tone, then each turn
// (and none) darker, then lighter.
constexpr int kVariantHues[] = {120, 240, 60, 180, 300, 0};
constexpr int kHues = int(std::size(kVariantHues));
constexpr int kVariants = 3 * kHues - 1;

bool fruitPack(const std::string& pack)
{
    return pack == "wubrik1" || pack == "DRUVSlots";
}

int bitIndex(uint32_t mask)
{
    int i = 0;
    while (i < 31 && mask && !(mask & (1u << i)))
        ++i;
    return i;
}

struct box {
    double x, y, w, h;
    double cx() const { return x + w / 2; }
    double cy() const { return y + h / 2; }
};

bool inEllipse(double px, double py, double cx, double cy, double rx, double ry)
{
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

bool inPolygon(double px, double py, const std::vector<std::pair<double, double>>& pts)
{
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [xi, yi] = pts[i];
        const auto [xj, yj] = pts[j];
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
            in = !in;
    }
    return in;
}

bool inRoundRect(double px, double py, const box& b, double r)
{
    if (px < b.x || py < b.y || px > b.x + b.w || py > b.y + b.h)
        return false;
    const double cx = std::clamp(px, b.x + r, b.x + b.w - r), cy = std::clamp(py, b.y + r, b.y + b.h - r);
    return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r;
}

void ellipse(canvas& c, double cx, double cy, double rx, double ry, uint32_t colour)
{
    coverShape(
        c, cx - rx, cy - ry, 2 * rx, 2 * ry, [=](double px, double py) { return inEllipse(px, py, cx, cy, rx, ry); },
        colour);
}

void polygon(canvas& c, const std::vector<std::pair<double, double>>& pts, uint32_t colour)
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (auto [x, y] : pts)
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    coverShape(
        c, x0, y0, x1 - x0, y1 - y0, [&](double px, double py) { return inPolygon(px, py, pts); }, colour);
}

void roundRect(canvas& c, const box& b, double r, uint32_t colour)
{
    coverShape(
        c, b.x, b.y, b.w, b.h, [=](double px, double py) { return inRoundRect(px, py, b, r); }, colour);
}

std::vector<std::pair<double, double>> star(double cx, double cy, double outer, double inner, int points)
{
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 2 * points; ++i) {
        const double r = i % 2 ? inner : outer, a = -kPi / 2 + i * kPi / points;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return pts;
}

// A shape with a darker rim: drawn once grown by the rim, then itself.
uint32_t darker(uint32_t c)
{
    return blendColour(c, 0x000000, 2, 5);
}
uint32_t lighter(uint32_t c)
{
    return blendColour(c, 0xFFFFFF, 2, 5);
}

void outlinedText(canvas& c, const std::string& t, const box& b, uint32_t ink, uint32_t rim)
{
    smoothText(c, t, b.x, b.y, b.w, b.h, ink, rim);
}

// A white word across a badge. Where the box leaves its letters under one
// and a quarter pixels a dot (a pay page's picture) shaded letters no longer
// read: they are drawn one whole pixel a dot, on whole pixels, centred.
void badgeWord(canvas& c, const std::string& word, const box& b, uint32_t rim)
{
    const double cols = double(word.size()) * 6 - 1;
    if (std::min(b.w / cols, b.h / 7) >= 1.25) {
        outlinedText(c, word, b, 0xFFFFFF, rim);
        return;
    }
    outlinedText(c, word, {std::round(b.cx() - cols / 2), std::round(b.cy() - 3.5), cols, 7}, 0xFFFFFF, rim);
}

void drawWild(canvas& c, const box& b, int times, const packStyle& s)
{
    const uint32_t gold = styleColour(s, "frame"), deep = styleColour(s, "backdrop");
    // A small plate (a pay page's) keeps thin rims, or its word has no room.
    const bool small = b.h < kSmallWild;
    const double rim = small ? 1 : 2, well = small ? 3 : 5, in = small ? 4 : 8;
    roundRect(c, b, b.h / 6, darker(gold));
    roundRect(c, {b.x + rim, b.y + rim, b.w - 2 * rim, b.h - 2 * rim}, b.h / 6, gold);
    roundRect(c, {b.x + well, b.y + well, b.w - 2 * well, b.h - 2 * well}, b.h / 8, deep);
    if (small && times > 1) {
        badgeWord(c, "WILD", {b.x, b.cy() - 8, b.w, 7}, 0x000000);
        outlinedText(c, std::to_string(times) + "X", {std::round(b.cx() - 5.5), std::round(b.cy() + 1), 11, 7}, gold,
                     0x000000);
    } else if (times > 1) {
        outlinedText(c, "WILD", {b.x + in, b.y + in - 1, b.w - 2 * in, (b.h - 2 * in + 2) * 0.5}, 0xFFFFFF, 0x000000);
        outlinedText(c, std::to_string(times) + "X", {b.x + in, b.cy(), b.w - 2 * in, (b.h - 2 * in + 2) * 0.45}, gold,
                     0x000000);
    } else if (small)
        badgeWord(c, "WILD", {b.x + in, b.y + in, b.w - 2 * in, b.h - 2 * in}, 0x000000);
    else
        outlinedText(c, "WILD", {b.x + in, b.y + in, b.w - 2 * in, b.h - 2 * in}, 0xFFFFFF, 0x000000);
}

void drawScatter(canvas& c, const box& b, const packStyle& s)
{
    const uint32_t lamp = styleColour(s, "lamp");
    const double r = std::min(b.w, b.h) / 2;
    polygon(c, star(b.cx(), b.cy(), r, r * 0.5, 8), darker(lamp));
    polygon(c, star(b.cx(), b.cy(), r - 2, r * 0.5 - 2, 8), lamp);
    badgeWord(c, "SCATTER", {b.x, b.cy() - b.h * 0.14, b.w, b.h * 0.28}, darker(darker(lamp)));
}

// A feature's trigger: a gem-cut badge, one colour per trigger of a machine.
void drawBonus(canvas& c, const box& b, int kind)
{
    const uint32_t fill = kBadgeColours[std::clamp(kind, 1, kBadges) - 1];
    const double r = std::min(b.w, b.h) / 2;
    std::vector<std::pair<double, double>> cut;
    for (int i = 0; i < 8; ++i) {
        const double a = kPi / 8 + i * kPi / 4;
        cut.emplace_back(b.cx() + r * std::cos(a), b.cy() + r * std::sin(a));
    }
    polygon(c, cut, darker(fill));
    for (auto& [x, y] : cut)
        x = b.cx() + (x - b.cx()) * 0.9, y = b.cy() + (y - b.cy()) * 0.9;
    polygon(c, cut, fill);
    ellipse(c, b.cx() - r * 0.3, b.cy() - r * 0.35, r * 0.3, r * 0.18, lighter(fill));
    badgeWord(c, "BONUS", {b.cx() - r * 0.8, b.cy() - r * 0.22, r * 1.6, r * 0.44}, 0x000000);
}

void drawBars(canvas& c, const box& b, int bars)
{
    bars = std::clamp(bars, 1, 3);
    const double gap = b.h * 0.06, h = std::min((b.h - gap * (bars - 1)) / bars, b.h * 0.42);
    const double top = b.cy() - (h * bars + gap * (bars - 1)) / 2;
    for (int i = 0; i < bars; ++i) {
        const box bar{b.x, top + i * (h + gap), b.w, h};
        if (h < kSmallBar) {
            // Too low for a rim in a rim: a white plate in a black rim, its
            // word black across it, so one, two and three bars read apart
            // on a pay page as on the reels.
            const double rim = std::max(1.0, h / 8);
            roundRect(c, bar, h / 4, 0x101010);
            roundRect(c, {bar.x + rim, bar.y + rim, bar.w - 2 * rim, bar.h - 2 * rim}, h / 5, 0xF0F0F0);
            smoothText(c, "BAR", bar.x + bar.w * 0.18, bar.y + bar.h * 0.18, bar.w * 0.64, bar.h * 0.64, 0x101010);
            continue;
        }
        roundRect(c, bar, h / 5, 0x101010);
        roundRect(c, {bar.x + 2, bar.y + 2, bar.w - 4, bar.h - 4}, h / 6, 0xF0F0F0);
        roundRect(c, {bar.x + 4, bar.y + 4, bar.w - 8, bar.h - 8}, h / 7, 0x181818);
        smoothText(c, "BAR", bar.x + bar.w * 0.15, bar.y + bar.h * 0.2, bar.w * 0.7, bar.h * 0.6, 0xFFFFFF);
    }
}

void drawNumeral(canvas& c, const box& b, const std::string& n, uint32_t ink)
{
    const double w = std::min(b.w, b.h * 0.8);
    outlinedText(c, n, {b.cx() - w / 2, b.y, w, b.h}, ink, darker(darker(ink)));
}

void drawCrown(canvas& c, const box& b, const packStyle& s)
{
    const uint32_t gold = styleColour(s, "frame");
    const double l = b.x, r = b.x + b.w, t = b.y + b.h * 0.15, m = b.y + b.h * 0.45, bot = b.y + b.h * 0.85;
    std::vector<std::pair<double, double>> pts = {{l, t + b.h * 0.1},   {l + b.w * 0.25, m}, {b.cx(), t},
                                                  {r - b.w * 0.25, m},  {r, t + b.h * 0.1},  {r - b.w * 0.08, bot},
                                                  {l + b.w * 0.08, bot}};
    polygon(c, pts, darker(gold));
    for (auto& p : pts)
        p.first += (b.cx() - p.first) * 0.06, p.second += (b.cy() - p.second) * 0.06;
    polygon(c, pts, gold);
    const double jr = b.h * 0.06;
    ellipse(c, l + b.w * 0.02 + jr, t + b.h * 0.1 - jr, jr, jr, 0xD02030);
    ellipse(c, b.cx(), t - jr, jr, jr, 0x2050D0);
    ellipse(c, r - b.w * 0.02 - jr, t + b.h * 0.1 - jr, jr, jr, 0x20A040);
}

void drawCherry(canvas& c, const box& b)
{
    const double r = std::min(b.w, b.h) * 0.22;
    const double lx = b.cx() - r * 1.1, rx = b.cx() + r * 1.1, y = b.y + b.h - r - 2;
    for (double sx : {lx, rx})
        polygon(c, {{sx - 1.5, y - r * 0.5}, {sx + 1.5, y - r * 0.5}, {b.cx() + 2, b.y + 3}, {b.cx() - 1, b.y + 3}},
                0x307020);
    for (double sx : {lx, rx}) {
        ellipse(c, sx, y, r, r, 0x801018);
        ellipse(c, sx - 1, y - 1, r - 2, r - 2, 0xD02030);
        ellipse(c, sx - r * 0.35, y - r * 0.35, r * 0.25, r * 0.2, 0xF8A0A0);
    }
    polygon(c, {{b.cx(), b.y + 4}, {b.cx() + b.w * 0.3, b.y}, {b.cx() + b.w * 0.22, b.y + b.h * 0.14}}, 0x40A030);
}

// The fruit and treasure motifs: a shape and a shine.
void drawPackMotif(canvas& c, const box& b, const std::string& m)
{
    const double r = std::min(b.w, b.h) / 2;
    struct fruitLook {
        double rx, ry;
        uint32_t colour;
    };
    static const std::map<std::string, fruitLook> round = {
        {"lemon", {1.0, 0.72, 0xF0D030}}, {"orange", {0.9, 0.9, 0xF08020}}, {"plum", {0.78, 0.95, 0x7030A0}},
        {"melon", {1.0, 0.8, 0x40A040}},  {"coin", {0.95, 0.95, 0xE0B030}},
    };
    if (auto it = round.find(m); it != round.end()) {
        const fruitLook& f = it->second;
        ellipse(c, b.cx(), b.cy(), r * f.rx, r * f.ry, darker(f.colour));
        ellipse(c, b.cx(), b.cy(), r * f.rx - 2, r * f.ry - 2, f.colour);
        if (m == "melon")
            for (int i = -2; i <= 2; ++i)
                ellipse(c, b.cx() + i * r * 0.32, b.cy(), r * 0.06, r * 0.7, darker(f.colour));
        if (m == "coin") {
            ellipse(c, b.cx(), b.cy(), r * 0.72, r * 0.72, darker(f.colour));
            ellipse(c, b.cx(), b.cy(), r * 0.68, r * 0.68, f.colour);
            smoothText(c, "$", b.cx() - r * 0.35, b.cy() - r * 0.5, r * 0.7, r, darker(darker(f.colour)));
        }
        ellipse(c, b.cx() - r * f.rx * 0.4, b.cy() - r * f.ry * 0.4, r * 0.18, r * 0.12, lighter(lighter(f.colour)));
        return;
    }
    if (m == "grapes") {
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4 - row; ++k) {
                const double gx = b.cx() + (k - (3 - row) / 2.0) * r * 0.45, gy = b.y + r * 0.4 + row * r * 0.42;
                ellipse(c, gx, gy, r * 0.24, r * 0.24, 0x401060);
                ellipse(c, gx - 1, gy - 1, r * 0.2, r * 0.2, 0x8040B0);
            }
    } else if (m == "bell") {
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i <= 20; ++i) {
            const double a = kPi * i / 20;
            pts.emplace_back(b.cx() - r * 0.55 * std::cos(a), b.y + r * 0.9 - r * 0.75 * std::sin(a));
        }
        pts.emplace_back(b.cx() + r * 0.9, b.y + r * 1.7);
        pts.emplace_back(b.cx() - r * 0.9, b.y + r * 1.7);
        std::rotate(pts.begin(), pts.end() - 2, pts.end());
        polygon(c, pts, 0xA07010);
        for (auto& p : pts)
            p.first += (b.cx() - p.first) * 0.08, p.second += (b.cy() - p.second) * 0.08;
        polygon(c, pts, 0xF0C030);
        ellipse(c, b.cx(), b.y + r * 1.8, r * 0.2, r * 0.16, 0xA07010);
    } else if (m == "gem") {
        const std::vector<std::pair<double, double>> pts = {{b.cx() - r * 0.6, b.y + r * 0.2},
                                                            {b.cx() + r * 0.6, b.y + r * 0.2},
                                                            {b.cx() + r, b.y + r * 0.7},
                                                            {b.cx(), b.y + r * 1.9},
                                                            {b.cx() - r, b.y + r * 0.7}};
        polygon(c, pts, 0x1040A0);
        polygon(c,
                {{b.cx() - r * 0.55, b.y + r * 0.28},
                 {b.cx() + r * 0.55, b.y + r * 0.28},
                 {b.cx() + r * 0.85, b.y + r * 0.7},
                 {b.cx(), b.y + r * 1.75},
                 {b.cx() - r * 0.85, b.y + r * 0.7}},
                0x30A0F0);
        polygon(c, {{b.cx() - r * 0.5, b.y + r * 0.3}, {b.cx(), b.y + r * 0.3}, {b.cx() - r * 0.3, b.y + r * 0.7}},
                0xC0F0FF);
    } else if (m == "heart") {
        coverShape(
            c, b.x, b.y, b.w, b.h,
            [&](double px, double py) {
                const double x = (px - b.cx()) / r * 1.2, y = -(py - b.cy()) / r * 1.2 + 0.2;
                const double q = x * x + y * y - 1;
                return q * q * q - x * x * y * y * y <= 0;
            },
            0xD02040);
    } else if (m == "clover") {
        for (int i = 0; i < 4; ++i) {
            const double a = kPi / 4 + i * kPi / 2;
            ellipse(c, b.cx() + std::cos(a) * r * 0.4, b.cy() + std::sin(a) * r * 0.4, r * 0.38, r * 0.38, 0x208030);
        }
        ellipse(c, b.cx(), b.cy(), r * 0.15, r * 0.15, 0x60C050);
    } else if (m == "horseshoe") {
        coverShape(
            c, b.x, b.y, b.w, b.h,
            [&](double px, double py) {
                const double dx = px - b.cx(), dy = py - b.cy() + r * 0.1, d = std::sqrt(dx * dx + dy * dy);
                return d <= r * 0.85 && d >= r * 0.5 && !(dy > r * 0.25 && std::abs(dx) < r * 0.5);
            },
            0x8090A0);
    } else { // star
        polygon(c, star(b.cx(), b.cy(), r, r * 0.45, 5), 0xB08010);
        polygon(c, star(b.cx(), b.cy(), r - 2, r * 0.45 - 1, 5), 0xF0D040);
    }
}

double hueOf(double r, double g, double b, double mx, double d)
{
    if (d <= 0)
        return 0;
    const double h = mx == r ? std::fmod((g - b) / d, 6.0) : mx == g ? (b - r) / d + 2 : (r - g) / d + 4;
    return h < 0 ? h + 6 : h;
}

uint32_t fromHsl(double h, double sat, double light)
{
    const double ch = (1 - std::abs(2 * light - 1)) * sat, x = ch * (1 - std::abs(std::fmod(h, 2.0) - 1));
    const double m = light - ch / 2;
    double r = 0, g = 0, b = 0;
    const int k = int(h) % 6;
    if (k == 0)
        r = ch, g = x;
    else if (k == 1)
        r = x, g = ch;
    else if (k == 2)
        g = ch, b = x;
    else if (k == 3)
        g = x, b = ch;
    else if (k == 4)
        r = x, b = ch;
    else
        r = ch, b = x;
    auto byte = [](double v) { return uint32_t(std::clamp(std::lround(v * 255), 0L, 255L)); };
    return byte(r + m) << 16 | byte(g + m) << 8 | byte(b + m);
}

// A motif in another colour: every pixel but the reel's turned round the
// hue circle by the variant's turn; greys (bars, words, a blank's plate),
// which have no hue to turn, take that hue at their own lightness.
void recolour(canvas& c, uint32_t reel, int variant)
{
    const int v = std::clamp(variant, 1, kVariants) - 1 + (variant > kHues - 1 ? 1 : 0);
    const double turn = kVariantHues[v % kHues] / 60.0;
    const int tone = v / kHues; // 0 its own, 1 darker, 2 lighter
    for (uint32_t& p : c.px) {
        if (p == reel || p == kClear)
            continue;
        const double r = ((p >> 16) & 0xFF) / 255.0, g = ((p >> 8) & 0xFF) / 255.0, b = (p & 0xFF) / 255.0;
        const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn, light = (mx + mn) / 2;
        if (light < 0.12)
            continue; // black rims and ink stay black
        const double sat = d <= 0 ? 0 : d / (1 - std::abs(2 * light - 1));
        const bool grey = sat < 0.15;
        const double h = std::fmod((grey ? 0 : hueOf(r, g, b, mx, d)) + turn, 6.0);
        const double own = grey ? std::min(light, 0.7) : light;
        p = fromHsl(h, grey ? 0.6 : sat, tone == 1 ? own * 0.55 : tone == 2 ? own + (1 - own) * 0.5 : own);
    }
}

} // namespace

std::string symbolMotif(const jsonValue& machine, uint32_t mask, const std::string& pack)
{
    // The picture each mask's stops show on the strips (the first found).
    std::map<long long, long long> imageOf;
    for (const jsonValue& r : machine["SLOTS_MACHINEINFO"]["reels"].items)
        for (const jsonValue& s : r["stops"].items)
            if (s["image"].integer() >= 0)
                imageOf.emplace(s["mask"].integer(), s["image"].integer());
    std::map<long long, std::string> byImage;
    std::set<std::string> taken;
    const char* const* set = fruitPack(pack) ? kFruit : kTreasure;
    for (const jsonValue& s : machine["symbols"].items) {
        const uint32_t m = uint32_t(s["mask"].integer());
        const auto image = imageOf.find(m);
        if (image != imageOf.end())
            if (const auto shown = byImage.find(image->second); shown != byImage.end()) {
                if (m == mask)
                    return shown->second;
                continue;
            }
        const std::string& role = s["role"].text;
        const std::string base = motifOf(role, int(s["times"].integer()), int(s["bars"].integer()), m, pack);
        std::string motif = base;
        if (role == "bonus")
            for (int k = 0; k < kBadges && taken.count(motif); ++k)
                motif = "bonus:" + std::to_string((std::atoi(base.c_str() + 6) - 1 + k) % kBadges + 1);
        else if (base == set[bitIndex(m) % kPackMotifs])
            for (int k = 0; k < kPackMotifs && taken.count(motif); ++k)
                motif = set[(bitIndex(m) + k) % kPackMotifs];
        for (int v = 1; v <= kVariants && taken.count(motif); ++v)
            motif = base + "~" + std::to_string(v);
        taken.insert(motif);
        if (image != imageOf.end())
            byImage.emplace(image->second, motif);
        if (m == mask)
            return motif;
    }
    return motifOf("symbol", 0, 0, mask, pack);
}

std::string motifOf(const std::string& role, int times, int bars, uint32_t mask, const std::string& pack)
{
    if (role == "wild")
        return times > 1 ? "wild:" + std::to_string(times) : "wild";
    if (role == "bar")
        return "bar:" + std::to_string(std::clamp(bars, 1, 3));
    if (role == "scatter" || role == "seven" || role == "nine" || role == "cherry" || role == "blank")
        return role;
    if (role == "top")
        return "crown";
    if (role == "bonus")
        return "bonus:" + std::to_string(bitIndex(mask) % 3 + 1);
    const char* const* set = fruitPack(pack) ? kFruit : kTreasure;
    return set[bitIndex(mask) % kPackMotifs];
}

bool isMotif(const std::string& key)
{
    if (const size_t tilde = key.find('~'); tilde != std::string::npos) {
        const std::string v = key.substr(tilde + 1);
        return !v.empty() && v.size() <= 2 &&
               std::all_of(v.begin(), v.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) &&
               std::atoi(v.c_str()) >= 1 && std::atoi(v.c_str()) <= kVariants && isMotif(key.substr(0, tilde));
    }
    static const char* const fixed[] = {"wild",    "scatter", "bar:1",   "bar:2",  "bar:3",   "seven",
                                        "nine",    "crown",   "cherry",  "blank",  "bonus:1", "bonus:2",
                                        "bonus:3", "bonus:4", "bonus:5", "bonus:6"};
    if (key.rfind("wild:", 0) == 0 && key.size() > 5)
        return true;
    for (const char* f : fixed)
        if (key == f)
            return true;
    for (const char* f : kFruit)
        if (key == f)
            return true;
    return false;
}

void coverShape(canvas& c, double x, double y, double w, double h, const std::function<bool(double, double)>& inside,
                uint32_t colour)
{
    const int x0 = std::max(0, int(std::floor(x))), y0 = std::max(0, int(std::floor(y)));
    const int x1 = std::min(c.width, int(std::ceil(x + w)) + 1), y1 = std::min(c.height, int(std::ceil(y + h)) + 1);
    for (int py = y0; py < y1; ++py)
        for (int px = x0; px < x1; ++px) {
            // Four corner samples that agree settle the pixel; only edges take all sixteen.
            const bool a = inside(px + 0.125, py + 0.125), b = inside(px + 0.875, py + 0.125),
                       d = inside(px + 0.125, py + 0.875), e = inside(px + 0.875, py + 0.875);
            int n = 0;
            if (a == b && a == d && a == e)
                n = a ? 16 : 0;
            else
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        n += inside(px + (sx + 0.5) / 4, py + (sy + 0.5) / 4) ? 1 : 0;
            uint32_t& dst = c.px[size_t(py) * size_t(c.width) + size_t(px)];
            if (n == 16 || (dst == kClear && n >= 8))
                dst = colour;
            else if (n && dst != kClear)
                dst = blendColour(dst, colour, n, 16);
        }
}

double smoothTextScale(const std::string& s, double w, double h)
{
    // Letters keep their shape: the narrower of the two scales wins.
    return s.empty() ? 0 : std::min(w / (double(s.size()) * 6 - 1), h / 7);
}

void smoothText(canvas& c, const std::string& s, double x, double y, double w, double h, uint32_t colour,
                std::optional<uint32_t> rim)
{
    if (s.empty() || w <= 0 || h <= 0)
        return;
    const double cols = double(s.size()) * 6 - 1;
    const double scale = smoothTextScale(s, w, h);
    const double tx = x + (w - cols * scale) / 2, ty = y + (h - 7 * scale) / 2;
    // Each letter's rows looked up once: the test below runs 16 times a pixel.
    std::vector<const uint8_t*> rows(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        rows[i] = glyphRows(s[i]);
    auto ink = [&](double px, double py) {
        const int gx = int(std::floor((px - tx) / scale)), gy = int(std::floor((py - ty) / scale));
        if (px < tx || py < ty || gy >= 7 || gx >= int(cols))
            return false;
        const int letter = gx / 6, col = gx % 6;
        return col < 5 && (rows[size_t(letter)][gy] & (0x10 >> col)) != 0;
    };
    if (rim) {
        // The rim: the letters grown by a fraction of a stroke on every side.
        const double d = std::max(1.0, scale * 0.45);
        coverShape(
            c, tx - d, ty - d, cols * scale + 2 * d, 7 * scale + 2 * d,
            [&](double px, double py) {
                return ink(px, py) || ink(px - d, py) || ink(px + d, py) || ink(px, py - d) || ink(px, py + d) ||
                       ink(px - d, py - d) || ink(px + d, py + d) || ink(px - d, py + d) || ink(px + d, py - d);
            },
            *rim);
    }
    coverShape(c, tx, ty, cols * scale, 7 * scale, ink, colour);
}

namespace {

// A panel shaded from `top` to `bottom` in a gold ring with rivets.
void trimFrame(canvas& c, const packStyle& s, uint32_t top, uint32_t bottom)
{
    const uint32_t gold = styleColour(s, "frame");
    for (int y = 0; y < c.height; ++y)
        c.fill(0, y, c.width, 1, blendColour(top, bottom, y, std::max(c.height - 1, 1)));
    const double r = std::min({6.0, c.width / 4.0, c.height / 4.0});
    coverShape(
        c, 0, 0, c.width, c.height,
        [&](double px, double py) {
            const box outer{0, 0, double(c.width), double(c.height)}, inner{3, 3, c.width - 6.0, c.height - 6.0};
            return inRoundRect(px, py, outer, r) && !inRoundRect(px, py, inner, std::max(r - 2, 1.0));
        },
        gold);
    if (c.width >= 24 && c.height >= 24)
        for (double x : {7.0, c.width - 7.0})
            for (double y : {7.0, c.height - 7.0}) {
                ellipse(c, x, y, 2.2, 2.2, darker(gold));
                ellipse(c, x - 0.4, y - 0.4, 1.6, 1.6, lighter(gold));
            }
}

void trimFrame(canvas& c, const packStyle& s)
{
    const uint32_t panel = styleColour(s, "panel");
    trimFrame(c, s, lighter(panel), darker(panel));
}

// Letters stacked top to bottom, each as large as the width lets it.
void stackedText(canvas& c, const std::string& t, const box& b, uint32_t ink, uint32_t rim)
{
    std::string letters;
    for (char ch : t)
        if (ch != ' ' || (!letters.empty() && letters.back() != ' '))
            letters += ch;
    if (letters.empty())
        return;
    const double step = std::min(b.h / double(letters.size()), b.w * 1.4);
    const double top = b.cy() - step * double(letters.size()) / 2;
    for (size_t i = 0; i < letters.size(); ++i)
        outlinedText(c, std::string(1, letters[i]), {b.x, top + double(i) * step, b.w, step * 0.9}, ink, rim);
}

} // namespace

double contrastRatio(uint32_t a, uint32_t b)
{
    auto luminance = [](uint32_t c) {
        double sum = 0;
        const double weights[3] = {0.0722, 0.7152, 0.2126}; // blue, green, red
        for (int i = 0; i < 3; ++i) {
            const double v = double((c >> (8 * i)) & 0xFF) / 255.0;
            sum += weights[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

plateColours namePlateColours(const packStyle& s)
{
    const uint32_t panel = styleColour(s, "panel");
    plateColours p{panel, darker(panel), 0};
    auto worst = [&](uint32_t ink) { return std::min(contrastRatio(ink, p.top), contrastRatio(ink, p.bottom)); };
    double best = -1;
    for (uint32_t ink : {styleColour(s, "title"), styleColour(s, "panelText"), 0xFFFFFFu, 0x000000u}) {
        if (worst(ink) >= 4.5) {
            p.ink = ink;
            return p;
        }
        if (worst(ink) > best)
            best = worst(ink), p.ink = ink;
    }
    return p;
}

void drawWells(canvas& c, const std::vector<meterWell>& wells, const packStyle& s)
{
    constexpr double kCaption = 12;
    for (const meterWell& w : wells) {
        const box b{double(w.x), double(w.y), double(w.width), double(w.height)};
        roundRect(c, {b.x - 1, b.y - 1, b.w + 2, b.h + 2}, 4, styleColour(s, "frame"));
        roundRect(c, b, 3, styleColour(s, "digitBack"));
        const double above = b.y - kCaption - 2;
        smoothText(c, w.caption, b.x, above >= 0 ? above : b.y + b.h + 2, b.w, kCaption, styleColour(s, "title"),
                   0x000000);
    }
}

void drawNamePlate(canvas& c, const std::string& name, const packStyle& s, int top, int height)
{
    // A darker face than trim's, so that the name reads on all of it.
    const plateColours face = namePlateColours(s);
    trimFrame(c, s, face.top, face.bottom);
    const box b{4, 4, c.width - 8.0, c.height - 8.0};
    if (c.height > c.width * 2) {
        // Past the corner rivets when the name has the whole plate; where
        // its room gives each letter less than kLeastStackStep, the name
        // loses words from its end ("ZOBBLE KINS - 2 COIN" -> "ZOBBLE KINS").
        const double from = std::max(top, 4), to = std::min(top + height, c.height - 4);
        std::string shown = name;
        auto letters = [](const std::string& t) {
            return std::count_if(t.begin(), t.end(), [](char ch) { return ch != ' '; });
        };
        for (size_t space = shown.rfind(' ');
             space != std::string::npos && (to - from) / double(letters(shown)) < kLeastStackStep;
             space = shown.rfind(' ')) {
            shown.resize(space);
            while (!shown.empty() && (shown.back() == ' ' || shown.back() == '-'))
                shown.pop_back();
        }
        stackedText(c, shown, {b.x, from, b.w, to - from}, face.ink, 0x000000);
    } else
        outlinedText(c, name, {b.x + 4, b.y + 2, b.w - 8, std::min(b.h - 4, b.w / 6)}, face.ink, 0x000000);
}

void drawPlate(canvas& c, const std::string& label, const packStyle& s)
{
    const uint32_t title = styleColour(s, "title");
    if (label.rfind("name:", 0) == 0) {
        drawNamePlate(c, label.substr(5), s, 0, c.height);
        return;
    }
    trimFrame(c, s);
    if (label.rfind("meter:", 0) == 0) {
        // "meter:CAPTION:TOP:HEIGHT": the digits' band; the caption takes the
        // larger room above or below it, the band a dark well.
        std::string caption = label.substr(6);
        int top = 0, height = 0;
        if (size_t b = caption.rfind(':'); b != std::string::npos) {
            height = std::atoi(caption.c_str() + b + 1);
            caption.resize(b);
            if (size_t a = caption.rfind(':'); a != std::string::npos) {
                top = std::atoi(caption.c_str() + a + 1);
                caption.resize(a);
            }
        }
        // The caption keeps two pixels clear of the frame (three wide) and of
        // the well (which reaches two rows past the band).
        constexpr double kClearOfFrame = 3 + 2;
        const double wellTop = top - 2.0, wellBottom = top + height + 2.0;
        const double below = c.height - kClearOfFrame - (wellBottom + 1), above = wellTop - 1 - kClearOfFrame;
        roundRect(c, {4, top - 2.0, c.width - 8.0, height + 4.0}, 3, styleColour(s, "digitBack"));
        // Captions of one size on every panel, whatever its room, between the
        // corner rivets; where the whole caption would come out smaller than
        // a readable size, it loses words from the front ("JACKPOT").
        constexpr double kMostCaption = 14;
        const double size = std::min({std::max(above, below), c.height * 0.4, kMostCaption});
        const double from = kCaptionInset, room = c.width - 2.0 * kCaptionInset;
        for (size_t space = caption.find(' ');
             space != std::string::npos && smoothTextScale(caption, room, size) < kLeastCaptionScale;
             space = caption.find(' '))
            caption.erase(0, space + 1);
        smoothText(c, caption, from, above >= below ? kClearOfFrame : wellBottom + 1, room, size, title);
    }
}

// A trim tile large enough to read as an empty slot carries an ornament: a
// fine inner line and a studded lozenge at its centre. A ground the size of
// the machine stays plain (its parts stand on it).
static bool trimOrnamented(int width, int height)
{
    return std::min(width, height) >= 40 && std::max(width, height) <= 200;
}

void drawTrimOrnament(canvas& c, const packStyle& s)
{
    if (!trimOrnamented(c.width, c.height))
        return;
    const uint32_t gold = styleColour(s, "frame"), panel = styleColour(s, "panel");
    const double r = std::min({6.0, c.width / 4.0, c.height / 4.0});
    coverShape(
        c, 0, 0, c.width, c.height,
        [&](double px, double py) {
            const box outer{9, 9, c.width - 18.0, c.height - 18.0}, inner{10, 10, c.width - 20.0, c.height - 20.0};
            return inRoundRect(px, py, outer, r) && !inRoundRect(px, py, inner, std::max(r - 1, 1.0));
        },
        darker(gold));
    const double cx = c.width / 2.0, cy = c.height / 2.0;
    const double rx = c.width * 0.22, ry = c.height * 0.22;
    auto lozenge = [&](double ax, double ay, uint32_t colour) {
        coverShape(
            c, cx - ax, cy - ay, 2 * ax, 2 * ay,
            [=](double px, double py) { return std::abs(px - cx) / ax + std::abs(py - cy) / ay <= 1.0; }, colour);
    };
    lozenge(rx, ry, gold);
    lozenge(rx - 2.5, ry - 2.5, darker(panel));
    lozenge(rx * 0.45, ry * 0.45, lighter(gold));
    for (double dx : {-1.0, 1.0}) {
        ellipse(c, cx + dx * (rx + 6), cy, 2.2, 2.2, darker(gold));
        ellipse(c, cx - 0.4 + dx * (rx + 6), cy - 0.4, 1.6, 1.6, lighter(gold));
    }
}

void drawLamp(canvas& c, const packStyle& s)
{
    const uint32_t lamp = styleColour(s, "lamp");
    const double rx = c.width / 2.0 - 1, ry = c.height / 2.0 - 1;
    ellipse(c, c.width / 2.0, c.height / 2.0, rx, ry, darker(lamp));
    ellipse(c, c.width / 2.0, c.height / 2.0, rx - 1.5, ry - 1.5, lamp);
    ellipse(c, c.width / 2.0 - rx * 0.3, c.height / 2.0 - ry * 0.3, rx * 0.35, ry * 0.3, lighter(lighter(lamp)));
}

void drawMotif(canvas& c, const std::string& key, const packStyle& s)
{
    const size_t tilde = key.find('~');
    if (tilde != std::string::npos) {
        drawMotif(c, key.substr(0, tilde), s);
        recolour(c, styleColour(s, "reel"), std::atoi(key.c_str() + tilde + 1));
        return;
    }
    const std::string& motif = key;
    c.fill(0, 0, c.width, c.height, styleColour(s, "reel"));
    if (c.width < 8 || c.height < 8)
        return;
    if (motif == kNoSymbolCell || motif == kAnySymbolCell) {
        // A pay row's reel without a symbol of the row (a dash) or taking
        // every symbol ("ANY"): a cell of the reel like its symbols', so
        // that every cell of the row stands alike on the page's line.
        const uint32_t reel = styleColour(s, "reel");
        const uint32_t ink = contrastRatio(reel, 0x202020) >= contrastRatio(reel, 0xFFFFFF) ? 0x202020 : 0xFFFFFF;
        if (motif == kNoSymbolCell) {
            const double w = c.width * 0.4, h = std::max(2.0, std::round(c.height * 0.09));
            coverShape(
                c, (c.width - w) / 2, (c.height - h) / 2, w, h,
                [&](double px, double py) {
                    return px >= (c.width - w) / 2 && px <= (c.width + w) / 2 && py >= (c.height - h) / 2 &&
                           py <= (c.height + h) / 2;
                },
                ink);
        } else {
            const double m = std::max(1.0, c.width * 0.06);
            // Rimmed in its own ink: strokes thick enough to read at a row's size.
            smoothText(c, "ANY", m, 0, c.width - 2 * m, c.height, ink, ink);
        }
        return;
    }
    if (motif == "blank") {
        // A blank that has a picture stands on a reel without gaps: a quiet
        // sunken plate says the stop is there and holds nothing.
        const uint32_t reel = styleColour(s, "reel");
        const int mx = std::max(3, c.width / 6), my = std::max(3, c.height / 5);
        c.fill(mx, my, c.width - 2 * mx, c.height - 2 * my, darker(reel));
        c.frame(mx, my, c.width - 2 * mx, c.height - 2 * my, darker(darker(reel)), lighter(reel));
        return;
    }
    const double mx = std::max(2.0, c.width * 0.08), my = std::max(2.0, c.height * 0.08);
    const box b{mx, my, c.width - 2 * mx, c.height - 2 * my};
    if (motif.rfind("wild", 0) == 0)
        drawWild(c, b, motif.size() > 5 ? std::atoi(motif.c_str() + 5) : 0, s);
    else if (motif == "scatter")
        drawScatter(c, b, s);
    else if (motif.rfind("bonus:", 0) == 0)
        drawBonus(c, b, std::atoi(motif.c_str() + 6));
    else if (motif.rfind("bar:", 0) == 0)
        drawBars(c, b, std::atoi(motif.c_str() + 4));
    else if (motif == "seven")
        drawNumeral(c, b, "7", styleColour(s, "meter"));
    else if (motif == "nine")
        drawNumeral(c, b, "9", 0x3060D0);
    else if (motif == "crown")
        drawCrown(c, b, s);
    else if (motif == "cherry")
        drawCherry(c, b);
    else
        drawPackMotif(c, b, motif);
}

} // namespace machineart
