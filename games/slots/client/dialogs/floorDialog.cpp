// The casino-floor dialog and the handler that drives its two streams, the
// bank picture and the machine buttons.
#include "floorDialog.h"

#include <mAnimStream2.h>
#include <mApp.h>
#include <mBitmap.h>
#include <mError.h>
#include <mSprite.h>
#include <mSuitCase.h>

#include "clientFiles.h"
#include "clientSound.h"
#include "hoverButton.h"
#include "machineDialog.h"
#include "messageDialogs.h"
#include "slotSuitcase.h"
#include "clientMachineList.h"
#include "clientLog.h"
#include "sessionFlags.h"
#include "choosing.h"
#include "clientSend.h"
#include "clientUtil.h"
#include "slotsSession.h"

namespace slotsClientNS {

// The counts add up to 26, the length of gMachineMap and of kPlaceOrigin. All three must change
// together, because places are numbered straight through the banks.
int32_t const gBankMachineCount[7] = {4, 4, 4, 4, 4, 3, 3};
// Indexed by place, bank after bank. The second number is the machine's id and the third its
// occurrence, which tells apart the places of a machine that stands on the floor more than once:
// 8117 has places 5, 6 and 7.
floorPlace const gMachineMap[26] = {
    {14, 8119, 0}, {12, 8118, 0}, {13, 8120, 0}, {17, 8112, 0}, {16, 8114, 0}, {11, 8117, 0}, {11, 8117, 1},
    {11, 8117, 2}, {20, 8116, 0}, {18, 8111, 0}, {19, 8115, 0}, {17, 8112, 1}, {9, 8103, 0},  {10, 8109, 0},
    {8, 8108, 0},  {7, 8107, 0},  {2, 8110, 0},  {3, 8102, 0},  {5, 8105, 0},  {6, 8106, 0},  {15, 8113, 0},
    {16, 8114, 1}, {15, 8113, 1}, {1, 8101, 0},  {4, 8104, 0},  {20, 8116, 1}};

namespace {

constexpr int kDefinition = 29;
constexpr Qor::mPoint<short> mVidOffset(40, 10);
constexpr int kBanks = 7;

// The places' rectangles (left and top are used; the size is the picture's).
constexpr short kPlaceOrigin[26][2] = {{36, 36},   {240, 46}, {405, 59}, {542, 70}, {48, 23},  {180, 33},  {272, 36},
                                       {373, 37},  {84, 80},  {181, 73}, {305, 56}, {481, 35}, {138, 101}, {197, 92},
                                       {275, 80},  {386, 62}, {101, 95}, {186, 88}, {293, 78}, {453, 63},  {183, 174},
                                       {315, 145}, {484, 90}, {91, 99},  {245, 92}, {400, 60}};

struct floorButton {
    uint32_t cid;
    int press, hover;
};
// Each row gives a control's id and the entries of its pressed and hover pictures in the statics
// archive.
constexpr floorButton kFloorButtons[] = {{1, 19, 13}, {2, 22, 16}, {3, 20, 14}, {4, 21, 15}, {5, 24, 18}, {6, 23, 17}};

void offsetBy(Qor::mLayer* l, short dx, short dy)
{
    Qor::mPoint<short> p = l->getPosition();
    l->setPosition(Qor::mPoint<short>(short(p.x + dx), short(p.y + dy)));
}

// Turns a missing archive and a failed load into null alike, so callers test one thing. A picture
// returned carries a reference that the caller releases.
Qor::mBitmap* entryPicture(Qor::mSuitCase* archive, int n)
{
    try {
        return archive ? archive->loadBitmap(n, false) : nullptr;
    } catch (Qor::mError const&) {
        return nullptr;
    }
}

void stopIfRunning(Qor::mAnimStream2* s)
{
    if (s && (s->getPlayState() == Qor::mAnimStream::psPlaying || s->getPlayState() == Qor::mAnimStream::psPaused))
        s->stop();
}

} // namespace

// Adds up the banks before this one: bank 2 starts at place 8, bank 6 at 23. A bank past the end
// gives 26.
int firstPlaceOfBank(int bank)
{
    int place = 0;
    for (int b = 0; b < bank && b < kBanks; ++b)
        place += gBankMachineCount[b];
    return place;
}

// Finds the place first, then the first bank that ends beyond it. Machine 8112 with occurrence 1
// is place 11: bank 1 ends at 8, bank 2 at 12, so the answer is 2. An unknown pair, such as
// machine 0 before any choice, gives bank 0.
int bankOfMachine(int machineId, int occurrence)
{
    for (int p = 0; p < 26; ++p) {
        if (gMachineMap[p].machineId != machineId || gMachineMap[p].occurrence != occurrence)
            continue;
        for (int b = 0; b < kBanks; ++b)
            if (p < firstPlaceOfBank(b) + gBankMachineCount[b])
                return b;
    }
    return 0;
}

// Each direction into a bank has its own split. Going up to bank 3 is 3 and coming down to bank 2
// is 10. The wraps are tested first, since the plain rule would take 0 to 6 for a step up and 6 to
// 0 for a step down.
int moveSplit(int from, int to)
{
    if (from == 0 && to == 6)
        return 14;
    if (from == 6 && to == 0)
        return 7;
    return to > from ? to : to + 8;
}

// Shows the bank's still picture at once, then listens for the end of the moves stream. If the
// stops archive cannot be loaded the moves still play, but no still picture or machine buttons
// appear.
DRUVLobbyMSAHandler::DRUVLobbyMSAHandler(Qor::mAnimStream2* m, Qor::mAnimStream2* v, Qor::mDialog2* d, int bank)
    : dialog(d), currentBank(bank), moves(m), viewer(v)
{
    try {
        stops = new Qor::mSuitCase("DRUVSlots/UI_Stops.sui");
    } catch (Qor::mError const&) {
        stops = nullptr;
    }
    SetupStaticStop(bank);
    Qor::mEvent::addHandler(*this);
}

DRUVLobbyMSAHandler::~DRUVLobbyMSAHandler()
{
    Qor::mEvent::remHandler(*this);
    delete stops;
}

// Clears the pointers as it deletes, so it can run again before the next bank is set up.
void DRUVLobbyMSAHandler::clearBank()
{
    delete stop;
    stop = nullptr;
    for (DRUVHoverPushButton*& b : buttons) {
        delete b;
        b = nullptr;
    }
}

// The archive's entries follow one another by kind: bank pictures from 0, hover from 7, pressed
// from 33 and normal from 59, the last three indexed by place. Place 11 therefore uses 18, 44 and
// 70.
void DRUVLobbyMSAHandler::SetupStaticStop(int bank)
{
    clearBank();
    if (!stops)
        return;
    if (Qor::mBitmap* pic = entryPicture(stops, bank)) {
        stop = new Qor::mSprite(kStopSpriteId, pic, nullptr);
        pic->release();
        stop->setPriority(4);
        stop->setParent(dialog);
        stop->setPosition(mVidOffset);
        stop->setVisible(true);
    }
    int first = firstPlaceOfBank(bank);
    for (int k = 0; k < gBankMachineCount[bank]; ++k) {
        int p = first + k;
        Qor::mBitmap* normal = entryPicture(stops, 59 + p);
        Qor::mBitmap* pressed = entryPicture(stops, 33 + p);
        Qor::mBitmap* hover = entryPicture(stops, 7 + p);
        // A button needs its normal and pressed pictures; the hover picture may be null. A place
        // without the first two gets no button, and the others keep their numbers.
        if (normal && pressed) {
            Qor::mRect<short> r(Qor::mPoint<short>(0, 0), normal->getSize());
            // The id is 100 plus the position within the bank, which handleCtlEvent turns back
            // into a place.
            auto* b = new DRUVHoverPushButton(uint32_t(100 + k), dialog, 5, r, 0x20000000, *normal, *pressed, hover,
                                              viewer, gMachineMap[p].split);
            b->setPosition(
                Qor::mPoint<short>(short(kPlaceOrigin[p][0] + mVidOffset.x), short(kPlaceOrigin[p][1] + mVidOffset.y)));
            b->setEnabled(true);
            b->setVisible(true);
            buttons[k] = b;
        }
        // Gives back the references from entryPicture whether or not a button was made.
        for (Qor::mBitmap* pic : {normal, pressed, hover})
            if (pic)
                pic->release();
    }
}

void DRUVLobbyMSAHandler::PlaySplit(int n)
{
    slotsClientNS::PlaySplit(moves, n);
}

// The old picture and buttons go before the move plays, so no machine can be clicked on the way.
// They return from onSysEvent when the stream is done, or at once when the bank does not change.
void DRUVLobbyMSAHandler::GoToSlotBank(int bank)
{
    if (bank < 0 || bank >= kBanks)
        return;
    clearBank();
    if (bank == currentBank)
        SetupStaticStop(bank);
    else
        PlaySplit(moveSplit(currentBank, bank));
    // Set after moveSplit has used the old bank. If another move is asked for before this one
    // ends, the still picture shown at the end is that of the latest bank.
    currentBank = bank;
}

// Takes the end of the moves stream alone; other events, the viewer's among them, are left to
// other handlers. The still picture is put up before the stream is rewound and stopped.
bool DRUVLobbyMSAHandler::onSysEvent(Qor::mSysEvent const& e)
{
    if (e.type != Qor::mSysEvent::seAnimDone || !moves ||
        reinterpret_cast<std::uintptr_t>(e.data) != std::uintptr_t(kMovesStreamId))
        return false;
    SetupStaticStop(currentBank);
    moves->seekFrame(0);
    stopIfRunning(moves);
    return true;
}

// The comma expression closes the top-ten window before the registration is made, as the order of
// a counted opening demands.
DRUVLobbyDlg::DRUVLobbyDlg(SlotsSession& session, CSlotSuitcase* archive)
    : Qor::mDialog2(*archive, kDefinition, true),
      registration(session.parts, (closeTopTenForDialog(), this), true),
      own(session)
{
    closeHelpAndAbout();
    // Round the bank's picture the floor is the floor's own dark colour, as
    // the backdrop round it is (the archive's theme would paint it light).
    setTheme(Qor::mCtl::stdTheme);
    setColor(Qor::mColorSpec(kFloorColour));
    ClientSoundMgr::startLobbySound(session);
    quietAndAnnounce(dlgMachineEvent);
    anchorToDisplay(0, true);
    setPriority(kDialogPriority);
    // One background: the one on the screen is kept rather than a second made.
    ensureBackground(own.parts);
    try {
        // The hover pictures are an extra: when the archive fails the dialog goes on without them,
        // and SetBankStatCtrl does nothing.
        statics = new Qor::mSuitCase("DRUVSlots/UI1_statics.sui");
        for (floorButton const& b : kFloorButtons)
            convertToHover(*this, b.cid, *statics, b.press, b.hover);
    } catch (Qor::mError const&) {
        statics = nullptr;
    }
    Qor::mAnimStream2* moves = nullptr;
    Qor::mAnimStream2* viewer = nullptr;
    try {
        moves = new Qor::mAnimStream2("DRUVSlots/UI_Moves.MSA", this, kMovesStreamId, 3, false);
        OffsetLobbyMovie(moves);
        viewer = new Qor::mAnimStream2("DRUVSlots/UI1_viewer.MSA", this, kViewerStreamId, 6, false);
        offsetBy(viewer, 0, -7);
        OffsetLobbyMovie(viewer);
    } catch (Qor::mError const&) {
        // The two streams are used together or not at all; without them there is no handler, and
        // GoSlotBank returns false.
        delete moves;
        moves = viewer = nullptr;
    }
    currentBank = bankOfMachine(own.userinfo.machineId, GetWhichLobbyOccurrence(own));
    if (moves && viewer) {
        msaHandler = new DRUVLobbyMSAHandler(moves, viewer, this, currentBank);
        SetBankStatCtrl(currentBank);
    }
    // Going back needs a machine to go back to, so the button is off until one has been chosen.
    // Escape follows the same rule.
    if (Qor::mCtl* back = getCtl(6))
        back->setEnabled(own.userinfo.machineId != 0);
    setVisible(true);
}

DRUVLobbyDlg::~DRUVLobbyDlg()
{
    // Comes first so that the dialog is no longer counted as open when the script hears of the
    // closing.
    registration.release();
    if (!machineChosen)
        raiseScriptEvent(evDialogClosed, dlgMachineEvent);
    // The handler goes before the streams are stopped, so an event from the stopping cannot reach
    // a deleted handler.
    delete msaHandler;
    msaHandler = nullptr;
    for (uint32_t cid : {kMovesStreamId, kViewerStreamId})
        for (Qor::mLayer* l = getFirstChild(); l; l = l->getNext())
            if (l->getId() == cid)
                stopIfRunning(dynamic_cast<Qor::mAnimStream2*>(l));
    delete statics;
    // The backdrop stays when a new machine was chosen or the machine list has taken over, and
    // goes when the floor is simply closed or the client is ending.
    if ((clientEnding() || !machineChosen) && !CMachineDlg::activeDlg())
        deleteBackground(own.parts);
}

void DRUVLobbyDlg::OffsetLobbyMovie(Qor::mAnimStream2* stream)
{
    offsetBy(stream, mVidOffset.x, mVidOffset.y);
}

void DRUVLobbyDlg::OnLayoutChanged()
{
    anchorToDisplay(0, true);
    fitBackground(backgroundSprite(own.parts));
}

// A negative value means not read yet: the profile is read once and the session keeps the answer.
int DRUVLobbyDlg::GetWhichLobbyOccurrence(SlotsSession& s)
{
    if (s.lobbyFloor() < 0)
        s.setLobbyFloor(slotsGetProfileInt(s, GetSlotsClientName(), "whichLobbyOccurrence", 0));
    return s.lobbyFloor();
}

void DRUVLobbyDlg::SetWhichLobbyOccurrence(SlotsSession& s, int n)
{
    s.setLobbyFloor(n);
    slotsWriteProfileInt(s, GetSlotsClientName(), "whichLobbyOccurrence", n);
}

void DRUVLobbyDlg::SetBankStatCtrl(int bank)
{
    Qor::mCtl* indicator = getCtl(8);
    if (!indicator || !statics)
        return;
    // The indicator's pictures lie at entries 35 to 41, one for each bank.
    if (Qor::mBitmap* pic = entryPicture(statics, 35 + bank)) {
        indicator->setImage(pic);
        pic->release();
    }
}

bool DRUVLobbyDlg::GoSlotBank(bool forward)
{
    if (!msaHandler)
        return false;
    // Adding kBanks - 1 steps back without a negative remainder: from bank 0 it gives 6, and
    // forward from 6 gives 0. These are the two wraps moveSplit treats apart.
    currentBank = forward ? (currentBank + 1) % kBanks : (currentBank + kBanks - 1) % kBanks;
    msaHandler->GoToSlotBank(currentBank);
    SetBankStatCtrl(currentBank);
    return true;
}

bool DRUVLobbyDlg::handleKbd(Qor::mKbdEvent const& e)
{
    // Keys act on release, so holding an arrow down does not run through the banks.
    if (e.down)
        return false;
    switch (e.key) {
    case Qor::mKbdEvent::vkLeft:
    case Qor::mKbdEvent::vkRight:
        // The hover is let go first, because the bank change deletes the buttons it may belong to.
        DRUVHoverPushButton::ReleaseHover();
        GoSlotBank(e.key == Qor::mKbdEvent::vkRight);
        return true;
    case Qor::mKbdEvent::vkEscape:
        if (own.userinfo.machineId != 0) {
            delete this;
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool DRUVLobbyDlg::handleCtlEvent(Qor::mLayer* ctl, int code)
{
    uint32_t cid = ctl && ctl != this ? ctl->getId() : 0;
    if (cid >= 100 && cid <= 104) {
        if (code == 2)
            machineChosenAt(int(cid - 100));
        return false;
    }
    switch (cid) {
    case 1:
        if (code != 2)
            return false;
        try {
            // Made before the floor is deleted, so that the floor's destructor finds the machine
            // list open and leaves the backdrop to it.
            new CMachineDlg(own, CSlotSuitcase::Load(54), own.machinelist(), false);
        } catch (Qor::mError const& e) {
            clientLog("dialogs: no machine list: %s", e.getMessage());
        }
        delete this;
        return true;
    case 2:
    case 4:
        return code == 2 ? GoSlotBank(cid == 2) : false;
    case 3:
        requestOptions(own);
        return false;
    case 5:
        delete this;
        leaveProgram();
        return false;
    case 6:
        delete this;
        return true;
    default:
        return false;
    }
}

void DRUVLobbyDlg::machineChosenAt(int k)
{
    int place = firstPlaceOfBank(currentBank) + k;
    if (place >= 26)
        return;
    int machineId = gMachineMap[place].machineId;
    // Past the server's count of choosings the floor stays as it is.
    bool const shown = own.machinfo() && own.machinfo()->MachineID == machineId;
    if (!shown && !machineChoosingAllowed())
        return;
    // Stored before the lookup below, so the place is remembered even when the list has no entry
    // for the machine.
    SetWhichLobbyOccurrence(own, gMachineMap[place].occurrence);
    tag_SLOTS_MCHLISTNODE* entry = GetMachineDesc(own, machineId);
    if (!entry)
        return;
    if (entry->classCount > 0 && entry->classes && entry->classes[0].pack)
        SetDataDir(own, entry->classes[0].pack);
    // Picking the present machine again leaves machineChosen false, so the destructor raises the
    // closed event and takes the backdrop away.
    if (machineId != own.userinfo.machineId) {
        machineChosen = true;
        own.userinfo.flags |= slotsUserInfoFlag::machineId;
        own.userinfo.machineId = int16_t(machineId);
    }
    // Any flag set earlier also causes the sending, so changes still waiting go out even when the
    // machine stays the same.
    if (own.userinfo.flags) {
        own.userinfo.flags |= uiApply;
        tag_SLOTS_USERINFO r = blankUserinfo(0);
        CopyLocToUserinfo(&r, &own.userinfo);
        clientSend(own, r);
    }
    if (own.machinfo() && own.machinfo()->MachineID == machineId) {
        if (own.userinfo.highPay && own.userinfo.highPayWarning &&
            (own.userinfo.flags & (uiApply | slotsUserInfoFlag::highPayWarning)))
            CHighPayWarningDlg::open(own);
    } else {
        // The layout on the screen is another machine's, so the new one is asked for with the file
        // version held here, and the session is set to wait for it.
        tag_SLOTS_REQMCHARTWORK req{};
        req.machineId = uint32_t(machineId);
        req.layoutArg = uint32_t(slotsGetFileVersion(own, machineId));
        clientSend(own, req);
        own.await(wfLayout);
    }
    util_ShowControlBar();
    // Must stay the last step: no member may be touched afterwards, and handleCtlEvent just
    // returns.
    delete this;
}

} // namespace slotsClientNS
