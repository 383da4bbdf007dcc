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

    bool start()
    {
        std::vector<std::string> env = {"TAVREL_HOME=" + dir, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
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

    // Holds the program still (SIGSTOP) until stop(): what it has done by
    // then is all it does before the signal, however long this process is
    // kept from running meanwhile. False when it could not be held.
    bool hold()
    {
        int status = 0;
        if (pid <= 0 || kill(pid, SIGSTOP) != 0 || waitpid(pid, &status, WUNTRACED) != pid)
            return false;
        held = WIFSTOPPED(status);
        if (!held)
            pid = 0; // it ended first and is waited for
        return held;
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

    // Waits until the program has used `seconds` more of the processor than
    // `from`, or (seconds < 0) until it has used next to none for a third of a
    // second and waits for nothing but input: idle. Its processor seconds
    // then, or -1 after the wait deadline.
    double waitCpu(double from, double seconds) const
    {
        double now = cpuSeconds();
        bool const reached = testwait::poll([&] {
            if (seconds >= 0)
                return (now = cpuSeconds()) >= from + seconds;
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
// game list of 3,000 games with 200-character titles (the first 500 become
// buttons), which takes a tenth of a second of processor or more to turn
// into buttons, and the interrupt comes while it does. Judged in the program's own
// processor time, against floors of the same run: a start with a list of two
// gives the cost of starting; a start with the list, left to come to rest,
// gives the list's work (the rest less the start) and the cost of a quit with
// the list made; a third start is held still about half way through the list
// and interrupted there, and what it does after the interrupt must cost less
// than that quit plus half the work it had left (a quit that waits for the
// list does all of it first). The program is held before its processor time
// is read, so a test process that a busy machine keeps waiting between the
// reading and the signal does not count the program's work meanwhile as the
// quit's. A hold that came too late to tell the two apart (under a quarter of
// the list left, or the list's line already in the log) is taken again. The
// log's line then says the list was cut short.
TEST_F(Program, BuiltProgramQuitsAtOnceWhileALongGameListIsMade)
{
    auto listOf = [](int games) {
        std::string addon = "0\n";
        for (int i = 0; i < games; ++i)
            addon += "Spindrel\nfoyerly_testgame\n" + std::string(200, char('a' + i % 26)) +
                     "\n0\n0x03020000\ntestgame\ntestgame\n0\ntest\n0\n";
        return addon;
    };
    std::string const few = listOf(2), full = listOf(3000);
    auto start = [](builtFoyerly& program, std::string const& addon) {
        writeFile(program.file("Lobby/addon3long.txt"), addon);
        writeFile(program.file("Foyerly.pref"), "[Lobby]\nQuiet=1\n");
        ASSERT_TRUE(program.start());
    };
    // Starts the program with the add-on and lets it come to rest after its
    // game list is made: its processor seconds then, and those of the quit
    // that follows.
    auto toRest = [&start](char const* tag, std::string const& addon, double& rest, double& quit) {
        builtFoyerly program(tag);
        ASSERT_NO_FATAL_FAILURE(start(program, addon));
        ASSERT_TRUE(program.waitFor("Foyerly.log", "game list has"));
        rest = program.waitCpu(0, -1);
        ASSERT_GE(rest, 0) << "the program never came to rest";
        double total = 0;
        int const status = program.stop(SIGINT, &total);
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
        quit = total - rest;
    };
    double startCpu = 0, emptyQuitCpu = 0, restCpu = 0, madeQuitCpu = 0;
    ASSERT_NO_FATAL_FAILURE(toRest("qvfoyerlyfew", few, startCpu, emptyQuitCpu));
    ASSERT_NO_FATAL_FAILURE(toRest("qvfoyerlylist", full, restCpu, madeQuitCpu));
    double const listCpu = restCpu - startCpu;
    // Processor time is read to the nanosecond, but a rest is judged with up
    // to 10 ms of idle work in it: five times that at least, or half way
    // cannot be told from the ends. (The list costs 0.08-0.14 s on a fast
    // machine today.)
    ASSERT_GT(listCpu, 0.05) << "the list cost " << listCpu << " s: too little to interrupt half way";

    constexpr int kTries = 5;
    for (int attempt = 1;; ++attempt) {
        builtFoyerly program("qvfoyerlyquit");
        ASSERT_NO_FATAL_FAILURE(start(program, full));
        ASSERT_GE(program.waitCpu(0, startCpu + listCpu / 2), 0) << "the program did not get half way through the list";
        ASSERT_TRUE(program.hold());
        double const asked = program.cpuSeconds();
        double const left = restCpu - asked;
        // The list's line in the log says it was made before the hold.
        bool const tooLate =
            left < listCpu / 4 || readFile(program.file("Foyerly.log")).find("game list has") != std::string::npos;
        if (tooLate && attempt < kTries)
            continue;
        ASSERT_FALSE(tooLate) << "held " << kTries << " times with under a quarter of the list left";
        double total = 0;
        int const status = program.stop(SIGINT, &total);
        double const afterCpu = total - asked;
        std::printf(
            "start %.2f s of processor, list %.2f s, quit with it made %.2f s, quit with %.2f s of it left "
            "%.2f s\n",
            startCpu, listCpu, madeQuitCpu, left, afterCpu);
        EXPECT_LT(afterCpu, madeQuitCpu + left / 2)
            << "list " << listCpu << " s, " << left << " s of it left, quit with the list made " << madeQuitCpu << " s";
        // The list was cut short: fewer than its 500 buttons were made.
        std::string const log = readFile(program.file("Foyerly.log"));
        std::size_t const shown = log.find("game list has 3000 entries; ");
        ASSERT_NE(shown, std::string::npos) << log;
        EXPECT_LT(std::atoi(log.c_str() + shown + 28), 500) << log.substr(shown);
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        break;
    }
}

} // namespace

} // namespace program_test_unit
