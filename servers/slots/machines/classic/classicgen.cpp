// Build-time generator of the classic machines' static tables. Reads the
// strip and steering files of data/ and writes a header of declarations and
// a source of the tables the server, the tests and slotmath all link.
//
//   strips NAME            three reel lines follow
//   reel B 2, 8 2, ...     22 nodes: symbol in hex (B = blank), weight
//   steer NAME             tier blocks follow
//   tier N                 1: one row, 2 and 3: 33 rows, 4: 33 (or 32)
//   C x W0 W1 W2           C rows of these words (hex), in block order
//
// Any fault in a file stops the build with the file and line.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kReels = 3;
constexpr int kNodes = 22;
constexpr uint32_t kBlank = 0x10000000;

struct node {
    uint32_t symbol;
    int weight;
};

struct stripSet {
    std::string name;
    std::vector<node> reels[kReels];
    int filled = 0;
};

struct steerTable {
    std::string name;
    std::vector<uint32_t> words;
    int tierRows[5] = {0, 0, 0, 0, 0};
    int tier = 0;
};

std::string where;

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), what.c_str());
    std::exit(1);
}

uint32_t parseWord(const std::string& t)
{
    if (t == "B")
        return kBlank;
    char* end = nullptr;
    unsigned long v = std::strtoul(t.c_str(), &end, 16);
    if (t.empty() || *end || v > 0xFFFFFFFFul)
        fail("bad word '" + t + "'");
    return uint32_t(v);
}

bool isName(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

void parseReel(stripSet& s, const std::string& rest)
{
    if (s.filled >= kReels)
        fail("more than three reels in strips " + s.name);
    std::vector<node>& reel = s.reels[s.filled++];
    std::stringstream all(rest);
    std::string item;
    while (std::getline(all, item, ',')) {
        std::stringstream one(item);
        std::string sym, weight, extra;
        one >> sym >> weight;
        if (sym.empty() || weight.empty() || (one >> extra))
            fail("a node is 'symbol weight': '" + item + "'");
        uint32_t bit = parseWord(sym);
        int w = std::atoi(weight.c_str());
        if (bit == 0 || (bit & (bit - 1)) || (bit & 0xE0000000) || w < 1 || w > 1000)
            fail("bad node '" + item + "'");
        reel.push_back({bit, w});
    }
    if (reel.size() != kNodes)
        fail("a reel has 22 nodes, not " + std::to_string(reel.size()));
}

void checkStrips(const stripSet& s)
{
    if (s.filled != kReels)
        fail("strips " + s.name + " need three reels");
    int total0 = 0;
    for (int r = 0; r < kReels; ++r) {
        int total = 0;
        for (const node& n : s.reels[r])
            total += n.weight;
        if (r == 0)
            total0 = total;
        else if (total != total0)
            fail("strips " + s.name + ": reel totals differ");
    }
    if (total0 < 62 || total0 > 200)
        fail("strips " + s.name + ": total weight out of 62..200");
}

void checkSteer(const steerTable& t)
{
    static const int want[5] = {0, 1, 33, 33, 33};
    for (int k = 1; k <= 3; ++k)
        if (t.tierRows[k] != want[k])
            fail("steer " + t.name + ": tier " + std::to_string(k) + " has " + std::to_string(t.tierRows[k]) +
                 " rows");
    if (t.tierRows[4] != 33 && t.tierRows[4] != 32)
        fail("steer " + t.name + ": tier 4 has " + std::to_string(t.tierRows[4]) + " rows");
}

void parseFile(const char* path, std::vector<stripSet>& strips, std::vector<steerTable>& steers)
{
    std::ifstream in(path);
    if (!in)
        fail(std::string("cannot read ") + path);
    std::string line;
    int lineNo = 0;
    enum { none, inStrips, inSteer } mode = none;
    while (std::getline(in, line)) {
        ++lineNo;
        where = std::string(path) + ":" + std::to_string(lineNo);
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::stringstream ss(line);
        std::string key;
        if (!(ss >> key))
            continue;
        std::string rest;
        std::getline(ss, rest);
        if (key == "strips" || key == "steer") {
            std::stringstream ns(rest);
            std::string name;
            ns >> name;
            if (!isName(name))
                fail("bad table name");
            if (mode == inStrips)
                checkStrips(strips.back());
            if (mode == inSteer)
                checkSteer(steers.back());
            if (key == "strips") {
                strips.push_back({});
                strips.back().name = name;
                mode = inStrips;
            } else {
                steers.push_back({});
                steers.back().name = name;
                mode = inSteer;
            }
        } else if (key == "reel" && mode == inStrips) {
            parseReel(strips.back(), rest);
        } else if (key == "tier" && mode == inSteer) {
            int tier = std::atoi(rest.c_str());
            if (tier != steers.back().tier + 1 || tier > 4)
                fail("tiers run 1 to 4 in order");
            steers.back().tier = tier;
        } else if (mode == inSteer && steers.back().tier > 0) {
            steerTable& t = steers.back();
            int count = std::atoi(key.c_str());
            std::stringstream ws(rest);
            std::string x, w[kReels], extra;
            ws >> x >> w[0] >> w[1] >> w[2];
            if (count < 1 || x != "x" || w[2].empty() || (ws >> extra))
                fail("a steering line is 'count x word word word'");
            for (int k = 0; k < count; ++k)
                for (auto& word : w)
                    t.words.push_back(parseWord(word));
            t.tierRows[t.tier] += count;
        } else {
            fail("unexpected '" + key + "'");
        }
    }
    if (mode == inStrips)
        checkStrips(strips.back());
    if (mode == inSteer)
        checkSteer(steers.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: classicgen OUT.h OUT.cpp DATA...\n");
        return 2;
    }
    std::vector<stripSet> strips;
    std::vector<steerTable> steers;
    for (int i = 3; i < argc; ++i)
        parseFile(argv[i], strips, steers);

    std::ofstream h(argv[1]), c(argv[2]);
    h << "// Generated by classicgen from the classic machines' data files; do not edit.\n"
         "#pragma once\n#include \"slotsMachine.h\"\nnamespace QV_SERVER_NS {\n";
    c << "// Generated by classicgen from the classic machines' data files; do not edit.\n"
         "#include \"classicTables.h\"\nnamespace QV_SERVER_NS {\n";
    for (const stripSet& s : strips) {
        h << "extern const ReelNode classicStrips_" << s.name << "[" << kReels * kNodes << "];\n";
        c << "const ReelNode classicStrips_" << s.name << "[" << kReels * kNodes << "] = {\n";
        for (const auto& reel : s.reels) {
            int cum = 0;
            for (const node& n : reel) {
                cum += n.weight;
                char buf[64];
                std::snprintf(buf, sizeof buf, "    {0x%08X, %d, %d},\n", n.symbol, n.weight, cum);
                c << buf;
            }
        }
        c << "};\n";
    }
    for (const steerTable& t : steers) {
        int rows = int(t.words.size()) / kReels;
        h << "constexpr int32_t classicSteerRows_" << t.name << " = " << rows << ";\n";
        h << "extern const int32_t classicSteer_" << t.name << "[" << rows * kReels << "];\n";
        c << "const int32_t classicSteer_" << t.name << "[" << rows * kReels << "] = {\n";
        for (size_t i = 0; i < t.words.size(); i += kReels) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "    int32_t(0x%08Xu), int32_t(0x%08Xu), int32_t(0x%08Xu),\n", t.words[i],
                          t.words[i + 1], t.words[i + 2]);
            c << buf;
        }
        c << "};\n";
    }
    h << "} // namespace QV_SERVER_NS\n";
    c << "} // namespace QV_SERVER_NS\n";
    return h && c ? 0 : 1;
}
