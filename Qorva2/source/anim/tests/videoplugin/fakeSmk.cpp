// A stand-in for the video plug-in, built into the folders of the tests
// that look for one: its "video" is a text file "W H RRGGBB [FRAMES]",
// shown as one still frame of that size and colour, with a frame counter
// that the video operations move (FRAMES 1 when not given).
#include <cstdio>
#include <fstream>

#include "mBitmap.h"
#include "mSmk.h"

namespace {

class fakeSmk : public Qor::mSmk {
public:
    fakeSmk(unsigned long layerId, Qor::mCompLayer* into, const Qor::mPoint<short>& at, short prio, int w, int h,
            unsigned rgb, int count)
        : mSmk(layerId, into, at, prio), frames(count)
    {
        Qor::mBitmap* picture =
            Qor::mBitmap::create(Qor::mSize<short>(static_cast<short>(w), static_cast<short>(h)),
                                 Qor::mColorSpec(0xFF000000u | rgb), Qor::mBitmap::pf32Bit, nullptr);
        setFrame(picture);
        picture->release();
        size = Qor::mSize<short>(static_cast<short>(w), static_cast<short>(h));
    }
    bool gotoFrame(int n) override
    {
        if (n < 0 || n >= frames)
            return false;
        current = n;
        return true;
    }
    int getCurFrame() const override { return current; }
    int getFrameCount() const override { return frames; }
    bool isPlaying() const override { return playing; }
    void setPlaying(bool on) override { playing = on; }
    void setLoopMode(bool on) override { looping = on; }
    bool getLoopMode() const override { return looping; }
    // One frame on while playing; the end stops or wraps.
    void advanceFrame() override
    {
        if (!playing)
            return;
        if (current + 1 < frames)
            ++current;
        else if (looping)
            current = 0;
        else
            playing = false;
    }

private:
    int frames = 1;
    int current = 0;
    bool playing = false;
    bool looping = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) Qor::mSmk* createSmk(const char* path, unsigned long id,
                                                                       Qor::mCompLayer* parent,
                                                                       const Qor::mPoint<short>& at, short priority)
{
    std::ifstream in(path);
    int w = 0, h = 0, frames = 1;
    unsigned rgb = 0;
    if (!(in >> w >> h >> std::hex >> rgb) || w <= 0 || h <= 0 || w > 64 || h > 64)
        return nullptr;
    if (!(in >> std::dec >> frames))
        frames = 1;
    if (frames < 1 || frames > 100000)
        return nullptr;
    return new fakeSmk(id, parent, at, priority, w, h, rgb, frames);
}
