// How the composite theme finds a control's record: one of its own archive
// and family is kept, anything else is replaced (layouts) or ignored
// (hit tests and drawing).
#pragma once

#include "mCompTheme.h"
#include "mCtl.h"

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

inline void releaseSlot(mBitmap*& image)
{
    if (image)
        image->release();
    image = nullptr;
}

} // namespace Qor
