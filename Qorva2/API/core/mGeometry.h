// Plain geometry values: points, sizes, insets and rectangles.
//
// Arithmetic on 16-bit fields wraps at 16 bits (the low 16 bits, read as
// signed); nothing clamps. A rectangle covers x .. x + width - 1 and
// y .. y + height - 1 and is empty when its width or height is not positive;
// an empty rectangle keeps its origin.
#pragma once

#include <cstdint>

namespace Qor {

template <class T>
struct mInset {
    T left = 0;
    T top = 0;
    T right = 0;
    T bottom = 0;

    constexpr mInset() = default;
    constexpr mInset(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}

    mInset& operator+=(const mInset& o)
    {
        left = static_cast<T>(left + o.left);
        top = static_cast<T>(top + o.top);
        right = static_cast<T>(right + o.right);
        bottom = static_cast<T>(bottom + o.bottom);
        return *this;
    }
};

template <class T>
struct mPoint {
    T x = 0;
    T y = 0;

    constexpr mPoint() = default;
    constexpr mPoint(T px, T py) : x(px), y(py) {}

    mPoint& operator+=(const mPoint& o)
    {
        x = static_cast<T>(x + o.x);
        y = static_cast<T>(y + o.y);
        return *this;
    }
    mPoint& operator-=(const mPoint& o)
    {
        x = static_cast<T>(x - o.x);
        y = static_cast<T>(y - o.y);
        return *this;
    }
    // Moves the point inward by the inset's left and top.
    mPoint& operator+=(const mInset<T>& in)
    {
        x = static_cast<T>(x + in.left);
        y = static_cast<T>(y + in.top);
        return *this;
    }

    // Field by field; for double coordinates a NaN makes a point unequal to
    // itself.
    friend bool operator==(const mPoint& a, const mPoint& b) { return a.x == b.x && a.y == b.y; }
    friend bool operator!=(const mPoint& a, const mPoint& b) { return !(a.x == b.x && a.y == b.y); }
};

template <class T>
struct mSize {
    T width = 0;
    T height = 0;

    constexpr mSize() = default;
    constexpr mSize(T w, T h) : width(w), height(h) {}

    mSize& operator+=(const mInset<T>& in)
    {
        width = static_cast<T>(width + in.left + in.right);
        height = static_cast<T>(height + in.top + in.bottom);
        return *this;
    }
    mSize& operator-=(const mInset<T>& in)
    {
        width = static_cast<T>(width - (in.left + in.right));
        height = static_cast<T>(height - (in.top + in.bottom));
        return *this;
    }

    friend bool operator==(const mSize& a, const mSize& b) { return a.width == b.width && a.height == b.height; }
    friend bool operator!=(const mSize& a, const mSize& b) { return !(a == b); }
};

// Origin (x, y: the left and top edge) followed by the size.
template <class T>
struct mRect : mPoint<T>, mSize<T> {
    using mPoint<T>::x;
    using mPoint<T>::y;
    using mSize<T>::width;
    using mSize<T>::height;

    constexpr mRect() = default;
    constexpr mRect(T px, T py, T w, T h) : mPoint<T>(px, py), mSize<T>(w, h) {}
    constexpr mRect(const mPoint<T>& origin, const mSize<T>& size) : mPoint<T>(origin), mSize<T>(size) {}
    constexpr mRect(const mSize<T>& size) : mPoint<T>(), mSize<T>(size) {}

    mPoint<T>& origin() { return *this; }
    const mPoint<T>& origin() const { return *this; }
    mSize<T>& size() { return *this; }
    const mSize<T>& size() const { return *this; }

    T right() const { return static_cast<T>(x + width); }
    T bottom() const { return static_cast<T>(y + height); }
    void setRight(T r) { width = static_cast<T>(r - x); }
    void setBottom(T b) { height = static_cast<T>(b - y); }

    bool isEmpty() const { return width <= 0 || height <= 0; }
    void setEmpty()
    {
        width = 0;
        height = 0;
    }

    // The sums are taken at full integer width: a rectangle whose right edge
    // wraps past the 16-bit range still holds the points below that edge.
    bool hasPoint(const mPoint<T>& p) const
    {
        using W = decltype(T() + int());
        return p.x >= x && p.y >= y && p.x < static_cast<W>(x) + width && p.y < static_cast<W>(y) + height;
    }

    // Intersection. Without overlap the size becomes 0 by 0 and this
    // rectangle keeps its own origin.
    mRect& operator&=(const mRect& o)
    {
        T l = x > o.x ? x : o.x;
        T r1 = right(), r2 = o.right();
        T r = r1 < r2 ? r1 : r2;
        T t = y > o.y ? y : o.y;
        T b1 = bottom(), b2 = o.bottom();
        T b = b1 < b2 ? b1 : b2;
        if (l < r && t < b) {
            x = l;
            width = static_cast<T>(r - l);
            y = t;
            height = static_cast<T>(b - t);
        } else {
            setEmpty();
        }
        return *this;
    }

    // Union. An empty operand contributes nothing.
    mRect& operator|=(const mRect& o)
    {
        if (o.isEmpty())
            return *this;
        if (isEmpty()) {
            *this = o;
            return *this;
        }
        T r1 = right(), r2 = o.right();
        T b1 = bottom(), b2 = o.bottom();
        x = x < o.x ? x : o.x;
        width = static_cast<T>((r1 > r2 ? r1 : r2) - x);
        y = y < o.y ? y : o.y;
        height = static_cast<T>((b1 > b2 ? b1 : b2) - y);
        return *this;
    }

    // Insets the rectangle: the origin moves by left and top, the size shrinks
    // by left + right and top + bottom.
    mRect& operator-=(const mInset<T>& in)
    {
        mPoint<T>::operator+=(in);
        mSize<T>::operator-=(in);
        return *this;
    }

    friend bool operator==(const mRect& a, const mRect& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
    friend bool operator!=(const mRect& a, const mRect& b) { return !(a == b); }
};

} // namespace Qor
