// The standard theme: the dispatch by control kind, the shared drawing
// helpers, and the layouts and hit tests of dialogs, buttons and the
// default kinds.
#include "mStdTheme.h"

#include <algorithm>

#include "mApp.h"
#include "mCtl.h"
#include "mFont.h"
#include "mLnStyle.h"
#include "stdThemeKinds.h"

namespace Qor {

bool mStdTheme::ignoreLayout = false;

namespace {

using stdkinds::kindOps;
using T = mStdTheme;
kindOps const defaultOps = {&T::layoutDefault, &T::htestDefault, &T::renderDefault};

// Indexed by control kind; kinds past the table take the default.
kindOps const kindTable[] = {
    {&T::layoutDlg, &T::htestDlg, &T::renderDlg},                            // 0 dialog
    {&T::layoutPushButton, &T::htestPushButton, &T::renderPushButton},       // 1
    {&T::layout2StateButton, &T::htest2StateButton, &T::render2StateButton}, // 2
    {&T::layoutGroup, &T::htestDefault, &T::renderGroup},                    // 3
    {&T::layoutRadioButton, &T::htestRadioButton, &T::renderRadioButton},    // 4
    {&T::layoutStatic, &T::htestDefault, &T::renderStatic},                  // 5
    {&T::layoutEdit, &T::htestDefault, &T::renderEdit},                      // 6
    {&T::layoutNumEdit, &T::htestDefault, &T::renderNumEdit},                // 7
    {&T::layoutList, &T::htestDefault, &T::renderList},                      // 8
    {&T::layoutPopupMenu, &T::htestDefault, &T::renderPopupMenu},            // 9
    {&T::layoutEdit, &T::htestDefault, &T::renderEdit},                      // 10
    {&T::layoutCombo, &T::htestCombo, &T::renderCombo},                      // 11
    {&T::layoutScroll, &T::htestScroll, &T::renderScroll},                   // 12
    {&T::layoutSlider, &T::htestSlider, &T::renderSlider},                   // 13
    {&T::layoutMiniScroll, &T::htestMiniScroll, &T::renderMiniScroll},       // 14
    defaultOps,                                                              // 15 user
    {&T::layoutEdit, &T::htestDefault, &T::renderEdit},                      // 16
    {&T::layoutList, &T::htestDefault, &T::renderList},                      // 17
    {&T::layoutPopupMenu, &T::htestDefault, &T::renderPopupMenu},            // 18
    {&T::layoutTabset, &T::htestTabset, &T::renderTabset},                   // 19
    {&T::layoutTabItem, &T::htestTabItem, &T::renderTabItem},                // 20
    {&T::layoutEdit, &T::htestDefault, &T::renderEdit},                      // 21 chat
};

// A row's place in the table is its kind number, so a new kind goes at the end; a row put in the
// middle would hand the later kinds to the wrong methods.
stdkinds::kindTable const kinds = {kindTable, std::size(kindTable), defaultOps};

// The built-in themes live for the whole process.
struct builtIns {
    // Runs while the namespace-scope object below is initialised. The order against static objects
    // of other source files is not fixed, so their initialisers must not count on either theme
    // pointer.
    builtIns()
    {
        mCtl::stdTheme = new mStdTheme;
        mCtl::stdImgTheme = new mStdImgTheme;
    }
} const installed;

} // namespace

mStdTheme::mStdTheme()
{
    thingType = 57;
}

void mStdTheme::render(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c)
{
    kinds.render(this, ctl, b, o, c);
}

void mStdTheme::internalCalcLayout(mCtl* ctl)
{
    kinds.layout(this, ctl);
}

int mStdTheme::internalHitTest(mCtl* ctl, mPoint<short> const& p)
{
    return kinds.hitTest(this, ctl, p);
}

void mStdTheme::layoutGroup(mCtl* ctl)
{
    layoutDefault(ctl);
}

void mStdTheme::layoutStatic(mCtl* ctl)
{
    layoutDefault(ctl);
}

// --- helpers ---------------------------------------------------------------------------------

mFont* mStdTheme::defaultFont()
{
    // Null while there is no application object, so code that measures text has to allow for a
    // missing font.
    return mApp::app ? mApp::app->getDefaultFont() : nullptr;
}

mFont* mStdTheme::fontOf(mCtl* ctl)
{
    return ctl->getFont() ? ctl->getFont() : defaultFont();
}

mRect<short> mStdTheme::rectOn(mCtl* ctl, mPoint<short> const& o)
{
    mRect<short> r = ctl->getBounds();
    r.x = static_cast<short>(r.x + o.x);
    r.y = static_cast<short>(r.y + o.y);
    return r;
}

void mStdTheme::wash(mBitmap& b, mRect<short> const& r)
{
    b.fill(mColorSpec(0x7FBBBBBBu), r);
}

void mStdTheme::outline(mBitmap& b, mRect<short> const& r, mColorSpec colour)
{
    mLnStyle* s = mLnStyle::create(mLnStyle::solid, 1, colour, mLnStyle::copyMode);
    b.pushLnStyle(s);
    // The reference from create is given up straight after the push, so the drawing below relies
    // on the bitmap's style stack to keep the style alive until popLnStyle.
    s->release();
    b.drawRect(r, nullptr);
    b.popLnStyle();
}

void mStdTheme::focusMark(mBitmap& b, mRect<short> const& r, mColorSpec colour)
{
    outline(b, r, colour.percent(-70));
}

void mStdTheme::solidLine(mBitmap& b, mPoint<short> from, mPoint<short> to, mColorSpec colour)
{
    mLnStyle* s = mLnStyle::create(mLnStyle::solid, 1, colour, mLnStyle::copyMode);
    b.pushLnStyle(s);
    s->release();
    b.drawLine(from, to);
    b.popLnStyle();
}

void mStdTheme::triangle(mBitmap& b, mPoint<short> const* pts, mColorSpec pen, mColorSpec fill)
{
    mLnStyle* s = mLnStyle::create(mLnStyle::solid, 1, pen, mLnStyle::copyMode);
    b.pushLnStyle(s);
    s->release();
    b.drawPoly(3, pts, &fill);
    b.popLnStyle();
}

// Draws in two passes: the first textOut works on a copy of r to find the height of the text, the
// second draws it centred by that height. With r.y 10, height 30 and a text 12 high, y is 10 + 9 =
// 19. Text taller than r starts above it by half the excess.
void mStdTheme::centredText(mBitmap& b, mRect<short> r, char const* text, mColorSpec colour)
{
    b.setTextColor(colour);
    b.setBackColor(mColorSpec());
    mRect<short> m = r;
    b.textOut(text, m, mBitmap::tjCentre, true, mBitmap::textTilde);
    m.y = static_cast<short>(r.y + (r.height - m.height) / 2);
    // The measuring pass may have changed x and width too, and centring needs the full width of r,
    // so both are put back.
    m.x = r.x;
    m.width = r.width;
    b.textOut(text, m, mBitmap::tjCentre, false, mBitmap::textTilde);
}

// --- default, dialog, buttons ----------------------------------------------------------------

void mStdTheme::layoutDefault(mCtl* ctl)
{
    ctl->setInsets(mInset<short>());
}

int mStdTheme::htestDefault(mCtl* ctl, mPoint<short> const& p)
{
    return ctl->isVisible() && ctl->getBounds().hasPoint(p) ? 1 : 0;
}

void mStdTheme::renderDefault(mCtl*, mBitmap&, mPoint<short> const&, mRect<short> const&) {}

void mStdTheme::layoutDlg(mCtl* dlg)
{
    mInset<short> in = mBitmap::frame3DInset(mBitmap::etched);
    // Without bit 0x4 the title strip replaces the frame's top inset instead of adding to it: a
    // font 12 high gives 20. renderDlg works out the strip by the same sum, so the two must change
    // together.
    if (!(dlg->getAttrib() & 0x4)) {
        mFont* f = fontOf(dlg);
        in.top = static_cast<short>((f ? f->getHeight() : 0) + 8);
    }
    dlg->setInsets(in);
}

int mStdTheme::htestDlg(mCtl* dlg, mPoint<short> const& p)
{
    mRect<short> outer = stdkinds::dialogOuter(dlg);
    if (!outer.hasPoint(p))
        return 0;
    std::uint32_t a = dlg->getAttrib();
    int code = 1;
    // Bit 0x10 turns on the border zones, numbered clockwise from 7 at the top left to 14 at the
    // left edge. The band is the frame inset plus 3 pixels: an outer rectangle of 100 by 80 at (0,
    // 0) with insets of 2 has a core from 5 to 95 across and 5 to 75 down, so (2, 2) gives 7, (50,
    // 2) gives 8 and (2, 40) gives 14.
    if (a & 0x10) {
        mInset<short> in = dlg->getInsets();
        // The top inset can include the title strip, so the bottom one stands in for it; otherwise
        // the whole title would count as top border.
        in.top = in.bottom;
        mRect<short> core = outer;
        core -= in;
        core -= mInset<short>(3, 3, 3, 3);
        if (!core.hasPoint(p)) {
            if (p.x < core.x)
                code = p.y < core.y ? 7 : p.y < core.bottom() ? 14 : 13;
            else if (p.x >= core.right())
                code = p.y < core.y ? 9 : p.y < core.bottom() ? 10 : 11;
            else
                code = p.y < core.y ? 8 : 12;
        }
    }
    // A border code is final. Otherwise bit 0x1 makes the whole dialog answer 1, bit 0x4 without
    // it makes it answer 6, and with neither the title and frame answer 6 and the content 1.
    if ((a & 0x1) || code != 1)
        return code;
    if (a & 0x4)
        return 6;
    mRect<short> inner = outer;
    inner -= dlg->getInsets();
    return inner.hasPoint(p) ? 1 : 6;
}

void mStdTheme::layoutPushButton(mCtl* ctl)
{
    ctl->setInsets(mBitmap::frame3DInset(mBitmap::raised));
}

int mStdTheme::htestPushButton(mCtl* ctl, mPoint<short> const& p)
{
    return ctl->getBounds().hasPoint(p) ? 1 : 0;
}

namespace {

// Gives back the control's record when it already is a D, with its old values, so a layout must
// set each field anew. Otherwise a fresh D goes to the control by raw pointer in place of what it
// held, and nothing here deletes it.
template <class D>
D* acquire(mCtl* ctl)
{
    mThemeData* d = ctl->getThemeData();
    if (d && d->hasTag("STHM"))
        if (auto* own = dynamic_cast<D*>(d))
            return own;
    auto* made = new D;
    ctl->setThemeData(made);
    return made;
}

// The rectangles are in the parent's coordinates, taken from getBounds, so a control that moves
// needs a new layout. With x 100, width 80 and a text 30 wide, the box is at 100 and the text at
// 112; with bit 0x1 the box is at 170 and the text at 138, ending 2 pixels before it.
template <class D>
void layoutBoxAndText(mCtl* ctl)
{
    D* d = acquire<D>(ctl);
    mRect<short> bounds = ctl->getBounds();
    mRect<short> box = bounds, text = bounds;
    mFont* f = mStdTheme::fontOf(ctl);
    if (ctl->getAttrib() & 0x1)
        box.x = static_cast<short>(box.x + bounds.width - 10);
    else
        text.x = static_cast<short>(text.x + 12);
    text.width = static_cast<short>(text.width - 12);
    box.width = box.height = 10;
    // Sets the bottom of the box on the text's baseline: y 20 and ascent 12 give a box from 22 to
    // 32.
    box.y = static_cast<short>(text.y + (f ? f->getAscent() : 0) - 10);
    char const* t = ctl->getText();
    if (t && *t && f) {
        int w = f->getWidth(t, static_cast<int>(std::char_traits<char>::length(t)), 1);
        if (ctl->getAttrib() & 0x1)
            text.x = static_cast<short>(text.right() - w);
        text.width = static_cast<short>(w);
        text.height = static_cast<short>(f->getHeight());
    } else {
        text.setEmpty();
    }
    d->box = box;
    d->text = text;
    d->hit = box;
    d->hit |= text;
}

// A control that has not been laid out has no record and is simply missed; the drawing code throws
// in the same case.
int hitBox(mCtl* ctl, mPoint<short> const& p)
{
    mThemeData* d = ctl->getThemeData();
    if (!d || !d->hasTag("STHM"))
        return 0;
    auto* t = dynamic_cast<tdat2State*>(d);
    return t && t->hit.hasPoint(p) ? 1 : 0;
}

} // namespace

void mStdTheme::layout2StateButton(mCtl* ctl)
{
    layoutBoxAndText<tdat2State>(ctl);
}

void mStdTheme::layoutRadioButton(mCtl* ctl)
{
    layoutBoxAndText<tdatRadio>(ctl);
}

int mStdTheme::htest2StateButton(mCtl* ctl, mPoint<short> const& p)
{
    return hitBox(ctl, p);
}

int mStdTheme::htestRadioButton(mCtl* ctl, mPoint<short> const& p)
{
    return hitBox(ctl, p);
}

// Children are placed in the control's own coordinates, hence getSize and not getBounds. A size of
// 100 by 24 with insets of 2 gives the edit part x 2 to 82 and the spin arrows 82 to 98.
void mStdTheme::layoutNumEdit(mCtl* ctl)
{
    mInset<short> in = mBitmap::frame3DInset(mBitmap::ridged);
    mRect<short> inner(ctl->getSize());
    inner -= in;
    ctl->setInsets(in);
    // The edit part and its spin arrows are the first edit-family and the
    // first mini-scroll child.
    mCtl* edit = nullptr;
    mCtl* spin = nullptr;
    for (mLayer* l = ctl->getFirstChild(); l; l = l->getNext())
        if (auto* c = dynamic_cast<mCtl*>(l)) {
            // A second mini scroll fails both tests and keeps its bounds. The edit place goes to
            // the first child control that is not a mini scroll, whatever its kind.
            if (c->getKind() == mCtl::ctMiniScroll && !spin)
                spin = c;
            else if (!edit && c->getKind() != mCtl::ctMiniScroll)
                edit = c;
        }
    mRect<short> e = inner;
    e.width = static_cast<short>(e.width - 16);
    if (edit)
        edit->setBounds(e);
    if (spin)
        spin->setBounds(mRect<short>(e.right(), inner.y, 16, inner.height));
}

} // namespace Qor
