// Framework paths and folders: parsing and normal form, parents, relative
// paths, look-up along the search directories, folder creation and removal,
// renaming, file information, the plain-name check and the user folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/xattr.h>

#include "fileTestEnv.h"
#include "mError.h"
#include "mFile.h"
#include "sourceEnvironment.h"

namespace mPath_test_unit {

using namespace Qor;
using namespace qvtest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new FileEnv);

// Gives the message of the mError thrown while parsing text, or, when nothing is thrown, a string
// holding the accepted path. A failed comparison in the Errors test then shows what the parser
// made of the input.
std::string errorOf(char const* text)
{
    try {
        mDir d(text);
        return std::string("no error, path ") + d.getPath();
    } catch (mError const& e) {
        return e.getMessage();
    }
}

TEST(PathParse, NormalForm)
{
    struct Case {
        char const* in;
        char const* path;
        char const* name;
        bool hasParent;
        bool network;
    };
    // Empty and "." parts drop out and ".." removes the part before it, so "/a//b/./k/../d" loses
    // the empty part, "." and "k/.." and becomes "/a/b/d". Two leading slashes mark a network
    // path. There "//host/share" as a whole acts as the root, with no name and no parent, which is
    // why "//host/share/x/.." ends with an empty name.
    Case cases[] = {
        {"/a//b/./k/../d", "/a/b/d", "d", true, false},
        {"/", "/", "", false, false},
        {"/a/", "/a", "a", true, false},
        {"/a/b/..", "/a", "a", true, false},
        {"/a/.", "/a", "a", true, false},
        {"//host/share", "//host/share", "", false, true},
        {"//host/share/x", "//host/share/x", "x", true, true},
        {"//host", "//host", "", false, true},
        {"//host/share/x/..", "//host/share", "", false, true},
        {"//", "//", "", false, true},
    };
    for (auto const& c : cases) {
        mDir d(c.in);
        EXPECT_STREQ(d.getPath(), c.path) << c.in;
        EXPECT_STREQ(d.getName(), c.name) << c.in;
        EXPECT_EQ(d.isNetwork(), c.network) << c.in;
        EXPECT_EQ(d.getParent() != nullptr, c.hasParent) << c.in;
    }
}

TEST(PathParse, Parents)
{
    struct Case {
        char const* in;
        char const* parent;
    };
    Case cases[] = {
        {"/Vol", "/"},
        {"/a/b/c", "/a/b"},
        {"//host/share/x", "//host/share"},
        {"//host/share/x/y", "//host/share/x"},
    };
    // Only entries below a root are listed, since getParent() gives null for "/" and
    // "//host/share". The parent is not deleted here because the entry keeps it and hands out the
    // same pointer on the next call.
    for (auto const& c : cases) {
        mDir d(c.in);
        mDir* p = d.getParent();
        ASSERT_NE(p, nullptr) << c.in;
        EXPECT_STREQ(p->getPath(), c.parent) << c.in;
        EXPECT_EQ(d.getParent(), p) << "the parent is made once and kept";
    }
}

TEST(PathParse, Errors)
{
    // Climbing above a root is an error and is not clamped to the root. In "/a/../.." the first
    // ".." removes "a" and the second finds nothing left to remove.
    EXPECT_EQ(errorOf("/.."), "Bad File system path!");
    EXPECT_EQ(errorOf("/a/../.."), "Bad File system path!");
    EXPECT_EQ(errorOf("//.."), "Bad File system path!");
    // A base entry without a path gives a text that does not start with '/'.
    mFile noPath;
    try {
        mFile f(noPath, "x");
        ADD_FAILURE() << "no error for " << f.getPath();
    } catch (mError const& e) {
        EXPECT_STREQ(e.getMessage(), "invalid file path string!");
    }
}

TEST(PathParse, RelativeNamesLandInThePreferencesFolder)
{
    // A relative mFile is placed directly under the preferences folder, whether or not anything
    // exists there. A relative mDir is looked up along several folders instead (see
    // RelativeFolderLookUpAlongSearchDirectories).
    mFile f("a/b");
    EXPECT_EQ(std::string(f.getPath()), prefs() + "/a/b");
    EXPECT_STREQ(f.getName(), "b");
    mFile g("a/../c");
    EXPECT_EQ(std::string(g.getPath()), prefs() + "/c");
    // Climbing out of the preferences folder is possible with ".."; names
    // from outside go through isPlainName first (see PlainNames).
    mFile h("../x");
    // The temporary mDir owns the parent whose path is read, and it lives until the end of the
    // full expression, so the text is copied into the string in time.
    EXPECT_EQ(std::string(h.getPath()), std::string(mDir(prefs().c_str()).getParent()->getPath()) + "/x");
}

TEST(PathParse, EntriesBuiltOnABase)
{
    // The kind of the base decides where the name goes. A folder base gets the name appended,
    // while a file base contributes only its folder, so "x" on "/v/a/f.txt" gives "/v/a/x". A name
    // starting with '/' ignores the base, and a null name gives the base path itself.
    mDir folder("/v/a");
    mFile inFolder(folder, "x");
    EXPECT_STREQ(inFolder.getPath(), "/v/a/x");
    mFile file("/v/a/f.txt");
    mFile beside(file, "x");
    EXPECT_STREQ(beside.getPath(), "/v/a/x");
    mFile absolute(folder, "/w/y");
    EXPECT_STREQ(absolute.getPath(), "/w/y");
    mDir same(folder, nullptr);
    EXPECT_STREQ(same.getPath(), "/v/a");
    mDir up(folder, "..");
    EXPECT_STREQ(up.getPath(), "/v");
}

TEST(PathParse, CopiesAndEquality)
{
    mDir a("/v/a/b");
    // Makes the kept parent exist before the copy, so that copying and assigning are tested from
    // an entry that already holds one.
    a.getParent();
    mDir b(a);
    EXPECT_STREQ(b.getPath(), "/v/a/b");
    EXPECT_STREQ(b.getName(), "b");
    EXPECT_TRUE(a == b);
    mDir c("/v/a/B");
    EXPECT_FALSE(a == c) << "paths compare case-sensitively";
    mDir d("/x");
    d.assign(a);
    EXPECT_STREQ(d.getPath(), "/v/a/b");
    // After assign() the parent has to follow the new path: "/v/a", not the "/" that belonged to
    // "/x".
    EXPECT_STREQ(d.getParent()->getPath(), "/v/a");
}

TEST(PathParse, RelativePath)
{
    struct Case {
        char const* entry;
        char const* folder;
        char const* rel;
    };
    // The result climbs once for each folder part that is not shared, then descends to the entry.
    // From "/v/a/x/y" to "/v/a/b/k" the shared part is "/v/a", so two steps up are followed by
    // "b/k". An entry that is itself an ancestor gives "../" with a trailing slash. A local and a
    // network path share nothing, so the whole entry path follows the climb.
    Case cases[] = {
        {"/v/a/b/k", "/v/a/x/y", "../../b/k"},
        {"/v/a", "/v/a", ""},
        {"/v/a/b", "/v/a", "b"},
        {"/v", "/v/a", "../"},
        {"/v/A/b", "/v/a", "../A/b"},
        {"//h/s/x", "/h/s", "../..//h/s/x"},
        {"//h/s/x", "//h/s", "x"},
    };
    for (auto const& c : cases) {
        mDir e(c.entry);
        mDir f(c.folder);
        EXPECT_EQ(e.relativePath(f), c.rel) << c.entry << " to " << c.folder;
    }
}

TEST(PathParse, DefaultFileTypeAndUnixPath)
{
    struct TypeCase {
        char const* path;
        char const* type;
    };
    // The type is what follows the last dot of the last path part. The dot in "/v/a.b/k" belongs
    // to a folder and does not count, "x.tar.gz" gives only "gz", and a trailing dot gives an
    // empty type.
    TypeCase types[] = {
        {"/v/a.b/k", ""}, {"/v/x.tar.gz", "gz"}, {"/v/x.", ""}, {"/v/x.pref", "pref"}, {"plain", ""},
    };
    // The qualified call runs the mFileSystem version itself, even where the object's class
    // overrides it, so only the path text decides the result.
    for (auto const& c : types)
        EXPECT_EQ(mApp::fileSystem->mFileSystem::getFileType(c.path), c.type) << c.path;

    struct UnixCase {
        char const* path;
        char const* unix;
    };
    // The first path part is cut off as the volume name: "/Vol/Users/x" becomes "/Users/x". With
    // one part or none, nothing remains and the result is empty.
    UnixCase unixes[] = {{"/Vol/Users/x", "/Users/x"}, {"/Vol", ""}, {"", ""}, {"/", ""}};
    for (auto const& c : unixes)
        EXPECT_EQ(mFileSystem::QorvaToUnixPath(c.path), c.unix) << c.path;

    // Native paths are the framework paths themselves.
    for (char const* p : {"log.txt", "/Vol/a/b", "a/b", "/"}) {
        EXPECT_EQ(mApp::fileSystem->nativePath(p), p);
        EXPECT_EQ(mApp::fileSystem->nativeToQorva(p), p);
    }
    EXPECT_TRUE(mApp::fileSystem->isTopLevel("/"));
    EXPECT_FALSE(mApp::fileSystem->isTopLevel("/home"));
}

TEST(Files, TypeOfCreatedAndCopiedFiles)
{
    // Files the layer creates carry 'DATA' or 'TEXT' (kept in an extended
    // attribute); where the file system keeps none, the extension stands in.
    std::string probe = prefs() + "/xattr-probe";
    putFile(probe, "");
    // Setting a throwaway attribute shows whether the file system under the preferences folder
    // supports user attributes. Without them the stored types cannot be read back, and the test
    // skips the checks that need them.
    bool attrs = ::setxattr(probe.c_str(), "user.qvprobe", "x", 1, 0) == 0;
    std::string d = prefs() + "/typed.bin";
    std::string t = prefs() + "/typed.txt";
    {
        mFile fd(d.c_str());
        // The second argument of open() chooses the type given to the new file: true leads to
        // "DATA" and false to "TEXT", as the checks below confirm.
        ASSERT_TRUE(fd.open(mFile::accWrite, true, mFile::outNone));
        mFile ft(t.c_str());
        ASSERT_TRUE(ft.open(mFile::accWrite, false, mFile::outNone));
    }
    if (!attrs)
        GTEST_SKIP() << "no user extended attributes here";
    EXPECT_EQ(mFile::getFileType(d.c_str()), "DATA");
    EXPECT_EQ(mFile::getFileType(t.c_str()), "TEXT");
    mFile from(d.c_str());
    mFile to((prefs() + "/typed-copy.x").c_str());
    ASSERT_TRUE(mApp::fileSystem->CopyAFile(from, to));
    // The copy takes over the stored type of its source. Had it been lost, the extension would
    // have stood in and the answer would be "x".
    EXPECT_EQ(mFile::getFileType(to.getPath()), "DATA");
    putFile(prefs() + "/plain.gz", "x");
    EXPECT_EQ(mFile::getFileType((prefs() + "/plain.gz").c_str()), "gz");
    EXPECT_EQ(mFile::getFileType((prefs() + "/absent.gz").c_str()), "") << "no file, no type";
}

TEST(Folders, ExistsTellsKindsApart)
{
    std::string base = prefs() + "/kinds";
    // exists() is true only if the item is there and is of the kind the object stands for. An
    // mFile on a folder and an mDir on a file both say false, and so does an entry without a path.
    mDir dir(base.c_str());
    ASSERT_TRUE(dir.createIfNeeded());
    putFile(base + "/f", "x");
    EXPECT_TRUE(mDir(base.c_str()).exists());
    EXPECT_FALSE(mFile(base.c_str()).exists());
    EXPECT_TRUE(mFile((base + "/f").c_str()).exists());
    EXPECT_FALSE(mDir((base + "/f").c_str()).exists());
    EXPECT_FALSE(mFile((base + "/none").c_str()).exists());
    mFile noPath;
    EXPECT_FALSE(noPath.exists());
}

TEST(Folders, RelativeFolderLookUpAlongSearchDirectories)
{
    // Present only in the application-support folder: found there.
    std::string sup = appSupport() + "/onlyhere";
    // The order of steps matters: "onlyhere" must still be absent from the preferences folder
    // during the first look-up, because that folder is searched first and would hide this one.
    ASSERT_TRUE(mDir(sup.c_str()).createIfNeeded());
    mDir found("onlyhere");
    EXPECT_EQ(std::string(found.getPath()), sup);

    // Present in the preferences folder as well: the preferences win.
    std::string pre = prefs() + "/onlyhere";
    ASSERT_TRUE(mDir(pre.c_str()).createIfNeeded());
    mDir first("onlyhere");
    EXPECT_EQ(std::string(first.getPath()), pre);

    // Present nowhere: names a folder inside the application folder.
    mDir missing("nowhere/deep");
    // A failed look-up still yields a usable path, but creates nothing on disk.
    EXPECT_EQ(std::string(missing.getPath()), appFolder() + "/nowhere/deep");
    EXPECT_FALSE(missing.exists());
}

TEST(Folders, CreateIfNeededMakesAncestors)
{
    std::string deep = prefs() + "/c1/c2/c3";
    mDir d(deep.c_str());
    EXPECT_FALSE(d.exists());
    EXPECT_TRUE(d.createIfNeeded());
    EXPECT_TRUE(d.exists());
    EXPECT_TRUE(d.createIfNeeded()) << "an existing folder is fine";

    // A file in the way: false.
    putFile(prefs() + "/blocker", "x");
    mDir blocked((prefs() + "/blocker/sub").c_str());
    // "blocker" is a regular file, so no folder can be made beneath it. The failure comes back as
    // false, not as an exception.
    EXPECT_FALSE(blocked.createIfNeeded());
}

// Collects the names iterate() reports, marking folders with a trailing '/'. The caller must pass
// the lister itself as the data pointer too, since callBack() checks that it arrives unchanged.
class Lister : public mDirIterator {
public:
    bool callBack(mFSEntry& e, void* data) override
    {
        EXPECT_EQ(data, this);
        names.push_back(std::string(e.getName()) + (e.isDir() ? "/" : ""));
        // True asks for the next item and false ends the iteration. The name is already stored
        // when the size is compared, so with limit 1 the first item gives 1 < 1, which is false,
        // and exactly one name is kept.
        return names.size() < limit;
    }
    std::vector<std::string> names;
    size_t limit = 1000;
};

TEST(Folders, IterateListsEveryItemOnce)
{
    std::string base = prefs() + "/iter";
    ASSERT_TRUE(mDir((base + "/sub").c_str()).createIfNeeded());
    putFile(base + "/a.txt", "1");
    putFile(base + "/.hidden", "2");
    mDir d(base.c_str());
    Lister l;
    EXPECT_TRUE(d.iterate(l, &l));
    // Directories are read in no fixed order, so the names are sorted before comparing. The
    // expected list also shows that hidden files are reported while "." and ".." are not.
    std::sort(l.names.begin(), l.names.end());
    EXPECT_EQ(l.names, (std::vector<std::string>{".hidden", "a.txt", "sub/"}));

    Lister stop;
    stop.limit = 1;
    // iterate() returns false when the callback ended it early, and true after a full pass.
    EXPECT_FALSE(d.iterate(stop, &stop));
    EXPECT_EQ(stop.names.size(), 1u);
}

TEST(Folders, RemoveDir)
{
    std::string base = prefs() + "/rm";
    ASSERT_TRUE(mDir((base + "/sub/deeper").c_str()).createIfNeeded());
    putFile(base + "/one", "1");
    putFile(base + "/sub/two", "2");
    mDir d(base.c_str());
    // The flag selects between two different jobs. With false the folder itself is removed, which
    // works only when it is empty. With true everything inside is removed and the folder stays, so
    // deleting a whole tree takes removeDir(true) followed by removeDir(false).
    EXPECT_FALSE(d.removeDir(false)) << "not empty";
    EXPECT_TRUE(pathExists(base + "/one"));
    EXPECT_TRUE(d.removeDir(true));
    EXPECT_TRUE(d.exists()) << "the folder itself stays";
    EXPECT_FALSE(pathExists(base + "/one"));
    EXPECT_FALSE(pathExists(base + "/sub"));
    mDir empty((base).c_str());
    EXPECT_TRUE(empty.removeDir(false));
    EXPECT_FALSE(empty.exists());
    EXPECT_TRUE(empty.removeDir(false)) << "a missing folder is already removed";
}

TEST(Folders, RecursiveRemoveDoesNotFollowLinks)
{
    std::string outside = prefs() + "/keepme";
    ASSERT_TRUE(mDir(outside.c_str()).createIfNeeded());
    putFile(outside + "/precious", "x");
    std::string base = prefs() + "/rmlink";
    ASSERT_TRUE(mDir(base.c_str()).createIfNeeded());
    // The link sits inside the folder being emptied but points to a folder outside it. Emptying
    // must delete the link alone; descending through it would destroy "precious".
    ASSERT_EQ(::symlink(outside.c_str(), (base + "/link").c_str()), 0);
    EXPECT_TRUE(mDir(base.c_str()).removeDir(true));
    EXPECT_TRUE(pathExists(outside + "/precious"));
}

TEST(Files, OpenTwiceThrowsAndCloseOfUnopenedIsTrue)
{
    std::string p = prefs() + "/open2";
    putFile(p, "abc");
    mFile f(p.c_str());
    EXPECT_TRUE(f.close());
    ASSERT_TRUE(f.open(mFile::accRead, true, mFile::outNone));
    try {
        // Opening an open file throws, whereas a missing file only makes open() return false. The
        // throw leaves the first opening intact, so the file still counts as open and can be
        // closed normally.
        f.open(mFile::accRead, true, mFile::outNone);
        ADD_FAILURE() << "second open did not throw";
    } catch (mError const& e) {
        EXPECT_STREQ(e.getMessage(), "Attempt to open previously opened file!");
    }
    EXPECT_TRUE(f.isOpen());
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.open(mFile::accRead, true, mFile::outNone)) << "can be opened again";

    mFile missing((prefs() + "/nope").c_str());
    EXPECT_FALSE(missing.open(mFile::accRead, true, mFile::outNone));
    EXPECT_FALSE(missing.isOpen());
}

TEST(Files, RenameKeepsTheOldPathAndRefusesToReplace)
{
    std::string p = prefs() + "/ren_a";
    putFile(p, "a");
    mFile f(p.c_str());
    // The new name is taken within the same folder. The object keeps its old path, so f no longer
    // exists afterwards and a new mFile is needed to reach "ren_b".
    EXPECT_TRUE(f.rename("ren_b"));
    EXPECT_FALSE(f.exists());
    EXPECT_TRUE(mFile((prefs() + "/ren_b").c_str()).exists());

    putFile(prefs() + "/ren_c", "c");
    mFile b((prefs() + "/ren_b").c_str());
    EXPECT_FALSE(b.rename("ren_c")) << "an existing item is never replaced";
    // Checks the content as well, since a false result alone would not show that the existing file
    // was left untouched.
    EXPECT_EQ(getFile(prefs() + "/ren_c"), "c");
    EXPECT_FALSE(mFile((prefs() + "/none").c_str()).rename("x"));
}

TEST(Files, RemoveDeletesTheFile)
{
    std::string p = prefs() + "/gone";
    putFile(p, "x");
    mFile f(p.c_str());
    ASSERT_TRUE(f.open(mFile::accRead, true, mFile::outNone));
    // The file is still open at this point, and removal has to succeed all the same. The second
    // call finds nothing to delete and returns false.
    EXPECT_TRUE(f.remove());
    EXPECT_FALSE(pathExists(p));
    EXPECT_FALSE(f.remove());
}

TEST(Files, FileInfoReportsWhenFilled)
{
    std::string p = prefs() + "/info";
    putFile(p, "12345");
    mFile f(p.c_str());
    mFileInfo info;
    EXPECT_TRUE(f.getFileInfo(info)) << "a filled record is reported as such";
    EXPECT_TRUE(info.valid);
    EXPECT_FALSE(info.isFolder);
    EXPECT_EQ(info.size, 5u);
    EXPECT_TRUE(info.writable);
    // tm_year counts from 1900, so 120 stands for 2020. The zero tm_gmtoff in the next check means
    // the time is given in UTC, not local time.
    EXPECT_GE(info.modTime.tm_year, 120);
    EXPECT_EQ(info.modTime.tm_gmtoff, 0);

    mDir d(prefs().c_str());
    mFileInfo dinfo;
    EXPECT_TRUE(d.getFileInfo(dinfo));
    EXPECT_TRUE(dinfo.isFolder);
    EXPECT_EQ(dinfo.size, 0u);

    mFile missing((prefs() + "/nope").c_str());
    mFileInfo none;
    // 77 is a marker value. A failed query clears valid but must leave the other fields alone, so
    // callers have to check the result or valid before using size.
    none.size = 77;
    EXPECT_FALSE(missing.getFileInfo(none));
    EXPECT_FALSE(none.valid);
    EXPECT_EQ(none.size, 77u) << "the record is left as it was";
}

TEST(Files, CopyAFileFailsLoudly)
{
    mFileSystem* fs = mApp::fileSystem;
    std::string src = prefs() + "/copysrc";
    putFile(src, std::string(70000, 'q'));
    mFile from(src.c_str());

    // Neither "copy" nor "copy/dir" exists yet, so CopyAFile has to create the target's folders
    // itself.
    mFile to((prefs() + "/copy/dir/dst").c_str());
    EXPECT_TRUE(fs->CopyAFile(from, to));
    EXPECT_EQ(getFile(prefs() + "/copy/dir/dst"), std::string(70000, 'q'));
    EXPECT_FALSE(pathExists(prefs() + "/copy/dir/dst.tmp"));

    // No source, a target without a parent, a folder as source, a target
    // whose folder cannot be made: all false.
    mFile none((prefs() + "/nosuch").c_str());
    // The folder "copy" exists by now from the successful copy, so the failures with this target
    // are due to the source.
    mFile to2((prefs() + "/copy/x").c_str());
    EXPECT_FALSE(fs->CopyAFile(none, to2));
    EXPECT_FALSE(pathExists(prefs() + "/copy/x"));
    mFile root("/");
    EXPECT_FALSE(fs->CopyAFile(from, root));
    mFile folderAsFile(prefs().c_str());
    EXPECT_FALSE(fs->CopyAFile(folderAsFile, to2));
    putFile(prefs() + "/copyblock", "x");
    mFile under((prefs() + "/copyblock/y").c_str());
    EXPECT_FALSE(fs->CopyAFile(from, under));
}

TEST(Files, CopyThatBreaksOffIsAFailureAndLeavesNoTarget)
{
    // A write error in the middle of the copy (here: a file-size limit) is a
    // failure, and no cut-short target is left behind.
    std::string src = prefs() + "/cutsrc";
    putFile(src, std::string(70000, 'c'));
    mFile from(src.c_str());
    std::string dst = prefs() + "/cutdst";
    mFile to(dst.c_str());

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write beyond RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error instead, and that is the case CopyAFile has to
    // handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. At 4096 bytes
    // the 70000-byte copy breaks off partway.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the signal handler are restored,
    // because both apply to the whole process and would affect other file output too.
    bool copied = mApp::fileSystem->CopyAFile(from, to);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(copied);
    EXPECT_FALSE(pathExists(dst));
    EXPECT_FALSE(pathExists(dst + ".tmp"));
    EXPECT_TRUE(mApp::fileSystem->CopyAFile(from, to)) << "without the limit the copy works";
    EXPECT_EQ(getFile(dst), std::string(70000, 'c'));
}

TEST(Names, PlainNames)
{
    struct Case {
        char const* name;
        bool plain;
    };
    // Rejected are the empty name, both kinds of slash, control characters including DEL, and ".."
    // anywhere, even within "x..y". A single leading dot and spaces are allowed.
    Case cases[] = {
        {"slots_client", true}, {"hotlist.txt", true}, {"Lobby-2.pref", true}, {".pref", true},
        {"a b", true},          {"", false},           {".", false},           {"..", false},
        {"../x", false},        {"a/b", false},        {"/abs", false},        {"a\\b", false},
        {"x..y", false},        {"tab\there", false},  {"nl\n", false},        {"del\x7f", false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(mFSEntry::isPlainName(c.name), c.plain) << testing::PrintToString(std::string(c.name));
    EXPECT_FALSE(mFSEntry::isPlainName(nullptr));
    // With an explicit length all five bytes are examined and the NUL at index 2 is found. Read as
    // a C string, the name would end after "ab" and pass.
    EXPECT_FALSE(mFSEntry::isPlainName("ab\0cd", 5)) << "an embedded NUL";
    EXPECT_TRUE(mFSEntry::isPlainName("abcd", 4));
    // 255 bytes is the longest name accepted; one more is refused.
    EXPECT_TRUE(mFSEntry::isPlainName(std::string(255, 'a').c_str()));
    EXPECT_FALSE(mFSEntry::isPlainName(std::string(256, 'a').c_str()));
}

TEST(UserFolders, TavrelHomeAndXdg)
{
    mFileSystem* fs = mApp::fileSystem;
    // Under TAVREL_HOME (set by the test environment).
    mDir* p = fs->GetPrefsDir();
    mDir* s = fs->GetAppSupportDir();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(std::string(p->getPath()), tempRoot() + "/config/Tavrel");
    EXPECT_EQ(std::string(s->getPath()), tempRoot() + "/data/Tavrel");
    EXPECT_TRUE(p->exists());
    EXPECT_TRUE(s->exists());
    delete p;
    delete s;

    // Without it: the XDG folders, created on demand.
    std::string saved = std::getenv("TAVREL_HOME");
    ::unsetenv("TAVREL_HOME");
    std::string cfg = tempRoot() + "/xdgc";
    std::string dat = tempRoot() + "/xdgd";
    ::setenv("XDG_CONFIG_HOME", cfg.c_str(), 1);
    ::setenv("XDG_DATA_HOME", dat.c_str(), 1);
    // Both calls run while the variables are changed, and the environment is put back before any
    // check. A failing ASSERT, which leaves the test at once, therefore cannot pass the XDG
    // settings on to later tests.
    p = fs->GetPrefsDir();
    s = fs->GetAppSupportDir();
    ::setenv("TAVREL_HOME", saved.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    ASSERT_NE(p, nullptr);
    ASSERT_NE(s, nullptr);
    // The XDG variables already name separate roots, so "Tavrel" follows directly, without the
    // "config" and "data" levels used under TAVREL_HOME.
    EXPECT_EQ(std::string(p->getPath()), cfg + "/Tavrel");
    EXPECT_EQ(std::string(s->getPath()), dat + "/Tavrel");
    EXPECT_TRUE(pathExists(cfg + "/Tavrel"));
    delete p;
    delete s;

    // A root that cannot hold folders gives null.
    putFile(tempRoot() + "/notadir", "x");
    ::setenv("TAVREL_HOME", (tempRoot() + "/notadir").c_str(), 1);
    // "notadir" is a regular file, so no folder can be created below it.
    EXPECT_EQ(fs->GetPrefsDir(), nullptr);
    ::setenv("TAVREL_HOME", saved.c_str(), 1);
}

} // namespace

} // namespace mPath_test_unit
