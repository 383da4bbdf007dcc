// The machine-script compiler: turns the C-like machine-script language
// into assembler text, which the assembler encodes into a compiled script
// (.mcb). Equal sources give equal text and equal bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mcc {

struct Options {
    std::vector<std::string> includeDirs; // searched after the including file's folder
    bool debug = false;                   // a debug image: every instruction carries its source line
};

// Reads a source file by path; nullopt when it cannot be read. Tests give
// files from memory; the tool reads the disk.
using FileReader = std::function<std::optional<std::string>(std::string const& path)>;
FileReader diskReader();

struct Result {
    bool ok = false;
    std::string error;                             // "file:line: what" when !ok
    std::string assembly;                          // the assembler text
    std::vector<std::uint8_t> image;               // the compiled script
    std::map<std::string, int> globalOffset;       // each global's byte offset from the start of the globals
    std::map<std::string, int> functionId;         // each emitted function's id
    std::map<std::string, std::int64_t> constants; // each file-level scalar constant's value
    int globalBytes = 0;
};

// The include that gives a script the event kinds and fixed event ids the
// client raises; the compiler writes it from the client's own list.
inline constexpr char const* kEventsInclude = "events.mcs";
std::string eventsHeader();

// Compiles the file at path (found through reader) with its includes.
Result compile(std::string const& path, Options const& options, FileReader const& reader);

// Limits the compiled code keeps to.
constexpr int kMaxGlobalBytes = 32511;    // a global's offset stays in the signed 16-bit address
constexpr int kMaxFrameChain = 12 * 1024; // frames of one call chain, of the 16 KiB thread stack
constexpr int kMaxFunctionId = 32767;

} // namespace mcc
