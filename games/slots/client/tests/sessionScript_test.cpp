// The machine script inside the session: a layout from the server stores
// and loads the machine's script, whose words become the session's figures;
// the session's script events and the three-part sound built-ins reach it.
#include "clientTestKit.h"

#include <mSequence.h>

#include "fakeSoundMgr.h"
#include "mcAssembler.h"
#include "sessionScript.h"

namespace session_script_unit {

using namespace clientkit;

// Forwards the script calls to the session's script while recording them.
class scriptSeams : public recordingSeams {
public:
    bool startRT() override
    {
        recordingSeams::startRT();
        return sessionSeams::startRT();
    }
    void scriptEvent(int event, int arg) override
    {
        recordingSeams::scriptEvent(event, arg);
        sessionSeams::scriptEvent(event, arg);
    }
};

// A press on sprite 140 writes the credit word; a changed credit copies it
// to the last-credit word; a press on 141 makes a three-part sound of
// entries 0, 1 and 2 of archive 9 and starts its loop.
constexpr char kProbe[] = R"(
.func 0 init
    repdata 72 u32 0
    call client.InitGlobalMemory
    ret
.func 1 writeCredit
    mov [g+64], #1234
    ret
.func 2 creditChanged
    mov [g+40], [g+64]
    ret
.func 3 sound
    mov r1, #9
    mov r2, #0
    mov r3, #1
    mov r4, #2
    call client.VrekSoundInit
    mov r1, r63
    call client.VrekSoundStartLoop
    ret
.event 15 140 writeCredit
.event 19 0 creditChanged
.event 15 141 sound
)";

class SessionScriptTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        setSeams(&seams);
        ASSERT_TRUE(enter());
        machineListBuilder b;
        installMachineList(b.add(5000, "probe", "wubrikol", 0, "Probe").record());
        saved = Qor::mApp::sound;
        Qor::mApp::sound = &mgr;
    }
    void TearDown() override
    {
        // The session's end frees the script's sounds and their sequences.
        ClientTest::TearDown();
        Qor::mSequence::stopAll();
        Qor::mApp::sound = saved;
        std::error_code ec;
        std::filesystem::remove(home() + "/config/Tavrel/wubrikol/probe.mcb", ec);
    }
    static std::string image(std::string const& source)
    {
        slotsvm::AsmResult r = slotsvm::assemble(source, "probe.mas");
        EXPECT_TRUE(r.ok) << r.error;
        return std::string(r.image.begin(), r.image.end());
    }
    void credit(int32_t value)
    {
        tag_SLOTS_USERINFO r = blankUserinfo(uiApply | 0x4);
        r.credit = value;
        deliver(r);
    }
    void layout(std::string script)
    {
        session().awaitOnly(wfLayout);
        tag_SLOTS_MACHINEINFO r{};
        r.MachineID = 5000;
        r.scriptLength = int32_t(script.size());
        r.scriptData = reinterpret_cast<uint8_t*>(script.data());
        deliver(r);
    }
    // The script's global word at byte offset `at`, or null.
    int32_t* word(int at)
    {
        uint8_t* base = g_client->script->vm.globals().span(slotsvm::wordAt::end);
        return base ? reinterpret_cast<int32_t*>(base + at) : nullptr;
    }
    size_t fatal() const
    {
        return seams.countOf("messageBox Fatal Error|Failed to load the scripts needed for the machine.");
    }

    scriptSeams seams;
    testkit::fakeSoundMgr mgr;
    Qor::mSoundMgr* saved = nullptr;
    searchRoot root;
};

TEST_F(SessionScriptTest, ExampleFromTheLayoutRunsItsInitialiserOverTheClientsCredit)
{
    credit(400);
    layout(testkit::readFile(SLOTS_SCRIPT_IMAGES "/hello.mcb"));
    EXPECT_EQ(fatal(), 0u);
    ASSERT_NE(word(0), nullptr);
    // InitGlobalMemory ran: [g+64] is the client's credit, both ways.
    EXPECT_EQ(session().userinfo.boundWords().credit, word(slotsvm::wordAt::credit));
    EXPECT_EQ(*word(slotsvm::wordAt::credit), 400);
    credit(250);
    EXPECT_EQ(*word(slotsvm::wordAt::credit), 250);
    EXPECT_EQ(session().machinfo()->nLines, word(slotsvm::wordAt::lines));
    EXPECT_EQ(*CSlotSprite::g_artrez, '8');
}

TEST_F(SessionScriptTest, ScriptWritesAndEventsReachTheSession)
{
    credit(400);
    layout(image(kProbe));
    ASSERT_EQ(fatal(), 0u);
    g_client->script->onEvent(15, 140);
    EXPECT_EQ(session().userinfo.credit(), 1234);
    conn.sent.clear();
    g_client->script->host.sendUserInfo(uiApply | 0x4);
    EXPECT_EQ(lastUserinfo().flags, uiApply | 0x4);
    EXPECT_EQ(lastUserinfo().credit, 1234);

    // The server's credit change raises event 19 in the script.
    seams.log.clear();
    credit(70);
    EXPECT_EQ(seams.countOf("event 19 0"), 1u);
    EXPECT_EQ(*session().words.g_nLastCredit, 70);

    // A new machine: the old one's words go, the figures stay with the client.
    layout("not a script");
    EXPECT_EQ(fatal(), 1u);
    EXPECT_EQ(session().userinfo.boundWords().credit, &session().words.tempcredit);
    EXPECT_EQ(session().words.tempcredit, 70);
    EXPECT_EQ(CSlotSprite::g_artrez, &temp_artrez);
}

// A machine starts as soon as its script is loaded: the script hears the
// pointer over the new machine without it moving (the shell starts on
// that, and takes the dialogs' background away).
TEST_F(SessionScriptTest, TheLoadedMachineHearsThePointerWithoutAMove)
{
    credit(400);
    layout(image(R"(
.func 0 init
    repdata 72 u32 0
    call client.InitGlobalMemory
    ret
.func 1 started
    mov [g+64], #77
    ret
.event 1 168 started
)"));
    ASSERT_EQ(fatal(), 0u);
    EXPECT_EQ(session().userinfo.credit(), 77);
}

TEST_F(SessionScriptTest, SoundBuiltInsReachTheSoundLayer)
{
    writeArchive(root / "wubrikol/stdsnda.sui", {{Qor::tocEntry::sound, waveBytes(40)},
                                                 {Qor::tocEntry::sound, waveBytes(30)},
                                                 {Qor::tocEntry::sound, waveBytes(20)}});
    layout(image(kProbe));
    ASSERT_EQ(fatal(), 0u);
    g_client->script->onEvent(15, 141);
    EXPECT_EQ(g_client->script->client.handles.live(), 1u);
    testkit::advance(150);
    EXPECT_GE(mgr.started.size(), 2u); // the head, then the body
}

TEST_F(SessionScriptTest, NavigationEventsOfTheFrameworkReachTheServer)
{
    struct navCase {
        std::intptr_t value;
        uint32_t flags;     // of the 8032 sent
        uint32_t waitflags; // added
    };
    navCase const cases[] = {
        {0, (slotsUserInfoFlag::setForm | slotsUserInfoFlag::navCollapsed), 0}, // settings to the server
        {3, uiAskChoice, wfPlayerChose | wfCasinoFloor},                        // choose a machine
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        conn.sent.clear();
        session().awaitOnly(0);
        Qor::mEvent::internalDispatch(Qor::mAppEvent(2048, reinterpret_cast<void*>(c.value)));
        ASSERT_FALSE(conn.sent.empty());
        EXPECT_EQ(lastUserinfo().flags, c.flags);
        EXPECT_EQ(session().awaited(), c.waitflags);
    }
}

TEST_F(SessionScriptTest, AMachineWithoutItsScriptFileDoesNotStart)
{
    layout("");
    EXPECT_EQ(seams.countOf("startRT"), 1u);
    EXPECT_EQ(fatal(), 1u);
    EXPECT_EQ(session().userinfo.boundWords().credit, &session().words.tempcredit);
}

// Two sessions in one process, each with its machine script: the words a
// script binds (the pointer's three sprites, the layout's three counts, the
// last credit) are its own session's, whichever script bound last, and a
// script that ends leaves the other session's words in the other script.
class TwoSessions : public ClientTest {
protected:
    // A script whose initialiser binds the globals and marks each word with
    // base + its offset.
    static std::vector<uint8_t> marked(int base)
    {
        std::string source = ".func 0 init\n    repdata 72 u32 0\n    call client.InitGlobalMemory\n";
        for (int off : kOffsets)
            source += "    mov [g+" + std::to_string(off) + "], #" + std::to_string(base + off) + "\n";
        source += "    ret\n";
        slotsvm::AsmResult r = slotsvm::assemble(source, "marks.mas");
        EXPECT_TRUE(r.ok) << r.error;
        return r.image;
    }
    static constexpr int kOffsets[] = {0, 4, 8, 16, 20, 24, 40};
    struct word {
        char const* name;
        int offset;
        int32_t* scriptWords::*at;
    };
    static constexpr word kWords[] = {
        {"g_nIdMouseDown", 0, &scriptWords::g_nIdMouseDown},
        {"g_nIdMouseOver", 4, &scriptWords::g_nIdMouseOver},
        {"g_nIdMouseUp", 8, &scriptWords::g_nIdMouseUp},
        {"g_nMaxCoins", 16, &scriptWords::g_nMaxCoins},
        {"g_nLines", 20, &scriptWords::g_nLines},
        {"g_nReels", 24, &scriptWords::g_nReels},
        {"g_nLastCredit", 40, &scriptWords::g_nLastCredit},
    };
    static void expectMarks(SlotsSession& s, int base, char const* who)
    {
        for (word const& w : kWords) {
            int32_t* p = s.words.*w.at;
            ASSERT_NE(p, nullptr) << who << " " << w.name;
            EXPECT_EQ(*p, base + w.offset) << who << " " << w.name;
        }
    }
};

TEST_F(TwoSessions, EachScriptsWordsReachItsOwnSession)
{
    SlotsSession first;
    SlotsSession second;
    SessionScript one(first, nullptr);
    auto image = marked(1000);
    ASSERT_EQ(one.vm.LoadMCB(image.data(), image.size()), 1);
    {
        SessionScript two(second, nullptr);
        image = marked(2000);
        ASSERT_EQ(two.vm.LoadMCB(image.data(), image.size()), 1);
        expectMarks(first, 1000, "first");
        expectMarks(second, 2000, "second");
        // The server's credit for the second session goes to its script only.
        *second.words.g_nLastCredit = 77;
        EXPECT_EQ(*first.words.g_nLastCredit, 1040);
    }
    // The second script ended: its session's words fall back to their
    // holding variables, the first session's stay in the first script.
    expectMarks(first, 1000, "first after the second's end");
    EXPECT_EQ(second.words.g_nLastCredit, &second.words.tempg_nLastCredit);
    EXPECT_EQ(second.words.g_nLines, nullptr);
}

} // namespace session_script_unit
