// mSuitCase.h - .SUI resource archives: the reader (mSuitCase) and the
// writer (mSuitCasePacker).
//
// Layout (all numbers little-endian): "SuIt", u32 0x00010001, u16 entry
// count N, N table-of-contents records of 12 bytes (u32 offset or alias
// target, u16 raw type, u16 alpha index, u16 width, u16 height), the entry
// envelopes (u32 raw length, u32 stored length, u32 method 0 raw / 1 LZSS,
// the stored bytes), and an optional "VeRs" + u32 version in the last 8
// bytes. Every payload starts with a u32 holding its length minus 4.
//
// The archive is part of the framework's core and knows payloads only; the
// graphics and sound areas register the loaders and writers of their
// objects (pictures, planes, palettes, fonts, cursors, sounds) and define
// the adds that take those objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mGeometry.h"
#include "mThing.h"

namespace Qor {

class mAlphaMap;
class mBitmap;
class mCursor;
class mDataInput;
class mFont;
class mFont2;
class mIMemFile;
class mOMemFile;
class mOutputFile;
class mPal8;
class mSoundEffect;

// One table-of-contents record, shared by reader and writer.
struct tocEntry {
    enum scObjType : std::uint16_t {
        image8Bit = 0,     // 256 palette words, then width x height indices
        image16Bit = 1,    // width x height u16 pixels
        alpha = 2,         // width x height bytes
        sound = 3,         // RIFF WAVE image
        type4 = 4,         // opaque
        palette = 5,       // 1024 bytes: 256 x (red, green, blue, 0)
        html = 6,          // page text
        font = 7,          // bitmap font: glyph table; strip = alpha entry
        cursor = 8,        // hot spot, then width x height u16 pixels
        rawData = 9,       // opaque
        dialog = 10,       // dialog definition
        menu = 11,         // menu definition
        animCtl = 12,      // animation control data
        jpeg = 13,         // a JPEG file
        alias = 14,        // no payload: offset names the target entry
        themeHeader = 15,  // theme header
        ttDescriptor = 16, // 44-byte TrueType descriptor; alpha index = font file
        ttFontFile = 17,   // TrueType font file
        type18 = 18,       // no kind
        type19 = 19,       // opaque
        colorXForm = 20,   // colour transform
        type21 = 21,       // no kind
        speex = 22,        // compressed speech
        vorbis = 23,       // Ogg Vorbis stream
        image32Bit = 24,   // width x height u32 pixels 0xAARRGGBB
        image24Bit = 25    // width x height pixels of bytes blue, green, red
    };

    std::uint32_t offset = 0; // envelope offset, or the alias's target index
    std::uint16_t type = 0;   // scObjType
    std::uint16_t alphaIndex = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    mThing* object = nullptr; // reader: cached object; writer: source
};

class mSuitCase;

// The loaders that turn an entry's payload into an object live with the
// object's class (graphics, sound) and register here; the archive itself
// knows envelopes and payloads only. A call whose loader is not registered
// throws QorvaError "Suitcase Item kind not supported".
struct archiveLoaders {
    mBitmap* (*bitmap)(mSuitCase& archive, int index, bool cache) = nullptr;
    mAlphaMap* (*alpha)(mSuitCase& archive, int index, bool cache) = nullptr;
    mPal8* (*palette)(mSuitCase& archive, int index) = nullptr;
    mFont* (*font)(mSuitCase& archive, int index, bool cache) = nullptr;
    mFont2* (*trueType)(mSuitCase& archive, int index, short size, std::uint16_t scale,
                        std::uint16_t heightFactor) = nullptr;
    mCursor* (*cursor)(mSuitCase& archive, int index, bool cache) = nullptr;
    mSoundEffect* (*sound)(mSuitCase& archive, int index, bool cache) = nullptr;
};

// What the archive must know of an object it holds without knowing its
// class: how to drop the reference it holds and, for the writer, how to
// write the object's payload. Registered by the area that owns the class.
struct archiveObjectKind {
    std::uint16_t thingType = 0; // mThing::getThingType()
    void (*release)(mThing* object) = nullptr;
    // The payload after its length prefix (null: never written).
    void (*writeBody)(mThing* object, mOMemFile& payload) = nullptr;
};

// Orders a writer's entries before they are laid out and links the entries
// that refer to others (pictures to their alpha planes); throws QorvaError
// "Too many Suitcase entries" when the links need more than 65,535.
using archiveArrangeProc = void (*)(std::vector<tocEntry>& entries);

// Registration, done once per area while the library loads.
archiveLoaders& registeredArchiveLoaders();
void registerArchiveKind(archiveObjectKind const& kind);
archiveObjectKind const* findArchiveKind(std::uint16_t thingType);
void registerArchiveArranger(archiveArrangeProc arrange);

class mSuitCase : public mThing {
public:
    // Alpha-plane caching option: 1 on (the default), any other value off.
    enum alphaCache : std::uint8_t { alphaCacheOn = 1, alphaCacheOff = 2 };

    // Opens the path as a data file (relative paths along the search list)
    // and reads header and table of contents.
    explicit mSuitCase(char const* path);
    // Reads the archive from a stream standing at its start; takes ownership.
    explicit mSuitCase(mDataInput* input);
    ~mSuitCase() override;

    // Kind number of an entry (0 outside 0 .. count - 1).
    unsigned getType(int index) const;
    int getCountType(tocEntry::scObjType type) const;
    std::uint32_t getVersion();
    bool isTrueTypeFont(int index) const;
    void setAlphaCaching(alphaCache mode);

    mBitmap* loadBitmap(int index, bool cache);
    mAlphaMap* loadAlpha(int index, bool cache);
    mPal8* loadPal(int index, bool unused);
    mFont* loadFont(int index, bool cache);
    mFont2* loadFont(int index, short size, std::uint16_t scale, std::uint16_t heightFactor);
    mCursor* loadCursor(int index, bool cache);
    mSoundEffect* loadSound(int index, bool cache);
    // The whole payload, length prefix at position 0; the caller deletes it.
    mIMemFile* loadBlob(int index, bool unused);

    // Reads one envelope at the stream's position; the raw payload as a
    // stream that owns its buffer, or null.
    static mIMemFile* internalLoadASWObject(mDataInput* input);
    // Compressed sound payloads to a RIFF WAVE image (defined by the sound
    // area, beside the decoders).
    static mIMemFile* internalDecompressSpeex(mIMemFile* payload, unsigned char*& decoded);
    static mIMemFile* internalDecompressVorbis(mIMemFile* payload, unsigned char*& decoded);

    void flush(int index);
    void flushAll();

    int getCount() const { return count; }
    tocEntry const* getEntry(int index) const;
    // The path of the file the archive was opened from; empty for one read
    // from a stream.
    std::string getFilePath() const;

    // --- for the object loaders ---------------------------------------------------
    bool validIndex(int index) const { return index >= 0 && index < count; }
    bool alphaCachingOn() const;
    // The payload of an entry, resolving one level of alias (the target
    // must be a picture, else QorvaError notPictureError); the raw type that
    // the payload has is stored in type. Null when it cannot be read.
    mIMemFile* loadPayload(int index, std::uint16_t& type, char const* notPictureError);
    // The object cached for an entry, or null.
    mThing* cachedObject(int index) const { return validIndex(index) ? toc[index].object : nullptr; }
    // Caches an object for an entry (the archive takes over one reference),
    // releasing what was cached before.
    void cacheObject(int index, mThing* object);
    // Raw types that hold pictures (the kinds an alias may name).
    static bool isPictureType(std::uint16_t type);

    // The entry count (users read it directly).
    std::int32_t count;

protected:
    void init();

    tocEntry* toc;
    mDataInput* input; // owned
};

class mSuitCasePacker : public mThing {
public:
    // Opens the path for writing (relative paths go to the preferences
    // folder). The archive is built in a temporary file beside it and renamed
    // over the path by finish() or the destructor.
    explicit mSuitCasePacker(char const* path);
    // Writes the archive when finish() was not called; a failure is lost
    // there (the temporary file is removed, the old file kept).
    ~mSuitCasePacker() override;

    void setVersion(std::uint32_t version);
    std::uint32_t getVersion() const;
    // The index the next indexed entry will get (alpha planes take none).
    std::int32_t nextIndex() const { return indexed; }

    // Each add returns the entry's index in the finished archive; more than
    // 65,535 entries throw QorvaError "Too many Suitcase entries".
    // A raw entry of any type but those written from objects (0, 1, 2, 7, 8,
    // 24, 25) and the alias (14); other types throw "Invalid Suitcase entry
    // type". link is the record's alpha index field: for a TrueType
    // descriptor the index of the entry that holds its font file, else 0.
    int add(void const* data, std::size_t length, tocEntry::scObjType type, std::uint16_t link = 0);
    // Objects: defined by the graphics area, beside their classes.
    int add(mPal8* palette);
    int add(mBitmap* bitmap);
    int add(mFont* font);
    int add(mCursor* cursor);
    // Alpha planes are stored after all other entries.
    void add(mAlphaMap* alpha);

    // Lays out and writes the archive, then renames it over the path.
    // Throws QorvaError "Suitcase write failed" when any write fails (the
    // old file is left as it was). Further calls do nothing.
    void finish();

protected:
    void writeEntry(tocEntry& entry);
    void compressAndWrite(mOMemFile* payload);
    void checkRoom();
    void releaseAll();
    void writeChecked(void const* data, std::size_t length);
    void writeThrough(unsigned char const* data, std::size_t length);
    void flushPending();
    std::int32_t writePosition();

    mOutputFile* output; // the temporary file
    std::vector<tocEntry> entries;
    std::int32_t indexed; // entries added by every add but the alpha one
    char* finalPath;      // framework path the archive is renamed to
    char* tempPath;
    bool finished;  // finish() was attempted
    bool succeeded; // ... and the archive is in place
    // What writing the entries reuses from one to the next (see the source).
    struct workspace;
    std::unique_ptr<workspace> work;
};

// Writes count 16-bit values little-endian.
void IntelMacWriteWords(mOMemFile* stream, void const* words, int count);

} // namespace Qor
