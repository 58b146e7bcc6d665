/*
 * Runs four dialogs that edit a show's length, properties, background colour and safe area. Each
 * Run function hands RunDialog a message handler bound to the data it edits: WM_INITDIALOG fills
 * the controls, the closing button stores the result, and the returned id tells the caller how the
 * dialog ended. The length, the properties and the safe area change only on an accepting button.
 * The background colour record follows the choices while its dialog is still open, so its logic
 * sits in a class that also repaints a swatch.
 */
#include "ui/dialogs/show_dialogs.h"

#include "app/settings.h"
#include "foundation/control_helpers.h"
#include "foundation/number_text.h"
#include "platform/win/gdi.h"
#include "resources/editor_dialog_templates.h"
#include "show/show.h"
#include "sources/path_type.h"
#include "ui/dialogs/dialog_runner.h"

#include <cmath>
#include <string>

using namespace zplat;

std::int32_t ShowLengthTextToMs(const ZString& text)
{
    // Seven digits of seconds are more than a 32-bit count of milliseconds
    // holds: read them wide and limit them before scaling.
    std::u16string digits(text.View().substr(0, 7));
    std::size_t i = 0;
    while (i < digits.size() && (digits[i] == u' ' || digits[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == u'-' || digits[i] == u'+'))
        negative = digits[i++] == u'-';
    std::int64_t seconds = 0;
    // Reading stops at the first character that is not a digit, so "12.5" counts as 12 seconds,
    // and text without leading digits as 0.
    for (; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i)
        seconds = seconds * 10 + (digits[i] - u'0');
    if (negative)
        seconds = -seconds;
    constexpr std::int64_t kMaxSeconds = INT32_MAX / 1000;
    // "90" becomes 90000 ms, "-5" becomes 0, and "9999999" is cut to 2147483 seconds, which gives
    // 2147483000 ms and still fits 32 bits.
    seconds = seconds < 0 ? 0 : seconds > kMaxSeconds ? kMaxSeconds : seconds;
    return static_cast<std::int32_t>(seconds * 1000);
}

namespace {

constexpr int kShowLengthList = 67;
constexpr int kShowPropertiesList = 78;
constexpr int kBackgroundList = 73;
constexpr int kSafeAreaList = 71;

// Last step of the handlers that have no Cancel case of their own. It returns 1 when it closed the
// dialog and 0 for every other message, which leaves that message to the default handling.
LResult EndOnCancel(const WindowMessage& m)
{
    if (m.message == WM_COMMAND && LowWordW(m.wParam) == IDCANCEL) {
        EndDialog(m.window, IDCANCEL);
        return 1;
    }
    return 0;
}

// ---- Set Show Length ----

LResult ShowLengthProc(const WindowMessage& m, std::int32_t& length)
{
    const WindowHandle d = m.window;
    if (m.message == WM_INITDIALOG) {
        dialogs::SetDialogTexts(d, kShowLengthList);
        dialogs::SetItemTexts(d, kShowLengthList, {{1078, 1}, {kShowLengthStretch, 2}, {kShowLengthExtend, 3}});
        // The value is shown just as the caller passed it, without scaling. The button branch
        // below reads the text as whole seconds and stores milliseconds.
        SetDlgItemIntIfChanged(d, 1072, length);
        FocusDlgItem(d, 1072);
        // A dialog procedure that sets the focus itself answers WM_INITDIALOG with 0; a nonzero
        // answer would let Windows move the focus to the default control.
        return 0;
    }
    if (m.message == WM_COMMAND) {
        const int id = LowWordW(m.wParam);
        // Both buttons store the length in the same way. The id passed to EndDialog is the only
        // thing that tells the caller which of the two was pressed.
        if (id == kShowLengthStretch || id == kShowLengthExtend) {
            length = ShowLengthTextToMs(GetDlgItemTextString(d, 1072, 8));
            EndDialog(d, id);
            return 1;
        }
    }
    return EndOnCancel(m);
}

// ---- Show Properties ----

LResult ShowPropertiesProc(const WindowMessage& m, ZShowPropertiesRecord& record)
{
    const WindowHandle d = m.window;
    if (m.message == WM_INITDIALOG) {
        dialogs::SetDialogTexts(d, kShowPropertiesList);
        dialogs::SetItemTexts(d, kShowPropertiesList, {{1291, 1}, {1284, 2}, {1285, 3}, {1281, 4}});
        SetDlgItemTextIfChanged(d, 1292, record.title);
        SetDlgItemTextIfChanged(d, 1282, record.info);
        SetDlgItemTextIfChanged(d, 1283, record.nextShow);
        FocusDlgItem(d, 1292);
        return 0;
    }
    if (m.message == WM_COMMAND) {
        switch (LowWordW(m.wParam)) {
        case 1281: {
            // An empty path means there is nothing to take over, so the next show already in the
            // edit box stays. The record itself is not touched until OK.
            const ZString path = dialogs::PromptForFile(PathShowsOpen);
            if (!path.isEmpty())
                SetDlgItemTextIfChanged(d, 1283, path);
            return 1;
        }
        case IDOK:
            record.title = GetDlgItemTextString(d, 1292, 101);
            record.info = GetDlgItemTextString(d, 1282, 501);
            record.nextShow = GetDlgItemTextString(d, 1283, 261);
            EndDialog(d, IDOK);
            return 1;
        default:
            break;
        }
    }
    return EndOnCancel(m);
}

// ---- Set Background Colour ----

constexpr int kAmbientCheck = 1210;
constexpr int kChooseColourButton = 1211;

// Scales a 0..1 channel to 0..255, cutting off the fraction: 0.5 gives 127.5 and so 127. The
// negated test sends NaN to 0 together with zero and negatives such as the -1 marker; converting a
// NaN to int would be undefined.
int ChannelByte(float value)
{
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f))
        return 0;
    return scaled >= 255.0f ? 255 : static_cast<int>(scaled);
}

// Edits the record in place. A channel value of -1 stands for "use the ambient light", and the
// check box mirrors that state. Since the record already changes before OK, a caller has to go by
// the returned id to know whether the choice was accepted.
class BackgroundColourDialog
{
public:
    explicit BackgroundColourDialog(ZBackgroundColourRecord& record) : m_record(record) {}

    LResult Proc(const WindowMessage& m)
    {
        const WindowHandle d = m.window;
        switch (m.message) {
        case WM_INITDIALOG:
            dialogs::SetDialogTexts(d, kBackgroundList);
            dialogs::SetItemTexts(d, kBackgroundList, {{kChooseColourButton, 1}, {kAmbientCheck, 2}});
            SetDlgItemCheck(d, kAmbientCheck, m_record.red < 0);
            DrawSwatch(d);
            return 1;
        case WM_PAINT:
            DrawSwatch(d);
            // DrawSwatch paints through GetDC and does not validate the update region, so 0 is
            // returned to let the default WM_PAINT handling do that.
            return 0;
        case WM_COMMAND:
            break;
        default:
            return 0;
        }
        switch (LowWordW(m.wParam)) {
        case kAmbientCheck:
            if (GetDlgItemCheck(d, kAmbientCheck)) {
                m_record.red = m_record.green = m_record.blue = -1.0f;
            } else if (m_record.show) {
                // Clearing the box turns the ambient light's present colour into a fixed one, so
                // the swatch keeps its look. Without a show there is no colour to copy and the
                // record stays as it is.
                float rgb[3];
                m_record.show->GetAmbientColour(rgb);
                m_record.red = rgb[0];
                m_record.green = rgb[1];
                m_record.blue = rgb[2];
            }
            DrawSwatch(d);
            return 1;
        case kChooseColourButton: {
            // The chooser starts from the colour the swatch shows, which may
            // be the ambient light's, never from the -1 marker.
            int red = 0, green = 0, blue = 0;
            SwatchColour(d, red, green, blue);
            if (PickColor(red, green, blue)) {
                m_record.red = static_cast<float>(red) / 255.0f;
                m_record.green = static_cast<float>(green) / 255.0f;
                m_record.blue = static_cast<float>(blue) / 255.0f;
                // The box has to be cleared here, because a set box makes SwatchColour prefer the
                // ambient light and makes OK replace the picked colour with -1.
                SetDlgItemCheck(d, kAmbientCheck, false);
            }
            DrawSwatch(d);
            return 1;
        }
        case IDOK:
            // WM_INITDIALOG looks at red alone to set the box, so OK writes the marker to all
            // three channels and leaves no mixed record.
            if (GetDlgItemCheck(d, kAmbientCheck))
                m_record.red = m_record.green = m_record.blue = -1.0f;
            EndDialog(d, IDOK);
            return 1;
        case IDCANCEL:
            EndDialog(d, IDCANCEL);
            return 1;
        default:
            return 0;
        }
    }

private:
    // The record's colour, or the ambient light's while the check box is set,
    // as bytes 0..255.
    void SwatchColour(WindowHandle d, int& red, int& green, int& blue) const
    {
        float rgb[3] = {m_record.red, m_record.green, m_record.blue};
        if (GetDlgItemCheck(d, kAmbientCheck) && m_record.show)
            m_record.show->GetAmbientColour(rgb);
        red = ChannelByte(rgb[0]);
        green = ChannelByte(rgb[1]);
        blue = ChannelByte(rgb[2]);
    }

    void DrawSwatch(WindowHandle d) const
    {
        Rect ok, choose;
        if (!GetDlgItemRect(d, IDOK, ok) || !GetDlgItemRect(d, kChooseColourButton, choose))
            return;
        int red = 0, green = 0, blue = 0;
        SwatchColour(d, red, green, blue);
        const ColorRef colour = MakeColorRef(red, green, blue);
        DcHandle dc = GetDC(d);
        if (!dc)
            return;
        GdiObject brush = CreateSolidBrush(colour);
        GdiObject pen = CreatePen(PS_SOLID, 1, colour);
        GdiObject oldBrush = SelectObject(dc, brush);
        GdiObject oldPen = SelectObject(dc, pen);
        // The swatch has no control of its own: it takes its left and right edges from the OK
        // button and its top and bottom from the colour button. The pen has the brush's colour, so
        // no outline shows.
        Rectangle(dc, ok.left, choose.top, ok.right, choose.bottom);
        // The old objects go back first, as a GDI object must not be deleted while it is selected
        // into a device context.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
        ReleaseDC(d, dc);
    }

    ZBackgroundColourRecord& m_record;
};

// ---- Set Safe Area ----

constexpr int kTopEdit = 1127, kRightEdit = 1128, kBottomEdit = 1129, kLeftEdit = 1130;

ZString PercentText(int value)
{
    return ZString((FormatInt(value) + "%").c_str());
}

// The percent sign is optional in typed text: "10%" and "10" both give 10. No range is applied
// here.
int ReadPercent(WindowHandle d, int id)
{
    ZString text = GetDlgItemTextString(d, id, 9);
    text.RemoveChar(u'%');
    return ParseInt(text.GetBuffer());
}

LResult SafeAreaProc(const WindowMessage& m, ZSettings& settings)
{
    const WindowHandle d = m.window;
    if (m.message == WM_INITDIALOG) {
        dialogs::SetDialogTexts(d, kSafeAreaList, false);
        dialogs::SetItemTexts(d, kSafeAreaList, {{1123, 1}, {1124, 2}, {1125, 3}, {1126, 4}});
        const ZSettingsRect area = settings.GetSafeArea();
        SetDlgItemTextIfChanged(d, kTopEdit, PercentText(area.top));
        SetDlgItemTextIfChanged(d, kRightEdit, PercentText(area.right));
        SetDlgItemTextIfChanged(d, kBottomEdit, PercentText(area.bottom));
        SetDlgItemTextIfChanged(d, kLeftEdit, PercentText(area.left));
        return 1;
    }
    if (m.message == WM_COMMAND && LowWordW(m.wParam) == IDOK) {
        // All four edges are read into a fresh rectangle and handed over in one call, so Cancel
        // leaves the setting alone.
        ZSettingsRect area;
        area.left = ReadPercent(d, kLeftEdit);
        area.top = ReadPercent(d, kTopEdit);
        area.right = ReadPercent(d, kRightEdit);
        area.bottom = ReadPercent(d, kBottomEdit);
        settings.SetSafeArea(area);
        EndDialog(d, IDOK);
        return 1;
    }
    return EndOnCancel(m);
}

}  // namespace

std::intptr_t RunShowLengthDialog(WindowHandle owner, std::int32_t& length)
{
    return dialogs::RunDialog(IDD_SHOW_LENGTH, owner,
                              [&](const WindowMessage& m) { return ShowLengthProc(m, length); });
}

std::intptr_t RunShowPropertiesDialog(WindowHandle owner, ZShowPropertiesRecord& record)
{
    return dialogs::RunDialog(IDD_SHOW_PROPERTIES, owner,
                              [&](const WindowMessage& m) { return ShowPropertiesProc(m, record); });
}

std::intptr_t RunBackgroundColourDialog(WindowHandle owner, ZBackgroundColourRecord& record)
{
    // The handler refers to this local object, so RunDialog must not return before the dialog has
    // ended.
    BackgroundColourDialog dialog(record);
    return dialogs::RunDialog(IDD_BACKGROUND_COLOUR, owner, [&](const WindowMessage& m) { return dialog.Proc(m); });
}

std::intptr_t RunSafeAreaDialog(WindowHandle owner)
{
    ZSettings* settings = GetSettings();
    // Without settings there is nothing to edit; the caller sees the same result as for a
    // cancelled dialog.
    if (!settings)
        return IDCANCEL;
    return dialogs::RunDialog(IDD_SAFE_AREA, owner,
                              [&](const WindowMessage& m) { return SafeAreaProc(m, *settings); });
}
