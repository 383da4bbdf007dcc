// Folder entries: look-up along the search directories, creation with
// missing ancestors, emptying.
#include "mFile.h"

#include <string>

#include "mError.h"
#include "mFileInternal.h"

namespace Qor {

mDir::mDir(char const* nm)
{
    thingType = 9;
    if (nm && isAbsolutePath(nm)) {
        parse(nullptr, nm);
        return;
    }
    // A relative name: the first search directory that holds such a folder,
    // else the same name inside the application folder.
    std::string found;
    for (mDir* dir : searchDirs()) {
        if (!dir || !dir->getPath())
            continue;
        mDir candidate(*dir, nm);
        if (candidate.exists()) {
            found = candidate.getPath();
            break;
        }
    }
    if (found.empty()) {
        mDir candidate(*appDir(), nm);
        found = candidate.getPath();
    }
    parse(nullptr, found.c_str());
}

mDir::mDir(mFSEntry const& base, char const* nm) : mFSEntry(base, nm)
{
    thingType = 9;
}

mDir::mDir(mDir const& other) : mFSEntry(other)
{
    thingType = 9;
}

mDir::~mDir() = default;

void mDir::assign(mDir const& other)
{
    if (&other == this)
        return;
    freeAll();
    copyFrom(other);
}

bool mDir::iterate(mDirIterator& it, void* data) const
{
    return fileSys()->iterateDirectory(*this, it, data);
}

bool mDir::createIfNeeded()
{
    if (exists())
        return true;
    mDir* up = getParent();
    if (!up)
        return false;
    mDir copy(*up);
    if (!copy.createIfNeeded())
        return false;
    mFileSystem* fs = fileSys();
    return fs->createDirectory(fs->nativePath(path).c_str());
}

namespace {

// Walks a folder, noting whether it held anything; in recursive mode it
// deletes every item on the way.
class emptyingIterator : public mDirIterator {
public:
    explicit emptyingIterator(bool rec) : recursive(rec) {}

    bool callBack(mFSEntry& entry, void*) override
    {
        empty = false;
        if (!recursive)
            return false;
        mFileSystem* fs = fileSys();
        std::string native = fs->nativePath(entry.getPath());
        if (entry.isDir()) {
            mDir& sub = static_cast<mDir&>(entry);
            if (!sub.iterate(*this, nullptr))
                return false;
            return fs->deleteDir(native.c_str());
        }
        return fs->deleteFile(native.c_str());
    }

    bool empty = true;
    bool recursive;
};

} // namespace

bool mDir::removeDir(bool recursive)
{
    if (!exists())
        return true;
    emptyingIterator it(recursive);
    bool walked = iterate(it, nullptr);
    if (recursive)
        return walked;
    if (it.empty) {
        mFileSystem* fs = fileSys();
        return fs->deleteDir(fs->nativePath(path).c_str());
    }
    return false;
}

} // namespace Qor
