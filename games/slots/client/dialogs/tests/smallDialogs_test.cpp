// The message dialog and MessageBox, the payout warning and the magnify
// offer, the script's button dialog, and the about box with its credits.
#include <mModule.h>

#include "aboutDialog.h"
#include "dialogKit.h"
#include "messageDialogs.h"
#include "optionsDialog.h"

namespace smallDialogs_test_unit {

using namespace dialogkit;

// A count at namespace scope, since confirmed() is a free function with no object to keep it in.
// It outlives each fixture object, so SetUp and the loops that use it put it back to zero.
int callbacks = 0;
void confirmed()
{
    ++callbacks;
}

class SmallDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        start();
        callbacks = 0;
        BindUserinfoToHolding();
    }
};

TEST_F(SmallDialogs, MessageBoxShowsOnlyTheLinesGivenAndReusesTheDialog)
{
    // Lines one and three are given as null and as empty text: both must hide their control.
    // Controls 1 to 3 stand for the three lines.
    MessageBox("Title", nullptr, "Only line two", "", nullptr, &confirmed);
    CMsgDialog* d = CMsgDialog::activeDlg();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::string(d->getText()), "Title");
    EXPECT_FALSE(d->getCtl(1)->isVisible());
    EXPECT_TRUE(d->getCtl(2)->isVisible());
    EXPECT_EQ(textOf(d, 2), "Only line two");
    EXPECT_FALSE(d->getCtl(3)->isVisible());
    EXPECT_EQ(parts().dialogCount, 1);
    // The first box is still open here. Line two, shown by the first call, must be hidden again,
    // and a null title falls back to the session's own title.
    MessageBox(nullptr, "one", nullptr, nullptr, nullptr, &confirmed);
    EXPECT_EQ(CMsgDialog::activeDlg(), d) << "reused";
    EXPECT_EQ(std::string(d->getText()), session().version_info.title);
    EXPECT_TRUE(d->getCtl(1)->isVisible());
    EXPECT_FALSE(d->getCtl(2)->isVisible());
    EXPECT_EQ(parts().dialogCount, 1);
}

TEST_F(SmallDialogs, ReturnAndTheButtonConfirmEscapeDoesNotButNothingWithTheButtonDisabled)
{
    // The same code means different things by receiver: 2 sent to the dialog is Escape, while 2
    // from control 4 is a click on the button. onDialog picks the receiver, and calls is how often
    // confirmed() must have run, so Escape closes the box with a count of 0.
    struct row {
        char const* name;
        bool onDialog;
        int code;
        bool buttonEnabled;
        bool closes;
        int calls;
    } const rows[] = {
        {"Return", true, 1, true, true, 1},
        {"Escape", true, 2, true, true, 0},
        {"button", false, 2, true, true, 1},
        {"button focus", false, 3, true, false, 0},
        {"Return disabled", true, 1, false, false, 0},
        {"Escape disabled", true, 2, false, false, 0},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        callbacks = 0;
        MessageBox("T", "a", nullptr, nullptr, nullptr, &confirmed);
        CMsgDialog* d = CMsgDialog::activeDlg();
        d->getCtl(4)->setEnabled(r.buttonEnabled);
        // The cast gives both arms of the conditional one pointer type. The dialog may be gone
        // after this call, so the checks ask activeDlg() again instead of using d.
        d->handleCtlEvent(r.onDialog ? static_cast<Qor::mLayer*>(d) : d->getCtl(4), r.code);
        EXPECT_EQ(CMsgDialog::activeDlg() == nullptr, r.closes);
        EXPECT_EQ(callbacks, r.calls);
        // Rows that leave the box open remove it here, so that the next row does not reuse it.
        // After the other rows the pointer is null, and deleting null does nothing.
        delete CMsgDialog::activeDlg();
    }
}

TEST_F(SmallDialogs, TheWarningSendsOnlyAChangedSetting)
{
    // The box says not to show the dialog again, so its tick is the opposite of the setting. For
    // "warning off", before is 1 and the box starts clear; tick flips it to selected, and closing
    // stores 0 and sends the flags. With tick false the setting stays 1 and no record may go out.
    struct row {
        char const* name;
        int archive;
        // Points into the running session's user information, so one loop can set and check either
        // setting.
        int16_t* setting;
        int16_t before;
        bool tick; // the player changes the box
        bool viaReturn;
        uint32_t flags; // 0: nothing sent
        int16_t after;
    } const rows[] = {
        {"warning unchanged", 57, &session().userinfo.highPayWarning, 1, false, false, 0, 1},
        {"warning off", 57, &session().userinfo.highPayWarning, 1, true, false,
         (slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPayWarning), 0},
        {"warning on by Return", 57, &session().userinfo.highPayWarning, 0, true, true,
         (slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPayWarning), 1},
        {"magnify off", 55, &session().userinfo.magnifyHint, 1, true, false,
         (slotsUserInfoFlag::setForm | slotsUserInfoFlag::magnifyHint), 0},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        *r.setting = r.before;
        // Emptied for each row: otherwise a record sent by the row before would pass for this
        // row's.
        conn.sent.clear();
        Qor::mDialog2* d = r.archive == 57
                               ? static_cast<Qor::mDialog2*>(new CHighPayWarningDlg(session(), CSlotSuitcase::Load(57)))
                               : new CMagnifyDlg(session(), CSlotSuitcase::Load(55), false);
        Qor::mCtl* box = d->getCtl(1);
        EXPECT_EQ(box->isSelected(), r.before == 0);
        if (r.tick)
            box->setSelected(!box->isSelected());
        if (r.viaReturn)
            d->handleCtlEvent(d, 1);
        else
            press(d, 2);
        EXPECT_EQ(CHighPayWarningDlg::activeDlg(), nullptr);
        EXPECT_EQ(CMagnifyDlg::activeDlg(), nullptr);
        // lastSent tells whether a user information record went out and fills this one in, so its
        // flags are compared only for rows that expect a record.
        tag_SLOTS_USERINFO sent{};
        EXPECT_EQ(lastSent(sent), r.flags != 0);
        if (r.flags) {
            EXPECT_EQ(sent.flags, r.flags);
        }
        EXPECT_EQ(*r.setting, r.after);
    }
    // CSlotClient::afterBuild opens the warning only while this flag is clear, so a player who has
    // had it is not warned again at the next machine.
    EXPECT_TRUE(session().hasFlag(sfPayoutWarned));
}

// The hint and the warning draw their box as the options draw theirs:
// whole, with no caption of its own for the focus frame to run through, its
// words a static beside it on its line; the hint names the magnifier on the
// machine it is offered for.
TEST_F(SmallDialogs, TheirBoxIsWholeWithItsWordsBeside)
{
    // The static with the words has a different control number in each archive: 5 in 55 and 4 in
    // 57.
    struct boxCase {
        short archive;
        uint32_t words;
    } const cases[] = {{55, 5}, {57, 4}};
    for (boxCase const& c : cases) {
        SCOPED_TRACE(c.archive);
        Qor::mDialog2* d = c.archive == 57
                               ? static_cast<Qor::mDialog2*>(new CHighPayWarningDlg(session(), CSlotSuitcase::Load(57)))
                               : new CMagnifyDlg(session(), CSlotSuitcase::Load(55), false);
        auto* box = dynamic_cast<my2StateButton*>(d->getCtl(1));
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->getText(), "");
        Qor::mCtl* words = d->getCtl(c.words);
        ASSERT_NE(words, nullptr);
        EXPECT_STREQ(words->getText(), "Do not show this again");
        Qor::mRect<short> const b = box->getBounds(), w = words->getBounds();
        // The words must begin to the right of the drawn square, which is kBoxSide wide from the
        // control's left edge, and must lie within the control's height.
        EXPECT_GE(w.x, b.x + my2StateButton::kBoxSide);
        EXPECT_TRUE(w.y >= b.y && w.y + w.height <= b.y + b.height);
        if (c.archive == 55) {
            EXPECT_NE(std::string(d->getCtl(3)->getText()).find("the magnifier on the machine"), std::string::npos);
        }
        // No button was pressed, so the dialog is still open and has to be removed before the next
        // case.
        delete d;
    }
}

TEST_F(SmallDialogs, MagnifyOpensTheWarningAfterItUnlessTheClientEnds)
{
    // The last argument asks for the payout warning to follow. The destructor opens it, so
    // deleting the dialog without pressing anything is enough.
    delete new CMagnifyDlg(session(), CSlotSuitcase::Load(55), true);
    EXPECT_NE(CHighPayWarningDlg::activeDlg(), nullptr);
    delete CHighPayWarningDlg::activeDlg();
    auto* m = new CMagnifyDlg(session(), CSlotSuitcase::Load(55), true);
    // Set before the delete, because the destructor is where the flag is looked at.
    session().setFlag(sfDestroying);
    delete m;
    session().setFlag(sfDestroying, false);
    EXPECT_EQ(CHighPayWarningDlg::activeDlg(), nullptr);
}

// The magnify offer shows the chosen machine's face: the picture just past
// its name plate (the last row of its layout) in its own archive, here
// 1001's as the build draws it; with no plate row there is no picture.
TEST_F(SmallDialogs, MagnifyShowsTheChosenMachinesFace)
{
    machineListBuilder list;
    installMachineList(list.add(1001, "zobkin2", "wubrik1", 0, "Zobble Kins - 2 Coin").record());
    session().setBuiltEntry(GetMachineDesc(1001));
    SetDataDir(session(), "wubrik1");
    // The layout only points at this array, so the array has to stay alive until FreeMachineLayout
    // drops the layout below.
    tag_SLOTS_SPRITEINFO rows[2] = {};
    rows[0].suitcase = 3;
    rows[1].suitcase = 1;
    rows[1].entry = 11; // 1001's name plate
    session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
    session().machinfo()->sprites = rows;
    // The count decides which row is last. With 2 it is rows[1], in suitcase 1, which is a name
    // plate; with 1 it is rows[0], in suitcase 3, which is not, and the picture is hidden.
    session().machinfo()->nSprites = 2;
    auto* m = new CMagnifyDlg(session(), CSlotSuitcase::Load(55), false);
    Qor::mCtl* face = m->getCtl(4);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->getImage(), nullptr);
    EXPECT_TRUE(face->isVisible());
    EXPECT_EQ(face->getImage()->getSize().width, 160);
    EXPECT_EQ(face->getImage()->getSize().height, 100);
    delete m;

    session().machinfo()->nSprites = 1; // no plate: the hint alone
    m = new CMagnifyDlg(session(), CSlotSuitcase::Load(55), false);
    EXPECT_FALSE(m->getCtl(4)->isVisible());
    EXPECT_TRUE(m->getCtl(3)->isVisible());
    delete m;
    FreeMachineLayout();
    session().setBuiltEntry(nullptr);
    // An archive number names a different file in each pack, so this pack's archive 1 is not left
    // open.
    CSlotSuitcase::Unload(1);
}

// A dialog made with a session is that session's: counted among its open
// dialogs and closed by its end, whichever session runs meanwhile, so no
// dialog is left holding a session that ended.
TEST_F(SmallDialogs, ADialogMadeWithASessionEndsWithIt)
{
    // A second session beside the fixture's, which stays the running one. activeDlg() and parts()
    // look only at the running session, so the dialog must not appear there.
    auto other = std::make_unique<SlotsSession>();
    auto* w = new CHighPayWarningDlg(*other, CSlotSuitcase::Load(57));
    EXPECT_EQ(CHighPayWarningDlg::activeDlg(), nullptr) << "not among the running session's dialogs";
    EXPECT_EQ(parts().dialogCount, 0);
    // An assertion rather than an expectation, since front() on an empty list is undefined.
    ASSERT_EQ(other->parts.dialogs.size(), 1u);
    EXPECT_EQ(other->parts.dialogs.front().second, w);
    EXPECT_EQ(other->parts.dialogCount, 1);
    // Ending the session deletes the dialog too, so w must not be used or deleted after this.
    other.reset();
    EXPECT_EQ(CHighPayWarningDlg::activeDlg(), nullptr);
    EXPECT_TRUE(parts().dialogs.empty());
    EXPECT_EQ(parts().dialogCount, 0);
}

// The machine set-up offers these through the seams; the client's own
// seams must open them (one of each at most).
TEST_F(SmallDialogs, TheSeamsOpenTheMagnifyAndPayoutWarningDialogs)
{
    dseams.openMagnifyDialog(session(), true);
    CMagnifyDlg* m = CMagnifyDlg::activeDlg();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->isVisible());
    // The second call passes false but must leave the open dialog as it is, including its warn
    // flag: the warning still follows when the dialog closes below.
    dseams.openMagnifyDialog(session(), false);
    EXPECT_EQ(CMagnifyDlg::activeDlg(), m);
    press(m, 2);
    EXPECT_EQ(CMagnifyDlg::activeDlg(), nullptr);
    CHighPayWarningDlg* w = CHighPayWarningDlg::activeDlg();
    ASSERT_NE(w, nullptr); // asked for by the magnify dialog's warn flag
    dseams.openPayoutWarning(session());
    EXPECT_EQ(CHighPayWarningDlg::activeDlg(), w);
    delete w;
    // With the first warning gone the seam opens another. The test of sfPayoutWarned is made by
    // afterBuild before it calls the seam.
    dseams.openPayoutWarning(session());
    EXPECT_NE(CHighPayWarningDlg::activeDlg(), nullptr);
}

TEST_F(SmallDialogs, AButtonDialogReportsOnlyTheFirstClick)
{
    ButtonDialog* d = ButtonDialog::create(300, 120, 32000);
    Qor::mPoint<short> at = d->getPosition();
    d->parentToDisplay(at);
    // Half of what the dialog leaves free on each side: (1024 - 300) / 2 = 362 and (768 - 120) / 2
    // = 324.
    EXPECT_EQ(at, Qor::mPoint<short>(362, 324)) << "centred on the 1024 x 768 display";
    d->AddButton(5, "One", 10, 10, 80, 24);
    d->AddButton(6, "Two", 100, 10, 80, 24);
    d->AddButton(7, "Three", 190, 10, 80, 24);
    EXPECT_EQ(parts().dialogCount, 0) << "not counted";
    press(d, 6);
    EXPECT_EQ(ButtonDialog::activeDlg(), nullptr);
    // The whole log is compared, so a second report would fail the test. The last number is the
    // one given to AddButton for the pressed button.
    EXPECT_EQ(dseams.log, std::vector<std::string>{"event 21 6"});
}

// A module whose version comes from its resource folder, as a real one's.
struct versionedModule : testkit::FakeNetModule {
    using FakeNetModule::FakeNetModule;
    // The caller owns the loaded file, so it is deleted here, but only after its data has been
    // parsed. Without the resource the version is a default one.
    mVersion getVersion() override
    {
        Qor::mIMemFile* f = loadResource(Qor::mModule::resVersion, 1);
        if (!f)
            return mVersion{};
        mVersion v = parseVersion(f->getData(), std::size_t(f->getLength()));
        delete f;
        return v;
    }
};

TEST_F(SmallDialogs, TheAboutBoxShowsTheModuleVersion)
{
    // Two resource folders with different versions show that the text follows the module's file
    // and is not fixed in the dialog.
    struct row {
        std::string rsrc;
        std::string shown;
    } const rows[] = {{SLOTS_TEST_MODULE_RSRC, "Version 2.5.17"},
                      {std::string(SLOTS_CONTENT_BIN) + "/slots_client.rsrc", "Version 3.2.0"}};
    for (row const& r : rows) {
        versionedModule module("slots_client");
        module.rsrcDir = r.rsrc;
        services.gameModule = &module;
        showAboutDialog(true);
        aboutDialog* a = aboutDialog::activeDlg();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(textOf(a, 11), r.shown);
        EXPECT_EQ(std::string(a->getText()), session().version_info.title);
        showAboutDialog(true);
        EXPECT_EQ(aboutDialog::activeDlg(), a) << "one about box";
        showAboutDialog(false);
        // The services hold a bare pointer to the local module, so the fixture's module is put
        // back before this one goes out of scope.
        services.gameModule = &gameModule;
    }
}

TEST_F(SmallDialogs, CreditsOpenOnceAndCloseWithTheAboutBox)
{
    showAboutDialog(true);
    press(aboutDialog::activeDlg(), 3);
    creditsDialog* c = creditsDialog::activeDlg();
    ASSERT_NE(c, nullptr);
    press(aboutDialog::activeDlg(), 3);
    EXPECT_EQ(creditsDialog::activeDlg(), c);
    // Button 8 closes the about box alone, whereas showAboutDialog(false) must close the credits
    // even when no about box is open.
    press(aboutDialog::activeDlg(), 8);
    EXPECT_EQ(aboutDialog::activeDlg(), nullptr);
    EXPECT_EQ(creditsDialog::activeDlg(), c) << "the credits may outlive the about box";
    showAboutDialog(false);
    EXPECT_EQ(creditsDialog::activeDlg(), nullptr);
}

TEST(AboutVersion, ArchiveTextIsNeverAPrintFormat)
{
    // Only a %d, with a modest width if any, takes a number, in the order 2, 5, 17. In "%s %n %x
    // %d" the first three stay as text and use up nothing, so %d shows 2. A fourth %d finds no
    // number left and stays as written, as does one with an enormous width.
    struct row {
        char const* pattern;
        char const* shown;
    } const rows[] = {
        {"Version %d.%d.%d", "Version 2.5.17"},
        {"%d.%d.%d.%d", "2.5.17.%d"},
        {"%s %n %x %d", "%s %n %x 2"},
        {"100%", "100%"},
        {"v%02d", "v02"},
        {"%999999999d", "%999999999d"},
    };
    for (row const& r : rows)
        EXPECT_EQ(formatVersionText(r.pattern, 2, 5, 17), r.shown) << r.pattern;
}

} // namespace smallDialogs_test_unit
