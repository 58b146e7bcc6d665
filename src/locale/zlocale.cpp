/*
 * Fills the interface text table in two layers: built-in English first, then whatever sections a
 * locale file supplies. ReadFile checks the header line, then looks up the first token of each
 * following line as a section key and hands the matching list to ReadSection, which overwrites its
 * texts in file order. Texts the file leaves out therefore stay English, and two counters shared
 * by these steps feed the translated percentage.
 */
#include "locale/zlocale.h"

#include "foundation/message_box.h"
#include "foundation/text_table_file.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <string_view>

ZLocale* g_pLocale = nullptr;

namespace {

// Counters of a file read many times over must not wrap.
void AddSaturated(int& counter, int amount)
{
    // Tested by subtraction because counter + amount could itself overflow; the amount > 0 test
    // keeps INT_MAX - amount in range.
    if (amount > 0 && counter > INT_MAX - amount)
        counter = INT_MAX;
    else
        counter += amount;
}

int FindSection(const ZString& token)
{
    if (token.isEmpty())
        return -1;
    // Every line of a file is looked up here: compared in place, not copied.
    const std::u16string_view text = token.View();
    // The null test must come first: list 66 has no key, and a string view cannot be built from a
    // null pointer.
    for (int n = 0; n < dLocaleListCount; ++n)
        if (g_LocaleSectionKeys[n] != nullptr && text == std::u16string_view(g_LocaleSectionKeys[n]))
            return n;
    return -1;
}

} // namespace

ZLocale::ZLocale()
{
    Load(ZString());
}

// The order matters: English goes in first so that a failed or partial read still leaves texts to
// show, and the fixed edits run last, on failure too, so they also apply to texts from the file.
bool ZLocale::Load(const ZString& path)
{
    m_textsRead = 0;
    m_textsMissing = 0;
    FillBuiltinTexts();
    bool read = false;
    try
    {
        read = ReadFile(path);
    }
    catch (const std::bad_alloc&)
    {
        // Out of memory for the file buffers: what was read so far stays.
        read = false;
    }
    ApplyFixedEdits();
    return read;
}

void ZLocale::FillBuiltinTexts()
{
    for (int n = 0; n < dListCount; ++n)
    {
        const ZBuiltinLocaleList& builtin = g_BuiltinLocaleLists[n];
        m_lists[n] = ZLocaleList(builtin.count, builtin.texts);
    }
}

const ZLocaleList& ZLocale::GetList(int list) const
{
    // Static, so the reference returned for a bad number stays valid after the call.
    static const ZLocaleList empty;
    if (list < 0 || list >= dListCount)
        return empty;
    return m_lists[list];
}

ZString ZLocale::GetText(int list, int index) const
{
    return GetList(list).GetText(index);
}

int ZLocale::GetTranslatedPercent() const
{
    if (m_textsRead <= 0)
        return 0;
    if (m_textsMissing <= 0)
        return 100;
    // Widened because read * 100 can exceed an int. With 30 read and 10 missing the result is 3000
    // / 40 = 75; fractions are cut off.
    const std::int64_t read = m_textsRead;
    return static_cast<int>(read * 100 / (read + m_textsMissing));
}

ZString ZLocale::GetSectionKey(int list)
{
    if (list < 0 || list >= dListCount || g_LocaleSectionKeys[list] == nullptr)
        return ZString();
    return ZString(g_LocaleSectionKeys[list]);
}

bool ZLocale::ReadFile(const ZString& path)
{
    // A missing file reads like an empty one: no first line, no message.
    if (path.isEmpty())
        return false;
    auto file = std::make_unique<ZTextTableFile>(path, false);
    if (!file->ReadLine())
        return false;

    if (!file->GetString(0, false).isEqual(ZString(u"ZanthMirova")) ||
        !file->GetString(1, false).isEqual(ZString(u"Locale")))
    {
        ShowMessage(ZString(u"This is not a valid ZanthMirova Locale File"), MESSAGE_ERROR);
        return false;
    }
    if (file->GetFloat(2) != 1.0f)
    {
        ShowMessage(ZString(u"The Version of this Locale File has to be 1"), MESSAGE_ERROR);
        return false;
    }

    while (file->ReadLine())
    {
        // A line that matches no key is skipped, so an unknown section is passed over line by line
        // until a known key turns up.
        const int list = FindSection(file->GetString(0, false));
        if (list >= 0)
            ReadSection(*file, m_lists[list]);
    }
    return true;
}

// Replaces texts from the top of the list until a line without tokens, the end of the file or a
// full list.
void ZLocale::ReadSection(ZTextTableFile& file, ZLocaleList& list)
{
    const int count = list.CountTexts();
    int i = 0;
    while (file.ReadLine() && file.GetTokenCount() > 0)
    {
        // A complete section swallows the line after its last text.
        if (i >= count)
            break;
        list.SetText(i, file.GetLine(true));
        ++i;
        if (i >= ZLocaleList::dMaxTexts)
            break;
    }
    // A list of 5 texts given 3 lines and then a blank one adds 3 read and 2 missing. Sections
    // absent from the file never get here, so they do not lower the percentage.
    AddSaturated(m_textsRead, i);
    AddSaturated(m_textsMissing, count - i);
}
