// What a session's display made ends with the session: a second session
// over the same process starts with no sprite, reel, timer, mover, sound,
// archive or open dialog of the first, and the first's are freed, not
// merely forgotten.
#include "builtinCaches.h"
#include "coinShower.h"
#include "dialogCommon.h"
#include "messageDialogs.h"
#include "numSprite.h"
#include "progMeter.h"
#include "reelKit.h"
#include "sessionParts.h"
#include "tourRecords.h"

#include <deque>
#include <functional>

namespace sessionParts_test_unit {

using namespace reelkit;

// A sprite that counts its makings and deletions, to tell freed from
// forgotten.
int spritesMade = 0, spritesGone = 0;
class countedSprite : public CSlotSprite {
public:
    explicit countedSprite(tag_SLOTS_SPRITEINFO const& r) : CSlotSprite(session(), nullptr, r) { ++spritesMade; }
    ~countedSprite() override { ++spritesGone; }
};

// Dialogs that count their makings and deletions, for the dialogs open when
// the session ends: the script's button dialog, and one registered as every
// dialog of the client is, that nothing but the session's end closes.
int dialogsMade = 0, dialogsGone = 0;
class countedButtons : public ButtonDialog {
public:
    countedButtons() : ButtonDialog(900, 100, Qor::mRect<short>(0, 0, 40, 30)) { ++dialogsMade; }
    ~countedButtons() override { ++dialogsGone; }
};
class countedDialog : public Qor::mDialog2 {
public:
    countedDialog()
        : Qor::mDialog2(901, 100, Qor::mRect<short>(0, 0, 40, 30), nullptr, 15, Qor::mCtl::stdTheme),
          registration(this, true)
    {
        ++dialogsMade;
    }
    ~countedDialog() override
    {
        registration.release();
        ++dialogsGone;
    }
    bool handleCtlEvent(Qor::mLayer*, int) override { return false; }
    static countedDialog* activeDlg() { return openDialog<countedDialog>(); }

private:
    dialogRegistration<countedDialog> registration;
};

// A timer listener that counts its calls.
class ticks : public CTimerListener {
public:
    bool OnTimeUp(uint32_t) override
    {
        ++calls;
        return true;
    }
    int calls = 0;
};

class SessionParts : public ReelMachine {
public:
    using MachineTest::art;
    using ReelMachine::build;

protected:
    // Ends the running session as the lobby does and starts another over a
    // new connection.
    void nextSession()
    {
        delete g_client;
        ASSERT_EQ(currentSession(), nullptr);
        testkit::FakeConnection3& next = connections.emplace_back();
        testkit::FakeNetModule::connection = &next;
        ASSERT_TRUE(enter(false));
        next.succeed();
        machineListBuilder b;
        installMachineList(b.add(1001, "tm", "tpack", 0, "Test Machine").record());
        session().setBuiltEntry(&session().machinelist()->machines[0]);
        SetDataDir(session(), "tpack");
    }
    void TearDown() override
    {
        ReelMachine::TearDown();
        testkit::FakeNetModule::connection = nullptr;
    }
    // Loads a bare script into the session's own engine and runs a built-in
    // of it by name; gives word 63.
    static int32_t runBuiltin(char const* name, std::vector<int32_t> const& args)
    {
        slotsvm::ScriptVM& vm = g_client->script->vm;
        slotsvm::AsmResult r =
            slotsvm::assemble(".func 0 init\n  repdata 64 u32 0\n  call client.InitGlobalMemory\n  ret\n", "bare.mas");
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(vm.LoadMCB(r.image.data(), r.image.size()), 1);
        for (size_t i = 0; i < args.size(); ++i)
            vm.setReg(int(i) + 1, args[i]);
        g_client->script->client.call(vm, uint32_t(slotsvm::findClientBuiltin(name)));
        return vm.reg(slotsvm::kResultRegister);
    }
    // The display's layer of the id, or null (a deleted layer's place
    // holder, which the display keeps until it next draws, is none).
    static Qor::mLayer* displayLayer(uint32_t id)
    {
        for (Qor::mLayer* l = Qor::mApp::display->getFirstChild(); l; l = l->getNext())
            if (l->getId() == id && l->getType() != Qor::mLayer::ltPlaceHolder)
                return l;
        return nullptr;
    }
    std::deque<testkit::FakeConnection3> connections;
};

struct leftover {
    char const* name;
    // Makes the state in the first session.
    std::function<void(SessionParts&)> make;
    // Whether the running session holds any of it.
    std::function<bool()> held;
};

TEST_F(SessionParts, NothingOfTheFirstSessionsDisplayReachesTheNext)
{
    static ticks longTicks, shortTicks;
    // The layout arrives over the first session's connection: the reels
    // come first.
    leftover const cases[] = {
        {"spinning reels",
         [](SessionParts& t) {
             t.build({evenStrip(20), evenStrip(20)});
             spinReel(session(), 0, 2000, 10, 3, false);
         },
         [] { return CReel::list(session()) != nullptr || CReel::spinningCount(session()) != 0; }},
        {"a sprite", [](SessionParts&) { new countedSprite(spriteInfo(70, 0, -1, 0)); },
         [] { return CSlotSprite::Find(70) != nullptr; }},
        {"an edge sprite", [](SessionParts&) { new countedSprite(spriteInfo(71, 0, -1, lfTop)); },
         [] { return parts().spidTopmost != 0; }},
        {"the display offset",
         [](SessionParts&) {
             parts().offset = {12, -30};
             parts().lastOffsetDelta = {12, -30};
         },
         [] { return CSlotSprite::GetOffset() != mpoint<short>() || parts().lastOffsetDelta.y != 0; }},
        {"the art a reload brings", [](SessionParts&) { parts().reloadArt = '4'; },
         [] { return parts().reloadArt != 0; }},
        {"a short timer", [](SessionParts&) { setTimer(10, &shortTicks); },
         [] { return CIdleDisp::TheIdle() != nullptr; }},
        {"a long timer", [](SessionParts&) { setTimer(5000, &longTicks); },
         [] {
             CIdleDisp* d = CIdleDisp::TheIdle();
             return d && d->timerlist.begin() != d->timerlist.end();
         }},
        {"a sprite mover",
         [](SessionParts&) { new CSpriteMover(new countedSprite(spriteInfo(72, 0, -1, 0)), 400, mpoint<short>(9, 9)); },
         [] { return !parts().movers.empty(); }},
        {"an open archive",
         [](SessionParts& t) {
             t.art("tm", {{10, 10}});
             CSlotSuitcase::Load(1);
         },
         [] { return !CSlotSuitcase::archives()->empty(); }},
        {"an archive's name",
         [](SessionParts&) {
             try {
                 CSlotSuitcase::Load(300, '8', "nosuchname");
             } catch (Qor::mError const&) {
                 // The name is kept before the file is looked for.
             }
         },
         [] { return !CSlotSuitcase::archiveNames()->empty(); }},
        {"the sounds started",
         [](SessionParts&) {
             ClientSoundMgr::AddSoundId(session(), 77);
             ClientSoundMgr::SetBackgroundSoundId(session(), 77);
         },
         [] { return !parts().sndIdList.empty() || parts().backgroundSndId != 0; }},
        // The bumps' archive goes with the open archives: a pointer to it
        // kept past the session's end would play from freed memory.
        {"the ambient bumps' archive",
         [](SessionParts& t) {
             t.art("tm", {{10, 10}});
             parts().lobbyAudioSC = CSlotSuitcase::Load(1);
         },
         [] { return parts().lobbyAudioSC != nullptr; }},
        {"a coin of the shower", [](SessionParts&) { parts().coins.push_back(new CCoinSprite(7, nullptr)); },
         [] { return !parts().coins.empty(); }},
        {"the main progressive meter",
         [](SessionParts& t) {
             t.art("prog", {{10, 200}, {10, 200}, {10, 200}, {4, 6}, {4, 6}, {4, 6}, {4, 4}});
             tag_SLOTS_PROGRESSIVEBARINFO bar{};
             bar.sprite = spriteInfo(40, 6, -1, lfMeter, 100, 50);
             for (int i = 0; i < 3; ++i) {
                 bar.layout[i] = 200;
                 bar.layout[3 + i] = 20;
             }
             bar.startAmount = 10000;
             tag_SLOTS_MACHINEINFO layout{};
             layout.nBars = 1;
             layout.bars = &bar;
             buildProgressiveMeters(session(), layout);
         },
         [] { return mainMeter() != nullptr; }},
        // A dialog still open when the session ends goes with it.
        {"the script's dialog", [](SessionParts&) { new countedButtons; },
         [] { return dialogsGone != dialogsMade || ButtonDialog::activeDlg() != nullptr; }},
        // What the script's built-ins keep: a new session's script starts
        // with none of the last one's.
        // The layers, animation sprites and the fade the script made go
        // with it: freed, not merely forgotten.
        {"the script's composite layer and its cover",
         [](SessionParts&) {
             int32_t layer = runBuiltin("CreateCompLayer", {77, 0, 0, 40, 40, 5, 0});
             ASSERT_NE(runBuiltin("CreateTranslucentLayer", {layer}), 0);
         },
         [] { return !caches().layers.composites.empty() || displayLayer(77) != nullptr; }},
        {"the script's animation sprites",
         [](SessionParts&) {
             runBuiltin("AnimMakeSprites", {int32_t(slotsvm::kRegisterBytes), 2});
         },
         [] { return !caches().animSprites.empty() || displayLayer(10000) != nullptr; }},
        {"the script's fade",
         [](SessionParts&) {
             new countedSprite(spriteInfo(73, 0, -1, 0));
             runBuiltin("fadeSprite", {73, 5000});
         },
         [] { return caches().fader != nullptr; }},
        {"the jackpot line", [](SessionParts&) { caches().lineWonJackpot = 3; },
         [] { return caches().lineWonJackpot != 0; }},
        {"the animation sprites' next id", [](SessionParts&) { caches().nextAnimSpriteId = 10040; },
         [] { return caches().nextAnimSpriteId != 10000; }},
        {"the mouse position",
         [](SessionParts&) {
             caches().mousePos = {300, 200};
         },
         [] { return caches().mousePos.x != 0 || caches().mousePos.y != 0; }},
        // The figures the script's words fall back to while no script is
        // bound: a new session shows none of the last player's money, art
        // or pointer until its own arrive.
        {"the bankroll", [](SessionParts&) { session().userinfo.setBankroll(qvMoney::Money::fromWords(2500, 3)); },
         [] { return session().userinfo.bankroll() != qvMoney::Money(); }},
        {"the credit", [](SessionParts&) { session().userinfo.setCredit(40); },
         [] { return session().userinfo.credit() != 0; }},
        {"the art letter", [](SessionParts&) { *CSlotSprite::g_artrez = '4'; },
         [] { return *CSlotSprite::g_artrez != '8'; }},
        {"the sprite under the pointer", [](SessionParts&) { *session().words.g_nIdMouseOver = 70; },
         [] {
             return *session().words.g_nIdMouseOver != 0 || *session().words.g_nIdMouseDown != 0 ||
                    *session().words.g_nIdMouseUp != 0;
         }},
        {"the last credit", [](SessionParts&) { *session().words.g_nLastCredit = 12; },
         [] { return *session().words.g_nLastCredit != 0; }},
        {"where the machine stood", [](SessionParts&) { parts().placed.record(1001, 600, -20); },
         [] { return parts().placed.machine != 0 || !parts().placed.offsets.empty(); }},
        {"the tournament standings",
         [](SessionParts&) {
             static char bob[] = "bob";
             tag_SLOTS_TNMT_RECORDWPOS row{bob, 1, 0, 5, 3, false};
             tag_SLOTS_TNMT_RECORDSWPOS list{0, 1, &row};
             TourRecord::UpdateTopTen(&list);
         },
         [] { return !currentStandings()->records.empty() || !currentStandings()->byPosition[3].empty(); }},
        {"a queued spin result", [](SessionParts&) { session().queueResult(tag_SLOTS_RESULT{}); },
         [] { return !queuedResults().empty(); }},
        // The display's settings the script or the player chose.
        {"number displays showing a lone 0", [](SessionParts&) { parts().showZero = true; },
         [] { return CNumSprite::showsZero(); }},
        {"reels that stop without trembling", [](SessionParts&) { parts().trembleReel = false; },
         [] { return !CReel::trembles(session()); }},
        {"the spinning sound's volume", [](SessionParts&) { CReel::SetReelSpinSndVolume(session(), 40); },
         [] { return parts().spinSoundVolume != 255; }},
        {"the four-line pay-line tags", [](SessionParts&) { parts().wubrik4Payline = true; },
         [] { return parts().wubrik4Payline; }},
        // The line, tag and value sprites a machine's script supplies for
        // its pay lines: a next machine would show the last one's sprites,
        // found by id among its own.
        {"the script's pay-line sprites",
         [](SessionParts&) { parts().paylineSprites = PaylineSprites{3000, 3100, 3200, 7, 1, 2, 10}; },
         [] {
             PaylineSprites const& p = parts().paylineSprites;
             return p.firstLine != 0 || p.firstTag != 0 || p.firstValue != 0 || p.archive != 0;
         }},
        // What the dialogs keep between one another.
        {"the lobby floor read from the profile", [](SessionParts&) { session().setLobbyFloor(2); },
         [] { return session().lobbyFloor() != -1; }},
        {"a hover button holding the pointer", [](SessionParts&) { parts().hovering = true; },
         [] { return parts().hovering; }},
        {"a replaced dialog hook", [](SessionParts&) { hooks().reelsBusy = [] { return true; }; },
         [] { return hooks().reelsBusy(); }},
        {"the large dialogs' background", [](SessionParts&) { ensureBackground(); },
         [] { return backgroundSprite() != nullptr; }},
        {"an open dialog", [](SessionParts&) { new countedDialog; },
         [] {
             return dialogsGone != dialogsMade || countedDialog::activeDlg() != nullptr || parts().dialogCount != 0;
         }},
    };
    for (leftover const& c : cases) {
        SCOPED_TRACE(c.name);
        spritesMade = spritesGone = 0;
        dialogsMade = dialogsGone = 0;
        c.make(*this);
        ASSERT_TRUE(c.held()) << "the case made nothing to leave behind";
        nextSession();
        EXPECT_FALSE(c.held());
        EXPECT_EQ(CSlotSprite::spriteMap(), nullptr);
        EXPECT_TRUE(parts().dialogs.empty());
        // Every sprite the first session made was deleted with it.
        EXPECT_EQ(spritesGone, spritesMade);
        // The timers of the first session call nothing after its end.
        int const calls = shortTicks.calls + longTicks.calls;
        testkit::advance(6000);
        walk();
        EXPECT_EQ(shortTicks.calls + longTicks.calls, calls);
    }
}

} // namespace sessionParts_test_unit
