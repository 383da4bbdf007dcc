// The client's small geometry values and the translation of art positions
// between the three art sizes and the display sizes. Art letters: '6'
// (640x480 art), '8' (800x600), '1' (1024x768); a letter of 0 means the
// current one. Every coordinate is 16-bit and wraps.
#pragma once

#include <cstdint>

#include <mGeometry.h>

namespace slotsClientNS {

template <class T>
struct mpoint {
    T x = 0;
    T y = 0;
    constexpr mpoint() = default;
    constexpr mpoint(T px, T py) : x(px), y(py) {}
    mpoint(Qor::mPoint<T> const& p) : x(p.x), y(p.y) {}
    mpoint& operator=(Qor::mPoint<T> const& p)
    {
        x = p.x;
        y = p.y;
        return *this;
    }
    mpoint& operator+=(Qor::mPoint<T> const& p)
    {
        x = T(x + p.x);
        y = T(y + p.y);
        return *this;
    }
    mpoint operator+(Qor::mPoint<T> const& p) const { return mpoint(T(x + p.x), T(y + p.y)); }
    bool operator!=(mpoint const& o) const { return x != o.x || y != o.y; }
    bool operator==(mpoint const& o) const { return x == o.x && y == o.y; }
    Qor::mPoint<T> qor() const { return Qor::mPoint<T>(x, y); }
};

// left, top, right, bottom (the framework's rectangle is x, y, width, height).
template <class T>
struct mrect {
    T left = 0, top = 0, right = 0, bottom = 0;
    constexpr mrect() = default;
    constexpr mrect(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
    mrect(Qor::mRect<T> const& r) : left(r.x), top(r.y), right(T(r.x + r.width)), bottom(T(r.y + r.height)) {}
    mrect& operator=(Qor::mRect<T> const& r) { return *this = mrect(r); }
    Qor::mRect<T> qor() const { return Qor::mRect<T>(left, top, T(right - left), T(bottom - top)); }
    bool operator==(mrect const& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

template <class T>
struct msize {
    T width = 0, height = 0;
    constexpr msize() = default;
    constexpr msize(T w, T h) : width(w), height(h) {}
    msize(Qor::mSize<T> const& s) : width(s.width), height(s.height) {}
};

// The slot of the three per-letter values: '1' the third, '8' the second,
// any other letter the first.
inline int artIndex(int art)
{
    return art == '1' ? 2 : art == '8' ? 1 : 0;
}

// The art size of a letter: '1' 1024x768, '8' 800x600, else 640x480.
Qor::mSize<short> artSize(int art);
// The pixel size of a display size code: 0 and 2 800x600, 4 1024x768,
// 8 1152x864, 16 1280x1024, 32 1600x1200, anything else 640x480.
Qor::mSize<short> rezSize(int rez);
// The current art letter as its whole word (0 when none is set).
int32_t currentArtWord();
// The letter a 0 argument stands for.
inline int resolveArt(int art)
{
    return art ? art : currentArtWord();
}

// Moves a point of art of a letter (0: current) onto a display size:
// centred, halves truncated toward zero.
void TranslatePosition(mpoint<short>& p, char art, int rez);
// The reverse for the current letter on an 800x600 display.
void UnTranslatePosition(mpoint<short>& p);

} // namespace slotsClientNS
