// Shared by the end-to-end tests that drive the editor on a virtual X server:
// pixel channels, the program's output, waiting, and a fixture that starts the
// server and gives the program a scratch folder with the shipped Media tree.
#pragma once

// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <gtest/gtest.h>

#include "x_session.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace editor_e2e {

namespace fs = std::filesystem;

inline int Red(unsigned p) { return (p >> 16) & 0xFF; }
inline int Green(unsigned p) { return (p >> 8) & 0xFF; }
inline int Blue(unsigned p) { return p & 0xFF; }

inline std::string ReadAll(const fs::path& path)
{
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Waits until the predicate holds, at most the given time.
inline bool WaitUntil(const std::function<bool()>& done, int ms)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

class EditorSessionTest : public ::testing::Test
{
protected:
    explicit EditorSessionTest(std::string folder) : folder_(std::move(folder)) {}
    void SetUp() override
    {
        if (!xsession::HaveProgram("Xvfb") || !xsession::HaveProgram("xdotool"))
            GTEST_SKIP() << "Xvfb and xdotool are needed";
        server = std::make_unique<xsession::Server>();
        ASSERT_TRUE(server->Ok()) << "no virtual X server could be started";
        // ZM_E2E_PROGRAM_FOLDER runs the program from a folder such as a user's
        // own (the README's picture shows its path in the address box); that
        // folder is never emptied, only given the Media tree when it lacks one.
        const char* own = std::getenv("ZM_E2E_PROGRAM_FOLDER");
        const bool scratch = !own || !*own;
        const char* base = std::getenv("ZM_TEST_TMP");
        home = scratch ? fs::path(base ? base : "/tmp") / folder_ : fs::path(own);
        if (scratch)
            fs::remove_all(home);
        fs::create_directories(home);
        // The program folder with the shipped Media tree beside the program.
        if (!fs::exists(fs::symlink_status(home / "Media")))
            fs::create_directory_symlink(fs::path(ZM_BINARY_DIR) / "Media", home / "Media");
        env = {"DISPLAY=" + server->Name(), "ZANTHMIROVA_HOME=" + home.string(), "QT_QPA_PLATFORM=xcb"};
    }
    void TearDown() override
    {
        xsession::Stop(program);
        server.reset();
    }
    void XDo(const std::string& args)
    {
        const std::string command = "DISPLAY=" + server->Name() + " xdotool " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::unique_ptr<xsession::Server> server;
    fs::path home;
    std::vector<std::string> env;
    pid_t program = -1;

private:
    std::string folder_;
};

} // namespace editor_e2e
