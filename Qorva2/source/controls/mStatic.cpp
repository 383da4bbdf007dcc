#include "mStatic.h"

#include "mDialog.h"
#include "mError.h"

namespace Qor {

mStaticCtl::mStaticCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                       std::uint32_t attr, mBitmap& img)
    : mCtl(ctStatic, 0, ctlId, par, prio, r, "", attr, stdImgTheme, &img, mColorSpec(), nullptr)
{
    thingType = 35;
    internalCalcLayout();
}

mStaticCtl::mStaticCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                       char const* t, std::uint32_t attr, mColorSpec c, mFont* f)
    : mCtl(ctStatic, 0, ctlId, par, prio, r, t, attr, stdTheme, nullptr, c, f)
{
    thingType = 35;
    internalCalcLayout();
}

mStaticCtl::mStaticCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                       char const* t, std::uint32_t attr, mTheme* th)
    : mCtl(ctStatic, 0, ctlId, par, prio, r, t, attr, th, nullptr, mColorSpec(), nullptr)
{
    thingType = 35;
    internalCalcLayout();
}

bool mStaticCtl::handleMouse(mMouseEvent const&)
{
    return false;
}

mUserCtl::mUserCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r,
                   char const* t, std::uint32_t attr, mColorSpec c, mFont* f)
    : mCtl(ctUser, 0, ctlId, par, prio, r, t, attr, stdTheme, nullptr, c, f)
{
    thingType = 38;
}

bool mDummyUserCtl::render(mBitmap&, mPoint<short> const&, mRect<short> const&)
{
    return true;
}

void mCtl::plugIn(mDialog* dlg)
{
    mCtl* holder = dlg ? dlg->getCtl(id) : nullptr;
    if (!holder || holder == this)
        throw QorvaError("Attempt to plug in non-existent control", 0, "mDialog", __LINE__, true);
    mCompLayer* place = holder->getParent();
    setBounds(holder->getBounds());
    setPriority(holder->getPriority());
    setParent(place);
    delete holder;
}

} // namespace Qor
