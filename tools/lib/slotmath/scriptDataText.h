// The pieces of a generated machine-script source: named constants and
// constant tables, as the script language writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace slotmath {

inline std::string scriptConstant(std::string const& name, long long v)
{
    return "const int " + name + " = " + std::to_string(v) + ";\n";
}

// A constant table of `type` ("int", "short", "byte"), eight values a line;
// an empty one holds a single 0 so that it stays a table.
inline std::string scriptTable(std::string const& name, std::vector<long long> values, char const* type = "int")
{
    if (values.empty())
        values.push_back(0);
    std::string out = "const " + std::string(type) + " " + name + "[" + std::to_string(values.size()) + "] = {";
    for (size_t i = 0; i < values.size(); ++i)
        out += std::string(i % 8 ? " " : "\n    ") + std::to_string(values[i]) + (i + 1 < values.size() ? "," : "");
    return out + "\n};\n";
}

// A symbol mask as the script's signed word.
inline long long scriptWord(uint32_t w)
{
    return static_cast<int32_t>(w);
}

} // namespace slotmath
