// Reads constants back out of a generated machine-script source.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace scriptconst {

// The value of "const int NAME = V;" and the elements of "const int NAME[N] = {...};".
inline std::vector<long long> constantOf(std::string const& source, std::string const& name)
{
    std::vector<long long> out;
    std::string key = "const int " + name;
    size_t at = source.find(key + " = ");
    if (at == std::string::npos)
        at = source.find(key + "[");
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
