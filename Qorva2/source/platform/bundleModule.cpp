// Modules over plug-in bundles: a folder "<name>.bundle/" holding the code
// "<name>.so" and the resource folder "<name>.rsrc/".
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "mApp.h"
#include "mError.h"
#include "mFile.h"
#include "mModule.h"

namespace Qor {

// Finds a plug-in folder by name, loads its library with dlopen and then answers symbol, path and
// resource requests on it. The constructor does the whole job in a fixed order: name check, folder
// lookup, dlopen, InitBundle, resource folder. It throws when one of the first three fails, so a
// finished object holds a loaded library. The object owns plainName and bundlePath and frees them
// in its destructor.
static char const kBundleSource[] = "Qorva2/source/platform/bundleModule";

bundleModule::bundleModule(char const* modName)
{
    if (!isModuleName(modName))
        throw QorvaError("Module not found - ", -43, kBundleSource, __LINE__, false);
    std::string file = withExtension(modName, ".bundle");
    SetModName(file.c_str());

    std::string path;
    int err = GetModuleFSRef(file, path);
    if (err != 0) {
        // The destructor of bundleModule does not run when its constructor throws, so the name set
        // so far is freed here.
        delete[] plainName;
        plainName = nullptr;
        throw QorvaError("Module not found - ", err, kBundleSource, __LINE__, false);
    }
    SetModPath(path.c_str());

    std::string code = path + "/" + plainName + ".so";
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        bundle = ::dlopen(code.c_str(), RTLD_NOW);
    if (!bundle) {
        char const* why = ::dlerror();
        // The text uses plainName, so it is written before the names are freed. dlerror can be
        // null here, as when path is no folder and dlopen was skipped.
        if (mApp::app)
            mApp::app->writeLog("bundle %s: %s", plainName, why ? why : "not a bundle");
        delete[] plainName;
        delete[] bundlePath;
        plainName = bundlePath = nullptr;
        throw QorvaError("Module found but not loaded - ", 1, kBundleSource, __LINE__, false);
    }

    using initProc = void (*)();
    // InitBundle is optional and runs before the resource folder is attached, so it cannot count
    // on setFSP having been called.
    if (auto init = reinterpret_cast<initProc>(::dlsym(bundle, "InitBundle")))
        init();

    std::string rsrc = path + "/" + plainName + ".rsrc";
    if (::stat(rsrc.c_str(), &st) == 0)
        setFSP(rsrc.c_str());
}

bundleModule::~bundleModule()
{
    delete[] plainName;
    delete[] bundlePath;
    // The bundle's code stays loaded for the life of the process.
}

bool bundleModule::exists(char const* modName)
{
    if (!isModuleName(modName))
        return false;
    std::string file = withExtension(modName, ".bundle");
    std::string found;
    return GetModuleFSRef(file, found) == 0;
}

void bundleModule::SetModName(char const* newName)
{
    setPlainName(plainName, newName);
}

void bundleModule::SetModPath(char const* path)
{
    // Copying before the delete keeps the call valid when path is bundlePath itself.
    char* copy = copyText(path);
    delete[] bundlePath;
    bundlePath = copy;
}

void bundleModule::setFSP(char const* path)
{
    setResFolder(path);
}

void* bundleModule::getEntryPoint(char const* entry)
{
    if (!bundle || !entry)
        return nullptr;
    return ::dlsym(bundle, entry);
}

mDir* bundleModule::getModuleDirectory() const
{
    return bundlePath ? new mDir(bundlePath) : nullptr;
}

std::string bundleModule::getModuleName()
{
    return plainName ? std::string(plainName) : std::string();
}

char const* bundleModule::getPlainName()
{
    return plainName;
}

void bundleModule::unload()
{
    unloadResFolder(); // the bundle's code stays loaded
}

} // namespace Qor
