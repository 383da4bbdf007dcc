// The options and preferences dialogs: the size list by mode, the sound
// boxes, what OK sends and switches, and the sizes the preferences offer
// for the art that exists.
#include <mList.h>
#include <mSoundMgr.h>

#include "dialogKit.h"
#include "fakeSoundMgr.h"
#include "machineDialog.h"
#include "messageDialogs.h"
#include "optionsDialog.h"

namespace settings_test_unit {

using namespace dialogkit;

class Settings : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        start();
        freshRecord();
        hooks().initDisplay = [this](int mode, int size) { calls.push_back("display " + std::to_string(mode) + " " + std::to_string(size)); };
        hooks().setArtPref = [this](char letter, bool, bool) { calls.push_back(std::string("art ") + (letter ? letter : '0')); };
        hooks().navUpdateSettings = [this] { calls.push_back("nav"); };
    }
    std::vector<std::string> itemsOf(Qor::mDialog* d, uint32_t id)
    {
        std::vector<std::string> texts;
        auto* l = dynamic_cast<Qor::mList*>(d->getCtl(id));
        for (auto* item : l->getItems())
            texts.push_back(l->getItemText(item->id) + std::string(l->isSelected(item->id) ? "*" : ""));
        return texts;
    }
    CSlotOptionsDlg* options() { return new CSlotOptionsDlg(CSlotSuitcase::Load(77)); }
    std::vector<std::string> calls;
};

TEST_F(Settings, ACustomWindowSizeIsListedOnlyInItsMode)
{
    display.setSize(Qor::mSize<short>(1152, 870));
    CSlotOptionsDlg* d = options();
    EXPECT_TRUE(d->getCtl(3)->isSelected());
    EXPECT_EQ(itemsOf(d, 2), (std::vector<std::string>{"Custom*", " 800 x  600", "1024 x  768", "1280 x 1024"}));
    d->getCtl(1)->setSelected(true);
    press(d, 1);
    EXPECT_EQ(itemsOf(d, 2),
              (std::vector<std::string>{" 800 x  600", "1024 x  768", "1280 x 1024", "1600 x 1200"}));
}

TEST_F(Settings, OkSendsTheSettingsEvenUnchanged)
{
    CSlotOptionsDlg* d = options();
    EXPECT_EQ(itemsOf(d, 2), (std::vector<std::string>{" 800 x  600", "1024 x  768*", "1280 x 1024"}));
    conn.sent.clear();
    press(d, 36);
    EXPECT_EQ(CSlotOptionsDlg::activeDlg, nullptr);
    tag_SLOTS_USERINFO r{};
    ASSERT_TRUE(lastSent(r));
    EXPECT_EQ(r.flags, 0x400003C0u);
    EXPECT_EQ(calls, std::vector<std::string>{"nav"}) << "the same size and mode: no display restart";
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "useFavorites", -1), 0);
}

TEST_F(Settings, HighPayOnEmptiesTheQueueAndWaitsForTheLayout)
{
    g_qSpinResult.push_back(tag_SLOTS_RESULT{});
    g_userinfo.highPay = 0;
    CSlotOptionsDlg* d = options();
    d->getCtl(12)->setSelected(true);
    d->getCtl(8)->setSelected(true);
    d->getCtl(11)->setSelected(true);
    press(d, 36);
    tag_SLOTS_USERINFO r{};
    ASSERT_TRUE(lastSent(r));
    EXPECT_EQ(r.flags, 0x400003C1u);
    EXPECT_TRUE(g_qSpinResult.empty());
    EXPECT_TRUE(g_waitflags & wfLayout);
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "useFavorites", -1), 1);
    EXPECT_NE(CHighPayWarningDlg::activeDlg, nullptr) << "high pay on and the warning switched on";
}

TEST_F(Settings, ANewRowRestartsTheDisplay)
{
    CSlotOptionsDlg* d = options();
    auto* l = dynamic_cast<Qor::mList*>(d->getCtl(2));
    l->selectItem(l->getItems()[2]->id);   // 1280 x 1024
    d->getCtl(1)->setSelected(true);
    press(d, 36);
    EXPECT_EQ(calls, (std::vector<std::string>{"display 1 16", "nav"}));
}

TEST_F(Settings, AllSoundOffDisablesTheSoundBoxesAndIsKept)
{
    testkit::fakeSoundMgr sound;
    Qor::mSoundMgr* savedSound = Qor::mApp::sound;
    Qor::mApp::sound = &sound;
    CSlotOptionsDlg* d = options();
    d->getCtl(19)->setSelected(true);
    press(d, 19);
    for (uint32_t id : {20u, 18u, 17u})
        EXPECT_FALSE(d->getCtl(id)->isEnabled()) << id;
    d->getCtl(19)->setSelected(false);
    press(d, 19);
    for (uint32_t id : {20u, 18u, 17u})
        EXPECT_TRUE(d->getCtl(id)->isEnabled()) << id;
    d->getCtl(19)->setSelected(true);
    press(d, 36);
    EXPECT_TRUE(sound.userSettings & Qor::mSoundMgr::userSoundOff);
    d = options();
    EXPECT_TRUE(d->getCtl(19)->isSelected());
    for (uint32_t id : {20u, 18u, 17u})
        EXPECT_FALSE(d->getCtl(id)->isEnabled()) << "still off at the next opening: " << id;
    delete d;
    Qor::mApp::sound = savedSound;
}

TEST_F(Settings, CancelChangesNothing)
{
    CSlotOptionsDlg* d = options();
    conn.sent.clear();
    d->handleCtlEvent(d, 2);
    EXPECT_EQ(CSlotOptionsDlg::activeDlg, nullptr);
    EXPECT_TRUE(conn.sent.empty());
}

class Preferences : public Settings {
protected:
    void SetUp() override
    {
        Settings::SetUp();
        installMachineList(list.add(1001, "zobkin2", "wubrik1", 0, "Zobble Kins - 2 Coin").record());
        g_curmach_node = GetMachineDesc(1001);
        SetDataDir("wubrik1");
    }
    void TearDown() override
    {
        g_curmach_node = nullptr;
        std::error_code ec;
        std::filesystem::remove_all(environment->app.prefsPath("wubrik1"), ec);
        Settings::TearDown();
    }
    void art(char letter) { writeArchive(environment->app.prefsPath(std::string("wubrik1/zobkin2") + letter + ".sui")); }
    CSlotPrefDlg* open() { return new CSlotPrefDlg(CSlotSuitcase::Load(58)); }
    machineListBuilder list;
};

TEST_F(Preferences, OnlyEightHundredArtLeavesTheSmallestSizeOff)
{
    art('8');
    display.rez = 4;
    CSlotPrefDlg* d = open();
    EXPECT_FALSE(d->getCtl(15)->isEnabled());
    EXPECT_TRUE(d->getCtl(10)->isEnabled());
    EXPECT_TRUE(d->getCtl(8)->isEnabled());
    EXPECT_TRUE(d->getCtl(8)->isSelected());
    // Without 1024 x 768 in the window mask, 800 x 600 takes its place.
    display.rezFits = 2;
    press(d, 5);
    EXPECT_FALSE(d->getCtl(8)->isEnabled());
    EXPECT_TRUE(d->getCtl(10)->isSelected());
}

TEST_F(Preferences, ADisabledSizeIsNeverLeftSelected)
{
    art('8');
    display.rez = 4;
    display.rezFits = 0;   // no window size fits
    CSlotPrefDlg* d = open();
    for (uint32_t id : {8u, 10u, 15u}) {
        EXPECT_FALSE(d->getCtl(id)->isEnabled()) << id;
        EXPECT_FALSE(d->getCtl(id)->isSelected()) << id;
    }
    conn.sent.clear();
    press(d, 21);
    EXPECT_EQ(calls, (std::vector<std::string>{"art 0"})) << "OK keeps the size";
}

TEST_F(Preferences, TheSmallestSizeTakesAwayTheLargerArt)
{
    art('6');
    art('8');
    art('1');
    display.rezFits = 1 | 2 | 4;
    g_userinfo.artLetter = '8';
    CSlotPrefDlg* d = open();
    EXPECT_TRUE(d->getCtl(9)->isSelected());
    d->getCtl(15)->setSelected(true);
    press(d, 15);
    EXPECT_FALSE(d->getCtl(9)->isEnabled());
    EXPECT_FALSE(d->getCtl(7)->isEnabled());
    EXPECT_TRUE(d->getCtl(2)->isSelected());
}

TEST_F(Preferences, OptionBitOneReducesTheBitsAndCancelSendsNothing)
{
    g_userinfo.soundFlags = 1 | 4;
    CSlotPrefDlg* d = open();
    EXPECT_TRUE(d->getCtl(16)->isSelected());
    EXPECT_FALSE(d->getCtl(1)->isSelected());
    EXPECT_EQ(g_userinfo.soundFlags, 1);
    conn.sent.clear();
    press(d, 20);
    EXPECT_EQ(CSlotPrefDlg::activeDlg, nullptr);
    EXPECT_TRUE(conn.sent.empty());
}

} // namespace settings_test_unit
