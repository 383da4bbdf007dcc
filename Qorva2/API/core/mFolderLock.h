// One process at a time in a data folder: an exclusive lock (flock) on a
// lock file inside it, which also holds the owner's process id for the
// operator. The lock goes with the process (a crash or kill -9 frees it);
// the file stays, so that no second process can slip in between an unlink
// and a new lock.
#pragma once

#include <string>

namespace Qor {

class mFolderLock {
public:
    mFolderLock() = default;
    ~mFolderLock() { release(); }
    mFolderLock(const mFolderLock&) = delete;
    mFolderLock& operator=(const mFolderLock&) = delete;

    // Takes the lock of `folder` through its file `name` (mode 0600); false
    // with the reason in why, naming the holder's process id when another
    // process has it. Taking it again while held is true at once.
    bool take(const std::string& folder, const char* name, std::string& why);
    void release();
    bool held() const { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace Qor
