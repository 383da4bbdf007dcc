// Launching without a shell, argument texts, URLs of remote origin, and the
// command line and quit signals turned into system events.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "appEnv.h"
#include "mFile.h"
#include "mLaunch.h"
#include "sourceEnvironment.h"

namespace macLaunch_test_unit {

namespace fs = std::filesystem;
using Qor::mApp;

// The initialiser is what counts here: it hands a headlessApp to the test environment during
// static initialisation, before the tests run. The pointer itself is not read again in this file.
[[maybe_unused]] static auto* const appEnv = testkit::addSourceEnvironment(new headlessApp);

namespace {

using names = std::vector<std::string>;

std::string slurp(fs::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Waits for every child of this process to end.
void reapAll()
{
    // With -1 waitpid takes whichever child ends next and blocks until one does. Once no child is
    // left it returns -1 and the loop stops, so a child that keeps running would hold the test
    // here.
    int status;
    while (waitpid(-1, &status, 0) > 0) {
    }
}

// A folder of stand-in programs first on $PATH: "xdg-open" and
// "qvfakeprog" write the arguments they got, one per line, to $QV_OUT.
class launchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = headlessApp::root / "bin";
        fs::create_directories(dir);
        out = headlessApp::root / "launch.out";
        pwned = headlessApp::root / "pwned";
        std::string script = "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; } > \"$QV_OUT\"\n";
        for (char const* name : {"xdg-open", "qvfakeprog"}) {
            // The temporary stream closes at the end of this statement. That matters because Linux
            // refuses to execute a file that is still open for writing.
            std::ofstream(dir / name) << script;
            fs::permissions(dir / name, fs::perms::owner_all);
        }
        // Building a std::string from a null pointer is undefined, hence the test for an unset
        // PATH.
        oldPath = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
        setenv("QV_OUT", out.c_str(), 1);
        // Both files may be left from an earlier test; without removing them the existence checks
        // would report on the wrong run.
        fs::remove(out);
        fs::remove(pwned);
    }
    void TearDown() override
    {
        // Children must have ended before the check for the marker file below, or a late one could
        // still create it unnoticed.
        reapAll();
        setenv("PATH", oldPath.c_str(), 1);
        EXPECT_FALSE(fs::exists(pwned)) << "a shell ran";
    }
    // The arguments the stand-in received.
    names received()
    {
        reapAll();
        std::istringstream in(slurp(out));
        std::string line;
        names got;
        std::getline(in, line);
        // The first line is empty when no output file exists, and std::stoul would throw on it.
        // Both "nothing ran" and "ran without arguments" therefore give an empty list.
        size_t count = line.empty() ? 0 : std::stoul(line);
        while (std::getline(in, line))
            got.push_back(line.size() >= 2 ? line.substr(1, line.size() - 2) : line);
        EXPECT_EQ(got.size(), count);
        return got;
    }

    fs::path dir, out, pwned;
    std::string oldPath;
};

} // namespace

TEST(ArgumentText, SplitsIntoNames)
{
    // Null and empty text give no value at all, unlike "/a /b" below, which gives a value holding
    // an empty list.
    EXPECT_FALSE(Qor::argsToNames(nullptr).has_value());
    EXPECT_FALSE(Qor::argsToNames("").has_value());
    // The rows fix these rules: an unquoted word starting with a slash is dropped, a quoted one is
    // kept, and an unclosed quote discards the rest but keeps earlier names. A quote counts only
    // at the start of a word, so x"y z" splits at its space.
    struct row {
        char const* text;
        names expected;
    } const rows[] = {
        {"one two", {"one", "two"}},
        {"\"my file.txt\" /switch last", {"my file.txt", "last"}},
        {"'single quoted' x", {"single quoted", "x"}},
        {"\"never closed", {}},
        {"a \"never closed", {"a"}},
        {"   lead", {"lead"}},
        {"/a /b", {}},
        {"\"/quoted/switch\"", {"/quoted/switch"}},
        {"\"\"", {""}},
        {"x\"y z\"", {"x\"y", "z\""}},
    };
    for (row const& r : rows) {
        auto got = Qor::argsToNames(r.text);
        ASSERT_TRUE(got.has_value()) << r.text;
        EXPECT_EQ(*got, r.expected) << r.text;
    }
}

TEST_F(launchTest, UrlGoesToTheOpenerAsOneArgument)
{
    Qor::macIFace real;
    // The address carries three shell forms, a semicolon, $() and backticks, and must still arrive
    // unchanged as one argument.
    std::string url = "http://example.com/a;touch " + pwned.string() + ";$(touch " + pwned.string() + ")`touch " +
                      pwned.string() + "`";
    ASSERT_TRUE(real.launchURL(url.c_str()));
    EXPECT_EQ(received(), names{url});

    // A text starting with a dash could be taken by the opener as an option, so it is refused
    // before anything starts.
    EXPECT_FALSE(real.launchURL("-x"));
    EXPECT_FALSE(real.launchURL("--help"));
    EXPECT_FALSE(real.launchURL("no scheme here"));
    EXPECT_FALSE(real.launchURL(nullptr));
}

TEST_F(launchTest, TargetsWithShellSyntaxRunNothing)
{
    Qor::macIFace real;
    std::string targets[] = {
        "qvfakeprog; touch " + pwned.string(),
        "$(touch " + pwned.string() + ")",
        "`touch " + pwned.string() + "`",
        "qvfakeprog && touch " + pwned.string(),
    };
    for (std::string const& t : targets) {
        EXPECT_FALSE(real.launchPath(t.c_str(), nullptr)) << t;
        EXPECT_FALSE(mApp::app->launchExternalProgram(t.c_str(), nullptr)) << t;
        EXPECT_EQ(Qor::spawnProgram({t}), -1) << t;
    }
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(launchTest, ProgramGetsItsDocumentsAsSeparateArguments)
{
    Qor::macIFace real;
    // Five names survive the splitting, as the unquoted /switch is dropped. The last has 300
    // letters, above the usual limit of 255 bytes for a file name, so four arguments arrive, each
    // prefixed with the program's folder.
    std::string args = "doc1 '$(touch " + pwned.string() + ")' ; /switch \"a b\" " + std::string(300, 'n');
    ASSERT_TRUE(real.launchPath("qvfakeprog", args.c_str()));
    std::string folder = dir.string() + "/";
    EXPECT_EQ(received(),
              (names{folder + "doc1", folder + "$(touch " + pwned.string() + ")", folder + ";", folder + "a b"}))
        << "a name too long for a file is left out";

    // Also by its full path, and found by file.
    Qor::mFile prog((dir / "qvfakeprog").c_str());
    ASSERT_TRUE(real.launchFile(prog, nullptr));
    // The output file still held four names from the first launch, so an empty list here proves
    // that the program ran again without arguments.
    EXPECT_EQ(received(), names{});
    EXPECT_FALSE(real.launchFile((dir / "missing").c_str(), nullptr, false));
    EXPECT_FALSE(real.launchPath("qv_no_such_program", nullptr));
}

TEST_F(launchTest, DocumentOpensThroughTheOpener)
{
    Qor::macIFace real;
    // The space, semicolon and $(x) in the name would split or expand in a shell; the opener must
    // get the whole path as one argument.
    fs::path doc = headlessApp::root / "my doc; $(x).txt";
    std::ofstream(doc) << "text";
    Qor::mFile file(doc.c_str());
    // The file is plain text without execute permission, so it goes to the opener, and the
    // argument text is not passed on.
    ASSERT_TRUE(real.launchFile(file, "ignored args"));
    EXPECT_EQ(received(), names{fs::canonical(doc).string()});
}

TEST(RemoteText, OnlyWebUrlsMayBeOpened)
{
    // The scheme is matched in any case, a host must follow the two slashes, and blanks, tabs or
    // line breaks refuse the text wherever they stand, even in front.
    struct row {
        char const* url;
        bool ok;
    } const rows[] = {
        {"http://example.com/", true},
        {"https://example.com/page?q=1", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"xterm", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"http://a b", false},
        {"http://x\n", false},
        {"http://x\t", false},
        {" http://x", false},
        {"", false},
        {nullptr, false},
    };
    for (row const& r : rows)
        EXPECT_EQ(Qor::isRemoteSafeURL(r.url), r.ok) << (r.url ? r.url : "(null)");

    auto* sys = headlessApp::iface;
    // The list of launches is shared by the tests in this program, so it is emptied before
    // counting.
    sys->launches.clear();
    EXPECT_FALSE(Qor::launchRemoteURL("file:///etc/passwd"));
    EXPECT_FALSE(Qor::launchRemoteURL("/bin/sh"));
    EXPECT_TRUE(sys->launches.empty());
    EXPECT_TRUE(Qor::launchRemoteURL("https://example.com/x"));
    ASSERT_EQ(sys->launches.size(), 1u);
    EXPECT_EQ(sys->launches[0], (names{"xdg-open", "https://example.com/x"}));
}

TEST(Launching, ApplicationChoosesUrlFileOrPath)
{
    auto* sys = headlessApp::iface;
    sys->launches.clear();
    EXPECT_TRUE(mApp::app->launchExternalProgram("HTTP://example.com", nullptr));
    // The failed launch must leave no record, which is why the list still holds one entry below.
    EXPECT_FALSE(mApp::app->launchExternalProgram("qvfakeprog_absent", "x")); // not found anywhere
    ASSERT_EQ(sys->launches.size(), 1u);
    EXPECT_EQ(sys->launches[0], (names{"xdg-open", "HTTP://example.com"}));
}

TEST(SystemRequests, CommandLineBecomesArgumentsAndOpenEvents)
{
    sysEventLog log;
    // Arguments may be present already, so the checks count from here. Of the three texts passed,
    // the program's own name is skipped, leaving two.
    int before = mApp::app->getArgCount();
    char const* argv[] = {"program", "first.doc", "second doc", nullptr};
    Qor::queueCommandLine(3, argv);
    ASSERT_EQ(mApp::app->getArgCount(), before + 2);
    EXPECT_EQ(*mApp::app->getArg(before), "first.doc");
    EXPECT_EQ(*mApp::app->getArg(before + 1), "second doc");
    EXPECT_TRUE(log.types.empty()) << "queued, not dispatched at once";
    // One call delivers both queued events.
    mApp::app->handleEvent();
    ASSERT_EQ(log.types.size(), 2u);
    EXPECT_EQ(log.types[0], Qor::mSysEvent::seOpenDoc);
    EXPECT_EQ(log.types[1], Qor::mSysEvent::seOpenDoc);
    // Pointers are compared, not texts: each event refers to the argument the application holds.
    EXPECT_EQ(log.data[0], mApp::app->getArg(before));
    EXPECT_EQ(log.data[1], mApp::app->getArg(before + 1));
}

TEST(SystemRequests, TermAndIntSignalsBecomeOneQuitEventEach)
{
    sysEventLog log;
    raise(SIGTERM);
    // raise() returns after the handler has run, so an empty log shows that the signal is merely
    // noted and the event is made later, in handleEvent().
    EXPECT_TRUE(log.types.empty());
    mApp::app->handleEvent();
    EXPECT_EQ(log.types, (std::vector<int>{Qor::mSysEvent::seQuit}));
    EXPECT_EQ(log.data[0], nullptr);
    // A second pass must not deliver the same signal again.
    mApp::app->handleEvent();
    EXPECT_EQ(log.types.size(), 1u);

    raise(SIGINT);
    raise(SIGTERM);
    mApp::app->handleEvent();
    // The two different signals give one event each, added to the first: three in all. The value 2
    // is seQuit, as the check of the first entry above shows.
    EXPECT_EQ(log.types, (std::vector<int>{2, 2, 2}));
    EXPECT_FALSE(mApp::app->isQuitRequested()) << "what a quit means is up to the program";
}

} // namespace macLaunch_test_unit
