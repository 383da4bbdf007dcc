// The assembler. One pass over the lines builds each function's code, with
// fix-ups for labels that are defined later; function names may be used
// before their .func line (a first look collects them).
#include "mcAssembler.h"

#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <sstream>

#include "builtinNames.h"
#include "scriptOps.h"
#include "scriptVm.h"

namespace slotsvm {

namespace {

// Turns assembler text into a script image in two walks over the lines. The first, prescan,
// collects function names and lays out the globals; the second appends code to the function opened
// by the latest .func, through directive and instruction. Jumps to labels are patched once the
// second walk is done, and then run writes the header, events, segments and version. Errors raised
// by fail carry only a text; run catches them and adds the file name and the line member, which
// therefore has to follow the work.
struct AsmError {
    std::string what;
};

[[noreturn]] void fail(std::string what)
{
    throw AsmError{std::move(what)};
}

// Splits a line into tokens: whitespace and commas separate; "..." is one token.
std::vector<std::string> tokenize(std::string const& line)
{
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A semicolon starts a comment, except inside a quoted string or raw( ), which are read
        // whole below.
        if (c == ';')
            break;
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            ++i;
            continue;
        }
        std::string tok;
        if (c == '"') {
            // The quotes and backslashes stay in the token, so that later steps can tell a string
            // from a word; unquote removes them.
            tok += line[i++];
            while (i < line.size() && line[i] != '"') {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string.
                if (line[i] == '\\' && i + 1 < line.size())
                    tok += line[i++];
                tok += line[i++];
            }
            if (i >= line.size())
                fail("unterminated string");
            tok += line[i++];
        } else if (line.compare(i, 4, "raw(") == 0) {
            // Reads up to the closing bracket, so the comma and blanks inside do not split the
            // operand: raw(0x14, 8) is one token.
            while (i < line.size() && line[i] != ')')
                tok += line[i++];
            if (i >= line.size())
                fail("raw( without its )");
            tok += line[i++];
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != ',' &&
                   line[i] != ';')
                tok += line[i++];
        }
        out.push_back(tok);
    }
    return out;
}

// Base 0 lets the prefix choose the notation: 16, 0x10 and 020 are the same number. The range
// covers signed and unsigned 32-bit values, so -1 and 4294967295 both pass and end up as the same
// word once cast.
std::int64_t number(std::string const& s)
{
    if (s.empty())
        fail("number expected");
    std::size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(s, &used, 0);
    } catch (...) {
        fail("bad number '" + s + "'");
    }
    // stoll stops at the first character it can't use, so a leftover as in 12z has to be caught
    // here.
    if (used != s.size())
        fail("bad number '" + s + "'");
    if (v < -2147483648LL || v > 4294967295LL)
        fail("number out of range '" + s + "'");
    return v;
}

std::string unquote(std::string const& tok)
{
    std::string out;
    // The bounds leave out the opening and closing quote.
    for (std::size_t i = 1; i + 1 < tok.size(); ++i) {
        char c = tok[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        char e = tok[++i];
        switch (e) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case '0':
            out += '\0';
            break;
        case 'x': {
            std::string hex = tok.substr(i + 1, 2);
            out += static_cast<char>(std::stoi(hex, nullptr, 16));
            i += 2;
            break;
        }
        default:
            // Other escaped characters stand for themselves, which is how a quote or a backslash
            // gets into a string.
            out += e;
            break;
        }
    }
    return out;
}

// Width-and-sign bits of a type name.
std::optional<std::uint8_t> typeBits(std::string const& t)
{
    // The low bits give the width in bytes and 0x08 marks a signed type: s16 is 0x08 + 0x02 =
    // 0x0a.
    static std::map<std::string, std::uint8_t> const types = {{"u8", 0x01},  {"s8", 0x09},  {"u16", 0x02},
                                                              {"s16", 0x0a}, {"u32", 0x04}, {"s32", 0x0c}};
    auto it = types.find(t);
    if (it == types.end())
        return std::nullopt;
    return it->second;
}

// A jump operand waiting for its label: at is the offset of its four placeholder bytes in the
// function's code, and line is where the jump stands, for the error message.
struct Fixup {
    std::size_t at;
    std::string label;
    int line;
};

// Labels are byte offsets from the start of this function's code. They belong to one function, so
// another may use the same names.
struct Function {
    std::int32_t id = 0;
    std::vector<std::uint8_t> code;
    std::map<std::string, std::size_t> labels;
    std::vector<Fixup> fixups;
};

// Holds the state of one assembly. Names and globals pile up in the members, so an instance serves
// a single run.
class Assembler {
public:
    explicit Assembler(std::string name) : fileName(std::move(name)) {}

    AsmResult run(std::string const& source);

private:
    std::string fileName;
    bool debug = false;
    std::uint32_t version = 1;
    std::vector<std::pair<std::uint16_t, std::string>> files;
    std::vector<std::array<std::uint32_t, 3>> events;
    std::vector<Function> functions;
    std::map<std::string, std::int32_t> funcNames;
    std::map<std::string, std::int32_t> globalNames;
    // Kept in order of definition, because function 0 pushes them in this order to match the
    // offsets in globalNames.
    std::vector<std::pair<std::uint8_t, std::int64_t>> globals; // type bits, value
    // Points into functions, whose elements may move when it grows, so it is set again after each
    // push_back.
    Function* cur = nullptr;
    // Counted from 1 and shared by both walks; the patching of labels sets it back to the line of
    // the jump.
    int line = 0;
    // Set by .loc and used up by the next debug prefix.
    std::optional<std::pair<std::uint16_t, std::uint16_t>> loc;
    std::uint8_t lastPushCtrl = 0;

    void prescan(std::vector<std::string> const& lines);
    void directive(std::vector<std::string> const& t);
    void instruction(std::vector<std::string> const& t);
    void wordOperand(std::uint8_t op, std::string const& a);
    void dataInstruction(OpClass cls, bool reuse, std::vector<std::string> const& t);
    void emitPrefix();
    void put8(std::uint32_t v) { cur->code.push_back(static_cast<std::uint8_t>(v)); }
    void put16(std::uint32_t v)
    {
        put8(v);
        put8(v >> 8);
    }
    void put32(std::uint32_t v)
    {
        put16(v);
        put16(v >> 16);
    }
    void valueOperand(std::string const& tok);
    std::uint32_t address(std::string const& inner, bool indirect);
    std::int64_t offsetTerm(std::string const& s);
    std::uint32_t funcRef(std::string const& tok);
    void dataBytes(std::uint8_t kind, std::vector<std::string> const& t, std::size_t from,
                   std::vector<std::uint8_t>& out);
};

// Gives each global the sum of the payload widths before it as its offset, without padding. Lines
// with too few tokens are passed over here, and directive reports them in the second walk.
void Assembler::prescan(std::vector<std::string> const& lines)
{
    std::int32_t offset = 0;
    for (line = 1; line <= static_cast<int>(lines.size()); ++line) {
        auto t = tokenize(lines[line - 1]);
        if (t.size() >= 3 && t[0] == ".func")
            funcNames[t[2]] = static_cast<std::int32_t>(number(t[1]));
        if (t.size() >= 4 && t[0] == ".global") {
            auto bits = typeBits(t[2]);
            if (!bits)
                fail("unknown type '" + t[2] + "'");
            if (globalNames.count(t[1]))
                fail("global '" + t[1] + "' defined twice");
            globalNames[t[1]] = offset;
            globals.push_back({*bits, number(t[3])});
            offset += static_cast<std::int32_t>(payloadWidth(*bits));
        }
    }
}

// A known name comes first; other text must be a number, so a misspelt name is reported as a bad
// number.
std::uint32_t Assembler::funcRef(std::string const& tok)
{
    auto it = funcNames.find(tok);
    if (it != funcNames.end())
        return static_cast<std::uint32_t>(it->second);
    return static_cast<std::uint32_t>(number(tok));
}

void Assembler::directive(std::vector<std::string> const& t)
{
    // The count includes the directive itself: need(3) asks for two arguments.
    auto need = [&](std::size_t n) {
        if (t.size() != n)
            fail(t[0] + " takes " + std::to_string(n - 1) + " arguments");
    };
    if (t[0] == ".version") {
        need(2);
        version = static_cast<std::uint32_t>(number(t[1]));
    } else if (t[0] == ".debug") {
        need(1);
        // emitPrefix tests this flag at each instruction, while the image has one flag for all its
        // code, so .debug belongs before the first .func.
        debug = true;
    } else if (t[0] == ".file") {
        need(3);
        if (t[2].size() < 2 || t[2].front() != '"')
            fail(".file needs a quoted name");
        files.push_back({static_cast<std::uint16_t>(number(t[1])), unquote(t[2])});
    } else if (t[0] == ".loc") {
        need(3);
        loc = std::make_pair(static_cast<std::uint16_t>(number(t[1])), static_cast<std::uint16_t>(number(t[2])));
    } else if (t[0] == ".func") {
        if (t.size() != 2 && t.size() != 3)
            fail(".func takes an id and a name");
        std::int64_t id = number(t[1]);
        // The id has to fit the upper 16 bits of a frame address, see address.
        if (id < 0 || id > 65535)
            fail("function id " + t[1] + " above 65535");
        functions.push_back(Function{static_cast<std::int32_t>(id), {}, {}, {}});
        cur = &functions.back();
        // Function 0 is the initialiser. Its code opens with one push per global, with the same
        // widths prescan added up, so that the values lie at the offsets given to their names.
        if (id == 0) {
            for (auto const& [bits, value] : globals) {
                emitPrefix();
                put8(opPUSH);
                put8(bits);
                std::size_t w = payloadWidth(bits);
                for (std::size_t k = 0; k < w; ++k)
                    put8(static_cast<std::uint32_t>(value) >> (8 * k));
                lastPushCtrl = bits;
            }
        }
    } else if (t[0] == ".event") {
        need(4);
        events.push_back(
            {static_cast<std::uint32_t>(number(t[1])), static_cast<std::uint32_t>(number(t[2])), funcRef(t[3])});
    } else if (t[0] == ".global") {
        need(4); // laid out by the first look
    } else if (t[0] == ".byte") {
        if (!cur)
            fail(".byte outside a function");
        // The bytes go in as they are, cut to 8 bits and without a debug prefix.
        for (std::size_t i = 1; i < t.size(); ++i)
            put8(static_cast<std::uint32_t>(number(t[i])));
    } else {
        fail("unknown directive '" + t[0] + "'");
    }
}

// In debug code four bytes precede each instruction: a 16-bit file id and a 16-bit line. Without a
// pending .loc they are file 1 and the source line. It has to run before the opcode is written.
void Assembler::emitPrefix()
{
    if (!debug)
        return;
    auto [file, ln] = loc ? *loc : std::make_pair(std::uint16_t(1), static_cast<std::uint16_t>(line));
    put16(file);
    put16(ln);
    loc.reset();
}

std::int64_t Assembler::offsetTerm(std::string const& s)
{
    // "+N", "-N", "+NAME" (a global's offset) or "" (0).
    if (s.empty())
        return 0;
    if (s[0] != '+' && s[0] != '-')
        fail("offset expected in '" + s + "'");
    std::string body = s.substr(1);
    std::int64_t v = 0;
    auto it = globalNames.find(body);
    // Global names are tried before numbers, so +NAME gives the offset prescan laid out.
    v = it != globalNames.end() ? it->second : number(body);
    return s[0] == '-' ? -v : v;
}

// Packs an address into one word: the function id in the upper half and a signed 16-bit offset in
// the lower. An upper half of 0 means globals and registers.
std::uint32_t Assembler::address(std::string const& inner, bool indirect)
{
    auto lo16 = [](std::int64_t v) {
        if (v < -32768 || v > 32767)
            fail("offset out of range");
        // The mask keeps the sign bits of a negative offset out of the function id above it.
        return static_cast<std::uint32_t>(v) & 0xFFFF;
    };
    if (inner == "0")
        return 0;
    if (inner.rfind("a:", 0) == 0)
        return static_cast<std::uint32_t>(number(inner.substr(2)));
    if (inner[0] == 'g') {
        // Globals lie behind the register bytes: with 256 of those, [g+4] is address 260.
        std::int64_t off = offsetTerm(inner.substr(1)) + static_cast<std::int64_t>(kRegisterBytes);
        if (off == 0 && !indirect)
            fail("[g-256] is address 0, the frame; use [0]");
        return lo16(off);
    }
    if (inner[0] == 'f') {
        std::size_t k = 1;
        while (k < inner.size() && std::isdigit(static_cast<unsigned char>(inner[k])))
            ++k;
        // Without digits after the f, the current function is meant. [f2-4] gives 2 in the upper
        // half and 0xFFFC in the lower, 0x0002FFFC.
        std::int64_t func = k > 1 ? number(inner.substr(1, k - 1)) : cur->id;
        if (func <= 0 || func > 65535)
            fail("a frame address needs a function id 1-65535 (use [g+N] in function 0)");
        return (static_cast<std::uint32_t>(func) << 16) | lo16(offsetTerm(inner.substr(k)));
    }
    fail("bad address '" + inner + "'");
}

// Writes one operand as a control byte and its payload, low byte first.
void Assembler::valueOperand(std::string const& tok)
{
    std::string body = tok, type;
    // raw( ) sets the control byte directly, and that byte then decides how many payload bytes
    // follow.
    if (tok.rfind("raw(", 0) == 0) {
        auto parts = tokenize(tok.substr(4, tok.size() - 5));
        if (tok.back() != ')' || parts.size() != 2)
            fail("raw(CTRL, PAYLOAD) expected");
        auto ctrl = static_cast<std::uint8_t>(number(parts[0]));
        put8(ctrl);
        auto v = static_cast<std::uint32_t>(number(parts[1]));
        std::size_t w = payloadWidth(ctrl);
        for (std::size_t k = 0; k < w; ++k)
            put8(v >> (8 * k));
        return;
    }
    // The last colon starts a type only if no ] comes after it: [a:16] has no type, while
    // [a:16]:u8 has u8.
    if (auto colon = tok.rfind(':'); colon != std::string::npos && tok.find(']', colon) == std::string::npos &&
                                     tok.rfind("a:", colon) != colon - 1) {
        body = tok.substr(0, colon);
        type = tok.substr(colon + 1);
    }
    // An operand without a type counts as u32.
    std::uint8_t bits = 0x04;
    if (!type.empty()) {
        auto b = typeBits(type);
        if (!b)
            fail("unknown type '" + type + "'");
        bits = *b;
    }
    if (body[0] == '#') {
        put8(bits);
        auto v = static_cast<std::uint32_t>(number(body.substr(1)));
        for (std::size_t k = 0; k < payloadWidth(bits); ++k)
            put8(v >> (8 * k));
        return;
    }
    if (body[0] == 'r' && body.size() > 1 && std::isdigit(static_cast<unsigned char>(body[1]))) {
        std::int64_t n = number(body.substr(1));
        // A register's payload is its byte offset, so r3 gives 12. There is no r0, because address
        // 0 stands for the frame.
        if (n < 1 || n > 63)
            fail("register " + body + " outside r1-r63");
        put8(0x14);
        put32(static_cast<std::uint32_t>(4 * n));
        return;
    }
    // Tested before the single brackets, since [[g+4]] also starts with [ and ends with ].
    if (body.rfind("[[", 0) == 0 && body.size() > 4 && body.compare(body.size() - 2, 2, "]]") == 0) {
        put8(ctrlAddressing | bits);
        put32(address(body.substr(2, body.size() - 4), true));
        return;
    }
    if (body[0] == '[' && body.back() == ']') {
        put8(ctrlVariable | bits);
        put32(address(body.substr(1, body.size() - 2), false));
        return;
    }
    fail("bad operand '" + tok + "'");
}

// Appends the values from token from onwards to out; the token before them must be the kind.
void Assembler::dataBytes(std::uint8_t kind, std::vector<std::string> const& t, std::size_t from,
                          std::vector<std::uint8_t>& out)
{
    // A kind written as a 0x number makes each value one byte, whatever width the kind has.
    // Otherwise the kind sets the width: at 2 bytes, 0x0102 becomes 02 01.
    bool raw = t[from - 1].rfind("0x", 0) == 0;
    unsigned width = raw ? 1 : kindWidth(kind);
    for (std::size_t i = from; i < t.size(); ++i) {
        if (t[i][0] == '"') {
            if (width != 1)
                fail("strings need an 8-bit kind");
            for (char c : unquote(t[i]))
                out.push_back(static_cast<std::uint8_t>(c));
            continue;
        }
        auto v = static_cast<std::uint32_t>(number(t[i]));
        for (unsigned k = 0; k < width; ++k)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
}

void Assembler::wordOperand(std::uint8_t op, std::string const& a)
{
    // Jumps come first, so that a label is not looked up as a function or a built-in.
    if (alwaysReadsOperand(op)) { // a jump: a label or @offset
        if (a[0] == '@') {
            put32(static_cast<std::uint32_t>(number(a.substr(1))));
        } else {
            // The label may be defined further down, so a zero word holds the place until run
            // patches it.
            cur->fixups.push_back({cur->code.size(), a, line});
            put32(0);
        }
    } else if (op == opPOP) {
        put32(static_cast<std::uint32_t>(number(a)));
    } else if (a.rfind("lib.", 0) == 0 || a.rfind("client.", 0) == 0) {
        bool lib = a[0] == 'l';
        std::string name = a.substr(lib ? 4 : 7);
        int n = lib ? findLibraryBuiltin(name) : findClientBuiltin(name);
        // A built-in can also be given by number. The mask keeps the top two bits free for the tag
        // added below.
        if (n < 0 && !name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
            n = static_cast<int>(number(name) & 0x3FFFFFFF);
        if (n < 0)
            fail("unknown built-in '" + a + "'");
        // The top two bits tell the tables apart, 10 for the library and 11 for the client: lib.12
        // becomes 0x8000000C and client.35 becomes 0xC0000023.
        put32((lib ? 0x80000000u : 0xC0000000u) | static_cast<std::uint32_t>(n));
    } else {
        put32(funcRef(a));
    }
}

void Assembler::dataInstruction(OpClass cls, bool reuse, std::vector<std::string> const& t)
{
    // Only a repdata without the star has its count in the source, which moves the kind one token
    // to the right.
    bool counted = cls == clsRepData && !reuse;
    std::size_t first = counted ? 2 : 1;
    if (t.size() < first + 1)
        fail(t[0] + (counted ? " needs a count and a kind" : " needs a kind"));
    std::int64_t n = counted ? number(t[1]) : 0;
    std::string const& kindTok = t[first];
    auto named = typeBits(kindTok);
    auto kind = named ? *named : static_cast<std::uint8_t>(number(kindTok));
    // Collected first, because DATA's count goes in front of them. For kind 0x01 and the values 1
    // 2 3, the bytes after the opcode are 03 00, 01, 01 02 03.
    std::vector<std::uint8_t> bytes;
    if (cls == clsData) {
        // DATA's count is the number of bytes that follow.
        dataBytes(kind, t, first + 1, bytes);
        if (bytes.size() > 32767)
            fail("more than 32767 data bytes");
        if (!reuse)
            put16(static_cast<std::uint32_t>(bytes.size()));
    } else {
        if (t.size() != first + 2)
            fail("repdata takes a count, a kind and one value");
        // Negative counts are accepted and stored as 16-bit two's complement, so -1 is written as
        // FF FF.
        if (counted && (n < -32768 || n > 32767))
            fail("repdata count out of range");
        if (counted)
            put16(static_cast<std::uint32_t>(n));
        auto v = static_cast<std::uint32_t>(number(t[first + 1]));
        for (unsigned k = 0; k < kindWidth(kind); ++k)
            bytes.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
    put8(kind);
    cur->code.insert(cur->code.end(), bytes.begin(), bytes.end());
}

void Assembler::instruction(std::vector<std::string> const& t)
{
    if (!cur)
        fail("instruction outside a function");
    std::string mnem = t[0];
    // A trailing star sets the reuse bit, and the source then gives one operand less: one instead
    // of two, none instead of one, or no count for repdata. DATA's computed count is left out too.
    bool reuse = !mnem.empty() && mnem.back() == '*';
    if (reuse)
        mnem.pop_back();
    auto operands = [&](std::size_t n) {
        if (t.size() != n + 1)
            fail(t[0] + " takes " + std::to_string(n) + " operand" + (n == 1 ? "" : "s"));
    };
    if (mnem == "op") { // any opcode byte, the undefined ones included
        operands(1);
        emitPrefix();
        put8(static_cast<std::uint32_t>(number(t[1])));
        return;
    }
    // Stays 0 if no name matches, which works because the search starts at opcode 1.
    std::uint8_t op = 0;
    for (std::uint8_t k = 1; k <= kLastOp; ++k)
        if (mnem == kOps[k].name)
            op = k;
    if (!op)
        fail("unknown instruction '" + t[0] + "'");
    OpClass cls = kOps[op].cls;
    emitPrefix();
    put8(op | (reuse ? kReuseBit : 0));
    switch (cls) {
    case clsTwo:
        operands(reuse ? 1 : 2);
        for (std::size_t i = 1; i < t.size(); ++i)
            valueOperand(t[i]);
        break;
    case clsOne:
    case clsPush:
        operands(reuse ? 0 : 1);
        if (!reuse)
            valueOperand(t[1]);
        break;
    case clsByte:
        operands(1);
        put8(static_cast<std::uint32_t>(number(t[1])));
        break;
    case clsNone:
    case clsUndefined:
        operands(0);
        break;
    case clsWord:
        // Jumps need their operand even with the reuse bit set.
        if (reuse && !alwaysReadsOperand(op)) {
            operands(0);
        } else {
            operands(1);
            wordOperand(op, t[1]);
        }
        break;
    case clsData:
    case clsRepData:
        dataInstruction(cls, reuse, t);
        break;
    }
}

AsmResult Assembler::run(std::string const& source)
{
    AsmResult result;
    std::vector<std::string> lines;
    std::istringstream in(source);
    for (std::string l; std::getline(in, l);) {
        // Lines ending in CR LF keep the CR after getline.
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lines.push_back(l);
    }
    try {
        prescan(lines);
        for (line = 1; line <= static_cast<int>(lines.size()); ++line) {
            auto t = tokenize(lines[line - 1]);
            // Several labels may stand before one instruction. Each takes the code size before the
            // debug prefix is written, so a jump lands on the prefix and not on the opcode.
            while (!t.empty() && t[0].size() > 1 && t[0].back() == ':' && t[0][0] != '"') {
                if (!cur)
                    fail("label outside a function");
                std::string name = t[0].substr(0, t[0].size() - 1);
                if (!cur->labels.emplace(name, cur->code.size()).second)
                    fail("label '" + name + "' defined twice");
                t.erase(t.begin());
            }
            if (t.empty())
                continue;
            if (t[0][0] == '.')
                directive(t);
            else
                instruction(t);
        }
        bool hasInitialiser = false;
        for (auto const& f : functions)
            hasInitialiser |= f.id == 0;
        // Globals get their values only from the pushes at the start of function 0, so one is
        // added when the source has none.
        if (!globals.empty() && !hasInitialiser) {
            directive({".func", "0"});
        }
        // By now the labels of each function are known. The word written is the label's offset
        // from the start of its own function.
        for (auto& f : functions) {
            for (auto const& fx : f.fixups) {
                line = fx.line;
                auto it = f.labels.find(fx.label);
                if (it == f.labels.end())
                    fail("unknown label '" + fx.label + "' in function " + std::to_string(f.id));
                putLe32(f.code.data() + fx.at, static_cast<std::uint32_t>(it->second));
            }
        }
    } catch (AsmError const& e) {
        // The image is written after this block, so a failed run returns it empty.
        result.error = fileName + ":" + std::to_string(line) + ": " + e.what;
        return result;
    }
    // Provides the file 1 that emitPrefix falls back on. In a name without a slash, npos + 1 wraps
    // to 0 and the whole name is kept.
    if (debug && files.empty()) {
        std::string base = fileName.substr(fileName.find_last_of('/') + 1);
        files.push_back({1, base});
    }
    auto& out = result.image;
    auto w32 = [&](std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    out.push_back(debug ? 1 : 0);
    if (debug) {
        w32(static_cast<std::uint32_t>(files.size()));
        for (auto const& [id, name] : files) {
            out.push_back(static_cast<std::uint8_t>(id));
            out.push_back(static_cast<std::uint8_t>(id >> 8));
            out.insert(out.end(), name.begin(), name.end());
            // The names carry no length; a zero byte ends each one.
            out.push_back(0);
        }
    }
    w32(static_cast<std::uint32_t>(events.size()));
    for (auto const& e : events)
        for (std::uint32_t v : e)
            w32(v);
    std::uint32_t segments = 0;
    for (auto const& f : functions)
        segments += f.code.empty() ? 0 : 1;
    w32(segments);
    for (auto const& f : functions) {
        w32(static_cast<std::uint32_t>(f.id));
        w32(static_cast<std::uint32_t>(f.code.size()));
        out.insert(out.end(), f.code.begin(), f.code.end());
    }
    // The version comes last, behind a four-letter marker.
    out.insert(out.end(), {'V', 'e', 'R', 's'});
    w32(version);
    result.ok = true;
    return result;
}

} // namespace

// Each call gets its own Assembler, so no names carry over from one source to the next. The file
// name appears in error messages and, in debug images without .file, in the file table.
AsmResult assemble(std::string const& source, std::string const& fileName)
{
    return Assembler(fileName).run(source);
}

} // namespace slotsvm
