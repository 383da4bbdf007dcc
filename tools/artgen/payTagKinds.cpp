// The picture kinds of the pay-line tags: the tag beside the reels, in its
// line's colour, and the value plate shown on it.
#include "artgen.h"

namespace artgen {

namespace {

palette const& coloursOf(entrySpec const& e)
{
    static palette const plain;
    return e.colours ? *e.colours : plain;
}

// A tag plate in `face`: the client draws the line in the colour at the
// tag's centre, so the middle stays plain and the line number stands at the
// right end, where the value plate (drawn over the left part) leaves it.
void drawPayTag(canvas& c, entrySpec const& e)
{
    palette const& p = coloursOf(e);
    int w = c.width(), h = c.height();
    c.fill(0, 0, w, h, p["face"]);
    c.bevel(1, 1, w - 2, h - 2, mix(p["face"], p["light"], 1, 2), mix(p["face"], p["dark"], 1, 2), 1);
    c.outline(0, 0, w, h, p["line"]);
    c.roundCorners(static_cast<int>(e.number("radius", 3, 0, 10)), true, true);
    int numberWidth = w * 2 / 5;
    if (!e.label.empty())
        c.text(e.label, w - numberWidth - 1, 1, numberWidth, h - 2,
               static_cast<int>(e.number("text", h * 3 / 5, 6, 60)), true, p["ink"]);
}

// A value plate: the number in `light` on `dark`; no label leaves it clear.
void drawPayValue(canvas& c, entrySpec const& e)
{
    if (e.label.empty())
        return;
    palette const& p = coloursOf(e);
    int w = c.width(), h = c.height();
    c.fill(0, 0, w, h, p["dark"]);
    c.outline(0, 0, w, h, p["line"]);
    c.roundCorners(2, true, true);
    c.text(e.label, 1, 0, w - 2, h, static_cast<int>(e.number("text", h * 4 / 5, 6, 60)), true, p["light"]);
}

kindRegistrar const payTagKind("paytag", drawPayTag);
kindRegistrar const payValueKind("payvalue", drawPayValue);

} // namespace

} // namespace artgen
