// The picture kinds of the lobby's archives: bevelled buttons, tiles,
// panel titles, smiley faces, cards and the group cap.
#include <algorithm>

#include "artgen.h"

namespace artgen {

namespace {

palette const& coloursOf(entrySpec const& e)
{
    static palette const plain;
    return e.colours ? *e.colours : plain;
}

// The label's size: `text=N` pixels, else about half the height.
int textPixels(entrySpec const& e, int fallback)
{
    return static_cast<int>(e.number("text", fallback, 6, 200));
}

// A push button in one of its four states: raised and lit when normal,
// sunk and darker when selected, flat and faded when disabled.
void drawBevel(canvas& c, entrySpec const& e)
{
    palette const& p = coloursOf(e);
    bool down = e.state == selected || e.state == both;
    bool off = e.state == disabled || e.state == both;
    std::uint32_t top = down ? mix(p["face"], p["accent"], 1, 2) : p["light"];
    std::uint32_t bottom = down ? p["face"] : mix(p["face"], p["dark"], 1, 4);
    if (off) {
        top = mix(top, p["dim"], 1, 2);
        bottom = mix(bottom, p["dim"], 1, 2);
    }
    int w = c.width(), h = c.height();
    c.gradient(0, 0, w, h, top, bottom);
    c.bevel(1, 1, w - 2, h - 2, down ? mix(p["dark"], p["face"], 1, 2) : p["light"],
            down ? p["light"] : mix(p["dark"], p["face"], 1, 3), 1);
    c.outline(0, 0, w, h, off ? p["dim"] : p["line"]);
    c.roundCorners(static_cast<int>(e.number("radius", 2, 0, 20)), true, true);
    std::uint32_t ink = off ? p["dim"] : p["ink"];
    std::string arrow = e.option("arrow");
    if (arrow == "up" || arrow == "down") {
        c.triangle(w / 2, h / 2, std::max(2, std::min(w, h) / 3), arrow == "up", ink);
    } else if (!arrow.empty()) {
        e.fail("arrow is up or down");
    }
    int shift = down ? 1 : 0;
    int pixels = textPixels(e, std::max(8, h * 11 / 20));
    if (!e.label.empty())
        c.text(e.label, 2 + shift, 1 + shift, w - 4, h - 2, pixels, true, ink);
}

// A tile to repeat: a blend from one role to another, optional border lines
// and a faint diagonal weave that keeps large areas from looking flat.
void drawTile(canvas& c, entrySpec const& e)
{
    palette const& p = coloursOf(e);
    int w = c.width(), h = c.height();
    std::uint32_t from = p[e.option("from", "face")], to = p[e.option("to", e.option("from", "face"))];
    if (e.option("shade", "vertical") == "horizontal") {
        for (int x = 0; x < w; ++x)
            c.fill(x, 0, 1, h, mix(from, to, x, w > 1 ? w - 1 : 1));
    } else {
        c.gradient(0, 0, w, h, from, to);
    }
    if (int step = static_cast<int>(e.number("weave", 0, 0, 64))) {
        std::uint32_t thread = p[e.option("weavecolour", "light")] & 0x30FFFFFFu;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x + y) % step == 0 || (x - y + 4 * step * h) % step == 0)
                    c.blend(x, y, thread);
    }
    std::string lines = e.option("lines");
    std::uint32_t rule = p["line"];
    if (lines.find("top") != std::string::npos)
        c.fill(0, 0, w, 1, rule);
    if (lines.find("bottom") != std::string::npos)
        c.fill(0, h - 1, w, 1, rule);
    if (lines.find("left") != std::string::npos)
        c.fill(0, 0, 1, h, rule);
    if (lines.find("right") != std::string::npos)
        c.fill(w - 1, 0, 1, h, rule);
    int pixels = textPixels(e, std::max(8, h / 2));
    std::uint32_t ink = p[e.option("ink", "ink")];
    if (!e.label.empty())
        c.text(e.label, 0, 0, w, h, pixels, true, ink);
}

// The title above a panel: a tab with rounded top corners and its label.
void drawTitle(canvas& c, entrySpec const& e)
{
    palette const& p = coloursOf(e);
    int w = c.width(), h = c.height();
    c.gradient(0, 0, w, h, p["accent"], p["dark"]);
    c.fill(0, 1, w, 1, mix(p["accent"], p["light"], 1, 2));
    c.outline(0, 0, w, h + 1, p["line"]);
    c.roundCorners(4, true, false);
    c.text(e.label, 4, 0, w - 8, h, textPixels(e, std::max(8, h * 3 / 5)), true, p["light"]);
}

// A smiley: a yellow disc whose eyes and mouth follow `mood`.
void drawFace(canvas& c, entrySpec const& e)
{
    palette const& p = coloursOf(e);
    int s = std::min(c.width(), c.height());
    int r = s / 2 - 1, cx = c.width() / 2, cy = c.height() / 2;
    c.disc(cx, cy, r, p["line"]);
    c.disc(cx, cy, r - 1, p[e.option("skin", "accent")]);
    std::string mood = e.option("mood", "smile");
    std::uint32_t ink = p["ink"];
    int ex = r / 3 + 1, ey = r / 3;
    bool wink = mood == "wink";
    c.disc(cx - ex, cy - ey, std::max(1, r / 7), ink);
    if (wink)
        c.fill(cx + ex - 2, cy - ey, 4, 1, ink);
    else
        c.disc(cx + ex, cy - ey, std::max(1, r / 7), ink);
    int mw = r / 2 + 1, my = cy + r / 3;
    if (mood == "smile" || mood == "wink" || mood == "grin") {
        for (int x = -mw; x <= mw; ++x)
            c.set(cx + x, my + (mw * mw - x * x) * 2 / (mw * mw + 1) - 1, ink);
        if (mood == "grin")
            c.fill(cx - mw + 1, my - 1, 2 * mw - 1, 1, ink);
    } else if (mood == "frown" || mood == "angry") {
        for (int x = -mw; x <= mw; ++x)
            c.set(cx + x, my + 1 - (mw * mw - x * x) * 2 / (mw * mw + 1), ink);
        if (mood == "angry") {
            c.fill(cx - ex - 2, cy - ey - 3, 4, 1, ink);
            c.fill(cx + ex - 1, cy - ey - 3, 4, 1, ink);
        }
    } else if (mood == "surprise") {
        c.disc(cx, my, std::max(1, r / 5), ink);
    } else if (mood == "tongue") {
        c.fill(cx - mw, my - 1, 2 * mw + 1, 1, ink);
        c.disc(cx + 1, my + 1, std::max(1, r / 6), p[e.option("tonguecolour", "face")]);
    } else if (mood == "flat" || mood == "blush") {
        c.fill(cx - mw, my, 2 * mw + 1, 1, ink);
        if (mood == "blush") {
            c.disc(cx - ex - 1, cy + 1, std::max(1, r / 6), 0xFFE07060u);
            c.disc(cx + ex + 1, cy + 1, std::max(1, r / 6), 0xFFE07060u);
        }
    } else if (mood == "cry") {
        for (int x = -mw; x <= mw; ++x)
            c.set(cx + x, my + 1 - (mw * mw - x * x) * 2 / (mw * mw + 1), ink);
        c.fill(cx - ex, cy - ey + 2, 1, std::max(2, r / 3), 0xFF4080E0u);
    } else {
        e.fail("mood '" + mood + "' is not smile, wink, grin, frown, angry, surprise, tongue, flat, blush or cry");
    }
    // Extras drawn over the face: sunglasses or a halo.
    std::string extra = e.option("extra");
    if (extra == "shades") {
        c.fill(cx - ex - 2, cy - ey - 1, 2 * ex + 5, 3, ink);
    } else if (extra == "halo") {
        c.fill(cx - r / 2, 0, r + 1, 1, 0xFFF0D040u);
    } else if (!extra.empty()) {
        e.fail("extra is shades or halo");
    }
}

// A card shown while the lobby works: a framed panel with a large label and
// an optional second line.
void drawCard(canvas& c, entrySpec const& e)
{
    palette const& p = coloursOf(e);
    int w = c.width(), h = c.height();
    c.gradient(0, 0, w, h, p["light"], p["face"]);
    c.outline(0, 0, w, h, p["line"]);
    c.bevel(1, 1, w - 2, h - 2, p["light"], p["dark"], 2);
    c.roundCorners(static_cast<int>(e.number("radius", 6, 0, 40)), true, true);
    std::string sub = e.option("sub");
    int big = textPixels(e, std::max(10, h / 4));
    if (sub.empty()) {
        c.text(e.label, 6, 4, w - 12, h - 8, big, true, p["ink"]);
    } else {
        c.text(e.label, 6, 4, w - 12, h / 2, big, true, p["ink"]);
        c.text(sub, 6, h / 2, w - 12, h / 2 - 4, std::max(8, big * 2 / 3), false, p["dark"]);
    }
}

// The cap under a game group: a bar whose lower corners are rounded.
void drawCap(canvas& c, entrySpec const& e)
{
    palette const& p = coloursOf(e);
    int w = c.width(), h = c.height();
    c.gradient(0, 0, w, h, p["accent"], p["dark"]);
    c.outline(0, -1, w, h + 1, p["line"]);
    c.roundCorners(std::min(h, 5), false, true);
}

kindRegistrar const bevelKind("bevel", drawBevel);
kindRegistrar const tileKind("tile", drawTile);
kindRegistrar const titleKind("title", drawTitle);
kindRegistrar const faceKind("face", drawFace);
kindRegistrar const cardKind("card", drawCard);
kindRegistrar const capKind("cap", drawCap);

} // namespace

} // namespace artgen
