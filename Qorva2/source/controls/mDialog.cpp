/*
 * Runs dialogs: which one is active, which control in it has the focus, and how keys, modality and
 * stacking follow from that. activeDlg and a list in activation order are shared between dialogs;
 * setActive and setSelected switch between them, and hiding or destroying the active one tries to
 * hand over to the latest still visible. A dialog's extension record holds its event handler, the
 * control to refocus and a parked text selection. Link functions installed at start-up let the
 * display reach this state.
 */
#include "mDialog.h"

#include <vector>

#include "mApp.h"
#include "mComboCtl.h"
#include "mDisplay.h"
#include "mEnhEditCtl.h"

namespace Qor {

mDialog* mDialog::activeDlg = nullptr;

namespace {

constexpr std::uint16_t kExtKey = 26;

// The edit field that has the keys inside a focused control (a combo box
// holds its own), or null.
mEnhEditCtl* innermostEdit(mCtl* c)
{
    // Follows the focus chain down to its end; a null start falls through both casts and gives
    // null.
    while (c && c->getFocusChild())
        c = c->getFocusChild();
    if (auto* combo = dynamic_cast<mComboCtl*>(c))
        return combo->getEdit();
    return dynamic_cast<mEnhEditCtl*>(c);
}

// Dialogs in the order they last had the keyboard, the latest last: when the
// active one closes or hides, the one it took the keyboard from gets it back.
std::vector<mDialog*>& activationOrder()
{
    static std::vector<mDialog*> order;
    return order;
}

void forgetActivation(mDialog* d)
{
    auto& order = activationOrder();
    std::erase(order, d);
}

// The latest dialog still shown gets the keyboard (and its field the focus
// it had), unless the display is going away.
void reactivateLatest()
{
    if (mApp::display && mApp::display->isShuttingDown())
        return;
    auto& order = activationOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if ((*it)->isVisible()) {
            // The return must follow at once: setActive can reorder the vector, which invalidates
            // the iterator.
            mDialog::setActive(*it);
            return;
        }
}

short above(short p)
{
    // A selected dialog sits 100 above its base: 50 gives 150, while 32700 is capped at 32767
    // instead of overflowing a short.
    return static_cast<short>(p > 32767 - 100 ? 32767 : p + 100);
}

// The display reaches dialogs through its link; layers that are not
// controls of this library keep the display's own answers.
mDialogLink previous;

mLayer* linkDialogOf(mLayer* l)
{
    if (auto* c = dynamic_cast<mCtl*>(l))
        return c->getDlg();
    return previous.dialogOf(l);
}

bool linkIsDialog(mLayer* l)
{
    if (auto* c = dynamic_cast<mCtl*>(l))
        return c->getKind() == mCtl::ctDialog;
    return previous.isDialog(l);
}

bool linkContains(mLayer* dlg, mLayer* l)
{
    if (auto* d = dynamic_cast<mDialog*>(dlg))
        return d->internalContains(l);
    return previous.contains(dlg, l);
}

mLayer* linkActive()
{
    return mDialog::activeDlg ? mDialog::activeDlg : previous.activeDlg();
}

void linkSetActive(mLayer* l)
{
    // The keyboard went to something outside every dialog: no dialog takes
    // it back when a later one closes.
    if (!l)
        activationOrder().clear();
    auto* d = dynamic_cast<mDialog*>(l);
    if (l && !d) {
        previous.setActive(l);
        return;
    }
    mDialog::setActive(d);
    if (!l)
        previous.setActive(nullptr);
}

struct linkInstaller {
    // Runs during static initialisation, and saves the earlier link before replacing it, as the
    // functions above fall back on it.
    linkInstaller()
    {
        previous = mDisplay::dialogs;
        mDisplay::dialogs = {&linkDialogOf, &linkIsDialog, &linkContains, &linkActive, &linkSetActive};
    }
} const installLink;

// Candidates of the focus order: controls, with plain composites and hungry
// layers entered.
void collectStops(mCompLayer* c, bool forward, std::vector<mCtl*>& out)
{
    // The list comes out in walking order, so a backward search can scan it from the front too.
    // Invisible layers are skipped with everything in them, and controls are listed but not
    // entered.
    for (mLayer* l = forward ? c->getFirstChild() : c->getLastChild(); l; l = forward ? l->getNext() : l->getPrev()) {
        if (!l->isVisible())
            continue;
        std::int32_t t = l->getType();
        if (t == mLayer::ltControl) {
            if (auto* ctl = dynamic_cast<mCtl*>(l))
                out.push_back(ctl);
        } else if (t == mLayer::ltComposite || t == mLayer::ltHungry) {
            collectStops(static_cast<mCompLayer*>(l), forward, out);
        }
    }
}

// Searches depth first from the last child, so of two siblings with the same id the later one
// wins. A group is checked itself before its contents.
mCtl* findCtl(mCompLayer* c, std::uint32_t id)
{
    for (mLayer* l = c->getLastChild(); l; l = l->getPrev()) {
        std::int32_t t = l->getType();
        auto* ctl = t == mLayer::ltControl ? dynamic_cast<mCtl*>(l) : nullptr;
        if (ctl && ctl->getId() == id)
            return ctl;
        bool enter = (ctl && ctl->getKind() == mCtl::ctGroup) || t == mLayer::ltComposite || t == mLayer::ltHungry;
        if (enter)
            if (mCtl* found = findCtl(static_cast<mCompLayer*>(l), id))
                return found;
    }
    return nullptr;
}

} // namespace

bool DialogEvHandler::onSysEvent(mSysEvent const& e)
{
    if (e.type == mSysEvent::seActivated)
        dlg->GotActivation();
    else if (e.type == mSysEvent::seDeactivated)
        dlg->LostActivation();
    return false;
}

bool childAdjustIter::childLayer(mLayer* layer, void*)
{
    mPoint<short> p = layer->getPosition();
    p += offset;
    layer->setPosition(p);
    return true;
}

mDialog::mDialog(std::uint32_t dlgId, short prio, mRect<short> const& r, char const* title, std::uint32_t attr,
                 mTheme* th, mBitmap* img, mColorSpec c, mFont* f, bool deferred)
    : mCtl(ctDialog, 0, dlgId, mApp::display, prio, r, title, attr, th ? th : stdTheme, img, c, f), basePriority(prio)
{
    setUp(deferred);
}

mDialog::mDialog(std::uint32_t dlgId, short prio, mRect<short> const& r, char const* title, std::uint32_t attr,
                 mColorSpec c, mFont* f)
    : mDialog(dlgId, prio, r, title, attr, stdTheme, nullptr, c, f, false)
{
}

mDialog::mDialog(std::uint32_t dlgId, short prio, mRect<short> const& r, char const* title, std::uint32_t attr,
                 mBitmap& img)
    : mCtl(ctDialog, 0, dlgId, mApp::display, prio, r, title, attr, stdImgTheme, &img, mColorSpec(0xFFC5C5C5u),
           nullptr),
      basePriority(prio)
{
    setUp(false);
}

mDialog::mDialog(std::uint32_t dlgId, short prio, mRect<short> const& r, char const* title, std::uint32_t attr,
                 mTheme* th)
    : mDialog(dlgId, prio, r, title, attr, th, nullptr, mColorSpec(0xFFC5C5C5u), nullptr, false)
{
}

// finishConstruction comes last, so setSelected runs here before the extension is allocated, one
// reason why it tests ext() for null. A deferred dialog gets its font and extension but no layout,
// selection, modality or centring.
void mDialog::setUp(bool deferred)
{
    thingType = 26;
    if (!font && (font = internalDefaultFont()))
        font->addRef();
    if (!deferred) {
        internalCalcLayout();
        setSelected(true);
        applyModalAndCentre();
    }
    finishConstruction();
}

void mDialog::applyModalAndCentre()
{
    if ((attrib & daModal) || mustForceModal()) {
        if (mApp::display)
            mApp::display->setModalDialog(this);
        setActive(this);
    }
    if (attrib & daCentred) {
        mRect<short> port = mApp::display ? mApp::display->getPortRect() : mRect<short>();
        // A 300 by 200 dialog on an 800 by 600 port at the origin lands at 250, 200.
        mSize<short> s = getSize();
        setPosition(mPoint<short>(static_cast<short>(port.x + port.width / 2 - s.width / 2),
                                  static_cast<short>(port.y + port.height / 2 - s.height / 2)));
    }
}

void mDialog::finishConstruction()
{
    // Without the extension the dialog gets no event handler and remembers no focus; the other
    // methods cope because they test ext() for null.
    auto* e = static_cast<dlgExt*>(allocExtension(kExtKey, sizeof(dlgExt)));
    if (!e)
        return;
    e->handler = new DialogEvHandler(this);
    e->remembered = nullptr;
    e->parked = false;
    e->parkedStart = e->parkedLength = 0;
    mEvent::addHandler(*e->handler, true);
}

mDialog::dlgExt* mDialog::ext()
{
    return static_cast<dlgExt*>(getExtension(kExtKey));
}

mDialog::~mDialog()
{
    // activeDlg is cleared first so that setActive neither deselects this dialog nor refuses the
    // switch because it is modal; leaving the activation list keeps reactivateLatest from choosing
    // it.
    bool const wasActive = activeDlg == this;
    if (wasActive)
        activeDlg = nullptr;
    forgetActivation(this);
    if ((attrib & daModal) && mApp::display)
        mApp::display->killModalDialog(this);
    if (wasActive) {
        // The keyboard leaves this dialog before another takes it: its
        // fields, whose events go to a dialog half taken down, hear nothing.
        focusChild = nullptr;
        if (mApp::display && mApp::display->getKbdFocus() == this)
            mApp::display->releaseKbd();
        reactivateLatest();
    }
    if (dlgExt* e = ext(); e && e->handler) {
        mEvent::remHandler(*e->handler, false);
        delete e->handler;
        e->handler = nullptr;
    }
}

bool mDialog::validateResize(mSize<short> const&)
{
    return true;
}

// An active modal dialog yields only to a modal one; requests for null or a plain dialog are
// ignored. During shutdown only the pointer is changed and no dialog is selected or deselected.
void mDialog::setActive(mDialog* dlg)
{
    bool closing = mApp::display && mApp::display->isShuttingDown();
    if (activeDlg && !closing) {
        bool activeModal = activeDlg->attrib & daModal;
        if (activeModal && (!dlg || !(dlg->attrib & daModal)))
            return;
        activeDlg->setSelected(false);
    }
    activeDlg = dlg;
    if (dlg && !closing)
        dlg->setSelected(true);
}

bool mDialog::hasModalDialog()
{
    if (!mApp::display)
        return false;
    for (mLayer* m : mApp::display->getModals())
        if (mDisplay::dialogs.isDialog(m))
            return true;
    return false;
}

// Changes the dialog as well as answering: one opened while a modal dialog exists becomes modal
// too, as setActive would refuse a plain one while the modal is active.
bool mDialog::mustForceModal()
{
    if (!hasModalDialog())
        return false;
    attrib |= daModal;
    return true;
}

void mDialog::setSelected(bool select)
{
    mDisplay* d = mApp::display;
    if (select) {
        if (isSelected()) {
            if (d && d->getKbdFocus() != this)
                d->setKbdFocus(this);
            return;
        }
        if (activeDlg && activeDlg != this)
            activeDlg->setSelected(false);
        mLayer::setPriority(above(basePriority));
        if (d)
            d->setKbdFocus(this);
        activeDlg = this;
        // Removed before being appended, so a dialog appears once in the list, at its end.
        forgetActivation(this);
        activationOrder().push_back(this);
        // Losing the keyboard to another dialog parked the focus; it comes back.
        if (dlgExt* e = ext(); e && !focusChild && e->remembered) {
            focusChild = e->remembered;
            e->remembered = nullptr;
        }
        if (focusChild) {
            dlgExt* e = ext();
            // Focus first, selection second: the parked range then overrides whatever the field
            // selects on gaining the focus.
            focusChild->internalSetFocus(true);
            auto* edit = innermostEdit(focusChild);
            if (e && e->parked && edit)
                edit->setSelect(e->parkedStart, e->parkedLength);
        }
        if (dlgExt* e = ext())
            e->parked = false;
        state |= stSelected;
    } else {
        if (!isSelected() && activeDlg != this)
            return;
        if (activeDlg == this) {
            activeDlg = nullptr;
            // The selected range is read before the field loses the focus, for setSelected(true)
            // to restore later. focusChild itself is not cleared here.
            if (auto* edit = innermostEdit(focusChild); edit && ext()) {
                edit->getSelect(ext()->parkedStart, ext()->parkedLength);
                ext()->parked = true;
            }
            if (focusChild)
                focusChild->internalSetFocus(false);
        }
        mLayer::setPriority(basePriority);
        if (d && d->getKbdFocus() == this)
            d->releaseKbd();
        state &= static_cast<std::uint8_t>(~stSelected);
    }
    setDirty();
}

// Stores the plain priority; with p = 50 a selected dialog gets 150 now and falls back to 50 when
// deselected.
short mDialog::setPriority(short p)
{
    basePriority = p;
    return mLayer::setPriority(isSelected() ? above(p) : p);
}

void mDialog::setAttrib(std::uint32_t bits)
{
    // daModal cannot be changed through here, and daFixed not while this dialog holds the mouse
    // capture. The same limits hold in clearAttrib.
    bits &= ~static_cast<std::uint32_t>(daModal);
    if (mApp::display && mApp::display->getCapture() == this)
        bits &= ~static_cast<std::uint32_t>(daFixed);
    attrib |= bits | caLayoutNeeded;
    if (bits)
        setDirty();
}

void mDialog::clearAttrib(std::uint32_t bits)
{
    bits &= ~static_cast<std::uint32_t>(daModal);
    if (mApp::display && mApp::display->getCapture() == this)
        bits &= ~static_cast<std::uint32_t>(daFixed);
    attrib = (attrib & ~bits) | caLayoutNeeded;
    if (bits)
        setDirty();
}

void mDialog::setVisible(bool show)
{
    // With no focus yet, the first tab stop is chosen. An unselected dialog only records it;
    // setSelected(true) gives it the focus later.
    if (show && !focusChild) {
        mCtl* stop = nextFocusCtl(true);
        if (isSelected())
            setFocus(stop);
        else
            focusChild = stop;
    } else if (!show && activeDlg == this) {
        // The dialog is hidden before the handover, because reactivateLatest picks the latest
        // visible dialog and would otherwise choose this one again.
        setActive(nullptr);
        mCompLayer::setVisible(show);
        reactivateLatest();
        return;
    }
    mCompLayer::setVisible(show);
}

void mDialog::setFocus(mCtl* ctl)
{
    passFocus(ctl);
}

// With stops A, B, C and the focus on B the search tries C, then wraps to A and B, so a sole stop
// returns itself. If the focused control is not in the list the search starts at the front; with
// nothing suitable it returns null.
mCtl* mDialog::nextFocusCtl(bool forward)
{
    std::vector<mCtl*> stops;
    collectStops(this, forward, stops);
    auto qualifies = [](mCtl* c) { return (c->getAttrib() & caTabStop) && c->isEnabled(); };
    std::size_t from = stops.size();
    if (focusChild) {
        for (std::size_t i = 0; i < stops.size(); ++i)
            if (stops[i] == focusChild) {
                from = i + 1;
                break;
            }
    } else {
        from = 0;
    }
    for (std::size_t i = from; i < stops.size(); ++i)
        if (qualifies(stops[i]))
            return stops[i];
    for (mCtl* c : stops)
        if (qualifies(c))
            return c;
    return nullptr;
}

mCtl* mDialog::getCtl(std::uint32_t ctlId)
{
    return findCtl(this, ctlId);
}

// The nearest control settles the answer through its own getDlg; other layers are climbed until a
// control or a dialog turns up.
bool mDialog::internalContains(mLayer* l)
{
    for (; l; l = l->getParent()) {
        std::int32_t t = l->getType();
        if (t == ltControl) {
            auto* c = dynamic_cast<mCtl*>(l);
            return c && c->getDlg() == this;
        }
        if (t == ltDialog)
            return l == this;
    }
    return false;
}

void mDialog::forgetControl(mCtl* ctl)
{
    if (dlgExt* e = ext(); e && e->remembered == ctl)
        e->remembered = nullptr;
}

void mDialog::LostActivation()
{
    if (!focusChild)
        return;
    dlgExt* e = ext();
    // Stored only if it truly has the focus, since GotActivation calls grabFocus on it and that
    // would also select this dialog.
    if (e && (focusChild->getAttrib() & caFocused))
        e->remembered = focusChild;
    focusChild->internalSetFocus(false);
    focusChild = nullptr;
}

void mDialog::GotActivation()
{
    if (focusChild)
        return;
    dlgExt* e = ext();
    mCtl* remembered = e ? e->remembered : nullptr;
    // Cleared before grabFocus, whose call to setSelected could otherwise restore the same control
    // on its own.
    if (e)
        e->remembered = nullptr;
    if (!remembered)
        return;
    remembered->grabFocus();
    if (focusChild)
        focusChild->internalSetFocus(true);
    else if (mApp::app)
        mApp::app->beep();
}

mFont* mDialog::internalDefaultFont()
{
    return mApp::app ? mApp::app->getDefaultFont() : nullptr;
}

std::int32_t mDialog::getType() const
{
    return ltDialog;
}

bool mDialog::handleKbd(mKbdEvent const& e)
{
    // The focused control sees each event first, and the dialog handles what it leaves. The
    // exception is kaNone, which drops the focus whatever the control answered and keeps the
    // control for setSelected to restore.
    bool consumed = focusChild && focusChild->handleKbd(e);
    if (e.action == mKbdEvent::kaNone) {
        if (focusChild) {
            focusChild->internalSetFocus(false);
            if (dlgExt* x = ext())
                x->remembered = focusChild;
            focusChild = nullptr;
        }
        return true;
    }
    if (consumed)
        return true;
    bool down = e.action == mKbdEvent::kaDown;
    switch (e.key) {
    case mKbdEvent::vkReturn:
        // Acts on release, and only if the press was seen here too, so letting go of a key that
        // was pressed elsewhere does nothing.
        if (down) {
            attrib |= caKeyDownSeen;
        } else if (attrib & caKeyDownSeen) {
            attrib &= ~static_cast<std::uint32_t>(caKeyDownSeen);
            mCtl* button = focusChild;
            // With daReturnPresses a focused, enabled push button gets code 2; otherwise the
            // dialog itself gets code 1.
            if ((attrib & daReturnPresses) && button && button->getKind() == ctPushButton && button->isEnabled())
                handleCtlEvent(button, 2);
            else
                handleCtlEvent(this, 1);
        }
        return true;
    case mKbdEvent::vkEscape:
        if (down) {
            attrib |= caKeyDownSeen;
        } else if (attrib & caKeyDownSeen) {
            attrib &= ~static_cast<std::uint32_t>(caKeyDownSeen);
            handleCtlEvent(this, 2);
        }
        return true;
    case mKbdEvent::vkTab:
        // Moves on the press, backward with Shift; the release is swallowed.
        if (down)
            setFocus(nextFocusCtl(!(e.qualifiers & mEvent::kqShift)));
        return true;
    default:
        return false;
    }
}

} // namespace Qor
