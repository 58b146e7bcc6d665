// The editor's two windows under a window manager (openbox) keep their places
// from start to start: the settings store each window's outer rectangle, frame
// included, and the next start puts the frame back there; the tool window's
// client area keeps its whole size inside the frame, and the render window
// lays itself out in the client area the frame leaves.
// Qt and GoogleTest before Xlib, whose macros clash with their names.
#include <gtest/gtest.h>

#include "editor_session_fixture.h"

#include <X11/Xatom.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace fs = std::filesystem;

namespace {

using namespace editor_e2e;

struct Place {
    int left = 0, top = 0, width = 0, height = 0;
    bool found = false;
    bool operator==(const Place& o) const
    {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

std::string Describe(const Place& p)
{
    return std::to_string(p.left) + "," + std::to_string(p.top) + " " + std::to_string(p.width) + "x" +
           std::to_string(p.height);
}

class WindowPlacesEndToEnd : public EditorSessionTest
{
protected:
    WindowPlacesEndToEnd() : EditorSessionTest("e2e_window_places") {}
    void SetUp() override
    {
        EditorSessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!xsession::HaveProgram("openbox"))
            GTEST_SKIP() << "openbox is needed";
        manager = xsession::Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + server->Name()});
        // The manager runs once it names itself on the root window.
        ASSERT_TRUE(WaitUntil([&] { return ManagerRuns(); }, 30000)) << "openbox did not start";
    }
    void TearDown() override
    {
        xsession::Stop(program);
        program = -1;
        xsession::Stop(manager);
        EditorSessionTest::TearDown();
    }

    bool ManagerRuns() const { return xsession::WindowManagerRuns(server->X()); }

    // The frame around the client window whose title matches: the client's
    // ancestor that is a child of the root window.
    Place FramedWindow(const std::string& title, bool exact) const
    {
        Display* x = server->X();
        const Window client = Find(DefaultRootWindow(x), title, exact);
        Place place;
        if (!client)
            return place;
        XWindowAttributes clientAttributes;
        if (!XGetWindowAttributes(x, client, &clientAttributes) || clientAttributes.map_state != IsViewable)
            return place;
        Window w = client, root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        for (;;) {
            if (!XQueryTree(x, w, &root, &parent, &children, &count))
                return place;
            if (children)
                XFree(children);
            if (parent == root)
                break;
            w = parent;
        }
        XWindowAttributes a;
        if (w == client || !XGetWindowAttributes(x, w, &a))
            return place;  // not framed (yet)
        place = {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width, true};
        return place;
    }

    // The size of the client window whose title matches (0 x 0 when none is shown).
    std::pair<int, int> ClientSize(const std::string& title, bool exact) const
    {
        const Window client = Find(DefaultRootWindow(server->X()), title, exact);
        XWindowAttributes a;
        if (!client || !XGetWindowAttributes(server->X(), client, &a) || a.map_state != IsViewable)
            return {0, 0};
        return {a.width, a.height};
    }

    Window Find(Window w, const std::string& title, bool exact) const
    {
        Display* x = server->X();
        char* name = nullptr;
        if (XFetchName(x, w, &name) && name) {
            const std::string t = name;
            XFree(name);
            if (exact ? t == title : t.rfind(title, 0) == 0)
                return w;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(x, w, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i)
                found = Find(children[i], title, exact);
            if (children)
                XFree(children);
        }
        return found;
    }

    // The render area's width as the title gives it: "... (width,height) ...".
    int TitleWidth(Window w) const
    {
        char* name = nullptr;
        if (!w || !XFetchName(server->X(), w, &name) || !name)
            return 0;
        const std::string title = name;
        XFree(name);
        const std::size_t open = title.find(" (");
        return open == std::string::npos ? 0 : std::atoi(title.c_str() + open + 2);
    }

    bool TryXDo(const std::string& args)
    {
        const std::string command = "DISPLAY=" + server->Name() + " xdotool " + args + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }

    pid_t manager = -1;
};

// The four numbers after the key on its line of the settings file (UTF-16, ASCII only here).
std::string SettingsLine(const fs::path& path, const std::string& key)
{
    std::string text;
    for (char c : ReadAll(path))
        if (c != 0)
            text.push_back(c);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + "\t", 0) == 0) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
    return std::string();
}

TEST_F(WindowPlacesEndToEnd, FiveStartsLeaveBothWindowsWhereTheyWere)
{
    constexpr int kToolClientWidth = 952, kToolClientHeight = 226;
    const fs::path settings = home / "ZanthMirova.ini";
    // The render window at 300,40 (640 x 480 outside), the tool window at 60,560.
    std::ofstream(settings) << "ZanthMirova\tSettings\nWindow1\t300\t40\t940\t520\nWindow2\t60\t560\n";
    const Place wantRender{300, 40, 640, 480, true};
    const int toolLeft = 60, toolTop = 560;
    Place toolSize;
    const fs::path errors = home / "stderr.txt";
    for (int start = 1; start <= 5; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        program = xsession::Spawn({std::string(ZM_BINARY_DIR) + "/zanthmirova"}, env, errors.string());
        Place render, tool;
        // Both windows framed where they belong; the placement may take a
        // moment after the frame appears.
        const bool placed = WaitUntil(
            [&] {
                render = FramedWindow("ZanthMirova DX9 - ", false);
                tool = FramedWindow("ZanthMirova", true);
                return render.found && tool.found && render == wantRender && tool.left == toolLeft &&
                       tool.top == toolTop;
            },
            60000);
        EXPECT_TRUE(placed) << "render " << Describe(render) << ", tool " << Describe(tool) << "\n"
                            << ReadAll(errors);
        // The tool window's client area is whole: the frame goes around the
        // size its template and skin rows give it (as without a window
        // manager), not into it.
        std::pair<int, int> toolClient;
        EXPECT_TRUE(WaitUntil(
            [&] {
                toolClient = ClientSize("ZanthMirova", true);
                return toolClient == std::make_pair(kToolClientWidth, kToolClientHeight);
            },
            30000))
            << "tool window client area " << toolClient.first << " x " << toolClient.second;
        // The render window fits its render area to the client area the frame
        // leaves, once the window manager has framed it: the title's width is
        // the client's (before, it kept the 640 asked for and the status line
        // was pushed out of sight).
        int titleWidth = 0;
        std::pair<int, int> renderClient;
        EXPECT_TRUE(WaitUntil(
            [&] {
                renderClient = ClientSize("ZanthMirova DX9 - ", false);
                titleWidth = TitleWidth(Find(DefaultRootWindow(server->X()), "ZanthMirova DX9 - ", false));
                return renderClient.first > 0 && titleWidth == renderClient.first;
            },
            30000))
            << "title width " << titleWidth << ", client " << renderClient.first << " x " << renderClient.second;
        if (start == 1)
            toolSize = tool;
        else
            EXPECT_TRUE(tool.width == toolSize.width && tool.height == toolSize.height) << Describe(tool);

        // Escape on the focused render window ends the editor, which stores the places.
        const Window client = Find(DefaultRootWindow(server->X()), "ZanthMirova DX9 - ", false);
        int status = -1;
        bool exited = false;
        auto reaped = [&] {
            exited = exited || waitpid(program, &status, WNOHANG) == program;
            return exited;
        };
        const bool ended = WaitUntil(
            [&] {
                if (reaped())
                    return true;
                TryXDo("windowactivate --sync " + std::to_string(client) + " key Escape");
                return Poll(reaped, 3000);
            },
            60000);
        ASSERT_TRUE(ended);
        program = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(SettingsLine(settings, "Window1"), "Window1\t300\t40\t940\t520");
        EXPECT_EQ(SettingsLine(settings, "Window2"), "Window2\t60\t560");
        if (HasFailure())
            break;
    }
}

}  // namespace
