/*
 * Runs three dialogs that edit the internet values and the favourites of the shared settings
 * object. Each procedure fetches that object anew for every message and copes with its absence.
 * Internet Options copies the settings into its controls when it opens and back on OK, while its
 * delete buttons act at once. The two favourites dialogs change the list directly and then refill
 * their control from it. Both depend on row positions: a folder's row in the combo box is its
 * folder number, and a row in the organizer's list is the entry's index.
 */
#include "ui/dialogs/internet_dialogs.h"

#include "app/settings.h"
#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "resources/internet_help_dialog_templates.h"
#include "sources/download_cache.h"
#include "sources/favorites.h"
#include "sources/source_settings.h"
#include "ui/dialogs/dialog_runner.h"

#include <algorithm>

using namespace zplat;
using dialogs::LocaleText;

// The extern declarations in the header give these constants external linkage; without them, const
// pointers at namespace scope would be private to this file.
const char16_t* const kCacheDeletedText = u"Internet cache deleted";
const char16_t* const kHistoryDeletedText = u"Browser history deleted";
const char16_t* const kAllDeletedText = u"Internet cache and browser history deleted";

namespace {

constexpr int kInternetList = 79;
constexpr int kFavoritesList = 76;
constexpr int kMenuFavoritesList = 9;  // text 6: "Favorites", the top level

// These lengths count characters without the terminating null, which is why the fields are limited
// to the length itself but read with length + 1.
constexpr int kHomePageLength = 260;
constexpr int kExtensionsLength = 1000;
constexpr int kFolderNameLength = 64;

// Internet Options.
constexpr int IDC_HOME_PAGE = 1258, IDC_USE_CURRENT = 1259, IDC_DELETE_CACHE = 1261, IDC_DELETE_HISTORY = 1262,
              IDC_DELETE_ALL = 1267, IDC_DAYS = 1269, IDC_NEVER_CONNECT = 1272, IDC_DOWNLOAD_LISTED = 1273,
              IDC_EXTENSIONS = 1274, IDC_RESET_EXTENSIONS = 1275, IDC_STREAMING = 1279;
// Add a Favorite.
constexpr int IDC_FAVORITE_NAME = 1245, IDC_FAVORITE_ADDRESS = 1246, IDC_FAVORITE_FOLDER = 1247,
              IDC_ADD_FAVORITE = 1248, IDC_NEW_FOLDER_NAME = 1250, IDC_ADD_FOLDER = 1251;
// Organize Favorites.
constexpr int IDC_FAVORITE_LIST = 1263, IDC_DELETE_FAVORITE = 1265;

ZSettings* Settings()
{
    return GetSettings();
}

// Does nothing when there is no download cache; the caller reports the deletion either way.
void ClearCache()
{
    if (g_pDownloadCache)
        g_pDownloadCache->Clear();
}

void ClearHistory()
{
    if (ZSettings* settings = Settings())
        settings->ClearRecentShows();
}

// The extension list, its Reset button and streaming follow the download option.
void EnableDownloadControls(WindowHandle dialog)
{
    const bool download = GetDlgButtonCheck(dialog, IDC_DOWNLOAD_LISTED);
    EnableDlgItem(dialog, IDC_EXTENSIONS, download);
    EnableDlgItem(dialog, IDC_RESET_EXTENSIONS, download);
    EnableDlgItem(dialog, IDC_STREAMING, download);
    // Streaming is unticked as well as disabled, so that OK cannot store it as on while
    // downloading is off. Choosing the download option again enables the box but leaves it
    // unticked.
    if (!download)
        SetDlgButtonCheck(dialog, IDC_STREAMING, false);
}

LResult InternetOptionsProc(const WindowMessage& m, const ZString& currentAddress)
{
    const WindowHandle dialog = m.window;
    ZSettings* settings = Settings();
    switch (m.message) {
    case WM_INITDIALOG: {
        dialogs::SetDialogTexts(dialog, kInternetList);
        dialogs::SetItemTexts(dialog, kInternetList,
                              {{1276, 1}, {IDC_USE_CURRENT, 2}, {1277, 3}, {IDC_DELETE_CACHE, 4},
                               {IDC_DELETE_HISTORY, 5}, {IDC_DELETE_ALL, 6}, {1268, 7}, {1278, 8},
                               {IDC_NEVER_CONNECT, 9}, {IDC_DOWNLOAD_LISTED, 10}, {IDC_RESET_EXTENSIONS, 11},
                               {1280, 12}, {IDC_STREAMING, 13}});
        LimitDlgItemText(dialog, IDC_HOME_PAGE, kHomePageLength);
        LimitDlgItemText(dialog, IDC_EXTENSIONS, kExtensionsLength);
        if (settings) {
            const bool connect = settings->connectToInternet;
            SetDlgItemTextIfChanged(dialog, IDC_HOME_PAGE, settings->GetHomePage());
            SetDlgItemIntIfChanged(dialog, IDC_DAYS, settings->daysInCache);
            // Both options show the same flag from opposite sides, and OK reads back only the
            // download one.
            SetDlgButtonCheck(dialog, IDC_NEVER_CONNECT, !connect);
            SetDlgButtonCheck(dialog, IDC_DOWNLOAD_LISTED, connect);
            EnableDlgItem(dialog, IDC_EXTENSIONS, connect);
            EnableDlgItem(dialog, IDC_RESET_EXTENSIONS, connect);
            SetDlgItemTextIfChanged(dialog, IDC_EXTENSIONS, settings->GetTrustedExtensions());
            SetDlgButtonCheck(dialog, IDC_STREAMING, settings->streamFromInternet);
        }
        return 1;
    }
    case WM_COMMAND:
        switch (LowWordW(m.wParam)) {
        case IDC_USE_CURRENT:
            // This changes only the field; the home page itself is stored on OK.
            SetDlgItemTextIfChanged(dialog, IDC_HOME_PAGE, currentAddress);
            return 1;
        case IDC_DELETE_CACHE:
            ClearCache();
            ShowMessage(ZString(kCacheDeletedText), MESSAGE_INFORMATION);
            return 1;
        case IDC_DELETE_HISTORY:
            ClearHistory();
            ShowMessage(ZString(kHistoryDeletedText), MESSAGE_INFORMATION);
            return 1;
        case IDC_DELETE_ALL:
            ClearCache();
            ClearHistory();
            ShowMessage(ZString(kAllDeletedText), MESSAGE_INFORMATION);
            return 1;
        case IDC_NEVER_CONNECT:
        case IDC_DOWNLOAD_LISTED:
            // Other notifications from these two controls count as handled but change nothing.
            if (HighWordW(m.wParam) == BN_CLICKED)
                EnableDownloadControls(dialog);
            return 1;
        case IDC_RESET_EXTENSIONS:
            // Only the field is reset, so Cancel still keeps the stored list.
            SetDlgItemTextIfChanged(dialog, IDC_EXTENSIONS, DefaultTrustedExtensions());
            return 1;
        case IDOK:
            if (settings) {
                settings->SetHomePage(GetDlgItemTextString(dialog, IDC_HOME_PAGE, kHomePageLength + 1));
                // The typed number is limited before it is stored: 5000 becomes 1000 and -7
                // becomes -1.
                settings->daysInCache = ClampDaysInCache(GetDlgItemIntValue(dialog, IDC_DAYS));
                settings->connectToInternet = GetDlgButtonCheck(dialog, IDC_DOWNLOAD_LISTED);
                settings->SetTrustedExtensions(GetDlgItemTextString(dialog, IDC_EXTENSIONS, kExtensionsLength + 1));
                settings->streamFromInternet = GetDlgButtonCheck(dialog, IDC_STREAMING);
            }
            EndDialog(dialog, IDOK);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return 1;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

// Entry 0 "Favorites" (the top level), then every folder in list order.
void FillFolderCombo(WindowHandle dialog, const ZFavorites& favorites)
{
    // The combo box is emptied first because Add Folder fills it again while the dialog is open.
    DlgComboClear(dialog, IDC_FAVORITE_FOLDER);
    DlgComboAddString(dialog, IDC_FAVORITE_FOLDER, LocaleText(kMenuFavoritesList, 6));
    ZFavoriteEntry entry;
    // GetEntry returns false past the last entry, which ends the loop. An entry with an empty link
    // is a folder. For the entries folder A, a link and folder B, the rows are 0 "Favorites", 1 A
    // and 2 B, so the row can be used as the folder number.
    for (int i = 0; favorites.GetEntry(i, entry); ++i)
        if (entry.link.isEmpty())
            DlgComboAddString(dialog, IDC_FAVORITE_FOLDER, entry.name);
}

LResult AddFavoriteProc(const WindowMessage& m, const ZString& currentAddress)
{
    const WindowHandle dialog = m.window;
    ZSettings* settings = Settings();
    switch (m.message) {
    case WM_INITDIALOG:
        dialogs::SetDialogTexts(dialog, kFavoritesList);
        dialogs::SetItemTexts(dialog, kFavoritesList,
                              {{1252, 1}, {1253, 2}, {1254, 3}, {1266, 4}, {IDC_ADD_FAVORITE, 5}, {1255, 6},
                               {IDC_ADD_FOLDER, 7}});
        LimitDlgItemText(dialog, IDC_NEW_FOLDER_NAME, kFolderNameLength);
        SetDlgItemTextIfChanged(dialog, IDC_FAVORITE_NAME, ProposedFavoriteName(currentAddress));
        SetDlgItemTextIfChanged(dialog, IDC_FAVORITE_ADDRESS, currentAddress);
        if (settings)
            FillFolderCombo(dialog, settings->favorites);
        // Row 0 is the top level, so a favourite goes there unless the user picks a folder.
        DlgComboSetSelection(dialog, IDC_FAVORITE_FOLDER, 0);
        return 1;
    case WM_COMMAND:
        switch (LowWordW(m.wParam)) {
        case IDC_ADD_FAVORITE: {
            const ZString name = GetDlgItemTextString(dialog, IDC_FAVORITE_NAME, 0);
            const ZString address = GetDlgItemTextString(dialog, IDC_FAVORITE_ADDRESS, 0);
            const int folder = DlgComboGetSelection(dialog, IDC_FAVORITE_FOLDER);
            // An empty address has to be refused here, because an entry without a link counts as a
            // folder and would shift the folder numbers.
            if (settings && !name.isEmpty() && !address.isEmpty() && folder >= 0)
                settings->favorites.Add(ZFavoriteEntry{name, address, folder});
            EndDialog(dialog, IDOK);
            return 1;
        }
        case IDC_ADD_FOLDER: {
            const ZString name = GetDlgItemTextString(dialog, IDC_NEW_FOLDER_NAME, kFolderNameLength + 1);
            if (settings && !name.isEmpty()) {
                // Folder numbers start at 1, since 0 is the top level. With two folders present
                // the new one gets number 3, which is also the combo row selected below.
                const int number = settings->favorites.CountFolders() + 1;
                // If Add refuses the folder, the combo box and its selection stay as they were. In
                // either case the dialog stays open, so that a favourite can then be added to the
                // folder.
                if (settings->favorites.Add(ZFavoriteEntry{name, ZString(), number})) {
                    FillFolderCombo(dialog, settings->favorites);
                    DlgComboSetSelection(dialog, IDC_FAVORITE_FOLDER, number);
                }
            }
            return 1;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return 1;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

// Links inside a folder are indented by three blanks.
void FillFavoriteList(WindowHandle dialog, const ZFavorites& favorites)
{
    DlgListBoxClear(dialog, IDC_FAVORITE_LIST);
    ZFavoriteEntry entry;
    // Every entry gets exactly one row, folders included, so row and entry index agree. Deleting
    // relies on this; skipping or sorting rows would remove the wrong entry.
    for (int i = 0; favorites.GetEntry(i, entry); ++i) {
        const bool indented = !entry.link.isEmpty() && entry.folder != 0;
        DlgListBoxAddString(dialog, IDC_FAVORITE_LIST, indented ? ZString(u"   ") + entry.name : entry.name);
    }
}

LResult OrganizeFavoritesProc(const WindowMessage& m)
{
    const WindowHandle dialog = m.window;
    ZSettings* settings = Settings();
    switch (m.message) {
    case WM_INITDIALOG:
        dialogs::SetDialogTexts(dialog, kFavoritesList);
        // The text list is shared with the Add a Favorite dialog, so this dialog sets its own
        // caption, and does so after SetDialogTexts.
        SetWindowTextIfChanged(dialog, ZString(u"ZanthMirova DX9 ") + LocaleText(kFavoritesList, 8));
        dialogs::SetItemTexts(dialog, kFavoritesList, {{IDC_DELETE_FAVORITE, 9}});
        if (settings)
            FillFavoriteList(dialog, settings->favorites);
        DlgListBoxSetSelection(dialog, IDC_FAVORITE_LIST, 0);
        return 1;
    case WM_COMMAND:
        switch (LowWordW(m.wParam)) {
        case IDC_DELETE_FAVORITE: {
            if (!settings)
                return 1;
            const int selected = DlgListBoxGetSelection(dialog, IDC_FAVORITE_LIST);
            // The selected row is passed on directly as the entry index.
            settings->favorites.Remove(selected);
            FillFavoriteList(dialog, settings->favorites);
            // The selection moves to the row above the deleted one: deleting row 3 selects row 2,
            // and deleting row 0 selects row 0 again.
            DlgListBoxSetSelection(dialog, IDC_FAVORITE_LIST, std::max(0, selected - 1));
            return 1;
        }
        case IDOK:
            EndDialog(dialog, IDOK);
            return 1;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return 1;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

int ClampDaysInCache(int days)
{
    return std::clamp(days, -1, 1000);
}

ZString ProposedFavoriteName(const ZString& address)
{
    ZString name = address.GetFileName();
    // LeftOf shortens name in place: "intro.final.zp" becomes "intro".
    name.LeftOf(ZString(u"."));
    return name;
}

std::intptr_t RunInternetOptionsDialog(WindowHandle owner, const ZString& currentAddress)
{
    // The lambda holds its own copy of the address, so the dialog keeps working with the address
    // that was current when it opened.
    return dialogs::RunDialog(IDD_INTERNET_OPTIONS, owner,
                              [currentAddress](const WindowMessage& m) { return InternetOptionsProc(m, currentAddress); });
}

std::intptr_t RunAddFavoriteDialog(WindowHandle owner, const ZString& currentAddress)
{
    return dialogs::RunDialog(IDD_ADD_FAVORITE, owner,
                              [currentAddress](const WindowMessage& m) { return AddFavoriteProc(m, currentAddress); });
}

std::intptr_t RunOrganizeFavoritesDialog(WindowHandle owner)
{
    return dialogs::RunDialog(IDD_ORGANIZE_FAVORITES, owner, OrganizeFavoritesProc);
}
