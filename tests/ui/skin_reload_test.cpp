// Set Skin... with both bars up: a skin the bars refuse is reported once, not
// once per bar, and the answer tells the caller not to keep it.
#include "app/application.h"
#include "app/settings.h"
#include "foundation/message_box.h"
#include "ui/editor_services.h"
#include "ui/tool_window_procedure.h"
#include "ui/ui_container.h"
#include "ui_test_support.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace zplat;

namespace {

namespace fs = std::filesystem;

// Brings up the tool window and the browser bar with the shipped skin, then reloads twice through
// the container: first a bitmap of the wrong height, then the shipped one. The captured message
// boxes show how often the user was told, the return values whether the skin was taken.
TEST(SkinReload, ARefusedSkinIsReportedOnceAndTheShippedOneIsTaken)
{
    uitest::StartWindows();
    const ZString shipped = ZString::FromUtf8(ZM_SOURCE_DIR "/media/Skins/skin.bmp");
    ZSettings settings;
    settings.SetSkin(shipped);
    SetSettings(&settings);
    ZApplication app;
    auto services = std::make_unique<ZEditorServices>();
    ZUiContainer& ui = services->Ui();
    // The move hands over the pointer, not the object, so the reference taken above stays valid
    // while the application holds the services.
    app.SetServices(std::move(services));
    const char* base = std::getenv("ZM_TEST_TMP");
    const fs::path dir = fs::path(base ? base : "/tmp") / "skin_reload";
    fs::create_directories(dir);
    const fs::path bad = dir / "wrong size.bmp";
    // The width is right and only the height is one row too many.
    QImage wrong(1387, 101, QImage::Format_RGB888);
    wrong.fill(Qt::magenta);
    ASSERT_TRUE(wrong.save(QString::fromStdString(bad.string()), "BMP"));

    WindowHandle render = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, DefWindowProc);
    {
        ui.SetRenderWindow(render);
        ASSERT_TRUE(ui.CreateToolWindow(ToolWindowDialogProc));
        ui.CreateBrowserBar();
        ASSERT_NE(ui.GetBrowserBar(), nullptr);
        // Capturing starts once both bars exist, so the counts below cover the reloads alone.
        MessageBoxCapture boxes;
        EXPECT_FALSE(ui.ReloadSkin(ZString::FromUtf8(bad.string())));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text.ToUtf8(), "Skin BMP must be 1387 x 100 pixels!");
        EXPECT_TRUE(ui.ReloadSkin(shipped));
        // Still the one box from the refused skin: a successful reload shows none.
        EXPECT_EQ(boxes.Shown().size(), 1u);
        ui.DestroyAll();
    }
    DestroyWindow(render);
    SetSettings(nullptr);
}

}  // namespace
