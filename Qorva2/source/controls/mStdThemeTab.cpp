// The standard theme's tab sets and tabs: tab widths from their texts, the
// visible run of tabs with the arrow tabs at the ends, and their drawing.
#include <cstring>

#include "mFont.h"
#include "mStdTheme.h"
#include "mTabset.h"

namespace Qor {

namespace {

// Sizes, places and draws the tabs of a tab set. A tab works out its own width, and the set then
// lines the tabs up from the first visible one, hides what does not fit and switches the arrow
// tabs on or off through mTabset::enableScroll, which starts a layout again. While a tab changes
// its own size, this guard holds the shared ignoreLayout flag so that layoutTabItem returns at
// once; the flag is cleared on every way out of the scope.
struct flagScope {
    flagScope() { mStdTheme::ignoreLayout = true; }
    ~flagScope() { mStdTheme::ignoreLayout = false; }
};

} // namespace

void mStdTheme::layoutTabItem(mCtl* ctl)
{
    if (ignoreLayout)
        return;
    ctl->setInsets(mBitmap::frame3DInset(mBitmap::raised));
    auto* tab = dynamic_cast<mTabItem*>(ctl);
    mSize<short> s = ctl->getSize();
    if (tab && tab->isArrow()) {
        s.width = 16;
    } else {
        mFont* f = fontOf(ctl);
        char const* t = ctl->getText();
        // A text 40 wide gives a tab of 52; without a font only the 12 of padding remain. The
        // height is left alone, since layoutTabset sets it.
        s.width = static_cast<short>((f ? f->getWidth(t, static_cast<int>(std::strlen(t)), 0) : 0) + 12);
    }
    if (s.width != ctl->getSize().width) {
        flagScope fs;
        ctl->setSize(s);
    }
}

// The 1 is what mTabItem::handleMouse compares with to decide that the pointer is on the tab.
int mStdTheme::htestTabItem(mCtl* ctl, mPoint<short> const& p)
{
    return ctl->getBounds().hasPoint(p) ? 1 : 0;
}

int mStdTheme::htestTabset(mCtl*, mPoint<short> const&)
{
    return 0;
}

void mStdTheme::layoutTabset(mCtl* ctl)
{
    auto* set = dynamic_cast<mTabset*>(ctl);
    ctl->setInsets(mInset<short>(0, 0, 0, 1));
    if (!set)
        return;
    mSize<short> area = ctl->getSize();
    // Keeps the bottom row free for the line that renderTabset draws.
    area.height = static_cast<short>(area.height - 1);
    int x = 0;
    if (set->isScrolling()) {
        mTabItem* l = set->getLeftArrow();
        mTabItem* r = set->getRightArrow();
        if (l && l->isVisible()) {
            l->setBounds(mRect<short>(0, 0, l->getSize().width, area.height));
            // The width is read only after this layout, because an arrow is created 10 wide and
            // gets its 16 here.
            l->internalCalcLayout();
            x = l->getSize().width;
        }
        if (r && r->isVisible()) {
            r->setSize(mSize<short>(r->getSize().width, area.height));
            r->internalCalcLayout();
            // The right arrow takes its width from the area, so the tabs count as overflowing
            // before they reach it.
            area.width = static_cast<short>(area.width - r->getSize().width);
            r->setPosition(mPoint<short>(area.width, 0));
        }
    }
    auto const& tabs = set->getTabs();
    int n = static_cast<int>(tabs.size());
    bool overflow = false;
    for (int i = 0; i < n; i++) {
        mTabItem* t = tabs[static_cast<std::size_t>(i)];
        t->setSize(mSize<short>(t->getSize().width, area.height));
        t->internalCalcLayout();
        if (i < set->getFirstVisible() || overflow) {
            t->setVisible(false);
            continue;
        }
        t->setPosition(mPoint<short>(static_cast<short>(x), 0));
        t->setVisible(true);
        x += t->getSize().width;
        // The tab that reaches the edge stays shown but does not count as visible in full. With
        // 100 to fill and tabs of 40, the third ends at 120, so the last visible index is 1 and a
        // fourth tab is hidden.
        if (x >= area.width) {
            overflow = true;
            set->setLastVisible(i - 1);
        }
    }
    if (overflow) {
        // enableScroll sets its flag before it lays out again, so the nested pass finds scrolling
        // on and does not come back here.
        if (!set->isScrolling())
            set->enableScroll(true);
        return;
    }
    set->setLastVisible(n - 1);
    // While tabs are still hidden on the left the arrows must stay, or there would be no way back
    // to them.
    if (set->isScrolling() && set->getFirstVisible() == 0)
        set->enableScroll(false);
}

void mStdTheme::renderTabset(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    mRect<short> r = rectOn(ctl, o);
    short y = static_cast<short>(r.bottom() - 1);
    solidLine(b, {r.x, y}, {static_cast<short>(r.right() - 1), y}, mColorSpec(0xFF000000u));
}

void mStdTheme::renderTabItem(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const&)
{
    if (!ctl->isVisible())
        return;
    mRect<short> r = rectOn(ctl, o);
    mColorSpec c = ctl->getColor();
    b.frame3D(r, c, ctl->isSelected() ? mBitmap::sunken : mBitmap::raised, c);
    auto* tab = dynamic_cast<mTabItem*>(ctl);
    // An arrow shows its pressed state through the selected flag, which changes both the frame and
    // the fill of the triangle.
    if (tab && tab->isArrow()) {
        mRect<short> a = r;
        a -= mInset<short>(3, 3, 3, 3);
        mPoint<short> pts[3];
        short mid = static_cast<short>(a.y + a.height / 2);
        if (tab->pointsLeft()) {
            pts[0] = {a.right(), a.y};
            pts[1] = {a.x, mid};
            pts[2] = {a.right(), a.bottom()};
        } else {
            pts[0] = {a.x, a.y};
            pts[1] = {a.right(), mid};
            pts[2] = {a.x, a.bottom()};
        }
        triangle(b, pts, c.percent(-60), ctl->isSelected() ? c.percent(30) : c.percent(-10));
    } else {
        b.pushFont(fontOf(ctl));
        centredText(b, r, ctl->getText(), c.percent(-70));
        b.popFont();
    }
    if (!ctl->isEnabled())
        wash(b, r);
}

} // namespace Qor
