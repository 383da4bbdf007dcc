// The framework's exceptions and their text.
#include "mError.h"

#include <cstdio>
#include <cstring>

#include "mApp.h"

namespace Qor {

namespace {

// Appends piece to the terminated text in buf (capacity cap) only when it
// fits whole; otherwise leaves the text as it is.
void appendWhole(char* buf, std::size_t cap, char const* piece)
{
    std::size_t have = std::strlen(buf);
    std::size_t add = std::strlen(piece);
    if (have + add < cap)
        std::memcpy(buf + have, piece, add + 1);
}

} // namespace

mError::mError(char const* msg, std::int32_t val, char const* f, std::uint32_t ln, bool isFatal, std::int32_t orig)
    : value(val), file(f), line(ln), fatal(isFatal), origin(orig)
{
    // A text over 127 characters keeps its first 127.
    std::size_t n = msg ? ::strnlen(msg, sizeof message - 1) : 0;
    if (n)
        std::memcpy(message, msg, n);
    message[n] = '\0';
}

mError::~mError() = default;

std::string mError::errorText(char const* title, bool withLocation, bool forceValue) const
{
    char buf[1024];
    buf[0] = '\0';
    char const* eol = mApp::app ? mApp::app->stdEOL() : "\n";
    char piece[512];
    if (title) {
        std::string head = std::string(title) + eol;
        appendWhole(buf, sizeof buf, head.c_str());
    }
    if (withLocation && file) {
        std::snprintf(piece, sizeof piece, "%s(%d): %s", file, static_cast<int>(line), eol);
        appendWhole(buf, sizeof buf, piece);
    }
    appendWhole(buf, sizeof buf, message);
    if (value != 0 || forceValue) {
        std::snprintf(piece, sizeof piece, ", value %d", static_cast<int>(value));
        appendWhole(buf, sizeof buf, piece);
    }
    return std::string(buf);
}

QorvaError::QorvaError(char const* msg, std::int32_t val, char const* f, std::uint32_t ln, bool isFatal)
    : mError(msg, val, f, ln, isFatal, originFramework)
{
}

mAppError::mAppError(char const* msg, std::int32_t val, char const* f, std::uint32_t ln, bool isFatal)
    : mError(msg, val, f, ln, isFatal, originApp)
{
}

} // namespace Qor
