// Push buttons, two-state (check box) buttons, radio buttons and groups.
//
// Buttons may show four state images; radio buttons that share a parent
// form one exclusive set; a group keeps its own focus child and moves it
// with the arrow keys.
#pragma once

#include "mCtl.h"

namespace Qor {

class mButCtl : public mCtl {
public:
    mButCtl(ctlType kind, std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
            std::uint32_t attrib, mColorSpec colour, mFont* font, mTheme* theme, mBitmap* normal, mBitmap* pressed,
            mBitmap* disabled, mBitmap* disabledPressed);
    ~mButCtl() override;

    void setSelected(bool select) override;
    void setEnabled(bool enable) override;
    void internalSetFocus(bool focus) override;
    // A null image keeps the stored one.
    virtual void setImages(mBitmap* normal, mBitmap* pressed, mBitmap* disabled, mBitmap* disabledPressed);
    void setImages(mButCtl& other);
    void switchImage();

protected:
    // The point of a mouse event in the parent's coordinates hits the button.
    bool hits(mMouseEvent const& e);
    // Releases the mouse capture this button holds, ignoring the
    // capture-withdrawn event the release causes.
    void releaseOwnCapture(bool& ownRelease);
    static void updateNow();

    mBitmap* images[4] = {nullptr, nullptr, nullptr, nullptr}; // references
};

class mPushButton : public mButCtl {
public:
    mPushButton(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
                mBitmap& normal, mBitmap& pressed, mBitmap& disabled, mBitmap& disabledPressed);
    mPushButton(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                std::uint32_t attrib, mColorSpec colour, mFont* font);
    mPushButton(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                std::uint32_t attrib, mTheme* theme);

    bool handleMouse(mMouseEvent const& e) override;
    bool handleKbd(mKbdEvent const& e) override;

    static bool myrelease;
};

class m2StateButton : public mButCtl {
public:
    m2StateButton(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
                  mBitmap& normal, mBitmap& pressed, mBitmap& disabled, mBitmap& disabledPressed);
    m2StateButton(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                  std::uint32_t attrib, mColorSpec colour, mFont* font);
    m2StateButton(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                  std::uint32_t attrib, mTheme* theme);

    bool handleMouse(mMouseEvent const& e) override;
    bool handleKbd(mKbdEvent const& e) override;

    static bool myrelease;

private:
    bool wasSelected = false;
    bool spacePending = false;
};

class mRadioButton : public mButCtl {
public:
    mRadioButton(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, std::uint32_t attrib,
                 mBitmap& normal, mBitmap& pressed, mBitmap& disabled, mBitmap& disabledPressed);
    mRadioButton(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                 std::uint32_t attrib, mColorSpec colour, mFont* font);
    mRadioButton(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
                 std::uint32_t attrib, mTheme* theme);
    ~mRadioButton() override;

    bool handleMouse(mMouseEvent const& e) override;
    bool handleKbd(mKbdEvent const& e) override;
    void setSelected(bool select) override;
    // The selected radio button among this one's siblings (itself included).
    mRadioButton* getSelected();

    static bool myrelease;

private:
    // Puts back the selection from before the press.
    void restore();

    mRadioButton* previous = nullptr;
    bool spacePending = false;
};

class mGroupCtl : public mCtl {
public:
    mGroupCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
              std::uint32_t attrib, mBitmap& image);
    mGroupCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
              std::uint32_t attrib, mColorSpec colour, mFont* font);
    mGroupCtl(std::uint32_t id, mCompLayer* parent, short priority, mRect<short> const& r, char const* text,
              std::uint32_t attrib, mTheme* theme);

    void setFocus(mCtl* ctl) override;
    mCtl* nextFocusCtl(bool forward) override;
    void internalSetFocus(bool focus) override;
    void setEnabled(bool enable) override;
    bool handleKbd(mKbdEvent const& e) override;
    bool handleMouse(mMouseEvent const& e) override;
    mLayer* findLayer(mPoint<short> const& p) override;
};

} // namespace Qor
