#include "platform/sys/file.h"
#include "sys_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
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
