// The wire layer: byte buffer, decode block, base codecs.
#include "codecBase.h"
#include "wireBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace wire;

// getString hands over a heap string, which the unique_ptr releases. A null result becomes visible
// text, so a comparison fails with a message instead of a crash.
std::string written(stringBuilder const& sb)
{
    std::unique_ptr<std::string> s(sb.getString());
    return s ? *s : std::string("<null>");
}

TEST(StringBuilder, GrowsAndKeepsWhatWasWritten)
{
    stringBuilder sb;
    EXPECT_EQ(sb.getString(), nullptr); // never written nor set
    ASSERT_TRUE(sb.append('a'));
    // size() reports the capacity, not the bytes written: a single byte already gives 1024.
    EXPECT_EQ(sb.size(), 1024);
    // Starts at 1 because 'a' holds index 0; the loop fills the buffer to exactly 1024 bytes,
    // which must not make it grow yet. The cast wraps at 256, so zero bytes are among the data.
    for (int i = 1; i < 1024; ++i)
        ASSERT_TRUE(sb.append(static_cast<char>(i)));
    EXPECT_EQ(sb.size(), 1024);
    ASSERT_TRUE(sb.append('z')); // the 1025th byte
    EXPECT_EQ(sb.size(), 2048);
    std::string s = written(sb);
    ASSERT_EQ(s.size(), 1025u);
    EXPECT_EQ(s[0], 'a');
    for (int i = 1; i < 1024; ++i)
        ASSERT_EQ(s[i], static_cast<char>(i));
    EXPECT_EQ(s[1024], 'z');
}

TEST(StringBuilder, ReadsBorrowedBytesAndGivesZeroPastTheEnd)
{
    // The builder borrows this string, so it has to outlive the reads.
    std::string data = bytes({0x01, 0x02});
    stringBuilder sb;
    ASSERT_TRUE(sb.set(&data));
    EXPECT_EQ(sb.get(), 1);
    EXPECT_EQ(sb.get(), 2);
    EXPECT_EQ(sb.get(), 0);
    EXPECT_EQ(sb.position(), 2);  // stays at the end
    EXPECT_EQ(written(sb), data); // a reader gives the borrowed bytes
    EXPECT_FALSE(sb.set(nullptr));

    // Appending to a reader drops the borrowed data and starts writing.
    ASSERT_TRUE(sb.set(&data));
    ASSERT_TRUE(sb.append('x'));
    EXPECT_EQ(written(sb), "x");
}

// Each row: a value written by its base encoder and the bytes expected.
struct BaseVector {
    char const* what;
    // A plain function pointer, so a row's lambda may not capture; each call encodes into a fresh
    // builder.
    std::string (*encode)();
    std::string expected;
};

// The encoder is a template argument and takes a pointer, so T must be exactly its value type; the
// by-value parameter supplies an object to point at.
template <typename T, bool (*Enc)(stringBuilder&, T*)>
std::string enc(T v)
{
    stringBuilder sb;
    EXPECT_TRUE(Enc(sb, &v));
    return written(sb);
}

// Encoders take the address of the field, here a char* that may itself be null. The const_cast is
// needed because cString points to non-const characters.
std::string encStr(char const* s)
{
    stringBuilder sb;
    cString p = const_cast<char*>(s);
    EXPECT_TRUE(encodecString(sb, &p));
    return written(sb);
}

// The protocol's own examples (258, -2, "abc", "") are rows of the golden
// table of the catalogue test; these are the other widths and signs.
TEST(BaseCodecs, EveryWidthAndSign)
{
    // Multi-byte values go out with the highest byte first, so -2 in 32 bits is FF FF FF FE. A
    // null string is written like an empty one: two length bytes of 0 and the NUL.
    BaseVector const rows[] = {
        {"mLong -2", [] { return enc<mLong, encodemLong>(-2); }, bytes({0xFF, 0xFF, 0xFF, 0xFE})},
        {"mShort -1", [] { return enc<mShort, encodemShort>(-1); }, bytes({0xFF, 0xFF})},
        {"mByte -1", [] { return enc<mByte, encodemByte>(-1); }, bytes({0xFF})},
        {"mUByte 0x80", [] { return enc<mUByte, encodemUByte>(0x80); }, bytes({0x80})},
        {"bool true", [] { return enc<bool, encodebool>(true); }, bytes({1})},
        {"bool false", [] { return enc<bool, encodebool>(false); }, bytes({0})},
        {"mI64", [] { return enc<mI64, encodemI64>(0x0102030405060708LL); }, bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"mLongLong -2", [] { return enc<mLongLong, encodemLongLong>(-2); },
         bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE})},
        {"str null", [] { return encStr(nullptr); }, bytes({0, 0, 0})},
    };
    for (auto const& row : rows)
        EXPECT_EQ(row.encode(), row.expected) << row.what;
}

TEST(BaseCodecs, DecodersReadBigEndianAndZerosPastTheEnd)
{
    structBuilder bb;
    stringBuilder sb;
    std::string data = bytes({0x01, 0x02});
    sb.set(&data);
    mULong u;
    decodemULong(sb, bb, &u);
    EXPECT_EQ(u, 16908288u); // 0x01020000

    data = bytes({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFE, 0x80});
    // Setting the data again also rewinds the reader. The three decoders then take 4, 2 and 1
    // bytes in turn, so a wrong width in one would spoil the values after it.
    sb.set(&data);
    int i;
    mShort s;
    mByte b;
    decodeint(sb, bb, &i);
    decodemShort(sb, bb, &s);
    decodemByte(sb, bb, &b);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(s, -2);
    EXPECT_EQ(b, -128);

    data = bytes({0x05});
    sb.set(&data);
    // Each starts as the opposite of the expected result, so a decoder that left its target
    // untouched would fail.
    bool t = false, f = true;
    decodebool(sb, bb, &t);
    decodebool(sb, bb, &f);
    EXPECT_TRUE(t);  // any byte but 0
    EXPECT_FALSE(f); // past the end
}

// A string takes two length bytes, its characters and one closing byte. In the "ab" row 2 + 2 + 1
// = 5 bytes are used: 'c' stands where the NUL belongs and is skipped, and 'd' is left for the
// next field. The cut-short row claims 5 characters but stops at the end of its data, after 3
// bytes.
TEST(BaseCodecs, StringDecodeForcesTheNulAndStaysInStep)
{
    struct Case {
        std::string wire;
        std::string text;
        uint32_t consumed;
    };
    Case const cases[] = {
        {bytes({0, 0, 0}), "", 3},
        {bytes({0, 3, 'a', 'b', 'c', 0}), "abc", 6},
        {bytes({0, 2, 'a', 'b', 'c', 'd'}), "ab", 5}, // last byte not NUL
        {bytes({0, 5, 'a'}), "a", 3},                 // cut short
    };
    for (auto const& c : cases) {
        stringBuilder sb;
        structBuilder bb;
        std::string data = c.wire;
        sb.set(&data);
        cString p = nullptr;
        ASSERT_TRUE(decodecString(sb, bb, &p));
        EXPECT_STREQ(p, c.text.c_str());
        EXPECT_EQ(static_cast<uint32_t>(sb.position()), c.consumed);
    }
}

TEST(BaseCodecs, EmptyStringReservesOneByte)
{
    stringBuilder sb;
    structBuilder bb;
    std::string data = bytes({0, 0, 0});
    sb.set(&data);
    cString p;
    decodecString(sb, bb, &p);
    // An empty string still needs room for its NUL, so the decoded pointer is readable and never
    // null.
    EXPECT_EQ(bb.used(), 1u);
    EXPECT_EQ(*p, 0);
}

// The length field has 16 bits, so 65,535 is the longest text it can state. The frame is 2 +
// 65,535 + 1 bytes, with the last kept character at index 2 + 65,534 and the NUL right behind it.
TEST(BaseCodecs, LongStringsAreCutWithARealNul)
{
    std::string text(70000, 'x');
    text[65535] = 'Y'; // the character after the cut must not travel
    stringBuilder sb;
    cString p = text.data();
    ASSERT_TRUE(encodecString(sb, &p));
    std::string w = written(sb);
    ASSERT_EQ(w.size(), 2u + 65535u + 1u);
    EXPECT_EQ(static_cast<unsigned char>(w[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(w[1]), 0xFF);
    EXPECT_EQ(w[2 + 65534], 'x');
    EXPECT_EQ(w.back(), 0);

    // The full-length string decodes to 65,535 characters.
    stringBuilder rd;
    structBuilder bb;
    rd.set(&w);
    cString back;
    decodecString(rd, bb, &back);
    EXPECT_EQ(std::strlen(back), 65535u);
    EXPECT_EQ(rd.remaining(), 0u);
}

// addStruct: growth and restart, the limit, the hand-over.
TEST(StructBuilder, FirstReservationCapacity)
{
    struct Case {
        unsigned long size, initial;
        uint32_t capacity;
    };
    // An initial capacity of 0 stands for 1024. A request that fits the initial capacity gets just
    // that; a larger one gets its size plus 512, so 2000 gives 2512 and 20 against 16 gives 532.
    Case const cases[] = {{8, 0, 1024}, {2000, 0, 2512}, {8, 16, 16}, {20, 16, 532}};
    for (auto const& c : cases) {
        structBuilder bb;
        void* p = bb.addStruct(c.size, c.initial);
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(bb.capacity(), c.capacity) << c.size << "/" << c.initial;
        EXPECT_EQ(bb.used(), c.size);
    }
}

TEST(StructBuilder, GrowthAsksForARestart)
{
    structBuilder bb;
    bb.addStruct(8, 16);
    // Caught by hand instead of with EXPECT_THROW, because the code in the exception is checked
    // too.
    try {
        bb.addStruct(20, 0);
        FAIL() << "no restart";
    } catch (tag_codecError const& e) {
        EXPECT_EQ(e.code, 1u);
    }
    // 8 + 20 = 28 bytes do not fit in 16. The new capacity is 16 + 1024 = 1040, which exceeds 28 +
    // 512. The used count returns to 0 because pointers into the old block are lost and the caller
    // has to reserve everything again.
    EXPECT_EQ(bb.capacity(), 1040u);
    EXPECT_EQ(bb.used(), 0u);

    structBuilder big;
    big.addStruct(1000, 1024);
    EXPECT_THROW(big.addStruct(3000, 0), tag_codecError);
    EXPECT_EQ(big.capacity(), 4512u); // need + 512, not capacity + 1024
}

TEST(StructBuilder, ReservationsFollowEachOther)
{
    structBuilder bb;
    char* a = static_cast<char*>(bb.addStruct(3, 64));
    char* b = static_cast<char*>(bb.addStruct(5, 0));
    // Without an alignment argument reservations are packed with no gap. 3 + 5 = 8 is already a
    // multiple of 8, so the aligned request below needs no padding either.
    EXPECT_EQ(b, a + 3);
    char* c = static_cast<char*>(bb.addStruct(8, 0, 8)); // aligned for its type
    EXPECT_EQ(c, a + 8);
    EXPECT_EQ(bb.used(), 16u);
}

// A message of many small strings near the block limit must not restart
// thousands of times (each restart decodes the whole message again): the
// block grows at least geometrically.
TEST(StructBuilder, RestartsStayFewForLargeMessages)
{
    structBuilder bb;
    int restarts = 0;
    // Leaves 1024 bytes of slack for the 64-byte record and rounding, so the total stays under the
    // limit and only growth can interrupt the loop.
    unsigned long const piece = 100, pieces = (kCodecBlockLimit - 1024) / piece;
    for (;;) {
        // Plays the part of a decoder: after each restart it repeats every reservation from the
        // first, while the builder keeps its larger capacity.
        try {
            bb.addStruct(64, 0, 8); // the record
            for (unsigned long i = 0; i < pieces; ++i)
                bb.addStruct(piece, 0);
            break;
        } catch (tag_codecError const&) {
            ++restarts;
            ASSERT_LT(restarts, 40);
        }
    }
    EXPECT_GE(bb.capacity(), 64 + pieces * piece);
    delete[] static_cast<char*>(bb.getData());
}

TEST(StructBuilder, LimitOfOneRequest)
{
    structBuilder ok;
    EXPECT_NE(ok.addStruct(kCodecBlockLimit, 0), nullptr);
    // The usual 512 spare bytes are not added past the limit.
    EXPECT_LE(ok.capacity(), kCodecBlockLimit);

    structBuilder bb;
    // Gives the builder a block, so the checks below can show that the failure releases it.
    bb.addStruct(8, 0);
    try {
        bb.addStruct(kCodecBlockLimit + 1, 0);
        FAIL() << "over the limit";
    } catch (tag_codecFailure const& e) {
        EXPECT_EQ(e.code, 2u);
    }
    EXPECT_EQ(bb.capacity(), 0u); // block released
    EXPECT_EQ(bb.used(), 0u);
    EXPECT_EQ(bb.getData(), nullptr);
}

TEST(StructBuilder, LimitOfTheWholeBlock)
{
    // Requests each well within the limit may not add up past it.
    structBuilder bb;
    bb.addStruct(kCodecBlockLimit - 100, 0);
    EXPECT_THROW(bb.addStruct(200, 0), tag_codecFailure);
    EXPECT_EQ(bb.getData(), nullptr);

    structBuilder exact;
    exact.addStruct(kCodecBlockLimit - 100, 0);
    // Reaches the limit exactly. It needs no restart either, as the first reservation's spare
    // bytes already took the capacity up to the limit.
    EXPECT_NO_THROW(exact.addStruct(100, 0));
}

TEST(StructBuilder, HandOver)
{
    structBuilder bb;
    EXPECT_EQ(bb.getData(), nullptr);
    void* p = bb.addStruct(4, 0);
    void* block = bb.getData();
    // getData passes ownership to the caller, who releases the block as a char array; the builder
    // forgets it, so a second call gives null.
    EXPECT_EQ(block, p);
    EXPECT_EQ(bb.getData(), nullptr);
    delete[] static_cast<char*>(block);
}

TEST(VariableArrays, CountsAreCheckedBeforeReserving)
{
    struct Case {
        char const* what;
        uint32_t count;
        size_t elemSize;
        // The fewest wire bytes one element can take. Ten elements of at least 7 bytes need 70, so
        // 69 bytes left are refused and 70 accepted, before memory is reserved for them.
        uint32_t minWire;
        uint32_t bytesLeft;
        bool ok;
    };
    Case const cases[] = {
        {"int count -1", 0xFFFFFFFFu, 4, 4, 100, false},
        {"elements over the limit", kCodecBlockLimit / 8 + 1, 8, 1, 0xFFFFFFu, false},
        {"more elements than bytes", 10, 16, 7, 69, false},
        {"exactly the bytes left", 10, 16, 7, 70, true},
        {"empty array", 0, 16, 7, 0, true},
    };
    for (auto const& c : cases) {
        // Only the number of bytes left matters to the check, so the content is all zeros.
        std::string data(c.bytesLeft, '\0');
        stringBuilder sb;
        sb.set(&data);
        structBuilder bb;
        // Gives a capacity of 1024, so the accepted array of 10 * 16 = 160 bytes fits behind these
        // 16 and no restart exception disturbs the check.
        bb.addStruct(16, 0);
        if (c.ok)
            EXPECT_NO_THROW(qvReserveArray(sb, bb, c.count, c.elemSize, 8, c.minWire)) << c.what;
        else
            EXPECT_THROW(qvReserveArray(sb, bb, c.count, c.elemSize, 8, c.minWire), tag_codecFailure) << c.what;
    }
}

} // namespace
