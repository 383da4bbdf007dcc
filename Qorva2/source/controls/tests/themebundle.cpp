// A theme plug-in for the theme tests. The data text chooses what its
// "createTheme" does: "decline" gives null, "throw" throws, anything else
// makes a theme that draws nothing.
#include <stdexcept>
#include <string>

#include "mTheme.h"

namespace {
struct blankTheme : Qor::mTheme {
    void render(Qor::mCtl*, Qor::mBitmap&, Qor::mPoint<short> const&, Qor::mRect<short> const&) override {}
    void internalCalcLayout(Qor::mCtl*) override {}
    int internalHitTest(Qor::mCtl*, Qor::mPoint<short> const&) override { return 0; }
    void renderListItem(Qor::mListCtl*, Qor::mBitmap&, Qor::mRect<short>&, Qor::mLItem*, bool) override {}
    void renderPopupItem(Qor::mPopup*, Qor::mBitmap&, Qor::mRect<short>&, Qor::mLItem*, bool) override {}
    short calcListItemHeight(Qor::mList*, Qor::mLItem*) override { return 0; }
};
} // namespace

extern "C" __attribute__((visibility("default"))) Qor::mTheme* createTheme(char const* data)
{
    std::string what = data ? data : "";
    if (what == "decline")
        return nullptr;
    if (what == "throw")
        throw std::runtime_error("theme plug-in refused its data");
    return new blankTheme;
}
