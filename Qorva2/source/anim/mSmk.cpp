// The video layer: finding the plug-in's entry through the platform
// interface and drawing the frame bitmap the plug-in supplies.
#include "mSmk.h"

#include "mApp.h"
#include "mStream.h"
#include "sysIFace.h"

namespace Qor {

namespace {
// Hands the making of a video layer to an entry point that the platform interface supplies, and
// draws the bitmap last given to setFrame. Both create overloads ask pluginEntry first and return
// null when it has nothing to offer; the path overload opens the file and passes it to the other,
// which calls the entry with the file's path. An exception on the way also ends as null. The
// playback methods here do nothing or report zero or false.
mSmk::createEntry pluginEntry()
{
    if (!mApp::app || !(mApp::app->getCapFlags() & mApp::capVideoPlugin) || !mApp::sys)
        return nullptr;
    return reinterpret_cast<mSmk::createEntry>(mApp::sys->videoPluginEntry());
}
} // namespace

mSmk* mSmk::create(const char* path, unsigned long id, mCompLayer* parent, const mPoint<short>& position,
                   short priority)
{
    if (!pluginEntry() || !path)
        return nullptr;
    try {
        mInputFile file(path, true);
        return create(file, id, parent, position, priority);
    } catch (...) {
        return nullptr;
    }
}

mSmk* mSmk::create(mInputFile& file, unsigned long id, mCompLayer* parent, const mPoint<short>& position,
                   short priority)
{
    createEntry entry = pluginEntry();
    if (!entry || !file.getPath())
        return nullptr;
    try {
        return entry(file.getPath(), id, parent, position, priority);
    } catch (...) {
        return nullptr;
    }
}

mSmk::mSmk(unsigned long layerId, mCompLayer* into, const mPoint<short>& at, short prio)
    : mLayer(static_cast<std::uint32_t>(layerId), mSize<short>(0, 0), at, prio)
{
    if (into)
        setParent(into);
}

mSmk::~mSmk()
{
    if (frame)
        frame->release();
}

void mSmk::setSize(mSize<short>) {}

bool mSmk::gotoFrame(int)
{
    return false;
}
int mSmk::getCurFrame() const
{
    return 0;
}
int mSmk::getFrameCount() const
{
    return 0;
}
bool mSmk::isPlaying() const
{
    return false;
}
void mSmk::setPlaying(bool) {}
void mSmk::setLoopMode(bool) {}
bool mSmk::getLoopMode() const
{
    return false;
}

std::int32_t mSmk::getType() const
{
    return ltVideo;
}

void mSmk::setFrame(mBitmap* bitmap)
{
    // The new reference is taken before the old one is released: when the same bitmap is set
    // again, releasing first could drop its last reference.
    if (bitmap)
        bitmap->addRef();
    if (frame)
        frame->release();
    frame = bitmap;
    setDirty();
}

void mSmk::internalUpdate(mBitmap& target, mPoint<short> const& origin, mRect<short> const&)
{
    if (!frame)
        return;
    mPoint<short> at = position;
    at += origin;
    target.copyFrom(*frame, mPoint<short>(0, 0), at, size);
}

} // namespace Qor
