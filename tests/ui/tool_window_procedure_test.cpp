// The tool window as the application drives it, with synthetic messages into
// the real dialog: the time field and the slider seek, the key timeline picks
// and drags keys, the transport plays and stops, the layer list selects, the
// tooltips answer, and a refresh brings every control up to date.
#include "app/application.h"
#include "app/settings.h"
#include "app/time_text.h"
#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "layers/layer_kinds.h"
#include "layers/text_layer.h"
#include "platform/win/control_messages.h"
#include "platform/win/controls.h"
#include "platform/win/dialogs.h"
#include "show/layer.h"
#include "show/show.h"
#include "show/show_hooks.h"
#include "ui/editor_services.h"
#include "ui/skin_toolbar.h"
#include "ui/tool_window.h"
#include "ui/tool_window_procedure.h"
#include "ui_test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace zplat;

namespace {

// Gives each test a real tool window with a three-second show whose last text layer is selected.
// Members are destroyed in reverse order, so app goes before the settings and path hooks it was
// set up with.
class ToolWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::StartWindows();
        undo = uitest::TempFolder();
        paths.undo = undo;
        SetMediaPathHooks(&paths);
        settings.SetSkin(ZString::FromUtf8(ZM_SOURCE_DIR "/media/Skins/skin.bmp"));
        SetSettings(&settings);
        auto services = std::make_unique<ZEditorServices>();
        // Taken before the services move into app. Moving the unique_ptr hands over the pointer
        // and leaves the object where it is, so ui stays valid but owns nothing.
        ui = &services->Ui();
        app.SetServices(std::move(services));
        app.SetSkinInputEnabled(true);
        render = CreateAppWindow(u"render", WS_OVERLAPPEDWINDOW, 0, 0, 500, 400,
                                 [](const WindowMessage&) { return LResult(0); });
        ui->SetRenderWindow(render);
        ASSERT_TRUE(ui->CreateToolWindow(ToolWindowDialogProc));
        tool = ui->GetToolWindowDialog();
        auto show = std::make_unique<ZShow>();
        show->NewShowContents(u"Zanth\nMirova", ZString());
        app.AdoptShow(std::move(show));
        // Needs the adopted show, since the layer is looked up through app. The key, list and
        // border tests rely on this selection.
        app.SelectLayer(app.GetShow()->FindLastTextLayer());
    }
    // The windows go first, while settings and path hooks are still set. Both globals point at
    // members of this fixture, so they must be cleared before it is destroyed.
    void TearDown() override
    {
        ui->DestroyAll();
        DestroyWindow(render);
        SetSettings(nullptr);
        SetMediaPathHooks(nullptr);
    }
    // Runs Qt's pending events first, then drains the window message queue until it is empty.
    // Tests call it after a simulated user action whose effect may arrive through a queue.
    void Pump()
    {
        QCoreApplication::processEvents();
        WindowMessage m;
        while (PeekMessage(m, true))
            DispatchMessage(m);
    }
    ZShow& Show() { return *app.GetShow(); }
    ZString TimeField() { return GetDlgItemTextString(tool, 1224, 64); }
    void TypeTime(const char16_t* text) { SetWindowText(GetDlgItem(tool, 1224), text); }
    // The check is EXPECT because gtest's ASSERT macros return without a value and cannot be used
    // in a function that returns a Rect.
    Rect Strip()
    {
        Rect r;
        EXPECT_TRUE(ui->GetTimelineRect(r));
        return r;
    }
    // SendMessage returns only after the dialog has handled the message, so results can be checked
    // without Pump.
    LResult Mouse(unsigned message, int x, int y, WParam keys = 0)
    {
        return SendMessage(tool, message, keys, MakeLParam(x, y));
    }
    void Click(int id) { ButtonClick(GetDlgItem(tool, id)); }

    class Paths : public ZMediaPathHooks
    {
    public:
        ZString GetUndoFolder() override { return ZString::FromUtf8(undo); }
        // Hides the fixture's member of the same name inside this class, so SetUp has to copy the
        // folder in here as well.
        std::string undo;
    } paths;
    std::string undo;
    ZSettings settings;
    ZApplication app;
    ZUiContainer* ui = nullptr;
    WindowHandle render = 0, tool = 0;
    MessageBoxCapture boxes;
};

TEST_F(ToolWindowTest, TheTimeFieldSeeksAndKeepsWhatIsTyped)
{
    // Times are in milliseconds: 1:2.5 is 60000 + 2500 = 62500 and fits within 100000, while 5:00
    // is 300000 and is cut to the end.
    Show().SetShowLength(100000, false, false);
    struct Case {
        const char16_t* typed;
        int time;
        const char* shown;  // the field afterwards
    } cases[] = {
        {u"1:2.5", 62500, "1:2.5"},
        {u"75", 75000, "75"},
        {u"0:01.2345", 1000, "0:01.2345"},
        {u"5:00", 100000, "01:40.000"},  // beyond the show: its end, written out
        {u"", 0, ""},  // an empty field reads 0: nothing to correct at time 0
    };
    // The cases share one show, so each starts at the time the previous one left. The empty field
    // therefore has to bring the time from 100000 back to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(ZString(c.typed).ToUtf8());
        TypeTime(c.typed);
        Pump();
        EXPECT_EQ(Show().GetShowTime(), c.time);
        EXPECT_EQ(TimeField().ToUtf8(), c.shown);
        EXPECT_EQ(TrackBarGetPos(GetDlgItem(tool, 1037)), c.time);
    }
}

TEST_F(ToolWindowTest, TheSliderSeeksAndARefreshSetsItWithoutSeeking)
{
    WindowHandle slider = GetDlgItem(tool, 1037);
    app.RefreshToolWindow(true, false);
    // 3000 is the length of the fresh show; the slider's range is the show length in milliseconds.
    EXPECT_EQ(TrackBarGetRangeMax(slider), 3000);
    TrackBarUserDrag(slider, 1500);
    Pump();
    EXPECT_EQ(Show().GetShowTime(), 1500);
    EXPECT_EQ(TimeField().ToUtf8(), "00:01.500");

    // The application moving the slider is no seek of the user's.
    Show().SetShowLength(8000, false, false);
    Show().SetShowTime(2000);
    // The range grows from 3000 to 8000 and the position moves from 1500 to 2000. The show time
    // must still be 2000 afterwards, or the refresh has fed back as a seek.
    app.RefreshToolWindow(true, false);
    EXPECT_EQ(TrackBarGetRangeMax(slider), 8000);
    EXPECT_EQ(TrackBarGetPos(slider), 2000);
    EXPECT_EQ(Show().GetShowTime(), 2000);
    EXPECT_EQ(TimeField().ToUtf8(), "00:02.000");
}

TEST_F(ToolWindowTest, KeysArePickedWithinElevenPixelsAndDraggedUntilTheRelease)
{
    ZLayer* layer = app.GetCurrentLayer();
    ASSERT_NE(layer, nullptr);
    // SetKey places a key at the current show time, hence the seek before each call. The count of
    // 3 fixes the indexes used below: key 1 is the one at 1000.
    for (int t : {0, 1000, 2000}) {
        Show().SetShowTime(t);
        layer->SetKey();
    }
    ASSERT_EQ(layer->GetKeyCount(), 3);
    const Rect strip = Strip();
    const int length = Show().GetLength();
    const int y = (strip.top + strip.bottom) / 2;
    const int keyX = timetext::KeyX(strip, 1000, length);

    // A press 11 pixels from every key only seeks.
    Show().SetModifiedFlag(false);
    // The modified flag was cleared just before, so the check after the release proves that a
    // plain seek does not mark the show as changed.
    Mouse(WM_LBUTTONDOWN, keyX + 11, y, MK_LBUTTON);
    // -1 means that no key is being dragged.
    EXPECT_EQ(app.GetDraggedKeyTime(), -1);
    EXPECT_EQ(Show().GetShowTime(), app.TimelineXToTime(keyX + 11, y));
    Mouse(WM_LBUTTONUP, keyX + 11, y);
    EXPECT_FALSE(Show().IsModified());

    // 10 pixels away picks the key and seeks to it; moves carry it along.
    Mouse(WM_LBUTTONDOWN, keyX + 10, y, MK_LBUTTON);
    // The drag holds the key's own time, 1000, and not the time under the pointer ten pixels
    // further on.
    EXPECT_EQ(app.GetDraggedKeyTime(), 1000);
    EXPECT_EQ(Show().GetShowTime(), 1000);
    const int x1500 = timetext::KeyX(strip, 1500, length);
    // A pixel can cover more than one millisecond, so the time read back from x1500 need not be
    // exactly 1500. The checks compare with this value.
    const int t1500 = app.TimelineXToTime(x1500, y);
    Mouse(WM_MOUSEMOVE, x1500, y, MK_LBUTTON);
    EXPECT_EQ(layer->GetKeyTime(1), t1500);
    EXPECT_EQ(app.GetDraggedKeyTime(), t1500);
    EXPECT_EQ(Show().GetShowTime(), t1500);

    // Onto another key the move is refused: the key stays, and so does the
    // time the drag addresses it by.
    const int x2000 = timetext::KeyX(strip, 2000, length);
    // The refusal is only tested if this pixel gives exactly the time of the key at 2000. A
    // rounded neighbour would be a free place and the move would succeed.
    ASSERT_EQ(app.TimelineXToTime(x2000, y), 2000);
    Mouse(WM_MOUSEMOVE, x2000, y, MK_LBUTTON);
    EXPECT_EQ(layer->GetKeyTime(1), t1500);
    EXPECT_EQ(app.GetDraggedKeyTime(), t1500);
    // Below the strip nothing moves; the release there ends the drag.
    Mouse(WM_MOUSEMOVE, x1500 + 40, strip.bottom + 60, MK_LBUTTON);
    EXPECT_EQ(layer->GetKeyTime(1), t1500);
    // The key has already moved, yet the show counts as modified only once the button is released.
    EXPECT_FALSE(Show().IsModified());
    Mouse(WM_LBUTTONUP, x1500 + 40, strip.bottom + 60);
    EXPECT_EQ(app.GetDraggedKeyTime(), -1);
    EXPECT_TRUE(Show().IsModified());
    uitest::SaveWindowPng(tool, "tool_window_key_dragged");
}

TEST_F(ToolWindowTest, PlayStartsOverInTheLastSecondAndStopEndsIt)
{
    // The show lasts 3000, so its last second begins at 2000: 1999 plays from where it is, while
    // 2001 and 3000 start again from 0.
    struct Case {
        int time;
        int start;
    } cases[] = {{2500, 0}, {1999, 1999}, {2001, 0}, {3000, 0}, {0, 0}};
    for (const Case& c : cases) {
        Show().SetShowTime(c.time);
        Click(1040);
        EXPECT_EQ(app.GetState(), PlayingWindowed) << c.time;
        EXPECT_EQ(app.GetStartTime(), c.start) << c.time;
        Click(1040);  // while playing it stops
        EXPECT_EQ(app.GetState(), Editing);
    }
    // The skin buttons of the second row stand for the same buttons.
    ZSkinToolbar* toolbar = ui->GetToolWindow()->GetToolbar();
    ASSERT_NE(toolbar, nullptr);
    // Finds the button by its command, so the test does not depend on the toolbar's order. The
    // hover is set before the press, and a command that no button carries fails the test.
    auto skinClick = [&](int command) {
        for (int i = 0; i < toolbar->GetButtonCount(); ++i) {
            const ZSkinButton& b = toolbar->GetButton(i);
            if (b.command != command)
                continue;
            toolbar->UpdateHoverAt(b.left + 16, b.top + 16);
            Mouse(WM_LBUTTONDOWN, b.left + 16, b.top + 16, MK_LBUTTON);
            Mouse(WM_LBUTTONUP, b.left + 16, b.top + 16);
            return;
        }
        ADD_FAILURE() << "no skin button " << command;
    };
    Show().SetShowTime(500);
    // A negative command stands for the dialog button with that id: -1040 acts as 1040 and -1041
    // as 1041.
    skinClick(-1040);
    EXPECT_EQ(app.GetState(), PlayingWindowed);
    EXPECT_EQ(app.GetStartTime(), 500);
    skinClick(-1041);
    EXPECT_EQ(app.GetState(), Editing);
    // Nothing while a modal dialog holds skin input.
    app.SetSkinInputEnabled(false);
    skinClick(-1040);
    EXPECT_EQ(app.GetState(), Editing);
}

TEST_F(ToolWindowTest, TheLayerListShowsEveryLayerAndSelects)
{
    ZLayer* text = app.GetCurrentLayer();
    text->SetName(u"Title");
    app.FillLayerCombo();
    WindowHandle combo = GetDlgItem(tool, 1055);
    ASSERT_EQ(ComboBoxGetCount(combo), Show().GetLayerCount());
    EXPECT_EQ(ComboBoxGetCurSel(combo), app.GetCurrentLayerIndex());
    const int index = app.GetCurrentLayerIndex();
    // List indexes count from 0 and the labels from 1, so index 2 would read "LAYER 3: Title".
    EXPECT_EQ(ZString(ComboBoxGetLBText(combo, index).c_str()).ToUtf8(),
              "LAYER " + std::to_string(index + 1) + ": Title");
    ComboBoxUserSelect(combo, 1);
    Pump();
    EXPECT_EQ(app.GetCurrentLayerIndex(), 1);
    EXPECT_EQ(ComboBoxGetCurSel(combo), 1);
}

TEST_F(ToolWindowTest, TooltipsAnswerFromTheTableOnlyWhileEditing)
{
    // An answer may come as a pointer or in the request's own buffer; the pointer wins when set.
    // With neither filled in, the result is an empty string.
    auto ask = [&](int id) {
        ToolTipTextRequest request;
        request.header.id = static_cast<std::uintptr_t>(id);
        request.header.code = TTN_GETDISPINFOW;
        SendMessage(tool, WM_NOTIFY, static_cast<WParam>(id), reinterpret_cast<LParam>(&request));
        return ZString(request.text ? request.text : request.buffer).ToUtf8();
    };
    EXPECT_EQ(ask(1040), "Play");
    EXPECT_EQ(ask(1056), "Remove Time");
    EXPECT_EQ(ask(1049), "First Key");
    EXPECT_TRUE(app.IsTooltipShown());
    // A command without a menu item shows "?".
    EXPECT_EQ(ask(40017), "?");
    // TTN_POP reports that the tip has gone, which must clear the flag that the answers above have
    // set.
    NotifyHeader pop{0, 1040, TTN_POP};
    SendMessage(tool, WM_NOTIFY, 1040, reinterpret_cast<LParam>(&pop));
    EXPECT_FALSE(app.IsTooltipShown());
    app.SetState(PlayingWindowed);
    EXPECT_EQ(ask(1040), "");
    EXPECT_FALSE(app.IsTooltipShown());
    app.SetState(Editing);
}

TEST_F(ToolWindowTest, ARefreshEnablesDeleteAttachedOnlyForAParentAndTheCurveOnlyForNonBorders)
{
    ZToolWindow* window = ui->GetToolWindow();
    ZSkinToolbar* toolbar = window->GetToolbar();
    // Also gives false when the toolbar has no button with command 40126, so the EXPECT_TRUE below
    // proves that the button exists too.
    auto deleteAttachedEnabled = [&] {
        for (int i = 0; i < toolbar->GetButtonCount(); ++i)
            if (toolbar->GetButton(i).command == 40126)
                return toolbar->GetButton(i).enabled;
        return false;
    };
    const int text = app.GetCurrentLayerIndex();
    app.RefreshToolWindow(false, false);
    EXPECT_FALSE(deleteAttachedEnabled());
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(tool, 1067)));

    // The text layer's index is passed as the parent, which turns the selected layer into one with
    // something attached.
    ZLayer* border = new ZTextLayer(&Show(), ZString(), 0, 0, 0, ZString(), 19, text, u"DEFAULT");
    ASSERT_TRUE(Show().AddLayer(border));
    app.RefreshToolWindow(false, true);
    EXPECT_TRUE(deleteAttachedEnabled());
    // No refresh is called after this: selecting the layer must itself update the controls. The
    // border has nothing attached, so both controls end up disabled.
    app.SelectLayer(Show().GetLayerCount() - 1);
    EXPECT_FALSE(deleteAttachedEnabled());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(tool, 1067)));
    // The border's list entry names its parent.
    EXPECT_EQ(app.LayerListEntryText(Show().GetLayerCount() - 1).ToUtf8().rfind(
                  "LAYER " + std::to_string(Show().GetLayerCount()) + " (" + std::to_string(text + 1) + "): ", 0),
              0u);
}

TEST_F(ToolWindowTest, ClosingTheWindowRemovesIt)
{
    // Only the tool window goes; ui remains, and TearDown still calls DestroyAll on it.
    SendMessage(tool, WM_CLOSE, 0, 0);
    Pump();
    EXPECT_EQ(ui->GetToolWindow(), nullptr);
    EXPECT_FALSE(app.IsEditable());
}

}  // namespace
