// The script library built-ins. Every buffer and string argument is a script
// address resolved through the checked accessors: a copy, fill or compare
// that would reach past the memory its address lies in does nothing.
#include "scriptLibrary.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "scriptFormat.h"
#include "scriptVm.h"

namespace slotsvm {

namespace {

// Implements the numbered built-ins that scripts call. callLibrary picks an entry of exfunc by
// number and runs it between two notifications; the entry reads its arguments from registers 1
// upwards, resolves addresses through arg, and those with a result leave it in the result
// register. The formatting ones share mc_FormatString, and the file ones go through machineFile,
// which accepts only names that pass isMachineFileName. A polygon hit test and a string copy for
// C++ callers follow at the end.
Ref arg(ScriptVM& vm, int i)
{
    return vm.toLocal(static_cast<std::uint32_t>(vm.reg(i)));
}
std::size_t count(ScriptVM& vm, int i)
{
    // Converted through 32 bits, so -1 becomes 4294967295 and not a sign-extended 64-bit value.
    return static_cast<std::uint32_t>(vm.reg(i));
}

// A NUL-terminated string inside its block: its length, or -1.
long terminated(Ref r)
{
    std::size_t room = r.room();
    if (!r.valid() || room == 0)
        return -1;
    auto const* p = r.block->bytes.data() + r.off;
    auto const* nul = static_cast<std::uint8_t const*>(std::memchr(p, 0, room));
    return nul ? static_cast<long>(nul - p) : -1;
}

void mc_TRACE1(ScriptVM& vm)
{
    vm.trace("RT Trace: %d", vm.reg(1));
}
void mc_Sleep(ScriptVM& vm)
{
    vm.RTSleep(static_cast<std::uint32_t>(vm.reg(1)));
}
void mc_KillFunction(ScriptVM& vm)
{
    vm.killFunction(vm.reg(1), vm.caller() ? vm.caller()->thread : -1);
}
void mc_memcpy(ScriptVM& vm)
{
    std::size_t n = count(vm, 3);
    std::uint8_t* dst = arg(vm, 1).span(n);
    std::uint8_t const* src = arg(vm, 2).span(n);
    // The ranges may overlap in script memory, hence memmove. The destination address is returned
    // even when nothing was copied.
    if (dst && src && n)
        std::memmove(dst, src, n);
    vm.setReg(kResultRegister, vm.reg(1));
}
void mc_memcmp(ScriptVM& vm)
{
    std::size_t n = count(vm, 3);
    std::uint8_t const* a = arg(vm, 1).span(n);
    std::uint8_t const* b = arg(vm, 2).span(n);
    int result = 0;
    // Bytes compare unsigned, so 0x80 against 0x7F gives 1. An empty or unreachable range compares
    // equal.
    for (std::size_t i = 0; n && a && b && i < n && result == 0; ++i)
        result = int(a[i]) - int(b[i]);
    vm.setReg(kResultRegister, result);
}
void mc_memset(ScriptVM& vm)
{
    std::size_t n = count(vm, 3);
    if (std::uint8_t* dst = arg(vm, 1).span(n); dst && n)
        std::memset(dst, vm.reg(2) & 0xFF, n);
    vm.setReg(kResultRegister, vm.reg(1));
}
void mc_strcpy(ScriptVM& vm)
{
    Ref src = arg(vm, 2);
    long len = terminated(src);
    // The length plus one makes room for the NUL; without that much space nothing is written.
    std::uint8_t* dst = len >= 0 ? arg(vm, 1).span(static_cast<std::size_t>(len) + 1) : nullptr;
    if (dst)
        std::memmove(dst, src.span(static_cast<std::size_t>(len) + 1), static_cast<std::size_t>(len) + 1);
    vm.setReg(kResultRegister, vm.reg(1));
}
void mc_strcat(ScriptVM& vm)
{
    Ref dst = arg(vm, 1), src = arg(vm, 2);
    long have = terminated(dst), add = terminated(src);
    if (have >= 0 && add >= 0) {
        // Writes from the old NUL onwards: appending "cde" to "ab" needs 4 bytes at offset 2.
        if (std::uint8_t* p = dst.plus(have).span(static_cast<std::size_t>(add) + 1))
            std::memmove(p, src.span(static_cast<std::size_t>(add) + 1), static_cast<std::size_t>(add) + 1);
    }
    vm.setReg(kResultRegister, vm.reg(1));
}
void mc_strcmp(ScriptVM& vm)
{
    std::string a, b;
    bool okA = scriptString(arg(vm, 1), a), okB = scriptString(arg(vm, 2), b);
    // The sign is reduced to -1, 0 or 1 below, and a string that cannot be read makes the two
    // compare equal.
    int c = (okA && okB) ? std::strcmp(a.c_str(), b.c_str()) : 0;
    vm.setReg(kResultRegister, c < 0 ? -1 : c > 0 ? 1 : 0);
}
void mc_strlen(ScriptVM& vm)
{
    std::string s;
    scriptString(arg(vm, 1), s);
    vm.setReg(kResultRegister, static_cast<std::int32_t>(s.size()));
}
void mc_Trace(ScriptVM& vm)
{
    vm.traceText(mc_FormatString(vm, 1, kTraceBuffer, true).c_str());
}
void mc_srand(ScriptVM& vm)
{
    vm.seedRandom(static_cast<std::uint32_t>(vm.reg(1)));
}
void mc_rand(ScriptVM& vm)
{
    std::int32_t n = vm.reg(1);
    // Masking off the sign bit keeps the result from going negative: n = 6 gives 0 to 5. Zero is
    // answered directly, as the remainder would be undefined.
    vm.setReg(kResultRegister, n == 0 ? 0 : static_cast<std::int32_t>(vm.nextRandom() & 0x7FFFFFFF) % n);
}
void mc_assert(ScriptVM& vm)
{
    if (vm.reg(3) != 0)
        return;
    std::string file;
    if (!scriptString(arg(vm, 1), file))
        file = "(null)";
    vm.trace("%s(%i) : Assertion failed.", file.c_str(), vm.reg(2));
}
// Does nothing, but its entry keeps the numbers of the later built-ins in place.
void mc_system(ScriptVM&) {}
void mc_printf(ScriptVM& vm)
{
    std::string text = mc_FormatString(vm, 1, kTraceBuffer, true);
    vm.traceText(text.c_str());
    // Counts up to the first NUL, which a %c with value 0 can put inside the text.
    vm.setReg(kResultRegister, static_cast<std::int32_t>(std::strlen(text.c_str())));
}
// Formats into script memory: at most `size` bytes (0: any) and never past
// the end of the memory the destination lies in.
void formatInto(ScriptVM& vm, Ref dst, std::size_t size, int formatReg, bool sized)
{
    // The smaller of the two bounds wins: with 10 bytes left in the block and size 64, at most 9
    // characters and the NUL are stored.
    std::size_t limit = dst.room();
    if (size && size < limit)
        limit = size;
    if (!dst.valid() || limit == 0) {
        vm.setReg(kResultRegister, -1);
        return;
    }
    std::string text = mc_FormatString(vm, formatReg, limit, sized);
    // The text is at most limit - 1 long and limit is within the room left, so the span fits. All
    // arguments were read before this write, so they may overlap the destination.
    std::uint8_t* p = dst.span(text.size() + 1);
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = 0;
    vm.setReg(kResultRegister, static_cast<std::int32_t>(text.size()));
}
void mc_sprintf(ScriptVM& vm)
{
    formatInto(vm, arg(vm, 1), 0, 2, false);
}
void mc_sprintf_s(ScriptVM& vm)
{
    std::int32_t size = vm.reg(2);
    // Must be refused here, because formatInto takes size 0 as no bound.
    if (size <= 0) {
        vm.setReg(kResultRegister, -1);
        return;
    }
    formatInto(vm, arg(vm, 1), static_cast<std::size_t>(size), 3, true);
}
// The machine file a script names, or "" when the name is refused.
std::string machineFile(ScriptVM& vm)
{
    std::string name;
    if (vm.machineDataDir().empty() || !scriptString(arg(vm, 1), name) || !isMachineFileName(name))
        return {};
    return vm.machineDataDir() + "/" + name;
}
void mc_ExistFile(ScriptVM& vm)
{
    std::string path = machineFile(vm);
    std::error_code ec;
    // The error_code form reports failure without throwing, and opening the file also checks that
    // it can be read.
    bool exists = !path.empty() && std::filesystem::is_regular_file(path, ec) && std::ifstream(path).good();
    vm.setReg(kResultRegister, exists ? 1 : 0);
}
void mc_unlink(ScriptVM& vm)
{
    std::string path = machineFile(vm);
    std::error_code ec;
    bool removed = !path.empty() && std::filesystem::is_regular_file(path, ec) && std::filesystem::remove(path, ec);
    // Success is 0 here, the reverse of mc_ExistFile.
    vm.setReg(kResultRegister, removed ? 0 : 1);
}

struct LibraryEntry {
    char const* name;
    void (*run)(ScriptVM&);
};

// The position is the number scripts call by, so entries must not be reordered: 0 is mc_TRACE1 and
// 1 is mc_Sleep.
constexpr LibraryEntry exfunc[] = {
    {"mc_TRACE1", mc_TRACE1}, {"mc_Sleep", mc_Sleep},         {"mc_KillFunction", mc_KillFunction},
    {"mc_memcpy", mc_memcpy}, {"mc_memcmp", mc_memcmp},       {"mc_memset", mc_memset},
    {"mc_strcpy", mc_strcpy}, {"mc_strcat", mc_strcat},       {"mc_strcmp", mc_strcmp},
    {"mc_strlen", mc_strlen}, {"mc_Trace", mc_Trace},         {"mc_srand", mc_srand},
    {"mc_rand", mc_rand},     {"mc_assert", mc_assert},       {"mc_system", mc_system},
    {"mc_printf", mc_printf}, {"mc_sprintf", mc_sprintf},     {"mc_ExistFile", mc_ExistFile},
    {"mc_unlink", mc_unlink}, {"mc_sprintf_s", mc_sprintf_s},
};
// Ties the table to the bound written out in callLibrary; change both together.
static_assert(sizeof exfunc / sizeof exfunc[0] == 20);

} // namespace

void callLibrary(ScriptVM& vm, std::uint32_t n)
{
    if (n >= 20)
        return;
    vm.notifyLibraryCall(n, false);
    exfunc[n].run(vm);
    vm.notifyLibraryCall(n, true);
}

// Accepts relative paths whose parts are all real names: "a/b" passes, while "/a", "a//b" and
// "a/../b" do not.
bool isMachineFileName(std::string const& name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The <= gives a trailing slash one more pass: for "a/" start reaches 2, the part is empty and
    // the name is refused.
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// pairs holds x and y in turn, so it must have 2 * n values.
polygon::polygon(int n, std::int16_t const* pairs)
{
    for (int i = 0; i < n; ++i)
        vertices.push_back({pairs[2 * i], pairs[2 * i + 1]});
    cap = n;
}

void polygon::addVertex(std::int16_t x, std::int16_t y)
{
    if (count() >= cap) {
        // Doubles the capacity with a minimum of 4: 3 vertices grow to 6.
        cap = count() * 2 < 4 ? 4 : count() * 2;
        vertices.reserve(static_cast<std::size_t>(cap));
    }
    vertices.push_back({x, y});
}

// Follows a ray to the right from the point and sums the edges crossing it, upward as 1 and
// downward as -1; a non-zero sum is inside. Starting from the last vertex includes the closing
// edge, and no vertices means outside.
bool polygon::ptInside(int px, int py) const
{
    if (vertices.empty())
        return false;
    Vertex prev = vertices.back();
    bool above = prev.y >= py;
    int winding = 0;
    for (Vertex cur : vertices) {
        bool aboveNow = cur.y >= py;
        if (above != aboveNow) {
            bool prevRight = prev.x >= px, curRight = cur.x >= px;
            bool crosses = prevRight && curRight;
            if (prevRight != curRight) {
                // The ends differ in height here, so the divisor is not 0. From (0,10) to (10,0)
                // at py = 5 this gives 10 - 50 / 10 = 5, a crossing for px = 3.
                double x = cur.x - double(cur.y - py) * double(prev.x - cur.x) / double(prev.y - cur.y);
                crosses = x >= px;
            }
            if (crosses)
                winding += above ? -1 : 1;
        }
        prev = cur;
        above = aboveNow;
    }
    return winding != 0;
}

// Null and empty text both give null, so callers must take null as no text.
std::unique_ptr<char[]> StringCopy(char const* text)
{
    if (!text || !*text)
        return nullptr;
    std::size_t n = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(n);
    std::memcpy(copy.get(), text, n);
    return copy;
}

} // namespace slotsvm
