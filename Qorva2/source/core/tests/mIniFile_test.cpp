// Ini files: the reading rules, the exact saved bytes, the number
// conversions, the one-second save that later changes do not postpone (on a
// manual clock), the write at destruction, and a failed save that keeps the
// changes.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "fileTestEnv.h"
#include "mIniFile.h"
#include "sourceEnvironment.h"

namespace mIniFile_test_unit {

using namespace Qor;
using namespace qvtest;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new FileEnv);

// Runs main-loop steps after moving the manual clock on.
void passTime(uint32_t ms)
{
    manualClock()->advance(ms);
    mApp::app->handleEvent();
    mApp::app->handleEvent();
}

std::string const kExampleLines =
    "size=1\r\n"
    "[Main]\r\n"
    " size = 12 \r\n"
    "name=a=b\n"
    "empty=\r"
    "=x\n\r"
    "  # note=3\r\n"
    "[Other\r\n"
    "other=5\r\n"
    "[]\r\n"
    "lost=1\r\n"
    "[main]\r\n"
    "Size=13";

std::string const kExampleSaved =
    "\n[Main]\n# note=3\nname=a=b\nother=5\nsize=12\n"
    "\n[main]\nSize=13\n";

TEST(IniRead, ExampleLines)
{
    std::string p = prefs() + "/example.ini";
    putFile(p, kExampleLines);
    mIniFile ini(p.c_str());
    struct Case {
        char const* section;
        char const* key;
        char const* value; // null: missing
    };
    Case cases[] = {
        {"Main", "size", "12"}, {"Main", "name", "a=b"},    {"Main", "# note", "3"},     {"Main", "other", "5"},
        {"main", "Size", "13"}, {"Main", "empty", nullptr}, {"Main", "", nullptr},       {"Main", "lost", nullptr},
        {"", "lost", nullptr},  {"main", "size", nullptr},  {"Other", "other", nullptr},
    };
    for (auto const& c : cases) {
        char const* got = ini.getStr(c.section, c.key, nullptr);
        if (c.value)
            EXPECT_STREQ(got, c.value) << c.section << "/" << c.key;
        else
            EXPECT_EQ(got, nullptr) << c.section << "/" << c.key;
    }
    char const* def = "dflt";
    EXPECT_EQ(ini.getStr("Main", "nothing", def), def) << "the default itself";
}

TEST(IniSave, ExactBytesAndNothingElse)
{
    std::string p = prefs() + "/example2.ini";
    putFile(p, kExampleLines);
    {
        mIniFile ini(p.c_str());
        ini.setStr("Main", "size", "12"); // same value: still dirty
        EXPECT_TRUE(ini.isDirty());
        EXPECT_TRUE(ini.saveData());
        EXPECT_FALSE(ini.isDirty());
    }
    EXPECT_EQ(getFile(p), kExampleSaved);
    EXPECT_FALSE(pathExists(p + ".tmp"));
}

TEST(IniSave, ByteOrderAndCaseSensitivity)
{
    std::string p = prefs() + "/order.ini";
    {
        mIniFile ini(p.c_str());
        ini.setStr("b", "k", "1");
        ini.setStr("\xE9t\xE9", "k", "2");
        ini.setStr("B", "z", "3");
        ini.setStr("B", "Z", "4");
        ini.setStr("B", "a", "5");
        ini.setStr("a", "k", "6");
        ini.setStr("ab", "k", "7");
    }
    EXPECT_EQ(getFile(p),
              "\n[B]\nZ=4\na=5\nz=3\n"
              "\n[a]\nk=6\n"
              "\n[ab]\nk=7\n"
              "\n[b]\nk=1\n"
              "\n[\xE9t\xE9]\nk=2\n");
}

// Outside text (a server's package name, a group title) must never add
// sections or keys of its own: each hostile setting is refused, the one
// before it stays, and the file reads back as exactly the settings made.
TEST(IniSave, LineBreaksAndShapeCharactersAreRefused)
{
    struct Case {
        char const* section;
        char const* key;
        char const* value;
    } const hostile[] = {
        {"LastPkg", "LastPkg", "slots\n[Lobby]\ndownloadHost=evil:80"},
        {"LastPkg", "LastPkg", "slots\r[Lobby]\rstatsHost=evil"},
        {"LastPkg", "LastPkg", "slots\r\nserverLocationHost=evil"},
        {"LastPkg", "LastPkg", "\n"},
        {"Lobby", "downloadHost\nx", "1"},
        {"Lobby", "k\r", "1"},
        {"Lobby", "downloadHost=evil", "1"},
        {"Lobby", "[Lobby]", "1"},
        {"Lobby", "#k", "1"},
        {"Lobby", ";k", "1"},
        {"Lobby", " k", "1"},
        {"Lobby", "", "1"},
        {"Lobby]\n[Evil", "k", "1"},
        {"Lo\nbby", "k", "1"},
        {"", "k", "1"},
    };
    std::string p = prefs() + "/hostile.ini";
    {
        mIniFile ini(p.c_str());
        ASSERT_TRUE(ini.setStr("LastPkg", "LastPkg", "slots"));
        ASSERT_TRUE(ini.setStr("Lobby", "downloadHost", "good:80"));
        for (Case const& c : hostile) {
            EXPECT_FALSE(ini.setStr(c.section, c.key, c.value)) << c.key << "=" << c.value;
            EXPECT_FALSE(mIniFile::isStorable(c.section, c.key, c.value)) << c.key << "=" << c.value;
        }
        // Odd but harmless text goes in as it is.
        EXPECT_TRUE(ini.setStr("Lobby", "title", "a=b [c] #d ;e\t\x1b\xA0"));
        EXPECT_TRUE(ini.saveData());
    }
    EXPECT_EQ(getFile(p),
              "\n[LastPkg]\nLastPkg=slots\n"
              "\n[Lobby]\ndownloadHost=good:80\ntitle=a=b [c] #d ;e\t\x1b\xA0\n");
    mIniFile back(p.c_str());
    EXPECT_STREQ(back.getStr("LastPkg", "LastPkg", ""), "slots");
    EXPECT_STREQ(back.getStr("Lobby", "downloadHost", ""), "good:80");
    EXPECT_STREQ(back.getStr("Lobby", "title", ""), "a=b [c] #d ;e\t\x1b\xA0");
    EXPECT_STREQ(back.getStr("Lobby", "statsHost", "none"), "none");
    EXPECT_STREQ(back.getStr("Lobby", "serverLocationHost", "none"), "none");
}

// Profiles come from editors of every kind; a profile saved by one program
// version (CR lines) must read the same as one written by hand (LF, CRLF).
TEST(IniRead, EveryLineEndReadsTheSame)
{
    struct Case {
        char const* name;
        char const* eol;
    } const cases[] = {{"cr", "\r"}, {"lf", "\n"}, {"crlf", "\r\n"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const e = c.eol;
        std::string p = prefs() + "/eol-" + c.name + ".ini";
        putFile(p, "[Vorsk]" + e + "port=7171" + e + e + "listenAddress=127.0.0.1" + e + "[Vorsk Services]" + e +
                       "lobbyServer=Hallmoot3");
        mIniFile ini(p.c_str());
        EXPECT_EQ(ini.getInt("Vorsk", "port", 0), 7171);
        EXPECT_STREQ(ini.getStr("Vorsk", "listenAddress", ""), "127.0.0.1");
        EXPECT_STREQ(ini.getStr("Vorsk Services", "lobbyServer", ""), "Hallmoot3");
        // Saving writes LF lines only, whatever the file had.
        ini.setInt("Vorsk", "port", 7172);
        ASSERT_TRUE(ini.saveData());
        EXPECT_EQ(getFile(p),
                  "\n[Vorsk]\nlistenAddress=127.0.0.1\nport=7172\n"
                  "\n[Vorsk Services]\nlobbyServer=Hallmoot3\n");
    }
}

TEST(IniRead, LaterEmptyValueKeepsEarlierAndRepeatedHeadersContinue)
{
    std::string p = prefs() + "/keep.ini";
    putFile(p, "[s]\rkey=7\rkey=\r[t]\rx=1\r[s]\rmore=2\r");
    mIniFile ini(p.c_str());
    EXPECT_STREQ(ini.getStr("s", "key", nullptr), "7");
    EXPECT_STREQ(ini.getStr("s", "more", nullptr), "2");
    EXPECT_STREQ(ini.getStr("t", "x", nullptr), "1");
}

TEST(IniNumbers, GetIntAndGetNum)
{
    std::string p = prefs() + "/nums.ini";
    putFile(p, "[n]\ra=12abc\rb=abc\rc=0x1F\rd=017\re=-1\rf=4294967295\rg=99999999999\rh=-0x10\ri=  +8\r");
    mIniFile ini(p.c_str());
    struct Case {
        char const* key;
        int asInt;
        int asNum;
    };
    Case cases[] = {
        {"a", 12, 12},         {"b", 0, 0},           {"c", 0, 31},  {"d", 17, 15}, {"e", -1, -1},
        {"f", 2147483647, -1}, {"g", 2147483647, -1}, {"h", 0, -16}, {"i", 8, 8},   {"missing", 42, 42},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(ini.getInt("n", c.key, 42), c.asInt) << c.key;
        EXPECT_EQ(ini.getNum("n", c.key, 42), c.asNum) << c.key;
    }
    ini.setInt("n", "neg", -5);
    EXPECT_STREQ(ini.getStr("n", "neg", nullptr), "-5");
    ini.saveData();
}

TEST(IniRead, MissingFileAndHeaderOnlyFile)
{
    mIniFile none((prefs() + "/does-not-exist.ini").c_str());
    EXPECT_EQ(none.getInt("a", "b", 3), 3);
    EXPECT_FALSE(none.isDirty());

    std::string p = prefs() + "/header.ini";
    putFile(p, "[Only]\r\n");
    {
        mIniFile ini(p.c_str());
        EXPECT_EQ(ini.getStr("Only", "x", nullptr), nullptr);
        ini.setStr("New", "k", "v");
    }
    EXPECT_EQ(getFile(p), "\n[New]\nk=v\n");
}

TEST(IniDelayedSave, OneWriteOneSecondAfterTheFirstChange)
{
    std::string p = prefs() + "/delay.ini";
    mIniFile ini("delay.ini"); // relative: the preferences folder
    passTime(10);
    ini.setStr("s", "a", "1");
    EXPECT_TRUE(ini.isSavePending());
    passTime(500);
    EXPECT_FALSE(pathExists(p));
    ini.setStr("s", "b", "2"); // does not postpone the save
    passTime(400);
    EXPECT_FALSE(pathExists(p));
    passTime(100); // 1000 ms after the first change
    ASSERT_TRUE(pathExists(p));
    EXPECT_EQ(getFile(p), "\n[s]\na=1\nb=2\n");
    EXPECT_FALSE(ini.isDirty());
    EXPECT_FALSE(ini.isSavePending());

    // No second write without a change.
    ::unlink(p.c_str());
    passTime(3000);
    EXPECT_FALSE(pathExists(p));

    // A direct save while a timer is pending leaves a harmless timer.
    ini.setStr("s", "c", "3");
    EXPECT_TRUE(ini.saveData());
    ::unlink(p.c_str());
    passTime(1500);
    EXPECT_FALSE(pathExists(p)) << "the timer found the file clean";
}

TEST(IniDelayedSave, DestructionWritesAtOnceAndNothingFollows)
{
    std::string p = prefs() + "/destroy.ini";
    {
        mIniFile ini(p.c_str());
        ini.setInt("s", "n", 7);
        passTime(500);
        EXPECT_FALSE(pathExists(p));
    }
    EXPECT_EQ(getFile(p), "\n[s]\nn=7\n");
    ::unlink(p.c_str());
    passTime(2000);
    EXPECT_FALSE(pathExists(p));
}

TEST(IniSave, FailedWriteKeepsTheChangesDirty)
{
    // A file where the folder should be: the write cannot succeed.
    std::string block = prefs() + "/blockdir";
    putFile(block, "x");
    std::string p = block + "/x.ini";
    mApp::app->enableLogging(true);
    {
        mIniFile ini(p.c_str());
        ini.setStr("s", "k", "v");
        passTime(1000);
        EXPECT_TRUE(ini.isDirty()) << "a failed save loses nothing";
        EXPECT_FALSE(ini.isSavePending());
        EXPECT_FALSE(ini.saveData());
        EXPECT_TRUE(ini.isDirty());
        // The next change arms the next timer, which tries again.
        ini.setStr("s", "k2", "w");
        EXPECT_TRUE(ini.isSavePending());
        passTime(1000);
        EXPECT_TRUE(ini.isDirty());
        // The obstacle goes away; destruction writes the changes.
        ::unlink(block.c_str());
    }
    mApp::app->enableLogging(false);
    EXPECT_EQ(getFile(p), "\n[s]\nk=v\nk2=w\n");
    EXPECT_FALSE(pathExists(p + ".tmp"));
    // Three failed attempts, one log line.
    std::string log = getFile(prefs() + "/.log");
    size_t first = log.find("could not save settings file " + p);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("could not save settings file", first + 1), std::string::npos) << log;
}

TEST(IniSave, ReplacesTheOldFileWhole)
{
    std::string p = prefs() + "/replace.ini";
    putFile(p, "[s]\rk=" + std::string(5000, 'v') + "\r");
    {
        mIniFile ini(p.c_str());
        ini.setStr("s", "k", "short");
    }
    EXPECT_EQ(getFile(p), "\n[s]\nk=short\n");
    EXPECT_FALSE(pathExists(p + ".tmp"));
}

TEST(IniSave, ReplacingTheFileKeepsItsPermissions)
{
    // Settings files may be readable by their owner only; the new file that
    // takes the old one's place must not be opened up to others, whatever
    // the process's file-creation mask lets through.
    mode_t const modes[] = {0600, 0660, 0640};
    mode_t oldMask = ::umask(022);
    for (mode_t mode : modes) {
        std::string p = prefs() + "/mode.ini";
        putFile(p, "[s]\rk=1\r");
        ASSERT_EQ(::chmod(p.c_str(), mode), 0);
        {
            mIniFile ini(p.c_str());
            ini.setStr("s", "k", "2");
            EXPECT_TRUE(ini.saveData());
        }
        struct stat st;
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(getFile(p), "\n[s]\nk=2\n");
        ::unlink(p.c_str());
    }
    ::umask(oldMask);
}

TEST(IniSave, WriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    // The old file is small; the new contents do not fit under a file-size
    // limit, so the write breaks off after some bytes. Rewriting the file in
    // place would leave it cut short; the old file must stay as it was.
    std::string p = prefs() + "/halfway.ini";
    std::string const old = "[s]\rk=old\r";
    putFile(p, old);
    std::string const big(300, 'v');
    {
        mIniFile ini(p.c_str());
        ini.setStr("s", "k", big.c_str());

        struct rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 64;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        bool saved1 = ini.saveData();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_FALSE(saved1);
        EXPECT_TRUE(ini.isDirty());
        EXPECT_EQ(getFile(p), old);
        EXPECT_FALSE(pathExists(p + ".tmp")) << "the broken temporary file is removed";
    }
    // Destruction tries again, now without the limit.
    EXPECT_EQ(getFile(p), "\n[s]\nk=" + big + "\n");
}

TEST(IniRead, ReloadKeepsDirtyStateAndReadsAgain)
{
    std::string p = prefs() + "/reload.ini";
    putFile(p, "[s]\rk=1\r");
    mIniFile ini(p.c_str());
    ini.setStr("s", "k", "2");
    putFile(p, "[s]\rk=3\r");
    ini.reload();
    EXPECT_STREQ(ini.getStr("s", "k", nullptr), "3");
    EXPECT_TRUE(ini.isDirty());
    EXPECT_TRUE(ini.isSavePending());
    EXPECT_TRUE(ini.saveData());
}

TEST(IniProfile, ApplicationProfileSavesAfterOneSecond)
{
    std::string p = prefs() + "/.pref"; // no application name in the tests
    mApp::app->setProfileString("Display", "mode", "2");
    EXPECT_STREQ(mApp::app->getProfileString("Display", "mode", nullptr), "2");
    EXPECT_EQ(mApp::app->getProfileInt("Display", "mode", 0), 2);
    passTime(1000);
    EXPECT_EQ(getFile(p), "\n[Display]\nmode=2\n");
}

} // namespace

} // namespace mIniFile_test_unit
