// The archive tests' fixture: a fresh folder per test, counted-object
// release, the error text of a call, small planes and 16-bit pictures, and
// the envelope fields of an archive file.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "mAlphaMap.h"
#include "mBitmap.h"
#include "mError.h"
#include "mSuitCase.h"
#include "suiTestKit.h"

namespace suikit {

using Qor::mAlphaMap;
using Qor::mBitmap;
using Qor::mSize;

class SuitCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qvsuiXXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string path(char const* name) const { return dir + "/" + name; }

    static Bytes readFile(std::string const& p)
    {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        std::string s = ss.str();
        return Bytes(s.begin(), s.end());
    }

    std::string dir;
};

// Releases a counted object at the end of a scope.
template <class T>
struct ref {
    T* p;
    explicit ref(T* o) : p(o) {}
    ~ref()
    {
        if (p)
            p->release();
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
    ref(ref const&) = delete;
    ref& operator=(ref const&) = delete;
};

inline mAlphaMap* plane(short w, short h, unsigned char seed)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = static_cast<unsigned char>(seed + i * 3);
    return new mAlphaMap(mSize<short>(w, h), bytes.data());
}

inline mBitmap* bitmap16(short w, short h, uint16_t seed, mAlphaMap* alpha = nullptr)
{
    auto* px = new uint16_t[static_cast<size_t>(w) * h];
    for (int i = 0; i < w * h; i++)
        px[i] = static_cast<uint16_t>(seed + i * 1111);
    return mBitmap::create(mSize<short>(w, h), mBitmap::pf16Bit, nullptr, px, alpha);
}

inline std::string errorOf(std::function<void()> const& f, int32_t* value = nullptr)
{
    try {
        f();
    } catch (Qor::mError const& e) {
        if (value)
            *value = e.getValue();
        return e.getMessage();
    }
    return "(no error)";
}

// The envelope fields of entry i of an archive file.
struct envelope {
    uint32_t raw, stored, method;
};
inline envelope envelopeOf(Bytes const& file, int i)
{
    uint32_t off = getLE32(file, 10 + 12 * i);
    return {getLE32(file, off), getLE32(file, off + 4), getLE32(file, off + 8)};
}

} // namespace suikit
