// How the composite theme finds a control's record: one of its own archive
// and family is kept, anything else is replaced (layouts) or ignored
// (hit tests and drawing); and the small helpers its drawing shares.
#pragma once

#include "mCompTheme.h"
#include "mCtl.h"
#include "mFont.h"

namespace Qor {

template <class T>
T* mCompTheme::recordOf(mCtl* ctl) const
{
    auto* r = dynamic_cast<T*>(ctl->getThemeData());
    if (!r || r->archive != archive || !r->iscompThemeData())
        return nullptr;
    return r;
}

template <class T>
T* mCompTheme::acquire(mCtl* ctl)
{
    if (T* r = recordOf<T>(ctl))
        return r;
    T* r = new T(archive);
    ctl->setThemeData(r);
    return r;
}

// Sets a flag while a layout calls back into its control.
struct compGuard {
    explicit compGuard(bool& f) : flag(f) { flag = true; }
    ~compGuard() { flag = false; }
    compGuard(compGuard const&) = delete;
    compGuard& operator=(compGuard const&) = delete;
    bool& flag;
};

namespace comptheme {

inline short s16(int v)
{
    return static_cast<short>(v);
}

// Pushes a font the archive gave (one reference) for one drawing step.
struct fontScope {
    fontScope(mBitmap& b, mFont* f) : bm(b), font(f) { bm.pushFont(f); }
    ~fontScope()
    {
        bm.popFont();
        if (font)
            font->release();
    }
    fontScope(fontScope const&) = delete;
    fontScope& operator=(fontScope const&) = delete;
    mBitmap& bm;
    mFont* font;
};

// Copies the whole source with its alpha to `at`.
inline void copyAt(mBitmap& target, mBitmap const& src, mPoint<short> const& at)
{
    target.copyFrom(src, mPoint<short>(), at, src.getSize());
}

inline mPoint<short> plus(mPoint<short> a, mPoint<short> const& b)
{
    return mPoint<short>(s16(a.x + b.x), s16(a.y + b.y));
}

} // namespace comptheme

} // namespace Qor
