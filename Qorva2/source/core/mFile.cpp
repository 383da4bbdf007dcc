// File entries: opening, closing, deleting and renaming one file.
#include "mFile.h"

#include <string>

#include "mError.h"
#include "mFileInternal.h"

namespace Qor {

// Ties a path entry to at most one open system file, which the object owns from open until close
// or destruction. Paths are turned into native form before they reach the system.
mFile::mFile()
{
    thingType = 10;
}

mFile::mFile(char const* nm) : mFSEntry(nm)
{
    thingType = 10;
}

mFile::mFile(mFSEntry const& base, char const* nm) : mFSEntry(base, nm)
{
    thingType = 10;
}

mFile::mFile(mFile const& other) : mFSEntry(other)
{
    thingType = 10;
}

mFile::~mFile()
{
    delete file; // closes it
    file = nullptr;
}

bool mFile::open(access acc, bool dataFile, mOutputFlags flags)
{
    // Thrown outside the try block, so it reaches the caller, whereas an mError from the system
    // open becomes false.
    if (file)
        QV_FILE_THROW("Attempt to open previously opened file!", 0);
    if (!path)
        return false;
    try {
        std::string native = fileSys()->nativePath(path);
        file = sysFile::open(native.c_str(), acc, dataFile, flags);
    } catch (mError const&) {
        file = nullptr;
        return false;
    }
    return file != nullptr;
}

bool mFile::close()
{
    if (!file)
        return true;
    // The result is saved first because the object is deleted either way.
    bool ok = file->close();
    delete file;
    file = nullptr;
    return ok;
}

bool mFile::remove()
{
    // An open file is closed first, and the result of that close does not affect the return value.
    close();
    if (!path)
        return false;
    mFileSystem* fs = fileSys();
    return fs->deleteFile(fs->nativePath(path).c_str());
}

bool mFile::rename(char const* newName)
{
    if (!path || !newName)
        return false;
    mDir* up = getParent();
    if (!up)
        return false;
    try {
        // A relative newName is resolved in this file's folder; an absolute one is used as given.
        mFile sibling(*up, newName);
        mFileSystem* fs = fileSys();
        return fs->rename(fs->nativePath(path).c_str(), fs->nativePath(sibling.getPath()).c_str());
    } catch (mError const&) {
        return false;
    }
}

std::string mFile::getFileType(char const* p)
{
    return fileSys()->getFileType(p);
}

} // namespace Qor
