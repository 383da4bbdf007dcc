// Constant folding with the engine's own 32-bit arithmetic, so a folded
// expression gives what the same expression gives when it runs.
#include "mccConst.h"

#include <cstdint>

namespace mcc {

// Evaluates constant expressions at compile time as signed 32-bit values carried in 64 bits. fold
// walks the expression tree, asks the caller's lookup for each name it meets and hands two folded
// operands to foldBinary, which cuts its arithmetic back to 32 bits with wrap32; 4294967295, for
// example, becomes -1. An operand with no constant value ends the walk with nullopt and a reason
// in why.
std::int64_t wrap32(std::int64_t v)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

std::optional<std::int64_t> foldBinary(std::string const& op, std::int64_t a, std::int64_t b, std::string& why)
{
    auto ua = static_cast<std::uint32_t>(a), ub = static_cast<std::uint32_t>(b);
    auto sa = static_cast<std::int32_t>(ua), sb = static_cast<std::int32_t>(ub);
    // The sum is taken in 64 bits and then cut back, so 2147483647 + 1 becomes -2147483648 without
    // a signed overflow, which C++ leaves undefined.
    if (op == "+")
        return wrap32(static_cast<std::int64_t>(ua) + ub);
    if (op == "-")
        return wrap32(static_cast<std::int64_t>(ua) - ub);
    // The product of two unsigned 32-bit values fits in 64 unsigned bits but can exceed the signed
    // range, hence the cast before the multiplication.
    if (op == "*")
        return wrap32(static_cast<std::int64_t>(static_cast<std::uint64_t>(ua) * ub));
    if (op == "/" || op == "%") {
        if (sb == 0) {
            why = "division by zero";
            return std::nullopt;
        }
        // The quotient 2147483648 does not fit in 32 bits and the C++ division would be undefined,
        // so the wrapped result is given directly.
        if (sa == INT32_MIN && sb == -1)
            return op == "/" ? std::int64_t(INT32_MIN) : 0;
        return op == "/" ? sa / sb : sa % sb;
    }
    if (op == "&")
        return wrap32(ua & ub);
    if (op == "|")
        return wrap32(ua | ub);
    if (op == "^")
        return wrap32(ua ^ ub);
    // The count is taken modulo 32, so 1 << 33 gives 2.
    if (op == "<<")
        return wrap32(static_cast<std::uint64_t>(ua) << (ub % 32));
    if (op == ">>")
        return sa >> (ub % 32);
    if (op == "==")
        return sa == sb;
    if (op == "!=")
        return sa != sb;
    if (op == "<")
        return sa < sb;
    if (op == "<=")
        return sa <= sb;
    if (op == ">")
        return sa > sb;
    if (op == ">=")
        return sa >= sb;
    if (op == "&&")
        return sa && sb;
    if (op == "||")
        return sa || sb;
    why = "operator '" + op + "' in a constant";
    return std::nullopt;
}

std::optional<std::int64_t> fold(Expr const& e, NameLookup const& lookup, std::string& why)
{
    switch (e.kind) {
    case ExprKind::Number:
        return wrap32(e.value);
    case ExprKind::Name:
        return lookup(e.name, why);
    case ExprKind::Unary: {
        if (e.op == "&") {
            why = "an address";
            return std::nullopt;
        }
        auto v = fold(*e.kids[0], lookup, why);
        if (!v)
            return v;
        if (e.op == "-")
            return wrap32(-*v);
        if (e.op == "!")
            return *v == 0;
        return wrap32(~*v);
    }
    case ExprKind::Binary: {
        auto a = fold(*e.kids[0], lookup, why);
        if (!a)
            return a;
        // Short-circuit operators decide on their left side alone when they can.
        if (e.op == "&&" && *a == 0)
            return 0;
        if (e.op == "||" && *a != 0)
            return 1;
        // && and || get here only when the left side did not decide, so 0 && x folds to 0 even
        // when x is a variable.
        auto b = fold(*e.kids[1], lookup, why);
        if (!b)
            return b;
        return foldBinary(e.op, *a, *b, why);
    }
    case ExprKind::String:
        why = "a string";
        return std::nullopt;
    case ExprKind::Index:
        why = "an element of '" + e.name + "'";
        return std::nullopt;
    case ExprKind::Call:
        why = "a call of '" + e.name + "'";
        return std::nullopt;
    case ExprKind::Assign:
    case ExprKind::IncDec:
        why = "an assignment";
        return std::nullopt;
    }
    why = "not a constant";
    return std::nullopt;
}

} // namespace mcc
