// The safe save and the folder lock across processes: two writers of one
// file at once each get their own temporary file, so every save of both
// succeeds and the file is always one writer's whole bytes; a folder lock
// taken by one process is refused to another, which is told its holder.
#include "mFolderLock.h"
#include "mSafeSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mSafeSave_test_unit {

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class SafeSave : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override
    {
        std::string tmpl = ::testing::TempDir() + "/safeSaveXXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Runs body in a child process; its exit status.
    template <typename Body>
    static pid_t inChild(Body body)
    {
        pid_t pid = fork();
        if (pid == 0)
            _exit(body());
        return pid;
    }
    static int statusOf(pid_t pid)
    {
        int st = 0;
        if (waitpid(pid, &st, 0) != pid || !WIFEXITED(st))
            return -1;
        return WEXITSTATUS(st);
    }
};

TEST_F(SafeSave, TwoWritersOfOneFileNeverCollide)
{
    const std::string path = (dir / "druvslots.db").string();
    const std::string bytes[2] = {std::string(4000, 'a'), std::string(7000, 'b')};
    constexpr int kSaves = 300;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w)
        writers[w] = inChild([&] {
            int failed = 0;
            std::string why;
            for (int i = 0; i < kSaves; ++i)
                failed += Qor::replaceFile(path, bytes[w], why, 0600) ? 0 : 1;
            return failed > 0 ? 1 : 0;
        });
    // Meanwhile the file is always one writer's whole bytes.
    int looks = 0;
    while (looks < 2000) {
        std::string now = readAll(path);
        if (!now.empty()) {
            ASSERT_TRUE(now == bytes[0] || now == bytes[1]) << now.size();
        }
        ++looks;
        int st = 0;
        if (waitpid(writers[0], &st, WNOHANG) == writers[0]) {
            EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the first writer's saves failed";
            writers[0] = -1;
            break;
        }
    }
    if (writers[0] > 0) {
        EXPECT_EQ(statusOf(writers[0]), 0) << "the first writer's saves failed";
    }
    EXPECT_EQ(statusOf(writers[1]), 0) << "the second writer's saves failed";
    std::string last = readAll(path);
    EXPECT_TRUE(last == bytes[0] || last == bytes[1]);
    // No temporary file is left behind, and the file has the mode asked for.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename(), "druvslots.db");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SafeSave, AFolderLockIsRefusedToASecondProcessUntilReleased)
{
    const std::string folder = dir.string(), file = (dir / "host.lock").string();
    Qor::mFolderLock mine;
    std::string why;
    ASSERT_TRUE(mine.take(folder, "host.lock", why)) << why;
    EXPECT_EQ(readAll(file), std::to_string(getpid()) + "\n");
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Another process is refused and told who holds the folder; a second
    // lock object in this process is refused as well.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t other = inChild([&] {
        Qor::mFolderLock theirs;
        std::string reason;
        bool got = theirs.take(folder, "host.lock", reason);
        [[maybe_unused]] ssize_t n = write(fds[1], reason.data(), reason.size());
        return got ? 1 : 0;
    });
    close(fds[1]);
    EXPECT_EQ(statusOf(other), 0);
    char buf[512] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    EXPECT_NE(std::string(buf, n > 0 ? size_t(n) : 0).find("(process " + std::to_string(getpid()) + ")"),
              std::string::npos)
        << buf;
    Qor::mFolderLock second;
    EXPECT_FALSE(second.take(folder, "host.lock", why));
    // Released (as a killed process releases it), the folder is free again.
    mine.release();
    pid_t after = inChild([&] {
        Qor::mFolderLock theirs;
        std::string reason;
        return theirs.take(folder, "host.lock", reason) ? 0 : 1;
    });
    EXPECT_EQ(statusOf(after), 0);
}

TEST_F(SafeSave, AFolderLockNeverFollowsALinkInTheFolder)
{
    const std::string victim = (dir / "victim").string();
    std::ofstream(victim) << "keep me";
    std::filesystem::create_symlink(victim, dir / "host.lock");
    Qor::mFolderLock lock;
    std::string why;
    EXPECT_FALSE(lock.take(dir.string(), "host.lock", why));
    EXPECT_EQ(readAll(victim), "keep me");
}

} // namespace

} // namespace mSafeSave_test_unit
