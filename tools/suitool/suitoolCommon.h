// What the parts of suitool share: its error, paths, counted references
// and the two reading commands.
#pragma once

#include <unistd.h>

#include <climits>
#include <string>

namespace suitool {

// A tool error: reported on stderr, exit status 1.
struct toolError {
    std::string text;
};

[[noreturn]] inline void fail(std::string const& text)
{
    throw toolError{text};
}

// Framework paths are absolute POSIX paths; relative command-line paths are
// taken from the current folder.
inline std::string absolute(std::string const& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        fail("cannot read the current folder");
    return std::string(cwd) + "/" + path;
}

// Releases a counted framework object at the end of a scope.
template <class T>
struct ref {
    T* p;
    explicit ref(T* o = nullptr) : p(o) {}
    ~ref()
    {
        if (p)
            p->release();
    }
    ref(ref const&) = delete;
    ref& operator=(ref const&) = delete;
    T* operator->() const { return p; }
    T* get() const { return p; }
};

int list(std::string const& archivePath);
int extract(std::string const& archivePath, std::string const& dir);

} // namespace suitool
