// The script formatter.
#include "scriptFormat.h"

#include <cstdio>
#include <cstring>

#include "scriptVm.h"

namespace slotsvm {

// Reads strings out of script memory and expands printf-style formats into a bounded std::string.
// mc_FormatString copies the format, walks it character by character and rebuilds each conversion
// as a small host format from the flags and numbers it accepted, which printOne hands to snprintf.
// Output::put cuts what is added to the space left. scriptString leaves its output untouched on
// failure, so an unreadable format is handled as an empty one.
bool scriptString(Ref r, std::string& out)
{
    std::size_t room = r.room();
    if (!r.valid() || room == 0)
        return false;
    auto const* p = reinterpret_cast<char const*>(r.block->bytes.data() + r.off);
    out.assign(p, strnlen(p, room));
    return true;
}

namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// T must be the type the conversion expects, as the compiler's check is off here. The first
// snprintf only measures; the second writes into a buffer with one extra byte for the NUL, which
// is then dropped.
template <class T>
std::string printOne(std::string const& piece, T value)
{
    int n = std::snprintf(nullptr, 0, piece.c_str(), value);
    if (n <= 0)
        return {};
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(s.data(), s.size(), piece.c_str(), value);
    s.resize(static_cast<std::size_t>(n));
    return s;
}
#pragma GCC diagnostic pop

struct Output {
    std::string text;
    std::size_t limit;

    void put(std::string const& piece)
    {
        // Cannot wrap: limit 0 returns early in mc_FormatString and text never exceeds limit - 1.
        // With limit 8 and 5 characters stored, 2 more fit.
        std::size_t room = limit - 1 - text.size();
        text.append(piece, 0, piece.size() < room ? piece.size() : room);
    }
};

int readNumber(std::string const& f, std::size_t& i, bool& any)
{
    long v = 0;
    any = false;
    while (i < f.size() && f[i] >= '0' && f[i] <= '9') {
        any = true;
        // Growth stops past the cap but the digits are still consumed: 99999 stops at 9999 and
        // comes back as 4096.
        if (v <= kMaxFieldWidth)
            v = v * 10 + (f[i] - '0');
        ++i;
    }
    return static_cast<int>(v > kMaxFieldWidth ? kMaxFieldWidth : v);
}

} // namespace

std::string mc_FormatString(ScriptVM& vm, int formatReg, std::size_t limit, bool sized)
{
    if (limit == 0)
        return {};
    std::string f;
    scriptString(vm.toLocal(static_cast<std::uint32_t>(vm.reg(formatReg))), f);
    // A script pays for a formatter call with one instruction: the work of
    // one call is bounded by the format's length, the output and the reports.
    if (f.size() > kTraceBuffer)
        f.resize(kTraceBuffer);
    Output out{{}, limit};
    int arg = formatReg;
    int reports = 0;
    auto report = [&](char const* reason) {
        if (++reports > kMaxReports)
            return;
        if (!sized) {
            if (!out.text.empty())
                out.text[0] = '\0';
            vm.traceText("");
            return;
        }
        std::string line = "Error in " + f + " : " + reason;
        // Overwrites only characters already produced, so a report never lengthens the output.
        for (std::size_t k = 0; k < line.size() && k < out.text.size(); ++k)
            out.text[k] = line[k];
        vm.traceText(line);
    };
    for (std::size_t i = 0; i < f.size() && out.text.size() + 1 < limit; ++i) {
        if (f[i] != '%') {
            out.put(std::string(1, f[i]));
            continue;
        }
        std::size_t start = i++;
        std::string flags;
        while (i < f.size() && std::strchr("-+0#", f[i])) {
            if (flags.find(f[i]) != std::string::npos)
                report("Redundant format specifier");
            else
                flags += f[i];
            ++i;
        }
        bool hasWidth = false, hasPrecision = false;
        int width = readNumber(f, i, hasWidth);
        int precision = 0;
        // A precision is read only after a width: "%5.2f" has both, while in "%.2f" the dot itself
        // becomes the conversion character and is reported.
        if (hasWidth && i < f.size() && f[i] == '.') {
            ++i;
            precision = readNumber(f, i, hasPrecision);
            hasPrecision = true;
        }
        char conv = i < f.size() ? f[i] : '\0';
        if (conv == '%') {
            out.put("%");
            continue;
        }
        ++arg;
        // Arguments are counted by register number. With the format in register 1 and 2 in the
        // result register, the second conversion reaches register 3 and is reported, yet still
        // formatted.
        if (arg > vm.reg(kResultRegister))
            report("Too many format specifiers");
        std::int32_t value = arg < kRegisterCount ? vm.reg(arg) : 0;
        std::string piece = "%" + flags + (hasWidth ? std::to_string(width) : "") +
                            (hasPrecision ? "." + std::to_string(precision) : "");
        switch (conv) {
        case 'd':
        case 'i':
            out.put(printOne(piece + conv, static_cast<int>(value)));
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            out.put(printOne(piece + conv, static_cast<unsigned>(value)));
            break;
        case 'c':
            out.put(printOne(piece + 'c', static_cast<int>(static_cast<unsigned char>(value))));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            out.put(printOne(piece + conv, static_cast<double>(value)));
            break;
        case 'p':
            // Pointers print as hex with the # flag forced on, so 255 gives 0xff.
            out.put(printOne((flags.find('#') == std::string::npos ? "%#" + piece.substr(1) : piece) + 'x',
                             static_cast<unsigned>(value)));
            break;
        case 's': {
            std::string s;
            if (!scriptString(vm.toLocal(static_cast<std::uint32_t>(value)), s))
                s = "(null)";
            out.put(printOne(piece + 's', s.c_str()));
            break;
        }
        default:
            report("Unsupported format specifier");
            // An unknown conversion is copied as written; at the end of the format there is no
            // conversion character to include.
            out.put(f.substr(start, i - start + (conv ? 1 : 0)));
            break;
        }
        if (!conv)
            break;
    }
    return out.text;
}

} // namespace slotsvm
