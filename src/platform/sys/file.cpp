#include "platform/sys/file.h"

#include "platform/sys/file_release.h"
#include "platform/sys/path.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace zplat {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// Takes the exclusive lock that stands for "opened without sharing". File systems
// without advisory locks count as unshared.
bool LockExclusive(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    return errno != EWOULDBLOCK;
}

// Which files this process holds through File, and on which thread. A thread
// that opens again a file it holds itself would only wait for itself.
struct Holding
{
    int fd;
    dev_t dev;
    ino_t ino;
    std::thread::id thread;
};
std::mutex g_holdingMutex;
std::vector<Holding> g_holdings;

void NoteHolding(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return;
    std::lock_guard<std::mutex> lock(g_holdingMutex);
    g_holdings.push_back(Holding{fd, st.st_dev, st.st_ino, std::this_thread::get_id()});
}

void ForgetHolding(int fd)
{
    std::lock_guard<std::mutex> lock(g_holdingMutex);
    g_holdings.erase(std::remove_if(g_holdings.begin(), g_holdings.end(),
                                    [fd](const Holding& h) { return h.fd == fd; }),
                     g_holdings.end());
}

void CloseHeld(int& fd)
{
    if (fd < 0)
        return;
    ForgetHolding(fd);
    ::close(fd);
    fd = -1;
}

bool HeldByThisThread(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    std::lock_guard<std::mutex> lock(g_holdingMutex);
    return std::any_of(g_holdings.begin(), g_holdings.end(), [&st](const Holding& h) {
        return h.dev == st.st_dev && h.ino == st.st_ino && h.thread == std::this_thread::get_id();
    });
}

// Another open of the same file is usually a brief read by another process (a
// second player started beside this one, a parallel tool). On a busy machine
// that reader can be descheduled for a long while holding the file, so `free`
// is retried for up to a few seconds before the file counts as in use.
template <typename Free>
bool FreeSoon(int fd, Free free)
{
    if (HeldByThisThread(fd))
        return free();
    int waitedMs = 0;
    for (int pauseMs = 2; waitedMs < 3000; pauseMs = std::min(pauseMs * 2, 100)) {
        if (free())
            return true;
        ::usleep(static_cast<useconds_t>(pauseMs) * 1000);
        waitedMs += pauseMs;
    }
    return free();
}

bool LockExclusiveSoon(int fd)
{
    return FreeSoon(fd, [fd] { return LockExclusive(fd); });
}

bool IsHeldElsewhere(int fd)
{
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

bool HeldElsewhereAfterWaiting(int fd)
{
    return !FreeSoon(fd, [fd] { return !IsHeldElsewhere(fd); });
}

int OpenRegularForRead(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

// The folder part (with its trailing slash, or empty) and the name of a path.
void SplitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TempPrefix(const std::string& name) { return "." + name + ".zmtmp-"; }

std::string TempNameBeside(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    std::string folder, name;
    SplitPath(target, folder, name);
    return folder + TempPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// Makes the folder's entries (a new name, a rename) durable. False when the
// folder cannot be opened or synced; file systems that cannot sync folders
// (EINVAL) count as done.
bool SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return ok;
}

// Who wrote a temporary file, from its "<pid>-<count>" ending.
enum class Writer { Unknown, ThisProcess, Running, Gone };

Writer WriterOf(const std::string& ending)
{
    const char* text = ending.c_str();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '-' || pid <= 0 || pid > INT_MAX || end[1] == '\0' ||
        std::strspn(end + 1, "0123456789") != std::strlen(end + 1))
        return Writer::Unknown;
    if (pid == ::getpid())
        return Writer::ThisProcess;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH ? Writer::Gone : Writer::Running;
}

// Temporary files of earlier saves into the folder whose writer was killed
// before it could rename or remove them. A temporary file is locked while it is
// written, so one that can be locked, and whose process is gone, is a leftover.
// True when the folder holds no temporary of another process still running.
bool RemoveLeftoverTemporaries(const std::string& folder)
{
    const std::string marker = ".zmtmp-";
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    std::vector<std::string> stale;
    bool othersWriting = false;
    while (dirent* e = ::readdir(dir)) {
        const std::string entry(e->d_name);
        const std::size_t at = entry.rfind(marker);
        if (entry[0] != '.' || at == std::string::npos || at == 0)
            continue;
        const Writer writer = WriterOf(entry.substr(at + marker.size()));
        if (writer == Writer::Gone)
            stale.push_back(folder + entry);
        else if (writer == Writer::Running)
            othersWriting = true;
    }
    ::closedir(dir);
    for (const std::string& path : stale) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        else
            othersWriting = true;
        ::close(fd);
    }
    return !othersWriting;
}

// Folders this process has swept, with the folder's state right after its own
// last save there. A leftover can only appear through another process adding
// a file, which changes the folder's times; so while they are as this process
// left them, and the sweep found no other writer that could still be killed,
// the folder is not read again. Times that change twice within the file
// system's clock tick, or a writer starting and being killed during this
// process's own save, are caught by sweeping again after a while anyway.
struct SweptFolder
{
    std::string folder;
    std::chrono::steady_clock::time_point swept;
    bool clean = false;     // no temporaries of other live writers at the sweep
    bool recorded = false;  // the state below is the folder after a save of ours
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{}, ctime{};
};
constexpr auto kSweepAgainAfter = std::chrono::seconds(2);
constexpr std::size_t kSweptFoldersKept = 16;
std::mutex g_sweptMutex;
std::vector<SweptFolder> g_swept;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool StatFolder(const std::string& folder, struct stat& st)
{
    return ::stat(folder.empty() ? "." : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

SweptFolder* FindSwept(const std::string& folder)
{
    for (SweptFolder& f : g_swept)
        if (f.folder == folder)
            return &f;
    return nullptr;
}

void SweepLeftoverTemporaries(const std::string& folder)
{
    const auto now = std::chrono::steady_clock::now();
    struct stat st;
    if (StatFolder(folder, st)) {
        std::lock_guard<std::mutex> lock(g_sweptMutex);
        const SweptFolder* f = FindSwept(folder);
        if (f && f->clean && f->recorded && now - f->swept < kSweepAgainAfter && f->dev == st.st_dev &&
            f->ino == st.st_ino && SameTime(f->mtime, st.st_mtim) && SameTime(f->ctime, st.st_ctim))
            return;
    }
    const bool clean = RemoveLeftoverTemporaries(folder);
    std::lock_guard<std::mutex> lock(g_sweptMutex);
    SweptFolder* f = FindSwept(folder);
    if (!f) {
        if (g_swept.size() >= kSweptFoldersKept)
            g_swept.erase(g_swept.begin());
        g_swept.push_back(SweptFolder{});
        f = &g_swept.back();
        f->folder = folder;
    }
    f->swept = now;
    f->clean = clean;
    f->recorded = false;
}

// Notes the folder as this process's own save left it.
void NoteFolderAfterSave(const std::string& folder)
{
    struct stat st;
    if (!StatFolder(folder, st))
        return;
    std::lock_guard<std::mutex> lock(g_sweptMutex);
    if (SweptFolder* f = FindSwept(folder)) {
        f->recorded = true;
        f->dev = st.st_dev;
        f->ino = st.st_ino;
        f->mtime = st.st_mtim;
        f->ctime = st.st_ctim;
    }
}

}  // namespace

File::~File()
{
    Close();
}

void File::Fail(FileError error, int err)
{
    if (!m_failed) {
        m_failed = true;
        m_error = error;
        m_errno = err;
    }
}

bool File::OpenRead(std::string_view path)
{
    Close();
    m_failed = false;
    m_error = FileError::None;
    m_errno = 0;
    std::string resolved = ResolvePath(path);
    int fd = resolved.empty() ? -1 : OpenRegularForRead(resolved);
    if (fd < 0) {
        Fail(FileError::OpenFailed, resolved.empty() ? ENOENT : errno);
        return false;
    }
    if (!LockExclusiveSoon(fd)) {
        ::close(fd);
        Fail(FileError::InUse, EBUSY);
        return false;
    }
    NoteHolding(fd);
    m_fd = fd;
    m_writing = false;
    m_position = 0;
    m_buffer.resize(kBufferSize);
    m_bufPos = m_bufEnd = 0;
    return true;
}

bool File::OpenWrite(std::string_view path)
{
    Close();
    m_failed = false;
    m_error = FileError::None;
    m_errno = 0;
    std::string target = ResolvePath(path);
    if (target.empty() || target.back() == '/') {
        Fail(FileError::OpenFailed, EISDIR);
        return false;
    }
    // Write beside the real file when the target is a link, so the link stays.
    char real[PATH_MAX];
    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) {
            Fail(FileError::OpenFailed, EISDIR);
            return false;
        }
        if (::realpath(target.c_str(), real))
            target = real;
        // A file the user made read-only is not replaced, as it could not be deleted.
        if (::access(target.c_str(), W_OK) != 0) {
            Fail(FileError::OpenFailed, errno);
            return false;
        }
        // The old file must not be held by anyone else, as a delete would require.
        int lockFd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        if (lockFd >= 0) {
            if (!LockExclusiveSoon(lockFd)) {
                ::close(lockFd);
                Fail(FileError::InUse, EBUSY);
                return false;
            }
            NoteHolding(lockFd);
            m_lockFd = lockFd;
        }
    }
    {
        std::string folder, name;
        SplitPath(target, folder, name);
        SweepLeftoverTemporaries(folder);
    }
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = TempNameBeside(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        Fail(FileError::OpenFailed, errno);
        CloseHeld(m_lockFd);
        return false;
    }
    if (exists)
        ::fchmod(fd, st.st_mode & 07777);
    ::flock(fd, LOCK_EX | LOCK_NB);
    m_fd = fd;
    m_writing = true;
    m_target = target;
    m_temp = temp;
    m_position = 0;
    m_buffer.resize(kBufferSize);
    m_bufPos = m_bufEnd = 0;
    return true;
}

bool File::Read(void* buffer, std::size_t n)
{
    if (m_fd < 0 || m_writing)
        return false;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        if (m_bufPos == m_bufEnd) {
            ssize_t got;
            do {
                got = ::read(m_fd, m_buffer.data(), m_buffer.size());
            } while (got < 0 && errno == EINTR);
            if (got < 0) {
                m_error = FileError::ReadFailed;
                m_errno = errno;
                return false;
            }
            if (got == 0)
                return false;  // end of file before n bytes
            m_bufPos = 0;
            m_bufEnd = static_cast<std::size_t>(got);
        }
        std::size_t take = std::min(n - done, m_bufEnd - m_bufPos);
        std::memcpy(out + done, m_buffer.data() + m_bufPos, take);
        m_bufPos += take;
        done += take;
        m_position += static_cast<std::int64_t>(take);
    }
    return true;
}

bool File::FlushWrite()
{
    std::size_t done = 0;
    while (done < m_bufEnd) {
        ssize_t put = ::write(m_fd, m_buffer.data() + done, m_bufEnd - done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            Fail(FileError::WriteFailed, put < 0 ? errno : EIO);
            m_bufEnd = 0;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    m_bufEnd = 0;
    return true;
}

bool File::Write(const void* buffer, std::size_t n)
{
    if (m_fd < 0 || !m_writing || m_failed)
        return false;
    const unsigned char* in = static_cast<const unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        if (m_bufEnd == m_buffer.size() && !FlushWrite())
            return false;
        std::size_t take = std::min(n - done, m_buffer.size() - m_bufEnd);
        std::memcpy(m_buffer.data() + m_bufEnd, in + done, take);
        m_bufEnd += take;
        done += take;
        m_position += static_cast<std::int64_t>(take);
    }
    return true;
}

bool File::Seek(std::int64_t position)
{
    if (m_fd < 0 || position < 0)
        return false;
    if (m_writing && !m_failed && !FlushWrite())
        return false;
    if (::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0)
        return false;
    m_bufPos = m_bufEnd = 0;
    m_position = position;
    return true;
}

void File::Abandon()
{
    if (m_fd < 0)
        return;
    CloseHeld(m_fd);
    if (m_writing) {
        ::unlink(m_temp.c_str());
        CloseHeld(m_lockFd);
    }
    m_lockFd = -1;
    m_writing = false;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_bufPos = m_bufEnd = 0;
}

bool File::Close()
{
    if (m_fd < 0)
        return !m_failed;
    if (!m_writing) {
        CloseHeld(m_fd);
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        m_bufPos = m_bufEnd = 0;
        return true;
    }
    if (!m_failed)
        FlushWrite();
    // The new bytes reach the disk before the name points at them, and the rename
    // itself is made durable, so a crash leaves either the old file or the new one.
    if (!m_failed && m_durable && ::fsync(m_fd) != 0)
        Fail(FileError::CommitFailed, errno);
    if (::close(m_fd) != 0)
        Fail(FileError::CommitFailed, errno);
    m_fd = -1;
    std::string folder, name;
    SplitPath(m_target, folder, name);
    if (!m_failed && m_durable && !SyncFolder(folder))
        Fail(FileError::CommitFailed, errno);
    if (!m_failed && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        Fail(FileError::CommitFailed, errno);
    if (!m_failed && m_durable)
        SyncFolder(folder);  // the new file is in place already: this only makes it durable sooner
    if (!m_failed)
        NoteFolderAfterSave(folder);
    if (m_failed) {
        ::unlink(m_temp.c_str());
        CloseHeld(m_lockFd);
    } else if (m_lockFd >= 0) {
        // The old file has no name left; its last close frees its blocks, which
        // can wait on the file system's journal for milliseconds.
        ForgetHolding(m_lockFd);
        CloseReplacedFileSoon(m_lockFd);
        m_lockFd = -1;
    }
    m_writing = false;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_bufPos = m_bufEnd = 0;
    return !m_failed;
}

bool FileCanBeOpened(std::string_view path)
{
    if (path.empty())
        return false;
    int fd = OpenRegularForRead(ResolvePath(path));
    if (fd < 0)
        return false;
    bool held = HeldElsewhereAfterWaiting(fd);
    ::close(fd);
    return !held;
}

bool IsFolder(std::string_view path)
{
    if (path.empty())
        return false;
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(std::string_view path)
{
    if (path.empty())
        return false;
    struct stat st;
    return ::stat(ResolvePath(path).c_str(), &st) == 0;
}

std::int64_t FileSizeOf(std::string_view path)
{
    if (path.empty())
        return -1;
    int fd = OpenRegularForRead(ResolvePath(path));
    if (fd < 0)
        return -1;
    std::int64_t size = -1;
    struct stat st;
    if (!HeldElsewhereAfterWaiting(fd) && ::fstat(fd, &st) == 0)
        size = static_cast<std::int64_t>(st.st_size);
    ::close(fd);
    return size;
}

bool DeleteFileAt(std::string_view path)
{
    if (path.empty())
        return false;
    return ::unlink(ResolvePath(path).c_str()) == 0;
}

bool DeleteFileNobodyHolds(std::string_view path)
{
    if (path.empty())
        return false;
    const std::string real = ResolvePath(path);
    const int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat held, named;
    bool deleted = false;
    // The lock is taken on what was opened; the name must still be that file.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(real.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        deleted = ::unlink(real.c_str()) == 0;
    ::close(fd);
    return deleted;
}

namespace {
bool Writable(const std::string& path, const struct stat& st, int mode)
{
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), mode) == 0;
}
}  // namespace

bool CanReplaceFile(std::string_view path)
{
    if (path.empty())
        return false;
    const std::string real = ResolvePath(path);
    struct stat st;
    if (::stat(real.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || !Writable(real, st, W_OK)))
        return false;
    const std::size_t slash = real.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : real.substr(0, slash);
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && Writable(folder, st, W_OK | X_OK);
}

bool RenameFileOver(std::string_view from, std::string_view to)
{
    if (from.empty() || to.empty())
        return false;
    const std::string target = ResolvePath(to);
    // The file system frees the replaced file's blocks when its last reference
    // goes; for a large movie that takes tens of milliseconds. A reference to it
    // (to the name's own file: no open of a pipe, a device or a link's target)
    // held across the rename lets the helper thread do that instead.
    const int replaced = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    const bool renamed = ::rename(ResolvePath(from).c_str(), target.c_str()) == 0;
    if (replaced >= 0) {
        if (renamed)
            CloseReplacedFileSoon(replaced);
        else
            ::close(replaced);
    }
    return renamed;
}

bool MakeFolder(std::string_view path)
{
    if (path.empty())
        return false;
    std::string p = ResolvePath(path);
    return ::mkdir(p.c_str(), 0777) == 0 || (errno == EEXIST && IsFolder(p));
}

std::vector<std::string> ListFolder(std::string_view path)
{
    std::vector<std::string> names;
    std::string p = path.empty() ? std::string(".") : ResolvePath(path);
    DIR* dir = ::opendir(p.c_str());
    if (!dir)
        return names;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadWholeFile(std::string_view path, std::string& bytes)
{
    bytes.clear();
    std::string p = ResolvePath(path);
    int fd = OpenRegularForRead(p);
    if (fd < 0)
        return false;
    if (HeldElsewhereAfterWaiting(fd)) {
        ::close(fd);
        return false;
    }
    // Room for the whole file at once: growing the text block by block would copy
    // it over and over.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (off_t(1) << 30))
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t got = ::read(fd, buf, sizeof(buf));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (got == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return true;
}

bool WriteWholeFile(std::string_view path, std::string_view bytes)
{
    File f;
    if (!f.OpenWrite(path))
        return false;
    f.Write(bytes.data(), bytes.size());
    return f.Close();
}

}  // namespace zplat

