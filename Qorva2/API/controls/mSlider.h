// The slider family: scroll bars, sliders and mini scrolls.
//
// Each holds a value between a minimum and a maximum that the mouse changes:
// arrows and the track step it (with auto-repeat while held), the thumb
// drags it. The theme lays out the part rectangles; the hit tests name the
// parts (2 first arrow, 3/5 track beside the thumb, 4 second arrow, 6 thumb).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "mCtl.h"
#include "mTimer.h"

namespace Qor {

class mSlider;

// Repeats a held arrow or track press: after 500, 200, 4 x 100, 2 x 50 and
// 10 ms, then every 10 ms.
class mRepeatTimer : public mTimer {
public:
    mRepeatTimer(mSlider* s, int code);
    void timerPopped(std::uint32_t now) override;

    static int const stageLimits[9];

    mSlider* slider;
    int stage = -1;
    int countdown = 0;
    int code;
};

class mSlider : public mCtl {
public:
    enum : std::uint32_t { saHorizontal = 0x1 };
    enum part : int { ptNone = 0, ptFirstArrow = 2, ptTrackIncr = 3, ptSecondArrow = 4, ptTrackDecr = 5, ptThumb = 6 };

    mSlider(ctlType kind, std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r,
            std::uint32_t attrib, mTheme* theme, mColorSpec colour, mFont* font, std::int32_t line, std::int32_t page,
            std::int32_t value, std::int32_t max, std::int32_t min);
    ~mSlider() override;

    // True when larger values lie toward the right or the bottom.
    virtual bool internalIncrToDownRight() = 0;

    bool handleMouse(mMouseEvent const& e) override;
    void setSize(mSize<short> s) override;

    void setMin(std::int32_t v);
    void setMax(std::int32_t v);
    // Sets the value as given (callers keep it in range).
    void setValue(std::int32_t v);
    void setLineStep(std::int32_t v) { lineStep = v; }
    void setPageStep(std::int32_t v);

    std::int32_t getValue() const { return value; }
    std::int32_t getMin() const { return minimum; }
    std::int32_t getMax() const { return maximum; }
    std::int32_t getLineStep() const { return lineStep; }
    std::int32_t getPageStep() const { return pageStep; }
    int getPressedPart() const { return pressedPart; }
    int getHotPart() const { return hotPart; }
    bool isHorizontal() const { return (attrib & saHorizontal) != 0; }
    mBitmap* getPartImage(int i) const { return images[i]; }
    mRepeatTimer* getRepeatTimer() const { return repeat; }

    // value + step kept in [minimum, maximum], without overflow.
    std::int32_t clampedStep(std::int64_t step) const;
    // The value for a thumb dragged d pixels toward larger values over a
    // span of `span` pixels from the grab value.
    std::int32_t dragValue(int d, int span) const;
    // Where the thumb starts past the track's start.
    static int thumbOffset(int trackLen, int thumbLen, std::int32_t value, std::int32_t min, std::int32_t max,
                           bool incrDownRight);

    // Part rectangles in the parent's coordinates (set by the theme).
    mRect<short> firstArrow, secondArrow, thumb, track;

protected:
    friend class mRepeatTimer;
    void replaceImage(int i, mBitmap* b);
    // Takes the images into the slots from `from` on; a null one leaves its slot as it is.
    void replaceImages(int from, std::initializer_list<mBitmap*> imgs);
    // Ends each class's constructor: its thing type, then the layout the base held back.
    void startLayout(std::uint16_t thing);
    void cancelRepeat();
    // The image theme takes over once every image of the class is present.
    void imagesChanged(int needed);
    bool press(mMouseEvent const& e, mPoint<short> p);
    void drag(mPoint<short> p);

    mBitmap* images[4] = {nullptr, nullptr, nullptr, nullptr};
    std::int32_t value, lineStep, pageStep, maximum, minimum;
    int pressedPart = 0;
    int hotPart = 0;
    std::int32_t step = 0;
    mPoint<short> lastPoint, pressPoint;
    std::int32_t grabValue = 0;
    mRepeatTimer* repeat = nullptr;
};

class mScrollBar : public mSlider {
public:
    mScrollBar(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, bool horizontal,
               mBitmap* track, mBitmap* thumb, mBitmap* first, mBitmap* second, std::int32_t line, std::int32_t page,
               std::int32_t value, std::int32_t max, std::int32_t min);
    mScrollBar(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, bool horizontal,
               mColorSpec colour, mFont* font, std::int32_t line, std::int32_t page, std::int32_t value,
               std::int32_t max, std::int32_t min);
    mScrollBar(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, bool horizontal,
               mTheme* theme, std::int32_t line, std::int32_t page, std::int32_t value, std::int32_t max,
               std::int32_t min);

    bool internalIncrToDownRight() override { return true; }
    void setImages(mBitmap* track, mBitmap* thumb, mBitmap* first, mBitmap* second);
};

class mSliderCtl : public mSlider {
public:
    mSliderCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, bool horizontal,
               mBitmap* track, mBitmap* thumb, std::int32_t step, std::int32_t value, std::int32_t max,
               std::int32_t min);
    mSliderCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, bool horizontal,
               mColorSpec colour, mFont* font, std::int32_t step, std::int32_t value, std::int32_t max,
               std::int32_t min);
    mSliderCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, bool horizontal,
               mTheme* theme, std::int32_t step, std::int32_t value, std::int32_t max, std::int32_t min);

    bool internalIncrToDownRight() override { return isHorizontal(); }
    void setImages(mBitmap* track, mBitmap* thumb);
};

class mMiniScroll : public mSlider {
public:
    mMiniScroll(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, bool horizontal,
                mBitmap* first, mBitmap* second, std::int32_t line, std::int32_t page, std::int32_t value,
                std::int32_t max, std::int32_t min);
    mMiniScroll(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, bool horizontal,
                mColorSpec colour, mFont* font, std::int32_t line, std::int32_t page, std::int32_t value,
                std::int32_t max, std::int32_t min);
    mMiniScroll(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, bool horizontal,
                mTheme* theme, std::int32_t line, std::int32_t page, std::int32_t value, std::int32_t max,
                std::int32_t min);

    bool internalIncrToDownRight() override { return isHorizontal(); }
    void setImages(mBitmap* first, mBitmap* second);
};

} // namespace Qor
