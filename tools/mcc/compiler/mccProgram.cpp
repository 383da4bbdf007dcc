// The whole program: sources and includes, file-level symbols, which
// functions an event reaches, the checks that span functions (recursion,
// the frames of a call chain, the size of the globals), the global
// initialiser and the final text, encoded by the assembler.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "builtinNames.h"
#include "mcAssembler.h"
#include "mccConst.h"
#include "mccGen.h"

namespace mcc {

namespace fs = std::filesystem;

// Opened in binary so that line ends reach the lexer unchanged. An empty file gives an empty
// string, which callers can tell from a file that cannot be opened.
FileReader diskReader()
{
    return [](std::string const& path) -> std::optional<std::string> {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
}

// Places a string behind the globals and returns its offset; equal texts share one place.
// stringOrder records the order of the offsets, which layInitialiser() follows, so the last global
// must be placed before the first string is. No terminator is added: the size counted is that of
// the text given.
int ProgramSyms::stringOffset(std::string const& text)
{
    auto it = strings.find(text);
    if (it != strings.end())
        return it->second;
    int off = globalBytes;
    globalBytes += static_cast<int>(text.size());
    strings[text] = off;
    stringOrder.push_back(text);
    return off;
}

// Folds an expression to a number, or returns nothing with the reason in why. A name counts if it
// is a scalar constant or a function that has an id. Ids are given out in reach(), so before that
// step a function's name has no value here.
std::optional<std::int64_t> ProgramSyms::constant(Expr const& e, std::string& why) const
{
    return fold(
        e,
        [this](std::string const& name, std::string& reason) -> std::optional<std::int64_t> {
            auto c = constants.find(name);
            if (c != constants.end())
                return c->second;
            auto f = functions.find(name);
            if (f != functions.end() && f->second.id > 0)
                return f->second.id;
            reason = globals.count(name)     ? "the variable '" + name + "'"
                     : functions.count(name) ? "the function '" + name + "'"
                                             : "unknown name '" + name + "'";
            return std::nullopt;
        },
        why);
}

std::string eventsHeader()
{
    std::string text =
        "// The script events the client raises: their kinds, then event ids\n"
        "// with a fixed meaning.\n";
// Including events.def expands these macros once for each entry. An entry with number 3 and script
// name ABC would add the line "const int ABC = 3;", which the lexer and parser then treat like any
// other source.
#define EVENT(cppName, kind, scriptName) text += "const int " #scriptName " = " + std::to_string(kind) + ";\n";
#define EVENT_ID(cppName, id, scriptName) text += "const int " #scriptName " = " + std::to_string(id) + ";\n";
#include "events.def"
    return text;
}

namespace {

// Reads the main file and its includes, each once, into one program.
class Sources : public IncludeSink {
public:
    Sources(Options const& o, FileReader const& r) : options(o), reader(r) {}

    // Indexed by Loc::file, as are debugNames and paths. The three grow together in parseFile()
    // and must keep the same length.
    std::vector<std::string> names;      // as shown in errors
    std::vector<std::string> debugNames; // in a debug image: as the source names them, whatever the folders

    // The key is the path with "." and ".." folded away, so "a/../b" and "b" count as one file.
    // Loading a file a second time does nothing, which spares scripts an include guard.
    void load(std::string const& path, Loc from, Program& into, std::string const& asNamed)
    {
        std::string key = fs::path(path).lexically_normal().string();
        if (seen.count(key))
            return;
        auto text = reader(path);
        if (!text)
            throw CompileError(from, "cannot read '" + path + "'");
        parseFile(key, path, *text, from, into, asNamed);
    }

    void include(std::string const& name, Loc where, Program& into) override
    {
        // The event list comes with the compiler, so that a script and the
        // client it runs in never disagree on a number.
        if (name == kEventsInclude) {
            // Tested before the folders are searched, so a file of the same name on disk is not
            // used. The generated text gets its own file number like a real source.
            if (!seen.count(kEventsInclude))
                parseFile(kEventsInclude, kEventsInclude, eventsHeader(), where, into, name);
            return;
        }
        std::vector<std::string> tries;
        // Looks beside the file that holds the include, not beside the main one, and then in the
        // include folders in their given order.
        fs::path from = fs::path(paths[static_cast<std::size_t>(where.file)]).parent_path();
        tries.push_back((from / name).string());
        for (auto const& dir : options.includeDirs)
            tries.push_back((fs::path(dir) / name).string());
        for (auto const& t : tries) {
            // This call tests whether the file can be read; load() reads it again for its text, or
            // skips it when it was loaded before.
            if (reader(t)) {
                load(t, where, into, name);
                return;
            }
        }
        throw CompileError(where, "include '" + name + "' not found");
    }

private:
    Options const& options;
    FileReader const& reader;
    std::set<std::string> seen;
    std::vector<std::string> paths;
    int depth = 0;

    void parseFile(std::string const& key, std::string const& path, std::string const& text, Loc from, Program& into,
                   std::string const& asNamed)
    {
        // Marked before parsing, so files that include each other in a circle are read once and do
        // not loop.
        seen.insert(key);
        // The main file is depth 1, so a chain may hold 32 files with it counted.
        if (++depth > 32)
            throw CompileError(from, "includes nested deeper than 32");
        // Taken before the vectors grow, so it is the index the entries below receive. Files
        // included while parsing get higher numbers.
        int file = static_cast<int>(names.size());
        names.push_back(path);
        debugNames.push_back(asNamed);
        paths.push_back(path);
        // The token list is a temporary that lives until parse() returns, as long as the Parser
        // refers to it. An include inside the file comes back to include() through the sink
        // argument.
        parse(lex(text, file), into, *this);
        --depth;
    }
};

// A function's name can appear as a call or as a plain value; isCall keeps the two apart for
// reach().
struct Ref {
    std::string name;
    Loc loc;
    bool isCall;
};

// Collects names without knowing what they stand for, variables included; reach() keeps those that
// are functions. The name in an Index node is left out, but the index expression is walked.
void exprRefs(Expr const& e, std::vector<Ref>& out)
{
    if (e.kind == ExprKind::Call || e.kind == ExprKind::Name)
        out.push_back({e.name, e.loc, e.kind == ExprKind::Call});
    for (auto const& k : e.kids)
        exprRefs(*k, out);
}

void stmtRefs(Stmt const& s, std::vector<Ref>& out)
{
    for (auto const& d : s.decls)
        for (auto const& i : d.init)
            exprRefs(*i, out);
    for (Expr const* e : {s.expr.get(), s.step.get()})
        if (e)
            exprRefs(*e, out);
    if (s.init)
        stmtRefs(*s.init, out);
    for (auto const& k : s.body)
        stmtRefs(*k, out);
}

// Compiles one program and keeps its state between the steps that run() calls in turn. FuncSym::fn
// points into program.functions, so that vector must not grow once declareFunctions() has run.
class Compiler {
public:
    Compiler(Options const& o, FileReader const& r) : options(o), sources(o, r) {}
    Result run(std::string const& path);

private:
    Options const& options;
    Sources sources;
    Program program;
    ProgramSyms syms;
    // The {kind, id} pair and the name of the function that handles it, handlers with a body first
    // and bindings after them.
    std::vector<std::pair<std::array<std::int64_t, 2>, std::string>> events;
    std::map<std::string, std::vector<std::string>> code;
    std::vector<std::string> initialiser;

    void declareGlobals();
    void declareFunctions();
    void reach();
    void noRecursion();
    void generate();
    void checkFrames();
    void layInitialiser();
    std::string assembly();
    std::int64_t eventPart(Expr const& e, char const* what);
};

std::int64_t Compiler::eventPart(Expr const& e, char const* what)
{
    std::string why;
    auto v = syms.constant(e, why);
    if (!v)
        throw CompileError(e.loc, std::string("the event ") + what + " must be constant, not " + why);
    return *v;
}

// Works in source order, so an initialiser or a size can use the constants declared above it.
// Functions are not known yet, so a function's name cannot be used there.
void Compiler::declareGlobals()
{
    for (VarDecl const& d : program.globals) {
        if (syms.globals.count(d.name) || syms.constants.count(d.name))
            throw CompileError(d.loc, "'" + d.name + "' declared twice");
        std::string why;
        auto valueOf = [&](Expr const& e) {
            auto v = syms.constant(e, why);
            if (!v)
                throw CompileError(e.loc, "the initialiser of global '" + d.name + "' is not constant: it reads " +
                                              why + " (the initialiser only lays out constants)");
            return *v;
        };
        // A scalar constant takes no room in the globals. init[0] exists because the parser
        // refuses a const without a value.
        if (d.isConst && !d.isArray) {
            syms.constants[d.name] = valueOf(*d.init[0]);
            continue;
        }
        GlobalSym g;
        g.loc = d.loc;
        g.type = d.type;
        g.isArray = d.isArray;
        g.isConst = d.isConst;
        for (auto const& e : d.init)
            g.init.push_back(valueOf(*e));
        for (char c : d.initText)
            g.init.push_back(static_cast<unsigned char>(c));
        if (d.initIsText && d.type != Type::Byte)
            throw CompileError(d.loc, "a string fills only a byte array");
        // The count comes from the elements unless a size is given: byte a[] = "ab" has 3 with its
        // zero.
        g.count = d.isArray ? static_cast<int>(g.init.size()) : 1;
        if (d.size) {
            std::int64_t n = 0;
            auto v = syms.constant(*d.size, why);
            if (!v)
                throw CompileError(d.loc, "the size of '" + d.name + "' must be constant, not " + why);
            n = *v;
            // The size may exceed the elements, and layInitialiser() fills the rest with zeros.
            if (n < static_cast<std::int64_t>(g.init.size()))
                throw CompileError(d.loc, "more elements than '" + d.name + "' holds");
            if (n <= 0 || n > kMaxGlobalBytes)
                throw CompileError(
                    d.loc, "array '" + d.name + "' needs 1 to " + std::to_string(kMaxGlobalBytes) + " elements");
            g.count = static_cast<int>(n);
        }
        // Globals are packed without alignment: an int declared after a single byte starts one
        // byte behind it.
        g.offset = syms.globalBytes;
        syms.globalBytes += g.count * typeWidth(g.type);
        if (syms.globalBytes > kMaxGlobalBytes)
            throw CompileError(d.loc, "globals past " + std::to_string(kMaxGlobalBytes) + " bytes with '" + d.name +
                                          "' (" + std::to_string(syms.globalBytes) +
                                          "): a global's offset must fit the address");
        syms.globals[d.name] = g;
        syms.globalOrder.push_back(d.name);
    }
}

// Registers the functions before the bindings, so a binding may name a function defined further
// down. It has to follow declareGlobals(), whose constants the event numbers use and whose names
// must not be taken again.
void Compiler::declareFunctions()
{
    std::set<std::array<std::int64_t, 2>> handled;
    auto addEvent = [&](Loc at, std::int64_t kind, std::int64_t id, std::string const& name) {
        // insert() reports false in second when the pair was there before, which is how a second
        // handler is noticed.
        if (!handled.insert({kind, id}).second)
            throw CompileError(at, "event (" + std::to_string(kind) + ", " + std::to_string(id) + ") handled twice");
        events.push_back({{kind, id}, name});
    };
    for (Function const& f : program.functions) {
        std::string name = f.name;
        if (f.isHandler) {
            std::int64_t kind = eventPart(*f.eventKind, "kind"), id = eventPart(*f.eventId, "id");
            // A minus sign would not fit in a name, so a negative id is written with an m: the
            // handler of (3, -1) becomes event_3_m1.
            name = "event_" + std::to_string(kind) + "_" + (id < 0 ? "m" + std::to_string(-id) : std::to_string(id));
            addEvent(f.loc, kind, id, name);
        } else if (slotsvm::findLibraryBuiltin(name) >= 0 || slotsvm::findClientBuiltin(name) >= 0) {
            throw CompileError(f.loc, "'" + name + "' is a built-in");
        }
        if (syms.functions.count(name) || syms.globals.count(name) || syms.constants.count(name))
            throw CompileError(f.loc, "'" + name + "' declared twice");
        FuncSym s;
        s.fn = &f;
        s.name = name;
        syms.functions[name] = s;
        syms.functionOrder.push_back(name);
    }
    for (EventBinding const& b : program.bindings) {
        auto f = syms.functions.find(b.function);
        if (f == syms.functions.end())
            throw CompileError(b.loc, "unknown function '" + b.function + "'");
        if (!f->second.fn->params.empty())
            throw CompileError(b.loc, "an event handler takes no parameters");
        // One function may be bound to several events; it is the event pair that has to be unique.
        addEvent(b.loc, eventPart(*b.kind, "kind"), eventPart(*b.id, "id"), b.function);
    }
}

// Finds the functions in use and numbers them. First the names in each body are gathered, then a
// worklist starting at the event functions follows them. Calls are recorded for unreached
// functions as well, so noRecursion() covers those too.
void Compiler::reach()
{
    // A function named as a value (its id, for mc_KillFunction) is reached
    // too, though not called.
    std::map<std::string, std::vector<std::string>> uses;
    for (auto& [name, f] : syms.functions) {
        std::vector<Ref> refs;
        stmtRefs(*f.fn->body, refs);
        for (auto const& r : refs) {
            if (!syms.functions.count(r.name))
                continue;
            uses[name].push_back(r.name);
            if (r.isCall)
                f.calls.push_back({r.name, r.loc});
        }
    }
    std::set<std::string> reached;
    std::vector<std::string> work;
    for (auto const& e : events)
        work.push_back(e.second);
    while (!work.empty()) {
        std::string n = work.back();
        work.pop_back();
        // Skipping what was reached before also ends the loop on functions that call each other,
        // which are not ruled out until the next step.
        if (!reached.insert(n).second)
            continue;
        for (auto const& r : uses[n])
            work.push_back(r);
    }
    // Ids start at 1 in source order. Number 0 belongs to the initialiser, and in a FuncSym it
    // means that no event reaches the function.
    int next = 1;
    for (auto const& n : syms.functionOrder) {
        if (!reached.count(n))
            continue;
        if (next > kMaxFunctionId)
            throw CompileError(syms.functions[n].fn->loc, "more than " + std::to_string(kMaxFunctionId) + " functions");
        syms.functions[n].id = next++;
    }
}

void Compiler::noRecursion()
{
    // A frame is found by its function's id, the oldest instance first: a
    // function that calls itself again would read its caller's frame.
    std::map<std::string, int> state; // 1 on the path, 2 done
    std::vector<std::string> path;
    // Walks depth first. A callee still marked 1 is on the current path, so the call closes a
    // cycle; one marked 2 needs no second visit. Names not yet seen read as 0, the map's default.
    std::function<void(std::string const&)> visit = [&](std::string const& n) {
        state[n] = 1;
        path.push_back(n);
        for (auto const& [callee, at] : syms.functions[n].calls) {
            if (state[callee] == 1) {
                std::string cycle;
                // The path may have led into the cycle from outside, so the message starts at the
                // callee. With main calling a, a calling b and b calling a, it reads "a -> b ->
                // a".
                auto from = std::find(path.begin(), path.end(), callee);
                for (auto it = from; it != path.end(); ++it)
                    cycle += *it + " -> ";
                throw CompileError(at, "recursion: " + cycle + callee);
            }
            if (state[callee] == 0)
                visit(callee);
        }
        path.pop_back();
        state[n] = 2;
    };
    for (auto const& n : syms.functionOrder)
        if (state[n] == 0)
            visit(n);
}

// Generates each function twice: a first run finds the sizes of its parameters, locals and frame,
// and a second one produces the lines with those sizes known. A string asked for again gets the
// offset it already has, so the repeat takes no extra room.
void Compiler::generate()
{
    for (auto const& n : syms.functionOrder) {
        FuncSym& f = syms.functions[n];
        bool reached = f.id > 0;
        // A function no event reaches is compiled for its errors only, on a
        // copy of the symbols, so its strings take no room.
        ProgramSyms scratch;
        if (!reached) {
            scratch = syms;
            // Lends the function a nonzero id while it is compiled. It goes back to 0 below, which
            // checkFrames() and assembly() read as left out.
            f.id = kMaxFunctionId;
        }
        ProgramSyms& on = reached ? syms : scratch;
        FunctionGen sizing(on, f, false, 0, 0);
        sizing.run();
        // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
        int frame = (sizing.frameBytes + 3) / 4 * 4;
        if (frame > kMaxFrameChain)
            throw CompileError(f.fn->loc, "the frame of '" + n + "' takes " + std::to_string(frame) +
                                              " bytes, more than " + std::to_string(kMaxFrameChain));
        FunctionGen gen(on, f, options.debug, sizing.paramBytes + sizing.localBytes, frame);
        gen.run();
        f.frameBytes = frame;
        if (reached)
            code[n] = std::move(gen.lines);
        else
            f.id = 0;
    }
}

// Adds up the frames along the deepest chain of calls. It needs the frame sizes from generate(),
// and the recursion ends because noRecursion() has ruled out cycles.
void Compiler::checkFrames()
{
    std::map<std::string, int> chain;
    std::map<std::string, std::string> deepest;
    // A function's depth is its own frame plus the largest depth among its callees: with a frame
    // of 16 and callees of depth 8 and 24 it is 40. Results are kept in chain, so a shared callee
    // is measured once.
    std::function<int(std::string const&)> depth = [&](std::string const& n) {
        auto it = chain.find(n);
        if (it != chain.end())
            return it->second;
        int best = 0;
        for (auto const& c : syms.functions[n].calls) {
            int d = depth(c.first);
            if (d > best) {
                best = d;
                deepest[n] = c.first;
            }
        }
        return chain[n] = syms.functions[n].frameBytes + best;
    };
    for (auto const& n : syms.functionOrder) {
        if (syms.functions[n].id == 0 || depth(n) <= kMaxFrameChain)
            continue;
        std::string path = n;
        // Follows the deepest callee from one function to the next to show the whole chain in the
        // error.
        for (std::string k = n; deepest.count(k); k = deepest[k])
            path += " -> " + deepest[k];
        throw CompileError(syms.functions[n].fn->loc, "frames deeper than " + std::to_string(kMaxFrameChain) +
                                                          " bytes: " + std::to_string(depth(n)) + " along " + path);
    }
    // declareGlobals() tested the globals alone, and strings have been added behind them since. No
    // single declaration is to blame, so the error points at the first line of the main file.
    if (syms.globalBytes > kMaxGlobalBytes)
        throw CompileError(Loc{0, 1}, "globals past " + std::to_string(kMaxGlobalBytes) + " bytes with the strings (" +
                                          std::to_string(syms.globalBytes) + ")");
}

// Must write the data in the order in which the offsets were given out, globals first and then
// strings. A change to the order here has to be matched there, or the code would address the wrong
// bytes.
void Compiler::layInitialiser()
{
    // Function 0 lays the globals out one behind the other with pushes of
    // constants, DATA and REPDATA only: the loader sizes the globals by
    // scanning it without following jumps.
    auto line = [&](Loc at, std::string const& text) {
        // The assembly numbers files from 1 and Loc from 0; the .file lines in assembly() add the
        // same one.
        if (options.debug)
            initialiser.push_back(".loc " + std::to_string(at.file + 1) + " " + std::to_string(at.line));
        initialiser.push_back("    " + text);
    };
    auto kind = [](Type t) { return t == Type::Byte ? "u8" : t == Type::Short ? "u16" : "u32"; };
    // Splits long runs into pieces of at most 32767: 40000 zeros become 32767 and 7233. A count of
    // zero writes nothing, so callers need no test.
    auto zeros = [&](Loc at, Type t, std::int64_t n) {
        for (; n > 0; n -= 32767)
            line(at, "repdata " + std::to_string(std::min<std::int64_t>(n, 32767)) + " " + kind(t) + " 0");
    };
    auto data = [&](Loc at, Type t, std::vector<std::int64_t> const& values) {
        // Both limits apply and the smaller wins. For the widths in use that is 64, so 150 values
        // are written as 64, 64 and 22.
        std::size_t perLine = 32767 / static_cast<std::size_t>(typeWidth(t));
        perLine = std::min<std::size_t>(perLine, 64); // keeps the text readable
        for (std::size_t i = 0; i < values.size(); i += perLine) {
            std::string l = std::string("data ") + kind(t);
            for (std::size_t k = i; k < values.size() && k < i + perLine; ++k)
                l += " " + std::to_string(wrap32(values[k]));
            line(at, l);
        }
    };
    for (auto const& name : syms.globalOrder) {
        GlobalSym const& g = syms.globals[name];
        // A scalar takes one push, of 0 when it has no initialiser. The suffix gives the width,
        // and a plain push stands for an int.
        if (!g.isArray) {
            std::int64_t v = g.init.empty() ? 0 : wrap32(g.init[0]);
            line(g.loc, "push #" + std::to_string(v) +
                            (g.type == Type::Int     ? ""
                             : g.type == Type::Short ? ":s16"
                                                     : ":u8"));
            continue;
        }
        // Stays true for an array without elements, which is then written as zeros over its full
        // count.
        bool allZero = true;
        for (auto v : g.init)
            allZero = allZero && v == 0;
        if (allZero) {
            zeros(g.loc, g.type, g.count);
            continue;
        }
        data(g.loc, g.type, g.init);
        // Fills what the elements leave: int a[5] = {1, 2} gives a data line with two values and
        // then three zeros.
        zeros(g.loc, g.type, g.count - static_cast<std::int64_t>(g.init.size()));
    }
    // Strings follow in the order stringOffset() placed them, as plain bytes.
    for (auto const& text : syms.stringOrder) {
        std::vector<std::int64_t> bytes;
        for (char c : text)
            bytes.push_back(static_cast<unsigned char>(c));
        data(Loc{0, 1}, Type::Byte, bytes);
    }
    line(Loc{0, 1}, "call client.InitGlobalMemory");
    line(Loc{0, 1}, "ret");
}

// A name in the assembler's quotes: quotes, backslashes and control bytes
// as \xNN.
std::string asmQuoted(std::string const& name)
{
    // The loop reads unsigned bytes, so those above 127 are not mistaken for control bytes and
    // pass unchanged. A tab becomes \x09 and a quote \x22.
    std::string out;
    for (unsigned char c : name) {
        if (c == '"' || c == '\\' || c < 32) {
            char b[8];
            std::snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Joins the pieces into one text: the initialiser as function 0, the reached functions in
// ascending id, then the events. Functions with id 0 have no lines and are left out.
std::string Compiler::assembly()
{
    std::ostringstream out;
    out << "; machine script compiled from " << fs::path(sources.names[0]).filename().string() << "\n";
    out << ".version 1\n";
    if (options.debug) {
        out << ".debug\n";
        for (std::size_t i = 0; i < sources.debugNames.size(); ++i)
            out << ".file " << i + 1 << " \"" << asmQuoted(sources.debugNames[i]) << "\"\n";
    }
    out << "\n.func 0\n";
    for (auto const& l : initialiser)
        out << l << "\n";
    for (auto const& n : syms.functionOrder) {
        FuncSym const& f = syms.functions[n];
        if (f.id == 0)
            continue;
        out << "\n.func " << f.id << " " << n << "\n";
        for (auto const& l : code[n])
            out << l << "\n";
    }
    out << "\n";
    for (auto const& [key, name] : events)
        out << ".event " << key[0] << " " << key[1] << " " << name << "\n";
    return out.str();
}

// The order of the steps matters: declarations come before reach(), which gives out the ids the
// code needs, the recursion check before the frame sums, and the initialiser last, when no string
// can be added any more. The first CompileError ends the run and becomes "file:line: what" in the
// result.
Result Compiler::run(std::string const& path)
{
    Result r;
    try {
        sources.load(path, Loc{0, 0}, program, fs::path(path).filename().string());
        declareGlobals();
        declareFunctions();
        reach();
        noRecursion();
        generate();
        checkFrames();
        layInitialiser();
    } catch (CompileError const& e) {
        // If the main file cannot be read, no name has been recorded yet, so the given path is
        // shown instead.
        std::string file = e.loc.file < static_cast<int>(sources.names.size())
                               ? sources.names[static_cast<std::size_t>(e.loc.file)]
                               : path;
        r.error = file + ":" + std::to_string(e.loc.line) + ": " + e.what();
        return r;
    }
    r.assembly = assembly();
    // The text was generated here, so a refusal by the assembler is reported as an internal error
    // and not as one in the script. The assembly stays in the result for inspection.
    slotsvm::AsmResult a = slotsvm::assemble(r.assembly, path);
    if (!a.ok) {
        r.error = "internal error, the assembler refused the compiled text: " + a.error;
        return r;
    }
    r.image = std::move(a.image);
    for (auto const& [name, g] : syms.globals)
        r.globalOffset[name] = g.offset;
    // Unreached functions are not in the image, so they are missing from this table too.
    for (auto const& [name, f] : syms.functions)
        if (f.id > 0)
            r.functionId[name] = f.id;
    r.constants = syms.constants;
    r.globalBytes = syms.globalBytes;
    r.ok = true;
    return r;
}

} // namespace

// Each call builds its own Compiler, so calls share none of its state; compileMachines() relies on
// that when its threads compile side by side. Errors in the script come back in the Result and are
// not thrown.
Result compile(std::string const& path, Options const& options, FileReader const& reader)
{
    return Compiler(options, reader).run(path);
}

} // namespace mcc
