// Constant folding shared by file-level initialisers and function code.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "mccSyntax.h"

namespace mcc {

// The value of a name in a constant, or nullopt with the reason in why.
using NameLookup = std::function<std::optional<std::int64_t>(std::string const& name, std::string& why)>;

// A 32-bit value sign-extended.
std::int64_t wrap32(std::int64_t v);

// The expression's value when it is constant; otherwise nullopt and why.
std::optional<std::int64_t> fold(Expr const& e, NameLookup const& lookup, std::string& why);
std::optional<std::int64_t> foldBinary(std::string const& op, std::int64_t a, std::int64_t b, std::string& why);

} // namespace mcc
