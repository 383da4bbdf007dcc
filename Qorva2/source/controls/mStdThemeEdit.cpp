// The standard theme's edit family (edit fields, display texts, rich edits,
// chat views). Until the edit controls bring their layout and drawing, an
// edit is laid out like a default control and draws nothing of its own.
#include "mCtl.h"
#include "mStdTheme.h"

namespace Qor {

void mStdTheme::layoutEdit(mCtl* ctl)
{
    layoutDefault(ctl);
}

void mStdTheme::renderEdit(mCtl*, mBitmap&, mPoint<short> const&, mRect<short> const&) {}

void mStdTheme::renderEditText(mCtl*, mBitmap&, mPoint<short> const&, mRect<short> const&) {}

} // namespace Qor
