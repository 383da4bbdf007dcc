// Lists of items: the list box, the drop-down list of a combo box and the
// base of popup menus.
//
// A list owns its items, the selection, the keyboard-focus row, scrolling
// (its own vertical scroll bar), type-ahead and mouse tracking with
// auto-scroll, and keeps a cached image of itself so that a selection move
// redraws only the rows that changed. Every change reaches the list's owner
// as control events: 1 selection changed, 2 finished, 3 cancelled,
// 4 accepted, 5/6 right/middle click, 7 keyboard focus lost.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mCtl.h"
#include "mTimer.h"

namespace Qor {

class mList;
class mScrollBar;

class mLItem {
public:
    enum : std::uint16_t {
        iaDisabled = 0x0002,
        iaSeparator = 0x0008,
        iaChanged = 0x1000,
        iaChecked = 0x2000,
        iaSelected = 0x4000,
        iaSaved = 0x8000,
        iaNoFocus = 0x000A
    };

    mLItem(std::uint32_t id, char const* text, void* data);

    void setSelected(bool on);
    void saveSelected();
    bool isSelected() const { return (attrib & iaSelected) != 0; }
    bool canFocus() const { return (attrib & iaNoFocus) == 0; }

    std::uint32_t id;
    std::string text;
    void* data;
    mSize<short> size; // width 0 = measure again
    std::uint16_t attrib = 0;
};

// Visits items in order until visit returns false.
class mListIterator {
public:
    virtual ~mListIterator() = default;
    virtual bool visit(mLItem* item, void* data) = 0;
};

// Scrolls a list while the mouse is dragged beyond its rows.
class __lscrol_timer : public mTimer {
public:
    enum scrAction { saNone = 0, saSelect = 1, saDeselect = 2 };
    __lscrol_timer(mList* list, int direction, scrAction action);
    void timerPopped(std::uint32_t now) override;

    mList* list;
    int direction;
    scrAction action;
};

class mList : public mCtl {
public:
    enum selMode { smDeselect = 0, smSelect = 1, smToggle = 2 };
    enum : std::uint32_t { laMulti = 0x1, laSorted = 0x2, laPopup = 0x10 };
    enum : std::uint32_t { scrollBarId = 0x80000001u };

    mList(ctlType kind, unsigned char state, std::uint32_t id, mCompLayer* parent, short priority,
          mRect<short> const& r, std::uint32_t attrib, mTheme* theme, mColorSpec colour, mFont* font);
    ~mList() override;

    // --- added operations, in this order ---------------------------------------------
    virtual std::uint32_t getSelected();
    virtual std::uint32_t getClicked();
    // True when the list sized the item itself.
    virtual bool calcItemSize(mLItem* item, mSize<short>& size);
    // True when the list drew the row itself.
    virtual bool renderItem(mBitmap& target, mRect<short>& r, mLItem* item, bool focused) = 0;
    virtual void internalListChanged();

    // --- overrides -------------------------------------------------------------------------
    void setVisible(bool show) override;
    bool handleCtlEvent(mLayer* ctl, int code) override;
    bool handleMouse(mMouseEvent const& e) override;
    bool handleKbd(mKbdEvent const& e) override;
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;
    void setTheme(mTheme* t) override;
    void setFont(mFont* f) override;
    void internalSetFocus(bool focus) override;
    void grabFocus() override;

    // --- items -------------------------------------------------------------------------------
    int insert(std::uint32_t id, char const* text, void* data, int position);
    void removeItem(int index);
    mLItem* getItem(int index) const;
    std::uint32_t idAtPosition(int index) const;
    int itemPosition(std::uint32_t id, int after) const;
    int itemPosition(char const* text, int after, bool prefix, bool caseSensitive) const;
    char const* getItemText(std::uint32_t id) const;
    void setItemText(std::uint32_t id, char const* text);
    void* getItemData(std::uint32_t id) const;
    void setItemData(std::uint32_t id, void* data);
    void enableItem(std::uint32_t id, bool on);
    bool isItemEnabled(std::uint32_t id) const;
    bool isSelected(std::uint32_t id) const;
    void selectItem(std::uint32_t id);
    void deSelectItem(std::uint32_t id);
    void setItemAttrib(int index, std::uint16_t bits);
    void clearItemAttrib(int index, std::uint16_t bits);
    bool iterateItems(mListIterator& it, void* data);

    // --- selection, focus, scrolling ---------------------------------------------------
    void selectItemAtPos(int index, selMode mode, bool notify, bool scrollIntoView);
    void setFocusItem(int index, bool notify, bool scrollIntoView);
    bool nextFocusItem(int from);
    bool prevFocusItem(int from);
    virtual void calcVisItems();
    void scrollList(int delta);
    int setFirstVis(int n);
    void forceItemVisible(int index);
    int itemFromPoint(mPoint<short> const& p);
    void layoutNow();

    int getCount() const { return static_cast<int>(items.size()); }
    std::vector<mLItem*> const& getItems() const { return items; }
    int getFirstVis() const { return firstVis; }
    int getLastVis() const { return lastVis; }
    bool isLastPartial() const { return lastPartial; }
    int getSelectedIndex() const { return selIndex; }
    int getFocusIndex() const { return focusIndex; }
    mScrollBar* getScrollBar() const { return scrollBar; }
    mCompLayer* getOwner() const { return owner; }
    short getRowHeight() const { return ext->rowHeight; }
    // Rows that show completely.
    int fullyVisibleRows() const;
    // Inner height: the height less the top and bottom insets.
    int innerHeight();
    bool isPopup() const { return (attrib & laPopup) != 0; }
    bool isMulti() const { return (attrib & laMulti) != 0; }

protected:
    friend class __lscrol_timer;
    // Sends a control event to the owner with the own-release guard set;
    // false when the handler deleted the list.
    bool sendGuarded(int code);
    void releaseGuarded();
    void dropCache();
    void stopAutoScroll();
    void autoScroll(int direction, __lscrol_timer::scrAction action);
    // Whether a move outside the rows wants auto-scroll; 0 none, -1 up, +1 down.
    int autoScrollDirection(mPoint<short> const& p);
    mRect<short> innerRect();
    // The end of construction: lays out now unless the given attributes hold the layout back.
    void resumeLayout(std::uint32_t attr);
    // A list made in a control or dialog takes its colour and its font (else the default font).
    void takeParentLook(mCompLayer* par);
    void reindex(mLItem* sel, mLItem* focus);
    void typeAhead(char c, bool shift);
    bool handleKeyUp(mKbdEvent const& e);
    bool handleKeyDown(mKbdEvent const& e);
    bool handleMouseSingle(mMouseEvent const& e, mPoint<short> p);
    bool handleMouseMulti(mMouseEvent const& e, mPoint<short> p);
    bool handleMousePopups(mMouseEvent const& e, mPoint<short> p);
    bool passToScrollBar(mMouseEvent const& e);
    bool rowCanFocus(int index) const;
    void drawRows(bool reused);
    bool isFocusRow(int index);
    short emptyRowHeight();
    // Asks for the rows marked changed to be drawn again: only their area
    // is repainted (from the cached image) unless the whole list is dirty.
    void rowsChanged();
    // What a list kind lays out after the theme: the scroll bar or the menu.
    virtual void layoutParts();
    // Shows the vertical scroll bar for `visibleRows` fully shown rows
    // (made on first use), or hides it; then lays the control out again.
    void showScrollBar(int visibleRows);
    void hideScrollBar();
    // Single selection: the nearest row from `from` in the direction that
    // can be selected, or -1 (menus pass over separators and disabled rows).
    int selectableFrom(int from, int direction) const;

    std::vector<mLItem*> items;
    mScrollBar* scrollBar = nullptr;
    int firstVis = 0;
    int lastVis = -1;
    bool lastPartial = false;
    int selIndex = -1;
    int clickedIndex = -1;
    int focusIndex = 0;
    int typeLen = 0;
    std::uint32_t typeTime = 0;
    bool typedBefore = false; // typeTime holds a key's time
    bool iterating = false;
    mCompLayer* owner;
    bool firstEventSeen = false;
    bool pressedInside = false;
    bool ownRelease = false;
    std::int32_t openButtons = 0;
    bool modalPushed = false;
    // A child that draws nothing; marking it dirty over the changed rows
    // makes the display repaint just that area.
    mLayer* rowProbe = nullptr;
    __lscrol_timer* scroller = nullptr;
    mBitmap* cache = nullptr;
    // The extension block under key 61: the enabled state (1 enabled) the
    // cache was drawn with and the row height fixed by the first insert.
    struct listExt {
        std::int16_t enabled;
        std::int16_t rowHeight;
    };
    listExt* ext;
    listExt ownExt{0, 0}; // stands in when no block could be had
    bool rowHeightSet = false;
    // Cleared by the destructor: a handler that deletes the list is noticed
    // without touching the list's memory.
    std::shared_ptr<bool> alive;
};

class mListCtl : public mList {
public:
    mListCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
             mBitmap& image);
    mListCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
             mColorSpec colour, mFont* font);
    mListCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
             mTheme* theme);
    ~mListCtl() override;

    bool renderItem(mBitmap& target, mRect<short>& r, mLItem* item, bool focused) override;
    void layoutScrollBar();

protected:
    void layoutParts() override;

    mListCtl(ctlType kind, std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r,
             std::uint32_t attrib, mTheme* theme, mColorSpec colour, mFont* font);

    mBitmap* ownImage = nullptr; // counted reference
};

} // namespace Qor
