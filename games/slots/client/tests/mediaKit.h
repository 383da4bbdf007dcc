// What the media built-in tests share: the machine fixture with a sound
// manager that also records retuning, and a script whose calls reach the
// sound, animation, video and fader built-ins (the others fall to the
// engine's table), with its globals for arguments and file names.
#pragma once

#include <mApp.h>

#include <cstring>
#include <string>
#include <vector>

#include "animBuiltins.h"
#include "builtinCaches.h"
#include "fader.h"
#include "fakeSoundMgr.h"
#include "machineKit.h"
#include "recordingHost.h"
#include "scriptKit.h"
#include "scriptSession.h"
#include "soundBuiltins.h"

namespace mediakit {

using namespace machinekit;

class tuningSoundMgr : public testkit::fakeSoundMgr {
public:
    struct change {
        unsigned long id;
        uint32_t rate;
        int pan;
        int volume;
    };
    std::vector<change> changes;
    std::vector<int> volumes; // of each start
    void modify(unsigned long id, Qor::mSndPlayParms& p) override { changes.push_back({id, p.rate, p.pan, p.volume}); }

protected:
    bool play(Qor::mSoundObj* sound, bool loop, unsigned long id, Qor::mSndPlayParms& p) override
    {
        volumes.push_back(p.volume);
        return fakeSoundMgr::play(sound, loop, id, p);
    }
};

// The client table with the media groups on top of the engine's rows. Like
// the session's own script, it ends before the session it plays in: its
// disk sounds go with it (leave()).
class mediaClient : public slotsvm::ClientScript {
public:
    using ClientScript::ClientScript;
    ~mediaClient() override { leave(); }
    void leave()
    {
        slotsClientNS::freeDiskSounds(*this);
        slotsClientNS::runInSession(*this, nullptr);
    }
    void call(slotsvm::ScriptVM& machine, std::uint32_t index) override
    {
        if (!slotsClientNS::callSoundBuiltin(*this, index) && !slotsClientNS::callAnimBuiltin(*this, index) &&
            !slotsClientNS::callFaderBuiltin(*this, index))
            ClientScript::call(machine, index);
    }
};

struct mediaScript {
    scriptkit::Machine m;
    scriptkit::RecordingHost host;
    mediaClient client{m.vm, host};

    // `functions`: more script text after the initialiser. The script runs
    // for no session until the test gives it one (MediaTest::play).
    explicit mediaScript(std::string const& functions = "")
    {
        EXPECT_EQ(m.load(".func 0 init\n  repdata 256 u32 0\n  call client.InitGlobalMemory\n  ret\n" + functions), 1);
    }
    static constexpr int kFree = 400;
    static int32_t address(int globalByte) { return int32_t(slotsvm::kRegisterBytes) + globalByte; }
    void put(int globalByte, std::vector<int32_t> const& words) { putGlobalWords(m.vm, globalByte, words); }
    std::vector<int32_t> words(int globalByte, size_t n) const
    {
        std::vector<int32_t> out;
        for (size_t i = 0; i < n; ++i)
            out.push_back(m.g(globalByte + int(4 * i)));
        return out;
    }
    // A NUL-ended text at a global byte; its script address.
    int32_t text(int globalByte, std::string const& s)
    {
        uint8_t* p = m.vm.globals().plus(globalByte).span(s.size() + 1);
        EXPECT_NE(p, nullptr);
        if (p)
            std::memcpy(p, s.c_str(), s.size() + 1);
        return address(globalByte);
    }
    // Runs a built-in by name with argument words (word 63 = their count
    // for the list form); gives word 63.
    int32_t run(char const* name, std::vector<int32_t> const& args = {}, bool list = false)
    {
        for (size_t i = 0; i < args.size(); ++i)
            m.vm.setReg(int(i) + 1, args[i]);
        m.vm.setReg(slotsvm::kResultRegister, list ? int32_t(args.size()) : -12345);
        int n = slotsvm::findClientBuiltin(name);
        EXPECT_GE(n, 0) << name;
        client.call(m.vm, uint32_t(n));
        return m.vm.reg(slotsvm::kResultRegister);
    }
};

// The machine fixture with the recording sound manager and sounds on.
class MediaTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        saved = Qor::mApp::sound;
        Qor::mApp::sound = &mgr;
        session().userinfo.soundFlags = 0x4;
    }
    // What the script made goes with the session (its end frees the fade,
    // the streams, the videos and the animation sprites); the test's script
    // ends before it, as the session's own does.
    void TearDown() override
    {
        if (playing)
            playing->client.leave();
        MachineTest::TearDown();
        Qor::mApp::sound = saved;
    }
    // The script runs for the test's session, as the session's own does.
    void play(mediaScript& s)
    {
        slotsClientNS::runInSession(s.client, &session());
        playing = &s;
    }
    mediaScript* playing = nullptr;
    // Archive `file` (relative to the search root) of sound entries lasting the times.
    void sounds(std::string const& file, std::vector<int> const& ms)
    {
        std::vector<std::pair<Qor::tocEntry::scObjType, std::string>> entries;
        for (int t : ms)
            entries.emplace_back(Qor::tocEntry::sound, waveBytes(t));
        writeArchive(root / file, entries);
    }
    tuningSoundMgr mgr;
    Qor::mSoundMgr* saved = nullptr;
    searchRoot root;
};

} // namespace mediakit
