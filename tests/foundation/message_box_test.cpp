/*
 * Checks what the message box functions ask for and what they answer, without opening a window. A
 * request passes the host, which can silence it, and then reaches the installed sink;
 * MessageBoxCapture stands in as a sink that records requests and returns a preset answer. Host
 * and sink are global, so a test that replaces one puts the old one back before its locals go
 * away.
 */
#include "foundation/display_path.h"
#include "foundation/message_box.h"

#include "platform/sys/debug_output.h"

#include <gtest/gtest.h>

namespace {

class FakeHost : public MessageBoxHost
{
public:
    // The tests change these directly to switch between windowed, fullscreen and quiet mode.
    bool windowed = true;
    bool quiet = false;
    bool IsRenderWindowWindowed() const override { return windowed; }
    bool IsQuiet() const override { return quiet; }
};

// Installs a host for one scope. Declare it after the host it points to, so that the previous host
// is back before that object is destroyed.
struct HostScope
{
    explicit HostScope(MessageBoxHost* h) : previous(SetMessageBoxHost(h)) {}
    ~HostScope() { SetMessageBoxHost(previous); }
    MessageBoxHost* previous;
};

}  // namespace

TEST(MessageBox, KindsGiveIconsAndButtons)
{
    struct Case { int kind; MessageIcon icon; MessageButtons buttons; } cases[] = {
        {0, MessageIcon::Error, MessageButtons::Ok},
        {1, MessageIcon::Information, MessageButtons::Ok},
        {2, MessageIcon::Question, MessageButtons::YesNo},
        {3, MessageIcon::Warning, MessageButtons::YesNoCancel},
        {4, MessageIcon::Warning, MessageButtons::Ok},
        {5, MessageIcon::None, MessageButtons::Ok},
        {-1, MessageIcon::None, MessageButtons::Ok},
    };
    MessageBoxCapture capture(IDOK);
    for (const Case& c : cases) {
        // Without this, Shown()[0] would still be the request of the first case.
        capture.Clear();
        EXPECT_EQ(ShowMessage(ZString(u"Hello"), c.kind), IDOK);
        ASSERT_EQ(capture.Shown().size(), 1u);
        const MessageBoxRequest& r = capture.Shown()[0];
        EXPECT_EQ(r.icon, c.icon) << c.kind;
        EXPECT_EQ(r.buttons, c.buttons) << c.kind;
        EXPECT_TRUE(r.caption == ZString(u"ZanthMirova DX9"));
        EXPECT_TRUE(r.text == ZString(u"Hello"));
        EXPECT_TRUE(r.ownedByRenderWindow);
    }
}

TEST(MessageBox, QuestionAnsweredNoReturnsNo)
{
    MessageBoxCapture capture(IDNO);
    EXPECT_EQ(ShowMessage(ZString(u"Save?"), MESSAGE_QUESTION), IDNO);
    // These numbers match the Win32 button ids.
    EXPECT_EQ(IDYES, 6);
    EXPECT_EQ(IDNO, 7);
    EXPECT_EQ(IDCANCEL, 2);
}

TEST(MessageBox, SilentInFullscreenAndQuietMode)
{
    FakeHost host;
    HostScope scope(&host);
    MessageBoxCapture capture(IDYES);
    host.windowed = false;
    // A silenced box returns 0, which is none of the button ids, and not the IDYES preset in the
    // capture. Code that compares with IDYES therefore takes the question as not confirmed.
    EXPECT_EQ(ShowMessage(ZString(u"x"), MESSAGE_QUESTION), 0);
    ShowVideoRenderError();
    host.windowed = true;
    host.quiet = true;
    EXPECT_EQ(ShowMessage(ZString(u"x"), MESSAGE_ERROR), 0);
    EXPECT_TRUE(capture.Shown().empty());
    // The ownerless boxes show whatever the mode.
    ShowErrorBox(ZString(u"Download failed"));
    ShowOwnerlessBox(ZString(u"KLib"), ZString(u"Saved"), MessageIcon::None);
    ASSERT_EQ(capture.Shown().size(), 2u);
    // ShowErrorBox takes no caption and supplies this one itself.
    EXPECT_TRUE(capture.Shown()[0].caption == ZString(u"KLib"));
    EXPECT_EQ(capture.Shown()[0].icon, MessageIcon::Error);
    EXPECT_FALSE(capture.Shown()[0].ownedByRenderWindow);
    EXPECT_EQ(capture.Shown()[1].icon, MessageIcon::None);
}

TEST(MessageBox, VideoRenderErrorText)
{
    MessageBoxCapture capture;
    ShowVideoRenderError();
    ASSERT_EQ(capture.Shown().size(), 1u);
    EXPECT_EQ(capture.Shown()[0].text.ToUtf8(), "I'm afraid ZanthMirova DX9 has problems rendering your video.");
    EXPECT_EQ(capture.Shown()[0].icon, MessageIcon::Error);
}

TEST(MessageBox, SkinInputFlagClearedWhileOpenAndRestoredAsItWas)
{
    FakeHost host;
    HostScope scope(&host);
    std::vector<bool> seen;
    // The sink runs while the box counts as open, so it sees the flag as it is at that moment. It
    // refers to locals of this test and must be replaced before they end.
    MessageBoxSink previous = SetMessageBoxSink([&](const MessageBoxRequest&) {
        seen.push_back(host.IsSkinInputEnabled());
        return IDOK;
    });
    host.SetSkinInputEnabled(true);
    ShowMessage(ZString(u"a"), MESSAGE_ERROR);
    // The old value is put back, not simply true; the second half of the test tells the two apart.
    EXPECT_TRUE(host.IsSkinInputEnabled());
    // Opened under a modal dialog that already disabled skin input: stays disabled.
    host.SetSkinInputEnabled(false);
    ShowMessage(ZString(u"b"), MESSAGE_ERROR);
    EXPECT_FALSE(host.IsSkinInputEnabled());
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    SetMessageBoxSink(std::move(previous));
}

TEST(MessageBox, WithoutSinkGoesToDebugOutputWithSafeAnswers)
{
    // An empty sink leaves nobody to answer. A question then gets No and a box with Cancel gets
    // Cancel, so nothing is overwritten or lost by default.
    MessageBoxSink previous = SetMessageBoxSink(MessageBoxSink());
    zplat::DebugCapture debug;
    EXPECT_EQ(ShowMessage(ZString(u"Overwrite?"), MESSAGE_QUESTION), IDNO);
    EXPECT_EQ(ShowMessage(ZString(u"Save?"), MESSAGE_YES_NO_CANCEL), IDCANCEL);
    EXPECT_EQ(ShowMessage(ZString(u"Oops"), MESSAGE_ERROR), IDOK);
    // The debug line has the form caption, colon, text, line break.
    EXPECT_NE(debug.Text().find("ZanthMirova DX9: Oops\n"), std::string::npos);
    SetMessageBoxSink(std::move(previous));
}

#include "foundation/debug_text.h"

TEST(DebugText, GoesToTheDebugOutput)
{
    zplat::DebugCapture debug;
    OutputDebugText(ZString(u"Cache Hit! http://x\n"));
    OutputDebugText("Downloading ");
    // A null pointer adds nothing to the output. The cast picks the narrow overload.
    OutputDebugText(static_cast<const char*>(nullptr));
    EXPECT_EQ(debug.Text(), "Cache Hit! http://x\nDownloading ");
}

TEST(MessageBox, PathsAreShownInThePlatformsForm)
{
    MessageBoxCapture capture;
    ShowMessage(u"Could not load \\home\\me\\Show.zm", MESSAGE_ERROR);
    ShowErrorBox(u"Error downloading C:\\Cache\\A.jpg");
    ASSERT_EQ(capture.Shown().size(), 2u);
    // Backslashes inside the message text become slashes, and the drive letter in the next case is
    // kept.
    EXPECT_EQ(capture.Shown()[0].text, ZString(u"Could not load /home/me/Show.zm"));
    EXPECT_EQ(capture.Shown()[1].text, ZString(u"Error downloading C:/Cache/A.jpg"));
    EXPECT_EQ(DisplayPath(u"/already/fine.zm"), ZString(u"/already/fine.zm"));
}
