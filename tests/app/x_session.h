#pragma once
// A virtual X server of its own for a test or benchmark, the program started
// on it, its top-level windows found by title, and the whole screen read back.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace xsession {

// Every descriptor above standard error except keep is closed (in a child, before exec; no
// allocation, since other threads of the test may have held the allocator's lock at the fork).
inline void CloseInheritedDescriptors(int keep)
{
    if (keep > 2) {
        if (syscall(SYS_close_range, 3u, static_cast<unsigned>(keep - 1), 0u) == 0 &&
            syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0u, 0u) == 0)
            return;
    } else if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0) {
        return;
    }
    const long max = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (max > 0 ? max : 1024); ++fd)
        if (fd != keep)
            close(fd);
}

// A window that goes away between listing and reading makes an X request fail: that is a failed
// lookup for the test, not a reason for Xlib's default handler to end the test process.
inline int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// A window manager announces itself on the root window once it runs.
inline bool WindowManagerRuns(Display* x)
{
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool runs = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                                         &count, &after, &data) == Success &&
                      count == 1;
    if (data)
        XFree(data);
    return runs;
}

inline bool HaveProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find(':', start);
        std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// Starts the program with the extra environment; its standard error goes to errPath when given,
// else nowhere. The child dies with the test process (even a SIGKILLed one), leads a process group
// of its own (so Stop also ends what it started) and holds none of the test's descriptors but
// keepFd: an inherited ctest pipe would keep ctest waiting for a child that outlived its test.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::string& errPath = std::string(), int keepFd = -1)
{
    // Everything the child needs is made before the fork.
    std::vector<std::string> environment;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& own : env)
            replaced = replaced || own.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            environment.push_back(entry);
    }
    environment.insert(environment.end(), env.begin(), env.end());
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)  // the test died before the death signal was armed
            _exit(127);
        int out = open("/dev/null", O_WRONLY);
        if (out >= 0)
            dup2(out, 1);
        int err = errPath.empty() ? out : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0)
            dup2(err, 2);
        CloseInheritedDescriptors(keepFd);
        execvpe(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid > 0)
        setpgid(pid, pid);  // also from here, so Stop never races the child's own call
    return pid;
}

// Ends the program and everything in its process group, and reaps it.
inline void Stop(pid_t pid)
{
    if (pid > 0) {
        kill(-pid, SIGKILL);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

class Server
{
public:
    // Starts Xvfb on a free display with a screen of the given size (24-bit); Ok() tells whether it runs.
    explicit Server(int width = 1280, int height = 1024)
    {
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                       "-noreset"},
                      {}, std::string(), fds[1]);
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number.push_back(c);
        close(fds[0]);
        if (number.empty()) {
            Stop(m_pid);
            m_pid = -1;
            return;
        }
        m_name = ":" + number;
        XSetErrorHandler(IgnoreXError);
        m_display = XOpenDisplay(m_name.c_str());
    }
    ~Server()
    {
        if (m_display)
            XCloseDisplay(m_display);
        Stop(m_pid);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool Ok() const { return m_display != nullptr; }
    pid_t Pid() const { return m_pid; }
    const std::string& Name() const { return m_name; }
    Display* X() const { return m_display; }

    struct Found {
        Window window = 0;
        int x = 0, y = 0, width = 0, height = 0;
        bool viewable = false;
    };
    // A mapped top-level window whose title starts with the prefix (or is exactly it).
    Found FindWindow(const std::string& prefix, bool exact = false) const
    {
        Found found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return found;
        for (unsigned i = 0; i < count && !found.window; ++i) {
            char* name = nullptr;
            if (XFetchName(m_display, children[i], &name) && name) {
                std::string title = name;
                XFree(name);
                XWindowAttributes a;
                const bool match = exact ? title == prefix : title.rfind(prefix, 0) == 0;
                if (match && XGetWindowAttributes(m_display, children[i], &a) &&
                    a.map_state == IsViewable) {
                    found = {children[i], a.x, a.y, a.width, a.height, true};
                }
            }
        }
        if (children)
            XFree(children);
        return found;
    }

    // Every viewable top-level window.
    std::vector<Found> ViewableWindows() const
    {
        std::vector<Found> all;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return all;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable)
                all.push_back({children[i], a.x, a.y, a.width, a.height, true});
        }
        if (children)
            XFree(children);
        return all;
    }

    // The screen as 0x00RRGGBB words, row by row.
    std::vector<unsigned> Grab(int& width, int& height) const
    {
        width = DisplayWidth(m_display, DefaultScreen(m_display));
        height = DisplayHeight(m_display, DefaultScreen(m_display));
        std::vector<unsigned> pixels(static_cast<std::size_t>(width) * height);
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image)
            return {};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[static_cast<std::size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
        XDestroyImage(image);
        return pixels;
    }
    unsigned Pixel(int x, int y) const
    {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        unsigned p = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }

private:
    pid_t m_pid = -1;
    std::string m_name;
    Display* m_display = nullptr;
};

}  // namespace xsession
