// Wire bytes written out by hand in tests, independently of the codec that
// is under test: big-endian numbers, strings as a 16-bit length, the bytes
// and a closing zero, and the head of a record frame ("wKzR" and the id).
#ifndef QV_TESTKITS_WIREBYTES_H
#define QV_TESTKITS_WIREBYTES_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace wire {

inline std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int x : b)
        s.push_back(static_cast<char>(x));
    return s;
}

inline std::string u32(uint32_t v)
{
    return bytes({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
}

inline std::string u16(uint16_t v)
{
    return bytes({int(v >> 8), int(v & 0xFF)});
}

inline std::string str(std::string const& s)
{
    return u16(uint16_t(s.size())) + s + std::string(1, '\0');
}

inline std::string head(uint32_t id)
{
    return "wKzR" + u32(id);
}

// The big-endian 32-bit value at `at` (the caller checks the size).
inline uint32_t read32(std::string const& b, std::size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

} // namespace wire

#endif
