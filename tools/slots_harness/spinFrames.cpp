// Spinning a replayed machine's reels on the manual clock.
#include "spinFrames.h"

#include <mApp.h>
#include <macIFace.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "builtinNames.h"
#include "loopConnection.h"
#include "idleTimers.h"
#include "machinePlay.h"
#include "machineShot.h"
#include "scriptEvents.h"
#include "reel.h"
#include "sessionScript.h"
#include "slotsSession.h"
#include "slotsClient.h"

using namespace slotsClientNS;

namespace {

// Drives a machine's reels and script by hand, without the main loop: time passes only when tick
// advances the test clock and then lets the idle dispatcher run. Two paths start by feeding
// recorded result frames through the connection. One calls the script's built-ins directly to spin
// each reel to a drawn stop and checks where it rests; the other raises input events so that the
// loaded script plays one spin itself. Both work on the global client and need its script, and
// both save pictures through dumpDisplay.
constexpr uint32_t kTick = 20, kPictureEvery = 100, kLongestSpin = 60000;
// How long the win is shown before its picture: the lines and the meter
// are up at once, and a moment more lets any first blink pass.
constexpr uint32_t kWinShown = 500;

// Runs client built-in `name` with the argument words; its result word.
int32_t builtin(char const* name, std::vector<int32_t> const& args)
{
    // Arguments fill the registers from 1 upwards. The result register is zeroed last, so a
    // built-in that sets no result reads as 0 instead of a value left by an earlier call.
    slotsvm::ScriptVM& vm = g_client->script->vm;
    for (size_t i = 0; i < args.size(); ++i)
        vm.setReg(int(i) + 1, args[i]);
    vm.setReg(slotsvm::kResultRegister, 0);
    g_client->script->client.call(vm, uint32_t(slotsvm::findClientBuiltin(name)));
    return vm.reg(slotsvm::kResultRegister);
}

// One tick of the manual clock and the idle dispatcher.
void tick()
{
    // The cast is unchecked; runSpins and runWinSpin test the clock's type before anything here
    // ticks.
    static_cast<Qor::testIFace*>(Qor::mApp::sys)->advance(kTick);
    if (CIdleDisp::TheIdle() && CIdleDisp::TheIdle()->running)
        CIdleDisp::TheIdle()->onIdle();
}

// Without a frames directory there is nothing to draw and that counts as success. Otherwise the
// file is named from spin and moment, such as spin0-t100.png or spin0-stop2.png.
bool picture(spinOptions const& o, int spin, std::string const& what)
{
    if (o.frames.empty())
        return true;
    char name[64];
    std::snprintf(name, sizeof name, "spin%d-%s.png", spin, what.c_str());
    std::string error;
    if (dumpDisplay((std::filesystem::path(o.frames) / name).string(), error))
        return true;
    std::printf("# %s: %s\n", name, error.c_str());
    return false;
}

// The results file cut into its frames; all frames of the record have one length.
std::vector<std::string> resultFrames(std::string const& path, loopnet::LoopConnection3& conn)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tag_SLOTS_RESULT blank{};
    // A blank record is encoded only to learn the frame length, so the connection must already
    // have its codec; without one no frames come back.
    std::unique_ptr<std::string> one(conn.codec ? conn.codec->encodeMessage(&blank, qvIdOf<tag_SLOTS_RESULT>.wire)
                                                : nullptr);
    std::vector<std::string> frames;
    if (!one || one->empty())
        return frames;
    // Only whole frames are taken: with frames of 100 bytes, a file of 250 gives two and the last
    // 50 bytes are dropped. An unreadable file gives none.
    for (size_t at = 0; at + one->size() <= bytes.size(); at += one->size())
        frames.push_back(bytes.substr(at, one->size()));
    return frames;
}

// Spins once; false when a reel did not come to rest on its stop.
bool spinOnce(spinOptions const& o, int spin)
{
    int reels = CReel::count(g_client->state);
    std::vector<int32_t> stops;
    for (int r = 0; r < reels; ++r)
        stops.push_back(builtin("RandomPosition", {r}));
    builtin("GetResultData", {});
    // The second argument grows by 400 a reel: 1000, 1400, 1800 and so on. The loop below watches
    // only the last reel to end the wait; a reel still moving then is caught by the rest check.
    for (int r = 0; r < reels; ++r)
        builtin("SpinReel", {r, 1000 + 400 * r, 20, stops[size_t(r)], 0});
    bool ok = true;
    std::vector<bool> stopped(size_t(reels), false);
    uint32_t elapsed = 0;
    while (elapsed < kLongestSpin && !(CReel::at(g_client->state, reels - 1)->m_state & CReel::stStopRaised)) {
        tick();
        elapsed += kTick;
        // This works because kPictureEvery is a multiple of kTick: 100 / 20 gives a picture every
        // fifth tick. The picture call stands before "&& ok" so that one failure does not skip the
        // later pictures.
        if (elapsed % kPictureEvery == 0)
            ok = picture(o, spin, "t" + std::to_string(elapsed)) && ok;
        for (int r = 0; r < reels; ++r)
            if (!stopped[size_t(r)] && (CReel::at(g_client->state, r)->m_state & CReel::stStopRaised)) {
                stopped[size_t(r)] = true;
                ok = picture(o, spin, "stop" + std::to_string(r)) && ok;
            }
    }
    for (int r = 0; r < reels; ++r) {
        CReel* x = CReel::at(g_client->state, r);
        // Brings the stop into 0 to m_nStops - 1, negative ones included: with 22 stops, 25
        // becomes 3 and -1 becomes 21. A reel without stops gives 0 and avoids a division by zero.
        int want = x->m_nStops ? ((stops[size_t(r)] % x->m_nStops) + x->m_nStops) % x->m_nStops : 0;
        int at = x->indexOf(x->m_pCurrent);
        bool rests = at == want && x->m_offset == 0 && !x->phase();
        std::printf("# spin %d: reel %d rests on %d, its stop %d%s\n", spin, r, at, int(stops[size_t(r)]),
                    rests ? "" : " (wrong)");
        ok = rests && ok;
    }
    return ok;
}

// Runs the clock until `done` says so or `most` ms have passed; false then.
bool tickUntil(uint32_t most, std::function<bool()> const& done)
{
    for (uint32_t t = 0; t < most; t += kTick) {
        if (done())
            return true;
        tick();
    }
    // Asked once more after the last tick, so a condition that comes true on that tick still
    // counts.
    return done();
}

bool deliverResults(std::string const& results, loopnet::LoopConnection3& conn)
{
    std::vector<std::string> frames = resultFrames(results, conn);
    for (std::string const& f : frames)
        conn.deliver(f);
    return !frames.empty();
}

} // namespace

// Puts each reel that has stops and is in no phase on the first entry of its strip, with no
// offset, and repaints it. Moving reels are left alone. The client must exist.
void restReelsForPicture()
{
    for (int r = 0; r < CReel::count(g_client->state); ++r) {
        CReel* x = CReel::at(g_client->state, r);
        if (!x->m_nStops || x->phase())
            continue;
        x->m_pCurrent = &x->m_pStrip[0];
        x->m_offset = 0;
        x->PaintReel(0);
    }
}

// The results lie beside the layout under the same name: dir/a.8030 gives dir/a.8023.
std::string resultsFileOf(std::string const& layout)
{
    std::filesystem::path p(layout);
    return p.replace_extension(".8023").string();
}

int runWinSpin(int machine, std::string const& picture, std::string const& results, loopnet::LoopConnection3& conn)
{
    slotmath::machineFace face;
    std::string why;
    if (!dynamic_cast<Qor::testIFace*>(Qor::mApp::sys) || !g_client || !g_client->script) {
        std::printf("# no script to spin with\n");
        return 1;
    }
    if (!machineFace(machine, face, why) || !buttonOf(face, "spin")) {
        std::printf("# machine %d has no spin button %s\n", machine, why.c_str());
        return 1;
    }
    if (!deliverResults(results, conn)) {
        std::printf("# no results in %s\n", results.c_str());
        return 1;
    }
    // The client is tested on each call because ticking may end the session while this waits.
    auto ready = [] { return g_client && shellWord(kShellState) == 0; };
    raiseScriptEvent(int(slotsvm::scriptEvent::inputBegins), 0);
    tickUntil(kLongestSpin, ready);
    // The count is read before the press, and the wait below needs it to change as well: a shell
    // state of 0 alone could be the one from before the spin started.
    int taken = shellWord(kResultsTaken);
    raiseScriptEvent(int(slotsvm::scriptEvent::pressed), buttonOf(face, "spin"));
    if (!tickUntil(kLongestSpin, [&] { return ready() && shellWord(kResultsTaken) != taken; })) {
        std::printf("# the spin did not come back (shell state %d, results taken %d)\n", shellWord(kShellState),
                    shellWord(kResultsTaken));
        return 1;
    }
    tickUntil(kWinShown, [] { return false; });
    std::printf("# win: %d coins\n", shellWord(kShellLastWin));
    std::string error;
    if (!dumpDisplay(picture, error)) {
        std::printf("# %s: %s\n", picture.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

int runSpins(spinOptions const& o, std::string const& results, loopnet::LoopConnection3& conn)
{
    if (!dynamic_cast<Qor::testIFace*>(Qor::mApp::sys) || !g_client || !g_client->script ||
        CReel::count(g_client->state) == 0) {
        std::printf("# no reels to spin\n");
        return 1;
    }
    if (!o.frames.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.frames, ec);
    }
    // The outcome needs no check here, since an empty queue is reported before the first spin.
    deliverResults(results, conn);
    int rc = 0;
    for (int s = 0; s < o.spins; ++s) {
        // spinOnce asks for a result without looking at the queue, so this comes first and ends
        // the run. A spin that merely rests wrong sets the return code to 1 and lets the remaining
        // spins go on.
        if (queuedResults().empty()) {
            std::printf("# spin %d: no result left in %s\n", s, results.c_str());
            return 1;
        }
        if (!spinOnce(o, s))
            rc = 1;
    }
    return rc;
}
