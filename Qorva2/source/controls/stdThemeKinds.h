// How the standard themes reach a control kind's layout, hit test and
// drawing: a table indexed by kind, kinds past it taking a fallback.
#pragma once

#include <cstddef>

#include "mDialog2.h"
#include "mStdTheme.h"

namespace Qor::stdkinds {

struct kindOps {
    void (mStdTheme::*layout)(mCtl*);
    int (mStdTheme::*htest)(mCtl*, mPoint<short> const&);
    mStdTheme::renderFn render;
};

struct kindTable {
    kindOps const* rows;
    std::size_t count;
    kindOps fallback;

    kindOps const& of(mCtl* ctl) const
    {
        auto k = static_cast<std::size_t>(ctl->getKind());
        return k < count ? rows[k] : fallback;
    }
    // A control that draws itself is left to do so.
    void render(mStdTheme* t, mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) const
    {
        if (ctl->render(b, o, c))
            return;
        (t->*of(ctl).render)(ctl, b, o, c);
    }
    void layout(mStdTheme* t, mCtl* ctl) const { (t->*of(ctl).layout)(ctl); }
    int hitTest(mStdTheme* t, mCtl* ctl, mPoint<short> const& p) const { return (t->*of(ctl).htest)(ctl, p); }
};

// What a dialog's hit test measures against: a framed dialog's whole frame
// layer (the title and borders lie outside its content), else its bounds.
inline mRect<short> dialogOuter(mCtl* dlg)
{
    auto* framed = dynamic_cast<mDialog2*>(dlg);
    return framed ? framed->getFrameBounds(false) : dlg->getBounds();
}

} // namespace Qor::stdkinds
