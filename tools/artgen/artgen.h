// artgen: draws the pictures of resource archives from readable style
// sheets. This header is what a kind of picture or a whole mode needs to
// join the tool: a kind draws one entry of a style sheet, a mode is a
// command of its own ("artgen MODE ..."). Both register themselves from
// their own source file with a static registrar, so a new family of
// pictures is a new file beside these:
//
//   namespace { artgen::kindRegistrar const reel("reel", drawReel); }
//   namespace { artgen::modeRegistrar const m("machines", runMachines, "DUMP STYLEDIR OUTDIR"); }
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace Qor {
class mBitmap;
}

namespace artgen {

// A style sheet or drawing fault; the text starts with "FILE line N: " when
// it concerns a line.
struct artError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Named colours (0xAARRGGBB). Roles a kind asks for and the palette lacks
// fall back to the defaults below, so a palette names only what it changes.
struct palette {
    std::string name;
    std::map<std::string, std::uint32_t> colours;

    // face, light, dark, ink, accent, line, back: see defaultColour.
    std::uint32_t operator[](std::string const& role) const;
};
std::uint32_t defaultColour(std::string const& role);

// Button and picture states in archive order.
enum state : int { normal = 0, selected = 1, disabled = 2, both = 3 };

// One entry line: INDEX WxH KIND [label="..."] [palette=NAME] [state=S] [key=value ...].
struct entrySpec {
    std::string where; // "FILE line N: "
    int index = 0;
    int width = 0, height = 0;
    std::string kind;
    std::string label;
    palette const* colours = nullptr;
    int state = normal;
    std::map<std::string, std::string> options; // every other key=value, for the kind
    // The options the kind read: one it never read is a mistake in the sheet.
    mutable std::set<std::string> used;

    bool has(char const* key) const
    {
        used.insert(key);
        return options.count(key) != 0;
    }
    std::string option(char const* key, std::string const& fallback = std::string()) const;
    // A numeric option within [low, high]; a bad value is an error naming the line.
    long number(char const* key, long fallback, long low, long high) const;
    [[noreturn]] void fail(std::string const& text) const;
};

// A style sheet: its palettes and its entries in file order.
struct sheet {
    std::string path;
    std::vector<std::unique_ptr<palette>> palettes;
    std::vector<entrySpec> entries;
    std::string fontDir; // where the DejaVu faces are
};
sheet readSheet(std::string const& path, std::string const& text, std::string const& fontDir);

// The picture a kind draws on: ARGB pixels, transparent at first, and texts
// drawn through the framework's TrueType fonts when the picture is made.
class canvas {
public:
    canvas(int width, int height, std::string fontDir);

    int width() const { return w; }
    int height() const { return h; }
    std::uint32_t get(int x, int y) const;
    void set(int x, int y, std::uint32_t argb);
    // Source-over blend of one pixel.
    void blend(int x, int y, std::uint32_t argb);
    void fill(int x, int y, int width, int height, std::uint32_t argb);
    // A vertical blend from `top` to `bottom` over the rectangle.
    void gradient(int x, int y, int width, int height, std::uint32_t top, std::uint32_t bottom);
    // A rectangle outline one pixel wide.
    void outline(int x, int y, int width, int height, std::uint32_t argb);
    // Light top and left edges, dark bottom and right (raised), or the reverse.
    void bevel(int x, int y, int width, int height, std::uint32_t light, std::uint32_t dark, int depth);
    // Clears the corners outside a quarter circle of `radius`.
    void roundCorners(int radius, bool top, bool bottom);
    void disc(int cx, int cy, int radius, std::uint32_t argb);
    void triangle(int cx, int cy, int half, bool up, std::uint32_t argb);

    // Text centred in the rectangle, in DejaVu Sans (bold when asked) of
    // `pixels` height, ISO 8859-1 bytes.
    void text(std::string const& t, int x, int y, int width, int height, int pixels, bool bold, std::uint32_t argb);

    // The finished picture (32-bit, alpha in the pixels); the caller owns it.
    Qor::mBitmap* make() const;

private:
    struct pendingText {
        std::string text;
        int x, y, w, h, pixels;
        bool bold;
        std::uint32_t colour;
    };
    int w, h;
    std::string fonts;
    std::vector<std::uint32_t> px;
    std::vector<pendingText> texts;
};

std::uint32_t mix(std::uint32_t a, std::uint32_t b, int num, int den);

// ---- kinds ----------------------------------------------------------------------------

using kindFn = void (*)(canvas& c, entrySpec const& e);
struct kindRegistrar {
    kindRegistrar(char const* name, kindFn draw);
};
kindFn findKind(std::string const& name);

// ---- modes ----------------------------------------------------------------------------

// argv[0] is the mode's name; returns the exit status.
using modeFn = int (*)(int argc, char** argv);
struct modeRegistrar {
    modeRegistrar(char const* name, modeFn run, char const* usage);
};
modeFn findMode(std::string const& name);
// "artgen NAME USAGE" lines of every registered mode.
std::string modeUsage();

// ---- archives -------------------------------------------------------------------------

// Draws every entry of the sheet and writes the archive at `out`: entries
// at their indexes, empty raw entries in the gaps; indexes must rise.
void buildArchive(sheet const& s, std::string const& out);

} // namespace artgen
