// One process at a time in a data folder. The lock is an exclusive flock on
// the folder itself, which nobody can delete while it holds files, so an
// operator tidying the folder cannot lift it; a lock file inside names the
// owner's process id for the operator and is removed when the lock is
// released. The lock goes with the process (a crash or kill -9 frees it);
// a lock file left behind by a process that ended without releasing is
// taken over, and tookOver() says from whom.
#pragma once

#include <string>

namespace Qor {

class mFolderLock {
public:
    mFolderLock() = default;
    ~mFolderLock() { release(); }
    mFolderLock(const mFolderLock&) = delete;
    mFolderLock& operator=(const mFolderLock&) = delete;

    // Takes the lock of `folder`, writing the process id to its file `name`
    // (mode 0600); false with the reason in why, naming the holder's process
    // id when another process has it. Taking it again while held is true at
    // once.
    bool take(const std::string& folder, const char* name, std::string& why);
    void release();
    bool held() const { return fd >= 0; }
    // After take: a line for the log when the lock file of a process that
    // ended without releasing it was found and taken over; else empty.
    const std::string& tookOver() const { return takenOver; }

private:
    int fd = -1;       // the lock file
    int folderFd = -1; // the folder, flocked
    std::string path;
    std::string takenOver;
};

} // namespace Qor
