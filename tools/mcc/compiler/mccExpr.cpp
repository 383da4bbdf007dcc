// Expressions, conditions and calls of one function.
#include <algorithm>

#include "builtinNames.h"
#include "mccConst.h"
#include "mccGen.h"

namespace mcc {

namespace {

// Turns expression trees into assembler lines for one function. eval returns a Val, an operand
// that is either an immediate or a piece of memory text, and emits instructions only where an
// operand alone will not do; effect does the same for an expression whose value is unused, and
// branch turns a condition straight into jumps. eval and branch try constant folding first, so
// constant parts cost no code. Intermediate results go to frame temporaries from allocTemp, and
// the temp flag of a Val tells the next step whether it may overwrite that operand or must copy it
// first.
char const* opcodeOf(std::string const& op)
{
    static std::map<std::string, char const*> const ops = {{"+", "add"},  {"-", "sub"},  {"*", "mul"}, {"/", "div"},
                                                           {"%", "mod"},  {"&", "and"},  {"|", "or"},  {"^", "xor"},
                                                           {"<<", "lsh"}, {">>", "rsh"}, {"==", "eq"}, {"!=", "ne"},
                                                           {"<", "lt"},   {"<=", "le"},  {">", "gt"},  {">=", "ge"}};
    auto it = ops.find(op);
    // && and || have no entry: eval sends them to logical, which builds them from jumps.
    return it == ops.end() ? nullptr : it->second;
}

bool isRelation(std::string const& op)
{
    return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// at() throws for anything but the six relations, so branch asks isRelation before it comes here.
std::string jumpOf(std::string const& op)
{
    static std::map<std::string, std::string> const j = {{"==", "jeq"}, {"!=", "jne"}, {"<", "jlt"},
                                                         {"<=", "jle"}, {">", "jgt"},  {">=", "jge"}};
    return j.at(op);
}

// The relation that holds exactly when op does not, with the operands left in place: a < b fails
// when a >= b.
std::string negated(std::string const& op)
{
    static std::map<std::string, std::string> const n = {{"==", "!="}, {"!=", "=="}, {"<", ">="},
                                                         {"<=", ">"},  {">", "<="},  {">=", "<"}};
    return n.at(op);
}

// The relation that says the same once the operands have changed sides: 5 < x becomes x > 5.
// Unlike negated, it leaves == and != as they are.
std::string mirrored(std::string const& op)
{
    static std::map<std::string, std::string> const m = {{"==", "=="}, {"!=", "!="}, {"<", ">"},
                                                         {"<=", ">="}, {">", "<"},   {">=", "<="}};
    return m.at(op);
}

// Built-ins that reach files or steer results: never in a machine script.
bool forbiddenBuiltin(std::string const& name)
{
    return name == "OffsetCheat" || name == "mc_unlink" || name == "mc_ExistFile";
}

} // namespace

// Picks the narrowest size suffix that holds the value: 200 gives "#200:u8", -5 gives "#-5:s8",
// 300 gives "#300:u16" and 70000 has no suffix. The byte ranges are tested first, so the 16-bit
// ones get only what is left. Wrapping first makes 4294967295 come out as "#-1:s8".
std::string immText(std::int64_t v)
{
    v = wrap32(v);
    std::string n = "#" + std::to_string(v);
    if (v >= 0 && v <= 255)
        return n + ":u8";
    if (v >= -128 && v < 0)
        return n + ":s8";
    if (v >= 0 && v <= 65535)
        return n + ":u16";
    if (v >= -32768 && v < 0)
        return n + ":s16";
    return n;
}

std::string typeSuffix(Type t)
{
    return t == Type::Byte ? ":u8" : t == Type::Short ? ":s16" : "";
}

std::string FunctionGen::text(Val const& v) const
{
    return v.imm ? immText(v.value) : v.text;
}

// Gives an operand that may be modified in place. A temporary is passed through; anything else is
// copied, since working on it directly would change the variable itself. For a - 1 with a at frame
// offset 8 and a free temporary at 20, the copy is "mov [f+20], [f+8]" and arith then subtracts
// from [f+20].
Val FunctionGen::toTemp(Val v)
{
    if (v.temp)
        return v;
    int t = allocTemp();
    emit("mov " + tempText(t) + ", " + text(v));
    return Val{false, 0, tempText(t), true};
}

std::optional<std::int64_t> FunctionGen::constant(Expr const& e, std::string& why) const
{
    return fold(
        e,
        [this](std::string const& name, std::string& reason) -> std::optional<std::int64_t> {
            // Locals are asked first, and a local variable ends the search: it hides a file-level
            // constant of the same name, so that constant must not be folded in its place.
            if (LocalSym const* l = local(name)) {
                if (l->isConst)
                    return l->value;
                reason = "the variable '" + name + "'";
                return std::nullopt;
            }
            // The program's symbols take an expression, not a bare name, so the name is wrapped in
            // one.
            Expr probe;
            probe.kind = ExprKind::Name;
            probe.name = name;
            return prog.constant(probe, reason);
        },
        why);
}

Val FunctionGen::eval(Expr const& e)
{
    std::string why;
    // Calls, assignments and ++/-- must produce code, so they are not offered for folding. For the
    // rest, a failed fold leaves its reason in why, which the Name case uses in its error.
    if (e.kind != ExprKind::Call && e.kind != ExprKind::Assign && e.kind != ExprKind::IncDec)
        if (auto v = constant(e, why))
            return Val{true, *v, "", false};
    switch (e.kind) {
    case ExprKind::Number:
        return Val{true, wrap32(e.value), "", false};
    case ExprKind::String:
        // A string's value is its script address: bytes at offset 40 of the globals give the
        // immediate 296, the register block's 256 plus 40.
        return Val{true, static_cast<std::int64_t>(kRegisterBlock + prog.stringOffset(e.text + '\0')), "", false};
    case ExprKind::Name: {
        if (LocalSym const* l = local(e.name)) {
            if (l->isArray || l->isPointer)
                fail(e.loc, "array '" + e.name + "' needs an index (or & for its address)");
            return Val{false, 0, "[f+" + std::to_string(l->offset) + "]" + typeSuffix(l->type), false};
        }
        auto g = prog.globals.find(e.name);
        if (g != prog.globals.end()) {
            if (g->second.isArray)
                fail(e.loc, "array '" + e.name + "' needs an index (or & for its address)");
            return Val{false, 0, "[g+" + std::to_string(g->second.offset) + "]" + typeSuffix(g->second.type), false};
        }
        // fail throws and does not return, so control never runs on into the Index case.
        fail(e.loc, why.empty() ? "unknown name '" + e.name + "'" : why);
    }
    case ExprKind::Index: {
        Type t;
        return element(e, t, false);
    }
    case ExprKind::Call:
        return call(e, true);
    case ExprKind::Unary: {
        if (e.op == "&")
            return addressOf(*e.kids[0]);
        // The operator works in place, so the operand must be a temporary first; otherwise -x
        // would negate the variable x.
        Val v = toTemp(eval(*e.kids[0]));
        emit(std::string(e.op == "-" ? "neg " : e.op == "!" ? "lnot " : "not ") + v.text);
        return v;
    }
    case ExprKind::Binary:
        if (e.op == "&&" || e.op == "||")
            return logical(e);
        return arith(e);
    case ExprKind::Assign:
        return assign(e, true);
    case ExprKind::IncDec:
        return incDec(e, true);
    }
    fail(e.loc, "not an expression");
}

// Passing false for wantValue spares the copy of a call's result or of the old value in x++. Other
// expressions still go through eval, so that calls inside them are made and errors in them are
// reported.
void FunctionGen::effect(Expr const& e)
{
    if (e.kind == ExprKind::Call)
        call(e, false);
    else if (e.kind == ExprKind::Assign)
        assign(e, false);
    else if (e.kind == ExprKind::IncDec)
        incDec(e, false);
    else
        eval(e);
}

Val FunctionGen::arith(Expr const& e)
{
    Val a = eval(*e.kids[0]);
    Val b = eval(*e.kids[1]);
    // A constant division by zero also ends up here: folding 5 / 0 fails without an error of its
    // own, and eval then goes on to this method.
    if ((e.op == "/" || e.op == "%") && b.imm && b.value == 0)
        fail(e.loc, "division by zero");
    // The left side becomes the destination, so it has to be a temporary; the right side is only
    // read and can stay an immediate or a memory operand.
    Val t = toTemp(a);
    emit(std::string(opcodeOf(e.op)) + " " + t.text + ", " + text(b));
    return t;
}

Val FunctionGen::logical(Expr const& e)
{
    int t = allocTemp();
    std::string done = newLabel();
    // The 0 is stored before the branch, so a jump to done leaves it standing, while falling
    // through replaces it with 1.
    emit("mov " + tempText(t) + ", #0:u8");
    branch(e, done, false);
    emit("mov " + tempText(t) + ", #1:u8");
    label(done);
    return Val{false, 0, tempText(t), true};
}

// Builds the operand for e.name[index] and reports the element type. A constant index into an
// array of known place becomes a direct operand with no code; any other case computes the address
// in a temporary and goes through it. With forWrite set, a const table is refused.
Val FunctionGen::element(Expr const& e, Type& type, bool forWrite)
{
    Val base;
    // Stays -1 for an array parameter, whose length is not known here; the constant index check
    // below is then skipped.
    int count = -1;
    bool isConst = false;
    if (LocalSym const* l = local(e.name)) {
        if (!l->isArray && !l->isPointer)
            fail(e.loc, "'" + e.name + "' is not an array");
        type = l->type;
        if (l->isArray) {
            count = l->count;
            base = Val{true, frameAddr(l->offset), "", false};
        } else {
            // An array parameter's frame word holds the address, so the base is a memory operand,
            // and the test for two immediates below sends it to the computed path.
            base = Val{false, 0, "[f+" + std::to_string(l->offset) + "]", false};
        }
    } else {
        auto g = prog.globals.find(e.name);
        if (g == prog.globals.end())
            fail(e.loc, "unknown array '" + e.name + "'");
        if (!g->second.isArray)
            fail(e.loc, "'" + e.name + "' is not an array");
        type = g->second.type;
        count = g->second.count;
        isConst = g->second.isConst;
        base = Val{true, static_cast<std::int64_t>(kRegisterBlock + g->second.offset), "", false};
    }
    if (forWrite && isConst)
        fail(e.loc, "'" + e.name + "' is a const table");
    int w = typeWidth(type);
    Val index = eval(*e.kids[0]);
    if (index.imm && count >= 0 && (index.value < 0 || index.value >= count))
        fail(e.loc, "index " + std::to_string(index.value) + " outside '" + e.name + "' (" + std::to_string(count) +
                        " elements)");
    if (index.imm && base.imm) {
        std::int64_t addr = base.value + index.value * w;
        // A high half of 0 marks a global address; otherwise the low half is taken as a frame
        // offset. An int array at global offset 12 with index 3 gives 256 + 12 + 12 = 280, and
        // taking the 256 off again yields "[g+24]".
        std::int64_t hi = addr >> 16, lo = addr & 0xFFFF;
        std::string frame =
            hi == 0 ? "[g+" + std::to_string(lo - kRegisterBlock) + "]" : "[f+" + std::to_string(lo) + "]";
        return Val{false, 0, frame + typeSuffix(type), false};
    }
    int p = allocTemp();
    emit("mov " + tempText(p) + ", " + text(index));
    // Scales the index by the element width: a shift by 2 for 4-byte elements, by 1 for 2-byte
    // ones and none for bytes. For a global int array at offset 12, index i and a temporary at 20,
    // the address is i << 2 plus 268, and the operand is "[[f+20]]".
    if (w > 1)
        emit("lsh " + tempText(p) + ", " + immText(w == 4 ? 2 : 1));
    emit("add " + tempText(p) + ", " + text(base));
    // temp stays false although the address sits in a temporary: the operand names the array
    // element, so toTemp must copy it rather than let a later instruction overwrite it.
    return Val{false, 0, "[" + tempText(p) + "]" + typeSuffix(type), false};
}

// Finds where a write goes and sets type to the target's type, which assign needs to choose its
// instructions. Locals hide globals here as they do when read.
Val FunctionGen::lvalue(Expr const& e, Type& type)
{
    if (e.kind == ExprKind::Index)
        return element(e, type, true);
    if (e.kind != ExprKind::Name)
        fail(e.loc, "only a variable or an element can be assigned");
    if (LocalSym const* l = local(e.name)) {
        if (l->isConst)
            fail(e.loc, "'" + e.name + "' is const");
        if (l->isArray || l->isPointer)
            fail(e.loc, "array '" + e.name + "' needs an index");
        type = l->type;
        return Val{false, 0, "[f+" + std::to_string(l->offset) + "]" + typeSuffix(l->type), false};
    }
    auto g = prog.globals.find(e.name);
    if (g != prog.globals.end()) {
        if (g->second.isArray)
            fail(e.loc, "array '" + e.name + "' needs an index");
        type = g->second.type;
        return Val{false, 0, "[g+" + std::to_string(g->second.offset) + "]" + typeSuffix(g->second.type), false};
    }
    // A file-level constant has no storage to write to; this test only gives it a clearer error
    // than an unknown name.
    if (prog.constants.count(e.name))
        fail(e.loc, "'" + e.name + "' is const");
    fail(e.loc, "unknown name '" + e.name + "'");
}

// The value of an assignment is its target operand, not the right side, so it is read back with
// the target's width and sign: storing 300 in a byte gives 44.
Val FunctionGen::assign(Expr const& e, bool wantValue)
{
    Type type = Type::Int;
    if (e.op == "=") {
        Val r = eval(*e.kids[1]);
        Val l = lvalue(*e.kids[0], type);
        emit("mov " + l.text + ", " + text(r));
        return wantValue ? l : Val{};
    }
    Val l = lvalue(*e.kids[0], type);
    Val r = eval(*e.kids[1]);
    // Drops the closing "=", so "<<=" becomes "<<".
    std::string op = e.op.substr(0, e.op.size() - 1);
    if ((op == "/" || op == "%") && r.imm && r.value == 0)
        fail(e.loc, "division by zero");
    // The engine reads an 8-bit destination signed for these three; a byte
    // is unsigned, so it is worked on as a whole word.
    if (type == Type::Byte && (op == "/" || op == "%" || op == ">>")) {
        // With a byte of 200 divided by 2, the temporary holds 200 and gives 100. Dividing in
        // place would read it as -56 and leave -28, which is 228 as a byte.
        int t = allocTemp();
        emit("mov " + tempText(t) + ", " + l.text);
        emit(std::string(opcodeOf(op)) + " " + tempText(t) + ", " + text(r));
        emit("mov " + l.text + ", " + tempText(t));
    } else {
        emit(std::string(opcodeOf(op)) + " " + l.text + ", " + text(r));
    }
    return wantValue ? l : Val{};
}

Val FunctionGen::incDec(Expr const& e, bool wantValue)
{
    Type type = Type::Int;
    Val l = lvalue(*e.kids[0], type);
    std::string op = e.op == "++" ? "inc " : "dec ";
    // Only a postfix form whose value is used needs the old value, copied before the variable
    // changes. Otherwise the updated variable itself is the result.
    if (e.postfix && wantValue) {
        int t = allocTemp();
        emit("mov " + tempText(t) + ", " + l.text);
        emit(op + l.text);
        return Val{false, 0, tempText(t), true};
    }
    emit(op + l.text);
    return l;
}

// Gives the address as a value: an immediate where the place is known at compile time, otherwise
// the frame word that holds it. For an element it lets element build the operand and takes the
// address back out of the text, so the two must agree on the operand format.
Val FunctionGen::addressOf(Expr const& e)
{
    if (e.kind == ExprKind::Index) {
        Type t;
        Val v = element(e, t, false);
        // The element's operand is "[[f+P]]" or a direct "[g+N]"/"[f+N]".
        if (v.text.rfind("[[", 0) == 0) {
            // The computed address already sits in the temporary, so taking off the outer brackets
            // is enough: "[[f+20]]" becomes "[f+20]". It is marked as a temporary because nothing
            // else refers to it.
            std::string inner = v.text.substr(1, v.text.find("]]") - 0);
            return Val{false, 0, inner, true};
        }
        // Cuts out what stands between the brackets: "[g+24]:u8" gives "g+24", so the offset is 24
        // and the address 256 + 24 = 280.
        std::string body = v.text.substr(1, v.text.find(']') - 1);
        std::int64_t off = std::stoll(body.substr(2));
        return Val{true, body[0] == 'g' ? kRegisterBlock + off : frameAddr(static_cast<int>(off)), "", false};
    }
    if (e.kind != ExprKind::Name)
        fail(e.loc, "& takes a variable, an array or an element");
    if (LocalSym const* l = local(e.name)) {
        if (l->isConst)
            fail(e.loc, "'" + e.name + "' is a constant, with no address");
        // An array parameter's word already contains the address of its elements, so the word is
        // read instead of its own address being taken.
        if (l->isPointer)
            return Val{false, 0, "[f+" + std::to_string(l->offset) + "]", false};
        return Val{true, frameAddr(l->offset), "", false};
    }
    auto g = prog.globals.find(e.name);
    if (g == prog.globals.end())
        fail(e.loc, "unknown name '" + e.name + "'");
    return Val{true, static_cast<std::int64_t>(kRegisterBlock + g->second.offset), "", false};
}

// Tells whether e is the bare name of an array and, if so, fills in its element type, count (-1
// for an array parameter) and address. It emits nothing and raises no error, so callers can use it
// as a test. An expression such as &a[1] is not a bare name and counts as an ordinary value.
bool FunctionGen::arrayArgument(Expr const& e, Type& type, int& count, Val& address)
{
    if (e.kind != ExprKind::Name)
        return false;
    if (LocalSym const* l = local(e.name)) {
        if (!l->isArray && !l->isPointer)
            return false;
        type = l->type;
        count = l->isArray ? l->count : -1;
        address = l->isArray ? Val{true, frameAddr(l->offset), "", false}
                             : Val{false, 0, "[f+" + std::to_string(l->offset) + "]", false};
        return true;
    }
    auto g = prog.globals.find(e.name);
    if (g == prog.globals.end() || !g->second.isArray)
        return false;
    type = g->second.type;
    count = g->second.count;
    address = Val{true, static_cast<std::int64_t>(kRegisterBlock + g->second.offset), "", false};
    return true;
}

// Resolves the name in a fixed order: a variable or constant of that name is an error, then the
// script's own functions are tried, then library built-ins, then client ones. A name in both
// built-in lists therefore goes to the library.
Val FunctionGen::call(Expr const& e, bool wantValue)
{
    if (local(e.name) || prog.globals.count(e.name) || prog.constants.count(e.name))
        fail(e.loc, "'" + e.name + "' is not a function");
    auto f = prog.functions.find(e.name);
    if (f != prog.functions.end())
        return callUser(e, f->second, wantValue);
    if (forbiddenBuiltin(e.name))
        fail(e.loc, "built-in '" + e.name + "' is not for machine scripts");
    int n = slotsvm::findLibraryBuiltin(e.name);
    if (n >= 0)
        return callBuiltin(e, true, n, wantValue);
    n = slotsvm::findClientBuiltin(e.name);
    if (n >= 0)
        return callBuiltin(e, false, n, wantValue);
    fail(e.loc, "unknown function or built-in '" + e.name + "'");
}

Val FunctionGen::callUser(Expr const& e, FuncSym& f, bool wantValue)
{
    auto const& params = f.fn->params;
    if (e.kids.size() != params.size())
        fail(e.loc, "'" + e.name + "' takes " + std::to_string(params.size()) + " argument" +
                        (params.size() == 1 ? "" : "s") + ", " + std::to_string(e.kids.size()) + " given");
    if (wantValue && f.fn->result == Type::Void)
        fail(e.loc, "'" + e.name + "' gives no result");
    // Every argument is evaluated before a register is loaded, because an argument may itself be a
    // call: in f(1, g(2)), loading r1 for f first would let the call of g overwrite it.
    std::vector<Val> args;
    for (std::size_t i = 0; i < params.size(); ++i) {
        Type t = Type::Int;
        int count = 0;
        Val address;
        bool isArray = arrayArgument(*e.kids[i], t, count, address);
        std::string which = "argument " + std::to_string(i + 1) + " of '" + e.name + "'";
        // The element types must match exactly, since the called function steps through the array
        // by its own parameter's width.
        if (params[i].isArray && (!isArray || t != params[i].type))
            fail(e.kids[i]->loc, which + " must be a " + typeName(params[i].type) + " array");
        if (!params[i].isArray && isArray)
            fail(e.kids[i]->loc, which + " takes a value, not the array '" + e.kids[i]->name + "'");
        args.push_back(isArray ? address : eval(*e.kids[i]));
    }
    for (std::size_t i = 0; i < args.size(); ++i)
        emit("mov r" + std::to_string(i + 1) + ", " + text(args[i]));
    emit("call " + f.name);
    calls.push_back({f.name, e.loc});
    if (!wantValue)
        return Val{};
    // The result is moved to the frame because the next call leaves its own result in r63: in f(1)
    // + f(2) the first would otherwise be lost.
    int t = allocTemp();
    emit("mov " + tempText(t) + ", r63");
    return Val{false, 0, tempText(t), true};
}

// Passes arguments in the way the built-in's form asks for. FIXED checks the count and uses
// registers from r1 up, LIST uses the same registers and puts the count in r63, and ARRAY puts a
// count in r1 and the address of the words in r2.
Val FunctionGen::callBuiltin(Expr const& e, bool library, int index, bool wantValue)
{
    using slotsvm::ArgForm;
    auto const& info = library ? slotsvm::kLibraryBuiltins[index] : slotsvm::kClientBuiltins[index];
    if (wantValue && !info.result)
        fail(e.loc, "built-in '" + e.name + "' gives no result");
    std::size_t argc = e.kids.size();
    if (info.form == ArgForm::FIXED && argc != static_cast<std::size_t>(info.args))
        fail(e.loc, "built-in '" + e.name + "' takes " + std::to_string(info.args) + " argument" +
                        (info.args == 1 ? "" : "s") + ", " + std::to_string(argc) + " given");
    // Registers r1 to r62 can hold arguments; r63 is taken by the LIST count and by the result.
    if (argc > 62)
        fail(e.loc, "more than 62 arguments");
    std::string target = std::string(library ? "lib." : "client.") + info.name;
    Type t = Type::Int;
    int count = 0;
    Val address;
    // A single array name is handed over where it lies, without copying: an int array of 5 at
    // global offset 12 gives r1 = 5 and r2 = 268. An array parameter is refused, as its count is
    // unknown.
    if (info.form == ArgForm::ARRAY && argc == 1 && arrayArgument(*e.kids[0], t, count, address)) {
        if (t != Type::Int || count < 0)
            fail(e.kids[0]->loc, "built-in '" + e.name + "' takes an int array of known size, or its words");
        emit("mov r1, " + immText(count));
        emit("mov r2, " + text(address));
    } else {
        std::vector<Val> args;
        for (std::size_t i = 0; i < argc; ++i) {
            if (arrayArgument(*e.kids[i], t, count, address))
                fail(e.kids[i]->loc, "argument " + std::to_string(i + 1) + " of '" + e.name +
                                         "' takes a value, not the array '" + e.kids[i]->name + "'");
            args.push_back(eval(*e.kids[i]));
        }
        if (info.form == ArgForm::ARRAY) {
            // The words must lie side by side, so they get one block: three arguments at frame
            // offset 40 go to 40, 44 and 48. With no arguments nothing is allocated and both the
            // count and the address are 0.
            int block = argc ? allocTemp(static_cast<int>(argc)) : 0;
            for (std::size_t i = 0; i < argc; ++i)
                emit("mov " + tempText(block + 4 * static_cast<int>(i)) + ", " + text(args[i]));
            emit("mov r1, " + immText(static_cast<std::int64_t>(argc)));
            emit("mov r2, " + immText(argc ? frameAddr(block) : 0));
        } else {
            for (std::size_t i = 0; i < argc; ++i)
                emit("mov r" + std::to_string(i + 1) + ", " + text(args[i]));
            if (info.form == ArgForm::LIST)
                emit("mov r63, " + immText(static_cast<std::int64_t>(argc)));
        }
    }
    emit("call " + target);
    if (!wantValue)
        return Val{};
    int r = allocTemp();
    emit("mov " + tempText(r) + ", r63");
    return Val{false, 0, tempText(r), true};
}

// Emits code that jumps to target when the truth of e equals when, and falls through otherwise.
// Conditions are taken apart recursively, so !, && and || need no stored 0 or 1.
void FunctionGen::branch(Expr const& e, std::string const& target, bool when)
{
    std::string why;
    if (e.kind != ExprKind::Call && e.kind != ExprKind::Assign && e.kind != ExprKind::IncDec) {
        if (auto v = constant(e, why)) {
            // A constant condition needs no test: it becomes a plain jump or no code at all.
            if ((*v != 0) == when)
                emit("jmp " + target);
            return;
        }
    }
    if (e.kind == ExprKind::Unary && e.op == "!") {
        // Negation costs no instruction; it only swaps which outcome jumps.
        branch(*e.kids[0], target, !when);
        return;
    }
    if (e.kind == ExprKind::Binary && (e.op == "&&" || e.op == "||")) {
        bool isAnd = e.op == "&&";
        if (isAnd != when) {
            // && jumping when false, || jumping when true: either side decides.
            branch(*e.kids[0], target, when);
            branch(*e.kids[1], target, when);
            return;
        }
        // Here the left side can only rule the jump out. For a && b jumping when true, a false a
        // goes to skip and a true b goes to target; without the label a false a would have nowhere
        // to pass over the test of b.
        std::string skip = newLabel();
        branch(*e.kids[0], skip, !when);
        branch(*e.kids[1], target, when);
        label(skip);
        return;
    }
    if (e.kind == ExprKind::Binary && isRelation(e.op)) {
        Val a = eval(*e.kids[0]);
        Val b = eval(*e.kids[1]);
        std::string op = e.op;
        // Moves an immediate left side to the right and mirrors the relation to match, so 5 < x
        // becomes a comparison of x with 5 and jgt.
        if (a.imm) {
            std::swap(a, b);
            op = mirrored(op);
        }
        emit("cmp " + text(a) + ", " + text(b));
        // To jump when the relation fails, the opposite jump is used: a < b with when false gives
        // jge.
        emit(jumpOf(when ? op : negated(op)) + " " + target);
        return;
    }
    Val v = eval(e);
    // Some immediates are not folded as constants, such as the address of a string or a global, so
    // the outcome is decided here without a test.
    if (v.imm) {
        if ((v.value != 0) == when)
            emit("jmp " + target);
        return;
    }
    emit("tst " + v.text);
    emit(std::string(when ? "jnz " : "jz ") + target);
}

} // namespace mcc
