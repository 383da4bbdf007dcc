// A block that catches and does nothing, and one that says why it may.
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
    } catch (...) {
    }
    return 0;
}
