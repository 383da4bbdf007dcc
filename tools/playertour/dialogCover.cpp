// Judging the large dialogs' cover and the machine's stillness (dialogCover.h).
#include "dialogCover.h"

#include <algorithm>
#include <map>
#include <utility>

namespace playertour {

namespace {

// Judges dialogs from dumps and pictures and returns the problems as sentences, an empty list
// where none was found. The cover check samples the window on a grid, asking the dump what lies on
// top and the pictures what changed. The stillness check pairs the sprites of two dumps by their
// ids, and the name check groups the machine list's rows by name. No state is kept between calls.
constexpr int kGrid = 4;

std::string at(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Compares the three colour bytes exactly and leaves out the fourth. The index comes from a's
// width for both pictures, so they must be equal in size and hold the point; `pictures` in
// checkDialogCovers sees to that.
bool samePixel(picture const& a, picture const& b, int x, int y)
{
    std::size_t const i = (std::size_t(y) * std::size_t(a.width) + std::size_t(x)) * 4;
    return a.rgba[i] == b.rgba[i] && a.rgba[i + 1] == b.rgba[i + 1] && a.rgba[i + 2] == b.rgba[i + 2];
}

} // namespace

std::vector<std::string> checkDialogCovers(layerTree const& open, long long dialogId, picture const& under,
                                           picture const& over)
{
    layer const* d = open.dialog(dialogId);
    if (!d)
        return {};
    layer const* backdrop = open.findId(kBackdropId);
    // Framed over the machine without a backdrop: the machine around it is
    // meant to show.
    if (d->framed && !backdrop)
        return {};
    std::string const name = "dialog " + std::to_string(dialogId) + (d->title.empty() ? "" : " \"" + d->title + "\"");
    std::vector<layer const*> const own = open.inside(d);
    // A null layer, where nothing is drawn, is not ours and so counts as bare.
    auto ours = [&](layer const* l) {
        return l && (l == d || l->id == kBackdropId || std::find(own.begin(), own.end(), l) != own.end());
    };
    std::vector<std::string> out;
    int bare = 0, points = 0, unchanged = 0, outside = 0;
    std::string first;
    bool const pictures = !under.empty() && !over.empty() && under.width == over.width && under.height == over.height &&
                          over.width >= open.width && over.height >= open.height;
    // Starting at half a step puts each sample near the middle of its 4x4 square: an 800x600
    // window gives 200 by 150, so 30000 points.
    for (int y = kGrid / 2; y < open.height; y += kGrid)
        for (int x = kGrid / 2; x < open.width; x += kGrid) {
            ++points;
            layer const* top = open.topmostAt(x, y);
            if (!ours(top)) {
                if (!bare++)
                    first = at(x, y) + (top ? ", " + top->kind + " " + std::to_string(top->id) : ", nothing");
            }
            bool const inDialog = x >= d->r.x && y >= d->r.y && x < d->r.right() && y < d->r.bottom();
            // More than a quarter unchanged is a problem: of 1000 points outside, 250 pass and 251
            // do not.
            if (pictures && !inDialog) {
                ++outside;
                unchanged += samePixel(under, over, x, y) ? 1 : 0;
            }
        }
    // One bare point is enough, though the whole-number share may then read 0 %: 150 of 30000
    // does.
    if (bare)
        out.push_back(name + " leaves " + std::to_string(bare * 100 / std::max(points, 1)) +
                      " % of the window uncovered (first at " + first + ")");
    // What the window showed before still shows around the dialog: drawn
    // over, it would have changed nearly everywhere.
    if (outside > 0 && unchanged * 4 > outside)
        out.push_back(name + ": around it " + std::to_string(unchanged * 100 / outside) +
                      " % of the window shows what it showed before the dialog opened");
    return out;
}

std::vector<std::string> checkListNames(layerTree const& open)
{
    layer const* list = open.find("machine list");
    if (!list)
        return {};
    std::map<std::string, std::vector<int>> byName;
    for (auto const& [id, name] : list->rows)
        byName[name].push_back(id);
    std::string twice;
    int names = 0;
    for (auto const& [name, ids] : byName)
        if (ids.size() > 1) {
            ++names;
            // Each doubled name is counted, but the first three in the map's order are spelled
            // out.
            if (names <= 3) {
                twice += (twice.empty() ? "" : "; ") + std::string("\"") + name + "\" (";
                for (std::size_t i = 0; i < ids.size(); ++i)
                    twice += (i ? ", " : "") + std::to_string(ids[i]);
                twice += ")";
            }
        }
    if (!names)
        return {};
    return {"the machine list shows " + std::to_string(names) + " names on more than one machine: " + twice};
}

std::vector<std::string> checkMachineStill(layerTree const& before, layerTree const& after, std::string const& when)
{
    std::map<std::pair<long long, std::uint32_t>, rect> was;
    for (layer const* l : before.all("machine sprite"))
        was[{l->spriteId, l->id}] = l->r;
    // Counts the sprites by their shift: with 40 moved by (0, -12) and 2 by (3, 0), the message
    // gives 42 moved, most by (0, -12). A change of size alone is not a move.
    std::map<std::pair<int, int>, int> moves;
    for (layer const* l : after.all("machine sprite")) {
        auto it = was.find({l->spriteId, l->id});
        if (it != was.end() && (it->second.x != l->r.x || it->second.y != l->r.y))
            ++moves[{l->r.x - it->second.x, l->r.y - it->second.y}];
    }
    if (moves.empty())
        return {};
    auto most = moves.begin();
    int count = 0;
    for (auto it = moves.begin(); it != moves.end(); ++it) {
        count += it->second;
        if (it->second > most->second)
            most = it;
    }
    return {"the machine moved " + when + ": " + std::to_string(count) + " of its sprites, most by (" +
            std::to_string(most->first.first) + ", " + std::to_string(most->first.second) + ")"};
}

} // namespace playertour
