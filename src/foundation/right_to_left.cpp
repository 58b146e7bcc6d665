/*
 * Prepares right-to-left text for drawing from left to right. PrepareRightToLeft cuts the text
 * into unbroken runs of right-to-left characters, and ShapeArabicRun reverses each run in place
 * and swaps its Arabic letters for the form that fits their neighbours. The text keeps its length.
 * Preparing the same text twice would reverse the runs back, so it must be done once.
 */
#include "foundation/right_to_left.h"

namespace {

// Column indexes of the table below; the order must match its rows.
enum { kLetter, kIsolated, kInitial, kMedial, kFinal };

// {letter, isolated, initial, medial, final}; '?' where the letter has no such form.
constexpr char16_t kArabicShapeTable[31][5] = {
    {0x0627, 0xFE8D, u'?', u'?', 0xFE8E},
    {0x0628, 0xFE8F, 0xFE91, 0xFE92, 0xFE90},
    {0x062A, 0xFE95, 0xFE97, 0xFE98, 0xFE96},
    {0x062B, 0xFE99, 0xFE9B, 0xFE9C, 0xFE9A},
    {0x062C, 0xFE9D, 0xFE9F, 0xFEA0, 0xFE9E},
    {0x062D, 0xFEA1, 0xFEA3, 0xFEA4, 0xFEA2},
    {0x062E, 0xFEA5, 0xFEA7, 0xFEA8, 0xFEA6},
    {0x062F, 0xFEA9, u'?', u'?', 0xFEAA},
    {0x0630, 0xFEAB, u'?', u'?', 0xFEAC},
    {0x0631, 0xFEAD, u'?', u'?', 0xFEAE},
    {0x0632, 0xFEAF, u'?', u'?', 0xFEB0},
    {0x0633, 0xFEB1, 0xFEB3, 0xFEB4, 0xFEB2},
    {0x0634, 0xFEB5, 0xFEB7, 0xFEB8, 0xFEB6},
    {0x0635, 0xFEB9, 0xFEBB, 0xFEBC, 0xFEBA},
    {0x0636, 0xFEBD, 0xFEBF, 0xFEC0, 0xFEBE},
    {0x0637, 0xFEC1, 0xFEC3, 0xFEC4, 0xFEC2},
    {0x0638, 0xFEC5, 0xFEC7, 0xFEC8, 0xFEC6},
    {0x0639, 0xFEC9, 0xFECB, 0xFECC, 0xFECA},
    {0x063A, 0xFECD, 0xFECF, 0xFED0, 0xFECE},
    {0x0641, 0xFED1, 0xFED3, 0xFED4, 0xFED2},
    {0x0642, 0xFED5, 0xFED7, 0xFED8, 0xFED6},
    {0x0643, 0xFED9, 0xFEDB, 0xFEDC, 0xFEDA},
    {0x0644, 0xFEDD, 0xFEDF, 0xFEE0, 0xFEDE},
    {0x0645, 0xFEE1, 0xFEE3, 0xFEE4, 0xFEE2},
    {0x0646, 0xFEE5, 0xFEE7, 0xFEE8, 0xFEE6},
    {0x0647, 0xFEE9, 0xFEEB, 0xFEEC, 0xFEEA},
    {0x0648, 0xFEED, u'?', u'?', 0xFEEE},
    {0x064A, 0xFEF1, 0xFEF3, 0xFEF4, 0xFEF2},
    {0x0622, 0xFE81, u'?', u'?', 0xFE82},
    {0x0629, 0xFE93, u'?', u'?', 0xFE94},
    {0x0649, 0xFEEF, u'?', u'?', 0xFEF0},
};

// The isolated form is accepted as well as the plain letter. Other forms find no row and keep
// their shape.
const char16_t* FindRow(char16_t c)
{
    for (const auto& row : kArabicShapeTable)
        if (row[kLetter] == c || row[kIsolated] == c)
            return row;
    return nullptr;
}

}  // namespace

// Wider than the table: Hebrew letters, for instance, are reversed with their run but have no row
// to reshape them.
bool IsRightToLeftChar(char16_t c)
{
    return (c >= 0x0590 && c <= 0x05FF) || (c >= 0x0600 && c <= 0x06FF) ||
           (c >= 0x0750 && c <= 0x077F) || (c >= 0xFB00 && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

void PrepareRightToLeft(ZString& text)
{
    int length = text.GetLength();
    int runStart = -1;
    for (int i = 0; i < length; ++i) {
        if (IsRightToLeftChar(text.GetAt(i))) {
            // A space or any other character outside the ranges ends the run, so each word is
            // reversed on its own and the words keep their order.
            if (runStart < 0)
                runStart = i;
        } else if (runStart >= 0) {
            ShapeArabicRun(text, runStart, i - 1);
            runStart = -1;
        }
    }
    // A run that reaches the end of the text has no following character to close it.
    if (runStart >= 0)
        ShapeArabicRun(text, runStart, length - 1);
}

void ShapeArabicRun(ZString& text, int first, int last)
{
    int length = text.GetLength();
    // Both bounds are inclusive. A single character needs no reversal and stays as it is, without
    // being looked up.
    if (length == 0 || first < 0 || last < 0 || first >= length || last >= length ||
        last - first + 1 < 2)
        return;
    for (int a = first, b = last; a < b; ++a, --b) {
        char16_t t = text.GetAt(a);
        text.SetAt(a, text.GetAt(b));
        text.SetAt(b, t);
    }
    // Neighbours are read from the reversed run before any of it is reshaped,
    // so every position sees the letters as they were typed.
    ZString run(text.GetBuffer(), first, last);
    for (int i = first; i <= last; ++i) {
        char16_t c = run.GetAt(i - first);
        if (c == u' ')
            continue;
        const char16_t* row = FindRow(c);
        if (!row)
            continue;
        // After the reversal the right neighbour is the letter typed before and the left one the
        // letter typed after. Nothing on the right therefore means the word begins here. Typed
        // 0x0628 0x0627 becomes 0xFE8E 0xFE91: the final form on the left, the initial form on the
        // right.
        bool leftBlank = i == first || run.GetAt(i - first - 1) == u' ';
        bool rightBlank = i == last || run.GetAt(i - first + 1) == u' ';
        char16_t wanted;
        if (leftBlank && rightBlank)
            wanted = row[kIsolated];
        else if (rightBlank)
            wanted = row[kInitial];
        else if (leftBlank)
            wanted = row[kFinal];
        else
            wanted = row[kMedial];
        // Letters without the wanted form fall back to the isolated one: 0x0627 between two
        // letters becomes 0xFE8D.
        text.SetAt(i, wanted == u'?' ? row[kIsolated] : wanted);
    }
}

bool IsJoinedArabicForm(char16_t c)
{
    // Keeps a real question mark from matching the '?' placeholders in the medial column.
    if (c < 0x0100)
        return false;
    for (const auto& row : kArabicShapeTable)
        if (row[kMedial] == c || row[kFinal] == c)
            return true;
    return false;
}
