// What the definition fuzz targets share: a one-entry archive in memory
// around a payload, and the framework started once on a manual clock.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

#include "mApp.h"
#include "macIFace.h"

namespace fuzzkit {

inline void le(std::string& s, std::uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>(v >> (8 * i)));
}

// One entry of the type holding the payload, stored uncompressed.
inline std::string archiveOf(std::uint16_t type, std::uint8_t const* data, std::size_t size)
{
    std::string a = "SuIt";
    le(a, 0x00010001u, 4);
    le(a, 1, 2);
    std::uint32_t envelope = 4 + 4 + 2 + 12;
    le(a, envelope, 4);
    le(a, type, 2);
    le(a, 0, 2);
    le(a, 0, 2);
    le(a, 0, 2);
    std::uint32_t payload = static_cast<std::uint32_t>(size + 4);
    le(a, payload, 4);
    le(a, payload, 4);
    le(a, 0, 4);
    le(a, static_cast<std::uint32_t>(size), 4);
    a.append(reinterpret_cast<char const*>(data), size);
    return a;
}

inline void startOnce(char const* tag)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    std::string tmpl = std::string("/tmp/") + tag + "XXXXXX";
    if (char* dir = ::mkdtemp(tmpl.data()))
        ::setenv("TAVREL_HOME", dir, 1);
    Qor::mApp::internalInitQorva();
    Qor::mApp::sys = new Qor::testIFace(1000);
}

} // namespace fuzzkit
