// The script's built-ins take their session from the script they run in:
// what they change lands in that session's parts and caches, never in
// another session's, whichever runs; and a script that runs for no session
// runs every built-in without failing.
#include <mDisplay.h>
#include <mLayer.h>

#include <functional>

#include "animBuiltins.h"
#include "builtinCaches.h"
#include "builtinGroups.h"
#include "builtinNames.h"
#include "fader.h"
#include "machineKit.h"
#include "presentationBuiltins.h"
#include "recordingHost.h"
#include "reelBuiltins.h"
#include "scriptSession.h"
#include "soundBuiltins.h"
#include "spriteBuiltins.h"

namespace scriptsession_unit {

using namespace machinekit;

// A script with every group of the session's built-ins over the engine's
// rows, on a recording host; it runs for the session it is given, or none.
class groupsClient : public slotsvm::ClientScript {
public:
    using ClientScript::ClientScript;
    ~groupsClient() override { freeDiskSounds(*this); }
    // Whether a group has row n, which then ran.
    bool runGroup(uint32_t n)
    {
        return callSpriteBuiltin(*this, n) || callReelBuiltin(*this, n) || callResultBuiltin(*this, n) ||
               callNumberBuiltin(*this, n) || callPaylineBuiltin(*this, n) || callScreenSessionBuiltin(*this, n) ||
               callSoundBuiltin(*this, n) || callAnimBuiltin(*this, n) || callFaderBuiltin(*this, n);
    }
};

struct groupsScript {
    scriptkit::Machine m;
    scriptkit::RecordingHost host;
    groupsClient client{m.vm, host};

    explicit groupsScript(SlotsSession* session)
    {
        runInSession(client, session);
        EXPECT_EQ(m.load(".func 0 init\n  repdata 256 u32 0\n  call client.InitGlobalMemory\n  ret\n"), 1);
    }
    // Runs a built-in of the groups by name with argument words.
    void run(char const* name, std::vector<int32_t> const& args = {})
    {
        for (size_t i = 0; i < args.size(); ++i)
            m.vm.setReg(int(i) + 1, args[i]);
        int n = slotsvm::findClientBuiltin(name);
        ASSERT_GE(n, 0) << name;
        EXPECT_TRUE(client.runGroup(uint32_t(n))) << name;
    }
};

// A display layer of the id, or null (a deleted layer's place holder, which
// the display keeps until it next draws, is none).
Qor::mLayer* displayLayer(uint32_t id)
{
    Qor::mDisplay* d = Qor::mApp::display;
    for (Qor::mLayer* l = d ? d->getFirstChild() : nullptr; l; l = l->getNext())
        if (l->getId() == id && l->getType() != Qor::mLayer::ltPlaceHolder)
            return l;
    return nullptr;
}

class ScriptSession : public MachineTest {};
// No session at all: the test enters none.
class NoSession : public ClientTest {};

// A second session, not the running one, and a script that plays in it: every
// change a built-in makes is that session's.
TEST_F(ScriptSession, BuiltinsChangeTheSessionTheirScriptRunsFor)
{
    struct change {
        char const* builtin;
        std::vector<int32_t> args;
        // What the session holds of the change.
        std::function<bool(SlotsSession&)> made;
    };
    change const changes[] = {
        {"NumSpriteShowZero", {1}, [](SlotsSession& s) { return s.parts.showZero; }},
        {"TrembleReels", {0}, [](SlotsSession& s) { return !s.parts.trembleReel; }},
        {"SetReelSpinSoundnVolume", {3, 4, 40}, [](SlotsSession& s) { return s.parts.spinSoundVolume == 40; }},
        {"SetReelStopSound", {5, 6}, [](SlotsSession& s) { return s.machinfo() && s.machinfo()->stopSoundEntry == 6; }},
        {"Wubrik4RecreatePaylines", {}, [](SlotsSession& s) { return s.parts.wubrik4Payline; }},
        {"SetJackpotLine", {2}, [](SlotsSession& s) { return s.parts.caches->lineWonJackpot == 3; }},
        {"MagnifyArtwork", {0, 33, 34}, [](SlotsSession& s) { return s.parts.caches->idMagnify == 33; }},
        {"ShowPrefDlg", {}, [](SlotsSession& s) { return s.awaits(wfOptions); }},
        {"CreateCompLayer",
         {77, 0, 0, 10, 10, 5, 0},
         [](SlotsSession& s) { return s.parts.caches->layers.composites.count(77) == 1; }},
    };
    for (change const& c : changes) {
        SCOPED_TRACE(c.builtin);
        SlotsSession other;
        int32_t lines = 9;
        other.setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
        other.machinfo()->nLines = &lines;
        groupsScript script(&other);
        ASSERT_FALSE(c.made(other));
        ASSERT_FALSE(c.made(session()));
        script.run(c.builtin, c.args);
        EXPECT_TRUE(c.made(other));
        EXPECT_FALSE(c.made(session()));
    }
    // The composite layer went with the session it was made for, though
    // that session was not the running one when it ended.
    EXPECT_EQ(displayLayer(77), nullptr);
}

// The script of a session that plays in none (a tool's, a test's): every
// row of the groups runs, with zero arguments and with small ones, and
// keeps nothing.
TEST_F(NoSession, EveryBuiltinRunsForAScriptWithoutASession)
{
    ASSERT_EQ(currentSession(), nullptr);
    for (int32_t arg : {0, 1, 3}) {
        groupsScript script(nullptr);
        int ran = 0;
        for (uint32_t n = 0; n < uint32_t(slotsvm::kClientCount); ++n) {
            SCOPED_TRACE(slotsvm::kClientBuiltins[n].name);
            for (int i = 1; i < slotsvm::kResultRegister; ++i)
                script.m.vm.setReg(i, arg);
            script.m.vm.setReg(slotsvm::kResultRegister, arg);
            EXPECT_NO_THROW(ran += script.client.runGroup(n) ? 1 : 0);
        }
        EXPECT_GT(ran, 150);
        EXPECT_EQ(currentSession(), nullptr);
    }
}

} // namespace scriptsession_unit
