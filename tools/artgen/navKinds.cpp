// The picture kinds of the machine navigation: the bodies of the strip,
// panel and map (a shaded plate with an optional title and row captions)
// and the glyphs the panel's bankroll figure is set in.
#include <cstddef>

#include "artgen.h"

namespace artgen {

namespace {

palette const& paletteOf(entrySpec const& e)
{
    static palette const plain;
    return e.colours ? *e.colours : plain;
}

// A shaded plate framed in `line`; `title="..."` sits in the top band of
// `band` pixels, and `rows="Y:text|Y:text"` puts captions at x = `textx`,
// each centred in a row of `rowh` pixels from its Y.
void drawNavBody(canvas& c, entrySpec const& e)
{
    palette const& p = paletteOf(e);
    int w = c.width(), h = c.height();
    c.gradient(0, 0, w, h, p["light"], p["face"]);
    c.bevel(1, 1, w - 2, h - 2, mix(p["light"], p["face"], 1, 2), p["dark"], 2);
    c.outline(0, 0, w, h, p["line"]);
    int band = static_cast<int>(e.number("band", 20, 8, 200));
    std::string title = e.option("title");
    if (!title.empty())
        c.text(title, 3, 2, w - 6, band - 4, static_cast<int>(e.number("text", band * 3 / 5, 6, 60)), true, p["ink"]);
    std::string rows = e.option("rows");
    int x = static_cast<int>(e.number("textx", 40, 0, 1000));
    int rowh = static_cast<int>(e.number("rowh", 28, 8, 200));
    for (std::size_t at = 0; at < rows.size();) {
        std::size_t end = rows.find('|', at);
        std::string row = rows.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? rows.size() : end + 1;
        std::size_t colon = row.find(':');
        if (colon == std::string::npos || colon == 0)
            e.fail("rows are Y:text separated by |");
        int y = 0;
        for (std::size_t i = 0; i < colon; ++i) {
            if (row[i] < '0' || row[i] > '9' || y > 10000)
                e.fail("a row's Y is a number");
            y = y * 10 + (row[i] - '0');
        }
        c.text(row.substr(colon + 1), x, y, w - x - 4, rowh, rowh / 2, false, p["ink"]);
    }
}

// One character of a number display: the label in `ink` on a clear
// ground, as tall as the picture allows.
void drawGlyph(canvas& c, entrySpec const& e)
{
    if (e.label.empty())
        e.fail("a glyph needs a label");
    palette const& p = paletteOf(e);
    c.text(e.label, 0, 0, c.width(), c.height(), static_cast<int>(e.number("text", c.height() * 3 / 4, 6, 200)), true,
           p["ink"]);
}

kindRegistrar const navBodyKind("navbody", drawNavBody);
kindRegistrar const glyphKind("glyph", drawGlyph);

} // namespace

} // namespace artgen
