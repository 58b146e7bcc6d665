/*
 * Lays out a 16 x 16 grid of codes and turns clicks on it into text of the chosen character set. A
 * click point becomes a code through CodeAt, and Click then either remembers that code as a
 * pending lead or page, or appends units to the text. The pending value is the only state between
 * clicks; CellText and HoverText read it too, so what the cells show follows each click. Start
 * must run at every change of character set, because a leftover lead would be read under the new
 * set's rules.
 */
#include "ui/dialogs/character_map.h"

#include "foundation/charsets.h"
#include "platform/sys/codepage.h"

#include <cmath>
#include <string>

using namespace zplat;

namespace {
constexpr int kTextBand = 78;  // from the area's top to the first row of cells
}

ZCharacterMapGeometry ZCharacterMapGeometry::FromEdges(int comboLeft, int bottom)
{
    ZCharacterMapGeometry g;
    g.area = Rect{8, 4, comboLeft - 8, bottom};
    g.cellWidth = static_cast<float>(g.area.Width()) / 16.0f;
    g.cellHeight = static_cast<float>(g.area.Height() - 74) / 16.0f;
    return g;
}

// With an area from (8, 4) to (264, 334) cells are 16 x 16, and code 65 is column 1, row 4: left 8
// + 16 = 24, top 4 + 78 + 64 = 146. CodeAt gives 65 for that point.
Rect ZCharacterMapGeometry::Cell(int code) const
{
    const int c = code % 16;
    const int r = code / 16;
    const float x = static_cast<float>(area.left) + static_cast<float>(c) * cellWidth;
    const float y = static_cast<float>(area.top + kTextBand) + static_cast<float>(r) * cellHeight;
    const int left = static_cast<int>(x);
    const int top = static_cast<int>(y);
    return Rect{left, top, left + static_cast<int>(cellWidth), top + static_cast<int>(cellHeight)};
}

int ZCharacterMapGeometry::CodeAt(int x, int y) const
{
    // An area of no width, or no taller than 74, has no cells and would divide by zero or less
    // below.
    if (cellWidth <= 0 || cellHeight <= 0)
        return -1;
    const float fx = (static_cast<float>(x) - static_cast<float>(area.left)) / cellWidth;
    const float fy = (static_cast<float>(y) - static_cast<float>(area.top + kTextBand)) / cellHeight;
    // Tested before the casts: they cut towards zero, so -0.5 would otherwise count as column or
    // row 0.
    if (fx < 0 || fy < 0 || fx >= 16 || fy >= 16)
        return -1;
    return static_cast<int>(fy) * 16 + static_cast<int>(fx);
}

void ZCharacterTyping::Start(int charset)
{
    m_charset = charset;
    // -1 means nothing is pending. For Unicode the value is the page, the high byte, so page 0 is
    // a real value and not an absence.
    m_pendingLead = charset == kUnicodeCharset ? 0 : -1;
}

bool ZCharacterTyping::IsLead(int byte) const
{
    // An unknown character set has no lead bytes, and the range test comes before the cast, which
    // would wrap larger values.
    const ZCharset* row = GetCharset(m_charset);
    return row && byte >= 0 && byte <= 0xFF && row->isLeadByte(static_cast<unsigned char>(byte));
}

void ZCharacterTyping::Click(int code, ZString& text)
{
    if (code < 0 || code > 0xFF)
        return;
    if (m_pendingLead < 0) {
        // Without a pending value, a Unicode click only picks the page and a lead byte only waits
        // for its second half; neither changes the text yet.
        if (m_charset == kUnicodeCharset || IsLead(code))
            m_pendingLead = code;
        else if (code != 0)  // a zero character would end the text
            text.AppendChar(static_cast<char16_t>(code));
        return;
    }
    if (m_charset == kUnicodeCharset) {
        // Further clicks type on the same page.
        const int unit = m_pendingLead * 256 + code;
        if (unit != 0)
            text.AppendChar(static_cast<char16_t>(unit));
        return;
    }
    // A zero second byte types nothing, yet the lead is dropped. Otherwise lead and trail go in as
    // two units of one byte each, the form DecodedText expects.
    if (code != 0) {
        text.AppendChar(static_cast<char16_t>(m_pendingLead));
        text.AppendChar(static_cast<char16_t>(code));
    }
    m_pendingLead = -1;
}

void ZCharacterTyping::RightClick(ZString& text) const
{
    const int n = text.GetLength();
    if (n == 0)
        return;
    // Only double-byte sets keep a character in two units, so for Unicode a single unit goes.
    const bool pair = n >= 2 && m_charset != kUnicodeCharset && IsLead(text.GetAt(n - 2));
    text.Truncate(pair ? n - 2 : n - 1);
}

ZString ZCharacterTyping::Decode(const char* bytes, int count) const
{
    const std::u16string decoded = DecodeCodePage(bytes, static_cast<std::size_t>(count), GetCharsetCodePage(m_charset));
    return ZString(std::u16string(decoded).c_str());
}

ZString ZCharacterTyping::CellText(int code, bool& placeholder) const
{
    placeholder = false;
    if (m_pendingLead < 0) {
        if (m_charset == kUnicodeCharset || IsLead(code)) {
            placeholder = true;
            return ZString(u"?");
        }
        const char byte = static_cast<char>(code);
        return code == 0 ? ZString() : Decode(&byte, 1);
    }
    if (m_charset == kUnicodeCharset) {
        const int unit = m_pendingLead * 256 + code;
        if (unit == 0)
            return ZString();
        const char16_t text[2] = {static_cast<char16_t>(unit), 0};
        return ZString(text);
    }
    // Both bytes must be decoded together, lead first, since neither half is a character alone.
    const char bytes[2] = {static_cast<char>(m_pendingLead), static_cast<char>(code)};
    return code == 0 ? ZString() : Decode(bytes, 2);
}

ZString ZCharacterTyping::HoverText(int code) const
{
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    ZString text;
    // Pending 0x04 with code 0x1F shows "041F"; with nothing pending it shows "1F".
    if (m_pendingLead >= 0) {
        text.AppendChar(kDigits[(m_pendingLead >> 4) & 0xF]);
        text.AppendChar(kDigits[m_pendingLead & 0xF]);
    }
    text.AppendChar(kDigits[(code >> 4) & 0xF]);
    text.AppendChar(kDigits[code & 0xF]);
    return text;
}

ZString ZCharacterTyping::DecodedText(const ZString& text) const
{
    std::u16string units(text.View());
    for (char16_t& u : units)
        if (u == u'\r' || u == u'\n')
            u = u' ';
    if (m_charset == kUnicodeCharset || GetCharsetCodePage(m_charset) == 0)
        return ZString(units.c_str());
    // 8-bit text keeps one byte per unit; text that holds wider characters
    // is shown as it is.
    std::string bytes;
    for (char16_t u : units) {
        if (u > 0xFF)
            return ZString(units.c_str());
        bytes += static_cast<char>(u);
    }
    return Decode(bytes.data(), static_cast<int>(bytes.size()));
}
