// The archive animation player: opening either file form, play control on
// the frame graph (start, run, pause, seek, jumps by frame numbers, branch
// selection) and the end. "StM2" files fall back on the base player.
#include "mAnimStream2.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "mBmXForm.h"
#include "mError.h"
#include "mSoundObj.h"
#include "mSprite.h"
#include "mStream.h"
#include "mSuitCase.h"
#include "mTimer.h"

namespace Qor {

namespace {
constexpr std::uint16_t kArchiveStreamThing = 62;
// A pair of transform entry numbers for the next player to be constructed; 0 as the source means
// that nothing is replaced.
std::uint8_t nextXFormSource = 0, nextXFormDestination = 0;
// One flag for all archive players: while it is set, finished() on any of them returns at once.
bool msaFinishing = false;
} // namespace

void mAnimStream2::setXFormTranslation(unsigned char source, unsigned char destination)
{
    nextXFormSource = source;
    nextXFormDestination = destination;
}

// The first four bytes decide the form. With "StM2" the open reader goes to the base player,
// otherwise the path is opened again as an archive. A file that is too short, or an archive that
// does not hold what is expected, throws.
mAnimStream2::mAnimStream2(const char* path, mCompLayer* into, unsigned long layerId, short prio, bool preload)
    : mAnimStream(into, layerId, prio)
{
    thingType = kArchiveStreamThing;
    xformSource = nextXFormSource;
    xformDestination = nextXFormDestination;
    // Cleared at once, so the pair serves this player and the ones built after it start without a
    // replacement.
    nextXFormSource = nextXFormDestination = 0;
    auto input = std::make_unique<mInputFile>(path, true);
    char magic[4];
    if (input->readBytes(magic, 4) != 4)
        QORVA_THROW("Invalid Anim Stream File! - too short!", 0, false);
    if (std::memcmp(magic, "StM2", 4) == 0) {
        // loadMAS() takes over the reader with the four magic bytes already consumed.
        file = std::move(input);
        loadMAS();
    } else {
        // The plain reader is given up before the archive opens the same path.
        input.reset();
        openArchive(path, preload);
    }
    setPriority(prio);
    if (into)
        setParent(into);
}

// Order matters here: the entry table is sized first, then the control data is read, then sprites
// are made from it, and the first frame is loaded last because it needs all three.
void mAnimStream2::openArchive(const char* path, bool preload)
{
    archive = std::make_unique<mSuitCase>(path);
    if (archive->getType(0) != 12)
        QORVA_THROW("Invalid MSA entry 0", 0, false);
    archive->setAlphaCaching(mSuitCase::alphaCacheOff);
    int lastTracked = 0;
    for (int i = 1; i < archive->getCount(); i++) {
        unsigned t = archive->getType(i);
        if (t == 1 || t == 2 || t == 15 || t == 16 || t == 17)
            lastTracked = i;
    }
    // The table is indexed by archive entry number, so slot 0 stays empty. With types 12, 1, 15,
    // 30 in entries 0 to 3, lastTracked is 2 and the table gets three slots; later entries of
    // other types get none.
    entries.resize(static_cast<std::size_t>(lastTracked) + 1);
    for (int i = 1; i <= lastTracked; i++) {
        unsigned t = archive->getType(i);
        entries[static_cast<std::size_t>(i)].kind = t == 1                           ? dataEntry::kPicture
                                                    : t == 15                        ? dataEntry::kTransform
                                                    : (t == 2 || t == 16 || t == 17) ? dataEntry::kSound
                                                                                     : dataEntry::kNone;
    }
    {
        std::unique_ptr<mIMemFile> blob;
        try {
            blob.reset(archive->loadBlob(0, false));
        } catch (mError const&) {
            // An animation without a data blob plays without one
        }
        if (!blob)
            QORVA_THROW("Bad MSA control data", 0, false);
        ctl = msaControl::read(*blob);
    }
    // Sprites no frame can fill would stay hidden for ever: a file's object
    // count beyond its largest frame makes none.
    std::size_t objects = 0;
    for (msaDataFrame const& f : ctl.frames)
        objects = std::max(objects, f.entries.size());
    // With an objectCount of 200 and a largest frame of 5 entries, 5 sprites are made.
    objects = std::min<std::size_t>(objects, ctl.objectCount);
    for (std::size_t i = 0; i < objects; i++) {
        auto* s = new mSprite(getId(), nullptr, nullptr);
        // Slot i of a frame's entry list is shown on sprite i at priority i + 1, and the base
        // picture has 0, so the order of the list settles the stacking.
        s->setPriority(static_cast<short>(i + 1));
        addChild(s);
        objectSprites.push_back(s);
    }
    baseSprite = new mSprite(getId(), nullptr, nullptr);
    baseSprite->setPriority(0);
    addChild(baseSprite);
    baseWidth = ctl.width;
    baseHeight = ctl.height;
    setSize(mSize<short>(static_cast<short>(ctl.width), static_cast<short>(ctl.height)));
    frameTime = ctl.frameTime;
    frameCount = static_cast<std::int32_t>(ctl.frames.size());
    // current is an index into ctl.frames; -1 means that there is no frame to go to.
    current = ctl.frames.empty() ? -1 : 0;
    // Must be set before preLoadData(), which returns false for a player not in archive form.
    archiveForm = true;
    if (preload && !preLoadData())
        QORVA_THROW("Bad MSA data!", 0, false);
    // The first frame is put up without a report, so neither its sound nor the callback fires
    // before play starts.
    if (current == 0) {
        prepareFrame(true, false);
        updateSprites(true, false);
    }
    setVisible(true);
}

mAnimStream2::~mAnimStream2()
{
    if (archiveForm) {
        // Sounds are stopped before releaseEntry() gives up the objects they play from.
        stopAllSounds();
        for (dataEntry& e : entries)
            releaseEntry(e);
    }
}

// Puts the play state back to its start: loops forgotten, alternatives taken by selection, state
// playing. The command registers and randomValue are left alone and carry their values into the
// next play.
void mAnimStream2::resetPlay()
{
    loopStart = 0;
    // -1 in savedLoopStart means that no counted loop is open, and in countingFrame that no
    // command frame owns loopCounter.
    savedLoopStart = countingFrame = -1;
    loopCounter = 0;
    playMode = 1;
    state = psPlaying;
}

int mAnimStream2::getCurFrame()
{
    // number counts the advances made, not a place in ctl.frames: in a loop over 3 frames it is 10
    // after ten advances.
    return archiveForm ? number : mAnimStream::getCurFrame();
}

int mAnimStream2::getFrameCount()
{
    return archiveForm ? static_cast<int>(ctl.frames.size()) : mAnimStream::getFrameCount();
}

void mAnimStream2::setPlayMode(msaPlayMode mode)
{
    // resetPlay() puts 1 back, so a mode chosen before a start or a seek does not outlast it.
    playMode = mode == pmSelected ? 1 : 0;
}

// Plays on from current and goes back to frame 0 just when the links have run out. Does nothing
// while playing or after an abort.
void mAnimStream2::start()
{
    if (!archiveForm)
        return mAnimStream::start();
    if (state == psPlaying || state == psAborted)
        return;
    if (current == -1) {
        if (ctl.frames.empty()) {
            state = psEndOfData;
            return;
        }
        current = 0;
        // Makes prepareFrame() load the frame even if it was the last one prepared.
        prepared = -1;
        prepareFrame(true, false);
    }
    resetPlay();
    // One behind the target, so doFrame() shows the current frame as number 0, then steps once and
    // prepares its follower.
    number = -1;
    target = 0;
    clock = mTimer::getCurTime();
    doFrame();
    runFlag = false;
}

void mAnimStream2::run()
{
    if (!archiveForm)
        return mAnimStream::run();
    // The reference keeps the player alive while it runs by itself; it is given back here when
    // start() did not leave it playing.
    addRef();
    start();
    if (state != psPlaying) {
        release();
        return;
    }
    runFlag = true;
    if (!idleHook)
        idleHook = new astrIdle(this);
}

void mAnimStream2::pause()
{
    if (!archiveForm)
        return mAnimStream::pause();
    if (state != psPlaying)
        return;
    delete idleHook;
    idleHook = nullptr;
    // From start time to minus the time played, in wrapping unsigned arithmetic. With clock 1000
    // and a pause at 1500 it holds -500; a resume at 4000 makes it 3500, so 500 have still been
    // played.
    clock -= mTimer::getCurTime();
    state = psPaused;
}

void mAnimStream2::resume()
{
    if (!archiveForm)
        return mAnimStream::resume();
    if (state != psPaused)
        return;
    clock += mTimer::getCurTime();
    // The idle hook comes back just for a player set going by run(); after a plain start() the
    // caller goes on advancing it.
    if (runFlag && !idleHook)
        idleHook = new astrIdle(this);
    state = psPlaying;
}

void mAnimStream2::stop()
{
    if (!archiveForm)
        return mAnimStream::stop();
    // Pausing first removes the idle hook, so nothing advances the player while it finishes.
    pause();
    finished(false, false);
}

// Sets the frame number that is due and lets doFrame() catch up. Returns whether the player is
// still playing, not whether a new frame was shown.
bool mAnimStream2::frameAdvance(seqCtl ctlValue)
{
    if (!archiveForm)
        return mAnimStream::frameAdvance(ctlValue);
    if (state != psPlaying)
        return false;
    if (ctlValue == scNextFrame)
        target = number + 1;
    else if (ctlValue == scByClock)
        target = static_cast<int>((mTimer::getCurTime() - clock) / static_cast<std::uint32_t>(frameTime));
    else
        return false;
    if (number < target)
        doFrame();
    return state == psPlaying;
}

// Replays the graph from frame 0 for n advances without loading pictures. Command frames on the
// way really run, so they can change registers, the selection and the frame time. Fails when the
// play ends before n is reached.
bool mAnimStream2::seekFrame(int n)
{
    if (!archiveForm)
        return mAnimStream::seekFrame(n);
    if (state == psAborted || ctl.frames.empty())
        return false;
    resetPlay();
    number = 0;
    current = 0;
    while (number < n && current != -1 && state == psPlaying) {
        if (!moveOn())
            break;
        ++number;
    }
    if (current == -1 || state != psPlaying)
        return false;
    prepared = -1;
    prepareFrame(true, false);
    // The frame reached is shown by one advance, as after a start.
    target = number;
    --number;
    // The clock is set back by the frames already passed: for target 5 at a frame time of 100 it
    // lies 500 in the past, so advancing by the clock goes on from 5.
    clock = mTimer::getCurTime() - static_cast<std::uint32_t>(target) * static_cast<std::uint32_t>(frameTime);
    doFrame();
    return state != psAborted;
}

int mAnimStream2::setFrameTime(int t)
{
    if (!archiveForm)
        return mAnimStream::setFrameTime(t);
    int old = frameTime;
    // At least 1, since frameAdvance() divides by it.
    frameTime = t <= 0 ? 1 : t;
    // The clock is moved so that the present number stays due: at number 4, a change from 100 to
    // 50 puts the start 200 back, and 200 / 50 is 4 again. A paused clock holds minus the time
    // played, hence 0 - back.
    std::uint32_t back = static_cast<std::uint32_t>(number < 0 ? 0 : number) * static_cast<std::uint32_t>(frameTime);
    if (state == psPlaying)
        clock = mTimer::getCurTime() - back;
    else if (state == psPaused)
        clock = 0u - back;
    return old;
}

void mAnimStream2::getXYFrame(short& x, short& y, unsigned short which)
{
    msaDataFrame* f = which == 0 ? frame(displayed) : which == 1 ? frame(prepared) : nullptr;
    x = f ? static_cast<short>(f->xFrame) : -1;
    y = f ? static_cast<short>(f->yFrame) : -1;
}

// Changes the stored, unscaled positions, so it takes effect when updateSprites() next places the
// objects. The base picture does not move.
void mAnimStream2::moveAllObjects(short dx, short dy)
{
    for (msaDataFrame& f : ctl.frames)
        for (msaEntry& e : f.entries) {
            e.x = static_cast<std::int16_t>(e.x + dx);
            e.y = static_cast<std::int16_t>(e.y + dy);
        }
}

// Finds the archive entry number by comparing bitmap pointers. A colour-transformed variant
// answers with the number of the picture it came from; 0 means none.
short mAnimStream2::getAnimObjNum(mSprite* sprite)
{
    if (!archiveForm || !sprite)
        return 0;
    if (sprite == baseSprite)
        return static_cast<short>(baseShown);
    mBitmap* b = sprite->getBitmap();
    for (std::size_t i = 1; b && i < entries.size(); i++) {
        if (entries[i].picture == b)
            return static_cast<short>(i);
        for (variant const& v : entries[i].variants)
            if (v.picture == b)
                return static_cast<short>(i);
    }
    return 0;
}

bool mAnimStream2::preLoadData()
{
    if (!archiveForm)
        return false;
    // Set first: from here on an ordinary prepareFrame() returns at once, so its releaseUnused()
    // never drops what is loaded below.
    preloaded = true;
    // prepareFrame() works on current, which is borrowed for the loop and put back on both ways
    // out.
    int saved = current;
    try {
        for (std::size_t i = 0; i < ctl.frames.size(); i++) {
            if (ctl.frames[i].isCommand() || !(ctl.frames[i].flags & msaFrame::fPreload))
                continue;
            current = static_cast<int>(i);
            prepareFrame(true, true);
        }
    } catch (...) {
        current = saved;
        state = psAborted;
        return false;
    }
    current = saved;
    return true;
}

void mAnimStream2::parmsChanged()
{
    if (!archiveForm)
        return mAnimStream::parmsChanged();
    int s = signedScale();
    // At scale 50 a base width of 320 becomes 160. The mirrored scale -100 keeps the full size.
    if (s != 100 && s != -100 && s > 0)
        setSize(mSize<short>(static_cast<short>(static_cast<std::size_t>(s) * baseWidth / 100),
                             static_cast<short>(static_cast<std::size_t>(s) * baseHeight / 100)));
    else
        setSize(mSize<short>(static_cast<short>(baseWidth), static_cast<short>(baseHeight)));
    int saved = current, wasPrepared = prepared;
    if (preloaded) {
        // Taken back first, so that a preload that fails early or a plain player reloads through
        // prepareFrame() under the new scale.
        preloaded = false;
        preLoadData();
    }
    if (frame(displayed)) {
        current = displayed;
        // The frame on display has to be prepared again although its index has not changed,
        // because its pictures were made for the old scale or quality.
        prepared = -1;
        prepareFrame(true, false);
        updateSprites(true, false);
    }
    // The frame waiting to be shown next is renewed as well; with a preload in force
    // updateSprites() fetches what it needs itself.
    if (!preloaded && frame(wasPrepared) && wasPrepared != displayed) {
        current = wasPrepared;
        prepared = -1;
        prepareFrame(true, false);
    }
    current = saved;
}

void mAnimStream2::finished(bool aborted, bool notify)
{
    if (!archiveForm)
        return mAnimStream::finished(aborted, notify);
    if (msaFinishing)
        return;
    // Raised before beginFinish(), so that a finish asked for while this one is under way does not
    // start a second.
    msaFinishing = true;
    beginFinish();
    if (aborted) {
        state = psAborted;
    } else {
        animPlayParms* p = parms();
        // lastUpdated differs from displayed when the play ended on a frame that was passed over
        // without its objects being shown.
        if (p && frame(lastUpdated) && (lastUpdated != displayed || (p->scaleFactor != 100 && p->quality != 0))) {
            // The last frame reached is put on display at the quick quality.
            animPlayParms::scaleQuality q = p->quality;
            p->quality = animPlayParms::sqTrapezoid;
            int saved = current;
            current = lastUpdated;
            updateSprites(true, false);
            current = saved;
            p->quality = q;
        }
        state = psStopped;
    }
    endFinish(notify, msaFinishing);
}

} // namespace Qor
