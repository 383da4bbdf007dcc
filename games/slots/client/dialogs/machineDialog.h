// The machine-selection dialog: the machine list (all or favourites), the
// stakes, the coins put in, the bankroll offline, the art of the selected
// machine; PLAY checks the choice and tells the server.
#pragma once

#include <cstdint>
#include <string>

#include <mDialog2.h>
#include <mList.h>
#include <mTimer.h>

#include "dialogCommon.h"
#include "machineChoice.h"
#include "machineMoney.h"
#include "slotsClientCodec.h"

namespace Qor {
class mAnimStream2;
class mSprite;
class mSuitCase;
} // namespace Qor

namespace slotsClientNS {

class CMachineDlg;
class CSlotSuitcase;
struct SlotsSession;

// Which split of the art stream each machine of the first firm shows.
int machineArtSplit(int machineId);
constexpr int kGenericArtSplit = 42, kGenericClosingSplit = 41;

// Plays the first split at once and the target split after the delay.
class MachineArtTimer : public Qor::mTimer {
public:
    MachineArtTimer(CMachineDlg* dialog, Qor::mAnimStream2* viewer, int target, int first, uint32_t delay);
    void timerPopped(uint32_t now) override;

private:
    CMachineDlg* dialog;
    Qor::mAnimStream2* viewer;
    int target;
};

class CMachineListbox : public Qor::mListCtl {
public:
    CMachineListbox(CMachineDlg* dialog, Qor::mTheme* theme);
    ~CMachineListbox() override;
    void Init();
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    bool handleMouse(Qor::mMouseEvent const& e) override;
    bool handleKbd(Qor::mKbdEvent const& e) override;
    void clickTimeUp();
    // Drops a click in progress (its item may be gone).
    void forgetClicks();
    // Selects the item at a position, tells the dialog and keeps it in view.
    void moveTo(int index);
    bool calcItemSize(Qor::mLItem* item, Qor::mSize<short>& size) override;
    bool renderItem(Qor::mBitmap& target, Qor::mRect<short>& r, Qor::mLItem* item, bool focused) override;

private:
    // Selection bars (45 beside the scroll bar, 49 without) and the hot and
    // plain icons (47, 46) of "DRUVSlots/UI2_statics.sui"; null when missing.
    Qor::mBitmap* barNarrow = nullptr;
    Qor::mBitmap* barWide = nullptr;
    Qor::mBitmap* iconHot = nullptr;
    Qor::mBitmap* iconPlain = nullptr;
    void startClickTimer();
    void stopClickTimer();
    CMachineDlg* dialog;
    int32_t clickState = 0;
    int32_t trackedItem = -1;
    Qor::mTimer* clickTimer = nullptr;
};

class CMachineDlg : public Qor::mDialog2 {
public:
    CMachineDlg(SlotsSession& session, CSlotSuitcase* archive, tag_SLOTS_MCHLIST* machineList, bool startInHotList);
    ~CMachineDlg() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    bool OnOK();
    void Sync(int changedCtl);
    void ToggleHot(uint32_t itemId);
    void UpdateTabs();
    int getStakeValue();
    int32_t getCredit();
    bankrollValue getBankroll();
    void setBankroll(std::string const& text);
    void OnLayoutChanged();
    void ConvertPushButtons();
    void forgetArtTimer(MachineArtTimer* t)
    {
        if (artTimer == t)
            artTimer = nullptr;
    }
    tag_SLOTS_MCHLIST* machineList() const { return list; }
    // The session the dialog opened in (and whose choice it makes).
    SlotsSession& ownSession() const { return own; }
    // The server sent a new list while the dialog is open: the list box is
    // filled from it, keeping the chosen machine when the new list has it.
    void ListReplaced(tag_SLOTS_MCHLIST* replacement);
    tag_SLOTS_MCHLISTNODE* selectedEntry();
    // The chosen machine's title as the art preview shows it under the art.
    std::string const& previewTitle() const { return captionText; }

    static CMachineDlg* activeDlg() { return openDialog<CMachineDlg>(); }
    // Whether the list shows the favourites only.
    bool m_bInHotList = false;

private:
    dialogRegistration<CMachineDlg> registration;
    // The session the dialog opened in; it closes its dialogs before it
    // ends, so it outlives the dialog.
    SlotsSession& own;
    // While the dialog itself caps the credits: the change it makes is not
    // handled again.
    bool m_bInNumEditUpdate = false;
    userinfoSnapshot g_userinfoSnapshot;
    tag_SLOTS_MCHLIST* list;
    CMachineListbox* listBox = nullptr;
    // The last bankroll the field accepted.
    Money previousBankroll;
    int32_t creditsAtOpening = 0;
    uint32_t stakesMask = 0;
    int16_t previousStake = 0;
    int16_t denomination = 0;
    MachineArtTimer* artTimer = nullptr;
    Qor::mAnimStream2* viewer = nullptr;
    int32_t currentSplit = -1;
    Qor::mSprite* caption = nullptr;
    std::string captionText;
    bool machineChosen = false;
    bool inSync = false;

    void cancel(bool& consumed);
    void toggleTabs();
    void filterBankroll();
    void machineSelected();
    void refillStakes(uint32_t mask);
    void showArt(int machineId);
    void showCaption(std::string const& title);
    bool refuse(char const* title, std::string const& l1, std::string const& l2, std::string const& l3,
                Qor::mCtl* focus);
    bool tellCreditsRefused(machineDecision const& d);
};

// Sends SLOTS_USERINFO asking for the settings; the answer opens the
// options dialog.
void requestOptions(SlotsSession& s);
// Leaving the program from a dialog: client flag 4 and the lobby's goAway.
void leaveProgram();

} // namespace slotsClientNS
