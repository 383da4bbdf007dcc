// The allocation layer, its low-memory handler chain and the global
// allocation operators.
#include "mMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_TEST_ASAN 1
#endif
#endif

#ifdef QV_TEST_ASAN
// The tests ask for blocks the heap cannot give: let the sanitizer's heap
// answer null as the system heap does.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
#endif

namespace {

using Qor::mLowMemHandler;
using Qor::mMemory;

// More than any heap can give.
constexpr size_t kHuge = size_t(1) << 62;

std::vector<std::string> calls;

class TestHandler : public mLowMemHandler {
public:
    TestHandler(std::string n, std::function<bool(TestHandler*)> f) : name(std::move(n)), fn(std::move(f)) {}
    bool onMemAllocFail() override
    {
        calls.push_back(name);
        return fn(this);
    }
    std::string name;
    std::function<bool(TestHandler*)> fn;
};

std::vector<mLowMemHandler*> chain()
{
    // The chain is walked through a handler's own removal and re-adding,
    // which only the layer's public operations allow; the head is public.
    std::vector<mLowMemHandler*> out;
    for (mLowMemHandler* h = mMemory::lmHandlers; h && out.size() < 16;) {
        out.push_back(h);
        // Find the successor: remove the head and look at the new head, then
        // restore the order afterwards.
        mMemory::removeLowMemHandler(h);
        h = mMemory::lmHandlers;
    }
    for (auto it = out.rbegin(); it != out.rend(); ++it)
        mMemory::addLowMemHandler(*it);
    return out;
}

class MemoryLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        calls.clear();
        ASSERT_EQ(mMemory::lmHandlers, nullptr);
    }
};

TEST_F(MemoryLayer, PlainAllocationAndNullFrees)
{
    void* p = mMemory::malloc(100);
    ASSERT_NE(p, nullptr);
    mMemory::free(p);
    void* a = mMemory::mallocA(0); // 0 goes to the heap as it is
    mMemory::freeA(a);
    mMemory::free(nullptr);
    mMemory::freeA(nullptr);
    void* al = mMemory::mallocAligned(10, 256);
    ASSERT_NE(al, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(al) % 256, 0u);
    mMemory::free(al);
}

TEST_F(MemoryLayer, EmptyChainRefusesAtOnce)
{
    EXPECT_EQ(mMemory::malloc(kHuge), nullptr);
    EXPECT_EQ(mMemory::mallocA(kHuge), nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MemoryLayer, ChainOrderNewestFirstAndRetryRules)
{
    struct Case {
        const char* title;
        int bReleases; // passes in which B reports a release
        std::vector<std::string> expect;
    };
    const Case cases[] = {
        {"both false: one pass", 0, {"A", "B"}},
        {"B true once: a second pass", 1, {"A", "B", "A", "B"}},
        {"B true twice: three passes", 2, {"A", "B", "A", "B", "A", "B"}},
    };
    for (const Case& c : cases) {
        calls.clear();
        int left = c.bReleases;
        TestHandler b("B", [&](TestHandler*) { return left-- > 0; });
        TestHandler a("A", [](TestHandler*) { return false; });
        EXPECT_EQ(mMemory::malloc(kHuge), nullptr) << c.title;
        EXPECT_EQ(calls, c.expect) << c.title;
    }
    EXPECT_EQ(mMemory::lmHandlers, nullptr); // destructors unlinked them
}

TEST_F(MemoryLayer, EveryHandlerIsAskedAfterASuccess)
{
    bool once = true;
    TestHandler c("C", [](TestHandler*) { return false; });
    TestHandler b("B", [](TestHandler*) { return false; });
    TestHandler a("A", [&](TestHandler*) {
        bool r = once;
        once = false;
        return r;
    });
    EXPECT_EQ(mMemory::mallocA(kHuge), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C", "A", "B", "C"}));
}

TEST_F(MemoryLayer, HandlerMayRemoveOrDeleteItselfDuringTheWalk)
{
    TestHandler c("C", [](TestHandler*) { return false; });
    auto* b = new TestHandler("B", [](TestHandler* self) {
        delete self; // gone for good
        return false;
    });
    (void)b;
    TestHandler a("A", [](TestHandler* self) {
        mMemory::removeLowMemHandler(self);
        return true;
    });
    EXPECT_EQ(mMemory::malloc(kHuge), nullptr);
    // A unlinked itself (yet asked for a second pass), B deleted itself, C
    // was still reached both times A and B left the walk.
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C", "C"}));
    EXPECT_EQ(chain(), (std::vector<mLowMemHandler*>{&c}));
}

TEST_F(MemoryLayer, AddAndRemoveKeepTheChainSound)
{
    TestHandler b("B", [](TestHandler*) { return false; });
    TestHandler a("A", [](TestHandler*) { return false; });
    EXPECT_EQ(chain(), (std::vector<mLowMemHandler*>{&a, &b}));

    TestHandler x("X", [](TestHandler*) { return false; });
    mMemory::removeLowMemHandler(&x);
    mMemory::removeLowMemHandler(&x); // not in the chain: ignored
    EXPECT_EQ(chain(), (std::vector<mLowMemHandler*>{&a, &b}));

    mMemory::addLowMemHandler(&x);
    EXPECT_EQ(chain(), (std::vector<mLowMemHandler*>{&x, &a, &b}));

    // Adding a handler that is already there must not tie a loop.
    mMemory::addLowMemHandler(&b);
    EXPECT_EQ(chain(), (std::vector<mLowMemHandler*>{&x, &a, &b}));
    EXPECT_EQ(mMemory::malloc(kHuge), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"X", "A", "B"}));

    mMemory::removeLowMemHandler(&a);
    EXPECT_EQ(chain(), (std::vector<mLowMemHandler*>{&x, &b}));
}

int constructed = 0;

struct Counted {
    Counted() { ++constructed; }
    char byte;
};

struct alignas(128) Wide {
    char bytes[128];
};

#ifdef QV_TEST_ASAN
#define SKIP_UNDER_ASAN() GTEST_SKIP() << "the sanitizer replaces the global operators"
#else
#define SKIP_UNDER_ASAN() (void)0
#endif

TEST_F(MemoryLayer, FailedNewRunsHandlersThenThrowsAndConstructsNothing)
{
    SKIP_UNDER_ASAN();
    TestHandler h("H", [](TestHandler*) { return false; });
    constructed = 0;
    volatile size_t n = kHuge;
    EXPECT_THROW((void)new Counted[n], std::bad_alloc);
    EXPECT_EQ(calls, (std::vector<std::string>{"H"}));
    EXPECT_EQ(constructed, 0);

    calls.clear();
    Counted* p = new (std::nothrow) Counted[n];
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(constructed, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"H"}));

    calls.clear();
    void* raw = ::operator new(kHuge, std::nothrow);
    EXPECT_EQ(raw, nullptr);
    EXPECT_THROW((void)::operator new(kHuge), std::bad_alloc);
    EXPECT_THROW((void)::operator new(kHuge, std::align_val_t(64)), std::bad_alloc);
    EXPECT_EQ(::operator new[](kHuge, std::align_val_t(64), std::nothrow), nullptr);
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(MemoryLayer, EveryNewAndDeleteFormRoutesThroughTheLayer)
{
    SKIP_UNDER_ASAN();
    constructed = 0;
    Counted* one = new Counted;
    EXPECT_EQ(constructed, 1);
    delete one; // sized delete
    Counted* many = new Counted[3];
    EXPECT_EQ(constructed, 4);
    delete[] many;

    Wide* w = new Wide;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(w) % 128, 0u);
    delete w; // aligned (and sized) delete
    Wide* ws = new (std::nothrow) Wide[2];
    ASSERT_NE(ws, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(ws) % 128, 0u);
    delete[] ws;

    // A block from the layer is released by the global delete, and the other
    // way round: one heap behind both.
    void* p = mMemory::malloc(32);
    ::operator delete(p);
    void* q = ::operator new(32);
    mMemory::free(q);
}

} // namespace
