/*
 * Starts helper programs with posix_spawn, hands them input and collects their answers under a
 * wall-clock deadline and a size bound. A one-shot run puts the input in an anonymous file, reads
 * a pipe until its end, then reaps the helper and classifies how it ended. A served helper lives
 * on between requests and exchanges length-prefixed messages over two pipes; a failed exchange
 * ends it, and the next Run starts another. Both ways share Start, Reap, ReadErrorTail and
 * Classify. The served helper's process id and descriptors change only while lock_ is held.
 */
#include "platform/sys/bounded_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

extern char** environ;

namespace zplat {
namespace {

// Monotonic time, so that setting the system clock neither stretches nor shortens a deadline.
long long NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Owns one descriptor, -1 for none, and closes it at the end of the scope. Close may come early
// and be repeated, since it resets the field.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    void Close()
    {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// The input in an anonymous file: the helper reads it at its own pace and the
// program never blocks on (or is signalled by) a pipe the helper left.
int BytesAsFile(std::string_view bytes)
{
    const int fd = memfd_create("zanthmirova-helper-input", MFD_CLOEXEC);
    if (fd < 0) return -1;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so the loop goes on from `done`.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    // The helper's standard input will share this file offset. Without the rewind it would start
    // at the end and read nothing.
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The end of what the helper wrote to its standard error file.
std::string ReadErrorTail(int fd)
{
    constexpr off_t kTail = 64 * 1024;
    const off_t size = lseek(fd, 0, SEEK_END);
    if (size <= 0) return std::string();
    // A file of 102400 bytes gives from = 36864 and a text of 65536 bytes; a file of up to 64 KB
    // is read from 0.
    const off_t from = size > kTail ? size - kTail : 0;
    std::string text(static_cast<std::size_t>(size - from), '\0');
    const ssize_t n = pread(fd, text.data(), text.size(), from);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

// `errors` < 0: the helper's standard error goes to /dev/null.
pid_t Start(const std::string& program, const std::vector<std::string>& arguments, int input, int output,
            int errors)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    if (errors >= 0)
        posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The actions run in the order they were added. This one has to come last: it closes the
    // descriptors the duplications above copy from, along with anything else above standard error.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    // Signal masks and ignored signals pass through exec. The helper starts with nothing blocked
    // and default handling, so the SIGPIPE that ServedProgram ignores in this process is not
    // ignored in the helper.
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // The pointers refer to the caller's strings, which outlive the call. The program path is the
    // first argument and a null pointer ends the list.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno, and takes the path as it is,
    // without a search through PATH.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Waits for the helper's end until the deadline, then kills it; its status, or -1.
int Reap(pid_t pid, long long deadline, bool& timedOut)
{
    int status = 0;
    for (;;) {
        // Asked before the clock is looked at, so a helper that has already ended keeps its real
        // status even when the deadline has passed.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (NowMs() >= deadline) break;
        usleep(1000);
    }
    // Set only on this path and never cleared, so a time-out the caller has already noted stays
    // noted.
    timedOut = true;
    kill(pid, SIGKILL);
    // After SIGKILL a blocking wait is enough; it also collects the process, which would otherwise
    // stay behind as a zombie.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

bool Executable(const std::string& path) { return !path.empty() && access(path.c_str(), X_OK) == 0; }

// How a helper ended, from its wait status (-1: not waited for) and whether it was
// killed for its time or its answer.
void Classify(int status, bool timedOut, bool tooLarge, BoundedRun& run)
{
    run.status = status;
    // The time-out wins when both flags are set. A partial answer is dropped, so callers never
    // take it for a whole one; code stays 0.
    if (timedOut || tooLarge) {
        run.end = timedOut ? BoundedRun::End::TimedOut : BoundedRun::End::TooLarge;
        run.answer.clear();
    } else if (status >= 0 && WIFEXITED(status)) {
        run.end = BoundedRun::End::Exited;
        run.code = WEXITSTATUS(status);
    } else {
        // A status of -1 also ends up here, with code 0.
        run.end = BoundedRun::End::Signalled;
        run.code = status >= 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
}

}  // namespace

// Each early return hands back the untouched result, whose end is NotStarted.
BoundedRun RunBoundedProgram(const std::string& program, const std::vector<std::string>& arguments,
                             std::string_view input, unsigned timeoutMs, std::size_t maxAnswer, bool keepErrors)
{
    BoundedRun run;
    if (!Executable(program)) return run;
    Fd in(BytesAsFile(input));
    // If this file cannot be made the run still goes on: the negative descriptor makes Start send
    // standard error to /dev/null.
    Fd errors(keepErrors ? memfd_create("zanthmirova-helper-errors", MFD_CLOEXEC) : -1);
    int ends[2];
    if (in.Get() < 0 || pipe2(ends, O_CLOEXEC) != 0) return run;
    Fd readEnd(ends[0]), writeEnd(ends[1]);
    const pid_t pid = Start(program, arguments, in.Get(), writeEnd.Get(), errors.Get());
    in.Close();
    // Must be closed before the reading loop. While this process held a write end, read would
    // never report the end of the answer and the loop would run to the deadline.
    writeEnd.Close();
    if (pid < 0) return run;

    bool timedOut = false, tooLarge = false;
    // Counted from after the start, so the time spent copying the input is not charged to the
    // helper.
    const long long deadline = NowMs() + timeoutMs;
    char buffer[65536];
    for (;;) {
        const long long left = deadline - NowMs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{readEnd.Get(), POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // Nothing to read yet: back to the top, where the deadline is checked again.
        if (ready <= 0) continue;
        const ssize_t n = read(readEnd.Get(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero means that the write end is closed everywhere. The helper may still be running;
        // Reap gives it what is left of the time.
        if (n <= 0) break;
        // Tested before appending, so the answer never exceeds the bound. With maxAnswer 100 and
        // 90 bytes held, 10 more are kept and 11 end the run.
        if (run.answer.size() + static_cast<std::size_t>(n) > maxAnswer) {
            tooLarge = true;
            break;
        }
        run.answer.append(buffer, static_cast<std::size_t>(n));
    }
    if (timedOut || tooLarge) kill(pid, SIGKILL);
    readEnd.Close();
    const int status = Reap(pid, deadline, timedOut);
    // Read after Reap, so that what the helper wrote while ending is included.
    if (errors.Get() >= 0) run.errorText = ReadErrorTail(errors.Get());
    Classify(status, timedOut, tooLarge, run);
    return run;
}

// Starts no process; the first Run does. The signal setting below holds for the whole process, not
// just for this object.
ServedProgram::ServedProgram(std::string program, std::vector<std::string> arguments, std::size_t maxAnswer)
    : program_(std::move(program)), arguments_(std::move(arguments)), maxAnswer_(maxAnswer)
{
    // A helper that ended while its input was written must not end this program.
    signal(SIGPIPE, SIG_IGN);
}

// Closing its input lets the helper leave by itself; after ten seconds it is killed.
ServedProgram::~ServedProgram() { Stop(10000); }

bool ServedProgram::StartServing()
{
    if (!Executable(program_)) return false;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return false;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return false;
    }
    errors_ = memfd_create("zanthmirova-helper-errors", MFD_CLOEXEC);
    pid_ = errors_ < 0 ? -1 : Start(program_, arguments_, in[0], out[1], errors_);
    // The helper holds its own copies of these two ends. Keeping them open here would hide the
    // helper's end from reads on output_.
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    // After poll reports room, a blocking write larger than that room could still wait past the
    // deadline. This way it writes a part or fails with EAGAIN, and Transfer polls again.
    fcntl(input_, F_SETFL, O_NONBLOCK);
    if (pid_ < 0) CloseFiles();
    return pid_ >= 0;
}

// Skips descriptors that are already -1, so it also serves a half-finished start and End, which
// has closed two of them before.
void ServedProgram::CloseFiles()
{
    for (int* fd : {&input_, &output_, &errors_})
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
}

namespace {

// Writes or reads all of `size` bytes before the deadline; false when the other end
// is gone, failed or the deadline passed (then `late`).
bool Transfer(int fd, bool writing, char* bytes, std::size_t size, long long deadline, bool& late)
{
    std::size_t done = 0;
    while (done < size) {
        const long long left = deadline - NowMs();
        // The deadline covers the whole transfer: a helper that sends one byte at a time gains no
        // extra time. A size of 0 succeeds without looking at the clock.
        if (left <= 0) {
            late = true;
            return false;
        }
        pollfd p{fd, static_cast<short>(writing ? POLLOUT : POLLIN), 0};
        const int ready = poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) return false;
        if (ready <= 0) continue;
        const ssize_t n = writing ? write(fd, bytes + done, size - done) : read(fd, bytes + done, size - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // A read of zero means the other end closed. A broken pipe on writing arrives here as an
        // error because SIGPIPE is ignored.
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

BoundedRun ServedProgram::Run(std::string_view input, unsigned timeoutMs)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (pid_ < 0 && !StartServing()) return BoundedRun{};
    // The helper shares this file's offset. Truncating alone would leave the offset behind, and
    // the next message would follow a gap of zero bytes.
    if (ftruncate(errors_, 0) != 0 || lseek(errors_, 0, SEEK_SET) != 0) return End(NowMs(), false, false);
    const long long deadline = NowMs() + timeoutMs;
    bool late = false;
    // The length goes in this machine's byte order. An input of 3 bytes makes a request of 7.
    std::string request(4, '\0');
    const std::uint32_t length = static_cast<std::uint32_t>(input.size());
    std::memcpy(request.data(), &length, 4);
    request.append(input);
    char header[8];
    // The header is 8 bytes: a signed exit code, then the answer's size. It is not read when
    // sending the request failed.
    if (!Transfer(input_, true, request.data(), request.size(), deadline, late) ||
        !Transfer(output_, false, header, sizeof header, deadline, late))
        return End(deadline, late, false);
    std::int32_t code = 0;
    std::uint32_t size = 0;
    std::memcpy(&code, header, 4);
    std::memcpy(&size, header + 4, 4);
    // Checked before the resize, so the announced size cannot make this process allocate more than
    // the bound.
    if (size > maxAnswer_) return End(deadline, false, true);
    BoundedRun run;
    run.answer.resize(size);
    if (!Transfer(output_, false, run.answer.data(), size, deadline, late)) return End(deadline, late, false);
    run.end = BoundedRun::End::Exited;
    run.code = code;
    // Code 3 becomes 0x300, from which WEXITSTATUS gives 3; code -1 becomes 0xff00, which gives
    // 255.
    run.status = (code & 0xff) << 8;  // as a wait status of a helper that exited with it
    return run;
}

// The caller holds lock_. The error file stays open until its tail has been read, and pid_ becomes
// -1 so that the next Run starts a new helper.
BoundedRun ServedProgram::End(long long deadline, bool timedOut, bool tooLarge)
{
    BoundedRun run;
    if (pid_ < 0) return run;
    if (timedOut || tooLarge) kill(pid_, SIGKILL);
    close(input_);
    close(output_);
    // Marks both as closed for CloseFiles. Closing the same number twice could hit a descriptor
    // another thread has opened in between.
    input_ = output_ = -1;
    const int status = Reap(pid_, deadline, timedOut);
    pid_ = -1;
    run.errorText = ReadErrorTail(errors_);
    CloseFiles();
    Classify(status, timedOut, tooLarge, run);
    return run;
}

BoundedRun ServedProgram::Stop(unsigned timeoutMs)
{
    std::lock_guard<std::mutex> guard(lock_);
    if (pid_ < 0) return BoundedRun{};
    return End(NowMs() + timeoutMs, false, false);
}

std::string FindHelperProgram(const std::string& name, const std::string& buildPath)
{
    char buffer[4096];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) {
        const std::string exe(buffer, static_cast<std::size_t>(n));
        const std::size_t slash = exe.rfind('/');
        if (slash != std::string::npos) {
            const std::string beside = exe.substr(0, slash + 1) + name;
            if (Executable(beside)) return beside;
        }
    }
    return Executable(buildPath) ? buildPath : std::string();
}

}  // namespace zplat
