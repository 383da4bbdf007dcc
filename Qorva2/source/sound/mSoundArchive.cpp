// mSoundArchive.cpp - the archive loader of sounds: RIFF WAVE entries and
// the compressed speech and Vorbis forms, decoded into a sound effect. It
// registers with the archive reader while the library loads.

#include <cstring>
#include <memory>
#include <new>

#include "mError.h"
#include "mSoundObj.h"
#include "mStream.h"
#include "mSuitCase.h"

namespace Qor {

namespace {

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not land
// in the sign bit of an int.
std::uint32_t le32(unsigned char const* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Takes ownership of stream and frees it on success and failure alike. On success decoded holds
// the decoder's buffer and the returned stream reads that same buffer, so the caller must keep it
// alive while reading and then free it with the function that matches the decoder.
mIMemFile* decompressWith(mIMemFile* stream, unsigned char*& decoded, char* (*decoder)(char*))
{
    decoded = nullptr;
    std::unique_ptr<mIMemFile> holder(stream);
    std::size_t n = stream->getLength();
    // The size test has to come first: with fewer than 4 bytes le32 would read past the end and n
    // - 4 would wrap. The prefix must equal the bytes that follow it, so a 104-byte payload has to
    // state 100.
    if (n < 4 || le32(stream->getData()) != n - 4)
        return nullptr;
    std::unique_ptr<char[]> encoded(new (std::nothrow) char[n]);
    if (!encoded)
        return nullptr;
    std::memcpy(encoded.get(), stream->getData(), n);
    // The source can go now that its bytes are copied, which avoids holding it while the decoder
    // builds its output.
    holder.reset();
    char* wave = decoder(encoded.get());
    if (!wave)
        return nullptr;
    decoded = reinterpret_cast<unsigned char*>(wave);
    std::uint32_t length = le32(decoded);
    // The image's length prefix does not count itself: a 44-byte header with 100 data bytes states
    // 144, and the stream spans 148.
    return new mIMemFile(decoded, static_cast<std::size_t>(length) + 4, false);
}

[[noreturn]] void fail(char const* text, std::int32_t value)
{
    throw QorvaError(text, value, __FILE__, __LINE__, false);
}

} // namespace

mIMemFile* mSuitCase::internalDecompressSpeex(mIMemFile* stream, unsigned char*& decoded)
{
    return decompressWith(stream, decoded, deCompressSpeex);
}

mIMemFile* mSuitCase::internalDecompressVorbis(mIMemFile* stream, unsigned char*& decoded)
{
    return decompressWith(stream, decoded, deCompressVorbis);
}

// Consumes stream whatever the outcome. Null means that decompression or the sample allocation
// failed, while a malformed or unsupported WAV throws, so callers must handle both.
mSoundEffect* loadSoundPayload(mIMemFile* stream, soundPayload kind)
{
    // Both stay null for a plain WAV, which turns the cleanup below into a no-op.
    unsigned char* decoded = nullptr;
    void (*freer)(char*) = nullptr;
    if (kind == soundPayload::speex) {
        stream = mSuitCase::internalDecompressSpeex(stream, decoded);
        freer = freeSpeexMem;
    } else if (kind == soundPayload::vorbis) {
        stream = mSuitCase::internalDecompressVorbis(stream, decoded);
        freer = freeVorbisMem;
    }
    if (!stream)
        return nullptr;
    std::unique_ptr<mIMemFile> holder(stream);
    // Frees the decoder's image on each way out, including the throws below. The samples are
    // copied out of it before then, so the sound does not depend on it.
    struct waveFree {
        unsigned char* p;
        void (*f)(char*);
        ~waveFree()
        {
            if (p && f)
                f(reinterpret_cast<char*>(p));
        }
    } freeDecoded{decoded, freer};

    // Steps over the 4-byte length in front of the image, so that the parser starts at the RIFF
    // tag. Plain WAV entries carry this prefix too.
    std::uint32_t prefix;
    if (!stream->readLE32(prefix))
        QORVA_THROW("Invalid wav data", 0, false);
    int rate = 0, channels = 0, bits = 0;
    std::uint32_t stated = mSoundObj::internalParseWav(stream, rate, channels, bits);
    if ((bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate <= 0)
        QORVA_THROW("Invalid wav data", 0, false);
    // The data chunk's stated length is clamped to the bytes that are there.
    std::size_t present = stream->getLength() - static_cast<std::size_t>(stream->getCurrentPosition());
    // With 1000 bytes stated and 601 present, 601 are taken; for 16-bit sound the next step drops
    // the odd byte, leaving 600.
    std::size_t length = stated < present ? stated : present;
    if (bits == 16)
        length &= ~static_cast<std::size_t>(1);
    // An empty data chunk still gets a one-byte buffer, and a failed allocation gives null instead
    // of an exception.
    std::unique_ptr<unsigned char[]> samples(new (std::nothrow) unsigned char[length ? length : 1]);
    if (!samples)
        return nullptr;
    if (bits == 8) {
        stream->readBytes(samples.get(), static_cast<int>(length));
    } else {
        // The count here is in 16-bit values, not bytes, hence the halving.
        stream->readLE16s(reinterpret_cast<std::uint16_t*>(samples.get()), static_cast<int>(length / 2));
    }
    return new mSoundEffect(rate, channels, bits, samples.release(), length);
}

namespace {

// The returned sound carries a reference that the caller must release, whether it came from the
// cache or was just decoded. The index is checked before getEntry uses it, and a wrong entry type
// throws.
mSoundEffect* loadSound(mSuitCase& sc, int index, bool cache)
{
    if (!sc.validIndex(index) ||
        (sc.getEntry(index)->type != tocEntry::sound && sc.getEntry(index)->type != tocEntry::speex &&
         sc.getEntry(index)->type != tocEntry::vorbis))
        fail("Suitcase Item not sound", index);
    if (auto* cached = static_cast<mSoundEffect*>(sc.cachedObject(index))) {
        cached->addRef();
        return cached;
    }

    std::uint16_t type;
    mIMemFile* stream = sc.loadPayload(index, type, "Suitcase Item not sound");
    if (!stream)
        return nullptr;
    soundPayload kind = type == tocEntry::speex    ? soundPayload::speex
                        : type == tocEntry::vorbis ? soundPayload::vorbis
                                                   : soundPayload::wav;
    mSoundEffect* sound = loadSoundPayload(stream, kind);
    if (!sound)
        return nullptr;
    if (cache) {
        // The new sound's first reference goes to the caller; this second one belongs to the cache
        // and is given back through releaseSound.
        sound->addRef();
        sc.cacheObject(index, sound);
    }
    return sound;
}

void releaseSound(mThing* object)
{
    static_cast<mSoundObj*>(object)->release();
}

// Registered while the library loads, with the sound kinds the archive
// caches (thing types 51 to 53).
bool const registered = [] {
    // This runs during static initialization, so it must not rely on objects in other source files
    // whose own initialization may come later.
    registeredArchiveLoaders().sound = loadSound;
    for (std::uint16_t t = 51; t <= 53; t++) {
        archiveObjectKind k;
        k.thingType = t;
        k.release = releaseSound;
        registerArchiveKind(k);
    }
    return true;
}();

} // namespace

} // namespace Qor
