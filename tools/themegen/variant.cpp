// Writes a variant of a theme manifest: an archive of exactly N entries, or
// the themeheader line with extra settings (another record version, another
// raw type). The entries stay those of the default archive, so a test of a
// short archive or a refused header sees the real pictures and fonts.
//
// The archive's entry count includes the alpha planes stored after the
// indexed entries. A short variant therefore packs its pictures with a
// transparency mask instead of a plane, and keeps as many indexed entries as
// leave room for the glyph strips of the fonts it keeps (one plane per font
// picture).
#include "variant.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct options {
    long entries = -1; // all, as they are
    std::vector<std::string> headerWords;
};

bool startsWith(std::string const& s, char const* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool parse(int argc, char** argv, options& o)
{
    for (int i = 4; i < argc; i++) {
        std::string a = argv[i];
        if (startsWith(a, "entries=")) {
            char* end = nullptr;
            o.entries = std::strtol(a.c_str() + 8, &end, 10);
            if (*end || end == a.c_str() + 8 || o.entries < 1)
                return false;
        } else if (startsWith(a, "headerversion=")) {
            o.headerWords.push_back("version=" + a.substr(14));
        } else if (startsWith(a, "headeras=")) {
            o.headerWords.push_back("as=" + a.substr(9));
        } else {
            return false;
        }
    }
    return true;
}

// A manifest line cut into its words and its comment.
struct line {
    std::vector<std::string> words;
    std::string note;
    bool entry() const { return !words.empty() && words[0] != "version"; }
    std::string text() const
    {
        std::string t;
        for (std::string const& w : words)
            t += (t.empty() ? "" : " ") + w;
        return note.empty() ? t : t.empty() ? note : t + "  " + note;
    }
};

line split(std::string const& text)
{
    line l;
    size_t hash = text.find('#');
    if (hash != std::string::npos)
        l.note = text.substr(hash);
    std::istringstream in(text.substr(0, hash));
    for (std::string w; in >> w;)
        l.words.push_back(w);
    return l;
}

// How many indexed entries of `lines` make an archive of `total` entries
// once their glyph strips follow; -1 when no count does.
long indexedFor(std::vector<line> const& lines, long total)
{
    std::set<std::string> strips;
    long kept = 0;
    for (line const& l : lines) {
        if (!l.entry())
            continue;
        if (kept + static_cast<long>(strips.size()) == total)
            return kept;
        kept++;
        if (l.words[0] == "font" && l.words.size() > 1)
            strips.insert(l.words[1]);
        else if (l.words[0] != "picture16" && l.words[0] != "picture32" && l.words[0] != "themeheader")
            return -1; // a kind whose planes this count does not know
    }
    return kept + static_cast<long>(strips.size()) == total ? kept : -1;
}

bool writeFile(std::string const& path, std::string const& text)
{
    std::string tmp = path + ".tmp";
    std::ofstream f(tmp, std::ios::trunc);
    f << text;
    f.close();
    if (f && std::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    std::remove(tmp.c_str());
    return false;
}

} // namespace

int makeVariant(int argc, char** argv)
{
    options o;
    if (argc < 4 || !parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: themegen variant MANIFEST OUT [entries=N] [headerversion=N] "
                     "[headeras=TYPE]\n");
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "themegen: cannot read %s\n", argv[2]);
        return 1;
    }
    std::vector<line> lines;
    for (std::string text; std::getline(in, text);)
        lines.push_back(split(text));
    long keep = o.entries < 0 ? -1 : indexedFor(lines, o.entries);
    if (o.entries >= 0 && keep < 0) {
        std::fprintf(stderr, "themegen: %s cannot make an archive of %ld entries\n", argv[2], o.entries);
        return 1;
    }
    std::string out;
    long kept = 0;
    bool header = false;
    for (line l : lines) {
        if (l.entry()) {
            if (keep >= 0 && kept == keep)
                break;
            kept++;
            if (keep >= 0 && l.words[0] == "picture16") {
                l.words.resize(2);
                l.words.push_back("mask");
            }
            if (l.words[0] == "themeheader" && !o.headerWords.empty()) {
                l.words.insert(l.words.end(), o.headerWords.begin(), o.headerWords.end());
                header = true;
            }
        }
        out += l.text() + "\n";
    }
    if (!o.headerWords.empty() && !header) {
        std::fprintf(stderr, "themegen: %s has no themeheader line among the entries kept\n", argv[2]);
        return 1;
    }
    if (!writeFile(argv[3], out)) {
        std::fprintf(stderr, "themegen: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
