// Compiles the readable dialog and menu sources into definition payloads.
// Every field the readers read can be written; a version from 1 to 11 picks
// the record layout (15 or 19 words, 3 or 4 bytes, the font kind byte).
#include "dialogSource.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>

#include "commandLine.h"
#include "quotedText.h"

namespace suidialog {

namespace {

// Compiles dialog and menu texts to binary in one pass over lines already split into words.
// readSource makes the lines, versionOf settles the record layout before anything is written, and
// compileDialog or compileMenu sends each line to the function for its record. Sections collect in
// separate out buffers because their counts stand before them in the result. Nested controls are
// read by child, which calls itself and moves the shared cursor source::at. Errors throw
// dialogSourceError with the source name and, where one line is at fault, its number.
struct line {
    int number;
    std::vector<std::string> words;
};

// Words split at blanks; "..." keeps blanks, with \" \\ \n \r \t and \xNN
// (dialog texts break lines); key="..." stays one word.
std::vector<std::string> splitWords(std::string const& text, std::string const& where)
{
    toolcli::wordRules rules;
    rules.controlEscapes = true;
    std::vector<std::string> words;
    std::string error;
    if (!toolcli::splitWords(text, rules, words, error))
        throw dialogSourceError(where + error);
    return words;
}

struct source {
    std::string name;
    std::vector<line> lines;
    // Index of the next line to read. child and compileDialog advance it, while compileMenu,
    // having no nesting, walks the lines directly.
    std::size_t at = 0;

    std::string where(line const& l) const { return name + " line " + std::to_string(l.number) + ": "; }
};

source readSource(std::string const& text, std::string const& name)
{
    source s{name, {}};
    toolcli::forEachLine(text, [&](std::string const& t, int n) {
        line l{n, splitWords(t, name + " line " + std::to_string(n) + ": ")};
        // Lines without words are dropped, so the rest of the code can use words[0] and
        // words.back() unchecked. The stored number still counts them.
        if (!l.words.empty())
            s.lines.push_back(l);
    });
    return s;
}

long number(std::string const& where, std::string const& text, long low, long high)
{
    long long v = 0;
    if (!toolcli::parseNumber(text.c_str(), low, high, v, 0))
        throw dialogSourceError(where + "'" + text + "' is not a number from " + std::to_string(low) + " to " +
                                std::to_string(high));
    return long(v);
}

// Appends little-endian values, keeping just the low bits: u16(-2) gives FE FF. Callers check
// ranges beforehand, mostly through number.
struct out {
    std::vector<unsigned char> b;
    void u8(long v) { b.push_back(static_cast<unsigned char>(v)); }
    void u16(long v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void u32(long v)
    {
        u16(v & 0xFFFF);
        u16((static_cast<unsigned long>(v) >> 16) & 0xFFFF);
    }
    void text8(std::string const& where, std::string const& t)
    {
        // The length has one byte in front of the text; a longer text would state a wrong length
        // and throw off all that follows.
        if (t.size() > 255)
            throw dialogSourceError(where + "a text is longer than 255 bytes");
        u8(static_cast<long>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
};

// key=value fields of a record line.
struct fields {
    std::map<std::string, std::string> v;
    std::string where;

    bool has(char const* k) const { return v.count(k) != 0; }
    // A missing field gives the default, which is not held against the range; a field that is
    // present must parse and fit.
    long num(char const* k, long dflt, long low, long high) const
    {
        auto it = v.find(k);
        return it == v.end() ? dflt : number(where, it->second, low, high);
    }
    std::string str(char const* k) const
    {
        auto it = v.find(k);
        return it == v.end() ? std::string() : it->second;
    }
    // "A,B,C,D" numbers.
    std::vector<long> list(char const* k, std::size_t n, long low, long high) const
    {
        // A missing field means n zeros, but one that is present must have exactly n numbers, so
        // "insets=" with nothing after it is an error.
        std::vector<long> r(n, 0);
        auto it = v.find(k);
        if (it == v.end())
            return r;
        std::stringstream ss(it->second);
        std::string part;
        std::size_t i = 0;
        while (std::getline(ss, part, ',')) {
            if (i >= n)
                throw dialogSourceError(where + k + " takes " + std::to_string(n) + " numbers");
            r[i++] = number(where, part, low, high);
        }
        if (i != n)
            throw dialogSourceError(where + k + " takes " + std::to_string(n) + " numbers");
        return r;
    }
};

// Reads the words from index `from` on, those before being the keyword and, for "kind N", its
// number. A name not in `known` is an error, which catches misspellings, and of a repeated field
// the last value stays.
fields fieldsOf(source const& s, line const& l, std::size_t from, std::vector<char const*> const& known)
{
    fields f{{}, s.where(l)};
    for (std::size_t i = from; i < l.words.size(); ++i) {
        std::string const& w = l.words[i];
        // Splits at the first '=', so a value may contain more of them.
        std::size_t eq = w.find('=');
        if (eq == std::string::npos)
            throw dialogSourceError(f.where + "'" + w + "' is not key=value");
        std::string k = w.substr(0, eq);
        bool ok = false;
        for (char const* n : known)
            ok = ok || k == n;
        if (!ok)
            throw dialogSourceError(f.where + "unknown field '" + k + "'");
        f.v[k] = w.substr(eq + 1);
    }
    return f;
}

// The fields that dialog, menu and control records share, all of them read by commonRecord.
std::vector<char const*> const kCommon = {"id",     "priority", "x",       "y",     "w",        "h",      "theme",
                                          "font",   "fontnum",  "stdfont", "image", "imagenum", "insets", "attrib",
                                          "colour", "visible",  "enabled", "text",  "reserved"};

// Writes the record that a dialog, a menu and each control have in common. Without text it takes
// 30 + 8 + 3 = 41 bytes in version 1, 42 in version 2 and 38 + 8 + 4 = 50 from version 4.
void commonRecord(out& o, fields const& f, int version)
{
    // Words 1, 8 and 14 have no source field and stay 0.
    long w[19] = {};
    w[0] = f.num("id", 0, 0, 0xFFFF);
    w[2] = f.num("priority", 0, -32768, 32767);
    w[3] = f.num("x", 0, -32768, 32767);
    w[4] = f.num("y", 0, -32768, 32767);
    w[5] = f.num("w", 0, -32768, 32767);
    w[6] = f.num("h", 0, -32768, 32767);
    w[7] = f.num("theme", 0xFFFF, 0, 0xFFFF);
    w[9] = f.num("font", 0, 0, 0xFFFF);
    w[10] = f.num("fontnum", 0, 0, 0xFFFF);
    w[11] = f.num("stdfont", 0xFFFF, 0, 0xFFFF);
    w[12] = f.num("image", 0, 0, 0xFFFF);
    w[13] = f.num("imagenum", 0, 0, 0xFFFF);
    std::vector<long> in = f.list("insets", 4, -32768, 32767);
    // The insets are the last four words, so the 15-word layout ends just before them and the
    // other words keep their places in both.
    for (int i = 0; i < 4; ++i)
        w[15 + i] = in[static_cast<std::size_t>(i)];
    int words = version >= 4 ? 19 : 15;
    for (int i = 0; i < words; ++i)
        o.u16(w[i]);
    o.u32(f.num("attrib", 0, 0, 0xFFFFFFFFL));
    o.u32(f.num("colour", 0, 0, 0xFFFFFFFFL));
    std::string t = f.str("text");
    // text8 does not fit here, because from version 2 a further byte stands between the length and
    // the text. The limit is therefore checked separately.
    if (t.size() > 255)
        throw dialogSourceError(f.where + "a text is longer than 255 bytes");
    o.u8(f.num("visible", 1, 0, 255));
    o.u8(f.num("enabled", 1, 0, 255));
    o.u8(static_cast<long>(t.size()));
    if (version >= 2)
        o.u8(f.num("reserved", 0, 0, 255));
    o.b.insert(o.b.end(), t.begin(), t.end());
}

// "font archive NAME ENTRY", "font truetype FACE SIZE SCALE HEIGHT", "font kind N" (version 11).
void fontRecord(out& o, source const& s, line const& l, int version)
{
    std::string where = s.where(l);
    if (l.words.size() < 2)
        throw dialogSourceError(where + "font needs archive, truetype or kind");
    std::string const& k = l.words[1];
    if (k == "archive" && l.words.size() == 4) {
        // In version 11 each font record opens with a kind byte, 0 for archive and 1 for TrueType.
        // Earlier versions have just the archive form and no such byte.
        if (version == 11)
            o.u8(0);
        o.text8(where, l.words[2]);
        o.u16(number(where, l.words[3], 0, 0xFFFF));
        o.u16(0);
    } else if (k == "truetype" && l.words.size() == 6) {
        if (version != 11)
            throw dialogSourceError(where + "TrueType font records need version 11");
        o.u8(1);
        for (int i = 2; i < 6; ++i)
            o.u16(number(where, l.words[static_cast<std::size_t>(i)], 0, 0xFFFF));
    } else if (k == "kind" && l.words.size() == 3) {
        if (version != 11)
            throw dialogSourceError(where + "font kinds need version 11");
        // The record is this byte alone. Kinds 0 and 1 are refused because they carry data, which
        // the two forms above write.
        o.u8(number(where, l.words[2], 2, 255));
    } else {
        throw dialogSourceError(where + "font archive NAME ENTRY | font truetype FACE SIZE SCALE HEIGHT | font kind N");
    }
}

void themeRecord(out& o, source const& s, line const& l)
{
    std::string where = s.where(l);
    // The size is tested first, so words[1] is not touched on a bare "theme" line.
    bool plugin = l.words.size() >= 3 && l.words[1] == "plugin";
    bool archive = l.words.size() == 3 && l.words[1] == "archive";
    if ((!plugin && !archive) || l.words.size() > 4)
        throw dialogSourceError(where + "theme plugin NAME [DATA] | theme archive NAME");
    o.u16(0);
    o.u8(plugin ? 1 : 0);
    o.text8(where, l.words[2]);
    // The second text is written even when absent, as a length byte of 0: "theme archive ab" gives
    // 00 00 00 02 61 62 00.
    o.text8(where, l.words.size() > 3 ? l.words[3] : std::string());
}

struct kindName {
    char const* name;
    int kind;
};
// Names for the kind numbers. 9 and 18 have none, but "kind N" can still write them.
kindName const kKinds[] = {{"push", 1},       {"twostate", 2}, {"group", 3},       {"radio", 4}, {"static", 5},
                           {"edit", 6},       {"numedit", 7},  {"list", 8},        {"text", 10}, {"combo", 11},
                           {"scrollbar", 12}, {"slider", 13},  {"miniscroll", 14}, {"user", 15}, {"richedit", 16},
                           {"list2", 17},     {"tabs", 19}};

// Takes a name from the table or the general form "kind N". Other lines that reach a control's
// place, such as a stray "}", end in the error below.
int kindOf(source const& s, line const& l)
{
    if (l.words[0] == "kind" && l.words.size() >= 2)
        return static_cast<int>(number(s.where(l), l.words[1], 0, 0xFFFF));
    for (kindName const& k : kKinds)
        if (l.words[0] == k.name)
            return k.kind;
    throw dialogSourceError(s.where(l) + "unknown control kind '" + l.words[0] + "'");
}

// One control line, its kind's own data and its children in braces.
void child(out& o, source& s, int version, int depth)
{
    // Taking the line moves the cursor on, so every call consumes at least one line and the loop
    // over the children comes to an end.
    line const l = s.lines[s.at++];
    // Bounds the recursion. compileDialog starts at 1, so 200 levels are accepted.
    if (depth > 200)
        throw dialogSourceError(s.where(l) + "controls nest too deep");
    int kind = kindOf(s, l);
    bool opens = l.words.back() == "{";
    // "kind N" uses two words before the fields, a named kind one.
    std::size_t first = l.words[0] == "kind" ? 2 : 1;
    std::vector<std::string> kw(l.words.begin(), l.words.end() - (opens ? 1 : 0));
    line body{l.number, kw};
    std::vector<char const*> known = kCommon;
    for (char const* k : {"pressed", "disabled", "disabledpressed", "first", "second", "third", "step", "page", "value",
                          "max", "min", "tab"})
        known.push_back(k);
    // Tabs may repeat: collect them before the map folds them.
    std::vector<std::pair<long, std::string>> tabs;
    // Keeps the leading words, so that the index `first` is still right when fieldsOf reads the
    // shortened line.
    std::vector<std::string> rest(body.words.begin(), body.words.begin() + static_cast<long>(first));
    for (std::size_t i = first; i < body.words.size(); ++i) {
        std::string const& w = body.words[i];
        if (w.rfind("tab=", 0) == 0) {
            std::string v = w.substr(4);
            // The first colon ends the id, so the text may contain colons: "tab=12:At 9:30" gives
            // 12 and "At 9:30".
            std::size_t colon = v.find(':');
            if (colon == std::string::npos)
                throw dialogSourceError(s.where(l) + "tab=ID:TEXT");
            tabs.emplace_back(number(s.where(l), v.substr(0, colon), 0, 0xFFFF), v.substr(colon + 1));
        } else {
            rest.push_back(w);
        }
    }
    line plain{l.number, rest};
    fields f = fieldsOf(s, plain, first, known);
    o.u16(kind);
    // Writes two numbers and a zero word, six bytes in all. A missing field gives six zero bytes,
    // so the record's size does not depend on which fields are present.
    auto imageRef = [&](char const* k) {
        std::vector<long> r = f.list(k, 2, 0, 0xFFFF);
        o.u16(r[0]);
        o.u16(r[1]);
        o.u16(0);
    };
    // The kind's own data stands between the kind word and the common record. These kinds have two
    // image references, 12 bytes, and from version 5 a third, 18 bytes.
    if (kind == 1 || kind == 2 || kind == 4) {
        imageRef("pressed");
        imageRef("disabled");
        if (version >= 5)
            imageRef("disabledpressed");
    } else if (kind == 7 || kind == 12 || kind == 13 || kind == 14) {
        imageRef("first");
        imageRef("second");
        imageRef("third");
        // The order of this list is the order in the record. With the three images before them the
        // five values make 18 + 20 = 38 bytes.
        for (char const* k : {"step", "page", "value", "max", "min"})
            o.u32(f.num(k, 0, -2147483648L, 2147483647L));
    } else if (kind == 19) {
        o.u16(static_cast<long>(tabs.size()));
        for (auto const& [tabId, text] : tabs) {
            o.u16(tabId);
            o.u16(0);
            o.text8(s.where(l), text);
        }
    }
    commonRecord(o, f, version);
    std::vector<unsigned char> kids;
    // The children's bytes wait here because their count comes first and is known only at the
    // closing brace.
    out ko;
    int count = 0;
    if (opens) {
        for (;;) {
            // Reports the line that opened the brace, as the end of the text would not show which
            // control was left open.
            if (s.at >= s.lines.size())
                throw dialogSourceError(s.where(l) + "'{' is not closed");
            if (s.lines[s.at].words[0] == "}") {
                ++s.at;
                break;
            }
            child(ko, s, version, depth + 1);
            ++count;
        }
    }
    // Written for every control, so one without braces states 0 children.
    o.u16(count);
    o.b.insert(o.b.end(), ko.b.begin(), ko.b.end());
}

// A forced version other than 0 wins and the version lines are then passed over. Otherwise the
// last version line counts, wherever it stands, and without one v stays 0 and fails the range
// check.
int versionOf(source const& s, int forced)
{
    int v = forced;
    for (line const& l : s.lines)
        if (l.words[0] == "version" && forced == 0) {
            if (l.words.size() != 2)
                throw dialogSourceError(s.where(l) + "version N");
            v = static_cast<int>(number(s.where(l), l.words[1], 1, 11));
        }
    if (v < 1 || v > 11)
        throw dialogSourceError(s.name + ": no version line (1 to 11)");
    return v;
}

} // namespace

std::vector<unsigned char> compileDialog(std::string const& text, std::string const& name, int forced)
{
    source s = readSource(text, name);
    int version = versionOf(s, forced);
    // One buffer per section, so font, image and theme lines may come in any order, even between
    // the controls, and still end up grouped.
    out fonts, images, themes, body;
    int nf = 0, ni = 0, nt = 0;
    bool haveDialog = false;
    int kidCount = 0;
    out kids;
    while (s.at < s.lines.size()) {
        line const& l = s.lines[s.at];
        std::string const& k = l.words[0];
        if (k == "version") {
            // versionOf has already read it.
            ++s.at;
        } else if (k == "font") {
            fontRecord(fonts, s, l, version);
            ++nf, ++s.at;
        } else if (k == "image") {
            if (l.words.size() != 3)
                throw dialogSourceError(s.where(l) + "image NAME ENTRY");
            images.text8(s.where(l), l.words[1]);
            images.u16(number(s.where(l), l.words[2], 0, 0xFFFF));
            images.u16(0);
            ++ni, ++s.at;
        } else if (k == "theme") {
            themeRecord(themes, s, l);
            ++nt, ++s.at;
        } else if (k == "dialog") {
            if (haveDialog)
                throw dialogSourceError(s.where(l) + "one dialog line per source");
            commonRecord(body, fieldsOf(s, l, 1, kCommon), version);
            haveDialog = true;
            ++s.at;
        } else {
            // Controls need the dialog line before them; fonts, images and themes do not.
            if (!haveDialog)
                throw dialogSourceError(s.where(l) + "controls follow the dialog line");
            // Reads the control with everything inside its braces and moves the cursor past it, so
            // kidCount covers the top level only.
            child(kids, s, version, 1);
            ++kidCount;
        }
    }
    if (!haveDialog)
        throw dialogSourceError(name + ": no dialog line");
    // The fixed order of the payload: a zero word, the version, the three counted sections, the
    // dialog's record, then the counted controls. A version 1 dialog with nothing else takes 10 +
    // 41 + 2 = 53 bytes.
    out o;
    o.u16(0);
    o.u16(version);
    o.u16(nf);
    o.b.insert(o.b.end(), fonts.b.begin(), fonts.b.end());
    o.u16(ni);
    o.b.insert(o.b.end(), images.b.begin(), images.b.end());
    o.u16(nt);
    o.b.insert(o.b.end(), themes.b.begin(), themes.b.end());
    o.b.insert(o.b.end(), body.b.begin(), body.b.end());
    o.u16(kidCount);
    o.b.insert(o.b.end(), kids.b.begin(), kids.b.end());
    return o.b;
}

std::vector<unsigned char> compileMenu(std::string const& text, std::string const& name, int forced)
{
    source s = readSource(text, name);
    int version = versionOf(s, forced);
    // The kind word that opens the payload is 9 unless a kind line changes it.
    long kind = 9, reserved = 0;
    out font, theme, record, items;
    bool haveFont = false, haveTheme = false, haveMenu = false;
    int count = 0;
    for (line const& l : s.lines) {
        std::string const& k = l.words[0];
        std::string where = s.where(l);
        if (k == "version") {
        } else if (k == "kind" && l.words.size() == 2) {
            kind = number(where, l.words[1], 0, 0xFFFF);
        } else if (k == "font") {
            // The payload has a 0 or 1 in front of the font, not a free count, so a second record
            // could not be stated. The same holds for the theme.
            if (haveFont)
                throw dialogSourceError(where + "one font line per menu");
            fontRecord(font, s, l, version);
            haveFont = true;
        } else if (k == "theme") {
            if (haveTheme)
                throw dialogSourceError(where + "one theme line per menu");
            themeRecord(theme, s, l);
            haveTheme = true;
        } else if (k == "menu") {
            commonRecord(record, fieldsOf(s, l, 1, kCommon), version);
            haveMenu = true;
        } else if (k == "reserved" && l.words.size() == 2) {
            reserved = number(where, l.words[1], 0, 0xFFFF);
        } else if (k == "item" && (l.words.size() == 3 || l.words.size() == 2)) {
            // A zero word, the id and the text, which may be left out: "item 7 Open" takes 2 + 2 +
            // 5 = 9 bytes.
            items.u16(0);
            items.u16(number(where, l.words[1], 0, 0xFFFF));
            items.text8(where, l.words.size() == 3 ? l.words[2] : std::string());
            ++count;
        } else if (k == "separator" && l.words.size() == 1) {
            // Written as an item with id 0 and empty text, five zero bytes, and counted like the
            // others.
            items.u16(0);
            items.u16(0);
            items.u8(0);
            ++count;
        } else {
            // Also reached by kind, reserved, item and separator lines with the wrong number of
            // words.
            throw dialogSourceError(where + "unknown menu line '" + k + "'");
        }
    }
    if (!haveMenu)
        throw dialogSourceError(name + ": no menu line");
    out o;
    o.u16(kind);
    o.u16(version);
    o.u16(haveFont ? 1 : 0);
    o.b.insert(o.b.end(), font.b.begin(), font.b.end());
    o.u16(haveTheme ? 1 : 0);
    o.b.insert(o.b.end(), theme.b.begin(), theme.b.end());
    o.b.insert(o.b.end(), record.b.begin(), record.b.end());
    // The reserved word comes between the menu's record and the item count, wherever its line
    // stood in the source.
    o.u16(reserved);
    o.u16(count);
    o.b.insert(o.b.end(), items.b.begin(), items.b.end());
    return o.b;
}

} // namespace suidialog
