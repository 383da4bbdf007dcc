// The archive animation player, used by both client programs. A file that
// begins with "StM2" is played by the base player unchanged; any other file
// is read as a resource archive whose entry 0 is the control data (a graph
// of frames) and whose other entries are the pictures, sounds and colour
// transforms the frames name. Command frames take no display time: they
// draw random numbers, count loops, keep registers, jump, select branches,
// set the play mode and the frame time. Every walk over the file's links
// visits a frame at most once, so a cycle in a hostile file ends the walk.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mAnimStream.h"
#include "msaControl.h"

namespace Qor {

class mSuitCase;
class mSprite;
class mBmXForm;

class mAnimStream2 : public mAnimStream {
public:
    enum msaPlayMode : std::int32_t { pmSelected = 0, pmRandom = 1 };
    typedef void (*updateCallback)(mAnimStream2* stream, short xFrame, short yFrame, bool shown);

    // Throws QorvaError: "Invalid Anim Stream File! - too short!", "Invalid
    // MSA entry 0", "Bad MSA control data", "Bad MSA data!", and for "StM2"
    // files the base player's messages.
    mAnimStream2(const char* path, mCompLayer* parent, unsigned long id, short priority, bool preload);
    ~mAnimStream2() override;

    // The next stream constructed shows colour-transform entry `destination`
    // wherever its frames name `source`.
    static void setXFormTranslation(unsigned char source, unsigned char destination);

    void start() override;
    void run() override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool frameAdvance(seqCtl ctl) override;
    bool seekFrame(int frame) override;
    int setFrameTime(int ms) override;
    int getCurFrame() override;
    int getFrameCount() override;

    bool setXYFrame(unsigned short x, unsigned short y);
    // which: 0 the displayed frame, 1 the prepared one; (-1, -1) for none.
    void getXYFrame(short& x, short& y, unsigned short which);
    void setPlayMode(msaPlayMode mode);
    bool setCurSplit(int n, int count);
    void setUpdateCallback(updateCallback cb) { callback = cb; }
    void moveAllObjects(short dx, short dy);
    short getAnimObjNum(mSprite* sprite);
    bool preLoadData();

    bool isArchiveForm() const { return archiveForm; }
    mSprite* getObjectSprite(int i) const
    {
        return i >= 0 && i < static_cast<int>(objectSprites.size()) ? objectSprites[static_cast<std::size_t>(i)]
                                                                    : nullptr;
    }
    std::int16_t getRegister(int i) const { return i >= 0 && i < 4 ? registers[i] : 0; }

protected:
    void parmsChanged() override;
    void finished(bool aborted, bool notify) override;

private:
    struct variant {
        bool used = false;
        mBitmap* picture = nullptr;
        std::vector<int> transforms;
    };
    struct dataEntry {
        enum kindType { kNone = 0, kSound = 1, kPicture = 2, kTransform = 3 };
        bool used = false;
        kindType kind = kNone;
        mBitmap* picture = nullptr;
        mSoundEffect* snd = nullptr;
        mBmXForm* xform = nullptr;
        std::int32_t scale = 100;
        std::uint32_t quality = 0;
        std::vector<variant> variants;
    };

    void openArchive(const char* path, bool preload);
    msaDataFrame* frame(int i) { return ctl.validFrame(i) ? &ctl.frames[static_cast<std::size_t>(i)] : nullptr; }
    void resetPlay();
    // Graph.
    int resolveSplit(int head);
    int nextFrame(int from, bool followCommands);
    bool execCommand(bool second);
    bool runCommands();
    bool moveOn();
    void doFrame();
    // Pictures and sounds.
    bool getBaseBmap(int entry);
    mBitmap* getReferencedBmap(int position, msaDataFrame& f);
    mBmXForm* loadXForm(int entry);
    void prepareFrame(bool withPictures, bool preloadPass);
    void releaseUnused();
    void updateSprites(bool show, bool report);
    void releaseEntry(dataEntry& e);
    int signedScale();

    std::unique_ptr<mSuitCase> archive;
    msaControl ctl;
    std::vector<dataEntry> entries;
    mSprite* baseSprite = nullptr;
    std::vector<mSprite*> objectSprites;
    bool archiveForm = false;
    bool preloaded = false;
    int current = -1;
    int loopStart = 0, savedLoopStart = -1, countingFrame = -1, loopCounter = 0;
    std::uint16_t randomValue = 0;
    int playMode = 1;
    std::int16_t registers[4] = {};
    int baseShown = 0;
    int number = -1, target = 0;
    int prepared = -1, displayed = -1, lastUpdated = -1;
    updateCallback callback = nullptr;
    std::uint8_t xformSource = 0, xformDestination = 0;
    std::size_t baseWidth = 0, baseHeight = 0;
};

// Mirrors `height` rows of pixels (bytes per pixel from the format) between
// the first column and `width` - 1, rows `rowBytes` apart.
void doFlipBits(unsigned char* rows, int first, int width, int height, int rowBytes, int bytesPerPixel);
void doFlip(mBitmap* bitmap);

} // namespace Qor
