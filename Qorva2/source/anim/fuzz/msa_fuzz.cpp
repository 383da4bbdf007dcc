// Control data of archive animations of any content, read on its own and
// then played from an archive holding it beside two pictures and a colour
// transform: opening, advancing, seeking, jumps by frame numbers and branch
// selection never read outside the data nor loop without end.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "mAnimStream2.h"
#include "mApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mModule.h"
#include "mStream.h"
#include "macIFace.h"
#include "msaControl.h"
#include "suiTestKit.h"

namespace {

// Shared by setUp and play. The clock is never moved on here, since play steps the stream with
// scNextFrame and not by time.
Qor::testIFace* g_clock = nullptr;
std::string g_path;

void setUp()
{
    // mkdtemp replaces the X's in place, so the template has to be a writable array. The returned
    // pointer leads into that local array, which is why g_path keeps its own copy.
    char tmpl[] = "/tmp/qvmsafuzzXXXXXX";
    char* dir = ::mkdtemp(tmpl);
    if (!dir)
        std::abort();
    ::setenv("TAVREL_HOME", dir, 1);
    g_path = std::string(dir) + "/input.sui";
    Qor::mApp::internalInitQorva();
    g_clock = new Qor::testIFace(1000);
    Qor::mApp::sys = g_clock;
    Qor::mApp::app->internalSetAppModule(new Qor::macModule(nullptr, "msafuzz", nullptr), true);
}

// Wraps one accepted input in an archive file and drives a stream through it. Only mError at
// opening counts as a refusal; another exception would leave the function and end the run.
void play(const uint8_t* data, size_t size)
{
    std::vector<suikit::entry> e;
    // The input goes in raw, not through suikit::payload as the other entries do, so its leading
    // bytes are also under the fuzzer's control.
    e.emplace_back(12, 0, 0, 0, suikit::Bytes(data, data + size));
    for (int i = 0; i < 2; i++)
        e.emplace_back(1, 0, 4, 3, suikit::payload(suikit::Bytes(24, static_cast<unsigned char>(i + 1))));
    suikit::Bytes xf{'t', 'X', 'f', 'T', 1, 0, 0, 0, 10, 20, 30};
    // The 11 bytes above grow to 186, the added 175 all being 0x40.
    xf.resize(xf.size() + 175, 0x40);
    e.emplace_back(20, 0, 0, 0, suikit::payload(xf));
    suikit::Bytes file = suikit::build(e);
    std::ofstream(g_path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    Qor::mAnimStream2* s = nullptr;
    try {
        // The last argument is true for one input size in three, so both settings get tried
        // without spending a byte on the choice.
        s = new Qor::mAnimStream2(g_path.c_str(), nullptr, 5, 0, size % 3 == 0);
    } catch (Qor::mError const&) {
        return;
    }
    // The last byte picks the steps and stays part of the data. With 0x2D the scale becomes 65436
    // (-100 as 16 bits), the seek goes to 5, setXYFrame gets 5 and 1, and setCurSplit gets 2 and
    // 4.
    unsigned ops = size ? data[size - 1] : 0;
    if (ops & 1)
        s->setScaleFactor(ops & 2 ? 50 : static_cast<std::uint16_t>(-100));
    s->start();
    // The frames may jump back among themselves for ever, so the count and not the end of the data
    // has to bound the loop.
    for (int i = 0; i < 40 && s->frameAdvance(Qor::mAnimStream::scNextFrame); i++) {
    }
    s->seekFrame(static_cast<int>(ops >> 3));
    s->setXYFrame(static_cast<unsigned short>(ops & 7), static_cast<unsigned short>(ops >> 5));
    s->setCurSplit(1 + (ops & 3), 1 + ((ops >> 2) & 3));
    s->start();
    for (int i = 0; i < 10 && s->frameAdvance(Qor::mAnimStream::scNextFrame); i++) {
    }
    s->stop();
    s->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The comma expression runs setUp once, on the first call, and the static keeps later inputs
    // from repeating it.
    static bool ready = (setUp(), true);
    (void)ready;
    if (size > 1 << 14)
        return 0;
    Qor::mIMemFile in(data, size, false);
    try {
        Qor::msaControl c = Qor::msaControl::read(in);
        std::size_t entries = 0;
        for (Qor::msaDataFrame const& f : c.frames)
            entries += f.entries.size();
        // The control data must not yield more entries than it has room for at six bytes each: 60
        // bytes allow at most 10. The trap turns a breach into a crash the fuzzer reports.
        if (entries * 6 > size)
            __builtin_trap();
    } catch (Qor::mError const&) {
        // Data the reader refuses is not played, so play only sees inputs that passed read.
        return 0;
    }
    play(data, size);
    // The loop can end only because deleting an event also takes it off the queue.
    while (Qor::mEvent::evQueue && !Qor::mEvent::evQueue->empty())
        delete Qor::mEvent::evQueue->front();
    return 0;
}
