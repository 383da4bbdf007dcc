// Park-Miller generator: golden sequence and the process-wide instance.
#include "mRandom.h"

#include <gtest/gtest.h>

namespace mRandom_test_unit {

namespace {

using Qor::mRandom;

TEST(Random, GoldenSequenceFromSeedOne)
{
    mRandom g(1);
    EXPECT_EQ(g.rand(0), 16807u);
    EXPECT_EQ(g.rand(0), 282475249u);
    EXPECT_EQ(g.rand(0), 1622650073u);
    unsigned int v = 0;
    for (int i = 4; i <= 10000; ++i)
        v = g.rand(0);
    EXPECT_EQ(v, 1043618065u);
}

TEST(Random, BoundedDrawsAreTheRemainder)
{
    struct Case {
        unsigned int n;
        unsigned int want;
    };
    // From seed 1 the states are 16807, 282475249, 1622650073, 984943658.
    const Case cases[] = {{10, 7}, {1000, 249}, {1, 0}, {0x80000000u, 984943658u}};
    mRandom g(1);
    for (const Case& c : cases)
        EXPECT_EQ(g.rand(c.n), c.want) << c.n;
}

TEST(Random, NegativeSeedsRunNormally)
{
    // A seed of 2^31 or more becomes a negative state and is carried into the
    // valid range by the same step.
    mRandom a(0x80000000u); // state -2^31
    EXPECT_EQ(a.rand(0), 2147466840u);
    mRandom b(0xFFFFFFFFu); // state -1: 16807 x -1, raised by the modulus
    EXPECT_EQ(b.rand(0), 2147483647u - 16807u);
    for (int i = 0; i < 1000; ++i) {
        unsigned int v = b.rand(0);
        ASSERT_GE(v, 1u);
        ASSERT_LE(v, 2147483646u);
    }
}

TEST(Random, StickingSeedsAreReplaced)
{
    // 0 and ±(2^31 - 1) would keep the generator on one value for ever.
    const uint32_t sticky[] = {0u, 2147483647u, static_cast<uint32_t>(-2147483647)};
    for (uint32_t seed : sticky) {
        mRandom g(seed);
        unsigned int a = g.rand(0);
        unsigned int b = g.rand(0);
        EXPECT_NE(a, b) << seed;
        EXPECT_NE(a, 2147483647u) << seed;
        EXPECT_EQ(a, 16807u) << seed; // runs as from seed 1
    }
}

TEST(Random, ProcessWideGenerator)
{
    EXPECT_LT(mRandom::nextValue(10), 10u); // creates it from the clock
    mRandom::setSeed(1);
    EXPECT_EQ(mRandom::curSeed(), 1);
    EXPECT_EQ(mRandom::nextValue(0), 16807u);
    EXPECT_EQ(mRandom::curSeed(), 16807);
    EXPECT_EQ(mRandom::nextValue(1000), 249u);

    mRandom::setSeed(0);
    EXPECT_NE(mRandom::nextValue(0), mRandom::nextValue(0));

    mRandom::setSeed(-5);
    EXPECT_EQ(mRandom::curSeed(), -5);
}

TEST(Random, IsAFrameworkObjectOfType47)
{
    mRandom g(3);
    EXPECT_EQ(g.getThingType(), 47);
    EXPECT_TRUE(Qor::mThing::isStdThing(&g));
}

} // namespace

} // namespace mRandom_test_unit
