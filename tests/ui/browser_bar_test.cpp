// The browser bar on a render window: button positions and commands, the
// render area between the bars, the address box with the recent shows, and
// Enter in the address box navigating.
#include "ui/browser_bar.h"
#include "ui_test_support.h"

#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "platform/win/widget_handles.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zplat;

class FakeHost : public ZBrowserBarHost
{
public:
    WindowHandle window = 0;
    bool windowed = true;
    ZString skin;
    ZString recent[10];
    std::vector<ZString> navigated;

    WindowHandle GetRenderWindow() const override { return window; }
    bool IsWindowed() const override { return windowed; }
    ZString GetSkinPath() const override { return skin; }
    ZString GetRecentShow(int i) const override { return recent[i]; }
    void Navigate(const ZString& address) override { navigated.push_back(address); }
};

class BrowserBar : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { uitest::StartWindows(); }
    void SetUp() override
    {
        host.window = CreateAppWindow(u"browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, DefWindowProc);
        ASSERT_NE(host.window, 0u);
        ASSERT_EQ(GetClientRect(host.window).Width(), 640);
        ASSERT_EQ(GetClientRect(host.window).Height(), 480);
        host.skin = ZString::FromUtf8(std::string(ZM_SOURCE_DIR) + "/media/Skins/skin.bmp");
    }
    void TearDown() override { DestroyWindow(host.window); }

    FakeHost host;
    MessageBoxCapture boxes;
};

TEST_F(BrowserBar, ButtonsAndTheRenderAreaBetweenTheBars)
{
    ZBrowserBar bar(host);
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_NE(bar.GetToolbar(), nullptr);
    const ZSkinToolbar& t = *bar.GetToolbar();
    ASSERT_EQ(t.GetButtonCount(), 8);
    const int expected[8][3] = {{0, 40301, 36},   {32, 40302, 37},  {64, 40317, 40},  {96, 40333, 38},
                                {128, 40311, 39}, {192, -1040, 26}, {224, -1041, 27}, {608, 40012, 41}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(t.GetButton(i).left, expected[i][0]) << i;
        EXPECT_EQ(t.GetButton(i).top, 0) << i;
        EXPECT_EQ(t.GetButton(i).command, expected[i][1]) << i;
        EXPECT_EQ(t.GetButton(i).icon, expected[i][2]) << i;
    }
    // Only the bar's icons keep their images.
    EXPECT_EQ(t.GetImage(0, 0), 0u);
    EXPECT_NE(t.GetImage(26, 0), 0u);

    // 640 x 480 with a 21-pixel address box: y 53 to 463, the status line 17 high.
    EXPECT_EQ(bar.GetAddressHeight(), 21);
    EXPECT_EQ(bar.GetStatusHeight(), 17);
    const Rect area = bar.GetRenderArea();
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 53);
    EXPECT_EQ(area.right, 640);
    EXPECT_EQ(area.bottom, 463);
    Rect box, status;
    ASSERT_TRUE(GetControlRect(bar.GetAddressBox(), box));
    EXPECT_EQ(box.top, 32);
    EXPECT_EQ(box.Width(), 640);
    ASSERT_TRUE(GetControlRect(bar.GetStatusWindow(), status));
    EXPECT_EQ(status.top, 463);
    EXPECT_EQ(status.bottom, 480);

    // The button row is drawn: Play's green ball at x 192.
    const ColorRef play = uitest::WindowPixel(host.window, 192 + 5, 16);
    EXPECT_GT(ColorGreen(play), ColorRed(play) + 40);
    uitest::SaveWindowPng(host.window, "browser_bar");
    // The whole window as it shows, the address box and status line included.
    ComboAddString(bar.GetAddressBox(), u"/home/me/shows/Title.zm");
    ComboSetSelection(bar.GetAddressBox(), 0);
    SetWindowText(bar.GetStatusWindow(), u"Loading 42%");
    detail::WidgetOf(host.window)->grab().save(QString::fromStdString(std::string(ZM_BINARY_DIR) +
                                                                      "/test_artifacts/browser_bar_window.png"));

    // Wider: About stays at the right edge, the boxes span the width.
    MoveWindow(host.window, {0, 0, 800, 480});
    const int width = GetClientRect(host.window).Width();
    bar.Layout();
    EXPECT_EQ(t.GetButton(7).left, width - 32);
    ASSERT_TRUE(GetControlRect(bar.GetAddressBox(), box));
    EXPECT_EQ(box.Width(), width);
    ASSERT_TRUE(GetControlRect(bar.GetStatusWindow(), status));
    EXPECT_EQ(status.Width(), width);
    EXPECT_EQ(bar.GetRenderArea().right, width);

    bar.Hide();
    EXPECT_FALSE(IsWindowVisible(bar.GetAddressBox()));
    EXPECT_FALSE(IsWindowVisible(bar.GetStatusWindow()));
}

TEST_F(BrowserBar, ClicksTakeCommandsOnlyWhileWindowed)
{
    ZBrowserBar bar(host);
    bar.GetToolbar()->UpdateHoverAt(10, 10);
    bar.PressButton();
    EXPECT_EQ(bar.TakeClickedCommand(), 40301);
    bar.GetToolbar()->UpdateHoverAt(200, 10);
    bar.PressButton();
    EXPECT_EQ(bar.TakeClickedCommand(), -1040);
    bar.EnableCommand(40302, false);
    bar.GetToolbar()->UpdateHoverAt(40, 10);
    bar.PressButton();
    EXPECT_EQ(bar.TakeClickedCommand(), 0);

    host.windowed = false;
    bar.PressButton();
    EXPECT_FALSE(bar.GetToolbar()->IsClickPending());
    EXPECT_EQ(bar.TakeClickedCommand(), 0);
}

TEST_F(BrowserBar, AddressBoxListsTheRecentShowsAndEnterNavigates)
{
    host.recent[0] = u"\\home\\me\\a.zm";
    host.recent[1] = u"\\home\\me\\b.zm";
    host.recent[2] = u"\\home\\me\\c.zm";
    ZBrowserBar bar(host);
    bar.SetAddressText(u"\\home\\me\\c.zm");
    EXPECT_EQ(ComboGetCount(bar.GetAddressBox()), 3);
    EXPECT_EQ(ComboGetSelection(bar.GetAddressBox()), 2);
    bar.SetAddressText(u"http://example.invalid/show.zm");
    EXPECT_TRUE(GetWindowTextString(GetComboEdit(bar.GetAddressBox()), 0).isEmpty());

    // Typing an address and pressing Enter navigates; the key does not reach the box.
    const WindowHandle edit = GetComboEdit(bar.GetAddressBox());
    ASSERT_NE(edit, 0u);
    auto* line = qobject_cast<QLineEdit*>(detail::WidgetOf(edit));
    ASSERT_NE(line, nullptr);
    line->setText(QStringLiteral("/home/me/typed.zm"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(line, &enter));
    ASSERT_EQ(host.navigated.size(), 1u);
    EXPECT_EQ(host.navigated[0], ZString(u"/home/me/typed.zm"));
    EXPECT_EQ(ComboGetCount(bar.GetAddressBox()), 3);  // nothing was inserted
    // Other keys reach the field as usual.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(line, &letter);
    EXPECT_EQ(line->text(), QStringLiteral("/home/me/typed.zmx"));
    EXPECT_EQ(host.navigated.size(), 1u);

    // An address longer than 256 characters is cut to 256.
    line->setText(QString(300, QLatin1Char('a')));
    QApplication::sendEvent(line, &enter);
    ASSERT_EQ(host.navigated.size(), 2u);
    EXPECT_EQ(host.navigated[1].GetLength(), 256);
}

// The box has the keyboard focus for its field and gets the typed keys itself
// (the field's focus goes to the box): Enter and the keypad's Enter sent there
// navigate too, once each, and do not reach the box.
TEST_F(BrowserBar, EnterGivenToTheBoxItselfNavigates)
{
    ZBrowserBar bar(host);
    auto* box = qobject_cast<QComboBox*>(detail::WidgetOf(bar.GetAddressBox()));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        host.navigated.clear();
        box->lineEdit()->setText(QStringLiteral("/home/me/boxed.zm"));
        QKeyEvent enter(QEvent::KeyPress, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
        ASSERT_EQ(host.navigated.size(), 1u) << key;
        EXPECT_EQ(host.navigated[0], ZString(u"/home/me/boxed.zm"));
        EXPECT_EQ(box->count(), 0) << "nothing was inserted";
    }
}

TEST_F(BrowserBar, AMissingSkinIsReportedAndTheBarStillWorks)
{
    host.skin = u"\\nowhere\\skin.bmp";
    ZBrowserBar bar(host);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(bar.GetToolbar()->GetButtonCount(), 8);
    EXPECT_FALSE(bar.ReloadSkin(u"\\nowhere\\skin.bmp"));
    EXPECT_TRUE(bar.ReloadSkin(ZString::FromUtf8(std::string(ZM_SOURCE_DIR) + "/media/Skins/skin.bmp")));
}

}  // namespace
