// The program on SDL's dummy drivers: its start-up settings, its log, and
// the three ways a player ends it (close box, Ctrl+Q, a termination signal),
// each writing the "Lobby" settings back and exiting with 0.
#include <gtest/gtest.h>

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "client.h"
#include "login.h"
#include "mApp.h"
#include "mDisplay.h"
#include "mSoundMgr.h"
#include "program.h"
#include "testApp.h"
#include "testWait.h"

extern char** environ;

namespace program_test_unit {

using namespace lobbyClientNS;
using testkit::readFile;
using testkit::writeFile;

namespace {

std::string home;
// What the program looked like when the login was asked for.
Qor::mPoint<short> windowAt;
int rezAt = 0, modeAt = 0;
std::uint16_t soundAt = 0;
void (*quitWay)() = nullptr;

bool atLogin()
{
    windowAt = Qor::mApp::display->getPosition();
    rezAt = Qor::mApp::display->rez;
    modeAt = Qor::mApp::display->mode;
    soundAt = Qor::mApp::sound ? Qor::mApp::sound->userSettings : 0;
    quitWay();
    return false;
}

void closeBox()
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&e);
}

void ctrlQ()
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_Q;
    e.key.keysym.sym = SDLK_q;
    e.key.keysym.mod = KMOD_LCTRL;
    SDL_PushEvent(&e);
}

void terminate()
{
    std::raise(SIGTERM);
}

// Runs the whole program in this process with the settings given, ending
// it the way given once it asks for the login.
int runWith(std::string const& settings, void (*way)(), char const* argument = nullptr)
{
    home = testkit::makeTempDir("qvfoyerly");
    ::setenv("TAVREL_HOME", home.c_str(), 1);
    writeFile(home + "/config/Tavrel/client_process_tests.pref", "[Lobby]\n" + settings);
    quitWay = way;
    seams().askOnline = atLogin;
    char const* argv[] = {"client_process_tests", argument};
    return runFoyerly(argument ? 2 : 1, argv);
}

std::string prefs()
{
    return readFile(home + "/config/Tavrel/client_process_tests.pref");
}

// The media-centre mode keeps its display settings under keys of its own.
void expectSettingsWritten(bool mediaCentre = false)
{
    std::string p = prefs();
    for (char const* key :
         {"UpperLeft_Left=", "UpperLeft_Top=", "Bounds_Width=800", "Bounds_Height=600", "soundenabled="})
        EXPECT_NE(p.find(key), std::string::npos) << key << " in\n" << p;
    EXPECT_EQ(p.find("\nresolution=2") != std::string::npos, !mediaCentre) << p;
    EXPECT_EQ(p.find("\nfullscreen=0") != std::string::npos, !mediaCentre) << p;
    EXPECT_EQ(p.find("\nresolutionMCE=2") != std::string::npos, mediaCentre) << p;
    EXPECT_EQ(p.find("\nfullscreenMCE=0") != std::string::npos, mediaCentre) << p;
}

class Program : public ::testing::Test {
protected:
    void TearDown() override
    {
        std::error_code ec;
        if (!home.empty())
            std::filesystem::remove_all(home, ec);
    }
};

TEST_F(Program, CloseBoxEndsIt)
{
    EXPECT_EQ(runWith("resolution=640\nUpperLeft_Left=0\nUpperLeft_Top=0\n", closeBox), 0);
    EXPECT_EQ(rezAt, Qor::mDisplay::rez800x600);
    EXPECT_NE(windowAt, Qor::mPoint<short>(0, 0)) << "0/0 does not move the window";
    expectSettingsWritten();
    std::string log = readFile(home + "/config/Tavrel/client_process_tests.log");
    EXPECT_NE(log.find("------------------------------\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Logging Begins!!!"), std::string::npos) << log;
}

// A saved size that is none of the display's resolutions (a hand-edited or
// damaged file) starts an 800x600 window, as an older width does, instead
// of a request the display refuses, which ended every start. The program
// runs once a process: a case each.
class SavedSize : public Program, public ::testing::WithParamInterface<char const*> {};

TEST_P(SavedSize, NoneOfTheDisplaysStartsAnOrdinaryWindow)
{
    EXPECT_EQ(runWith(std::string("Quiet=1\nfullscreen=1\nresolution=") + GetParam() + "\n", ctrlQ), 0);
    EXPECT_EQ(rezAt, Qor::mDisplay::rez800x600);
    EXPECT_EQ(modeAt, Qor::mDisplay::modeWindow);
}

INSTANTIATE_TEST_SUITE_P(Program, SavedSize, ::testing::Values("3", "0", "-4", "abc", "2px", "99999999999"));

// The close box above waits out the seven-second splash before the login;
// the other ways start quietly, without it, as the splash is not theirs to
// test.
TEST_F(Program, CtrlQEndsIt)
{
    EXPECT_EQ(runWith("Quiet=1\nsoundenabled=0\nUpperLeft_Left=30\nUpperLeft_Top=40\n", ctrlQ), 0);
    EXPECT_EQ(windowAt, Qor::mPoint<short>(30, 40));
    EXPECT_TRUE(soundAt & Qor::mSoundMgr::userSoundOff);
    expectSettingsWritten();
    EXPECT_NE(prefs().find("soundenabled=0"), std::string::npos) << prefs();
}

TEST_F(Program, TerminationSignalEndsIt)
{
    // The media-centre start applies its own pair of display settings: here
    // the same window, so that the signal may come before or after it.
    EXPECT_EQ(runWith("Quiet=1\nfullscreenMCE=0\nresolutionMCE=2\n", terminate, "/mce"), 0);
    EXPECT_FALSE(soundAt & Qor::mSoundMgr::userSoundOff);
    expectSettingsWritten(true);
    EXPECT_NE(prefs().find("soundenabled=1"), std::string::npos) << prefs();
}

// The built program as a player starts it, offline as Ann, in a home of its
// own. Whatever the test's outcome, the program does not outlive it and its
// home goes with it.
class builtFoyerly {
public:
    explicit builtFoyerly(char const* tag) : dir(testkit::makeTempDir(tag)) {}
    builtFoyerly(builtFoyerly const&) = delete;
    builtFoyerly& operator=(builtFoyerly const&) = delete;
    ~builtFoyerly()
    {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // A file of the program's preferences folder.
    std::string file(std::string const& name) const { return dir + "/config/Tavrel/" + name; }

    // `holds`: the program stops itself (SIGSTOP) in those of its quit
    // checks ("1,250": the first and the 250th; holdAtQuitCheck.cpp, loaded
    // first), where waitHeld() finds it.
    bool start(char const* holds = nullptr)
    {
        std::vector<std::string> env = {"TAVREL_HOME=" + dir, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        if (holds) {
            env.push_back(std::string("LD_PRELOAD=") + QV_HOLD_AT_QUIT_CHECK);
            env.push_back(std::string("QV_HOLD_AT_QUIT_CHECKS=") + holds);
            // A sanitized program accepts a library loaded before its runtime.
            env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
        }
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char const* args[] = {FOYERLY_BIN, "/u=Ann", "/s", nullptr};
        return posix_spawn(&pid, FOYERLY_BIN, nullptr, nullptr, const_cast<char**>(args), envp.data()) == 0;
    }

    // Whether the file came to hold the text within the tests' wait deadline.
    bool waitFor(std::string const& name, std::string const& text) const
    {
        return testwait::poll([&] { return readFile(file(name)).find(text) != std::string::npos; });
    }

    // Waits until the program, started with holds, has stopped itself at the
    // next: it is held still until resume() or stop(), so what it has done by
    // then is all it does before, however long this process is kept from
    // running meanwhile. False when it ended instead, or not within the wait
    // deadline.
    bool waitHeld()
    {
        int status = 0;
        testwait::poll([&] {
            pid_t const got = pid > 0 ? waitpid(pid, &status, WNOHANG | WUNTRACED) : -1;
            if (got == pid && !WIFSTOPPED(status))
                pid = 0; // it ended and is waited for
            return got != 0;
        });
        held = pid > 0 && WIFSTOPPED(status);
        return held;
    }

    // Lets a held program go on.
    bool resume()
    {
        if (pid <= 0 || !held || kill(pid, SIGCONT) != 0)
            return false;
        held = false;
        return true;
    }

    // Sends the signal (a held program gets it as it goes on) and waits for
    // the program's end: its wait status, -1 when it could not be signalled
    // or waited for. `cpu`: the processor seconds of its whole life.
    int stop(int signal, double* cpu = nullptr)
    {
        int status = -1;
        rusage use{};
        if (pid <= 0 || kill(pid, signal) != 0 || (held && kill(pid, SIGCONT) != 0) ||
            wait4(pid, &status, 0, &use) != pid)
            return -1;
        pid = 0;
        if (cpu)
            *cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                   1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
        return status;
    }

    // The processor seconds the running program has used, to the
    // nanosecond: the run times of all its threads (the clock-tick counts of
    // its stat file are too coarse for a tenth of a second of work).
    double cpuSeconds() const
    {
        if (pid <= 0)
            return -1;
        std::error_code ec;
        std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", ec);
        if (ec)
            return -1;
        unsigned long long ns = 0;
        for (auto const& task : tasks) {
            unsigned long long ran = 0;
            std::istringstream(readFile(task.path().string() + "/schedstat")) >> ran;
            ns += ran;
        }
        return double(ns) * 1e-9;
    }

    // Whether a thread of the program is running or waits for a processor
    // (state R): one kept from the processor by a busy machine has used
    // little of it without being at rest.
    bool runnable() const
    {
        std::error_code ec;
        std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", ec);
        for (auto const& task : tasks) {
            std::string const stat = readFile(task.path().string() + "/stat");
            std::size_t const name = stat.rfind(')');
            if (name != std::string::npos && stat.compare(name, 3, ") R") == 0)
                return true;
        }
        return false;
    }

    // Waits until the program has used next to none of the processor for a
    // third of a second and waits for nothing but input: idle. Its processor
    // seconds then, or -1 after the wait deadline.
    double waitRest() const
    {
        double now = cpuSeconds();
        bool const reached = testwait::poll([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(330));
            // At rest: under 10 ms in the third of a second, what the event
            // loop's wakes and the sound thread take while nothing happens.
            double const later = cpuSeconds();
            return std::exchange(now, later) > later - 0.01 && !runnable();
        });
        return reached ? now : -1;
    }

    std::string const dir;

private:
    pid_t pid = 0;
    bool held = false;
};

// The built program, as a player starts it: an offline login from the
// command line, ended by a termination signal.
TEST_F(Program, BuiltProgramLogsInFromTheCommandLine)
{
    builtFoyerly program("qvfoyerlybin");
    // A quiet start: the login comes without the splash's seven seconds.
    writeFile(program.file("Foyerly.pref"), "[Lobby]\nQuiet=1\n");
    ASSERT_TRUE(program.start());
    EXPECT_TRUE(program.waitFor("Foyerly.pref", "username=Ann"));
    int const status = program.stop(SIGTERM);
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The name is kept in the "Lobby" section.
    std::string const written = readFile(program.file("Foyerly.pref"));
    size_t const lobby = written.find("[Lobby]"), name = written.find("username=Ann");
    ASSERT_NE(lobby, std::string::npos) << written;
    ASSERT_NE(name, std::string::npos) << written;
    EXPECT_GT(name, lobby) << written;
    EXPECT_FALSE(written.find('[', lobby + 1) < name) << "no other section between: " << written;
    // The lobby saw the login.
    EXPECT_NE(readFile(program.file("Foyerly.log")).find("PINGSTAT: user \"Ann\""), std::string::npos);
}

// The quit is honoured at once whatever the program is busy with: here a
// game list of 3,000 games with 200-character titles, whose first 500 become
// buttons, and the interrupt comes half way through the buttons. Judged in
// the program's own processor time, against floors of the same run where a
// busy machine could move them: a start with the list, left to come to
// rest, gives the cost of a quit with the list made; a second start holds
// still (holdAtQuitCheck.cpp) at its first button and again at its 250th,
// which gives what 249 buttons cost in this very run, and it is interrupted
// at the second hold: what it does after the interrupt must cost less than
// that quit plus half the work of the 250 buttons left (a quit that waits
// for the list makes them all first). The holds are steps of the program's
// own work, wherever a busy machine puts its start or however long it keeps
// this process waiting, and the processor time is read while the program is
// held. The log's line then says the list stopped at the button the
// interrupt came before.
TEST_F(Program, BuiltProgramQuitsAtOnceWhileALongGameListIsMade)
{
    constexpr int kGames = 3000, kButtons = 500, kHeldAt = kButtons / 2;
    std::string addon = "0\n";
    for (int i = 0; i < kGames; ++i)
        addon += "Spindrel\nfoyerly_testgame\n" + std::string(200, char('a' + i % 26)) +
                 "\n0\n0x03020000\ntestgame\ntestgame\n0\ntest\n0\n";
    auto start = [&addon](builtFoyerly& program, char const* holds) {
        writeFile(program.file("Lobby/addon3long.txt"), addon);
        writeFile(program.file("Foyerly.pref"), "[Lobby]\nQuiet=1\n");
        ASSERT_TRUE(program.start(holds));
    };
    // The list made and the program at rest: its processor seconds then,
    // and those of the quit that follows.
    double madeQuitCpu = 0;
    {
        builtFoyerly program("qvfoyerlylist");
        ASSERT_NO_FATAL_FAILURE(start(program, nullptr));
        ASSERT_TRUE(program.waitFor("Foyerly.log", "game list has"));
        double const rest = program.waitRest();
        ASSERT_GE(rest, 0) << "the program never came to rest";
        double total = 0;
        int const status = program.stop(SIGINT, &total);
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
        madeQuitCpu = total - rest;
    }

    builtFoyerly program("qvfoyerlyquit");
    std::string const holds = "1," + std::to_string(kHeldAt);
    ASSERT_NO_FATAL_FAILURE(start(program, holds.c_str()));
    ASSERT_TRUE(program.waitHeld()) << "the program made no game button";
    double const first = program.cpuSeconds();
    ASSERT_TRUE(program.resume());
    ASSERT_TRUE(program.waitHeld()) << "the program did not get half way through the buttons";
    double const asked = program.cpuSeconds();
    double const halfCpu = asked - first;
    ASSERT_EQ(readFile(program.file("Foyerly.log")).find("game list has"), std::string::npos)
        << "the list was made before the hold";
    // Processor time is read to the nanosecond while the program is held:
    // the buttons' work need only stand clear of the quit's own spread.
    ASSERT_GT(halfCpu, 0.01) << kHeldAt - 1 << " buttons cost " << halfCpu << " s: too little to judge a quit by";
    double total = 0;
    int const status = program.stop(SIGINT, &total);
    double const afterCpu = total - asked;
    std::printf("%d buttons %.3f s of processor, quit with the list made %.3f s, quit half way %.3f s\n", kHeldAt - 1,
                halfCpu, madeQuitCpu, afterCpu);
    EXPECT_LT(afterCpu, madeQuitCpu + halfCpu / 2)
        << kHeldAt - 1 << " buttons " << halfCpu << " s, quit with the list made " << madeQuitCpu << " s";
    // The list stopped at the button the interrupt came before.
    std::string const log = readFile(program.file("Foyerly.log"));
    std::string const line = "game list has " + std::to_string(kGames) + " entries; ";
    std::size_t const shown = log.find(line);
    ASSERT_NE(shown, std::string::npos) << log;
    EXPECT_EQ(std::atoi(log.c_str() + shown + line.size()), kHeldAt - 1) << log.substr(shown);
    ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace

} // namespace program_test_unit
