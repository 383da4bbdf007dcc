// Build-time generator of the second-series video machines' tables. Reads
// the files of data/ and writes one source of static tables that the
// server, the tests and slotmath link.
//
//   machine ID NAME                starts a machine
//   lines N / maxbet N / coins N   line count, most coins a spin, most a line
//   reels N                        3 or 5 reels (5 when not given); steering
//                                  rows and row masks then name N reels
//   stride N                       node slots per reel
//   reel S S S ...                 one reel: symbol words in hex, weight 1 each
//   respin S S S ...               one reel of the respin strips
//   steer C C C C C                one steering row (hex cells, one a reel); 100 rows
//   mask M                         steering symbol mask (hex)
//   entry KIND PAY M M M M M       one steering pay entry (* = any symbol)
//   table NAME WORDS [top P | toprow R]
//                                  a pay table; its rows follow, separated by
//                                  commas: MxN=P[/W...] (mask M on the first N
//                                  reels, anything after) or (M M M M M)=P[/W...]
//                                  with * for any symbol and ~M for any but M;
//                                  reels a machine lacks accept any symbol
//
// Any fault in a file stops the build with the file and line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dataFileReader.h"

namespace {

using namespace machinegen;

constexpr int kReels = 5;
constexpr int kExtra = 4;
constexpr uint32_t kAny = 0xFFFFFFFF;

struct row {
    uint32_t mask[kReels];
    long pay;
    long extra[kExtra];
};

struct table {
    std::string name;
    int words = 6;
    long top = -1, topRow = -1;
    std::vector<row> rows;
};

struct entry {
    int kind;
    double pay;
    uint32_t mask[kReels];
};

struct machine {
    unsigned long id = 0;
    std::string name;
    int lines = 0, maxBet = 0, coins = 0, stride = 0;
    int reelCount = kReels;
    std::vector<std::vector<uint32_t>> reels, respin;
    std::vector<std::vector<uint32_t>> steer;
    std::vector<entry> entries;
    uint32_t mask = kAny;
    std::vector<table> tables;
};

// A mask word: hex, '*' for any symbol, '~M' for any but M.
uint32_t maskWord(const std::string& t)
{
    if (t == "*")
        return kAny;
    if (!t.empty() && t[0] == '~')
        return ~hexWord(t.substr(1));
    return hexWord(t);
}

long number(const std::string& t)
{
    return machinegen::number(t, -100000000, 100000000);
}

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// One row: MxN=P/W... or (M M M M M)=P/W...
row parseRow(const std::string& item, int wordCount, int reelCount)
{
    row r{};
    size_t eq = item.find('=');
    if (eq == std::string::npos)
        fail("a row is MASKS=PAY: '" + item + "'");
    std::string left = trim(item.substr(0, eq)), right = trim(item.substr(eq + 1));
    if (!left.empty() && left.front() == '(') {
        if (left.back() != ')')
            fail("unclosed row '" + item + "'");
        std::vector<std::string> m = words(left.substr(1, left.size() - 2));
        if (m.size() != size_t(reelCount))
            fail("a row names a mask for each reel: '" + item + "'");
        for (int i = 0; i < kReels; ++i)
            r.mask[i] = i < reelCount ? maskWord(m[size_t(i)]) : kAny;
    } else {
        size_t x = left.find('x');
        if (x == std::string::npos)
            fail("a row is MxN=PAY: '" + item + "'");
        uint32_t m = maskWord(left.substr(0, x));
        long n = number(left.substr(x + 1));
        if (n < 1 || n > reelCount)
            fail("a run covers 1 to all reels: '" + item + "'");
        for (int i = 0; i < kReels; ++i)
            r.mask[i] = i < n ? m : kAny;
    }
    std::vector<long> w;
    std::stringstream rs(right);
    for (std::string part; std::getline(rs, part, '/');)
        w.push_back(number(trim(part)));
    if (int(w.size()) + kReels != wordCount || w.size() > size_t(1 + kExtra))
        fail("row '" + item + "' does not have " + std::to_string(wordCount) + " words");
    r.pay = w[0];
    for (size_t i = 1; i < w.size(); ++i)
        r.extra[i - 1] = w[i];
    return r;
}

void parseRows(table& t, const std::string& text, int reelCount)
{
    std::string item;
    int depth = 0;
    for (char ch : text + ",") {
        if (ch == '(')
            ++depth;
        if (ch == ')')
            --depth;
        if (ch == ',' && depth == 0) {
            if (!trim(item).empty())
                t.rows.push_back(parseRow(trim(item), t.words, reelCount));
            item.clear();
        } else {
            item += ch;
        }
    }
}

void startTable(machine& m, const std::vector<std::string>& a)
{
    if (a.size() != 2 && a.size() != 4)
        fail("table NAME WORDS [top P | toprow R]");
    table t;
    t.name = a[0];
    t.words = int(number(a[1]));
    if (t.words < 6 || t.words > 6 + kExtra)
        fail("a row has 6 to 10 words");
    if (a.size() == 4) {
        if (a[2] == "top")
            t.top = number(a[3]);
        else if (a[2] == "toprow")
            t.topRow = number(a[3]);
        else
            fail("table NAME WORDS [top P | toprow R]");
    }
    for (const table& o : m.tables)
        if (o.name == t.name)
            fail("table " + t.name + " twice");
    m.tables.push_back(t);
}

std::vector<uint32_t> reelWords(const std::vector<std::string>& a)
{
    std::vector<uint32_t> r;
    for (const std::string& w : a) {
        uint32_t v = maskWord(w);
        if (v == 0 || v == kAny)
            fail("a node holds a symbol, not '" + w + "'");
        r.push_back(v);
    }
    return r;
}

void checkMachine(const machine& m)
{
    if (m.lines < 1 || m.maxBet < 1 || m.coins < 1 || m.stride < 1)
        fail("machine " + m.name + " lacks lines, maxbet, coins or stride");
    if (m.reels.size() != size_t(m.reelCount))
        fail("machine " + m.name + " needs " + std::to_string(m.reelCount) + " reels");
    if (!m.respin.empty() && m.respin.size() != size_t(m.reelCount))
        fail("machine " + m.name + " needs a respin reel for each reel");
    for (size_t r = 0; r < m.reels.size(); ++r) {
        if (m.reels[r].size() > size_t(m.stride) || m.reels[r].empty())
            fail("machine " + m.name + ": reel longer than the stride or empty");
        if (!m.respin.empty() && m.respin[r].size() != m.reels[r].size())
            fail("machine " + m.name + ": a respin reel differs in length from its reel");
    }
    if (!m.steer.empty() && m.steer.size() != 100)
        fail("machine " + m.name + " has " + std::to_string(m.steer.size()) + " steering rows, not 100");
    if (!m.steer.empty() && !m.entries.empty())
        fail("machine " + m.name + " steers by rows or by entries, not both");
}

// One line of a file; `open` is the pay table whose rows may follow.
void parseLine(std::vector<machine>& all, table*& open, const std::string& line)
{
    std::vector<std::string> a = words(line);
    if (a.empty())
        return;
    std::string key = a[0];
    a.erase(a.begin());
    if (key == "machine") {
        if (!all.empty())
            checkMachine(all.back());
        if (a.size() != 2)
            fail("machine ID NAME");
        all.push_back({});
        all.back().id = static_cast<unsigned long>(number(a[0]));
        all.back().name = a[1];
        open = nullptr;
        return;
    }
    if (all.empty())
        fail("'" + key + "' before any machine");
    machine& m = all.back();
    if (key == "lines" || key == "maxbet" || key == "coins" || key == "stride") {
        if (a.size() != 1)
            fail(key + " N");
        int v = int(number(a[0]));
        (key == "lines" ? m.lines : key == "maxbet" ? m.maxBet : key == "coins" ? m.coins : m.stride) = v;
        open = nullptr;
    } else if (key == "reels") {
        if (a.size() != 1 || (a[0] != "3" && a[0] != "5") || !m.reels.empty() || !m.steer.empty() || !m.tables.empty())
            fail("reels 3 or 5, before the reels, steering rows and tables");
        m.reelCount = int(number(a[0]));
        open = nullptr;
    } else if (key == "reel" || key == "respin") {
        (key == "reel" ? m.reels : m.respin).push_back(reelWords(a));
        open = nullptr;
    } else if (key == "steer") {
        if (a.size() != size_t(m.reelCount))
            fail("a steering row has a cell for each reel");
        std::vector<uint32_t> cells;
        for (const std::string& w : a)
            cells.push_back(maskWord(w));
        m.steer.push_back(cells);
    } else if (key == "mask") {
        if (a.size() != 1)
            fail("mask M");
        m.mask = maskWord(a[0]);
    } else if (key == "entry") {
        if (a.size() != 2 + kReels)
            fail("entry KIND PAY M M M M M");
        entry e{int(number(a[0])), double(number(a[1])), {}};
        for (int i = 0; i < kReels; ++i)
            e.mask[i] = maskWord(a[size_t(2 + i)]);
        m.entries.push_back(e);
    } else if (key == "table") {
        startTable(m, a);
        open = &m.tables.back();
    } else if (open) {
        std::string rest = line;
        parseRows(*open, rest, m.reelCount);
    } else {
        fail("unexpected '" + key + "'");
    }
}

void parseFile(const char* path, std::vector<machine>& all)
{
    table* open = nullptr;
    readLines(path, [&](const std::string& line) { parseLine(all, open, line); });
    if (!all.empty())
        checkMachine(all.back());
}

std::string hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08Xu", v);
    return buf;
}

void writeStrips(std::ostream& c, const std::string& name, const machine& m,
                 const std::vector<std::vector<uint32_t>>& reels)
{
    // Reels a machine lacks keep empty strips: nothing reads them.
    c << "const ReelNode " << name << "[" << kReels * m.stride << "] = {\n";
    for (size_t r = 0; r < kReels; ++r) {
        static const std::vector<uint32_t> kNone;
        const std::vector<uint32_t>& reel = r < reels.size() ? reels[r] : kNone;
        for (int k = 0; k < m.stride; ++k) {
            bool used = size_t(k) < reel.size();
            c << "    {" << hex(used ? reel[size_t(k)] : 0) << ", " << (used ? 1 : 0) << ", " << (used ? k + 1 : 0)
              << "},\n";
        }
    }
    c << "};\n";
}

void writeMachine(std::ostream& c, const machine& m, size_t i)
{
    std::string p = "m" + std::to_string(i) + "_";
    writeStrips(c, p + "strips", m, m.reels);
    if (!m.respin.empty())
        writeStrips(c, p + "respin", m, m.respin);
    if (!m.steer.empty()) {
        c << "const int32_t " << p << "steer[" << m.steer.size() * size_t(m.reelCount) << "] = {\n";
        for (const auto& s : m.steer) {
            c << "   ";
            for (uint32_t w : s)
                c << " int32_t(" << hex(w) << "),";
            c << "\n";
        }
        c << "};\n";
    }
    if (!m.entries.empty()) {
        c << "const PayEntry " << p << "entries[" << m.entries.size() << "] = {\n";
        for (const entry& e : m.entries) {
            c << "    {{";
            for (uint32_t w : e.mask)
                c << "int32_t(" << hex(w) << "), ";
            c << "}, " << e.kind << ", 0, " << e.pay << "},\n";
        }
        c << "};\n";
    }
    for (size_t t = 0; t < m.tables.size(); ++t) {
        const table& tb = m.tables[t];
        c << "const v2Row " << p << "t" << t << "[" << tb.rows.size() << "] = {\n";
        for (const row& r : tb.rows) {
            c << "    {{";
            for (uint32_t w : r.mask)
                c << hex(w) << ", ";
            c << "}, " << r.pay << ", {" << r.extra[0] << ", " << r.extra[1] << ", " << r.extra[2] << ", " << r.extra[3]
              << "}},\n";
        }
        c << "};\n";
    }
    c << "const v2Table " << p << "tables[" << std::max<size_t>(m.tables.size(), 1) << "] = {\n";
    for (size_t t = 0; t < m.tables.size(); ++t) {
        const table& tb = m.tables[t];
        c << "    {\"" << tb.name << "\", " << p << "t" << t << ", " << tb.rows.size() << ", " << tb.words << ", "
          << tb.top << ", " << tb.topRow << "},\n";
    }
    if (m.tables.empty())
        c << "    {\"\", nullptr, 0, 6, -1, -1},\n";
    c << "};\n";
}

void writeIndex(std::ostream& c, const std::vector<machine>& all)
{
    c << "const v2Data kAll[" << all.size() << "] = {\n";
    for (size_t i = 0; i < all.size(); ++i) {
        const machine& m = all[i];
        std::string p = "m" + std::to_string(i) + "_";
        c << "    {" << m.id << ", \"" << m.name << "\", " << m.lines << ", " << m.maxBet << ", " << m.coins << ", "
          << m.stride << ", {";
        for (size_t r = 0; r < kReels; ++r)
            c << (r < m.reels.size() ? m.reels[r].size() : 0) << ", ";
        c << "}, " << p << "strips, " << (m.respin.empty() ? "nullptr" : p + "respin") << ", "
          << (m.steer.empty() ? "nullptr" : p + "steer") << ", " << m.steer.size() << ", "
          << (m.entries.empty() ? "nullptr" : p + "entries") << ", " << m.entries.size() << ", int32_t(" << hex(m.mask)
          << "), " << p << "tables, " << m.tables.size() << ", " << m.reelCount << "},\n";
    }
    c << "};\n";
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<machine> all;
    for (const char* path : dataFiles(argc, argv, 1, 1, "video2gen OUT.cpp DATA..."))
        parseFile(path, all);
    for (size_t i = 1; i < all.size(); ++i)
        for (size_t j = i; j > 0 && all[j - 1].id > all[j].id; --j)
            std::swap(all[j - 1], all[j]);
    for (size_t i = 1; i < all.size(); ++i)
        if (all[i - 1].id == all[i].id) {
            setPlace("video2gen");
            fail("machine " + std::to_string(all[i].id) + " twice");
        }
    std::ofstream c(argv[1]);
    c << "// Generated by video2gen from the second-series video machines' data files; do not edit.\n"
         "#include <cstring>\n#include \"video2Data.h\"\nnamespace QV_SERVER_NS {\nnamespace {\n";
    for (size_t i = 0; i < all.size(); ++i)
        writeMachine(c, all[i], i);
    writeIndex(c, all);
    c << "} // namespace\n"
         "const v2Data* video2Data(size_t& count)\n{\n    count = sizeof kAll / sizeof kAll[0];\n    return kAll;\n}\n"
         "const v2Data* findVideo2Data(uint32_t id)\n{\n    for (const v2Data& d : kAll)\n"
         "        if (d.id == id)\n            return &d;\n    return nullptr;\n}\n"
         "const v2Table* findV2Table(const v2Data& d, const char* name)\n{\n"
         "    for (int32_t i = 0; i < d.tableCount; ++i)\n"
         "        if (std::strcmp(d.tables[i].name, name) == 0)\n            return &d.tables[i];\n"
         "    return nullptr;\n}\n"
         "} // namespace QV_SERVER_NS\n";
    return c ? 0 : 1;
}
