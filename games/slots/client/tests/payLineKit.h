// What the pay-line and display built-in tests share: a five-reel machine
// (reels 100 wide every 120 pixels from x 100, windows 300 high at y 150 for
// every art letter), tag pictures of nine distinct colours in archive 25,
// the pay-line display built for it, and a script whose globals the
// built-ins read (the line wins at byte 188, free words from byte 300).
#pragma once

#include <mSuitCase.h>

#include <vector>

#include "builtinCaches.h"
#include "builtinNames.h"
#include "machineKit.h"
#include "payLines.h"
#include "presentationBuiltins.h"
#include "recordingHost.h"
#include "reelGeometry.h"
#include "reelSeam.h"
#include "scriptSession.h"

namespace paylinekit {

using namespace machinekit;

// Tag i's colour: nine apart, then the value pictures.
inline uint32_t tagColour(int i)
{
    return 0xFF000000u | uint32_t((i * 28) << 16) | uint32_t(255 - i * 20) << 8 | 0x40u;
}

inline void writeTags(std::string const& path, short w, short h)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<Qor::mBitmap*> made;
    {
        Qor::mSuitCasePacker p(path.c_str());
        for (int i = 0; i < kTagImages; ++i) {
            made.push_back(Qor::mBitmap::create(Qor::mSize<short>(w, h), Qor::mColorSpec(tagColour(i % 9)),
                                                Qor::mBitmap::pf32Bit, nullptr));
            p.add(made.back());
        }
        p.finish();
    }
    for (Qor::mBitmap* b : made)
        b->release();
}

class PayLineMachine : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        writeTags(environment->app.appSupportPath("tpack/ltags8.sui"), 20, 20);
        for (int r = 0; r < 5; ++r) {
            reelInfo[r].sprite = spriteInfo(short(60 + r), 0, -1, 0, short(100 + 120 * r), 150);
            for (int a = 0; a < 3; ++a) {
                reelInfo[r].window[2 * a] = 100;
                reelInfo[r].window[2 * a + 1] = 300;
            }
        }
    }
    // The display of machine `id` with `n` lines (`count` reels).
    void build(int id, int n, int count = 5)
    {
        lines = n;
        tag_SLOTS_MACHINEINFO layout{};
        layout.nReels = count;
        layout.reels = reelInfo;
        reels().buildReels(session(), layout);
        session().setMachineLayout(std::make_unique<tag_SLOTS_MACHINEINFO_LOC>());
        session().machinfo()->MachineID = short(id);
        session().machinfo()->nLines = &lines;
        session().machinfo()->payLineLayerId = 500;
        session().machinfo()->payLineLayerPriority = 300;
        recreatePayLineDisplay(session(), 0, 2);
    }

    int32_t lines = 0;
    tag_SLOTS_REELINFO reelInfo[5]{};
};

// A script with bound globals for the built-ins to read and write.
struct scriptFixture {
    scriptkit::Machine m;
    scriptkit::RecordingHost host;
    slotsvm::ClientScript client{m.vm, host};

    // The script runs for no session until the test gives it one (playIn).
    scriptFixture() { m.load(".func 0 init\n  repdata 128 u32 0\n  call client.InitGlobalMemory\n  ret\n"); }
    // The script runs for the session, as the session's own script does.
    void playIn(slotsClientNS::SlotsSession& session) { slotsClientNS::runInSession(client, &session); }
    static constexpr int kFree = 300;
    static int32_t address(int globalByte) { return int32_t(slotsvm::kRegisterBytes) + globalByte; }
    void put(int globalByte, std::vector<int32_t> const& words) { putGlobalWords(m.vm, globalByte, words); }
    void putShorts(int globalByte, std::vector<int16_t> const& v)
    {
        uint8_t* p = m.vm.globals().plus(globalByte).span(2 * v.size());
        ASSERT_NE(p, nullptr);
        for (size_t i = 0; i < v.size(); ++i) {
            p[2 * i] = uint8_t(v[i] & 0xFF);
            p[2 * i + 1] = uint8_t(uint16_t(v[i]) >> 8);
        }
    }
    // Runs a built-in by name with argument words; gives word 63.
    int32_t run(char const* name, std::vector<int32_t> const& args = {})
    {
        for (size_t i = 0; i < args.size(); ++i)
            m.vm.setReg(int(i) + 1, args[i]);
        m.vm.setReg(slotsvm::kResultRegister, -12345);
        int n = slotsvm::findClientBuiltin(name);
        EXPECT_GE(n, 0) << name;
        bool mine = slotsClientNS::callNumberBuiltin(client, uint32_t(n)) ||
                    slotsClientNS::callPaylineBuiltin(client, uint32_t(n));
        EXPECT_TRUE(mine) << name;
        return m.vm.reg(slotsvm::kResultRegister);
    }
};

} // namespace paylinekit
