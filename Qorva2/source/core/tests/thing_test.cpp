// The root object's list, owner tags, extensions and bulk deletion; the
// framework errors and their text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mError.h"
#include "mThing.h"
#include "sourceEnvironment.h"

namespace thing_test_unit {

using Qor::mThing;

namespace {

struct Typed : mThing {
    explicit Typed(std::uint16_t t, void* o = nullptr)
    {
        thingType = t;
        setOwner(o);
    }
};

// Refuses bulk deletion, like a module does.
struct Refuser : mThing {
    explicit Refuser(void* o) { setOwner(o); }
    void internalSaferDelete() override { ++refusals; }
    int refusals = 0;
};

// Deleting it also deletes a partner of the same owner.
struct Pair : mThing {
    Pair(void* o, mThing* p, std::vector<std::string>* log, char const* n) : partner(p), trace(log), name(n)
    {
        setOwner(o);
    }
    ~Pair() override
    {
        trace->push_back(name);
        delete partner;
    }
    mThing* partner;
    std::vector<std::string>* trace;
    char const* name;
};

// Objects that existed before the test (the library may hold some) are
// left out.
std::vector<mThing*> baseline;

std::vector<mThing*> listed()
{
    std::vector<mThing*> v;
    std::size_t i = 0;
    for (mThing* t = mThing::getAllThings(); t; t = t->getNextThing(), ++i)
        if (i >= baseline.size())
            v.push_back(t);
    return v;
}

struct Baseline : ::testing::Environment {
    void SetUp() override
    {
        for (mThing* t = mThing::getAllThings(); t; t = t->getNextThing())
            baseline.push_back(t);
    }
};
::testing::Environment* const baselineEnv = testkit::addSourceEnvironment(new Baseline);

} // namespace

TEST(Thing, MarkSitsRightAfterTheVtablePointer)
{
    Typed t(7);
    unsigned char const* raw = reinterpret_cast<unsigned char const*>(&t);
    EXPECT_EQ(0, std::memcmp(raw + sizeof(void*), "mTHG", 4));
    EXPECT_TRUE(mThing::isStdThing(&t));
    unsigned char fake[16] = {};
    EXPECT_FALSE(mThing::isStdThing(fake));
    std::memcpy(fake + sizeof(void*), "mTHG", 4);
    EXPECT_TRUE(mThing::isStdThing(fake));
    EXPECT_EQ(0, mThing().getThingType());
}

TEST(Thing, ListKeepsConstructionOrderAndTail)
{
    auto* a = new mThing;
    EXPECT_EQ(a, mThing::getLastThing());
    auto* b = new mThing;
    auto* c = new mThing;
    EXPECT_EQ((std::vector<mThing*>{a, b, c}), listed());
    delete c; // the last object: the tail moves to its predecessor
    EXPECT_EQ(b, mThing::getLastThing());
    auto* d = new mThing;
    EXPECT_EQ((std::vector<mThing*>{a, b, d}), listed());
    delete b; // from the middle
    EXPECT_EQ((std::vector<mThing*>{a, d}), listed());
    delete a;
    EXPECT_EQ((std::vector<mThing*>{d}), listed());
    delete d;
    EXPECT_TRUE(listed().empty());
    if (baseline.empty()) {
        // The only object gone: the list is empty; a new object is head and tail.
        EXPECT_EQ(nullptr, mThing::getAllThings());
        EXPECT_EQ(nullptr, mThing::getLastThing());
        auto* e = new mThing;
        EXPECT_EQ(e, mThing::getAllThings());
        EXPECT_EQ(e, mThing::getLastThing());
        delete e;
    }
}

TEST(Thing, ExtensionsAreKeyedByTheOwnType)
{
    Typed t(54);
    unsigned char* p = static_cast<unsigned char*>(t.allocExtension(54, 1));
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(0, p[0]);
    EXPECT_EQ(0, p[1]); // the spare bytes after the data are zero too
    EXPECT_EQ(0, p[3]);
    EXPECT_EQ(nullptr, t.allocExtension(54, 1)); // one block per key
    EXPECT_EQ(nullptr, t.allocExtension(7, 1));  // not its type
    EXPECT_EQ(nullptr, t.allocExtension(0, 1));  // key 0 never
    EXPECT_EQ(p, t.getExtension(54));
    EXPECT_EQ(nullptr, t.getExtension(7));
    p[0] = 0x5A;
    EXPECT_EQ(0x5A, static_cast<unsigned char*>(t.getExtension(54))[0]);
    // A large block is whole and zero-filled.
    Typed big(9);
    unsigned char* q = static_cast<unsigned char*>(big.allocExtension(9, 4096));
    ASSERT_NE(nullptr, q);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(0, q[i]);
}

TEST(Thing, FindByOwner)
{
    int ownerA = 0, ownerB = 0;
    Typed a1(1, &ownerA), b1(1, &ownerB), a2(1, &ownerA), none(1);
    EXPECT_EQ(&a1, mThing::findFirst(&ownerA));
    EXPECT_EQ(&b1, mThing::findFirst(&ownerB));
    if (baseline.empty()) {
        EXPECT_EQ(&a1, mThing::findFirst(nullptr)); // any owner
    }
    EXPECT_EQ(&a2, mThing::findNext(&a1, &ownerA));
    EXPECT_EQ(nullptr, mThing::findNext(&a2, &ownerA));
    EXPECT_EQ(&b1, mThing::findNext(&a1, nullptr));
    EXPECT_EQ(&a1, mThing::findNext(nullptr, &ownerA));
    unsigned char junk[32] = {1, 2, 3};
    EXPECT_EQ(nullptr, mThing::findNext(reinterpret_cast<mThing const*>(junk), nullptr));
    EXPECT_EQ(nullptr, mThing::findFirst(&junk));
}

TEST(Thing, DeleteAllSkipsAnObjectThatRefuses)
{
    int owner = 0;
    auto* refuser = new Refuser(&owner);
    auto* plain = new Typed(3, &owner);
    int other = 0;
    Typed keep(3, &other);
    (void)plain;
    mThing::deleteAll(&owner);
    EXPECT_EQ(1, refuser->refusals);
    EXPECT_EQ(nullptr, refuser->getOwner());
    EXPECT_EQ((std::vector<mThing*>{refuser, &keep}), listed());
    mThing::deleteAll(nullptr); // nothing
    EXPECT_EQ(2u, listed().size());
    delete refuser;
}

TEST(Thing, DeleteAllRestartsAfterADisposalThatDeletesOthers)
{
    int owner = 0;
    std::vector<std::string> trace;
    auto* x = new Pair(&owner, nullptr, &trace, "x");
    auto* z = new Pair(&owner, nullptr, &trace, "z");
    x->partner = z; // disposing of x also deletes z, which comes after it
    mThing::deleteAll(&owner);
    EXPECT_EQ(nullptr, mThing::findFirst(&owner));
    EXPECT_EQ((std::vector<std::string>{"x", "z"}), trace);
}

TEST(Thing, AllocTypeStartsAt66AndCreateThingMakesNothing)
{
    EXPECT_EQ(66, mThing::allocType());
    EXPECT_EQ(67, mThing::allocType());
    EXPECT_EQ(nullptr, mThing::createThing(Qor::itNone));
    EXPECT_EQ(nullptr, mThing::createThing(static_cast<Qor::internalType>(12), 1, 2));
}

// --- errors -----------------------------------------------------------------------

TEST(Error, FieldsAndOrigin)
{
    try {
        throw Qor::QorvaError("boom", -43, "mFile.cpp", 120, true);
    } catch (Qor::mError const& e) {
        EXPECT_STREQ("boom", e.getMessage());
        EXPECT_EQ(-43, e.getValue());
        EXPECT_STREQ("mFile.cpp", e.getFile());
        EXPECT_EQ(120u, e.getLine());
        EXPECT_TRUE(e.isFatal());
        EXPECT_EQ(1, e.getOrigin());
    }
    try {
        throw Qor::mAppError("app", 0, nullptr, 0, false);
    } catch (Qor::mError const& e) {
        EXPECT_EQ(2, e.getOrigin());
        EXPECT_FALSE(e.isFatal());
    }
}

TEST(Error, MessageIsKeptToAt127Characters)
{
    std::string exact(127, 'a');
    EXPECT_EQ(exact, Qor::QorvaError(exact.c_str(), 0, nullptr, 0, false).getMessage());
    // A longer text keeps its first 127 characters and stays terminated.
    std::string longer = std::string(127, 'b') + "TAIL";
    std::string got = Qor::QorvaError(longer.c_str(), 0, nullptr, 0, false).getMessage();
    EXPECT_EQ(std::string(127, 'b'), got);
    EXPECT_STREQ("", Qor::QorvaError(nullptr, 0, nullptr, 0, false).getMessage());
}

TEST(Error, TextRules)
{
    // Without a platform interface the line end is "\n".
    struct Case {
        char const* title;
        bool withLocation;
        bool forceValue;
        std::int32_t value;
        char const* file;
        char const* expected;
    } const cases[] = {
        {nullptr, false, false, 0, "x.cpp", "Disk full"},
        {nullptr, false, false, -43, "x.cpp", "Disk full, value -43"},
        {nullptr, false, true, 0, "x.cpp", "Disk full, value 0"},
        {"Oops", false, false, 0, "x.cpp", "Oops\nDisk full"},
        {nullptr, true, false, 0, "x.cpp", "x.cpp(77): \nDisk full"},
        {nullptr, true, false, 0, nullptr, "Disk full"}, // no file: no location
        {"Oops", true, true, 0, "x.cpp", "Oops\nx.cpp(77): \nDisk full, value 0"},
    };
    for (auto const& c : cases) {
        Qor::QorvaError e("Disk full", c.value, c.file, 77, false);
        EXPECT_EQ(c.expected, e.errorText(c.title, c.withLocation, c.forceValue));
    }
}

TEST(Error, PiecesThatDoNotFitAreLeftOutWhole)
{
    std::string title(1010, 't');
    Qor::QorvaError e("message", 5, "f.cpp", 1, false);
    // title + "\n" (1011) and the message (7) fit in 1023; ", value 5" does not.
    std::string text = e.errorText(title.c_str(), false, false);
    EXPECT_EQ(title + "\nmessage", text);
    std::string huge(2000, 'h');
    EXPECT_EQ("message, value 5", e.errorText(huge.c_str(), false, false));
    // An over-long file name is cut to 511 characters of location text.
    std::string file(600, 'f');
    Qor::QorvaError e2("m", 0, file.c_str(), 1, false);
    std::string withLoc = e2.errorText(nullptr, true, false);
    EXPECT_EQ(511u + 1u, withLoc.size());
}

} // namespace thing_test_unit
