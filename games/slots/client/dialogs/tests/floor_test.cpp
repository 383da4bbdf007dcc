// The casino floor: the bank it opens at, the camera moves on the ring of
// banks, the machine buttons, choosing a machine, and a floor without its
// streams.
#include <mAnimStream2.h>
#include <mSprite.h>

#include "dialogKit.h"
#include "goldenKit.h"
#include "floorDialog.h"
#include "hoverButton.h"
#include "machineDialog.h"

namespace floor_test_unit {

using namespace dialogkit;

// A global, because the stream's update callback is a plain function.
std::vector<int> g_moves;
// Takes x as the split number counted from 1 and stores it from 0. A split reports many updates,
// so a repeat of the last entry is dropped: updates with x = 15, 15, 15 leave the single entry 14.
// The same split played twice in a row therefore shows once.
void recordMove(Qor::mAnimStream2*, short x, short, bool shown)
{
    if (shown && x > 0 && (g_moves.empty() || g_moves.back() != x - 1))
        g_moves.push_back(x - 1);
}

class Floor : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        start();
        freshRecord();
        g_moves.clear();
        // Both machines belong to the floor's game. Tests rely on 8119 standing at place 0 and on
        // 8117 for the remembered places.
        installMachineList(list.add(8119, "a8119", "DRUVSlots", 0x0004, "Place Zero")
                               .add(8117, "a8117", "DRUVSlots", 0x0004, "Three Places")
                               .record());
    }
    // Opens the floor and attaches the recorder, so updates during construction are not recorded.
    // The stream may be absent, as in the test with the broken file. The caller deletes the
    // dialog, or the fixture's TearDown closes it.
    DRUVLobbyDlg* open()
    {
        auto* d = new DRUVLobbyDlg(session(), CSlotSuitcase::Load(72));
        if (Qor::mAnimStream2* m = stream(d, kMovesStreamId))
            m->setUpdateCallback(recordMove);
        return d;
    }
    // Gives the first child with this id, or null when there is none or when that child is not a
    // stream.
    static Qor::mAnimStream2* stream(Qor::mDialog* d, uint32_t id)
    {
        for (Qor::mLayer* l = d->getFirstChild(); l; l = l->getNext())
            if (l->getId() == id)
                return dynamic_cast<Qor::mAnimStream2*>(l);
        return nullptr;
    }
    // Tells whether the floor is at rest: the handler exists and has both its first button and the
    // bank's picture. During a camera move this is expected to be false.
    static bool buttonsShown(DRUVLobbyDlg* d)
    {
        return d->handler() && d->handler()->button(0) && d->handler()->picture();
    }
    machineListBuilder list;
};

TEST_F(Floor, ItOpensAtTheBankOfTheRememberedPlace)
{
    // With machine 8117, occurrences 0 to 2 open at bank 1, and 5 opens at bank 0.
    struct row {
        int occurrence, bank;
    } const rows[] = {{0, 1}, {1, 1}, {2, 1}, {5, 0}};
    session().userinfo.machineId = 8117;
    for (row const& r : rows) {
        // Set before the floor is built, since the bank is checked straight after construction.
        DRUVLobbyDlg::SetWhichLobbyOccurrence(session(), r.occurrence);
        DRUVLobbyDlg* d = open();
        EXPECT_EQ(d->bank(), r.bank) << "occurrence " << r.occurrence;
        ASSERT_NE(d->handler(), nullptr);
        EXPECT_EQ(d->handler()->bank(), r.bank);
        delete d;
    }
    // The default of -1 cannot be mistaken for a stored value, so this shows that the last
    // occurrence was really written.
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "whichLobbyOccurrence", -1), 5);
}

// The floor a session keeps is read from and written to that session's
// profile: another session's (here one without a profile) leaves the
// running session's profile as it was and does not read it either.
TEST_F(Floor, ASessionsFloorGoesToItsOwnProfile)
{
    DRUVLobbyDlg::SetWhichLobbyOccurrence(session(), 2);
    // This session never entered the game and has no profile. It keeps the 5 for itself, while the
    // running session's profile still holds 2.
    SlotsSession other;
    DRUVLobbyDlg::SetWhichLobbyOccurrence(other, 5);
    EXPECT_EQ(other.lobbyFloor(), 5);
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "whichLobbyOccurrence", -1), 2);
    // A session that was never given a floor must fall back to 0 and not pick up the 2 from the
    // running session.
    SlotsSession fresh;
    EXPECT_EQ(DRUVLobbyDlg::GetWhichLobbyOccurrence(fresh), 0) << "no profile: the first floor";
    EXPECT_EQ(DRUVLobbyDlg::GetWhichLobbyOccurrence(session()), 2);
}

TEST_F(Floor, PlaceZerosButtonStandsWhereItsPictureBelongs)
{
    DRUVLobbyDlg* d = open();
    ASSERT_TRUE(buttonsShown(d));
    DRUVHoverPushButton* b = d->handler()->button(0);
    // A machine button's id is 100 plus its index, as button 3 shows below with 103.
    EXPECT_EQ(b->getId(), 100u);
    EXPECT_EQ(b->getPosition(), Qor::mPoint<short>(76, 46));
    EXPECT_EQ(b->getSize(), Qor::mSize<short>(164, 365));
    EXPECT_EQ(d->handler()->picture()->getId(), kStopSpriteId);
    EXPECT_EQ(d->handler()->button(3)->getId(), 103u);
}

TEST_F(Floor, TheRingWrapsWithItsOwnMoves)
{
    // The rows form one walk, 0 to 6 to 0 to 1 to 0, so each row starts where the last one ended.
    // Going right from bank 6 plays split 7 and from bank 0 split 1; going left from bank 1 plays
    // split 8 and from bank 0 split 14.
    struct row {
        bool right;
        int from, split, to;
    } const rows[] = {{false, 0, 14, 6}, {true, 6, 7, 0}, {true, 0, 1, 1}, {false, 1, 8, 0}};
    DRUVLobbyDlg* d = open();
    for (row const& r : rows) {
        SCOPED_TRACE(r.from);
        // Stops the test when the walk has left its path, since every later row would fail as
        // well.
        ASSERT_EQ(d->bank(), r.from);
        g_moves.clear();
        // The floor acts when the key is released, so the helper is called with down set to false.
        EXPECT_TRUE(key(d, r.right ? Qor::mKbdEvent::vkRight : Qor::mKbdEvent::vkLeft, false));
        EXPECT_FALSE(buttonsShown(d)) << "hidden while the camera moves";
        testkit::advance(400);
        // The list must hold this one split and nothing else, so a move that runs through a
        // neighbouring split fails.
        EXPECT_EQ(g_moves, std::vector<int>{r.split});
        EXPECT_EQ(d->bank(), r.to);
        EXPECT_TRUE(buttonsShown(d));
    }
    EXPECT_FALSE(key(d, Qor::mKbdEvent::vkLeft, true)) << "key-down is not taken";
}

TEST_F(Floor, TwoQuickMovesShowTheBanksOnlyAfterTheLast)
{
    DRUVLobbyDlg* d = open();
    key(d, Qor::mKbdEvent::vkLeft, false);
    // Much shorter than the 400 given to a whole move, so the second key comes while the first
    // move is under way.
    testkit::advance(30);
    key(d, Qor::mKbdEvent::vkLeft, false);
    EXPECT_FALSE(buttonsShown(d));
    testkit::advance(400);
    // Both keys count: left from bank 0 is 6, and left again is 5.
    EXPECT_EQ(d->bank(), 5);
    EXPECT_TRUE(buttonsShown(d));
}

TEST_F(Floor, TheMovesStreamEndsWithItsOwnEvent)
{
    DRUVLobbyDlg* d = open();
    // Added after the floor's handler, so it sees the event first (newest first).
    struct first : Qor::mEvHandler {
        // Returns false so that the floor's own handler still receives the event.
        bool onSysEvent(Qor::mSysEvent const& ev) override
        {
            // Every system event is recorded, not only stream ends, so the comparison below also
            // fails on an unexpected event of another type.
            seen.push_back({int(ev.type), uint32_t(reinterpret_cast<std::uintptr_t>(ev.data))});
            return false;
        }
        std::vector<std::pair<int, uint32_t>> seen;
    } watcher;
    Qor::mEvent::addHandler(watcher);
    key(d, Qor::mKbdEvent::vkRight, false);
    testkit::advance(400);
    // The watcher is a local object and has to leave the handler chain before it goes out of
    // scope.
    Qor::mEvent::remHandler(watcher);
    EXPECT_EQ(watcher.seen, (std::vector<std::pair<int, uint32_t>>{{5, 0x4452564C}}));
}

TEST_F(Floor, ChoosingAMachine)
{
    // What is sent depends on whether the chosen machine, 8119, is already loaded. If it is,
    // neither record goes out and the floor just closes with its event.
    struct row {
        char const* name;
        int loaded;  // the loaded machine, 0 none
        int current; // the record's machine
        bool sendsInfo, asksLayout;
    } const rows[] = {
        {"new machine", 0, 0, true, true},
        {"another machine", 8118, 8118, true, true},
        {"the loaded machine", 8119, 8119, false, false},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        // Emptied so that the flags of the record sent show only what the choice itself added.
        session().userinfo.flags = 0;
        session().userinfo.machineId = int16_t(r.current);
        if (r.loaded) {
            session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
            session().machinfo()->MachineID = int16_t(r.loaded);
        }
        // Occurrence 0 together with the record's machine brings the floor up at bank 0, where
        // place 0 has its button.
        DRUVLobbyDlg::SetWhichLobbyOccurrence(session(), 0);
        DRUVLobbyDlg* d = open();
        ASSERT_EQ(d->bank(), 0);
        conn.sent.clear();
        dseams.log.clear();
        // The button is reached through the handler, and the code 2 is the one press() uses by
        // default. The choice closes the floor, so d must not be used afterwards.
        d->handleCtlEvent(d->handler()->button(0), 2); // place 0: 8119
        EXPECT_EQ(DRUVLobbyDlg::activeDlg(), nullptr);
        tag_SLOTS_USERINFO info{};
        EXPECT_EQ(lastSent(info), r.sendsInfo);
        if (r.sendsInfo) {
            EXPECT_EQ(info.flags, uiMachineId);
            EXPECT_EQ(info.machineId, 8119);
        }
        tag_SLOTS_REQMCHARTWORK ask{};
        EXPECT_EQ(lastSent(ask), r.asksLayout);
        // Only the row whose current machine is already 8119 logs this closing event.
        EXPECT_EQ(dseams.countOf("event 13 458758"), r.current == 8119 ? 1u : 0u);
        // The layout and the background outlast the floor after a choice, so both are removed
        // before the next row.
        FreeMachineLayout();
        deleteBackground();
    }
}

TEST_F(Floor, EscapeClosesOnlyWithAMachine)
{
    DRUVLobbyDlg* d = open();
    // The fresh record has machine 0, so there is nothing to return to: the key is not taken, the
    // floor stays open and control 6 is disabled.
    EXPECT_FALSE(key(d, Qor::mKbdEvent::vkEscape, false));
    EXPECT_EQ(DRUVLobbyDlg::activeDlg(), d);
    EXPECT_FALSE(d->getCtl(6)->isEnabled());
    delete d;
    // The record is changed between two floors, so the second one is built with a machine to
    // return to.
    session().userinfo.machineId = 8119;
    d = open();
    EXPECT_TRUE(d->getCtl(6)->isEnabled());
    EXPECT_TRUE(key(d, Qor::mKbdEvent::vkEscape, false));
    EXPECT_EQ(DRUVLobbyDlg::activeDlg(), nullptr);
}

TEST_F(Floor, ItsButtonsShowTheirPictures)
{
    struct row {
        uint32_t id;
        int picture;                                                        // in the floor's archive
    } const rows[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 10 + 5}}; // back: disabled, no machine
    DRUVLobbyDlg* d = open();
    // The back buffer holds the buttons only after a draw.
    display.draw();
    CSlotSuitcase* archive = CSlotSuitcase::Load(72);
    for (row const& r : rows) {
        SCOPED_TRACE(r.id);
        Qor::mCtl* c = d->getCtl(r.id);
        ASSERT_NE(c, nullptr);
        Qor::mBitmap* pic = archive->loadBitmap(r.picture, false);
        ASSERT_NE(pic, nullptr);
        Qor::mPoint<short> at = c->getPosition();
        // The control's position is relative to its parent. This call changes it in place to
        // display coordinates, in which the back buffer is read.
        c->parentToDisplay(at);
        // The area compared has the picture's size, so every pixel of the picture must appear
        // unchanged at the control's place.
        EXPECT_EQ(golden::rgbaOf(*display.back, Qor::mRect<short>(at, pic->getSize())),
                  golden::rgbaOf(*pic, Qor::mRect<short>(Qor::mPoint<short>(0, 0), pic->getSize())));
        pic->release();
    }
    delete d;
}

TEST_F(Floor, WithoutItsStreamsTheFloorIsEmptyButItsButtonsWork)
{
    // The preferences folder comes first on the search list.
    std::string broken = environment->app.prefsPath("DRUVSlots/UI_Moves.MSA");
    // This file shadows the shipped stream of the same name, so the floor finds something it
    // cannot play.
    testkit::writeFile(broken, "not an animation");
    DRUVLobbyDlg* d = open();
    // Removed as soon as the floor is built, so the floors opened further down find the shipped
    // stream again.
    std::filesystem::remove(broken);
    EXPECT_EQ(d->handler(), nullptr);
    for (Qor::mLayer* l = d->getFirstChild(); l; l = l->getNext()) {
        EXPECT_NE(l->getId(), kStopSpriteId);
        EXPECT_FALSE(l->getId() >= 100 && l->getId() <= 104) << "no machine buttons";
    }
    // Without a handler there are no banks to move between, so both the direct call and the button
    // for the next bank report that nothing was done.
    EXPECT_FALSE(d->GoSlotBank(true));
    EXPECT_FALSE(d->handleCtlEvent(d->getCtl(2), 2));
    conn.sent.clear();
    press(d, 3); // options
    tag_SLOTS_USERINFO r{};
    ASSERT_TRUE(lastSent(r));
    EXPECT_EQ(r.flags, uiAskChoice);
    // The floor closes itself here, so d is dangling until the next open().
    press(d, 1); // the machine list takes its place
    EXPECT_EQ(DRUVLobbyDlg::activeDlg(), nullptr);
    ASSERT_NE(CMachineDlg::activeDlg(), nullptr);
    EXPECT_NE(backgroundSprite(), nullptr) << "the selection keeps the background";
    delete CMachineDlg::activeDlg();
    d = open();
    press(d, 5); // exit
    EXPECT_EQ(DRUVLobbyDlg::activeDlg(), nullptr);
    EXPECT_TRUE(session().hasFlag(sfExitApp));
    EXPECT_EQ(goAways, 1);
    // The exit flag stays on the session after the floor closes and is taken back before another
    // floor is opened.
    session().setFlag(sfExitApp, false);
    // Control 6 is enabled only with a machine in the record, so one is set before the floor is
    // built.
    session().userinfo.machineId = 8119;
    d = open();
    press(d, 6); // back to the machine
    EXPECT_EQ(DRUVLobbyDlg::activeDlg(), nullptr);
}

} // namespace floor_test_unit
