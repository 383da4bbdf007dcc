// The composite image theme draws controls from pictures kept at fixed
// entries of a theme archive; an optional header entry adds layout values
// and switches that choose other picture sets and stretching rules.
//
// One theme object serves one archive: asking again for the theme of an
// archive that has one hands out that object with one more reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mStdTheme.h"

namespace Qor {

class mSuitCase;
class mScrollBar;
class mSliderCtl;
class mMiniScroll;
class m2StateButton;
class mRadioButton;

// What the theme keeps for one control; the tag names the family.
class compThemeData : public mThemeData {
public:
    explicit compThemeData(mSuitCase* archive);
    ~compThemeData() override;
    bool iscompThemeData() const { return hasTag("CTHM"); }
    void releaseImages();

    mBitmap* images[4] = {nullptr, nullptr, nullptr, nullptr};
    mSuitCase* archive;
    mSize<short> size;
};

// Dialogs: images 0 active, 1 inactive.
class compDlgThemeData : public compThemeData {
public:
    using compThemeData::compThemeData;
    int titleStyle = 0;
    bool childrenMoved = true;
    bool closeBox = false;
    mRect<short> closeRect;
    std::string title;
};

class compPBData : public compThemeData {
public:
    using compThemeData::compThemeData;
    ~compPBData() override;
    void releaseMyImgs();
    mBitmap* focusImage = nullptr;
    bool focusImages = false;
    mPoint<short> underlineStart, underlineEnd;
    std::string title;
    std::uint32_t attrib = 0;
};

// Check boxes and radio buttons; rectangles in the parent's coordinates.
class comp2StateTData : public compThemeData {
public:
    using compThemeData::compThemeData;
    mRect<short> mark, label, hit;
    std::string title;
    mPoint<short> underlineStart, underlineEnd;
    std::uint32_t attrib = 0;
};
class compRadioTData : public comp2StateTData {
public:
    using comp2StateTData::comp2StateTData;
};

class compStatTData : public compThemeData {
public:
    using compThemeData::compThemeData;
    std::string text;
    std::uint32_t attrib = 0;
};
class compGrpTData : public compStatTData {
public:
    using compStatTData::compStatTData;
};

class compTabItmTData : public compThemeData {
public:
    using compThemeData::compThemeData;
    std::string text;
};

// Edit family: the control's own font while the theme's edit font stands in.
class compEdtThemeData : public compThemeData {
public:
    using compThemeData::compThemeData;
    ~compEdtThemeData() override;
    mFont* savedFont = nullptr;
};

class compComboTDat : public compThemeData {
public:
    using compThemeData::compThemeData;
    mRect<short> button; // parent coordinates
};

// Scroll bars, sliders and mini scrolls: the base images are the first
// arrow's (the one that increases the value).
class compScrollTData : public compThemeData {
public:
    using compThemeData::compThemeData;
    ~compScrollTData() override;
    void releaseIncrImgs() { releaseImages(); }
    void releaseDecrImgs();
    void releaseTrackImgs();
    void releaseButImgs();
    mBitmap* secondImages[4] = {nullptr, nullptr, nullptr, nullptr};
    mBitmap* trackImage = nullptr;
    mBitmap* thumbImage = nullptr;
    mSize<short> firstSize, secondSize, thumbSize, trackSize;
};

// Alpha measurements of the edge pictures: where the visible border starts
// inside a picture that carries a soft transparent shadow. `alpha` holds
// w x h bytes, or is null (no plane: every margin 0).
struct compMargins {
    // The picture's alpha row by row, or empty when it has none.
    static std::vector<unsigned char> alphaOf(mBitmap* image);
    static int left(unsigned char const* alpha, int w, int h);
    static int right(unsigned char const* alpha, int w, int h);
    static int bottom(unsigned char const* alpha, int w, int h);
    // Rows above the first fully opaque one; a picture without one gives
    // its height (the whole picture is shadow).
    static int top(unsigned char const* alpha, int w, int h);
};

// The dialog hit grid. Everything in the dialog's outer coordinates.
struct compDlgFrame {
    mSize<short> size;    // the outer rectangle's size
    mInset<short> insets; // the dialog's insets
    int titleMargin = 0;  // the margin of the dialog's title style
    int leftMargin = 0, rightMargin = 0, bottomMargin = 0;
    std::uint32_t attrib = 0;      // 0x1 fixed, 0x10 resizable, 0x80 close box
    int titleStyle = 0;            // 0 normal, 1 small, 2 none
    mRect<short> closeBox;         // empty without a close box
    mBitmap* titleImage = nullptr; // the drawn dialog picture, when made
    bool haveImage = false;        // a picture was drawn at all
};

struct compGeom {
    // The part code at p (outer coordinates) of a dialog: 1 content, 6 drag,
    // 7-14 the edges clockwise from the top-left corner, 15 the close box;
    // 0 where a transparent title pixel lets the press fall through.
    static int dlgHit(compDlgFrame const& f, mPoint<short> const& p);

    // Mark, label and hit rectangles of a check box or radio button in bounds
    // b (already at least as high as the mark).
    struct markRects {
        mRect<short> mark, label, hit;
    };
    static markRects markLayout(mRect<short> const& b, mSize<short> const& mark, bool markRight, int textWidth,
                                int ascent, int fontHeight, bool hasText);

    // The page's share of a track, at least 6; a denominator that is not
    // positive (page reaching back across the range) gives the minimum.
    static int thumbLength(int trackLen, std::int32_t min, std::int32_t max, std::int32_t page);

    // The lines a combo box's list shows for a count of items.
    static int comboLines(int items) { return items <= 0 ? 1 : items > 5 ? 5 : items; }
};

class mCompTheme : public mStdTheme {
public:
    // The theme of the archive with one more reference, or a new one with
    // count 1 that owns the archive. Null: the default archive (profile
    // file, else the framework's resource); null when none can be had.
    // A construction error reaches the caller and leaves a given archive
    // with the caller.
    static mCompTheme* create(mSuitCase* archive);
    static bool isCompTheme(mTheme const* theme);

    explicit mCompTheme(mSuitCase* archive);

    void cleanUpNow() override;
    void renderListItem(mListCtl* list, mBitmap& target, mRect<short>& r, mLItem* item, bool selected) override;
    void renderPopupItem(mPopup* popup, mBitmap& target, mRect<short>& r, mLItem* item, bool selected) override;
    short calcListItemHeight(mList* list, mLItem* item) override;
    using mStdTheme::calcListItemHeight;
    using mStdTheme::renderListItem;
    using mStdTheme::renderPopupItem;

    void layoutDlg(mCtl* dlg) override;
    int htestDlg(mCtl* dlg, mPoint<short> const& p) override;
    void renderDlg(mCtl* dlg, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutPushButton(mCtl* ctl) override;
    int htestPushButton(mCtl* ctl, mPoint<short> const& p) override;
    void renderPushButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layout2StateButton(mCtl* ctl) override;
    int htest2StateButton(mCtl* ctl, mPoint<short> const& p) override;
    void render2StateButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void renderGroup(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutRadioButton(mCtl* ctl) override;
    int htestRadioButton(mCtl* ctl, mPoint<short> const& p) override;
    void renderRadioButton(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutTabset(mCtl* ctl) override;
    void renderTabset(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutTabItem(mCtl* ctl) override;
    void renderTabItem(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void renderStatic(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutEdit(mCtl* ctl) override;
    void renderEdit(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutNumEdit(mCtl* ctl) override;
    void renderNumEdit(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutList(mCtl* list) override;
    void renderList(mCtl* list, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutPopupMenu(mCtl* popup) override;
    void renderPopupMenu(mCtl* popup, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void calcPopupItemSize(mLItem const& item, mFont* font, mSize<short>& size) override;
    void layoutCombo(mCtl* combo) override;
    int htestCombo(mCtl* combo, mPoint<short> const& p) override;
    void renderCombo(mCtl* combo, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutScroll(mCtl* ctl) override;
    void renderScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutSlider(mCtl* ctl) override;
    void renderSlider(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutMiniScroll(mCtl* ctl) override;
    void renderMiniScroll(mCtl* ctl, mBitmap& b, mPoint<short> const& o, mRect<short> const& c) override;
    void layoutGroup(mCtl* ctl) override;
    void layoutStatic(mCtl* ctl) override;

    void setDlgInset(mDialog* dlg);
    // The title style of a dialog: 1 small, 2 none, 0 normal.
    int titleStyleOf(mCtl* dlg) const;

    // Image means. Frame tables list nine entries: top-left, left, bottom-left,
    // bottom, bottom-right, right, top-right, top, centre (<= 0: none).
    void stdFrameRect(mBitmap* target, mRect<short> const& r, int const* parts, bool topScaled, bool bottomScaled,
                      bool sidesScaled);
    // Fills r of a 32-bit target from the strip, resampled to r's width and
    // its rows repeated; an empty strip fills nothing.
    static void gradientFillRect(mBitmap* target, mRect<short> const& r, mBitmap* strip);
    mBitmap* createDlgImage(mDialog* dlg, mSize<short> const& size, int style, bool active,
                            mRect<short> const& closeRect);
    mBitmap* createPButImage(int ix, compPBData* record, char const* text);
    mBitmap* create2StateImg(int ix, mCtl* button);
    mBitmap* createRadioImg(int ix, mCtl* button);
    mBitmap* createScrTrackImg(mScrollBar* bar, mSize<short> const& size);
    mBitmap* createScrButImg(mScrollBar* bar, mSize<short> const& size, bool upLeft, int ix);
    mBitmap* createScrKnobImg(mScrollBar* bar, mSize<short> const& size);
    mBitmap* createSlidTrackImg(mSliderCtl* slider, mSize<short> const& size);
    mBitmap* createSlidKnobImg(mSliderCtl* slider, mSize<short> const& size);
    mBitmap* createMiniScrButImg(mMiniScroll* scroll, mSize<short> const& size, bool upLeft, int ix);

    // The colour at (x, 0) of a swatch entry; opaque black outside it.
    mColorSpec swatch(int entry, int x);
    mSize<short> pictureSize(int entry);
    // A fresh 16-bit image with a transparent alpha plane.
    static mBitmap* newImage(mSize<short> const& size);
    // A copy of the entry stretched to the size (count 1).
    mBitmap* stretched(int entry, mSize<short> const& size);
    // Reuses the control's record of this archive or gives it a new one.
    template <class T>
    T* acquire(mCtl* ctl);
    // The control's record when this theme made it, else null.
    template <class T>
    T* recordOf(mCtl* ctl) const;

    static int imageIndex(mCtl* ctl);
    // The font of a control kind, with one reference for the caller.
    mFont* getFontForCtlType(int kind);

    mSuitCase* getArchive() const { return archive; }
    bool hasHeader() const { return headerPresent; }
    std::int32_t headerValue(int i) const { return header[i]; }
    bool headerSwitch(int i) const { return switches[i]; }
    int getLeftFrameMargin() const { return leftFrameMargin; }
    int getRightFrameMargin() const { return rightFrameMargin; }
    int getBottomFrameMargin() const { return bottomFrameMargin; }
    int getTitleMargin() const { return titleMargin; }
    int getSmallTitleMargin() const { return smallTitleMargin; }
    int getEdgeMargin() const { return edgeMargin; }

    static std::vector<mCompTheme*> cthemes;
    static mSuitCase* builtIn;
    static bool lookForAlternate;

    static bool ignore2StateLayout, ignoreRadioLayout, ignoreTabLayout, recurs;

    static constexpr int minEntries = 168;
    static constexpr int headerEntry = 168;

private:
    // Plain text takes the archive's edit font, keeping the control's own
    // in the record; HTML gets the own font back.
    void useEditFont(mCtl* ctl, compEdtThemeData* r, bool plain);
    void popupItem(mBitmap& b, mRect<short> const& row, mLItem* item);
    // The entry as it is when it matches the size in the asked directions
    // (one more reference), else a copy stretched to it.
    mBitmap* asIsOrStretched(int entry, mSize<short> const& size, bool matchW, bool matchH);
    // A nine-piece frame of the entries first .. first + 8 filling the size.
    mBitmap* framedImage(mSize<short> const& size, int first);
    mBitmap* createTabImage(mCtl* ctl, int ix);
    // The record of a visible slider-family control after its layout, or null.
    compScrollTData* laidOutScroll(class mSlider* s);
    void readHeader();
    void measureMargins();
    int measure(int entry, int (*how)(unsigned char const*, int, int));
    static mSuitCase* defaultArchive();

    mSuitCase* archive;
    bool headerPresent = false;
    std::int32_t header[10] = {};
    bool switches[4] = {};
    int leftFrameMargin = 0, rightFrameMargin = 0, bottomFrameMargin = 0;
    int titleMargin = 0, smallTitleMargin = 0, edgeMargin = 0;
};

} // namespace Qor
