// The code generator's inner interfaces: the program's symbols (globals,
// constants, functions, strings) and the generator of one function's code.
//
// The code keeps to what the engine does with it: every temporary lives in
// the function's frame, never in a register, since an event raised inside a
// built-in runs another script thread that overwrites the registers, the
// flags and the reuse state. Registers are loaded just before a CALL and
// word 63 is copied out right after it; CMP and TST sit directly before
// their jump; nothing is encoded with the reuse bit.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mcc.h"
#include "mccSyntax.h"

namespace mcc {

// The register block in front of the globals: a global's script address is
// its offset plus this.
constexpr std::int64_t kRegisterBlock = 256;

// A global variable, constant table or string: bytes laid out by function 0.
struct GlobalSym {
    Loc loc;
    Type type = Type::Int;
    bool isArray = false;
    bool isConst = false;
    int count = 1;                  // elements
    int offset = 0;                 // from the start of the globals
    std::vector<std::int64_t> init; // element values (missing ones are 0)
};

struct FuncSym {
    Function const* fn = nullptr;
    std::string name;                               // the source name, or "event_KIND_ID" for a handler
    int id = 0;                                     // 0 until the function is known to be reached
    int frameBytes = 0;                             // set when its code is made
    std::vector<std::pair<std::string, Loc>> calls; // user functions it calls
};

// What the whole program knows; the function generator asks it.
class ProgramSyms {
public:
    std::map<std::string, GlobalSym> globals;
    std::vector<std::string> globalOrder;
    std::map<std::string, std::int64_t> constants;
    std::map<std::string, FuncSym> functions;
    std::vector<std::string> functionOrder;
    std::map<std::string, int> strings; // text (with its NUL) -> offset
    std::vector<std::string> stringOrder;
    int globalBytes = 0;

    // Offset of a string literal's bytes, laid out behind the globals.
    int stringOffset(std::string const& text);
    // A constant expression's value at file level; nullopt with a reason.
    std::optional<std::int64_t> constant(Expr const& e, std::string& why) const;
};

// The value of an expression as an operand of the assembler.
struct Val {
    bool imm = false;
    std::int64_t value = 0; // immediates
    std::string text;       // memory operands: "[g+12]:u8", "[f+8]", "[[f+20]]:s16"
    bool temp = false;      // a frame temporary this expression owns
};

struct LocalSym {
    Type type = Type::Int;
    bool isArray = false;   // elements in the frame
    bool isPointer = false; // an array parameter: the frame word holds the elements' address
    bool isConst = false;
    int count = 1;
    int offset = 0;
    std::int64_t value = 0; // constants
};

class FunctionGen {
public:
    // tempBase and frame come from a first run of the same function: where
    // its temporaries begin and the whole frame's size.
    FunctionGen(ProgramSyms& program, FuncSym& self, bool debug, int temps, int frame)
        : prog(program), me(self), debugLines(debug), tempBase(temps), finalFrame(frame)
    {
    }

    void run();
    std::vector<std::string> lines; // the function's assembler lines
    int localBytes = 0;
    int maxTemp = 0;
    int paramBytes = 0;
    int frameBytes = 0; // of the run: params, locals, temporaries
    std::vector<std::pair<std::string, Loc>> calls;

private:
    ProgramSyms& prog;
    FuncSym& me;
    bool debugLines;
    int tempBase;
    int finalFrame;
    int tempTop = 0;
    int labels = 0;
    Loc at;
    std::vector<std::map<std::string, LocalSym>> scopes;
    struct Jumps {
        std::string breakTo, continueTo;
    };
    std::vector<Jumps> loops;
    std::vector<std::map<Stmt const*, std::string>> switchLabels; // case statement -> its label
    int localTop = 0;

    // Emission.
    void emit(std::string const& instruction);
    void label(std::string const& name) { lines.push_back(name + ":"); }
    std::string newLabel() { return "L" + std::to_string(++labels); }
    [[noreturn]] void fail(Loc l, std::string const& what) const { throw CompileError(l, what); }

    // Frame.
    int allocTemp(int words = 1);
    std::string tempText(int off) const { return "[f+" + std::to_string(off) + "]"; }
    std::int64_t frameAddr(int off) const; // the script address of a frame offset
    LocalSym const* local(std::string const& name) const;

    // Statements (mccStmt.cpp).
    void statement(Stmt const& s);
    void declare(VarDecl const& d);
    void ifStmt(Stmt const& s);
    void whileStmt(Stmt const& s);
    void forStmt(Stmt const& s);
    void switchStmt(Stmt const& s);
    void returnStmt(Stmt const& s);
    void epilogue();

    // Expressions (mccExpr.cpp).
    std::optional<std::int64_t> constant(Expr const& e, std::string& why) const;
    Val eval(Expr const& e);
    void effect(Expr const& e);
    Val toTemp(Val v);
    std::string text(Val const& v) const;
    Val lvalue(Expr const& e, Type& type);
    Val element(Expr const& e, Type& type, bool forWrite);
    Val arith(Expr const& e);
    Val logical(Expr const& e);
    Val assign(Expr const& e, bool wantValue);
    Val incDec(Expr const& e, bool wantValue);
    Val addressOf(Expr const& e);
    Val call(Expr const& e, bool wantValue);
    Val callUser(Expr const& e, FuncSym& f, bool wantValue);
    Val callBuiltin(Expr const& e, bool library, int index, bool wantValue);
    bool arrayArgument(Expr const& e, Type& type, int& count, Val& address);
    void branch(Expr const& e, std::string const& target, bool when);
};

std::string immText(std::int64_t v);
std::string typeSuffix(Type t);

} // namespace mcc
