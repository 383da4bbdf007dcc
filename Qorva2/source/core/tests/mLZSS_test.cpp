// LZSS codec: fixed encodings, round trips around the ring size, and damaged
// streams that must be refused without writing past the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mError.h"
#include "mLZSS.h"
#include "mStream.h"
#include "testSamples.h"

namespace mLZSS_test_unit {

using Bytes = std::vector<unsigned char>;

namespace {

Bytes encode(Bytes const& in)
{
    Qor::mOMemFile out;
    size_t n = Qor::mLzss::compress(in.data(), out, in.size());
    EXPECT_EQ(static_cast<size_t>(out.getDataLength()), n);
    return Bytes(out.getData(), out.getData() + n);
}

Bytes decode(Bytes const& in, size_t rawLength)
{
    Bytes out(rawLength + 1, 0xAB); // one guard byte past the end
    Qor::mLzss::uncompress(in.data(), out.data(), in.size(), rawLength);
    EXPECT_EQ(out[rawLength], 0xAB) << "decoder wrote past its output";
    out.resize(rawLength);
    return out;
}

Bytes text(std::string const& s)
{
    return Bytes(s.begin(), s.end());
}

std::string messageOf(Bytes const& stream, size_t rawLength)
{
    Bytes out(rawLength + 1, 0);
    try {
        Qor::mLzss::uncompress(stream.data(), out.data(), stream.size(), rawLength);
    } catch (Qor::mError const& e) {
        return e.getMessage();
    }
    return "";
}

Bytes repeat(std::string const& s, int n)
{
    std::string r;
    for (int i = 0; i < n; i++)
        r += s;
    return text(r);
}

} // namespace

TEST(Lzss, GoldenEncodings)
{
    struct Case {
        char const* name;
        Bytes input;
        Bytes stream;
    };
    std::vector<Case> cases = {
        {"a", text("a"), {0x01, 0x61}},
        {"abc", text("abc"), {0x07, 0x61, 0x62, 0x63}},
        {"abcd", text("abcd"), {0x0F, 0x61, 0x62, 0x63, 0x64}},
        {"18 spaces", Bytes(18, ' '), {0x00, 0xDC, 0xFF}},
        {"19 spaces", Bytes(19, ' '), {0x02, 0xDC, 0xFF, 0x20}},
        {"abc x4", repeat("abc", 4), {0x07, 0x61, 0x62, 0x63, 0xEE, 0xF6}},
        {"30 a", Bytes(30, 'a'), {0x01, 0x61, 0xEE, 0xFF, 0xFA, 0xF8}},
        // Depends on the ring bytes past the initial spaces starting as zero.
        {"3 spaces", Bytes(3, ' '), {0x00, 0xED, 0xF0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stream = encode(c.input);
        EXPECT_EQ(stream, c.stream);
        EXPECT_EQ(decode(c.stream, c.input.size()), c.input);
    }
}

TEST(Lzss, EmptyInput)
{
    Qor::mOMemFile out;
    EXPECT_EQ(Qor::mLzss::compress(nullptr, out, 0), 0u);
    EXPECT_EQ(out.getDataLength(), 0);
    EXPECT_NO_THROW(Qor::mLzss::uncompress(nullptr, nullptr, 0, 0));
}

TEST(Lzss, RoundTripsAroundRingSize)
{
    std::mt19937 rng(12345);
    std::vector<size_t> sizes = {1, 2, 3, 17, 18, 19};
    for (size_t n = 4095; n <= 4115; n++)
        sizes.push_back(n);
    for (size_t n : sizes) {
        for (int kind = 0; kind < 3; kind++) {
            Bytes in(n);
            for (size_t i = 0; i < n; i++) {
                if (kind == 0)
                    in[i] = static_cast<unsigned char>(rng());
                else if (kind == 1)
                    in[i] = static_cast<unsigned char>("abcabd "[i % 7]);
                else
                    in[i] = (rng() % 5) ? ' ' : static_cast<unsigned char>(rng());
            }
            SCOPED_TRACE(::testing::Message() << "size " << n << " kind " << kind);
            Bytes stream = encode(in);
            ASSERT_EQ(decode(stream, n), in);
        }
    }
}

TEST(Lzss, RoundTrips100KB)
{
    std::mt19937 rng(7);
    Bytes noise(100 * 1024), runs(100 * 1024), mixed(100 * 1024);
    for (auto& b : noise)
        b = static_cast<unsigned char>(rng());
    for (size_t i = 0; i < runs.size(); i++)
        runs[i] = static_cast<unsigned char>((i / 300) & 0xFF);
    for (size_t i = 0; i < mixed.size(); i++)
        mixed[i] = (i % 4096 < 2048) ? static_cast<unsigned char>(rng() % 4 + 'a') : static_cast<unsigned char>(i * 7);
    for (Bytes const* in : {&noise, &runs, &mixed}) {
        Bytes stream = encode(*in);
        ASSERT_EQ(decode(stream, in->size()), *in);
    }
    // Noise grows by one flag byte per eight bytes; runs shrink a lot.
    EXPECT_LE(encode(noise).size(), noise.size() + noise.size() / 8);
    EXPECT_GT(encode(noise).size(), noise.size());
    EXPECT_LT(encode(runs).size(), runs.size() / 8);
}

TEST(Lzss, DeterministicAcrossCalls)
{
    Bytes in = repeat("the quick brown fox  ", 500);
    EXPECT_EQ(encode(in), encode(in));
}

TEST(Lzss, MalformedStreamsAreRefused)
{
    struct Case {
        char const* name;
        Bytes stream;
        size_t raw;
    };
    std::vector<Case> cases = {
        {"flag byte alone (literal next)", {0x01}, 1},
        {"flag byte alone (match next)", {0x00}, 18},
        {"flag byte last after items", {0x03, 0x61, 0x62, 0xFF}, 2},
        {"match cut after first byte", {0x00, 0xDC}, 18},
        {"decodes to more than raw length", {0x00, 0xDC, 0xFF}, 10},
        {"literal beyond raw length", {0x03, 0x61, 0x62}, 1},
        {"decodes to fewer than raw length", {0x01, 0x61}, 5},
        {"empty stream for non-empty output", {}, 3},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(c.stream, c.raw), "Hit EOF on decompression");
    }
}

TEST(Lzss, HostileStreamNeverWritesPastOutput)
{
    // Every byte value as a stream: the bound holds whatever the stream says.
    std::mt19937 rng(99);
    for (int round = 0; round < 2000; round++) {
        Bytes stream(1 + rng() % 64);
        for (auto& b : stream)
            b = static_cast<unsigned char>(rng());
        size_t raw = rng() % 200;
        Bytes out(raw + 16, 0xCD);
        try {
            Qor::mLzss::uncompress(stream.data(), out.data(), stream.size(), raw);
        } catch (Qor::mError const&) {
            // A refused stream is fine; only writes past the end are faults
        }
        for (size_t i = raw; i < out.size(); i++)
            ASSERT_EQ(out[i], 0xCD);
    }
}

namespace {
// The plain ring-buffer decoder, for comparison: a 4096-byte ring of spaces
// written at 4078 onward; returns false where the stream is malformed.
bool ringDecode(Bytes const& in, Bytes& out, size_t raw)
{
    unsigned char ring[4096];
    std::memset(ring, ' ', sizeof ring);
    unsigned r = 4078, flags = 0;
    size_t i = 0;
    out.clear();
    while (i < in.size()) {
        flags >>= 1;
        if (!(flags & 0x100))
            flags = in[i++] | 0xFF00;
        if (flags & 1) {
            if (i >= in.size())
                return false;
            out.push_back(in[i]);
            ring[r++ & 4095] = in[i++];
        } else {
            if (in.size() - i < 2)
                return false;
            unsigned pos = in[i] | ((in[i + 1] & 0xF0) << 4), len = (in[i + 1] & 15) + 3;
            i += 2;
            for (unsigned k = 0; k < len; k++) {
                unsigned char c = ring[(pos + k) & 4095];
                out.push_back(c);
                ring[r++ & 4095] = c;
            }
        }
        if (out.size() > raw)
            return false;
    }
    return raw == SIZE_MAX || out.size() == raw;
}
} // namespace

TEST(Lzss, AgreesWithThePlainRingDecoder)
{
    // Random streams whose matches reach the initial spaces, the ring's end
    // and their own output; their decoded length is taken as the raw length.
    // The sanitizer build runs a fifth of the streams: each already mixes
    // every kind of match, and its reference decoder is the slow part there.
    int const rounds = qvtest::sample(3000, 600);
    std::mt19937 rng(4242);
    int compared = 0;
    for (int round = 0; round < rounds; round++) {
        Bytes stream;
        size_t groups = 1 + rng() % 700;
        for (size_t g = 0; g < groups; g++) {
            unsigned char flag = static_cast<unsigned char>(rng());
            stream.push_back(flag);
            for (int b = 0; b < 8; b++) {
                if (flag & (1 << b)) {
                    stream.push_back(static_cast<unsigned char>("ab \0"[rng() % 4]));
                } else {
                    stream.push_back(static_cast<unsigned char>(rng()));
                    stream.push_back(static_cast<unsigned char>(rng()));
                }
            }
        }
        Bytes expected;
        if (!ringDecode(stream, expected, SIZE_MAX))
            continue;
        Bytes got(expected.size() + 1, 0x5A);
        Qor::mLzss::uncompress(stream.data(), got.data(), stream.size(), expected.size());
        ASSERT_EQ(got.back(), 0x5A) << "decoder wrote past its output, round " << round;
        got.pop_back();
        ASSERT_EQ(got, expected) << "round " << round;
        compared++;
    }
    EXPECT_GT(compared, rounds * 2 / 3);
}

TEST(Lzss, OverlappingMatchesUpToEitherEnd)
{
    // d literals, then matches d back (each overlapping its own output when
    // shorter than its length) until the output is full: at the start, in
    // whole groups in the middle and with the last match ending on the last
    // byte. One byte less of room must be refused, without a write past it.
    for (size_t d : {1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 18, 31}) {
        for (size_t total : {size_t(40), size_t(203), size_t(5000)}) {
            Bytes stream, expected;
            std::vector<bool> literal;
            std::vector<Bytes> items;
            for (size_t k = 0; k < d; k++) {
                expected.push_back(static_cast<unsigned char>('A' + k));
                items.push_back({expected.back()});
                literal.push_back(true);
            }
            while (expected.size() < total) {
                size_t len = std::min<size_t>(18, total - expected.size());
                if (len < 3) // too short for a match: literals
                    len = 1;
                size_t out = expected.size();
                if (len == 1) {
                    expected.push_back(expected[out - d]);
                    items.push_back({expected.back()});
                    literal.push_back(true);
                    continue;
                }
                unsigned pos = static_cast<unsigned>((4078 + out - d) & 4095);
                for (size_t k = 0; k < len; k++)
                    expected.push_back(expected[out + k - d]);
                items.push_back({static_cast<unsigned char>(pos & 0xFF),
                                 static_cast<unsigned char>(((pos >> 4) & 0xF0) | (len - 3))});
                literal.push_back(false);
            }
            for (size_t i = 0; i < items.size(); i += 8) {
                unsigned char flag = 0;
                for (size_t k = 0; k < 8 && i + k < items.size(); k++)
                    flag = static_cast<unsigned char>(flag | (literal[i + k] ? 1u << k : 0u));
                stream.push_back(flag);
                for (size_t k = 0; k < 8 && i + k < items.size(); k++)
                    stream.insert(stream.end(), items[i + k].begin(), items[i + k].end());
            }
            SCOPED_TRACE(::testing::Message() << "distance " << d << " total " << total);
            ASSERT_EQ(decode(stream, total), expected);
            Bytes room(total - 1 + 64, 0xEE);
            EXPECT_THROW(Qor::mLzss::uncompress(stream.data(), room.data(), stream.size(), total - 1), Qor::mError);
            for (size_t i = total - 1; i < room.size(); i++)
                ASSERT_EQ(room[i], 0xEE) << "byte " << i;
        }
    }
}

namespace {
// An output stream that takes only so many bytes.
class shortOutput : public Qor::mDataOutput {
public:
    explicit shortOutput(int limit) : room(limit) {}
    int writeBytes(void const*, int n) override
    {
        int k = n < room ? n : room;
        room -= k;
        return k;
    }
    int writeWords(uint16_t const*, int) override { return 0; }
    int writeLongs(uint32_t const*, int) override { return 0; }
    bool writeLine(char const*) override { return false; }
    int32_t getCurrentPosition() override { return 0; }
    bool seek(int32_t, Qor::mFile::mSeekPos) override { return false; }
    bool hadError() override { return false; }
    Qor::mDir* getBasePath() override { return nullptr; }
    int room;
};
} // namespace

TEST(Lzss, ShortWriteIsReported)
{
    Bytes in(1000, 'x');
    for (size_t i = 0; i < in.size(); i += 3)
        in[i] = static_cast<unsigned char>(i);
    shortOutput out(20);
    try {
        Qor::mLzss::compress(in.data(), out, in.size());
        FAIL() << "a short write went unnoticed";
    } catch (Qor::mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Write error on compression");
    }
}

// One encoder kept across streams (as the archive writer keeps one) writes
// each exactly as a new one would: short streams after long ones (the trees
// and the ring's tail left behind), streams past the ring, and a stream after
// one cut off by a short write.
TEST(Lzss, AKeptEncoderWritesWhatANewOneWrites)
{
    std::mt19937 rng(99);
    auto sample = [&](size_t n, int kind) {
        Bytes in(n);
        for (size_t i = 0; i < n; i++)
            in[i] =
                kind == 0 ? static_cast<unsigned char>(rng()) : static_cast<unsigned char>("ab  cab"[(i * i / 3) % 7]);
        return in;
    };
    Bytes const inputs[] = {
        sample(5000, 1), text("abcd"),    sample(4, 0),  sample(4100, 0),     text("    "),  sample(4077, 1),
        sample(4078, 1), sample(4079, 1), sample(40, 1), repeat("x y", 2000), sample(19, 0), sample(3, 1),
    };
    Qor::mLzssEncoder kept;
    for (int cut = 0; cut < 2; cut++) {
        for (Bytes const& in : inputs) {
            SCOPED_TRACE(::testing::Message() << "size " << in.size() << " cut " << cut);
            if (cut) {
                shortOutput tooShort(static_cast<int>(encode(in).size() / 2));
                EXPECT_THROW(kept.compress(in.data(), tooShort, in.size()), Qor::mError);
            }
            Qor::mOMemFile out;
            size_t n = kept.compress(in.data(), out, in.size());
            ASSERT_EQ(Bytes(out.getData(), out.getData() + n), encode(in));
        }
    }
}

} // namespace mLZSS_test_unit
