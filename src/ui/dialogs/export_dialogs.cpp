/*
 * Runs the movie and picture export dialogs, which gather options but export nothing themselves.
 * Each dialog object fills its controls from the settings on WM_INITDIALOG, reacts to WM_COMMAND
 * while open, and writes the controls back to the settings on OK alone. Cancel and the additional
 * closing button leave the settings as they were. The id passed to EndDialog becomes the result,
 * from which the caller learns which button closed the dialog.
 */
#include "ui/dialogs/export_dialogs.h"

#include "app/settings.h"
#include "foundation/control_helpers.h"
#include "foundation/message_box.h"
#include "foundation/number_text.h"
#include "resources/editor_dialog_templates.h"
#include "ui/dialogs/dialog_runner.h"

using namespace zplat;
using dialogs::LocaleText;

// A row's position is also its index in the rate combo box, which is filled in this order. Row 0
// stands for every rate that no other row holds.
const ZFrameRate kFrameRates[kFrameRateCount] = {
    {u"Custom", 0.0f},       {u"Computer 10", 10.0f}, {u"Computer 15", 15.0f}, {u"Computer 20", 20.0f},
    {u"Computer 50", 50.0f}, {u"PAL (25)", 25.0f},    {u"NTSC (29.97)", 29.97f},
};

int FindFrameRateRow(float fps)
{
    // Starts at 1 so that "Custom" is never matched by its own 0. The comparison is exact: 25
    // gives row 5, while 30 gives row 0.
    for (int row = 1; row < kFrameRateCount; ++row)
        if (kFrameRates[row].rate == fps)
            return row;
    return 0;
}

float ClampExportFps(float fps)
{
    // Written as a negation so that NaN, for which every comparison is false, also becomes 1.
    if (!(fps >= 1.0f))
        return 1.0f;
    return fps > 100.0f ? 100.0f : fps;
}

namespace {

constexpr int kSaveMovieList = 65;
constexpr int kSavePictureList = 64;
// The settings store a button's position in this array, not its id: 1148 is method 4, because 1147
// is the rate combo box. Reordering the entries would change the meaning of stored settings.
constexpr int kMovieMethodButtons[] = {1143, 1144, 1145, 1146, 1148};
constexpr int kPictureMethodButtons[] = {1177, 1178, 1179};
constexpr int kCompressedAviButton = 1145;
constexpr int kFpsEdit = 1085;
constexpr int kRateCombo = 1147;
constexpr int kFieldCombo = 1152;

ZString RenderSizeText(int width, int height)
{
    return ZString(FormatInt(width).c_str()) + u" x " + ZString(FormatInt(height).c_str()) + u" pixels";
}

template <std::size_t N>
void CheckMethod(WindowHandle dialog, const int (&buttons)[N], int method)
{
    // Sets every button, so the earlier choice is cleared as well. A method outside the array
    // leaves them all unchecked, and CheckedMethod then hands back the stored value unchanged.
    for (std::size_t i = 0; i < N; ++i)
        SetDlgItemCheck(dialog, buttons[i], static_cast<int>(i) == method);
}

// The checked button's method; `current` when none is checked.
template <std::size_t N>
int CheckedMethod(WindowHandle dialog, const int (&buttons)[N], int current)
{
    for (std::size_t i = 0; i < N; ++i)
        if (GetDlgItemCheck(dialog, buttons[i]))
            return static_cast<int>(i);
    return current;
}

// The movie dialog's state while it is open. It works directly on the settings it refers to, so
// they must outlive it.
class ExportMovieDialog
{
public:
    ExportMovieDialog(ZSettings& settings, int width, int height)
        : m_settings(settings), m_width(width), m_height(height)
    {
    }

    LResult Proc(const WindowMessage& m)
    {
        if (m.message == WM_INITDIALOG) {
            Init(m.window);
            return 1;
        }
        if (m.message == WM_COMMAND)
            return Command(m.window, LowWordW(m.wParam), HighWordW(m.wParam));
        return 0;
    }

private:
    void Init(WindowHandle d)
    {
        dialogs::SetDialogTexts(d, kSaveMovieList);
        // Pairs of control id and text index in the movie list.
        dialogs::SetItemTexts(d, kSaveMovieList,
                              {{1143, 4}, {1144, 5}, {1145, 6}, {1146, 7}, {1148, 8}, {1149, 18}, {1150, 10},
                               {1151, 11}, {1187, 16}, {1188, 17}, {1189, 12}, {1190, 1}, {1235, 19}, {1234, 20}});
        SetDlgItemTextIfChanged(d, 1236, RenderSizeText(m_width, m_height));
        WriteFps(d, m_settings.fps);
        CheckMethod(d, kMovieMethodButtons, m_settings.exportMovieMethod);
        for (const ZFrameRate& row : kFrameRates)
            DlgComboAddString(d, kRateCombo, ZString(row.name));
        // The rows have to be added before one can be selected. A stored rate outside the table
        // selects "Custom", and the edit field still shows its number.
        DlgComboSetSelection(d, kRateCombo, FindFrameRateRow(m_settings.fps));
        SetDlgItemCheck(d, 1149, m_settings.exportLoopingAnimation);
        SetDlgItemCheck(d, 1150, m_settings.blur);
        SetDlgItemCheck(d, 1151, m_settings.scaleDown);
        for (int text = 13; text <= 15; ++text)
            DlgComboAddString(d, kFieldCombo, LocaleText(kSaveMovieList, text));
        DlgComboSetSelection(d, kFieldCombo, m_settings.fieldRendering);
    }

    // The dialog's own writes into the rate field do not count as typing.
    void WriteFps(WindowHandle d, float fps)
    {
        // Changing an edit field's text sends EN_CHANGE before the call returns, so the flag is
        // still set when Command sees it. Without it, choosing "PAL (25)" would write 25 and at
        // once throw the combo box back to "Custom".
        m_writing = true;
        SetDlgItemTextIfChanged(d, kFpsEdit, FormatFloatGText(fps));
        m_writing = false;
    }

    LResult Command(WindowHandle d, int id, int code)
    {
        switch (id) {
        case kFpsEdit:
            // Typing selects "Custom" even when the number equals a listed rate; the matching row
            // is looked up only when the dialog opens.
            if (code == EN_CHANGE && !m_writing)
                DlgComboSetSelection(d, kRateCombo, 0);
            return 1;
        case kRateCombo:
            if (code == CBN_SELCHANGE) {
                const int row = DlgComboGetSelection(d, kRateCombo);
                // "Custom" has no rate of its own, so choosing it keeps the number in the field.
                // The test also covers a combo box without a selection.
                if (row >= 1 && row < kFrameRateCount)
                    WriteFps(d, kFrameRates[row].rate);
            }
            return 1;
        case kFieldCombo:
            if (code == CBN_SELCHANGE) {
                const int entry = DlgComboGetSelection(d, kFieldCombo);
                // Entries 1 and 2 are list texts 14 and 15. The message only warns; the selection
                // stays.
                if (entry == 1 || entry == 2)
                    ShowMessage(ZString(u"Warning: only use interlacing if you know exactly what you're doing."),
                                MESSAGE_WARNING);
            }
            return 1;
        // Closes without storing and returns its own id, so the caller can tell it from OK and
        // Cancel.
        case 1234:
            EndDialog(d, 1234);
            return 1;
        case IDOK:
            Store(d);
            EndDialog(d, IDOK);
            return 1;
        case IDCANCEL:
            EndDialog(d, IDCANCEL);
            return 1;
        default:
            break;
        }
        for (int button : kMovieMethodButtons)
            if (id == button && code == BN_CLICKED) {
                // Field rendering makes no sense for a compressor's frames.
                const bool compressed = button == kCompressedAviButton;
                if (compressed)
                    DlgComboSetSelection(d, kFieldCombo, 0);
                // Choosing another method enables the field combo box again but does not bring
                // back the entry it had before.
                EnableDlgItem(d, kFieldCombo, !compressed);
                return 1;
            }
        return 0;
    }

    void Store(WindowHandle d)
    {
        m_settings.exportMovieMethod = CheckedMethod(d, kMovieMethodButtons, m_settings.exportMovieMethod);
        m_settings.exportLoopingAnimation = GetDlgItemCheck(d, 1149);
        m_settings.blur = GetDlgItemCheck(d, 1150);
        m_settings.scaleDown = GetDlgItemCheck(d, 1151);
        const int field = DlgComboGetSelection(d, kFieldCombo);
        // No selection, reported as a negative index, is stored as 0.
        m_settings.fieldRendering = field >= 0 && field <= 2 ? field : 0;
        // The limits apply only here, so the field may hold any number while the dialog is open:
        // 0.5 is stored as 1 and 500 as 100.
        m_settings.fps = ClampExportFps(GetDlgItemFloatValue(d, kFpsEdit));
    }

    ZSettings& m_settings;
    int m_width, m_height;
    bool m_writing = false;
};

// The picture dialog's counterpart. Blur and scale-down are the same settings the movie dialog
// uses, so a change confirmed in one shows up in the other.
class ExportPictureDialog
{
public:
    ExportPictureDialog(ZSettings& settings, int width, int height)
        : m_settings(settings), m_width(width), m_height(height)
    {
    }

    LResult Proc(const WindowMessage& m)
    {
        const WindowHandle d = m.window;
        if (m.message == WM_INITDIALOG) {
            dialogs::SetDialogTexts(d, kSavePictureList);
            dialogs::SetItemTexts(d, kSavePictureList, {{1177, 3}, {1178, 4}, {1179, 5}});
            // These controls take their texts from the movie list, as the matching ones there do.
            dialogs::SetItemTexts(d, kSaveMovieList,
                                  {{1181, 10}, {1182, 11}, {1191, 16}, {1192, 17}, {1238, 19}, {1237, 20}});
            SetDlgItemTextIfChanged(d, 1239, RenderSizeText(m_width, m_height));
            CheckMethod(d, kPictureMethodButtons, m_settings.exportPictureMethod);
            SetDlgItemCheck(d, 1181, m_settings.blur);
            SetDlgItemCheck(d, 1182, m_settings.scaleDown);
            return 1;
        }
        if (m.message != WM_COMMAND)
            return 0;
        switch (LowWordW(m.wParam)) {
        case 1237:
            EndDialog(d, 1237);
            return 1;
        case IDOK:
            // Passing the stored method as the fallback keeps it when no button is checked.
            m_settings.exportPictureMethod =
                CheckedMethod(d, kPictureMethodButtons, m_settings.exportPictureMethod);
            m_settings.blur = GetDlgItemCheck(d, 1181);
            m_settings.scaleDown = GetDlgItemCheck(d, 1182);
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
    ZSettings& m_settings;
    int m_width, m_height;
};

}  // namespace

std::intptr_t RunExportMovieDialog(WindowHandle owner, int renderWidth, int renderHeight)
{
    ZSettings* settings = GetSettings();
    // Without settings there is nothing to fill or store, so the call counts as cancelled and no
    // dialog appears.
    if (!settings)
        return IDCANCEL;
    ExportMovieDialog dialog(*settings, renderWidth, renderHeight);
    // The lambda refers to the local dialog object. That holds because RunDialog is modal and
    // returns only after the dialog has closed.
    return dialogs::RunDialog(IDD_EXPORT_MOVIE, owner, [&](const WindowMessage& m) { return dialog.Proc(m); });
}

std::intptr_t RunExportPictureDialog(WindowHandle owner, int renderWidth, int renderHeight)
{
    ZSettings* settings = GetSettings();
    if (!settings)
        return IDCANCEL;
    ExportPictureDialog dialog(*settings, renderWidth, renderHeight);
    // The result can be IDOK, IDCANCEL, 1237, or -1 when the dialog could not be made, so only a
    // comparison with IDOK shows that the choices were stored.
    return dialogs::RunDialog(IDD_EXPORT_PICTURE, owner, [&](const WindowMessage& m) { return dialog.Proc(m); });
}
