// Fuzz target: the saved-password file as the login dialog reads it. Every
// entry it decodes must encode back to a line that decodes the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "savedPasswords.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    for (auto const& e : lobbyClientNS::decodePasswordFile(text)) {
        auto again = lobbyClientNS::decodePasswordEntry(lobbyClientNS::encodePasswordEntry(e.first, e.second));
        if (!again || *again != e)
            std::abort();
    }
    return 0;
}
