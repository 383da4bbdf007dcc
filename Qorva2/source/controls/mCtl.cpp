/*
 * Gives controls their shared state and behaviour: text, colour, theme, font and image, plus
 * enabling, selection, layout, focus and drawing. Setters such as setText and setFont only set
 * caLayoutNeeded and mark the control dirty; internalUpdate then runs the pending layout before it
 * draws the control and its children. Theme, font and image are reference counted, while theme
 * data is owned. Focus is recorded by the container, whose passFocus moves it from one child to
 * another.
 */
#include "mCtl.h"

#include "mApp.h"
#include "mDialog.h"
#include "mDisplay.h"

namespace Qor {

// The standard themes arrive with their own classes; until a program has
// them, controls built for them draw themselves.
mTheme* mCtl::stdTheme = nullptr;
mTheme* mCtl::stdImgTheme = nullptr;

// Layout is suspended throughout construction and released at the end, unless the caller asked for
// it to stay suspended.
mCtl::mCtl(ctlType k, unsigned char st, std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& bounds,
           char const* t, std::uint32_t attr, mTheme* th, mBitmap* img, mColorSpec c, mFont* f)
    : mCompLayer(ctlId, bounds),
      kind(k),
      theme(th),
      colour(c),
      image(img),
      font(f),
      text(t ? t : ""),
      state(st),
      attrib(attr | caLayoutSuspended)
{
    thingType = 21;
    mLayer::setPriority(prio);
    // The parent is attached before the defaults are sought, because getDlg climbs the parent
    // chain.
    if (par)
        setParent(par);
    mDialog* dlg = getDlg();
    if (dlg && dlg != static_cast<mLayer*>(this)) {
        if (!font)
            font = dlg->getFont() ? dlg->getFont() : (mApp::app ? mApp::app->getDefaultFont() : nullptr);
        if (colour.alpha() == 0)
            colour = dlg->getColor();
    } else if (colour.alpha() == 0) {
        colour = mColorSpec(0xFF000000u);
    }
    // Counted only now, so that a font inherited from the dialog gets its reference too; the
    // destructor releases it either way.
    if (font)
        font->addRef();
    if (image)
        image->addRef();
    if (theme)
        theme->addRef();
    if (kind != ctDialog)
        setVisible(true);
    setBgColor(colour);
    if (!(attr & caLayoutSuspended))
        attrib &= ~static_cast<std::uint32_t>(caLayoutSuspended);
}

// Climbs through all ancestors, not just the parent, as the dialog may remember a control nested
// several levels down.
mCtl::~mCtl()
{
    // A container must never keep pointing at a control that is gone.
    for (mCompLayer* a = parent; a; a = a->getParent())
        if (auto* c = dynamic_cast<mCtl*>(a)) {
            if (c->focusChild == this)
                c->focusChild = nullptr;
            if (auto* dlg = dynamic_cast<mDialog*>(c))
                dlg->forgetControl(this);
        }
    delete themeData;
    if (theme)
        theme->release();
    if (font)
        font->release();
    if (image)
        image->release();
}

mDialog* mCtl::getDlg()
{
    for (mLayer* l = this; l; l = l->getParent()) {
        if (l->getType() == ltDialog)
            return dynamic_cast<mDialog*>(l);
        // The l != this check stops a control from asking itself without end.
        if (l != this && l->getType() == ltControl)
            if (auto* c = dynamic_cast<mCtl*>(l))
                return c->getDlg();
    }
    return nullptr;
}

void mCtl::setEnabled(bool enable)
{
    if (enable == isEnabled())
        return;
    if (enable) {
        state &= static_cast<std::uint8_t>(~stDisabled);
    } else {
        state |= stDisabled;
        // A disabled control gives up the mouse and the keyboard, so input does not keep flowing
        // to it.
        if (mDisplay* d = mApp::display) {
            if (d->getCapture() == this)
                d->releaseMouse();
            if (d->getKbdFocus() == this)
                d->releaseKbd();
        }
    }
    setDirty();
}

void mCtl::setSelected(bool select)
{
    if (select == isSelected())
        return;
    if (select)
        state |= stSelected;
    else
        state &= static_cast<std::uint8_t>(~stSelected);
    setDirty();
}

void mCtl::setTheme(mTheme* t)
{
    if (t == theme)
        return;
    if (theme)
        theme->release();
    theme = t;
    if (theme)
        theme->addRef();
    internalCalcLayout();
    setDirty();
}

char const* mCtl::getText()
{
    return text.c_str();
}

void mCtl::setText(char const* t)
{
    text = t ? t : "";
    needLayout();
}

void mCtl::setColor(mColorSpec c)
{
    colour = c;
    setDirty();
}

void mCtl::setFont(mFont* f)
{
    // The new font is counted before the old one is released, so setting the same font again
    // cannot drop its last reference.
    if (f)
        f->addRef();
    if (font)
        font->release();
    font = f;
    needLayout();
}

std::uint32_t mCtl::getAttrib()
{
    return attrib;
}

void mCtl::setAttrib(std::uint32_t bits)
{
    attrib |= bits;
    needLayout();
}

void mCtl::clearAttrib(std::uint32_t bits)
{
    attrib &= ~bits;
    needLayout();
}

bool mCtl::render(mBitmap&, mPoint<short> const&, mRect<short> const&)
{
    return false;
}

void mCtl::internalCalcLayout()
{
    // caLayoutNeeded is left as it is here, so a pending layout is still due once the suspension
    // is cleared.
    if (attrib & caLayoutSuspended)
        return;
    if (theme)
        theme->internalCalcLayout(this);
    else
        insets = mInset<short>();
    attrib &= ~static_cast<std::uint32_t>(caLayoutNeeded);
}

int mCtl::internalHitTest(mPoint<short> const& p)
{
    if (theme)
        return theme->internalHitTest(this, p);
    if (!visible || colour.alpha() == 0)
        return 0;
    return getBounds().hasPoint(p) ? 1 : 0;
}

void mCtl::internalSetFocus(bool f)
{
    if (f)
        attrib |= caFocused;
    else
        attrib &= ~static_cast<std::uint32_t>(caFocused);
    setDirty();
}

void mCtl::grabFocus()
{
    mCompLayer* par = getParent();
    // Inside a container the parent is told of the focus and the dialog takes the keyboard, which
    // it passes down in handleKbd. Only a control without such a parent takes the keyboard itself.
    if (par && (par->getType() == ltControl || par->getType() == ltDialog)) {
        if (auto* c = dynamic_cast<mCtl*>(par))
            c->setFocus(this);
        if (mDialog* dlg = getDlg())
            dlg->setSelected(true);
        return;
    }
    if (mDisplay* d = mApp::display; d && d->getKbdFocus() != this)
        d->setKbdFocus(this);
    internalSetFocus(true);
}

mCtl* mCtl::nextCtl()
{
    if (!parent)
        return nullptr;
    for (mLayer* l = next; l; l = l->getNext())
        if (l->getType() == ltControl)
            return dynamic_cast<mCtl*>(l);
    return nullptr;
}

mCtl* mCtl::prevCtl()
{
    if (!parent)
        return nullptr;
    for (mLayer* l = prev; l; l = l->getPrev())
        if (l->getType() == ltControl)
            return dynamic_cast<mCtl*>(l);
    return nullptr;
}

void mCtl::setFocus(mCtl*) {}

// focusChild is cleared before the old child is told, because its reaction may itself move the
// focus. If it does, that choice stands and the result is false.
bool mCtl::passFocus(mCtl* ctl)
{
    if (ctl == focusChild)
        return false;
    mCtl* old = focusChild;
    focusChild = nullptr;
    if (old) {
        old->internalSetFocus(false);
        if (focusChild)
            return false;
    }
    focusChild = ctl;
    if (ctl)
        ctl->internalSetFocus(true);
    return true;
}

mCtl* mCtl::nextFocusCtl(bool)
{
    return this;
}

void mCtl::setPosition(mPoint<short> p)
{
    mCompLayer::setPosition(p);
    needLayout();
}

void mCtl::setSize(mSize<short> s)
{
    mCompLayer::setSize(s);
    needLayout();
}

std::int32_t mCtl::getType() const
{
    return ltControl;
}

// Children are asked first; the control itself counts only if it is hit-testable, visible and
// internalHitTest gives non-zero.
mLayer* mCtl::findLayer(mPoint<short> const& p)
{
    mLayer* hit = mCompLayer::findLayer(p);
    if (hit && hit != this)
        return hit;
    if (!hitTestable || !visible)
        return nullptr;
    return internalHitTest(p) ? this : nullptr;
}

void mCtl::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area)
{
    mRect<short> r = drawnPart(area);
    if (r.isEmpty())
        return;
    // A layout put off by needLayout happens here, before the theme or the control draws with it.
    if (attrib & caLayoutNeeded)
        internalCalcLayout();
    target.pushClip(r);
    if (theme)
        theme->render(this, target, origin, r);
    else
        render(target, origin, r);
    internalUpdateChildren(target, origin, r);
    target.popClip();
}

void mCtl::setImage(mBitmap* img)
{
    if (img != image) {
        if (img)
            img->addRef();
        if (image)
            image->release();
        image = img;
        setDirty();
    }
    // Runs even for the same bitmap, and at once rather than at the next update.
    internalCalcLayout();
}

// Takes ownership: the previous data is deleted, unless the same pointer is passed again.
void mCtl::setThemeData(mThemeData* data)
{
    if (data != themeData)
        delete themeData;
    themeData = data;
}

// Bypasses setPosition and setSize, so storing bounds does not ask for another layout.
void mCtl::internalSetStoredBounds(mRect<short> const& r)
{
    position = r.origin();
    size = r.size();
    setDirty();
}

void mCtl::needLayout()
{
    attrib |= caLayoutNeeded;
    setDirty();
}

} // namespace Qor
