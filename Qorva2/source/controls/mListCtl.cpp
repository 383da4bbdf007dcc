// The list box: construction with an image, a colour or a theme (the end of
// construction shared with the popup menu), and its vertical scroll bar.
#include "mApp.h"
#include "mList.h"

namespace Qor {

// --- shared by the list kinds ------------------------------------------------------------------

void mList::resumeLayout(std::uint32_t attr)
{
    // attr is the caller's own value, without the caLayoutSuspended that the delegating
    // constructor adds. A caller that asked for suspension itself keeps it, and no layout runs
    // here.
    if (!(attr & caLayoutSuspended)) {
        attrib &= ~static_cast<std::uint32_t>(caLayoutSuspended);
        layoutNow();
    }
}

void mList::takeParentLook(mCompLayer* par)
{
    if (!par || (par->getType() != ltControl && par->getType() != ltDialog))
        return;
    auto* c = dynamic_cast<mCtl*>(par);
    if (!c)
        return;
    colour = c->getColor();
    setBgColor(colour);
    // The parent's font wins, then the application's default; with neither, pf is null and the
    // list ends up without a font.
    mFont* pf = c->getFont() ? c->getFont() : (mApp::app ? mApp::app->getDefaultFont() : nullptr);
    if (pf != font) {
        // The new font gains its reference before the old one loses its own, and an unchanged
        // pointer skips both steps.
        if (pf)
            pf->addRef();
        if (font)
            font->release();
        font = pf;
    }
}

// --- list box --------------------------------------------------------------------------------

mListCtl::mListCtl(ctlType k, std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                   std::uint32_t attr, mTheme* th, mColorSpec c, mFont* f)
    : mList(k, 0, ctlId, par, prio, r, attr | caLayoutSuspended, th, c, f)
{
    thingType = 30;
}

mListCtl::mListCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                   mBitmap& img)
    : mListCtl(ctList, ctlId, par, prio, r, attr, stdImgTheme, mColorSpec(), nullptr)
{
    // This reference belongs to ownImage and is given back in the destructor.
    img.addRef();
    ownImage = &img;
    setImage(&img);
    resumeLayout(attr);
}

mListCtl::mListCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                   mColorSpec c, mFont* f)
    : mListCtl(ctList, ctlId, par, prio, r, attr, stdTheme, c, f)
{
    resumeLayout(attr);
}

mListCtl::mListCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                   mTheme* th)
    : mListCtl(ctList, ctlId, par, prio, r, attr, th, mColorSpec(), nullptr)
{
    // The look is taken while layout is still suspended, so the first layout already works with
    // the parent's colour and font.
    takeParentLook(par);
    resumeLayout(attr);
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
    // With 10 rows of which 10 fit, the difference is 0 and the bar goes; an 11th row makes it 1
    // and the bar appears.
    if (getCount() - v < 1)
        hideScrollBar();
    else
        showScrollBar(v);
    setDirty();
}

} // namespace Qor
