// File streams: where a file to read or write is found, and the stream
// operations forwarded to the platform file.
#include <string>

#include "mError.h"
#include "mFileInternal.h"
#include "mStream.h"

namespace Qor {

namespace {

// Ends a constructor whose open failed, so an object built with a name always has its file open at
// first.
[[noreturn]] void openFailed(char const* path)
{
    std::string msg = "Open failed for file ";
    msg += path ? path : "";
    // Keeps the message at 127 characters: the 21 of the prefix, 3 dots and the last 103 of the
    // path, where the file name is.
    if (msg.size() > 127)
        msg = msg.substr(0, 21) + "..." + msg.substr(msg.size() - (127 - 24));
    QV_FILE_THROW(msg.c_str(), 0);
}

} // namespace

// ---------------------------------------------------------------------------
// Input files

mInputFile::mInputFile(char const* nm, bool dataFile)
{
    thingType = 11;
    // An absolute path is taken as it stands, with no search.
    if (nm && isAbsolutePath(nm)) {
        parse(nullptr, nm);
    } else {
        // The first search directory that holds the name as a file, else the
        // application folder.
        std::string found;
        for (mDir* dir : searchDirs()) {
            if (!dir || !dir->getPath())
                continue;
            mFile candidate(*dir, nm);
            if (candidate.exists()) {
                // Kept as a string because candidate is gone at the end of this pass.
                found = candidate.getPath();
                break;
            }
        }
        // Existence is not tested here; a file missing from this folder too shows up as a failed
        // open below.
        if (found.empty()) {
            mFile candidate(*appDir(), nm);
            found = candidate.getPath();
        }
        parse(nullptr, found.c_str());
    }
    // The throw leaves the constructor, so this class's destructor does not run, but the mFile
    // base is still destroyed.
    if (!OpenFile(dataFile))
        openFailed(path);
}

// The name is resolved against base alone; the search directories are not consulted.
mInputFile::mInputFile(mFSEntry const& base, char const* nm, bool dataFile) : mFile(base, nm)
{
    thingType = 11;
    if (!OpenFile(dataFile))
        openFailed(path);
}

mInputFile::mInputFile(mFile const& f, bool dataFile) : mFile(f)
{
    thingType = 11;
    if (!OpenFile(dataFile))
        openFailed(path);
}

mInputFile::mInputFile()
{
    thingType = 11;
}

mInputFile::~mInputFile() = default;

bool mInputFile::OpenFile(bool dataFile)
{
    return open(accRead, dataFile, outNone);
}

int mInputFile::readBytes(void* buf, int n)
{
    // Without an open file the reads return 0 or an empty string instead of failing, here and in
    // the methods below.
    return file ? file->readBytes(buf, n) : 0;
}
int mInputFile::readWords(uint16_t* buf, int n, bool swap)
{
    return file ? file->readWords(buf, n, swap) : 0;
}
int mInputFile::readLongs(uint32_t* buf, int n, bool swap)
{
    return file ? file->readLongs(buf, n, swap) : 0;
}
std::string mInputFile::readLine()
{
    return file ? file->readLine() : std::string();
}
int32_t mInputFile::getCurrentPosition()
{
    // -1 tells a stream without a file from one standing at position 0.
    return file ? file->tell() : -1;
}
bool mInputFile::seek(int32_t offset, mFile::mSeekPos origin)
{
    return file ? file->seek(offset, origin) : false;
}
bool mInputFile::atEOF()
{
    // False without a file, as is hadError(), so a loop that reads until the end must also stop
    // when a read returns 0.
    return file ? file->isAtEof() : false;
}
bool mInputFile::hadError()
{
    return file ? file->errorStatus() : false;
}
mDir* mInputFile::getBasePath()
{
    // Relative names are resolved from the folder that holds this file.
    return getParent();
}
int32_t mInputFile::getFileSize()
{
    return file ? file->fileSize() : 0;
}

// ---------------------------------------------------------------------------
// Output files

mOutputFile::mOutputFile(char const* nm, bool dataFile, mFile::mOutputFlags flags) : mFile(nm)
{
    thingType = 12;
    // A file that is already there is opened directly, with no search and no folder made.
    if (!exists()) {
        // A copy found in another search directory is placed here first.
        if (nm && !isAbsolutePath(nm)) {
            mDir* prefs = appPrefsDir();
            for (mDir* dir : searchDirs()) {
                if (!dir || !dir->getPath() || (prefs && *dir == *prefs))
                    continue;
                mFile candidate(*dir, nm);
                if (candidate.exists()) {
                    // The result is not examined: if the copy fails, the open below still decides
                    // whether construction succeeds. Only the first match is copied.
                    fileSys()->CopyAFile(candidate, *this);
                    break;
                }
            }
        }
        if (mDir* up = getParent()) {
            // Works on a copy of the parent entry, so the one held by this file is not altered.
            mDir folder(*up);
            folder.createIfNeeded();
        }
    }
    if (!OpenFile(dataFile, flags))
        openFailed(path);
}

// Unlike the constructor above, this one copies nothing and creates no folder, so a missing folder
// has to be made beforehand.
mOutputFile::mOutputFile(mFSEntry const& base, char const* nm, bool dataFile, mFile::mOutputFlags flags)
    : mFile(base, nm)
{
    thingType = 12;
    if (!OpenFile(dataFile, flags))
        openFailed(path);
}

mOutputFile::mOutputFile()
{
    thingType = 12;
}

mOutputFile::~mOutputFile() = default;

// What becomes of existing contents is governed by flags, which go to open() unchanged.
bool mOutputFile::OpenFile(bool dataFile, mFile::mOutputFlags flags)
{
    return open(accWrite, dataFile, flags);
}

int mOutputFile::writeBytes(void const* buf, int n)
{
    // Without an open file the writes report 0 or false, so a caller that checks the count
    // notices.
    return file ? file->writeBytes(buf, n) : 0;
}
int mOutputFile::writeWords(uint16_t const* buf, int n)
{
    return file ? file->writeWords(buf, n) : 0;
}
int mOutputFile::writeLongs(uint32_t const* buf, int n)
{
    return file ? file->writeLongs(buf, n) : 0;
}
bool mOutputFile::writeLine(char const* text)
{
    return file ? file->writeLine(text) : false;
}
int32_t mOutputFile::getCurrentPosition()
{
    return file ? file->tell() : -1;
}
bool mOutputFile::seek(int32_t offset, mFile::mSeekPos origin)
{
    return file ? file->seek(offset, origin) : false;
}
bool mOutputFile::hadError()
{
    return file ? file->errorStatus() : false;
}
mDir* mOutputFile::getBasePath()
{
    return getParent();
}
bool mOutputFile::flush()
{
    // False means either that no file is open or that the flush failed.
    return file ? file->flush() : false;
}

} // namespace Qor
