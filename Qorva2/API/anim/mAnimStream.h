// The "StM2" animation player: a composite layer with 32 child sprites fed
// frame by frame from the file while it plays. Frames are read one ahead
// (the next frame waits decoded in a buffer while the current one shows);
// the clock picks the frame due, and frames it has passed are skipped over
// without decoding their pictures (their sounds still play). The picture
// can be scaled by a percentage at load time.
//
// File layout (little-endian): "StM2", version 0x00010001, frame time,
// frame count, a reserved word, width and height (16-bit), the global sound
// count (at most 50) and its sound records, then the frame records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mApp.h"
#include "mJPEG.h"
#include "mLayer.h"

namespace Qor {

class mInputFile;
class mSoundEffect;
class mSprite;
class mAnimStream;

#pragma pack(push, 4)
struct animPlayParms {
    // The bitmap factory's rescaling qualities.
    enum scaleQuality : std::int32_t {
        sqTrapezoid = 0,
        sqNearest = 1,
        sqBox = 2,
        sqTriangle = 3,
        sqBell = 4,
        sqBSpline = 5,
        sqLanczos3 = 6,
        sqMitchell = 7
    };
    std::uint16_t scaleFactor = 100; // percent
    scaleQuality quality = sqTrapezoid;
    bool soundEnabled = true;
    std::int32_t bufferedOffset = 0;  // file offset of the buffered frame's record, 0 for none
    std::int32_t displayedOffset = 0; // file offset of the shown frame's record, 0 for none
};
#pragma pack(pop)
static_assert(sizeof(animPlayParms) == 20);

// The idle procedure of a running stream: one clocked advance per step.
class astrIdle : public mCycleKiller {
public:
    explicit astrIdle(mAnimStream* stream);
    virtual ~astrIdle();
    void onIdle() override;

protected:
    mAnimStream* stream;
};

class mAnimStream : public mCompLayer {
public:
    enum seqCtl : std::int32_t { scNextFrame = 0, scByClock = 1 };
    enum playState : std::int32_t {
        psStopped = 0,
        psReady = 1,
        psPlaying = 2,
        psPaused = 3,
        psEndOfData = 4,
        psAborted = 5
    };
    static constexpr int kSprites = 32;
    static constexpr int kGlobalSounds = 50;

    struct spriteFrame {
        mPoint<short> position;
        mBitmap* bitmap = nullptr;
    };

    // Opens and checks the file, loads its header, global sounds and
    // sprites. Throws QorvaError: "Open failed for file ...", "Invalid Anim
    // Stream File! - too short!", "Unsupported Anim Stream file - bad type",
    // "Invalid mAS file!", "Invalid Anim Stream global sound!" (value: the
    // sound's index).
    mAnimStream(const char* path, mCompLayer* parent, unsigned long id, short priority);
    ~mAnimStream() override;

    void addRef() { ++refCount; }
    // Drops one reference; the stream is deleted at 0.
    std::int32_t release();

    virtual void start();
    virtual void run();
    virtual void stop();
    virtual void pause();
    virtual void resume();
    void animDone(bool aborted);
    // True while the animation goes on.
    virtual bool frameAdvance(seqCtl ctl);
    virtual bool seekFrame(int frame);
    // Returns the previous frame time; the animation keeps its place in frames.
    virtual int setFrameTime(int ms);

    virtual void setSoundEnabled(bool on);
    bool isSoundEnabled();
    virtual void stopAllSounds();
    virtual void setScaleFactor(std::uint16_t percent);
    std::uint16_t getScaleFactor();
    virtual void setScaleQuality(animPlayParms::scaleQuality quality);
    animPlayParms::scaleQuality getScaleQuality();
    virtual void setPlayParms(animPlayParms& p);
    bool getPlayParms(animPlayParms& p);

    playState getPlayState() const { return state; }
    virtual int getCurFrame() { return currentFrame; }
    virtual int getFrameCount() { return frameCount; }
    int getFrameTime() const { return frameTime; }
    mSprite* getSprite(int i) const { return i >= 0 && i < kSprites ? sprites[i] : nullptr; }
    mSoundEffect* getGlobalSound(int i) const { return i >= 0 && i < kGlobalSounds ? globalSounds[i] : nullptr; }
    int getGlobalSoundCount() const { return globalSoundCount; }

protected:
    // A stream layer without a file, for subclasses: only the play
    // parameters are set up.
    mAnimStream(mCompLayer* parent, unsigned long id, short priority);

    animPlayParms* parms();
    void loadMAS();
    // Reads a sound record; null when it yields no sound.
    mSoundEffect* loadSound(bool& loop);
    // True on failure.
    bool loadFrame(bool loadPictures, bool playSound);
    // True on success.
    bool loadFrameData(spriteFrame& entry);
    void playBufFrame();
    void releaseFrame();
    void dropFrameSound();
    void playSound(mSoundEffect* sound, bool loop);
    virtual void parmsChanged();
    virtual void finished(bool aborted, bool notify);
    // What every way of finishing shares. Before: the sounds stop and the
    // idle hook goes. After: the end event (aborted or done, from the state)
    // is posted when asked, `guard` is cleared and the running reference is
    // dropped, which may delete the stream: nothing may follow it.
    void beginFinish();
    void endFinish(bool notify, bool& guard);
    void createSprites();

    std::int32_t refCount = 1;
    playState state = psReady;
    std::int32_t frameCount = 0;
    std::int32_t frameTime = 1;
    std::uint32_t reserved = 0;
    std::int32_t currentFrame = -1;
    std::int32_t bufferedFrame = -1;
    std::int32_t nextFrame = 0;
    std::int32_t firstFrameOffset = 0;
    std::uint32_t clock = 0; // start of frame 0 while playing; elapsed time while paused
    mSoundEffect* globalSounds[kGlobalSounds] = {};
    int globalSoundCount = 0;
    mSprite* sprites[kSprites] = {};
    spriteFrame frameBuffer[kSprites];
    mSoundEffect* frameSound = nullptr;
    bool frameSoundLoop = false;
    std::vector<unsigned long> soundsPlaying;
    std::unique_ptr<mInputFile> file;
    astrIdle* idleHook = nullptr;
    bool runFlag = false;
};

// Decodes a JPEG held in memory: 8-bit grey (with a grey palette) for one
// component or with `grey`, else 16-bit x-R5-G5-B5. False on failure.
bool convertJPEG2(const unsigned char* data, unsigned long length, tag_imgData* out, bool grey);

} // namespace Qor
