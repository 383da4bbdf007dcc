// The base of every control and of every dialog.
//
// A control is a composite layer with a kind, text, colour, font, image, a
// theme that lays it out, hit-tests it and draws it, a state byte and an
// attribute word. Controls report what the user did with
// handleCtlEvent(this, code), which bubbles up to the display.
#pragma once

#include <cstdint>
#include <string>

#include "mBitmap.h"
#include "mColor.h"
#include "mFont.h"
#include "mLayer.h"
#include "mTheme.h"

namespace Qor {

class mDataInput;
class mDialog;

class mCtl : public mCompLayer {
public:
    enum ctlType : std::int32_t {
        ctDialog = 0,
        ctPushButton = 1,
        ct2State = 2,
        ctGroup = 3,
        ctRadio = 4,
        ctStatic = 5,
        ctEdit = 6,
        ctNumEdit = 7,
        ctList = 8,
        ctPopup = 9,
        ctText = 10,
        ctCombo = 11,
        ctScrollBar = 12,
        ctSlider = 13,
        ctMiniScroll = 14,
        ctUser = 15,
        ctEnhEdit = 16,
        ctList2 = 17,
        ctPopup2 = 18,
        ctTabset = 19,
        ctTabItem = 20,
        ctChat = 21
    };
    // Attribute bits common to every kind (the top byte).
    enum : std::uint32_t {
        caFocused = 0x01000000,
        caTabStop = 0x02000000,
        caNoFrame = 0x04000000,
        caKeyDownSeen = 0x08000000,
        caLayoutSuspended = 0x10000000,
        caLayoutNeeded = 0x20000000
    };
    // State byte bits.
    enum : std::uint8_t { stDisabled = 0x1, stSelected = 0x2 };

    mCtl(ctlType kind, unsigned char state, std::uint32_t id, mCompLayer* parent, short priority,
         mRect<short> const& bounds, char const* text, std::uint32_t attrib, mTheme* theme, mBitmap* image,
         mColorSpec colour, mFont* font);
    ~mCtl() override;

    // --- added operations, in this order ---------------------------------------------
    virtual mDialog* getDlg();
    virtual void setEnabled(bool enable);
    virtual void setSelected(bool select);
    virtual void setTheme(mTheme* t);
    virtual char const* getText();
    virtual void setText(char const* t);
    virtual void setColor(mColorSpec c);
    virtual void setFont(mFont* f);
    virtual std::uint32_t getAttrib();
    virtual void setAttrib(std::uint32_t bits);
    virtual void clearAttrib(std::uint32_t bits);
    // Drawing of the control itself; true when nothing more is to be drawn.
    virtual bool render(mBitmap& target, mPoint<short> const& origin, mRect<short> const& clip);
    virtual void internalCalcLayout();
    // A part code at a point in the parent's coordinates; 0 = miss.
    virtual int internalHitTest(mPoint<short> const& p);
    virtual void internalSetFocus(bool focus);
    virtual void grabFocus();
    virtual mCtl* nextCtl();
    virtual mCtl* prevCtl();
    virtual void setFocus(mCtl* ctl);
    virtual mCtl* nextFocusCtl(bool forward);

    // --- layer overrides ---------------------------------------------------------------------
    void setPosition(mPoint<short> p) override;
    void setSize(mSize<short> s) override;
    std::int32_t getType() const override;
    mLayer* findLayer(mPoint<short> const& p) override;
    void internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const& area) override;

    // Takes the place of the dialog's control with this control's id (a
    // placeholder from a definition) and deletes that one.
    void plugIn(mDialog* dlg);
    void setImage(mBitmap* image);
    void setThemeData(mThemeData* data);
    // Rewrites the stored position and size without any move or resize
    // handling (a theme growing a dialog past its shadow).
    void internalSetStoredBounds(mRect<short> const& r);

    // One control's record of a dialog definition, and the state of one
    // definition being read (mDialogDef.h).
    struct sc_ctl_common;
    struct scase_load;
    // Reads one common record; the caller puts the version in first. False
    // on short data.
    static bool internalLoadCtlData(mDataInput& in, sc_ctl_common& c);

    ctlType getKind() const { return kind; }
    mTheme* getTheme() const { return theme; }
    mThemeData* getThemeData() const { return themeData; }
    mColorSpec getColor() const { return colour; }
    mBitmap* getImage() const { return image; }
    mFont* getFont() const { return font; }
    mInset<short> const& getInsets() const { return insets; }
    void setInsets(mInset<short> const& i) { insets = i; }
    std::uint8_t getState() const { return state; }
    bool isEnabled() const { return !(state & stDisabled); }
    bool isSelected() const { return (state & stSelected) != 0; }
    mCtl* getFocusChild() const { return focusChild; }

    // The shared themes for controls built with colour and font, or from images.
    static mTheme* stdTheme;
    static mTheme* stdImgTheme;

protected:
    // Marks dirty and asks for a layout at the next update.
    void needLayout();
    // Makes ctl the focus child, the old one told first; false when ctl
    // already was, or when the old one chose the focus meanwhile.
    bool passFocus(mCtl* ctl);

    ctlType kind;
    mTheme* theme;                   // one reference, may be null
    mThemeData* themeData = nullptr; // owned
    mColorSpec colour;
    mBitmap* image; // one reference, may be null
    mFont* font;    // one reference, may be null
    mInset<short> insets;
    std::string text;
    std::uint8_t state;
    mCtl* focusChild = nullptr;
    std::uint32_t attrib;
};

} // namespace Qor
