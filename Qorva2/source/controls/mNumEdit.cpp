// The numeric field: keys and spin arrows step the value within its
// limits, typing stores it as typed, and the edit shows what the spin holds.
// Steps are added in 64 bits and clamped, so large limits cannot wrap.
#include "mNumEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "mApp.h"
#include "mDialog.h"
#include "mDisplay.h"

namespace Qor {

// Joins a text field and a pair of spin arrows into one numeric control. The spin holds the value
// and its limits, and the text field shows it. Keys and arrow clicks go through setValue, which
// writes both; typing runs the other way, from the text into the spin, and leaves the text alone.
// What the two children report arrives in handleCtlEvent, which turns it into the control's own
// codes and passes them to the parent. Construction holds layout back until neInit has made both
// children.
mNumEdit::mNumEdit(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, mColorSpec tc,
                   std::int32_t step, std::int32_t page, std::int32_t value, std::int32_t maximum, std::int32_t minimum,
                   mColorSpec c, mFont* f)
    : mGroupCtl(ctlId, par, prio, r, "", caLayoutSuspended, stdTheme)
{
    neInit(stdTheme, tc, step, page, value, maximum, minimum, c, f);
}

mNumEdit::mNumEdit(std::uint32_t ctlId, mCompLayer* par, short prio, mRect<short> const& r, mColorSpec tc, mTheme* th,
                   std::int32_t step, std::int32_t page, std::int32_t value, std::int32_t maximum, std::int32_t minimum)
    : mGroupCtl(ctlId, par, prio, r, "", caLayoutSuspended, th)
{
    neInit(th, tc, step, page, value, maximum, minimum, mColorSpec(), nullptr);
}

void mNumEdit::neInit(mTheme* th, mColorSpec tc, std::int32_t step, std::int32_t page, std::int32_t value,
                      std::int32_t maximum, std::int32_t minimum, mColorSpec c, mFont* f)
{
    thingType = 28;
    kind = ctNumEdit;
    ownText = false;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    mSize<short> s = getSize();
    mRect<short> all(0, 0, s.width, s.height);
    edit = new mEditCtl(editId, this, 1, all, buf, tc, 0x14000009u, th);
    spin = new mMiniScroll(spinId, this, 1, all, false, th, step, page, value, maximum, minimum);
    spin->setAttrib(caNoFrame);
    if (c.alpha())
        setColor(c);
    if (f)
        setFont(f);
    setTheme(th);
    attrib &= ~caLayoutSuspended;
    edit->clearAttrib(caLayoutSuspended);
    internalCalcLayout();
}

void mNumEdit::setFont(mFont* f)
{
    mCtl::setFont(f);
    if (edit)
        edit->setFont(f);
}

void mNumEdit::setTheme(mTheme* t)
{
    spin->setTheme(t);
    edit->setTheme(t);
    mCtl::setTheme(t);
}

// Stores v as given: callers that need the limits apply limit first. The parent is not told.
void mNumEdit::setValue(std::int32_t v)
{
    spin->setValue(v);
    spin->setDirty();
    char buf[16];
    int n = std::snprintf(buf, sizeof buf, "%d", v);
    // While this flag is up, handleCtlEvent swallows the text field's code 1, so text written here
    // is not read back as typing.
    ownText = true;
    edit->setText(buf);
    edit->setSelect(n, 0);
    ownText = false;
}

// The spin pulls its value inside the new limit, and the text is rewritten only if that moved it.
// With a maximum of 100 and 5 shown, setMin(10) shows 10; with 12 shown, the text stays untouched.
void mNumEdit::setMin(std::int32_t m)
{
    std::int32_t before = spin->getValue();
    spin->setMin(m);
    if (spin->getValue() != before)
        setValue(spin->getValue());
}

void mNumEdit::setMax(std::int32_t m)
{
    std::int32_t before = spin->getValue();
    spin->setMax(m);
    if (spin->getValue() != before)
        setValue(spin->getValue());
}

std::int32_t mNumEdit::limit(std::int64_t x) const
{
    x = std::max<std::int64_t>(x, spin->getMin());
    x = std::min<std::int64_t>(x, spin->getMax());
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
}

// Reads the leading number: 12abc gives 12, text without digits gives 0 and 99999999999 gives
// 2147483647. The spin's limits are not applied here.
std::int32_t mNumEdit::typedValue()
{
    long long v = std::strtoll(edit->getText(), nullptr, 10);
    return static_cast<std::int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

bool mNumEdit::handleKbd(mKbdEvent const& e)
{
    if (e.action != mKbdEvent::kaDown)
        return edit->handleKbd(e);
    // Shift turns a line step into a page step and a page step into a jump to the limit. At 95
    // with a page of 10 and a maximum of 100, Page Up gives 100 and code 3.
    bool shift = (e.qualifiers & mEvent::kqShift) != 0;
    std::int64_t v = spin->getValue();
    std::int64_t step = spin->getLineStep(), page = spin->getPageStep();
    std::int32_t to;
    int code;
    switch (e.key) {
    case mKbdEvent::vkPageUp:
        to = shift ? spin->getMax() : limit(v + page);
        code = shift ? 5 : 3;
        break;
    case mKbdEvent::vkPageDown:
        to = shift ? spin->getMin() : limit(v - page);
        code = shift ? 6 : 4;
        break;
    case mKbdEvent::vkUp:
        to = limit(v + (shift ? page : step));
        code = shift ? 3 : 1;
        break;
    case mKbdEvent::vkDown:
        to = limit(v - (shift ? page : step));
        code = shift ? 4 : 2;
        break;
    default:
        return edit->handleKbd(e);
    }
    setValue(to);
    handleCtlEvent(this, code);
    return true;
}

bool mNumEdit::handleCtlEvent(mLayer* c, int code)
{
    if (c == this)
        return parent ? parent->handleCtlEvent(this, code) : false;
    if (c == edit) {
        switch (code) {
        case 1: {
            if (ownText)
                return true;
            std::int32_t v = typedValue();
            // Typing that leaves the number the same, such as 05 for 5, is not reported.
            if (v != spin->getValue()) {
                spin->setValue(v);
                handleCtlEvent(this, 7);
            }
            return true;
        }
        case 2:
            spin->setValue(typedValue());
            handleCtlEvent(this, 8);
            return true;
        case 3:
            return true;
        case 4:
            if (!*edit->getText())
                setValue(spin->getMin());
            return true;
        default:
            return false;
        }
    }
    if (c == spin) {
        // The spin numbers its steps line up, page up, line down, page down from 0; the keys use
        // line up, line down, page up, page down from 1.
        static constexpr int mapped[4] = {1, 3, 2, 4};
        if (code >= 0 && code < 4) {
            setValue(spin->getValue());
            handleCtlEvent(this, mapped[code]);
            if (mApp::display)
                mApp::display->update();
            handleCtlEvent(this, 8);
        }
        return true;
    }
    return false;
}

mCtl* mNumEdit::nextFocusCtl(bool)
{
    return this;
}

void mNumEdit::internalSetFocus(bool f)
{
    // Read before the flag changes, so code 9 goes out once per loss of focus, not on a repeated
    // call with false.
    bool had = (attrib & caFocused) != 0;
    edit->internalSetFocus(f);
    if (f)
        attrib |= caFocused;
    else
        attrib &= ~caFocused;
    setDirty();
    if (had && !f)
        handleCtlEvent(this, 9);
}

// A child asking for focus makes the whole control its container's focus child; when the parent is
// neither control nor dialog, the text field takes focus directly.
void mNumEdit::setFocus(mCtl* c)
{
    if (c != edit && c != spin)
        return;
    mCompLayer* par = getParent();
    if (par && (par->getType() == ltControl || par->getType() == ltDialog)) {
        if (auto* pc = dynamic_cast<mCtl*>(par))
            pc->setFocus(this);
    } else {
        edit->internalSetFocus(true);
    }
}

} // namespace Qor
