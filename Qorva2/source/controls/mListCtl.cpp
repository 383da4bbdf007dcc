// The list box: construction with an image, a colour or a theme, and its
// vertical scroll bar.
#include "mApp.h"
#include "mList.h"

namespace Qor {

// --- list box --------------------------------------------------------------------------------

mListCtl::mListCtl(ctlType k, std::uint32_t ctlId, mCompLayer* par, short prio,
                   mRect<short> const& r, std::uint32_t attr, mTheme* th, mColorSpec c, mFont* f)
    : mList(k, 0, ctlId, par, prio, r, attr | caLayoutSuspended, th, c, f)
{
    thingType = 30;
}

mListCtl::mListCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                   std::uint32_t attr, mBitmap& img)
    : mListCtl(ctList, ctlId, par, prio, r, attr, stdImgTheme, mColorSpec(), nullptr)
{
    img.addRef();
    ownImage = &img;
    setImage(&img);
    if (!(attr & caLayoutSuspended)) {
        attrib &= ~static_cast<std::uint32_t>(caLayoutSuspended);
        layoutNow();
    }
}

mListCtl::mListCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                   std::uint32_t attr, mColorSpec c, mFont* f)
    : mListCtl(ctList, ctlId, par, prio, r, attr, stdTheme, c, f)
{
    if (!(attr & caLayoutSuspended)) {
        attrib &= ~static_cast<std::uint32_t>(caLayoutSuspended);
        layoutNow();
    }
}

mListCtl::mListCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                   std::uint32_t attr, mTheme* th)
    : mListCtl(ctList, ctlId, par, prio, r, attr, th, mColorSpec(), nullptr)
{
    if (par && (par->getType() == ltControl || par->getType() == ltDialog))
        if (auto* c = dynamic_cast<mCtl*>(par)) {
            colour = c->getColor();
            setBgColor(colour);
            mFont* pf = c->getFont() ? c->getFont() : (mApp::app ? mApp::app->getDefaultFont() : nullptr);
            if (pf != font) {
                if (pf)
                    pf->addRef();
                if (font)
                    font->release();
                font = pf;
            }
        }
    if (!(attr & caLayoutSuspended)) {
        attrib &= ~static_cast<std::uint32_t>(caLayoutSuspended);
        layoutNow();
    }
}

mListCtl::~mListCtl()
{
    if (ownImage)
        ownImage->release();
}

bool mListCtl::renderItem(mBitmap&, mRect<short>&, mLItem*, bool)
{
    return false;
}

void mListCtl::layoutParts()
{
    layoutScrollBar();
}

void mListCtl::layoutScrollBar()
{
    calcVisItems();
    int v = fullyVisibleRows();
    if (getCount() - v < 1)
        hideScrollBar();
    else
        showScrollBar(v);
    setDirty();
}

} // namespace Qor
