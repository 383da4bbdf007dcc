/*
 * Reads line-based text data files and stops the whole program at the first bad input. Control
 * runs through a callback: readLines hands over each line with its comment cut off, and the
 * callback takes it apart with the key, word and number helpers. They share one hidden string, the
 * current place, which readLines updates before each call so that a failure deep in a helper still
 * prints path and line. steerTiers collects rows tier by tier, so next must come before addLine,
 * and check after the last row.
 */
#include "dataFileReader.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "commandLine.h"
#include "quotedText.h"

namespace machinegen {

namespace {

std::string& place()
{
    static std::string where;
    return where;
}

} // namespace

void fail(const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", place().c_str(), what.c_str());
    // Callers rely on this not returning: they go on to use the value they just tested.
    std::exit(1);
}

void setPlace(const std::string& where)
{
    place() = where;
}

void readLines(const char* path, const std::function<void(const std::string& line)>& each)
{
    setPlace(path);
    std::ifstream in(path);
    if (!in)
        fail("cannot read it");
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        setPlace(std::string(path) + ":" + std::to_string(++lineNo));
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Blank and comment-only lines arrive here too, as empty text; splitKey answers false for
        // them.
        each(line);
    }
}

bool splitKey(const std::string& line, std::string& key, std::string& rest)
{
    std::stringstream ss(line);
    key.clear();
    rest.clear();
    if (!(ss >> key))
        return false;
    // The rest keeps its leading space: "3 x A B" gives the key "3" and the rest " x A B".
    std::getline(ss, rest);
    return true;
}

std::vector<std::string> words(const std::string& text)
{
    // Data files quote nothing; readLines has dropped the comments.
    toolcli::wordRules rules;
    rules.quotes = false;
    std::vector<std::string> out;
    std::string error;
    toolcli::splitWords(text, rules, out, error);
    return out;
}

uint32_t hexWord(const std::string& text)
{
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 16);
    // An empty text leaves end on the terminator as a good number does, so it needs its own test.
    if (text.empty() || *end || v > 0xFFFFFFFFul)
        fail("bad word '" + text + "'");
    return uint32_t(v);
}

long number(const std::string& text, long lo, long hi)
{
    long long v = 0;
    if (!toolcli::parseNumber(text.c_str(), lo, hi, v))
        fail("bad number '" + text + "'");
    return long(v);
}

bool isName(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

std::vector<const char*> dataFiles(int argc, char** argv, int outputs, int leastData, const char* usage)
{
    std::string const text = std::string("usage: ") + usage + "\n";
    if (toolcli::asksHelp(argc, argv))
        std::exit(toolcli::usage(text.c_str(), true));
    // Every argument is a file the build names by its full path: one
    // written as an option is a mistake, not a file.
    bool option = false;
    for (int i = 1; i < argc; ++i)
        option = option || toolcli::isOption(argv[i]);
    if (option || argc < 1 + outputs + leastData)
        std::exit(toolcli::usage(text.c_str()));
    // With 2 outputs, the data files start at argv[3].
    return std::vector<const char*>(argv + 1 + outputs, argv + argc);
}

void steerTiers::next(int n)
{
    if (n != tier + 1 || n > 4)
        fail("tiers run 1 to 4 in order");
    tier = n;
}

std::vector<uint32_t> steerTiers::addLine(const std::string& key, const std::string& rest,
                                          uint32_t (*word)(const std::string&), std::vector<uint32_t>& out)
{
    int count = int(number(key, 1, 100));
    std::stringstream ws(rest);
    std::string x, w;
    ws >> x;
    std::vector<uint32_t> row;
    while (ws >> w)
        row.push_back(word(w));
    if (x != "x" || row.empty())
        fail("a steering line is 'count x word...'");
    // "3 x A B" appends A B A B A B and counts 3 rows, but returns A B once.
    for (int k = 0; k < count; ++k)
        out.insert(out.end(), row.begin(), row.end());
    rows[tier] += count;
    return row;
}

void steerTiers::check(const std::string& what, bool shortLast) const
{
    // Indexed by tier, slot 0 unused: 100 rows in all, or 99 when shortLast lets tier 4 have 32.
    static const int want[5] = {0, 1, 33, 33, 33};
    for (int k = 1; k <= 4; ++k)
        if (rows[k] != want[k] && !(shortLast && k == 4 && rows[k] == want[k] - 1))
            fail(what + ": tier " + std::to_string(k) + " has " + std::to_string(rows[k]) + " rows, not " +
                 std::to_string(want[k]));
}

std::string reelNodeLine(uint32_t symbol, int weight, int cumulative)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "    {0x%08X, %d, %d},\n", symbol, weight, cumulative);
    return buf;
}

} // namespace machinegen
