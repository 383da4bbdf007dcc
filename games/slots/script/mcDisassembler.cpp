// The disassembler: the text form of an image, which the assembler turns
// back into the same bytes. Anything it cannot name it writes in a raw form
// (raw operands, "op N" for unknown opcodes, ".byte" for a cut tail).
#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>

#include "builtinNames.h"
#include "mcAssembler.h"
#include "scriptOps.h"
#include "scriptVm.h"

namespace slotsvm {

namespace {

std::string hex(std::uint32_t v)
{
    // The longest result, "0xffffffff", takes 11 bytes with its terminator, so it fits the buffer.
    char b[16];
    std::snprintf(b, sizeof b, "0x%x", v);
    return b;
}

// The sign is written even for zero: 0 gives "+0" and -8 gives "-8", so the offset can be joined
// directly to a base such as "g" or "f3".
std::string signedOffset(std::int64_t v)
{
    return (v < 0 ? "-" : "+") + std::to_string(v < 0 ? -v : v);
}

// Null for bits that have no type name; the callers then write the operand raw or the data kind as
// hex.
char const* typeName(std::uint8_t bits)
{
    switch (bits) {
    case 0x01:
        return "u8";
    case 0x09:
        return "s8";
    case 0x02:
        return "u16";
    case 0x0a:
        return "s16";
    case 0x04:
        return "u32";
    case 0x0c:
        return "s32";
    default:
        return nullptr;
    }
}

// code points into the caller's image and is no copy, so the image must outlive the segment.
struct Segment {
    std::int32_t id;
    std::uint8_t const* code;
    std::size_t length;
};

class Disassembler {
public:
    Disassembler(bool debugImage, std::set<std::int32_t> const& ids) : debug(debugImage), known(ids) {}

    std::string segment(Segment const& s);

private:
    bool debug;
    // A reference, not a copy: the id set must live as long as the disassembler.
    std::set<std::int32_t> const& known;
    std::int32_t func = 0;
    std::uint8_t const* code = nullptr;
    std::size_t length = 0;
    std::size_t p = 0;
    std::uint8_t lastPush = 0;
    // Count of the last data instruction that carried one; the reuse form has no count in its
    // bytes and takes this one.
    std::int32_t lastCount = 0;

    // p never passes length, which keeps the subtraction from wrapping.
    bool has(std::size_t n) const { return length - p >= n; }
    // The caller checks has(n) first. Any n other than 4 or 2 reads a single byte.
    std::uint32_t take(std::size_t n)
    {
        std::uint32_t v = n == 4 ? le32(code + p) : n == 2 ? le16(code + p) : code[p];
        p += n;
        return v;
    }
    bool value(std::string& out, std::uint8_t* ctrlOut);
    std::string address(std::uint32_t a, std::uint8_t ctrl);
    bool instruction(std::string& out, std::int64_t& target);
};

// The high half of an address selects the function and the low half is a signed 16-bit offset.
// Inside function 3, 0x0003fffc gives "[f-4]"; inside function 5 the same address gives "[f3-4]".
// A zero high half means global data, counted from the end of the register bytes.
std::string Disassembler::address(std::uint32_t a, std::uint8_t ctrl)
{
    // Indirect addresses get double brackets. One whose high half is another function's is written
    // as plain hex, "[[a:0x3fffc]]", not as "f3-4".
    bool indirect = (ctrl & ctrlIndirect) != 0;
    std::uint32_t hi = a >> 16;
    std::int64_t lo = static_cast<std::int16_t>(a & 0xFFFF);
    std::string inner;
    if (a == 0 && !indirect)
        inner = "0";
    else if (hi == 0)
        inner = "g" + signedOffset(lo - static_cast<std::int64_t>(kRegisterBytes));
    else if (hi == static_cast<std::uint32_t>(func) && func != 0)
        inner = "f" + signedOffset(lo);
    else if (!indirect)
        inner = "f" + std::to_string(hi) + signedOffset(lo);
    else
        inner = "a:" + hex(a);
    return indirect ? "[[" + inner + "]]" : "[" + inner + "]";
}

// Reads a control byte and the payload whose width it sets. Nothing is consumed unless both are
// there in full, and ctrlOut is written only on success.
bool Disassembler::value(std::string& out, std::uint8_t* ctrlOut)
{
    if (!has(1))
        return false;
    std::uint8_t ctrl = code[p];
    std::size_t w = payloadWidth(ctrl);
    if (!has(1 + w))
        return false;
    ++p;
    std::uint32_t v = take(w);
    if (ctrlOut)
        *ctrlOut = ctrl;
    char const* type = typeName(ctrl & ctrlType);
    // The unused bits are kept in the mode, so a control byte with one of them set matches neither
    // form below and ends up raw, where the bit is preserved.
    std::uint8_t mode = ctrl & (ctrlAddressing | ctrlUnused);
    if (type && mode == 0x00) {
        // take() returns the payload zero-extended, so signed types are extended here from their
        // own width: payload 0xff is -1 as s8 but 255 as u8.
        std::int64_t shown = (ctrl & ctrlSigned) ? (w == 1   ? std::int64_t(std::int8_t(v))
                                                    : w == 2 ? std::int64_t(std::int16_t(v))
                                                             : std::int64_t(std::int32_t(v)))
                                                 : std::int64_t(v);
        out = "#" + std::to_string(shown) + ((ctrl & ctrlType) == ctrl32 ? "" : std::string(":") + type);
        return true;
    }
    if (type && (mode == ctrlVariable || mode == ctrlAddressing)) {
        // Only this exact control byte with an aligned address from 4 to 252 becomes a register: 8
        // is r2 and 252 is r63. Address 0, 256 or 6 keeps the address form, as do other operand
        // widths.
        if (ctrl == 0x14 && (v >> 16) == 0 && v % 4 == 0 && v / 4 >= 1 && v / 4 <= 63) {
            out = "r" + std::to_string(v / 4);
            return true;
        }
        out = address(v, ctrl) + ((ctrl & ctrlType) == ctrl32 ? "" : std::string(":") + type);
        return true;
    }
    // The control byte and payload are both written out, so no bit of an operand without a
    // readable form is lost.
    out = "raw(" + hex(ctrl) + "," + hex(v) + ")";
    return true;
}

// Needs at least one byte left for the opcode. False means that the operands are cut or cannot be
// written; p may then stand in the middle of the instruction, and segment() goes back to its
// start.
bool Disassembler::instruction(std::string& out, std::int64_t& target)
{
    std::uint8_t opcode = code[p++];
    bool reuse = (opcode & kReuseBit) != 0;
    std::uint8_t op = opcode & 0x7F;
    OpClass cls = opClass(opcode);
    if (cls == clsUndefined) {
        // The whole opcode byte is written, reuse bit included, and no operand is assumed, so
        // decoding goes on at the very next byte.
        out = "op " + hex(opcode);
        return true;
    }
    out = std::string(kOps[op].name) + (reuse ? "*" : "");
    std::string a, b;
    switch (cls) {
    case clsTwo:
        // With the reuse bit the first operand is absent from the bytes; the second is present in
        // both forms.
        if (!reuse) {
            if (!value(a, nullptr))
                return false;
            out += " " + a;
        }
        if (!value(b, nullptr))
            return false;
        out += " " + b;
        return true;
    case clsOne:
    case clsPush:
        if (reuse)
            return true;
        if (!value(a, cls == clsPush ? &lastPush : nullptr))
            return false;
        out += " " + a;
        return true;
    case clsByte:
        if (!has(1))
            return false;
        out += " " + std::to_string(take(1));
        return true;
    case clsNone:
        return true;
    case clsWord: {
        // These opcodes carry their word even with the reuse bit set. For other word opcodes the
        // bit means that no word follows.
        bool jump = alwaysReadsOperand(op);
        if (reuse && !jump)
            return true;
        if (!has(4))
            return false;
        std::uint32_t w = take(4);
        if (jump) {
            out += " @" + std::to_string(w); // a label once all instruction starts are known
            target = w;
        } else if (op == opPOP) {
            out += " " + std::to_string(w);
        } else if ((w >> 30) == kCallLibrary && op == opCALL) {
            // The top two bits of a call word select the kind of call and the low 30 bits the
            // index. An index of 20 or more is written as a number, which also keeps the table
            // lookup in range.
            std::uint32_t n = w & 0x3FFFFFFF;
            out += " lib." + (n < 20 ? std::string(kLibraryBuiltins[n].name) : std::to_string(n));
        } else if ((w >> 30) == kCallClient && op == opCALL) {
            std::uint32_t n = w & 0x3FFFFFFF;
            out += " client." + (n < 247 ? std::string(kClientBuiltins[n].name) : std::to_string(n));
        } else {
            auto id = static_cast<std::int32_t>(w);
            // The "f" name is used only for an id that has a segment here, because only then does
            // a ".func" line introduce that name.
            out += " " + (known.count(id) && id >= 0 && id <= 65535 ? "f" + std::to_string(id) : std::to_string(w));
        }
        return true;
    }
    case clsData:
    case clsRepData: {
        if (!reuse) {
            if (!has(2))
                return false;
            // The count is signed: 0xffff reads as -1. A repeat instruction prints it as it is,
            // while plain data refuses it further down.
            lastCount = static_cast<std::int16_t>(take(2));
            if (cls == clsRepData)
                out += " " + std::to_string(lastCount);
        }
        if (!has(1))
            return false;
        std::uint8_t kind = code[p++];
        unsigned width = kindWidth(kind);
        char const* type = typeName(kind);
        // A repeat stores its element once, whatever the count, so only one width of bytes is
        // read.
        if (cls == clsRepData) {
            if (!has(width))
                return false;
            out += " " + (type ? std::string(type) : hex(kind)) + " " + std::to_string(take(width));
            return true;
        }
        if (lastCount < 0 || !has(static_cast<std::size_t>(lastCount)))
            return false;
        auto n = static_cast<std::size_t>(lastCount);
        if (reuse && n == 0)
            return false; // "data*" of nothing would not say its kind's width
        // The count of plain data is in bytes. Six bytes of u16 are shown as three values; five do
        // not divide evenly, so the kind is written as hex and each byte on its own.
        bool named = type && n % width == 0 && (reuse || n > 0);
        out += " " + (named ? std::string(type) : hex(kind));
        for (std::size_t i = 0; i < n; i += named ? width : 1)
            out += " " + std::to_string(take(named ? width : 1));
        return true;
    }
    case clsUndefined:
        break;
    }
    return true;
}

// Works in two passes: the first decodes everything into lines with their offsets, the second
// turns jump targets into labels. A forward jump points at an offset not yet decoded, so it cannot
// be settled in the first.
std::string Disassembler::segment(Segment const& s)
{
    func = s.id;
    code = s.code;
    length = s.length;
    p = 0;
    struct Line {
        std::size_t offset;
        std::string text;
        std::int64_t target; // jump target, -1 none
    };
    std::vector<Line> lines;
    while (p < length) {
        std::size_t start = p;
        std::string text, prefix;
        std::int64_t target = -1;
        bool whole = true;
        if (debug) {
            // Four bytes of file and line number stand before each instruction of a debug image;
            // the fifth is the opcode that instruction() reads unchecked.
            whole = has(5);
            if (whole) {
                // Taken in a statement of its own, since two take() calls within one expression
                // could run in either order.
                std::uint32_t file = take(2);
                prefix = ".loc " + std::to_string(file) + " " + std::to_string(take(2)) + "\n    ";
            }
        }
        whole = whole && instruction(text, target);
        if (!whole) {
            // A cut or unreadable tail stays as raw bytes.
            text = ".byte";
            // Starts from the instruction's first byte, so the file and line bytes of a debug
            // image are included; the prefix is dropped below to avoid writing them twice.
            for (std::size_t i = start; i < length; ++i)
                text += " " + std::to_string(code[i]);
            prefix.clear();
            target = -1;
            p = length;
        }
        lines.push_back({start, prefix + text, target});
    }
    std::set<std::size_t> starts, targets;
    for (auto const& l : lines)
        starts.insert(l.offset);
    // A jump to just past the last instruction is valid as a label too; it is written after the
    // last line.
    starts.insert(length);
    for (auto& l : lines) {
        // A target inside an instruction or beyond the segment has no line to carry a label and
        // stays as "@" with its number.
        if (l.target < 0 || !starts.count(static_cast<std::size_t>(l.target)))
            continue;
        std::string raw = "@" + std::to_string(l.target);
        // The target is the last thing in a jump's text, so cutting off its length leaves the
        // opcode name: a closing "@12" becomes "L12".
        l.text = l.text.substr(0, l.text.size() - raw.size()) + "L" + std::to_string(l.target);
        targets.insert(static_cast<std::size_t>(l.target));
    }
    std::string out = ".func " + std::to_string(s.id) + " f" + std::to_string(s.id) + "\n";
    for (auto const& l : lines) {
        if (targets.count(l.offset))
            out += "L" + std::to_string(l.offset) + ":\n";
        out += "    " + l.text + "\n";
    }
    if (targets.count(length))
        out += "L" + std::to_string(length) + ":\n";
    return out;
}

} // namespace

bool disassemble(std::uint8_t const* image, std::size_t length, std::string& text, std::string& error)
{
    std::ostringstream out;
    std::size_t p = 0;
    auto has = [&](std::size_t n) { return length - p >= n; };
    auto u32 = [&] {
        std::uint32_t v = le32(image + p);
        p += 4;
        return v;
    };
    // Hands over the text gathered so far with the reason, and returns false so that callers can
    // return its result directly.
    auto finish = [&](char const* why) {
        text = out.str();
        error = why;
        return false;
    };
    if (!has(1))
        return finish("empty image");
    bool debug = image[p++] != 0;
    if (debug) {
        out << ".debug\n";
        if (!has(4))
            return finish("file table cut");
        std::uint32_t n = u32();
        for (std::uint32_t i = 0; i < n; ++i) {
            if (!has(2))
                return finish("file table cut");
            std::uint16_t id = le16(image + p);
            p += 2;
            std::string name;
            while (p < length && image[p])
                name += static_cast<char>(image[p++]);
            // The loop above stopped at the end of the image and not at a zero byte, so the name
            // is cut.
            if (p >= length)
                return finish("file name without its end");
            ++p;
            std::string quoted;
            // Unsigned, so that bytes above 127 compare and print as 128 to 255. A newline comes
            // out as \x0a.
            for (unsigned char c : name) {
                char b[8];
                if (c == '"' || c == '\\' || c < 32 || c > 126)
                    std::snprintf(b, sizeof b, "\\x%02x", c), quoted += b;
                else
                    quoted += static_cast<char>(c);
            }
            out << ".file " << id << " \"" << quoted << "\"\n";
        }
    }
    if (!has(4))
        return finish("event table cut");
    std::uint32_t events = u32();
    // Held back until the segments are read: an event line names its function only if that id has
    // a segment.
    std::vector<std::array<std::uint32_t, 3>> table;
    for (std::uint32_t i = 0; i < events; ++i) {
        if (!has(12))
            return finish("event table cut");
        // The three initialisers run from left to right, which matches the field order in the
        // image.
        std::uint32_t k = u32(), id = u32(), f = u32();
        table.push_back({k, id, f});
    }
    if (!has(4))
        return finish("segment count missing");
    std::uint32_t wanted = u32();
    std::vector<Segment> segments;
    std::set<std::int32_t> ids;
    std::string problem;
    while (wanted > 0) {
        if (!has(8)) {
            problem = "segment header cut";
            break;
        }
        auto id = static_cast<std::int32_t>(u32());
        std::uint32_t len = u32();
        // Compared with what is left, not by adding to p, so a huge length cannot wrap around.
        if (len > length - p) {
            problem = "segment cut";
            break;
        }
        segments.push_back({id, image + p, len});
        ids.insert(id);
        p += len;
        // An empty segment is kept for the text but does not use up the count.
        if (len)
            --wanted;
    }
    // Empty records after the last wanted segment (the loader skips them).
    while (problem.empty() && length - p > 8 && has(8) && le32(image + p + 4) == 0) {
        // Only reached with more than eight bytes left: the version trailer is eight bytes long
        // and must not be taken for an empty record.
        auto id = static_cast<std::int32_t>(le32(image + p));
        segments.push_back({id, image + p + 8, 0});
        ids.insert(id);
        p += 8;
    }
    for (auto const& [k, id, f] : table) {
        auto fid = static_cast<std::int32_t>(f);
        out << ".event " << k << " " << id << " "
            << (ids.count(fid) && fid >= 0 && fid <= 65535 ? "f" + std::to_string(fid) : std::to_string(f)) << "\n";
    }
    Disassembler d(debug, ids);
    for (auto const& s : segments)
        out << d.segment(s);
    if (problem.empty()) {
        // The trailer must be exactly what remains, so extra bytes after it count as a failure as
        // well. An earlier problem skips this check and keeps its own reason.
        if (length - p == 8 && std::memcmp(image + p, "VeRs", 4) == 0)
            out << ".version " << le32(image + p + 4) << "\n";
        else
            problem = "no version trailer after the segments";
    }
    text = out.str();
    error = problem;
    return problem.empty();
}

} // namespace slotsvm
