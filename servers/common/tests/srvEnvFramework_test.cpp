// The framework defaults behind the server framework's surroundings: the
// clock, the profile, the screen-name ini file and the abuse report file
// written into the preferences folder.
#include <gtest/gtest.h>

#include <regex>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "mApp.h"
#include "mFile.h"
#include "macIFace.h"

#include "groupQueue.h"
#include "serverHelper.h"
#include "sourceEnvironment.h"
#include "srvContext.h"
#include "srvEnv.h"
#include "userQueue.h"

namespace srvEnvFramework_test_unit {

using namespace QV_SERVER_NS;

namespace {

// Filled in by SetUp, not here. The process id in its name keeps runs at the same time apart.
std::filesystem::path root;

// Set up once for the whole program, so the tests below share one framework, one clock and one
// preferences folder.
class FrameworkApp : public ::testing::Environment {
public:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / ("qv_server_" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        // Set before the framework starts, so it is in place when the preferences and support
        // folders are asked for.
        setenv("TAVREL_HOME", root.c_str(), 1);
        Qor::mApp::internalInitQorva();
        Qor::mApp* app = Qor::mApp::app;
        // A clock the tests can set, starting at 5000; ClockAndRandom casts sys back to this type.
        Qor::mApp::sys = new Qor::testIFace(5000);
        app->prefsDir = Qor::mApp::fileSystem->GetPrefsDir();
        app->appSupportDir = Qor::mApp::fileSystem->GetAppSupportDir();
        app->appDir = new Qor::mDir((root / "app").c_str());
        app->appDir->createIfNeeded();
        app->addSearchDirectory(*app->prefsDir);
        app->addSearchDirectory(*app->appSupportDir);
        app->addSearchDirectory(*app->appDir);
    }
    void TearDown() override
    {
        // The framework shuts down before its folders are deleted. The error code keeps a failed
        // deletion from throwing.
        Qor::mApp::app->internalTerminate();
        Qor::mApp::internalTermQorva();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

// The initializer registers the environment while the program starts, before any test runs.
const auto* env = testkit::addSourceEnvironment(new FrameworkApp);

std::string slurp(const std::filesystem::path& p)
{
    // Binary mode, so a CR in the file would reach the checks unchanged. A file that cannot be
    // opened gives an empty string.
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string prefs()
{
    return Qor::mApp::app->getPrefsDir()->getPath();
}

} // namespace

TEST(FrameworkDefaults, ClockAndRandom)
{
    auto* clock = static_cast<Qor::testIFace*>(Qor::mApp::sys);
    clock->setNow(123456);
    EXPECT_EQ(srvEnv().curTime(), 123456u);
    // The upper bound below is 2^31 - 2, and 0 is never a valid draw.
    uint32_t r = srvEnv().random();
    EXPECT_GE(r, 1u);
    EXPECT_LE(r, 2147483646u);
}

TEST(FrameworkDefaults, ScreenNamesFromThePreferencesFolder)
{
    srvContext ctx;
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the names are checked.
    std::ofstream(std::filesystem::path(prefs()) / "screennames.pref") << "[screennames]\nscreennames=1\n";
    // Drops the earlier answer about the setting, so the file just written is taken into account.
    ctx.users.resetScreenNameCheck();
    std::string out;
    ctx.users.normalizeName("Big Al", out);
    // With the setting on, capitals are lowered and the space is dropped.
    EXPECT_EQ(out, "bigal");
    ctx.users.resetScreenNameCheck();
}

TEST(FrameworkDefaults, AbuseReportLandsInPreferencesWithLineFeeds)
{
    srvContext ctx;
    ctx.serverName = "Hallmoot3";
    groupQueue* g = ctx.groups.append("Room", "");
    userQueue* rep = ctx.users.append("Rep", "", nullptr, 0, nullptr, "");
    g->storeChat("bob", nullptr, "hello\nthere");
    ASSERT_TRUE(g->reportAbuse("Acc", "Rep", "Room", "note", rep));
    int found = 0;
    std::vector<std::filesystem::path> reports;
    for (auto& entry : std::filesystem::directory_iterator(prefs())) {
        std::string name = entry.path().filename().string();
        // Only names starting with "abuse" are held to .txt; for other files the extension is
        // compared with itself.
        EXPECT_EQ(entry.path().extension(), name.find("abuse") == 0 ? ".txt" : entry.path().extension())
            << "no temporary file left: " << name;
        if (name.rfind("abuse_report_Hallmoot3_", 0) != 0)
            continue;
        ++found;
        reports.push_back(entry.path());
        // The time depends on the zone and on where an earlier test left the clock, so the checks
        // match its shape and not a fixed value.
        std::string text = slurp(entry.path());
        EXPECT_EQ(text.rfind("Abuse reported by: Rep, Acc(Room)\n", 0), 0u) << text;
        // The calendar time keeps its own line end, then the comments follow.
        EXPECT_TRUE(std::regex_search(
            text, std::regex("\n[A-Z][a-z]{2} [A-Z][a-z]{2}[ 0-9]{3} [0-9:]{8} [0-9]{4}\n\nComments: note\n\n")))
            << text;
        // The line feed inside the chat text is written as a backslash and an n, so the message
        // stays on one line.
        EXPECT_NE(text.find(" - bob: hello\\nthere\n"), std::string::npos) << text;
        EXPECT_EQ(text.find('\r'), std::string::npos) << "no CR: lines end with LF only";
    }
    EXPECT_EQ(found, 1);
    // The next test that reports abuse counts its own report alone.
    std::error_code ec;
    for (auto const& r : reports)
        std::filesystem::remove(r, ec);
}

} // namespace srvEnvFramework_test_unit
