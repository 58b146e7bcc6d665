#pragma once
// ZFile: the raw file object under the text files, the picture writers, the texture
// loader and the downloader. Opened without sharing.
//
// Writing never destroys the old file: the bytes go to a temporary file beside the
// target, and Close replaces the target only when every write succeeded. Close
// tells the result, and GetError says what failed, so savers can report it.
#include "foundation/zstring.h"
#include "platform/sys/file.h"

#include <cstdint>

class ZFile
{
public:
    // read: an existing file is opened. write: the file is written anew (it replaces
    // the old one at Close). IsOk tells whether the file could be opened.
    ZFile(const ZString& path, bool write);
    ~ZFile();  // closes when the owner has not
    ZFile(const ZFile&) = delete;
    ZFile& operator=(const ZFile&) = delete;

    bool IsOk() const { return m_ok; }
    bool IsWrite() const { return m_write; }

    // Ends the file; for a write, true only when the file was opened, every write
    // succeeded and the new file took the target's place.
    bool Close();
    // Drops a write in progress; the old file stays.
    void Abandon();
    // A scratch file is replaced whole but not forced to the disk.
    void SetDurable(bool durable) { m_file.SetDurable(durable); }

    bool Read(void* buffer, int n);          // true only when all n bytes were read
    bool Write(const void* buffer, int n);   // true only when all n bytes were written
    std::int64_t Tell() const;
    void Seek(std::int64_t position);
    bool WriteZeros(int n);

    // None while all is well; OpenFailed/InUse when the file could not be opened,
    // WriteFailed/CommitFailed when a write or the final replace failed.
    zplat::FileError GetError() const { return m_file.Error(); }
    int GetErrorNumber() const { return m_file.ErrorNumber(); }

private:
    zplat::File m_file;
    bool m_ok = false;
    bool m_write = false;
};
