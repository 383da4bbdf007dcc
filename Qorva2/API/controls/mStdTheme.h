// The standard theme draws every control from its own colour with bevelled
// frames, lines, ellipses and text; the image standard theme draws controls
// from the bitmaps they carry and falls back to the standard look.
//
// Each kind has a layout (content inset and part rectangles), a hit test
// (a part code at a point in the parent's coordinates, 0 = miss) and a
// drawing. Edit-family controls reach the theme through the edit hooks,
// which the edit controls' own source provides.
#pragma once

#include <string>

#include "mStdEditTheme.h"
#include "mTheme.h"

namespace Qor {

class mDialog;
class mFont;
class mList;
class mListCtl;

// A list row's text as drawn in `width` pixels: whole when it fits, else
// its longest beginning that fits followed by "...", so that a row cut
// short says so.
std::string elidedText(mFont* font, std::string const& text, int width);
class mPopup;
class mSlider;
class mTabset;
class mTabItem;

// Rectangles of a two-state or radio button, in the parent's coordinates.
class tdat2State : public mSThemeData {
public:
    mRect<short> box, text, hit;
};
class tdatRadio : public tdat2State {};
// The combo box's drop button, in the parent's coordinates.
class tdatCombo : public mSThemeData {
public:
    mRect<short> button;
};

class mStdTheme : public mStdEditTheme {
public:
    mStdTheme();

    void render(mCtl* ctl, mBitmap& target, mPoint<short> const& origin, mRect<short> const& clip) override;
    void internalCalcLayout(mCtl* ctl) override;
    int internalHitTest(mCtl* ctl, mPoint<short> const& p) override;
    void renderListItem(mListCtl* list, mBitmap& target, mRect<short>& r, mLItem* item, bool selected) override;
    void renderPopupItem(mPopup* popup, mBitmap& target, mRect<short>& r, mLItem* item, bool selected) override;
    short calcListItemHeight(mList* list, mLItem* item) override;

    using renderFn = void (mStdTheme::*)(mCtl*, mBitmap&, mPoint<short> const&, mRect<short> const&);

    virtual void layoutDefault(mCtl* ctl);
    virtual int htestDefault(mCtl* ctl, mPoint<short> const& p);
    virtual void renderDefault(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutDlg(mCtl* dlg);
    virtual int htestDlg(mCtl* dlg, mPoint<short> const& p);
    virtual void renderDlg(mCtl* dlg, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutPushButton(mCtl* ctl);
    virtual int htestPushButton(mCtl* ctl, mPoint<short> const& p);
    virtual void renderPushButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layout2StateButton(mCtl* ctl);
    virtual int htest2StateButton(mCtl* ctl, mPoint<short> const& p);
    virtual void render2StateButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void renderGroup(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutRadioButton(mCtl* ctl);
    virtual int htestRadioButton(mCtl* ctl, mPoint<short> const& p);
    virtual void renderRadioButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutTabset(mCtl* ctl);
    virtual int htestTabset(mCtl* ctl, mPoint<short> const& p);
    virtual void renderTabset(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutTabItem(mCtl* ctl);
    virtual int htestTabItem(mCtl* ctl, mPoint<short> const& p);
    virtual void renderTabItem(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void renderStatic(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    // The edit family (kinds 6, 10, 16, 21), drawn by the edit theme part.
    virtual void layoutEdit(mCtl* ctl);
    virtual void renderEdit(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutNumEdit(mCtl* ctl);
    virtual void renderNumEdit(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutList(mCtl* list);
    virtual void renderList(mCtl* list, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void renderListItem(mBitmap& b, mRect<short>& r, mLItem* item, bool focus, mFont* font, mColorSpec a,
                                mColorSpec back);
    virtual short calcListItemHeight(mLItem const& item, mFont* font);
    virtual void layoutPopupMenu(mCtl* popup);
    virtual void renderPopupMenu(mCtl* popup, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void renderPopupItem(mBitmap& b, mRect<short>& r, mLItem* item, bool hot, mFont* font, mColorSpec text,
                                 mColorSpec back);
    virtual void calcPopupItemSize(mLItem const& item, mFont* font, mSize<short>& size);
    virtual void layoutCombo(mCtl* combo);
    virtual int htestCombo(mCtl* combo, mPoint<short> const& p);
    virtual void renderCombo(mCtl* combo, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutScroll(mCtl* ctl);
    virtual int htestScroll(mCtl* ctl, mPoint<short> const& p);
    virtual void renderScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutSlider(mCtl* ctl);
    virtual int htestSlider(mCtl* ctl, mPoint<short> const& p);
    virtual void renderSlider(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    virtual void layoutMiniScroll(mCtl* ctl);
    virtual int htestMiniScroll(mCtl* ctl, mPoint<short> const& p);
    virtual void renderMiniScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c);
    // Groups and statics keep nothing here; themes that cache their look do.
    virtual void layoutGroup(mCtl* ctl);
    virtual void layoutStatic(mCtl* ctl);

    // The control's font, else the application's default font (may be null).
    static mFont* fontOf(mCtl* ctl);
    // The control's rectangle on the target: its bounds moved by the origin.
    static mRect<short> rectOn(mCtl* ctl, mPoint<short> const& origin);
    static void wash(mBitmap& b, mRect<short> const& r);
    static void focusMark(mBitmap& b, mRect<short> const& r, mColorSpec colour);
    // A 1-pixel outline in a solid colour.
    static void outline(mBitmap& b, mRect<short> const& r, mColorSpec colour);
    static void solidLine(mBitmap& b, mPoint<short> from, mPoint<short> to, mColorSpec colour);
    // A filled triangle outlined in `pen`.
    static void triangle(mBitmap& b, mPoint<short> const* pts, mColorSpec pen, mColorSpec fill);
    static mFont* defaultFont();
    // The layout flag the tab item layout sets around its own resize.
    static bool ignoreLayout;

protected:
    // The rows of a popup menu inside its frame (r: the control on the target).
    void renderPopupRows(mCtl* popup, mBitmap& b, mRect<short> r, mRect<short> const& clip);
    // The text of an edit-family control inside its content inset.
    virtual void renderEditText(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& clip);
    // Measures the text centred in r and draws it vertically centred.
    static void centredText(mBitmap& b, mRect<short> r, char const* text, mColorSpec colour);
    void renderSliderArrow(mBitmap& b, mRect<short> const& r, bool downRight, bool vertical, bool pressed,
                           mColorSpec colour);
    void placeListScrollBar(mList* list, mInset<short>& inset);
};

class mStdImgTheme : public mStdTheme {
public:
    mStdImgTheme();

    void render(mCtl* ctl, mBitmap& target, mPoint<short> const& origin, mRect<short> const& clip) override;
    void internalCalcLayout(mCtl* ctl) override;
    int internalHitTest(mCtl* ctl, mPoint<short> const& p) override;

    void layoutDefault(mCtl* ctl) override;
    int htestDefault(mCtl* ctl, mPoint<short> const& p) override;
    void renderDefault(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    int htestDlg(mCtl* dlg, mPoint<short> const& p) override;
    void layoutEdit(mCtl* ctl) override;
    void renderEdit(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutList(mCtl* list) override;
    void renderList(mCtl* list, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutPopupMenu(mCtl* popup) override;
    void renderPopupMenu(mCtl* popup, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutCombo(mCtl* combo) override;
    void layoutScroll(mCtl* ctl) override;
    void renderScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutSlider(mCtl* ctl) override;
    void renderSlider(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutMiniScroll(mCtl* ctl) override;
    void renderMiniScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;

    // Gives the control the image's size when it differs; true when it changed.
    static bool takeImageSize(mCtl* ctl, mBitmap* image);
    static void copyImage(mBitmap& b, mBitmap& image, mPoint<short> const& at);
};

} // namespace Qor
