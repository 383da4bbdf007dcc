// Framed dialogs: the dialog's border, title and shadow live in a frame
// layer under the display, and the dialog itself (the content layer) is the
// frame's only child holding the controls.
//
// Geometry comes in three frames of reference: the content, the visible
// frame, and the whole frame layer, which under the composite theme also
// covers the pictures' transparent shadow margins (`visible` false).
#pragma once

#include <cstdint>

#include "mDialog.h"

namespace Qor {

class mDialog2;

class mDlgFrame : public mCompLayer {
public:
    mDlgFrame(std::uint32_t id, mRect<short> const& r, mCompLayer* parent, short priority, mDialog2* dlg);
    ~mDlgFrame() override;
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;
    bool handleMouse(mMouseEvent const& e) override;
    mLayer* findLayer(mPoint<short> const& p) override;

    mDialog2* dlg;
};

class mDialog2 : public mDialog {
public:
    enum anchorBits : unsigned short { anLeft = 1, anRight = 2, anTop = 4, anBottom = 8 };

    mDialog2(std::uint32_t id, short priority, mRect<short> const& r, char const* title, std::uint32_t attrib,
             mTheme* theme, mBitmap* image, mColorSpec colour, mFont* font);
    mDialog2(std::uint32_t id, short priority, mRect<short> const& r, char const* title, std::uint32_t attrib,
             mColorSpec colour, mFont* font);
    mDialog2(std::uint32_t id, short priority, mRect<short> const& r, char const* title, std::uint32_t attrib,
             mBitmap& image);
    mDialog2(std::uint32_t id, short priority, mRect<short> const& r, char const* title, std::uint32_t attrib,
             mTheme* theme);
    // From the archive's dialog definition (type 10).
    mDialog2(mSuitCase& archive, int entry, bool modal);
    ~mDialog2() override;

    mPoint<short> getFramePos(bool visible);
    mSize<short> getFrameSize(bool visible);
    mRect<short> getFrameBounds(bool visible);
    void setFramePos(mPoint<short> const& p, bool visible);
    void setFrameSize(mSize<short> const& s, bool visible);
    void setFrameBounds(mRect<short> const& r, bool visible);
    void moveFrame(int dx, int dy);
    void setContentPos(mPoint<short> const& p);
    void setContentSize(mSize<short> const& s);
    mSize<short> getContentSize();

    void anchorToBounds(unsigned short anchor, mRect<short> const& bounds, bool visible);
    void anchorToPort(unsigned short anchor, bool visible);
    void anchorToDisplay(unsigned short anchor, bool visible);
    void keepOnBounds(mInset<short> inset, mRect<short> const& bounds, bool visible);
    void keepOnPort(mInset<short> inset, bool visible);
    void keepOnDisplay(mInset<short> inset, bool visible);

    // The dialog's own look (after a pending layout); the frame layer calls
    // it with its parent's origin.
    void realUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area);

    // The composite theme's shadow margins around the visible frame (all 0
    // under other themes).
    mInset<short> frameMargins();
    mDlgFrame* getFrame() const { return frame; }

    void internalCalcLayout() override;
    int internalHitTest(mPoint<short> const& p) override;
    void setPosition(mPoint<short> p) override;
    void setSize(mSize<short> s) override;
    void setBounds(mRect<short> const& r) override;
    mCompLayer* setParent(mCompLayer* parent) override;
    void setVisible(bool show) override;
    void setDirty() override;
    short setPriority(short p) override;
    bool handleKbd(mKbdEvent const& e) override;
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;

protected:
    mRect<short> moveBounds() override;
    void applyMove(mRect<short> const& r, bool resize) override;
    mPoint<short> mousePoint(mMouseEvent const& e) override;
    int hitAt(mPoint<short> const& p) override;

private:
    friend class mDlgFrame;
    void initExtended();
    // The layout without placing the content (frame size changes run it).
    void placeContent();

    mDlgFrame* frame = nullptr;
};

} // namespace Qor
