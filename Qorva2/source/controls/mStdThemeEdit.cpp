// The standard theme hands the edit family (edit fields, display texts,
// rich edits, chat views) to its edit part.
#include "mCtl.h"
#include "mStdTheme.h"

namespace Qor {

void mStdTheme::layoutEdit(mCtl* ctl)
{
    if (isEditKind(ctl))
        mStdEditTheme::layoutEdit(static_cast<mEnhEditCtl*>(ctl));
    else
        layoutDefault(ctl);
}

void mStdTheme::renderEdit(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c)
{
    if (isEditKind(ctl))
        mStdEditTheme::renderEdit(static_cast<mEnhEditCtl*>(ctl), b, o, c);
}

void mStdTheme::renderEditText(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c)
{
    if (!isEditKind(ctl))
        return;
    mRect<short> text = rectOn(ctl, o);
    text -= ctl->getInsets();
    mRect<short> shown = text;
    shown &= c;
    if (shown.isEmpty())
        return;
    b.pushClip(shown);
    renderTDisplayText(static_cast<mEnhEditCtl*>(ctl), b, text);
    b.popClip();
}

} // namespace Qor
