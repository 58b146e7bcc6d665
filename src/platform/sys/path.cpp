/*
 * Turns paths written the Windows way into names the file system knows, and picks the folders the
 * program uses. ResolvePath normalises first and searches folders only when the result does not
 * exist as written. The settings, cache and undo folders all hang on ProgramFolderIsWritable,
 * which looks at the folder ProgramPath yields. Nothing is cached, so a change of environment or
 * permissions shows in the next call.
 */
#include "platform/sys/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace zplat {
namespace {

// lstat does not follow a link, so a symbolic link whose target is gone still counts as existing.
bool Exists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// Compares bytes, so letters outside ASCII must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// The entry of folder whose name equals name without regard to ASCII case; the
// alphabetically first one when several do, so the choice is stable.
bool FindNoCase(const std::string& folder, std::string_view name, std::string& found)
{
    // An empty folder is the start of a relative path and means the current folder.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (dirent* e = ::readdir(dir)) {
        std::string_view entry(e->d_name);
        // readdir gives entries in no set order, so the smallest name in byte order is kept:
        // README wins over Readme, as 'E' (69) is below 'e' (101).
        if (EqualNoCase(entry, name) && (!any || entry < std::string_view(found))) {
            found.assign(entry);
            any = true;
        }
    }
    ::closedir(dir);
    if (!any)
        return false;
    return true;
}

// A variable set to nothing counts as unset.
std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return (home && *home) ? std::string(home) : std::string("/tmp");
}

}  // namespace

std::string NormalizeSeparators(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '\\')
            c = '/';
    if (out.size() >= 2 && out[1] == ':' &&
        ((out[0] >= 'A' && out[0] <= 'Z') || (out[0] >= 'a' && out[0] <= 'z'))) {
        // A drive path is always anchored at the root: "C:a" becomes "/a" and "C:" alone becomes
        // "/".
        out.erase(0, 2);
        if (out.empty() || out[0] != '/')
            out.insert(out.begin(), '/');
    }
    return out;
}

// With a folder /data on disk, "/Data/new.txt" first turns "Data" into "data"; "new.txt" then
// matches nothing and stays, giving "/data/new.txt". At each step a name that exists as written is
// preferred to one that differs in case.
std::string ResolvePath(std::string_view path)
{
    std::string norm = NormalizeSeparators(path);
    if (norm.empty() || Exists(norm))
        return norm;

    // Walk the components; once one fails to match, the rest stay as written.
    std::string out;
    std::size_t pos = 0;
    if (norm[0] == '/') {
        out = "/";
        pos = 1;
    }
    // Below a component that does not exist there is nothing to search, so after the first miss
    // the rest is only joined on.
    bool matching = true;
    while (pos <= norm.size()) {
        std::size_t slash = norm.find('/', pos);
        if (slash == std::string::npos)
            slash = norm.size();
        std::string_view comp(norm.data() + pos, slash - pos);
        bool trailing = slash == norm.size();
        // Empty components are skipped, so doubled slashes collapse in the result.
        if (!comp.empty()) {
            std::string candidate = out;
            if (!candidate.empty() && candidate.back() != '/')
                candidate += '/';
            std::string name(comp);
            if (matching && comp != "." && comp != ".." && !Exists(candidate + name)) {
                std::string found;
                if (FindNoCase(out, comp, found))
                    name = found;
                else
                    matching = false;
            }
            out = candidate + name;
        }
        if (trailing)
            break;
        pos = slash + 1;
    }
    // The walk drops a trailing slash; it is put back here unless the result already ends in one.
    if (!norm.empty() && norm.back() == '/' && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

// "C:a" counts as absolute too, in line with NormalizeSeparators, which roots it.
bool IsAbsolutePath(std::string_view path)
{
    if (path.empty())
        return false;
    if (path[0] == '/' || path[0] == '\\')
        return true;
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool IsAbsolutePath(std::u16string_view path)
{
    if (path.empty())
        return false;
    if (path[0] == u'/' || path[0] == u'\\')
        return true;
    return path.size() >= 2 && path[1] == u':' &&
           ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z'));
}

std::string ProgramPath()
{
    std::string exe;
    char buf[4096];
    // readlink writes no terminator, so the string is built from the length it returns.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n > 0)
        exe.assign(buf, static_cast<std::size_t>(n));
    else
        exe = "/zanthmirova";
    const char* home = std::getenv("ZANTHMIROVA_HOME");
    if (home && *home) {
        std::string folder = NormalizeSeparators(home);
        // Stops at one character so that the root stays "/".
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        std::size_t slash = exe.rfind('/');
        std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
        // With the home folder "C:\t\" and the executable /opt/zm the result is "/t/zm". The root
        // is joined apart to avoid a double slash.
        return folder == "/" ? "/" + name : folder + "/" + name;
    }
    return exe;
}

std::string ProgramFolder()
{
    std::string exe = ProgramPath();
    std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string UserConfigFolder()
{
    return EnvOr("XDG_CONFIG_HOME", HomeFolder() + "/.config");
}

std::string UserDataFolder()
{
    return EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share");
}

std::string UserCacheFolder()
{
    return EnvOr("XDG_CACHE_HOME", HomeFolder() + "/.cache");
}

bool ProgramFolderIsWritable()
{
    // The permission bits count too: the superuser passes every access test, but a
    // folder that nobody may write to is an installed program's, even for it.
    const std::string folder = ProgramFolder();
    struct stat st;
    // Making a file in a folder takes both write and search permission. For the superuser a folder
    // of mode 0555 passes access, but 0555 & 0222 is 0, so the answer is false.
    return ::access(folder.c_str(), W_OK | X_OK) == 0 && ::stat(folder.c_str(), &st) == 0 &&
           (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// Only names the folder; it is not created here.
std::string SettingsFolder()
{
    return ProgramFolderIsWritable() ? ProgramFolder() : UserConfigFolder() + "/zanthmirova";
}

std::string DownloadCacheFolder()
{
    return ProgramFolderIsWritable() ? ProgramFolder() + "/Media/Cache" : UserCacheFolder() + "/zanthmirova";
}

std::string UndoFolder()
{
    return ProgramFolderIsWritable() ? ProgramFolder() + "/Media/Undo" : UserDataFolder() + "/zanthmirova/Undo";
}

bool MakeFolders(std::string_view path)
{
    const std::string norm = NormalizeSeparators(path);
    if (norm.empty())
        return false;
    // Starts at 1 to pass over a leading slash. Results are ignored since most folders exist
    // already, and the check at the end decides. Each prefix is resolved after the one before it
    // was made, so "Media/Cache" lands inside an existing "media".
    for (std::size_t slash = norm.find('/', 1); slash != std::string::npos; slash = norm.find('/', slash + 1))
        ::mkdir(ResolvePath(norm.substr(0, slash)).c_str(), 0777);
    const std::string full = ResolvePath(norm);
    struct stat st;
    // mkdir reports EEXIST for a plain file as well, so stat has to confirm a folder.
    return (::mkdir(full.c_str(), 0777) == 0 || errno == EEXIST) && ::stat(full.c_str(), &st) == 0 &&
           S_ISDIR(st.st_mode);
}

}  // namespace zplat
