// What the reel tests share: a machine of a few reels built through the
// session from a layout over fixture strips (entries 100 px high on a
// 300-px window unless a test says otherwise), the script events it raised,
// the built-ins through the client table, and the 20-ms ticks of the manual
// clock.
#pragma once

#include <string>
#include <vector>

#include "builtinNames.h"
#include "machineKit.h"
#include "reel.h"
#include "scriptOps.h"
#include "sessionScript.h"

namespace reelkit {

using namespace machinekit;

// One reel's strip: entry i has symbol id 100 + i and the same height for
// every art letter.
struct stripSpec {
    std::vector<short> heights;
    short start = 0;
    std::vector<short> images; // picture entries; -1 (none) when empty
};

inline stripSpec evenStrip(int stops, short height = 100, short start = 0)
{
    return stripSpec{std::vector<short>(size_t(stops), height), start, {}};
}

class ReelMachine : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        setSeams(&seams);
        script = nullScript();
    }

    // Builds machine `id` with the strips; flags 0x80 in the machine list
    // gives timed stopping, without it the reels stop chained.
    void build(std::vector<stripSpec> const& reels, uint16_t listFlags = 0x80, int16_t id = 1001, int32_t lines = 9)
    {
        machineListBuilder b;
        installMachineList(b.add(uint32_t(id), "tm", "tpack", listFlags, "Test Machine").record());
        session().setBuiltEntry(nullptr);
        specs = reels;
        syms.assign(reels.size(), {});
        infos.assign(reels.size(), tag_SLOTS_REELINFO{});
        for (size_t r = 0; r < reels.size(); ++r) {
            for (size_t i = 0; i < reels[r].heights.size(); ++i) {
                tag_SLOTS_REELSYM s{};
                for (short& h : s.height)
                    h = reels[r].heights[i];
                s.image = i < reels[r].images.size() ? reels[r].images[i] : short(-1);
                s.mask = int32_t(100 + i);
                s.weight = 1;
                syms[r].push_back(s);
            }
            tag_SLOTS_REELINFO& info = infos[r];
            info.sprite = spriteInfo(short(500 + r), 0, -1, 0, short(100 + 120 * r), 100, 20);
            info.startStop = reels[r].start;
            for (int k = 0; k < 3; ++k) {
                info.window[2 * k] = windowWidth;
                info.window[2 * k + 1] = windowHeight;
            }
            info.nStops = int16_t(syms[r].size());
            info.stops = syms[r].data();
        }
        tag_SLOTS_MACHINEINFO m{};
        m.MachineID = id;
        m.nReels = int32_t(infos.size());
        m.reels = infos.data();
        m.maxCoinsPerLine = 5;
        m.nLines = lines;
        m.stopSoundSuitcase = stopSound[0];
        m.stopSoundEntry = stopSound[1];
        m.spinSoundSuitcase = spinSound[0];
        m.spinSoundEntry = spinSound[1];
        m.scriptLength = int32_t(script.size());
        m.scriptData = reinterpret_cast<uint8_t*>(script.data());
        session().awaitOnly(wfLayout);
        deliver(m);
        seams.log.clear();
    }

    static CReel& reel(int i) { return *CReel::list(session())[i]; }
    static uint32_t now() { return Qor::mTimer::getCurTime(); }
    // One walk of the idle list after `ms` of the clock.
    static void walk(uint32_t ms = 20)
    {
        testkit::advance(ms);
        if (CIdleDisp::TheIdle() && CIdleDisp::TheIdle()->running)
            CIdleDisp::TheIdle()->onIdle();
    }
    // Ticks until no reel moves (at most `most` ticks); the ticks taken.
    static int runToRest(int most = 2000)
    {
        int n = 0;
        while (CReel::spinningCount(session()) && n < most) {
            walk();
            ++n;
        }
        return n;
    }
    static size_t registrations()
    {
        size_t n = 0;
        for (auto* e = CIdleDisp::TheIdle() ? CIdleDisp::TheIdle()->m_tmHead : nullptr; e; e = e->next)
            n += e->listener != nullptr;
        return n;
    }
    // The script events recorded, in order.
    std::vector<std::string> events() const
    {
        std::vector<std::string> out;
        for (auto const& l : seams.log)
            if (l.rfind("event ", 0) == 0)
                out.push_back(l.substr(6));
        return out;
    }

    slotsvm::ScriptVM& vm() { return g_client->script->vm; }
    slotsvm::ClientScript& client() { return g_client->script->client; }
    // Calls built-in `name` with the argument words; returns word 63.
    int32_t call(char const* name, std::vector<int32_t> const& args)
    {
        for (size_t i = 0; i < args.size(); ++i)
            vm().setReg(int(i) + 1, args[i]);
        vm().setReg(slotsvm::kResultRegister, -7777);
        int n = slotsvm::findClientBuiltin(name);
        EXPECT_GE(n, 0) << name;
        client().call(vm(), uint32_t(n));
        return vm().reg(slotsvm::kResultRegister);
    }
    // Script address of global byte `at`, after writing the words there.
    int32_t globals(int at, std::vector<int32_t> const& words)
    {
        uint8_t* p = vm().globals().plus(at).span(4 * words.size());
        EXPECT_NE(p, nullptr);
        if (p)
            for (size_t i = 0; i < words.size(); ++i)
                slotsvm::putLe32(p + 4 * i, uint32_t(words[i]));
        return int32_t(slotsvm::kRegisterBytes + at);
    }
    int32_t globalWord(int at)
    {
        uint8_t* p = vm().globals().plus(at).span(4);
        return p ? int32_t(slotsvm::le32(p)) : 0;
    }
    void queueResult(int32_t number, std::vector<short> stops)
    {
        tag_SLOTS_RESULT r{};
        r.number = number;
        for (size_t i = 0; i < stops.size() && i < 5; ++i)
            r.stops[i] = stops[i];
        for (int i = 0; i < 20; ++i)
            r.words[i] = number * 100 + i;
        g_client->state.queueResult(r);
    }

    machineSeams seams;
    std::string script;
    std::vector<stripSpec> specs;
    std::vector<std::vector<tag_SLOTS_REELSYM>> syms;
    std::vector<tag_SLOTS_REELINFO> infos;
    short windowWidth = 100, windowHeight = 300;
    short stopSound[2] = {0, 0};
    short spinSound[2] = {0, 0};
};

} // namespace reelkit
