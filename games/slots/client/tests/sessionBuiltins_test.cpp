// The display, input, session, credit and dialog built-ins as a script
// calls them: the display offset and its stored preference, translation
// between art sizes, the requests and money sent to the server, the pop-up
// menu and dialogs, and the help window of the lobby.
#include "builtinKit.h"

#include <mPopup.h>
#include <mStream.h>
#include <mTimer.h>

#include <cstdio>

#include "builtinGroups.h"
#include "dialogSource.h"
#include "messageDialogs.h"
#include "numSprite.h"
#include "spriteBuiltins.h"

namespace sessionbuiltins_unit {

using namespace builtinkit;

std::string hex(std::string const& bytes)
{
    std::string out;
    char b[4];
    for (unsigned char ch : bytes) {
        std::snprintf(b, sizeof b, "%s%02X", out.empty() ? "" : " ", ch);
        out += b;
    }
    return out;
}

struct helpCall {
    bool show;
    std::string archive;
    int page;
};
std::vector<helpCall> helpCalls;
void recordHelp(bool show, char const* archive, int page)
{
    helpCalls.push_back({show, archive ? archive : "", page});
}

class SessionBuiltins : public BuiltinMachine {
protected:
    void SetUp() override
    {
        BuiltinMachine::SetUp();
        helpCalls.clear();
        services.doHelpDialogNL = recordHelp;
        session().awaitOnly(0);
    }
    // A machine layout whose art at '6' on an 800 x 600 display is shifted by `mismatch`.
    void layout(int16_t mismatch)
    {
        session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
        session().machinfo()->MachineID = 1001;
        session().machinfo()->mismatchOffsetY[2] = mismatch;
    }
    // The pop-up menu art (archive 59): a picture, then the menu of the shell.
    void menuArt()
    {
        std::vector<unsigned char> menu = suidialog::compileMenu(
            "version 11\nmenu id=59 theme=0 text=\"Slots\"\nitem 1 \"Choose Machine...\"\n"
            "item 2 \"Return to Lobby|^ + X\"\nitem 3 \"Options...\"\nitem 4 \"Help\"\n"
            "item 5 \"About Tavrel Slots...\"\nitem 6 \"Quit|^ + Q\"\n",
            "menu");
        std::string path = environment->app.appSupportPath("tpack/slotsmenu8.sui");
        Qor::mBitmap* b = picture(4, 4);
        {
            Qor::mSuitCasePacker p(path.c_str());
            p.add(b);
            p.add(menu.data(), menu.size(), Qor::tocEntry::menu);
            p.finish();
        }
        b->release();
    }
    tag_SLOTS_USERINFO sentInfo() { return lastUserinfo(); }
    size_t sent(unsigned long id) const { return conn.count(id); }
};

TEST_F(SessionBuiltins, OffsetChangesMoveTheStoredPreferenceOnce)
{
    layout(12);
    letter('6');
    session().builtEntry()->flags = mlOwnOffset; // the machine follows the global preference
    auto* s = new CSlotSprite(session(), nullptr, spriteInfo(340, 0, -1, lfReloadable, 0, 0));
    EXPECT_EQ(run("OffsetDisplay", {1, 0, 0}), 12); // the art's mismatch alone
    EXPECT_EQ(session().userinfo.displayOffset, 0);
    short top = s->getPosition().y;
    // Relative: the offset and the global preference move by y.
    EXPECT_EQ(run("OffsetDisplay", {0, 0, 30}), 42);
    EXPECT_EQ(CSlotSprite::GetOffset().y, 42);
    EXPECT_EQ(s->getPosition().y, top + 30);
    EXPECT_EQ(run("GetDisplayOffsetY"), 30);
    EXPECT_EQ(sentInfo().flags, uiDisplayOffset);
    EXPECT_EQ(sentInfo().displayOffset, 30);
    EXPECT_EQ(run("GetMismatchOffsetY"), 12);
    EXPECT_EQ(run("GetLastOffsetDeltaY"), 30);
    EXPECT_EQ(run("GetDisplayOffsetX"), CSlotSprite::GetOffset().x);

    // Absolute: the preference becomes y and the offset is it plus the
    // mismatch, y counted once.
    EXPECT_EQ(run("OffsetDisplay", {1, 0, 40}), 52);
    EXPECT_EQ(CSlotSprite::GetOffset().y, 52);
    EXPECT_EQ(run("GetDisplayOffsetY"), 40);
    EXPECT_EQ(session().userinfo.displayOffset, 40);
    EXPECT_EQ(run("GetLastOffsetDeltaY"), 10);

    // A machine with its own offset keeps it in its own preference.
    session().builtEntry()->flags = 0;
    session().userinfo.machineDisplayOffset = 40;
    run("OffsetDisplay", {0, 0, -4});
    EXPECT_EQ(session().userinfo.machineDisplayOffset, 36);
    EXPECT_EQ(session().userinfo.displayOffset, 40);
    EXPECT_EQ(run("GetDisplayOffsetY"), 36);
    EXPECT_EQ(sentInfo().flags, uiMachineOffset);
}

TEST_F(SessionBuiltins, PositionsTranslateBetweenArtSizes)
{
    letter('6'); // 640 x 480 art centred on 800 x 600
    EXPECT_EQ(run("TranslateY", {10}), 70);
    put(kFree, {5, -10});
    run("TranslatePos", {address(kFree), address(kFree + 4)});
    EXPECT_EQ(word(kFree), 85);
    EXPECT_EQ(word(kFree + 4), 50);
    run("UnTranslatePos", {address(kFree), address(kFree + 4)});
    EXPECT_EQ(word(kFree), 5);
    EXPECT_EQ(word(kFree + 4), -10);
    run("TranslatePos", {address(kFree), address(1 << 20)}); // one bad address: nothing written
    EXPECT_EQ(word(kFree), 5);

    EXPECT_EQ(run("GetDisplayWidth"), 800);
    EXPECT_EQ(run("GetDisplayHeight"), 600);
    EXPECT_EQ(run("GetDisplayRez"), 56);
    run("EnableUpdate", {2});
    EXPECT_TRUE(Qor::mApp::display->areUpdatesHeld());
    run("EnableUpdate", {1});
    EXPECT_FALSE(Qor::mApp::display->areUpdatesHeld());
    EXPECT_EQ(uint32_t(run("GetCurrentTime")), Qor::mTimer::getCurTime());

    g_client->script->input.mouseX = 300;
    g_client->script->input.mouseY = 90;
    parts().offset = {0, 20};
    EXPECT_EQ(run("GetMousePos"), 300 << 16 | 90);
    EXPECT_EQ(run("getMousePos"), 220 << 16 | 10); // offset off, then to '6' art
    g_client->script->input.mouseY = -2;
    EXPECT_EQ(uint32_t(run("GetMousePos")), uint32_t(300 << 16 | 0xFFFE));
}

TEST_F(SessionBuiltins, ScriptCanTakeAKeyItHasNoHandlerFor)
{
    slotsvm::AsmResult r = slotsvm::assemble(
        ".func 0 init\n  ret\n.func 1 take\n  call client.SetScriptEventHandled\n"
        "  ret\n.event 27 0 take\n",
        "take.mas");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(vm().LoadMCB(r.image.data(), r.image.size()), 1);
    EXPECT_TRUE(g_client->script->input.onKbdEvent(true, 62, 0));
    r = slotsvm::assemble(".func 0 init\n  ret\n.func 1 idle\n  ret\n.event 27 0 idle\n", "none.mas");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(vm().LoadMCB(r.image.data(), r.image.size()), 1);
    EXPECT_FALSE(g_client->script->input.onKbdEvent(true, 62, 0));
}

// One count of discards for the session, as the server's ten a minute:
// choosings sent count, and past the count a steer or the script's
// switch is not made, so the queue the server will not remake stays.
TEST_F(SessionBuiltins, DiscardsPastTheServersCountAreNotMade)
{
    tag_SLOTS_REQMCHARTWORK ask{};
    ask.machineId = 7003;
    for (int i = 0; i < 4; ++i)
        clientSend(ask);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(run("DiscardAllowed"), 1) << i;
    EXPECT_EQ(run("DiscardAllowed"), 0);
    g_client->state.flushResults();
    for (int i = 0; i < 2; ++i)
        g_client->state.queueResult(tag_SLOTS_RESULT{});
    size_t const before = sent(8031);
    run("OffsetCheat", {5});
    EXPECT_EQ(queuedResults().size(), 2u);
    EXPECT_EQ(sent(8031), before);
    run("OffsetCheat", {0}); // showing the steering discards nothing
    EXPECT_EQ(sent(8031), before + 1);
    // Each discard leaves the count 65 s after it was counted.
    uint32_t const now = Qor::mTimer::getCurTime();
    EXPECT_EQ(sessionDiscards().count(now + 64000), 10u);
    EXPECT_EQ(sessionDiscards().count(now + 70000), 0u);
}

TEST_F(SessionBuiltins, RequestsReachTheServer)
{
    g_client->state.queueResult(tag_SLOTS_RESULT{});
    run("OffsetCheat", {0}); // no steering asked: the queue stays
    EXPECT_EQ(queuedResults().size(), 1u);
    // A server that offers no steering would not remake the queue.
    ASSERT_FALSE(g_client->state.highPayOffered());
    run("OffsetCheat", {5});
    EXPECT_EQ(queuedResults().size(), 1u);
    EXPECT_EQ(sent(8031), 1u);
    g_client->state.setHighPayOffered(true);
    run("OffsetCheat", {5});
    EXPECT_TRUE(queuedResults().empty());
    ASSERT_EQ(sent(8031), 2u);
    EXPECT_EQ(hex(conn.bytesOf(8031, 1)), "77 4B 7A 52 00 00 1F 5F 00 02 00 00 00 8C 00 00 00 05");

    // A script message holds at most 256 words: a longer one is not sent.
    for (int32_t count : {256, 257}) {
        std::vector<int32_t> words(size_t(count), 7);
        put(1024, words);
        run("SendMsgToServer", {count, address(1024)});
    }
    ASSERT_EQ(sent(8031), 3u);
    EXPECT_EQ(conn.bytesOf(8031, 2).size(), 10u + 4 * 256);

    run("ShowPrefDlg");
    EXPECT_TRUE(session().awaits(wfOptions));
    EXPECT_EQ(sentInfo().flags, uiAskChoice);

    run("ChooseMachineLobby");
    EXPECT_TRUE(session().awaits(wfCasinoFloor));
    EXPECT_EQ(run("IsTournamentMachine"), 0);
    session().builtEntry()->flags = mlTournament;
    EXPECT_EQ(run("IsTournamentMachine"), 1);
    EXPECT_EQ(run("IsDebug"), 0);
}

TEST_F(SessionBuiltins, HelpOpensTheClientsHelpArchiveOnly)
{
    auto found = [] {
        try {
            Qor::mInputFile probe("helpa.sui", true);
            return true;
        } catch (Qor::mError const&) {
            return false;
        }
    };
    std::string help = environment->app.appSupportPath("helpa.sui");
    if (!found()) {                // the built pages are not on the search list here
        run("LaunchHelpDlg", {2}); // no help file: nothing opens
        EXPECT_TRUE(helpCalls.empty());
        writePictures(help, {{1, 1}});
    }
    run("LaunchHelpDlg", {2});
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_TRUE(helpCalls[0].show);
    EXPECT_EQ(helpCalls[0].archive, "helpa.sui");
    EXPECT_EQ(helpCalls[0].page, 2);
    seams().openHelp(0); // the input handler's way in
    EXPECT_EQ(helpCalls.back().page, 0);
    // A lobby without a help window: nothing opens. (The script reads the
    // services its session came with, which the lobby does not take back.)
    services.doHelpDialogNL = nullptr;
    run("LaunchHelpDlg", {1});
    services.doHelpDialogNL = recordHelp;
    EXPECT_EQ(helpCalls.size(), 2u);
    std::filesystem::remove(help);
}

// HELP on a machine (page 0 with a machine shown) opens the machine's page
// of the pay tables, the page their last entry names for it; a machine the
// entry does not name, a name that is no page, or no machine at all opens
// the help's contents.
TEST_F(SessionBuiltins, HelpOnAMachineOpensItsPayPage)
{
    std::string const pays = environment->app.appSupportPath("paytablesa.sui");
    std::string const help = environment->app.appSupportPath("helpa.sui");
    bool const ownHelp = !std::filesystem::exists(help);
    if (ownHelp)
        writePictures(help, {{1, 1}});
    {
        std::string const page = "<html><body><h2>A machine</h2></body></html>";
        std::string const index = "1001 2\n1002 3\n1003 9\nnonsense\n";
        Qor::mSuitCasePacker p(pays.c_str());
        for (int i = 0; i < 3; ++i)
            p.add(page.data(), page.size(), Qor::tocEntry::html);
        Qor::mBitmap* b = machinekit::picture(1, 1);
        p.add(b);
        b->release();
        p.add(index.data(), index.size(), Qor::tocEntry::rawData);
        p.finish();
    }
    struct helpCase {
        int32_t machine; // 0: no machine shown
        int page;
        char const* archive;
        int opened;
    };
    helpCase const cases[] = {
        // 1002's entry 3 is the picture, no page; 1003's is past the archive.
        {1001, 0, "paytablesa.sui", 2}, {1002, 0, "helpa.sui", 0}, {1003, 0, "helpa.sui", 0},
        {1004, 0, "helpa.sui", 0},      {1001, 3, "helpa.sui", 3}, {0, 0, "helpa.sui", 0},
    };
    for (helpCase const& c : cases) {
        SCOPED_TRACE(c.machine);
        helpCalls.clear();
        session().setMachineLayout(nullptr);
        if (c.machine) {
            layout(0);
            session().machinfo()->MachineID = c.machine;
        }
        run("LaunchHelpDlg", {c.page});
        ASSERT_EQ(helpCalls.size(), 1u);
        EXPECT_EQ(helpCalls[0].archive, c.archive);
        EXPECT_EQ(helpCalls[0].page, c.opened);
    }
    std::filesystem::remove(pays);
    if (ownHelp)
        std::filesystem::remove(help);
}

TEST_F(SessionBuiltins, CreditOverTheMostIsReset)
{
    BindUserinfoToHolding();
    struct creditCase {
        int32_t credit, after;
        char const* message;
    };
    creditCase const cases[] = {
        {99999, 99999, nullptr},
        {100000, 400, "messageBox Maximum Credits|The coins in the machine have been reset to 400 credits."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.credit);
        seamsLog.log.clear();
        session().userinfo.setCredit(c.credit);
        session().userinfo.setDenomination(25);
        size_t before = sent(8032);
        run("CheckCredit");
        EXPECT_EQ(session().userinfo.credit(), c.after);
        EXPECT_EQ(sent(8032), before + (c.message ? 1 : 0));
        EXPECT_EQ(seamsLog.countOf(c.message ? c.message : ""), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(sentInfo().flags, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::credit));
            EXPECT_EQ(sentInfo().credit, 400);
        }
    }
    run("AdjustBet");
    EXPECT_EQ(seamsLog.countOf("messageBox Bet incorrect|Please adjust your bet."), 1u);
    run("AlertAttendant", {1, 0, 1, 123456});
    EXPECT_EQ(seamsLog.countOf("messageBox Bankroll updated|Winner paid $1,234.56."), 1u);
    run("AlertAttendant", {1, 1, 1, 5}); // another kind: no message
    EXPECT_EQ(seamsLog.countOf("messageBox Bankroll updated|Winner paid $0.05."), 0u);
}

TEST_F(SessionBuiltins, DenominationCyclesToTheNextThatGivesCredit)
{
    BindUserinfoToHolding();
    tag_SLOTS_NUMSPRITEINFO number{};
    number.sprite = spriteInfo(351, 0, -1, lfNumber, 0, 0);
    art("tm", {{10, 10},
               {20, 20},
               {30, 30},
               {40, 40},
               {50, 50},
               {60, 60},
               {70, 70},
               {80, 80},
               {90, 90},
               {100, 10},
               {11, 11},
               {12, 12},
               {13, 13}});
    auto* denomSprite = new CSlotSprite(session(), nullptr, spriteInfo(350, 1, 0, lfReloadable, 0, 0));
    struct denomCase {
        int32_t denomination, credit;
        std::vector<int32_t> pairs;
        int32_t newDenomination, newCredit;
        short entry;
    };
    denomCase const cases[] = {
        {5, 100, {1, 10, 5, 11, 25, 12}, 25, 20, 12},
        {25, 1, {1, 10, 25, 12}, 1, 25, 10},                        // wraps to pair 0
        {5, 100, {1, 10, 5, 11, 0, 12, 25, -1, 2, 11}, 2, 250, 11}, // value 0 and entry -1 skipped
        {5, 0, {5, 11, 10, 12, 20, 10}, 5, 0, 0},                   // none gives a credit: unchanged
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.denomination);
        session().userinfo.setDenomination(c.denomination);
        session().userinfo.setCredit(c.credit);
        denomSprite->SetBitmap(1, 0, nullptr, false);
        std::vector<int32_t> words{1, 350, 351};
        words.insert(words.end(), c.pairs.begin(), c.pairs.end());
        size_t before = sent(8032);
        runArray("ChangeDenom", words);
        EXPECT_EQ(session().userinfo.denomination(), c.newDenomination);
        EXPECT_EQ(session().userinfo.credit(), c.newCredit);
        EXPECT_EQ(denomSprite->m_entry, c.entry);
        bool changed = c.entry != 0;
        EXPECT_EQ(sent(8032), before + (changed ? 1 : 0));
        if (changed) {
            EXPECT_EQ(sentInfo().flags,
                      (slotsUserInfoFlag::setForm | slotsUserInfoFlag::denomination | slotsUserInfoFlag::credit));
            EXPECT_EQ(sentInfo().denomination, c.newDenomination);
        }
    }
    session().builtEntry()->flags = mlTournament;
    denomSprite->setVisible(true);
    runArray("ChangeDenom", {1, 350, 351, 1, 10});
    EXPECT_FALSE(denomSprite->isVisible());
}

TEST_F(SessionBuiltins, OneMenuAtATimeKeptOnTheDisplay)
{
    menuArt();
    run("PopupMenu", {0, 0, -5, 100});
    ASSERT_NE(caches().menu, nullptr);
    EXPECT_EQ(caches().menu->getPosition().x, 0); // placed from its left edge at x 0
    EXPECT_STREQ(caches().menu->getItemText(2), "Return to Lobby|^ + X");
    Qor::mPopup* first = caches().menu;
    services.onlinePlay = true;
    run("PopupMenu", {1, 0, 10, 700});
    ASSERT_NE(caches().menu, nullptr);
    EXPECT_STREQ(caches().menu->getItemText(2), "Return to Lobby|^ + X  ");
    int menus = 0;
    for (Qor::mLayer* l = Qor::mApp::display->getFirstChild(); l; l = l->getNext())
        menus += l == first || l == caches().menu;
    EXPECT_EQ(menus, caches().menu->getParent() == Qor::mApp::display ? 1 : 0);
    EXPECT_EQ(seams().popupMenuId(), caches().menu->getId());
    seams().deletePopupMenu();
    EXPECT_EQ(caches().menu, nullptr);
    EXPECT_EQ(seams().popupMenuId(), 0u);
}

TEST_F(SessionBuiltins, ButtonDialogReplacesTheOneOpen)
{
    int32_t first = run("CreateDialog", {200, 100, 50});
    ButtonDialog* d = ButtonDialog::activeDlg();
    ASSERT_NE(d, nullptr);
    run("AddDialogButton", {first, 7, text("Go"), 10, 10, 60, 20});
    EXPECT_NE(d->getCtl(7), nullptr);
    seamsLog.log.clear();
    int32_t second = run("CreateDialog", {100, 100, 50});
    EXPECT_NE(ButtonDialog::activeDlg(), nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(seamsLog.countOf("event 21 7"), 0u);                  // the first went without a click
    run("AddDialogButton", {first, 8, text("Gone"), 0, 0, 10, 10}); // its handle finds nothing
    EXPECT_EQ(ButtonDialog::activeDlg()->getCtl(8), nullptr);
}

TEST_F(SessionBuiltins, MagnifierFollowsTheArtAtHand)
{
    art("tm", {{10, 10}}, '6');
    art("tm", {{10, 10}}, '8');
    auto* up = new CSlotSprite(session(), nullptr, spriteInfo(360, 0, -1, lfButton, 0, 0));
    auto* down = new CSlotSprite(session(), nullptr, spriteInfo(361, 0, -1, lfButton, 0, 0));
    letter('6');
    session().userinfo.artLetter = '6';
    run("MagnifyArtwork", {0, 360, 361});
    EXPECT_TRUE(up->m_status & ssEnabled);
    EXPECT_FALSE(down->m_status & ssEnabled);

    struct magnifyCase {
        char now;
        int32_t mode;
        char asked;
    };
    magnifyCase const cases[] = {{'6', 1, '8'}, {'8', -1, '6'}, {'1', -1, '8'}};
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(1, c.now) + " " + std::to_string(c.mode));
        letter(c.now);
        session().userinfo.artLetter = c.now;
        size_t before = sent(8032);
        run("MagnifyArtwork", {c.mode, 360, 361});
        ASSERT_EQ(sent(8032), before + 1);
        EXPECT_EQ(sentInfo().flags, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::artLetter));
        EXPECT_EQ(sentInfo().artLetter, c.asked);
    }
    // At '1' magnifying asks for letter 0: the client chooses.
    letter('1');
    session().userinfo.artLetter = '1';
    run("MagnifyArtwork", {1, 360, 361});
    EXPECT_EQ(sentInfo().flags, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::artLetter));
    EXPECT_EQ(sentInfo().artLetter, 0);
}

TEST_F(SessionBuiltins, EscapeMenuItemActsByItsPlace)
{
    menuArt();
    slotsvm::AsmResult r = slotsvm::assemble(
        ".func 0 init\n  ret\n"
        ".func 1 menu\n  mov r1, #0\n  mov r2, #0\n  mov r3, #10\n  mov r4, #10\n  call client.PopupMenu\n  ret\n"
        ".func 2 quit\n  call client.ExitApp\n  ret\n"
        ".event 11 27 menu\n.event 3 458757 quit\n",
        "menu.mas");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(vm().LoadMCB(r.image.data(), r.image.size()), 1);
    slotsvm::ScriptInput& input = g_client->script->input;
    EXPECT_TRUE(input.onKbdEvent(true, 9, 0)); // Escape
    ASSERT_NE(caches().menu, nullptr);
    input.onCtlEvent(caches().menu->getId(), 3); // dismissed: nothing chosen
    EXPECT_EQ(caches().menu, nullptr);
    EXPECT_EQ(goAways, 0);

    input.onKbdEvent(true, 9, 0);
    ASSERT_NE(caches().menu, nullptr);
    caches().menu->selectItemAtPos(5, Qor::mList::smSelect, false, false); // "Quit"
    EXPECT_TRUE(input.onCtlEvent(caches().menu->getId(), 2));
    EXPECT_EQ(caches().menu, nullptr);
    EXPECT_EQ(goAways, 1);
}

} // namespace sessionbuiltins_unit
