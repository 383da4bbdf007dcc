// What the machine tests share: solid pictures, archives of pictures
// written under the application-support folder (where the client finds its
// art), sprite records, and a fixture with one machine ("tm" of pack
// "tpack") current and the sprites and timers taken down after each test.
#pragma once

#include <mSuitCase.h>

#include <utility>
#include <vector>

#include "clientTestKit.h"
#include "idleTimers.h"
#include "machineBuild.h"
#include "mcAssembler.h"
#include "reelSeam.h"
#include "scriptVm.h"
#include "slotSprite.h"

namespace machinekit {

using namespace clientkit;

inline Qor::mBitmap* picture(short w, short h, uint32_t argb = 0xFF00FF00u)
{
    return Qor::mBitmap::create(Qor::mSize<short>(w, h), Qor::mColorSpec(argb), Qor::mBitmap::pf16Bit, nullptr);
}

// An archive whose entries are solid pictures of the sizes, in order, each
// of its colour in `colours` (green past its end).
inline void writePictures(std::string const& path, std::vector<std::pair<short, short>> const& sizes,
                          std::vector<uint32_t> const& colours = {})
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<Qor::mBitmap*> made;
    {
        Qor::mSuitCasePacker p(path.c_str());
        for (auto [w, h] : sizes) {
            made.push_back(made.size() < colours.size() ? picture(w, h, colours[made.size()]) : picture(w, h));
            p.add(made.back());
        }
        p.finish();
    }
    for (Qor::mBitmap* b : made)
        b->release();
}

// A sprite record with the same origin for every art letter.
inline tag_SLOTS_SPRITEINFO spriteInfo(short id, short suitcase, short entry, uint16_t flags, short x = 0, short y = 0,
                                       short priority = 10)
{
    tag_SLOTS_SPRITEINFO r{};
    r.suitcase = suitcase;
    r.entry = entry;
    r.spriteId = id;
    r.priority = priority;
    for (int i = 0; i < 3; ++i) {
        r.origin[2 * i] = x;
        r.origin[2 * i + 1] = y;
    }
    r.flags = flags;
    return r;
}

// Writes words at a byte of a script's globals; fails the test outside them.
inline void putGlobalWords(slotsvm::ScriptVM& vm, int globalByte, std::vector<int32_t> const& words)
{
    uint8_t* p = vm.globals().plus(globalByte).span(4 * words.size());
    ASSERT_NE(p, nullptr);
    for (size_t i = 0; i < words.size(); ++i)
        slotsvm::putLe32(p + 4 * i, uint32_t(words[i]));
}

// The null script: function 0 binds the words and tells the client.
inline std::string nullScript()
{
    slotsvm::AsmResult r = slotsvm::assemble(
        ".func 0 init\n  repdata 200 u32 0\n  call client.InitGlobalMemory\n  call client.MachineLoaded\n  ret\n",
        "null.mas");
    EXPECT_TRUE(r.ok) << r.error;
    return std::string(r.image.begin(), r.image.end());
}

// Records like the test seams, but builds, starts the script and raises
// script events for real.
class machineSeams : public recordingSeams {
public:
    void buildMachine(tag_SLOTS_MACHINEINFO& l) override
    {
        recordingSeams::buildMachine(l);
        sessionSeams::buildMachine(l);
    }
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
    void setArtPref(char letter) override
    {
        recordingSeams::setArtPref(letter);
        sessionSeams::setArtPref(letter);
    }
    void openMagnifyDialog(SlotsSession&, bool warn) override
    {
        log.push_back(std::string("magnify ") + (warn ? "1" : "0"));
    }
    void openPayoutWarning(SlotsSession&) override { log.push_back("payout warning"); }
};

class MachineTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(enter());
        machineListBuilder b;
        installMachineList(b.add(1001, "tm", "tpack", 0, "Test Machine").record());
        session().setBuiltEntry(&session().machinelist()->machines[0]);
        SetDataDir(session(), "tpack");
        temp_artrez = '8';
        CSlotSprite::g_artrez = &temp_artrez;
        Qor::mApp::display->setSize(Qor::mSize<short>(800, 600));
        Qor::mApp::display->rez = 2;
    }
    void TearDown() override
    {
        ClientTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(environment->app.appSupportPath("tpack"), ec);
        std::filesystem::remove_all(environment->app.prefsPath("tpack"), ec);
    }
    // Archive `base` of the pack at letter '8'.
    void art(std::string const& base, std::vector<std::pair<short, short>> const& sizes, char letter = '8',
             std::vector<uint32_t> const& colours = {})
    {
        writePictures(environment->app.appSupportPath("tpack/" + base + letter + ".sui"), sizes, colours);
    }
    static CSlotSprite* make(tag_SLOTS_SPRITEINFO const& r) { return new CSlotSprite(session(), nullptr, r); }
};

} // namespace machinekit
