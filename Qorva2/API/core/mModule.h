// Loadable modules: the program's own executable, the framework library,
// shared libraries loaded by name and plug-in bundles, each with its
// resources.
//
// Files: a shared library is "<name>.so"; a bundle is the folder
// "<name>.bundle/" holding "<name>.so" and the resource folder
// "<name>.rsrc/"; a shared library's resources lie beside it in
// "<name>.rsrc/". A resource is the raw file "<TYPE>/<id>" inside the
// resource folder (id in decimal). Modules are looked for, in this order, in
// the "PlugIns" folder beside the executable, the executable's folder and its
// parent folder. Only plain names ([A-Za-z0-9_.-], no "..") are accepted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mStream.h"
#include "mThing.h"

namespace Qor {

class mDir;

class mModule : public mThing {
public:
    enum QorvaResType : std::int32_t {
        resVersion = 0,  // 'vers'
        resString = 1,   // 'str#'
        resSuitCase = 2, // 'SCas'
        resCursor = 3,   // 'curs'
        resDialog = 4    // 'mDg2'
    };

    struct mVersion {
        std::uint8_t vMajor = 0;
        std::uint8_t vMinor = 0;
        std::uint8_t vRevision = 0;
        bool operator==(mVersion const&) const = default;
    };

    mModule();
    ~mModule() override;

    // Bulk deletion by owner never deletes a module.
    void internalSaferDelete() override {}

    virtual void* getEntryPoint(char const* name) = 0;
    // A new folder object owned by the caller, or null.
    virtual mDir* getModuleDirectory() const = 0;
    virtual std::string getModuleName() = 0;
    virtual mVersion getVersion() = 0;
    // String (id & 15) + 1 of string list id >> 4; empty when missing.
    virtual std::string loadString(short id) = 0;
    virtual char const* getPlainName() = 0;
    // A new stream over the resource, owned by the caller; null when missing.
    virtual mIMemFile* loadResource(QorvaResType kind, short id) = 0;
    virtual void unload() = 0;

    // The first live module whose plain name equals `name` ignoring ASCII
    // case; adds no reference.
    static mModule* findModule(char const* name);
    // A live module of that name, or its file in the module folders.
    static bool exists(char const* name);
    // The live module with one more reference, or a newly loaded one; null
    // when it cannot be loaded.
    static mModule* load(char const* name);
    // Drops one reference; the last disposes of the objects the module owns,
    // unloads a module made by load() and deletes it. Returns the new count.
    int release();
    void internalRemoveModule();

    // True for names a module may be loaded by: [A-Za-z0-9_.-], not empty,
    // no "..", at most 200 characters.
    static bool isModuleName(char const* name);
    // The four-character resource type of a kind ("" for an unknown kind).
    static char const* resTypeName(QorvaResType kind);
    // Reads a version from a 'vers' record (short version string at byte 6).
    static mVersion parseVersion(unsigned char const* data, std::size_t length);

    int getRefCount() const { return refCount; }
    bool isLoadedByName() const { return loadedByName; }

    static std::vector<mModule*>* myModules; // every live module, in order of construction

    int refCount = 1;
    bool loadedByName = false;

protected:
    // Shared by both kinds: resources in the folder `rsrcDir`.
    static mIMemFile* readResource(std::string const& rsrcDir, char const* type, short id);
    static std::string readString(std::string const& rsrcDir, short id);
};

// What both loadable kinds share: a resource folder, opened on first use, and
// the version, strings and resources read from it.
class mRsrcFolderModule : public mModule {
public:
    ~mRsrcFolderModule() override;

    mVersion getVersion() override;
    std::string loadString(short id) override;
    mIMemFile* loadResource(QorvaResType kind, short id) override;

    // True when the resource folder is known and exists.
    bool thisResFile();

    char* resFile = nullptr; // path of the resource folder
    bool resOpen = false;

protected:
    // Takes a copy of `path` (null forgets the folder) and opens it afresh.
    void setResFolder(char const* path);
    // The resource part of unload(): closed with the last reference, the
    // path copy freed.
    void unloadResFolder();
    // A new[] copy of `s`, or null for null.
    static char* copyText(char const* s);
    // Keeps `newName` without its extension in `slot` (a copyText copy that
    // replaces the one before); null changes nothing.
    static void setPlainName(char*& slot, char const* newName);
};

// A module over a shared library, or over the running program itself.
class macModule : public mRsrcFolderModule {
public:
    // A module over an image that is already loaded: `handle` from dlopen, or
    // null for the program's own executable; `resourceFile` the path of its
    // resource folder, when known.
    macModule(void* handle, char const* name, char const* resourceFile);
    // Opens the shared library "<name>.so" found in the module folders.
    explicit macModule(char const* name);
    ~macModule() override;

    void* getEntryPoint(char const* name) override;
    mDir* getModuleDirectory() const override;
    std::string getModuleName() override;
    char const* getPlainName() override;
    void unload() override;

    static bool exists(char const* name);
    void init();
    void SetModName(char const* name);
    void setFSP(char const* path);

    void* handle = nullptr; // null for the program's own executable
    char* folder = nullptr; // folder holding resFile, with a trailing '/'
    char* name = nullptr;   // name without extension
    bool openedByName = false;
};

// A module over a plug-in bundle "<name>.bundle/".
class bundleModule : public mRsrcFolderModule {
public:
    explicit bundleModule(char const* name);
    ~bundleModule() override;

    void* getEntryPoint(char const* name) override;
    mDir* getModuleDirectory() const override;
    std::string getModuleName() override;
    char const* getPlainName() override;
    void unload() override;

    static bool exists(char const* name);
    void SetModName(char const* name);
    void SetModPath(char const* path);
    void setFSP(char const* path);

    void* bundle = nullptr;     // dlopen handle of the bundle's code
    char* bundlePath = nullptr; // path of the bundle folder
    char* plainName = nullptr;
};

// A stream over a module resource. Streams over the same resource share one
// buffer, freed when the last of them is deleted.
class macResIFile : public mIMemFile {
public:
    ~macResIFile() override;
    // Opens (or shares) the resource file at `path`; null when it cannot be
    // read.
    static macResIFile* open(std::string const& path);
    // Streams open over the buffer starting at `data` (0 when none).
    static int openCount(void const* data);

private:
    macResIFile(unsigned char const* data, std::size_t length);
};

// The module folders, in search order (absolute paths, no trailing '/').
std::vector<std::string> moduleFolders();
// Looks for the item `fileName` (a plain file name) in the module folders:
// 0 and `out` = its absolute path when found, else -43.
int GetModuleFSRef(std::string const& fileName, std::string& out);
// The file name of a module: `name` followed by `ext` (".so", ".rsrc",
// ".bundle") unless it already ends in it or carries it before a further '.'.
std::string withExtension(char const* name, char const* ext);
// A bundle when "<name>.bundle" is found, else a shared library. Throws
// QorvaError when it cannot be made.
mModule* NewModule(char const* name);
// The module of a file given by path (name cut before its first '.').
mModule* CreateModule(char const* path);

} // namespace Qor

extern "C" {
// The framework library's own module ("Qorva21"), made on first need.
void InitQorvaLib();
void TermQorvaLib();
}
