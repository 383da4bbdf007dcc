// The tour's judgements of what a player can use and read (machineUse.h).
#include "machineUse.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>

namespace playertour {

namespace {

std::string at(rect const& r)
{
    return std::to_string(r.w) + "x" + std::to_string(r.h) + " at (" + std::to_string(r.x) + "," + std::to_string(r.y) +
           ")";
}

// Four bytes a pixel, row after row, so in a picture 800 wide the pixel (3,2) starts at byte (2 *
// 800 + 3) * 4 = 6412. Nothing is checked here: callers clip x and y to the picture first.
unsigned char const* pixel(picture const& p, int x, int y)
{
    return &p.rgba[(std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4];
}

// What the message's pixels show: how many changed from `before`, and how
// many colours the changed ones take (letters on a plate take at least two:
// the plate's and the letters').
struct ink {
    long long changed = 0;
    std::size_t colours = 0;
};

ink inkOver(picture const& before, picture const& after, rect const& r)
{
    ink out;
    // Pictures of two sizes have no pixels to pair. The zero counts that go back make
    // checkMessageShown report that no letters show.
    if (before.width != after.width || before.height != after.height)
        return out;
    // The box is cut to the picture, which keeps pixel() in range. A box wholly outside leaves the
    // loops with nothing to do.
    int const x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int const x1 = std::min(r.right(), after.width), y1 = std::min(r.bottom(), after.height);
    std::set<unsigned> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            unsigned char const* a = pixel(before, x, y);
            unsigned char const* b = pixel(after, x, y);
            int const d = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
            // The red, green and blue differences are added up and alpha is left out. A change of
            // 16 in all three gives 48 and still counts as the same; 17, 16 and 16 give 49 and
            // count as changed.
            if (d <= 48)
                continue;
            ++out.changed;
            // The set stops growing at 16 because the caller only asks whether there are two. The
            // count of changed pixels goes on.
            if (colours.size() < 16)
                colours.insert(unsigned(b[0]) << 16 | unsigned(b[1]) << 8 | b[2]);
        }
    out.colours = colours.size();
    return out;
}

} // namespace

void buttonUse::look(layerTree const& tree)
{
    rect const window{0, 0, tree.width, tree.height};
    for (layer const& l : tree.layers) {
        if (l.kind != "machine sprite" || !l.button || !l.visible || l.r.empty() || !l.r.overlaps(window))
            continue;
        // The first sight of a button enters it as false, which is how one that is never enabled
        // stays on record. After that the value can only turn true, so the order of the dumps does
        // not matter.
        bool& enabled = drawn_[l.id];
        enabled = enabled || l.enabled;
    }
}

std::vector<std::string> buttonUse::problems() const
{
    std::vector<std::string> out;
    for (auto const& [id, enabled] : drawn_)
        if (!enabled)
            out.push_back("button " + std::to_string(id) + " is drawn but the machine never enabled it in the run");
    return out;
}

// The first test that fails ends the check, so at most one problem comes back. The order matters:
// each later step needs the sprite found, and the pixel test needs a box that is not empty.
std::vector<std::string> checkMessageShown(layerTree const& tree, picture const& before, picture const& after,
                                           std::uint32_t spriteId, std::string const& words, std::string const& what)
{
    std::string const name = "\"" + words + "\" (" + what + ", text sprite " + std::to_string(spriteId) + ")";
    layer const* l = tree.findId(spriteId);
    if (!l)
        return {name + " is not shown: no such sprite on screen"};
    if (l->text.find(words) == std::string::npos)
        return {name + " is not shown: the sprite holds \"" + l->text + "\""};
    rect const window{0, 0, tree.width, tree.height};
    if (l->r.empty() || !l->r.inside(window))
        return {name + " does not stand whole in the window: " + at(l->r)};
    // Only the middle of the box is asked about: a box of 100x20 at (50,40) is tested at (100,50).
    if (layer const* top = tree.topmostAt(l->r.x + l->r.w / 2, l->r.y + l->r.h / 2); top && top->id != l->id)
        return {name + " lies under " + top->kind + " " + std::to_string(top->id)};
    // Letters a line of words long change a fair part of their box.
    ink const shown = inkOver(before, after, l->r);
    // Times 20 means a twentieth without fractions: a box of 200x20 has 4000 pixels and needs 200
    // of them changed.
    if (shown.changed * 20 < (long long)(l->r.w) * l->r.h || shown.colours < 2)
        return {name + " shows no letters on screen: " + std::to_string(shown.changed) + " of the " +
                std::to_string(l->r.w * l->r.h) + " pixels of its box " + at(l->r) + " changed, in " +
                std::to_string(shown.colours) + " colour(s)"};
    return {};
}

std::vector<std::string> checkCoinPlate(layerTree const& tree, picture const& shot, std::string const& stake)
{
    static char const* const kStakes[] = {"1c", "5c", "25c", "50c", "$1", "$5", "$10", "$20", "$50", "$100"};
    constexpr std::uint32_t kCoinPlate = 161;
    layer const* l = tree.findId(kCoinPlate);
    if (!l || l->kind != "machine sprite" || !l->visible)
        return {"the machine shows no coin plate: the coin's value is not on the machine"};
    std::string const name = "the coin plate \"" + l->text + "\"";
    // The prefix test has to come first, since substr(5) throws on a text shorter than five
    // characters. "COIN 25c" leaves "25c", which must equal a stake of the list in full.
    bool const words =
        l->text.rfind("COIN ", 0) == 0 &&
        std::any_of(std::begin(kStakes), std::end(kStakes), [&](char const* s) { return l->text.substr(5) == s; }) &&
        (stake.empty() || l->text.substr(5) == stake);
    if (!words)
        return {name + " does not say the coin's value" + (stake.empty() ? "" : " (" + stake + ")")};
    rect const window{0, 0, tree.width, tree.height};
    if (l->r.empty() || !l->r.inside(window))
        return {name + " does not stand whole in the window: " + at(l->r)};
    // Drawn over it: a part of the machine, the chat column or the pinned
    // panel (the panel unfolded under the pointer passes over the machine).
    int const cx = l->r.x + l->r.w / 2, cy = l->r.y + l->r.h / 2;
    // The distance from the start of tree.layers gives the plate's own index, so findId must point
    // into that vector. The walk begins one past it, as only later layers are drawn over the
    // plate.
    for (auto o = tree.layers.begin() + (l - tree.layers.data()) + 1; o != tree.layers.end(); ++o)
        if (o->visible && o->kind != "composite" && cx >= o->r.x && cy >= o->r.y && cx < o->r.right() &&
            cy < o->r.bottom() && (o->kind != "panel" || o->pinned))
            return {name + " lies under " + o->kind + " " + std::to_string(o->id)};
    // This pass takes every layer, before or after the plate: an overlap with a button, reel or
    // number is reported whichever of the two is drawn last.
    for (layer const& o : tree.layers) {
        bool const part = o.kind == "reel cell" || (o.kind == "machine sprite" && (o.reel || o.button)) ||
                          (o.kind == "number sprite" && o.role != "bankroll");
        if (&o != l && part && o.visible && !o.r.empty() && o.r.overlaps(l->r))
            return {name + " " + at(l->r) + " covers " + o.kind + " " + std::to_string(o.id) + " " + at(o.r)};
    }
    // A plate of one colour and letters of another, each a fair share.
    std::map<unsigned, long long> colours;
    int const x0 = std::max(l->r.x, 0), y0 = std::max(l->r.y, 0);
    int const x1 = std::min(l->r.right(), shot.width), y1 = std::min(l->r.bottom(), shot.height);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            unsigned char const* p = pixel(shot, x, y);
            // Each channel falls into one of 8 steps of 32, so near shades count as one colour:
            // 200 and 220 both give 6.
            ++colours[unsigned(p[0] / 32) << 16 | unsigned(p[1] / 32) << 8 | unsigned(p[2] / 32)];
        }
    std::vector<long long> counts;
    for (auto const& [c, n] : colours)
        counts.push_back(n);
    // Sorting through reverse iterators puts the largest count first, so counts[1] is the second
    // most common colour.
    std::sort(counts.rbegin(), counts.rend());
    long long const area = (long long)(l->r.w) * l->r.h;
    // In a box of 60x20, which is 1200 pixels, the second colour needs at least 60.
    if (counts.size() < 2 || counts[1] * 20 < area)
        return {name + " shows no letters on screen " + at(l->r)};
    return {};
}

} // namespace playertour
