/*
 * Shows a font list, a character-set list and a painted map of 256 character cells, and collects
 * the characters clicked there. WM_INITDIALOG has to come first: it sets the map's position and
 * starts the typing state that painting and mouse handling use. Mouse messages turn a position
 * into a character code through m_map and pass it to m_typing, which works on the record's typed
 * text. Changes that affect the picture call Paint directly instead of waiting for WM_PAINT. Typed
 * text and character set go into the caller's record at once, the font name only on OK.
 */
#include "ui/dialogs/font_dialog.h"

#include "foundation/charsets.h"
#include "foundation/control_helpers.h"
#include "foundation/font_list.h"
#include "platform/win/cursor_shape.h"
#include "platform/win/gdi.h"
#include "resources/editor_dialog_templates.h"
#include "ui/dialogs/character_map.h"
#include "ui/dialogs/dialog_runner.h"

using namespace zplat;

namespace {

constexpr int kFontList = 68;
constexpr int kFontCombo = 1089;
constexpr int kCharsetCombo = 1134;
constexpr int kCodeText = 1141;

class ChangeFontDialog
{
public:
    explicit ChangeFontDialog(ZFontDialogRecord& record) : m_record(record) {}

    LResult Proc(const WindowMessage& m)
    {
        const WindowHandle d = m.window;
        switch (m.message) {
        case WM_INITDIALOG:
            Init(d);
            return 0;
        case WM_PAINT:
            Paint(d);
            return 0;
        case WM_MOUSEMOVE: {
            // The coordinates are read as signed words, so a position left of or above the client
            // area stays negative; read unsigned, -1 would become 65535.
            const int code = m_map.CodeAt(SignedLowWord(m.lParam), SignedHighWord(m.lParam));
            SetDlgItemTextIfChanged(d, kCodeText, code < 0 ? ZString() : m_typing.HoverText(code));
            SetClientCursor(d, code < 0 ? CursorShape::Arrow : CursorShape::Hand);
            return 0;
        }
        case WM_LBUTTONDOWN: {
            const int code = m_map.CodeAt(SignedLowWord(m.lParam), SignedHighWord(m.lParam));
            if (code < 0)
                m_typing.ClickOutside();
            else
                m_typing.Click(code, m_record.typedText);
            // The click may have changed the typed text, which is drawn over the map, so the whole
            // map is redrawn.
            Paint(d);
            return 0;
        }
        case WM_RBUTTONDOWN:
            if (m_map.CodeAt(SignedLowWord(m.lParam), SignedHighWord(m.lParam)) >= 0) {
                m_typing.RightClick(m_record.typedText);
                Paint(d);
            }
            return 0;
        case WM_COMMAND:
            return Command(d, LowWordW(m.wParam), HighWordW(m.wParam));
        default:
            return 0;
        }
    }

private:
    void Init(WindowHandle d)
    {
        dialogs::SetDialogTexts(d, kFontList);
        dialogs::SetItemTexts(d, kFontList, {{1169, 3}, {1170, 4}});
        SetDlgItemTextIfChanged(d, kCodeText, ZString());
        // The map starts at the font list's left edge and below the Cancel button, so it follows
        // the template's layout. If either control is missing, m_map keeps its initial geometry.
        Rect combo, cancel;
        if (GetDlgItemRect(d, kFontCombo, combo) && GetDlgItemRect(d, IDCANCEL, cancel))
            m_map = ZCharacterMapGeometry::FromEdges(combo.left, cancel.bottom);
        if (ZFontList* fonts = GetFontList()) {
            for (int i = 0; i < fonts->GetCount(); ++i)
                DlgComboAddString(d, kFontCombo, fonts->GetEntry(i)->faceName);
        }
        // A font that is not in the list selects row 0, and OK then stores that row's name in
        // place of the old one.
        const int found = ComboFindExact(GetDlgItem(d, kFontCombo), m_record.fontName);
        DlgComboSetSelection(d, kFontCombo, found < 0 ? 0 : found);
        FocusDlgItem(d, kFontCombo);
        // Character sets are added in number order, so the number serves as the row to select
        // below.
        for (int i = 0; i < kCharsetCount; ++i)
            DlgComboAddString(d, kCharsetCombo, GetCharset(i)->name);
        if (GetCharset(m_record.charset))
            DlgComboSetSelection(d, kCharsetCombo, m_record.charset);
        m_typing.Start(m_record.charset);
        Paint(d);
    }

    LResult Command(WindowHandle d, int id, int code)
    {
        switch (id) {
        case kFontCombo:
            if (code == CBN_SELCHANGE)
                Paint(d);
            return 1;
        case kCharsetCombo:
            if (code == CBN_SELCHANGE) {
                // The set is found by its name, not by its row. If two sets shared a name, the
                // later one would win.
                const ZString name = DlgComboGetSelectedText(d, kCharsetCombo);
                for (int i = 0; i < kCharsetCount; ++i)
                    if (GetCharset(i)->name == name)
                        m_record.charset = i;
                // A lead byte of the old set means nothing in the new one.
                m_typing.Start(m_record.charset);
                Paint(d);
            }
            return 1;
        case IDOK: {
            const ZString font = DlgComboGetSelectedText(d, kFontCombo);
            // With no font selected, for example because the list is empty, the record keeps its
            // old font name.
            if (!font.isEmpty())
                m_record.fontName = font;
            EndDialog(d, IDOK);
            return 1;
        }
        case IDCANCEL:
            EndDialog(d, IDCANCEL);
            return 1;
        default:
            return 0;
        }
    }

    // Redraws the whole map in three layers: the background fill, the typed text in large type,
    // then the 256 cells on top. It fetches its own device context, so it can be called from any
    // message handler.
    void Paint(WindowHandle d)
    {
        const ZString face = DlgComboGetSelectedText(d, kFontCombo);
        if (face.isEmpty() || m_map.cellWidth <= 0)
            return;
        DcHandle dc = GetDC(d);
        if (!dc)
            return;
        const ColorRef background = GetButtonFaceColor(1.0f);
        const ColorRef ink = GetButtonFaceColor(0.3f);
        const ColorRef faint = GetButtonFaceColor(0.8f);
        GdiObject brush = CreateSolidBrush(background);
        FillRect(dc, m_map.area, brush);
        DeleteObject(brush);
        // Transparent mode keeps the cell texts from blotting out the large text beneath them.
        SetBkMode(dc, TRANSPARENT);
        const std::u16string faceName(face.View());
        const ZCharset* charset = GetCharset(m_typing.Charset());
        const int gdiCharset = GetCharsetGdiValue(m_typing.Charset());

        if (!m_record.typedText.isEmpty()) {
            GdiObject big = CreateFont(50, 0, 0, 0, FW_NORMAL, false, false, false, gdiCharset, OUT_DEFAULT_PRECIS,
                                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, faceName);
            GdiObject old = SelectObject(dc, big);
            SetTextColor(dc, ink);
            TextOut(dc, m_map.area.left, m_map.area.top,
                    std::u16string(m_typing.DecodedText(m_record.typedText).View()));
            // The old font goes back into the device context first, because GDI does not delete a
            // font that is still selected.
            SelectObject(dc, old);
            DeleteObject(big);
        }

        GdiObject font = CreateFont(25, 0, 0, 0, FW_NORMAL, false, false, false, gdiCharset, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, faceName);
        GdiObject old = SelectObject(dc, font);
        for (int code = 0; code < 256; ++code) {
            Rect cell = m_map.Cell(code);
            // These values stay only when the character set number has no entry: every cell then
            // shows a red "123".
            ZString text(u"123");
            ColorRef colour = MakeColorRef(255, 0, 0);
            if (charset) {
                bool placeholder = false;
                text = m_typing.CellText(code, placeholder);
                colour = placeholder ? faint : ink;
            }
            SetTextColor(dc, colour);
            DrawText(dc, std::u16string(text.View()), cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(d, dc);
    }

    ZFontDialogRecord& m_record;
    ZCharacterMapGeometry m_map;
    ZCharacterTyping m_typing;
};

}  // namespace

// The dialog object lives on this stack frame and refers to the caller's record, so both must last
// until RunDialog returns.
std::intptr_t RunChangeFontDialog(WindowHandle owner, ZFontDialogRecord& record)
{
    ChangeFontDialog dialog(record);
    return dialogs::RunDialog(IDD_CHANGE_FONT, owner, [&](const WindowMessage& m) { return dialog.Proc(m); });
}
