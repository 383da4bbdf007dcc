// Data streams: the input and output interfaces every loader and writer
// works through, and their file and memory implementations.
//
// Byte order: output never converts; input reverses the bytes of 16- and
// 32-bit values only when the caller's swap flag asks for it. Callers should
// use the named helpers (readLE16, readBE32, writeLE32, ...), which decode and
// encode the given order whatever the host's order is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "mFile.h"

namespace Qor {

// Input stream interface.
class mDataInput {
public:
    // Number of bytes read (fewer at the end; 0 when nothing can be read).
    virtual int readBytes(void* buf, int n) = 0;
    // Number of whole 16-bit words read; swap reverses each word's bytes.
    virtual int readWords(uint16_t* buf, int n, bool swap) = 0;
    // Number of whole 32-bit values read; swap reverses each value's bytes.
    virtual int readLongs(uint32_t* buf, int n, bool swap) = 0;
    // The next line without its line end; an empty string at the end.
    virtual std::string readLine() = 0;
    virtual int32_t getCurrentPosition() = 0;
    virtual bool seek(int32_t offset, mFile::mSeekPos origin) = 0;
    virtual bool atEOF() = 0;
    // Folder against which names found inside the stream are resolved
    // (owned by the stream or the application; may be null).
    virtual mDir* getBasePath() = 0;
    // True when an error occurred since the last call.
    virtual bool hadError() = 0;
    virtual ~mDataInput() {}

    // Named byte-order helpers: true when the whole value was read.
    bool readU8(uint8_t& v);
    bool readLE16(uint16_t& v);
    bool readBE16(uint16_t& v);
    bool readLE32(uint32_t& v);
    bool readBE32(uint32_t& v);
    // Arrays: the number of whole values read.
    int readLE16s(uint16_t* v, int n);
    int readBE16s(uint16_t* v, int n);
    int readLE32s(uint32_t* v, int n);
    int readBE32s(uint32_t* v, int n);
};

// Output stream interface.
class mDataOutput {
public:
    virtual int writeBytes(void const* buf, int n) = 0;
    // Words and longs are written as they lie in memory (host order).
    virtual int writeWords(uint16_t const* buf, int n) = 0;
    virtual int writeLongs(uint32_t const* buf, int n) = 0;
    // The text and a line end; true when both were written whole.
    virtual bool writeLine(char const* text) = 0;
    virtual int32_t getCurrentPosition() = 0;
    virtual bool seek(int32_t offset, mFile::mSeekPos origin) = 0;
    virtual bool hadError() = 0;
    virtual mDir* getBasePath() = 0;
    virtual ~mDataOutput() {}

    // Named byte-order helpers: true when the whole value was written.
    bool writeU8(uint8_t v);
    bool writeLE16(uint16_t v);
    bool writeBE16(uint16_t v);
    bool writeLE32(uint32_t v);
    bool writeBE32(uint32_t v);
    // Arrays: the number of whole values written.
    int writeLE16s(uint16_t const* v, int n);
    int writeBE16s(uint16_t const* v, int n);
    int writeLE32s(uint32_t const* v, int n);
    int writeBE32s(uint32_t const* v, int n);
};

// A file opened for reading.
class mInputFile : public mFile, public mDataInput {
public:
    // Resolves a relative name along the application's search directories
    // (else the application folder); throws "Open failed for file <path>".
    mInputFile(char const* name, bool dataFile);
    mInputFile(mFSEntry const& base, char const* name, bool dataFile);
    mInputFile(mFile const& file, bool dataFile);
    mInputFile();
    ~mInputFile() override;

    bool OpenFile(bool dataFile);

    int readBytes(void* buf, int n) override;
    int readWords(uint16_t* buf, int n, bool swap) override;
    int readLongs(uint32_t* buf, int n, bool swap) override;
    std::string readLine() override;
    int32_t getCurrentPosition() override;
    bool seek(int32_t offset, mFile::mSeekPos origin) override;
    bool atEOF() override;
    mDir* getBasePath() override;
    bool hadError() override;

    int32_t getFileSize();
};

// A file opened for writing.
class mOutputFile : public mFile, public mDataOutput {
public:
    // A relative name goes to the preferences folder: a copy found in another
    // search directory is placed there first and missing folders are made.
    // Throws "Open failed for file <path>".
    mOutputFile(char const* name, bool dataFile, mFile::mOutputFlags flags);
    // Relative to a base entry; no copying and no folder creation.
    mOutputFile(mFSEntry const& base, char const* name, bool dataFile, mFile::mOutputFlags flags);
    mOutputFile();
    ~mOutputFile() override;

    bool OpenFile(bool dataFile, mFile::mOutputFlags flags);

    int writeBytes(void const* buf, int n) override;
    int writeWords(uint16_t const* buf, int n) override;
    int writeLongs(uint32_t const* buf, int n) override;
    bool writeLine(char const* text) override; // ends the line with LF
    int32_t getCurrentPosition() override;
    bool seek(int32_t offset, mFile::mSeekPos origin) override;
    bool hadError() override;
    mDir* getBasePath() override;

    bool flush();
};

// A read-only view of a memory block.
class mIMemFile : public mThing, public mDataInput {
public:
    // The block is not copied; with own set the stream frees it (delete[]).
    mIMemFile(void const* data, size_t length, bool own);
    mIMemFile();
    ~mIMemFile() override;

    int readBytes(void* buf, int n) override;
    int readWords(uint16_t* buf, int n, bool swap) override;
    int readLongs(uint32_t* buf, int n, bool swap) override;
    std::string readLine() override;
    int32_t getCurrentPosition() override;
    bool seek(int32_t offset, mFile::mSeekPos origin) override;
    bool atEOF() override;
    mDir* getBasePath() override;
    bool hadError() override { return false; }

    size_t getLength() const { return static_cast<size_t>(end - start); }
    unsigned char const* getData() const { return start; }

protected:
    unsigned char const* start = nullptr;
    unsigned char const* current = nullptr;
    unsigned char const* end = nullptr;
    bool owns = false;
};

// A growing memory block to write into.
class mOMemFile : public mThing, public mDataOutput {
public:
    mOMemFile();
    ~mOMemFile() override;

    // Capacity at least n bytes, rounded up to a multiple of 4096; new bytes
    // are zero. Always true.
    bool ensureLength(int32_t n);
    // Empties the stream and keeps its room for what is written next (the
    // bytes written are zeroed again, as new room is).
    void reset();

    int writeBytes(void const* buf, int n) override;
    int writeWords(uint16_t const* buf, int n) override;
    int writeLongs(uint32_t const* buf, int n) override;
    bool writeLine(char const* text) override; // ends the line with stdEOL
    int32_t getCurrentPosition() override;
    bool seek(int32_t offset, mFile::mSeekPos origin) override;
    bool hadError() override { return false; }
    mDir* getBasePath() override;

    unsigned char* getData() const { return start; }
    int32_t getDataLength() const { return start ? static_cast<int32_t>(mark - start) : 0; }
    int32_t getCapacity() const { return start ? static_cast<int32_t>(cap - start) : 0; }
    // Hands the buffer (allocated with new[]) to the caller; the stream is
    // empty afterwards.
    unsigned char* releaseData();

protected:
    unsigned char* start = nullptr;
    unsigned char* current = nullptr;
    unsigned char* mark = nullptr;
    unsigned char* cap = nullptr;
};

} // namespace Qor
