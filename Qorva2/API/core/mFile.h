// File-system entries: framework paths, folders, files and the platform
// file system behind them.
//
// A framework path is '/'-separated and absolute: "/" followed by nodes, or
// "//" followed by nodes for the network form (its first two nodes, host and
// share, together form a root). Entries store the normal form: no empty, "."
// or ".." nodes and no trailing '/', except the roots "/" and "//".
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "mThing.h"

namespace Qor {

class mDir;
class mFile;
class mFSEntry;

// Record filled by mFSEntry::getFileInfo.
struct mFileInfo {
    uint32_t size = 0;    // data length of a file, 0 for a folder
    struct tm modTime {}; // local modification time (tm_gmtoff written as 0)
    bool isFolder = false;
    bool valid = false;    // set when the record was filled
    bool writable = false; // false when the item is locked / read-only
};

// Callback interface of folder enumeration: return true to go on.
class mDirIterator {
public:
    virtual bool callBack(mFSEntry& entry, void* data) = 0;
    virtual ~mDirIterator() {}
};

// The platform file behind an open mFile (a buffered reader and plain writer).
class sysFile {
public:
    virtual ~sysFile() {}
    virtual bool close() = 0;
    virtual int readBytes(void* buf, int n) = 0;
    virtual int readWords(void* buf, int n, bool swap) = 0;
    virtual int readLongs(void* buf, int n, bool swap) = 0;
    virtual int writeBytes(void const* buf, int n) = 0;
    virtual int writeWords(void const* buf, int n) = 0;
    virtual int writeLongs(void const* buf, int n) = 0;
    virtual int32_t tell() = 0;
    virtual bool seek(int32_t offset, int origin) = 0;
    virtual std::string readLine() = 0;
    virtual bool writeLine(char const* text) = 0;
    virtual bool isAtEof() = 0;
    virtual int32_t fileSize() = 0;
    virtual bool errorStatus() = 0;
    virtual bool flush() = 0;

    // Opens the native path; throws QorvaError "File Access Error for file: "
    // + path (value: the result code) when it cannot.
    static sysFile* open(char const* nativePath, int access, bool dataFile, int outputFlags);
};

// Platform result codes the file layer tells apart (kept as error values).
enum : int32_t {
    kErrFileNotOpen = -38,
    kErrEOF = -39,
    kErrPosition = -40,
    kErrNotFound = -43,
    kErrExists = -45,
    kErrIO = -36,
    kErrPermission = -54,
    kErrNoVolume = -35,
    kErrDirNotFound = -120,
    kErrDiskFull = -34,
    kErrNotAFile = -1302,
};

// The one platform file system (mApp::fileSystem).
class mFileSystem : public mThing {
public:
    mFileSystem();
    ~mFileSystem() override;

    virtual std::string nativePath(char const* path) = 0;
    virtual bool fileExists(char const* nativePath, bool& isFolder) = 0;
    virtual bool isAbsolutePath(char const* text) = 0;
    virtual char const* getNativePathSep() = 0;
    virtual char const* getNativeDriveSep() = 0;
    virtual std::string nativeToQorva(char const* nativePath) = 0;
    virtual int pathCompare(char const* a, char const* b) = 0;
    virtual bool createDirectory(char const* nativePath) = 0;
    virtual bool iterateDirectory(mDir const& dir, mDirIterator& it, void* data) = 0;
    virtual bool deleteFile(char const* nativePath) = 0;
    virtual bool deleteDir(char const* nativePath) = 0;
    virtual bool rename(char const* fromNative, char const* toNative) = 0;
    virtual bool isTopLevel(char const* path) = 0;
    // Default: the text after the last '.' of the last node, "" when none.
    virtual std::string getFileType(char const* path);

    // The path without its first node: the text from the second '/' on.
    static std::string QorvaToUnixPath(char const* path);
    // Makes the platform file system.
    static mFileSystem* create();

    // Copies the data of one file to another; false on any failure.
    bool CopyAFile(mFile& from, mFile& to);
    // The user's preferences / application-support folder (subfolder
    // "Tavrel", created on demand); a new mDir owned by the caller, or null.
    mDir* GetPrefsDir();
    mDir* GetAppSupportDir();

    // Method id answered by getMethod with the file-information routine.
    static constexpr uint32_t kFileInfoMethod = 0x1111;
    typedef bool (*fileInfoProc)(char const* path, mFileInfo& info);
};

// A framework path, parsed and normalised, as a file-system entry.
class mFSEntry : public mThing {
public:
    mFSEntry();
    // A relative name is taken inside the preferences folder.
    explicit mFSEntry(char const* name);
    // The name relative to a base entry (a folder, or the folder holding a
    // file); an absolute name ignores the base; a null name names the base
    // folder itself.
    mFSEntry(mFSEntry const& base, char const* name);
    mFSEntry(mFSEntry const& other);
    mFSEntry& operator=(mFSEntry const&) = delete;
    ~mFSEntry() override;

    virtual bool isFile() const = 0;
    virtual bool isDir() const = 0;

    void init();
    char const* getPath() const { return path; }
    char const* getName() const { return name; }
    bool isNetwork() const { return network; }

    mDir* getParent();
    bool exists() const;
    std::string relativePath(mDir const& dir) const;
    bool getFileInfo(mFileInfo& info);
    bool operator==(mFSEntry const& other) const;

    // True when the text begins with '/' or the file system calls it a native
    // absolute path.
    static bool isAbsolutePath(char const* text);

    // The one check for names that come from outside (server, archive,
    // script, download) before they reach the file layer or the module
    // loader: not empty, at most 255 bytes, no '/', no '\\', no "..", no NUL
    // and no control bytes, and not ".".
    static bool isPlainName(char const* name);
    static bool isPlainName(char const* name, size_t length);

protected:
    void parse(mFSEntry const* base, char const* name);
    void setFromPath(char const* absPath);
    void copyFrom(mFSEntry const& other);
    void freeAll();

    char* path = nullptr;
    char* name = nullptr;
    mDir* parent = nullptr;
    bool network = false;
};

// Folder kind of entry.
class mDir : public mFSEntry {
public:
    // An absolute name is parsed directly; a relative one is looked up along
    // the application's search directories (else the application folder).
    explicit mDir(char const* name);
    mDir(mFSEntry const& base, char const* name);
    mDir(mDir const& other);
    mDir& operator=(mDir const&) = delete;
    ~mDir() override;

    bool isFile() const override { return false; }
    bool isDir() const override { return true; }

    void assign(mDir const& other);
    bool iterate(mDirIterator& it, void* data) const;
    bool createIfNeeded();
    bool removeDir(bool recursive);
};

// File kind of entry; holds at most one open platform file.
class mFile : public mFSEntry {
public:
    enum access { accRead = 1, accWrite = 2, accReadWrite = 3 };
    enum mOutputFlags { outNone = 0, outAppend = 1, outFailIfExists = 2 };
    enum mSeekPos { fromStart = 0, fromCurrent = 1, fromEnd = 2 };

    mFile();
    // A relative name is taken inside the preferences folder.
    explicit mFile(char const* name);
    mFile(mFSEntry const& base, char const* name);
    mFile(mFile const& other);
    mFile& operator=(mFile const&) = delete;
    ~mFile() override;

    bool isFile() const override { return true; }
    bool isDir() const override { return false; }

    // Throws "Attempt to open previously opened file!" when already open;
    // every platform failure is a false result.
    bool open(access acc, bool dataFile, mOutputFlags flags);
    bool close();
    bool isOpen() const { return file != nullptr; }
    bool remove();
    bool rename(char const* newName);
    static std::string getFileType(char const* path);

protected:
    sysFile* file = nullptr;
};

inline mFile::mOutputFlags operator|(mFile::mOutputFlags a, mFile::mOutputFlags b)
{
    return static_cast<mFile::mOutputFlags>(static_cast<int>(a) | static_cast<int>(b));
}

} // namespace Qor
