// A fixture machine (sprites, a button, a number and a text display, a
// meter, five reels and their pay lines over the fixture art, a null script
// for script memory), then calls into the display built-ins of the client
// table (sprites, numbers, texts, meters, pay lines, wins, coins, grid
// helpers, layers, bitmaps, archives, the display, the session and its
// dialogs): each step names a built-in and gives its argument words, which
// are also laid into script memory so that the array and address forms find
// words there when the step points at them (builtinsFuzzSteps.h reads the
// steps). Clock steps run the movers and the meter and the fader; the media
// rows act over a stream, a sound and a clip the fixture writes. Nothing
// may crash, leak or hang.
#include <filesystem>
#include <fstream>
#include <vector>

#include <mFile.h>

#include "animwriters/stm2Writer.h"
#include "builtinNames.h"
#include "builtinsFuzzSteps.h"
#include "idleTimers.h"
#include "machineFuzzKit.h"
#include "mcAssembler.h"
#include "scriptOps.h"
#include "sessionScript.h"

using namespace machinefuzz;

namespace {

constexpr int kArrayAt = 512;  // global byte of the laid-out words
constexpr int kLaidWords = 24; // the step's twelve, then a lay-out step's twelve

std::string nullScript()
{
    slotsvm::AsmResult r =
        slotsvm::assemble(".func 0 init\n  repdata 200 u32 0\n  call client.InitGlobalMemory\n  ret\n", "null.mas");
    if (!r.ok)
        abort();
    return std::string(r.image.begin(), r.image.end());
}

tag_SLOTS_SPRITEINFO info(short id, short entry, uint16_t flags, short x, short y)
{
    tag_SLOTS_SPRITEINFO r{};
    r.suitcase = 1;
    r.entry = entry;
    r.spriteId = id;
    r.priority = 10;
    for (int i = 0; i < 3; ++i) {
        r.origin[2 * i] = x;
        r.origin[2 * i + 1] = y;
    }
    r.flags = flags;
    return r;
}

void buildFixture(fuzzSession& s, std::string& script)
{
    tag_SLOTS_SPRITEINFO sprites[] = {info(102, 0, 0x2001, 0, 0), info(103, 1, 0x4001, 700, 0),
                                      info(108, 2, 0x0101, 0, 10), info(110, 2, 0x0001, 0, 300)};
    tag_SLOTS_BTNINFO button{};
    button.sprite = info(120, 3, 0x20, 200, 500);
    button.pressedEntry = 4;
    button.disabledEntry = 5;
    tag_SLOTS_NUMSPRITEINFO number{};
    number.sprite = info(130, 6, 0x4, 400, 500);
    for (int i = 0; i < 3; ++i) {
        number.layout[2 * i] = 80;
        number.layout[2 * i + 1] = 20;
    }
    number.layout[7] = 2;
    number.color = 0xFFFFFFFFu;
    char format[] = "A%d\x1A%5d of %d";
    tag_SLOTS_TEXTSPRITEINFO text{};
    text.sprite = info(140, -1, 0x2, 10, 10);
    text.sprite.suitcase = 0;
    text.layout[1] = 100;
    text.format = format;
    tag_SLOTS_PROGRESSIVEBARINFO bar{};
    bar.sprite = info(150, -1, 0x8, 300, 20);
    bar.sprite.suitcase = 6;
    for (int i = 0; i < 3; ++i) {
        bar.layout[i] = 200;
        bar.layout[3 + i] = 20;
    }
    bar.startAmount = 123456;
    // Five reels: 6 entries of 100 px; a strip of zero height (3 entries of
    // 0 px, which take no room and must never divide or loop for ever); 5
    // entries from a start outside the strip; and two more of 6 entries.
    tag_SLOTS_REELSYM syms[6]{};
    for (int i = 0; i < 6; ++i) {
        syms[i].height[0] = syms[i].height[1] = syms[i].height[2] = 100;
        syms[i].image = short(i % 3);
        syms[i].mask = 100 + i;
    }
    tag_SLOTS_REELSYM flat[3]{};
    short const stopCounts[5] = {6, 3, 5, 6, 6};
    tag_SLOTS_REELINFO reels[5]{};
    for (int i = 0; i < 5; ++i) {
        reels[i].sprite = info(short(160 + i), -1, 0, short(100 + 120 * i), 100);
        reels[i].startStop = short(i == 2 ? 9 : i);
        for (int a = 0; a < 3; ++a) {
            reels[i].window[2 * a] = 100;
            reels[i].window[2 * a + 1] = 300;
        }
        reels[i].nStops = stopCounts[i];
        reels[i].stops = i == 1 ? flat : syms;
    }
    tag_SLOTS_MACHINEINFO r{};
    r.MachineID = 1001;
    r.nTexts = 1;
    r.texts = &text;
    r.nBars = 1;
    r.bars = &bar;
    r.nReels = 5;
    r.reels = reels;
    r.stopSoundSuitcase = 9;
    r.spinSoundSuitcase = 9;
    r.nLines = 15;
    r.payLineLayerId = 3000;
    r.payLineLayerPriority = 200;
    r.nSprites = 4;
    r.sprites = sprites;
    r.nButtons = 1;
    r.buttons = &button;
    r.nNumbers = 1;
    r.numbers = &number;
    r.scriptLength = int32_t(script.size());
    r.scriptData = reinterpret_cast<uint8_t*>(script.data());
    session().await(wfLayout);
    s.conn.deliver(qvIdOf<tag_SLOTS_MACHINEINFO>.wire, &r);
}

// Files the media built-ins open by name: an animation stream, a sound and
// a video clip under "media/" of a search folder, and the standard sound
// archive (9) of the machine's pack.
void writeMediaOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string home = getenv("TAVREL_HOME");
    std::filesystem::create_directories(home + "/media");
    auto write = [](std::string const& path, std::vector<unsigned char> const& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()), std::streamsize(bytes.size()));
    };
    write(home + "/media/m.msa", stm2::numbered(3).write());
    write(home + "/media/m.wav", stm2::wav(2205));
    write(home + "/media/clip.txt", {'4', ' ', '4', ' ', 'f', 'f', '\n'});
    Qor::mApp::app->addSearchDirectory(Qor::mDir((home).c_str()));
    Qor::mSuitCasePacker p((home + "/data/Tavrel/tpack/stdsnda.sui").c_str());
    for (int frames : {1102, 220}) {
        stm2::bytes w = stm2::wav(frames);
        p.add(w.data(), w.size(), Qor::tocEntry::sound);
    }
    p.finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    writeMediaOnce();
    static std::string script = nullScript();
    fuzzSession s;
    buildFixture(s, script);
    if (!g_client || !g_client->script)
        return 0;
    slotsvm::ScriptVM& vm = g_client->script->vm;
    uint8_t* memory = vm.globals().span(kArrayAt + 4 * kLaidWords);
    // Two spin results, the second with stops outside the strips.
    for (int32_t n = 0; n < 2; ++n) {
        tag_SLOTS_RESULT result{};
        result.number = n;
        for (int i = 0; i < 5; ++i)
            result.stops[i] = short(n ? 300 - 7 * i : i);
        s.conn.deliver(qvIdOf<tag_SLOTS_RESULT>.wire, &result);
    }
    size_t pos = 0;
    int steps = 0;
    builtinsfuzz::step st;
    while (g_client && steps++ < 256 && builtinsfuzz::nextStep(data, size, pos, st)) {
        if (st.kind == builtinsfuzz::step::clock) {
            for (int i = 0; i <= st.count % 64; ++i) {
                g_clock->advance(20);
                Qor::mApp::app->handleEvent();
                if (CIdleDisp::TheIdle() && CIdleDisp::TheIdle()->running)
                    CIdleDisp::TheIdle()->onIdle();
            }
            continue;
        }
        if (st.kind == builtinsfuzz::step::layout) { // the words go after the step's
            if (memory)
                for (int i = 0; i < 12; ++i)
                    slotsvm::putLe32(memory + kArrayAt + 48 + 4 * i, uint32_t(st.words[i]));
            continue;
        }
        for (int i = 0; i < 12; ++i)
            vm.setReg(i + 1, st.words[i]);
        if (memory)
            for (int i = 0; i < 12; ++i)
                slotsvm::putLe32(memory + kArrayAt + 4 * i, uint32_t(st.words[i]));
        if (st.arrayForm()) { // over the laid-out words
            vm.setReg(1, st.count % 13);
            vm.setReg(2, int32_t(slotsvm::kRegisterBytes + kArrayAt));
        }
        vm.setReg(slotsvm::kResultRegister, st.count % 64);
        int n = slotsvm::findClientBuiltin(st.name());
        if (n >= 0)
            g_client->script->client.call(vm, uint32_t(n));
    }
    return 0;
}
