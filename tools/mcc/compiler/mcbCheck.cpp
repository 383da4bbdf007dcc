// The structural check, over the disassembler's text.
#include "mcbCheck.h"

#include <sstream>

#include "mcAssembler.h"
#include "mcc.h"

namespace mcc {

namespace {

// Checks a compiled script by reading its disassembly rather than its bytes. checkCompiledScript
// has the image disassembled, segments cuts the text into one list of lines per function, and each
// list goes through the line rules and then through checkInitialiser (id 0) or checkFunction
// (other ids). They append to one shared problems list and carry on, so a single run can report
// several broken rules.
bool conditionalJump(std::string const& m)
{
    return m == "jne" || m == "jeq" || m == "jgt" || m == "jge" || m == "jlt" || m == "jle" || m == "jz" || m == "jnz";
}

struct Segment {
    long id = 0;
    std::vector<std::string> lines; // instructions and labels, in order
};

// Blank lines and directives other than .byte are dropped, so a check that looks at the
// neighbouring line finds the neighbouring instruction or label. Lines before the first .func have
// no segment to go to and are left out.
std::vector<Segment> segments(std::string const& text)
{
    std::vector<Segment> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        std::size_t b = l.find_first_not_of(' ');
        if (b == std::string::npos)
            continue;
        l = l.substr(b);
        if (l.rfind(".func ", 0) == 0) {
            out.push_back(Segment{std::stol(l.substr(6)), {}});
            continue;
        }
        if (l[0] == '.' && l.rfind(".byte", 0) != 0)
            continue; // .loc, .file, .event, .version, .debug
        if (!out.empty())
            out.back().lines.push_back(l);
    }
    return out;
}

std::string mnemonic(std::string const& line)
{
    return line.substr(0, line.find(' '));
}

void checkInitialiser(Segment const& s, std::vector<std::string>& problems)
{
    std::size_t i = 0;
    auto const& ls = s.lines;
    for (; i < ls.size(); ++i) {
        std::string m = mnemonic(ls[i]);
        bool constantPush = m == "push" && ls[i].size() > 5 && ls[i][5] == '#';
        if (!constantPush && m != "data" && m != "repdata")
            break;
    }
    // Exactly two lines must remain where the data ends: with two pushes, a call and a ret, i
    // stops at 2, and 2 + 2 is the size. The size test comes first, so a short or empty function
    // is never indexed past its end.
    bool shaped = i + 2 == ls.size() && ls[i] == "call client.InitGlobalMemory" && ls[i + 1] == "ret";
    if (!shaped)
        problems.push_back("function 0: not constant pushes, DATA and REPDATA, then InitGlobalMemory and RET" +
                           (i < ls.size() ? " (at '" + ls[i] + "')" : std::string()));
}

void checkFunction(Segment const& s, std::vector<std::string>& problems)
{
    std::string at = "function " + std::to_string(s.id) + ": ";
    if (s.id < 1 || s.id > kMaxFunctionId)
        problems.push_back(at + "id outside 1-" + std::to_string(kMaxFunctionId));
    auto const& ls = s.lines;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        std::string m = mnemonic(ls[i]);
        // A label counts as a line, so one between the comparison and its jump is reported, as is
        // a comparison that ends the function.
        if ((m == "cmp" || m == "tst") && (i + 1 >= ls.size() || !conditionalJump(mnemonic(ls[i + 1]))))
            problems.push_back(at + "'" + ls[i] + "' not directly before its jump");
        if (m == "ret" && (i == 0 || mnemonic(ls[i - 1]) != "pop"))
            problems.push_back(at + "RET without the POP of its frame");
    }
}

} // namespace

std::vector<std::string> checkCompiledScript(std::uint8_t const* image, std::size_t length)
{
    std::vector<std::string> problems;
    std::string text, error;
    // A failure does not end the check: whatever text came back is still examined, and if it holds
    // no function 0 the count below is reported too.
    if (!slotsvm::disassemble(image, length, text, error))
        problems.push_back("does not disassemble: " + error);
    int initialisers = 0;
    for (Segment const& s : segments(text)) {
        for (auto const& l : s.lines) {
            std::string m = mnemonic(l);
            std::string at = "function " + std::to_string(s.id) + ": ";
            if (!m.empty() && m.back() == '*')
                problems.push_back(at + "reuse bit in '" + l + "'");
            if (m == "svrs" || m == "rsrs" || m == "op" || m == ".byte" || l.find("raw(") != std::string::npos)
                problems.push_back(at + "'" + l + "' is not for machine scripts");
            for (char const* banned : {"client.OffsetCheat", "lib.mc_unlink", "lib.mc_ExistFile"})
                if (l == std::string("call ") + banned)
                    problems.push_back(at + "calls " + banned);
        }
        if (s.id == 0) {
            ++initialisers;
            checkInitialiser(s, problems);
        } else {
            checkFunction(s, problems);
        }
    }
    if (initialisers != 1)
        problems.push_back(std::to_string(initialisers) + " initialisers (function 0) instead of one");
    return problems;
}

} // namespace mcc
