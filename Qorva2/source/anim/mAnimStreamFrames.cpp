// The "StM2" player's reading side: sound records, frame records and the
// pictures in them (indexed, 16-, 24- and 32-bit, JPEG; optional alpha),
// scaled at load time. Everything read is checked against what is there:
// a short or inconsistent record fails its frame, never reads past it.
#include <cstring>
#include <memory>
#include <new>

#include "mAlphaMap.h"
#include "mAnimStream.h"
#include "mError.h"
#include "mPal8.h"
#include "mSoundMgr.h"
#include "mSoundObj.h"
#include "mSprite.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

// These values are stored in the frame records, so they must not be renumbered; loadFrameData()
// refuses other ones.
enum pixelType : std::uint16_t { ptIndexed = 0, pt16 = 1, ptJPEG = 13, pt32 = 24, pt24 = 25 };

// One envelope's payload after its 4-byte prefix; null when missing.
std::unique_ptr<mIMemFile> readPayload(mDataInput* in)
{
    std::unique_ptr<mIMemFile> blob(mSuitCase::internalLoadASWObject(in));
    // The length check also keeps the position within the data, so bytesLeft() on the result
    // cannot wrap below zero.
    if (!blob || blob->getLength() < 4)
        return nullptr;
    blob->seek(4, mFile::fromStart);
    return blob;
}

std::size_t bytesLeft(mIMemFile& m)
{
    return m.getLength() - static_cast<std::size_t>(m.getCurrentPosition());
}

// What a reader produces before a bitmap exists. The pixels free themselves, but the palette does
// not: on failure the caller has to delete it.
struct picture {
    std::unique_ptr<unsigned char[]> pixels;
    mBitmap::pixelFormat format = mBitmap::pf16Bit;
    mPal8* palette = nullptr; // adopted by the bitmap
};

bool readIndexed(mIMemFile& in, std::size_t n, picture& pic)
{
    std::uint16_t colours[256];
    // The palette takes 512 bytes, 256 colours of 16 bits, ahead of one index byte per pixel; both
    // must be there before anything is allocated.
    if (bytesLeft(in) < 512 + n || in.readLE16s(colours, 256) != 256)
        return false;
    pic.pixels.reset(new unsigned char[n ? n : 1]);
    in.readBytes(pic.pixels.get(), static_cast<int>(n));
    pic.palette = mPal8::create(colours, false);
    pic.format = mBitmap::pf8Bit;
    return true;
}

bool read16(mIMemFile& in, std::size_t n, picture& pic)
{
    if (bytesLeft(in) < 2 * n)
        return false;
    // The extra byte keeps the allocation from being empty when the picture has no pixels.
    pic.pixels.reset(new unsigned char[2 * n + 1]);
    in.readLE16s(reinterpret_cast<std::uint16_t*>(pic.pixels.get()), static_cast<int>(n));
    pic.format = mBitmap::pf16Bit;
    return true;
}

bool read32(mIMemFile& in, std::size_t n, picture& pic)
{
    if (bytesLeft(in) < 4 * n)
        return false;
    pic.pixels.reset(new unsigned char[4 * n + 1]);
    in.readLE32s(reinterpret_cast<std::uint32_t*>(pic.pixels.get()), static_cast<int>(n));
    pic.format = mBitmap::pf32Bit;
    return true;
}

bool read24(mIMemFile& in, int w, int h, picture& pic)
{
    std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    if (bytesLeft(in) < 3 * n)
        return false;
    pic.pixels.reset(new unsigned char[4 * n + 1]);
    auto* out = reinterpret_cast<std::uint32_t*>(pic.pixels.get());
    unsigned char const* p = in.getData() + in.getCurrentPosition();
    // Three bytes become one 32-bit pixel with the top byte full: 0x10, 0x20, 0x30 give
    // 0xFF302010.
    for (std::size_t i = 0; i < n; i++, p += 3)
        out[i] = 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    pic.format = mBitmap::pf32Bit;
    return true;
}

bool readJPEG(mIMemFile& in, int w, int h, picture& pic)
{
    unsigned char const* data = in.getData() + in.getCurrentPosition();
    std::size_t length = bytesLeft(in);
    int jw = 0, jh = 0;
    // Decoded only when it is the picture its record announces.
    if (!jpegPictureSize(data, static_cast<long>(length), jw, jh) || jw != w || jh != h)
        return false;
    tag_imgData img;
    if (!convertJPEG2(data, length, &img, false))
        return false;
    // The decoder's pixel array passes to pic as it is, while its palette array just feeds
    // mPal8::create() and is freed below.
    pic.pixels.reset(img.pixels);
    if (img.bitsPerPixel == 8) {
        pic.palette = mPal8::create(img.palette, false);
        pic.format = mBitmap::pf8Bit;
    } else {
        pic.format = mBitmap::pf16Bit;
    }
    delete[] img.palette;
    return true;
}

} // namespace

// Reads a sound header and its payload at the present position. Returns null for a short header,
// an unknown kind or a payload that does not load; loop is written on success alone.
mSoundEffect* mAnimStream::loadSound(bool& loop)
{
    std::uint32_t reservedLong;
    std::uint16_t words[4];
    if (!file->readLE32(reservedLong) || file->readLE16s(words, 4) != 4)
        return nullptr;
    soundPayload kind;
    switch (words[0]) {
    case 3:
        kind = soundPayload::wav;
        break;
    case 22:
        kind = soundPayload::speex;
        break;
    case 23:
        kind = soundPayload::vorbis;
        break;
    default:
        return nullptr;
    }
    mSoundEffect* sound = nullptr;
    try {
        mIMemFile* blob = mSuitCase::internalLoadASWObject(file.get());
        if (!blob)
            return nullptr;
        sound = loadSoundPayload(blob, kind);
    } catch (mError const&) {
        return nullptr;
    }
    loop = words[1] != 0;
    return sound;
}

// Empties the buffer, including entries left over from a frame that failed halfway. With
// bufferedFrame at -1, playBufFrame() does nothing.
void mAnimStream::releaseFrame()
{
    for (spriteFrame& f : frameBuffer) {
        if (f.bitmap)
            f.bitmap->release();
        f = spriteFrame();
    }
    bufferedFrame = -1;
}

// Returns true on failure. False means success or the end of the data, which the caller tells
// apart by state being psEndOfData. The buffer holds one frame: this call fills it and
// playBufFrame() empties it.
bool mAnimStream::loadFrame(bool loadPictures, bool withSound)
{
    // The buffered frame was passed over unseen: its sound still plays,
    // whatever this load does with the sounds of its own frames.
    if (frameSound) {
        playSound(frameSound, frameSoundLoop);
        dropFrameSound();
    }
    releaseFrame();
    animPlayParms* p = parms();
    if (p)
        p->bufferedOffset = 0;
    if (nextFrame >= frameCount) {
        state = psEndOfData;
        return false;
    }
    std::int32_t at = file->getCurrentPosition();
    std::uint32_t recordSize, hasSound;
    // The size counts from the start of the record, so it covers at least the two numbers just
    // read, and the limit keeps the start of the next record within a signed 32-bit offset.
    if (at <= 0 || !file->readLE32(recordSize) || !file->readLE32(hasSound) || recordSize < 8 ||
        recordSize > 0x7FFFFFFFu - static_cast<std::uint32_t>(at))
        return true;
    if (hasSound && !(frameSound = loadSound(frameSoundLoop)))
        return true;
    // The next record is found from the size, not from where reading stopped, so unread data at
    // the end of a record does no harm.
    std::int32_t nextRecord = at + static_cast<std::int32_t>(recordSize);
    // A frame passed over is not buffered: its sound plays now or is dropped, and the file moves
    // on.
    if (!loadPictures) {
        if (withSound)
            playSound(frameSound, frameSoundLoop);
        dropFrameSound();
        ++nextFrame;
        return !file->seek(nextRecord, mFile::fromStart);
    }
    if (!withSound)
        dropFrameSound();
    std::uint32_t count;
    // frameBuffer and sprites have kSprites places, so a larger count cannot be held.
    if (!file->readLE32(count) || count > kSprites)
        return true;
    // A payload that does not unpack fails its frame like any bad record.
    try {
        for (std::uint32_t i = 0; i < count; i++)
            if (!loadFrameData(frameBuffer[i]))
                return true;
    } catch (mError const&) {
        return true;
    } catch (std::bad_alloc const&) {
        return true;
    }
    if (!file->seek(nextRecord, mFile::fromStart))
        return true;
    // Set once the whole frame is in; until then the offset is the 0 written above.
    if (p)
        p->bufferedOffset = at;
    bufferedFrame = nextFrame++;
    return false;
}

// Reads one picture of a frame into entry, scaled by the play parameters. It may return true and
// leave the bitmap null, when the scaled size is empty; playBufFrame() then shows nothing in that
// place.
bool mAnimStream::loadFrameData(spriteFrame& entry)
{
    std::uint16_t x, y, type, alphaFlag, w, h;
    std::uint32_t skip[2];
    if (!file->readLE16(x) || !file->readLE16(y) || file->readLE32s(skip, 2) != 2 || !file->readLE16(type) ||
        !file->readLE16(alphaFlag) || !file->readLE16(w) || !file->readLE16(h))
        return false;
    if (type != ptIndexed && type != pt16 && type != ptJPEG && type != pt32 && type != pt24)
        return false;
    // A row must fit the bitmap's 16-bit stride and a side a short.
    if (w > 16383 || h > 32767)
        return false;
    std::unique_ptr<mIMemFile> payload = readPayload(file.get());
    if (!payload)
        return false;
    std::size_t n = std::size_t{w} * h;
    picture pic;
    bool ok = false;
    switch (type) {
    case ptIndexed:
        ok = readIndexed(*payload, n, pic);
        break;
    case pt16:
        ok = read16(*payload, n, pic);
        break;
    case ptJPEG:
        ok = readJPEG(*payload, w, h, pic);
        break;
    case pt32:
        ok = read32(*payload, n, pic);
        break;
    case pt24:
        ok = read24(*payload, w, h, pic);
        break;
    default:
        break;
    }
    if (!ok) {
        delete pic.palette;
        return false;
    }
    mAlphaMap* alpha = nullptr;
    if (alphaFlag) {
        std::uint32_t reservedLong;
        std::unique_ptr<mIMemFile> plane;
        // The plane is a second payload after the pixels and must hold one byte for each pixel.
        if (!file->readLE32(reservedLong) || !(plane = readPayload(file.get())) || bytesLeft(*plane) < n) {
            delete pic.palette;
            return false;
        }
        alpha = new mAlphaMap(mSize<short>(static_cast<short>(w), static_cast<short>(h)),
                              plane->getData() + plane->getCurrentPosition());
    }
    mSize<short> fullSize(static_cast<short>(w), static_cast<short>(h));
    // Pixels and palette now belong to the bitmap, so from here on releasing it is enough.
    mBitmap* full = mBitmap::create(fullSize, pic.format, pic.palette, pic.pixels.release(), alpha);
    if (alpha)
        alpha->release();
    animPlayParms* p = parms();
    // Unlike the archive form, the factor is unsigned here, so there is no mirrored scale.
    std::uint32_t s = p ? p->scaleFactor : 100u; // percent, 0 to 65535
    if (s == 100) {
        entry.position = mPoint<short>(static_cast<short>(x), static_cast<short>(y));
        entry.bitmap = full;
        return true;
    }
    // Sizes are cut to 16 bits; one that comes out empty shows nothing.
    auto tw = static_cast<std::int16_t>(s * w / 100);
    // Width 1 at 50 percent gives 0, and width 100 at 65535 percent gives 65535, which as a signed
    // 16-bit number is -1; both count as empty.
    auto th = static_cast<std::int16_t>(s * h / 100);
    if (tw <= 0 || th <= 0) {
        full->release();
        return true;
    }
    // p is not null here, since without parameters the scale is 100 and the function has returned.
    std::uint32_t quality = p->quality;
    if (s > 100 && quality == 0)
        quality = animPlayParms::sqTriangle;
    entry.bitmap = mBitmap::create(*full, mRect<short>(0, 0, tw, th), quality);
    full->release();
    entry.position = mPoint<short>(static_cast<short>(s * static_cast<std::uint32_t>(x) / 100),
                                   static_cast<short>(s * static_cast<std::uint32_t>(y) / 100));
    return true;
}

// Moves the buffered frame onto the sprites. Each sprite is cleared first, so places this frame
// does not use show nothing from the one before.
void mAnimStream::playBufFrame()
{
    if (bufferedFrame < 0)
        return;
    currentFrame = bufferedFrame;
    if (animPlayParms* p = parms())
        p->displayedOffset = p->bufferedOffset;
    for (int i = 0; i < kSprites; i++) {
        sprites[i]->setBitmap(nullptr, nullptr);
        spriteFrame& f = frameBuffer[i];
        if (!f.bitmap)
            continue;
        sprites[i]->setPosition(f.position);
        sprites[i]->setBitmap(f.bitmap, nullptr);
        sprites[i]->setVisible(true);
        // The buffer gives up its reference after the sprite has been handed the bitmap, and the
        // null keeps releaseFrame() from releasing it again.
        f.bitmap->release();
        f.bitmap = nullptr;
    }
    bufferedFrame = -1;
    if (frameSound) {
        playSound(frameSound, frameSoundLoop);
        // Dropped once played, otherwise the next loadFrame() would take it for the sound of a
        // frame passed over and play it again.
        dropFrameSound();
    }
}

} // namespace Qor
