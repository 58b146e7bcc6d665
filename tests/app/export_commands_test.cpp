// Export Picture and Export Movie from the menu command down to the files, on
// the headless device: BMP and TARGA pictures (the alpha method draws twice),
// an AVI with its frame count, a TARGA sequence, Stop keeping what was written,
// files that cannot be replaced and a cancelled compressor chooser.
#include "app/application.h"
#include "app/command_ids.h"
#include "app/command_line.h"
#include "app/editor_dialogs.h"
#include "app/settings.h"
#include "export/device_choosers.h"
#include "foundation/browse_file.h"
#include "foundation/modal_dialog_driver.h"
#include "foundation/message_box.h"
#include "layers/layer_kinds.h"
#include "platform/gfx/d3d_object.h"
#include "platform/win/window_system.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace zplat;

namespace {

// Stands in for the shell's services so that an export leaves the system untouched. The warning
// counter lets a test check how often the covered-window check ran.
class ExportServices : public ZAppServices {
public:
    int warnings = 0;
    void RegisterShowExtension() override {}
    bool ToolWindowExists() override { return true; }
    void WarnIfRenderWindowCovered() override { ++warnings; }
};

class ExportApp : public ZApplication {
public:
    int draws = 0;
    // Borrowed: the application owns the object through the unique_ptr given to SetServices, so
    // this pointer must not be deleted here.
    ExportServices* services;
    ExportApp() {
        auto s = std::make_unique<ExportServices>();
        // The raw pointer has to be taken before the move, because s is empty afterwards.
        services = s.get();
        SetServices(std::move(s));
    }
    bool FillFontList(ZFontList&) override { return true; }
    // Counts the drawing and then forwards to the real one, so the exported files hold rendered
    // pixels and the tests can still tell how many passes an export took.
    HRESULT DrawFrame() override {
        ++draws;
        return ZApplication::DrawFrame();
    }
};

// The export dialogs end with OK; the settings are what the test put there.
class OkDialogs : public ZEditorDialogs {
public:
    int movieDialogs = 0, pictureDialogs = 0, sizeDialogs = 0;
    std::deque<std::intptr_t> pictureAnswers;  // then OK
    std::intptr_t ExportMovie(std::uintptr_t, int, int) override {
        ++movieDialogs;
        return kDialogOk;
    }
    std::intptr_t ExportPicture(std::uintptr_t, int, int) override {
        ++pictureDialogs;
        // Queued answers are used up front to back, one per opening; once they run out the dialog
        // ends with OK. With {set resolution, cancel} the first opening asks for the size dialog
        // and the second cancels.
        if (pictureAnswers.empty()) return kDialogOk;
        const std::intptr_t answer = pictureAnswers.front();
        pictureAnswers.pop_front();
        return answer;
    }
    // Ends with Cancel and leaves the record as it was, so a test that passes through this dialog
    // keeps its show size.
    std::intptr_t SetShowSize(std::uintptr_t, ZShowSizeRecord&) override {
        ++sizeDialogs;
        return kDialogCancel;
    }
};

// Answers the file dialog from a queue, one name per opening. An empty queue plays the user
// pressing Cancel, so a test that queues nothing exports nothing.
class OneFile : public FileDialogHandler {
public:
    std::deque<ZString> answers;
    bool Run(FileDialogRequest&, ZString& chosen) override {
        if (answers.empty()) return false;
        chosen = answers.front();
        answers.pop_front();
        // An empty name in the queue also counts as a cancel.
        return !chosen.isEmpty();
    }
    // Agreeing to overwrite lets the tests with an existing file get past the question to the
    // export's own checks.
    bool ConfirmOverwrite(const ZString&) override { return true; }
};

// Reads in binary so that no byte is changed on the way. A file that cannot be opened gives an
// empty string, which the callers' checks then catch.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Copies four bytes instead of casting the pointer, since header fields may lie unaligned. The
// value is in the host's byte order, which matches the BMP and AVI fields on a little-endian
// machine. The caller makes sure that at + 4 bytes exist.
std::uint32_t U32(const std::string& b, size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// The same for the two-byte size fields of a TARGA header.
std::uint16_t U16(const std::string& b, size_t at) {
    std::uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// Runs a real application on an offscreen window, with the dialogs, the file chooser and the
// message boxes replaced. A test sets the export method and the file answer, sends a menu command
// and then looks at the state, the boxes and the files.
class ExportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a platform the caller has already chosen.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        const char* base = std::getenv("ZM_TEST_TMP");
        // The test's name is part of the folder, so tests that run side by side do not share
        // files.
        home = fs::path(base ? base : "/tmp") /
               ("export_commands_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Leftovers of an earlier run would let the checks for existing files pass without an
        // export.
        fs::remove_all(home);
        fs::create_directories(home);
        setenv("ZANTHMIROVA_HOME", home.c_str(), 1);
        // The options and the process state are global and outlive a test, so they are put back
        // before the application starts.
        CommandLineOptions() = ZCommandLineOptions();
        ZGraphicsApp::ResetProcessStateForTesting();
        InstallLayerKinds();
        // The handler captures this fixture, so the window has to be gone before the fixture is;
        // TearDown destroys it.
        window = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, [this](const WindowMessage& m) {
            return app.HandleWindowMessage(m.window, m.message, m.wParam, m.lParam);
        });
        // The shell's own start on this window: device list, start-up, device.
        app.AttachForTesting(window, nullptr);
        ASSERT_EQ(app.CreateMainWindow(), S_OK);
        ASSERT_NE(app.GetDevice(), nullptr);
        // A small render area keeps the files small.
        MoveWindow(window, {0, 0, 160, 120});
        // The new window size has to reach the application before the render size is read below,
        // as the expected file sizes are computed from width and height.
        app.HandleSizeChange();
        width = app.GetRenderWidth();
        height = app.GetRenderHeight();
        ASSERT_GT(width, 0);
        // One second of show. The modified flag is cleared after the change, so each test begins
        // with an unmodified show.
        app.GetShow()->SetShowLength(1000, false, false);
        app.GetShow()->SetModifiedFlag(false);
        settings = GetSettings();
        // Ten frames a second puts the frames at 0, 100, 200 and so on up to 1000 ms. Both ends
        // count, which makes 11 frames rather than 10.
        settings->fps = 10;
        SetEditorDialogs(&dialogs);
        // The earlier handler is kept so that TearDown can put it back.
        previousFiles = SetFileDialogHandler(&files);
        // Drops anything the start-up reported, so index 0 is the first box of the test itself.
        boxes.Clear();
    }
    // Undoes the set-up from the outside in: first the handlers, which point at members of this
    // fixture, then a running export, the device's resources, the device, the application and at
    // last the window.
    void TearDown() override {
        SetFileDialogHandler(previousFiles);
        SetEditorDialogs(nullptr);
        // A test that stopped at a failed assertion can leave its export running; it is ended
        // while the device still exists.
        if (app.GetState() == ExportingMovie) app.Stop(true);
        app.DestroyDeviceResources();
        app.ReleaseDevice();
        app.ShutdownApplication();
        // The graphics object the shell made goes as the shell's close would let it go.
        IDirect3D9* d3d = app.GetDirect3D();
        // The graphics object was read before this detach, so its reference can still be released
        // afterwards.
        app.AttachForTesting(0, nullptr);
        if (d3d) d3d->Release();
        // The shut-down may already have destroyed the window.
        if (IsWindow(window)) DestroyWindow(window);
        unsetenv("ZANTHMIROVA_HOME");
    }
    // The run loop: one step and one drawing per frame while exporting.
    int RunExport(int stopAfter = -1) {
        int frames = 0;
        // The limit of 1000 frames turns an export that does not end into a failed check instead
        // of a hang.
        while (app.GetState() == ExportingMovie && frames < 1000) {
            app.AdvanceFrame();
            // The step can itself finish the export. No drawing is due then, and the frame is not
            // counted.
            if (app.GetState() != ExportingMovie) break;
            app.DrawFrame();
            // Stop is sent after the drawing with that number, so 4 leaves four frames drawn. The
            // default -1 is not reached, as the count starts at 1.
            if (++frames == stopAfter) app.OnCommand(0, cmd::kStop);
        }
        return frames;
    }
    // An index beyond the boxes shown gives an empty text, so a missing box fails the comparison
    // instead of reading past the end.
    std::string BoxText(size_t i) { return i < boxes.Shown().size() ? boxes.Shown()[i].text.ToUtf8() : ""; }

    // Declared before the application, so it is built first and destroyed last and catches the
    // boxes of the application's whole life.
    MessageBoxCapture boxes;
    ExportApp app;
    WindowHandle window = 0;
    ZSettings* settings = nullptr;
    OkDialogs dialogs;
    OneFile files;
    FileDialogHandler* previousFiles = nullptr;
    fs::path home;
    int width = 0, height = 0;
};

TEST_F(ExportCommandsTest, PicturesInEachFormatAndTheAlphaMethodDrawsTwice) {
    struct Case {
        int method;
        const char* name;
        int drawsExpected;
    };
    // Method 0 writes a BMP, 1 a TARGA with three bytes a pixel and 2 a TARGA with alpha, which
    // takes a second drawing.
    for (const Case& c : {Case{0, "p.bmp", 1}, Case{1, "p.tga", 1}, Case{2, "pa.tga", 2}}) {
        settings->exportPictureMethod = c.method;
        // The queue is filled again on each pass, because the command before has used up its one
        // name.
        files.answers = {ZString::FromUtf8((home / c.name).string())};
        app.draws = 0;
        boxes.Clear();
        EXPECT_TRUE(app.OnCommand(0, cmd::kExportPicture));
        EXPECT_EQ(app.draws, c.drawsExpected) << c.method;
        EXPECT_EQ(app.GetState(), Editing);
        const std::string file = ReadAll(home / c.name);
        ASSERT_FALSE(file.empty()) << c.name;
        if (c.method == 0) {
            // BMP rows are padded to a multiple of four bytes. A width of 50 gives 150 + 3 = 153,
            // and clearing the two low bits leaves 152.
            const int stride = (width * 3 + 3) & ~3;
            EXPECT_EQ(file.substr(0, 2), "BM");
            // The info header holds the width at byte 18 and the height at byte 22. The height is
            // expected to be positive, which means rows stored from the bottom up.
            EXPECT_EQ(static_cast<int>(U32(file, 18)), width);
            EXPECT_EQ(static_cast<int>(U32(file, 22)), height);
            // 54 is the 14-byte file header and the 40-byte info header, with no palette for
            // 24-bit pixels.
            EXPECT_EQ(file.size(), static_cast<size_t>(54 + height * stride));
            // rfind with position 0 can match at the start alone, so this checks how the text
            // begins and leaves the rest open.
            EXPECT_EQ(BoxText(0).rfind("BMP file saved successfully!\n", 0), 0u);
        } else {
            const int bytes = c.method == 2 ? 4 : 3;
            // A TARGA header has 16-bit width and height at bytes 12 and 14 and the bits per pixel
            // at byte 16.
            EXPECT_EQ(U16(file, 12), width);
            EXPECT_EQ(U16(file, 14), height);
            EXPECT_EQ(static_cast<unsigned char>(file[16]), bytes * 8);
            // 18 bytes of header and 26 of footer surround the pixels. Unlike in the BMP, the rows
            // are not padded.
            EXPECT_EQ(file.size(), static_cast<size_t>(18 + width * height * bytes + 26));
            EXPECT_EQ(BoxText(0).rfind("TARGA file saved successfully!\n", 0), 0u);
        }
    }
    // One warning for each picture and not for each drawing: the three cases drew four times.
    EXPECT_EQ(app.services->warnings, 3);
}

TEST_F(ExportCommandsTest, APictureThatCannotBeWrittenIsReported) {
    settings->exportPictureMethod = 0;
    // The parent folder is not created, so the file cannot be opened for writing.
    const fs::path path = home / "missing folder" / "p.bmp";
    files.answers = {ZString::FromUtf8(path.string())};
    app.OnCommand(0, cmd::kExportPicture);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(BoxText(0), "Error exporting picture:\n\n\"" + path.string() + "\"");
    EXPECT_EQ(boxes.Shown()[0].icon, MessageIcon::Error);
    EXPECT_EQ(app.GetState(), Editing);
    // A cancelled file dialog is no failure.
    boxes.Clear();
    // The first command used the one queued name, so the file dialog now returns false.
    app.OnCommand(0, cmd::kExportPicture);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ExportCommandsTest, AnAviMovieOfOneSecondKeepsTheOldFileUntilItIsComplete) {
    settings->exportMovieMethod = 0;
    const fs::path path = home / "movie.avi";
    // The temporary stream closes at the end of the statement, so the old text is on disk before
    // the command looks at the file.
    std::ofstream(path) << "old movie";
    files.answers = {ZString::FromUtf8(path.string())};
    EXPECT_TRUE(app.OnCommand(0, cmd::kExportMovie));
    ASSERT_EQ(app.GetState(), ExportingMovie);
    EXPECT_NE(GetWindowText(window).find(u"Exporting Movie..."), std::u16string::npos);
    // Half-way the old file is still there.
    app.AdvanceFrame();
    app.DrawFrame();
    EXPECT_EQ(ReadAll(path), "old movie");
    RunExport();
    EXPECT_EQ(app.GetState(), Editing);
    const std::string avi = ReadAll(path);
    ASSERT_GT(avi.size(), 48u);
    // A RIFF file has its tag first, then four bytes of size, then the form type at byte 8.
    EXPECT_EQ(avi.substr(0, 4), "RIFF");
    EXPECT_EQ(avi.substr(8, 4), "AVI ");
    EXPECT_EQ(U32(avi, 48), 11u);  // the main header's frame count: 1000 ms at 10 fps
    EXPECT_EQ(BoxText(0).rfind("Animation saved successfully!\n", 0), 0u) << BoxText(0);
    EXPECT_NE(BoxText(0).find("Frames stored:\t11\n"), std::string::npos) << BoxText(0);
    // The export text must leave the title again once editing resumes.
    EXPECT_EQ(GetWindowText(window).find(u"Exporting"), std::u16string::npos);
}

TEST_F(ExportCommandsTest, StopEndsTheExportWithSuccessKeepingTheFramesWritten) {
    settings->exportMovieMethod = 3;
    files.answers = {ZString::FromUtf8((home / "intro.tga").string())};
    app.OnCommand(0, cmd::kExportMovie);
    ASSERT_EQ(app.GetState(), ExportingMovie);
    EXPECT_NE(GetWindowText(window).find(u"Exporting Frames..."), std::u16string::npos);
    // Stop comes after the fourth drawing, well before the 11 frames of the full show.
    RunExport(4);
    EXPECT_EQ(app.GetState(), Editing);
    EXPECT_EQ(app.GetExporter(), nullptr);
    // The chosen name gives the stem: intro.tga becomes intro00001.TGA, with five digits that
    // count from 1 and the extension in capitals.
    EXPECT_TRUE(fs::exists(home / "intro00001.TGA"));
    EXPECT_TRUE(fs::exists(home / "intro00004.TGA"));
    // A fifth file would mean that a frame was still written after Stop.
    EXPECT_FALSE(fs::exists(home / "intro00005.TGA"));
    EXPECT_NE(BoxText(0).find("Frames stored:\t4\n"), std::string::npos) << BoxText(0);
}

TEST_F(ExportCommandsTest, AFileThatCannotBeReplacedIsRefusedBeforeExporting) {
    settings->exportMovieMethod = 0;
    const fs::path path = home / "locked.avi";
    std::ofstream(path) << "keep me";
    ::chmod(path.c_str(), 0444);
    // A folder that carries the movie's name is the second obstacle: a file cannot take its place.
    const fs::path folder = home / "Movies.avi";
    fs::create_directories(folder);
    for (const fs::path& p : {path, folder}) {
        boxes.Clear();
        // The set-up or an earlier pass must not add to the count checked below.
        app.draws = 0;
        files.answers = {ZString::FromUtf8(p.string())};
        app.OnCommand(0, cmd::kExportMovie);
        EXPECT_EQ(app.GetState(), Editing);
        EXPECT_EQ(app.GetExporter(), nullptr);
        // The refusal has to come before the first frame is drawn, not after a whole export.
        EXPECT_EQ(app.draws, 0);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(BoxText(0), "Could not replace " + p.string());
    }
    EXPECT_EQ(ReadAll(path), "keep me");
    ::chmod(path.c_str(), 0644);
}

TEST_F(ExportCommandsTest, AMovieInAFolderThatCannotBeWrittenSaysCouldNotWrite) {
    settings->exportMovieMethod = 0;
    // Under a regular file no folder can be made, whoever runs the test.
    std::ofstream(home / "plain.txt") << "not a folder";
    // The parent is a regular file, and no movie exists at this path, so the message is about
    // writing and not about replacing.
    const fs::path path = home / "plain.txt" / "movie.avi";
    files.answers = {ZString::FromUtf8(path.string())};
    app.OnCommand(0, cmd::kExportMovie);
    EXPECT_EQ(app.GetState(), Editing);
    EXPECT_EQ(app.GetExporter(), nullptr);
    // The counter is not reset in this test, so it also relies on the set-up drawing nothing
    // through DrawFrame.
    EXPECT_EQ(app.draws, 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(BoxText(0), "Could not write:\n\n\"" + path.string() + "\"");
}

TEST_F(ExportCommandsTest, ACancelledCompressorChooserShowsTheExportError) {
    settings->exportMovieMethod = 2;
    // A name to recognise: cancelling the chooser must leave it in the settings.
    settings->SetEncoderName(u"Kept");
    files.answers = {ZString::FromUtf8((home / "c.avi").string())};
    bool chooserShown = false;
    // Registered before the command, because the command does not return until the modal chooser
    // is closed.
    modal_test::OnNextModalDialog([&](WindowHandle chooser) {
        // Compares the caption, so another dialog opening in the chooser's place would not pass
        // for it.
        chooserShown = GetWindowText(chooser) == kEncoderChooserCaption;
        modal_test::Click(chooser, IDCANCEL);
    });
    app.OnCommand(0, cmd::kExportMovie);
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(settings->GetEncoderName().ToUtf8(), "Kept");
    EXPECT_EQ(app.GetState(), Editing);
    EXPECT_EQ(app.GetExporter(), nullptr);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(BoxText(0), "Error exporting movie");
    // Giving up at the chooser must not leave an empty movie behind.
    EXPECT_FALSE(fs::exists(home / "c.avi"));
}

TEST_F(ExportCommandsTest, FullFramesChosenInTheChooserExportsUncompressed) {
    settings->exportMovieMethod = 2;
    settings->SetEncoderName(u"Gone");
    const fs::path path = home / "full.avi";
    files.answers = {ZString::FromUtf8(path.string())};
    // Presses OK without touching the list, so whatever the chooser preselected is what gets used.
    modal_test::OnNextModalDialog([](WindowHandle chooser) { modal_test::Click(chooser, IDOK); });
    app.OnCommand(0, cmd::kExportMovie);
    ASSERT_EQ(app.GetState(), ExportingMovie);
    // A name no longer installed preselects Full Frames: the uncompressed export.
    EXPECT_TRUE(settings->GetEncoderName().isEmpty());
    RunExport();
    EXPECT_EQ(U32(ReadAll(path), 48), 11u);
}

TEST_F(ExportCommandsTest, SetResolutionOpensTheShowSizeDialogThenTheExportDialogAgain) {
    settings->exportPictureMethod = 0;
    dialogs.pictureAnswers = {kExportPictureSetResolution, kDialogCancel};
    app.OnCommand(0, cmd::kExportPicture);
    // The size dialog was cancelled, and the export dialog still opens a second time.
    EXPECT_EQ(dialogs.sizeDialogs, 1);
    EXPECT_EQ(dialogs.pictureDialogs, 2);
    EXPECT_EQ(app.draws, 0);  // cancelled the second time: nothing grabbed
    EXPECT_EQ(app.GetState(), Editing);
}

TEST_F(ExportCommandsTest, TheEditorsTitleComesBackWhenAnExportEnds) {
    // Brings the title up to date first, so the text kept for comparison belongs to the editing
    // state.
    app.UpdateTitle();
    const std::u16string editing = GetWindowText(window);
    ASSERT_NE(editing.find(u" (1/1)  "), std::u16string::npos);
    // The assertion above found a longer piece of text, so taking two from the size cannot wrap
    // below zero.
    ASSERT_EQ(editing.substr(editing.size() - 2), u"  ");  // no state text while editing
    // A movie export ends on the show's last instant, one full pass later.
    settings->exportMovieMethod = 0;
    files.answers = {ZString::FromUtf8((home / "m.avi").string())};
    app.OnCommand(0, cmd::kExportMovie);
    RunExport();
    ASSERT_EQ(app.GetState(), Editing);
    EXPECT_EQ(GetWindowText(window), editing);
    // A picture is drawn in the export state, which the title shows meanwhile.
    settings->exportPictureMethod = 0;
    files.answers = {ZString::FromUtf8((home / "p.bmp").string())};
    app.OnCommand(0, cmd::kExportPicture);
    // Without a written picture, an unchanged title would prove nothing.
    ASSERT_TRUE(fs::exists(home / "p.bmp"));
    EXPECT_EQ(GetWindowText(window), editing);
}

TEST_F(ExportCommandsTest, NothingIsExportedWhileNotEditing) {
    // The state is set directly; no playback has to run for the commands to be refused.
    app.SetState(PlayingWindowed);
    app.OnCommand(0, cmd::kExportMovie);
    app.OnCommand(0, cmd::kExportPicture);
    // Neither dialog opened, so the refusal comes before the user is asked anything.
    EXPECT_EQ(dialogs.movieDialogs + dialogs.pictureDialogs, 0);
    EXPECT_EQ(app.GetState(), PlayingWindowed);
}

}  // namespace
