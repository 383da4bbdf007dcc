// What every counted dialog does on opening and closing, over one table of
// the dialogs; the background behind the large dialogs; a constructor that
// fails after registering leaves nothing registered.
#include <mSprite.h>

#include <functional>

#include "aboutDialog.h"
#include "chatDialogs.h"
#include "dialogKit.h"
#include "floorDialog.h"
#include "machineDialog.h"
#include "messageDialogs.h"
#include "optionsDialog.h"

namespace conventions_test_unit {

using namespace dialogkit;

// The help service is set as a plain function pointer and cannot carry state, so the calls are
// recorded in globals. The starting values of helpShown and helpPage differ from what the dialogs
// are expected to pass (false and 0), so they cannot match before a first call.
int helpCalls = 0;
bool helpShown = true;
int helpPage = -1;
void help(bool show, char const*, int page)
{
    ++helpCalls;
    helpShown = show;
    helpPage = page;
}

// One counted dialog: how to create it, how to ask its class for the open one, and the arguments
// it logs with event 28 on opening and event 13 on closing.
struct countedCase {
    char const* name;
    std::function<Qor::mDialog2*()> open;
    std::function<Qor::mDialog2*()> active;
    int openEvent;  // 0: none
    int closeEvent; // 0: none
};

class Conventions : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // The counter is global and would otherwise carry over from the test before.
        helpCalls = 0;
        services.doHelpDialogNL = &help;
        start();
        // The selection dialog is created with the session's machine list, so a list must be
        // installed before any case opens it.
        installMachineList(list.add(1001, "zobkin2", "wubrik1", 0x0004, "Zobble Kins - 2 Coin").record());
        BindUserinfoToHolding();
    }
    static std::vector<countedCase> cases()
    {
        // Archives are loaded when a case's open function runs, not when the table is built. The
        // lambda captures nothing, so each case can hold its own copy of it after this function
        // has returned.
        auto load = [](short id) { return CSlotSuitcase::Load(id); };
        return {
            {"selection", [=] { return new CMachineDlg(session(), load(54), session().machinelist(), false); },
             [] { return CMachineDlg::activeDlg(); }, dlgMachineEvent, dlgMachineEvent},
            {"floor", [=] { return new DRUVLobbyDlg(session(), load(72)); }, [] { return DRUVLobbyDlg::activeDlg(); },
             dlgMachineEvent, dlgMachineEvent},
            {"options", [=] { return new CSlotOptionsDlg(session(), load(77)); },
             [] { return CSlotOptionsDlg::activeDlg(); }, dlgOptionsEvent, dlgOptionsEvent},
            {"preferences", [=] { return new CSlotPrefDlg(session(), load(58)); },
             [] { return CSlotPrefDlg::activeDlg(); }, 0, 0},
            {"message", [=] { return new CMsgDialog(load(56), "T", "a", "b", "c", nullptr); },
             [] { return CMsgDialog::activeDlg(); }, 0, 0},
            {"payout warning", [=] { return new CHighPayWarningDlg(session(), load(57)); },
             [] { return CHighPayWarningDlg::activeDlg(); }, 0, 0},
            {"magnify", [=] { return new CMagnifyDlg(session(), load(55), false); },
             [] { return CMagnifyDlg::activeDlg(); }, 0, 0},
            {"top ten", [=] { return new slotsTopTenDialog(load(46)); }, [] { return slotsTopTenDialog::activeDlg(); },
             0, 0},
        };
    }
    machineListBuilder list;
};

TEST_F(Conventions, EveryCountedDialogOpensAndClosesTheSameWay)
{
    for (countedCase const& c : cases()) {
        SCOPED_TRACE(c.name);
        // An open top ten and about box go when any counted dialog opens.
        auto* topTen = new slotsTopTenDialog(CSlotSuitcase::Load(46));
        showAboutDialog(true);
        ASSERT_NE(aboutDialog::activeDlg(), nullptr);
        // Taken while the top ten is open, so it includes it. If it is n, opening the case leaves
        // n (one went, one came) and deleting it gives n - 1. The about box closes too without
        // changing the number, so it is not among the counted dialogs.
        int count = parts().dialogCount;
        // Cleared here so that the help call and the events of the top ten opened above are not
        // counted for the case.
        helpCalls = 0;
        dseams.log.clear();
        Qor::mDialog2* d = c.open();
        EXPECT_EQ(c.active(), d);
        EXPECT_EQ(parts().dialogCount, count); // the top ten went, this one came
        // In the top ten's own row the class does have an open dialog, the new one, so the check
        // for none applies only to the other rows.
        if (std::string(c.name) != "top ten") {
            EXPECT_EQ(slotsTopTenDialog::activeDlg(), nullptr);
        } else {
            EXPECT_NE(d, topTen);
        }
        EXPECT_EQ(aboutDialog::activeDlg(), nullptr);
        // Opening must call the help service exactly once, to hide the help, with page 0.
        EXPECT_EQ(helpCalls, 1);
        EXPECT_FALSE(helpShown);
        EXPECT_EQ(helpPage, 0);
        // For a case without an event the text looked for ends in 0 and must not occur; otherwise
        // it must occur exactly once.
        EXPECT_EQ(dseams.countOf("event 28 " + std::to_string(c.openEvent)), c.openEvent ? 1u : 0u);
        dseams.log.clear();
        delete d;
        EXPECT_EQ(c.active(), nullptr);
        EXPECT_EQ(parts().dialogCount, count - 1);
        EXPECT_EQ(dseams.countOf("event 13 " + std::to_string(c.closeEvent)), c.closeEvent ? 1u : 0u);
        EXPECT_EQ(backgroundSprite(), nullptr) << "the last large dialog takes the background";
        // Puts the counter back so that a row that failed does not disturb the rows after it.
        parts().dialogCount = 0;
    }
}

TEST_F(Conventions, SelectionClosesWithItsMachineEventAndNoneWhileTheClientEnds)
{
    // The rows mark the edges of a range: machines 3000 and 3999 close with argument 46, while
    // 4000 and no machine at all close with 458758. The last row differs from the first only by
    // its flag, which suppresses the event.
    struct row {
        int loadedMachine;
        uint32_t flags;
        std::string expected; // empty: no closing event
    } const rows[] = {
        {0, 0, "event 13 458758"},    {3000, 0, "event 13 46"}, {3999, 0, "event 13 46"},
        {4000, 0, "event 13 458758"}, {0, sfDestroying, ""},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.loadedMachine);
        // Machine 0 means that no layout is installed at all. Otherwise the session takes the new
        // layout over, and its id is then set through machinfo().
        if (r.loadedMachine) {
            session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
            session().machinfo()->MachineID = int16_t(r.loadedMachine);
        }
        auto* d = new CMachineDlg(session(), CSlotSuitcase::Load(54), session().machinelist(), false);
        // Opening logs events as well, so the log is emptied once the dialog stands.
        dseams.log.clear();
        // The flag covers only the delete and is taken back at once, so the dialog opens normally
        // and the next row starts without it.
        session().setFlag(r.flags);
        delete d;
        session().setFlag(r.flags, false);
        size_t closes = 0;
        // Counts the lines that begin with the closing event whatever their argument, so a second
        // closing event with another argument is noticed too.
        for (auto const& l : dseams.log)
            closes += l.rfind("event 13 ", 0) == 0;
        EXPECT_EQ(closes, r.expected.empty() ? 0u : 1u);
        if (!r.expected.empty()) {
            EXPECT_EQ(dseams.countOf(r.expected), 1u);
        }
        // The next row must decide for itself whether a machine is loaded.
        FreeMachineLayout();
    }
}

TEST_F(Conventions, OptionsOverSelectionShareOneBackgroundOverTheWholeWindow)
{
    auto* selection = new CMachineDlg(session(), CSlotSuitcase::Load(54), session().machinelist(), false);
    ASSERT_NE(backgroundSprite(), nullptr);
    // The pointer is kept to tell later that it is still the same sprite and not a new one with
    // the same properties.
    Qor::mSprite* back = backgroundSprite();
    EXPECT_EQ(back->getId(), kBackSpriteId);
    EXPECT_EQ(back->getPriority(), kBackPriority);
    // It covers the whole window, wider and taller than its picture: no part
    // of the machine shows round the dialogs.
    EXPECT_EQ(back->getSize(), display.getPortSize());
    EXPECT_EQ(back->getPosition(), Qor::mPoint<short>(0, 0));
    auto* options = new CSlotOptionsDlg(session(), CSlotSuitcase::Load(77));
    EXPECT_EQ(backgroundSprite(), back) << "one background, not two";
    // backgroundSprite() can only report one sprite, so the display's children are counted by id
    // to find a second one.
    size_t backs = 0;
    for (Qor::mLayer* l = display.getFirstChild(); l; l = l->getNext())
        backs += l->getId() == kBackSpriteId;
    EXPECT_EQ(backs, 1u);
    // The selection is hidden, not closed, while the options are open, and closing them shows it
    // again. The background stays because the selection still needs it.
    EXPECT_FALSE(selection->isVisible());
    delete options;
    EXPECT_TRUE(selection->isVisible());
    EXPECT_EQ(backgroundSprite(), back);
    // A new display size: it covers the new window.
    display.setSize(Qor::mSize<short>(1280, 1024));
    // The dialogs learn of the new size through this seam, so it is called after the display has
    // changed.
    dseams.layoutChanged();
    EXPECT_EQ(back->getSize(), Qor::mSize<short>(1280, 1024));
    EXPECT_EQ(back->getPosition(), Qor::mPoint<short>(0, 0));
    delete selection;
    EXPECT_EQ(backgroundSprite(), nullptr);
}

// After a choice the background stays while the machine loads; the
// machine's script takes it away through the seams.
TEST_F(Conventions, TheLoadedMachineTakesTheBackgroundAway)
{
    auto* selection = new CMachineDlg(session(), CSlotSuitcase::Load(54), session().machinelist(), false);
    ASSERT_NE(backgroundSprite(), nullptr);
    // The seam is called while the selection is still open, so the dialog must later close without
    // a background.
    dseams.deleteBackSprite();
    EXPECT_EQ(backgroundSprite(), nullptr);
    // A layer may keep the background's id, but then it has to be a placeholder and no longer a
    // sprite that draws.
    for (Qor::mLayer* l = display.getFirstChild(); l; l = l->getNext())
        EXPECT_TRUE(l->getId() != kBackSpriteId || l->getType() == Qor::mLayer::ltPlaceHolder);
    dseams.deleteBackSprite(); // none left: nothing happens
    delete selection;
}

// A dialog whose own set-up fails after it registered.
class failingDialog : public Qor::mDialog2 {
public:
    // The base and the registration are complete when the body throws. C++ then destroys both but
    // does not run this class's destructor, so whatever undoes the registration has to happen in
    // the member's destructor.
    explicit failingDialog(CSlotSuitcase* archive) : Qor::mDialog2(*archive, 1, true), registration(this, true)
    {
        throw Qor::mAppError("set-up failed", 0, "test", __LINE__, false);
    }
    bool handleCtlEvent(Qor::mLayer*, int) override { return false; }
    static failingDialog* activeDlg() { return openDialog<failingDialog>(); }

private:
    dialogRegistration<failingDialog> registration;
};

TEST_F(Conventions, AConstructorThatFailsLeavesNothingRegistered)
{
    int count = parts().dialogCount;
    // Archive 56 holds definition 1, which the constructor asks for, so the base builds and the
    // failure comes from the body.
    EXPECT_THROW(new failingDialog(CSlotSuitcase::Load(56)), Qor::mAppError);
    EXPECT_EQ(failingDialog::activeDlg(), nullptr);
    EXPECT_EQ(parts().dialogCount, count);
}

} // namespace conventions_test_unit
