// The command table: every id is known, the editing conditions, the dialogs'
// results and the commands' own rules (recent entries, show length, language,
// history, help, demo, the F2 box).
#include "app/application.h"
#include "app/command_ids.h"
#include "app/command_line.h"
#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "export/midi_input.h"
#include "foundation/browse_file.h"
#include "foundation/message_box.h"
#include "geometry/quality_setting.h"
#include "layers/layer_kinds.h"
#include "locale/zlocale.h"
#include "platform/win/shell_open.h"
#include "show/layer.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace zplat;

namespace {

// Stands in for the windows around the application. Calls whose order or argument matters go into
// one list, while menu refreshes are only counted, so a refresh after a command does not displace
// the last entry that the tests read with back().
class CommandServices : public ZAppServices {
public:
    bool toolWindow = true;
    int updateMenus = 0;
    std::vector<std::string> calls;
    void RegisterShowExtension() override {}
    bool ToolWindowExists() override { return toolWindow; }
    bool CreateToolWindow() override {
        calls.push_back("CreateToolWindow");
        toolWindow = true;
        return true;
    }
    void CloseToolWindow() override {
        calls.push_back("CloseToolWindow");
        toolWindow = false;
    }
    void UpdateMenus() override { ++updateMenus; }
    void CreateBrowserBar() override { calls.push_back("CreateBrowserBar"); }
    void DestroyBrowserBar() override { calls.push_back("DestroyBrowserBar"); }
    void SetAddressText(const ZString& t) override { calls.push_back("SetAddressText " + t.ToUtf8()); }
    bool skinTaken = true;  // what the bars answer to a skin
    bool ReloadSkin(const ZString& p) override {
        calls.push_back("ReloadSkin " + p.ToUtf8());
        return skinTaken;
    }
    void ApplyLanguage() override { calls.push_back("ApplyLanguage"); }
    // Flips the flag that IsMenuOnRenderWindow reports, so after kMoveMenu the stored setting can
    // be compared with where the menu now is.
    void MoveMenu() override { menuOnRender = !menuOnRender; }
    bool IsMenuOnRenderWindow() override { return menuOnRender; }
    bool menuOnRender = true;
};

class CommandApp : public ZApplication {
public:
    // Not owned: the base class holds the services after the constructor, and the tests use this
    // pointer only while the app lives.
    CommandServices* services;
    CommandApp() {
        auto s = std::make_unique<CommandServices>();
        // Taken before the move, since the unique_ptr is null afterwards.
        services = s.get();
        SetServices(std::move(s));
    }
    // Reports success and leaves the list as it was, so no test depends on the fonts installed on
    // the machine.
    bool FillFontList(ZFontList&) override { return true; }
};

// Each dialog records that it ran and answers as the test says.
class FakeDialogs : public ZEditorDialogs {
public:
    std::vector<std::string> ran;
    // Shared by most of the dialogs below. It also carries the Set Show Length buttons, such as
    // kShowLengthExtend, so a test sets it before each command whose button matters.
    std::intptr_t answer = kDialogOk;
    std::int32_t lengthMs = 0;      // what Set Show Length gives back
    std::int32_t lengthShown = -1;  // what it was given
    ZShowPropertiesRecord properties;
    std::intptr_t SetShowLength(std::uintptr_t, std::int32_t& length) override {
        ran.push_back("SetShowLength");
        lengthShown = length;
        // Written whatever the button is, so the cancel case shows that the command itself
        // discards the 9000 it gets back.
        length = lengthMs;
        return answer;
    }
    std::intptr_t ShowProperties(std::uintptr_t, ZShowPropertiesRecord& r) override {
        ran.push_back("ShowProperties");
        if (answer == kDialogOk) r = properties;
        return answer;
    }
    std::intptr_t SetBackgroundColour(std::uintptr_t, ZBackgroundColourRecord& r) override {
        ran.push_back("SetBackgroundColour");
        // Halves, quarters and one are exact in binary floating point, so the stored colour can be
        // compared without rounding concerns. These too are written even on cancel.
        r.red = 0.5f;
        r.green = 0.25f;
        r.blue = 1.0f;
        return answer;
    }
    std::intptr_t SetSafeArea(std::uintptr_t) override {
        ran.push_back("SetSafeArea");
        return answer;
    }
    std::intptr_t InternetOptions(std::uintptr_t, const ZString&) override {
        ran.push_back("InternetOptions");
        return answer;
    }
    std::intptr_t AddFavorite(std::uintptr_t, const ZString& address) override {
        ran.push_back("AddFavorite " + address.ToUtf8());
        return answer;
    }
    std::intptr_t OrganizeFavorites(std::uintptr_t) override {
        ran.push_back("OrganizeFavorites");
        return answer;
    }
    std::intptr_t About(std::uintptr_t) override {
        ran.push_back("About");
        return 0;
    }
    // Kept apart from the common answer, which starts as OK, so that Play MIDI is cancelled until
    // a test asks for kVjStart.
    std::intptr_t vjAnswer = kDialogCancel;
    std::intptr_t VjSettings(std::uintptr_t) override {
        ran.push_back("VjSettings");
        return vjAnswer;
    }
    std::intptr_t ExportMovie(std::uintptr_t, int, int) override {
        ran.push_back("ExportMovie");
        // Both export dialogs answer cancel whatever the test sets, so running them yields no
        // accepted export settings.
        return kDialogCancel;
    }
    std::intptr_t ExportPicture(std::uintptr_t, int, int) override {
        ran.push_back("ExportPicture");
        return kDialogCancel;
    }
};

// The file dialog answers with the queued paths (an empty one: cancelled).
class QueuedFileDialogs : public FileDialogHandler {
public:
    std::deque<ZString> answers;
    std::vector<std::string> titles;
    // Takes one answer per dialog, in order. An exhausted queue and a queued empty path both count
    // as cancelled, but only the second overwrites the chosen path, with an empty one.
    bool Run(FileDialogRequest& request, ZString& chosen) override {
        titles.push_back(request.title.ToUtf8());
        if (answers.empty()) return false;
        chosen = answers.front();
        answers.pop_front();
        return !chosen.isEmpty();
    }
    bool ConfirmOverwrite(const ZString&) override { return true; }
};

// Gives an empty folder named after the test, below ZM_TEST_TMP or /tmp. What an earlier run left
// is deleted first, so a leftover manual or show cannot change a result; two runs at once with the
// same base would delete each other's files.
fs::path Scratch(const std::string& name) {
    const char* base = std::getenv("ZM_TEST_TMP");
    fs::path dir = fs::path(base ? base : "/tmp") / ("commands_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

ZString Z(const fs::path& p) { return ZString::FromUtf8(p.string()); }

class CommandTableTest : public ::testing::Test {
protected:
    // Process-wide state is put in order before InitApplication, and the fakes are installed after
    // it. Tests therefore start from default command line options and a home folder of their own.
    void SetUp() override {
        // The final 0 keeps a platform already chosen in the environment; otherwise offscreen lets
        // the test run without a display.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        home = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
        CommandLineOptions() = ZCommandLineOptions();
        ZGraphicsApp::ResetProcessStateForTesting();
        InstallLayerKinds();
        ASSERT_EQ(app.InitApplication(), S_OK);
        // Drops any box shown during start-up, so the tests can count boxes from zero.
        boxes.Clear();
        SetEditorDialogs(&dialogs);
        // The handler found here is remembered, because TearDown has to put it back before the
        // fixture's own one is destroyed.
        previousFiles = SetFileDialogHandler(&files);
    }
    // The global pointers to the fixture's dialogs are withdrawn first, so nothing reaches them
    // during shutdown or after the fixture is gone.
    void TearDown() override {
        SetFileDialogHandler(previousFiles);
        SetEditorDialogs(nullptr);
        app.ShutdownApplication();
        unsetenv("ZANTHMIROVA_HOME");
        // The quality setting is global and outlives the app; the quality commands leave it at 2
        // or 0, which would carry over into the next test.
        SetGeometryQualitySetting(1);
    }
    // A show file beside the test, with the given text in its text layer.
    ZString WriteShow(const std::string& name, int lengthMs = 3000) {
        // A separate show is built and written, so the application's current show and its modified
        // flag stay untouched.
        ZShow show;
        show.NewShowContents(u"Zanth\nMirova", ZString());
        show.SetShowLength(lengthMs, false, false);
        const ZString path = Z(home / name);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns a path.
        EXPECT_TRUE(show.WriteShow(path, false));
        return path;
    }
    // Declared before the app, so it is constructed earlier and destroyed later, and still catches
    // boxes raised while the app is being destroyed.
    MessageBoxCapture boxes;
    CommandApp app;
    FakeDialogs dialogs;
    QueuedFileDialogs files;
    FileDialogHandler* previousFiles = nullptr;
    fs::path home;
};

TEST_F(CommandTableTest, EveryIdOfTheTableIsKnownOthersFallThrough) {
    // Playing, nothing that needs editing happens; every id still counts as handled.
    app.SetState(PlayingFolder);
    const int ids[] = {40006, 40023, 40022, 40263, 40264, 40255, 40256, 40257, 40258, 40259, 40260, 40261, 40265,
                       40229, 40037, 40080, 40335, 40024, 40025, 40331, 40315, 40029, 40014, 40152, 40153, 40282,
                       40283, 40291, 40284, 40036, 40031, 40301, 40302, 40317, 40333, 40311, 40305, 40307, 40143,
                       40144, 40111, 40112, 40113, 40293, 40341, 40236, 40196, 40039, 40314, 40040, 40135, 40012,
                       40202, 40201};
    for (int id : ids) {
        // Commands that start or stop playback or close would change the state for the next.
        if (id == 40006 || id == 40282 || id == 40283 || id == 40291 || id == 40031 || id == 40039) continue;
        // Set again for each id, since the command before it may have changed the state. A true
        // result means only that the id was recognised, not that anything was done.
        app.SetState(PlayingFolder);
        EXPECT_TRUE(app.OnCommand(0, id)) << id;
    }
    // The editing commands did nothing: no dialog ran for them.
    for (const std::string& d : dialogs.ran)
        EXPECT_TRUE(d == "About" || d.rfind("AddFavorite", 0) == 0 || d == "OrganizeFavorites" ||
                    d == "InternetOptions")
            << d;
    // Ids outside the table return false, which lets a caller tell them from a known command that
    // had nothing to do.
    EXPECT_FALSE(app.OnCommand(0, 40999));
    EXPECT_FALSE(app.OnCommand(0, 1040));
}

TEST_F(CommandTableTest, StopLoadingIsHandledAndDoesNothing) {
    const ZShow* before = app.GetShow();
    EXPECT_TRUE(app.OnCommand(0, cmd::kStopLoading));
    EXPECT_EQ(app.GetShow(), before);
    EXPECT_EQ(app.GetState(), Editing);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(dialogs.ran.empty());
}

TEST_F(CommandTableTest, OpenRecentSevenOpensEntrySixAndAnEmptyEntryOpensNothing) {
    const ZString a = WriteShow("a.zm"), b = WriteShow("b.zm");
    ZSettings* s = GetSettings();
    s->ClearRecentShows();
    s->AddRecentShow(b);  // entry 0 after the next one
    // These five are names only, with no files behind them. Each addition goes to the front, so
    // the five and then a push b from index 0 to index 6.
    for (int i = 0; i < 5; ++i) s->AddRecentShow(Z(home / ("x" + std::to_string(i) + ".zm")));
    s->AddRecentShow(a);  // now: a, x4, x3, x2, x1, x0, b
    ASSERT_EQ(s->GetRecentShow(6).ToUtf8(), b.ToUtf8());
    EXPECT_TRUE(app.OnCommand(0, 40259));  // "7"
    EXPECT_EQ(app.GetShow()->GetPath().GetFileName().ToUtf8(), "b.zm");

    // "10" is empty: the save question comes, then nothing is opened.
    s->ClearRecentShows();
    // The modified flag is what brings up the save question. Answering No lets the command go on
    // to the empty tenth entry, so one box and an unchanged b.zm show that it stopped there.
    app.GetShow()->SetModifiedFlag(true);
    boxes.SetAnswer(IDNO);
    EXPECT_TRUE(app.OnCommand(0, 40265));
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(app.GetShow()->GetPath().GetFileName().ToUtf8(), "b.zm");
}

TEST_F(CommandTableTest, SetShowLengthIsClampedAndExtendSeeksBackToTheEnd) {
    struct Case {
        std::intptr_t button;
        std::int32_t ms;
        int expectLength;
    };
    // Results are held between 1000 and 300000 milliseconds: 0 and -2000 both become 1000, and the
    // largest 32-bit value becomes 300000. Both buttons appear, since the limits apply to
    // stretching as well as extending.
    const Case cases[] = {
        {kShowLengthStretch, 5000, 5000},      {kShowLengthExtend, 7000, 7000},
        {kShowLengthExtend, 0, 1000},          {kShowLengthStretch, -2000, 1000},
        {kShowLengthExtend, 2147483647, 300000},
    };
    for (const Case& c : cases) {
        // Restored on every turn, otherwise the dialog would be given the previous result: after
        // the 5000 case it would show 5 instead of 3.
        app.GetShow()->SetShowLength(3000, false, false);
        dialogs.answer = c.button;
        dialogs.lengthMs = c.ms;
        EXPECT_TRUE(app.OnCommand(0, cmd::kSetShowLength));
        // The one parameter changes unit on the way: 3000 milliseconds go in as 3 seconds, and the
        // dialog gives milliseconds back.
        EXPECT_EQ(dialogs.lengthShown, 3);  // whole seconds in
        EXPECT_EQ(app.GetShow()->GetLength(), c.expectLength) << c.ms;
    }
    // Extend to a length below the show time seeks to the new end.
    app.GetShow()->SetShowLength(8000, false, false);
    // Places the show time at 6500 of 8000, past the coming end of 2000, so the shortening has to
    // move it.
    app.Seek(6500);
    dialogs.answer = kShowLengthExtend;
    dialogs.lengthMs = 2000;
    app.OnCommand(0, cmd::kSetShowLength);
    EXPECT_EQ(app.GetShow()->GetLength(), 2000);
    EXPECT_EQ(app.GetShow()->GetShowTime(), 2000);
    // Cancel changes nothing.
    dialogs.answer = kDialogCancel;
    dialogs.lengthMs = 9000;
    app.OnCommand(0, cmd::kSetShowLength);
    EXPECT_EQ(app.GetShow()->GetLength(), 2000);
}

TEST_F(CommandTableTest, ShowPropertiesAndBackgroundColourAreStoredAndMarkTheShowModified) {
    // Cleared so that the flag checked below can come only from this command; the same is done
    // before each later step.
    app.GetShow()->SetModifiedFlag(false);
    dialogs.properties = {ZString(u"Intro"), ZString(u"made here"), ZString(u"next.zm")};
    app.OnCommand(0, cmd::kShowProperties);
    EXPECT_EQ(app.GetShow()->GetTitle().ToUtf8(), "Intro");
    EXPECT_EQ(app.GetShow()->GetInfo().ToUtf8(), "made here");
    EXPECT_EQ(app.GetShow()->GetNextShow().ToUtf8(), "next.zm");
    EXPECT_TRUE(app.GetShow()->IsModified());

    app.GetShow()->SetModifiedFlag(false);
    app.OnCommand(0, cmd::kSetBackgroundColour);
    float rgb[3];
    app.GetShow()->GetBackgroundColour(rgb);
    EXPECT_FLOAT_EQ(rgb[0], 0.5f);
    EXPECT_FLOAT_EQ(rgb[2], 1.0f);
    EXPECT_TRUE(app.GetShow()->IsModified());

    // Cancelled, nothing changes.
    dialogs.answer = kDialogCancel;
    app.GetShow()->SetModifiedFlag(false);
    // Differs from the stored "Intro", so a cancelled dialog whose record was applied anyway would
    // be noticed.
    dialogs.properties.title = u"Other";
    app.OnCommand(0, cmd::kShowProperties);
    EXPECT_EQ(app.GetShow()->GetTitle().ToUtf8(), "Intro");
    EXPECT_FALSE(app.GetShow()->IsModified());
}

TEST_F(CommandTableTest, SetLanguageCancelledReturnsToBuiltInEnglish) {
    fs::create_directories(home / "Media" / "Locales");
    {
        std::ofstream f(home / "Media" / "Locales" / "TEST.TXT");
        f << "junk\n";
    }
    // A language is set first, so the empty setting below shows that the command cleared it rather
    // than that it was never filled.
    GetSettings()->SetLocale(Z(home / "Media" / "Locales" / "TEST.TXT"));
    // The single empty path makes the file dialog return false. Unlike in the length and
    // properties tests, cancelling is a choice with an effect here: the locale is dropped and the
    // windows are told to apply the language.
    files.answers = {ZString()};
    EXPECT_TRUE(app.OnCommand(0, cmd::kSetLanguage));
    EXPECT_TRUE(GetSettings()->GetLocale().isEmpty());
    EXPECT_EQ(g_pLocale->GetText(3, 0).ToUtf8(), "File");
    ASSERT_FALSE(app.services->calls.empty());
    EXPECT_EQ(app.services->calls.back(), "ApplyLanguage");
}

TEST_F(CommandTableTest, BackOpensThePreviousShowAndPlaysItFromZero) {
    const ZString a = WriteShow("a.zm"), b = WriteShow("b.zm");
    ASSERT_TRUE(app.OpenShow(0, a, false, false, true, true));
    // The second open makes a the previous entry and b the current one, which is the history that
    // Back and Forward walk through below.
    ASSERT_TRUE(app.OpenShow(0, b, false, false, true, true));
    // Starting at 1500 makes the later check meaningful: a start time of 0 can then come only from
    // Back starting playback anew.
    app.Play(1500.0f);  // playing: Back stops nothing first
    EXPECT_TRUE(app.OnCommand(0, cmd::kBack));
    EXPECT_EQ(app.GetShow()->GetPath().GetFileName().ToUtf8(), "a.zm");
    EXPECT_EQ(app.GetState(), PlayingWindowed);
    EXPECT_EQ(app.GetStartTime(), 0);
    EXPECT_TRUE(app.GetHistory().CanGoForward());
    EXPECT_TRUE(app.OnCommand(0, cmd::kForward));
    EXPECT_EQ(app.GetShow()->GetPath().GetFileName().ToUtf8(), "b.zm");
    // Nothing further forward: nothing happens.
    app.Stop(true);
    // Had the command opened or replayed something, the state would be PlayingWindowed as after
    // the moves above; staying in Editing shows that it did nothing.
    EXPECT_TRUE(app.OnCommand(0, cmd::kForward));
    EXPECT_EQ(app.GetState(), Editing);
}

TEST_F(CommandTableTest, HelpOpensTheManualBelowTheProgramFolder) {
    std::vector<std::u16string> opened;
    // The handler replaces the real shell call, so no browser starts, and its true tells the
    // command that the opening succeeded.
    SetShellOpenForTesting([&](const std::u16string& url) {
        opened.push_back(url);
        return true;
    });
    // Missing: told, nothing opened.
    app.OnCommand(0, cmd::kHelpContents);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.ToUtf8().find("manual.html"), std::string::npos);

    fs::create_directories(home / "Media" / "WWW");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the command looks for it. Its capital M differs from the manual.html named in the box, so
    // the lookup has to cope with case.
    std::ofstream(home / "Media" / "WWW" / "Manual.html") << "<html></html>";
    app.OnCommand(0, cmd::kHelpContents);
    // Removed before the assertion, because the handler refers to a local vector and a failed
    // ASSERT would leave the test with it still installed.
    SetShellOpenForTesting({});
    ASSERT_EQ(opened.size(), 1u);
    // The file as it is named on disk, in the platform's form.
    EXPECT_EQ(ZString(opened[0].c_str()).ToUtf8(), (home / "Media" / "WWW" / "Manual.html").string());
}

TEST_F(CommandTableTest, DemoWithoutShowsTellsWhereItLooked) {
    // The scratch home is empty, so there is no Media/Shows folder to take a show from.
    EXPECT_TRUE(app.OnCommand(0, cmd::kDemo));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Could not find a ZanthMirova show in the \"Media/Shows\" directory");
    EXPECT_EQ(app.GetState(), Editing);
}

TEST_F(CommandTableTest, SettingsCommandsToggleAndRefreshTheMenus) {
    // Start-up may already have refreshed the menus, so only the difference counts. It comes to 6:
    // looping, the safe area shown and hidden, the safe area dialog, and the two quality commands.
    const int before = app.services->updateMenus;
    app.OnCommand(0, cmd::kLooping);
    EXPECT_TRUE(app.IsLooping());
    app.OnCommand(0, cmd::kShowSafeArea);
    EXPECT_TRUE(app.IsSafeAreaShown());
    app.OnCommand(0, cmd::kShowSafeArea);
    EXPECT_FALSE(app.IsSafeAreaShown());
    dialogs.answer = kDialogOk;
    // The safe area was just hidden, so this shows that accepting its dialog turns it on again.
    app.OnCommand(0, cmd::kSetSafeArea);
    EXPECT_TRUE(app.IsSafeAreaShown());
    app.OnCommand(0, cmd::kHighQuality);
    EXPECT_EQ(GetSettings()->quality, 2);
    EXPECT_EQ(GetGeometryQualitySetting(), 2);
    app.OnCommand(0, cmd::kLowQuality);
    EXPECT_EQ(GetSettings()->quality, 0);
    EXPECT_EQ(app.services->updateMenus - before, 6);

    // Fixes the starting point of the toggle, so the first command creates the bar and the second
    // destroys it.
    GetSettings()->browserMode = false;
    app.OnCommand(0, cmd::kBrowserMode);
    EXPECT_TRUE(GetSettings()->browserMode);
    app.OnCommand(0, cmd::kBrowserMode);
    EXPECT_FALSE(GetSettings()->browserMode);
    // Only the last three calls are compared, which leaves out anything recorded earlier. The
    // address entry ends in a space because the text passed is empty.
    const std::vector<std::string> bar(app.services->calls.end() - 3, app.services->calls.end());
    EXPECT_EQ(bar, (std::vector<std::string>{"CreateBrowserBar", "SetAddressText ", "DestroyBrowserBar"}));

    app.OnCommand(0, cmd::kMoveMenu);
    EXPECT_FALSE(GetSettings()->attachMenuToRenderWindow);
    app.OnCommand(0, cmd::kMoveMenu);
    EXPECT_TRUE(GetSettings()->attachMenuToRenderWindow);

    // The fake starts with a tool window, so the first command closes it and the second creates
    // it. Editing is unavailable while it is closed.
    app.OnCommand(0, cmd::kToolWindow);
    EXPECT_FALSE(app.services->toolWindow);
    EXPECT_FALSE(app.IsEditable());
    app.OnCommand(0, cmd::kToolWindow);
    EXPECT_TRUE(app.services->toolWindow);

    files.answers = {Z(home / "skin2.bmp")};
    app.OnCommand(0, cmd::kSetSkin);
    EXPECT_EQ(app.services->calls.back(), "ReloadSkin " + (home / "skin2.bmp").string());
    EXPECT_EQ(GetSettings()->GetSkin().ToUtf8(), (home / "skin2.bmp").string());
    // A skin the bars refuse is not kept: the setting still names the last good one.
    app.services->skinTaken = false;
    files.answers = {Z(home / "wrong size.bmp")};
    app.OnCommand(0, cmd::kSetSkin);
    EXPECT_EQ(app.services->calls.back(), "ReloadSkin " + (home / "wrong size.bmp").string());
    EXPECT_EQ(GetSettings()->GetSkin().ToUtf8(), (home / "skin2.bmp").string());
}

TEST_F(CommandTableTest, PlayMidiKeepsAnInputThatDidNotOpenUntilStop) {
    // The dialog's answer is still cancel, so no input object is created at all. This run counts
    // as the first of the two VjSettings entries checked below.
    app.OnCommand(0, cmd::kPlayMidi);  // cancelled
    EXPECT_EQ(app.GetMidiInput(), nullptr);
    dialogs.vjAnswer = kVjStart;
    app.OnCommand(0, cmd::kPlayMidi);
    ASSERT_NE(app.GetMidiInput(), nullptr);
    // The outcome depends on the machine. With a device, playback starts; without one, the input
    // object stays behind closed, and its presence is what blocks the command until Stop.
    if (app.GetMidiInput()->isOpen()) {
        EXPECT_EQ(app.GetState(), VjPlayback);
    } else {
        // No MIDI device here: the user was told, editing goes on.
        EXPECT_EQ(app.GetState(), Editing);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.ToUtf8().rfind("Could not init MIDI", 0), 0u);
        // Until Stop the command does nothing.
        app.OnCommand(0, cmd::kPlayMidi);
        // Two entries are the cancelled run and the started one; the third command returned
        // without asking again.
        EXPECT_EQ(std::count(dialogs.ran.begin(), dialogs.ran.end(), "VjSettings"), 2);
    }
    // Releases the input in both branches, whether or not it ever opened.
    app.OnCommand(0, cmd::kStop);
    EXPECT_EQ(app.GetMidiInput(), nullptr);
    EXPECT_EQ(app.GetState(), Editing);
}

TEST_F(CommandTableTest, ShowInfoForAShowWithoutAPath) {
    const std::string text = app.ShowInfoText().ToUtf8();
    // Without a path the text starts directly with an empty quoted path; a saved show, as below,
    // is headed by its file name and gives the path without quotes.
    EXPECT_EQ(text.rfind("Full Path\t\"\"\nSize\t", 0), 0u) << text;
    EXPECT_NE(text.find(" seconds\n\nLayer\tKeys\n1\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\nLocale\tinternal English\nSkin\tskin.bmp\nFVF\t"), std::string::npos) << text;
    EXPECT_NE(text.find(" Floats per Vertex"), std::string::npos);

    app.OnCommand(0, cmd::kShowInfo);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Information);
    // Only while editing.
    app.SetState(PlayingWindowed);
    app.OnCommand(0, cmd::kShowInfo);
    EXPECT_EQ(boxes.Shown().size(), 1u);

    const ZString path = WriteShow("info.zm", 4000);
    // The state was set by hand above and no playback is running, so it is also put back by hand
    // before the file is opened.
    app.SetState(Editing);
    ASSERT_TRUE(app.OpenShow(0, path, false, false, false, true));
    const std::string named = app.ShowInfoText().ToUtf8();
    EXPECT_EQ(named.rfind("info.zm\n\nFull Path\t" + (home / "info.zm").string() + "\n", 0), 0u) << named;
    EXPECT_NE(named.find("Duration\t4 seconds\n\n"), std::string::npos);
}

TEST_F(CommandTableTest, FavouritesAndInternetOptionsRunTheirDialogsAndRefreshMenus) {
    const int before = app.services->updateMenus;
    app.OnCommand(0, cmd::kAddToFavorites);
    app.OnCommand(0, cmd::kOrganizeFavorites);
    app.OnCommand(0, cmd::kInternetOptions);
    app.OnCommand(0, cmd::kAbout);
    EXPECT_EQ(dialogs.ran,
              (std::vector<std::string>{"AddFavorite ", "OrganizeFavorites", "InternetOptions", "About"}));
    // Four commands ran but only three refreshes are expected.
    EXPECT_EQ(app.services->updateMenus - before, 3);
}

}  // namespace

namespace {

// The entry records every id it is given, then runs the table.
class RoutingApp : public CommandApp {
public:
    std::vector<int> entered;
    // Recording comes before the table runs, so an id missing from the list never reached this
    // entry, rather than having been refused by it.
    bool OnCommand(WindowHandle owner, int command) override {
        entered.push_back(command);
        return ZApplication::OnCommand(owner, command);
    }
};

// Counts the requests and cancels each one, so the layer keeps its font while the test still sees
// that the panel took the command.
class FontDialogs : public ZLayerDialogs {
public:
    int fonts = 0;
    std::intptr_t ChangeFont(std::uintptr_t, ZFontDialogRecord&) override {
        ++fonts;
        return kDialogCancel;
    }
};

// Does its own setup and cleanup because it uses RoutingApp instead of the fixture's app; the
// steps before InitApplication follow the same order as there.
TEST(CommandRouting, TheCurrentLayersPanelSeesMenuCommandsFirstWhileEditing) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const fs::path home = Scratch("routing");
    setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
    CommandLineOptions() = ZCommandLineOptions();
    ZGraphicsApp::ResetProcessStateForTesting();
    InstallLayerKinds();
    MessageBoxCapture boxes;
    RoutingApp app;
    ASSERT_EQ(app.InitApplication(), S_OK);
    FontDialogs fonts;
    SetLayerDialogs(&fonts);
    // Routing goes through the selected layer's panel, so a text layer has to be current; the
    // assertion below stops the test if none was found.
    app.SelectLayer(app.GetShow()->FindLastTextLayer());
    ASSERT_NE(app.GetCurrentLayer(), nullptr);

    // Change Font from the render window's menu: the text layer's panel takes it.
    EXPECT_EQ(app.HandleWindowMessage(0, WM_COMMAND, 40011, 0), 1);
    EXPECT_EQ(fonts.fonts, 1);
    EXPECT_TRUE(app.entered.empty());
    // A command the panel does not know reaches the entry.
    EXPECT_EQ(app.HandleWindowMessage(0, WM_COMMAND, cmd::kLooping, 0), 1);
    EXPECT_EQ(app.entered, std::vector<int>{cmd::kLooping});
    EXPECT_TRUE(app.IsLooping());
    // Not editing, the panel is passed by.
    app.Play(0.0f);
    // The same id as before, but now playing: the font dialog count stays at 1 and the id turns up
    // in the entry's list instead.
    app.HandleWindowMessage(0, WM_COMMAND, 40011, 0);
    EXPECT_EQ(fonts.fonts, 1);
    EXPECT_EQ(app.entered.back(), 40011);

    // The dialogs object is a local, so the global pointer to it is cleared before shutdown and
    // before it goes out of scope.
    SetLayerDialogs(nullptr);
    app.ShutdownApplication();
    unsetenv("ZANTHMIROVA_HOME");
}

}  // namespace
