// Modules: lookup by plain name, folders and their order, bundles, resources,
// strings, versions, reference counting and release.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mError.h"
#include "mFile.h"
#include "mModule.h"

namespace macModule_test_unit {

namespace fs = std::filesystem;
using Qor::mModule;

namespace {

fs::path exeDir()
{
    // readlink does not end the text with a zero, so one byte is kept free for it. On failure n is
    // -1, the zero goes to index 0 and the path is empty.
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    buf[n > 0 ? n : 0] = 0;
    return fs::path(buf).parent_path();
}

fs::path libPath()
{
    return exeDir() / "qvtestlib.so";
}
// A bundle is a folder whose code lies in a .so file of the same stem inside it.
fs::path bundleSo()
{
    return exeDir() / "PlugIns" / "qvtestbundle.bundle" / "qvtestbundle.so";
}

// A name of this process's own, so that parallel test programs never meet.
std::string uniqueName(char const* stem)
{
    // Two programs running at once have different process ids, so their files in the shared folder
    // cannot collide.
    return std::string(stem) + "_" + std::to_string(getpid());
}

std::string contents(Qor::mIMemFile* f)
{
    // A missing resource becomes the text <null>, so a comparison fails with a readable message
    // instead of a crash. The length is passed along because the bytes need not end in a zero.
    return f ? std::string(reinterpret_cast<char const*>(f->getData()), f->getLength()) : "<null>";
}

// Which file the module's code came from.
std::string codeFile(mModule* m, char const* entry = "qvTestValue")
{
    // dladdr names the file that an address was mapped from. A missing module, entry or file name
    // gives an empty string, which matches no expected path.
    void* p = m ? m->getEntryPoint(entry) : nullptr;
    Dl_info info;
    if (!p || !dladdr(p, &info) || !info.dli_fname)
        return "";
    return fs::weakly_canonical(info.dli_fname).string();
}

bool isLoaded(fs::path const& path)
{
    // RTLD_NOLOAD gives a handle only if the library is already in memory, so asking does not load
    // it. A handle obtained this way counts as a reference and must be closed, or the check itself
    // would keep the library loaded.
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h)
        return false;
    dlclose(h);
    return true;
}

// Files made by a test, removed at its end.
struct scratch {
    std::vector<fs::path> paths;
    // Returning the path lets a caller register it in the same expression that creates the file,
    // so it is cleaned up even if the creation fails halfway.
    fs::path add(fs::path p)
    {
        paths.push_back(p);
        return p;
    }
    ~scratch()
    {
        // Removal runs backwards, so things added later go first. The error code form keeps a
        // failure from throwing out of the destructor.
        for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
            std::error_code ec;
            fs::remove_all(*it, ec);
        }
    }
};

} // namespace

TEST(Module, LoadsSharedLibraryAndReleasesIt)
{
    ASSERT_TRUE(fs::exists(libPath())) << "test module not built";
    mModule* m = mModule::load("qvtestlib");
    ASSERT_NE(m, nullptr);
    // A bare shared library gives a macModule; the bundle tests check for bundleModule in the same
    // way.
    EXPECT_NE(dynamic_cast<Qor::macModule*>(m), nullptr);
    EXPECT_STREQ(m->getPlainName(), "qvtestlib");
    EXPECT_EQ(m->getModuleName(), "qvtestlib");
    EXPECT_TRUE(m->isLoadedByName());
    EXPECT_EQ(m->getRefCount(), 1);
    auto fn = reinterpret_cast<int (*)()>(m->getEntryPoint("qvTestValue"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
    EXPECT_EQ(m->getEntryPoint("noSuchEntry"), nullptr);

    // The caller owns the returned directory object and deletes it.
    Qor::mDir* dir = m->getModuleDirectory();
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(fs::path(dir->getPath()), exeDir());
    delete dir;

    EXPECT_TRUE(isLoaded(libPath()));
    // release() returns the references left. At zero the module object is destroyed, so m must not
    // be used after this line; later checks go by name or path.
    EXPECT_EQ(m->release(), 0);
    EXPECT_EQ(mModule::findModule("qvtestlib"), nullptr);
    EXPECT_FALSE(isLoaded(libPath())) << "the last release unloads the library";
}

TEST(Module, SameNameInAnyCaseSharesOneModule)
{
    mModule* a = mModule::load("qvtestlib");
    ASSERT_NE(a, nullptr);
    mModule* b = mModule::load("QVTESTLIB");
    mModule* c = mModule::load("QvTestLib");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    // Three loads under different spellings share one object and count three references, so three
    // releases are needed, returning 2, 1 and 0.
    EXPECT_EQ(a->getRefCount(), 3);
    EXPECT_EQ(mModule::findModule("qVtEsTlIb"), a);
    EXPECT_EQ(a->getRefCount(), 3) << "findModule adds no reference";

    EXPECT_EQ(a->release(), 2);
    EXPECT_EQ(a->release(), 1);
    EXPECT_EQ(mModule::findModule("qvtestlib"), a) << "still held once";
    EXPECT_TRUE(isLoaded(libPath()));
    EXPECT_EQ(a->release(), 0);
    EXPECT_EQ(mModule::findModule("qvtestlib"), nullptr);
}

TEST(Module, ExistsFindsFilesWithoutLoadingThem)
{
    // Without this call the framework's module could be created between the two counts and change
    // the number.
    InitQorvaLib(); // the framework's own module is made on first need
    // The module list may still be a null pointer, which counts as zero modules here.
    size_t before = mModule::myModules ? mModule::myModules->size() : 0;
    EXPECT_TRUE(mModule::exists("qvtestlib"));
    EXPECT_TRUE(mModule::exists("qvtestbundle"));
    // This lookup goes to the files on disk, while the mixed-case loads in the test before it
    // succeed because the module is already live.
    EXPECT_FALSE(mModule::exists("QVTESTBUNDLE")) << "file names are case-sensitive until the module is live";
    EXPECT_FALSE(mModule::exists("qv_no_such_module"));
    EXPECT_EQ(mModule::myModules ? mModule::myModules->size() : 0, before);
    EXPECT_FALSE(isLoaded(libPath()));
}

TEST(Module, RefusesNamesThatAreNotPlain)
{
    // Real files lie behind several of these names; none may be reached.
    std::string const nul("qvtestlib\0/../x", 15);
    char const* bad[] = {
        "../bin/qvtestlib",
        "qvtestlib/..",
        "/tmp/qvtestlib",
        "PlugIns/qvtestbundle.bundle/qvtestbundle",
        "..",
        ".",
        "",
        "qv..testlib",
        "qvtestlib ",
        "qvtestlib;id",
        "$(id)",
        "qv\\testlib",
        ".qvtestlib",
    };
    // The four ways in must agree on each name: isModuleName and exists say no, load returns null
    // and NewModule throws.
    for (char const* name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(mModule::isModuleName(name));
        EXPECT_EQ(mModule::load(name), nullptr);
        EXPECT_FALSE(mModule::exists(name));
        EXPECT_THROW(Qor::NewModule(name), Qor::mError);
    }
    EXPECT_EQ(mModule::load(nullptr), nullptr);
    EXPECT_STREQ(nul.c_str(), "qvtestlib"); // a C string ends at the NUL: nothing after it is seen

    char const* good[] = {"qvtestlib", "Vorsk3OL", "slots_client", "a-b.c", "x"};
    for (char const* name : good)
        EXPECT_TRUE(mModule::isModuleName(name)) << name;
    // Length alone refuses this one, since the letter itself is allowed.
    EXPECT_FALSE(mModule::isModuleName(std::string(201, 'a').c_str()));
}

TEST(Module, FoldersAreSearchedInOrder)
{
    // The order of this array is the search order under test: the plug-in folder, the program's
    // own folder, then its parent.
    fs::path folders[3] = {exeDir() / "PlugIns", exeDir(), exeDir().parent_path()};
    // Which of the three folders hold a copy: the first of them must win.
    struct row {
        // Element f says whether folders[f] gets a copy, and expected is the index of the winner.
        // With copies in the second and third folder it is 1; with none it is -1.
        bool in[3];
        int expected;
    } const rows[] = {
        {{true, true, true}, 0},  {{false, true, true}, 1},    {{false, false, true}, 2},
        {{true, false, true}, 0}, {{false, false, false}, -1},
    };
    int i = 0;
    for (row const& r : rows) {
        // A fresh name for each row keeps a module or file of one row from answering for the next.
        std::string name = uniqueName("qvorder") + "_" + std::to_string(i++);
        SCOPED_TRACE(name);
        // Declared inside the loop, so the copies of one row are gone before the next begins.
        scratch files;
        for (int f = 0; f < 3; ++f)
            if (r.in[f]) {
                fs::create_directories(folders[f]);
                fs::copy_file(libPath(), files.add(folders[f] / (name + ".so")));
            }
        std::string found;
        // This call wants the file name with its extension, whereas load() takes the plain name.
        int err = Qor::GetModuleFSRef(name + ".so", found);
        mModule* m = mModule::load(name.c_str());
        if (r.expected < 0) {
            EXPECT_EQ(err, -43);
            EXPECT_EQ(m, nullptr);
            continue;
        }
        EXPECT_EQ(err, 0);
        EXPECT_EQ(fs::path(found), folders[r.expected] / (name + ".so"));
        ASSERT_NE(m, nullptr);
        // The copies are identical, so calling their code could not tell them apart; the file the
        // code was mapped from can.
        EXPECT_EQ(codeFile(m), fs::weakly_canonical(folders[r.expected] / (name + ".so")).string());
        EXPECT_EQ(m->release(), 0);
    }
}

TEST(Module, BundleIsPreferredAndNeverFallsBack)
{
    scratch files;
    // A bundle and a shared library of one name: the bundle is opened.
    std::string both = uniqueName("qvboth");
    fs::path bdir = files.add(exeDir() / (both + ".bundle"));
    fs::create_directories(bdir);
    fs::copy_file(bundleSo(), bdir / (both + ".so"));
    fs::copy_file(libPath(), files.add(exeDir() / (both + ".so")));
    mModule* m = mModule::load(both.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_NE(dynamic_cast<Qor::bundleModule*>(m), nullptr);
    auto value = reinterpret_cast<int (*)()>(m->getEntryPoint("qvTestValue"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value(), 7) << "the bundle's code, not the library's";
    EXPECT_EQ(m->release(), 0);

    // A bundle that cannot be loaded does not fall back to the library.
    std::string broken = uniqueName("qvbroken");
    // The bundle folder is empty while a working library of the same name lies beside it. exists()
    // is satisfied by the folder, yet load() fails and must not turn to the library.
    fs::create_directories(files.add(exeDir() / (broken + ".bundle")));
    fs::copy_file(libPath(), files.add(exeDir() / (broken + ".so")));
    EXPECT_TRUE(mModule::exists(broken.c_str()));
    EXPECT_EQ(mModule::load(broken.c_str()), nullptr);
    EXPECT_EQ(mModule::findModule(broken.c_str()), nullptr) << "no module remains";
    EXPECT_FALSE(isLoaded(exeDir() / (broken + ".so")));
}

// A plain name may hold dots, and even the letters of an extension
// (".so", ".bundle", ".rsrc") inside a longer part: its files are still the
// name followed by the extension, and it is found under that whole name.
TEST(Module, DottedNamesKeepTheirExtensions)
{
    // The stem qv.solo occurs twice, once as a library and once as a bundle. The row number added
    // to the name keeps the two apart.
    struct row {
        char const* stem;
        bool bundle;
    } const rows[] = {
        {"qv.solo", false}, {"qv.sounds.v2", false}, {"qv.rsrcx", false}, {"qv.bundled", true}, {"qv.solo", true},
    };
    int i = 0;
    for (row const& r : rows) {
        // The suffix stands after the dotted part, as in qv.solo_0_ followed by the process id, so
        // the letters .so sit inside a longer part and must not be cut off as an extension.
        std::string name = std::string(r.stem) + "_" + std::to_string(i++) + "_" + std::to_string(getpid());
        SCOPED_TRACE(name + (r.bundle ? " (bundle)" : ""));
        scratch files;
        fs::path code;
        if (r.bundle) {
            fs::path bdir = files.add(exeDir() / "PlugIns" / (name + ".bundle"));
            // A bundle keeps its resource folder inside itself, while a shared library has it
            // alongside, as in the other branch.
            fs::create_directories(bdir / (name + ".rsrc") / "STR#");
            code = bdir / (name + ".so");
            fs::copy_file(bundleSo(), code);
            // The five bytes are a two-byte count of 1, the length 2 and the text ok. The size is
            // given because the leading zero would otherwise end the string at once.
            std::ofstream(bdir / (name + ".rsrc") / "STR#" / "0", std::ios::binary) << std::string("\x00\x01\x02ok", 5);
        } else {
            fs::create_directories(exeDir() / "PlugIns");
            code = files.add(exeDir() / "PlugIns" / (name + ".so"));
            fs::copy_file(libPath(), code);
            fs::path rs = files.add(exeDir() / "PlugIns" / (name + ".rsrc"));
            fs::create_directories(rs / "STR#");
            std::ofstream(rs / "STR#" / "0", std::ios::binary) << std::string("\x00\x01\x02ok", 5);
        }
        EXPECT_TRUE(mModule::exists(name.c_str()));
        mModule* m = mModule::load(name.c_str());
        // An ASSERT would leave the whole test; recording the failure and continuing lets the
        // other rows run.
        if (!m) {
            ADD_FAILURE() << "not loaded";
            continue;
        }
        EXPECT_EQ(r.bundle, dynamic_cast<Qor::bundleModule*>(m) != nullptr);
        EXPECT_STREQ(m->getPlainName(), name.c_str());
        EXPECT_EQ(mModule::findModule(name.c_str()), m);
        EXPECT_EQ(codeFile(m), fs::weakly_canonical(code).string());
        EXPECT_EQ(m->loadString(0), "ok");
        EXPECT_EQ(m->release(), 0);
    }
}

TEST(Module, ErrorsCarryTheirTextsAndValues)
{
    scratch files;
    try {
        Qor::NewModule("qv_no_such_module");
        ADD_FAILURE() << "no error";
    } catch (Qor::mError& e) {
        // A name with no file behind it gives the bare text and -43. A file that is found but
        // cannot be loaded gives 1, so callers can tell the two apart by value.
        EXPECT_STREQ(e.getMessage(), "Module Not Found - ");
        EXPECT_EQ(e.getValue(), -43);
        EXPECT_FALSE(e.isFatal());
    }

    std::string junk = uniqueName("qvjunk");
    // The file exists but is no library, so the search succeeds and the failure comes from the
    // loader.
    std::ofstream(files.add(exeDir() / (junk + ".so"))) << "not a library";
    try {
        Qor::NewModule(junk.c_str());
        ADD_FAILURE() << "no error";
    } catch (Qor::mError& e) {
        // rfind with position 0 can match only at the start, so this tests for a prefix; the next
        // check requires further text behind it.
        EXPECT_EQ(std::string(e.getMessage()).rfind("Module Not Found - ", 0), 0u);
        EXPECT_GT(std::strlen(e.getMessage()), std::strlen("Module Not Found - ")) << "the loader's reason";
        EXPECT_EQ(e.getValue(), 1);
    }

    std::string emptyBundle = uniqueName("qvempty");
    // The folder is found but holds no code, which has a message of its own, unlike the junk
    // library above.
    fs::create_directories(files.add(exeDir() / (emptyBundle + ".bundle")));
    try {
        Qor::NewModule(emptyBundle.c_str());
        ADD_FAILURE() << "no error";
    } catch (Qor::mError& e) {
        EXPECT_STREQ(e.getMessage(), "Module found but not loaded - ");
        EXPECT_EQ(e.getValue(), 1);
    }
    try {
        // The constructor reports the missing bundle by throwing, so b never comes to exist and
        // needs no cleanup.
        Qor::bundleModule b("qv_no_such_bundle");
        ADD_FAILURE() << "no error";
    } catch (Qor::mError& e) {
        EXPECT_STREQ(e.getMessage(), "Module not found - ");
        EXPECT_EQ(e.getValue(), -43);
    }
}

TEST(Module, BundleInitialisesAndReadsItsResources)
{
    mModule* m = mModule::load("qvtestbundle");
    ASSERT_NE(m, nullptr);
    auto* b = dynamic_cast<Qor::bundleModule*>(m);
    ASSERT_NE(b, nullptr);
    // The counter is read through an entry point of the bundle itself, so a second run of its
    // initialisation would show as a higher number.
    auto count = reinterpret_cast<int (*)()>(m->getEntryPoint("bundleInitCount"));
    ASSERT_NE(count, nullptr);
    int initsBefore = count();
    EXPECT_GE(initsBefore, 1);
    // This second load takes another reference, which is why the end of the test needs two
    // releases.
    EXPECT_EQ(mModule::load("qvtestbundle"), m);
    EXPECT_EQ(count(), initsBefore) << "InitBundle runs once per load of the code";

    Qor::mDir* dir = m->getModuleDirectory();
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(fs::path(dir->getPath()), bundleSo().parent_path());
    delete dir;

    // The middle number 57 can come from a text such as 1.05b7, as the version string test shows.
    EXPECT_EQ(m->getVersion(), (mModule::mVersion{1, 57, 0}));
    EXPECT_EQ(m->loadString(0), "bundle-zero");
    EXPECT_EQ(m->loadString(1), "bundle-one");
    Qor::mIMemFile* dlg = m->loadResource(mModule::resDialog, 128);
    EXPECT_EQ(contents(dlg), "dialog");
    delete dlg;
    EXPECT_EQ(m->release(), 1);
    EXPECT_EQ(m->release(), 0);
}

TEST(Module, ReadsTypedResources)
{
    mModule* m = mModule::load("qvtestlib");
    ASSERT_NE(m, nullptr);
    Qor::mIMemFile* a = m->loadResource(mModule::resSuitCase, 20);
    EXPECT_EQ(contents(a), "archive-bytes");
    Qor::mIMemFile* s = m->loadResource(mModule::resString, 3);
    // Its expected text differs from the numbered lists that loadString reads, so the two
    // spellings of the type must not be merged.
    EXPECT_EQ(contents(s), "lower-case string resource") << "'str#' is a type of its own";
    // A missing id, a type without that id and a type value outside the known ones all give null,
    // with no exception.
    EXPECT_EQ(m->loadResource(mModule::resSuitCase, 21), nullptr);
    EXPECT_EQ(m->loadResource(mModule::resCursor, 20), nullptr);
    EXPECT_EQ(m->loadResource(static_cast<mModule::QorvaResType>(9), 20), nullptr);

    // Two streams over one resource share its bytes until the last is gone.
    Qor::mIMemFile* b = m->loadResource(mModule::resSuitCase, 20);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getData(), b->getData());
    // The address is kept because openCount is asked again after the streams are deleted. From
    // then on it serves as a key and is not read through.
    void const* data = a->getData();
    EXPECT_EQ(Qor::macResIFile::openCount(data), 2);
    // Deleting one stream must leave the bytes alive for the other, which is read again right
    // after; the count goes from 2 to 1 to 0.
    delete a;
    EXPECT_EQ(Qor::macResIFile::openCount(data), 1);
    EXPECT_EQ(contents(b), "archive-bytes");
    delete b;
    EXPECT_EQ(Qor::macResIFile::openCount(data), 0);
    delete s;
    EXPECT_EQ(m->release(), 0);
}

TEST(Module, LoadsStringsFromNumberedLists)
{
    mModule* m = mModule::load("qvtestlib");
    ASSERT_NE(m, nullptr);
    // The expected texts fit this split: the id shifted right by four is the list, and its low
    // four bits plus one the string. So 0x123 gives list 18 and 3 + 1 = 4, and -1 gives list -1
    // and 15 + 1 = 16.
    struct row {
        short id;
        char const* text;
    } const rows[] = {
        {0x120, "one"},               // list 18, string 1
        {0x123, "four"},              // list 18, string 4
        {0x124, ""},                  // past the end of the list
        {0x12F, ""},     {0x130, ""}, // list 19 does not exist
        {-1, "s16"},                  // list -1, string 16
        {-16, "s1"},
    };
    for (row const& r : rows)
        EXPECT_EQ(m->loadString(r.id), r.text) << "id " << r.id;
    EXPECT_EQ(m->getVersion(), (mModule::mVersion{2, 1, 3}));
    EXPECT_EQ(m->release(), 0);
}

TEST(Module, CutListsAndRecordsReadOnlyWhatIsThere)
{
    scratch files;
    std::string name = uniqueName("qvcut");
    fs::path rsrc = files.add(exeDir() / (name + ".rsrc"));
    // A resource lies in a folder named after its type, in a file named after its id.
    fs::create_directories(rsrc / "STR#");
    // The literals written below are split after a hex escape, because the a of abc or the 3 of
    // 3.4 would otherwise be read as further hex digits.
    fs::create_directories(rsrc / "vers");
    // Claims 5 strings, holds one and a half.
    std::ofstream(rsrc / "STR#" / "0", std::ios::binary) << std::string(
        "\x00\x05\x03"
        "abc"
        "\x09"
        "de",
        8);
    // A version record whose short string runs past its end.
    std::ofstream(rsrc / "vers" / "1", std::ios::binary) << std::string(
        "\x01\x00\x80\x00\x00\x00\x20"
        "3.4",
        10);
    fs::copy_file(libPath(), files.add(exeDir() / (name + ".so")));
    mModule* m = mModule::load(name.c_str());
    ASSERT_NE(m, nullptr);
    // The size of 8 cuts the list after the d. String 0 is whole with its 3 letters; string 1
    // claims 9 bytes but has one, so it is empty; string 4 is within the claimed count of 5 but
    // has no data.
    EXPECT_EQ(m->loadString(0), "abc");
    EXPECT_EQ(m->loadString(1), "");
    EXPECT_EQ(m->loadString(4), "");
    // The length byte 0x20 claims 32 characters while three are present, so 3.4 is read and the
    // last number stays 0.
    EXPECT_EQ(m->getVersion(), (mModule::mVersion{3, 4, 0}));
    EXPECT_EQ(m->release(), 0);
}

TEST(Module, VersionStringsScanDigitsAndDots)
{
    // Dots separate the numbers and other characters are skipped, so 05b7 is read as 57. A number
    // keeps its low 8 bits, 300 - 256 = 44. A fourth number is ignored, and an empty part counts
    // as 0.
    struct row {
        char const* text;
        mModule::mVersion v;
    } const rows[] = {
        {"2.1.3", {2, 1, 3}}, {"1.05b7", {1, 57, 0}}, {"1.2.3.4", {1, 2, 3}}, {"300.1", {44, 1, 0}},
        {"", {0, 0, 0}},      {"v10", {10, 0, 0}},    {"..7", {0, 0, 7}},
    };
    for (row const& r : rows) {
        // Six bytes precede the length byte, which is followed by the text itself.
        std::string rec("\x01\x00\x80\x00\x00\x00", 6);
        rec += static_cast<char>(std::strlen(r.text));
        rec += r.text;
        auto got = mModule::parseVersion(reinterpret_cast<unsigned char const*>(rec.data()), rec.size());
        EXPECT_EQ(got, r.v) << r.text;
    }
    // Six bytes end just before the length byte, so there is no text to read and the result is all
    // zeros.
    unsigned char tooShort[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(mModule::parseVersion(tooShort, 6), (mModule::mVersion{}));
    EXPECT_EQ(mModule::parseVersion(nullptr, 0), (mModule::mVersion{}));
}

TEST(Module, SharedLibraryWithoutResources)
{
    scratch files;
    std::string name = uniqueName("qvbare");
    // Only the code is copied, without a resource folder. The module must still load, and each
    // lookup then gives its empty result: null, empty text or version zero.
    fs::copy_file(libPath(), files.add(exeDir() / (name + ".so")));
    mModule* m = mModule::load(name.c_str());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->loadResource(mModule::resVersion, 1), nullptr);
    EXPECT_EQ(m->getModuleDirectory(), nullptr);
    EXPECT_EQ(m->loadString(0x120), "");
    EXPECT_EQ(m->getVersion(), (mModule::mVersion{}));
    EXPECT_EQ(m->release(), 0);
}

namespace {

// Destructors and unload() append here, so the order of entries is the order in which things
// ended. It outlives each test, which therefore clears it first.
std::vector<std::string> events;

struct ownedThing : Qor::mThing {
    explicit ownedThing(char const* n) : name(n) {}
    ~ownedThing() override { events.push_back(name); }
    std::string name;
};

struct refusingThing : Qor::mThing {
    // The refusal is in the deletion hook and not in the destructor, so a plain delete of the
    // object still works afterwards.
    void internalSaferDelete() override { throw Qor::QorvaError("refused", 0, __FILE__, __LINE__, false); }
};

// A module over this program's image that records its unloading and end.
struct probeModule : Qor::macModule {
    // dlopen with a null name gives a handle to the running program, so unload() has a real handle
    // to close. loadedByName is set by hand because the object does not come from load().
    probeModule() : Qor::macModule(dlopen(nullptr, RTLD_NOW), "probe", nullptr) { loadedByName = true; }
    ~probeModule() override { events.push_back("module"); }
    void unload() override
    {
        // Recorded before the base class does the work, so the entry marks the start of unloading.
        events.push_back("unload");
        Qor::macModule::unload();
    }
};

} // namespace

TEST(Module, LastReleaseDeletesOwnedObjectsFirst)
{
    events.clear();
    auto* m = new probeModule();
    // Two references make it possible to see that a release which is not the last leaves the owned
    // objects alone.
    m->refCount = 2;
    (new ownedThing("first"))->setOwner(m);
    // This object has no owner and is created between the two owned ones. It must be missing from
    // the list of events, and the test deletes it itself.
    ownedThing* stranger = new ownedThing("stranger");
    (new ownedThing("second"))->setOwner(m);
    EXPECT_EQ(m->release(), 1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(m->release(), 0);
    // Owned objects go in the order they were attached, and before the unloading, because their
    // destructors may lie in the library's code and could not run once it is unmapped.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second", "unload", "module"}));
    events.clear();
    delete stranger;

    // An owned object that fails to go does not stop the module's end.
    events.clear();
    m = new probeModule();
    auto* refusing = new refusingThing();
    refusing->setOwner(m);
    // The exception from the refusing object must not come out of release(), and unloading and
    // destruction still follow.
    EXPECT_EQ(m->release(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"unload", "module"}));
    // The object survived its module, so the test has to delete it.
    delete refusing;
}

TEST(Module, ReleaseOfLoadedLibraryDisposesOwnedObjectsBeforeUnloading)
{
    events.clear();
    mModule* m = mModule::load("qvtestlib");
    ASSERT_NE(m, nullptr);
    (new ownedThing("plug-in object"))->setOwner(m);
    EXPECT_EQ(m->release(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"plug-in object"}));
    // The same order with a real library: the object is gone and the code is no longer in memory.
    EXPECT_FALSE(isLoaded(libPath()));
}

TEST(Module, FrameworkAndProgramModules)
{
    // Nothing in this test has loaded the framework by name before, yet it is found, in any case,
    // and reports its own spelling.
    mModule* fw = mModule::findModule("QORVA21");
    ASSERT_NE(fw, nullptr);
    EXPECT_STREQ(fw->getPlainName(), "Qorva21");
    EXPECT_NE(fw->getEntryPoint("_stricmp"), nullptr) << "the library's own exports";
    mModule* again = mModule::load("qorva21");
    EXPECT_EQ(again, fw);
    // Other holders may have references too, so the count is compared with its value after the
    // load instead of a fixed number.
    int held = fw->getRefCount();
    EXPECT_EQ(fw->release(), held - 1);
    EXPECT_EQ(Qor::CreateModule("Qorva21.so"), fw);

    // Three null arguments describe the running program: name and folder come from the executable.
    // The object is local and ends with its scope, so it must not be released down to zero.
    Qor::macModule self(nullptr, nullptr, nullptr);
    EXPECT_STREQ(self.getPlainName(), QV_TEST_PROGRAM);
    Qor::mDir* dir = self.getModuleDirectory();
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(fs::path(dir->getPath()), exeDir());
    delete dir;
    EXPECT_EQ(self.getEntryPoint("main"), nullptr);
    // Constructing the object is enough to make it findable by name; no load() took part.
    EXPECT_EQ(mModule::findModule(QV_TEST_PROGRAM), &self);
}

} // namespace macModule_test_unit
