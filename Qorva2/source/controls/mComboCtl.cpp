// The combo box: completion of typed text from the list, opening and
// closing the drop-down, and the keyboard and focus shared by its parts.
#include "mComboCtl.h"

#include <algorithm>
#include <cstring>

#include "mApp.h"
#include "mDisplay.h"

namespace Qor {

// Shared by all combo boxes and true only while one writes into its edit part. A change report
// arriving then is not typing, and treating it as such would run the completion again.
bool mComboCtl::ignoreEdt = false;

namespace {
bool copyingTheme = false; // a part taking the combo's theme lays out again

// Text attribute bits of the edit part.
constexpr std::uint32_t kEditRight = mEnhEditCtl::eaRight, kEditCentre = mEnhEditCtl::eaCentre;
} // namespace

// --- parts ------------------------------------------------------------------------------------

cbEditCtl::cbEditCtl(mComboCtl* c, mRect<short> const& r, std::uint32_t attr, mTheme* th, mColorSpec tc,
                     mColorSpec back, mFont* f)
    : mEnhEditCtl(ctEnhEdit, mComboCtl::editId, c, 1, r, "", tc, attr, back, f), combo(c)
{
    // The edit base is built without a theme argument, so the combo's theme is applied afterwards
    // if it differs.
    if (th != theme)
        mCtl::setTheme(th);
}

bool cbEditCtl::handleMouse(mMouseEvent const& e)
{
    // An editable combo leaves the mouse to the normal edit code. With caListOnly the field acts
    // as a button that opens the list, and other mouse events are swallowed so no text can be
    // selected or edited.
    if (!(combo->getAttrib() & mComboCtl::caListOnly))
        return mEnhEditCtl::handleMouse(e);
    if (!isEnabled())
        return false;
    if (e.type == mMouseEvent::meLeftDown && !combo->isListOpen()) {
        combo->showList(true);
        if (combo->isListOpen())
            combo->getList()->grabFocus();
    }
    return true;
}

void cbEditCtl::internalCalcLayout()
{
    // A part picks up a changed combo theme at its next layout. Setting the theme leads back here,
    // and the flag stops that second pass from setting it again.
    if (!copyingTheme && theme != combo->getTheme()) {
        copyingTheme = true;
        setTheme(combo->getTheme());
        copyingTheme = false;
    }
    mEnhEditCtl::internalCalcLayout();
}

cbList::cbList(mComboCtl* c, cbEditCtl* e, mRect<short> const& r, mTheme* th, mColorSpec back, mFont* f)
    : mListCtl(mComboCtl::listId, c, 0x7FFF, r, 0x10000010u, th), combo(c), edit(e)
{
    // A fully transparent colour means none was given, so the list keeps its own.
    if (back.alpha())
        setColor(back);
    if (f)
        setFont(f);
}

void cbList::setVisible(bool show)
{
    if (show) {
        // Below the edit part, left edges aligned; above it when the display
        // ends first. A layout still pending would move the edit part and
        // size this list after they were read.
        if (combo->getAttrib() & caLayoutNeeded)
            combo->internalCalcLayout();
        // With the edit part at y 100 and 20 high, a list 60 high goes to y 120. On a display 170
        // high that would end at 180, so it goes to 100 - 60 = 40 instead.
        mPoint<short> at = edit->getPosition();
        edit->parentToDisplay(at);
        mSize<short> s = getSize();
        short below = static_cast<short>(at.y + edit->getSize().height);
        short dispH = mApp::display ? mApp::display->getSize().height : 0x7FFF;
        setPosition(mPoint<short>(at.x, below + s.height > dispH ? static_cast<short>(at.y - s.height) : below));
    }
    mListCtl::setVisible(show);
}

mDialog* cbList::getDlg()
{
    // The visible list sits on the display rather than inside the combo, so its dialog has to be
    // asked of the combo.
    return combo->getDlg();
}

void cbList::internalCalcLayout()
{
    if (!copyingTheme && theme != combo->getTheme()) {
        copyingTheme = true;
        setTheme(combo->getTheme());
        copyingTheme = false;
    }
    mListCtl::internalCalcLayout();
}

// --- construction ---------------------------------------------------------------------------------

mComboCtl::mComboCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                     mColorSpec tc, mColorSpec c, mFont* f)
    : mCtl(ctCombo, 0, ctlId, par, prio, r, "", attr | caTabStop | caLayoutSuspended, stdTheme, nullptr, c, f)
{
    // Both constructors suspend layout first, because the parts that a layout needs are created
    // only in here.
    cbInit(stdTheme, tc, c, f);
}

mComboCtl::mComboCtl(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, std::uint32_t attr,
                     mColorSpec tc, mTheme* th)
    : mCtl(ctCombo, 0, ctlId, par, prio, r, "", attr | caTabStop | caLayoutSuspended, th, nullptr, mColorSpec(),
           nullptr)
{
    cbInit(th, tc, mColorSpec(), nullptr);
}

mComboCtl::~mComboCtl()
{
    *alive = false;
    // The list lives on the display while it is a popup.
    delete list;
    list = nullptr;
}

void mComboCtl::cbInit(mTheme* th, mColorSpec tc, mColorSpec c, mFont* f)
{
    thingType = 25;
    // The font is the one given, else the control's own, else the application's default; it can
    // still be null when there is no application.
    if (!f)
        f = font ? font : (mApp::app ? mApp::app->getDefaultFont() : nullptr);
    if (!c.alpha())
        c = colour;
    mSize<short> s = getSize();
    mRect<short> all(0, 0, s.width, s.height);
    std::uint32_t editAttr = 0x14000000u | ((attrib & caListOnly) ? mEnhEditCtl::eaReadOnly : 0u);
    edit = new cbEditCtl(this, all, editAttr, th, tc, c, f);
    if (attrib & caRight)
        edit->setAttrib(kEditRight);
    else if (attrib & caCentre)
        edit->setAttrib(kEditCentre);
    list = new cbList(this, edit, all, th, c, f);
    list->setVisible(false);
    // Layout is released for the combo and both parts only once all of them exist, and before the
    // font is set.
    attrib &= ~caLayoutSuspended;
    edit->clearAttrib(caLayoutSuspended);
    list->clearAttrib(caLayoutSuspended);
    setFont(f);
}

// --- text and items ---------------------------------------------------------------------------

int mComboCtl::insert(std::uint32_t itemId, char const* t, void* data, int pos)
{
    int r = list->insert(itemId, t, data, pos);
    needLayout();
    return r;
}

void mComboCtl::removeItem(int pos)
{
    list->removeItem(pos);
    needLayout();
}

char const* mComboCtl::getText()
{
    return edit->getText();
}

void mComboCtl::showText(char const* t)
{
    // Text put in by the program is not typing, so the change report is muted. Afterwards the
    // whole text is selected, measured on what the edit really holds, and the next typed character
    // replaces it. The argument must not be null.
    ignoreEdt = true;
    edit->setText(t);
    ignoreEdt = false;
    edit->setSelect(0, static_cast<int>(std::strlen(edit->getText())));
}

void mComboCtl::reselect()
{
    // Brings the list's selection in line with the text: a matching item is selected, and without
    // a match the present selection is cleared.
    int pos = list->itemPosition(edit->getText(), -1, false, true);
    if (pos >= 0)
        list->selectItem(list->idAtPosition(pos));
    else if (std::uint32_t sel = list->getSelected())
        list->deSelectItem(sel);
}

void mComboCtl::setText(char const* t)
{
    showText(t ? t : "");
    reselect();
}

void mComboCtl::selectItem(std::uint32_t itemId)
{
    list->selectItem(itemId);
    // An id without text leaves the field as it was.
    if (char const* t = list->getItemText(itemId))
        showText(t);
}

void mComboCtl::setItemText(std::uint32_t itemId, char const* t)
{
    list->setItemText(itemId, t);
    // The field shows a copy of the selected item's text, so only a change to that item has to be
    // carried over.
    if (list->isSelected(itemId))
        showText(t);
}

// --- opening and closing ----------------------------------------------------------------------

void mComboCtl::showList(bool open)
{
    if (!open) {
        // The owner is told last, because its handler may delete the combo and nothing here may be
        // touched after that.
        setSelected(false);
        list->setVisible(false);
        notify(5);
        return;
    }
    if (list->getAttrib() & caLayoutNeeded)
        list->layoutNow();
    // As many rows as items, one to five, as wide as the box's inside.
    int rows = std::clamp(list->getCount(), 1, 5);
    // Eight items are cut to five rows: with a font 14 high and list insets of 1 and 1 the height
    // is 2 + 5 * 14 = 72. An empty list still gets one row, and 12 stands in when there is no
    // font.
    mFont* f = edit->textFont();
    mInset<short> li = list->getInsets();
    mSize<short> want(static_cast<short>(getSize().width - insets.left - insets.right),
                      static_cast<short>(li.top + li.bottom + rows * (f ? f->getHeight() : 12)));
    if (list->getSize() != want)
        list->setSize(want);
    std::shared_ptr<bool> token = alive;
    // Code 3 goes out before the list appears. If the owner deletes the combo in answer, nothing
    // more is touched.
    if (!notify(3))
        return;
    int p = list->getSelectedIndex();
    // One row above the selected item stays in view: with index 7 selected, row 6 comes first.
    if (p > 0)
        list->setFirstVis(p - 1);
    // Showing the list can move the focus. While this is set, losing focus does not close the list
    // again and keys are refused.
    opening = true;
    list->setVisible(true);
    opening = false;
    notify(4);
}

bool mComboCtl::notify(int code)
{
    // The copy keeps the flag alive after the combo is gone, and the destructor sets it to false.
    // A false result tells the caller to return without touching any member.
    std::shared_ptr<bool> token = alive;
    if (parent)
        parent->handleCtlEvent(this, code);
    return *token;
}

// --- events -------------------------------------------------------------------------------------

bool mComboCtl::handleCtlEvent(mLayer* c, int code)
{
    // Events in the combo's own name go up to the parent; only those of the two parts are
    // translated below.
    if (c == this)
        return parent ? parent->handleCtlEvent(this, code) : false;
    if (c == edit)
        return fromEdit(code);
    if (c == list)
        return fromList(code);
    return false;
}

bool mComboCtl::fromEdit(int code)
{
    if (code == 2)
        return notify(2), true;
    // A refused character is the owner's to explain.
    if (code == mEnhEditCtl::evRefused)
        return notify(code), true;
    // With caListOnly the text changes only through the list, so edit changes are not reported
    // from here.
    if (code != 1 || (attrib & caListOnly))
        return true;
    if (ignoreEdt)
        return true;
    if (!(attrib & caNoCompletion)) {
        // Typing "ap" with "apple" in the list puts "apple" into the field and selects 3
        // characters from position 2, so the next key replaces the completed tail. The typed text
        // is copied first, as the edit's own text is overwritten.
        std::string typed = edit->getText();
        int pos = typed.empty() ? -1 : list->itemPosition(typed.c_str(), -1, true, false);
        if (pos >= 0) {
            std::uint32_t itemId = list->idAtPosition(pos);
            list->selectItem(itemId);
            std::string full = list->getItemText(itemId);
            ignoreEdt = true;
            edit->setText(full.c_str());
            ignoreEdt = false;
            edit->setSelect(static_cast<int>(typed.size()), static_cast<int>(full.size() - typed.size()));
        }
    }
    // The owner hears of the change once, after any completion, and so reads the completed text.
    notify(1);
    return true;
}

bool mComboCtl::fromList(int code)
{
    // Keys sent to the closed list make it report as well; handleKbd compares the selection itself
    // and reports once.
    if (listKeying)
        return true;
    std::shared_ptr<bool> token = alive;
    switch (code) {
    case 1:
        // Moving through the open list is reported, but the field keeps its text until an item is
        // taken.
        internalSetFocus(true);
        notify(1);
        return true;
    case 2:
    case 4: {
        // The text is taken over before closing, so the owner already reads the new value when
        // code 5 arrives. Code 2 follows only if the combo survived that.
        if (char const* t = list->getItemText(list->getSelected()))
            showText(t);
        showList(false);
        if (!*token)
            return true;
        grabFocus();
        internalSetFocus(true);
        notify(2);
        return true;
    }
    case 3:
    case 7:
        // Closed without a choice: the field still has its old text, and the selection goes back
        // to the item that matches it.
        showList(false);
        if (!*token)
            return true;
        reselect();
        grabFocus();
        internalSetFocus(true);
        return true;
    default:
        return true;
    }
}

bool mComboCtl::handleMouse(mMouseEvent const& e)
{
    if (!isEnabled() || e.type != mMouseEvent::meLeftDown)
        return false;
    mPoint<short> p = e.position;
    if (parent)
        parent->displayToLayer(p);
    if (internalHitTest(p) != 1)
        return false;
    // The combo looks pressed while its list is open; closing the list clears this.
    setSelected(true);
    if (isListOpen()) {
        showList(false);
        reselect();
        grabFocus();
    } else {
        std::shared_ptr<bool> token = alive;
        showList(true);
        if (!*token)
            return true;
        // The focus goes to the combo first and then to the list, which takes the keys while it is
        // open.
        grabFocus();
        list->grabFocus();
    }
    return true;
}

bool mComboCtl::handleKbd(mKbdEvent const& e)
{
    if (opening)
        return false;
    // An open list gets every key, Tab, Return and Escape too. With the list closed, those three
    // are left unhandled for whoever comes next.
    if (isListOpen())
        return list->handleKbd(e);
    if (e.action == mKbdEvent::kaNone || e.key == mKbdEvent::vkTab || e.key == mKbdEvent::vkReturn ||
        e.key == mKbdEvent::vkEscape)
        return false;
    if (!(attrib & caListOnly))
        return edit->handleKbd(e);
    // With caListOnly the keys move the selection of the hidden list. The ids before and after
    // show whether it changed, and only then is the text copied and the owner told.
    std::uint32_t before = list->getSelected();
    listKeying = true;
    std::shared_ptr<bool> token = alive;
    bool used = list->handleKbd(e);
    // The key may have led to the combo's deletion, so listKeying must not be reset before this
    // test.
    if (!*token)
        return true;
    listKeying = false;
    std::uint32_t now = list->getSelected();
    if (now != before && now) {
        if (char const* t = list->getItemText(now))
            showText(t);
        // A selection made by key counts as both changed and taken, so codes 1 and 2 follow each
        // other, the second only if the combo still exists.
        if (notify(1))
            notify(2);
    }
    return used;
}

// --- focus, enabling, attributes -------------------------------------------------------------

void mComboCtl::setFocus(mCtl* c)
{
    // A request to focus a part becomes focus for the whole combo.
    grabFocus();
    if (c == edit)
        mCtl::internalSetFocus(true);
}

mCtl* mComboCtl::nextFocusCtl(bool)
{
    // The combo is a single stop for the focus; its edit and list are not offered separately.
    return this;
}

void mComboCtl::internalSetFocus(bool f)
{
    if (f) {
        mCtl::internalSetFocus(true);
        // While the list is open the keys belong to it, so the edit part is not given the focus.
        if (!isListOpen())
            edit->internalSetFocus(true);
    } else {
        mCtl::internalSetFocus(false);
        // Losing the focus closes the list directly, without the code 5 that showList sends. While
        // the list is just being shown, the loss comes from opening it and is ignored.
        if (isListOpen() && !opening) {
            setSelected(false);
            list->setVisible(false);
        }
        edit->internalSetFocus(false);
    }
}

void mComboCtl::setEnabled(bool enable)
{
    // The list is closed before the combo is disabled, or it would stay on the display with no way
    // to reach it through the combo.
    if (!enable && isListOpen())
        showList(false);
    mCtl::setEnabled(enable);
    if (edit)
        edit->setEnabled(enable);
}

void mComboCtl::setAttrib(std::uint32_t bits)
{
    // Right and centred exclude each other, so setting one first clears the other in the combo and
    // its edit part. The edit has its own bits for these, hence the translation.
    if (bits & caRight) {
        clearAttrib(caCentre);
        edit->setAttrib(kEditRight);
    } else if (bits & caCentre) {
        clearAttrib(caRight);
        edit->setAttrib(kEditCentre);
    }
    mCtl::setAttrib(bits);
}

void mComboCtl::clearAttrib(std::uint32_t bits)
{
    if (bits & caRight)
        edit->clearAttrib(kEditRight);
    else if (bits & caCentre)
        edit->clearAttrib(kEditCentre);
    mCtl::clearAttrib(bits);
}

} // namespace Qor
