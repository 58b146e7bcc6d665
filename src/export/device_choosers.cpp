// The capture-device and encoder choosers over the system device enumerator.
#include "export/device_choosers.h"

#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "platform/media/ds_guids.h"
#include "platform/media/ds_interfaces.h"
#include "platform/win/dialogs.h"
#include "resources/resources.h"

#include <string>
#include <utility>

using namespace zplat;
using namespace zplat::ds;

// The header's extern declarations give these constants external linkage; a const at namespace
// scope would otherwise be private to its source file.
const char16_t* const kCaptureChooserCaption = u"Select DirectShow Video Capture Device";
const char16_t* const kEncoderChooserCaption = u"Select DirectShow Encoder Filter";
const char16_t* const kNoCaptureDevicesText = u"No Capture Devices found.";
const char16_t* const kFullFramesText = u"Full Frames (Uncompressed)";

namespace {

// Shared by the dialog procedure and the reading functions. Entries 0 to count - 1 of names are
// valid, and selected is an index into them or -1.
struct CaptureDeviceList {
    ZString names[kMaxCaptureDevices];
    int count = 0;
    int selected = -1;
    ZString currentName;
    int comboId = IDC_CHOOSER_COMBO;
};

// The encoder choice is kept by name, not by index, so it survives the list being filled and
// sorted again. chosenName carries the caller's current name in and the chosen one out.
struct EncoderList {
    ZString names[kMaxEncoders];
    int count = 0;
    ZString chosenName;
    int comboId = IDC_CHOOSER_COMBO;
};

CaptureDeviceList g_devices;
EncoderList g_encoders;

// Calls store(name) for every friendly name of the category while it returns
// true. False when the enumerator cannot be made or the category is empty.
template <typename Store>
bool EnumerateCategory(const GUID& category, Store store)
{
    ICreateDevEnum* devices = nullptr;
    if (Failed(CoCreateInstance(CLSID_SystemDeviceEnum, IID_ICreateDevEnum, reinterpret_cast<void**>(&devices))) ||
        !devices)
        return false;
    IEnumMoniker* monikers = nullptr;
    const HRESULT hr = devices->CreateClassEnumerator(category, &monikers, 0);
    // The class enumerator lives on by itself, so the device enumerator can go before the result
    // is tested, which covers every exit below.
    devices->Release();
    // S_FALSE counts as a success code, so a Succeeded test would let an empty category through.
    if (hr != S_OK || !monikers)  // S_FALSE: the category is empty
        return false;
    IMoniker* moniker = nullptr;
    bool more = true;
    // more is tested before Next, so once store refuses a name no further moniker is fetched that
    // would need releasing.
    while (more && monikers->Next(&moniker) == S_OK) {
        IPropertyBag* bag = nullptr;
        // A device whose properties cannot be opened is skipped, and the enumeration goes on with
        // the next.
        if (Succeeded(moniker->BindToStorage(&bag)) && bag) {
            std::u16string friendly;
            // A nameless device could be neither listed nor chosen by name.
            if (Succeeded(bag->Read(u"FriendlyName", &friendly)) && !friendly.empty())
                more = store(ZString(friendly.c_str()));
            bag->Release();
        }
        moniker->Release();
    }
    monikers->Release();
    return true;
}

// Code-unit order, case counting; an empty name is never greater.
bool ComparesGreater(const ZString& a, const ZString& b)
{
    // Compares plain code units, so capitals sort before small letters: "Zeta" comes before
    // "alpha", as Z is 90 and a is 97.
    return !a.isEmpty() && a.View() > b.View();
}

// The chooser is modal like the program's other dialogs: the skin toolbars
// ignore clicks while it is open.
std::intptr_t RunChooser(WindowHandle owner, int dialogId, WindowProc proc)
{
    // A missing template gives -1, which differs from IDOK, so the callers report it like a
    // cancelled dialog.
    const DialogTemplate* dialog = FindDialogResource(dialogId);
    if (!dialog)
        return -1;
    MessageBoxHost& host = GetMessageBoxHost();
    // The earlier state is restored rather than set to true, so a chooser opened while input was
    // already off leaves it off.
    const bool saved = host.IsSkinInputEnabled();
    host.SetSkinInputEnabled(false);
    const std::intptr_t result = DialogBoxFromTemplate(*dialog, owner, std::move(proc));
    host.SetSkinInputEnabled(saved);
    return result;
}

void SetChooserButtons(WindowHandle dialog, const char16_t* caption)
{
    SetWindowTextIfChanged(dialog, ZString(caption));
    SetDlgItemTextIfChanged(dialog, IDOK, ZString(u"OK"));
    SetDlgItemTextIfChanged(dialog, IDCANCEL, ZString(u"Cancel"));
}

LResult CaptureDeviceDialogProc(const WindowMessage& m)
{
    const WindowHandle dialog = m.window;
    switch (m.message) {
    case WM_INITDIALOG: {
        SetChooserButtons(dialog, kCaptureChooserCaption);
        FocusDlgItem(dialog, g_devices.comboId);
        // The list is filled when the dialog opens, so it shows the devices present at that
        // moment.
        if (EnumerateCaptureDevices()) {
            // The current name (exactly) is preselected, else the first device.
            int preselect = 0;
            // Walking backwards lets the first of several equal names win: with A, B, B and the
            // current name B, index 2 is taken and then replaced by 1.
            for (int i = g_devices.count - 1; i >= 0; --i) {
                if (g_devices.names[i].isEqual(g_devices.currentName))
                    preselect = i;
            }
            // Items go in by list order because the selection read on OK is used directly as an
            // index into names.
            for (int i = 0; i < g_devices.count; ++i)
                DlgComboAddString(dialog, g_devices.comboId, g_devices.names[i]);
            DlgComboSetSelection(dialog, g_devices.comboId, preselect);
        } else {
            DlgComboAddString(dialog, g_devices.comboId, ZString(kNoCaptureDevicesText));
            DlgComboSetSelection(dialog, g_devices.comboId, 0);
        }
        return 0;  // the focus is set here
    }
    case WM_COMMAND:
        switch (LowWordW(m.wParam)) {
        case IDOK:
            // With no devices the combo box holds only the notice at item 0, which must not be
            // taken for device 0. OK then still ends the dialog with IDOK, so callers have to
            // check the index as well.
            g_devices.selected = g_devices.count > 0 ? DlgComboGetSelection(dialog, g_devices.comboId) : -1;
            EndDialog(dialog, IDOK);
            return 1;
        case IDCANCEL:
            g_devices.selected = -1;
            EndDialog(dialog, IDCANCEL);
            return 1;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        // Closing the window cancels but leaves the selection as it was.
        EndDialog(dialog, IDCANCEL);
        return 1;
    default:
        break;
    }
    return 0;
}

LResult EncoderDialogProc(const WindowMessage& m)
{
    const WindowHandle dialog = m.window;
    switch (m.message) {
    case WM_INITDIALOG: {
        SetChooserButtons(dialog, kEncoderChooserCaption);
        FocusDlgItem(dialog, g_encoders.comboId);
        // Set only while negative, so the first of several equal names is preselected.
        int preselect = -1;
        if (EnumerateEncoders()) {
            for (int i = 0; i < g_encoders.count; ++i) {
                DlgComboAddString(dialog, g_encoders.comboId, g_encoders.names[i]);
                if (preselect < 0 && g_encoders.names[i].isEqual(g_encoders.chosenName))
                    preselect = i;
            }
        }
        // Added after the compressors, so its item index equals count: with three compressors it
        // is item 3.
        DlgComboAddString(dialog, g_encoders.comboId, ZString(kFullFramesText));
        // A name no longer installed (or none) preselects Full Frames, the last item.
        DlgComboSetSelection(dialog, g_encoders.comboId, preselect >= 0 ? preselect : g_encoders.count);
        return 0;
    }
    case WM_COMMAND:
        switch (LowWordW(m.wParam)) {
        case IDOK: {
            const int i = DlgComboGetSelection(dialog, g_encoders.comboId);
            // The Full Frames item and a missing selection (-1) both fall outside the list and
            // give the empty name: with three compressors, item 3 fails i < 3.
            g_encoders.chosenName = (i >= 0 && i < g_encoders.count) ? g_encoders.names[i] : ZString();
            EndDialog(dialog, IDOK);
            return 1;
        }
        // The chosen name is left alone, so after a cancel it is still the current name the caller
        // passed in.
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return 1;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        EndDialog(dialog, IDCANCEL);
        return 1;
    default:
        break;
    }
    return 0;
}

}  // namespace

// The selected index is not reset here, so an index chosen earlier is then read against the new
// list.
bool EnumerateCaptureDevices()
{
    for (ZString& name : g_devices.names)
        name = ZString();
    g_devices.count = 0;
    EnumerateCategory(CLSID_VideoInputDeviceCategory, [](const ZString& name) {
        // Returning false at the limit ends the enumeration; the devices after the 32nd are left
        // out and the array is not overrun.
        if (g_devices.count >= kMaxCaptureDevices)
            return false;
        g_devices.names[g_devices.count++] = name;
        return true;
    });
    return g_devices.count > 0;
}

bool PickCaptureDevice(WindowHandle owner, const ZString& currentName, int dialogId, int comboId)
{
    g_devices.currentName = currentName;
    g_devices.comboId = comboId;
    for (ZString& name : g_devices.names)
        name = ZString();
    // Emptied before the dialog runs, so if it cannot be opened the readers find no devices
    // instead of an older list.
    g_devices.count = 0;
    // Closing the window does not touch the selection, so this reset is what makes a closed dialog
    // read as no choice.
    g_devices.selected = -1;
    return RunChooser(owner, dialogId, CaptureDeviceDialogProc) == IDOK;
}

int GetSelectedCaptureDeviceIndex()
{
    // The range is checked again because the list may have shrunk since the choice: index 4 with
    // three devices left gives -1.
    return g_devices.selected >= 0 && g_devices.selected < g_devices.count ? g_devices.selected : -1;
}

ZString GetSelectedCaptureDeviceName()
{
    const int i = GetSelectedCaptureDeviceIndex();
    return i >= 0 ? g_devices.names[i] : ZString();
}

int GetCaptureDeviceCount()
{
    return g_devices.count;
}

ZString GetCaptureDeviceName(int i)
{
    return i >= 0 && i < g_devices.count ? g_devices.names[i] : ZString();
}

bool EnumerateEncoders()
{
    for (ZString& name : g_encoders.names)
        name = ZString();
    g_encoders.count = 0;
    EnumerateCategory(CLSID_VideoCompressorCategory, [](const ZString& name) {
        if (g_encoders.count >= kMaxEncoders)
            return false;
        g_encoders.names[g_encoders.count++] = name;
        return true;
    });
    // Neighbours are swapped while the first compares greater, until a pass swaps none.
    bool swapped = true;
    // C, A, B becomes A, C, B and then A, B, C within one pass, and the next pass swaps nothing
    // and ends the loop. Equal names are not swapped, so they keep their order and cannot keep the
    // loop going.
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < g_encoders.count; ++i)
            if (ComparesGreater(g_encoders.names[i], g_encoders.names[i + 1])) {
                std::swap(g_encoders.names[i], g_encoders.names[i + 1]);
                swapped = true;
            }
    }
    return g_encoders.count > 0;
}

// The encoder list is not emptied here as the device list is; EnumerateEncoders refills it when
// the dialog opens.
bool PickEncoder(WindowHandle owner, const ZString& currentName, int dialogId, int comboId)
{
    g_encoders.chosenName = currentName;
    g_encoders.comboId = comboId;
    return RunChooser(owner, dialogId, EncoderDialogProc) == IDOK;
}

ZString GetSelectedEncoderName()
{
    return g_encoders.chosenName;
}

int GetEncoderCount()
{
    return g_encoders.count;
}

ZString GetEncoderName(int i)
{
    return i >= 0 && i < g_encoders.count ? g_encoders.names[i] : ZString();
}
