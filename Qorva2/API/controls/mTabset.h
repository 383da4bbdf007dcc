// Tab sets: a row of tabs of which one is selected; when the tabs do not
// fit, two arrow tabs at the ends scroll the row.
#pragma once

#include <cstdint>
#include <vector>

#include "mCtl.h"

namespace Qor {

// Tabs and arrows are controls of their own: the set keeps its tabs in a vector and the two arrows
// in separate pointers, and each item holds a pointer back to its set. The set also holds the
// selection, the visible range and the scrolling flag, which outside code reads through plain
// getters.
class mTabset;

class mTabItem : public mCtl {
public:
    // The unsigned base type matters, as these values do not fit a signed 32-bit integer.
    enum : std::uint32_t { leftArrowId = 0xF0000001u, rightArrowId = 0xF0000002u };

    mTabItem(std::uint32_t id, mTabset* set, short priority, mRect<short> const& r, char const* text, bool arrow,
             bool pointsLeft);

    bool handleMouse(mMouseEvent const& e) override;
    void setSelected(bool select) override;
    void setItemPos(int pos);

    bool isArrow() const { return arrow; }
    bool pointsLeft() const { return left; }

    void* userData = nullptr;
    std::uint32_t tabId = 0;

private:
    friend class mTabset;
    mTabset* set;
    bool arrow;
    bool left;
    // Starts at -1, which no tab index can equal, so a new item is distinct from the one at index
    // 0.
    int position = -1;
    int previous = -1;
};

class mTabset : public mCtl {
public:
    enum tabScrollDir { tsLeft = 1, tsRight = 2 };

    mTabset(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
            mColorSpec colour, mFont* font);
    mTabset(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
            mTheme* theme);
    ~mTabset() override;

    void init();
    int insertTab(int index, std::uint32_t tabId, char const* text, void* data);
    void removeTab(int index);
    // Pass both arguments: setSelected(2) alone converts 2 to true and picks the inherited bool
    // version, not tab 2.
    void setSelected(int index, bool notify);
    using mCtl::setSelected;
    bool scrollTab(tabScrollDir dir);
    void enableScroll(bool on);
    void enableItem(int index, bool enable);
    void setEnabled(bool enable) override;
    void setTheme(mTheme* t) override;
    bool isItemEnabled(int index) const;
    void* getTabData(int index) const;
    void setTabData(int index, void* data);
    std::uint32_t getTabId(int index) const;
    void setTabId(int index, std::uint32_t tabId);
    char const* getTabText(int index) const;
    void setTabText(int index, char const* text);

    int getSelectedIndex() const { return selected; }
    int getFirstVisible() const { return firstVisible; }
    int getLastVisible() const { return lastVisible; }
    // Only stores the value, with no range check and no new layout.
    void setLastVisible(int i) { lastVisible = i; }
    bool isScrolling() const { return scrolling; }
    // This is the live vector, so don't hold iterators across insertTab or removeTab.
    std::vector<mTabItem*> const& getTabs() const { return tabs; }
    mTabItem* getLeftArrow() const { return leftArrow; }
    mTabItem* getRightArrow() const { return rightArrow; }
    mTabItem* tabAt(int index) const;

private:
    void renumber();
    void layoutAndShow();

    int selected = -1;
    // Both ends of the range start at 0 even with no tabs, so check for an empty set before using
    // them as indexes.
    int firstVisible = 0;
    int lastVisible = 0;
    int counter = 0;
    std::vector<mTabItem*> tabs;
    mTabItem* leftArrow = nullptr;
    mTabItem* rightArrow = nullptr;
    bool scrolling = false;
};

} // namespace Qor
