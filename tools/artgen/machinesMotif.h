// The motifs symbols are drawn with: a symbol's role in its machine's rules
// (from the dump's "symbols") picks one, and the pack picks the pictures of
// the symbols with no role of their own, the same for one bit on all its
// machines. Shapes are anti-aliased (each pixel covered by 4x4 samples).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machinesDraw.h"

namespace machineart {

// The motif key of a symbol: "wild", "wild:2" (a multiplying wild), "scatter",
// "bar:1".."bar:3", "seven", "nine", "crown" (a top symbol), "cherry",
// "bonus:1".."bonus:6" (a feature's triggers, a colour each),
// "blank", or a pack motif ("lemon", "gem", "bell", ...).
std::string motifOf(const std::string& role, int times, int bars, uint32_t mask, const std::string& pack);

// The motif of the symbol `mask` of a machine as its dump row `m` lists
// it ("symbols": mask, role, times, bars), none two alike within the
// machine. Symbols are taken in the dump's order; one whose role's motif an
// earlier one already has takes, a plain symbol, the pack's next motif no
// symbol of the machine has; a feature's trigger, the next badge colour
// none has; any other (and a plain symbol once the pack's motifs are all
// taken), its motif in another colour ("seven~1", "bar:1~2"). Symbols the
// machine's layout shows with one picture (one image on its strips) keep
// the first one's motif. A mask the list does not name takes its pack's motif.
std::string symbolMotif(const jsonValue& m, uint32_t mask, const std::string& pack);

// Every motif key a picture may carry (the pack motifs included).
bool isMotif(const std::string& key);

// The pictures of a pay row's reels that show no symbol: one without a
// symbol of the row (a dash) and one taking every symbol ("ANY"), drawn as
// a symbol's cell so that they stand on the line as the symbols do.
inline constexpr const char* kNoSymbolCell = "row:none";
inline constexpr const char* kAnySymbolCell = "row:any";

// Draws the motif over the whole cell in the pack's colours (and the two
// pay-row cells above).
void drawMotif(canvas& c, const std::string& motif, const packStyle& style);

// A meter's caption keeps this far from its panel's sides (past the corner
// rivets), and is drawn at this scale at least (letters 10 pixels high),
// leaving words out from the front where the whole of it would be smaller.
constexpr double kCaptionInset = 11, kLeastCaptionScale = 10.0 / 7;

// The pictures with no symbol of their own: "name:TITLE" (the machine's
// name on a plate, stacked letters on a tall one), "meter:CAPTION" (a
// meter's panel: the caption over a dark well), "trim" (frame and rivets).
void drawPlate(canvas& c, const std::string& label, const packStyle& style);
// A name plate whose name keeps to the rows from `top`, `height` high (a
// tall plate stacks its letters there).
void drawNamePlate(canvas& c, const std::string& name, const packStyle& style, int top, int height);
// The least room a stacked letter of a name is given, in pixels.
constexpr double kLeastStackStep = 10;
// What a trim tile of the machine's own art carries over its frame, so that
// a large one reads as trim and not as an empty slot.
void drawTrimOrnament(canvas& c, const packStyle& style);
// Number displays' wells on a picture they stand on: each a dark well with
// its caption over it (under it where the picture has no room above).
void drawWells(canvas& c, const std::vector<meterWell>& wells, const packStyle& style);

// The face of a name plate, top and bottom of its shading, and the ink of
// the name: the pack's title colour where it reads against the whole face
// (a contrast ratio of at least 4.5), else the lightest or darkest ink
// that does.
struct plateColours {
    uint32_t top, bottom, ink;
};
plateColours namePlateColours(const packStyle& style);
// The contrast ratio of two 0xRRGGBB colours (1 to 21) by their relative
// luminance, as readability guides reckon it.
double contrastRatio(uint32_t a, uint32_t b);

// A lamp: a lit bulb in its socket.
void drawLamp(canvas& c, const packStyle& style);

// Blends `colour` over the pixels where `inside` holds, by the share of
// 4x4 samples inside; only the box (x, y, w, h) is looked at.
void coverShape(canvas& c, double x, double y, double w, double h, const std::function<bool(double, double)>& inside,
                uint32_t colour);
// Text in the built-in letters scaled to fill the box (not only whole
// steps), anti-aliased, centred; with a rim colour, letters outlined in it.
void smoothText(canvas& c, const std::string& s, double x, double y, double w, double h, uint32_t colour,
                std::optional<uint32_t> rim = std::nullopt);
// The scale smoothText draws the text at in a w x h box: each letter 5
// wide and 7 high by that many pixels.
double smoothTextScale(const std::string& s, double w, double h);

} // namespace machineart
