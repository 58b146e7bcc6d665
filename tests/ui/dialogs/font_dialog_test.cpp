// The Change Font dialog's character map: its geometry, the typing rules of
// single-byte, double-byte and Unicode character sets, the code under the
// mouse, and what OK and Cancel leave in the record.
#include "dialog_test_support.h"
#include "foundation/charsets.h"
#include "foundation/font_list.h"
#include "platform/win/cursor_shape.h"
#include "platform/win/gdi.h"
#include "ui/dialogs/character_map.h"
#include "ui/dialogs/font_dialog.h"

#include <string>

using namespace dlgtest;
using namespace zplat;

namespace {

// Checks the character map first as plain geometry and typing logic without a window, then through
// the real dialog with mouse messages. The dialog tests compute their click points with the same
// geometry the first test pins down, so a change to the layout numbers has to be made in both
// places. Typing state and text are separate: the typing object remembers the character set and a
// pending lead byte or page, while the text is handed to it with each click. In the dialog that
// text is the record's own, so it changes while the dialog is still open.
constexpr int kShiftJis = 14;
constexpr int kAnsi = 0;

std::u16string Units(const ZString& text) { return std::u16string(text.View()); }

TEST(CharacterMap, CellsFillTheAreaBelowTheTextBand)
{
    // The dialog's font combo starts at x 400 and its Cancel button ends at y 430.
    const ZCharacterMapGeometry g = ZCharacterMapGeometry::FromEdges(400, 430);
    // The area runs from x 8 to 392, eight short of the combo, and its 384 pixels make 16 columns
    // of 24. The cells start at y 82, and 16 rows of 22 end at 434.
    EXPECT_EQ(g.area.left, 8);
    EXPECT_EQ(g.area.top, 4);
    EXPECT_EQ(g.area.right, 392);
    EXPECT_FLOAT_EQ(g.cellWidth, 24.0f);
    EXPECT_FLOAT_EQ(g.cellHeight, 22.0f);
    // The low hex digit is the column and the high one the row: 0x41 lies at 8 + 1 * 24 = 32 and
    // 82 + 4 * 22 = 170.
    const Rect a = g.Cell(0x41);
    EXPECT_EQ(a.left, 32);
    EXPECT_EQ(a.top, 170);
    EXPECT_EQ(a.Width(), 24);
    EXPECT_EQ(a.Height(), 22);
    EXPECT_EQ(g.CodeAt(8, 82), 0);
    EXPECT_EQ(g.CodeAt(32, 170), 0x41);
    EXPECT_EQ(g.CodeAt(391, 433), 0xFF);
    // The left edge belongs to the map and the right edge does not: x 8 and 391 hit cells, 7 and
    // 392 give -1.
    EXPECT_EQ(g.CodeAt(7, 100), -1);
    EXPECT_EQ(g.CodeAt(100, 81), -1);  // the typed-text band
    EXPECT_EQ(g.CodeAt(392, 100), -1);
    // Fractional cells truncate each edge on its own.
    const ZCharacterMapGeometry odd = ZCharacterMapGeometry::FromEdges(210, 300);
    EXPECT_FLOAT_EQ(odd.cellWidth, 12.125f);
    EXPECT_EQ(odd.Cell(3).left, 44);  // 8 + 36.375
    // The right edge is 8 + 4 * 12.125 = 56.5, cut to 56, and 56 - 44 leaves 12.
    EXPECT_EQ(odd.Cell(3).Width(), 12);
}

TEST(CharacterMap, SingleByteClicksTypeAndRightClicksErase)
{
    ZCharacterTyping typing;
    typing.Start(kAnsi);
    ZString text(u"A");
    typing.Click(0x42, text);
    typing.Click(0x00, text);  // a zero character is never typed
    typing.Click(0xE9, text);
    EXPECT_EQ(Units(text), u"AB\u00E9");
    // Starts as true so that the check below proves CellText writes the flag in the plain case as
    // well.
    bool placeholder = true;
    EXPECT_EQ(Units(typing.CellText(0xE9, placeholder)), u"\u00E9");
    EXPECT_FALSE(placeholder);
    EXPECT_EQ(Units(typing.CellText(0x80, placeholder)), u"\u20AC");  // decoded through code page 1252
    EXPECT_EQ(typing.HoverText(0xE9).ToUtf8(), "E9");
    typing.RightClick(text);
    EXPECT_EQ(Units(text), u"AB");
}

TEST(CharacterMap, DoubleByteLeadShowsItsPageForOneCharacter)
{
    ZCharacterTyping typing;
    typing.Start(kShiftJis);
    ZString text;
    bool placeholder = false;
    // A lead byte alone is no character yet, so its cell shows a question mark and is flagged as a
    // placeholder.
    EXPECT_EQ(Units(typing.CellText(0x82, placeholder)), u"?");
    EXPECT_TRUE(placeholder);
    typing.Click(0x82, text);
    // The first click is only remembered. Nothing reaches the text until the second byte completes
    // the character.
    EXPECT_EQ(typing.PendingLead(), 0x82);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(Units(typing.CellText(0xA0, placeholder)), u"\u3042");  // the page of 0x82
    EXPECT_EQ(typing.HoverText(0xA0).ToUtf8(), "82A0");
    typing.Click(0xA0, text);
    EXPECT_EQ(typing.PendingLead(), -1);
    typing.Click(0x41, text);
    // The text keeps the raw bytes, one per code unit, and only DecodedText joins 0x82 and 0xA0
    // into one character. Three units therefore decode to two characters.
    EXPECT_EQ(Units(text), (std::u16string{0x82, 0xA0, 0x41}));
    EXPECT_EQ(Units(typing.DecodedText(text)), u"\u3042A");
    typing.RightClick(text);
    EXPECT_EQ(text.GetLength(), 2);
    typing.RightClick(text);  // the lead byte goes with its second byte
    EXPECT_TRUE(text.isEmpty());

    // A new character set forgets the pending lead byte.
    typing.Click(0x82, text);
    // Without the reset, 0x41 would be taken as the second byte after 0x82, since it is a valid
    // one in Shift-JIS, and no plain A would be typed.
    typing.Start(kAnsi);
    EXPECT_EQ(typing.PendingLead(), -1);
    typing.Click(0x41, text);
    EXPECT_EQ(Units(text), u"A");
}

TEST(CharacterMap, UnicodeClicksPickAPageThenTypeOnIt)
{
    ZCharacterTyping typing;
    typing.Start(kUnicodeCharset);
    // For Unicode the same value holds the high byte of the page on show, so 0 is a real page and
    // differs from the -1 that means nothing pending.
    EXPECT_EQ(typing.PendingLead(), 0);  // page 0 at first
    ZString text;
    typing.Click(0x41, text);
    EXPECT_EQ(Units(text), u"A");
    // Leaves the page, after which the cells stand for pages again and show placeholders.
    typing.ClickOutside();
    bool placeholder = false;
    EXPECT_EQ(Units(typing.CellText(0x30, placeholder)), u"?");
    typing.Click(0x30, text);  // picks page 0x30
    EXPECT_EQ(Units(text), u"A");
    EXPECT_EQ(Units(typing.CellText(0x42, placeholder)), u"\u3042");
    typing.Click(0x42, text);
    typing.Click(0x44, text);
    // Unlike a lead byte, the page survives typing: 0x42 and 0x44 give U+3042 and U+3044 without
    // picking 0x30 again.
    EXPECT_EQ(typing.PendingLead(), 0x30);
    EXPECT_EQ(Units(text), u"A\u3042\u3044");
    typing.RightClick(text);
    EXPECT_EQ(Units(text), u"A\u3042");
}

// Puts a fixed list of two fonts in place of the application's and restores the old pointer at the
// end. The tests rely on the order: row 0 is DejaVu Sans and row 1 Liberation Serif. The list is
// handed over by address, so the scope has to outlive the dialogs that use it.
class FontListScope
{
public:
    FontListScope()
    {
        m_previous = GetFontList();
        fonts.FillWith({ZString(u"DejaVu Sans"), ZString(u"Liberation Serif")});
        SetFontList(&fonts);
    }
    ~FontListScope() { SetFontList(m_previous); }
    ZFontList fonts;

private:
    ZFontList* m_previous = nullptr;
};

// Sends both messages to the dialog itself, in its client coordinates. SendMessage returns once
// they are handled, so the result can be checked on the next line.
void LeftClick(WindowHandle d, int x, int y)
{
    SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, MakeLParam(x, y));
    SendMessage(d, WM_LBUTTONUP, 0, MakeLParam(x, y));
}

// True as soon as one pixel of the cell differs from the button face colour. The right and bottom
// edges are left out, as they belong to the neighbouring cells.
bool CellHasInk(WindowHandle d, const Rect& cell)
{
    const ColorRef face = GetSysColor(COLOR_BTNFACE);
    for (int y = cell.top; y < cell.bottom; ++y)
        for (int x = cell.left; x < cell.right; ++x)
            if (uitest::WindowPixel(d, x, y) != face)
                return true;
    return false;
}

TEST(ChangeFontDialog, TheMapTypesIntoTheRecordAndOkKeepsTheFont)
{
    SettingsScope scope;
    FontListScope fonts;
    const ZCharacterMapGeometry map = ZCharacterMapGeometry::FromEdges(400, 430);
    // The name is in lower case on purpose for the first check: the font is found without regard
    // to case.
    ZFontDialogRecord record{ZString(u"liberation serif"), kAnsi, ZString(u"Hi")};
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(DlgComboGetSelectedText(d, 1089).ToUtf8(), "Liberation Serif");
        EXPECT_EQ(DlgComboGetSelection(d, 1134), kAnsi);
        EXPECT_EQ(ComboGetCount(Item(d, 1134)), kCharsetCount);
        EXPECT_EQ(Text(d, 1169), "Font Family");
        EXPECT_EQ(Text(d, 1170), "Character Set");
        EXPECT_EQ(Text(d, 1141), "");
        EXPECT_TRUE(CellHasInk(d, map.Cell('W')));
        EXPECT_FALSE(CellHasInk(d, map.Cell(0)));
        EXPECT_TRUE(CellHasInk(d, Rect{8, 4, 100, 60}));  // the typed text

        const Rect w = map.Cell('W');
        // W is 0x57, so its cell starts at 8 + 7 * 24 = 176 and 82 + 5 * 22 = 192. The later point
        // (200, 40) lies above y 82, outside the cells.
        SendMessage(d, WM_MOUSEMOVE, 0, MakeLParam(w.left + 3, w.top + 3));
        EXPECT_EQ(Text(d, 1141), "57");
        EXPECT_EQ(GetClientCursor(d), CursorShape::Hand);
        SendMessage(d, WM_MOUSEMOVE, 0, MakeLParam(200, 40));
        EXPECT_EQ(Text(d, 1141), "");
        EXPECT_EQ(GetClientCursor(d), CursorShape::Arrow);

        LeftClick(d, w.left + 3, w.top + 3);
        LeftClick(d, map.Cell('!').left + 1, map.Cell('!').top + 1);
        // Read while the dialog is open: the clicks go straight into the caller's record.
        EXPECT_EQ(record.typedText.ToUtf8(), "HiW!");
        SendMessage(d, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(w.left + 3, w.top + 3));
        SendMessage(d, WM_RBUTTONDOWN, MK_RBUTTON, MakeLParam(200, 40));  // beside the cells: nothing
        EXPECT_EQ(record.typedText.ToUtf8(), "HiW");

        // Shift-JIS: a lead byte shows its page until the next click.
        Choose(d, 1134, kShiftJis);
        EXPECT_EQ(record.charset, kShiftJis);
        const Rect lead = map.Cell(0x82);
        LeftClick(d, lead.left + 1, lead.top + 1);
        // Only hovers, so the lead byte stays pending and the code shown joins both bytes.
        SendMessage(d, WM_MOUSEMOVE, 0, MakeLParam(map.Cell(0xA0).left + 1, map.Cell(0xA0).top + 1));
        EXPECT_EQ(Text(d, 1141), "82A0");
        // Another character set forgets the lead byte.
        Choose(d, 1134, kAnsi);
        LeftClick(d, map.Cell('x').left + 1, map.Cell('x').top + 1);
        EXPECT_EQ(record.typedText.ToUtf8(), "HiWx");
        Choose(d, 1089, 0);
        // Has to come before OK, while the window still exists.
        uitest::SaveWindowPng(d, "dialogs/160_offscreen");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunChangeFontDialog(0, record), kDialogOk);
    EXPECT_EQ(record.fontName.ToUtf8(), "DejaVu Sans");
    EXPECT_EQ(record.charset, kAnsi);

    // The record carries over from the first run, so this one opens with the text HiWx.
    Driver cancel([&](WindowHandle d) {
        Choose(d, 1089, 1);
        LeftClick(d, map.Cell('y').left + 1, map.Cell('y').top + 1);
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunChangeFontDialog(0, record), kDialogCancel);
    EXPECT_EQ(record.fontName.ToUtf8(), "DejaVu Sans");  // Cancel keeps the font
    EXPECT_EQ(record.typedText.ToUtf8(), "HiWxy");       // the text is the caller's to take or leave
}

TEST(ChangeFontDialog, AnUnknownFontSelectsTheFirstAndAnUnknownCharsetDrawsRed)
{
    SettingsScope scope;
    FontListScope fonts;
    ZFontDialogRecord record{ZString(u"No Such Face"), 42, ZString()};
    Driver driver([&](WindowHandle d) {
        EXPECT_EQ(DlgComboGetSelection(d, 1089), 0);
        EXPECT_EQ(DlgComboGetSelection(d, 1134), -1);
        // A space leaves no ink of its own, so any red here has to come from how the unknown
        // character set is drawn.
        const Rect cell = ZCharacterMapGeometry::FromEdges(400, 430).Cell(0x20);
        bool red = false;
        for (int y = cell.top; y < cell.bottom && !red; ++y)
            for (int x = cell.left; x < cell.right && !red; ++x) {
                const ColorRef c = uitest::WindowPixel(d, x, y);
                // A grey pixel has equal red and green and cannot pass both limits, while a blend
                // such as red 220 with green 90 still counts as red.
                red = ColorRed(c) > 200 && ColorGreen(c) < 120;
            }
        EXPECT_TRUE(red);
        Click(d, IDOK);
    });
    EXPECT_EQ(RunChangeFontDialog(0, record), kDialogOk);
    // OK stores the name of the selected row, so the unknown font name is replaced although nobody
    // chose another.
    EXPECT_EQ(record.fontName.ToUtf8(), "DejaVu Sans");
}

}  // namespace
