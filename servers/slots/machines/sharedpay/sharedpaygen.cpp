// Build-time generator of the shared-pay machines' static tables. Reads the
// data files of data/ and writes a header and a source holding the strips,
// steering rows and picture maps the server, the tests and slotmath link.
//
//   strips NAME for ID...     reels of this set follow; the machines using it
//   reels R nodes N           R reel lines of N nodes each
//   reel B 2, 8 2, 4 1/9, ... a node: symbol in hex (B = blank), weight, and
//                             optionally /cumulative when the stored running
//                             total is not the plain sum (it alone decides
//                             the draw)
//   steer NAME for ID...      tier blocks follow
//   tier N                    1: one row, 2 to 4: 33 rows each
//   C x W0 W1 ...             C rows of these words (hex), one per reel
//   pairs ID...: M I, M I ... the layout's (mask, picture) pairs of machines
//
// Any fault stops the build with the file and line.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dataFileReader.h"

namespace {

using namespace machinegen;

constexpr uint32_t kBlank = 0x10000000;

struct node {
    uint32_t symbol;
    int weight, cum;
};

struct stripSet {
    std::string name;
    std::vector<uint32_t> ids;
    int reels = 0, nodes = 0;
    std::vector<std::vector<node>> strips;
};

struct steerSet {
    std::string name;
    std::vector<uint32_t> ids;
    std::vector<uint32_t> words;
    steerTiers tiers;
    size_t reels = 0; // words a row, set by the first steering line
};

struct pairSet {
    std::vector<uint32_t> ids;
    std::vector<std::pair<uint32_t, int>> pairs;
};

uint32_t parseWord(const std::string& t)
{
    return t == "B" ? kBlank : hexWord(t);
}

int parseInt(const std::string& t, int lo, int hi)
{
    return int(number(t, lo, hi));
}

// "NAME for ID ID ..."
void parseHead(std::stringstream& in, std::string& name, std::vector<uint32_t>& ids)
{
    std::string word;
    in >> name >> word;
    if (!isName(name) || word != "for")
        fail("a table begins 'strips|steer NAME for ID...'");
    while (in >> word)
        ids.push_back(uint32_t(parseInt(word, 1, 99999)));
    if (ids.empty())
        fail("a table names its machines");
}

void parseReel(stripSet& s, const std::string& rest)
{
    if (s.nodes == 0)
        fail("'reels R nodes N' comes before the reels");
    if (int(s.strips.size()) >= s.reels)
        fail("more reels than the set declares");
    std::vector<node> reel;
    std::stringstream all(rest);
    std::string item;
    int cum = 0;
    while (std::getline(all, item, ',')) {
        std::stringstream one(item);
        std::string sym, weight, extra;
        one >> sym >> weight;
        if (sym.empty() || weight.empty() || (one >> extra))
            fail("a node is 'symbol weight[/cumulative]': '" + item + "'");
        uint32_t bit = parseWord(sym);
        std::string w = weight, c;
        if (auto slash = weight.find('/'); slash != std::string::npos) {
            w = weight.substr(0, slash);
            c = weight.substr(slash + 1);
        }
        int wv = parseInt(w, 1, 1000);
        cum = c.empty() ? cum + wv : parseInt(c, 0, 32767);
        if (bit == 0 || (bit & (bit - 1)) || (bit & 0xE0000000))
            fail("a node carries one symbol bit: '" + item + "'");
        if (cum > 32767)
            fail("a reel's total must stay below 32768");
        reel.push_back({bit, wv, cum});
    }
    if (int(reel.size()) != s.nodes)
        fail("a reel has " + std::to_string(s.nodes) + " nodes, not " + std::to_string(reel.size()));
    s.strips.push_back(reel);
}

void checkStrips(const stripSet& s)
{
    if (int(s.strips.size()) != s.reels)
        fail("strips " + s.name + " need " + std::to_string(s.reels) + " reels");
}

void parseSteerLine(steerSet& t, const std::string& key, const std::string& rest)
{
    size_t width = t.tiers.addLine(key, rest, parseWord, t.words).size();
    if (t.reels && width != t.reels)
        fail("a steering line is 'count x word...' with one word per reel");
    t.reels = width;
}

void parsePairs(std::vector<pairSet>& out, const std::string& rest)
{
    pairSet p;
    auto colon = rest.find(':');
    if (colon == std::string::npos)
        fail("'pairs ID...: mask picture, ...'");
    std::stringstream ids(rest.substr(0, colon));
    std::string word;
    while (ids >> word)
        p.ids.push_back(uint32_t(parseInt(word, 1, 99999)));
    std::stringstream all(rest.substr(colon + 1));
    std::string item;
    while (std::getline(all, item, ',')) {
        std::stringstream one(item);
        std::string mask, picture;
        if (!(one >> mask >> picture))
            fail("a pair is 'mask picture'");
        p.pairs.push_back({parseWord(mask), parseInt(picture, -1, 999)});
    }
    if (p.ids.empty() || p.pairs.empty())
        fail("pairs need machines and pairs");
    out.push_back(p);
}

struct parsed {
    std::vector<stripSet> strips;
    std::vector<steerSet> steers;
    std::vector<pairSet> pairs;
};

void parseFile(const char* path, parsed& out)
{
    enum { none, inStrips, inSteer } mode = none;
    auto close = [&] {
        if (mode == inStrips)
            checkStrips(out.strips.back());
        if (mode == inSteer)
            out.steers.back().tiers.check("steer " + out.steers.back().name);
        mode = none;
    };
    readLines(path, [&](const std::string& line) {
        std::string key, rest;
        if (!splitKey(line, key, rest))
            return;
        std::stringstream rs(rest);
        if (key == "strips") {
            close();
            out.strips.push_back({});
            parseHead(rs, out.strips.back().name, out.strips.back().ids);
            mode = inStrips;
        } else if (key == "steer") {
            close();
            out.steers.push_back({});
            parseHead(rs, out.steers.back().name, out.steers.back().ids);
            mode = inSteer;
        } else if (key == "pairs") {
            close();
            parsePairs(out.pairs, rest);
        } else if (key == "reels" && mode == inStrips) {
            std::string r, nodesWord, nodes;
            rs >> r >> nodesWord >> nodes;
            stripSet& s = out.strips.back();
            s.reels = parseInt(r, 3, 5);
            s.nodes = parseInt(nodes, 1, 255);
            if (nodesWord != "nodes")
                fail("'reels R nodes N'");
        } else if (key == "reel" && mode == inStrips) {
            parseReel(out.strips.back(), rest);
        } else if (key == "tier" && mode == inSteer) {
            out.steers.back().tiers.next(parseInt(rest.substr(rest.find_first_not_of(' ')), 1, 4));
        } else if (mode == inSteer && out.steers.back().tiers.tier > 0) {
            parseSteerLine(out.steers.back(), key, rest);
        } else {
            fail("unexpected '" + key + "'");
        }
    });
    close();
}

template <class T>
const T* owner(const std::vector<T>& sets, uint32_t id)
{
    const T* found = nullptr;
    for (const T& s : sets)
        for (uint32_t i : s.ids)
            if (i == id) {
                if (found)
                    fail("machine " + std::to_string(id) + " is named by two tables");
                found = &s;
            }
    return found;
}

void writeTables(const parsed& p, std::ofstream& h, std::ofstream& c)
{
    for (const stripSet& s : p.strips) {
        int n = s.reels * s.nodes;
        c << "const ReelNode sharedStrips_" << s.name << "[" << n << "] = {\n";
        for (const auto& reel : s.strips)
            for (const node& nd : reel)
                c << reelNodeLine(nd.symbol, nd.weight, nd.cum);
        c << "};\nconst int32_t sharedCounts_" << s.name << "[" << s.reels << "] = {";
        for (int r = 0; r < s.reels; ++r)
            c << s.nodes << ",";
        c << "};\n";
    }
    for (const steerSet& t : p.steers) {
        c << "const int32_t sharedSteer_" << t.name << "[" << t.words.size() << "] = {\n";
        for (uint32_t w : t.words) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "int32_t(0x%08Xu),", w);
            c << buf;
        }
        c << "\n};\n";
    }
    for (size_t i = 0; i < p.pairs.size(); ++i) {
        c << "const int32_t sharedPairs_" << i << "[" << p.pairs[i].pairs.size() << "][2] = {";
        for (auto& pr : p.pairs[i].pairs) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "{int32_t(0x%08Xu), %d},", pr.first, pr.second);
            c << buf;
        }
        c << "};\n";
    }
    (void)h;
}

} // namespace

int main(int argc, char** argv)
{
    parsed p;
    for (const char* path : dataFiles(argc, argv, 2, 0, "sharedpaygen OUT.h OUT.cpp DATA..."))
        parseFile(path, p);
    setPlace("sharedpaygen");
    std::map<uint32_t, int> ids;
    for (const stripSet& s : p.strips)
        for (uint32_t id : s.ids)
            ids[id] = 1;
    std::ofstream h(argv[1]), c(argv[2]);
    h << "// Generated by sharedpaygen from the shared-pay machines' data files; do not edit.\n"
         "#pragma once\n#include \"slotsMachine.h\"\nnamespace QV_SERVER_NS {\n"
         "struct sharedPayData {\n    uint32_t id;\n    const ReelNode* strips;\n    const int32_t* counts;\n"
         "    int32_t stride;\n    uint8_t reels;\n    const int32_t* steer;\n    int32_t steerRows;\n"
         "    const int32_t (*pairs)[2];\n    int32_t nPairs;\n};\n"
         "// Every machine of the data files, ascending by id.\n"
         "extern const sharedPayData kSharedPayData[];\nextern const int kSharedPayDataCount;\n"
         "} // namespace QV_SERVER_NS\n";
    c << "// Generated by sharedpaygen from the shared-pay machines' data files; do not edit.\n"
         "#include \"sharedPayTables.h\"\nnamespace QV_SERVER_NS {\nnamespace {\n";
    writeTables(p, h, c);
    // One spare row keeps the array well-formed while no machine has data.
    c << "} // namespace\nconst sharedPayData kSharedPayData[" << ids.size() + 1 << "] = {\n";
    for (auto& [id, unused] : ids) {
        (void)unused;
        const stripSet* s = owner(p.strips, id);
        const steerSet* t = owner(p.steers, id);
        const pairSet* pr = owner(p.pairs, id);
        if (!t)
            fail("machine " + std::to_string(id) + " has strips but no steering rows");
        if (int(t->words.size()) != 100 * s->reels)
            fail("steer " + t->name + " has other reels than strips " + s->name);
        c << "    {" << id << ", sharedStrips_" << s->name << ", sharedCounts_" << s->name << ", " << s->nodes << ", "
          << s->reels << ", sharedSteer_" << t->name << ", 100, ";
        if (pr)
            c << "sharedPairs_" << (pr - p.pairs.data()) << ", " << pr->pairs.size() << "},\n";
        else
            c << "nullptr, 0},\n";
    }
    for (const steerSet& t : p.steers)
        for (uint32_t id : t.ids)
            if (!ids.count(id))
                fail("machine " + std::to_string(id) + " has steering rows but no strips");
    c << "    {0, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},\n";
    c << "};\nconst int kSharedPayDataCount = " << ids.size() << ";\n} // namespace QV_SERVER_NS\n";
    return h && c ? 0 : 1;
}
