// The numeric field: a group holding a digits-only edit and spin arrows (a
// mini scroll that stores the number with its limits and steps). It keeps
// the two in step and reports numeric events to its parent: 1 stepped up,
// 2 stepped down, 3 paged up, 4 paged down, 5 set to the maximum, 6 set to
// the minimum, 7 changed by typing, 8 input finished, 9 focus lost.
#pragma once

#include <cstdint>

#include "mButton.h"
#include "mEditCtl.h"
#include "mSlider.h"

namespace Qor {

class mNumEdit : public mGroupCtl {
public:
    enum : std::uint32_t { editId = 0x80000001u, spinId = 0x80000002u };

    mNumEdit(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, mColorSpec textColour,
             std::int32_t step, std::int32_t page, std::int32_t value, std::int32_t maximum, std::int32_t minimum,
             mColorSpec colour, mFont* font);
    mNumEdit(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, mColorSpec textColour,
             mTheme* theme, std::int32_t step, std::int32_t page, std::int32_t value, std::int32_t maximum,
             std::int32_t minimum);

    // Stores the value as given (no clamping) and shows it.
    void setValue(std::int32_t v);
    void setMin(std::int32_t m);
    void setMax(std::int32_t m);
    // x clamped to the limits; the maximum wins when they cross.
    std::int32_t limit(std::int64_t x) const;
    void neInit(mTheme* theme, mColorSpec textColour, std::int32_t step, std::int32_t page, std::int32_t value,
                std::int32_t maximum, std::int32_t minimum, mColorSpec colour, mFont* font);

    std::int32_t getValue() const { return spin->getValue(); }
    mEditCtl* getEdit() const { return edit; }
    mMiniScroll* getSpin() const { return spin; }

    void setFont(mFont* f) override;
    void setTheme(mTheme* t) override;
    void internalSetFocus(bool focus) override;
    void setFocus(mCtl* ctl) override;
    mCtl* nextFocusCtl(bool forward) override;
    bool handleKbd(mKbdEvent const& e) override;
    bool handleCtlEvent(mLayer* ctl, int code) override;

private:
    // The leading decimal number of the edit's text (0 when none), within
    // 32 bits.
    std::int32_t typedValue();

    mEditCtl* edit = nullptr;
    mMiniScroll* spin = nullptr;
    bool ownText = false;
};

} // namespace Qor
