// One skin-input flag, the application's: a modal dialog clears it, a message
// box shown from the dialog keeps it clear, and each puts it back as it found it.
#include "app/application.h"
#include "app/application_hooks.h"
#include "foundation/message_box.h"
#include "platform/win/dialogs.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace zplat;

TEST(SkinInput, MessageBoxesAndModalDialogsNestOnTheApplicationsFlag)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ZApplication app;
    ZApplicationHooks hooks(app);
    MessageBoxHost* previous = SetMessageBoxHost(&hooks);
    app.SetSkinInputEnabled(true);

    std::vector<bool> seen;  // the flag inside the box, after the box, inside the dialog
    MessageBoxSink before = SetMessageBoxSink([&](const MessageBoxRequest&) {
        seen.push_back(app.IsSkinInputEnabled());
        return IDOK;
    });
    // A box on its own clears the application's flag and sets it again.
    ShowMessage(u"alone", MESSAGE_INFORMATION);
    EXPECT_TRUE(app.IsSkinInputEnabled());

    const std::intptr_t result = app.ShowModalDialog(IDD_TOOL_WINDOW, [&](const WindowMessage& m) {
        if (m.message == WM_INITDIALOG) {
            seen.push_back(app.IsSkinInputEnabled());
            ShowMessage(u"from the dialog", MESSAGE_INFORMATION);
            // The box must not switch skin input back on under the dialog.
            seen.push_back(app.IsSkinInputEnabled());
            EndDialog(m.window, IDOK);
            return LResult(1);
        }
        return LResult(0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(app.IsSkinInputEnabled());
    EXPECT_EQ(app.ShowModalDialog(99999, [](const WindowMessage&) { return LResult(0); }), -1);

    SetMessageBoxSink(std::move(before));
    SetMessageBoxHost(previous);
}
