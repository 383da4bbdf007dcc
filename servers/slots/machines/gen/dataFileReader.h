// What the build-time generators of the machines' tables share: reading a
// data file line by line with the place of each line kept for faults, the
// words of the notation, the steering rows' tier blocks and the source line
// of one strip node. A fault in a file stops the build with the file and
// line, so no half-read data ever reaches the tables.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace machinegen {

// Prints "FILE:LINE: what" (or the place set last) and ends the generator.
[[noreturn]] void fail(const std::string& what);
// The place later faults name: readLines sets it to each line's file:line.
void setPlace(const std::string& place);

// Calls `each` with every line of the file, its comment ('#' on) and a
// trailing carriage return cut off.
void readLines(const char* path, const std::function<void(const std::string& line)>& each);
// Splits a line into its first word and the rest; false for a blank line.
bool splitKey(const std::string& line, std::string& key, std::string& rest);
// The blank-separated words of a text.
std::vector<std::string> words(const std::string& text);

// A word of up to 32 bits in hex.
uint32_t hexWord(const std::string& text);
// A decimal number in lo..hi.
long number(const std::string& text, long lo, long hi);
// Letters, digits and '_': a name the generated source may use.
bool isName(const std::string& text);

// The data files named after a generator's output files; prints the usage
// and ends with 2 when fewer than `leastData` follow them.
std::vector<const char*> dataFiles(int argc, char** argv, int outputs, int leastData, const char* usage);

// The steering rows come in tier blocks: tier 1 holds one row, tiers 2 to 4
// 33 rows each.
struct steerTiers {
    int rows[5] = {0, 0, 0, 0, 0};
    int tier = 0;

    // A "tier N" line: tiers run 1 to 4 in order.
    void next(int n);
    // A steering line "C x W W ...": C copies of its row, each word read by
    // `word`, go on the end of `out`; the row's words are returned.
    std::vector<uint32_t> addLine(const std::string& key, const std::string& rest, uint32_t (*word)(const std::string&),
                                  std::vector<uint32_t>& out);
    // Every tier has its rows; `shortLast` lets tier 4 hold one row fewer.
    void check(const std::string& what, bool shortLast = false) const;
};

// One ReelNode of a generated strip table: "    {0xSYMBOL, weight, cum},\n".
std::string reelNodeLine(uint32_t symbol, int weight, int cumulative);

} // namespace machinegen
