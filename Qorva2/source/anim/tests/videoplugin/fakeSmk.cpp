// A stand-in for the video plug-in, built into a folder only the video
// plug-in test looks in: its "video" is a text file "W H RRGGBB", shown as
// one still frame of that size and colour.
#include <cstdio>
#include <fstream>

#include "mBitmap.h"
#include "mSmk.h"

namespace {

class fakeSmk : public Qor::mSmk {
public:
    fakeSmk(unsigned long layerId, Qor::mCompLayer* into, const Qor::mPoint<short>& at, short prio, int w, int h,
            unsigned rgb)
        : mSmk(layerId, into, at, prio)
    {
        Qor::mBitmap* picture = Qor::mBitmap::create(Qor::mSize<short>(static_cast<short>(w), static_cast<short>(h)),
                                                     Qor::mColorSpec(0xFF000000u | rgb), Qor::mBitmap::pf32Bit,
                                                     nullptr);
        setFrame(picture);
        picture->release();
        size = Qor::mSize<short>(static_cast<short>(w), static_cast<short>(h));
    }
    void advanceFrame() override {}
};

} // namespace

extern "C" __attribute__((visibility("default"))) Qor::mSmk*
createSmk(const char* path, unsigned long id, Qor::mCompLayer* parent, const Qor::mPoint<short>& at, short priority)
{
    std::ifstream in(path);
    int w = 0, h = 0;
    unsigned rgb = 0;
    if (!(in >> w >> h >> std::hex >> rgb) || w <= 0 || h <= 0 || w > 64 || h > 64)
        return nullptr;
    return new fakeSmk(id, parent, at, priority, w, h, rgb);
}
