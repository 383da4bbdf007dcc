// Spinning a replayed machine's reels on the manual clock.
#include "spinFrames.h"

#include <mApp.h>
#include <macIFace.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "builtinNames.h"
#include "fakeConnection3.h"
#include "idleTimers.h"
#include "machineShot.h"
#include "reel.h"
#include "sessionScript.h"
#include "slotsClient.h"

using namespace slotsClientNS;

namespace {

constexpr uint32_t kTick = 20, kPictureEvery = 100, kLongestSpin = 60000;

// Runs client built-in `name` with the argument words; its result word.
int32_t builtin(char const* name, std::vector<int32_t> const& args)
{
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
    static_cast<Qor::testIFace*>(Qor::mApp::sys)->advance(kTick);
    if (CIdleDisp::TheIdle && CIdleDisp::running)
        CIdleDisp::TheIdle->onIdle();
}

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
std::vector<std::string> resultFrames(std::string const& path, testkit::FakeConnection3& conn)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tag_SLOTS_RESULT blank{};
    std::unique_ptr<std::string> one(conn.codec ? conn.codec->encodeMessage(&blank, qvIdOf<tag_SLOTS_RESULT>.wire)
                                                : nullptr);
    std::vector<std::string> frames;
    if (!one || one->empty())
        return frames;
    for (size_t at = 0; at + one->size() <= bytes.size(); at += one->size())
        frames.push_back(bytes.substr(at, one->size()));
    return frames;
}

// Spins once; false when a reel did not come to rest on its stop.
bool spinOnce(spinOptions const& o, int spin)
{
    int reels = CReel::count();
    std::vector<int32_t> stops;
    for (int r = 0; r < reels; ++r)
        stops.push_back(builtin("RandomPosition", {r}));
    builtin("GetResultData", {});
    for (int r = 0; r < reels; ++r)
        builtin("SpinReel", {r, 1000 + 400 * r, 20, stops[size_t(r)], 0});
    bool ok = true;
    std::vector<bool> stopped(size_t(reels), false);
    uint32_t elapsed = 0;
    while (elapsed < kLongestSpin && !(CReel::at(reels - 1)->m_state & CReel::stStopRaised)) {
        tick();
        elapsed += kTick;
        if (elapsed % kPictureEvery == 0)
            ok = picture(o, spin, "t" + std::to_string(elapsed)) && ok;
        for (int r = 0; r < reels; ++r)
            if (!stopped[size_t(r)] && (CReel::at(r)->m_state & CReel::stStopRaised)) {
                stopped[size_t(r)] = true;
                ok = picture(o, spin, "stop" + std::to_string(r)) && ok;
            }
    }
    for (int r = 0; r < reels; ++r) {
        CReel* x = CReel::at(r);
        int want = x->m_nStops ? ((stops[size_t(r)] % x->m_nStops) + x->m_nStops) % x->m_nStops : 0;
        int at = x->indexOf(x->m_pCurrent);
        bool rests = at == want && x->m_offset == 0 && !x->phase();
        std::printf("# spin %d: reel %d rests on %d, its stop %d%s\n", spin, r, at, int(stops[size_t(r)]),
                    rests ? "" : " (wrong)");
        ok = rests && ok;
    }
    return ok;
}

} // namespace

void restReelsForPicture()
{
    for (int r = 0; r < CReel::count(); ++r) {
        CReel* x = CReel::at(r);
        if (!x->m_nStops || x->phase())
            continue;
        x->m_pCurrent = &x->m_pStrip[0];
        x->m_offset = 0;
        x->PaintReel(0);
    }
}

std::string resultsFileOf(std::string const& layout)
{
    std::filesystem::path p(layout);
    return p.replace_extension(".8023").string();
}

int runSpins(spinOptions const& o, std::string const& results, testkit::FakeConnection3& conn)
{
    if (!dynamic_cast<Qor::testIFace*>(Qor::mApp::sys) || !g_client || !g_client->script || CReel::count() == 0) {
        std::printf("# no reels to spin\n");
        return 1;
    }
    if (!o.frames.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.frames, ec);
    }
    for (std::string const& f : resultFrames(results, conn))
        conn.deliver(f);
    int rc = 0;
    for (int s = 0; s < o.spins; ++s) {
        if (g_qSpinResult.empty()) {
            std::printf("# spin %d: no result left in %s\n", s, results.c_str());
            return 1;
        }
        if (!spinOnce(o, s))
            rc = 1;
    }
    return rc;
}
