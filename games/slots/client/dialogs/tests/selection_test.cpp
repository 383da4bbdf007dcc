// The machine-selection dialog over the session on a fake connection: what
// opening tells the server, PLAY's messages and refusals, the machine art,
// and the money rules as tables.
#include <mAnimStream2.h>
#include <mApp.h>
#include <mTimer.h>
#include <sysIFace.h>
#include <mAlphaMap.h>
#include <mComboCtl.h>
#include <mFont.h>
#include <mList.h>
#include <mNumEdit.h>

#include "clientMachineList.h"
#include "coinShower.h"
#include "dialogKit.h"
#include "listPainting.h"
#include "floorDialog.h"
#include "machineDialog.h"
#include "messageDialogs.h"
#include "scriptEvents.h"

namespace selection_test_unit {

using namespace dialogkit;

// Positions count from zero in the order SetUp adds the machines: Quendix 0, Melpo 1, Zobble Kins
// 2, Grunvask 3. The tests choose by these numbers, so another order in SetUp changes what they
// choose.
constexpr int kZobble = 2; // the list position of "Zobble Kins - 2 Coin"

// The fixture puts four machines in the session's list; a test opens the dialog over them, drives
// it through its numbered controls, and reads the result from conn.sent, the session's record and
// the message dialog that is up.
class Selection : public DialogTest {
protected:
    // The base sets up and the session starts before the list goes in, since the list is kept by
    // the session. 1001 has the mask 0x0004, a single stake of $1; the others have 0x000F.
    void SetUp() override
    {
        DialogTest::SetUp();
        start();
        installMachineList(list.add(8117, "quendix", "zobtest", 0x000F, "Quendix")
                               .add(8101, "melpo", "zobtest", 0x000F, "Melpo")
                               .add(1001, "zobkin2", "zobtest", 0x0004, "Zobble Kins - 2 Coin")
                               .add(8102, "grunvask", "zobtest", 0x000F, "Grunvask")
                               .record());
        // The tests count on the values this record starts with: a bankroll of $25,000.00, 400
        // credits and 100 cents a credit.
        freshRecord();
    }
    // The pointer is good until the dialog closes. After a PLAY that goes through,
    // CMachineDlg::activeDlg() is null and a test must open another dialog rather than use the old
    // pointer; the tests that end with the dialog up may delete it themselves.
    CMachineDlg* open(bool hot = false)
    {
        auto* d = new CMachineDlg(session(), CSlotSuitcase::Load(54), session().machinelist(), hot);
        return d;
    }
    // The controls by number, as these tests use them: 1 asks for the options, 3 is the bankroll
    // text, 4 goes back to the machine, 5 holds the credits, 6 is this list, 7 is PLAY, 9 and 10
    // are the tabs of all machines and of the favourites, 11 shows the stake.
    Qor::mList* listOf(CMachineDlg* d) { return dynamic_cast<Qor::mList*>(d->getCtl(6)); }
    // List items are numbered from 100, so position 2 is item 102. The test selects the item and
    // then hands the dialog the list's event itself, which makes the dialog take up the choice.
    void choose(CMachineDlg* d, int position)
    {
        listOf(d)->selectItem(uint32_t(100 + position));
        d->handleCtlEvent(listOf(d), 2);
    }
    // The art viewer (its frames are numbered split + 1).
    Qor::mAnimStream2* viewerOf(CMachineDlg* d)
    {
        // The viewer is looked up by its layer id among the dialog's direct children. The result
        // is null when no child has the id or when that child is of another type, so a test
        // asserts on it before use.
        for (Qor::mLayer* l = d->getFirstChild(); l; l = l->getNext())
            if (l->getId() == 34264)
                return dynamic_cast<Qor::mAnimStream2*>(l);
        return nullptr;
    }
    // Art timers still on either of the platform's timer lists.
    static int artTimersPending()
    {
        // A timer may stand on either list, so both are walked. Each active timer of the art's own
        // type adds one; timers of other types and inactive ones add nothing.
        int n = 0;
        for (Qor::mTimer* head : {Qor::mApp::sys->sysTimers, Qor::mApp::sys->fineTimers})
            for (Qor::mTimer* t = head; t; t = t->next)
                n += t->isActive() && dynamic_cast<MachineArtTimer*>(t) != nullptr;
        return n;
    }
    // PLAY looks for the artwork in a file named after the machine's code with an 8 added:
    // "zobkin2" gives zobkin28.sui. A test that expects PLAY to go through with Zobble Kins calls
    // this first; without it PLAY ends in the "Missing File" message.
    void artOnDisk()
    {
        testkit::writeFile(environment->app.prefsPath("zobtest/zobkin28.sui"), ""),
            writeArchive(environment->app.prefsPath("zobtest/zobkin28.sui"));
    }
    // The art file goes after every test, so that the tests which need it missing don't find one
    // left by another. With an error_code, remove() doesn't throw, and a file that was never
    // written is no error.
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove(environment->app.prefsPath("zobtest/zobkin28.sui"), ec);
        DialogTest::TearDown();
    }
    machineListBuilder list;
};

TEST_F(Selection, OpeningTellsTheServerNoMachineIsInUse)
{
    CMachineDlg* d = open();
    tag_SLOTS_USERINFO r{};
    ASSERT_TRUE(lastSent(r));
    // The flags are compared whole: the message marks the machine id and no other field as the one
    // to take, and id 0 means no machine.
    EXPECT_EQ(r.flags, uiMachineId);
    EXPECT_EQ(r.machineId, 0);
    EXPECT_EQ(textOf(d, 3), "$25,000.00");
    EXPECT_EQ(dynamic_cast<Qor::mNumEdit*>(d->getCtl(5))->getValue(), 400);
    EXPECT_FALSE(d->getCtl(4)->isEnabled()) << "no machine to go back to";
}

TEST_F(Selection, PlayAsksForTheChosenMachine)
{
    artOnDisk();
    CMachineDlg* d = open();
    choose(d, kZobble);
    // 1001 offers one stake, so the choice alone settles it at $1.
    EXPECT_EQ(textOf(d, 11), "$1");
    // Opening the dialog has already sent a message. It is cleared here so that the count of two
    // below covers PLAY alone.
    conn.sent.clear();
    press(d, 7);
    EXPECT_EQ(CMachineDlg::activeDlg(), nullptr);
    ASSERT_EQ(sentIds().size(), 2u);
    tag_SLOTS_USERINFO info{};
    ASSERT_TRUE(lastSent(info));
    EXPECT_EQ(info.flags, uiMachineId);
    EXPECT_EQ(info.machineId, 1001);
    // The order matters as well as the content: the server hears which machine is in use first,
    // and the request for that machine's layout follows.
    EXPECT_EQ(sentIds()[0], qvIdOf<tag_SLOTS_USERINFO>.wire);
    tag_SLOTS_REQMCHARTWORK ask{};
    ASSERT_TRUE(lastSent(ask));
    EXPECT_EQ(sentIds()[1], qvIdOf<tag_SLOTS_REQMCHARTWORK>.wire);
    EXPECT_EQ(ask.machineId, 1001u);
    // The request carries the version of the machine's file on this side, taken from the same
    // function the client uses.
    EXPECT_EQ(int(ask.layoutArg), slotsGetFileVersion(1001));
    EXPECT_TRUE(session().awaits(wfLayout));
    EXPECT_NE(backgroundSprite(), nullptr) << "the background stays while the machine loads";
}

TEST_F(Selection, TheServersMoneyWinsOverWhatTheDialogSent)
{
    // The player raises the bankroll; the server keeps its own and says so.
    artOnDisk();
    // The $99,000.00 typed here is accepted by PLAY. The server's message then puts 2500000 cents
    // and 300 credits in the record, and the next dialog must show those: 300 differs from both
    // the typed state and the 400 the record started with.
    CMachineDlg* d = open();
    choose(d, kZobble);
    d->getCtl(3)->setText("$99,000.00");
    press(d, 7);
    ASSERT_EQ(CMachineDlg::activeDlg(), nullptr);
    // Both text fields of the message point at one real, empty buffer rather than at nothing;
    // being static, it outlasts the call.
    static char empty[1] = "";
    tag_SLOTS_USERINFO resync{};
    resync.flags = slotsUserInfoFlag::moneyResync;
    resync.denomination = 100;
    resync.credit = 300;
    resync.bankroll = 2500000;
    resync.text1 = resync.text2 = empty;
    deliver(resync);
    d = open();
    EXPECT_EQ(textOf(d, 3), "$25,000.00");
    EXPECT_EQ(dynamic_cast<Qor::mNumEdit*>(d->getCtl(5))->getValue(), 300);
}

TEST_F(Selection, MissingArtIsRefusedWithTheFileToRecover)
{
    // No art is written in this test. The choice itself succeeds; it is PLAY that finds the file
    // missing, names the machine by its title and the file by its name, and keeps the dialog open
    // with nothing sent.
    CMachineDlg* d = open();
    choose(d, kZobble);
    conn.sent.clear();
    press(d, 7);
    ASSERT_EQ(CMachineDlg::activeDlg(), d);
    ASSERT_NE(CMsgDialog::activeDlg(), nullptr);
    CMsgDialog* m = CMsgDialog::activeDlg();
    EXPECT_EQ(std::string(m->getText()), "Missing File");
    EXPECT_EQ(textOf(m, 1), "The artwork for Zobble Kins - 2 Coin is missing.");
    EXPECT_EQ(textOf(m, 2), "Recover the following file and try again:");
    EXPECT_EQ(textOf(m, 3), "zobkin28.sui");
    EXPECT_TRUE(conn.sent.empty());
}

TEST_F(Selection, RefusalsShowOneMessageAndKeepTheDialog)
{
    artOnDisk();
    // Each row breaks one condition at $1 a credit: 400 credits need $400 and $10.00 is too
    // little, $0.50 doesn't pay for one credit, and $10,000,000.01 is a cent over the limit. The
    // last row has valid money and is refused for ten discards already taken.
    struct row {
        char const* name;
        int credits;
        char const* bankroll;
        char const* title;
        char const* line1;
        int discardsBefore; // the session's discards this minute
    } const rows[] = {
        {"no credits", 0, "$25,000.00", "Invalid Credits", "You can't play with 0 credits.", 0},
        {"too many", 400, "$10.00", "Invalid Credits", "Your bankroll is not large enough to play with 400 credits.",
         0},
        {"too little", 1, "$0.50", "Invalid Credits", "Your bankroll is not large enough to play at these stakes.", 0},
        {"above the limit", 400, "$10,000,000.01", "Bankroll Limit Exceeded",
         "You may not set your bankroll above $10,000,000.00. Your", 0},
        // The server would send no layout for the choosing.
        {"machines chosen too often", 400, "$25,000.00", "Machine Choice",
         "Machines have been chosen too often in the last minute.", 10},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        // The discards belong to the session and outlive a dialog, so every row starts from none
        // and takes just the number it asks for.
        sessionDiscards().clear();
        for (int i = 0; i < r.discardsBefore; ++i)
            ASSERT_TRUE(takeDiscard());
        freshRecord();
        CMachineDlg* d = open();
        choose(d, kZobble);
        // A refused choice changes nothing: not the record, not the wait for
        // a layout, not the spin results already received.
        session().userinfo.highPay = 1;
        // No wait is set and one result is queued before PLAY. The checks below can then tell a
        // refusal that left both alone from one that began a new machine.
        session().awaitOnly(0);
        g_client->state.flushResults();
        for (int i = 0; i < 1; ++i)
            g_client->state.queueResult(tag_SLOTS_RESULT{});
        d->getCtl(3)->setText(r.bankroll);
        dynamic_cast<Qor::mNumEdit*>(d->getCtl(5))->setValue(r.credits);
        conn.sent.clear();
        press(d, 7);
        ASSERT_EQ(CMachineDlg::activeDlg(), d);
        ASSERT_NE(CMsgDialog::activeDlg(), nullptr);
        EXPECT_TRUE(conn.sent.empty());
        EXPECT_EQ(std::string(CMsgDialog::activeDlg()->getText()), r.title);
        EXPECT_EQ(textOf(CMsgDialog::activeDlg(), 1), r.line1);
        // The record still holds 2500000 cents, with 0 in the billions word, whatever was typed in
        // the field: a refused bankroll must not reach the record.
        EXPECT_EQ(session().userinfo.bankroll().toWords(), (qvMoney::Money::words{2500000, 0}));
        EXPECT_EQ(session().userinfo.credit(), 400);
        EXPECT_EQ(session().userinfo.denomination(), 100);
        EXPECT_FALSE(session().awaits(wfLayout));
        EXPECT_EQ(queuedResults().size(), 1u);
        // The message goes before the dialog it was shown over, and the setting and the queued
        // result are put back, so that the next row starts clean.
        delete CMsgDialog::activeDlg();
        delete d;
        session().userinfo.highPay = 0;
        g_client->state.flushResults();
    }
}

// High pay on the machine shown makes the server remake the queue, a
// discard it makes ten times a minute: past them PLAY keeps the queue and
// the setting and tells the player.
TEST_F(Selection, AHighPayChangePastTheServersDiscardsKeepsTheQueue)
{
    artOnDisk();
    // With 9 discards taken one is left and PLAY may use it; with 10 none is left. The two rounds
    // stand on either side of the limit.
    for (int before : {9, 10}) {
        SCOPED_TRACE(before);
        bool const made = before < 10;
        sessionDiscards().clear();
        for (int i = 0; i < before; ++i)
            ASSERT_TRUE(takeDiscard());
        freshRecord();
        g_client->state.setHighPayOffered(true);
        // A layout with MachineID 1001 makes Zobble Kins the machine shown. Without it the same
        // PLAY would be a choice of another machine and not a change of high pay on this one.
        session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
        session().machinfo()->MachineID = 1001;
        session().userinfo.highPay = 0;
        session().userinfo.highPayWarning = 0;
        session().awaitOnly(0);
        g_client->state.flushResults();
        for (int i = 0; i < 3; ++i)
            g_client->state.queueResult(tag_SLOTS_RESULT{});
        conn.sent.clear();
        CMachineDlg* d = open();
        choose(d, kZobble);
        // The setting changes after the dialog has opened with 0, so PLAY has a change to act on.
        // When it can't be made, the record must be back at 0.
        session().userinfo.highPay = 1;
        press(d, 7);
        EXPECT_EQ(CMachineDlg::activeDlg(), nullptr);
        EXPECT_EQ(session().userinfo.highPay, made ? 1 : 0);
        // The change that goes through empties the queue and waits for a new layout. The one held
        // back keeps all three results and sets no wait, so play goes on from the results in hand.
        EXPECT_EQ(queuedResults().size(), made ? 0u : 3u);
        EXPECT_EQ(session().awaits(wfLayout), made);
        if (!made) {
            ASSERT_NE(CMsgDialog::activeDlg(), nullptr);
            EXPECT_EQ(std::string(CMsgDialog::activeDlg()->getText()), "High Pay");
        }
        // The dialogs close while the layout still exists; then the layout and the queue go, so
        // that neither reaches the next round or the next test.
        closeAllDialogs();
        FreeMachineLayout();
        g_client->state.flushResults();
    }
}

TEST_F(Selection, ANewListFromTheServerReplacesTheOpenDialogsList)
{
    artOnDisk();
    searchRoot root;
    // Each machine of the new list gets both of its files, named by its code, under the search
    // root: newone.mcb and newone8.sui, for example.
    for (char const* code : {"newone", "zobkin2", "grunvask"}) {
        touch(root / ("zobtest/" + std::string(code) + ".mcb"));
        touch(root / ("zobtest/" + std::string(code) + "8.sui"));
    }
    CMachineDlg* d = open();
    choose(d, kZobble);
    machineListBuilder next;
    deliver(next.add(8120, "newone", "zobtest", 0x000F, "Newone")
                .add(1001, "zobkin2", "zobtest", 0x0004, "Zobble Kins - 2 Coin")
                .add(8102, "grunvask", "zobtest", 0x000F, "Grunvask")
                .record());
    ASSERT_EQ(CMachineDlg::activeDlg(), d);
    ASSERT_EQ(listOf(d)->getItems().size(), 3u);
    // Every item is an entry of the list now kept; the choice stays.
    for (auto const& item : listOf(d)->getItems()) {
        // An item's data is a bare pointer into the session's list. Once a new list has arrived,
        // an item still pointing into the replaced one would fall outside this range, which is why
        // the bounds are checked and not just the titles.
        auto const* e = static_cast<tag_SLOTS_MCHLISTNODE const*>(item->data);
        EXPECT_TRUE(e >= session().machinelist()->machines &&
                    e < session().machinelist()->machines + session().machinelist()->count);
    }
    // The choice is kept by machine id and not by position: 1001 stood at position 2 in the old
    // list and stands at 1 in this one.
    ASSERT_NE(d->selectedEntry(), nullptr);
    EXPECT_EQ(d->selectedEntry()->machineId, 1001u);

    // A list without the chosen machine selects its first.
    machineListBuilder without;
    deliver(without.add(8102, "grunvask", "zobtest", 0x000F, "Grunvask").record());
    ASSERT_NE(d->selectedEntry(), nullptr);
    // The address is compared, so the selected entry must be the first one of the list now kept,
    // not an equal entry elsewhere.
    EXPECT_EQ(d->selectedEntry(), &session().machinelist()->machines[0]);
    EXPECT_EQ(d->selectedEntry()->machineId, 8102u);

    // Back to the one with it: PLAY asks for the machine chosen there.
    deliver(next.record());
    // In this list Zobble Kins is at position 1; kZobble would choose Grunvask here.
    choose(d, 1);
    conn.sent.clear();
    press(d, 7);
    EXPECT_EQ(CMachineDlg::activeDlg(), nullptr);
    tag_SLOTS_REQMCHARTWORK ask{};
    ASSERT_TRUE(lastSent(ask));
    EXPECT_EQ(ask.machineId, 1001u);
}

TEST_F(Selection, AboveTenMillionDollarsTheBankrollIsCut)
{
    artOnDisk();
    CMachineDlg* d = open();
    choose(d, kZobble);
    // One cent above the limit is enough. The first PLAY is refused but rewrites the field to the
    // limit itself, so a second PLAY with no more typing goes through.
    d->getCtl(3)->setText("$10,000,000.01");
    press(d, 7);
    ASSERT_NE(CMsgDialog::activeDlg(), nullptr);
    EXPECT_EQ(std::string(CMsgDialog::activeDlg()->getText()), "Bankroll Limit Exceeded");
    EXPECT_EQ(textOf(d, 3), "$10,000,000.00");
    delete CMsgDialog::activeDlg();
    press(d, 7);
    EXPECT_EQ(CMachineDlg::activeDlg(), nullptr) << "exactly ten million plays";
    // When the second PLAY is refused after all, this puts the message's title and first line in
    // the test's output.
    if (CMsgDialog::activeDlg())
        ADD_FAILURE() << CMsgDialog::activeDlg()->getText() << "|" << textOf(CMsgDialog::activeDlg(), 1);
}

// The splits the viewer has shown, in order. It is global because the callback that fills it is a
// plain function with no argument for a test's own data; the test clears it before use.
std::vector<int> g_shown;
// The frame number arrives as x, one more than the split, so frame 12 is recorded as split 11. A
// split shown again straight after itself is recorded once; the same split after a different one
// is recorded again.
void recordShown(Qor::mAnimStream2*, short x, short, bool shown)
{
    // Frame 0 is the stream's resting frame between splits.
    if (shown && x > 0 && (g_shown.empty() || g_shown.back() != x - 1))
        g_shown.push_back(x - 1);
}

TEST_F(Selection, ArtPlaysTheClosingPartBeforeTheNextMachine)
{
    g_shown.clear();
    CMachineDlg* d = open();
    Qor::mAnimStream2* viewer = viewerOf(d);
    ASSERT_NE(viewer, nullptr);
    // The callback is set before the first step of the clock, so the first machine's art is caught
    // too.
    viewer->setUpdateCallback(recordShown);
    testkit::advance(60); // the first machine, 8117, shows its art at once
    EXPECT_EQ(g_shown, std::vector<int>({11}));
    // At 60 ms the wait of 133 ms is still running and just the closing part, 31, has been added.
    // The next 100 ms make 160 and the new art, 1, follows.
    choose(d, 1); // 8101: its closing part, then 133 ms later its art
    testkit::advance(60);
    EXPECT_EQ(g_shown, std::vector<int>({11, 31}));
    testkit::advance(100);
    EXPECT_EQ(g_shown, std::vector<int>({11, 31, 1}));
    choose(d, kZobble); // 1001: the generic art
    // 200 ms cover the whole change in one step: 21 closes the art of 8101, then 42 is the generic
    // art.
    testkit::advance(200);
    EXPECT_EQ(g_shown, std::vector<int>({11, 31, 1, 21, 42}));
}

TEST_F(Selection, ArtChangesFasterThanTheTimerLeaveNoTimerBehind)
{
    CMachineDlg* d = open();
    // The three choices fall within 21 ms, well inside the 133 ms an art change waits, so each one
    // comes while the timer of the one before is still due.
    choose(d, 2);
    testkit::advance(1);
    choose(d, 1);
    testkit::advance(20);
    choose(d, 3);
    EXPECT_EQ(artTimersPending(), 1) << "a newer choice replaces the older timer";
    delete d;
    EXPECT_EQ(artTimersPending(), 0) << "closing the dialog cancels its art timer";
    // 400 ms is longer than the wait, so a timer that outlived the dialog would fire here and
    // reach for the deleted dialog.
    testkit::advance(400); // and nothing fires on the closed dialog
    EXPECT_EQ(artTimersPending(), 0);
}

TEST_F(Selection, ARefusedDoubleClickLeavesTheListWorking)
{
    CMachineDlg* d = open();
    Qor::mList* l = listOf(d);
    Qor::mPoint<short> at = l->getPosition();
    // parentToDisplay() changes the point in place, from the parent's coordinates to the
    // display's, which the mouse events use. The offset then moves it from the list's corner to a
    // spot near its top.
    l->parentToDisplay(at);
    at.x = short(at.x + 60);
    at.y = short(at.y + 5);
    // The left button is named on the press alone; the release carries none.
    auto click = [&](Qor::mMouseEvent::mouseEvType t) {
        Qor::mMouseEvent e(t, t == Qor::mMouseEvent::meLeftDown ? Qor::mEvent::mbLeft : Qor::mEvent::mbNone,
                           Qor::mEvent::kqNone, at.x, at.y, false, l);
        l->handleMouse(e);
    };
    // Two presses and releases at one spot with no time between them make the double click. It
    // asks for the machine as PLAY does, and the list must still be enabled after the refusal.
    for (auto t : {Qor::mMouseEvent::meLeftDown, Qor::mMouseEvent::meLeftUp, Qor::mMouseEvent::meLeftDown,
                   Qor::mMouseEvent::meLeftUp})
        click(t);
    ASSERT_EQ(CMachineDlg::activeDlg(), d) << "no art on disk: PLAY is refused";
    EXPECT_NE(CMsgDialog::activeDlg(), nullptr);
    EXPECT_TRUE(l->isEnabled());
}

TEST_F(Selection, EscapeWithoutAMachineStaysAndOptionsAskTheServer)
{
    CMachineDlg* d = open();
    // The dialog itself is the source of this event, not one of its controls. With no machine to
    // go back to, it returns false and the dialog stays open.
    EXPECT_FALSE(d->handleCtlEvent(d, 2));
    EXPECT_EQ(CMachineDlg::activeDlg(), d);
    conn.sent.clear();
    // The options are not shown from what the client has: the button sends a request flagged
    // uiAskChoice and sets the wait for the answer.
    press(d, 1);
    tag_SLOTS_USERINFO r{};
    ASSERT_TRUE(lastSent(r));
    EXPECT_EQ(r.flags, uiAskChoice);
    EXPECT_TRUE(session().awaits(wfOptions));
}

// Closing the dialog takes the coins of the last win's shower away.
TEST_F(Selection, ClosingDeletesTheCoins)
{
    CMachineDlg* d = open();
    // The test makes the coin and hands it to the list of coins without deleting it; closing the
    // dialog has to do that. A second delete here would be wrong.
    parts().coins.push_back(new CCoinSprite(900, nullptr));
    delete d;
    EXPECT_TRUE(CCoinSprite::showing().empty());
}

// The preview follows every choice: the machine's title under its art, the
// generic art's machines included; a title wider than a list row ends in
// "..." there.
TEST_F(Selection, ThePreviewAndTheListShowEveryChosenMachine)
{
    CMachineDlg* d = open();
    // Zobble Kins is chosen twice with another machine between, so a title that updates just on
    // the first showing of a machine would be caught.
    choose(d, kZobble);
    EXPECT_EQ(d->previewTitle(), "Zobble Kins - 2 Coin");
    choose(d, 3);
    EXPECT_EQ(d->previewTitle(), "Grunvask");
    choose(d, kZobble);
    EXPECT_EQ(d->previewTitle(), "Zobble Kins - 2 Coin");

    // Seven pixels a character: 120 pixels hold 17.
    struct monoFont : Qor::mFont {
        explicit monoFont(Qor::mAlphaMap* glyphs) : Qor::mFont(glyphs, 1, 0, new std::uint16_t[2]{0, 1}) {}
        int getWidth(char const*, int n, std::uint32_t) const override { return 7 * n; }
    };
    unsigned char pixels[8] = {};
    auto* strip = new Qor::mAlphaMap(Qor::mSize<short>(1, 8), pixels);
    auto* font = new monoFont(strip);
    // The test gives up its own reference to the glyphs once the font is made; the font is used
    // after this and released at the end.
    strip->release();
    std::string longTitle = "Riddles of the Seven Lanterns";
    // "Riddles of the..." is 17 characters, 119 pixels; one more would need 126. The dots count
    // towards the width.
    EXPECT_EQ(fitRowText(*font, longTitle, 120), "Riddles of the...");
    EXPECT_EQ(fitRowText(*font, "Melpo", 120), "Melpo");
    // The result is again 17 characters and fills the 119 pixels exactly, so a text as wide as the
    // row still fits.
    EXPECT_EQ(fitRowText(*font, "Melpo Nights Golden", 119), "Melpo Nights G...");
    // A name's number in brackets stays whole; its title is cut.
    EXPECT_EQ(fitRowText(*font, "Grundel Vasko (machine 8102)", 140), "Gr... (machine 8102)");
    EXPECT_EQ(fitRowText(*font, "Riddles (of the Seven Lanterns)", 120), "Riddles (of th...");
    font->release();
}

// The coins a player types in stand on white as in every field he types
// in: on the dialog's grey they looked disabled.
TEST_F(Selection, TheCoinsFieldLooksAsEditableAsItIs)
{
    CMachineDlg* d = open();
    auto* credits = dynamic_cast<Qor::mNumEdit*>(d->getCtl(5));
    ASSERT_NE(credits, nullptr);
    // The colour is read from the edit field inside the number control, since that is where the
    // player types.
    ASSERT_NE(credits->getEdit(), nullptr);
    EXPECT_TRUE(credits->isEnabled());
    EXPECT_EQ(credits->getEdit()->getColor().value, 0xFFFFFFFFu);
    delete d;
}

TEST_F(Selection, MachinesThatShareATitleAreListedWithTheirNumbers)
{
    machineListBuilder shared;
    installMachineList(shared.add(8102, "grunvask", "zobtest", 0x000F, "Grundel Vasko")
                           .add(1001, "zobkin2", "zobtest", 0x0004, "Zobble Kins - 2 Coin")
                           .add(9003, "gv9k", "zobtest", 0x000F, "Grundel Vasko")
                           .record());
    // The numbers are added after the list is in the session and before the dialog fills its rows.
    // Zobble Kins, whose title no other machine has, keeps it as it is.
    NameMachines(session());
    CMachineDlg* d = open();
    std::vector<std::string> rows;
    for (auto const& item : listOf(d)->getItems())
        rows.push_back(item->text);
    EXPECT_EQ(rows, (std::vector<std::string>{"Grundel Vasko (machine 8102)", "Zobble Kins - 2 Coin",
                                              "Grundel Vasko (machine 9003)"}));
    choose(d, 2);
    EXPECT_EQ(d->previewTitle(), "Grundel Vasko (machine 9003)");
    delete d;
}

TEST_F(Selection, AnEmptyHotListShowsAllMachines)
{
    // The dialog is asked for the favourites, but none is marked, so it opens on all four machines
    // instead of an empty list.
    CMachineDlg* d = open(true);
    EXPECT_FALSE(d->m_bInHotList);
    EXPECT_EQ(listOf(d)->getItems().size(), 4u);
    // The shown list's tab stands pressed, not greyed; the favourites', with
    // none marked, lead nowhere and are greyed.
    EXPECT_TRUE(d->getCtl(9)->isEnabled());
    EXPECT_TRUE(d->getCtl(9)->isSelected());
    EXPECT_FALSE(d->getCtl(10)->isEnabled());
    press(d, 9); // its own tab changes nothing
    EXPECT_FALSE(d->m_bInHotList);
    // Marking one favourite and showing the favourites, then removing it,
    // comes back to all machines.
    d->ToggleHot(100);
    EXPECT_TRUE(d->getCtl(10)->isEnabled());
    EXPECT_FALSE(d->getCtl(10)->isSelected());
    press(d, 10);
    EXPECT_TRUE(d->m_bInHotList);
    EXPECT_EQ(listOf(d)->getItems().size(), 1u);
    EXPECT_TRUE(d->getCtl(10)->isSelected());
    EXPECT_TRUE(d->getCtl(9)->isEnabled());
    EXPECT_FALSE(d->getCtl(9)->isSelected());
    // In the favourites the one machine is again item 100, so the same call now removes it. That
    // empties the shown list, and the dialog goes back to all machines by itself.
    d->ToggleHot(100);
    EXPECT_FALSE(d->m_bInHotList);
    EXPECT_EQ(listOf(d)->getItems().size(), 4u);
}

TEST(SelectionMoney, StakesChoiceFollowsTheDenominationThenTheText)
{
    // The order of the choice, by example: with $1 and $5 offered, 500 cents matches $5 although
    // the text says "$1"; 700 matches nothing and falls to $5, the dearest below it; 25 is below
    // both and its text isn't offered, so the first is taken.
    struct row {
        uint32_t mask;
        int cents;
        char const* remembered;
        char const* expected;
    } const rows[] = {
        {0x0004 | 0x0008, 25, "25c", "$1"}, // neither: the first
        {0x0004 | 0x0008, 500, "$1", "$5"}, // the denomination wins over the text
        {0x0004 | 0x0008, 700, "", "$5"},   // the last below it
        {0x0001 | 0x0002 | 0x0004, 77, "25c", "25c"},
        {0x7E0F, 10000, "", "$100"},
    };
    for (row const& r : rows) {
        auto offered = offeredStakes(r.mask);
        int pick = chooseStake(offered, r.cents, r.remembered);
        // The result is an index into the offered stakes and is checked before it is cast to an
        // unsigned type, because -1 stands for no stake at all, as with the empty list below.
        ASSERT_GE(pick, 0);
        EXPECT_STREQ(offered[std::size_t(pick)]->text, r.expected) << r.cents << " " << r.remembered;
    }
    EXPECT_EQ(chooseStake({}, 5, ""), -1);
    EXPECT_EQ(stakeValueOf("$20"), 2000);
    // A text that names no known stake gives 5 cents rather than an error.
    EXPECT_EQ(stakeValueOf("2 dollars"), 5);
}

TEST(SelectionMoney, BankrollTextParsesFiltersAndCompares)
{
    // One digit after the point counts as tens of cents: "$1,234.5" is 123450. A stray letter
    // makes the whole text zero, so "12x4" is not read as 12. A number too large for the pair
    // stops at the largest value of both words.
    struct row {
        char const* text;
        int32_t units, billions;
    } const rows[] = {
        {"$1,234.5", 123450, 0}, {"1,234.56", 123456, 0},  {"$ 7", 700, 0},
        {"abc", 0, 0},           {"$10,000,000.00", 0, 1}, {"$10,000,000.01", 1, 1},
        {"12x4", 0, 0},          {"$25,000", 2500000, 0},  {"99999999999999999999", 999999999, INT32_MAX},
    };
    for (row const& r : rows) {
        bankrollValue v = parseBankroll(r.text);
        EXPECT_EQ(v.amount, Money::fromWords(r.units, r.billions)) << r.text;
    }
    // The filter drops characters where parsing would reject the text: the letters go, and so does
    // a dollar sign after the first position. The result is at most 120 characters long.
    EXPECT_EQ(filterBankrollText("$12a,3$4.5x"), "$12,34.5");
    EXPECT_EQ(filterBankrollText(std::string(200, '1')).size(), 120u);
    auto amount = [](char const* text) { return parseBankroll(text).amount; };
    EXPECT_GT(amount("$10,000,000.01"), amount("$10,000,000.00"));
    EXPECT_LT(amount("$9.99"), amount("$10.00"));
    EXPECT_EQ(amount(""), Money());
    EXPECT_LT(amount(""), amount("1"));
}

// Texts in increasing order across the carry from the low word into the
// billions (at $10,000,000) and up to the most a pair holds: each reads as
// the pair given, and a longer text never reads as less than a shorter one.
TEST(SelectionMoney, BankrollTextCarriesIntoTheBillionsAndStopsAtTheMost)
{
    int32_t const most = INT32_MAX;
    // The low word counts cents up to 999,999,999 and each unit of the other is $10,000,000.
    // "$20,000,000.5" is 2,000,000,050 cents, hence 50 and 2. The last amount that fits is
    // $21,474,836,479,999,999.99; the larger texts after it all read as that.
    struct row {
        char const* text;
        int32_t units, billions;
    } const rows[] = {
        {"$9,999,999.99", 999999999, 0},
        {"$10,000,000", 0, 1},
        {"$10,000,000.09", 9, 1},
        {"$19,999,999.99", 999999999, 1},
        {"$20,000,000.5", 50, 2},
        {"$21,474,836,469,999,999.99", 999999999, most - 1},
        {"$21,474,836,470,000,000", 0, most},
        {"$21,474,836,479,999,990", 999999000, most},
        {"$21,474,836,479,999,999.99", 999999999, most},
        {"$21,474,836,480,000,000", 999999999, most},
        {"$21,474,836,480,000,000.01", 999999999, most},
        {"$99,999,999,999,999,999,999", 999999999, most},
    };
    Money previous;
    for (row const& r : rows) {
        Money const amount = parseBankroll(r.text).amount;
        EXPECT_EQ(amount, Money::fromWords(r.units, r.billions)) << r.text;
        // Equal is allowed because the last rows have all reached the largest value. A text that
        // wrapped round would read as less than the row before it.
        EXPECT_GE(amount, previous) << r.text;
        EXPECT_TRUE(amount.fitsWords()) << r.text;
        previous = amount;
    }
}

// The credits an amount pays and the credits that cover it, at the edges
// of a stake and across the billions word.
TEST(SelectionMoney, CreditsOfAStake)
{
    int64_t const B = Money::kBillion;
    // Paid rounds down and covering rounds up: 26 cents at 25 pay one credit and need two to cover
    // them. Where the stake divides the amount the two agree, as with 3,000,000,002 cents at 2,
    // which give 1,500,000,001. A negative amount or a stake of zero gives 0 for both, without a
    // division by zero.
    struct row {
        int64_t cents;
        int32_t stake;
        int64_t paid, covering;
    } const rows[] = {
        {0, 25, 0, 0},
        {24, 25, 0, 1},
        {25, 25, 1, 1},
        {26, 25, 1, 2},
        {B, 3, 333333333, 333333334},
        {B + 1, 1, B + 1, B + 1},
        {3 * B + 2, 2, 3 * B / 2 + 1, 3 * B / 2 + 1},
        {-50, 25, 0, 0},
        {100, 0, 0, 0},
    };
    for (row const& r : rows) {
        EXPECT_EQ(creditsPaid(Money::cents(r.cents), r.stake), r.paid) << r.cents << " at " << r.stake;
        EXPECT_EQ(creditsCovering(Money::cents(r.cents), r.stake), r.covering) << r.cents << " at " << r.stake;
    }
}

// PLAY's decision from the fields, against settings opened with high pay off,
// 25 cents a credit, 40 credits, $1,000.00 and machine 1001.
TEST(SelectionMoney, PlayDecidesFromTheFieldsAlone)
{
    using V = machineVerdict;
    userinfoSnapshot opened;
    opened.denomination = 25;
    opened.credit = 40;
    opened.bankroll = Money::cents(100000);
    opened.machineId = 1001;
    int64_t const B = Money::kBillion;
    // The change flags compare with the settings at opening, while the limit looks at the previous
    // bankroll: a bankroll kept at 2,000,000,000 cents still counts as changed from 100000, yet
    // isn't refused. The limit shown is the larger of ten million dollars and the previous
    // bankroll. The credits offered are what the bankroll pays, at most 400: 100000 cents at 500
    // give 200, at 25 they would give 4000 and give 400.
    struct row {
        char const* what;
        int16_t highPay;
        int32_t stake;
        int64_t bankroll, previous;
        int32_t credits, machineId;
        V verdict;
        uint32_t change;
        int64_t shownLimit;
        int32_t offered;
    } const rows[] = {
        {"nothing changed", 0, 25, 100000, 100000, 40, 1001, V::play, 0, 0, 0},
        {"high pay on", 2, 25, 100000, 100000, 40, 1001, V::play, ccHighPay, 0, 0},
        {"dearer stake", 0, 100, 100000, 100000, 40, 1001, V::play, ccDenomination, 0, 0},
        {"more credits", 0, 25, 100000, 100000, 41, 1001, V::play, ccCredits, 0, 0},
        {"another machine", 0, 25, 100000, 100000, 40, 1002, V::play, ccMachine, 0, 0},
        {"raised below the limit", 0, 25, 500000, 100000, 40, 1001, V::play, ccBankroll, 0, 0},
        {"raised past the limit", 0, 25, B + 1, 100000, 40, 1001, V::bankrollAboveLimit, 0, B, 0},
        {"raised past a larger previous", 0, 25, 2 * B, 3 * B / 2, 40, 1001, V::bankrollAboveLimit, 0, 3 * B / 2, 0},
        {"large but not raised", 0, 25, 3 * B / 2, 2 * B, 40, 1001, V::play, ccBankroll, 0, 0},
        {"kept above the limit", 0, 25, 2 * B, 2 * B, 40, 1001, V::play, ccBankroll, 0, 0},
        {"credits beyond the bankroll", 0, 500, 100000, 100000, 400, 1001, V::creditsNotPlayable,
         ccDenomination | ccCredits, 0, 200},
        {"no credits", 0, 25, 100000, 100000, 0, 1001, V::creditsNotPlayable, ccCredits, 0, 400},
        {"not one credit", 0, 25, 10, 10, 1, 1001, V::creditsNotPlayable, ccBankroll | ccCredits, 0, 0},
        {"no credits on a large bankroll", 0, 25, B, B, 0, 1001, V::creditsNotPlayable, ccBankroll | ccCredits, 0, 400},
    };
    for (row const& r : rows) {
        machineChoiceInput in;
        in.highPay = r.highPay;
        in.stake = r.stake;
        in.bankroll = Money::cents(r.bankroll);
        in.previousBankroll = Money::cents(r.previous);
        in.credits = r.credits;
        in.machineId = r.machineId;
        in.machineShown = r.machineId == 1001;
        machineDecision d = evaluateMachineChoice(in, opened);
        EXPECT_EQ(d.verdict, r.verdict) << r.what;
        EXPECT_EQ(d.change, r.change) << r.what;
        // Any setting other than 0 comes out as 1; the second row puts in 2.
        EXPECT_EQ(d.highPay, r.highPay ? 1 : 0) << r.what;
        // The limit shown has a meaning with this verdict alone, so the other rows make no claim
        // about it.
        if (r.verdict == V::bankrollAboveLimit) {
            EXPECT_EQ(d.shownLimit, Money::cents(r.shownLimit)) << r.what;
        }
        EXPECT_EQ(d.creditsOffered, r.offered) << r.what;
    }
}

// PLAY on the machine shown with other money (coins in, the stake, the
// bankroll): the machine hears at once that its money changed, since the
// server's answer carries the figures already set and would tell it nothing
// until the next press. Another machine starts from its own layout.
TEST_F(Selection, PlayOnTheMachineShownTellsItOfTheNewMoneyAtOnce)
{
    userinfoSnapshot opened;
    opened.denomination = 25;
    opened.credit = 403;
    opened.bankroll = Money::cents(2500000);
    opened.machineId = 1001;
    struct row {
        char const* what;
        int32_t credits, stake;
        int64_t bankroll;
        int32_t machineId;
        size_t told;
    } const rows[] = {
        {"coins in on the machine shown", 250, 25, 2500000, 1001, 1},
        {"another stake", 403, 100, 2500000, 1001, 1},
        {"another bankroll", 403, 25, 2600000, 1001, 1},
        {"nothing changed", 403, 25, 2500000, 1001, 0},
        {"coins in on another machine", 250, 25, 2500000, 1002, 0},
    };
    // The text the event leaves in the log, built from the event's number so that it follows a
    // change in the enumeration.
    std::string const told = "event " + std::to_string(int(slotsvm::scriptEvent::creditChanged)) + " 0";
    for (row const& r : rows) {
        SCOPED_TRACE(r.what);
        machineChoiceInput in;
        in.stake = r.stake;
        in.bankroll = Money::cents(r.bankroll);
        in.previousBankroll = opened.bankroll;
        in.credits = r.credits;
        in.machineId = r.machineId;
        in.machineShown = r.machineId == opened.machineId;
        machineDecision const d = evaluateMachineChoice(in, opened);
        ASSERT_EQ(d.verdict, machineVerdict::play);
        // The log is cleared just before the choice is applied, so the count covers this call
        // alone. One message is expected even though a changed stake or bankroll touches several
        // figures.
        dseams.log.clear();
        ASSERT_TRUE(applyMachineChoice(session(), d));
        // The credits reach the record in every row, also for the other machine, which gets no
        // event.
        EXPECT_EQ(session().userinfo.credit(), r.credits);
        EXPECT_EQ(dseams.countOf(told), r.told);
    }
}

TEST(SelectionMoney, TheCaretStaysOverTheSameDigits)
{
    // The caret is placed by the digits to its left, not by its index: formatting may add a dollar
    // sign and commas before it. In "$1234" at 5 there are four digits to the left, and in
    // "$1,234.00" the fourth ends at 6. With no digits to the left it stands after the dollar
    // sign.
    struct row {
        char const* old;
        char const* next;
        int caret, expected;
    } const rows[] = {
        {"1234", "$1,234.00", 2, 4}, // after "12": "$1,2|34"
        {"", "$0.00", 0, 1},
        {"$12.50", "$12.50", 3, 3}, // on the point: the point
        {"$1234", "$1,234.00", 5, 6},
    };
    for (row const& r : rows)
        EXPECT_EQ(caretForNewText(r.old, r.next, r.caret), r.expected) << r.old << " -> " << r.next;
}

TEST(SelectionMoney, CreditLimitCoversWhatIsInTheMachine)
{
    // The usual limit is $500 worth of credits: 500 at $1, 50000 at one cent. $600 already in the
    // machine raises it to 12000 credits at 5 cents when the bankroll covers that sum; with a
    // bankroll of $500 it stays at 10000.
    EXPECT_EQ(creditLimit(parseBankroll("$25,000"), 100, Money()), 500);
    EXPECT_EQ(creditLimit(parseBankroll("$25,000"), 1, Money()), 50000);
    EXPECT_EQ(creditLimit(parseBankroll("$10,000,000"), 100, Money()), 500);
    EXPECT_EQ(creditLimit(parseBankroll("$1,000"), 5, Money::cents(60000)), 12000); // covered: raised
    EXPECT_EQ(creditLimit(parseBankroll("$500"), 5, Money::cents(60000)), 10000);   // not covered
    // What is in the machine past one word of cents, against both words of
    // the bankroll.
    struct limitCase {
        char const* bankroll;
        int32_t stake;
        int64_t inMachine;
        int32_t limit;
    };
    // 1,000,000,000 cents at 3 need 333333334 credits, rounded up so that no cent in the machine
    // is left out. 5,000,000,000 at one cent would pass the range of the result and stops at
    // INT32_MAX, while 4,294,967,294 at 2 comes to exactly that value.
    limitCase const cases[] = {
        {"$10,000,000", 25, 1000000000, 40000000}, // exactly covered
        {"$9,999,999.99", 25, 1000000000, 2000},   // a cent short
        {"$10,000,000", 3, 1000000000, 333333334}, // a part credit counts whole
        {"$100,000,000,000", 1, INT64_C(5000000000), INT32_MAX},
        {"$100,000,000,000", 2, INT64_C(4294967294), INT32_MAX},
        {"$0", 5, 0, 0},
    };
    for (limitCase const& c : cases)
        EXPECT_EQ(creditLimit(parseBankroll(c.bankroll), c.stake, Money::cents(c.inMachine)), c.limit)
            << c.bankroll << " " << c.inMachine;
}

} // namespace selection_test_unit
