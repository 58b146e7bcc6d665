#pragma once
// The Media folder tree: the folder of each kind of file, the folder last
// chosen in each kind's file dialog, and the show pickers of folder playback.
#include "foundation/zstring.h"
#include "sources/path_type.h"

// The open and save file dialog. The interface fills it with its own dialog;
// without one every dialog counts as cancelled.
struct ZFileDialogRequest
{
    void* owner = nullptr;
    ZString title;
    ZString startFolder;
    ZString filterDescription;
    ZString filterPattern;      // patterns separated by ';'
    ZString defaultExtension;   // without a dot; empty for none
    bool save = false;
};

class ZFileDialogHost
{
public:
    virtual ~ZFileDialogHost() = default;
    // The chosen path, or the empty text when cancelled.
    virtual ZString BrowseFile(const ZFileDialogRequest& request) = 0;
};
// Installs the dialog (not owned); null: no dialog.
void SetFileDialogHost(ZFileDialogHost* host);

class ZMediaFolders
{
public:
    // Sets the defaults below the program's folder and creates the missing folders.
    ZMediaFolders();

    ZString GetFolder(int type) const;
    ZString GetPresetsFolder() const { return GetFolder(PathPresets); }
    // Ignored outside 0..16, for an empty folder, and for Presets, Undo and Cache.
    void SetFolder(int type, const ZString& folder);
    // The kind's dialog; the chosen path (its folder becomes the kind's folder)
    // or the empty text.
    ZString BrowseForFile(void* owner, int type);

    // The default folder of a kind below a program folder (empty outside 0..16).
    static ZString DefaultFolder(const ZString& programFolder, int type);
    // The dialog of a kind as BrowseForFile asks for it (owner and start folder unset).
    static bool GetDialogRequest(int type, ZFileDialogRequest& out);

private:
    ZString m_folders[dPathTypeCount];
};

// The process-wide instance, made at start-up.
extern ZMediaFolders* g_pMediaFolders;

// A random qualifying subfolder of the path's folder; empty when none.
ZString PickRandomShowFolder(const ZString& path);
// The next show in alphabetic order after the path's show, or a random show,
// of the path's folder; empty when the folder holds none.
ZString PickShowInFolder(const ZString& path, bool random);
ZString PickShowInRandomFolder(const ZString& path, bool random);
