// The combo box: a one-line rich edit over a drop-down list. It keeps the
// two in step, completes typed text from the list, opens and closes the
// list and reports to its parent: 1 text or selection changed, 2 selection
// committed, 3 list about to open, 4 list opened, 5 list closed.
#pragma once

#include <cstdint>
#include <memory>

#include "mEnhEditCtl.h"
#include "mList.h"

namespace Qor {

class mComboCtl;

// The text part.
class cbEditCtl : public mEnhEditCtl {
public:
    cbEditCtl(mComboCtl* combo, mRect<short> const& r, std::uint32_t attrib, mTheme* theme, mColorSpec textColour,
              mColorSpec back, mFont* f);
    bool handleMouse(mMouseEvent const& e) override;
    void internalCalcLayout() override;

    mComboCtl* combo;
};

// The drop-down part; it lives on the display while it is a popup.
class cbList : public mListCtl {
public:
    cbList(mComboCtl* combo, cbEditCtl* edit, mRect<short> const& r, mTheme* theme, mColorSpec back, mFont* f);
    void setVisible(bool show) override;
    mDialog* getDlg() override;
    void internalCalcLayout() override;

    mComboCtl* combo;
    cbEditCtl* edit;
};

class mComboCtl : public mCtl {
public:
    enum : std::uint32_t { caListOnly = 0x1, caRight = 0x2, caCentre = 0x4, caNoCompletion = 0x8 };
    enum : std::uint32_t { editId = 0x80000001u, listId = 0x80000003u };

    mComboCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
              mColorSpec textColour, mColorSpec colour, mFont* font);
    mComboCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
              mColorSpec textColour, mTheme* theme);
    ~mComboCtl() override;

    void cbInit(mTheme* theme, mColorSpec textColour, mColorSpec colour, mFont* font);
    void showList(bool open);
    bool isListOpen() const { return list && list->isVisible(); }

    // The list's operations.
    int insert(std::uint32_t itemId, char const* t, void* data, int pos);
    void removeItem(int pos);
    bool iterateItems(mListIterator& it, void* data) { return list->iterateItems(it, data); }
    int itemPosition(char const* t, int after, bool prefix, bool caseSensitive) const
    {
        return list->itemPosition(t, after, prefix, caseSensitive);
    }
    int itemPosition(std::uint32_t itemId, int after) const { return list->itemPosition(itemId, after); }
    char const* getItemText(std::uint32_t itemId) const { return list->getItemText(itemId); }
    void* getItemData(std::uint32_t itemId) const { return list->getItemData(itemId); }
    void setItemData(std::uint32_t itemId, void* data) { list->setItemData(itemId, data); }
    bool isSelected(std::uint32_t itemId) const { return list->isSelected(itemId); }
    void enableItem(std::uint32_t itemId, bool on) { list->enableItem(itemId, on); }
    std::uint32_t getSelected() { return list->getSelected(); }

    char const* getText() override;
    void setText(char const* t) override;
    void setItemText(std::uint32_t itemId, char const* t);
    void selectItem(std::uint32_t itemId);

    bool handleCtlEvent(mLayer* ctl, int code) override;
    bool handleMouse(mMouseEvent const& e) override;
    bool handleKbd(mKbdEvent const& e) override;
    void setFocus(mCtl* ctl) override;
    mCtl* nextFocusCtl(bool forward) override;
    void internalSetFocus(bool focus) override;
    void setEnabled(bool enable) override;
    void setAttrib(std::uint32_t bits) override;
    void clearAttrib(std::uint32_t bits) override;

    cbEditCtl* getEdit() const { return edit; }
    cbList* getList() const { return list; }

    // Set while the combo box writes its edit part's text.
    static bool ignoreEdt;

private:
    // The edit part shows the text with all of it selected.
    void showText(char const* t);
    // Selects the item whose text equals the edit text exactly, or none.
    void reselect();
    bool fromEdit(int code);
    bool fromList(int code);
    // Sends an event to the parent; false when the handler deleted this box.
    bool notify(int code);

    cbEditCtl* edit = nullptr;
    cbList* list = nullptr;
    bool listKeying = false;
    // Showing the list takes the keyboard from the dialog: that withdrawal
    // must not close the list being opened.
    bool opening = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Qor
