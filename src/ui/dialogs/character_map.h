#pragma once
// The character map of the Change Font dialog: 16 x 16 cells of the codes of
// a character set below a band that shows the typed text, and the typing
// rules for single-byte, double-byte and Unicode character sets.
#include "foundation/zstring.h"
#include "platform/win/window_system.h"

// The map's geometry in the dialog's client pixels.
struct ZCharacterMapGeometry {
    zplat::Rect area;     // the whole map, typed-text band included
    float cellWidth = 0;  // area width / 16
    float cellHeight = 0; // (area height - 74) / 16

    // The area from (8, 4) to (comboLeft - 8, bottom).
    static ZCharacterMapGeometry FromEdges(int comboLeft, int bottom);
    // The cell of code r * 16 + c.
    zplat::Rect Cell(int code) const;
    // The code of the cell under the point; -1 outside the cells.
    int CodeAt(int x, int y) const;
};

class ZCharacterTyping
{
public:
    // Opening the dialog, and every change of character set, starts without a
    // pending lead byte; the Unicode set starts on page 0.
    void Start(int charset);
    int Charset() const { return m_charset; }
    int PendingLead() const { return m_pendingLead; }

    // A left click on the cell of the code, appending to the text.
    void Click(int code, ZString& text);
    // A left click beside the map.
    void ClickOutside() { m_pendingLead = -1; }
    // A right click on the map: the last character goes, or the last two
    // when the one before it is a lead byte.
    void RightClick(ZString& text) const;

    // The text a cell shows; `placeholder` is set for the "?" of a cell that
    // only leads to a page.
    ZString CellText(int code, bool& placeholder) const;
    // The code under the mouse as hexadecimal digits, after the pending lead's.
    ZString HoverText(int code) const;
    // The text in the character set's encoding decoded for showing, line breaks as blanks.
    ZString DecodedText(const ZString& text) const;

private:
    bool IsLead(int byte) const;
    ZString Decode(const char* bytes, int count) const;

    int m_charset = 0;
    int m_pendingLead = -1;
};
