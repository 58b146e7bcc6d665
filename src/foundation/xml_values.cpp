/*
 * Pulls the contents of elements out of XML text by a slash-separated path and turns character
 * entities into characters. This is a forward scan for tags, not a full parser: it keeps a depth
 * and the open names down to the path's length, and checks them when an element at that depth
 * closes. Each match is cut from the text, stripped of inner tags and decoded by
 * DecodeXmlEntities. The vector overload wraps the array one.
 */
#include "foundation/xml_values.h"

#include <array>
#include <string>

namespace {

// One table row stands for two replacements, the named entity and the numeric one, both giving the
// same character.
struct EntityRow
{
    char16_t character;
    const char* named;
    int numeric = 0;  // the code of the numeric entity when it is not the character's
};

// Rows in the order they are applied; the numeric entity of a row is "&#" + its
// code + ";" (the no-break space's &#160; gives a plain blank).
constexpr EntityRow kEntityRows[] = {
    {0x22, "quot"},   {0x26, "amp"},    {0x27, "apos"},   {0x3C, "lt"},     {0x3E, "gt"},
    {0x80, "euro"},   {0x20, "nbsp", 160},
    {0xA1, "iexcl"},  {0xA2, "cent"},   {0xA3, "pound"},  {0xA4, "curren"}, {0xA5, "yen"},
    {0xA6, "brvbar"}, {0xA7, "sect"},   {0xA8, "uml"},    {0xA9, "copy"},   {0xAA, "ordf"},
    {0xAB, "laquo"},  {0xAC, "not"},    {0xAE, "reg"},    {0xAF, "macr"},   {0xB0, "deg"},
    {0xB1, "plusmn"}, {0xB2, "sup2"},   {0xB3, "sup3"},   {0xB4, "acute"},  {0xB5, "micro"},
    {0xB6, "para"},   {0xB7, "middot"}, {0xB8, "cedil"},  {0xB9, "sup1"},   {0xBA, "ordm"},
    {0xBB, "raquo"},  {0xBC, "frac14"}, {0xBD, "frac12"}, {0xBE, "frac34"}, {0xBF, "iquest"},
    {0xC0, "Agrave"}, {0xC1, "Aacute"}, {0xC2, "Acirc"},  {0xC3, "Atilde"}, {0xC4, "Auml"},
    {0xC5, "Aring"},  {0xC6, "AElig"},  {0xC7, "Ccedil"}, {0xC8, "Egrave"}, {0xC9, "Eacute"},
    {0xCA, "Ecirc"},  {0xCB, "Euml"},   {0xCC, "Igrave"}, {0xCD, "Iacute"}, {0xCE, "Icirc"},
    {0xCF, "Iuml"},   {0xD0, "ETH"},    {0xD1, "Ntilde"}, {0xD2, "Ograve"}, {0xD3, "Oacute"},
    {0xD4, "Ocirc"},  {0xD5, "Otilde"}, {0xD6, "Ouml"},   {0xD7, "times"},  {0xD8, "Oslash"},
    {0xD9, "Ugrave"}, {0xDA, "Uacute"}, {0xDB, "Ucirc"},  {0xDC, "Uuml"},   {0xDD, "Yacute"},
    {0xDE, "THORN"},  {0xDF, "szlig"},  {0xE0, "agrave"}, {0xE1, "aacute"}, {0xE2, "acirc"},
    {0xE3, "atilde"}, {0xE4, "auml"},   {0xE5, "aring"},  {0xE6, "aelig"},  {0xE7, "ccedil"},
    {0xE8, "egrave"}, {0xE9, "eacute"}, {0xEA, "ecirc"},  {0xEB, "euml"},   {0xEC, "igrave"},
    {0xED, "iacute"}, {0xEE, "icirc"},  {0xEF, "iuml"},   {0xF0, "eth"},    {0xF1, "ntilde"},
    {0xF2, "ograve"}, {0xF3, "oacute"}, {0xF4, "ocirc"},  {0xF5, "otilde"}, {0xF6, "ouml"},
    {0xF7, "divide"}, {0xF8, "oslash"}, {0xF9, "ugrave"}, {0xFA, "uacute"}, {0xFB, "ucirc"},
    {0xFC, "uuml"},   {0xFD, "yacute"}, {0xFE, "thorn"},  {0xFF, "yuml"},
};
static_assert(sizeof(kEntityRows) / sizeof(kEntityRows[0]) == 101, "the entity table has 101 rows");

ZString Widen(const std::string& ascii)
{
    return ZString(ascii.c_str(), 0);
}

}  // namespace

void DecodeXmlEntities(ZString& text)
{
    // Without an ampersand there is no entity, which saves two searches of the text for each of
    // the 101 rows.
    if (text.isEmpty() || !text.ContainsChar(u'&'))
        return;
    // Row order shows in the result. The amp row runs second, so &amp;lt; becomes &lt; and then <,
    // while &amp;quot; stops at &quot; because the quot row is already done.
    for (const EntityRow& row : kEntityRows) {
        char16_t one[2] = {row.character, 0};
        ZString character(one);
        text.ReplaceAll(Widen(std::string("&") + row.named + ";"), character);
        // Decimal codes only: a hexadecimal form such as &#x41;, or a code without a row, stays in
        // the text.
        int code = row.numeric ? row.numeric : static_cast<int>(row.character);
        text.ReplaceAll(Widen("&#" + std::to_string(code) + ";"), character);
    }
}

// Stores at most maxCount values and returns how many; results must have room for that many. The
// path A/B finds every B directly inside an outermost A, in document order.
int ExtractXmlValues(const ZString& xml, const ZString& path, ZString* results, int maxCount)
{
    if (xml.isEmpty() || path.isEmpty() || !results || maxCount <= 0)
        return 0;

    // The path's names; more than the scanner follows gives nothing.
    std::array<ZString, kMaxXmlPathNames> names;
    int pathLength = 0;
    {
        ZString current;
        // Runs one step past the end with a slash standing in, so the last name is stored by the
        // same branch. A trailing slash gives an empty last name, which matches nothing.
        for (int i = 0; i <= path.GetLength(); ++i) {
            char16_t c = i < path.GetLength() ? path.GetAt(i) : u'/';
            if (c != u'/') {
                current.AppendChar(c);
                continue;
            }
            if (pathLength >= kMaxXmlPathNames)
                return 0;
            names[pathLength++] = current;
            current = ZString();
        }
    }

    ZString text(xml);
    text.RemoveControlChars();
    text.EraseAll(ZString(u"<![CDATA["));
    text.EraseAll(ZString(u"]]>"));
    // The view points into text, so text must stay unchanged until the scan is over.
    std::u16string_view v = text.View();

    // The open element names of the levels below the path's length: never more.
    std::array<ZString, kMaxXmlPathNames> stack;
    int depth = 0;
    int count = 0;
    std::size_t contentStart = 0;
    std::size_t pos = 0;
    while (pos < v.size()) {
        std::size_t lt = v.find(u'<', pos);
        if (lt == std::u16string_view::npos)
            break;
        // A tag that is never closed runs to the end of the text and is the last one looked at.
        std::size_t gt = v.find(u'>', lt + 1);
        std::size_t tagEnd = gt == std::u16string_view::npos ? v.size() : gt;
        pos = gt == std::u16string_view::npos ? v.size() : gt + 1;
        std::u16string tagText(v.substr(lt + 1, tagEnd - lt - 1));
        if (tagText.empty())
            continue;
        // Only a to z are raised, and only in the tags; the names of the path are compared as the
        // caller gave them.
        for (char16_t& c : tagText)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
        // Declarations, comments and self-closing tags have no closing partner, so they must leave
        // the depth alone.
        if (tagText.front() == u'?' || tagText.front() == u'!' || tagText.back() == u'/')
            continue;
        // Cuts off the attributes: ITEM ID="1" leaves ITEM.
        std::size_t blank = tagText.find(u' ');
        std::u16string name = tagText.substr(0, blank);

        if (name.empty() || name.front() != u'/') {
            // Deeper names are not stored but still counted, so their closing tags bring the depth
            // back. Surplus closing tags can take the depth below zero, hence the lower bound.
            if (depth >= 0 && depth < pathLength)
                stack[depth] = ZString(name.c_str());
            ++depth;
            // Deeper elements do not move this start, so a value spans everything inside its
            // element, nested tags included.
            if (depth == pathLength)
                contentStart = pos;
            continue;
        }
        // Depth alone pairs a closing tag with its opening one; the closing name is not compared.
        // For A/B, the end of a C inside B comes at depth 3 and is passed over, and the end of B
        // comes at depth 2 and is cut out.
        if (depth == pathLength && count < maxCount && contentStart <= lt) {
            bool matches = true;
            for (int i = 0; i < pathLength && matches; ++i)
                matches = !names[i].isEmpty() && stack[i].isEqual(names[i]);
            if (matches) {
                std::u16string inner(v.substr(contentStart, lt - contentStart));
                ZString value(inner.c_str());
                // Tags go before entities are decoded, so an escaped &lt;b&gt; survives as the
                // text <b> instead of being stripped.
                value.StripTags();
                value.ReplaceAll(ZString(u"\\n"), ZString(u"\n"));
                DecodeXmlEntities(value);
                results[count++] = value;
            }
        }
        --depth;
    }
    return count;
}

std::vector<ZString> ExtractXmlValues(const ZString& xml, const ZString& path, int maxCount)
{
    // All maxCount strings are created before the scan, so a huge limit costs memory even when
    // little is found. For a limit of zero or less the vector is empty, and the array overload
    // returns 0 without touching its pointer.
    std::vector<ZString> results(maxCount > 0 ? static_cast<std::size_t>(maxCount) : 0);
    int n = ExtractXmlValues(xml, path, results.data(), maxCount);
    results.resize(static_cast<std::size_t>(n));
    return results;
}
