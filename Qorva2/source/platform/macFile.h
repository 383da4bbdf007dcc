// The POSIX platform file and file system (private to the framework).
#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

#include "mFile.h"

namespace Qor {

// Extended attributes that carry a file's type and creator codes.
constexpr char const* kTypeAttr = "user.tavrel.type";
constexpr char const* kCreatorAttr = "user.tavrel.creator";

// errno to the result codes the file layer keeps.
int32_t macResultCode(int err);
// Records the creator 'Tvrk' and the given four-character type.
void setCreatorAndType(int fd, char const* type);

class macFile : public sysFile {
public:
    static constexpr int kBufferSize = 16384;
    static constexpr int kLineChunk = 256;

    // Opens the file; throws "File Access Error for file: " + path.
    macFile(char const* nativePath, int access, bool dataFile, int outputFlags);
    ~macFile() override;

    bool close() override;
    int readBytes(void* buf, int n) override;
    int readWords(void* buf, int n, bool swap) override;
    int readLongs(void* buf, int n, bool swap) override;
    int writeBytes(void const* buf, int n) override;
    int writeWords(void const* buf, int n) override;
    int writeLongs(void const* buf, int n) override;
    int32_t tell() override;
    bool seek(int32_t offset, int origin) override;
    std::string readLine() override;
    bool writeLine(char const* text) override;
    bool isAtEof() override;
    int32_t fileSize() override;
    bool errorStatus() override;
    bool flush() override;

private:
    ssize_t readFully(void* buf, size_t n);
    int32_t forkPosition();
    bool moveTo(int64_t pos);

    bool writable = false;
    bool atEnd = false;
    int32_t lastError = 0;
    int fd = -1;
    int64_t forkPos = 0; // the descriptor's offset, kept here to spare a call per tell()
    int filled = 0;
    int taken = 0;
    char buffer[kBufferSize];
};

class macFileSystem : public mFileSystem {
public:
    macFileSystem();
    ~macFileSystem() override;

    void* getMethod(uint32_t id) override;

    std::string nativePath(char const* path) override;
    bool fileExists(char const* nativePath, bool& isFolder) override;
    bool isAbsolutePath(char const* text) override;
    char const* getNativePathSep() override;
    char const* getNativeDriveSep() override;
    std::string nativeToQorva(char const* nativePath) override;
    int pathCompare(char const* a, char const* b) override;
    bool createDirectory(char const* nativePath) override;
    bool iterateDirectory(mDir const& dir, mDirIterator& it, void* data) override;
    bool deleteFile(char const* nativePath) override;
    bool deleteDir(char const* nativePath) override;
    bool rename(char const* fromNative, char const* toNative) override;
    bool isTopLevel(char const* path) override;
    std::string getFileType(char const* path) override;

    // The file-information routine answered for method 0x1111: fills the
    // record and returns true when the item was found.
    static bool getFileInfo(char const* path, mFileInfo& info);
};

} // namespace Qor
