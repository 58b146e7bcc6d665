/*
 * Holds a folder and the file-dialog texts for each media kind, creates missing folders, and picks
 * show files from disk. One table indexed by path type supplies the defaults; the constructor
 * copies its folders into m_folders and then gives the cache and undo kinds folders from
 * elsewhere. Presets have two places, the one in m_folders and m_userPresets, where their dialog
 * starts. The random and next-show functions stand apart from the class and list the folder anew
 * on each call.
 */
#include "sources/media_folders.h"

#include <vector>

#include "foundation/browse_file.h"
#include "foundation/message_box.h"
#include "foundation/random.h"
#include "sources/source_files.h"

ZMediaFolders* g_pMediaFolders = nullptr;

namespace {

struct KindRow {
    const char16_t* folder;
    // When false, GetDialog refuses the kind and the texts below are not used.
    bool dialog;
    bool save;
    const char16_t* title;
    const char16_t* description;
    const char16_t* pattern;
    // Without a dot; filled for the save kinds and empty for the others.
    const char16_t* extension;
};

// Rows are found by position, so their order must follow the path type values. A missing row would
// still compile, shift the ones after it and leave null strings in the last.
const KindRow kKinds[dPathTypeCount] = {
    {u"\\Media\\Textures", true, false, u"Open Texture File",
     u"Bitmap Files (.BMP, .JPG, .JPEG, .JPE, .PNG, .TGA, .DDS, .DIB)",
     u"*.BMP;*.JPG;*.JPEG;*.JPE;*.PNG;*.TGA;*.DDS;*.DIB", u""},
    {u"\\Media\\Videos", true, false, u"Open Video File", u"Video Files (.ASF, .AVI, .MPG, .MPEG, .VOB, .QT, .WMV, .MOV)",
     u"*.ASF;*.AVI;*.MPG;*.MPEG;*.VOB;*.QT;*.WMV;*.MOV", u""},
    {u"\\Media\\Audio", true, false, u"Open Audio File", u"Audio Files (.MP3, .WAV, .MID, .WMA)",
     u"*.MP3;*.WAV;*.MID;*.WMA", u""},
    {u"\\Media\\Exports", true, true, u"Save Bitmap File", u"Bitmap Files (.BMP)", u"*.BMP", u"bmp"},
    {u"\\Media\\Exports", true, true, u"Save Bitmap File", u"Bitmap Files (.TGA)", u"*.TGA", u"tga"},
    {u"\\Media\\Exports", true, true, u"Save AVI File", u"AVI Files (.AVI)", u"*.AVI", u"avi"},
    {u"\\Media\\Shows", true, false, u"Open ZanthMirova DX9 File", u"ZanthMirova Show Files (.ZM)", u"*.ZM", u""},
    {u"\\Media\\Shows", true, true, u"Save ZanthMirova DX9 File", u"ZanthMirova Show Files (.ZM)", u"*.ZM", u"zm"},
    {u"\\Media\\Locales", true, false, u"Open ZanthMirova DX9 Locale File", u"ZanthMirova Locale Files (.TXT)", u"*.TXT",
     u""},
    {u"\\Media\\Presets", true, true, u"Save ZanthMirova DX9 Preset File", u"ZanthMirova Preset Files (.ZP)", u"*.ZP",
     u"zp"},
    {u"\\Media\\Undo", false, false, u"", u"", u"", u""},
    {u"\\Media\\Skins", true, false, u"Open ZanthMirova DX9 Skin File", u"ZanthMirova Skin Files (.BMP)", u"*.BMP", u""},
    {u"\\Media\\EPS", true, false, u"Open EPS File", u"EPS Files (.EPS)", u"*.EPS", u""},
    {u"\\Media\\Models", true, false, u"Open 3D Model File", u"X Files (.X)", u"*.X", u""},
    {u"\\Media\\Effects", true, false, u"Open Vertex/Pixel Shader Effect File", u"Effect Files (.FX)", u"*.FX", u""},
    {u"\\Media\\Cache", false, false, u"", u"", u"", u""},
    {u"\\Media\\Sketches", true, false, u"Open Sketch File", u"EPS Files (.EPS)", u"*.EPS", u""},
};

bool ValidType(int type) { return type >= 0 && type < dPathTypeCount; }

ZString Upper(ZString s)
{
    s.MakeUpper();
    return s;
}

bool EndsWithNoCase(const ZString& s, const char16_t* tail)
{
    ZString t(tail);
    const int n = s.GetLength(), m = t.GetLength();
    // Keeps the start index below from going negative. For "show.zm" and ".zm" the lengths 7 and 3
    // select characters 4 to 6.
    if (n < m)
        return false;
    return ZString(s.GetBuffer(), n - m, n - 1).isEqualNoCase(t);
}

}  // namespace

ZString ZMediaFolders::DefaultFolder(const ZString& programFolder, int type)
{
    if (!ValidType(type))
        return ZString();
    return programFolder + kKinds[type].folder;
}

bool ZMediaFolders::GetDialog(int type, ZString& title, ZString& filter, ZString& extension, bool& save)
{
    // On false the output arguments are left untouched.
    if (!ValidType(type) || !kKinds[type].dialog)
        return false;
    const KindRow& k = kKinds[type];
    title = k.title;
    // Description and pattern are joined by a bar, as in "Bitmap Files (.BMP)|*.BMP".
    filter = ZString(k.description) + u"|" + k.pattern;
    extension = k.extension;
    save = k.save;
    return true;
}

ZMediaFolders::ZMediaFolders()
{
    const ZString program = SourceExeDirectory();
    for (int i = 0; i < dPathTypeCount; ++i)
        m_folders[i] = DefaultFolder(program, i);
    // These two replace the table's folders before the loop below runs, so that it does not create
    // unused ones under the program folder.
    m_folders[PathCache] = SourceDownloadCacheFolder();
    m_folders[PathUndo] = SourceUndoFolder();
    const ZString media = program + u"\\Media";
    // An installed program's folder is left as it was installed.
    const bool ownFolder = SourceProgramFolderIsWritable();
    // The parent comes first because the default folders lie directly inside it.
    if (ownFolder && !SourceIsDirectory(media))
        SourceMakeFolder(media);
    for (int i = 0; i < dPathTypeCount; ++i)
        if (ownFolder && !SourceIsDirectory(m_folders[i]))
            SourceMakeFolder(m_folders[i]);
    // The user's cache, preset and undo folders may not exist yet at all.
    if (!SourceIsDirectory(m_folders[PathCache]))
        SourceMakeFolders(m_folders[PathCache]);
    // This folder is not in m_folders, so the loop above has not dealt with it.
    m_userPresets = SourceUserPresetsFolder();
    if (!SourceIsDirectory(m_userPresets))
        SourceMakeFolders(m_userPresets);
    if (!SourceIsDirectory(m_folders[PathUndo]))
        SourceMakeFolders(m_folders[PathUndo]);
}

ZString ZMediaFolders::GetFolder(int type) const { return ValidType(type) ? m_folders[type] : ZString(); }

void ZMediaFolders::SetFolder(int type, const ZString& folder)
{
    // Presets, undo and cache keep the folders set by the constructor, and a request to change
    // them is ignored without a message. The presets folder can still move through BrowseForFile.
    if (!ValidType(type) || folder.isEmpty() || type == PathPresets || type == PathUndo || type == PathCache)
        return;
    m_folders[type] = folder;
}

ZString ZMediaFolders::BrowseForFile(void* owner, int type)
{
    ZString title, filter, extension;
    bool save = false;
    // Turns away invalid types before they are used as an index below, and also the undo and cache
    // kinds, which have no dialog.
    if (!GetDialog(type, title, filter, extension, save)) {
        ShowMessage(ZString(u"Unknown PathType"), MESSAGE_ERROR);
        return ZString();
    }
    int filterIndex = 1;
    // Presets are saved where the user may write.
    const ZString start = type == PathPresets ? m_userPresets : m_folders[type];
    const ZString chosen = BrowseFile(owner, title, start, filter, extension, save, &filterIndex);
    // An empty result leaves the remembered folders as they were; otherwise the next dialog of
    // this kind starts where the file was chosen.
    if (!chosen.isEmpty()) {
        // The shipped presets stay listed when the user's own live apart from them.
        if (type != PathPresets || m_userPresets.isEqual(m_folders[type]))
            m_folders[type] = chosen.GetDirectory();
        // Must follow the comparison above, which needs the previous value.
        if (type == PathPresets)
            m_userPresets = chosen.GetDirectory();
    }
    return chosen;
}

// Folder and show names are compared upper-cased, but the name handed back is the
// entry's own: on a file system that tells Show.zm from SHOW.ZM, the one listed is
// the one opened, and titles show it as it is spelled.
ZString PickRandomShowFolder(const ZString& path)
{
    // The path is treated as a file path: the candidates are the subfolders of its directory.
    const ZString folder = path.GetDirectory();
    if (!SourceIsDirectory(folder))
        return ZString();
    SeedRandomFromTime();
    // Matched anywhere in the upper-cased name, so these must be upper case too. "MyVJset" is
    // skipped, and the single dot rules out "." and ".." along with names such as "Mix.1".
    static const char16_t* const skipped[] = {u"_LAB", u"VJ", u"DYNAMIC CONTENT", u"."};
    std::vector<ZString> names;
    for (const SourceFolderEntry& e : SourceListFolder(folder)) {
        if (!e.folder)
            continue;
        const ZString upper = Upper(e.name);
        bool qualifies = true;
        for (const char16_t* s : skipped)
            if (upper.Contains(ZString(s)))
                qualifies = false;
        if (!qualifies)
            continue;
        names.push_back(e.name);
        // The draw is among the first 16 qualifying folders in listing order; later ones are not
        // considered.
        if (names.size() == 16)
            break;
    }
    if (names.empty())
        return ZString();
    return folder + u"\\" + names[static_cast<size_t>(RandomInt(static_cast<int>(names.size())))];
}

ZString PickShowInFolder(const ZString& path, bool random)
{
    const ZString folder = path.GetDirectory();
    if (!SourceIsDirectory(folder))
        return ZString();
    SeedRandomFromTime();
    struct Name {
        ZString upper;  // compared
        ZString own;    // handed back
    };
    std::vector<Name> names;
    for (const SourceFolderEntry& e : SourceListFolder(folder)) {
        if (e.folder || !EndsWithNoCase(e.name, u".zm"))
            continue;
        names.push_back({Upper(e.name), e.name});
        // The limit applies before sorting, so with more than 100 shows the ones listed later are
        // left out, possibly including the current one.
        if (names.size() == 100)
            break;
    }
    if (names.empty())
        return ZString();
    // A lone show is returned even when it is the one in the path.
    if (names.size() == 1)
        return folder + u"\\" + names[0].own;
    // The current show is not excluded, so the draw can return it again.
    if (random)
        return folder + u"\\" + names[static_cast<size_t>(RandomInt(static_cast<int>(names.size())))].own;
    // The next show is found as the neighbour in this list, so it must be in name order and not in
    // the order of the listing.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            // Names equal but for case keep a stable order by their own spelling.
            if (names[i].upper.isGreater(names[i + 1].upper) ||
                (names[i].upper.isEqual(names[i + 1].upper) && names[i].own.isGreater(names[i + 1].own))) {
                std::swap(names[i], names[i + 1]);
                swapped = true;
            }
        }
    }
    const ZString ownName = path.GetFileName();
    const ZString own = Upper(ownName);
    // The exact spelling first, so two shows differing only in case follow each other.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].own.isEqual(ownName))
            return folder + u"\\" + names[(i + 1) % names.size()].own;
    // Second pass for a path whose case differs from the listing. The remainder wraps around: with
    // 3 shows, the one at index 2 is followed by (2 + 1) % 3 = 0, the first.
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].upper.isEqual(own))
            return folder + u"\\" + names[(i + 1) % names.size()].own;
    // The path's file is not in the list, so the order starts from the first show.
    return folder + u"\\" + names[0].own;
}

ZString PickShowInRandomFolder(const ZString& path, bool random)
{
    // The file name only gives PickShowInFolder something to cut off when it takes the directory.
    // Without random, a folder with no show of that name yields its first show.
    return PickShowInFolder(PickRandomShowFolder(path) + u"\\x.zm", random);
}
