// Reading a layer dump (see layerTree.h).
#include "layerTree.h"

#include "machinesJson.h"

namespace playertour {

using machineart::jsonValue;

namespace {

// A value that is not a boolean, such as the number 1, gives `def` and is not converted.
bool flag(jsonValue const& v, bool def)
{
    return v.type == jsonValue::kind::boolean ? v.flag : def;
}

long long number(jsonValue const& v, long long def)
{
    return v.type == jsonValue::kind::number ? v.number : def;
}

// The defaults passed here repeat the initial values of `layer`'s members, so a layer whose dump
// leaves a member out equals a fresh `layer` there. Change both together.
layer layerOf(jsonValue const& v)
{
    layer l;
    l.id = static_cast<std::uint32_t>(number(v["id"], 0));
    l.parent = number(v["parent"], -1);
    l.depth = static_cast<int>(number(v["depth"], 0));
    l.type = static_cast<int>(number(v["type"], 0));
    l.r = {static_cast<int>(number(v["x"], 0)), static_cast<int>(number(v["y"], 0)),
           static_cast<int>(number(v["w"], 0)), static_cast<int>(number(v["h"], 0))};
    l.visible = flag(v["visible"], false);
    l.kind = v["kind"].text;
    l.dialogId = number(v["dialogId"], -1);
    l.spriteId = number(v["spriteId"], 0);
    l.title = v["title"].text;
    l.text = v["text"].text;
    l.role = v["role"].text;
    l.framed = flag(v["framed"], true);
    l.digits = flag(v["digits"], true);
    l.pinned = flag(v["pinned"], false);
    l.unfolded = flag(v["unfolded"], false);
    l.reel = flag(v["reel"], false);
    l.enabled = flag(v["enabled"], true);
    l.button = flag(v["button"], false);
    l.selected = number(v["selected"], -1);
    l.picture = flag(v["picture"], true);
    l.resting = flag(v["resting"], true);
    l.entryImage = number(v["entryImage"], -1);
    l.reels = number(v["reels"], 0);
    l.stopTop = static_cast<int>(number(v["stopTop"], 0));
    l.stopHeight = static_cast<int>(number(v["stopHeight"], 0));
    l.entry = v["entry"].text;
    l.entryFocused = flag(v["entryFocused"], false);
    // Each row is read by position: the id first, then the title.
    for (jsonValue const& row : v["rows"].items)
        l.rows.emplace_back(static_cast<int>(row[0].integer()), row[1].text);
    return l;
}

} // namespace

// `out` is touched only after the text has parsed and its shape has been checked, so a failed read
// leaves the caller's earlier tree whole.
bool parseTree(std::string const& json, layerTree& out, std::string& why)
{
    jsonValue root;
    if (!machineart::parseJson(json, root, why))
        return false;
    if (root.type != jsonValue::kind::object || root["layers"].type != jsonValue::kind::array) {
        why = "no layer list";
        return false;
    }
    // Starting from an empty tree keeps a reused `out` from gathering the layers of two dumps. It
    // also ends the life of the old layers, so pointers into them must not be followed afterwards.
    out = layerTree();
    out.seq = number(root["seq"], 0);
    out.width = static_cast<int>(number(root["width"], 0));
    out.height = static_cast<int>(number(root["height"], 0));
    for (jsonValue const& v : root["layers"].items)
        out.layers.push_back(layerOf(v));
    return true;
}

// Id 0 matches every id, so a layer whose own id is 0 cannot be asked for by id here.
layer const* layerTree::find(std::string const& kind, std::uint32_t id) const
{
    for (layer const& l : layers)
        if (l.visible && l.kind == kind && (id == 0 || l.id == id))
            return &l;
    return nullptr;
}

layer const* layerTree::findId(std::uint32_t id, bool shownOnly) const
{
    for (layer const& l : layers)
        if (l.id == id && (l.visible || !shownOnly))
            return &l;
    return nullptr;
}

// The pointers lead into `layers` and hold only as long as that vector is unchanged.
std::vector<layer const*> layerTree::all(std::string const& kind) const
{
    std::vector<layer const*> out;
    for (layer const& l : layers)
        if (l.visible && l.kind == kind)
            out.push_back(&l);
    return out;
}

std::size_t layerTree::indexOf(layer const* at) const
{
    if (!at)
        return layers.size();
    // The address is tried over the whole tree first, so that a layer of this tree finds itself
    // even when an earlier one has the same values.
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (&layers[i] == at)
            return i;
    // A copy kept past a newer dump stands for the tree's layer of the same
    // place in it.
    for (std::size_t i = 0; i < layers.size(); ++i) {
        layer const& l = layers[i];
        // Text and visibility are left out of the comparison, so a copy still matches after those
        // change; a layer that moved or was resized does not.
        if (l.id == at->id && l.kind == at->kind && l.depth == at->depth && l.parent == at->parent &&
            l.dialogId == at->dialogId && l.r.x == at->r.x && l.r.y == at->r.y && l.r.w == at->r.w && l.r.h == at->r.h)
            return i;
    }
    return layers.size();
}

std::vector<layer const*> layerTree::inside(layer const* at) const
{
    std::vector<layer const*> out;
    std::size_t const from = indexOf(at);
    if (from >= layers.size())
        return out;
    // Children follow their parent at a greater depth, so the subtree ends at the first layer as
    // shallow as the start. With depths 1, 2, 3, 2, 1, the first layer gives the next three.
    // Hidden layers are included, so callers test `visible` themselves.
    for (std::size_t i = from + 1; i < layers.size() && layers[i].depth > layers[from].depth; ++i)
        out.push_back(&layers[i]);
    return out;
}

layer const* layerTree::topmostAt(int x, int y) const
{
    layer const* top = nullptr;
    // The loop runs to the end because a later layer is drawn over an earlier one. Right and
    // bottom edges are outside: x 10 with width 5 covers 10 to 14.
    for (layer const& l : layers)
        if (l.visible && l.kind != "composite" && x >= l.r.x && y >= l.r.y && x < l.r.right() && y < l.r.bottom())
            top = &l;
    return top;
}

// Layers without a dialog id hold -1, so asking for -1 finds the first shown one of these kinds
// that has none.
layer const* layerTree::dialog(long long dialogId) const
{
    for (layer const& l : layers)
        if (l.visible && (l.kind == "dialog" || l.kind == "help window" || l.kind == "chat column") &&
            l.dialogId == dialogId)
            return &l;
    return nullptr;
}

// The label must match exactly, at any depth below `at`; a null `at` has an empty subtree and
// gives null.
layer const* layerTree::button(layer const* at, std::string const& text) const
{
    for (layer const* l : inside(at))
        if (l->visible && l->kind == "button" && l->text == text)
            return l;
    return nullptr;
}

} // namespace playertour
