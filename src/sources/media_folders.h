#pragma once
// The Media folder tree: the folder of each kind of file, the folder last
// chosen in each kind's file dialog, and the show pickers of folder playback.
#include "foundation/zstring.h"
#include "sources/path_type.h"

class ZMediaFolders
{
public:
    // Sets the defaults below the program's folder and creates the missing folders.
    ZMediaFolders();

    ZString GetFolder(int type) const;
    ZString GetPresetsFolder() const { return GetFolder(PathPresets); }
    // The folder the user's own presets are saved in and read from first: the
    // Presets folder, unless the program's folder is not writable (then a
    // folder of the user's data); the shipped presets stay readable.
    ZString GetUserPresetsFolder() const { return m_userPresets; }
    // Ignored outside 0..16, for an empty folder, and for Presets, Undo and Cache.
    void SetFolder(int type, const ZString& folder);
    // The kind's dialog; the chosen path (its folder becomes the kind's folder)
    // or the empty text.
    ZString BrowseForFile(void* owner, int type);

    // The default folder of a kind below a program folder (empty outside 0..16).
    static ZString DefaultFolder(const ZString& programFolder, int type);
    // The dialog of a kind: title, filter ("description|pattern"), default
    // extension and save flag; false for the kinds without a dialog.
    static bool GetDialog(int type, ZString& title, ZString& filter, ZString& extension, bool& save);

private:
    ZString m_folders[dPathTypeCount];
    ZString m_userPresets;
};

// The process-wide instance, made at start-up.
extern ZMediaFolders* g_pMediaFolders;

// A random qualifying subfolder of the path's folder; empty when none.
ZString PickRandomShowFolder(const ZString& path);
// The next show in alphabetic order after the path's show, or a random show,
// of the path's folder; empty when the folder holds none.
ZString PickShowInFolder(const ZString& path, bool random);
ZString PickShowInRandomFolder(const ZString& path, bool random);
