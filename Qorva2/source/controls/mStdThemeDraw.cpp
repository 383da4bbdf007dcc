// The standard theme's drawing of dialogs, buttons, groups, static texts
// and numeric edits: shades of the control's own colour.
#include <cstring>

#include "drawScopes.h"
#include "mCtl.h"
#include "mError.h"
#include "mFont.h"
#include "mLnStyle.h"
#include "mStdTheme.h"

namespace Qor {

namespace {

using ctldraw::fontScope;

// Leaves the bitmap's text colours and pen position changed. The font must be set beforehand,
// which the callers do with fontScope.
void penText(mBitmap& b, mPoint<short> at, char const* text, mColorSpec colour, mColorSpec back, std::uint32_t flags)
{
    b.setTextColor(colour);
    b.setBackColor(back);
    b.setPenPos(at);
    b.textOut(text, flags);
}

} // namespace

void mStdTheme::renderDlg(mCtl* dlg, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    mRect<short> r = rectOn(dlg, o);
    mColorSpec c = dlg->getColor();
    b.frame3D(r, c, mBitmap::etched, c);
    if (dlg->getAttrib() & 0x4)
        return;
    mFont* f = fontOf(dlg);
    // Same height as the top inset set by layoutDlg. The 8 extra pixels split evenly: a font 12
    // high gives a strip of 20, with the text 4 from its top and 4 from its bottom.
    mRect<short> title(r.x, r.y, r.width, static_cast<short>((f ? f->getHeight() : 0) + 8));
    mColorSpec tc = dlg->isSelected() ? c.percent(-10) : c.percent(-50);
    b.frame3D(title, c, mBitmap::sunken, tc);
    char const* t = dlg->getText();
    if (t && *t) {
        fontScope fs(b, f);
        // Keeps the title readable on either shade: a strip with a grey value of 128 or more gets
        // 0xFF000000, a darker one 0xFFFFFFFF.
        mColorSpec ink = tc.grayScale() >= 128 ? mColorSpec(0xFF000000u) : mColorSpec(0xFFFFFFFFu);
        penText(b, mPoint<short>(static_cast<short>(title.x + 15), static_cast<short>(title.y + 4)), t, ink,
                mColorSpec(), 0);
    }
}

void mStdTheme::renderPushButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    if (!ctl->isVisible())
        return;
    mRect<short> r = rectOn(ctl, o);
    mColorSpec c = ctl->getColor();
    b.frame3D(r, c, ctl->isSelected() ? mBitmap::sunken : mBitmap::raised, c);
    char const* t = ctl->getText();
    if (t && *t) {
        fontScope fs(b, fontOf(ctl));
        centredText(b, r, t, c.percent(-70));
    }
    // The wash goes over frame and text, so it comes last. A disabled button gets no focus mark
    // even when its focus bit is set.
    if (!ctl->isEnabled()) {
        wash(b, r);
    } else if (ctl->getAttrib() & mCtl::caFocused) {
        mRect<short> in = r;
        in -= ctl->getInsets();
        focusMark(b, in, c);
    }
}

namespace {

// Drawing needs a layout first: without a record of the right type this throws. The callers test
// visibility before, so a hidden control may lack one.
tdat2State* boxRecord(mCtl* ctl)
{
    mThemeData* d = ctl->getThemeData();
    auto* t = d && d->hasTag("STHM") ? dynamic_cast<tdat2State*>(d) : nullptr;
    if (!t)
        throw QorvaError("Theme data error!", 0, "mStdTheme", __LINE__, false);
    return t;
}

mRect<short> moved(mRect<short> r, mPoint<short> const& o)
{
    r.x = static_cast<short>(r.x + o.x);
    r.y = static_cast<short>(r.y + o.y);
    return r;
}

// Callers wash the box of a disabled control before this call, so the text is not covered; it
// shows the state by its shade instead.
void boxTextAndFocus(mCtl* ctl, mBitmap& b, tdat2State* d, mPoint<short> const& o)
{
    mColorSpec c = ctl->getColor();
    char const* t = ctl->getText();
    if (t && *t) {
        fontScope fs(b, mStdTheme::fontOf(ctl));
        mRect<short> tr = moved(d->text, o);
        penText(b, tr.origin(), t, ctl->isEnabled() ? c.percent(-70) : c.percent(-40), mColorSpec(),
                mBitmap::textTilde);
    }
    if (ctl->isEnabled() && (ctl->getAttrib() & mCtl::caFocused))
        mStdTheme::focusMark(b, moved(d->hit, o), c);
}

} // namespace

void mStdTheme::render2StateButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    if (!ctl->isVisible())
        return;
    tdat2State* d = boxRecord(ctl);
    mColorSpec c = ctl->getColor();
    mRect<short> box = moved(d->box, o);
    if (ctl->isSelected())
        b.frame3D(box, c, mBitmap::sunken, c.percent(30));
    else
        b.frame3D(box, c, mBitmap::raised, c);
    if (!ctl->isEnabled())
        wash(b, box);
    boxTextAndFocus(ctl, b, d, o);
}

void mStdTheme::renderRadioButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    if (!ctl->isVisible())
        return;
    tdat2State* d = boxRecord(ctl);
    mColorSpec c = ctl->getColor();
    mRect<short> box = moved(d->box, o);
    mColorSpec fillc = ctl->isSelected() ? c.percent(-40) : c.percent(70);
    mLnStyle* s = mLnStyle::create(mLnStyle::solid, 1, c.percent(-70), mLnStyle::copyMode);
    b.pushLnStyle(s);
    s->release();
    // The disc is filled one pixel right and down. The ring that follows has no fill, so the disc
    // stays visible under it; in the other order the disc would cover part of the ring.
    b.ellipse(moved(box, mPoint<short>(1, 1)), &fillc);
    b.popLnStyle();
    s = mLnStyle::create(mLnStyle::solid, 1, c.percent(30), mLnStyle::copyMode);
    b.pushLnStyle(s);
    s->release();
    b.ellipse(box, nullptr);
    b.popLnStyle();
    if (!ctl->isEnabled())
        wash(b, box);
    boxTextAndFocus(ctl, b, d, o);
}

void mStdTheme::renderGroup(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    // Without bit 0x1 neither frame nor caption is drawn.
    if (!ctl->isVisible() || !(ctl->getAttrib() & 0x1))
        return;
    mRect<short> r = rectOn(ctl, o);
    mFont* f = fontOf(ctl);
    // The frame's top line runs through the middle of the caption. At y 50, height 100 and a font
    // 14 high, the frame starts at 57 with height 93, so its bottom stays at 150.
    int half = f ? f->getHeight() / 2 : 0;
    mRect<short> frame = r;
    frame.y = static_cast<short>(frame.y + half);
    frame.height = static_cast<short>(frame.height - half);
    mColorSpec c = ctl->getColor();
    mColorSpec line = ctl->isEnabled() ? c.percent(-70) : c.percent(-35);
    outline(b, frame, line);
    char const* t = ctl->getText();
    if (t && *t) {
        fontScope fs(b, f);
        // The control's colour as background blots out the frame line behind the caption, so the
        // frame has to be drawn first.
        penText(b, mPoint<short>(static_cast<short>(r.x + 12), r.y), t, line, c, mBitmap::textTilde);
    }
}

void mStdTheme::renderStatic(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    if (!ctl->isVisible())
        return;
    std::uint32_t a = ctl->getAttrib();
    // Bit 0x1 wins when 0x1 and 0x2 are both set.
    mBitmap::TJustify j = (a & 0x1) ? mBitmap::tjRight : (a & 0x2) ? mBitmap::tjCentre : mBitmap::tjLeft;
    mRect<short> r = rectOn(ctl, o);
    mFont* f = fontOf(ctl);
    if ((a & 0x10) && f) {
        // The margin is a quarter of an M on each side, at least one pixel: an M 10 wide gives 2
        // and takes 4 off the width, one 3 wide gives 1.
        int m = f->getWidth("M", 1, 0) / 4;
        if (m == 0)
            m = 1;
        r.x = static_cast<short>(r.x + m);
        r.width = static_cast<short>(r.width - 2 * m);
    }
    mColorSpec c = ctl->getColor();
    fontScope fs(b, f);
    // Bit 0x8 draws in the control's colour itself, so the text looks the same enabled or
    // disabled, and bit 0x4, the coloured background, has no effect.
    if (a & 0x8) {
        b.setTextColor(c);
        b.setBackColor(mColorSpec());
    } else {
        b.setTextColor(ctl->isEnabled() ? c.percent(-60) : c.percent(-30));
        b.setBackColor((a & 0x4) ? c : mColorSpec());
    }
    b.textOut(ctl->getText(), r, j, false, mBitmap::textTilde);
}

void mStdTheme::renderNumEdit(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    b.frame3D(rectOn(ctl, o), ctl->getColor(), mBitmap::ridged, mColorSpec());
}

} // namespace Qor
