// The log: off until switched on, its file in the preferences folder, the
// first line of 30 minus signs, the time prefix with English month names,
// the trace mask, the length limit and the hexadecimal dump.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "coreTestApp.h"
#include "sourceEnvironment.h"
#include "sysIFace.h"

namespace log_test_unit {

using namespace Qor;

namespace {

::testing::Environment* const env = testkit::addSourceEnvironment(new coretest::AppEnvironment(true, "logtest"));

std::string logPath()
{
    return coretest::prefsPath((std::string(mApp::app->getAppName()) + ".log").c_str());
}

// The log's lines, split at LF (the line end of files the framework writes).
std::vector<std::string> logLines()
{
    std::ifstream in(logPath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string all = ss.str();
    std::vector<std::string> lines;
    std::size_t start = 0, cr;
    while ((cr = all.find('\n', start)) != std::string::npos) {
        lines.push_back(all.substr(start, cr - start));
        start = cr + 1;
    }
    EXPECT_EQ(all.size(), start) << "text after the last LF";
    return lines;
}

// The message of a time-prefixed line; fails when the prefix is wrong.
std::string message(std::string const& line)
{
    static std::regex const prefix(
        "^(0[1-9]|[12][0-9]|3[01])(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)[0-9]{4} "
        "([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9] ");
    std::smatch m;
    if (!std::regex_search(line, m, prefix)) {
        ADD_FAILURE() << "no time prefix: " << line;
        return line;
    }
    return line.substr(m.length(0));
}

} // namespace

// Each test runs in a process of its own under CTest, and all in one
// process when the program is run by hand; the log opens once per process.

TEST(Log, NothingIsWrittenUntilLoggingIsSwitchedOn)
{
    if (std::filesystem::exists(logPath()))
        GTEST_SKIP() << "logging was switched on earlier in this process";
    EXPECT_TRUE(mApp::sys->logOff);
    mApp::app->writeLog("hidden %d", 1);
    mApp::app->mTrace2(1, "hidden");
    mApp::app->hexDumpLog(reinterpret_cast<unsigned char const*>("abc"), 3);
    EXPECT_FALSE(std::filesystem::exists(logPath()));
}

TEST(Log, AFileThatCannotBeOpenedSwitchesLoggingOff)
{
    if (std::filesystem::exists(logPath()))
        GTEST_SKIP() << "the log is open already in this process";
    std::filesystem::create_directories(logPath()); // a folder in the file's place
    mApp::app->enableLogging(true);
    mApp::app->writeLog("lost");
    EXPECT_TRUE(mApp::sys->logOff);
    std::filesystem::remove(logPath());
    mApp::app->writeLog("still off");
    EXPECT_FALSE(std::filesystem::exists(logPath()));
}

TEST(Log, FirstLineOfDashesThenTimePrefixedLines)
{
    // Month names stay English whatever the locale says.
    std::setlocale(LC_ALL, "");
    mApp::app->enableLogging(true);
    mApp::app->writeLog("hello %s %d", "world", 42);
    mApp::app->writeLog("second");
    auto lines = logLines();
    ASSERT_GE(lines.size(), 3u);
    // The file is new in this process's folder: its first line is the dashes.
    EXPECT_EQ(std::string(30, '-'), lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(std::string(30, '-'), lines[i]);
    EXPECT_EQ("hello world 42", message(lines[lines.size() - 2]));
    EXPECT_EQ("second", message(lines.back()));
    EXPECT_EQ(19u, lines[lines.size() - 2].size() - std::string("hello world 42").size());
    std::setlocale(LC_ALL, "C");
}

TEST(Log, TraceMask)
{
    mApp::app->enableLogging(true);
    mApp::app->writeLog("start");
    std::size_t before = logLines().size();
    mApp::app->mTrace2(0x10000, "masked out");
    mApp::app->mTrace(Qor::mApp::mtNone, "never");
    mApp::app->mTrace(21, "never");
    EXPECT_EQ(before, logLines().size());
    mApp::app->mTrace2(1, "trace %d", 1);
    mApp::app->setTraceMask(0x10000);
    mApp::app->mTrace2(0x10000, "trace %d", 2);
    mApp::app->mTrace2(1, "masked now");
    mApp::app->setTraceMask(0xFFFF);
    auto lines = logLines();
    ASSERT_EQ(before + 2, lines.size());
    EXPECT_EQ("trace 1", message(lines[before]));
    EXPECT_EQ("trace 2", message(lines[before + 1]));
}

TEST(Log, LongMessageIsCutTo4095Characters)
{
    mApp::app->enableLogging(true);
    mApp::app->writeLog("start");
    std::string big(5000, 'x');
    mApp::app->writeLog("%s", big.c_str());
    auto lines = logLines();
    EXPECT_EQ(std::string(4095, 'x'), message(lines.back()));
}

TEST(Log, HexDump)
{
    mApp::app->enableLogging(true);
    mApp::app->writeLog("start");
    std::size_t before = logLines().size();
    unsigned char const three[3] = {0x41, 0x00, 0x7F};
    mApp::app->hexDumpLog(three, 3);
    unsigned char seventeen[17];
    for (int i = 0; i < 17; ++i)
        seventeen[i] = static_cast<unsigned char>(0x30 + i);
    mApp::app->hexDumpLog(seventeen, 17);
    mApp::app->hexDumpLog(seventeen, 0);
    auto lines = logLines();
    ASSERT_EQ(before + 3, lines.size());
    std::string expect3 = "\t00000000: 41007F   " + std::string(9, ' ') + std::string(9, ' ') + std::string(9, ' ') +
                          "*A.." + std::string(13, ' ') + "*";
    EXPECT_EQ(expect3, message(lines[before]));
    EXPECT_EQ(65u, message(lines[before + 1]).size());
    EXPECT_EQ("\t00000000: 30313233 34353637 38393A3B 3C3D3E3F *0123456789:;<=>?*", message(lines[before + 1]));
    EXPECT_EQ("\t00000010: 40" + std::string(6, ' ') + " " + std::string(9, ' ') + std::string(9, ' ') +
                  std::string(9, ' ') + "*@" + std::string(15, ' ') + "*",
              message(lines[before + 2]));
}

TEST(Log, SwitchedOffAgain)
{
    mApp::app->enableLogging(true);
    mApp::app->writeLog("start");
    std::size_t before = logLines().size();
    mApp::app->enableLogging(false);
    mApp::app->writeLog("off");
    EXPECT_EQ(before, logLines().size());
}

} // namespace log_test_unit
