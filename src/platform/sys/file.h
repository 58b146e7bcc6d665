#pragma once
// Raw files for the system's file object. Paths go through ResolvePath.
//
// Files are held without sharing, as the system expects: a file open here holds an
// exclusive advisory lock, and another open of the same file (in this or another
// process of ours) fails until it is closed.
//
// Writing is safe: the bytes go to a temporary file beside the target, every write
// is checked, and Close renames it over the target only when everything succeeded.
// A failed or abandoned write leaves the old file exactly as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zplat {

enum class FileError
{
    None,
    OpenFailed,    // missing file, folder not writable, no such folder ...
    InUse,         // held by another open file object
    ReadFailed,
    WriteFailed,   // a write or the flush of the temporary file failed
    CommitFailed,  // closing or renaming the temporary file failed
};

class File
{
public:
    File() = default;
    ~File();  // closes; a write in progress is committed as by Close
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool OpenRead(std::string_view path);
    bool OpenWrite(std::string_view path);
    bool IsOpen() const { return m_fd >= 0; }
    bool IsWriting() const { return m_writing; }

    // True only when all n bytes were read.
    bool Read(void* buffer, std::size_t n);
    // True only when all n bytes were accepted; a failure sticks until Close.
    bool Write(const void* buffer, std::size_t n);
    std::int64_t Tell() const { return m_position; }
    bool Seek(std::int64_t position);

    // Ends the file. For a write: flushes, closes and renames over the target; false
    // (target untouched, temporary removed) when any step or earlier write failed.
    bool Close();
    // Drops a write in progress without touching the target.
    void Abandon();
    // Scratch files (undo snapshots) still replace their target whole, but
    // are not forced to the disk: nothing needs them after a crash.
    void SetDurable(bool durable) { m_durable = durable; }

    FileError Error() const { return m_error; }
    int ErrorNumber() const { return m_errno; }  // errno of the failure, 0 when none

private:
    bool FlushWrite();
    void Fail(FileError error, int err);

    int m_fd = -1;
    int m_lockFd = -1;  // the target held during a write
    bool m_writing = false;
    bool m_failed = false;
    bool m_durable = true;
    std::string m_target;
    std::string m_temp;
    std::int64_t m_position = 0;
    // Read buffer [m_bufPos, m_bufEnd) of m_buffer, or pending write bytes [0, m_bufEnd).
    std::vector<unsigned char> m_buffer;
    std::size_t m_bufPos = 0;
    std::size_t m_bufEnd = 0;
    FileError m_error = FileError::None;
    int m_errno = 0;
};

// True when the path names a regular file that can be opened for reading and
// no file object holds it.
bool FileCanBeOpened(std::string_view path);
bool IsFolder(std::string_view path);
bool PathExists(std::string_view path);
// Size in bytes; -1 when the file cannot be opened as in FileCanBeOpened.
std::int64_t FileSizeOf(std::string_view path);
bool DeleteFileAt(std::string_view path);
// Deletes a regular file that no process holds locked (writers of temporary files
// lock them while they write, and a killed writer's lock is gone with it). False
// when the file is held, is not a regular file, or cannot be deleted.
bool DeleteFileNobodyHolds(std::string_view path);
// True when a new file may take the place of path: it is not a folder, a file
// there is not read-only, and its folder exists and takes new files. Read-only
// means no write permission bit at all, so the answer is the same for every user.
bool CanReplaceFile(std::string_view path);
// Renames the file `from` over `to` in one step (the same file system); false, and
// both files as they were, when that fails. The replaced file is let go on a
// helper thread (see WaitForReplacedFileCloses).
bool RenameFileOver(std::string_view from, std::string_view to);
bool MakeFolder(std::string_view path);
// Names of the entries of a folder ("." and ".." left out), sorted; empty on failure.
std::vector<std::string> ListFolder(std::string_view path);

// Whole-file helpers over File.
bool ReadWholeFile(std::string_view path, std::string& bytes);
bool WriteWholeFile(std::string_view path, std::string_view bytes);

}  // namespace zplat
