// "StM2" files of any content: opening, playing on a stepped clock, seeking
// both ways and rescaling never read outside what the file holds. The first
// byte chooses the steps; the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "mAnimStream.h"
#include "mApp.h"
#include "mError.h"
#include "mEvent.h"
#include "mModule.h"
#include "macIFace.h"

namespace {

// Given to mApp::sys in setUp and moved on between advances, so the time the stream sees depends
// on the input alone and a failure can be repeated.
Qor::testIFace* g_clock = nullptr;
std::string g_path;

void setUp()
{
    char tmpl[] = "/tmp/qvstm2fuzzXXXXXX";
    char* dir = ::mkdtemp(tmpl);
    if (!dir)
        std::abort();
    ::setenv("TAVREL_HOME", dir, 1);
    g_path = std::string(dir) + "/input.stm2";
    Qor::mApp::internalInitQorva();
    g_clock = new Qor::testIFace(1000);
    Qor::mApp::sys = g_clock;
    Qor::mApp::app->internalSetAppModule(new Qor::macModule(nullptr, "stm2fuzz", nullptr), true);
}

void drain()
{
    // Each delete has to unlink its event from the queue for this loop to end.
    while (Qor::mEvent::evQueue && !Qor::mEvent::evQueue->empty())
        delete Qor::mEvent::evQueue->front();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = (setUp(), true);
    (void)ready;
    // One byte is the least, as data[0] is read below. A single byte leaves an empty file, which
    // the constructor refuses as too short.
    if (size < 1 || size > 1 << 18)
        return 0;
    // Bit 0 turns scaling on and bit 1 picks 50 over 150; bit 2 picks clock steps of 250 over 50;
    // bit 3 seeks to ops >> 4 and bit 4 seeks to 0. The whole value is the new frame time, where 0
    // becomes 1.
    unsigned ops = data[0];
    std::ofstream(g_path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    Qor::mAnimStream* s = nullptr;
    try {
        s = new Qor::mAnimStream(g_path.c_str(), nullptr, 5, 0);
    } catch (Qor::mError const&) {
        return 0;
    }
    if (ops & 1)
        s->setScaleFactor(ops & 2 ? 50 : 150);
    s->start();
    // start() only gets the stream ready, and resume() sets it playing. As run() is not used there
    // is no idle hook, and the loop below makes the advances itself.
    s->resume();
    for (int i = 0; i < 8 && s->frameAdvance(Qor::mAnimStream::scByClock); i++)
        g_clock->advance(ops & 4 ? 250 : 50);
    if (ops & 8)
        s->seekFrame(static_cast<int>(ops >> 4));
    if (ops & 16)
        s->seekFrame(0);
    s->setFrameTime(static_cast<int>(ops));
    s->stop();
    // stop() gives up no reference here, because runFlag is set only by run(). This call drops the
    // creator's own.
    s->release();
    drain();
    return 0;
}
