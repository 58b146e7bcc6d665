/*
 * Answers questions about paths and sizes by passing UTF-8 forms of ZString paths to the platform
 * layer. Folder clearing builds on IsDirectory and FileExists, and the size texts build on
 * GetFileSize64.
 */
#include "foundation/files.h"

#include "foundation/number_text.h"
#include "platform/sys/file.h"
#include "platform/sys/path.h"

ZString GetExePath()
{
    return ZString::FromUtf8(zplat::ProgramPath());
}

ZString GetExeDirectory()
{
    return GetExePath().GetDirectory();
}

bool IsDirectory(const ZString& path)
{
    return !path.isEmpty() && zplat::IsFolder(path.ToUtf8());
}

bool FileExists(const ZString& path)
{
    return !path.isEmpty() && zplat::FileCanBeOpened(path.ToUtf8());
}

void DeleteFilesInFolder(const ZString& folder)
{
    if (!IsDirectory(folder))
        return;
    for (const std::string& name : zplat::ListFolder(folder.ToUtf8())) {
        ZString entry = folder + u"\\" + ZString::FromUtf8(name);
        // ListFolder's names go through this test one by one, so an entry that fails it is passed
        // over and the loop continues.
        if (FileExists(entry))
            zplat::DeleteFileAt(entry.ToUtf8());
    }
}

std::int64_t GetFileSize64(const ZString& path)
{
    if (path.isEmpty())
        return 0;
    std::int64_t size = zplat::FileSizeOf(path.ToUtf8());
    // A negative size from the platform becomes 0, so FileSizeText shows such a file as "0 KB".
    return size < 0 ? 0 : size;
}

ZString FileSizeTextForBytes(std::int64_t bytes)
{
    // The largest unit with a nonzero quotient wins: 2000000 bytes give 0 GB, then 1 MB, and the
    // remainder is dropped.
    std::int64_t gb = bytes / (std::int64_t(1) << 30);
    if (gb >= 1)
        return ZString::FromUtf8(FormatInt(gb) + " GB");
    std::int64_t mb = bytes / (std::int64_t(1) << 20);
    if (mb >= 1)
        return ZString::FromUtf8(FormatInt(mb) + " MB");
    return ZString::FromUtf8(FormatInt(bytes / 1024) + " KB");
}

ZString FileSizeText(const ZString& path)
{
    return FileSizeTextForBytes(GetFileSize64(path));
}
