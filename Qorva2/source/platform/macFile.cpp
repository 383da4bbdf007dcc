// The platform file: a buffered reader and plain writer over a POSIX file
// descriptor.
#include "macFile.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "mError.h"
#include "mUtil.h"

namespace Qor {

int32_t macResultCode(int err)
{
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
        return kErrNotFound;
    case EEXIST:
        return kErrExists;
    case ENOTDIR:
        return kErrDirNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return kErrPermission;
    case EISDIR:
        return kErrNotAFile;
    case ENOSPC:
        return kErrDiskFull;
    default:
        return kErrIO;
    }
}

void setCreatorAndType(int fd, char const* type)
{
    // Best effort: file systems without user attributes keep no type, and
    // the type then falls back to the name's extension.
    fsetxattr(fd, kTypeAttr, type, 4, 0);
    fsetxattr(fd, kCreatorAttr, "Tvrk", 4, 0);
}

sysFile* sysFile::open(char const* nativePath, int access, bool dataFile, int outputFlags)
{
    return new macFile(nativePath, access, dataFile, outputFlags);
}

namespace {

[[noreturn]] void openFailed(char const* nativePath, int32_t code)
{
    std::string msg = "File Access Error for file: ";
    msg += nativePath ? nativePath : "";
    // The message field holds 127 characters; the path's tail is the telling
    // part, so a long path keeps its end.
    if (msg.size() > 127)
        msg = msg.substr(0, 28) + "..." + msg.substr(msg.size() - (127 - 31));
    QORVA_THROW(msg.c_str(), code, false);
}

} // namespace

macFile::macFile(char const* nativePath, int access, bool dataFile, int outputFlags)
{
    if (!nativePath || !*nativePath)
        openFailed(nativePath, kErrNotFound);

    int mode;
    switch (access) {
    case mFile::accWrite:
        mode = O_WRONLY;
        writable = true;
        break;
    case mFile::accReadWrite:
        mode = O_RDWR;
        writable = true;
        break;
    default:
        mode = O_RDONLY;
        break;
    }
    mode |= O_CLOEXEC;

    if (writable) {
        // Create the file when it is missing; the exclusive create tells a new
        // file from an existing one.
        fd = ::open(nativePath, mode | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            setCreatorAndType(fd, dataFile ? "DATA" : "TEXT");
        } else if (errno == EEXIST) {
            if (outputFlags & mFile::outFailIfExists)
                openFailed(nativePath, kErrExists);
            fd = ::open(nativePath, mode);
        }
    } else {
        fd = ::open(nativePath, mode);
    }
    if (fd < 0)
        openFailed(nativePath, macResultCode(errno));

    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        fd = -1;
        openFailed(nativePath, kErrNotAFile);
    }

    if (outputFlags & mFile::outAppend) {
        seek(0, mFile::fromEnd);
        lastError = 0;
    } else if (access == mFile::accWrite) {
        if (ftruncate(fd, 0) != 0) {
            int32_t code = macResultCode(errno);
            ::close(fd);
            fd = -1;
            openFailed(nativePath, code);
        }
    }
}

macFile::~macFile()
{
    if (fd >= 0)
        ::close(fd);
}

bool macFile::close()
{
    if (fd < 0) {
        lastError = kErrFileNotOpen;
        return false;
    }
    int r = ::close(fd);
    fd = -1;
    filled = taken = 0;
    lastError = r == 0 ? 0 : macResultCode(errno);
    return r == 0;
}

ssize_t macFile::readFully(void* buf, size_t n)
{
    size_t got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, static_cast<char*>(buf) + got, n - got);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return got > 0 ? static_cast<ssize_t>(got) : -1;
        }
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
        forkPos += r;
    }
    return static_cast<ssize_t>(got);
}

int macFile::readBytes(void* buf, int n)
{
    if (fd < 0) {
        lastError = kErrFileNotOpen;
        return 0;
    }
    if (n <= 0 || !buf)
        return 0;
    char* out = static_cast<char*>(buf);
    int delivered = 0;
    for (;;) {
        // 1. Hand out what the buffer holds.
        if (taken < filled) {
            int cnt = filled - taken < n ? filled - taken : n;
            std::memcpy(out + delivered, buffer + taken, static_cast<size_t>(cnt));
            taken += cnt;
            delivered += cnt;
            n -= cnt;
            if (taken == filled && filled < kBufferSize)
                atEnd = true; // the buffer was filled short: the file ends here
        }
        // 2. Done?
        if (n == 0)
            break;
        // 3./4. Refill the buffer, or read a large request straight through.
        if (n <= kBufferSize) {
            ssize_t got = readFully(buffer, kBufferSize);
            taken = 0;
            if (got < 0) {
                filled = 0;
                lastError = macResultCode(errno);
                break;
            }
            lastError = 0;
            filled = static_cast<int>(got);
            if (got == 0) {
                atEnd = true;
                break;
            }
        } else {
            filled = taken = 0;
            ssize_t got = readFully(out + delivered, static_cast<size_t>(n));
            if (got < 0) {
                lastError = macResultCode(errno);
                break;
            }
            lastError = 0;
            if (got < n)
                atEnd = true;
            delivered += static_cast<int>(got);
            break;
        }
    }
    return delivered;
}

int macFile::readWords(void* buf, int n, bool swap)
{
    if (n <= 0 || n > INT32_MAX / 2)
        return 0;
    int got = readBytes(buf, n * 2);
    if (lastError != 0)
        return 0;
    int words = got / 2;
    if (swap)
        swapWords(buf, words);
    return words;
}

int macFile::readLongs(void* buf, int n, bool swap)
{
    if (n <= 0 || n > INT32_MAX / 4)
        return 0;
    int got = readBytes(buf, n * 4);
    if (lastError != 0)
        return 0;
    int longs = got / 4;
    if (swap)
        swapLongs(buf, longs);
    return longs;
}

int macFile::writeBytes(void const* buf, int n)
{
    if (fd < 0) {
        lastError = kErrFileNotOpen;
        return 0;
    }
    if (n <= 0 || !buf)
        return 0;
    size_t done = 0;
    lastError = 0;
    while (done < static_cast<size_t>(n)) {
        ssize_t r = ::write(fd, static_cast<char const*>(buf) + done, static_cast<size_t>(n) - done);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            lastError = macResultCode(errno);
            break;
        }
        if (r == 0) {
            lastError = kErrIO;
            break;
        }
        done += static_cast<size_t>(r);
        forkPos += r;
    }
    return static_cast<int>(done);
}

int macFile::writeWords(void const* buf, int n)
{
    if (n <= 0 || n > INT32_MAX / 2)
        return 0;
    return writeBytes(buf, n * 2) / 2;
}

int macFile::writeLongs(void const* buf, int n)
{
    if (n <= 0 || n > INT32_MAX / 4)
        return 0;
    return writeBytes(buf, n * 4) / 4;
}

int32_t macFile::forkPosition()
{
    return static_cast<int32_t>(forkPos);
}

bool macFile::moveTo(int64_t pos)
{
    off_t r = lseek(fd, static_cast<off_t>(pos), SEEK_SET);
    if (r < 0)
        return false;
    forkPos = r;
    return true;
}

int32_t macFile::tell()
{
    if (fd < 0) {
        lastError = kErrFileNotOpen;
        return 0;
    }
    return forkPosition() - (filled - taken);
}

bool macFile::seek(int32_t offset, int origin)
{
    if (fd < 0) {
        lastError = kErrFileNotOpen;
        return false;
    }
    // 1. A move from the current position that stays inside the buffer.
    int64_t off = offset;
    if (filled > 0 && origin == mFile::fromCurrent) {
        int64_t inBuf = static_cast<int64_t>(taken) + offset;
        if (inBuf >= 0 && inBuf < filled) {
            taken = static_cast<int>(inBuf);
            atEnd = false; // bytes are left to read
            return true;
        }
        off = inBuf - filled; // now relative to the descriptor's position
    }
    int32_t before = tell();
    // 2. Drop the buffer.
    filled = taken = 0;
    // 3. The target.
    int64_t target;
    switch (origin) {
    case mFile::fromStart:
        atEnd = false;
        target = off;
        break;
    case mFile::fromCurrent:
        atEnd = false;
        target = off + forkPosition();
        break;
    case mFile::fromEnd: {
        atEnd = offset >= 0;
        struct stat st;
        if (fstat(fd, &st) != 0) {
            lastError = macResultCode(errno);
            return false;
        }
        target = static_cast<int64_t>(st.st_size) + off;
        break;
    }
    default:
        return false;
    }
    // 4./5. Position, growing a writable file when the target lies beyond
    // its end; a read-only file refuses such a target.
    struct stat st;
    if (fstat(fd, &st) != 0) {
        lastError = macResultCode(errno);
        moveTo(before);
        return false;
    }
    if (target < 0) {
        lastError = kErrPosition;
        moveTo(before);
        return false;
    }
    if (target > st.st_size) {
        lastError = kErrEOF;
        if (!writable || origin == mFile::fromEnd || target > INT32_MAX) {
            moveTo(before);
            return false;
        }
        if (ftruncate(fd, static_cast<off_t>(target)) != 0) {
            lastError = macResultCode(errno);
            moveTo(before);
            return false;
        }
        lastError = 0;
        atEnd = true;
    }
    if (!moveTo(target)) {
        lastError = macResultCode(errno);
        moveTo(before);
        return false;
    }
    lastError = 0;
    return true;
}

std::string macFile::readLine()
{
    std::string line;
    if (fd < 0) {
        lastError = kErrFileNotOpen;
        return line;
    }
    int32_t lineStart = tell();
    char chunk[kLineChunk];
    for (;;) {
        int got = readBytes(chunk, kLineChunk);
        if (got <= 0)
            return line;
        int i = 0;
        while (i < got && chunk[i] != '\r' && chunk[i] != '\n')
            ++i;
        if (i == got) {
            line.append(chunk, static_cast<size_t>(got));
            lineStart += got;
            continue;
        }
        line.append(chunk, static_cast<size_t>(i));
        char other = chunk[i] == '\r' ? '\n' : '\r';
        int eol = 1;
        if (i + 1 < got) {
            if (chunk[i + 1] == other)
                eol = 2;
        } else if (got == kLineChunk) {
            // The end character is the chunk's last byte: look one further.
            char next = 0;
            if (readBytes(&next, 1) == 1 && next == other)
                eol = 2;
        }
        // Continue right after the line end. A relative move stays inside the
        // read buffer when it can, so that a file of many short lines is not
        // read again for every line; like a move from the start, it leaves
        // the end-of-file flag clear.
        int32_t target = lineStart + i + eol;
        seek(target - tell(), mFile::fromCurrent);
        return line;
    }
}

// Files hold text for people (logs, profiles, reports): lines end with LF
// as every tool on the system expects. Readers take CR, LF and CRLF.
bool macFile::writeLine(char const* text)
{
    if (!text)
        text = "";
    int len = static_cast<int>(std::strlen(text));
    bool ok = len == 0 || writeBytes(text, len) == len;
    if (fd < 0)
        return false;
    return writeBytes("\n", 1) == 1 && ok;
}

bool macFile::isAtEof()
{
    return atEnd;
}

int32_t macFile::fileSize()
{
    if (fd < 0) {
        lastError = kErrFileNotOpen;
        return 0;
    }
    int32_t pos = tell();
    struct stat st;
    int32_t size = 0;
    if (fstat(fd, &st) == 0)
        size = st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
    else
        lastError = macResultCode(errno);
    filled = taken = 0;
    moveTo(pos);
    atEnd = false;
    return size;
}

bool macFile::errorStatus()
{
    bool had = lastError != 0;
    lastError = 0;
    return had;
}

bool macFile::flush()
{
    if (fd < 0) {
        lastError = kErrFileNotOpen;
        return false;
    }
    if (fsync(fd) != 0) {
        lastError = macResultCode(errno);
        return false;
    }
    return true;
}

} // namespace Qor
