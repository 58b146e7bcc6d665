/*
 * Keeps one fixed table of character sets, built on first use and read by row number. GetCharset
 * does the range check, and the code page and GDI lookups go through it, so a bad index ends in
 * their fallback values. CheckCharsetTable confirms that each row sits at the position its index
 * field states.
 */
#include "foundation/charsets.h"

#include "platform/sys/codepage.h"

namespace {

// Row 0 takes the system's ANSI code page; on this platform that is Western (1252).
constexpr int kAnsiCodePage = 1252;

const ZCharset* Table()
{
    // Rows are fetched by position, so a new or moved row must keep its index equal to its place,
    // and kCharsetCount must grow with the table.
    static const ZCharset table[kCharsetCount] = {
        {0, 0, kAnsiCodePage, 0, ZString("ANSI")},
        {1, 0, 1257, 186, ZString("Baltic")},
        {2, 0, 0, 1, ZString("Default")},
        {3, 0, 1250, 238, ZString("Central Europe")},
        {4, 0, 1253, 161, ZString("Greek")},
        {5, 0, 0, 77, ZString("Mac")},
        {6, 0, 1, 255, ZString("OEM")},
        {7, 0, 1251, 204, ZString("Cyrillic")},
        {8, 0, 0, 2, ZString("Symbol")},
        {9, 0, 1254, 162, ZString("Turkish")},
        {10, 0, 1258, 163, ZString("Vietnamese")},
        {11, 0, 1256, 178, ZString("Arabic")},
        {12, 0, 1255, 177, ZString("Hebrew")},
        {13, 0, 874, 222, ZString("Thai")},
        {14, 1, 932, 128, ZString("Japanese (Shift-JIS)")},
        {15, 1, 950, 136, ZString("Chinese Traditional")},
        {16, 1, 936, 134, ZString("Chinese Simplified")},
        {17, 1, 1361, 130, ZString("Korean (Johab)")},
        {18, 1, 949, 129, ZString("Korean (Hangeul)")},
        {19, 0, 0, 0, ZString("Unicode")},
    };
    return table;
}

}  // namespace

bool ZCharset::isLeadByte(unsigned char byte) const
{
    // Single-byte sets answer false without asking the platform about their code page.
    return doubleByte && zplat::IsLeadByte(codePage, byte);
}

const ZCharset* GetCharset(int index)
{
    if (index < 0 || index >= kCharsetCount)
        return nullptr;
    return &Table()[index];
}

int GetCharsetCodePage(int index)
{
    const ZCharset* row = GetCharset(index);
    return row ? row->codePage : 0;
}

int GetCharsetGdiValue(int index)
{
    const ZCharset* row = GetCharset(index);
    // The fallback 1 is the value the Default row carries, not the 0 of the ANSI row.
    return row ? row->gdiCharset : 1;
}

bool CheckCharsetTable()
{
    for (int i = 0; i < kCharsetCount; ++i)
        if (Table()[i].index != i)
            return false;
    return true;
}
