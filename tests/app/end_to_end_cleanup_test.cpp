// A test process killed outright (as ctest does at a time limit) takes the program and
// the X server it started with it, and none of them holds the test's output pipe, which
// would keep ctest waiting.
#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <csignal>
#include <cstring>
#include <fstream>

namespace {

using namespace editor_e2e;

// Is the process gone (or a zombie nobody has reaped yet)?
bool Gone(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

std::string Link(const std::string& path)
{
    char buffer[512] = {};
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The descriptors of a process that point at the given pipe.
int HoldersOf(pid_t pid, const std::string& pipe)
{
    int n = 0;
    const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    for (const auto& fd : fs::directory_iterator(fds, error))
        n += Link(fd.path().string()) == pipe ? 1 : 0;
    return n;
}

class EndToEndCleanup : public EditorSessionTest
{
protected:
    EndToEndCleanup() : EditorSessionTest("e2e_cleanup") {}
};

// Run only by the test below, in a process of its own: starts the editor on its own
// server, writes down both process ids and waits to be killed.
TEST_F(EndToEndCleanup, DISABLED_HoldsTheEditorUntilKilled)
{
    const char* note = std::getenv("ZM_CLEANUP_NOTE");
    ASSERT_NE(note, nullptr);
    program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env);
    ASSERT_TRUE(WaitUntil([&] { return server->FindWindow("ZanthMirova DX9").viewable; }, 60000));
    {
        std::ofstream out(std::string(note) + ".tmp");
        out << program << ' ' << server->Pid() << '\n';
    }
    fs::rename(std::string(note) + ".tmp", note);
    std::this_thread::sleep_for(std::chrono::seconds(120));
}

TEST(EndToEndKill, AKilledTestTakesItsProgramAndServerWithIt)
{
    if (!xsession::HaveProgram("Xvfb") || !xsession::HaveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    const char* base = std::getenv("ZM_TEST_TMP");
    const fs::path folder = fs::path(base ? base : "/tmp") / "e2e_kill";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path note = folder / "pids";

    // The inner test's output goes into a pipe of ours, as a test's goes into ctest's.
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string pipeName = Link("/proc/self/fd/" + std::to_string(out[1]));
    const std::string self = Link("/proc/self/exe");
    const pid_t test = fork();
    if (test == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        setenv("ZM_CLEANUP_NOTE", note.c_str(), 1);
        execl(self.c_str(), self.c_str(), "--gtest_also_run_disabled_tests",
              "--gtest_filter=EndToEndCleanup.DISABLED_HoldsTheEditorUntilKilled", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    ASSERT_GT(test, 0);
    pid_t program = -1, xvfb = -1;
    const bool started = WaitUntil(
        [&] {
            std::ifstream in(note);
            return static_cast<bool>(in >> program >> xvfb);
        },
        120000);
    if (!started) {
        kill(test, SIGKILL);
        waitpid(test, nullptr, 0);
        close(out[0]);
        FAIL() << "the inner test never started the editor";
    }
    EXPECT_FALSE(Gone(program));
    EXPECT_FALSE(Gone(xvfb));
    EXPECT_EQ(HoldersOf(program, pipeName), 0) << "the program holds the test's output pipe";
    EXPECT_EQ(HoldersOf(xvfb, pipeName), 0) << "the X server holds the test's output pipe";

    ASSERT_EQ(kill(test, SIGKILL), 0);
    waitpid(test, nullptr, 0);
    EXPECT_TRUE(Poll([&] { return Gone(program) && Gone(xvfb); }, 10000))
        << "left running: program " << !Gone(program) << ", X server " << !Gone(xvfb);
    // Nobody holds the pipe's writing end any more: reading it ends.
    pollfd wait{out[0], POLLIN, 0};
    char buffer[4096];
    bool ended = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended && std::chrono::steady_clock::now() < until)
        if (poll(&wait, 1, 200) > 0)
            ended = read(out[0], buffer, sizeof buffer) <= 0;
    close(out[0]);
    EXPECT_TRUE(ended) << "the output pipe is still held open";
    // Whatever outlived the test is ended here, so a failure leaves nothing behind.
    for (pid_t pid : {program, xvfb})
        if (pid > 0 && !Gone(pid))
            kill(pid, SIGKILL);
}

}  // namespace
