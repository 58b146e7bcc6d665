/*
 * Lets the user set a show's size by a standard row, by typing, or by doubling and halving, and
 * keeps the boxes consistent through display ratio = width x pixel ratio / height. A typed width,
 * height or pixel ratio recalculates the display ratio, while a typed display ratio recalculates
 * the height. The dialog's own writes are flagged so that they do not set off further
 * recalculation. OK puts the limited size into the record for the caller, but applies the pixel
 * ratio to the settings and the show directly.
 */
#include "ui/dialogs/show_size_dialog.h"

#include "app/settings.h"
#include "foundation/control_helpers.h"
#include "foundation/number_text.h"
#include "resources/editor_dialog_templates.h"
#include "show/show.h"
#include "ui/dialogs/dialog_runner.h"

#include <climits>
#include <cmath>
#include <string>

using namespace zplat;

// A row's index is also its index in the combo box, and row 0 stands for any size that is not
// listed. Each row obeys display ratio = width x pixel ratio / height, which a new row must keep:
// for NTSC DVD, 720 x 8/9 = 640, and 640 / 480 = 4/3.
const ZShowSize kShowSizes[kShowSizeCount] = {
    {u"Custom", 1, 1, 1.0f, 1.0f},
    {u"Computer 4:3 - 320 x 240", 320, 240, 4.0f / 3.0f, 1.0f},
    {u"Computer 4:3 - 500 x 375", 500, 375, 4.0f / 3.0f, 1.0f},
    {u"Computer 4:3 - 640 x 480", 640, 480, 4.0f / 3.0f, 1.0f},
    {u"Computer 4:3 - 800 x 600", 800, 600, 4.0f / 3.0f, 1.0f},
    {u"Computer 16:9 - 640 x 360  Widescreen", 640, 360, 16.0f / 9.0f, 1.0f},
    {u"Computer 16:9 - 1024 x 576 Widescreen", 1024, 576, 16.0f / 9.0f, 1.0f},
    {u"NTSC VCD", 352, 240, 4.0f / 3.0f, 10.0f / 11.0f},
    {u"NTSC SVCD", 480, 480, 4.0f / 3.0f, 4.0f / 3.0f},
    {u"NTSC DVD", 720, 480, 4.0f / 3.0f, 8.0f / 9.0f},
    {u"NTSC D1", 720, 486, 4.0f / 3.0f, 9.0f / 10.0f},
    {u"NTSC DVD Widescreen", 720, 480, 16.0f / 9.0f, 32.0f / 27.0f},
    {u"NTSC DV Square Pixel", 720, 540, 4.0f / 3.0f, 1.0f},
    {u"PAL VCD", 352, 288, 4.0f / 3.0f, 12.0f / 11.0f},
    {u"PAL SVCD", 480, 576, 4.0f / 3.0f, 8.0f / 5.0f},
    {u"PAL DVD", 720, 576, 4.0f / 3.0f, 16.0f / 15.0f},
    {u"PAL D1", 720, 576, 4.0f / 3.0f, 16.0f / 15.0f},
    {u"PAL DVD Widescreen", 720, 576, 16.0f / 9.0f, 64.0f / 45.0f},
    {u"PAL DV Square Pixel", 768, 576, 4.0f / 3.0f, 1.0f},
    {u"HDV 1280 x 720", 1280, 720, 16.0f / 9.0f, 1.0f},
    {u"HDV 1440 x 1080", 1440, 1080, 16.0f / 9.0f, 4.0f / 3.0f},
    {u"HDV 1920 x 1080", 1920, 1080, 16.0f / 9.0f, 1.0f},
};

double ReadRatioText(const ZString& text)
{
    const std::u16string_view view = text.View();
    const std::size_t colon = view.find(u':');
    double value = 0;
    if (colon == std::u16string_view::npos) {
        value = ParseDouble(text.GetBuffer());
    } else {
        // The halves are copied into strings because a view into the text has no terminator after
        // its part, and ParseDouble is given a plain pointer.
        const std::u16string left(view.substr(0, colon));
        const std::u16string right(view.substr(colon + 1));
        const double a = ParseDouble(left.c_str());
        const double b = ParseDouble(right.c_str());
        value = a > 0 && b > 0 ? a / b : 0;
    }
    // Infinities and NaN from typed text count as no ratio at all.
    return std::isfinite(value) && std::fabs(value) < 1e30 ? value : 0.0;
}

ZString WriteRatioText(float ratio)
{
    int bestA = 0, bestB = 0;
    for (int a = 1; a <= 39; ++a)
        for (int b = 1; b <= 39; ++b)
            if (std::fabs(static_cast<float>(a) / static_cast<float>(b) - ratio) < 0.0001f &&
                (bestA == 0 || a + b < bestA + bestB)) {
                bestA = a;
                bestB = b;
            }
    if (bestA == 0)
        return FormatFloatGText(ratio);
    return ZString((FormatInt(bestA) + ":" + FormatInt(bestB)).c_str());
}

int FindShowSizeRow(int width, int height, float displayRatio, float pixelRatio)
{
    // Row 0 is skipped because its index doubles as the answer for no match. The ratios are needed
    // to tell apart rows of equal size, such as the two NTSC DVD rows at 720 x 480. PAL DVD and
    // PAL D1 have equal values, so the earlier one, PAL DVD, is found.
    for (int row = 1; row < kShowSizeCount; ++row) {
        const ZShowSize& s = kShowSizes[row];
        if (s.width == width && s.height == height && std::fabs(s.displayRatio - displayRatio) < 0.01f &&
            std::fabs(s.pixelRatio - pixelRatio) < 0.01f)
            return row;
    }
    return 0;
}

namespace {

constexpr int kShowSizeList = 69;
constexpr int kWidthEdit = 1106, kHeightEdit = 1107, kDisplayEdit = 1112, kPixelEdit = 1114;
constexpr int kSizeCombo = 1122;
constexpr int kDoubleButton = 1185, kHalveButton = 1186;

// A ratio's text is short; anything beyond this is not a number anyway.
constexpr int kRatioChars = 32;

// Converting a double outside the int range is undefined, so such values are pinned to the nearest
// limit. The negated test also catches NaN, which ends up as INT_MIN.
int TruncateToInt(double value)
{
    if (!(value > INT_MIN && value < INT_MAX))
        return value > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(value);
}

class ShowSizeDialog
{
public:
    explicit ShowSizeDialog(ZShowSizeRecord& record) : m_record(record) {}

    LResult Proc(const WindowMessage& m)
    {
        const WindowHandle d = m.window;
        if (m.message == WM_INITDIALOG) {
            if (m_record.show)
                Init(d);
            return 0;
        }
        if (m.message != WM_COMMAND)
            return 0;
        const int id = LowWordW(m.wParam);
        const int code = HighWordW(m.wParam);
        switch (id) {
        case kWidthEdit:
        case kHeightEdit:
        case kPixelEdit:
            // An edit control reports EN_CHANGE for text set by the program too, and does so
            // during the call. Without the m_writing test, a recalculated box would set off the
            // next recalculation and reset the chosen row to Custom.
            if (code == EN_CHANGE && !m_writing)
                SizeTyped(d);
            return 1;
        case kDisplayEdit:
            if (code == EN_CHANGE && !m_writing)
                DisplayRatioTyped(d);
            return 1;
        case kSizeCombo:
            if (code == CBN_SELCHANGE)
                RowChosen(d, DlgComboGetSelection(d, kSizeCombo));
            return 1;
        case kDoubleButton:
        case kHalveButton: {
            const int w = GetDlgItemIntValue(d, kWidthEdit);
            const int h = GetDlgItemIntValue(d, kHeightEdit);
            const bool twice = id == kDoubleButton;
            // 2LL makes the doubling 64-bit, so a large typed number cannot overflow. Halving
            // drops the remainder: 500 x 375 becomes 250 x 187. The ratio boxes keep their text.
            Write(d, kWidthEdit, ZString(FormatInt(twice ? 2LL * w : w / 2).c_str()));
            Write(d, kHeightEdit, ZString(FormatInt(twice ? 2LL * h : h / 2).c_str()));
            DlgComboSetSelection(d, kSizeCombo, 0);
            return 1;
        }
        case IDOK:
            Store(d);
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
    void Init(WindowHandle d)
    {
        dialogs::SetDialogTexts(d, kShowSizeList);
        dialogs::SetItemTexts(d, kShowSizeList, {{1110, 1}, {1111, 2}, {kHalveButton, 5}, {kDoubleButton, 6}});
        const int w = m_record.width;
        const int h = m_record.height;
        const float par = m_record.show->GetPixelAspectRatio();
        // Calculated in double and narrowed at the end; a height of 0 shows a ratio of 0 in place
        // of a division by zero.
        const float dar = h == 0 ? 0.0f : static_cast<float>(static_cast<double>(w) * par / h);
        Write(d, kWidthEdit, ZString(FormatInt(w).c_str()));
        Write(d, kHeightEdit, ZString(FormatInt(h).c_str()));
        Write(d, kDisplayEdit, WriteRatioText(dar));
        Write(d, kPixelEdit, WriteRatioText(par));
        for (const ZShowSize& row : kShowSizes)
            DlgComboAddString(d, kSizeCombo, ZString(row.name));
        // The rows must be in the box before one can be selected. Setting a selection from code
        // sends no CBN_SELCHANGE, so RowChosen does not run here.
        DlgComboSetSelection(d, kSizeCombo, FindShowSizeRow(w, h, dar, par));
        FocusDlgItem(d, kSizeCombo);
    }

    // Writes of the dialog itself do not count as typing.
    void Write(WindowHandle d, int id, const ZString& text)
    {
        m_writing = true;
        SetDlgItemTextIfChanged(d, id, text);
        m_writing = false;
    }

    double ReadRatio(WindowHandle d, int id) { return ReadRatioText(GetDlgItemTextString(d, id, kRatioChars)); }

    void SizeTyped(WindowHandle d)
    {
        const int w = GetDlgItemIntValue(d, kWidthEdit);
        const int h = GetDlgItemIntValue(d, kHeightEdit);
        const double par = ReadRatio(d, kPixelEdit);
        // A box that is empty or half typed can read as 0. The display ratio then keeps its old
        // text until both sides are positive.
        if (w > 0 && h > 0)
            Write(d, kDisplayEdit, WriteRatioText(static_cast<float>(w * par / h)));
        DlgComboSetSelection(d, kSizeCombo, 0);
    }

    void DisplayRatioTyped(WindowHandle d)
    {
        const int w = GetDlgItemIntValue(d, kWidthEdit);
        const double par = ReadRatio(d, kPixelEdit);
        const double dar = ReadRatio(d, kDisplayEdit);
        // The width and the pixel ratio stay fixed and the height gives way: width 500 with square
        // pixels at 16:9 gives 281.25, cut to 281. A ratio that reads as 0, such as "4:0", leaves
        // the height alone.
        if (dar > 0)
            Write(d, kHeightEdit, ZString(FormatInt(TruncateToInt(w * par / dar)).c_str()));
        DlgComboSetSelection(d, kSizeCombo, 0);
    }

    void RowChosen(WindowHandle d, int row)
    {
        // Custom has only placeholder numbers, so choosing it keeps what is in the boxes. A
        // selection of -1, meaning none, is turned away as well.
        if (row < 1 || row >= kShowSizeCount)
            return;
        const ZShowSize& s = kShowSizes[row];
        Write(d, kWidthEdit, ZString(FormatInt(s.width).c_str()));
        Write(d, kHeightEdit, ZString(FormatInt(s.height).c_str()));
        Write(d, kDisplayEdit, WriteRatioText(s.displayRatio));
        Write(d, kPixelEdit, WriteRatioText(s.pixelRatio));
    }

    void Store(WindowHandle d)
    {
        int screenWidth = 0, screenHeight = 0;
        GetScreenSize(screenWidth, screenHeight);
        int w = GetDlgItemIntValue(d, kWidthEdit);
        int h = GetDlgItemIntValue(d, kHeightEdit);
        // The lower limit comes first, so the screen size has the last word. Each side is limited
        // on its own, which can change the proportions: 4000 x 1000 on a 1920 x 1080 screen is
        // stored as 1920 x 1000.
        w = w < 64 ? 64 : w;
        h = h < 64 ? 64 : h;
        m_record.width = w > screenWidth ? screenWidth : w;
        m_record.height = h > screenHeight ? screenHeight : h;
        const float par = static_cast<float>(ReadRatio(d, kPixelEdit));
        // Text that gives no ratio reads as 0 and fails this test, so the settings and the show
        // keep their former pixel ratio while the size is still stored.
        if (par > 0 && par < 10) {
            if (ZSettings* settings = GetSettings())
                settings->par = par;
            if (m_record.show)
                m_record.show->SetPixelAspectRatio(par);
        }
    }

    ZShowSizeRecord& m_record;
    // True only while Write sets a control's text.
    bool m_writing = false;
};

}  // namespace

std::intptr_t RunShowSizeDialog(WindowHandle owner, ZShowSizeRecord& record)
{
    ShowSizeDialog dialog(record);
    return dialogs::RunDialog(IDD_SHOW_SIZE, owner, [&](const WindowMessage& m) { return dialog.Proc(m); });
}
