/*
 * Replaces %d and %s marks in a format with the given texts in order; marks beyond the last value
 * stay as written, and surplus values are ignored.
 */
#include "archiveText.h"

namespace lobbyClientNS {

std::string fillArchiveText(std::string_view format, std::initializer_list<std::string_view> values)
{
    std::string out;
    out.reserve(format.size());
    auto next = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        char const c = format[i];
        // A percent sign ending the format is plain text.
        bool const place = c == '%' && i + 1 < format.size() && (format[i + 1] == 'd' || format[i + 1] == 's');
        if (place && next != values.end()) {
            out.append(*next++);
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

} // namespace lobbyClientNS
