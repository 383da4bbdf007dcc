// The "StM2" player's control: opening, starting and running, the clocked
// advance, seeking, pausing, frame time and play parameters, and the end.
#include "mAnimStream.h"

#include <algorithm>
#include <cstring>

#include "mError.h"
#include "mEvent.h"
#include "mSoundMgr.h"
#include "mSoundObj.h"
#include "mSprite.h"
#include "mStream.h"
#include "mTimer.h"

namespace Qor {

namespace {
constexpr std::uint16_t kStreamThing = 20;
bool finishing = false; // finished() may seek, which may end the stream again
} // namespace

// --- idle hook -----------------------------------------------------------------------------

astrIdle::astrIdle(mAnimStream* s) : stream(s)
{
    // The hook is registered for as long as it exists, so the stream turns background play on and
    // off by creating and deleting it.
    if (mApp::app)
        mApp::app->addIdleProc(this);
}

astrIdle::~astrIdle()
{
    if (mApp::app)
        mApp::app->removeIdle(this);
}

void astrIdle::onIdle()
{
    // The advance may end the stream and delete it with this hook.
    stream->frameAdvance(mAnimStream::scByClock);
}

// --- construction --------------------------------------------------------------------------

mAnimStream::mAnimStream(mCompLayer*, unsigned long layerId, short)
    : mCompLayer(static_cast<std::uint32_t>(layerId), mRect<short>())
{
    thingType = kStreamThing;
    // The play parameters live in an extension of the Thing, found again by the same key in
    // parms().
    auto* p = static_cast<animPlayParms*>(allocExtension(kStreamThing, sizeof(animPlayParms)));
    if (!p)
        QORVA_THROW("mAnimStream Thing extension allocation error", 0, false);
    *p = animPlayParms();
}

mAnimStream::mAnimStream(const char* path, mCompLayer* into, unsigned long layerId, short prio)
    : mAnimStream(into, layerId, prio)
{
    // The delegating constructor has run: a throw from here on runs the
    // destructor, which releases what was loaded.
    file = std::make_unique<mInputFile>(path, true);
    char magic[4];
    if (file->readBytes(magic, 4) != 4)
        QORVA_THROW("Invalid Anim Stream File! - too short!", 0, false);
    if (std::memcmp(magic, "StM2", 4) != 0)
        QORVA_THROW("Unsupported Anim Stream file - bad type", 0, false);
    loadMAS();
    setPriority(prio);
    // Joining the layer comes last, so a file that is refused never shows up in it.
    if (into)
        setParent(into);
}

mAnimStream::~mAnimStream()
{
    // The hook goes first, so no idle call can reach a stream that is being taken apart.
    delete idleHook;
    idleHook = nullptr;
    for (mSoundEffect*& s : globalSounds)
        if (s) {
            s->release();
            s = nullptr;
        }
    releaseFrame();
    dropFrameSound();
}

std::int32_t mAnimStream::release()
{
    // The count is copied to a local because the object may be gone by the time it is returned. A
    // caller that gets 0 must not use the stream again.
    std::int32_t left = --refCount;
    if (left <= 0)
        delete this;
    return left;
}

animPlayParms* mAnimStream::parms()
{
    return static_cast<animPlayParms*>(getExtension(kStreamThing));
}

void mAnimStream::createSprites()
{
    for (int i = 0; i < kSprites; i++) {
        sprites[i] = new mSprite(static_cast<std::uint32_t>(i), nullptr, nullptr);
        addChild(sprites[i]);
    }
}

void mAnimStream::loadMAS()
{
    std::uint32_t head[4];
    std::uint16_t w, h;
    // After the magic come four 32-bit values (version, frame time, frame count, one kept as
    // reserved), then width and height in 16 bits each. The count is held below 2^31 so that it
    // fits the signed frameCount.
    if (file->readLE32s(head, 4) != 4 || !file->readLE16(w) || !file->readLE16(h) || head[0] != 0x00010001u ||
        head[2] > 0x7FFFFFFFu)
        QORVA_THROW("Invalid mAS file!", 0, false);
    // A frame time of 0 would divide the clock by zero.
    frameTime = head[1] == 0 || head[1] > 0x7FFFFFFFu ? 1 : static_cast<std::int32_t>(head[1]);
    frameCount = static_cast<std::int32_t>(head[2]);
    reserved = head[3];
    setBounds(mRect<short>(0, 0, static_cast<short>(w), static_cast<short>(h)));
    soundsPlaying.clear();
    createSprites();
    std::uint32_t count;
    // The limit keeps the loop below inside the globalSounds array.
    if (!file->readLE32(count) || count > kGlobalSounds)
        QORVA_THROW("Invalid mAS file!", 0, false);
    for (std::uint32_t i = 0; i < count; i++) {
        bool loop = false;
        globalSounds[i] = loadSound(loop);
        if (!globalSounds[i])
            QORVA_THROW("Invalid Anim Stream global sound!", static_cast<std::int32_t>(i), false);
        // Raised after each sound, so that it covers only entries that were really loaded.
        globalSoundCount = static_cast<int>(i) + 1;
    }
    // Every rewind seeks here. Without global sounds it is 4 + 16 + 4 + 4 = 28, so no frame ever
    // lies at offset 0.
    firstFrameOffset = file->getCurrentPosition();
    setVisible(true);
}

// --- sounds -------------------------------------------------------------------------------

void mAnimStream::playSound(mSoundEffect* sound, bool loop)
{
    if (!sound || !isSoundEnabled() || !mApp::sound)
        return;
    // Ids of sounds that have ended are of no more use.
    soundsPlaying.erase(std::remove_if(soundsPlaying.begin(), soundsPlaying.end(),
                                       [](unsigned long sid) { return !mApp::sound->isSoundPlaying(sid); }),
                        soundsPlaying.end());
    // An id of 0 means nothing was started, and there is nothing to stop later.
    if (unsigned long sid = mApp::sound->play(sound, loop, false))
        soundsPlaying.push_back(sid);
}

void mAnimStream::dropFrameSound()
{
    if (frameSound)
        frameSound->release();
    frameSound = nullptr;
}

void mAnimStream::stopAllSounds()
{
    while (!soundsPlaying.empty()) {
        if (mApp::sound)
            mApp::sound->stop(soundsPlaying.back());
        // Popped even when there is no sound manager, or the loop would not end.
        soundsPlaying.pop_back();
    }
}

bool mAnimStream::isSoundEnabled()
{
    animPlayParms* p = parms();
    return p ? p->soundEnabled : true;
}

void mAnimStream::setSoundEnabled(bool on)
{
    if (animPlayParms* p = parms())
        p->soundEnabled = on;
    if (!on)
        stopAllSounds();
}

// --- play control -------------------------------------------------------------------------

void mAnimStream::start()
{
    // A playing stream is left alone and an aborted one can't be started again. A paused one
    // starts over from its first frame.
    if (state == psPlaying || state == psAborted)
        return;
    state = psStopped;
    dropFrameSound();
    releaseFrame();
    file->seek(firstFrameOffset, mFile::fromStart);
    nextFrame = 0;
    // -1 stands for no frame, so the first advance by scNextFrame asks for frame 0.
    bufferedFrame = currentFrame = -1;
    // The first frame is only buffered here; showing it is left to the first advance. A true
    // result from loadFrame means failure, here and in the other callers that end the stream on
    // it.
    if (loadFrame(true, true)) {
        finished(true, true);
        return;
    }
    clock = mTimer::getCurTime();
    // Loading may already have met the end of the data, and that state has to survive for
    // frameAdvance and run() to see.
    if (state != psEndOfData)
        state = psReady;
    runFlag = false;
}

void mAnimStream::run()
{
    // This reference keeps the stream alive while it plays by itself. endFinish gives it back when
    // runFlag is set.
    addRef();
    start();
    // Covers a failed start, data that ends at once and a stream that was already playing. runFlag
    // is not set by this call yet, so the reference is dropped here.
    if (state != psReady) {
        release();
        return;
    }
    runFlag = true;
    state = psPaused;
    // Posing as paused with no time elapsed makes resume() set clock to the present, so the time
    // spent loading doesn't count as play time.
    clock = 0;
    resume();
}

void mAnimStream::pause()
{
    if (state != psPlaying)
        return;
    delete idleHook;
    idleHook = nullptr;
    // While playing, clock is the time at which play began; while paused, it is the time played so
    // far. Begun at 1000 and paused at 1600 it holds 600, and resuming at 5000 makes it 4400, so
    // 600 have still elapsed.
    clock = mTimer::getCurTime() - clock;
    state = psPaused;
}

void mAnimStream::resume()
{
    if (state == psPaused)
        clock += mTimer::getCurTime();
    else if (state != psReady)
        return;
    // Only run() asks for the idle hook. After a plain start() the owner has to call frameAdvance
    // itself.
    if (runFlag && !idleHook)
        idleHook = new astrIdle(this);
    state = psPlaying;
}

void mAnimStream::stop()
{
    pause();
    // The last frame is put on display but no event is posted. For a stream begun with run() this
    // may drop the last reference, so nothing may follow it.
    finished(false, false);
}

void mAnimStream::animDone(bool aborted)
{
    finished(aborted, true);
}

// Returns true while the stream goes on and false once it has ended. The frame after the one shown
// is kept loaded, so a normal step shows the buffer and fills it again.
bool mAnimStream::frameAdvance(seqCtl ctl)
{
    std::int32_t b;
    if (ctl == scNextFrame)
        b = currentFrame + 1;
    else if (ctl == scByClock)
        b = static_cast<std::int32_t>((mTimer::getCurTime() - clock) / static_cast<std::uint32_t>(frameTime));
    else
        return false;
    if (b == currentFrame)
        return true;
    if (b == bufferedFrame) {
        playBufFrame();
        if (loadFrame(true, true)) {
            // finished() may delete the stream, so each such call is followed by a return that
            // touches no member.
            finished(true, true);
            return false;
        }
        return true;
    }
    // Catches up when the frame due lies past the buffered one. With b at 5 and nextFrame at 3,
    // frames 3 and 4 are loaded as passed over and 5 for display; once nextFrame has gone beyond
    // b, the buffer is shown.
    for (;;) {
        if (b < nextFrame || state == psEndOfData) {
            playBufFrame();
            if (loadFrame(true, true)) {
                finished(true, true);
                return false;
            }
            if (state == psEndOfData) {
                finished(false, true);
                return false;
            }
            return true;
        }
        // Frames before b are passed over unseen; their sounds still play.
        if (loadFrame(b == nextFrame, true)) {
            finished(true, true);
            return false;
        }
    }
}

bool mAnimStream::seekFrame(int n)
{
    if (state == psAborted || frameCount <= 0)
        return false;
    // Judged before n is limited to the range, so a negative n from frame 5 counts as going back
    // and ends at frame 0.
    bool rewind = n < currentFrame;
    if (rewind) {
        releaseFrame();
        file->seek(firstFrameOffset, mFile::fromStart);
        nextFrame = 0;
        bufferedFrame = currentFrame = -1;
    }
    n = std::max(0, std::min(n, frameCount - 1));
    if (!rewind) {
        // Already there, which is also the answer to a seek past the end from the last frame.
        // Nothing is drawn and the result is false.
        if (n == currentFrame)
            return false;
        // A single step forward needs no replay, and frameAdvance also buffers the frame after it.
        if (n == currentFrame + 1)
            return frameAdvance(scNextFrame);
    }
    // Going back, the frames passed are replayed silently; going forward,
    // their sounds play as they would have.
    while (bufferedFrame != n && state != psEndOfData) {
        if (loadFrame(nextFrame == n, !rewind)) {
            finished(true, true);
            return false;
        }
    }
    // The data ended before frame n, so the header promised more frames than there are.
    if (bufferedFrame != n)
        return false;
    playBufFrame();
    return true;
}

// Changes the speed without a jump: the elapsed time is rescaled so that the same frame stays due.
// The old frame time is returned, and an aborted stream keeps its own.
int mAnimStream::setFrameTime(int t)
{
    std::int32_t old = frameTime;
    if (state == psAborted)
        return old;
    if (t <= 0)
        t = 1;
    std::uint32_t now = mTimer::getCurTime();
    std::uint32_t elapsed = state == psPlaying ? now - clock : state == psPaused ? clock : 0;
    // Elapsed time in frames, with 8 bits of fraction. From 100 to 200 at 250 elapsed, p is 640
    // and moved is (200 * 640 + 128) >> 8 = 500, so 2.5 frames have passed before and after. The
    // 64-bit products keep long times from overflowing.
    std::uint64_t p = (std::uint64_t{elapsed} * 256) / static_cast<std::uint32_t>(old);
    auto moved = static_cast<std::uint32_t>((static_cast<std::uint64_t>(t) * p + 128) >> 8);
    if (state == psPlaying)
        clock = now - moved;
    else if (state == psPaused)
        clock = moved;
    frameTime = t;
    return old;
}

void mAnimStream::finished(bool aborted, bool notify)
{
    // seekFrame below calls finished() again if a load fails. That inner call ends here, so the
    // event is posted and the run reference dropped just once.
    if (finishing)
        return;
    finishing = true;
    beginFinish();
    if (aborted) {
        state = psAborted;
    } else {
        animPlayParms* p = parms();
        int lastFrame = frameCount - 1;
        // Also taken when the last frame is already on display, if it was scaled at another
        // quality and so has to be made again.
        if (p && lastFrame >= 0 && (currentFrame != lastFrame || (p->scaleFactor != 100 && p->quality != 0))) {
            // The last frame is put on display at once, at the quick
            // quality; the sounds of the frames passed play as on any seek.
            animPlayParms::scaleQuality quality = p->quality;
            p->quality = animPlayParms::sqTrapezoid;
            if (currentFrame == lastFrame)
                parmsChanged();
            else
                seekFrame(lastFrame);
            // The quick quality was only lent for this one drawing; the setting chosen by the
            // owner comes back.
            p->quality = quality;
        }
        if (state != psAborted)
            state = psStopped;
    }
    endFinish(notify, finishing);
}

void mAnimStream::beginFinish()
{
    stopAllSounds();
    delete idleHook;
    idleHook = nullptr;
}

void mAnimStream::endFinish(bool notify, bool& guard)
{
    // The event type follows from state, so the caller has to settle that first.
    mSysEvent::sysEventType type = state == psAborted ? mSysEvent::seAnimAborted : mSysEvent::seAnimDone;
    // The event carries the id and not the stream's address, as it may be handled after the stream
    // is gone.
    if (notify)
        mEvent::post(new mSysEvent(type, reinterpret_cast<void*>(static_cast<std::uintptr_t>(getId()))));
    guard = false;
    if (runFlag) {
        // Cleared before the release, so that the reference taken by run() can't be given back
        // twice.
        runFlag = false;
        release(); // may delete the stream
    }
}

// --- play parameters ------------------------------------------------------------------------

std::uint16_t mAnimStream::getScaleFactor()
{
    animPlayParms* p = parms();
    return p ? p->scaleFactor : 100;
}

animPlayParms::scaleQuality mAnimStream::getScaleQuality()
{
    animPlayParms* p = parms();
    return p ? p->quality : animPlayParms::sqTrapezoid;
}

void mAnimStream::setScaleFactor(std::uint16_t percent)
{
    if (animPlayParms* p = parms())
        p->scaleFactor = percent;
    parmsChanged();
}

void mAnimStream::setScaleQuality(animPlayParms::scaleQuality quality)
{
    if (animPlayParms* p = parms())
        p->quality = quality;
    parmsChanged();
}

void mAnimStream::setPlayParms(animPlayParms& np)
{
    animPlayParms* p = parms();
    if (!p)
        return;
    // Compared before the new values are stored; only a change from on to off stops the sounds.
    // The two offsets in np are not taken over, since they tell what this stream has loaded.
    if (p->soundEnabled && !np.soundEnabled)
        stopAllSounds();
    p->scaleFactor = np.scaleFactor;
    p->quality = np.quality;
    p->soundEnabled = np.soundEnabled;
    parmsChanged();
}

bool mAnimStream::getPlayParms(animPlayParms& out)
{
    animPlayParms* p = parms();
    // Without an extension the caller gets the default values and a false result.
    out = p ? *p : animPlayParms();
    return p != nullptr;
}

// Makes the displayed and buffered pictures again from the file under the new parameters, without
// playing any sound a second time.
void mAnimStream::parmsChanged()
{
    animPlayParms* p = parms();
    if (!p || !file)
        return;
    // Copied first, because the loads below change them. An offset of 0 means that there is no
    // such frame.
    std::int32_t shown = p->displayedOffset, buffered = p->bufferedOffset, bufferedNumber = bufferedFrame;
    // The buffered frame's sound waits for its frame: it is kept aside
    // while the pictures are made again, and goes with the buffered frame.
    mSoundEffect* pending = frameSound;
    bool pendingLoop = frameSoundLoop;
    frameSound = nullptr;
    if (shown) {
        file->seek(shown, mFile::fromStart);
        nextFrame = currentFrame;
        if (!loadFrame(true, false))
            playBufFrame();
    }
    // When both offsets are the same, the reload above has already dealt with the frame. Otherwise
    // it is read again after the shown one, which leaves the file placed for the next advance.
    bool rebuffered = buffered && buffered != shown && bufferedNumber >= 0;
    if (rebuffered) {
        file->seek(buffered, mFile::fromStart);
        nextFrame = bufferedNumber;
        loadFrame(true, false);
    }
    // Reading the frames again may have produced a second copy of the sound; the one kept aside
    // takes its place.
    dropFrameSound();
    if (rebuffered && bufferedFrame == bufferedNumber) {
        frameSound = pending;
        frameSoundLoop = pendingLoop;
    } else if (pending) {
        // The buffered frame did not come back, so nobody else would release its sound.
        pending->release();
    }
}

} // namespace Qor
