// Points, sizes, insets and rectangles.
#include "mGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace mGeometry_test_unit {

namespace {

using Qor::mInset;
using Qor::mPoint;
using Qor::mRect;
using Qor::mSize;
using R = mRect<short>;
using P = mPoint<short>;

::testing::AssertionResult Same(const R& got, short x, short y, short w, short h)
{
    // Fields are compared one by one and not through the rectangle's own ==, so the tables do not
    // lean on an operator that is itself under test.
    if (got.x == x && got.y == y && got.width == w && got.height == h)
        return ::testing::AssertionSuccess();
    // The intersection and union loops add no message of their own, so these printed values are
    // what tells which row failed.
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.width << ", " << got.height
                                         << ") want (" << x << ", " << y << ", " << w << ", " << h << ")";
}

TEST(Rect, Layout)
{
    // Origin then size, four 16-bit fields.
    static_assert(sizeof(R) == 8);
    R r(1, 2, 3, 4);
    // Reading the object as four shorts pins the field order x, y, width, height, which the size
    // check alone would not catch if two fields were swapped.
    const short* f = reinterpret_cast<const short*>(&r);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 2);
    EXPECT_EQ(f[2], 3);
    EXPECT_EQ(f[3], 4);
    EXPECT_TRUE(Same(R(), 0, 0, 0, 0));
    EXPECT_TRUE(Same(R(P(5, 6), mSize<short>(7, 8)), 5, 6, 7, 8));
    EXPECT_TRUE(Same(R(mSize<short>(7, 8)), 0, 0, 7, 8));
}

TEST(Rect, HasPointTable)
{
    struct Case {
        R r;
        P p;
        bool in;
    };
    // Left and top edges count as inside, right and bottom do not: with x 10 and width 5, 14 is in
    // and 15 is out. In the last two rows 32000 + 1000 is 33000, past the 16-bit limit of 32767,
    // so the test needs a wider sum.
    const Case cases[] = {
        {R(10, 10, 5, 5), P(10, 10), true},           {R(10, 10, 5, 5), P(14, 14), true},
        {R(10, 10, 5, 5), P(15, 10), false},          {R(10, 10, 5, 5), P(10, 15), false},
        {R(10, 10, 5, 5), P(9, 12), false},           {R(10, 10, -3, 5), P(10, 10), false}, // negative width: empty
        {R(10, 10, -3, 5), P(8, 10), false},          {R(10, 10, 0, 5), P(10, 10), false},
        {R(32000, 0, 1000, 10), P(32500, 5), true}, // the sum does not wrap here
        {R(32000, 0, 1000, 10), P(-32536, 5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.r.hasPoint(c.p), c.in)
            << c.r.x << "," << c.r.y << "," << c.r.width << "," << c.r.height << " p " << c.p.x << "," << c.p.y;
    // 33000 - 65536 = -32536, the same value the last table row uses as a point that must stay
    // outside.
    EXPECT_EQ(R(32000, 0, 1000, 10).right(), -32536); // right() wraps at 16 bits
}

TEST(Rect, IntersectionTable)
{
    struct Case {
        R a, b, want;
    };
    // An overlap runs from the larger left edge to the smaller right edge: in the first row 5 to
    // 10, so width 5. Without overlap both sizes become 0, even where only the width was empty,
    // and the left operand's origin stays.
    const Case cases[] = {
        {R(0, 0, 10, 10), R(5, 5, 10, 10), R(5, 5, 5, 5)},
        {R(0, 0, 10, 10), R(10, 0, 5, 5), R(0, 0, 0, 0)},    // edges only touch
        {R(20, 30, 10, 10), R(0, 0, 5, 5), R(20, 30, 0, 0)}, // keeps its own origin
        {R(0, 0, 10, 10), R(2, 3, 4, 5), R(2, 3, 4, 5)},
        {R(0, 0, 10, 10), R(5, 5, 0, 3), R(0, 0, 0, 0)}, // empty operand
        {R(4, 4, -2, 6), R(0, 0, 10, 10), R(4, 4, 0, 0)},
    };
    for (const Case& c : cases) {
        R a = c.a;
        a &= c.b;
        EXPECT_TRUE(Same(a, c.want.x, c.want.y, c.want.width, c.want.height));
    }
}

TEST(Rect, UnionTable)
{
    struct Case {
        R a, b, want;
    };
    // The result is the bounding box, gaps included: in the last row x runs from 0 to 15 and y
    // from 5 to 15. An empty operand adds nothing, not even its origin. Unlike an intersection, a
    // union of two empties leaves the height of 7 alone.
    const Case cases[] = {
        {R(0, 0, 10, 10), R(20, 20, 5, 5), R(0, 0, 25, 25)},
        {R(3, 4, 0, 7), R(1, 1, 2, 2), R(1, 1, 2, 2)},  // a empty: copy of b
        {R(1, 1, 2, 2), R(3, 4, 0, 7), R(1, 1, 2, 2)},  // b empty: unchanged
        {R(3, 4, 0, 7), R(9, 9, -1, 2), R(3, 4, 0, 7)}, // both empty: unchanged
        {R(5, 5, 10, 10), R(0, 8, 3, 2), R(0, 5, 15, 10)},
    };
    for (const Case& c : cases) {
        R a = c.a;
        a |= c.b;
        EXPECT_TRUE(Same(a, c.want.x, c.want.y, c.want.width, c.want.height));
    }
}

TEST(Rect, EdgesInsetsAndEmptiness)
{
    R r(10, 10, 100, 50);
    // Left and top move the origin, and each size loses both of its sides: 100 - 5 - 7 = 88 and 50
    // - 6 - 8 = 36.
    r -= mInset<short>(5, 6, 7, 8);
    EXPECT_TRUE(Same(r, 15, 16, 88, 36));

    R s(10, 0, 5, 5);
    // Only the width changes, to 4 - 10 = -6; the origin is not swapped to make it positive.
    s.setRight(4);
    EXPECT_EQ(s.width, -6);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.x, 10);
    s.setBottom(20);
    EXPECT_EQ(s.height, 20);

    R e(7, 8, 3, 3);
    e.setEmpty();
    EXPECT_TRUE(Same(e, 7, 8, 0, 0));

    EXPECT_TRUE(R(0, 0, 1, 1) == R(0, 0, 1, 1));
    EXPECT_TRUE(R(0, 0, 1, 1) != R(0, 0, 1, 2));
    EXPECT_TRUE(R(0, 0, 1, 1) != R(1, 0, 1, 1));
}

TEST(Point, ArithmeticWrapsAt16Bits)
{
    // Both coordinates start at the ends of the 16-bit range, so one step carries each to the
    // opposite end.
    P p(32767, -32768);
    p += P(1, 0);
    p -= P(0, 1);
    EXPECT_EQ(p.x, -32768);
    EXPECT_EQ(p.y, 32767);

    P q(1, 2);
    // A point takes only the left and top insets; 30 and 40 have no effect.
    q += mInset<short>(10, 20, 30, 40);
    EXPECT_EQ(q, P(11, 22));

    mSize<short> sz(100, 50);
    // A size grows by the sum of opposite sides: 1 + 3 across and 2 + 4 down.
    sz += mInset<short>(1, 2, 3, 4);
    EXPECT_EQ(sz, (mSize<short>(104, 56)));
    sz -= mInset<short>(1, 2, 3, 4);
    EXPECT_EQ(sz, (mSize<short>(100, 50)));

    mInset<short> in(1, 2, 3, 4);
    in += mInset<short>(10, 20, 30, 40);
    EXPECT_EQ(in.left + in.top + in.right + in.bottom, 110);

    // These fractions are exact in binary, so comparing without a tolerance is sound.
    mPoint<double> d(1.5, 2.0);
    d += mPoint<double>(0.5, 0.5);
    EXPECT_FALSE(d != mPoint<double>(2.0, 2.5));
    mPoint<double> nan(std::nan(""), 0.0);
    // NaN differs from itself, so the comparison has to go field by field; comparing the raw bytes
    // would report equality.
    EXPECT_TRUE(nan != nan);

    static_assert(sizeof(mPoint<int>) == 8);
}

} // namespace

} // namespace mGeometry_test_unit
