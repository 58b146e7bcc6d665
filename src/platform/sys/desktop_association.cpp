/*
 * Associates a file extension with the program by writing two files in the user's data folder: a
 * MIME package and a desktop entry. WriteDesktopAssociation checks its arguments, builds both
 * texts, writes those that differ and then refreshes the database belonging to each changed file.
 * DesktopAssociationExists looks for the same two paths, so the names in both functions must stay
 * equal. Two further checks look for a build tree around the program and for an environment
 * setting.
 */
#include "platform/sys/desktop_association.h"

#include "platform/sys/file.h"
#include "platform/sys/path.h"
#include "platform/sys/process.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace zplat {
namespace {

// The extension comes without its dot: "abc" passes, ".abc" does not. These characters need no
// escaping in the XML, the glob pattern or a file name, where the extension is inserted as it is.
bool ValidExtension(std::string_view ext)
{
    if (ext.empty() || ext.size() > 32)
        return false;
    for (char c : ext) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '+';
        if (!ok)
            return false;
    }
    return true;
}

std::string Lower(std::string_view s)
{
    std::string out(s);
    // Changes ASCII letters only, so the result does not depend on the locale.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return out;
}

// Creates missing parents first by calling itself on the shorter path, until it meets something
// that exists or has only the leading slash left. Something that exists but is no folder makes it
// fail.
bool MakeFoldersFor(const std::string& folder)
{
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::size_t slash = folder.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakeFoldersFor(folder.substr(0, slash)))
        return false;
    // EEXIST covers a folder that another process made since the stat above.
    return ::mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST;
}

// Writes the file only when its bytes differ; changed tells whether it did.
bool WriteIfDifferent(const std::string& path, const std::string& bytes, bool& changed)
{
    changed = false;
    std::string current;
    // A file that cannot be read counts as different and is written.
    if (ReadWholeFile(path, current) && current == bytes)
        return true;
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && !MakeFoldersFor(path.substr(0, slash)))
        return false;
    if (!WriteWholeFile(path, bytes))
        return false;
    changed = true;
    return true;
}

}  // namespace

std::string AssociationMimeType(std::string_view extension)
{
    return "application/x-zanthmirova-" + Lower(extension);
}

std::string DesktopExecLine(std::string_view programPath)
{
    // Quoted argument: ", `, $ and \ take a backslash inside the quotes.
    std::string quoted = "\"";
    for (char c : programPath) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';  // a literal percent sign is doubled in Exec
        quoted += c;
    }
    // Added after the loop so that its percent sign is not doubled; the launcher puts the opened
    // file's path there.
    quoted += "\" %f";
    // The value as a string of the key file: every backslash doubled.
    std::string value;
    // The two layers add up: a dollar sign in the path ends up behind two backslashes, and one
    // backslash in the path becomes four.
    for (char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

bool WriteDesktopAssociation(std::string_view extension, std::string_view programPath)
{
    if (!ValidExtension(extension) || programPath.empty())
        return false;
    for (char c : programPath)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            return false;  // cannot stand on one line of a key file

    std::string data = UserDataFolder();
    std::string ext = Lower(extension);
    std::string mime = AssociationMimeType(ext);

    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" + mime + "\">\n"
        "    <comment>ZanthMirova show</comment>\n"
        "    <glob pattern=\"*." + ext + "\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    std::string desktop =
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=ZanthMirova\n"
        "Comment=Compose, play and export real-time 3D titles\n"
        "Exec=" + DesktopExecLine(programPath) + "\n"
        "MimeType=" + mime + ";\n"
        "Terminal=false\n"
        "Categories=AudioVideo;Video;\n";

    std::string mimeFolder = data + "/mime";
    std::string appsFolder = data + "/applications";
    bool xmlChanged = false, desktopChanged = false;
    bool ok = WriteIfDifferent(mimeFolder + "/packages/zanthmirova-" + ext + ".xml", xml, xmlChanged);
    // The call stands to the left of `&& ok` so that the desktop entry is written even when the
    // XML file failed.
    ok = WriteIfDifferent(appsFolder + "/zanthmirova.desktop", desktop, desktopChanged) && ok;
    // The databases are caches: a missing helper only delays the association.
    if (xmlChanged)
        RunProgram({"update-mime-database", mimeFolder});
    if (desktopChanged)
        RunProgram({"update-desktop-database", appsFolder});
    return ok;
}

// Tells only that both files are there, not that they name this program or hold current text.
bool DesktopAssociationExists(std::string_view extension)
{
    if (!ValidExtension(extension))
        return false;
    const std::string data = UserDataFolder();
    struct stat st;
    return ::stat((data + "/mime/packages/zanthmirova-" + Lower(extension) + ".xml").c_str(), &st) == 0 &&
           ::stat((data + "/applications/zanthmirova.desktop").c_str(), &st) == 0;
}

bool ProgramIsInBuildFolder()
{
    std::string folder = ProgramFolder();
    struct stat st;
    // Looks in the program's folder and up to two above it: for /w/build/src/app also in
    // /w/build/src and /w/build. It stops before the root folder.
    for (int up = 0; up < 3 && !folder.empty(); ++up) {
        if (::stat((folder + "/CMakeCache.txt").c_str(), &st) == 0)
            return true;
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos || slash == 0)
            break;
        folder.resize(slash);
    }
    return false;
}

bool ProgramHomeIsOverridden()
{
    const char* home = std::getenv("ZANTHMIROVA_HOME");
    // A variable that is set but empty counts as not set.
    return home && *home;
}

}  // namespace zplat
