// The machine-script language's tokens and syntax tree, shared by the
// parser and the code generator. Every node keeps the file and line it came
// from, so each refusal names the place in the source.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace mcc {

struct Loc {
    int file = 0; // index into the compiler's file list (0 = the main file)
    int line = 0;
};

// A refusal: where and why. The compiler's one error type.
struct CompileError : std::runtime_error {
    CompileError(Loc l, std::string const& what) : std::runtime_error(what), loc(l) {}
    Loc loc;
};

enum class Tok { End, Ident, Number, String, Punct };

struct Token {
    Tok kind = Tok::End;
    std::string text;       // identifier, punctuation, or the string's bytes
    std::int64_t value = 0; // numbers and character constants
    Loc loc;
};

// Splits one file into tokens; CR, LF and CRLF all end a line.
std::vector<Token> lex(std::string const& source, int file);

// Scalar types of variables and elements; Void only as a function's result.
enum class Type { Void, Int, Short, Byte };

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

enum class ExprKind {
    Number, // value
    String, // text
    Name,   // name
    Index,  // name[kids[0]]
    Call,   // name(kids...)
    Unary,  // op kids[0]: "-", "!", "~", "&" (address of a name or element)
    Binary, // kids[0] op kids[1], "&&" and "||" included
    Assign, // kids[0] op kids[1]: "=", "+=", ...
    IncDec  // op "++"/"--" on kids[0]; postfix says which form
};

struct Expr {
    ExprKind kind = ExprKind::Number;
    Loc loc;
    std::int64_t value = 0;
    std::string name; // Name, Index, Call
    std::string op;   // Unary, Binary, Assign, IncDec
    std::string text; // String
    bool postfix = false;
    std::vector<ExprPtr> kids;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;

// A variable declared in a block or at file level.
struct VarDecl {
    Loc loc;
    Type type = Type::Int;
    std::string name;
    bool isConst = false;
    bool isArray = false;
    ExprPtr size;              // array size; null when taken from the initialiser
    std::vector<ExprPtr> init; // one for a scalar, the elements of an array
    bool hasInit = false;
    std::string initText; // byte arrays may be given a string
    bool initIsText = false;
};

enum class StmtKind { Block, Decl, Expr, If, While, For, Switch, Case, Default, Break, Continue, Return, Empty };

struct Stmt {
    StmtKind kind = StmtKind::Empty;
    Loc loc;
    std::vector<StmtPtr> body;  // Block, Switch (its block), If (then, else), While/For (the loop body)
    std::vector<VarDecl> decls; // Decl
    ExprPtr expr;               // Expr, If/While/For/Switch condition, Case value, Return value
    StmtPtr init;               // For: first clause (Decl or Expr)
    ExprPtr step;               // For: third clause
};

struct Param {
    Loc loc;
    Type type = Type::Int;
    std::string name;
    bool isArray = false; // passed as the script address of the caller's elements
};

struct Function {
    Loc loc;
    Type result = Type::Void;
    std::string name;
    std::vector<Param> params;
    StmtPtr body;
    bool isHandler = false; // "on event(KIND, ID)": no name of its own in source
    ExprPtr eventKind, eventId;
};

// "on event(KIND, ID) NAME;": an existing function handles one more event.
struct EventBinding {
    Loc loc;
    ExprPtr kind, id;
    std::string function;
};

struct Program {
    std::vector<VarDecl> globals; // in declaration order: their layout
    std::vector<Function> functions;
    std::vector<EventBinding> bindings;
};

// Turns a file's tokens into declarations appended to the program. includes
// receives each include name with its place; it parses the named file into
// the same program at that point.
class IncludeSink {
public:
    virtual ~IncludeSink() = default;
    virtual void include(std::string const& name, Loc where, Program& into) = 0;
};
void parse(std::vector<Token> const& tokens, Program& into, IncludeSink& includes);

char const* typeName(Type t);
int typeWidth(Type t); // bytes of one element: 4, 2, 1

} // namespace mcc
