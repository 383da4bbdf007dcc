// Program text is one byte per character, read as ISO 8859-1; the window
// system and text files people write are UTF-8. The conversions between
// them, for every edge where text comes in or goes out.
#pragma once

#include <string>
#include <string_view>

namespace Qor {

// Stands for a character that has no ISO 8859-1 byte, where the reader must
// be able to refuse it in words rather than lose it in silence (the
// ASCII substitute control, which no text of the program holds).
inline constexpr char kNoLatin1Char = '\x1A';

std::string latin1ToUtf8(std::string const& text);
// A character without a byte becomes `missing`, or is dropped when
// `missing` is 0; bytes that are not UTF-8 are dropped.
std::string utf8ToLatin1(char const* text, char missing = 0);
// Whether the bytes are well-formed UTF-8 (plain ASCII is).
bool isUtf8(std::string_view text);

} // namespace Qor
