// Running out of memory at any allocation while a message is encoded or
// decoded: the codec object gives null or the complete result, never a
// partial frame, a partial record or an exception.
#include "codecTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before the one that fails; negative: none fails. Only
// that one allocation fails: the ones after it succeed again.
std::atomic<long> gAllowed{-1};
std::atomic<bool> gFailed{false};

bool failNow()
{
    long n = gAllowed.load();
    if (n < 0)
        return false;
    if (n == 0) {
        gFailed = true;
        gAllowed = -1;
        return true;
    }
    gAllowed = n - 1;
    return false;
}

void* take(std::size_t n)
{
    return std::malloc(n ? n : 1);
}

} // namespace

void* operator new(std::size_t n)
{
    void* p = failNow() ? nullptr : take(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n)
{
    void* p = failNow() ? nullptr : take(n);
    if (!p)
        throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t n, std::nothrow_t const&) noexcept
{
    return failNow() ? nullptr : take(n);
}
void* operator new[](std::size_t n, std::nothrow_t const&) noexcept
{
    return failNow() ? nullptr : take(n);
}
// Kept out of line: inlined into code that calls the standard operator new,
// the compiler would take the free() for a mismatched release.
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

using namespace lobbyServerNS;

namespace {

struct FailAfter {
    explicit FailAfter(long n)
    {
        gFailed = false;
        gAllowed = n;
    }
    ~FailAfter() { gAllowed = -1; }
};

struct UserList {
    qvFiller f{11};
    tag_lobbyUser users[60];
    tag_lobbyUserList list{60, users};
    UserList()
    {
        for (int i = 0; i < 60; ++i) {
            std::string name = "player-with-number-" + std::to_string(i * 7919);
            users[i] = {static_cast<mULong>(i), f.string(name.c_str()), true, 0x01020304};
        }
    }
};

TEST(OutOfMemory, EncodingGivesTheWholeFrameOrNothing)
{
    UserList sample;
    MessageFactory factory;
    std::unique_ptr<std::string> full(factory.encodeMessage(&sample.list, qvIdOf<tag_lobbyUserList>.wire));
    ASSERT_NE(full, nullptr);
    ASSERT_GT(full->size(), 2048u); // the buffer has to grow on the way

    int nulls = 0;
    for (long k = 0;; ++k) {
        std::string* got = nullptr;
        {
            FailAfter fail(k);
            EXPECT_NO_THROW(got = factory.encodeMessage(&sample.list, qvIdOf<tag_lobbyUserList>.wire));
        }
        std::unique_ptr<std::string> owned(got);
        if (!gFailed) {
            ASSERT_NE(owned, nullptr);
            EXPECT_EQ(*owned, *full);
            break;
        }
        if (owned)
            EXPECT_EQ(*owned, *full) << "after " << k << " allocations";
        else
            ++nulls;
        ASSERT_LT(k, 1000);
    }
    EXPECT_GT(nulls, 0);
}

TEST(OutOfMemory, DecodingGivesTheWholeRecordOrNothing)
{
    UserList sample;
    MessageFactory factory;
    std::unique_ptr<std::string> wire(factory.encodeMessage(&sample.list, qvIdOf<tag_lobbyUserList>.wire));
    ASSERT_NE(wire, nullptr);

    int nulls = 0;
    for (long k = 0;; ++k) {
        unsigned long id = 0;
        void* got = nullptr;
        {
            FailAfter fail(k);
            EXPECT_NO_THROW(got = factory.decodeMessage(wire.get(), &id));
        }
        qvBlock block(got);
        EXPECT_EQ(id, qvIdOf<tag_lobbyUserList>.wire);
        if (!gFailed) {
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(qvDiff(&sample.list, static_cast<tag_lobbyUserList*>(block.get())), "");
            break;
        }
        if (block)
            EXPECT_EQ(qvDiff(&sample.list, static_cast<tag_lobbyUserList*>(block.get())), "");
        else
            ++nulls;
        ASSERT_LT(k, 1000);
    }
    EXPECT_GT(nulls, 0);
}

} // namespace
