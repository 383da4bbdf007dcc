// The options dialog (display mode and size, high pay, payout warning,
// sounds, speed, favourites) and the preferences dialog that serves the
// same settings with the classic three sizes and the art size.
#pragma once

#include <cstdint>

#include <mButton.h>
#include <mDialog2.h>
#include <mList.h>

#include "dialogCommon.h"

namespace slotsClientNS {

class CSlotSuitcase;
struct SlotsSession;

struct displayEntry {
    int16_t width, height;
    char const* text;
    uint32_t rezBit;
};
extern displayEntry const displayEntries[8];

// Radio buttons and check boxes that take clicks anywhere in their bounds.
class myRadioButton : public Qor::mRadioButton {
public:
    explicit myRadioButton(Qor::mRadioButton& replaced);
    int internalHitTest(Qor::mPoint<short> const& p) override;
};
// A check box drawn to be read at a glance: a white box with a dark rim,
// and a bold dark check mark in it when it is on (grey when disabled).
class my2StateButton : public Qor::m2StateButton {
public:
    static constexpr short kBoxSide = 14;
    explicit my2StateButton(Qor::m2StateButton& replaced);
    int internalHitTest(Qor::mPoint<short> const& p) override;
    bool render(Qor::mBitmap& target, Qor::mPoint<short> const& offset, Qor::mRect<short> const& clip) override;
    // Drawn by render, never by the dialog's theme.
    void internalUpdate(Qor::mBitmap& target, Qor::mPoint<short> const& origin, Qor::mRect<short> const& area) override;
};

class OptionsListBox : public Qor::mListCtl {
public:
    // Takes a reference on each bar (either may be null).
    OptionsListBox(Qor::mTheme* look, Qor::mBitmap* bar, Qor::mBitmap* narrowBar);
    ~OptionsListBox() override;
    bool calcItemSize(Qor::mLItem* item, Qor::mSize<short>& size) override;
    bool renderItem(Qor::mBitmap& target, Qor::mRect<short>& r, Qor::mLItem* item, bool focused) override;

private:
    Qor::mBitmap* bar;
    Qor::mBitmap* narrowBar;
};

// The two settings dialogs ask their controls by id; a missing control
// reads as off and takes nothing.
class settingsDialog : public Qor::mDialog2 {
protected:
    settingsDialog(SlotsSession& session, CSlotSuitcase& archive, int definition);
    bool selected(uint32_t id);
    void select(uint32_t id, bool on = true);
    void enable(uint32_t id, bool on);
    bool enabled(uint32_t id);
    // The session the dialog opened in; it closes its dialogs before it
    // ends, so it outlives the dialog.
    SlotsSession& own;
};

class CSlotOptionsDlg : public settingsDialog {
public:
    CSlotOptionsDlg(SlotsSession& session, CSlotSuitcase* archive);
    ~CSlotOptionsDlg() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    bool OnOK(bool& showWarning);
    void fillListBox(bool fullScreen);
    void OnLayoutChanged();
    static CSlotOptionsDlg* activeDlg() { return openDialog<CSlotOptionsDlg>(); }

private:
    dialogRegistration<CSlotOptionsDlg> registration;
    int32_t displayRow = 0;
};

class CSlotPrefDlg : public settingsDialog {
public:
    CSlotPrefDlg(SlotsSession& session, CSlotSuitcase* archive);
    ~CSlotPrefDlg() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    bool OnOK(bool& showWarning);
    void CheckRez();
    static CSlotPrefDlg* activeDlg() { return openDialog<CSlotPrefDlg>(); }

private:
    dialogRegistration<CSlotPrefDlg> registration;
    void artRadios();
};

// Replaces the dialog's radio buttons and check boxes by the ones that take
// clicks anywhere in their bounds.
void replaceChoiceButtons(Qor::mDialog& dialog, std::initializer_list<uint32_t> radios,
                          std::initializer_list<uint32_t> boxes);
// The display's size masks for full-screen and window mode.
uint32_t displayMask(bool fullScreen);
bool displayFullScreen();

} // namespace slotsClientNS
