// The composite theme's layouts and hit tests of dialogs, buttons, groups,
// statics, tab sets, the edit family, lists, popup menus and combo boxes:
// which pictures give the sizes, the records kept, and when their cached
// images are thrown away.
#include <cstring>
#include <string>

#include "compThemeRecords.h"
#include "mButton.h"
#include "mComboCtl.h"
#include "mDialog2.h"
#include "mFont.h"
#include "mList.h"
#include "mNumEdit.h"
#include "mPopup.h"
#include "mSlider.h"
#include "mSuitCase.h"
#include "mTabset.h"

namespace Qor {

// Lays out the composite theme's controls and answers their hit tests, taking edge, mark and
// button sizes from archive pictures. Most layouts keep a record on the control holding the size,
// text or attributes last seen; when one of these differs, the record is refreshed and its cached
// images are dropped. Hit tests only read what a layout or the drawing left in that record, so
// without a record they report no hit. The four static flags stop layouts from re-entering
// themselves while they resize a control or change its font, and being static they hold back every
// control of that kind at once.
bool mCompTheme::ignore2StateLayout = false;
bool mCompTheme::ignoreRadioLayout = false;
bool mCompTheme::ignoreTabLayout = false;
bool mCompTheme::recurs = false;

namespace {

// The archive type that layoutEdit demands of entry 188 before it treats that entry as a font.
constexpr unsigned kindFont = 7;
// Masks off the top eight attribute bits before records compare them, so a change in those bits
// alone does not throw cached images away.
constexpr std::uint32_t low24 = 0x00FFFFFFu;

short s16(int v)
{
    return static_cast<short>(v);
}

int widthIn(mFont* f, char const* t, std::uint32_t flags)
{
    return f && t ? f->getWidth(t, static_cast<int>(std::strlen(t)), flags) : 0;
}

// Holds a font reference for the length of a layout.
struct fontRef {
    explicit fontRef(mFont* f) : font(f) {}
    ~fontRef()
    {
        if (font)
            font->release();
    }
    // A copy would release the same reference a second time in its destructor.
    fontRef(fontRef const&) = delete;
    fontRef& operator=(fontRef const&) = delete;
    mFont* font;
};

// Turns a null text into an empty string, so callers can build a std::string or read the first
// character without a check of their own.
char const* textOf(mCtl* ctl)
{
    char const* t = ctl->getText();
    return t ? t : "";
}

} // namespace

// Loads the picture just to read its size and gives the reference back before returning, so
// callers own nothing. The size is copied out first because the bitmap may be gone after the
// release.
mSize<short> mCompTheme::pictureSize(int entry)
{
    mBitmap* image = archive->loadBitmap(entry, true);
    mSize<short> s = image->getSize();
    image->release();
    return s;
}

// Gives 0 for the normal title, 1 for the small one and 2 for none. The small title counts only
// when the theme has a header, and then wins over daNoTitle; without a header the daSmallTitle bit
// is ignored and daNoTitle alone decides. The result also indexes the header values in layoutDlg,
// so the numbering must stay as it is.
int mCompTheme::titleStyleOf(mCtl* dlg) const
{
    std::uint32_t a = dlg->getAttrib();
    if ((a & mDialog::daSmallTitle) && headerPresent)
        return 1;
    return (a & mDialog::daNoTitle) ? 2 : 0;
}

// --- dialogs -----------------------------------------------------------------------------

void mCompTheme::setDlgInset(mDialog* dlg)
{
    int style = titleStyleOf(dlg);
    mInset<short> in;
    in.left = pictureSize(3).width;
    in.right = pictureSize(7).width;
    in.bottom = pictureSize(5).height;
    // With switches[2] set, picture 170 alone gives the top inset of a normal title. Otherwise the
    // title and the edge under it add up: heights of 20 for picture 0 and 4 for picture 9 give 24.
    if (style == 0)
        in.top = switches[2] ? pictureSize(170).height : s16(pictureSize(0).height + pictureSize(9).height);
    else
        in.top = style == 1 ? pictureSize(176).height : pictureSize(9).height;
    dlg->setInsets(in);
}

// Has two paths: a dialog that already has a record is only compared and refreshed, while a new
// one may also have its bounds enlarged. Both end by placing the close box, which depends on the
// insets set by setDlgInset.
void mCompTheme::layoutDlg(mCtl* ctl)
{
    auto* dlg = dynamic_cast<mDialog*>(ctl);
    if (!dlg)
        return layoutDefault(ctl);
    auto* framed = dynamic_cast<mDialog2*>(dlg);
    mSize<short> s = framed ? framed->getFrameSize(false) : dlg->getSize();
    int style = titleStyleOf(dlg);
    bool closeBox = (dlg->getAttrib() & 0x80) != 0;
    std::string title = textOf(dlg);
    if (auto* r = recordOf<compDlgThemeData>(dlg)) {
        // The title style belongs in this test because it changes the insets as well as the
        // images; setDlgInset reads the attributes again, so it has to run whenever the style
        // changes.
        if (r->size != s || r->titleStyle != style || r->closeBox != closeBox || r->title != title) {
            r->releaseImages();
            r->size = s;
            r->closeBox = closeBox;
            r->title = title;
            r->titleStyle = style;
            setDlgInset(dlg);
        }
    } else {
        r = new compDlgThemeData(archive);
        dlg->setThemeData(r);
        r->titleStyle = style;
        // The header holds the x offset in 0, the y offsets per title style in 1 to 3, the added
        // width in 4 and the added heights per style in 5 to 7.
        std::int32_t above = header[1 + style], below = header[5 + style];
        r->childrenMoved = true;
        // Enlarging happens only while the record is being made; doing it in later layouts would
        // make the dialog grow each time. With header[0] 4, above 20, header[4] 8 and below 24,
        // bounds of (100, 100, 200, 150) become (96, 80, 208, 174).
        if (!framed && (header[0] || above || header[4] || below)) {
            mRect<short> b = dlg->getBounds();
            b.x = s16(b.x - header[0]);
            b.y = s16(b.y - above);
            b.width = s16(b.width + header[4]);
            b.height = s16(b.height + below);
            dlg->internalSetStoredBounds(b);
            s = b.size();
            // Stays true when only the width or height grew, since the origin the children are
            // placed from has not moved. A shift in x or y makes it false.
            r->childrenMoved = header[0] == 0 && above == 0;
        }
        r->size = s;
        r->title = title;
        r->closeBox = closeBox;
        setDlgInset(dlg);
    }
    auto* r = recordOf<compDlgThemeData>(dlg);
    if (!closeBox) {
        r->closeRect.setEmpty();
        return;
    }
    // The box drawn for style 0 (181) takes its size from the other set,
    // and the reverse.
    mInset<short> in = dlg->getInsets();
    mSize<short> box = pictureSize(r->titleStyle == 0 ? 184 : 181);
    // Right-aligned inside the frame: a width of 300, a box of 16 and a right inset of 4 give x =
    // 280. For style 0 the box is centred in the top inset, so a top of 24 gives y = 4; the other
    // styles put it 2 below the top inset.
    short x = s16(r->size.width - box.width - in.right);
    short y = r->titleStyle == 0 ? s16((in.top - box.height) / 2) : s16(in.top + 2);
    r->closeRect = mRect<short>(x, y, box.width, box.height);
}

// Collects the frame's measures and the stored close box into a compDlgFrame and leaves the
// decision to compGeom::dlgHit. The point is made relative to the outer frame first, because
// closeRect is kept in those coordinates.
int mCompTheme::htestDlg(mCtl* ctl, mPoint<short> const& p)
{
    auto* r = recordOf<compDlgThemeData>(ctl);
    if (!r)
        return 0;
    auto* framed = dynamic_cast<mDialog2*>(ctl);
    mRect<short> outer = framed ? framed->getFrameBounds(false) : ctl->getBounds();
    compDlgFrame f;
    f.size = outer.size();
    f.insets = ctl->getInsets();
    f.titleMargin = r->titleStyle == 0 ? titleMargin : r->titleStyle == 1 ? smallTitleMargin : edgeMargin;
    f.leftMargin = leftFrameMargin;
    f.rightMargin = rightFrameMargin;
    f.bottomMargin = bottomFrameMargin;
    f.attrib = ctl->getAttrib();
    f.titleStyle = r->titleStyle;
    f.closeBox = r->closeRect;
    // The second image stands in when the first has not been made. With neither, haveImage is
    // false.
    f.titleImage = r->images[0] ? r->images[0] : r->images[1];
    f.haveImage = f.titleImage != nullptr;
    return compGeom::dlgHit(f, mPoint<short>(s16(p.x - outer.x), s16(p.y - outer.y)));
}

// --- buttons -----------------------------------------------------------------------------

void mCompTheme::layoutPushButton(mCtl* ctl)
{
    std::string title = textOf(ctl);
    std::uint32_t a = ctl->getAttrib() & low24;
    if (auto* r = recordOf<compPBData>(ctl)) {
        if (r->size != ctl->getSize() || r->title != title || r->attrib != a) {
            r->releaseMyImgs();
            r->size = ctl->getSize();
            r->title = title;
            r->attrib = a;
        }
        return;
    }
    auto* r = new compPBData(archive);
    ctl->setThemeData(r);
    r->size = ctl->getSize();
    r->title = title;
    r->attrib = a;
    // Settled once, when the record is made, and not looked at again by later layouts. The count
    // is tested first so that entry 189 is asked for its type only if it exists.
    r->focusImages = archive->getCount() >= 190 && archive->getType(189) == 1;
}

// Follows the shape of the picture for the button's current state: a fully transparent pixel is no
// hit, any other alpha is one. While that state has no image the answer is 0, even inside the
// bounds.
int mCompTheme::htestPushButton(mCtl* ctl, mPoint<short> const& p)
{
    auto* r = recordOf<compPBData>(ctl);
    if (!r)
        return 0;
    mBitmap* image = r->images[imageIndex(ctl)];
    if (!image)
        return 0;
    mPoint<short> pos = ctl->getPosition();
    mPoint<short> q(s16(p.x - pos.x), s16(p.y - pos.y));
    // Keeps getPixel within the image, which need not be as large as the control.
    if (!mRect<short>(image->getSize()).hasPoint(q))
        return 0;
    return image->getPixel(q).alpha() != 0 ? 1 : 0;
}

namespace {

// Check boxes and radio buttons lay out alike but for font, mark and guard.
template <class Rec>
void layoutMarked(mCompTheme* theme, mCtl* ctl, Rec* r, int fontEntry, int markEntry, bool& guard)
{
    mSize<short> mark = theme->pictureSize(markEntry);
    mRect<short> b = ctl->getBounds();
    // A control lower than its mark is raised to the mark's height, so 10 becomes 13 for a mark of
    // 13. The guard turns a layout started by this setSize into an immediate return, and b already
    // carries the new height for the placing below.
    if (b.height < mark.height) {
        b.height = mark.height;
        compGuard g(guard);
        ctl->setSize(b.size());
    }
    fontRef f(theme->getArchive()->loadFont(fontEntry, true));
    char const* t = textOf(ctl);
    bool hasText = *t != 0;
    compGeom::markRects m =
        compGeom::markLayout(b, mark, (ctl->getAttrib() & 0x1) != 0, hasText ? widthIn(f.font, t, 1) : 0,
                             f.font ? f.font->getAscent() : 0, f.font ? f.font->getHeight() : 0, hasText);
    // Stored on every layout, outside the comparison below, because they are worked out from the
    // bounds and so change when the control merely moves. The images depend on size, title and
    // attributes and survive a move.
    r->mark = m.mark;
    r->label = m.label;
    r->hit = m.hit;
    std::uint32_t a = ctl->getAttrib() & low24;
    if (r->size != ctl->getSize() || r->title != t || r->attrib != a) {
        r->size = ctl->getSize();
        r->title = t;
        r->attrib = a;
        r->releaseImages();
    }
}

// Returns the existing record untouched, so that layoutMarked can still see what changed. A new
// one is filled with the current values, which spares it a needless release unless layoutMarked
// then raises the height.
template <class Rec>
Rec* freshRecord(mCompTheme* theme, mCtl* ctl, Rec* r)
{
    if (r)
        return r;
    r = new Rec(theme->getArchive());
    r->size = ctl->getSize();
    r->title = textOf(ctl);
    r->attrib = ctl->getAttrib() & low24;
    ctl->setThemeData(r);
    return r;
}

} // namespace

// The flag is set only while layoutMarked resizes a control; returning here keeps that resize from
// starting a second layout inside the first.
void mCompTheme::layout2StateButton(mCtl* ctl)
{
    if (ignore2StateLayout)
        return;
    auto* r = freshRecord(this, ctl, recordOf<comp2StateTData>(ctl));
    layoutMarked(this, ctl, r, 38, 33, ignore2StateLayout);
}

void mCompTheme::layoutRadioButton(mCtl* ctl)
{
    if (ignoreRadioLayout)
        return;
    auto* r = freshRecord(this, ctl, recordOf<compRadioTData>(ctl));
    layoutMarked(this, ctl, r, 32, 27, ignoreRadioLayout);
}

int mCompTheme::htest2StateButton(mCtl* ctl, mPoint<short> const& p)
{
    auto* r = recordOf<comp2StateTData>(ctl);
    return r && r->hit.hasPoint(p) ? 1 : 0;
}

int mCompTheme::htestRadioButton(mCtl* ctl, mPoint<short> const& p)
{
    auto* r = recordOf<compRadioTData>(ctl);
    return r && r->hit.hasPoint(p) ? 1 : 0;
}

namespace {

// Shared by groups and statics, which need no geometry here: it only decides whether the cached
// images still fit the size, text and attributes.
template <class Rec>
void layoutCached(mCompTheme* theme, mCtl* ctl, Rec* r)
{
    std::string t = textOf(ctl);
    std::uint32_t a = ctl->getAttrib() & low24;
    if (!r) {
        r = new Rec(theme->getArchive());
        r->size = ctl->getSize();
        r->text = t;
        r->attrib = a;
        ctl->setThemeData(r);
        return;
    }
    if (r->size != ctl->getSize() || r->text != t || r->attrib != a) {
        r->releaseImages();
        r->size = ctl->getSize();
        r->text = t;
        r->attrib = a;
    }
}

} // namespace

void mCompTheme::layoutGroup(mCtl* ctl)
{
    layoutCached(this, ctl, recordOf<compGrpTData>(ctl));
}

void mCompTheme::layoutStatic(mCtl* ctl)
{
    layoutCached(this, ctl, recordOf<compStatTData>(ctl));
}

// --- tab sets ----------------------------------------------------------------------------

void mCompTheme::layoutTabset(mCtl* ctl)
{
    auto* set = dynamic_cast<mTabset*>(ctl);
    mInset<short> in(0, 0, 0, pictureSize(145).height);
    ctl->setInsets(in);
    if (!set)
        return;
    mSize<short> w = ctl->getSize();
    w.height = s16(w.height - in.bottom);
    int overlap = pictureSize(146).width;
    int x = 0;
    // Visible arrows take their room first: the left one moves the start of the tabs, the right
    // one lowers the limit w.width. With a width of 200 and arrows of 16, tabs start at 16 and
    // must end before 184.
    if (set->isScrolling()) {
        if (mTabItem* l = set->getLeftArrow(); l && l->isVisible()) {
            l->setSize(mSize<short>(l->getSize().width, w.height));
            x = l->getSize().width;
        }
        if (mTabItem* r = set->getRightArrow(); r && r->isVisible()) {
            r->setSize(mSize<short>(r->getSize().width, w.height));
            w.width = s16(w.width - r->getSize().width);
            r->setPosition(mPoint<short>(w.width, 0));
        }
    }
    bool full = false;
    auto const& tabs = set->getTabs();
    int first = set->getFirstVisible();
    for (int i = 0; i < static_cast<int>(tabs.size()); i++) {
        mTabItem* t = tabs[static_cast<std::size_t>(i)];
        // The tab works out its own width first; only then is its height set to that of the strip,
        // keeping the width.
        t->internalCalcLayout();
        t->setSize(mSize<short>(t->getSize().width, w.height));
        if (i < first) {
            t->setVisible(false);
        } else if (!full && x < w.width) {
            // Each tab after the first visible one slides under its neighbour by the width of
            // picture 146. With an overlap of 8 and tabs of 80, starting at 16, they lie at 16, 88
            // and 160.
            int x0 = i > first ? x - overlap : x;
            t->setPosition(mPoint<short>(s16(x0), 0));
            t->setVisible(true);
            x = x0 + t->getSize().width;
            // A tab that reaches the limit is still shown but does not count as the last visible
            // one: with a limit of 184, the tab from 160 to 240 stays on screen while its
            // predecessor is recorded. Without scrolling, the first such tab switches scrolling on
            // and ends this pass, leaving the remaining tabs untouched.
            if (x >= w.width) {
                if (!set->isScrolling())
                    return set->enableScroll(true);
                set->setLastVisible(i - 1);
                full = true;
            }
        } else {
            if (!set->isScrolling())
                return set->enableScroll(true);
            // Comes here with full still false only if the left arrow already used up the width,
            // before any tab was placed.
            if (!full) {
                set->setLastVisible(i - 1);
                full = true;
            }
            t->setVisible(false);
        }
    }
    if (!full) {
        // An empty set stores -1 here. Scrolling is switched off only when the row starts at tab
        // 0; with tabs hidden on the left it stays on, even though the rest fits.
        set->setLastVisible(static_cast<int>(tabs.size()) - 1);
        if (set->isScrolling() && first == 0)
            set->enableScroll(false);
    }
}

// Sets the width and keeps the height, which layoutTabset assigns afterwards. An arrow is as wide
// as its picture; a tab is its text plus the two end pictures, so 40 with ends of 10 gives 60.
void mCompTheme::layoutTabItem(mCtl* ctl)
{
    if (ignoreTabLayout)
        return;
    ctl->setInsets(mBitmap::frame3DInset(mBitmap::raised));
    auto* tab = dynamic_cast<mTabItem*>(ctl);
    int width;
    if (tab && tab->isArrow()) {
        width = pictureSize(tab->pointsLeft() ? 158 : 162).width;
    } else {
        fontRef f(archive->loadFont(167, true));
        width = widthIn(f.font, textOf(ctl), 0) + pictureSize(146).width + pictureSize(154).width;
    }
    {
        compGuard g(ignoreTabLayout);
        ctl->setSize(mSize<short>(s16(width), ctl->getSize().height));
    }
    std::string t = textOf(ctl);
    auto* r = recordOf<compTabItmTData>(ctl);
    if (!r) {
        r = new compTabItmTData(archive);
        r->size = ctl->getSize();
        r->text = t;
        ctl->setThemeData(r);
    } else if (r->size != ctl->getSize() || r->text != t) {
        r->releaseImages();
        r->size = ctl->getSize();
        r->text = t;
    }
}

// --- numeric edits, lists, popups, combos --------------------------------------------------

void mCompTheme::layoutNumEdit(mCtl* ctl)
{
    ctl->setInsets(mInset<short>());
    auto* n = dynamic_cast<mNumEdit*>(ctl);
    if (!n)
        return;
    mSize<short> s = ctl->getSize();
    short w = pictureSize(88).width;
    if (n->getEdit())
        n->getEdit()->setBounds(mRect<short>(0, 0, s16(s.width - w), s.height));
    if (n->getSpin())
        n->getSpin()->setBounds(mRect<short>(s16(s.width - w), 0, w, s.height));
}

void mCompTheme::layoutList(mCtl* ctl)
{
    mInset<short> in(pictureSize(78).width, pictureSize(84).height, pictureSize(82).width, pictureSize(80).height);
    auto* list = dynamic_cast<mList*>(ctl);
    if (!list) {
        ctl->setInsets(in);
        return;
    }
    placeListScrollBar(list, in);
    ctl->setInsets(in);
    fontRef f(archive->loadFont(87, true));
    short w = s16(ctl->getSize().width - in.left - in.right);
    // A row is one line of font 87, plus 2 for a list with laMulti. calcListItemHeight repeats
    // this sum, so the two must be changed together.
    short h = s16((f.font ? f.font->getHeight() : 0) + ((ctl->getAttrib() & mList::laMulti) ? 2 : 0));
    for (mLItem* item : list->getItems()) {
        mSize<short> s = item->size;
        if (!list->calcItemSize(item, s))
            item->size = mSize<short>(w, h);
    }
}

void mCompTheme::layoutPopupMenu(mCtl* ctl)
{
    mInset<short> in(pictureSize(132).width, pictureSize(138).height, pictureSize(136).width, pictureSize(134).height);
    auto* list = dynamic_cast<mList*>(ctl);
    // A visible scroll bar widens the right inset, which keeps the items clear of it.
    if (list && list->getScrollBar() && list->getScrollBar()->isVisible())
        in.right = s16(in.right + list->getScrollBar()->getSize().width);
    ctl->setInsets(in);
    if (!list)
        return;
    fontRef f(archive->loadFont(144, true));
    for (mLItem* item : list->getItems()) {
        mSize<short> s = item->size;
        if (!list->calcItemSize(item, s))
            calcPopupItemSize(*item, f.font, item->size);
    }
}

// A separator is a fixed 8 by 4. Other items are two check marks wide plus the label before '|',
// and, if there is a '|', three spaces and the shortcut text. Check 10, label 40, spaces 9 and
// shortcut 30 give 99; a font height of 12 gives 14. Without a font the widths count as 0 and the
// height is 2.
void mCompTheme::calcPopupItemSize(mLItem const& item, mFont* font, mSize<short>& size)
{
    if (item.attrib & mLItem::iaSeparator) {
        size = mSize<short>(8, 4);
        return;
    }
    char const check[2] = {static_cast<char>(0x80), 0};
    int w = 2 * widthIn(font, check, 0);
    std::size_t bar = item.text.find('|');
    std::string label = item.text.substr(0, bar);
    w += widthIn(font, label.c_str(), 1);
    if (bar != std::string::npos) {
        std::string const shortcut = menuShortcutText(std::string_view(item.text).substr(bar + 1));
        w += widthIn(font, "   ", 0) + widthIn(font, shortcut.c_str(), 1);
    }
    size = mSize<short>(s16(w), s16((font ? font->getHeight() : 0) + 2));
}

// Asks the list first, then falls back to the rule for its kind, working on a copy so that the
// item's stored size is not changed. Kinds other than lists and popups give 0.
short mCompTheme::calcListItemHeight(mList* list, mLItem* item)
{
    mSize<short> s = item->size;
    if (list->calcItemSize(item, s))
        return s.height;
    mCtl::ctlType k = list->getKind();
    if (k == mCtl::ctList || k == mCtl::ctList2) {
        fontRef f(archive->loadFont(87, true));
        return s16((f.font ? f.font->getHeight() : 0) + ((list->getAttrib() & mList::laMulti) ? 2 : 0));
    }
    if (k == mCtl::ctPopup || k == mCtl::ctPopup2) {
        fontRef f(archive->loadFont(144, true));
        calcPopupItemSize(*item, f.font, s);
        return s.height;
    }
    return 0;
}

void mCompTheme::layoutCombo(mCtl* ctl)
{
    auto* r = acquire<compComboTDat>(ctl);
    ctl->setInsets(mInset<short>());
    auto* combo = dynamic_cast<mComboCtl*>(ctl);
    if (!combo)
        return;
    mSize<short> s = ctl->getSize();
    int line;
    {
        fontRef f(archive->loadFont(87, true));
        line = f.font ? f.font->getHeight() : 0;
    }
    short bw = pictureSize(104).width;
    mRect<short> edit(0, 0, s16(s.width - bw), s.height);
    // Bounds are set only when they differ, so an unchanged combo does not disturb its edit.
    if (combo->getEdit() && combo->getEdit()->getBounds() != edit)
        combo->getEdit()->setBounds(edit);
    if (mList* list = combo->getList()) {
        // Must come before getInsets, since the list's own layout is what sets its insets. The
        // list is then made high enough for the lines comboLines allows, plus the top and bottom
        // inset.
        list->internalCalcLayout();
        int lines = compGeom::comboLines(list->getCount());
        mInset<short> li = list->getInsets();
        mSize<short> ls(s.width, s16(li.top + lines * line + li.bottom));
        if (list->getSize() != ls) {
            list->setSize(ls);
            list->internalListChanged();
        }
    }
    mPoint<short> pos = ctl->getPosition();
    // Unlike the edit's rectangle, this one includes the control's position, because htestCombo
    // compares it with the point as given. A combo at (10, 20), 120 by 22 with a button of 16, has
    // its edit at 0 to 104 and its button at (114, 20).
    mRect<short> button(s16(edit.right() + pos.x), pos.y, bw, s.height);
    if (button != r->button) {
        r->button = button;
        r->releaseImages();
    }
}

int mCompTheme::htestCombo(mCtl* ctl, mPoint<short> const& p)
{
    auto* r = recordOf<compComboTDat>(ctl);
    return r && r->button.hasPoint(p) ? 1 : 0;
}

// --- the edit family ---------------------------------------------------------------------

namespace {

// Gives the control a font with the layout guard set.
void swapFont(mCtl* ctl, mFont* f)
{
    compGuard g(mCompTheme::recurs);
    ctl->setFont(f);
}

} // namespace

// Bars, insets, font and text depend on one another: a bar narrows the text area, and the narrower
// text may need another bar. Each pass therefore lays out with the bars as they are and ends the
// loop if the text left their visibility alone; the limit of five stops a layout that keeps
// switching.
void mCompTheme::layoutEdit(mCtl* ctl)
{
    if (recurs)
        return;
    if (!isEditKind(ctl))
        return layoutDefault(ctl);
    auto* e = static_cast<mEnhEditCtl*>(ctl);
    auto* r = recordOf<compEdtThemeData>(ctl);
    if (!r) {
        r = new compEdtThemeData(archive);
        r->size = ctl->getSize();
        ctl->setThemeData(r);
    }
    bool ownFont = headerPresent && archive->getCount() > 188 && archive->getType(188) == kindFont;
    for (int pass = 0; pass < 5; pass++) {
        mCtl* vb = e->getVScrollBar();
        mCtl* hb = e->getHScrollBar();
        bool v0 = vb && vb->isVisible(), h0 = hb && hb->isVisible();
        mInset<short> in(pictureSize(40).width, pictureSize(46).height, pictureSize(44).width, pictureSize(42).height);
        mSize<short> s = ctl->getSize();
        // The vertical bar goes first and takes the full inner height; its width then joins the
        // right inset, so the horizontal bar ends beside it. For 200 by 100, edges of 3 and bars
        // of 16, they are (181, 3, 16, 94) and (3, 81, 178, 16). With the extra 2 on every side,
        // the text area is 174 by 74.
        if (v0) {
            short w = vb->getSize().width;
            vb->setBounds(mRect<short>(s16(s.width - in.right - w), in.top, w, s16(s.height - in.top - in.bottom)));
            in.right = s16(in.right + w);
        }
        if (h0) {
            short h = hb->getSize().height;
            hb->setBounds(mRect<short>(in.left, s16(s.height - in.bottom - h), s16(s.width - in.left - in.right), h));
            in.bottom = s16(in.bottom + h);
        }
        in = mInset<short>(s16(in.left + 2), s16(in.top + 2), s16(in.right + 2), s16(in.bottom + 2));
        ctl->setInsets(in);
        bool html = false;
        if (ownFont) {
            std::string t = textOf(ctl);
            html = isHTML(ctl, t);
            useEditFont(ctl, r, !html);
        }
        mSize<short> area(s16(s.width - in.left - in.right), s16(s.height - in.top - in.bottom));
        if (area.width > 0 && area.height > 0) {
            layoutTextDispText(e, area);
            // The text may turn out plain after all (or HTML): the font follows.
            if (ownFont && html != e->isHTMLMode()) {
                useEditFont(ctl, r, !e->isHTMLMode());
                layoutTextDispText(e, area);
            }
        }
        // Compares with the visibility read at the start of the pass, which is what the insets
        // were built on.
        if ((vb && vb->isVisible()) == v0 && (hb && hb->isVisible()) == h0)
            break;
    }
    if (r->size != ctl->getSize()) {
        r->releaseImages();
        r->size = ctl->getSize();
    }
}

// Puts theme font 188 on plain text and gives HTML the control's own font back. While the theme
// font is in place, savedFont holds the own font with a reference; null means nothing is waiting
// to be restored.
void mCompTheme::useEditFont(mCtl* ctl, compEdtThemeData* r, bool plain)
{
    if (!plain) {
        if (r->savedFont) {
            mFont* own = r->savedFont;
            r->savedFont = nullptr;
            swapFont(ctl, own);
            // Released only after the control has been given the font, so that it cannot vanish
            // during the swap.
            own->release();
        }
        return;
    }
    mFont* current = ctl->getFont() ? ctl->getFont() : defaultFont();
    // A saved font that differs from the current one means the swap was already made. If they are
    // equal, the control has been given its own font again, and the theme font is put back without
    // saving or referencing a second time.
    if (r->savedFont && current != r->savedFont)
        return;
    mFont* f = archive->loadFont(188, false);
    if (!r->savedFont) {
        r->savedFont = current;
        if (current)
            current->addRef();
    }
    swapFont(ctl, f);
    if (f)
        f->release();
}

} // namespace Qor
