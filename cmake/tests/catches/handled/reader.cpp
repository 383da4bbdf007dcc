// Catch blocks that handle, log, or say why nothing is to be done.
#include <cstdio>
#include <stdexcept>

int parse(char const* text)
{
    try {
        return std::stoi(text);
    } catch (std::invalid_argument const&) {
        // Not a number: the caller's default stands.
    }
    try {
        return std::stoi(text, nullptr, 16);
    } catch (std::exception const& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 0;
}
