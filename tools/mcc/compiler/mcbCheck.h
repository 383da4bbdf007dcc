// The structural check of a compiled machine script: what every script the
// compiler ships must keep to, read from its disassembled text, so that the
// check holds whatever made the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mcc {

// Each broken rule, "function N: what" (empty when the script keeps them
// all): it disassembles whole; no reuse bit, SVRS or RSRS; CMP and TST sit
// directly before a conditional jump; a POP comes directly before every RET
// of a function; function 0 only pushes constants and lays out DATA and
// REPDATA, then calls InitGlobalMemory and returns; function ids are 1 to
// 32767; OffsetCheat, mc_unlink and mc_ExistFile are never called.
std::vector<std::string> checkCompiledScript(std::uint8_t const* image, std::size_t length);

} // namespace mcc
