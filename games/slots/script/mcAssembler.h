// The machine-script assembler and disassembler: a readable text form of
// the compiled script file, for the example scripts, the test fixtures and
// the fuzz seeds. Disassembled text assembles back to the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace slotsvm {

struct AsmResult {
    bool ok = false;
    std::vector<std::uint8_t> image;
    std::string error; // "file:line: what" when !ok
};

// Assembles source text; fileName names the source in errors and in the
// file table of a debug image.
AsmResult assemble(std::string const& source, std::string const& fileName);

// The text form of an image. False (with what could be read, and a reason in
// error) when the image does not parse to its end.
bool disassemble(std::uint8_t const* image, std::size_t length, std::string& text, std::string& error);

} // namespace slotsvm
