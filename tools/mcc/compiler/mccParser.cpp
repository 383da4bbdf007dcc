// The parser: recursive descent over one file's tokens, C's precedence for
// the operators. Includes are handed to the sink as they are met, so a file's
// declarations keep the order in which the source names them.
#include <set>

#include "mccSyntax.h"

namespace mcc {

namespace {

// Words that ident() refuses as names. "event" is not among them, so it stays usable as a name
// although handler() expects it after "on".
std::set<std::string> const kKeywords = {"int",   "short",    "byte",   "void",    "const", "if",
                                         "else",  "while",    "for",    "switch",  "case",  "default",
                                         "break", "continue", "return", "include", "on"};

// One pass over the tokens with p as the position, deciding by the current token and, for
// "(void)", the one after it. Errors are thrown at the first problem, without recovery. The token
// list must end with Tok::End, because cur() does not check p and the loops stop on that token or
// fail at it.
class Parser {
public:
    Parser(std::vector<Token> const& t, Program& into, IncludeSink& s) : toks(t), prog(into), sink(s) {}
    void file();

private:
    std::vector<Token> const& toks;
    Program& prog;
    IncludeSink& sink;
    std::size_t p = 0;

    Token const& cur() const { return toks[p]; }
    Loc loc() const { return cur().loc; }
    [[noreturn]] void fail(std::string const& what) const { throw CompileError(loc(), what); }
    bool isPunct(char const* s) const { return cur().kind == Tok::Punct && cur().text == s; }
    bool isWord(char const* s) const { return cur().kind == Tok::Ident && cur().text == s; }
    // Matches an operator or a word by its text. The kind is compared too, so a string token
    // holding "if" is not taken for the keyword.
    bool accept(char const* s)
    {
        if (isPunct(s) || isWord(s)) {
            ++p;
            return true;
        }
        return false;
    }
    void expect(char const* s)
    {
        if (!accept(s))
            fail(std::string("'") + s + "' expected" + near());
    }
    std::string near() const
    {
        if (cur().kind == Tok::End)
            return " at the end of the file";
        return " before '" + (cur().kind == Tok::String ? "\"" + cur().text + "\"" : cur().text) + "'";
    }
    // The argument is the wording for the error, not the name looked for.
    std::string ident(char const* what)
    {
        if (cur().kind != Tok::Ident || kKeywords.count(cur().text))
            fail(std::string(what) + " expected" + near());
        return toks[p++].text;
    }
    bool atType() const { return isWord("int") || isWord("short") || isWord("byte") || isWord("void"); }
    Type type();

    void topLevel();
    void handler(Loc at);
    void function(Type result, std::string name, Loc at);
    void varDecls(Type t, bool isConst, std::string first, Loc at, std::vector<VarDecl>& out);
    void initialiser(VarDecl& d);

    StmtPtr statement();
    StmtPtr block();
    StmtPtr declStatement();
    StmtPtr forStatement(Loc at);

    ExprPtr expression();
    ExprPtr assignment();
    ExprPtr binary(int level);
    ExprPtr unary();
    ExprPtr postfix();
    ExprPtr primary();
};

// Call it after atType() has said yes: it consumes the token unchecked and turns anything but the
// first three words into Void.
Type Parser::type()
{
    std::string t = toks[p++].text;
    return t == "int" ? Type::Int : t == "short" ? Type::Short : t == "byte" ? Type::Byte : Type::Void;
}

void Parser::file()
{
    while (cur().kind != Tok::End)
        topLevel();
}

// A function and a variable start alike, with a type and a name; the "(" after the name tells them
// apart.
void Parser::topLevel()
{
    Loc at = loc();
    if (accept("include")) {
        if (cur().kind != Tok::String)
            fail("include needs a quoted file name");
        std::string name = toks[p++].text;
        // The semicolon after an include is optional.
        accept(";");
        // The sink may run another Parser over the included file into the same Program. This one
        // keeps its own tokens and position and carries on after the include.
        sink.include(name, at, prog);
        return;
    }
    if (accept("on")) {
        handler(at);
        return;
    }
    bool isConst = accept("const");
    if (!atType())
        fail("a declaration, a function or 'on event' expected" + near());
    Type t = type();
    Loc nameAt = loc();
    std::string name = ident("a name");
    if (isPunct("(")) {
        if (isConst)
            fail("a function cannot be const");
        function(t, name, nameAt);
        return;
    }
    if (t == Type::Void)
        throw CompileError(nameAt, "a variable cannot be void");
    varDecls(t, isConst, name, nameAt, prog.globals);
}

// Takes two forms. "on event (k, i) name;" binds an existing function and becomes an EventBinding,
// while "on event (k, i) { ... }" becomes a nameless Function with isHandler set, which the
// compiler names later from the two numbers.
void Parser::handler(Loc at)
{
    expect("event");
    expect("(");
    ExprPtr kind = expression();
    expect(",");
    ExprPtr id = expression();
    expect(")");
    if (cur().kind == Tok::Ident) {
        // The braces evaluate their parts from left to right, and the name is the one part that
        // reads a token here.
        EventBinding b{at, std::move(kind), std::move(id), ident("a function name")};
        expect(";");
        prog.bindings.push_back(std::move(b));
        return;
    }
    Function f;
    f.loc = at;
    f.isHandler = true;
    f.eventKind = std::move(kind);
    f.eventId = std::move(id);
    f.body = block();
    prog.functions.push_back(std::move(f));
}

void Parser::function(Type result, std::string name, Loc at)
{
    Function f;
    f.loc = at;
    f.result = result;
    f.name = std::move(name);
    expect("(");
    // "f(void)" means no parameters. Looking one token ahead stays inside the list, since the
    // current token is a word and Tok::End must still follow.
    if (isWord("void") && toks[p + 1].kind == Tok::Punct && toks[p + 1].text == ")")
        ++p;
    while (!isPunct(")")) {
        if (!f.params.empty())
            expect(",");
        Param prm;
        prm.loc = loc();
        if (!atType() || isWord("void"))
            fail("a parameter type expected" + near());
        prm.type = type();
        prm.name = ident("a parameter name");
        // An array parameter is written with empty brackets; a size between them is an error.
        if (accept("[")) {
            expect("]");
            prm.isArray = true;
        }
        f.params.push_back(prm);
    }
    expect(")");
    f.body = block();
    prog.functions.push_back(std::move(f));
}

// Shared by globals, locals and the first part of a for. The caller has read the type and the
// first name, because topLevel() needs that name to rule out a function. The closing semicolon is
// consumed here.
void Parser::varDecls(Type t, bool isConst, std::string first, Loc at, std::vector<VarDecl>& out)
{
    std::string name = std::move(first);
    for (;;) {
        VarDecl d;
        d.loc = at;
        d.type = t;
        d.name = name;
        d.isConst = isConst;
        if (accept("[")) {
            d.isArray = true;
            // Empty brackets leave size null, and the count then comes from the elements. With
            // neither a size nor an initialiser there would be nothing to count, which is refused
            // below.
            if (!isPunct("]"))
                d.size = expression();
            expect("]");
        }
        if (accept("="))
            initialiser(d);
        else if (isConst)
            throw CompileError(at, "const '" + d.name + "' needs a value");
        if (d.isArray && !d.size && !d.hasInit)
            throw CompileError(at, "array '" + d.name + "' needs a size or elements");
        out.push_back(std::move(d));
        if (!accept(","))
            break;
        // Later names get their own position, so an error in "int a, b" points at the right one.
        at = loc();
        name = ident("a name");
    }
    expect(";");
}

void Parser::initialiser(VarDecl& d)
{
    d.hasInit = true;
    if (d.isArray && cur().kind == Tok::String) {
        d.initText = toks[p++].text;
        // The terminating zero is part of the elements: "ab" fills three bytes, so a global byte
        // array declared with size 2 is too small for it.
        d.initText.push_back('\0');
        d.initIsText = true;
        return;
    }
    if (!d.isArray) {
        d.init.push_back(assignment());
        return;
    }
    expect("{");
    while (!isPunct("}")) {
        d.init.push_back(assignment());
        // Breaks when no comma follows. After a comma the loop tests for "}" again, so "{1, 2,}"
        // is accepted with two elements.
        if (!accept(","))
            break;
    }
    expect("}");
}

// Leaves p past the closing brace. The test for Tok::End gives an unclosed block a message about
// the brace, not about a missing expression.
StmtPtr Parser::block()
{
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Block;
    s->loc = loc();
    expect("{");
    while (!isPunct("}")) {
        if (cur().kind == Tok::End)
            fail("'}' expected at the end of the file");
        s->body.push_back(statement());
    }
    ++p;
    return s;
}

StmtPtr Parser::declStatement()
{
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::Decl;
    s->loc = loc();
    bool isConst = accept("const");
    if (!atType())
        fail("a type expected" + near());
    Type t = type();
    if (t == Type::Void)
        fail("a variable cannot be void");
    Loc at = loc();
    varDecls(t, isConst, ident("a name"), at, s->decls);
    return s;
}

// The parts land in init, expr (the condition) and step, with the body in body[0]. A part left out
// stays null.
StmtPtr Parser::forStatement(Loc at)
{
    auto s = std::make_unique<Stmt>();
    s->kind = StmtKind::For;
    s->loc = at;
    expect("(");
    if (isWord("const") || atType()) {
        // No semicolon is expected here, since varDecls() has already consumed it.
        s->init = declStatement();
    } else if (!accept(";")) {
        auto e = std::make_unique<Stmt>();
        e->kind = StmtKind::Expr;
        e->loc = loc();
        e->expr = expression();
        s->init = std::move(e);
        expect(";");
    }
    if (!isPunct(";"))
        s->expr = expression();
    expect(";");
    if (!isPunct(")"))
        s->step = expression();
    expect(")");
    s->body.push_back(statement());
    return s;
}

// An if keeps its branches in body[0] and, when there is an else, body[1]. In "if (a) if (b) x;
// else y;" the inner call sees the else first, so it belongs to the nearer if.
StmtPtr Parser::statement()
{
    Loc at = loc();
    if (isPunct("{"))
        return block();
    if (isWord("const") || atType())
        return declStatement();
    auto s = std::make_unique<Stmt>();
    s->loc = at;
    if (accept("if")) {
        s->kind = StmtKind::If;
        expect("(");
        s->expr = expression();
        expect(")");
        s->body.push_back(statement());
        if (accept("else"))
            s->body.push_back(statement());
    } else if (accept("while")) {
        s->kind = StmtKind::While;
        expect("(");
        s->expr = expression();
        expect(")");
        s->body.push_back(statement());
    } else if (accept("for")) {
        return forStatement(at);
    } else if (accept("switch")) {
        s->kind = StmtKind::Switch;
        expect("(");
        s->expr = expression();
        expect(")");
        // The body must be a braced block. Case and default become statements of their own inside
        // it, in source order among the others, not containers for what follows them.
        s->body.push_back(block());
    } else if (accept("case")) {
        s->kind = StmtKind::Case;
        s->expr = expression();
        expect(":");
    } else if (accept("default")) {
        s->kind = StmtKind::Default;
        expect(":");
    } else if (accept("break")) {
        s->kind = StmtKind::Break;
        expect(";");
    } else if (accept("continue")) {
        s->kind = StmtKind::Continue;
        expect(";");
    } else if (accept("return")) {
        s->kind = StmtKind::Return;
        if (!isPunct(";"))
            s->expr = expression();
        expect(";");
    } else if (accept(";")) {
        s->kind = StmtKind::Empty;
    } else {
        s->kind = StmtKind::Expr;
        s->expr = expression();
        expect(";");
    }
    return s;
}

// There is no comma operator, so a comma ends an expression and can separate declarations,
// elements and arguments.
ExprPtr Parser::expression()
{
    return assignment();
}

// Calling itself for the right side groups from the right: "a = b = 3" becomes a = (b = 3). Any
// binary expression is accepted on the left at this point.
ExprPtr Parser::assignment()
{
    ExprPtr left = binary(0);
    static char const* const ops[] = {"=", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};
    for (char const* op : ops) {
        if (isPunct(op)) {
            auto e = std::make_unique<Expr>();
            e->kind = ExprKind::Assign;
            e->loc = loc();
            e->op = op;
            ++p;
            e->kids.push_back(std::move(left));
            e->kids.push_back(assignment());
            return e;
        }
    }
    return left;
}

// Binary operators by precedence, loosest first.
std::vector<std::vector<std::string>> const kLevels = {
    {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<", "<=", ">", ">="},
    {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};

// Parses one precedence level, with operands from the next tighter one. In "2 + 3 * 4" level 8
// reads 2, sees "+", and level 9 returns 3 * 4 as its right side. The loop wraps the result so far
// as the new left side, so "9 - 3 - 2" becomes (9 - 3) - 2 = 4.
ExprPtr Parser::binary(int level)
{
    if (level == static_cast<int>(kLevels.size()))
        return unary();
    ExprPtr left = binary(level + 1);
    for (;;) {
        std::string op;
        // Whole tokens are compared, so "<" does not match the start of "<<".
        for (auto const& o : kLevels[static_cast<std::size_t>(level)])
            if (isPunct(o.c_str()))
                op = o;
        if (op.empty())
            return left;
        auto e = std::make_unique<Expr>();
        e->kind = ExprKind::Binary;
        e->loc = loc();
        e->op = op;
        ++p;
        e->kids.push_back(std::move(left));
        e->kids.push_back(binary(level + 1));
        left = std::move(e);
    }
}

// Prefix operators nest by recursion and postfix ones bind tighter, so "-x++" is -(x++).
ExprPtr Parser::unary()
{
    for (char const* op : {"-", "!", "~", "&", "++", "--", "+"}) {
        if (!isPunct(op))
            continue;
        auto e = std::make_unique<Expr>();
        e->loc = loc();
        e->op = op;
        ++p;
        // Unary plus has no effect on the value, so its node is dropped and the operand returned
        // alone.
        if (e->op == "+")
            return unary();
        e->kind = (e->op == "++" || e->op == "--") ? ExprKind::IncDec : ExprKind::Unary;
        e->kids.push_back(unary());
        return e;
    }
    return postfix();
}

// The operand becomes the child of a new node, and the postfix flag is what separates "i++" from
// "++i".
ExprPtr Parser::postfix()
{
    ExprPtr e = primary();
    while (isPunct("++") || isPunct("--")) {
        auto inc = std::make_unique<Expr>();
        inc->kind = ExprKind::IncDec;
        inc->loc = loc();
        inc->op = toks[p++].text;
        inc->postfix = true;
        inc->kids.push_back(std::move(e));
        e = std::move(inc);
    }
    return e;
}

ExprPtr Parser::primary()
{
    auto e = std::make_unique<Expr>();
    e->loc = loc();
    if (cur().kind == Tok::Number) {
        e->kind = ExprKind::Number;
        e->value = toks[p++].value;
        return e;
    }
    if (cur().kind == Tok::String) {
        e->kind = ExprKind::String;
        e->text = toks[p++].text;
        while (cur().kind == Tok::String) // "a" "b" is one string
            e->text += toks[p++].text;
        return e;
    }
    if (accept("(")) {
        // Parentheses leave no node of their own; the grouping survives in the shape of the tree.
        ExprPtr inner = expression();
        expect(")");
        return inner;
    }
    // Calls and indexing apply to a plain name alone, so neither "f(x)[1]" nor "a[1][2]" is part
    // of the grammar.
    e->name = ident("an expression");
    if (accept("(")) {
        e->kind = ExprKind::Call;
        while (!isPunct(")")) {
            if (!e->kids.empty())
                expect(",");
            e->kids.push_back(assignment());
        }
        expect(")");
    } else if (accept("[")) {
        e->kind = ExprKind::Index;
        e->kids.push_back(expression());
        expect("]");
    } else {
        e->kind = ExprKind::Name;
    }
    return e;
}

} // namespace

// Appends to the given Program without clearing it, which is how several files end up in one.
void parse(std::vector<Token> const& tokens, Program& into, IncludeSink& includes)
{
    Parser(tokens, into, includes).file();
}

} // namespace mcc
