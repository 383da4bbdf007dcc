// The layer tree a program writes on SIGUSR1 (QV_LAYER_DUMP), read back:
// every layer in drawing order with its kind, window rectangle, whether it
// is shown and the members its kind adds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace playertour {

struct rect {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool empty() const { return w <= 0 || h <= 0; }
    bool overlaps(rect const& o) const
    {
        return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    bool inside(rect const& o) const { return x >= o.x && y >= o.y && right() <= o.right() && bottom() <= o.bottom(); }
};

struct layer {
    std::uint32_t id = 0;
    long long parent = -1;
    int depth = 0;
    int type = 0;
    rect r;
    bool visible = false;
    std::string kind;
    // Members of some kinds; absent ones keep these values.
    long long dialogId = -1;
    long long spriteId = 0;
    std::string title, text, role;
    bool framed = true, digits = true, pinned = false, unfolded = false, reel = false, enabled = true, button = false;
    long long selected = -1;
    // A reel cell's: whether it shows a picture, the picture its stop has by
    // the layout (-1 none), the machine's number of reels, whether its reel
    // rests.
    bool picture = true, resting = true;
    long long entryImage = -1, reels = 0;
    // A reel cell's: the room its strip entry takes on the reel, its top
    // from the cell's and its height (0: not given).
    int stopTop = 0, stopHeight = 0;
    std::vector<std::pair<int, std::string>> rows; // a machine list's [id, title]
    // A chat column's: what its entry holds and whether it has the keyboard.
    std::string entry;
    bool entryFocused = false;
};

struct layerTree {
    long long seq = 0;
    int width = 0, height = 0;
    std::vector<layer> layers;

    // The first shown layer of the kind (and id, when not 0); null when none.
    layer const* find(std::string const& kind, std::uint32_t id = 0) const;
    layer const* findId(std::uint32_t id, bool shownOnly = true) const;
    // The shown layers of the kind.
    std::vector<layer const*> all(std::string const& kind) const;
    // The layers drawn inside layer `at` (its subtree in the walk's order);
    // `at` is one of this tree's layers or a copy of one.
    std::vector<layer const*> inside(layer const* at) const;
    // The shown layer drawn last over the point (not a composite that only
    // holds others), or null.
    layer const* topmostAt(int x, int y) const;
    // The shown dialog with that id, or null.
    layer const* dialog(long long dialogId) const;
    // A shown button of the subtree of `at` whose label is `text`.
    layer const* button(layer const* at, std::string const& text) const;

private:
    // Where `at` (a layer of the tree or a copy) stands; layers.size() when nowhere.
    std::size_t indexOf(layer const* at) const;
};

// False with the reason in `why` when the text is not a dump.
bool parseTree(std::string const& json, layerTree& out, std::string& why);

} // namespace playertour
