// Modules: the process-wide list of live modules, reference counting,
// lookup by plain name, and the resource reading shared by every kind.
#include "mModule.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "mError.h"
#include "mUtil.h"

namespace Qor {

// Null until moduleList() first needs it. A null pointer needs no constructor at start-up, so a
// module that is itself a global object can register safely whatever the order of static
// initialisation. The entries do not own their modules.
std::vector<mModule*>* mModule::myModules = nullptr;

namespace {

std::vector<mModule*>& moduleList()
{
    if (!mModule::myModules)
        mModule::myModules = new std::vector<mModule*>();
    return *mModule::myModules;
}

} // namespace

// Registers the object at once, before the derived constructor has run, so the list can briefly
// hold a module that is not fully built.
mModule::mModule()
{
    thingType = 45;
    moduleList().push_back(this);
}

mModule::~mModule()
{
    // The entry has to go before the memory does, or the next findModule() would follow a dangling
    // pointer.
    internalRemoveModule();
}

void mModule::internalRemoveModule()
{
    // Tests the pointer instead of calling moduleList(), so that a removal never creates the list.
    // A module that is no longer listed is ignored, which makes a second call harmless.
    if (!myModules)
        return;
    auto it = std::find(myModules->begin(), myModules->end(), this);
    if (it != myModules->end())
        myModules->erase(it);
}

// Decides which names may become part of a path. "Map-2.old" passes; ".map", "a..b" and "a/b" do
// not.
bool mModule::isModuleName(char const* name)
{
    if (!name || !*name || name[0] == '.')
        return false;
    size_t n = 0;
    for (char const* p = name; *p; ++p, ++n) {
        char c = *p;
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
                  c == '-';
        // n counts the characters before this one, so 200 characters pass and the 201st is
        // refused.
        if (!ok || n >= 200)
            return false;
        // Reading p[1] stays inside the string, since after the last character it is the
        // terminator.
        if (c == '.' && p[1] == '.')
            return false;
    }
    return true;
}

// Compares without regard to case and leaves refCount alone: the result is borrowed, and load() is
// the call that takes a reference.
mModule* mModule::findModule(char const* name)
{
    if (!name)
        return nullptr;
    InitQorvaLib();
    for (mModule* m : moduleList()) {
        char const* plain = m->getPlainName();
        if (plain && _stricmp(plain, name) == 0)
            return m;
    }
    return nullptr;
}

// A module already in the list answers without a look at the file system.
bool mModule::exists(char const* name)
{
    if (!isModuleName(name))
        return false;
    if (findModule(name))
        return true;
    return macModule::exists(name) || bundleModule::exists(name);
}

// Each non-null result stands for one reference, to be given back with release(). Only an mError
// turns into null; other exceptions reach the caller.
mModule* mModule::load(char const* name)
{
    // Names may come from outside (a game named by the lobby server): only
    // plain names reach the file system.
    if (!isModuleName(name))
        return nullptr;
    if (mModule* m = findModule(name)) {
        ++m->refCount;
        return m;
    }
    try {
        mModule* m = NewModule(name);
        // Marks the module so that the last release() also calls unload().
        m->loadedByName = true;
        return m;
    } catch (mError&) {
        return nullptr;
    }
}

// Returns the references left. With a count of 2 the first call returns 1, the second deletes the
// object and returns 0, after which the pointer must not be used.
int mModule::release()
{
    if (--refCount != 0)
        return refCount;
    // Everything the module owns goes before its code does.
    try {
        mThing::deleteAll(this);
    } catch (...) {
        // A release may not throw; what is left goes with the module
    }
    // Done while the object is still whole; the destructor follows.
    if (loadedByName)
        unload();
    delete this;
    return 0;
}

char const* mModule::resTypeName(QorvaResType kind)
{
    switch (kind) {
    case resVersion:
        return "vers";
    case resString:
        return "str#";
    case resSuitCase:
        return "SCas";
    case resCursor:
        return "curs";
    case resDialog:
        return "mDg2";
    }
    return "";
}

// Byte 6 holds the length of the text and the text starts at byte 7. "1.12.3" fills the three
// fields with 1, 12 and 3; fields that are missing stay 0.
mModule::mVersion mModule::parseVersion(unsigned char const* data, std::size_t length)
{
    mVersion v;
    if (!data || length < 7)
        return v;
    // The length test above guarantees that this byte exists and that length - 7 cannot wrap. With
    // length 10 and a stated 20, three characters are read.
    std::size_t n = data[6];
    if (n > length - 7)
        n = length - 7; // a short record: read what is there
    uint32_t field[3] = {0, 0, 0};
    int f = 0;
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char c = data[7 + i];
        if (c >= '0' && c <= '9') {
            field[f] = field[f] * 10u + (c - '0');
        } else if (c == '.') {
            if (f == 2)
                break; // a fourth field would begin
            ++f;
        }
    }
    // Only the low eight bits are kept, so a field of 300 becomes 44.
    v.vMajor = static_cast<uint8_t>(field[0]);
    v.vMinor = static_cast<uint8_t>(field[1]);
    v.vRevision = static_cast<uint8_t>(field[2]);
    return v;
}

// The file is named by its number inside a folder named after the type, such as "vers/1" below
// rsrcDir. The caller deletes the result.
mIMemFile* mModule::readResource(std::string const& rsrcDir, char const* type, short id)
{
    if (!type || !*type)
        return nullptr;
    std::string path = rsrcDir + "/" + type + "/" + std::to_string(id);
    return macResIFile::open(path);
}

std::string mModule::readString(std::string const& rsrcDir, short id)
{
    // Sixteen strings share a list: id 35 gives list 2 and index 4, id -1 gives list -1 and index
    // 16.
    int list = id >> 4;        // arithmetic shift: list numbers from the high bits
    int index = (id & 15) + 1; // 1-based within the list
    std::string path = rsrcDir + "/STR#/" + std::to_string(list);
    macResIFile* f = macResIFile::open(path);
    if (!f)
        return std::string();
    std::string result;
    unsigned char const* p = f->getData();
    size_t len = f->getLength();
    // A string list: a big-endian 16-bit count, then length-prefixed strings.
    if (len >= 2) {
        int count = (p[0] << 8) | p[1];
        size_t pos = 2;
        for (int i = 1; i <= count && pos < len; ++i) {
            size_t n = p[pos];
            // The length byte and its text must both fit in the file before any of the text is
            // touched.
            if (pos + 1 + n > len)
                break; // the list is cut short
            if (i == index) {
                result.assign(reinterpret_cast<char const*>(p + pos + 1), n);
                break;
            }
            pos += 1 + n;
        }
    }
    // Every way out of the loop leads here. An index past the count or a list cut short leaves the
    // result empty.
    delete f;
    return result;
}

// --- modules with a resource folder -------------------------------------------------

mRsrcFolderModule::~mRsrcFolderModule()
{
    resOpen = false;
    delete[] resFile;
}

// The result comes from new[] and belongs to the caller; null stays null.
char* mRsrcFolderModule::copyText(char const* s)
{
    if (!s)
        return nullptr;
    size_t n = std::strlen(s);
    char* d = new char[n + 1];
    std::memcpy(d, s, n + 1);
    return d;
}

void mRsrcFolderModule::setPlainName(char*& slot, char const* newName)
{
    if (!newName)
        return;
    // Copied first, so newName may point into the slot that is freed below. The cut is at the last
    // dot: "a.b.c" becomes "a.b".
    std::string s(newName);
    size_t dot = s.rfind('.');
    if (dot != std::string::npos)
        s.resize(dot);
    // An unchanged name keeps its storage, so pointers to it stay valid.
    if (slot && s == slot)
        return;
    delete[] slot;
    slot = copyText(s.c_str());
}

void mRsrcFolderModule::setResFolder(char const* path)
{
    // Copied before the old path is freed, so path may be resFile itself. Clearing resOpen makes
    // thisResFile() test the new folder.
    char* copy = copyText(path);
    delete[] resFile;
    resFile = copy;
    resOpen = false;
}

void mRsrcFolderModule::unloadResFolder()
{
    if (refCount <= 0)
        resOpen = false;
    delete[] resFile;
    resFile = nullptr;
}

// Only success is remembered. A folder that is missing now is looked for again at the next call.
bool mRsrcFolderModule::thisResFile()
{
    if (!resOpen && resFile) {
        struct stat st;
        resOpen = ::stat(resFile, &st) == 0 && S_ISDIR(st.st_mode);
    }
    return resOpen;
}

mModule::mVersion mRsrcFolderModule::getVersion()
{
    mIMemFile* f = loadResource(resVersion, 1);
    if (!f)
        return mVersion();
    mVersion v = parseVersion(f->getData(), f->getLength());
    delete f;
    return v;
}

std::string mRsrcFolderModule::loadString(short id)
{
    if (!thisResFile())
        return std::string();
    return readString(resFile, id);
}

mIMemFile* mRsrcFolderModule::loadResource(QorvaResType kind, short id)
{
    if (!thisResFile())
        return nullptr;
    return readResource(resFile, resTypeName(kind), id);
}

} // namespace Qor
