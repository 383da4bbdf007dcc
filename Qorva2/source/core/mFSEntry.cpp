// File-system entries: parsing and normalising framework paths, parents,
// relative paths, existence, equality; and the portable part of the file
// system class.
#include "mFile.h"

#include <cstring>
#include <string>
#include <vector>

#include "mError.h"
#include "mFileInternal.h"

namespace Qor {

namespace {

// Turns names into a single normal form of path and answers questions about it, such as parent,
// existence, relative path and equality. A name goes through parse, which picks the folder a
// relative name starts from, then setFromPath, which resolves the nodes and replaces the stored
// text. The name pointer points into the path buffer, so the two must be set and released
// together. The parent is built on first request and owned by the entry. Native forms and
// comparison are left to the file system object.
char* dupText(char const* text, size_t len)
{
    char* copy = new char[len + 1];
    std::memcpy(copy, text, len);
    copy[len] = 0;
    return copy;
}

// Splits a normal-form path into its nodes. A network path's first node
// carries a leading '/', so that it never equals an ordinary node.
std::vector<std::string> splitNodes(char const* path)
{
    std::vector<std::string> nodes;
    if (!path)
        return nodes;
    bool net = path[0] == '/' && path[1] == '/';
    size_t i = net ? 2 : (path[0] == '/' ? 1 : 0);
    std::string cur;
    bool first = true;
    for (;; ++i) {
        char c = path[i];
        if (c == '/' || c == 0) {
            if (!cur.empty()) {
                // "//srv/vol/a" gives "/srv", "vol", "a".
                nodes.push_back(net && first ? "/" + cur : cur);
                first = false;
            }
            cur.clear();
            if (c == 0)
                break;
        } else {
            cur += c;
        }
    }
    return nodes;
}

} // namespace

// ---------------------------------------------------------------------------
// mFileSystem, portable part

mFileSystem::mFileSystem()
{
    thingType = 6;
}

mFileSystem::~mFileSystem() = default;

std::string mFileSystem::getFileType(char const* path)
{
    if (!path)
        return std::string();
    // Only the last node is searched, so a dot in a folder name does not count: "/a.b/c" gives ""
    // and "/a/b.tar.gz" gives "gz".
    char const* node = std::strrchr(path, '/');
    node = node ? node + 1 : path;
    char const* dot = std::strrchr(node, '.');
    if (!dot)
        return std::string();
    return std::string(dot + 1);
}

std::string mFileSystem::QorvaToUnixPath(char const* path)
{
    if (!path)
        return std::string();
    // Drops the first node: "/vol/a/b" becomes "/a/b", while "/vol" has no second slash and gives
    // "".
    char const* first = std::strchr(path, '/');
    if (!first)
        return std::string();
    char const* second = std::strchr(first + 1, '/');
    if (!second)
        return std::string();
    return std::string(second);
}

// ---------------------------------------------------------------------------
// mFSEntry

mFSEntry::mFSEntry()
{
    thingType = 8;
}

mFSEntry::mFSEntry(char const* nm)
{
    thingType = 8;
    parse(nullptr, nm);
}

mFSEntry::mFSEntry(mFSEntry const& base, char const* nm)
{
    thingType = 8;
    parse(&base, nm);
}

mFSEntry::mFSEntry(mFSEntry const& other) : mThing()
{
    thingType = 8;
    copyFrom(other);
}

mFSEntry::~mFSEntry()
{
    freeAll();
}

// Overwrites the pointers without freeing them, so it is meant for an entry that owns nothing.
void mFSEntry::init()
{
    thingType = 8;
    path = nullptr;
    name = nullptr;
    parent = nullptr;
    network = false;
}

void mFSEntry::freeAll()
{
    delete parent;
    parent = nullptr;
    delete[] path;
    path = nullptr;
    name = nullptr;
    network = false;
}

// The target must own no path, as in a new object or after freeAll, because the old one is not
// freed here. The parent is not copied; the copy builds its own when asked.
void mFSEntry::copyFrom(mFSEntry const& other)
{
    network = other.network;
    if (other.path) {
        size_t len = std::strlen(other.path);
        path = dupText(other.path, len);
        // Rebased by offset, since the other entry's name points into the other buffer.
        name = path + (other.name - other.path);
    }
}

bool mFSEntry::isAbsolutePath(char const* text)
{
    if (!text)
        return false;
    if (text[0] == '/')
        return true;
    return fileSys()->isAbsolutePath(text);
}

void mFSEntry::parse(mFSEntry const* base, char const* nm)
{
    // 1. The folder a relative name is taken in.
    std::string text;
    // An absolute name leaves text empty, so the base is ignored. Without a base, a relative name
    // needs the preferences folder, and prefsDir throws when there is no application object.
    if (!nm || !isAbsolutePath(nm)) {
        if (!base) {
            text = prefsDir()->getPath();
        } else if (base->isDir()) {
            if (base->path)
                text = base->path;
        } else if (base->path && base->name && *base->name) {
            // A file base stands for the folder holding it.
            text.assign(base->path, static_cast<size_t>(base->name - base->path));
        }
    }
    // 2. Append the name in framework form.
    if (nm) {
        if (!text.empty() && text.back() != '/')
            text += '/';
        text += fileSys()->nativeToQorva(nm);
    }
    // A null name yields the base folder itself; if text is still empty, setFromPath throws.
    setFromPath(text.c_str());
}

// Example: "/a/./b//../c" gives the nodes a and c, so path is "/a/c" and name starts at offset 3.
void mFSEntry::setFromPath(char const* text)
{
    // 3. Root kind.
    bool net = false;
    size_t i;
    if (text[0] == '/' && text[1] == '/') {
        net = true;
        i = 2;
    } else if (text[0] == '/') {
        i = 1;
    } else {
        QV_FILE_THROW("invalid file path string!", 0);
    }
    // 4. Nodes, with "." and empty pieces skipped and ".." resolved.
    std::vector<std::string> nodes;
    std::string cur;
    for (;; ++i) {
        char c = text[i];
        if (c == '/' || c == 0) {
            if (cur == "..") {
                // Climbing above the root is an error. Both throws come before any member changes,
                // so the entry keeps its old path.
                if (nodes.empty())
                    QV_FILE_THROW("Bad File system path!", 0);
                nodes.pop_back();
            } else if (!cur.empty() && cur != ".") {
                nodes.push_back(cur);
            }
            cur.clear();
            if (c == 0)
                break;
        } else {
            cur += c;
        }
    }
    // Build the normal form.
    std::string out = net ? "/" : "";
    size_t nameOff = 0;
    for (auto const& n : nodes) {
        out += '/';
        nameOff = out.size();
        out += n;
    }
    if (nodes.empty())
        out += '/';
    // An empty name marks a root. A network path counts as a root up to its second node, so
    // "//srv/vol" has no parent.
    if (nodes.empty() || (net && nodes.size() <= 2))
        nameOff = out.size();

    // Copied before the old path is freed, so a failed allocation leaves the entry intact. The
    // cached parent goes because it belongs to the old path.
    char* newPath = dupText(out.data(), out.size());
    delete parent;
    parent = nullptr;
    delete[] path;
    path = newPath;
    name = path + nameOff;
    network = net;
}

mDir* mFSEntry::getParent()
{
    if (parent || !path || !name)
        return parent;
    size_t prefixLen = static_cast<size_t>(name - path);
    if (prefixLen == 0 || *name == 0)
        return nullptr;
    // The prefix keeps its slash, so the parent of "/a" is "/" rather than an empty text. The
    // result stays owned by this entry and lasts until its path is replaced or freed.
    std::string prefix(path, prefixLen);
    parent = new mDir(prefix.c_str());
    return parent;
}

bool mFSEntry::exists() const
{
    if (!path)
        return false;
    mFileSystem* fs = fileSys();
    bool folder = false;
    if (!fs->fileExists(fs->nativePath(path).c_str(), folder))
        return false;
    // The kind must match too: a folder found at the path of a file entry counts as not existing.
    return folder == isDir();
}

std::string mFSEntry::relativePath(mDir const& dir) const
{
    std::vector<std::string> from = splitNodes(dir.getPath());
    std::vector<std::string> to = splitNodes(path);
    size_t common = 0;
    // Example: from "/a/b" to "/a/c/d" one node is shared, which gives "../c/d"; equal paths give
    // "". Nodes are compared exactly, without pathCompare.
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    std::string result;
    for (size_t k = common; k < from.size(); ++k)
        result += "../";
    for (size_t k = common; k < to.size(); ++k) {
        if (k > common)
            result += '/';
        result += to[k];
    }
    return result;
}

bool mFSEntry::getFileInfo(mFileInfo& info)
{
    if (!path)
        return false;
    mFileSystem* fs = fileSys();
    auto proc = reinterpret_cast<mFileSystem::fileInfoProc>(fs->getMethod(mFileSystem::kFileInfoMethod));
    // The look-up is optional: a file system that does not offer it makes this return false. It
    // receives the framework path, not the native one.
    if (!proc)
        return false;
    return proc(path, info);
}

bool mFSEntry::operator==(mFSEntry const& other) const
{
    return fileSys()->pathCompare(path ? path : "", other.path ? other.path : "") == 0;
}

bool mFSEntry::isPlainName(char const* nm)
{
    if (!nm)
        return false;
    return isPlainName(nm, std::strlen(nm));
}

bool mFSEntry::isPlainName(char const* nm, size_t length)
{
    if (!nm || length == 0 || length > 255)
        return false;
    for (size_t k = 0; k < length; ++k) {
        // Unsigned, so that bytes above 0x7F do not turn negative and fail the control character
        // test.
        unsigned char c = static_cast<unsigned char>(nm[k]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
        // Refuses two dots in a row anywhere, so "a..b" fails as well as "..".
        if (c == '.' && k + 1 < length && nm[k + 1] == '.')
            return false;
    }
    if (length == 1 && nm[0] == '.')
        return false;
    return true;
}

} // namespace Qor
