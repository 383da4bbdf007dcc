// Reads constants back out of a generated machine-script source.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace scriptconst {

// The value of "const int NAME = V;" and the elements of "const int NAME[N] = {...};"
// (or of a short or byte table).
inline std::vector<long long> constantOf(std::string const& source, std::string const& name)
{
    std::vector<long long> out;
    size_t at = std::string::npos;
    for (char const* type : {"int ", "short ", "byte "}) {
        std::string key = "const " + std::string(type) + name;
        if ((at = source.find(key + " = ")) == std::string::npos)
            at = source.find(key + "[");
        if (at != std::string::npos)
            break;
    }
    if (at == std::string::npos)
        return out;
    size_t from = source.find('=', at) + 1, to = source.find(';', from);
    std::string body = source.substr(from, to - from);
    for (char& c : body)
        if (c == '{' || c == '}' || c == ',')
            c = ' ';
    std::istringstream in(body);
    for (long long v; in >> v;)
        out.push_back(v);
    return out;
}

} // namespace scriptconst
