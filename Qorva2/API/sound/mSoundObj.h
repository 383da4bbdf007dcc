// mSoundObj.h - sound objects (data side): PCM sound in memory, and the
// parser of RIFF WAVE data.
//
// 8-bit samples are unsigned (128 = silence); 16-bit samples are signed.
// Stereo data is interleaved frame by frame.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mThing.h"

namespace Qor {

class mDataInput;

class mSoundObj : public mThing {
public:
    ~mSoundObj() override;
    void internalSaferDelete() override;

    // Number of PCM bytes.
    virtual std::size_t getDataLength() const = 0;
    // Length in milliseconds.
    std::int32_t getDuration() const;

    void addRef() { ++refCount; }
    std::int32_t release();
    std::int32_t getRefCount() const { return refCount; }

    int getRate() const { return rate; }
    int getChannels() const { return channels; }
    int getBits() const { return bits; }
    bool isInMemory() const { return inMemory; }

    // Walks the RIFF chunks from the stream's position ("RIFF"/"WAVE", a
    // "fmt " chunk of format 1, other chunks skipped) up to the "data" chunk.
    // Sets rate, channels and bits, leaves the stream at the first sample and
    // returns the data chunk's length as stated. Throws QorvaError "Invalid
    // wav data" on bad or missing chunks.
    static std::uint32_t internalParseWav(mDataInput* input, int& rate, int& channels, int& bits);

protected:
    mSoundObj(int rate, int channels, int bits, bool inMemory);

    std::int32_t rate;
    std::int32_t channels;
    std::int32_t bits;
    bool inMemory;
    std::int32_t refCount;
};

class mSoundEffect : public mSoundObj {
public:
    // Wraps a PCM buffer (new[]), which it takes over.
    mSoundEffect(int rate, int channels, int bits, unsigned char* data, std::size_t length);
    // A copy of `source` converted to the given format. Throws QorvaError
    // "Unsupported sound conversion!" for bit counts other than 8 and 16.
    mSoundEffect(int rate, int channels, int bits, mSoundEffect& source);
    ~mSoundEffect() override;

    // Appends other's samples, converted to this effect's format; false and
    // nothing changed while the effect has other holders.
    bool append(mSoundEffect& other);

    std::size_t getDataLength() const override { return length; }
    unsigned char const* getData() const { return data; }

protected:
    unsigned char* data;
    std::size_t length;
};

class mInputFile;

// A sound played from a file a piece at a time.
class mSoundStream : public mSoundObj {
public:
    // Opens a WAV file (relative paths through the search directories);
    // null when it is missing or its data is not a usable wave.
    static mSoundStream* create(const char* path);
    // Every file passes; the chunk walk is the check.
    static bool isWavFile(mInputFile* file);

    virtual bool internalStartOfData() = 0;
    virtual std::size_t internalLoadData(void* buffer, unsigned long bytes) = 0;
    virtual bool internalAtEndOfData() const = 0;
    virtual mInputFile* internalGetFile() = 0;
    virtual std::int32_t internalGetStartOfData() const = 0;

protected:
    mSoundStream() : mSoundObj(22050, 2, 16, false) { thingType = 53; }
};

} // namespace Qor

// A WAV file streamed from its first data byte.
class mSoundStrWav : public Qor::mSoundStream {
public:
    // Takes the open file over; throws "Invalid wav data" on bad data.
    explicit mSoundStrWav(Qor::mInputFile* file);
    ~mSoundStrWav() override;

    std::size_t getDataLength() const override { return dataLength; }
    bool internalStartOfData() override;
    std::size_t internalLoadData(void* buffer, unsigned long bytes) override;
    bool internalAtEndOfData() const override { return delivered >= dataLength; }
    Qor::mInputFile* internalGetFile() override { return file; }
    std::int32_t internalGetStartOfData() const override { return startOfData; }

private:
    Qor::mInputFile* file;
    std::size_t dataLength = 0;
    std::int32_t startOfData = 0;
    std::size_t delivered = 0;
};

namespace Qor {
// The kinds of sound payload in archives and animation files.
enum class soundPayload { wav, speex, vorbis };
class mIMemFile;
// A sound effect from a payload (u32 length prefix, then a RIFF WAVE image
// or the compressed form), taking the stream over; null when it does not
// decode; throws QorvaError "Invalid wav data" for an unusable wave.
mSoundEffect* loadSoundPayload(mIMemFile* payload, soundPayload kind);
} // namespace Qor

// Decoders of compressed sound payloads: each takes a payload that starts
// with its u32 length and returns a new buffer holding a u32 length L and an
// L-byte RIFF WAVE image, or null when decoding fails. Free the result with
// the matching free function (null is allowed).
char* deCompressSpeex(char* payload);
char* deCompressVorbis(char* payload);
void freeSpeexMem(char* buffer);
void freeVorbisMem(char* buffer);
