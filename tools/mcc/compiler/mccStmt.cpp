// Statements and the frame of one function. A function's frame holds its
// parameters (one word each, copied from the registers at once), its locals
// and its temporaries; it is pushed zeroed on entry and popped before every
// return, so a call leaves the stack top where it found it.
#include "mccConst.h"
#include "mccGen.h"

namespace mcc {

// Instructions carry the place held in `at`, so callers set `at` before emitting and set it again
// after a nested statement has moved it. With debugLines on, a .loc line goes ahead of each one;
// the file index is raised by one, so file 0 is written as 1.
void FunctionGen::emit(std::string const& instruction)
{
    if (debugLines)
        lines.push_back(".loc " + std::to_string(at.file + 1) + " " + std::to_string(at.line));
    lines.push_back("    " + instruction);
}

// Hands out the next free temporary words. With tempTop at 8, asking for 2 words returns tempBase
// + 8 and leaves tempTop at 16. Callers release by putting tempTop back to an earlier mark, while
// maxTemp keeps the highest point reached, which run() adds to the frame size.
int FunctionGen::allocTemp(int words)
{
    int off = tempBase + tempTop;
    tempTop += 4 * words;
    maxTemp = std::max(maxTemp, tempTop);
    return off;
}

// Packs the function's id above a 16-bit frame offset: id 3 and offset 20 give 0x30014. The
// widening comes before the shift so that the id is not shifted in a plain int.
std::int64_t FunctionGen::frameAddr(int off) const
{
    return (static_cast<std::int64_t>(me.id) << 16) | (off & 0xFFFF);
}

// Searches from the innermost scope outwards, so an inner name hides an outer one. Gives null when
// no scope has the name; a found pointer is good only until its scope is popped.
LocalSym const* FunctionGen::local(std::string const& name) const
{
    for (auto s = scopes.rbegin(); s != scopes.rend(); ++s) {
        auto it = s->find(name);
        if (it != s->end())
            return &it->second;
    }
    return nullptr;
}

// Emits the whole function and measures its frame along the way. The push and every pop use
// finalFrame, which must already be set on entry, whereas frameBytes is known only once the body
// has been generated.
void FunctionGen::run()
{
    Function const& fn = *me.fn;
    at = fn.loc;
    scopes.assign(1, {});
    int off = 0;
    for (Param const& p : fn.params) {
        if (scopes[0].count(p.name))
            fail(p.loc, "parameter '" + p.name + "' named twice");
        LocalSym s;
        s.type = p.type;
        s.isPointer = p.isArray;
        s.offset = off;
        off += 4;
        scopes[0][p.name] = s;
    }
    // Parameter i arrives in register i + 1, so 62 of them reach r62; r63 is kept for the result.
    if (fn.params.size() > 62)
        fail(fn.loc, "more than 62 parameters");
    paramBytes = localTop = off;
    if (finalFrame > 0)
        emit("repdata " + std::to_string(finalFrame / 4) + " u32 0");
    for (std::size_t i = 0; i < fn.params.size(); ++i)
        emit("mov [f+" + std::to_string(4 * i) + "], r" + std::to_string(i + 1));
    statement(*fn.body);
    // Control that runs off the end of the body gives 0 instead of whatever r63 last held.
    if (fn.result != Type::Void)
        emit("mov r63, #0:u8");
    epilogue();
    localBytes = localTop - paramBytes;
    frameBytes = paramBytes + localBytes + maxTemp;
}

void FunctionGen::epilogue()
{
    emit("pop " + std::to_string(finalFrame));
    emit("ret");
}

void FunctionGen::statement(Stmt const& s)
{
    at = s.loc;
    // Temporaries last no longer than the statement that took them; restoring the mark lets the
    // next statement reuse the same words.
    int mark = tempTop;
    switch (s.kind) {
    case StmtKind::Block:
        scopes.emplace_back();
        for (auto const& k : s.body)
            statement(*k);
        // Only the names go. localTop is not lowered, so two sibling blocks with one int each take
        // 8 bytes of frame.
        scopes.pop_back();
        break;
    case StmtKind::Decl:
        for (auto const& d : s.decls)
            declare(d);
        break;
    case StmtKind::Expr:
        effect(*s.expr);
        break;
    case StmtKind::If:
        ifStmt(s);
        break;
    case StmtKind::While:
        whileStmt(s);
        break;
    case StmtKind::For:
        forStmt(s);
        break;
    case StmtKind::Switch:
        switchStmt(s);
        break;
    case StmtKind::Case:
    case StmtKind::Default: {
        // Labels exist only for direct children of the innermost switch's block, keyed by node
        // address, so a case nested in a further block is refused here.
        if (switchLabels.empty() || !switchLabels.back().count(&s))
            fail(s.loc, std::string(s.kind == StmtKind::Case ? "case" : "default") + " outside the block of a switch");
        label(switchLabels.back().at(&s));
        break;
    }
    case StmtKind::Break:
        if (loops.empty())
            fail(s.loc, "break outside a loop or switch");
        emit("jmp " + loops.back().breakTo);
        break;
    case StmtKind::Continue:
        if (loops.empty() || loops.back().continueTo.empty())
            fail(s.loc, "continue outside a loop");
        emit("jmp " + loops.back().continueTo);
        break;
    case StmtKind::Return:
        returnStmt(s);
        break;
    case StmtKind::Empty:
        break;
    }
    tempTop = mark;
}

void FunctionGen::declare(VarDecl const& d)
{
    at = d.loc;
    if (scopes.back().count(d.name))
        fail(d.loc, "'" + d.name + "' declared twice");
    LocalSym s;
    s.type = d.type;
    s.isConst = d.isConst;
    std::string why;
    // A const scalar takes no frame slot and emits nothing; its value lives in the symbol alone.
    if (d.isConst) {
        if (d.isArray)
            fail(d.loc, "const tables belong at file level");
        auto v = constant(*d.init[0], why);
        if (!v)
            fail(d.loc, "const '" + d.name + "' needs a constant value, not " + why);
        s.value = *v;
        scopes.back()[d.name] = s;
        return;
    }
    if (!d.isArray) {
        s.offset = localTop;
        localTop += 4;
        std::string slot = "[f+" + std::to_string(s.offset) + "]";
        // The name is entered after the initialiser is evaluated, so an initialiser using the same
        // name finds the outer one. The clr matters in loops: the frame is zeroed once on entry,
        // but this declaration may run many times.
        if (d.hasInit)
            emit("mov " + slot + typeSuffix(d.type) + ", " + text(eval(*d.init[0])));
        else
            emit("clr " + slot);
        scopes.back()[d.name] = s;
        return;
    }
    std::int64_t count =
        d.initIsText ? static_cast<std::int64_t>(d.initText.size()) : static_cast<std::int64_t>(d.init.size());
    // A written size may exceed the initialiser but not fall short of it: size 8 with 3 elements
    // gives 8, size 2 with 3 is refused.
    if (d.size) {
        auto n = constant(*d.size, why);
        if (!n)
            fail(d.loc, "the size of '" + d.name + "' must be constant, not " + why);
        if (*n < count)
            fail(d.loc, "more elements than '" + d.name + "' holds");
        count = *n;
    }
    if (d.initIsText && d.type != Type::Byte)
        fail(d.loc, "a string fills only a byte array");
    if (count <= 0 || count > kMaxFrameChain)
        fail(d.loc, "array '" + d.name + "' needs 1 to " + std::to_string(kMaxFrameChain) + " elements");
    s.isArray = true;
    s.count = static_cast<int>(count);
    s.offset = localTop;
    // Rounds up to whole words to keep later slots aligned: 5 bytes take (5 + 3) / 4 * 4 = 8.
    localTop += (s.count * typeWidth(d.type) + 3) / 4 * 4;
    int w = typeWidth(d.type);
    auto elem = [&](std::size_t i) {
        return "[f+" + std::to_string(s.offset + static_cast<int>(i) * w) + "]" + typeSuffix(d.type);
    };
    if (d.initIsText)
        for (std::size_t i = 0; i < d.initText.size(); ++i)
            emit("mov " + elem(i) + ", " + immText(static_cast<unsigned char>(d.initText[i])));
    for (std::size_t i = 0; i < d.init.size(); ++i) {
        // Freeing after each element keeps a long list from piling up temporaries.
        int mark = tempTop;
        emit("mov " + elem(i) + ", " + text(eval(*d.init[i])));
        tempTop = mark;
    }
    scopes.back()[d.name] = s;
}

void FunctionGen::ifStmt(Stmt const& s)
{
    std::string otherwise = newLabel();
    branch(*s.expr, otherwise, false);
    statement(*s.body[0]);
    if (s.body.size() < 2) {
        label(otherwise);
        return;
    }
    std::string done = newLabel();
    at = s.loc;
    emit("jmp " + done);
    label(otherwise);
    statement(*s.body[1]);
    label(done);
}

void FunctionGen::whileStmt(Stmt const& s)
{
    std::string top = newLabel(), done = newLabel();
    label(top);
    branch(*s.expr, done, false);
    // A continue jumps back to the test. The entry is pushed around the body only, so break and
    // continue inside it find this loop first.
    loops.push_back({done, top});
    statement(*s.body[0]);
    loops.pop_back();
    at = s.loc;
    emit("jmp " + top);
    label(done);
}

void FunctionGen::forStmt(Stmt const& s)
{
    // This scope holds names from the first clause, which the condition, body and step all need,
    // so it is popped last.
    scopes.emplace_back();
    if (s.init)
        statement(*s.init);
    // A continue goes to `next`, not `top`, as it would otherwise skip the step.
    std::string top = newLabel(), next = newLabel(), done = newLabel();
    label(top);
    at = s.loc;
    if (s.expr)
        branch(*s.expr, done, false);
    loops.push_back({done, next});
    statement(*s.body[0]);
    loops.pop_back();
    label(next);
    at = s.loc;
    if (s.step) {
        int mark = tempTop;
        effect(*s.step);
        tempTop = mark;
    }
    emit("jmp " + top);
    label(done);
    scopes.pop_back();
}

void FunctionGen::switchStmt(Stmt const& s)
{
    // The value is computed once and held in a temporary for all the compares that follow.
    Val v = toTemp(eval(*s.expr));
    std::string done = newLabel(), otherwise;
    std::map<Stmt const*, std::string> caseLabels;
    std::map<std::int64_t, Loc> seen;
    // Builds the compare chain ahead of the body. For case 1, default, case 2 it tests 1, then 2,
    // and only then jumps to default, wherever default stands. The body follows in source order,
    // so a case without a break falls into the next.
    for (auto const& k : s.body[0]->body) {
        if (k->kind == StmtKind::Default) {
            if (!otherwise.empty())
                fail(k->loc, "a second default in one switch");
            otherwise = caseLabels[k.get()] = newLabel();
        } else if (k->kind == StmtKind::Case) {
            std::string why;
            auto c = constant(*k->expr, why);
            if (!c)
                fail(k->loc, "a case needs a constant, not " + why);
            if (!seen.emplace(*c, k->loc).second)
                fail(k->loc, "case " + std::to_string(*c) + " twice in one switch");
            caseLabels[k.get()] = newLabel();
            at = k->loc;
            emit("cmp " + v.text + ", " + immText(*c));
            emit("jeq " + caseLabels[k.get()]);
        }
    }
    at = s.loc;
    emit("jmp " + (otherwise.empty() ? done : otherwise));
    switchLabels.push_back(std::move(caseLabels));
    // A break leaves the switch, but continue still belongs to the enclosing loop; with no loop
    // around, the empty label makes statement() refuse it.
    loops.push_back({done, loops.empty() ? std::string() : loops.back().continueTo});
    statement(*s.body[0]);
    loops.pop_back();
    switchLabels.pop_back();
    label(done);
}

void FunctionGen::returnStmt(Stmt const& s)
{
    Function const& fn = *me.fn;
    if (fn.result == Type::Void && s.expr)
        fail(s.loc, "'" + me.name + "' gives no result, yet returns a value");
    if (fn.result != Type::Void && !s.expr)
        fail(s.loc, "'" + me.name + "' must return a value");
    if (s.expr) {
        // The value must reach r63 before the epilogue pops the frame it may be stored in.
        Val v = eval(*s.expr);
        at = s.loc;
        emit("mov r63, " + text(v));
        // A narrow result is cut to its type, as a store into it would be.
        if (fn.result == Type::Byte)
            emit("and r63, #255:u8");
        // The two shifts drop the upper half of the word: 0x12345 becomes 0x2345.
        if (fn.result == Type::Short) {
            emit("lsh r63, #16:u8");
            emit("rsh r63, #16:u8");
        }
    }
    epilogue();
}

} // namespace mcc
