// Modules over shared libraries and over the running program, the module
// folders, and the streams over module resources.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mApp.h"
#include "mError.h"
#include "mFile.h"
#include "mModule.h"

namespace Qor {

// Finds module files by plain name in a few folders around the executable, opens them as shared
// libraries, and hands out memory streams over resource files. Names pass through withExtension
// and GetModuleFSRef, and macModule gives the path found to dlopen. CreateModule cuts a path down
// to a name, returns the module findModule already knows by it, and otherwise lets NewModule
// choose between bundle and library. Streams on the same path share one counted buffer in refs.
// InitQorvaLib keeps the library's own module in dllModule until TermQorvaLib releases it.
static char const kModSource[] = "Qorva2/source/platform/macModule";
static int const fnfErr = -43;

namespace {

std::string executableFolder()
{
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so one byte is kept back for it.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    buf[n] = 0;
    std::string p(buf);
    size_t slash = p.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    // "/prog" gives "/", since an empty string would tell the callers that the folder is unknown.
    return slash == 0 ? std::string("/") : p.substr(0, slash);
}

std::string parentFolder(std::string const& dir)
{
    // "/opt/app/bin" gives "/opt/app"; "/opt" and a text without a slash both give "/", so the
    // result is never empty.
    size_t slash = dir.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return std::string("/");
    return dir.substr(0, slash);
}

std::string joinPath(std::string const& dir, std::string const& name)
{
    if (!dir.empty() && dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

bool isFolder(char const* path)
{
    struct stat st;
    return path && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

mModule* dllModule = nullptr;
// True while InitQorvaLib builds its module, so that a nested call returns instead of building a
// second one.
bool initializingLib = false;

} // namespace

// `name` followed by `ext` unless it already carries `ext`: at its end or
// before a further '.' ("x.so", "x.so.1"). A plain name that merely holds the
// letters ("pay.solo") still gets its extension: its file is "pay.solo.so".
std::string withExtension(char const* name, char const* ext)
{
    std::string s(name);
    size_t n = std::strlen(ext);
    // Each occurrence is tried, not just the first: in "a.solo.so" the one at 1 is followed by
    // 'l', but the one at 6 ends the name, which comes back unchanged.
    for (size_t at = s.find(ext); at != std::string::npos; at = s.find(ext, at + 1)) {
        size_t end = at + n;
        if (end == s.size() || s[end] == '.')
            return s;
    }
    return s + ext;
}

// --- module folders ---------------------------------------------------------------

std::vector<std::string> moduleFolders()
{
    // The order is the search order, and the first hit wins. If the executable's path can't be
    // read the list is empty, and every lookup ends in fnfErr.
    std::vector<std::string> out;
    std::string exe = executableFolder();
    if (exe.empty())
        return out;
    out.push_back(joinPath(exe, "PlugIns"));
    out.push_back(exe);
    out.push_back(parentFolder(exe));
    return out;
}

int GetModuleFSRef(std::string const& fileName, std::string& out)
{
    // Only a bare file name passes, so a lookup can't leave the module folders. An embedded zero
    // is refused because c_str() would end the path there.
    if (fileName.empty() || fileName.find('/') != std::string::npos || fileName.find('\0') != std::string::npos ||
        fileName == "." || fileName == "..")
        return fnfErr;
    for (std::string const& folder : moduleFolders()) {
        std::string path = joinPath(folder, fileName);
        struct stat st;
        // stat takes folders as well as files, so a resource folder is found the same way as a
        // library. `out` is written only on a hit.
        if (::stat(path.c_str(), &st) == 0) {
            out = path;
            return 0;
        }
    }
    return fnfErr;
}

mModule* NewModule(char const* name)
{
    if (!mModule::isModuleName(name))
        throw QorvaError("Module Not Found - ", fnfErr, kModSource, __LINE__, false);
    std::string bundleFile = withExtension(name, ".bundle");
    std::string found;
    if (GetModuleFSRef(bundleFile, found) == 0)
        return new bundleModule(name); // a bundle that fails does not fall back
    return new macModule(name);
}

mModule* CreateModule(char const* path)
{
    if (!path)
        return nullptr;
    std::string item;
    struct stat st;
    // A path that exists as given is used as it stands; otherwise it is taken relative to the
    // parent of the executable's folder, without a check that it exists there.
    if (::stat(path, &st) == 0) {
        item = path;
    } else {
        std::string exe = executableFolder();
        if (!exe.empty())
            item = joinPath(parentFolder(exe), path);
    }
    std::string name;
    if (!item.empty()) {
        // Only the last part up to its first dot goes on: "/opt/x/Foo.so.1" becomes "Foo". The
        // folder is dropped, so NewModule searches the module folders and not the place the path
        // named.
        size_t slash = item.rfind('/');
        name = slash == std::string::npos ? item : item.substr(slash + 1);
        size_t dot = name.find('.');
        if (dot != std::string::npos)
            name.resize(dot);
    }
    // Reached for a path ending in a slash or a last part starting with a dot, where the cut
    // leaves nothing.
    if (name.empty())
        name = path;
    if (mModule* m = mModule::findModule(name.c_str()))
        return m;
    return NewModule(name.c_str());
}

// --- macModule ----------------------------------------------------------------------

macModule::macModule(void* libHandle, char const* modName, char const* resourceFile)
{
    handle = libHandle;
    // The handle came from the caller, so unload() must not close it.
    openedByName = false;
    if (modName)
        SetModName(modName);
    init();
    // setFSP sets the module name again from the last part of the path, so it has the last word
    // over modName.
    if (resourceFile)
        setFSP(resourceFile);
}

macModule::macModule(char const* modName)
{
    openedByName = true;
    if (!isModuleName(modName))
        throw QorvaError("Module Not Found - ", fnfErr, kModSource, __LINE__, false);

    std::string found;
    // Resources are optional: a miss here is no error. They come before the library because setFSP
    // also sets the name, which SetModName below then replaces with the library's.
    std::string rsrc = withExtension(modName, ".rsrc");
    if (GetModuleFSRef(rsrc, found) == 0)
        setFSP(found.c_str());

    std::string lib = withExtension(modName, ".so");
    SetModName(lib.c_str());
    int err = GetModuleFSRef(lib, found);
    if (err == 0) {
        // Always an absolute path: never the system's library search.
        handle = ::dlopen(found.c_str(), RTLD_NOW);
        if (handle) {
            init();
            return;
        }
        // dlerror reports the latest failure only, so its text is fetched before anything else can
        // touch the loader.
        char const* why = ::dlerror();
        std::string msg = std::string("Module Not Found - ") + (why ? why : "");
        // A constructor that throws never reaches its own destructor, so the buffers are freed
        // here and the pointers cleared.
        delete[] name;
        name = nullptr;
        QorvaError e(msg.c_str(), 1, kModSource, __LINE__, false);
        delete[] resFile;
        delete[] folder;
        resFile = folder = nullptr;
        throw e;
    }
    delete[] name;
    name = nullptr;
    delete[] resFile;
    delete[] folder;
    resFile = folder = nullptr;
    // No such library in the module folders: the error carries fnfErr, while a library that was
    // found but did not load carries 1.
    throw QorvaError("Module Not Found - ", err, kModSource, __LINE__, false);
}

macModule::~macModule()
{
    delete[] name;
    delete[] folder;
}

bool macModule::exists(char const* modName)
{
    if (!isModuleName(modName))
        return false;
    std::string found;
    // Looks for the file only; the library may still fail to load.
    return GetModuleFSRef(withExtension(modName, ".so"), found) == 0;
}

void macModule::init()
{
    // A null handle marks the program's own module. With a library loaded there is nothing left to
    // do.
    if (handle)
        return;
    // The program's own module: its resources lie beside the executable in
    // "<program>.rsrc".
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return;
    buf[n] = 0;
    std::string res = std::string(buf) + ".rsrc";
    setFSP(res.c_str());
}

void macModule::SetModName(char const* newName)
{
    setPlainName(name, newName);
}

void macModule::setFSP(char const* path)
{
    if (!path)
        return;
    setResFolder(path);
    std::string p(path);
    size_t slash = p.rfind('/');
    delete[] folder;
    folder = nullptr;
    if (slash == std::string::npos) {
        SetModName(path);
    } else {
        // The folder keeps its trailing slash: "/a/b/x.rsrc" is split into "/a/b/" and "x.rsrc".
        // Without a slash it stays null and getModuleDirectory returns null.
        folder = copyText(p.substr(0, slash + 1).c_str());
        SetModName(p.c_str() + slash + 1);
    }
}

void* macModule::getEntryPoint(char const* entry)
{
    // dlsym would take a null handle as a search through the whole program, so a module without a
    // library answers null itself.
    if (!handle || !entry)
        return nullptr;
    return ::dlsym(handle, entry);
}

mDir* macModule::getModuleDirectory() const
{
    if (!folder)
        return nullptr;
    std::string f(folder);
    if (f.size() > 1 && f.back() == '/')
        f.pop_back();
    // The caller owns the new object. The trailing slash is taken off, except for the root folder.
    return new mDir(f.c_str());
}

std::string macModule::getModuleName()
{
    return name ? std::string(name) : std::string();
}

char const* macModule::getPlainName()
{
    if (!name)
        return nullptr;
    // A name that still carries the library extension gives the part before
    // it (in one buffer shared by all modules, valid until the next call).
    char const* ext = std::strstr(name, ".so");
    // The same rule as in withExtension: "pay.solo.so" passes over the first ".so" and gives
    // "pay.solo".
    while (ext && ext[3] != 0 && ext[3] != '.')
        ext = std::strstr(ext + 1, ".so");
    if (!ext)
        return name;
    static char plain[256];
    size_t n = static_cast<size_t>(ext - name);
    if (n > 255)
        n = 255;
    std::memcpy(plain, name, n);
    plain[n] = 0;
    return plain;
}

void macModule::unload()
{
    // Only a handle this module opened is closed. Clearing the flag makes a second call skip this
    // part.
    if (openedByName) {
        if (handle)
            ::dlclose(handle);
        handle = nullptr;
        openedByName = false;
    }
    unloadResFolder();
}

// --- resource streams ------------------------------------------------------------------

namespace {

// One file in memory, shared by `count` open streams. `start` is the key by which a closing stream
// finds its entry.
struct ResRef {
    unsigned char* start;
    size_t length;
    int count;
    std::string path;
};

std::vector<ResRef>* refs = nullptr;

// Resources are whole files read into memory; anything larger than this is
// not a resource of ours.
size_t const kMaxResource = 256u * 1024u * 1024u;

} // namespace

macResIFile::macResIFile(unsigned char const* data, std::size_t length) : mIMemFile(data, length, false) {}

macResIFile* macResIFile::open(std::string const& path)
{
    if (!refs)
        refs = new std::vector<ResRef>();
    for (ResRef& r : *refs) {
        // The text of the path is compared, so two spellings of one file get two buffers. A shared
        // buffer keeps the bytes of the first read, even if the file has changed since.
        if (r.path == path) {
            ++r.count;
            return new macResIFile(r.start, r.length);
        }
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // fstat checks the very file that was opened, and folders and devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<unsigned long long>(st.st_size) > kMaxResource) {
        ::close(fd);
        return nullptr;
    }
    size_t size = static_cast<size_t>(st.st_size);
    unsigned char* data = new unsigned char[size ? size : 1];
    size_t got = 0;
    // read may deliver less than asked, so it is repeated until the size is reached. A file that
    // ends early fails as a whole.
    while (got < size) {
        ssize_t n = ::read(fd, data + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got != size) {
        delete[] data;
        return nullptr;
    }
    refs->push_back(ResRef{data, size, 1, path});
    return new macResIFile(data, size);
}

macResIFile::~macResIFile()
{
    if (!refs)
        return;
    for (size_t i = 0; i < refs->size(); ++i) {
        ResRef& r = (*refs)[i];
        if (r.start == start) {
            // The last stream on a path frees the buffer and drops the entry, so the next open
            // reads the file afresh.
            if (--r.count <= 0) {
                delete[] r.start;
                refs->erase(refs->begin() + static_cast<long>(i));
            }
            return;
        }
    }
}

int macResIFile::openCount(void const* data)
{
    if (!refs)
        return 0;
    for (ResRef const& r : *refs)
        if (r.start == data)
            return r.count;
    return 0;
}

} // namespace Qor

// --- the framework library's own module -------------------------------------------------

extern "C" void InitQorvaLib()
{
    using namespace Qor;
    if (dllModule || initializingLib)
        return;
    initializingLib = true;
    Dl_info info;
    std::memset(&info, 0, sizeof info);
    void* handle = nullptr;
    std::string rsrc;
    if (::dladdr(reinterpret_cast<void*>(&InitQorvaLib), &info) && info.dli_fname) {
        // RTLD_NOLOAD gives a handle to the library already in memory and never loads a second
        // copy.
        handle = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
        std::string lib(info.dli_fname);
        size_t slash = lib.rfind('/');
        std::string beside = (slash == std::string::npos ? std::string(".") : lib.substr(0, slash)) + "/Qorva21.rsrc";
        // The module folders come first, then the folder of the library itself; with neither, the
        // module is made without resources.
        if (GetModuleFSRef("Qorva21.rsrc", rsrc) != 0)
            rsrc = isFolder(beside.c_str()) ? beside : std::string();
    }
    try {
        dllModule = new macModule(handle, "Qorva21", rsrc.empty() ? nullptr : rsrc.c_str());
    } catch (...) {
        // Cleared on failure too, or later calls would return without trying again.
        initializingLib = false;
        throw;
    }
    initializingLib = false;
}

extern "C" void TermQorvaLib()
{
    if (Qor::dllModule) {
        Qor::mModule* m = Qor::dllModule;
        // Cleared before the release, so code that runs during it no longer finds the module.
        Qor::dllModule = nullptr;
        m->release();
    }
}
