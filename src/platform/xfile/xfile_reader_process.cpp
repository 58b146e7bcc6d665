#include "platform/xfile/xfile_reader_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include "platform/xfile/xfile_reader_limits.h"

extern char** environ;

namespace zplat {
namespace {

constexpr const char* kReaderName = "zanthmirova-xfile";

struct Overrides
{
    std::mutex lock;
    std::string path;
    unsigned timeoutMs = 0;
};

Overrides& TheOverrides()
{
    static Overrides overrides;
    return overrides;
}

long long NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool Executable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd)
    {
        Close();
        m_fd = fd;
    }
    void Close()
    {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// The model's bytes in an anonymous file: the reader reads them at its own pace and
// the program never blocks on (or is signalled by) a pipe the reader left.
int BytesAsFile(std::string_view bytes)
{
    const int fd = memfd_create("zanthmirova-xfile-input", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    if (lseek(fd, 0, SEEK_SET) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

pid_t Start(const std::string& program, int input, int output, int errors)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for the reader's end until the deadline, then ends it; its status, or -1.
int Reap(pid_t pid, long long deadline, bool& timedOut)
{
    int status = 0;
    for (;;)
    {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return status;
        if (done < 0 && errno != EINTR)
            return -1;
        if (NowMs() >= deadline)
            break;
        usleep(1000);
    }
    timedOut = true;
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return status;
}

}  // namespace

std::string XFileReaderPath()
{
    {
        Overrides& o = TheOverrides();
        std::lock_guard<std::mutex> guard(o.lock);
        if (!o.path.empty())
            return o.path;
    }
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0)
    {
        std::string exe(buffer, static_cast<std::size_t>(n));
        const std::size_t slash = exe.rfind('/');
        if (slash != std::string::npos)
        {
            const std::string beside = exe.substr(0, slash + 1) + kReaderName;
            if (Executable(beside))
                return beside;
        }
    }
#ifdef ZM_XFILE_READER_BUILD_PATH
    if (Executable(ZM_XFILE_READER_BUILD_PATH))
        return ZM_XFILE_READER_BUILD_PATH;
#endif
    return std::string();
}

void SetXFileReaderPath(std::string path)
{
    Overrides& o = TheOverrides();
    std::lock_guard<std::mutex> guard(o.lock);
    o.path = std::move(path);
}

void SetXFileReaderTimeoutMs(unsigned milliseconds)
{
    Overrides& o = TheOverrides();
    std::lock_guard<std::mutex> guard(o.lock);
    o.timeoutMs = milliseconds;
}

const char* XFileReaderResultText(XFileReaderResult result)
{
    switch (result)
    {
    case XFileReaderResult::Ok: return "read";
    case XFileReaderResult::NotStarted: return "the reader program could not be started";
    case XFileReaderResult::Refused: return "the model could not be read";
    case XFileReaderResult::Crashed: return "the reader crashed";
    case XFileReaderResult::TimedOut: return "the reader timed out";
    case XFileReaderResult::BadAnswer: return "the reader gave a malformed answer";
    }
    return "";
}

namespace {

// The end of what the reader wrote to its standard error file.
std::string ReadErrorTail(int fd)
{
    constexpr off_t kTail = 64 * 1024;
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size <= 0)
        return std::string();
    const off_t from = size > kTail ? size - kTail : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t n = pread(fd, text.data(), text.size(), from);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

XFileReaderResult RunReader(std::string_view bytes, XMeshData& mesh, int errors, int* statusOut)
{
    mesh = XMeshData{};
    unsigned timeoutMs = kXFileReaderTimeoutMs;
    {
        Overrides& o = TheOverrides();
        std::lock_guard<std::mutex> guard(o.lock);
        if (o.timeoutMs)
            timeoutMs = o.timeoutMs;
    }
    const std::string program = XFileReaderPath();
    if (program.empty())
        return XFileReaderResult::NotStarted;
    if (bytes.size() > kXFileReaderMaxInput)
        return XFileReaderResult::Refused;
    Fd input(BytesAsFile(bytes));
    int ends[2];
    if (input.Get() < 0 || pipe2(ends, O_CLOEXEC) != 0)
        return XFileReaderResult::NotStarted;
    Fd readEnd(ends[0]), writeEnd(ends[1]);
    const pid_t pid = Start(program, input.Get(), writeEnd.Get(), errors);
    input.Close();
    writeEnd.Close();
    if (pid < 0)
        return XFileReaderResult::NotStarted;

    std::string answer;
    bool timedOut = false, tooLarge = false;
    const long long deadline = NowMs() + timeoutMs;
    char buffer[65536];
    for (;;)
    {
        const long long left = deadline - NowMs();
        if (left <= 0)
        {
            timedOut = true;
            break;
        }
        pollfd p{readEnd.Get(), POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const ssize_t n = read(readEnd.Get(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        if (answer.size() + static_cast<std::size_t>(n) > kXFileReaderMaxAnswer)
        {
            tooLarge = true;
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    if (timedOut || tooLarge)
        kill(pid, SIGKILL);
    readEnd.Close();
    const int status = Reap(pid, deadline, timedOut);
    if (statusOut)
        *statusOut = status;
    if (timedOut)
        return XFileReaderResult::TimedOut;
    if (tooLarge)
        return XFileReaderResult::BadAnswer;
    if (status < 0 || WIFSIGNALED(status))
        return XFileReaderResult::Crashed;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        // A sanitizer build reports a crash as exit code 1 after its report.
        return WIFEXITED(status) && WEXITSTATUS(status) == 2 ? XFileReaderResult::Refused : XFileReaderResult::Crashed;
    if (!DecodeXMesh(reinterpret_cast<const unsigned char*>(answer.data()), answer.size(), mesh))
    {
        mesh = XMeshData{};
        return XFileReaderResult::BadAnswer;
    }
    return XFileReaderResult::Ok;
}

std::atomic<XFileReaderObserver> g_observer{nullptr};

}  // namespace

void SetXFileReaderObserver(XFileReaderObserver observer) { g_observer = observer; }

XFileReaderResult RunXFileReader(std::string_view bytes, XMeshData& mesh, XFileReaderEnd* end)
{
    const XFileReaderObserver observer = g_observer;
    XFileReaderEnd observed;
    if (!end && observer)
        end = &observed;
    if (end)
        *end = XFileReaderEnd{};
    Fd errors(end ? memfd_create("zanthmirova-xfile-errors", MFD_CLOEXEC) : -1);
    const XFileReaderResult result = RunReader(bytes, mesh, errors.Get(), end ? &end->status : nullptr);
    if (end && errors.Get() >= 0)
        end->errorText = ReadErrorTail(errors.Get());
    if (observer)
        observer(result, *end);
    return result;
}

}  // namespace zplat
