// Popup menus: a list on the display above everything else that opens at a
// point, tracks the mouse until an item is chosen or the menu is dismissed,
// and hides itself. Built in code or read from a menu definition (archive
// entry of type 11).
#pragma once

#include <string>
#include <string_view>

#include "mList.h"

namespace Qor {

class mSuitCase;

// The shortcut part of a menu item's text (after its '|') as every menu
// shows it: the '^' that stands for the shortcut key's modifier reads
// "Ctrl+", any blanks and '+' written after it folded away, so that "^Q"
// and "^ + Q" both show "Ctrl+Q"; trailing blanks go. A shortcut without a
// '^' shows as written. Only the shown text changes, never the key.
std::string menuShortcutText(std::string_view shortcut);

class mPopup : public mList {
public:
    // Low nibble: 1 left edge, 2 right edge, 3 centred on the point; high
    // nibble: 0x10 top, 0x20 bottom at the point, 0x40 below or above by
    // the half of the display the point lies in.
    enum posFlags : std::uint32_t {
        pfLeft = 0x1,
        pfRight = 0x2,
        pfCentre = 0x3,
        pfTop = 0x10,
        pfBottom = 0x20,
        pfAuto = 0x40
    };

    mPopup(std::uint32_t id, mCompLayer* parent, std::uint32_t attrib, mColorSpec colour, mFont* font);
    mPopup(std::uint32_t id, mCompLayer* parent, std::uint32_t attrib, mTheme* theme);
    // Reads menu definition `entry` of the archive; throws QorvaError on bad data.
    mPopup(mSuitCase& archive, int entry, mCompLayer* owner);

    bool renderItem(mBitmap& target, mRect<short>& r, mLItem* item, bool focused) override;
    void internalListChanged() override;
    void calcVisItems() override;

    int insertSeparator(int position);
    void checkMenuItem(std::uint32_t id, bool on);
    bool isItemChecked(std::uint32_t id) const;
    // Opens the menu at a point in display coordinates.
    void showMenu(std::uint32_t flags, mPoint<short> const& point);
    void layoutMenu();

    std::int32_t getMenuHeight() const { return menuHeight; }
    std::int32_t getMenuWidth() const { return menuWidth; }

protected:
    void layoutParts() override;

private:
    void readDefinition(mSuitCase& archive, int entry);

    std::int32_t menuHeight = 0;
    std::int32_t menuWidth = 0;
};

} // namespace Qor
