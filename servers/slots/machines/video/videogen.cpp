// Build-time generator of the video machines' static tables. Reads the data
// files of the video families and writes one source of strip sets and
// steering rows that the server, the tests and slotmath all link.
//
//   machine ID                 starts a machine
//   strips NAME stride S       a strip set ("main" first); reel lines follow
//   reel N: NODE NODE ...      nodes of reel N (1-based) in strip order; a
//                              later line of the same reel continues it.
//                              NODE is a hex symbol, or SYMBOL*WEIGHT
//   steer                      tier blocks follow (1: one row; 2-4: 33 each)
//   tier N
//   C x W W W ...              C rows of one word a reel (hex; '-': any stop)
//   table NAME width W         a feature table of signed 16-bit values; its
//   V V V ...                  rows follow, W decimal values each
//
// Any fault in a file stops the build with the file and line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dataFileReader.h"

namespace {

using namespace machinegen;

constexpr int kMaxReels = 5;
constexpr uint32_t kAnyStop = 0x08000000; // kSteerAnyStop of videoData.h

struct node {
    uint32_t symbol;
    int weight;
};

struct stripSet {
    std::string name;
    int stride = 0;
    std::vector<node> reels[kMaxReels];
};

struct table {
    std::string name;
    int width = 0;
    std::vector<int> values;
};

struct machine {
    uint32_t id = 0;
    std::vector<stripSet> sets;
    std::vector<table> tables;
    std::vector<uint32_t> steer;
    steerTiers tiers;
    bool inSteer = false;
    bool inTable = false;
};

int reelsOf(const stripSet& s)
{
    int n = 0;
    while (n < kMaxReels && !s.reels[n].empty())
        ++n;
    return n;
}

void parseReel(stripSet& s, const std::string& rest)
{
    std::stringstream ss(rest);
    std::string label, item;
    ss >> label;
    if (label.size() != 2 || label[1] != ':' || label[0] < '1' || label[0] > '5')
        fail("a reel line starts 'reel N:'");
    std::vector<node>& reel = s.reels[label[0] - '1'];
    while (ss >> item) {
        size_t star = item.find('*');
        node n{hexWord(item.substr(0, star)), 1};
        if (star != std::string::npos)
            n.weight = std::atoi(item.c_str() + star + 1);
        // One symbol a node; bit 27 is the steering's "any stop".
        if (n.symbol == 0 || (n.symbol & (n.symbol - 1)) || n.symbol == kAnyStop || n.weight < 1 || n.weight > 30000)
            fail("bad node '" + item + "'");
        reel.push_back(n);
    }
}

void checkSet(const machine& m, const stripSet& s)
{
    int reels = reelsOf(s);
    if (reels < 3)
        fail("strips " + s.name + " of machine " + std::to_string(m.id) + " need three reels or more");
    // Further sets may be smaller machines of their own (sub-games), never wider.
    if (!m.sets.empty() && &s != &m.sets.front() && reels > reelsOf(m.sets.front()))
        fail("strips " + s.name + ": more reels than the main strips");
    for (int r = 0; r < kMaxReels; ++r) {
        if (r >= reels && !s.reels[r].empty())
            fail("strips " + s.name + ": reel " + std::to_string(r + 1) + " follows a missing reel");
        if (int(s.reels[r].size()) > s.stride)
            fail("strips " + s.name + ": reel " + std::to_string(r + 1) + " longer than its stride");
        int total = 0;
        for (const node& n : s.reels[r])
            total += n.weight;
        if (total > 32767) // cumulative weights are 16-bit
            fail("strips " + s.name + ": reel " + std::to_string(r + 1) + " weighs more than 32767");
    }
}

void checkMachine(const machine& m)
{
    if (m.sets.empty() || m.sets.front().name != "main")
        fail("machine " + std::to_string(m.id) + " starts with its main strips");
    for (const stripSet& s : m.sets)
        checkSet(m, s);
    for (const table& t : m.tables)
        if (t.values.empty())
            fail("table " + t.name + " of machine " + std::to_string(m.id) + " has no rows");
    m.tiers.check("machine " + std::to_string(m.id) + ": steering");
}

// '-' in a steering row stands for any stop.
uint32_t steerWord(const std::string& w)
{
    return w == "-" ? kAnyStop : hexWord(w);
}

void parseTableHead(machine& m, const std::string& rest)
{
    std::stringstream ss(rest);
    table t;
    std::string word;
    ss >> t.name >> word >> t.width;
    if (t.name.empty() || word != "width" || t.width < 1 || t.width > 64)
        fail("a table is 'table NAME width W'");
    for (const table& o : m.tables)
        if (o.name == t.name)
            fail("table " + t.name + " twice");
    m.tables.push_back(t);
    m.inTable = true;
}

void parseTableRow(table& t, const std::string& line)
{
    std::stringstream ss(line);
    std::string item;
    int n = 0;
    while (ss >> item) {
        char* end = nullptr;
        long v = std::strtol(item.c_str(), &end, 10);
        if (*end || v < -32768 || v > 32767)
            fail("bad table value '" + item + "'");
        t.values.push_back(int(v));
        ++n;
    }
    if (n != t.width)
        fail("a row of table " + t.name + " has " + std::to_string(t.width) + " values");
}

void parseLine(std::vector<machine>& all, const std::string& key, const std::string& rest)
{
    if (key == "machine") {
        if (!all.empty())
            checkMachine(all.back());
        all.push_back({});
        all.back().id = uint32_t(std::strtoul(rest.c_str(), nullptr, 10));
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if (all[i].id == all.back().id || all.back().id == 0)
                fail("machine ids are distinct and positive");
        return;
    }
    if (all.empty())
        fail("data before 'machine'");
    machine& m = all.back();
    if (key == "table") {
        parseTableHead(m, rest);
        return;
    }
    if (m.inTable) {
        parseTableRow(m.tables.back(), key + " " + rest);
        return;
    }
    if (key == "strips" && !m.inSteer) {
        std::stringstream ss(rest);
        stripSet s;
        std::string word;
        ss >> s.name >> word >> s.stride;
        if (s.name.empty() || word != "stride" || s.stride < 1 || s.stride > 1000)
            fail("a strip set is 'strips NAME stride S'");
        m.sets.push_back(s);
    } else if (key == "reel" && !m.sets.empty() && !m.inSteer) {
        parseReel(m.sets.back(), rest);
    } else if (key == "steer" && !m.sets.empty()) {
        m.inSteer = true;
    } else if (key == "tier" && m.inSteer) {
        m.tiers.next(std::atoi(rest.c_str()));
    } else if (m.inSteer && m.tiers.tier > 0) {
        if (int(m.tiers.addLine(key, rest, steerWord, m.steer).size()) != reelsOf(m.sets.front()))
            fail("a steering line is 'count x' and one word a reel");
    } else {
        fail("unexpected '" + key + "'");
    }
}

void parseFile(const char* path, std::vector<machine>& all)
{
    readLines(path, [&](const std::string& line) {
        std::string key, rest;
        if (splitKey(line, key, rest))
            parseLine(all, key, rest);
    });
    if (!all.empty())
        checkMachine(all.back());
}

void writeSet(std::ostream& c, const machine& m, const stripSet& s, size_t index)
{
    int reels = reelsOf(s);
    c << "const ReelNode strips_" << m.id << "_" << index << "[" << reels * s.stride << "] = {\n";
    for (int r = 0; r < reels; ++r) {
        int cum = 0;
        for (int i = 0; i < s.stride; ++i) {
            if (i < int(s.reels[r].size())) {
                const node& n = s.reels[r][size_t(i)];
                c << reelNodeLine(n.symbol, n.weight, cum += n.weight);
            } else {
                c << "    {0, 0, " << cum << "},\n"; // never read
            }
        }
    }
    c << "};\n";
}

void writeMachine(std::ostream& c, const machine& m)
{
    for (size_t i = 0; i < m.sets.size(); ++i)
        writeSet(c, m, m.sets[i], i);
    c << "const videoStripSet sets_" << m.id << "[] = {\n";
    for (size_t i = 0; i < m.sets.size(); ++i) {
        const stripSet& s = m.sets[i];
        c << "    {\"" << s.name << "\", strips_" << m.id << "_" << i << ", " << s.stride << ", " << reelsOf(s)
          << ", {";
        for (int r = 0; r < kMaxReels; ++r)
            c << (r ? ", " : "") << s.reels[r].size();
        c << "}},\n";
    }
    c << "};\nconst int32_t steer_" << m.id << "[] = {\n";
    for (uint32_t w : m.steer)
        c << "    int32_t(0x" << std::hex << w << std::dec << "u),\n";
    c << "};\n";
    for (size_t i = 0; i < m.tables.size(); ++i) {
        c << "const int16_t table_" << m.id << "_" << i << "[] = {";
        for (size_t k = 0; k < m.tables[i].values.size(); ++k)
            c << (k % 16 ? " " : "\n    ") << m.tables[i].values[k] << ",";
        c << "\n};\n";
    }
    c << "const videoTable tables_" << m.id << "[] = {\n";
    for (size_t i = 0; i < m.tables.size(); ++i) {
        const table& t = m.tables[i];
        c << "    {\"" << t.name << "\", table_" << m.id << "_" << i << ", " << t.values.size() / size_t(t.width)
          << ", " << t.width << "},\n";
    }
    c << "    {nullptr, nullptr, 0, 0},\n};\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<machine> all;
    for (const char* path : dataFiles(argc, argv, 1, 0, "videogen OUT.cpp DATA..."))
        parseFile(path, all);
    std::map<uint32_t, const machine*> byId;
    for (const machine& m : all)
        byId[m.id] = &m;

    std::ofstream c(argv[1]);
    c << "// Generated by videogen from the video machines' data files; do not edit.\n"
         "#include \"videoData.h\"\nnamespace QV_SERVER_NS {\nnamespace {\n";
    for (const auto& [id, m] : byId)
        writeMachine(c, *m);
    c << "const videoData kAll[] = {\n";
    for (const auto& [id, m] : byId)
        c << "    {" << id << "u, sets_" << id << ", " << m->sets.size() << ", steer_" << id << ", "
          << m->steer.size() / size_t(reelsOf(m->sets.front())) << ", tables_" << id << ", " << m->tables.size()
          << "},\n";
    c << "    {0, nullptr, 0, nullptr, 0, nullptr, 0},\n};\n} // namespace\n"
         "const videoData* videoDataList(size_t& count)\n{\n    count = "
      << byId.size() << ";\n    return kAll;\n}\n} // namespace QV_SERVER_NS\n";
    return c ? 0 : 1;
}
