// Reading style sheets: palettes and entry lines, every fault named by file
// and line.
#include <cctype>
#include <cstdlib>

#include "artgen.h"

#include "commandLine.h"
#include "quotedText.h"

namespace artgen {

namespace {

// The line's words: blanks split them, "..." keeps blanks (with \" \\ and
// \xNN), and key="..." stays one word.
std::vector<std::string> words(std::string const& text, std::string const& where)
{
    // The caller's `where` already ends in ": ", so each fault text here is joined straight onto
    // it.
    std::vector<std::string> out;
    std::string error;
    if (!toolcli::splitWords(text, toolcli::wordRules{}, out, error))
        throw artError(where + error);
    return out;
}

long toNumber(std::string const& where, std::string const& text, long low, long high)
{
    // Both bounds are allowed values and are named in the fault: a width of 0 gives "'0' is not a
    // number from 1 to 4096".
    long long v = 0;
    if (!toolcli::parseNumber(text.c_str(), low, high, v))
        throw artError(where + "'" + text + "' is not a number from " + std::to_string(low) + " to " +
                       std::to_string(high));
    return long(v);
}

// #RRGGBB (opaque) or #AARRGGBB.
std::uint32_t colour(std::string const& where, std::string const& text)
{
    // The length is tested first so that text[0] exists, and the digits are checked one by one
    // because strtoul alone would also take a sign, blanks or a 0x prefix.
    bool ok = text.size() == 7 || text.size() == 9;
    ok = ok && text[0] == '#';
    for (std::size_t i = 1; ok && i < text.size(); ++i)
        ok = std::isxdigit(static_cast<unsigned char>(text[i])) != 0;
    if (!ok)
        throw artError(where + "'" + text + "' is not a colour #RRGGBB or #AARRGGBB");
    auto v = static_cast<std::uint32_t>(std::strtoul(text.c_str() + 1, nullptr, 16));
    // Six digits get full alpha, so #102030 becomes 0xFF102030; eight digits keep their own, so
    // #00FFFFFF has alpha 0.
    return text.size() == 7 ? 0xFF000000u | v : v;
}

// A palette may name no roles at all, since those it lacks come from defaultColour; a role given
// twice on the line keeps the last value.
void readPalette(sheet& s, std::vector<std::string> const& w, std::string const& where)
{
    if (w.size() < 2)
        throw artError(where + "palette NAME role=#RRGGBB ...");
    for (auto const& p : s.palettes)
        if (p->name == w[1])
            throw artError(where + "palette '" + w[1] + "' given twice");
    // Held by pointer so that the palette keeps its address while later ones are added: entries
    // point straight at it.
    auto p = std::make_unique<palette>();
    p->name = w[1];
    for (std::size_t i = 2; i < w.size(); ++i) {
        std::size_t eq = w[i].find('=');
        if (eq == std::string::npos || eq == 0)
            throw artError(where + "'" + w[i] + "' is not role=#RRGGBB");
        p->colours[w[i].substr(0, eq)] = colour(where, w[i].substr(eq + 1));
    }
    s.palettes.push_back(std::move(p));
}

int stateOf(std::string const& where, std::string const& text)
{
    // The position in this table is the stored state, from normal = 0 to both = 3, so the order is
    // part of the meaning and the loop bound must match the length.
    static char const* const names[] = {"normal", "selected", "disabled", "both"};
    for (int i = 0; i < 4; ++i)
        if (text == names[i])
            return i;
    throw artError(where + "state '" + text + "' is not normal, selected, disabled or both");
}

void readEntry(sheet& s, std::vector<std::string> const& w, std::string const& where)
{
    if (w.size() < 3)
        throw artError(where + "INDEX WxH KIND [key=value ...]");
    entrySpec e;
    // Kept in the entry because number() and fail() report faults while the picture is drawn, long
    // after this line was read.
    e.where = where;
    e.index = static_cast<int>(toNumber(where, w[0], 0, 65534));
    // Indexes must rise strictly, so comparing with the last entry is enough to catch duplicates;
    // gaps are allowed.
    if (!s.entries.empty() && e.index <= s.entries.back().index)
        throw artError(where + "entry " + w[0] + " does not follow entry " + std::to_string(s.entries.back().index));
    std::size_t x = w[1].find('x');
    if (x == std::string::npos)
        throw artError(where + "'" + w[1] + "' is not a size WxH");
    e.width = static_cast<int>(toNumber(where, w[1].substr(0, x), 1, 4096));
    e.height = static_cast<int>(toNumber(where, w[1].substr(x + 1), 1, 4096));
    e.kind = w[2];
    if (!findKind(e.kind))
        throw artError(where + "unknown kind '" + e.kind + "'");
    for (std::size_t i = 3; i < w.size(); ++i) {
        std::size_t eq = w[i].find('=');
        if (eq == std::string::npos || eq == 0)
            throw artError(where + "'" + w[i] + "' is not key=value");
        std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        if (key == "label") {
            e.label = value;
        } else if (key == "state") {
            e.state = stateOf(where, value);
        } else if (key == "palette") {
            // Only palettes read so far are found, so a palette line must stand above the entries
            // that use it. Without this key `colours` is not set here, and a kind has to cope with
            // null.
            for (auto const& p : s.palettes)
                if (p->name == value)
                    e.colours = p.get();
            if (!e.colours)
                throw artError(where + "unknown palette '" + value + "'");
        } else {
            // Other keys are stored unjudged, since only the kind that draws the entry knows which
            // it reads.
            e.options[key] = value;
        }
    }
    s.entries.push_back(std::move(e));
}

} // namespace

std::uint32_t defaultColour(std::string const& role)
{
    // A role in neither the palette nor this table is no error: it comes out as opaque magenta.
    static std::map<std::string, std::uint32_t> const roles = {
        {"face", 0xFFDED6B5u},   {"light", 0xFFF7F1DEu}, {"dark", 0xFF6E5530u}, {"ink", 0xFF231A0Cu},
        {"accent", 0xFFB8862Bu}, {"line", 0xFF000000u},  {"back", 0xFF000000u}, {"dim", 0xFF8E8676u},
    };
    auto it = roles.find(role);
    return it == roles.end() ? 0xFFFF00FFu : it->second;
}

std::uint32_t palette::operator[](std::string const& role) const
{
    auto it = colours.find(role);
    return it == colours.end() ? defaultColour(role) : it->second;
}

std::string entrySpec::option(char const* key, std::string const& fallback) const
{
    // The key is noted even when the sheet lacks it, so `used` holds what the kind asked for, not
    // what was given.
    used.insert(key);
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// The range binds only a value from the sheet; the fallback is returned as it is. A navbody with
// band=8 falls back to a text size of 8 * 3 / 5 = 4, although its low bound is 6.
long entrySpec::number(char const* key, long fallback, long low, long high) const
{
    used.insert(key);
    auto it = options.find(key);
    return it == options.end() ? fallback : toNumber(where + key + ": ", it->second, low, high);
}

void entrySpec::fail(std::string const& text) const
{
    throw artError(where + text);
}

sheet readSheet(std::string const& path, std::string const& text, std::string const& fontDir)
{
    sheet s;
    s.path = path;
    s.fontDir = fontDir;
    toolcli::forEachLine(text, [&](std::string const& line, int n) {
        std::string where = path + " line " + std::to_string(n) + ": ";
        std::vector<std::string> w = words(line, where);
        // Blank and comment lines give no words; the return leaves only this line's callback, and
        // reading goes on.
        if (w.empty())
            return;
        // Any other first word is taken as an entry's index, so a misspelt "palette" is reported
        // as a bad entry line.
        if (w[0] == "palette")
            readPalette(s, w, where);
        else
            readEntry(s, w, where);
    });
    // Palettes alone do not make a sheet, and this fault has no line number because it concerns
    // the whole file.
    if (s.entries.empty())
        throw artError(path + ": no entries");
    return s;
}

} // namespace artgen
