/*
 * Builds static and user controls and measures how tall a static's text is once wrapped. The
 * static constructors differ in theme, image, colour and font, and each ends by laying the control
 * out; the user control's does not. mCtl::plugIn puts a finished control into a dialog, taking
 * over the place of the one with the same id and deleting it.
 */
#include "mStatic.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "mApp.h"
#include "mBitmap.h"
#include "mCompTheme.h"
#include "mDialog.h"
#include "mError.h"
#include "mFont.h"

namespace Qor {

mStaticCtl::mStaticCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                       mBitmap& img)
    : mCtl(ctStatic, 0, ctlId, par, prio, r, "", attr, stdImgTheme, &img, mColorSpec(), nullptr)
{
    thingType = 35;
    internalCalcLayout();
}

mStaticCtl::mStaticCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                       std::uint32_t attr, mColorSpec c, mFont* f)
    : mCtl(ctStatic, 0, ctlId, par, prio, r, t, attr, stdTheme, nullptr, c, f)
{
    thingType = 35;
    internalCalcLayout();
}

mStaticCtl::mStaticCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                       std::uint32_t attr, mTheme* th)
    : mCtl(ctStatic, 0, ctlId, par, prio, r, t, attr, th, nullptr, mColorSpec(), nullptr)
{
    thingType = 35;
    internalCalcLayout();
}

bool mStaticCtl::handleMouse(mMouseEvent const&)
{
    return false;
}

short mStaticCtl::textHeight()
{
    // An archive theme draws statics in its own font; the standard theme in
    // the control's (or the application's).
    mFont* f = nullptr;
    // The release at the end drops one reference on either path. The fallback font is borrowed, so
    // it gains one here; the theme's getter must hand over one of its own.
    if (auto* comp = dynamic_cast<mCompTheme*>(theme))
        f = comp->getFontForCtlType(ctStatic);
    else if ((f = font ? font : mApp::app ? mApp::app->getDefaultFont() : nullptr))
        f->addRef();
    if (!f)
        return 0;
    int width = size.width;
    // A quarter of an M goes on each side, at least 1: an M 12 wide takes 6 off the line width.
    if ((attrib & 0x10) != 0)
        width -= 2 * std::max(1, f->getWidth("M", 1, 0) / 4);
    std::unique_ptr<std::vector<int>> lines(f->layoutText(getText(), std::max(width, 1), mBitmap::textTilde));
    int const h = int(lines ? lines->size() : 0) * f->getHeight();
    f->release();
    return static_cast<short>(std::min(h, 32767));
}

mUserCtl::mUserCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, char const* t,
                   std::uint32_t attr, mColorSpec c, mFont* f)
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
    // Without the second test a control already in the dialog would delete itself below.
    if (!holder || holder == this)
        throw QorvaError("Attempt to plug in non-existent control", 0, "mDialog", __LINE__, true);
    // The holder supplies parent, bounds and priority, so it is deleted last.
    mCompLayer* place = holder->getParent();
    setBounds(holder->getBounds());
    setPriority(holder->getPriority());
    setParent(place);
    delete holder;
}

} // namespace Qor
