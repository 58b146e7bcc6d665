// What the program prints on the terminal: a plain /E= run writes its picture
// and says nothing but the warnings a user should see (one line each: here a
// font the show names that the machine lacks); the developer's traces appear
// only with ZANTHMIROVA_DEBUG=1. Runs with and without an X server.
#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <sys/wait.h>

#include <string>
#include <vector>

namespace {

using namespace editor_e2e;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Runs the program to its end (at most 120 s) in exactly the environment given
// (nothing inherited that could change what it prints), its standard output and
// error in files; its exit code, -1 on timeout.
int RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& out,
             const fs::path& err)
{
    std::vector<std::string> command = {"/usr/bin/env", "-i", "ZM_OUT=" + out.string()};
    command.insert(command.end(), env.begin(), env.end());
    command.insert(command.end(), {"/bin/sh", "-c", "exec \"$@\" >\"$ZM_OUT\"", "sh"});
    command.insert(command.end(), args.begin(), args.end());
    const pid_t pid = xsession::Spawn(command, {}, err.string());
    int status = 0;
    const bool ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 120000);
    if (!ended) {
        xsession::Stop(pid);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

class QuietTerminal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* base = std::getenv("ZM_TEST_TMP");
        home = fs::path(base ? base : "/tmp") /
               ("quiet_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(home);
        fs::create_directories(home);
        if (!fs::exists(fs::symlink_status(home / "Media")))
            fs::create_directory_symlink(fs::path(ZM_BINARY_DIR) / "Media", home / "Media");
    }
    // A plain snapshot run of the shipped title show; stdout and stderr.
    int Snapshot(const std::vector<std::string>& extraEnv, std::string& out, std::string& err)
    {
        std::vector<std::string> env = {"ZANTHMIROVA_HOME=" + home.string(), "PATH=/usr/bin:/bin",
                                        "HOME=" + home.string()};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        const fs::path picture = home / "last.bmp";
        fs::remove(picture);
        const int code = RunToEnd({std::string(ZM_BINARY_DIR) + "/zanthmirova",
                                   std::string(ZM_SOURCE_DIR) + "/media/Shows/Title.zm", "/E=" + picture.string(),
                                   "/Q", "/S"},
                                  env, home / "out.txt", home / "err.txt");
        out = ReadAll(home / "out.txt");
        err = ReadAll(home / "err.txt");
        EXPECT_TRUE(fs::exists(picture)) << err;
        return code;
    }
    fs::path home;
};

// Only the warning of a missing font may appear, once.
void ExpectOnlyUserWarnings(const std::string& out, const std::string& err)
{
    EXPECT_EQ(out, "");
    const std::vector<std::string> lines = Lines(err);
    EXPECT_LE(lines.size(), 1u) << err;
    for (const std::string& line : lines)
        EXPECT_EQ(line.rfind("Font \"Arial Black\" is not installed: using \"", 0), 0u) << err;
}

TEST_F(QuietTerminal, APlainSnapshotRunPrintsOnlyWarningsWithAndWithoutADisplay)
{
    std::string out, err;
    // No display at all: the program draws off screen.
    ASSERT_EQ(Snapshot({}, out, err), 0) << err;
    ExpectOnlyUserWarnings(out, err);

    if (!xsession::HaveProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is needed for the run on a display";
    xsession::Server server;
    ASSERT_TRUE(server.Ok());
    ASSERT_EQ(Snapshot({"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb"}, out, err), 0) << err;
    ExpectOnlyUserWarnings(out, err);
}

TEST_F(QuietTerminal, TheDebugSwitchBringsTheTracesBack)
{
    std::string out, err;
    ASSERT_EQ(Snapshot({"ZANTHMIROVA_DEBUG=1"}, out, err), 0) << err;
    EXPECT_NE(err.find("Backbuffer Initialized to: "), std::string::npos) << err;
    // Any other value is no switch.
    ASSERT_EQ(Snapshot({"ZANTHMIROVA_DEBUG=yes"}, out, err), 0) << err;
    EXPECT_EQ(err.find("Backbuffer"), std::string::npos) << err;
}

}  // namespace
