/*
 * Passes the media sources' file calls on to the platform layer, converting text to UTF-8 and
 * back. The cache, presets and undo folders follow one rule: below the program's folder if that is
 * writable, otherwise a folder of the user. The question is asked anew on each call.
 */
#include "sources/source_files.h"

#include <algorithm>

#include "foundation/files.h"
#include "platform/sys/file.h"
#include "platform/sys/path.h"
#include "sources/media_folders.h"

ZString SourceExeDirectory() { return GetExeDirectory(); }

bool SourceFileExists(const ZString& path) { return FileExists(path); }

bool SourceIsDirectory(const ZString& path) { return IsDirectory(path); }

bool SourceDeleteFile(const ZString& path) { return !path.isEmpty() && zplat::DeleteFileAt(path.ToUtf8()); }

ZString SourceDownloadCacheFolder()
{
    // DefaultFolder is static, so this works without g_pMediaFolders having been made.
    if (zplat::ProgramFolderIsWritable())
        return ZMediaFolders::DefaultFolder(SourceExeDirectory(), PathCache);
    return ZString::FromUtf8(zplat::DownloadCacheFolder());
}

ZString SourceUserPresetsFolder()
{
    if (zplat::ProgramFolderIsWritable())
        return ZMediaFolders::DefaultFolder(SourceExeDirectory(), PathPresets);
    return ZString::FromUtf8(zplat::UserDataFolder() + "/zanthmirova/Presets");
}

bool SourceMakeFolder(const ZString& path) { return !path.isEmpty() && zplat::MakeFolder(path.ToUtf8()); }

std::vector<SourceFolderEntry> SourceListFolder(const ZString& folder)
{
    std::vector<SourceFolderEntry> out;
    if (folder.isEmpty())
        return out;
    const std::string base = folder.ToUtf8();
    std::vector<std::string> names = zplat::ListFolder(base);
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    // Names are ordered by their lower-case form, then by their bytes when these are equal, so the
    // order does not depend on how the system lists them: "B.png", "a.png", "A.png" become
    // "A.png", "a.png", "B.png". Only ASCII letters are folded.
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    out.reserve(names.size());
    // ListFolder gives bare names, so the folder has to be put in front to test each entry.
    for (const std::string& n : names)
        out.push_back({ZString::FromUtf8(n), zplat::IsFolder(base + "/" + n)});
    return out;
}

bool SourceMakeFolders(const ZString& path) { return !path.isEmpty() && zplat::MakeFolders(path.ToUtf8()); }

ZString SourceUndoFolder()
{
    if (zplat::ProgramFolderIsWritable())
        return ZMediaFolders::DefaultFolder(SourceExeDirectory(), PathUndo);
    return ZString::FromUtf8(zplat::UndoFolder());
}

bool SourceProgramFolderIsWritable() { return zplat::ProgramFolderIsWritable(); }
