// Seeds for lobby_download_fuzz: a whole download in chunks, a repeated and
// a short chunk, a ping, a file not found, an empty file, a server-chosen
// path and a drop, as steps of the target's byte code.
#include "qvSeedWriter.h"

#include <cstdint>
#include <string>

namespace {

std::string u32(std::uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
std::string u16(std::uint16_t v)
{
    return {char(v >> 8), char(v & 0xFF)};
}
std::string str(std::string const& s)
{
    return u16(std::uint16_t(s.size())) + s + std::string(1, '\0');
}

std::string step(int op, std::string const& payload)
{
    return std::string(1, char(op)) + u16(std::uint16_t(payload.size())) + payload;
}
// A record step: the id's offset from 100, then the body.
std::string rec(int id, std::string const& body)
{
    return step(0, std::string(1, char(id - 100)) + body);
}
std::string begin(std::uint32_t size, std::uint16_t chunk, std::string const& name)
{
    return rec(102, u32(7) + u32(size) + u16(chunk) + str(name));
}
std::string chunk(std::uint16_t index, std::string const& bytes)
{
    return rec(103, u32(7) + u32(0) + u16(index) + u16(std::uint16_t(bytes.size())) + bytes);
}

} // namespace

int main(int argc, char** argv)
{
    qvSeedWriter seeds(argc, argv);
    std::string tick = step(2, "");
    seeds.put("whole", begin(10, 4, "f.bin") + chunk(0, "abcd") + chunk(1, "efgh") + chunk(2, "ij") + tick);
    seeds.put("repeated_short", begin(10, 4, "f.bin") + chunk(0, "abcd") + chunk(0, "abcd") + chunk(1, "ef"));
    seeds.put("ping_notfound", rec(100, u32(1) + u32(2)) + rec(107, str("f.bin")));
    seeds.put("empty_file", begin(0, 4, "e.bin") + chunk(0, ""));
    seeds.put("path_name", begin(4, 4, "../x") + chunk(0, "abcd"));
    seeds.put("past_size_drop", begin(3, 4, "f.bin") + chunk(0, "abcd") + step(1, "") + step(3, ""));
    return seeds.finish();
}
