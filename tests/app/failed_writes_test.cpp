// Writes that used to fail unheard: the settings at exit, the /E= snapshot, a show
// saved at the save question; and where an installed program keeps its settings.
#include "app/application.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "engine/graphics_app.h"
#include "foundation/message_box.h"
#include "layers/layer_kinds.h"
#include "platform/sys/debug_output.h"
#include "platform/sys/file.h"
#include "show/show.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class QuietServices : public ZAppServices {
public:
    void RegisterShowExtension() override {}
};

// Makes SaveSnapshot callable from a test and brings quiet services along.
class WritingApp : public ZApplication {
public:
    WritingApp() { SetServices(std::make_unique<QuietServices>()); }
    using ZApplication::SaveSnapshot;
};

// Gives each test an empty folder of its own, named after the test.
fs::path Scratch(const std::string& name)
{
    const char* base = std::getenv("ZM_TEST_TMP");
    fs::path dir = fs::path(base ? base : "/tmp") / ("writes_" + name);
    std::error_code ec;
    // An earlier run may have left the folder without write permission, which would stop the
    // removal. On a first run it does not exist; the error code takes that failure without an
    // exception.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

class FailedWrites : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        CommandLineOptions() = ZCommandLineOptions();
        ZGraphicsApp::ResetProcessStateForTesting();
        InstallLayerKinds();
        dir = Scratch(::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The settings file is looked for in this folder, so a test decides through it whether
        // saving can work.
        setenv("ZANTHMIROVA_HOME", dir.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("ZANTHMIROVA_HOME");
        // The global pointer must not lead to a settings object that has been deleted.
        SetSettings(nullptr);
    }
    fs::path dir;
};

}  // namespace

TEST_F(FailedWrites, SettingsThatCannotBeSavedAtExitAreReported)
{
    fs::create_directories(dir / "ZanthMirova.ini");  // a folder where the file should go
    WritingApp app;
    SetSettings(new ZSettings);  // the shut-down deletes it
    // In place before the shut-down, because that is when the message is written.
    zplat::DebugCapture debug;
    app.ShutdownApplication();
    EXPECT_NE(debug.Text().find("Could not save the settings to \"" + (dir / "ZanthMirova.ini").string() + "\"\n"),
              std::string::npos)
        << debug.Text();
}

TEST_F(FailedWrites, AShowThatCannotBeSavedAtTheSaveQuestionIsReportedAndStaysOpen)
{
    WritingApp app;
    auto show = std::make_unique<ZShow>();
    show->NewShowContents(u"Zanth\nMirova", ZString());
    // The folder "gone" is not created, so the save has nowhere to write.
    const std::string path = (dir / "gone" / "My Show.zm").string();
    show->SetPath(ZString::FromUtf8(path));
    show->SetModifiedFlag(true);
    app.AdoptShow(std::move(show));
    // Answers Yes to the boxes, so the save question leads to a real attempt to save.
    MessageBoxCapture boxes(IDYES);
    // False tells the caller not to go on: closing now would lose the changes.
    EXPECT_FALSE(app.AskSaveChanges(0));
    ASSERT_EQ(boxes.Shown().size(), 2u);  // the question, then why the save failed
    EXPECT_EQ(boxes.Shown()[1].text.ToUtf8(), "Could not save:\n\n\"" + path + "\"");
    EXPECT_EQ(boxes.Shown()[1].icon, MessageIcon::Error);
    // A failed save must not clear the flag, or the next close would not ask.
    EXPECT_TRUE(app.GetShow()->IsModified());
}

TEST_F(FailedWrites, ASnapshotThatCannotBeWrittenIsReported)
{
    WritingApp app;  // no device: nothing can be grabbed
    zplat::DebugCapture debug;
    app.SaveSnapshot(ZString::FromUtf8((dir / "frame.bmp").string()));
    EXPECT_FALSE(app.SnapshotWritten());
    // Compares the whole output, so a second message would fail the test as well.
    EXPECT_EQ(debug.Text(), "Could not save the snapshot \"" + (dir / "frame.bmp").string() + "\"\n");
    EXPECT_FALSE(fs::exists(dir / "frame.bmp"));
}

// An installed program's folder is not writable: its settings go to the user's
// configuration folder (made when missing) and are read back from there.
TEST_F(FailedWrites, AnInstalledProgramKeepsItsSettingsInTheXdgFolder)
{
    const fs::path config = dir / "config";
    // The configuration folder is only named here and not created; saving has to make it.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const fs::path program = dir / "program";
    fs::create_directories(program);
    setenv("ZANTHMIROVA_HOME", program.c_str(), 1);
    // Read and search without write: the program's folder exists but takes no new file.
    ASSERT_EQ(::chmod(program.c_str(), 0555), 0);
    // The last separator is a backslash, although the checks below find the file under the same
    // folder with a plain slash.
    EXPECT_EQ(SettingsFilePath().ToUtf8(), (config / "zanthmirova").string() + "\\ZanthMirova.ini");
    ZSettings settings;
    settings.fps = 50;
    EXPECT_TRUE(settings.SaveSettings());
    EXPECT_TRUE(fs::is_regular_file(config / "zanthmirova" / "ZanthMirova.ini"));
    EXPECT_FALSE(fs::exists(program / "ZanthMirova.ini"));
    // A fresh object, so the 50 can only have come from the file.
    ZSettings loaded;
    EXPECT_TRUE(loaded.LoadSettings());
    EXPECT_EQ(loaded.fps, 50.0f);
    // Write permission comes back, so the folder can be cleared by a later run.
    ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    unsetenv("XDG_CONFIG_HOME");
}
