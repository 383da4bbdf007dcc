// The tour's layout judgements (see layout.h).
#include "layout.h"

#include <algorithm>
#include <cstdio>

namespace playertour {

namespace {

std::string at(rect const& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d at (%d,%d)", r.w, r.h, r.x, r.y);
    return text;
}

// A meter a player reads: a number display with a figure, or a digit of a
// jackpot meter.
bool meter(layer const& l)
{
    return (l.kind == "number sprite" && l.role != "bankroll" && !l.text.empty()) || l.kind == "jackpot digit";
}

bool button(layer const& l)
{
    return l.kind == "machine sprite" && l.button;
}

// What a player presses or reads on the machine.
bool pressable(layer const& l)
{
    if (!l.visible || l.r.empty())
        return false;
    return meter(l) || button(l);
}

std::string nameOf(layer const& l)
{
    if (l.kind == "jackpot digit")
        return "the jackpot meter";
    return (l.kind == "number sprite" ? "meter " : "button ") + std::to_string(l.id);
}

// A place, but none for a jackpot digit: the meter is named once whatever
// digits of it meet the same button.
std::string placeOf(layer const& l)
{
    return l.kind == "jackpot digit" ? std::string() : " " + at(l.r);
}

// The furniture over the machine: what lies there takes the click or hides the figure.
bool furniture(layer const& l)
{
    return l.visible && !l.r.empty() &&
           (l.kind == "map" || l.kind == "chat column" || l.kind == "chat tab" || l.kind == "panel");
}

// The part of the furniture that is drawn: the panel's layer keeps its
// unfolded width while only its folded strip at the right shows.
constexpr int kFoldedPanelWidth = 40;
rect drawnPart(layer const& l)
{
    if (l.kind == "panel" && !l.unfolded && !l.pinned && l.r.w > kFoldedPanelWidth)
        return {l.r.right() - kFoldedPanelWidth, l.r.y, kFoldedPanelWidth, l.r.h};
    return l.r;
}

} // namespace

std::vector<std::string> checkPressable(layerTree const& tree)
{
    std::vector<std::string> out;
    auto const& ls = tree.layers;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        layer const& l = ls[i];
        if (!pressable(l))
            continue;
        rect const window{0, 0, tree.width, tree.height};
        if (!l.r.overlaps(window))
            continue; // off the window: the placement checks name it
        for (std::size_t j = 0; j < ls.size(); ++j) {
            layer const& o = ls[j];
            if (j == i || !drawnPart(o).overlaps(l.r))
                continue;
            // Furniture always stands above the machine; a button only over
            // what is drawn before it. A meter and a button hide each other
            // whichever is drawn last: the figure or the button's face is
            // cut (named once, from the meter).
            if (furniture(o)) {
                out.push_back(nameOf(l) + " " + at(l.r) + " lies under the " + o.kind + " " + at(drawnPart(o)));
            } else if (j > i && button(l) && pressable(o) && button(o)) {
                out.push_back(nameOf(l) + " " + at(l.r) + " lies under " + nameOf(o) + " " + at(o.r));
            } else if (meter(l) && pressable(o) && button(o)) {
                layer const& under = j > i ? l : o;
                layer const& over = j > i ? o : l;
                std::string const said = nameOf(under) + placeOf(under) + " lies under " + nameOf(over) + placeOf(over);
                if (std::find(out.begin(), out.end(), said) == out.end())
                    out.push_back(said);
            }
        }
    }
    return out;
}

std::vector<std::string> checkChatWidth(layerTree const& tree, int storedWidth)
{
    std::vector<std::string> out;
    rect const window{0, 0, tree.width, tree.height};
    for (layer const* c : tree.all("chat column")) {
        // The column holds the lines and a margin of 20 beside them.
        if (c->r.w - 20 < storedWidth)
            out.push_back("the chat column " + at(c->r) + " is narrower than its stored width of " +
                          std::to_string(storedWidth));
        if (!c->r.inside(window))
            out.push_back("the chat column " + at(c->r) + " is not whole in the window");
    }
    return out;
}

std::vector<std::string> checkOverChat(layerTree const& tree)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < tree.layers.size(); ++i) {
        layer const& chat = tree.layers[i];
        if (chat.kind != "chat column" || !chat.visible || chat.r.empty())
            continue;
        std::size_t past = i + 1;
        while (past < tree.layers.size() && tree.layers[past].depth > chat.depth)
            ++past; // the chat's own controls
        for (std::size_t j = past; j < tree.layers.size(); ++j) {
            layer const& o = tree.layers[j];
            bool const machine = (o.kind == "machine sprite" || o.kind == "reel cell" || o.kind == "jackpot digit" ||
                                  (o.kind == "number sprite" && o.role != "bankroll"));
            if (machine && o.visible && o.r.overlaps(chat.r))
                out.push_back((o.kind == "machine sprite" ? "machine sprite " : o.kind + " ") + std::to_string(o.id) +
                              " " + at(o.r) + " draws over the chat column " + at(chat.r));
        }
    }
    return out;
}

std::vector<std::string> checkOnScreen(rect const& window, rect const& screen)
{
    if (window.empty() || window.inside(screen))
        return {};
    return {"the window " + at(window) + " reaches past the screen " + at(screen)};
}

} // namespace playertour
