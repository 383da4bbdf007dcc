// The message dialog and the client's MessageBox, the payout warning, the
// magnify offer and the button dialog that machine scripts build.
#pragma once

#include <mDialog2.h>

#include "dialogCommon.h"

namespace slotsClientNS {

class CSlotSuitcase;
struct SlotsSession;
struct tag_SLOTS_USERINFO_LOC;

class CMsgDialog : public Qor::mDialog2 {
public:
    CMsgDialog(CSlotSuitcase* archive, char const* title, char const* line1, char const* line2, char const* line3,
               Qor::mCtl* owner);
    ~CMsgDialog() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    // Shows the lines in controls 1-3, hiding those without text.
    void showLines(char const* line1, char const* line2, char const* line3);

    static CMsgDialog* activeDlg() { return openDialog<CMsgDialog>(); }
    // Called when the player closes the box with its button.
    void (*m_lpfn)() = nullptr;

private:
    dialogRegistration<CMsgDialog> registration;
    Qor::mCtl* owner;
    void closeAndCall(bool call);
};

// Shows a message (reusing an open message dialog); `callback` runs when
// the player confirms it.
void MessageBox(char const* title, char const* line1, char const* line2, char const* line3, Qor::mCtl* owner,
                void (*callback)());

// Whether the high-pay setting may change now: the server must take the
// change from this player (the session's highPayOffered), and on the machine shown
// (`remakesQueue`) the change makes its queued results anew, which the
// server does only so often (the session's discards). When it may not, the
// player is told and the setting stays; when it may, the discard is counted.
// The form without a session asks of the running one (none: not offered).
bool highPayChangeAllowed(SlotsSession const& session, bool remakesQueue = true);
bool highPayChangeAllowed(bool remakesQueue = true);

// The payout warning (archive 57) and the magnify offer (archive 55): a
// "do not show again" box (1) and a closing button (2).
class settingDialog : public Qor::mDialog2 {
public:
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;

protected:
    // The setting is a field of the session's user information; the dialog
    // keeps its session, which closes it before it ends.
    settingDialog(SlotsSession& session, CSlotSuitcase* archive, int16_t tag_SLOTS_USERINFO_LOC::*setting,
                  uint32_t changeFlags);
    SlotsSession& own;
    int16_t* setting;
    uint32_t changeFlags;
    // Sends the setting when the player changed the box.
    void apply();
};

class CHighPayWarningDlg : public settingDialog {
public:
    CHighPayWarningDlg(SlotsSession& session, CSlotSuitcase* archive);
    ~CHighPayWarningDlg() override;
    static CHighPayWarningDlg* activeDlg() { return openDialog<CHighPayWarningDlg>(); }
    // Opens the session's warning on archive 57 unless one is open or the
    // client ends.
    static void open(SlotsSession& session);

private:
    dialogRegistration<CHighPayWarningDlg> registration;
};

class CMagnifyDlg : public settingDialog {
public:
    CMagnifyDlg(SlotsSession& session, CSlotSuitcase* archive, bool warnAfter);
    ~CMagnifyDlg() override;
    static CMagnifyDlg* activeDlg() { return openDialog<CMagnifyDlg>(); }

private:
    dialogRegistration<CMagnifyDlg> registration;
    bool warnAfter;
};

class ButtonDialog : public Qor::mDialog2 {
public:
    ButtonDialog(uint32_t id, short priority, Qor::mRect<short> const& r);
    ~ButtonDialog() override;
    void AddButton(uint32_t id, char const* text, int x, int y, int width, int height);
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    static ButtonDialog* activeDlg() { return openDialog<ButtonDialog>(); }
    // The script built-in CreateDialog: centred on the display and shown.
    static ButtonDialog* create(int width, int height, short priority);
};

} // namespace slotsClientNS
