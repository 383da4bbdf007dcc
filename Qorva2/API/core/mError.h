// The framework's exceptions.
//
// Everything the framework throws derives from Qor::mError. Framework code
// throws QorvaError (origin 1), program and module code mAppError (origin 2).
// Thrown by value, caught by reference to Qor::mError.
#pragma once

#include <cstdint>
#include <string>

namespace Qor {

class mError {
public:
    virtual ~mError();

    // Text of the error: optional title line, optional "file(line): " line,
    // the message, and ", value N" when the value is not 0 or forceValue is set.
    std::string errorText(char const* title = nullptr, bool withLocation = false, bool forceValue = false) const;

    char const* getMessage() const { return message; }
    std::int32_t getValue() const { return value; }
    char const* getFile() const { return file; }
    std::uint32_t getLine() const { return line; }
    bool isFatal() const { return fatal; }
    std::int32_t getOrigin() const { return origin; }

    enum { originFramework = 1, originApp = 2 };

protected:
    mError(char const* message, std::int32_t value, char const* file, std::uint32_t line, bool fatal,
           std::int32_t origin);

    char message[128]; // terminated, at most 127 characters
    std::int32_t value;
    char const* file; // a literal; not owned
    std::uint32_t line;
    bool fatal;
    std::int32_t origin;
};

class QorvaError : public mError {
public:
    QorvaError(char const* message, std::int32_t value, char const* file, std::uint32_t line, bool fatal);
};

class mAppError : public mError {
public:
    mAppError(char const* message, std::int32_t value, char const* file, std::uint32_t line, bool fatal);
};

} // namespace Qor

// Throws a framework error from the current source position.
#define QORVA_THROW(msg, value, fatal) throw ::Qor::QorvaError((msg), (value), __FILE__, __LINE__, (fatal))
