// The script library: the 20 general built-ins scripts reach by CALL of kind
// 2, and the two helpers of the client that live beside them (the polygon
// hit test and the string duplicate).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace slotsvm {

class ScriptVM;

// Runs library built-in n (0-19); arguments in registers 1.., result in 63.
void callLibrary(ScriptVM& vm, std::uint32_t n);

// True when a name from a script or the server may reach the file layer: a
// relative name without NUL whose components are neither empty, "." nor
// "..". The file built-ins and the client's archive names both check it.
bool isMachineFileName(std::string const& name);

// A polygon of 16-bit vertices.
class polygon {
public:
    struct Vertex {
        std::int16_t x, y;
    };
    polygon() = default;
    // n vertices from the pairs (x1, y1, ..., xn, yn).
    polygon(int n, std::int16_t const* pairs);
    void addVertex(std::int16_t x, std::int16_t y);
    // Non-zero winding rule.
    bool ptInside(int px, int py) const;
    int count() const { return static_cast<int>(vertices.size()); }
    int capacity() const { return cap; }

private:
    std::vector<Vertex> vertices;
    int cap = 0;
};

// A new copy of text, or null when text is null or empty.
std::unique_ptr<char[]> StringCopy(char const* text);

} // namespace slotsvm
