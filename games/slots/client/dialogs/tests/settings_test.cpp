// The options and preferences dialogs: the size list by mode, the sound
// boxes, what OK sends and switches, and the sizes the preferences offer
// for the art that exists.
#include <mBitmap.h>
#include <mList.h>
#include <mSoundMgr.h>
#include <mTimer.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>

#include "dialogKit.h"
#include "fakeSoundMgr.h"
#include "machineDialog.h"
#include "messageDialogs.h"
#include "optionsDialog.h"
#include "clientMachineList.h"
#include "playSettings.h"
#include "slotGeometry.h"

namespace settings_test_unit {

using namespace dialogkit;

// Fixture for the options dialog. SetUp starts the client on a fresh record and then replaces
// three hooks so that each adds a line to calls instead of acting: "display mode size", "art
// letter" and "nav". Since the display hook only records, the display keeps its size and mode
// after OK, and a test reads calls to learn what a dialog asked for and in which order.
class Settings : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        start();
        freshRecord();
        hooks().initDisplay = [this](int mode, int size) {
            calls.push_back("display " + std::to_string(mode) + " " + std::to_string(size));
        };
        // A null letter is written as '0', because appending it as it is would put an invisible
        // zero byte in the string. The two flags are dropped, so no test here can check them.
        hooks().setArtPref = [this](char letter, bool, bool) {
            calls.push_back(std::string("art ") + (letter ? letter : '0'));
        };
        hooks().navUpdateSettings = [this] { calls.push_back("nav"); };
    }
    // Gives the rows of a list control in display order, with "*" after each selected row, so one
    // comparison checks texts, order and selection together. The id must belong to a list: the
    // cast result is used without a null check.
    std::vector<std::string> itemsOf(Qor::mDialog* d, uint32_t id)
    {
        std::vector<std::string> texts;
        auto* l = dynamic_cast<Qor::mList*>(d->getCtl(id));
        for (auto* item : l->getItems())
            texts.push_back(l->getItemText(item->id) + std::string(l->isSelected(item->id) ? "*" : ""));
        return texts;
    }
    // Makes a new dialog on each call. OK and Cancel close it; a test that presses neither has to
    // delete it or leave it to the fixture.
    CSlotOptionsDlg* options() { return new CSlotOptionsDlg(session(), CSlotSuitcase::Load(77)); }
    std::vector<std::string> calls;
};

TEST_F(Settings, ACustomWindowSizeIsListedOnlyInItsMode)
{
    // 1152 x 870 matches no row of the list, which is what brings up the "Custom" row. It is
    // selected because it describes the window as it stands.
    display.setSize(Qor::mSize<short>(1152, 870));
    CSlotOptionsDlg* d = options();
    EXPECT_TRUE(d->getCtl(3)->isSelected());
    EXPECT_EQ(itemsOf(d, 2), (std::vector<std::string>{"Custom*", " 800 x  600", "1024 x  768", "1280 x 1024"}));
    // Control 1 is full screen and 3 is window. The selection is set by hand before the press, so
    // that the dialog finds the new mode when it handles the event and fills the list again.
    d->getCtl(1)->setSelected(true);
    press(d, 1);
    // Full screen has no "Custom" row and gains 1600 x 1200, which window mode left out, so the
    // same row index can mean another size in the other mode.
    EXPECT_EQ(itemsOf(d, 2), (std::vector<std::string>{" 800 x  600", "1024 x  768", "1280 x 1024", "1600 x 1200"}));
}

TEST_F(Settings, OkSendsTheSettingsEvenUnchanged)
{
    CSlotOptionsDlg* d = options();
    EXPECT_EQ(itemsOf(d, 2), (std::vector<std::string>{" 800 x  600", "1024 x  768*", "1280 x 1024"}));
    // Drops what was sent while the client started and the dialog opened, so that lastSent can
    // only find the record that OK sends.
    conn.sent.clear();
    press(d, 36);
    EXPECT_EQ(CSlotOptionsDlg::activeDlg(), nullptr);
    tag_SLOTS_USERINFO r{};
    ASSERT_TRUE(lastSent(r));
    // The high pay flag is missing because that setting did not change. The other groups go out
    // whether they changed or not.
    EXPECT_EQ(r.flags, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::soundFlags | slotsUserInfoFlag::spinSpeed |
                        slotsUserInfoFlag::highPayWarning | slotsUserInfoFlag::navCollapsed));
    EXPECT_EQ(calls, std::vector<std::string>{"nav"}) << "the same size and mode: no display restart";
    // The default of -1 tells a stored 0 from a key that was never written, so this also proves
    // that OK saves the setting.
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "useFavorites", -1), 0);
}

TEST_F(Settings, HighPayOnEmptiesTheQueueAndWaitsForTheLayout)
{
    // One result is put in the queue beforehand; without it the check for an empty queue below
    // would hold even if OK flushed nothing.
    g_client->state.queueResult(tag_SLOTS_RESULT{});
    // High pay must start at 0 so that ticking control 12 is a real change, and it must be
    // offered, or the change would be turned down with a message.
    session().userinfo.highPay = 0;
    g_client->state.setHighPayOffered(true);
    CSlotOptionsDlg* d = options();
    d->getCtl(12)->setSelected(true);
    d->getCtl(8)->setSelected(true);
    d->getCtl(11)->setSelected(true);
    press(d, 36);
    tag_SLOTS_USERINFO r{};
    ASSERT_TRUE(lastSent(r));
    // Compared with an OK that changes nothing, exactly one flag is added: highPay.
    EXPECT_EQ(r.flags,
              (slotsUserInfoFlag::setForm | slotsUserInfoFlag::highPay | slotsUserInfoFlag::soundFlags |
               slotsUserInfoFlag::spinSpeed | slotsUserInfoFlag::highPayWarning | slotsUserInfoFlag::navCollapsed));
    EXPECT_TRUE(queuedResults().empty());
    // The flushed results are replaced by the server, so the client has to wait for a new layout
    // before it goes on.
    EXPECT_TRUE(session().awaits(wfLayout));
    EXPECT_EQ(slotsGetProfileInt(GetSlotsClientName(), "useFavorites", -1), 1);
    EXPECT_NE(CHighPayWarningDlg::activeDlg(), nullptr) << "high pay on and the warning switched on";
}

TEST_F(Settings, ANewRowRestartsTheDisplay)
{
    CSlotOptionsDlg* d = options();
    auto* l = dynamic_cast<Qor::mList*>(d->getCtl(2));
    // Control 1 is set without a press, so the list is not filled again and still holds the window
    // mode rows. OK takes the size from the selected row and the mode from the button.
    l->selectItem(l->getItems()[2]->id); // 1280 x 1024
    d->getCtl(1)->setSelected(true);
    press(d, 36);
    // Mode 1 is full screen and 16 is the code for 1280 x 1024. The display is asked to change
    // before the navigation panel is updated.
    EXPECT_EQ(calls, (std::vector<std::string>{"display 1 16", "nav"}));
}

// The list offers only sizes the lobby's display service switches to, so
// the size chosen is the size the window gets, whatever the screen holds.
TEST_F(Settings, EverySizeOfferedIsTheSizeTheDisplayServiceShows)
{
    // Sets the ten lowest bits of both masks, so that no size is missing from the list because the
    // screen is too small or of another size.
    display.rezFits = display.rezEqualsScreen = 0x3FF;
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "full screen" : "window");
        CSlotOptionsDlg* d = options();
        d->getCtl(full ? 1 : 3)->setSelected(true);
        press(d, full ? 1 : 3);
        // This first dialog is opened only to read the rows. It is deleted before the loop because
        // every row needs a dialog of its own: OK closes it.
        std::vector<std::string> rows = itemsOf(d, 2);
        delete d;
        EXPECT_FALSE(rows.empty());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i]);
            int w = 0, h = 0;
            // The blanks in the format also skip the padding, so " 800 x  600" gives 800 and 600.
            // A "Custom" row would not parse and would stop the test here.
            ASSERT_EQ(std::sscanf(rows[i].c_str(), " %d x %d", &w, &h), 2);
            calls.clear();
            d = options();
            d->getCtl(full ? 1 : 3)->setSelected(true);
            press(d, full ? 1 : 3);
            auto* l = dynamic_cast<Qor::mList*>(d->getCtl(2));
            // Picks the row by index, which relies on the new dialog listing the same rows in the
            // same order as the one read above.
            l->selectItem(l->getItems()[i]->id);
            press(d, 36);
            // OK normally closes the dialog. Only one that is still the active dialog may be
            // deleted here; otherwise d already points to a closed one.
            if (CSlotOptionsDlg::activeDlg() == d)
                delete d;
            int mode = 0, code = 0;
            // A "nav" line does not match the format and leaves both numbers alone, so code stays
            // 0 unless a display change was asked for.
            for (std::string const& c : calls)
                std::sscanf(c.c_str(), "display %d %d", &mode, &code);
            if (!code)
                continue; // the size already shown
            // A code is a single bit of the size mask, not a list index. The row "1280 x 1024" has
            // to give 16, and rezSize(16) has to give 1280 x 1024 back.
            EXPECT_TRUE(code == 1 || code == 2 || code == 4 || code == 8 || code == 16 || code == 32) << code;
            EXPECT_EQ(rezSize(code), Qor::mSize<short>(short(w), short(h))) << code;
        }
    }
}

TEST_F(Settings, AllSoundOffDisablesTheSoundBoxesAndIsKept)
{
    // The fake lives on the stack while the application holds a bare pointer to it, so the old
    // manager must be put back before the test returns.
    testkit::fakeSoundMgr sound;
    Qor::mSoundMgr* savedSound = Qor::mApp::sound;
    Qor::mApp::sound = &sound;
    CSlotOptionsDlg* d = options();
    d->getCtl(19)->setSelected(true);
    press(d, 19);
    // Control 19 turns all sound off. The three boxes it governs are checked in both directions,
    // so that a dialog which disables them for good would fail too.
    for (uint32_t id : {20u, 18u, 17u})
        EXPECT_FALSE(d->getCtl(id)->isEnabled()) << id;
    d->getCtl(19)->setSelected(false);
    press(d, 19);
    for (uint32_t id : {20u, 18u, 17u})
        EXPECT_TRUE(d->getCtl(id)->isEnabled()) << id;
    d->getCtl(19)->setSelected(true);
    press(d, 36);
    // The choice is kept in the sound manager's user settings, and the dialog opened next has to
    // read it from there.
    EXPECT_TRUE(sound.userSettings & Qor::mSoundMgr::userSoundOff);
    d = options();
    EXPECT_TRUE(d->getCtl(19)->isSelected());
    for (uint32_t id : {20u, 18u, 17u})
        EXPECT_FALSE(d->getCtl(id)->isEnabled()) << "still off at the next opening: " << id;
    // The dialog goes first, while the fake manager it was opened with is still in place.
    delete d;
    Qor::mApp::sound = savedSound;
}

TEST_F(Settings, CancelChangesNothing)
{
    CSlotOptionsDlg* d = options();
    conn.sent.clear();
    // The event comes from the dialog itself with code 2, not from a button. Control 2 is the size
    // list, so press(d, 2) would mean something else.
    d->handleCtlEvent(d, 2);
    EXPECT_EQ(CSlotOptionsDlg::activeDlg(), nullptr);
    EXPECT_TRUE(conn.sent.empty());
}

// Adds what the preferences dialog needs: a list with one machine, that machine set as the built
// one, and its data directory. No art exists at first; each test writes the letters it wants with
// art(), before it opens the dialog.
class Preferences : public Settings {
protected:
    void SetUp() override
    {
        Settings::SetUp();
        installMachineList(list.add(1001, "zobkin2", "wubrik1", 0, "Zobble Kins - 2 Coin").record());
        session().setBuiltEntry(GetMachineDesc(1001));
        SetDataDir(session(), "wubrik1");
    }
    void TearDown() override
    {
        // The session holds a pointer to a machine entry, so it is cleared before the base class
        // takes the session down.
        session().setBuiltEntry(nullptr);
        std::error_code ec;
        // Art left on disk would change which sizes the next test is offered. The error code keeps
        // a missing directory from throwing.
        std::filesystem::remove_all(environment->app.prefsPath("wubrik1"), ec);
        Settings::TearDown();
    }
    void art(char letter)
    {
        // The letter is the last part of the file name: art('8') writes wubrik1/zobkin28.sui.
        writeArchive(environment->app.prefsPath(std::string("wubrik1/zobkin2") + letter + ".sui"));
    }
    CSlotPrefDlg* open() { return new CSlotPrefDlg(session(), CSlotSuitcase::Load(58)); }
    machineListBuilder list;
};

// High pay makes the server remake the queue, a discard it makes ten times
// a minute, and only where it offers high pay: past the count, or where it
// is not offered, the server would not remake it, so the dialogs must not
// flush it; the player is told and the setting stays.
TEST_F(Preferences, AHighPayChangePastTheServersDiscardsKeepsTheQueue)
{
    // One row is one OK with high pay newly ticked. The limit is tested on both sides: with 9
    // discards taken the tenth is still allowed, with 10 taken the next one is refused.
    struct row {
        char const* name;
        bool preferences;
        int discardsBefore;
        bool made;
        bool offered;
        char const* line1; // of the box when the change is not made
    } const rows[] = {
        {"options within the count", false, 9, true, true, ""},
        {"options past it", false, 10, false, true,
         "The machine's results have been changed too often in the last minute."},
        {"preferences within the count", true, 9, true, true, ""},
        {"preferences past it", true, 10, false, true,
         "The machine's results have been changed too often in the last minute."},
        {"options, not offered", false, 0, false, false, "This casino does not offer high pay."},
        {"preferences, not offered", true, 0, false, false, "This casino does not offer high pay."},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.name);
        // The discard count belongs to the session and outlasts a dialog, so each row starts it
        // from zero and then takes exactly the number it needs.
        sessionDiscards().clear();
        for (int i = 0; i < r.discardsBefore; ++i)
            ASSERT_TRUE(takeDiscard());
        g_client->state.setHighPayOffered(r.offered);
        session().userinfo.highPay = 0;
        session().userinfo.highPayWarning = 0;
        // Clears the waits left by the row before, so that a wait for the layout can only come
        // from this OK.
        session().awaitOnly(0);
        // Empties the queue and puts in three results, so the size afterwards is 0 if OK flushed
        // them and 3 if it left them alone.
        g_client->state.flushResults();
        for (int i = 0; i < 3; ++i)
            g_client->state.queueResult(tag_SLOTS_RESULT{});
        conn.sent.clear();
        // The cast gives both branches one type, as the two dialog classes do not convert to each
        // other.
        Qor::mDialog* d = r.preferences ? static_cast<Qor::mDialog*>(open()) : options();
        d->getCtl(r.preferences ? 18 : 12)->setSelected(true);
        press(d, r.preferences ? 21 : 36);
        tag_SLOTS_USERINFO sent{};
        ASSERT_TRUE(lastSent(sent));
        // Bit 1 is the high pay flag. A refused change still sends a record with the other
        // settings, which is why the ASSERT above holds in every row.
        EXPECT_EQ(sent.flags & 1u, r.made ? 1u : 0u);
        EXPECT_EQ(session().userinfo.highPay, r.made ? 1 : 0);
        EXPECT_EQ(queuedResults().size(), r.made ? 0u : 3u);
        EXPECT_EQ(session().awaits(wfLayout), r.made);
        // A change that is made uses up one discard: 9 becomes 10. A refused one must not be
        // counted, so 10 stays 10 and 0 stays 0.
        EXPECT_EQ(sessionDiscards().count(Qor::mTimer::getCurTime()), size_t(r.discardsBefore + (r.made ? 1 : 0)));
        if (r.made) {
            EXPECT_EQ(CMsgDialog::activeDlg(), nullptr);
        } else {
            ASSERT_NE(CMsgDialog::activeDlg(), nullptr);
            EXPECT_EQ(std::string(CMsgDialog::activeDlg()->getText()), "High Pay");
            EXPECT_EQ(textOf(CMsgDialog::activeDlg(), 1), r.line1);
        }
        // Removes the message box, or the next row would find it still active.
        closeAllDialogs();
    }
}

TEST_F(Preferences, OnlyEightHundredArtLeavesTheSmallestSizeOff)
{
    art('8');
    // Code 4 is 1024 x 768, so control 8 starts selected. It stays on offer although the only art
    // is for 800 x 600, while the smaller size, control 15, does not.
    display.rez = 4;
    CSlotPrefDlg* d = open();
    EXPECT_FALSE(d->getCtl(15)->isEnabled());
    EXPECT_TRUE(d->getCtl(10)->isEnabled());
    EXPECT_TRUE(d->getCtl(8)->isEnabled());
    EXPECT_TRUE(d->getCtl(8)->isSelected());
    // Without 1024 x 768 in the window mask, 800 x 600 takes its place.
    display.rezFits = 2;
    // The mask changed while the dialog was open. This press makes the dialog work out the sizes
    // again and move the selection off the one that no longer fits.
    press(d, 5);
    EXPECT_FALSE(d->getCtl(8)->isEnabled());
    EXPECT_TRUE(d->getCtl(10)->isSelected());
}

TEST_F(Preferences, ADisabledSizeIsNeverLeftSelected)
{
    art('8');
    display.rez = 4;
    // Art for 800 x 600 is present, so it is the empty mask that disables every size.
    display.rezFits = 0; // no window size fits
    CSlotPrefDlg* d = open();
    for (uint32_t id : {8u, 10u, 15u}) {
        EXPECT_FALSE(d->getCtl(id)->isEnabled()) << id;
        EXPECT_FALSE(d->getCtl(id)->isSelected()) << id;
    }
    conn.sent.clear();
    press(d, 21);
    // With no size selected, OK must not ask for a display change, so calls holds no "display"
    // line. The '0' stands for a null art letter.
    EXPECT_EQ(calls, (std::vector<std::string>{"art 0"})) << "OK keeps the size";
}

TEST_F(Preferences, TheSmallestSizeTakesAwayTheLargerArt)
{
    art('6');
    art('8');
    art('1');
    // The three smallest sizes all fit and have art, so what is disabled below follows from the
    // size chosen and not from the mask.
    display.rezFits = 1 | 2 | 4;
    session().userinfo.artLetter = '8';
    CSlotPrefDlg* d = open();
    EXPECT_TRUE(d->getCtl(9)->isSelected());
    d->getCtl(15)->setSelected(true);
    press(d, 15);
    EXPECT_FALSE(d->getCtl(9)->isEnabled());
    EXPECT_FALSE(d->getCtl(7)->isEnabled());
    // The letter '8' had control 9 selected. Once that is disabled the choice must move to one
    // that is still enabled, here control 2.
    EXPECT_TRUE(d->getCtl(2)->isSelected());
}

TEST_F(Preferences, OptionBitOneReducesTheBitsAndCancelSendsNothing)
{
    session().userinfo.soundFlags = 1 | 4;
    CSlotPrefDlg* d = open();
    EXPECT_TRUE(d->getCtl(16)->isSelected());
    EXPECT_FALSE(d->getCtl(1)->isSelected());
    // 1 | 4 is 5, and bit 1 leaves only itself. This is checked before a button is pressed:
    // opening the dialog already rewrites the session's record.
    EXPECT_EQ(session().userinfo.soundFlags, 1);
    conn.sent.clear();
    press(d, 20);
    EXPECT_EQ(CSlotPrefDlg::activeDlg(), nullptr);
    EXPECT_TRUE(conn.sent.empty());
}

// Every control of a dialog but its groups (whose children count instead).
void leafControls(Qor::mCompLayer& parent, std::vector<Qor::mCtl*>& out)
{
    // Hidden controls are skipped along with everything inside them. The caller shows each
    // collected control again at the end, so a hidden one in the list would end up visible.
    for (Qor::mLayer* l = parent.getFirstChild(); l; l = l->getNext())
        if (auto* c = dynamic_cast<Qor::mCtl*>(l); c && c->isVisible()) {
            if (c->getKind() == Qor::mCtl::ctGroup)
                leafControls(*c, out);
            else
                out.push_back(c);
        }
}

// The pixels of an area of the display as it draws now, drawn into a
// frame of the display's size.
std::vector<uint32_t> drawnArea(Qor::mDisplay& d, Qor::mBitmap& frame, Qor::mRect<short> const& area)
{
    // The frame is used for many drawings, so the area is painted black first; otherwise pixels of
    // the drawing before could show through. The area must lie inside the frame, as nothing here
    // checks it.
    frame.fill(Qor::mColorSpec(0xFF000000u), area);
    frame.pushClip(area);
    d.internalUpdate(frame, Qor::mPoint<short>(), area);
    frame.popClip();
    std::vector<uint32_t> pixels;
    auto const* base = static_cast<unsigned char const*>(frame.getData());
    for (int y = area.y; y < area.y + area.height; ++y) {
        // The stride counts bytes, so the row is found on a byte pointer and only then read as
        // 32-bit pixels. Rows may be longer than width times four.
        auto const* row = reinterpret_cast<uint32_t const*>(base + std::size_t(y) * frame.getStride());
        pixels.insert(pixels.end(), row + area.x, row + area.x + area.width);
    }
    return pixels;
}

// The box of the pixels that differ, in the area's coordinates.
Qor::mRect<short> inkBox(std::vector<uint32_t> const& ground, std::vector<uint32_t> const& drawn, short width)
{
    // The start values lie outside any real pixel, so the first difference replaces all four. If
    // right is still -1 after the loop, nothing differed and the box is empty.
    int left = width, top = INT_MAX, right = -1, bottom = -1;
    for (std::size_t i = 0; i < ground.size(); ++i)
        if (ground[i] != drawn[i]) {
            // The pixels are stored row by row: with a width of 10, index 25 is x 5, y 2. Both
            // vectors must come from the same area and have that width.
            int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    if (right < 0)
        return {};
    // Both edges are inclusive, hence the + 1: ink from x 3 to x 7 is 5 wide.
    return Qor::mRect<short>(short(left), short(top), short(right - left + 1), short(bottom - top + 1));
}

// What each control draws, found by drawing it alone over the dialog
// without its controls. A left-aligned caption or choice button that draws
// more once its control is wider had its caption cut off. Each problem as
// "cut N" or "N over M".
std::vector<std::string> captionProblems(Qor::mDisplay& display, Qor::mDialog& d)
{
    std::vector<Qor::mCtl*> controls;
    leafControls(d, controls);
    Qor::mPoint<short> at = d.getPosition();
    d.parentToDisplay(at);
    Qor::mRect<short> area(at, d.getSize());
    // Cuts the area to the display, because drawnArea reads the frame's pixels directly and a
    // dialog that reaches past the edge would be read out of bounds.
    area &= Qor::mRect<short>(display.getSize());
    Qor::mBitmap* frame =
        Qor::mBitmap::create(display.getSize(), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    auto drawn = [&] { return drawnArea(display, *frame, area); };
    // Everything is hidden before the ground is drawn, so that later any difference from it
    // belongs to the one control that is shown.
    for (Qor::mCtl* c : controls)
        c->setVisible(false);
    std::vector<uint32_t> ground = drawn();
    std::vector<std::pair<uint32_t, Qor::mRect<short>>> inks;
    std::vector<std::string> problems;
    for (Qor::mCtl* c : controls) {
        c->setVisible(true);
        Qor::mRect<short> ink = inkBox(ground, drawn(), area.width);
        Qor::mCtl::ctlType kind = c->getKind();
        bool captioned = kind == Qor::mCtl::ctStatic || kind == Qor::mCtl::ctRadio || kind == Qor::mCtl::ct2State;
        // Only left-aligned captions can be tested by widening. A centred or right-aligned one
        // moves when its control grows, and would look cut off when it is not.
        if (captioned && !(c->getAttrib() & 0x3)) {
            Qor::mSize<short> size = c->getSize();
            c->setSize(Qor::mSize<short>(short(size.width + 300), size.height));
            if (inkBox(ground, drawn(), area.width) != ink)
                problems.push_back("cut " + std::to_string(c->getId()));
            // The old size must be back before the next control is drawn, since the dialog is used
            // again by the caller.
            c->setSize(size);
        }
        c->setVisible(false);
        // A control that draws nothing has no ink and cannot overlap, so it is left out of the
        // pairs below.
        if (!ink.isEmpty())
            inks.emplace_back(c->getId(), ink);
    }
    frame->release();
    for (Qor::mCtl* c : controls)
        c->setVisible(true);
    // Starting j after i takes each pair once and never compares a control with itself. The boxes
    // around the ink are compared, not single pixels, so two shapes that interlock without
    // touching still count.
    for (std::size_t i = 0; i < inks.size(); ++i)
        for (std::size_t j = i + 1; j < inks.size(); ++j) {
            Qor::mRect<short> both = inks[i].second;
            both &= inks[j].second;
            if (!both.isEmpty())
                problems.push_back(std::to_string(inks[i].first) + " over " + std::to_string(inks[j].first));
        }
    return problems;
}

TEST_F(Preferences, CaptionsFitTheirControlsAndNoTwoOverlap)
{
    art('8');
    struct dialogCase {
        char const* name;
        // The dialogs are opened by a function, not stored in the table, so that the second is
        // made only after the first has been measured and deleted.
        std::function<Qor::mDialog*()> open;
    } const cases[] = {
        {"preferences", [this] { return open(); }},
        {"options", [this] { return options(); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Qor::mDialog* d = c.open();
        EXPECT_EQ(captionProblems(display, *d), std::vector<std::string>{});
        delete d;
    }
}

// The options' check boxes read as on or off at a glance: off, a dark rim
// (at least 40 pixels) around a light box of at least 8 x 8 pixels; on, a
// dark mark of at least 16 pixels in it; a disabled box is drawn too,
// lighter.
TEST_F(Settings, CheckBoxesReadAsOnOrOff)
{
    CSlotOptionsDlg* d = options();
    Qor::mBitmap* frame =
        Qor::mBitmap::create(display.getSize(), Qor::mColorSpec(0xFF000000u), Qor::mBitmap::pf32Bit, nullptr);
    // A brightness from 0 to 255 that weighs red 3, green 6 and blue 1 out of ten. Full red gives
    // 255 * 3 / 10 = 76 and counts as dark; white gives 255.
    auto luma = [](uint32_t p) { return (((p >> 16) & 0xFF) * 3 + ((p >> 8) & 0xFF) * 6 + (p & 0xFF)) / 10; };
    for (uint32_t id : {8u, 9u, 17u, 18u, 19u, 20u}) {
        SCOPED_TRACE(id);
        Qor::mCtl* box = d->getCtl(id);
        ASSERT_NE(box, nullptr);
        Qor::mPoint<short> at = box->getPosition();
        box->parentToDisplay(at);
        // Takes only the leftmost 20 pixels, where the box is, so that a long caption does not add
        // dark pixels to the count.
        Qor::mRect<short> area(at, Qor::mSize<short>(20, box->getSize().height));
        box->setSelected(false);
        std::vector<uint32_t> const off = drawnArea(display, *frame, area);
        box->setSelected(true);
        std::vector<uint32_t> const on = drawnArea(display, *frame, area);
        int light = 0, rim = 0, marked = 0;
        for (std::size_t i = 0; i < off.size(); ++i) {
            light += luma(off[i]) >= 200;
            rim += luma(off[i]) < 80;
            // Counts pixels that are light when off and dark when on. The rim is dark both times,
            // so it cannot pass for a mark.
            marked += luma(off[i]) >= 200 && luma(on[i]) < 80;
        }
        EXPECT_GE(light, 64) << "the box off is no light square";
        EXPECT_GE(rim, 40) << "the box has no dark rim";
        EXPECT_GE(marked, 16) << "the box on shows no dark mark";
        // The box is still selected here, so it is compared with the drawing of the box on; only
        // the enabled state differs.
        box->setEnabled(false);
        EXPECT_NE(drawnArea(display, *frame, area), on) << "disabled looks the same";
        box->setEnabled(true);
    }
    frame->release();
    delete d;
}

// Both dialogs read the same settings from their own controls; the other
// dialog's ids mean nothing to either.
TEST(PlaySettings, EachDialogReadsItsOwnControls)
{
    // Needs no dialog: readPlaySettings gets a table of ids and a function that says whether an id
    // is on, so each row just lists the ids that are on.
    struct row {
        char const* what;
        playSettingControls const* ids;
        // Control 16 occurs in both dialogs with different meanings, so the options row with the
        // other's ids still reads speed 0. In the row with 14 and 16 both on, 16 wins over 14.
        std::vector<uint32_t> on;
        // The order is option bits, high pay, spin speed, payout warning, panel collapsed. With
        // nothing on the speed is 1. The panel box works the opposite way in the two dialogs: left
        // off, it means collapsed in the options and not collapsed in the preferences.
        playSettings expected;
    } const rows[] = {
        {"options, nothing", &optionsDialogControls, {}, {0, 0, 1, 0, true}},
        {"options, all", &optionsDialogControls, {20, 17, 18, 12, 16, 8, 9}, {15, 1, 0, 1, false}},
        {"options, slow", &optionsDialogControls, {14}, {0, 0, 2, 0, true}},
        {"options, lobby sound", &optionsDialogControls, {17, 14, 16}, {8, 0, 0, 0, true}},
        {"options, the other's ids", &optionsDialogControls, {16, 1, 13, 4, 6, 3}, {0, 0, 0, 0, true}},
        {"prefs, nothing", &prefDialogControls, {}, {0, 0, 1, 0, false}},
        {"prefs, all", &prefDialogControls, {16, 1, 18, 13, 6, 3}, {7, 1, 0, 1, true}},
        {"prefs, slow", &prefDialogControls, {4}, {0, 0, 2, 0, false}},
        {"prefs, the other's ids", &prefDialogControls, {20, 17, 12, 14, 8, 9}, {0, 0, 1, 0, false}},
    };
    for (row const& r : rows) {
        auto selected = [&](uint32_t id) { return std::find(r.on.begin(), r.on.end(), id) != r.on.end(); };
        playSettings got = readPlaySettings(*r.ids, selected);
        EXPECT_EQ(got.optionBits, r.expected.optionBits) << r.what;
        EXPECT_EQ(got.highPay, r.expected.highPay) << r.what;
        EXPECT_EQ(got.spinSpeed, r.expected.spinSpeed) << r.what;
        EXPECT_EQ(got.payoutWarning, r.expected.payoutWarning) << r.what;
        EXPECT_EQ(got.navCollapsed, r.expected.navCollapsed) << r.what;
    }
}

} // namespace settings_test_unit
