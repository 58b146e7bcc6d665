// The capture-device and encoder choosers over fake device categories.
#include <gtest/gtest.h>

#include "export/device_choosers.h"
#include "foundation/control_helpers.h"
#include "foundation/modal_dialog_driver.h"
#include "platform/media/ds_capture.h"
#include "platform/media/ds_guids.h"
#include "platform/media/ds_video_compressor.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace zplat;
using namespace zplat::ds;

namespace {

// Lists the given names under a category for one test, then puts the real
// provider back.
class FakeCategory
{
public:
    FakeCategory(const GUID& category, std::vector<std::u16string> names) : m_category(category)
    {
        // The lambda holds its own copy of the names, so the list stays valid after the
        // constructor's argument is gone. Creating a filter fails for every name: the choosers
        // under test need names, not working filters.
        RegisterDeviceCategory(category, DeviceCategoryProvider{[names] { return names; },
                                                                [](const std::u16string&, IBaseFilter**) {
                                                                    return VFW_E_NOT_FOUND;
                                                                }});
    }
    // Category registrations outlive the object, so a fake left in place would leak into later
    // tests. Any category other than video input gets the compressor provider back, so this class
    // suits just those two.
    ~FakeCategory()
    {
        if (m_category == CLSID_VideoInputDeviceCategory)
            RegisterDeviceCategory(m_category, V4l2CaptureProvider());
        else
            RegisterDeviceCategory(m_category,
                                   DeviceCategoryProvider{[] { return VideoCompressorNames(); },
                                                          [](const std::u16string& n, IBaseFilter** f) {
                                                              return CreateVideoCompressor(n, f);
                                                          }});
    }
private:
    GUID m_category;
};

// What the dialog looked like when it opened, plus what the chooser returned. The selection starts
// at -2, so a hook that never ran cannot pass for an item index or for -1.
struct ShownChooser {
    std::u16string caption;
    std::vector<ZString> items;
    int selection = -2;
    Rect combo;
    bool hasOk = false, hasCancel = false;
    bool result = false;
};

// Opens a chooser through `open`, records what it shows, then presses the
// button (or closes the window for 0), first selecting `choose` when it is 0
// or more.
ShownChooser Drive(const std::function<bool()>& open, int button, int choose = -1, const char* picture = nullptr)
{
    ShownChooser shown;
    // The hook has to be set before open() is called, since it is what reads the dialog and ends
    // it. It writes into the local by reference, so it must run before this function returns.
    modal_test::OnNextModalDialog([&shown, button, choose, picture](WindowHandle dialog) {
        shown.caption = GetWindowTextString(dialog, 0).View();
        const WindowHandle combo = GetDlgItem(dialog, IDC_CHOOSER_COMBO);
        for (int i = 0; i < ComboGetCount(combo); ++i)
            shown.items.push_back(ComboGetItemText(combo, i));
        // Read before any choice is made below, so this is the chooser's own preselection.
        shown.selection = ComboGetSelection(combo);
        GetDlgItemRect(dialog, IDC_CHOOSER_COMBO, shown.combo);
        shown.hasOk = GetDlgItemTextString(dialog, IDOK, 0).isEqual(ZString(u"OK"));
        shown.hasCancel = GetDlgItemTextString(dialog, IDCANCEL, 0).isEqual(ZString(u"Cancel"));
        if (picture)
            modal_test::SaveDialogPicture(dialog, picture);
        // With choose at -1 the preselected item stays, and OK then confirms the preselection
        // itself.
        if (choose >= 0)
            ComboSetSelection(combo, choose);
        if (button == 0)
            modal_test::CloseWindow(dialog);
        else
            modal_test::Click(dialog, button);
    });
    shown.result = open();
    return shown;
}

// The closure keeps the pointer, not the text, so the string must outlive the call; the tests pass
// literals. Nothing opens until Drive calls the closure, after its hook is in place.
std::function<bool()> PickWith(const char16_t* current)
{
    return [current] { return PickEncoder(0, ZString(current), IDD_ENCODER_CHOOSER, IDC_CHOOSER_COMBO); };
}

std::function<bool()> CaptureWith(const char16_t* current)
{
    return [current] {
        return PickCaptureDevice(0, ZString(current), IDD_CAPTURE_DEVICE_CHOOSER, IDC_CHOOSER_COMBO);
    };
}

// Copies the items into standard strings, so a whole list can be compared in one expectation,
// order and length included.
std::vector<std::u16string> Texts(const std::vector<ZString>& items)
{
    std::vector<std::u16string> out;
    for (const ZString& s : items)
        out.emplace_back(s.View());
    return out;
}

struct ChooserTest : ::testing::Test {
    void SetUp() override
    {
        // Qt reads this variable when its application object is created, so it must be set before
        // InitWindowSystem. The offscreen platform lets the dialogs run without a display.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        InitWindowSystem();
    }
};

// By code unit B (0x42) comes before a (0x61) and b (0x62), and the empty name is dropped. Full
// Frames is appended after sorting: sorted in, its F (0x46) would land between B and a.
TEST_F(ChooserTest, EncodersAreSortedByCodeUnitsWithFullFramesLast)
{
    FakeCategory fake(CLSID_VideoCompressorCategory, {u"b", u"B", u"", u"a"});
    ASSERT_TRUE(EnumerateEncoders());
    ShownChooser shown = Drive(PickWith(u""), IDOK, -1, "198");
    EXPECT_TRUE(shown.result);
    EXPECT_EQ(shown.caption, u"Select DirectShow Encoder Filter");
    EXPECT_EQ(Texts(shown.items), (std::vector<std::u16string>{u"B", u"a", u"b", u"Full Frames (Uncompressed)"}));
    EXPECT_TRUE(shown.hasOk);
    EXPECT_TRUE(shown.hasCancel);
    // Nothing chosen before: Full Frames is preselected, and OK on it means uncompressed.
    EXPECT_EQ(shown.selection, 3);
    // An empty encoder name is how the chooser reports uncompressed output, so it does not mean
    // that the choice failed.
    EXPECT_TRUE(GetSelectedEncoderName().isEmpty());
}

// The sorted list is Alpha 0, Mid 1, Zeta 2, Full Frames 3, which the indexes in the table refer
// to. No row calls EnumerateEncoders, so the chooser has to refresh the list itself when it opens.
TEST_F(ChooserTest, EncoderChoicePreselectionAndCancel)
{
    FakeCategory fake(CLSID_VideoCompressorCategory, {u"Zeta", u"Alpha", u"Mid"});
    struct Case {
        const char16_t* current;
        int button;
        int choose;
        int preselected;
        bool ok;
        const char16_t* chosen;
    } cases[] = {
        {u"Mid", IDOK, -1, 1, true, u"Mid"},
        {u"Mid", IDOK, 3, 1, true, u""},           // Full Frames after a compressor: empty name
        {u"Gone", IDOK, -1, 3, true, u""},         // no longer installed: Full Frames
        {u"mid", IDOK, -1, 3, true, u""},          // names match exactly, case counts
        {u"", IDOK, 0, 3, true, u"Alpha"},
        {u"Zeta", IDCANCEL, 0, 2, false, u"Zeta"}, // Cancel keeps the name
        {u"Zeta", 0, 0, 2, false, u"Zeta"},        // so does closing the window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ZString(c.current).ToUtf8()) + " button " + std::to_string(c.button));
        ShownChooser shown = Drive(PickWith(c.current), c.button, c.choose);
        EXPECT_EQ(shown.result, c.ok);
        EXPECT_EQ(shown.selection, c.preselected);
        // The Cancel rows select Alpha in the combo first, and the row before them left Alpha
        // chosen. Getting Zeta shows that the current name passed in is what remains after Cancel
        // or closing.
        EXPECT_EQ(GetSelectedEncoderName().View(), std::u16string_view(c.chosen));
    }
}

TEST_F(ChooserTest, AtMost64EncodersAndNoneGivesOnlyFullFrames)
{
    std::vector<std::u16string> many;
    // Two digits with a leading zero make code unit order the same as numeric order. Counting down
    // from 70 tells limiting before sorting from limiting after it: sorting first would keep enc01
    // to enc64.
    for (int i = 70; i > 0; --i)
        many.push_back(u"enc" + std::u16string(1, char16_t(u'0' + i / 10)) + std::u16string(1, char16_t(u'0' + i % 10)));
    {
        // The inner block ends this fake before the next one is made. Were both alive, the later
        // destructor calls would still restore the real provider, but the two registrations would
        // overlap.
        FakeCategory fake(CLSID_VideoCompressorCategory, many);
        EXPECT_TRUE(EnumerateEncoders());
        EXPECT_EQ(GetEncoderCount(), 64);
        // The first 64 enumerated (70 down to 7), sorted.
        EXPECT_EQ(GetEncoderName(0).View(), u"enc07");
        EXPECT_EQ(GetEncoderName(63).View(), u"enc70");
    }
    FakeCategory none(CLSID_VideoCompressorCategory, {});
    // False here means that no encoder was found, yet the chooser below still opens and OK
    // succeeds. The stale name enc07 matches nothing in the new list, so Full Frames at index 0 is
    // selected.
    EXPECT_FALSE(EnumerateEncoders());
    ShownChooser shown = Drive(PickWith(u"enc07"), IDOK);
    EXPECT_TRUE(shown.result);
    EXPECT_EQ(Texts(shown.items), (std::vector<std::u16string>{u"Full Frames (Uncompressed)"}));
    EXPECT_EQ(shown.selection, 0);
    EXPECT_TRUE(GetSelectedEncoderName().isEmpty());
}

// Unlike the encoder chooser, Cancel here does not keep the current name: Cam C is preselected at
// index 2, but afterwards the index is -1 and the name is empty.
TEST_F(ChooserTest, CaptureDevicesPreselectAndChoose)
{
    FakeCategory fake(CLSID_VideoInputDeviceCategory, {u"Cam A", u"Cam B", u"Cam C"});
    struct Case {
        const char16_t* current;
        int button;
        int choose;
        int preselected;
        bool ok;
        int index;
        const char16_t* name;
    } cases[] = {
        {u"Cam B", IDOK, -1, 1, true, 1, u"Cam B"},
        {u"cam b", IDOK, -1, 0, true, 0, u"Cam A"},  // exact match only, else the first
        {u"Cam A", IDOK, 2, 0, true, 2, u"Cam C"},
        {u"Cam C", IDCANCEL, -1, 2, false, -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ZString(c.current).ToUtf8());
        // A picture is asked for just in the rows that press OK without changing the selection,
        // the first two of the table.
        ShownChooser shown =
            Drive(CaptureWith(c.current), c.button, c.choose, c.button == IDOK && c.choose < 0 ? "199" : nullptr);
        EXPECT_EQ(shown.result, c.ok);
        EXPECT_EQ(shown.caption, u"Select DirectShow Video Capture Device");
        EXPECT_EQ(Texts(shown.items), (std::vector<std::u16string>{u"Cam A", u"Cam B", u"Cam C"}));
        EXPECT_EQ(shown.selection, c.preselected);
        EXPECT_EQ(GetSelectedCaptureDeviceIndex(), c.index);
        EXPECT_EQ(GetSelectedCaptureDeviceName().View(), std::u16string_view(c.name));
    }
}

// The message is a real combo item at index 0, so the combo's selection alone would look like a
// device. The chosen index of -1 and the empty name are what tell a caller that there is none, as
// OK still returns true.
TEST_F(ChooserTest, NoCaptureDeviceOkGivesTrueAndAnEmptyName)
{
    FakeCategory none(CLSID_VideoInputDeviceCategory, {});
    ShownChooser shown = Drive(CaptureWith(u"Cam"), IDOK);
    EXPECT_TRUE(shown.result);
    EXPECT_EQ(Texts(shown.items), (std::vector<std::u16string>{u"No Capture Devices found."}));
    EXPECT_EQ(shown.selection, 0);
    EXPECT_EQ(GetSelectedCaptureDeviceIndex(), -1);
    EXPECT_TRUE(GetSelectedCaptureDeviceName().isEmpty());
}

TEST_F(ChooserTest, AThirtyThirdCaptureDeviceIsNotListed)
{
    std::vector<std::u16string> names;
    // The letters run on past Z through the code table: i = 31 gives the backquote and i = 32
    // gives a small a, so the 33 names stay distinct.
    for (int i = 0; i < 33; ++i)
        names.push_back(u"Device " + std::u16string(1, char16_t(u'A' + i)));
    FakeCategory fake(CLSID_VideoInputDeviceCategory, names);
    // The leading :: picks the chooser's function; the using directives also make the one in
    // zplat::ds visible, and a plain call would be ambiguous.
    EXPECT_TRUE(::EnumerateCaptureDevices());
    EXPECT_EQ(GetCaptureDeviceCount(), 32);
    EXPECT_EQ(GetCaptureDeviceName(31).View(), names[31]);
    // An index past the end gives an empty name instead of reading beyond the list.
    EXPECT_TRUE(GetCaptureDeviceName(32).isEmpty());
}

TEST_F(ChooserTest, TheRealMachineListsWhatV4l2Offers)
{
    // This machine has no camera: the real enumeration comes back empty and the
    // chooser says so; with a camera the list holds its name.
    const bool found = ::EnumerateCaptureDevices();
    // Compares the chooser's answer with the platform's own list, so the test holds with or
    // without a camera.
    EXPECT_EQ(found, !zplat::ds::EnumerateCaptureDevices().empty());
    EXPECT_LE(GetCaptureDeviceCount(), 32);
    // Every real encoder that goes into AVI, sorted, at most 64.
    EnumerateEncoders();
    EXPECT_LE(GetEncoderCount(), 64);
    // Writing the bound as i + 1 skips the loop for zero or one encoder. Equal neighbours pass,
    // since two encoders may share a name.
    for (int i = 0; i + 1 < GetEncoderCount(); ++i)
        EXPECT_LE(GetEncoderName(i).View(), GetEncoderName(i + 1).View());
}

}  // namespace
