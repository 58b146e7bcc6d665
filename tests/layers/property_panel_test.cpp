// The property panel in a real tool window (dialog 147, offscreen): value
// mapping, typing, dragging, the key and time buttons, All Layers / All Keys,
// the colour chooser, translation and the media commands with fake dialogs.
#include "show_fixture.h"

#include "foundation/control_helpers.h"
#include "locale/zlocale.h"
#include "platform/win/colour_chooser.h"
#include "platform/win/control_messages.h"
#include "platform/win/dialogs.h"
#include "platform/win/keyboard_state.h"
#include "resources/tool_window_dialog.h"
#include "show/layer_dialogs.h"
#include "show/layer_factory.h"
#include "show/panel_controls.h"

#include <QCoreApplication>

#include <cmath>
#include <memory>

using namespace zplat;

namespace {

// The application as the panel sees it: the tool window, the current layer,
// the refresh that shows the layer again, the file prompt.
class PanelHooks : public FakeAppHooks
{
public:
    std::uintptr_t GetPanelWindow() override { return panel; }
    void RefreshToolWindow(bool, bool) override
    {
        ++refreshes;
        // Before a test selects a layer, current is null; the refresh is then only counted.
        if (current)
            current->UpdatePanel();
    }
    void FillLayerCombo() override { ++layerComboFills; }
    ZString PromptForFile(int pathType) override
    {
        // The path kinds are kept in order of asking, so a test can check which prompts appeared
        // and that a command opened none.
        prompts.push_back(pathType);
        return promptAnswer;
    }

    WindowHandle panel = 0;
    int refreshes = 0;
    int layerComboFills = 0;
    std::vector<int> prompts;
    ZString promptAnswer;
};

// Dialogs that answer at once. The font and text dialogs first keep what the layer handed in, then
// overwrite it with the prepared answer. The answer is written even when result is kDialogCancel,
// so a layer that ignores the result would be caught taking the cancelled values.
class FakeLayerDialogs : public ZLayerDialogs
{
public:
    std::intptr_t ChangeFont(std::uintptr_t, ZFontDialogRecord& r) override
    {
        // Copied before the next line overwrites the record, because r is both input and output.
        fontIn = r;
        r = fontOut;
        return result;
    }
    std::intptr_t ChangeText(std::uintptr_t, ZString& text) override
    {
        textIn = text;
        text = textOut;
        return result;
    }
    std::intptr_t ChangeTexturesAndEffect(std::uintptr_t, ZTextureDialogRecord& r) override
    {
        ++textureDialogs;
        r = textureOut;
        return result;
    }
    std::intptr_t result = kDialogOk;
    ZFontDialogRecord fontIn, fontOut;
    ZString textIn, textOut;
    ZTextureDialogRecord textureOut;
    int textureDialogs = 0;
};

// Ties a show, a real dialog and the fake hooks together. A control's notification goes to the
// dialog procedure, from there to hooks.current, and the layer's answer comes back through the
// hooks and the controls, where the tests read it.
class PanelTest : public ShowTest
{
protected:
    void SetUp() override
    {
        ShowTest::SetUp();
        // Qt reads this variable when the application object is created, so it has to be set
        // before the window system starts.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        InitWindowSystem();
        SetShowAppHooks(&hooks);
        SetLayerDialogs(&dialogs);
        // The tests address the layers of this new show by index: 0 is the camera, 1 and 2 are
        // lights, 3 is the text layer holding "Hello".
        ASSERT_TRUE(show.NewShowContents(u"Hello", ZString()));
        panel = CreateDialogFromTemplate(kToolWindowDialog, 0, [this](const WindowMessage& m) -> LResult {
            // What the tool window does with what it does not own itself.
            ZLayer* layer = hooks.current;
            // While the dialog is being created no layer is current, so its early messages fall
            // through to the 0 below. The last argument tells the layer that the command does not
            // come from a skin button.
            if (layer && hooks.IsEditable() && (m.message == WM_COMMAND || m.message == WM_HSCROLL))
                return layer->HandlePanelMessage(m.window, m.message, m.wParam, m.lParam, false) ? 1 : 0;
            return 0;
        });
        ASSERT_NE(panel, 0u);
        hooks.panel = panel;
    }
    void TearDown() override
    {
        // The window goes first, while the fixture its procedure captured and the fake dialogs are
        // still in place. The global pointers are cleared afterwards so that the next test does
        // not inherit them.
        DestroyWindow(panel);
        SetLayerDialogs(nullptr);
        SetKeyStateForTesting(nullptr);
        SetColourChooserForTesting(nullptr);
        ShowTest::TearDown();
    }

    // The application's layer selection: the layer becomes current and fills the panel.
    ZLayer* Select(int index)
    {
        ZLayer* layer = show.GetLayer(index);
        // Set before the panel is filled, because the dialog procedure sends notifications to
        // hooks.current; otherwise those caused by the filling would reach the layer selected
        // before.
        hooks.current = layer;
        layer->InitPropertyPanel(panel);
        layer->UpdatePanel();
        return layer;
    }
    // The user picks the property of that row in the property list.
    void ChooseProperty(ZLayer* layer, int row)
    {
        // The list holds only enabled properties, so the position is the number of enabled rows in
        // front of the wanted one. With row 1 disabled, row 3 sits at position 2. The row itself
        // must be enabled.
        int position = 0;
        for (int k = 0; k < row; ++k)
            position += layer->IsPropertyEnabled(k) ? 1 : 0;
        ComboBoxUserSelect(Item(kPanelPropertyList), position);
    }
    WindowHandle Item(int id) const { return GetDlgItem(panel, id); }
    std::string Text(int id) const { return GetDlgItemTextString(panel, id, 0).ToUtf8(); }
    void Click(int id) { ButtonClick(Item(id)); }
    // Replaces the whole text in one step, so one call counts as one edit and adds one snapshot.
    void Type(int id, const char16_t* text) { zplat::SetWindowText(Item(id), text); }
    // Tests compare this with an earlier count, since building the show may already have left
    // snapshots.
    int Snapshots() { return show.GetUndoRing().GetCount(); }

    // The hooks and dialogs are declared before the show, so they are destroyed after it.
    PanelHooks hooks;
    FakeLayerDialogs dialogs;
    ZShow show;
    WindowHandle panel = 0;
};

TEST(PanelValueMapping, SliderPositionsAndShownValuesFollowTheRows)
{
    struct Case {
        const ZPropertyDescription& row;
        float value;
        int slider;
        float shown;
    };
    // The position is the value's share of the row's range times 10000. The camera's row 0 runs
    // from -1200 to 1200, so 1500 gives 2700 / 2400 * 10000 = 11250, past the slider's end and not
    // clamped. The light channel 0.5 is 127.5 of 255 and is shown as 127.
    const Case cases[] = {
        {gCameraProperties[2], 0.7853982f, 2500, 45.0f},      // field of view in degrees
        {gCameraProperties[2], 1.5707964f, 5000, 90.0f},
        {gCameraProperties[0], -1200.0f, 0, -1200.0f},        // slider 0 is the minimum
        {gCameraProperties[0], 0.0f, 5000, 0.0f},
        {gLightProperties[0], 0.5f, 5000, 127.0f},            // colour channel, integer display
        {gMediaProperties[4], 0.333f, 3330, 33.3f},           // percent
        {gMediaProperties[2], -3.99999f, 0, -3.99999f},       // truncated toward zero, not down
        {gCameraProperties[0], 1500.0f, 11250, 1500.0f},      // typed values beyond the range
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row.name.ToUtf8() + " " + std::to_string(c.value));
        EXPECT_EQ(ZLayer::ValueToSlider(c.row, c.value), c.slider);
        EXPECT_FLOAT_EQ(c.row.ToDisplay(c.value), c.shown);
    }
    // The way back: half of the range 0 to pi is pi / 2.
    EXPECT_FLOAT_EQ(ZLayer::SliderToValue(gCameraProperties[2], 5000), 1.5707964f);
    EXPECT_FLOAT_EQ(ZLayer::SliderToValue(gCameraProperties[0], 0), -1200.0f);
    // Converting a NaN to int is undefined in C++, so the mapping has to settle on a position
    // itself; it is the minimum.
    EXPECT_EQ(ZLayer::ValueToSlider(gCameraProperties[0], std::nanf("")), 0);
}

TEST_F(PanelTest, FieldOfViewShowsDegreesAndTypingStoresRadiansAndAKey)
{
    ZLayer* camera = Select(0);
    ChooseProperty(camera, 2);
    EXPECT_EQ(camera->GetSelectedProperty(), 2);
    EXPECT_EQ(Text(kPanelEditX), "45");
    EXPECT_EQ(TrackBarGetPos(Item(kPanelSliderX)), 2500);
    EXPECT_TRUE(IsWindowEnabled(Item(kPanelSliderX)));
    // The field of view has one component, so the Y and Z controls must not accept input.
    for (int id : {kPanelSliderY, kPanelSliderZ, kPanelEditY, kPanelEditZ})
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
    EXPECT_EQ(TrackBarGetRangeMax(Item(kPanelSliderX)), 10000);

    // A typed value is stored at the show's current time, so the time is set first.
    show.SetShowTime(1000);
    const int before = Snapshots();
    Type(kPanelEditX, u"90");
    // 90 degrees on screen is stored as pi / 2, compared exactly.
    EXPECT_EQ(camera->GetValue(2).x, 1.5707964f);
    EXPECT_EQ(TrackBarGetPos(Item(kPanelSliderX)), 5000);
    EXPECT_EQ(Text(kPanelEditX), "90");   // not rewritten under the typing
    ASSERT_EQ(camera->GetKeyCount(), 1);
    EXPECT_EQ(camera->GetKeyTime(0), 1000);
    EXPECT_TRUE(show.IsModified());
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_EQ(ComboBoxGetLBText(Item(kPanelPropertyList), 2), u"Field of View");

    // A second key with another value marks the property as animated.
    show.SetShowTime(2000);
    Type(kPanelEditX, u"60");
    EXPECT_EQ(camera->GetKeyCount(), 2);
    // The plus sign appears only now: with one key there was nothing to animate between, with 90
    // at 1000 and 60 at 2000 there is.
    EXPECT_EQ(ComboBoxGetLBText(Item(kPanelPropertyList), 2), u"Field of View +");
    // Changing the entry's text must not lose the selection, or the next edit would have no
    // property to go to.
    EXPECT_EQ(ComboBoxGetCurSel(Item(kPanelPropertyList)), 2);
}

TEST_F(PanelTest, ADragStoresKeysAtEveryStepButMarksTheShowModifiedOnceAtItsEnd)
{
    ZLayer* camera = Select(0);
    ChooseProperty(camera, 3);   // Arm Length 0..500
    // Cleared so that a flag found set later can only come from the drag.
    show.SetModifiedFlag(false);
    const int before = Snapshots();
    WindowHandle slider = Item(kPanelSliderX);
    for (int pos : {1000, 2000, 3000})
    {
        // The position is set on the control and also packed into the message, as a real drag
        // would do.
        TrackBarSetPos(slider, pos, true);
        SendMessage(panel, WM_HSCROLL, MakeWParam(TB_THUMBTRACK, pos), static_cast<LParam>(slider));
        EXPECT_FLOAT_EQ(camera->GetValue(3).x, pos * 500.0f * 0.0001f);
        // 10000 steps cover 0 to 500, so 20 steps make one unit: 1000 shows as 50.
        EXPECT_EQ(Text(kPanelEditX), std::to_string(pos / 20));
        EXPECT_FALSE(show.IsModified());
        EXPECT_EQ(Snapshots(), before);
    }
    // The three steps happened at one show time, so they rewrote the same key.
    EXPECT_EQ(camera->GetKeyCount(), 1);
    // Only the end of the drag sets the flag and takes the snapshot, which makes the whole drag a
    // single undo step.
    SendMessage(panel, WM_HSCROLL, MakeWParam(TB_ENDTRACK, 0), static_cast<LParam>(slider));
    EXPECT_TRUE(show.IsModified());
    EXPECT_EQ(Snapshots(), before + 1);

    // The platform's own drag ends the same way.
    TrackBarUserDrag(slider, 4000);
    // Position 4000 of 10000 in the range 0 to 500.
    EXPECT_FLOAT_EQ(camera->GetValue(3).x, 200.0f);
    EXPECT_EQ(Snapshots(), before + 2);
}

TEST_F(PanelTest, NothingChangesWhileTheApplicationIsNotEditable)
{
    ZLayer* camera = Select(0);
    ChooseProperty(camera, 2);
    hooks.editable = false;
    // Called directly, past the editable test in the dialog procedure, so the layer has to refuse
    // by itself. The click after it is already stopped in the procedure.
    camera->SetSelectedX(1.0f, true, true);
    Click(kPanelStoreKey);
    EXPECT_EQ(camera->GetValue(2).x, 0.7853982f);
    EXPECT_EQ(camera->GetKeyCount(), 0);
}

TEST_F(PanelTest, TimeButtonsInsertAndDeleteTimeAndMoveKeys)
{
    ZLayer* camera = Select(0);
    ASSERT_EQ(show.GetLength(), 3000);
    show.SetShowTime(3000);
    camera->SetKey();
    show.SetShowTime(2950);
    camera->SetKey();
    // The button removes 100 ms from the current time on. The key at 3000 lies inside that span;
    // the key at 2950 sits on its start and stays, although the show now ends at 2900.
    Click(kPanelDeleteTime);
    EXPECT_EQ(show.GetLength(), 2900);
    ASSERT_EQ(camera->GetKeyCount(), 1);   // the key after 2950 up to 3050 went with the time
    EXPECT_EQ(camera->GetKeyTime(0), 2950);
    camera->DeleteAllKeys();
    EXPECT_TRUE(show.IsModified());
    show.SetShowTime(1000);
    // Adds 100 ms again: 2900 becomes 3000.
    Click(kPanelInsertTime);
    EXPECT_EQ(show.GetLength(), 3000);

    // |-> and <-| move the key under the time, or step the time.
    show.SetShowTime(1000);
    camera->SetKey();
    // A key lies at 1000, so it moves by 1 ms and the show time goes with it. That keeps the key
    // under the time, and the next click moves the same key again.
    Click(kPanelKeyLater);
    EXPECT_EQ(camera->GetKeyTime(0), 1001);
    EXPECT_EQ(show.GetShowTime(), 1001);
    Click(kPanelKeyEarlier);
    Click(kPanelKeyEarlier);
    EXPECT_EQ(camera->GetKeyTime(0), 999);
    EXPECT_EQ(show.GetShowTime(), 999);
    // There is no key at 0, so the buttons step only the time, and it stops at 0 here and at the
    // show's length of 3000 below.
    show.SetShowTime(0);
    Click(kPanelKeyEarlier);
    EXPECT_EQ(show.GetShowTime(), 0);
    Click(kPanelKeyLater);
    EXPECT_EQ(show.GetShowTime(), 1);
    show.SetShowTime(3000);
    Click(kPanelKeyLater);
    EXPECT_EQ(show.GetShowTime(), 3000);
}

TEST_F(PanelTest, KeyButtonsStoreDeleteCopyPasteAndJump)
{
    ZLayer* camera = Select(0);
    ChooseProperty(camera, 3);
    show.SetShowTime(500);
    camera->SetSelectedX(100.0f, true, true);
    show.SetShowTime(1500);
    camera->SetSelectedX(200.0f, true, true);
    // Takes the values at 1500, where the arm length is 200; the paste at 2500 makes a third key
    // from them.
    Click(kPanelCopyValues);
    show.SetShowTime(2500);
    const int before = Snapshots();
    Click(kPanelPasteValues);
    EXPECT_EQ(camera->GetKeyCount(), 3);
    EXPECT_FLOAT_EQ(camera->GetKey(2).values[3].x, 200.0f);
    EXPECT_EQ(Snapshots(), before + 1);

    Click(kPanelFirstTime);
    EXPECT_EQ(show.GetShowTime(), 0);
    Click(kPanelNextKey);
    EXPECT_EQ(show.GetShowTime(), 500);
    // A jump also refreshes the panel, so the box shows the value at the new time.
    EXPECT_EQ(Text(kPanelEditX), "100");
    Click(kPanelLastKey);
    EXPECT_EQ(show.GetShowTime(), 2500);
    Click(kPanelPreviousKey);
    EXPECT_EQ(show.GetShowTime(), 1500);

    // The last jump left the time at 1500, so this removes the key there and leaves those at 500
    // and 2500.
    Click(kPanelDeleteKey);
    EXPECT_EQ(camera->GetKeyCount(), 2);
    show.SetShowTime(2000);
    Click(kPanelStoreKey);
    EXPECT_EQ(camera->GetKeyCount(), 3);
    // With Shift held the same button deletes all keys of the layer instead of the one at the
    // time.
    SetKeyStateForTesting([](unsigned vk) { return vk == VK_SHIFT; });
    Click(kPanelDeleteKey);
    EXPECT_EQ(camera->GetKeyCount(), 0);
}

TEST_F(PanelTest, AllKeysAndAllLayersCarryAValueToEveryKeyAndEveryLayerOfTheKind)
{
    // Two point lights: the second follows the first's edits.
    ASSERT_TRUE(show.AddLayer(GetLayerFactory()->MakeLight(&show, 1, 1.0f, 1.0f, 1.0f)));
    ZLayer* other = show.GetLayer(4);
    show.SetShowTime(0);
    other->SetKey();
    show.SetShowTime(1000);
    other->SetKey();
    // The follower has its own All Keys switched on. An edit spread from the first light must use
    // that light's settings instead, so later only the follower's key at 1000 changes and its flag
    // ends up off.
    other->SetAllKeys(true);
    ZLayer* light = Select(2);
    ChooseProperty(light, 1);   // Intensity
    show.SetShowTime(0);
    light->SetKey();
    show.SetShowTime(2000);
    light->SetKey();

    Click(kPanelAllKeys);
    EXPECT_TRUE(light->GetAllKeys());
    // The time is 2000, yet the key at 0 changes too. The other light keeps its value because All
    // Layers is still off.
    Type(kPanelEditX, u"3");
    EXPECT_EQ(light->GetKey(0).values[1].x, 3.0f);
    EXPECT_EQ(light->GetKey(1).values[1].x, 3.0f);
    EXPECT_NE(other->GetValue(1).x, 3.0f);

    // The second click switches All Keys off again, so the next edit spreads over layers but not
    // over keys.
    Click(kPanelAllKeys);
    Click(kPanelAllLayers);
    show.SetShowTime(1000);
    Type(kPanelEditX, u"2");
    EXPECT_EQ(light->GetValue(1).x, 2.0f);
    EXPECT_EQ(other->GetValue(1).x, 2.0f);
    // Only the key at the edited time takes the 2; the one at 0 keeps the intensity 1 it was
    // stored with.
    for (int k = 0; k < other->GetKeyCount(); ++k)
        EXPECT_EQ(other->GetKey(k).values[1].x, other->GetKeyTime(k) == 1000 ? 2.0f : 1.0f) << k;
    EXPECT_FALSE(other->GetAllKeys());
    EXPECT_FALSE(other->GetAllLayers());

    // Choosing another property resets the check boxes from the row's flag.
    ChooseProperty(light, 4);   // Shadow Intensity: all keys
    EXPECT_FALSE(light->GetAllLayers());
    EXPECT_TRUE(light->GetAllKeys());
    EXPECT_EQ(ButtonGetCheck(Item(kPanelAllKeys)), BST_CHECKED);
    EXPECT_EQ(ButtonGetCheck(Item(kPanelAllLayers)), BST_UNCHECKED);
}

TEST_F(PanelTest, ChoicesCurveVisibilityAndResetMarkTheShowModified)
{
    ZLayer* light = Select(1);
    EXPECT_EQ(ComboBoxGetCount(Item(kPanelChoice1)), 2);
    EXPECT_TRUE(IsWindowEnabled(Item(kPanelChoice1)));
    EXPECT_FALSE(IsWindowEnabled(Item(kPanelChoice2)));
    EXPECT_EQ(ComboBoxGetCount(Item(kPanelCurve)), 11);
    const int before = Snapshots();
    // Picks whichever entry is not current, so that it is a real change from either start value.
    ComboBoxUserSelect(Item(kPanelChoice1), light->GetChoice(0) == 0 ? 1 : 0);
    ComboBoxUserSelect(Item(kPanelCurve), 3);
    EXPECT_EQ(light->GetCurve(), 3);
    Click(kPanelVisible);
    EXPECT_FALSE(light->IsVisible());
    // The choice, the curve and the visibility each take one snapshot.
    EXPECT_EQ(Snapshots(), before + 3);

    ChooseProperty(light, 2);   // Position
    Type(kPanelEditZ, u"-50");
    EXPECT_EQ(light->GetValue(2).z, -50.0f);
    Click(kPanelReset);
    // Reset goes back to the property's default of -200, not to the value before the last edit.
    EXPECT_EQ(light->GetValue(2).z, -200.0f);
    EXPECT_EQ(Text(kPanelEditZ), "-200");
}

TEST_F(PanelTest, TheTextBoxEditsTheTextAndShowingATextIsNoEdit)
{
    ZLayer* text = Select(3);
    EXPECT_TRUE(IsWindowEnabled(Item(kPanelText)));
    EXPECT_EQ(Text(kPanelText), "Hello");
    // A line break is the delicate case: if filling the box counted as typing, the text would be
    // read back from the control and could return with other line ends.
    text->SetText(u"two\nlines");
    show.SetModifiedFlag(false);
    text->UpdatePanel();
    EXPECT_FALSE(show.IsModified());
    EXPECT_TRUE(text->GetText().isEqual(u"two\nlines"));

    Type(kPanelText, u"Typed");
    EXPECT_TRUE(text->GetText().isEqual(u"Typed"));
    EXPECT_TRUE(show.IsModified());

    // The layer keeps at most 500 characters of a longer paste.
    const std::u16string paste(600, u'a');
    zplat::SetWindowText(Item(kPanelText), paste);
    EXPECT_EQ(text->GetText().GetLength(), kPanelTextLimit);

    // A camera has no text: its text box is emptied and disabled.
    Select(0);
    // The long paste from the text layer must not remain visible.
    EXPECT_EQ(Text(kPanelText), "");
    EXPECT_FALSE(IsWindowEnabled(Item(kPanelText)));
}

TEST_F(PanelTest, TheColourChooserOpensAtTheSliderColourAndTakesTheAnswer)
{
    ZLayer* light = Select(2);
    // A COLORREF has a zero top byte, so this start value cannot be mistaken for a colour the
    // chooser was given.
    std::uint32_t opened = 0xFFFFFFFF;
    int opens = 0;
    SetColourChooserForTesting([&](std::uint32_t& colour, std::uint32_t*) {
        ++opens;
        opened = colour;
        colour = 0x00336699;   // red 0x99, green 0x66, blue 0x33
        return true;
    });
    ChooseProperty(light, 1);   // Intensity: not a colour
    // A property that is not a colour gives 0 without opening the chooser.
    EXPECT_EQ(light->PickSelectedColour(panel), 0);
    EXPECT_EQ(opens, 0);

    ChooseProperty(light, 0);
    light->SetSelectedX(1.0f, true, true);
    light->SetSelectedY(0.5f, true, true);
    light->SetSelectedZ(0.0f, true, true);
    EXPECT_EQ(TrackBarGetPos(Item(kPanelSliderY)), 5000);
    show.SetModifiedFlag(false);
    EXPECT_EQ(light->PickSelectedColour(panel), 1);
    EXPECT_EQ(opens, 1);
    // Red is in the low byte. Green 0.5 is 127.5 of 255, cut to 127 or 0x7F.
    EXPECT_EQ(opened, 0x00007FFFu);   // 255, 127, 0 as a COLORREF
    EXPECT_FLOAT_EQ(light->GetValue(0).x, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(light->GetValue(0).y, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(light->GetValue(0).z, 0x33 / 255.0f);
    // The box shows the channel as 0 to 255: 0x99 is 153.
    EXPECT_EQ(Text(kPanelEditX), "153");
    EXPECT_TRUE(show.IsModified());

    light->SetSelectedProperty(-1);
    // With a window but no selected property the answer is -1. Without a window it is 0 even then,
    // so the window is tested first.
    EXPECT_EQ(light->PickSelectedColour(panel), -1);
    EXPECT_EQ(light->PickSelectedColour(0), 0);
}

TEST_F(PanelTest, TranslationReportsEachCountMismatchAndStillNamesTheRows)
{
    ZLayer* camera = show.GetLayer(0);
    // The count given to ZLocaleList says how many names there are; the array's remaining entries
    // are null.
    const char16_t* two[30] = {u"Eins", u"Zwei"};
    const char16_t* four[30] = {u"Position", u"Drehung", u"Sichtfeld", u"Arm"};
    const ZLocaleList none;
    const ZLocaleList wrong(2, two);
    const ZLocaleList properties(4, four);
    // The wrong list is passed first, third and fourth, and each is reported by its place. The
    // last report adds both counts: 2 names for 4 camera rows. The empty second list is no
    // mismatch.
    camera->Translate(wrong, none, wrong, wrong);
    std::vector<std::string> expected = {"ZLayer::Translate error 1", "ZLayer::Translate error 3",
                                         "ZLayer::Translate error 4: 2,4"};
    EXPECT_EQ(hooks.messages, expected);
    hooks.messages.clear();
    // Empty lists are passed over silently, so only the property names change.
    camera->Translate(none, none, none, properties);
    EXPECT_TRUE(hooks.messages.empty());
    EXPECT_TRUE(gCameraProperties[1].name.isEqual(u"Drehung"));

    // The built-in English names every kind's tables without a report.
    auto locale = std::make_unique<ZLocale>();
    g_pLocale = locale.get();
    // The property rows are global, so this also takes the German names away again before other
    // tests read them.
    camera->Translate(locale->GetList(13), locale->GetList(14), locale->GetList(15), locale->GetList(16));
    EXPECT_TRUE(gCameraProperties[1].name.isEqual(u"Rotation"));
    ZShow kinds;
    ZLayerFactory* factory = GetLayerFactory();
    ASSERT_NE(factory, nullptr);
    hooks.messages.clear();
    for (int kind = 0; kind < kLayerKindCount; ++kind)
    {
        std::unique_ptr<ZLayer> layer(factory->MakeLayerForReading(&kinds, kind));
        ASSERT_NE(layer, nullptr) << kind;
        // Makes refreshes during the filling go to this layer, which lives only until the end of
        // the loop body.
        hooks.current = layer.get();
        layer->InitPropertyPanel(panel);
        EXPECT_TRUE(hooks.messages.empty()) << kind << " " << (hooks.messages.empty() ? "" : hooks.messages[0]);
        hooks.messages.clear();
    }
    // The last layer is already destroyed; a message during TearDown would otherwise reach it
    // through this pointer.
    hooks.current = nullptr;
    // The locale belongs to this test and dies on return, so the global pointer must not keep it.
    g_pLocale = nullptr;
}

TEST_F(PanelTest, MediaCommandsRunTheDialogsAndThePrompts)
{
    ZLayer* text = Select(3);
    // Bypasses the dialog procedure, which passes false for the skin flag, so that both kinds of
    // command can be tried.
    auto command = [&](int id, bool skin) {
        return text->HandlePanelMessage(panel, WM_COMMAND, MakeWParam(id, 0), 0, skin);
    };
    dialogs.fontOut = ZFontDialogRecord{u"DejaVu Sans", 3, u"Neu"};
    EXPECT_TRUE(command(kCommandChangeFont, false));
    EXPECT_TRUE(dialogs.fontIn.fontName.isEqual(u"Arial Black"));
    EXPECT_TRUE(dialogs.fontIn.typedText.isEqual(u"Hello"));
    EXPECT_TRUE(text->GetFontName().isEqual(u"DejaVu Sans"));
    EXPECT_EQ(text->GetCharacterSet(), 3);
    EXPECT_TRUE(text->GetText().isEqual(u"Neu"));
    EXPECT_TRUE(show.IsModified());

    dialogs.result = kDialogCancel;
    dialogs.fontOut = ZFontDialogRecord{u"Other", 1, u"Lost"};
    // The command still counts as handled, but the record the dialog filled in must be dropped.
    EXPECT_TRUE(command(kCommandChangeFont, false));
    EXPECT_TRUE(text->GetFontName().isEqual(u"DejaVu Sans"));

    dialogs.result = kDialogOk;
    dialogs.textOut = u"Changed";
    EXPECT_FALSE(command(kCommandChangeText, false));   // the application goes on with it
    EXPECT_TRUE(text->GetText().isEqual(u"Changed"));

    dialogs.textureOut = ZTextureDialogRecord{u"a.png", u"b.png", u"", true};
    EXPECT_TRUE(command(kCommandChangeTexture, false));
    EXPECT_EQ(dialogs.textureDialogs, 1);
    EXPECT_TRUE(text->GetTexturePath(0).isEqual(u"a.png"));
    EXPECT_TRUE(text->GetTexturePath(1).isEqual(u"b.png"));
    const int fills = hooks.layerComboFills;
    hooks.promptAnswer = u"c.png";
    // From a skin button the same command asks for one file instead of opening the texture dialog,
    // so the dialog count stays at 1 and only the first texture is replaced.
    EXPECT_TRUE(command(kCommandChangeTexture, true));
    EXPECT_EQ(dialogs.textureDialogs, 1);
    EXPECT_TRUE(text->GetTexturePath(0).isEqual(u"c.png"));
    EXPECT_GT(hooks.layerComboFills, fills);
    EXPECT_TRUE(command(kCommandChangeVideo, true));   // nothing from a skin button

    hooks.promptAnswer = u"drawing.eps";
    // A text layer keeps the EPS path in its font name, and the character set 3 from the font
    // dialog goes back to 0.
    EXPECT_TRUE(command(kCommandChangeEps, false));
    EXPECT_TRUE(text->GetFontName().isEqual(u"drawing.eps"));
    EXPECT_EQ(text->GetCharacterSet(), 0);
    hooks.promptAnswer = u"ship.x";
    EXPECT_TRUE(command(kCommandChangeModel, false));
    EXPECT_TRUE(text->GetModelPath().isEqual(u"ship.x"));
    const std::vector<int> kinds = {kPanelPathTextures, kPanelPathEps, kPanelPathModels};
    // Three prompts in this order. The video command from the skin button left no entry.
    EXPECT_EQ(hooks.prompts, kinds);

    // EPS files belong to text and sketch layers only; unknown commands pass.
    ZLayer* camera = Select(0);
    EXPECT_FALSE(camera->HandlePanelMessage(panel, WM_COMMAND, MakeWParam(kCommandChangeEps, 0), 0, false));
    EXPECT_FALSE(camera->HandlePanelMessage(panel, WM_COMMAND, MakeWParam(40001, 0), 0, false));
}

}  // namespace
