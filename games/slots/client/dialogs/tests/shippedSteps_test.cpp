// The steps the shipped module takes by itself, with its own hooks and
// seams in place: the display switch through the lobby, the held display
// while a machine is built, the choice after a script that does not load,
// the window title, the navigation panel's requests and the chat window
// after a display change.
#include <mEvent.h>
#include <mList.h>

#include "aboutDialog.h"
#include "chatDialogs.h"
#include "dialogKit.h"
#include "messageDialogs.h"
#include "optionsDialog.h"
#include "reel.h"

namespace shipped_steps_unit {

using namespace dialogkit;

// The lobby's display service, as the lobby hands it to the game.
std::vector<std::string> g_switches;
// Writes each request as "mode size" and switches nothing. It is a plain function that carries no
// state of its own, so the record is a global and each test has to start by clearing it.
void recordSwitch(Qor::mDisplay::displayMode mode, Qor::mDisplay::displayRez rez)
{
    g_switches.push_back(std::to_string(int(mode)) + " " + std::to_string(int(rez)));
}

// A display that remembers its window title and whether it was held while
// the machine's sprites were made.
struct titledDisplay : testkit::headlessDisplay {
    void setWindowTitle(char const* t) override { title = t ? t : ""; }
    std::string title;
};

// Reads whether the display is held at the moment the build begins, which cannot be seen from
// outside once the layout has been handled.
class probeSeams : public loggingDialogSeams {
public:
    void buildMachine(tag_SLOTS_MACHINEINFO& layout) override
    {
        heldWhileBuilding = Qor::mApp::display && Qor::mApp::display->areUpdatesHeld();
        // Names dialogSeams directly, so that the real build runs and not a version from the
        // logging class between them.
        dialogSeams::buildMachine(layout);
    }
    bool heldWhileBuilding = false;
};

// Fixture that leaves the client's own hooks in place and replaces only the lobby's display
// service, so a test follows a step all the way to that border. Tests deliver server messages and
// panel events themselves and then look at what was sent or opened.
class ShippedSteps : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        g_switches.clear();
        services.switchDisplay = recordSwitch;
    }
    void TearDown() override
    {
        std::error_code ec;
        for (char const* code : {"alpha", "beta", "gamma"})
            std::filesystem::remove(environment->app.prefsPath(std::string("steps/") + code + "8.sui"), ec);
        DialogTest::TearDown();
    }
    // Three machines with art on disk, the middle one built.
    void threeMachines()
    {
        installMachineList(list.add(11, "alpha", "steps", 0, "Alpha")
                               .add(12, "beta", "steps", 0, "Beta")
                               .add(13, "gamma", "steps", 0, "Gamma")
                               .record());
        for (char const* code : {"alpha", "beta", "gamma"})
            writeArchive(environment->app.prefsPath(std::string("steps/") + code + "8.sui"));
        SetDataDir(session(), "steps");
        // Written out so that the arrows do not depend on what the profile held before.
        slotsWriteProfileInt(GetSlotsClientName(), "useFavorites", 0);
        session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
        // The entry points into the session's own list, so the list has to be installed first.
        // Index 1 is machine 12, with 11 before it and 13 after it.
        session().setBuiltEntry(&session().machinelist()->machines[1]);
        session().awaitOnly(0);
    }
    void layout(uint32_t id)
    {
        // The wait is set before the message is delivered, so that the layout arrives as an answer
        // the client is expecting.
        session().awaitOnly(wfLayout);
        tag_SLOTS_MACHINEINFO r{};
        r.MachineID = int32_t(id);
        deliver(r);
    }
    static void panel(std::intptr_t button)
    {
        // The button number travels in the event's pointer argument. It is a plain number and must
        // never be followed as an address.
        Qor::mEvent::internalDispatch(Qor::mAppEvent(2048, reinterpret_cast<void*>(button)));
    }
    machineListBuilder list;
};

TEST_F(ShippedSteps, OptionsOkSwitchesTheDisplayThroughTheLobby)
{
    start();
    freshRecord();
    // Size and size code have to agree, or the dialog would take the window for a custom size and
    // row 1 would no longer be 1024 x 768.
    display.setSize(Qor::mSize<short>(800, 600));
    display.rez = Qor::mDisplay::rez800x600;
    auto* d = new CSlotOptionsDlg(session(), CSlotSuitcase::Load(77));
    auto* sizes = dynamic_cast<Qor::mList*>(d->getCtl(2));
    ASSERT_NE(sizes, nullptr);
    ASSERT_GE(sizes->getItems().size(), 2u);
    sizes->selectItem(sizes->getItems()[1]->id); // 1024 x 768
    press(d, 36);
    // Mode 2 is a window and 4 is the code for 1024 x 768.
    EXPECT_EQ(g_switches, std::vector<std::string>{"2 4"});
}

TEST_F(ShippedSteps, PanelArrowsStepBackAndForthThroughTheList)
{
    start();
    freshRecord();
    threeMachines();
    struct arrowCase {
        std::intptr_t button;
        uint32_t machine;
    };
    // No layout is delivered between the two presses, so both start from machine 12: button 11
    // asks for 11 and button 12 for 13.
    for (arrowCase c : {arrowCase{11, 11}, arrowCase{12, 13}}) {
        SCOPED_TRACE(c.button);
        conn.sent.clear();
        session().awaitOnly(0);
        panel(c.button);
        tag_SLOTS_REQMCHARTWORK ask{};
        ASSERT_TRUE(lastSent(ask));
        EXPECT_EQ(ask.machineId, c.machine);
    }
}

TEST_F(ShippedSteps, PanelOptionsAskTheServerFirst)
{
    start();
    freshRecord();
    session().awaitOnly(0);
    panel(6);
    EXPECT_EQ(CSlotOptionsDlg::activeDlg(), nullptr) << "the server's answer opens the dialog";
    EXPECT_TRUE(session().awaits(wfOptions));
    // Only the question goes out at first. The dialog appears when the answer with uiChooseAgain
    // is delivered while the wait for the options is set.
    EXPECT_EQ(lastUserinfo().flags, uiAskChoice);
    tag_SLOTS_USERINFO answer = blankUserinfo(uiChooseAgain);
    deliver(answer);
    EXPECT_NE(CSlotOptionsDlg::activeDlg(), nullptr);
}

TEST_F(ShippedSteps, AMachineIsBuiltOnAHeldDisplayAndNamesTheWindow)
{
    titledDisplay titled;
    Qor::mApp::display = &titled;
    // The probe and the display are installed before start(), so the client is created with them.
    // Both are locals and have to be taken out again at the end.
    probeSeams probe;
    setSeams(&probe);
    start();
    freshRecord();
    installMachineList(list.add(11, "alpha", "steps", 0, "Alpha").record());
    showAboutDialog(true);
    layout(11);
    EXPECT_TRUE(probe.heldWhileBuilding);
    // The hold must end with the build, or the window would stop drawing.
    EXPECT_FALSE(titled.areUpdatesHeld());
    EXPECT_EQ(titled.title, GetWindowTitle(session()));
    EXPECT_FALSE(titled.title.empty());
    EXPECT_EQ(aboutDialog::activeDlg(), nullptr) << "a new machine closes the about box";
    // The session ends while its display is still in place.
    closeAllDialogs();
    // The client goes before its display, and then the layers still on it are deleted. Each
    // deletion takes the layer off the display, which is what ends the loop. Only then are the
    // usual seams and display put back.
    delete g_client;
    g_client = nullptr;
    while (Qor::mLayer* c = titled.getFirstChild())
        delete c;
    setSeams(&dseams);
    Qor::mApp::display = &display;
}

TEST_F(ShippedSteps, AScriptThatDoesNotLoadLeadsBackToTheChoice)
{
    start();
    freshRecord();
    installMachineList(list.add(11, "alpha", "steps", 0, "Alpha").record());
    layout(11); // no script stored for it
    ASSERT_NE(CMsgDialog::activeDlg(), nullptr);
    EXPECT_EQ(textOf(CMsgDialog::activeDlg(), 2), "Failed to load the scripts needed for the machine.");
    // The failed load must release the display as well, or the message box could not be drawn.
    EXPECT_FALSE(display.areUpdatesHeld());
    conn.sent.clear();
    // Clears the waits, so the one found at the end was set by the button.
    session().awaitOnly(0);
    press(CMsgDialog::activeDlg(), 4);
    EXPECT_EQ(CMsgDialog::activeDlg(), nullptr);
    EXPECT_EQ(lastUserinfo().flags, uiAskChoice);
    EXPECT_TRUE(session().awaits(0x4)) << "the machine-selection dialog is due";
}

TEST_F(ShippedSteps, ChatRefusesInputWhileTheReelsSpin)
{
    start();
    EXPECT_TRUE(slotsChatDialog::IsUIEnabled());
    // One spinning reel is enough to refuse input.
    slotsClientNS::parts().nSpinning = 1;
    EXPECT_FALSE(slotsChatDialog::IsUIEnabled());
}

TEST_F(ShippedSteps, ADisplayChangeShowsTheChatAgain)
{
    start(true);
    slotsChatDialog::show(g_client->state, true);
    ASSERT_NE(slotsChatDialog::activeDlg(), nullptr);
    // The chat is opened and then hidden, so the last check can only hold if the display event
    // shows it again.
    slotsChatDialog::show(g_client->state, false);
    Qor::mSysEvent changed(Qor::mSysEvent::seDisplayChanged, nullptr);
    ASSERT_NE(g_client->state.inputHandler(), nullptr);
    g_client->state.inputHandler()->onSysEvent(changed);
    ASSERT_NE(slotsChatDialog::activeDlg(), nullptr);
    EXPECT_TRUE(slotsChatDialog::activeDlg()->isVisible());
}

} // namespace shipped_steps_unit
