// The script formatter: printf-style formatting of a format string and
// arguments that live in script memory and registers, by the engine's own
// rules (only the conversions scripts may use, bounded widths, never %n),
// into an output of bounded size.
#pragma once

#include <cstddef>
#include <string>

namespace slotsvm {

class ScriptVM;
struct Ref;

// Maximum width and precision of one conversion.
constexpr int kMaxFieldWidth = 4096;
// Output buffer of the trace built-ins; also the longest format read.
constexpr std::size_t kTraceBuffer = 4096;
// Reports written by one call; later ones are dropped.
constexpr int kMaxReports = 16;

// Formats the format string at the script address in register formatReg with
// the arguments in the registers after it; at most limit - 1 bytes (limit >
// 0). With `sized` a report ("Error in %s : %s") is written over the start of
// the output and traced; without it the output's first byte is cleared and an
// empty trace line written. Gives the text stored.
std::string mc_FormatString(ScriptVM& vm, int formatReg, std::size_t limit, bool sized);

// The NUL-terminated string at r, cut at the end of its block; false when r
// names no script memory.
bool scriptString(Ref r, std::string& out);

} // namespace slotsvm
