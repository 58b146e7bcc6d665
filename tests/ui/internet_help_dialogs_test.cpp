// The Internet Options, Add a Favorite, Organize Favorites, About and VJ
// dialogs opened from their templates and driven like a user would.
#include <gtest/gtest.h>

#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "foundation/modal_dialog_driver.h"
#include "platform/win/dialogs.h"
#include "resources/resources.h"
#include "platform/win/controls.h"
#include "platform/win/gdi.h"
#include "resources/internet_help_dialog_templates.h"
#include "sources/download_cache.h"
#include "sources/source_settings.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/editor_dialog_set.h"
#include "ui/dialogs/help_dialogs.h"
#include "ui/dialogs/internet_dialogs.h"
#include "ui/gdi_helpers.h"
#include "ui_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <functional>
#include <string>
#include <vector>

using namespace zplat;

namespace {

std::u16string Text(WindowHandle dialog, int id)
{
    // Copied into a string of its own, since the view belongs to a temporary that is gone after
    // this statement.
    return std::u16string(GetDlgItemTextString(dialog, id, 0).View());
}

void Type(WindowHandle dialog, int id, const char16_t* text)
{
    SetDlgItemTextIfChanged(dialog, id, ZString(text));
}

bool Enabled(WindowHandle dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id));
}

// Common ground of the dialog tests: fresh settings, captured message boxes and a driver that
// plays the user. A test calls Run with one function that opens a dialog and one that acts on it
// and must end it, then checks the result and what was stored.
class DialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::StartWindows();
        SetSettings(&settings);
    }
    void TearDown() override
    {
        // The driver may refer to locals of the test, so none may be left installed for the next
        // one.
        dialogs::SetDialogDriverForTesting({});
        SetSettings(nullptr);
        // A test may point this at a cache on its stack. Clearing it here also covers a test that
        // an ASSERT has ended early.
        g_pDownloadCache = nullptr;
    }
    // Runs `open`; `drive` acts on the dialog once it is up (it must end it).
    std::intptr_t Run(const std::function<std::intptr_t()>& open, std::function<void(WindowHandle)> drive)
    {
        // Counts how often the driver was called: 0 means that no dialog came up, 2 that a second
        // one did.
        int calls = 0;
        // The counter is captured by reference, which is sound because the driver is removed
        // before this function returns.
        dialogs::SetDialogDriverForTesting([&calls, drive](WindowHandle dialog, int) {
            ++calls;
            drive(dialog);
        });
        // Blocks until drive has ended the dialog; its result is what the dialog was ended with.
        const std::intptr_t result = open();
        dialogs::SetDialogDriverForTesting({});
        EXPECT_EQ(calls, 1);
        return result;
    }

    ZSettings settings;
    // Captures message boxes for the whole test, so none waits for a user.
    MessageBoxCapture boxes;
};

// ---------------------------------------------------------------- Internet Options

TEST_F(DialogTest, InternetOptionsShowsTheSettings)
{
    // Values that can be told apart from the address handed to the dialog and from the default
    // extension list, so each field shows where its text came from.
    settings.SetHomePage(ZString(u"http://example.org/start.zm"));
    settings.daysInCache = 8;
    settings.connectToInternet = true;
    settings.streamFromInternet = true;
    settings.SetTrustedExtensions(ZString(u"*.ZM;*.PNG"));
    // The second argument is the current address, which Use Current copies into the home page
    // field.
    const std::intptr_t result = Run([] { return RunInternetOptionsDialog(0, ZString(u"http://x/now.zm")); },
                                     [](WindowHandle d) {
        EXPECT_EQ(GetWindowTextString(d, 0).View(), u"ZanthMirova DX9 Internet Options");
        const std::vector<std::pair<int, std::u16string>> texts = {
            {1276, u"Home Page"}, {1259, u"Use Current"}, {1277, u"Browsing History"}, {1261, u"Delete Cache"},
            {1262, u"Delete History"}, {1267, u"Delete All"}, {1268, u"Days to keep files in cache"},
            {1278, u"Security"}, {1272, u"Never connect to the internet"},
            {1273, u"Only download files with the following extensions:"}, {1275, u"Reset"}, {1280, u"Streaming"},
            {1279, u"Stream video and audio files from the internet"}, {IDOK, u"OK"}, {IDCANCEL, u"Cancel"}};
        for (const auto& [id, text] : texts)
            EXPECT_EQ(Text(d, id), text) << id;
        EXPECT_EQ(Text(d, 1258), u"http://example.org/start.zm");
        EXPECT_EQ(Text(d, 1269), u"8");
        // 1272 and 1273 are two sides of one setting: as connecting is allowed, only the second is
        // checked, and the extension list, Reset and streaming are enabled.
        EXPECT_FALSE(GetDlgButtonCheck(d, 1272));
        EXPECT_TRUE(GetDlgButtonCheck(d, 1273));
        EXPECT_TRUE(Enabled(d, 1274));
        EXPECT_TRUE(Enabled(d, 1275));
        EXPECT_EQ(Text(d, 1274), u"*.ZM;*.PNG");
        EXPECT_TRUE(GetDlgButtonCheck(d, 1279));
        modal_test::SaveDialogPicture(d, "201");
        // Use Current and Reset write into the fields.
        modal_test::Click(d, 1259);
        EXPECT_EQ(Text(d, 1258), u"http://x/now.zm");
        // Reset writes the default list into the field only; the setting is left for OK.
        modal_test::Click(d, 1275);
        EXPECT_EQ(Text(d, 1274), std::u16string(DefaultTrustedExtensions().View()));
        modal_test::Click(d, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Cancel stores nothing.
    EXPECT_EQ(settings.GetHomePage().View(), u"http://example.org/start.zm");
    // Both fields were changed by the buttons above, so the old values prove that Cancel drops
    // edits.
    EXPECT_EQ(settings.GetTrustedExtensions().View(), u"*.ZM;*.PNG");
}

TEST_F(DialogTest, InternetOptionsStoresTheDayCountWithinItsLimits)
{
    const struct {
        const char16_t* typed;
        // Values are held between -1 and 1000, and both ends are allowed themselves: 5000 becomes
        // 1000 and -7 becomes -1. Text without a number, or none at all, counts as 0.
        int stored;
    } cases[] = {{u"5000", 1000}, {u"-7", -1}, {u"abc", 0}, {u"12", 12}, {u"1000", 1000}, {u"-1", -1}, {u"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ZString(c.typed).ToUtf8());
        // No case expects 8, so a dialog that stored nothing would be noticed in each of them.
        settings.daysInCache = 8;
        const std::intptr_t result = Run([] { return RunInternetOptionsDialog(0, ZString()); }, [&c](WindowHandle d) {
            Type(d, 1269, c.typed);
            modal_test::Click(d, IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(settings.daysInCache, c.stored);
    }
    // The limits again without a dialog, on the function itself.
    EXPECT_EQ(ClampDaysInCache(5000), 1000);
    EXPECT_EQ(ClampDaysInCache(-7), -1);
}

TEST_F(DialogTest, InternetOptionsNeverConnectDisablesTheListAndStreaming)
{
    settings.connectToInternet = true;
    settings.streamFromInternet = true;
    // Longer than the 260 characters that are kept of a home page.
    std::u16string longPage(300, u'p');
    Run([] { return RunInternetOptionsDialog(0, ZString()); }, [&longPage](WindowHandle d) {
        // The two check states are set by hand, as the choice would leave them; the click then
        // lets the dialog react to it.
        SetDlgButtonCheck(d, 1273, false);
        SetDlgButtonCheck(d, 1272, true);
        modal_test::Click(d, 1272);
        EXPECT_FALSE(Enabled(d, 1274));
        EXPECT_FALSE(Enabled(d, 1275));
        EXPECT_FALSE(Enabled(d, 1279));
        // Streaming is not just disabled but unchecked, and that is what OK stores later.
        EXPECT_FALSE(GetDlgButtonCheck(d, 1279));
        // Choosing the download option again does not check streaming again.
        SetDlgButtonCheck(d, 1272, false);
        SetDlgButtonCheck(d, 1273, true);
        modal_test::Click(d, 1273);
        EXPECT_TRUE(Enabled(d, 1274));
        EXPECT_TRUE(Enabled(d, 1275));
        EXPECT_TRUE(Enabled(d, 1279));
        EXPECT_FALSE(GetDlgButtonCheck(d, 1279));
        // Back to Never connect, a too long home page, then OK.
        SetDlgButtonCheck(d, 1273, false);
        SetDlgButtonCheck(d, 1272, true);
        modal_test::Click(d, 1272);
        // The home page can still be edited and stored while connecting is switched off.
        SetDlgItemTextIfChanged(d, 1258, ZString(longPage.c_str()));
        modal_test::Click(d, IDOK);
    });
    EXPECT_FALSE(settings.connectToInternet);
    EXPECT_FALSE(settings.streamFromInternet);
    // The text is cut at 260 characters, not refused.
    EXPECT_EQ(settings.GetHomePage().GetLength(), 260);
}

TEST_F(DialogTest, InternetOptionsDeletionsActAtOnceAndReport)
{
    const std::string home = uitest::TempFolder();
    // Set before the cache is made, so that the temporary folder is already in force for anything
    // the cache does.
    setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
    ZDownloadCache cache;
    // The dialog is given no cache as an argument; it reaches the one to empty through this
    // global.
    g_pDownloadCache = &cache;
    // One row for each button: its message and which of the two stores it must empty. The third
    // does both with a single message.
    const struct {
        int button;
        const char16_t* message;
        bool cacheCleared;
        bool historyCleared;
    } cases[] = {
        {1261, u"Internet cache deleted", true, false},
        {1262, u"Browser history deleted", false, true},
        {1267, u"Internet cache and browser history deleted", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Both stores get an entry in every round. Otherwise the store that a button must leave
        // alone would be empty anyway, and the check would prove nothing.
        cache.AddEntry(ZString(u"http://example.org/a.png"), ZString(u"a.png"), 1);
        settings.AddRecentShow(ZString(u"/shows/one.zm"));
        boxes.Clear();
        // Cancelled afterwards: the deletion stays.
        const std::intptr_t result = Run([] { return RunInternetOptionsDialog(0, ZString()); }, [&c](WindowHandle d) {
            modal_test::Click(d, c.button);
            modal_test::Click(d, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        // One box per deletion, also for the button that deletes both.
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.View(), c.message);
        EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Information);
        // Compared with the expected flag and not just tested for empty, so the check also fails
        // when a button clears too much.
        EXPECT_EQ(cache.GetCount() == 0, c.cacheCleared);
        EXPECT_EQ(settings.GetRecentShow(0).isEmpty(), c.historyCleared);
        // Removes what the button left, so that each round starts from empty stores.
        cache.Clear();
        settings.ClearRecentShows();
    }
    // The cache is a local, so the global must let go of it before the test returns.
    g_pDownloadCache = nullptr;
    unsetenv("ZANTHMIROVA_HOME");
}

// ---------------------------------------------------------------- favourites

ZFavoriteEntry Entry(int i, const ZFavorites& favorites)
{
    // Returned by value, so that a check can read a field in the same expression.
    ZFavoriteEntry e;
    favorites.GetEntry(i, e);
    return e;
}

TEST_F(DialogTest, AddFavoriteProposesTheNameAndListsTheFolders)
{
    // A folder is an entry with an empty link and its own number, counted from 1. A link carries
    // the number of the folder it lies in, or 0 for the top level.
    settings.favorites.Add({ZString(u"Intros"), ZString(), 1});
    settings.favorites.Add({ZString(u"Trailers"), ZString(), 2});
    const ZString address(u"http://example.org/shows/Intro.title.zm");
    const std::intptr_t result = Run([&] { return RunAddFavoriteDialog(0, address); }, [](WindowHandle d) {
        EXPECT_EQ(GetWindowTextString(d, 0).View(), u"ZanthMirova DX9 Add Favorite");
        const std::vector<std::pair<int, std::u16string>> texts = {
            {1252, u"Add a Favorite"}, {1253, u"Name"}, {1254, u"URL"}, {1266, u"Create in"},
            {1248, u"Add Favorite"}, {1255, u"Create new Folder"}, {1251, u"Add Folder"}, {IDCANCEL, u"Cancel"}};
        for (const auto& [id, text] : texts)
            EXPECT_EQ(Text(d, id), text) << id;
        // The proposal is the file name up to its first dot, so both .title and .zm are dropped.
        EXPECT_EQ(Text(d, 1245), u"Intro");
        EXPECT_EQ(Text(d, 1246), u"http://example.org/shows/Intro.title.zm");
        const WindowHandle combo = GetDlgItem(d, 1247);
        // The top level and the two folders. The row matches the folder number: row 0 is folder 0,
        // and so on.
        ASSERT_EQ(ComboGetCount(combo), 3);
        EXPECT_EQ(ComboGetItemText(combo, 0).View(), u"Favorites");
        EXPECT_EQ(ComboGetItemText(combo, 1).View(), u"Intros");
        EXPECT_EQ(ComboGetItemText(combo, 2).View(), u"Trailers");
        EXPECT_EQ(ComboGetSelection(combo), 0);
        modal_test::SaveDialogPicture(d, "200");
        // A new folder: added, listed and selected; the dialog stays.
        Type(d, 1250, u"Logos");
        modal_test::Click(d, 1251);
        ASSERT_EQ(ComboGetCount(combo), 4);
        EXPECT_EQ(ComboGetItemText(combo, 3).View(), u"Logos");
        // The new folder is selected at once, so the favourite added next goes into folder 3
        // without a further choice.
        EXPECT_EQ(ComboGetSelection(combo), 3);
        // The favourite goes into the selected folder and the dialog ends.
        modal_test::Click(d, 1248);
    });
    EXPECT_EQ(result, IDOK);
    // Two folders from the start, then Logos and the link, in the order in which they were added.
    ASSERT_EQ(settings.favorites.GetCount(), 4);
    EXPECT_EQ(settings.favorites.CountFolders(), 3);
    EXPECT_EQ(settings.favorites.CountLinksInFolder(3), 1);
    const ZFavoriteEntry logos = Entry(2, settings.favorites);
    EXPECT_EQ(logos.name.View(), u"Logos");
    EXPECT_EQ(logos.folder, 3);
    const ZFavoriteEntry link = Entry(3, settings.favorites);
    EXPECT_EQ(link.name.View(), u"Intro");
    EXPECT_EQ(link.link.View(), u"http://example.org/shows/Intro.title.zm");
    EXPECT_EQ(link.folder, 3);
}

TEST_F(DialogTest, AddFavoriteWithAnEmptyNameAddsNothingAndCloses)
{
    // Name and address must both be filled for an entry to be added. If one is missing the dialog
    // still closes with IDOK, so the result alone does not tell whether something was stored.
    const struct {
        const char16_t* name;
        const char16_t* address;
        int button;
        std::intptr_t result;
        int added;
    } cases[] = {
        {u"", u"http://a/b.zm", 1248, IDOK, 0},
        {u"B", u"", 1248, IDOK, 0},
        {u"B", u"http://a/b.zm", IDCANCEL, IDCANCEL, 0},
        {u"B", u"http://a/b.zm", 1248, IDOK, 1},
    };
    for (const auto& c : cases) {
        // A fresh list in each round, so the count shows only what this round added.
        settings.favorites = ZFavorites();
        const std::intptr_t result = Run([] { return RunAddFavoriteDialog(0, ZString(u"http://a/b.zm")); },
                                         [&c](WindowHandle d) {
            Type(d, 1245, c.name);
            // Replaces the address that the dialog was opened with; an empty text here gives the
            // case without an address.
            Type(d, 1246, c.address);
            modal_test::Click(d, c.button);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(settings.favorites.GetCount(), c.added);
    }
    // Backslashes separate folders as slashes do, and a name without a dot is taken whole.
    EXPECT_EQ(ProposedFavoriteName(ZString(u"C:\\Shows\\Intro.title.zm")).View(), u"Intro");
    EXPECT_EQ(ProposedFavoriteName(ZString(u"plain")).View(), u"plain");
}

TEST_F(DialogTest, OrganizeFavoritesIndentsLinksInFoldersAndDeletesAtOnce)
{
    // Folder 1 with two links in it and one link at the top level. In the list, links of a folder
    // are indented by three blanks and follow it.
    settings.favorites.Add({ZString(u"Intros"), ZString(), 1});
    settings.favorites.Add({ZString(u"Opening"), ZString(u"http://a/opening.zm"), 1});
    settings.favorites.Add({ZString(u"Closing"), ZString(u"http://a/closing.zm"), 1});
    settings.favorites.Add({ZString(u"Top"), ZString(u"http://a/top.zm"), 0});
    // Reads the whole list as the user sees it, so order, indent and deletions can be checked in
    // one comparison.
    auto items = [](WindowHandle d) {
        std::vector<std::u16string> out;
        const WindowHandle list = GetDlgItem(d, 1263);
        for (int i = 0; i < ListBoxGetCount(list); ++i)
            out.push_back(ListBoxGetText(list, i));
        return out;
    };
    const std::intptr_t result = Run([] { return RunOrganizeFavoritesDialog(0); }, [&](WindowHandle d) {
        EXPECT_EQ(GetWindowTextString(d, 0).View(), u"ZanthMirova DX9 Organize Favorites");
        EXPECT_EQ(Text(d, 1265), u"Delete");
        EXPECT_EQ(Text(d, IDOK), u"OK");
        EXPECT_EQ(DlgListBoxGetSelection(d, 1263), 0);
        modal_test::SaveDialogPicture(d, "202");
        EXPECT_EQ(items(d), (std::vector<std::u16string>{u"Intros", u"   Opening", u"   Closing", u"Top"}));
        // Delete "Closing": the one before it is selected.
        DlgListBoxSetSelection(d, 1263, 2);
        modal_test::Click(d, 1265);
        EXPECT_EQ(DlgListBoxGetSelection(d, 1263), 1);
        // Deleting the folder takes its links with it; the selection stays at 0.
        DlgListBoxSetSelection(d, 1263, 0);
        modal_test::Click(d, 1265);
        EXPECT_EQ(DlgListBoxGetSelection(d, 1263), 0);
        EXPECT_EQ(items(d), (std::vector<std::u16string>{u"Top"}));
        modal_test::CloseWindow(d);
    });
    // Closing the window counts as Cancel, yet the deletions remain, since each was carried out
    // when the button was clicked.
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(settings.favorites.GetCount(), 1);
    EXPECT_EQ(Entry(0, settings.favorites).name.View(), u"Top");
}

// ---------------------------------------------------------------- About and VJ

TEST_F(DialogTest, AboutBoxPaintsPictureAndTextAndClosesOnAClick)
{
    const std::intptr_t result = Run([] { return RunAboutDialog(0); }, [](WindowHandle d) {
        EXPECT_EQ(GetWindowTextString(d, 0).View(), u"ZanthMirova DX9 About");
        const Rect client = GetClientRect(d);
        EXPECT_EQ(client.Width(), 760);
        EXPECT_EQ(client.Height(), 420);
        Rect ok;
        ASSERT_TRUE(GetDlgItemRect(d, IDOK, ok));
        // The button ends 20 pixels from the right and lower edges of the 760 x 420 client area.
        EXPECT_EQ(ok.right, 740);
        EXPECT_EQ(ok.bottom, 400);
        // Sent, not posted, so painting is finished when the call returns and the pixels can be
        // read.
        SendMessage(d, WM_PAINT, 0, 0);
        // The picture at (0, 0) as the resource holds it.
        const GdiObject picture = LoadBitmapResource(IDB_ABOUT_PICTURE);
        // Loaded a second time to compare with: the window must show the same colours at the same
        // places.
        ASSERT_NE(picture, 0u);
        const DcHandle memory = CreateCompatibleDC(0);
        // GetPixel works on a device context, so the bitmap is selected into one in memory; the
        // previous object is kept for the way back.
        const GdiObject old = SelectObject(memory, picture);
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 5}, {200, 300}, {100, 380}})
            EXPECT_EQ(uitest::WindowPixel(d, x, y), GetPixel(memory, x, y)) << x << "," << y;
        // The order matters: a bitmap cannot be deleted while a device context still has it
        // selected.
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(picture);
        // The version line, right-aligned in dark grey near the top right.
        int dark = 0;
        // Counts pixels of exactly the text's grey. The bound is low and not an exact number,
        // because the shapes of the letters depend on the font.
        for (int y = 50; y < 72; ++y)
            for (int x = 500; x < 740; ++x)
                if (uitest::WindowPixel(d, x, y) == 0x404040)
                    ++dark;
        EXPECT_GT(dark, 50);
        modal_test::SaveDialogPicture(d, "149");
        // A click on the picture, away from the button, is enough to close the box.
        SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(300, 200));
    });
    EXPECT_EQ(result, 0);
    // The OK button and closing end it the same way.
    EXPECT_EQ(Run([] { return RunAboutDialog(0); }, [](WindowHandle d) { modal_test::Click(d, IDOK); }), 0);
    EXPECT_EQ(Run([] { return RunAboutDialog(0); }, [](WindowHandle d) { modal_test::CloseWindow(d); }), 0);
    // The blank lines belong to the text, so they are part of the search.
    EXPECT_NE(std::u16string(AboutText().View()).find(u"ZanthMirova DX9 version 6.01\n\n\n"), std::u16string::npos);
}

TEST_F(DialogTest, VjDialogStoresTheChannelWithinOneToSixteen)
{
    // Anything below 1 and text without a number become 1, and 300 becomes 16. The upper limit 16
    // itself is kept.
    const struct {
        const char16_t* typed;
        bool fullscreen;
        int channel;
    } cases[] = {{u"0", true, 1}, {u"abc", false, 1}, {u"-5", false, 1}, {u"300", true, 16}, {u"16", false, 16},
                 {u"5", true, 5}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(ZString(c.typed).ToUtf8());
        // Channel 7 is expected by no case and the check box starts the other way round, so both
        // values must really come from the dialog.
        settings.vjMidiChannel = 7;
        settings.vjFullscreen = !c.fullscreen;
        const std::intptr_t result = Run([] { return RunVjDialog(0); }, [&](WindowHandle d) {
            // The fixed texts are the same in every round, so they are checked and the picture
            // saved only in the first.
            if (first) {
                EXPECT_EQ(GetWindowTextString(d, 0).View(), u"ZanthMirova DX9 VJ");
                EXPECT_EQ(Text(d, 1174), u"Start");
                EXPECT_EQ(Text(d, 1172), u"MIDI Channel");
                EXPECT_EQ(Text(d, 1176), u"Fullscreen");
                EXPECT_EQ(Text(d, IDCANCEL), u"Cancel");
                EXPECT_EQ(Text(d, 1173), u"7");
                modal_test::SaveDialogPicture(d, "176");
                first = false;
            }
            // Read before the change, this shows that the box starts from the stored setting.
            EXPECT_EQ(GetDlgButtonCheck(d, 1176), !c.fullscreen);
            Type(d, 1173, c.typed);
            SetDlgButtonCheck(d, 1176, c.fullscreen);
            modal_test::Click(d, 1174);
        });
        // Start ends the dialog with a result of its own, so the caller can tell it from Cancel.
        EXPECT_EQ(result, kVjStart);
        EXPECT_EQ(settings.vjMidiChannel, c.channel);
        EXPECT_EQ(settings.vjFullscreen, c.fullscreen);
    }
    settings.vjMidiChannel = 3;
    EXPECT_EQ(Run([] { return RunVjDialog(0); }, [](WindowHandle d) {
        Type(d, 1173, u"9");
        modal_test::Click(d, IDCANCEL);
    }), IDCANCEL);
    // The 9 typed before Cancel must not be stored.
    EXPECT_EQ(settings.vjMidiChannel, 3);
}

TEST_F(DialogTest, TheEditorHooksOpenTheseDialogs)
{
    // Puts the real dialogs behind the hooks; the two resets at the end take them out again for
    // later tests.
    InstallEditorDialogSets();
    std::vector<int> opened;
    // Installed directly and not through Run, because five dialogs open under the same driver. The
    // second argument is the id of the dialog that came up.
    dialogs::SetDialogDriverForTesting([&opened](WindowHandle d, int id) {
        // Noted before any check can leave the driver, so the list is complete even if one fails.
        opened.push_back(id);
        // Every control where its template puts it.
        const DialogTemplate* resource = FindDialogResource(id);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(GetDialogTemplateId(d), id);
        for (const ControlTemplate& c : resource->controls) {
            Rect r;
            ASSERT_TRUE(GetDlgItemRect(d, c.id, r)) << id << ": " << c.id;
            EXPECT_EQ(r.left, c.x) << id << ": " << c.id;
            EXPECT_EQ(r.top, c.y) << id << ": " << c.id;
            EXPECT_EQ(r.Width(), c.width) << id << ": " << c.id;
            EXPECT_EQ(r.Height(), c.height) << id << ": " << c.id;
        }
        // Needed to end each dialog, or the hook that opened it would not return. About gives 0
        // for this, the others IDCANCEL.
        modal_test::CloseWindow(d);
    });
    ZEditorDialogs& hooks = EditorDialogs();
    EXPECT_EQ(hooks.InternetOptions(0, ZString(u"http://a/b.zm")), IDCANCEL);
    EXPECT_EQ(hooks.AddFavorite(0, ZString(u"http://a/b.zm")), IDCANCEL);
    EXPECT_EQ(hooks.OrganizeFavorites(0), IDCANCEL);
    EXPECT_EQ(hooks.About(0), 0);
    EXPECT_EQ(hooks.VjSettings(0), IDCANCEL);
    // The driver refers to the local list, so it is removed before that goes.
    dialogs::SetDialogDriverForTesting({});
    SetEditorDialogs(nullptr);
    SetLayerDialogs(nullptr);
    // The order of the ids shows that each hook opened its own dialog, and only that one.
    EXPECT_EQ(opened, (std::vector<int>{201, 200, 202, 149, 176}));
}

// The templates keep every control inside the dialog, each id once, and no two
// controls on top of each other (a group box only frames the others).
TEST(InternetHelpTemplates, ControlsLieInsideTheirDialogsWithoutOverlapping)
{
    for (int id : {198, 199, 200, 201, 202, 149, 176}) {
        SCOPED_TRACE(id);
        const DialogTemplate* t = FindDialogResource(id);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->id, id);
        std::set<int> ids;
        for (const ControlTemplate& c : t->controls) {
            // insert reports false for an id that is already in the set, which finds duplicates.
            EXPECT_TRUE(ids.insert(c.id).second) << c.id;
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            // A control may end exactly at the dialog's edge: x 700 with width 60 fits a width of
            // 760.
            EXPECT_LE(c.x + c.width, t->width) << c.id;
            EXPECT_LE(c.y + c.height, t->height) << c.id;
        }
        for (const ControlTemplate& a : t->controls)
            for (const ControlTemplate& b : t->controls) {
                // Comparing the addresses takes each pair once and leaves out a control with
                // itself. Group boxes are skipped, as they enclose other controls on purpose.
                if (&a >= &b || a.kind == ControlKind::GroupBox || b.kind == ControlKind::GroupBox)
                    continue;
                // One control ends before the other begins, in one of the two directions. Touching
                // edges are allowed: 10 + 20 <= 30 counts as apart.
                const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                                   b.y + b.height <= a.y;
                EXPECT_TRUE(apart) << a.id << " overlaps " << b.id;
            }
    }
    const DialogTemplate* about = FindDialogResource(IDD_ABOUT);
    EXPECT_EQ(about->width, 760);
    EXPECT_EQ(about->height, 420);
}

// ---------------------------------------------------------------- drawing helpers

TEST(GdiHelpers, FillRectangleTakesTopRightBottomLeftAndOutlinesTheBorder)
{
    uitest::StartWindows();
    // The canvas needs a template, so it gets a single hidden label that covers none of the pixels
    // read below.
    static const ControlTemplate kNone[] = {{ControlKind::Label, 1, u"", 0, 0, 1, 1, kControlHidden}};
    const DialogTemplate canvas{900, u"Canvas", 64, 64, kNone};
    const WindowHandle w = CreateDialogFromTemplate(canvas, 0, [](const WindowMessage&) { return LResult(0); });
    ASSERT_NE(w, 0u);
    // Counted once the window exists, so that only objects left over by the drawing calls can
    // change the number.
    const int objects = CountGdiObjects();
    const ColorRef fill = MakeColorRef(10, 200, 30), outline = MakeColorRef(250, 0, 0);
    // The edges are given as top, right, bottom, left. Right and bottom are exclusive: 32 paints
    // up to pixel 31, and the outline lies inside the rectangle.
    FillWindowRectangle(w, 0, 32, 32, 0, fill, outline);
    EXPECT_EQ(uitest::WindowPixel(w, 0, 0), outline);
    EXPECT_EQ(uitest::WindowPixel(w, 31, 31), outline);
    EXPECT_EQ(uitest::WindowPixel(w, 31, 10), outline);
    EXPECT_EQ(uitest::WindowPixel(w, 10, 31), outline);
    EXPECT_EQ(uitest::WindowPixel(w, 1, 1), fill);
    EXPECT_EQ(uitest::WindowPixel(w, 30, 30), fill);
    // Pixel 32 is the first one outside and must keep its old colour.
    EXPECT_NE(uitest::WindowPixel(w, 32, 10), outline);
    EXPECT_NE(uitest::WindowPixel(w, 10, 32), outline);
    // Top 40, right 60, bottom 50, left 36: a separate small box.
    FillWindowRectangle(w, 40, 60, 50, 36, fill, fill);
    // Left 36 and top 40 are the first pixel painted. Were the arguments taken in another order,
    // the box would land elsewhere.
    EXPECT_EQ(uitest::WindowPixel(w, 36, 40), fill);
    EXPECT_EQ(uitest::WindowPixel(w, 59, 49), fill);
    EXPECT_NE(uitest::WindowPixel(w, 60, 49), fill);
    // Labels: centred, right-aligned and left-aligned text lands where asked.
    auto inkColumns = [&](int from, int to) {
        // Counts pure blue pixels between two columns. Blended edge pixels do not count, so the
        // tests ask only whether there is ink, not how much.
        int ink = 0;
        for (int x = from; x < to; ++x)
            for (int y = 2; y < 22; ++y)
                ink += uitest::WindowPixel(w, x, y) == MakeColorRef(0, 0, 255);
        return ink;
    };
    // White over the whole canvas before each text, or ink from the previous one would be counted
    // again.
    FillWindowRectangle(w, 0, 64, 64, 0, 0xFFFFFF, 0xFFFFFF);
    DrawWindowLabelText(w, Rect{0, 0, 64, 24}, ZString(u"I"), MakeColorRef(0, 0, 255), 18, kLabelRight);
    // The letter must leave ink in the last 16 columns and none in the first 40; the columns
    // between are left open, as its width depends on the font.
    EXPECT_GT(inkColumns(48, 64), 0);
    EXPECT_EQ(inkColumns(0, 40), 0);
    FillWindowRectangle(w, 0, 64, 64, 0, 0xFFFFFF, 0xFFFFFF);
    DrawWindowLabelText(w, Rect{0, 0, 64, 24}, ZString(u"I"), MakeColorRef(0, 0, 255), 18, kLabelLeft);
    EXPECT_GT(inkColumns(0, 16), 0);
    EXPECT_EQ(inkColumns(24, 64), 0);
    FillWindowRectangle(w, 0, 64, 64, 0, 0xFFFFFF, 0xFFFFFF);
    DrawWindowLabelText(w, Rect{0, 0, 64, 24}, ZString(u"I"), MakeColorRef(0, 0, 255), 18, kLabelCentre);
    EXPECT_GT(inkColumns(24, 40), 0);
    EXPECT_EQ(inkColumns(0, 20) + inkColumns(44, 64), 0);
    // Null targets and missing resources do nothing; every object is given back.
    FillRectangle(0, 0, 10, 10, 0, fill, outline);
    FillWindowRectangle(0, 0, 10, 10, 0, fill, outline);
    // A resource that exists but no target to draw on; the next call has a target but an id
    // without a resource.
    DrawBitmapResource(0, 0, IDB_ABOUT_PICTURE);
    DrawWindowBitmapResource(w, 0, 4242);
    DrawLabelText(0, Rect{0, 0, 10, 10}, ZString(u"x"), 0, 12, 0);
    DrawWindowLabelText(0, Rect{0, 0, 10, 10}, ZString(u"x"), 0, 12, 0);
    // Checked while the window still exists, as it did at the first count, so the two numbers can
    // be compared.
    EXPECT_EQ(CountGdiObjects(), objects);
    DestroyWindow(w);
}

}  // namespace
