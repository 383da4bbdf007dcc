// Dialogs: controls that live under the display and hold other controls.
//
// A dialog owns the keyboard focus among its children, turns Return, Escape
// and Tab into dialog actions, can be dragged and resized, and takes part in
// the one active dialog and the display's stack of modal dialogs.
#pragma once

#include <cstdint>

#include "mCtl.h"
#include "mEvent.h"

namespace Qor {

class mDialog;
class mSuitCase;

// Tells its dialog when the application is activated or deactivated.
class DialogEvHandler : public mEvHandler {
public:
    explicit DialogEvHandler(mDialog* d) : dlg(d) {}
    bool onSysEvent(mSysEvent const& e) override;

    mDialog* dlg;
};

// Moves each child of a layer by a fixed offset.
class childAdjustIter : public mLayerIterator {
public:
    explicit childAdjustIter(mPoint<short> o) : offset(o) {}
    bool childLayer(mLayer* layer, void* data) override;

    mPoint<short> offset;
};

class mDialog : public mCtl {
public:
    // Low attribute bits of a dialog.
    enum : std::uint32_t {
        daFixed = 0x1,
        daModal = 0x2,
        daNoTitle = 0x4,
        daCentred = 0x8,
        daResizable = 0x10,
        daReturnPresses = 0x20,
        daSmallTitle = 0x40,
        daClosePressed = 0x100
    };
    // Hit codes the dialog acts on.
    enum : int {
        hitOutside = 0,
        hitInside = 1,
        hitDrag = 6,
        hitTopLeft = 7,
        hitTop = 8,
        hitTopRight = 9,
        hitRight = 10,
        hitBottomRight = 11,
        hitBottom = 12,
        hitBottomLeft = 13,
        hitLeft = 14,
        hitClose = 15
    };

    // A null theme means the standard theme; `deferred` leaves layout,
    // activation, modality and centring to the caller.
    mDialog(std::uint32_t id, short priority, mRect<short> const& r, char const* title, std::uint32_t attrib,
            mTheme* theme, mBitmap* image, mColorSpec colour, mFont* font, bool deferred);
    mDialog(std::uint32_t id, short priority, mRect<short> const& r, char const* title, std::uint32_t attrib,
            mColorSpec colour, mFont* font);
    mDialog(std::uint32_t id, short priority, mRect<short> const& r, char const* title, std::uint32_t attrib,
            mBitmap& image);
    mDialog(std::uint32_t id, short priority, mRect<short> const& r, char const* title, std::uint32_t attrib,
            mTheme* theme);
    ~mDialog() override;

    virtual bool validateResize(mSize<short> const& s);
    // Fills this dialog from the archive's dialog definition (type 10); with
    // `deferred` the caller activates it. Throws QorvaError on bad data; the
    // children made before the error stay.
    void populateFromSCase(mSuitCase& archive, int entry, bool deferred);
    // Reads one child record with its subtree; false when it is invalid.
    static bool createChildCtl(mDataInput& in, mCtl* parent, scase_load& load);
    bool handleCtlEvent(mLayer* ctl, int code) override = 0;

    static void setActive(mDialog* dlg);
    static bool hasModalDialog();
    bool mustForceModal();

    void setFocus(mCtl* ctl) override;
    mCtl* nextFocusCtl(bool forward) override;
    mCtl* getCtl(std::uint32_t id);
    bool internalContains(mLayer* l);
    void GotActivation();
    void LostActivation();
    static mFont* internalDefaultFont();
    // Drops every reference to a control that goes away.
    void forgetControl(mCtl* ctl);

    void setVisible(bool show) override;
    void setSelected(bool select) override;
    short setPriority(short p) override;
    void setAttrib(std::uint32_t bits) override;
    void clearAttrib(std::uint32_t bits) override;
    bool handleMouse(mMouseEvent const& e) override;
    bool handleKbd(mKbdEvent const& e) override;
    std::int32_t getType() const override;

    short getBasePriority() const { return basePriority; }

    static mDialog* activeDlg;

protected:
    // The extension block: the handler and the focus remembered while the
    // application is in the background.
    struct dlgExt {
        DialogEvHandler* handler;
        mCtl* remembered;
        // The focused field's selection when another dialog took the
        // keyboard: given back with the keyboard, not selected anew.
        bool parked;
        int parkedStart, parkedLength;
    };
    dlgExt* ext();
    void setUp(bool deferred);
    void finishConstruction();
    // Goes modal when asked to or when another modal dialog is up, and
    // centres on the display when asked to.
    void applyModalAndCentre();
    // The rectangle a drag or resize moves (a framed dialog moves its frame).
    virtual mRect<short> moveBounds();
    virtual void applyMove(mRect<short> const& r, bool resize);
    // The pointer in the space drags and resizes work in, and the part code
    // there (a framed dialog works in its frame's parent).
    virtual mPoint<short> mousePoint(mMouseEvent const& e);
    virtual int hitAt(mPoint<short> const& p);
    bool mouseMove(mPoint<short> p);
    void dragTo(mPoint<short> p);
    void resizeTo(mPoint<short> p);
    void startOperation(mPoint<short> p, int code);
    // Applies a definition's record for the dialog itself.
    void applyDefinition(sc_ctl_common const& c, scase_load& load);

    mPoint<short> pressPoint;
    int hitCode = 0;
    mRect<short> startBounds;
    short basePriority;
};

} // namespace Qor
