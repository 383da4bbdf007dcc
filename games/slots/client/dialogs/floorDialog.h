// The casino floor: seven banks of machines on a ring, each machine a hover
// button that plays its art; the arrows walk the floor with a camera move.
#pragma once

#include <cstdint>

#include <mDialog2.h>
#include <mEvent.h>

#include "dialogCommon.h"

namespace Qor {
class mAnimStream2;
class mSprite;
class mSuitCase;
} // namespace Qor

namespace slotsClientNS {

class CSlotSuitcase;
struct SlotsSession;
class DRUVHoverPushButton;

constexpr uint32_t kMovesStreamId = 0x4452564C;  // "DRVL"
constexpr uint32_t kViewerStreamId = 0x53545250; // "STRP"
constexpr uint32_t kStopSpriteId = 0x53544F50;   // "STOP"

struct floorPlace {
    int split, machineId, occurrence;
};
extern int32_t const gBankMachineCount[7];
extern floorPlace const gMachineMap[26];
int firstPlaceOfBank(int bank);
// The bank holding the place of the machine and occurrence; 0 when none.
int bankOfMachine(int machineId, int occurrence);
// The moves stream's split from one bank to another.
int moveSplit(int from, int to);

class DRUVLobbyMSAHandler : public Qor::mEvHandler {
public:
    DRUVLobbyMSAHandler(Qor::mAnimStream2* moves, Qor::mAnimStream2* viewer, Qor::mDialog2* dialog, int bank);
    ~DRUVLobbyMSAHandler() override;
    void GoToSlotBank(int bank);
    void SetupStaticStop(int bank);
    void PlaySplit(int n);
    bool onSysEvent(Qor::mSysEvent const& e) override;
    int bank() const { return currentBank; }
    DRUVHoverPushButton* button(int k) const { return buttons[k]; }
    Qor::mSprite* picture() const { return stop; }

private:
    void clearBank();
    Qor::mDialog2* dialog;
    int currentBank;
    Qor::mAnimStream2* moves;
    Qor::mAnimStream2* viewer;
    Qor::mSuitCase* stops = nullptr;
    Qor::mSprite* stop = nullptr;
    DRUVHoverPushButton* buttons[4] = {};
};

class DRUVLobbyDlg : public Qor::mDialog2 {
public:
    DRUVLobbyDlg(SlotsSession& session, CSlotSuitcase* archive);
    ~DRUVLobbyDlg() override;
    bool handleCtlEvent(Qor::mLayer* ctl, int code) override;
    bool handleKbd(Qor::mKbdEvent const& e) override;
    bool GoSlotBank(bool forward);
    void SetBankStatCtrl(int bank);
    void OnLayoutChanged();
    // The floor the dialog shows, kept in the session and the profile.
    static int GetWhichLobbyOccurrence(SlotsSession& s);
    static void SetWhichLobbyOccurrence(SlotsSession& s, int n);
    static void OffsetLobbyMovie(Qor::mAnimStream2* stream);
    DRUVLobbyMSAHandler* handler() const { return msaHandler; }
    int bank() const { return currentBank; }

    static DRUVLobbyDlg* activeDlg() { return openDialog<DRUVLobbyDlg>(); }

private:
    void machineChosenAt(int k);
    dialogRegistration<DRUVLobbyDlg> registration;
    // The session the dialog opened in; it closes its dialogs before it
    // ends, so it outlives the dialog.
    SlotsSession& own;
    int currentBank = 0;
    DRUVLobbyMSAHandler* msaHandler = nullptr;
    Qor::mSuitCase* statics = nullptr;
    bool machineChosen = false;
};

} // namespace slotsClientNS
