#include "platform/sys/file.h"
#include "platform/sys/file_release.h"
#include "sys_test_support.h"

#include <gtest/gtest.h>

#include <chrono>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zplat;

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs fn in a child process and gives its exit code (fn's result 0/1), or -1.
template <class Fn>
int InChild(Fn fn)
{
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(fn() ? 0 : 1);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(SysFile, WriteReplacesOnCloseAndReadsBack)
{
    std::string dir = zmtest::MakeScratchFolder("file");
    std::string path = dir + "/a.bin";
    std::ofstream(path) << "old contents";
    {
        File f;
        ASSERT_TRUE(f.OpenWrite(path));
        EXPECT_TRUE(f.Write("new", 3));
        EXPECT_EQ(f.Tell(), 3);
        // Until the close the old file stands, and it is held.
        EXPECT_EQ(Slurp(path), "old contents");
        EXPECT_FALSE(FileCanBeOpened(path));
        EXPECT_TRUE(f.Close());
        EXPECT_EQ(f.Error(), FileError::None);
    }
    EXPECT_EQ(Slurp(path), "new");
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"a.bin"});  // no temporary left

    File r;
    ASSERT_TRUE(r.OpenRead(path));
    char buf[8] = {};
    EXPECT_TRUE(r.Read(buf, 2));
    EXPECT_EQ(std::string(buf, 2), "ne");
    EXPECT_FALSE(r.Read(buf, 5));  // only one byte left
    EXPECT_TRUE(r.Seek(1));
    EXPECT_TRUE(r.Read(buf, 2));
    EXPECT_EQ(std::string(buf, 2), "ew");
    EXPECT_FALSE(r.Write("x", 1));
}

TEST(SysFile, AScratchWriteStillReplacesTheTargetWhole)
{
    std::string dir = zmtest::MakeScratchFolder("scratch");
    std::string path = dir + "/u.bin";
    std::ofstream(path) << "old contents";
    File f;
    ASSERT_TRUE(f.OpenWrite(path));
    f.SetDurable(false);
    EXPECT_TRUE(f.Write("snapshot", 8));
    EXPECT_EQ(Slurp(path), "old contents");
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(Slurp(path), "snapshot");
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"u.bin"});
}

TEST(SysFile, NoSharingWhileOpen)
{
    std::string dir = zmtest::MakeScratchFolder("share");
    std::string path = dir + "/held.txt";
    std::ofstream(path) << "abc";
    EXPECT_TRUE(FileCanBeOpened(path));
    EXPECT_EQ(FileSizeOf(path), 3);
    {
        File held;
        ASSERT_TRUE(held.OpenRead(path));
        EXPECT_FALSE(FileCanBeOpened(path));
        EXPECT_EQ(FileSizeOf(path), -1);
        File second;
        EXPECT_FALSE(second.OpenRead(path));
        EXPECT_EQ(second.Error(), FileError::InUse);
        File writer;
        EXPECT_FALSE(writer.OpenWrite(path));
        EXPECT_EQ(writer.Error(), FileError::InUse);
    }
    EXPECT_TRUE(FileCanBeOpened(path));
    EXPECT_FALSE(FileCanBeOpened(dir));  // a folder is not a file
    EXPECT_FALSE(FileCanBeOpened(""));
}

// Two programs started together on a busy machine both read the same show: the
// one that comes second waits for the first to finish instead of failing.
TEST(SysFile, AnotherProgramsBriefHoldIsWaitedOut)
{
    std::string dir = zmtest::MakeScratchFolder("brief");
    std::string path = dir + "/show.zm";
    std::ofstream(path) << "abc";
    for (int round = 0; round < 2; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            File reader;
            const char ok = reader.OpenRead(path) ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            ::usleep(400 * 1000);  // longer than any single pause of the waiting side
            reader.Close();
            ::_exit(0);
        }
        ::close(ready[1]);
        char ok = 0;
        ASSERT_EQ(::read(ready[0], &ok, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(ok, '1');
        if (round == 0) {
            File second;
            EXPECT_TRUE(second.OpenRead(path)) << static_cast<int>(second.Error());
        } else {
            EXPECT_TRUE(FileCanBeOpened(path));
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}

TEST(SysFile, AbandonedWriteKeepsTheOldFile)
{
    std::string dir = zmtest::MakeScratchFolder("abandon");
    std::string path = dir + "/keep.txt";
    std::ofstream(path) << "keep me";
    File f;
    ASSERT_TRUE(f.OpenWrite(path));
    f.Write("xx", 2);
    f.Abandon();
    EXPECT_EQ(Slurp(path), "keep me");
    EXPECT_EQ(ListFolder(dir).size(), 1u);
}

TEST(SysFile, ReadOnlyFolderFailsAndKeepsTheOldFile)
{
    std::string dir = zmtest::MakeScratchFolder("rofolder");
    std::string path = dir + "/show.zm";
    const std::string old = "old\r\nbytes\x01\x02";
    std::ofstream(path, std::ios::binary) << old;
    ::chmod(path.c_str(), 0644);
    ::chmod(dir.c_str(), 0555);
    // Root ignores folder permissions, so the save runs as an ordinary user then.
    int rc = InChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return false;
        File f;
        if (f.OpenWrite(path))
            return false;  // opening must already fail
        return f.Error() == FileError::OpenFailed && !f.Close();
    });
    ::chmod(dir.c_str(), 0755);
    if (rc == -1)
        GTEST_SKIP() << "could not run the save as an ordinary user";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Slurp(path), old);
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"show.zm"});
}

TEST(SysFile, WriteFailingMidwayReportsAndKeepsTheOldFile)
{
    std::string dir = zmtest::MakeScratchFolder("midway");
    std::string path = dir + "/big.bin";
    std::ofstream(path, std::ios::binary) << "previous";
    // A file-size limit makes the writes fail after 100 kB, like a full disk.
    int rc = InChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{100 * 1024, 100 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0)
            return false;
        File f;
        if (!f.OpenWrite(path))
            return false;
        std::string block(10000, 'z');
        bool allWritten = true;
        for (int i = 0; i < 30; ++i)
            allWritten = f.Write(block.data(), block.size()) && allWritten;
        bool closed = f.Close();
        return !closed && f.Error() == FileError::WriteFailed && f.ErrorNumber() == EFBIG &&
               !allWritten;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Slurp(path), "previous");
    EXPECT_EQ(ListFolder(dir), std::vector<std::string>{"big.bin"});
}

TEST(SysFile, WholeFileHelpersAndFolders)
{
    std::string dir = zmtest::MakeScratchFolder("whole");
    EXPECT_TRUE(WriteWholeFile(dir + "/w.txt", std::string("a\0b", 3)));
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(dir + "/W.TXT", bytes));
    EXPECT_EQ(bytes, std::string("a\0b", 3));
    EXPECT_FALSE(ReadWholeFile(dir + "/missing", bytes));
    EXPECT_TRUE(MakeFolder(dir + "/sub"));
    EXPECT_TRUE(MakeFolder(dir + "/sub"));
    EXPECT_TRUE(IsFolder(dir + "/SUB"));
    EXPECT_FALSE(WriteWholeFile(dir + "/sub", "x"));  // a folder is never replaced
    EXPECT_TRUE(DeleteFileAt(dir + "/w.txt"));
    EXPECT_FALSE(PathExists(dir + "/w.txt"));
}

TEST(SysFile, ReadOnlyFileIsNotReplaced)
{
    std::string dir = zmtest::MakeScratchFolder("rofile");
    std::string path = dir + "/locked.zm";
    std::ofstream(path) << "keep";
    ::chmod(path.c_str(), 0444);
    ::chmod(dir.c_str(), 0777);  // the folder itself is writable
    int rc = InChild([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return false;
        File f;
        return !f.OpenWrite(path) && f.Error() == FileError::OpenFailed;
    });
    ::chmod(dir.c_str(), 0755);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Slurp(path), "keep");
}

namespace {

// The content of save number k: a header naming k, then bytes that all carry k,
// so a file that mixes two saves, or is cut short, is told apart from a whole one.
std::string Generation(unsigned k, std::size_t size)
{
    std::string bytes(size, static_cast<char>('A' + k % 26));
    const std::string head = "generation " + std::to_string(k) + "\n";
    bytes.replace(0, head.size(), head);
    return bytes;
}

// True when the bytes are exactly one whole generation.
bool IsWholeGeneration(const std::string& bytes, std::size_t size, unsigned& k)
{
    if (bytes.size() != size || bytes.compare(0, 11, "generation ") != 0)
        return false;
    k = static_cast<unsigned>(std::strtoul(bytes.c_str() + 11, nullptr, 10));
    return bytes == Generation(k, size);
}

std::vector<std::string> Temporaries(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : ListFolder(folder))
        if (name.find(".zmtmp-") != std::string::npos)
            found.push_back(name);
    return found;
}

}  // namespace

// A save killed at any moment leaves the old file or the complete new one, and the
// temporary file the killed process left is removed by the next save of that file.
TEST(SysFile, SaveKilledAtRandomPointsLeavesTheOldOrTheNewFile)
{
    const std::string folder = zmtest::MakeScratchFolder("killed-save");
    const std::string target = folder + "/show.zm";
    constexpr std::size_t kSize = 3 * 1024 * 1024;
    ASSERT_TRUE(WriteWholeFile(target, Generation(0, kSize)));
    unsigned seed = static_cast<unsigned>(::getpid());
    int leftovers = 0;
    unsigned newest = 0;
    for (int round = 0; round < 24; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Save new generations one after the other until killed.
            for (unsigned k = 1000u * static_cast<unsigned>(round + 1);; ++k)
                if (!WriteWholeFile(target, Generation(k, kSize)))
                    ::_exit(3);
        }
        // Every other round waits until the child is inside a save (its own
        // temporary exists), however slowly it starts, so that some kills surely land
        // in a save; the other rounds kill at any moment after a random delay.
        if (round % 2 == 0) {
            const std::string own = ".zmtmp-" + std::to_string(child) + "-";
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            bool inside = false;
            while (!inside && std::chrono::steady_clock::now() < limit) {
                for (const std::string& name : Temporaries(folder))
                    inside = inside || name.find(own) != std::string::npos;
                if (!inside)
                    ::usleep(200);
            }
            ASSERT_TRUE(inside) << "the child never began a save";
        } else {
            ::usleep(static_cast<useconds_t>(rand_r(&seed) % 40000));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(target, bytes)) << round;
        unsigned k = 0;
        ASSERT_TRUE(IsWholeGeneration(bytes, kSize, k)) << "round " << round << ": a torn file of " << bytes.size();
        EXPECT_GE(k, newest) << round;
        newest = k;
        leftovers += Temporaries(folder).empty() ? 0 : 1;

        // The next save of the same file sweeps the killed writer's temporary away.
        if (round % 4 == 3) {
            ASSERT_TRUE(WriteWholeFile(target, Generation(++newest, kSize)));
            EXPECT_EQ(Temporaries(folder), std::vector<std::string>{}) << round;
        }
    }
    // Most kills land inside a save, so leftovers really were there to be swept.
    EXPECT_GT(leftovers, 0);
}

// A save does not take away the temporary file of a save still running in another
// process (its writer holds it locked and is alive).
TEST(SysFile, ASaveInProgressElsewhereKeepsItsTemporary)
{
    const std::string folder = zmtest::MakeScratchFolder("busy-save");
    const std::string target = folder + "/a.txt";
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        File f;
        const bool opened = f.OpenWrite(target) && f.Write("child", 5);
        char c = opened ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(f.Close() ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    ASSERT_EQ(Temporaries(folder).size(), 1u);
    ASSERT_TRUE(WriteWholeFile(folder + "/a.txt", "parent"));
    EXPECT_EQ(Temporaries(folder).size(), 1u);
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Slurp(target), "child");
    EXPECT_TRUE(Temporaries(folder).empty());
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
}

namespace {

int OpenDescriptors()
{
    return static_cast<int>(ListFolder("/proc/self/fd").size());
}

// A child process that begins a save of `target` and is killed inside it.
void LeaveKilledSave(const std::string& target)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        File f;
        if (f.OpenWrite(target) && f.Write("torn", 4))
            ::raise(SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
}

}  // namespace

// Saves that follow one another into one folder read the folder only when
// another process has changed it: a leftover of a killed save, of this file or
// another in the folder, is swept by the next save even after many saves in a
// row; and the replaced files' descriptors are all given back.
TEST(SysFile, RepeatedSavesStillSweepNewLeftoversAndKeepNoDescriptors)
{
    const std::string folder = zmtest::MakeScratchFolder("repeated-saves");
    const std::string target = folder + "/Undo1.zm";
    ASSERT_TRUE(WriteWholeFile(target, "first"));
    WaitForReplacedFileCloses();
    const int descriptors = OpenDescriptors();
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(WriteWholeFile(target, "save " + std::to_string(i)));
        LeaveKilledSave(round % 2 == 0 ? target : folder + "/Undo2.zm");
        ASSERT_EQ(Temporaries(folder).size(), 1u) << round;
        ASSERT_TRUE(WriteWholeFile(target, "after"));
        EXPECT_EQ(Temporaries(folder), std::vector<std::string>{}) << round;
        EXPECT_EQ(Slurp(target), "after");
    }
    WaitForReplacedFileCloses();
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// A finished movie renamed over the old one: whatever is at the name (a file, a
// link, a pipe, nothing) is replaced without being opened, the link's target
// stays, and the replaced file's last descriptor goes on the helper thread, so
// none is left once it is done. A failed rename changes nothing and keeps none.
TEST(SysFile, RenamingOverReplacesWhatIsThereAndKeepsNoDescriptor)
{
    const std::string folder = zmtest::MakeScratchFolder("rename-over");
    const std::string linked = folder + "/linked.avi";
    ASSERT_TRUE(WriteWholeFile(linked, "link target"));
    WaitForReplacedFileCloses();
    const int descriptors = OpenDescriptors();
    enum class Old { File, Nothing, Link, Pipe };
    for (const Old old : {Old::File, Old::Nothing, Old::Link, Old::Pipe}) {
        const std::string to = folder + "/movie.avi", from = folder + "/.movie.avi.part";
        ::unlink(to.c_str());
        ASSERT_TRUE(WriteWholeFile(from, "new movie"));
        switch (old) {
        case Old::File: ASSERT_TRUE(WriteWholeFile(to, std::string(1 << 20, 'o'))); break;
        case Old::Nothing: break;
        case Old::Link: ASSERT_EQ(::symlink(linked.c_str(), to.c_str()), 0); break;
        case Old::Pipe: ASSERT_EQ(::mkfifo(to.c_str(), 0600), 0); break;
        }
        // A pipe opened for reading would wait for a writer: the child ends the wait.
        const int renamed = InChild([&] {
            ::alarm(60);
            return RenameFileOver(from, to);
        });
        ASSERT_EQ(renamed, 0) << int(old);
        struct stat st {};
        ASSERT_EQ(::lstat(to.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << int(old);
        EXPECT_EQ(Slurp(to), "new movie") << int(old);
        EXPECT_FALSE(PathExists(from)) << int(old);
        // The same in this process, where the helper thread takes the last close.
        ASSERT_TRUE(WriteWholeFile(from, "newer movie"));
        ASSERT_TRUE(RenameFileOver(from, to)) << int(old);
        EXPECT_EQ(Slurp(to), "newer movie");
    }
    EXPECT_EQ(Slurp(linked), "link target");
    ASSERT_TRUE(WriteWholeFile(folder + "/kept.avi", "kept"));
    EXPECT_FALSE(RenameFileOver(folder + "/missing.part", folder + "/kept.avi"));
    EXPECT_EQ(Slurp(folder + "/kept.avi"), "kept");
    WaitForReplacedFileCloses();
    EXPECT_EQ(OpenDescriptors(), descriptors);
    for (const std::string& fd : ListFolder("/proc/self/fd")) {
        char link[4096] = {};
        const ssize_t n = ::readlink(("/proc/self/fd/" + fd).c_str(), link, sizeof(link) - 1);
        EXPECT_EQ(n > 0 ? std::string(link, std::size_t(n)).find("(deleted)") : std::string::npos,
                  std::string::npos)
            << link;
    }
}
