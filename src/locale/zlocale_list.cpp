/*
 * Keeps interface texts in 30 fixed slots and stores no length: the count is taken anew as the run
 * of non-empty texts from slot 0, so an empty slot hides what follows it. Construction and
 * reordering compare that count with the expected one and report a mismatch in a message box, but
 * keep the result. Indexes outside 0..29 change nothing when writing and give a fallback text when
 * reading.
 */
#include "locale/zlocale_list.h"

#include "foundation/message_box.h"

#include <utility>

namespace {

bool ValidIndex(int index)
{
    return index >= 0 && index < ZLocaleList::dMaxTexts;
}

void ShowListError(const ZString& text)
{
    ShowMessage(text, MESSAGE_ERROR);
}

} // namespace

ZLocaleList::ZLocaleList(int count, const char16_t* const* texts)
{
    if (count < 0 || count > dMaxTexts)
    {
        ZString message(u"Error 1 Constructor Locale List, beginning with ");
        message.AppendChar(u'"');
        if (texts != nullptr)
            message.Append(texts[0]);
        message.AppendChar(u'"');
        ShowListError(message);
        return;
    }
    if (texts != nullptr)
        for (int i = 0; i < dMaxTexts; ++i)
            m_texts[i] = texts[i];
    if (CountTexts() != count)
        ShowListError(ZString(u"Error 2 Constructor Locale List starting with ") + m_texts[0]);
}

ZString ZLocaleList::GetText(int index) const
{
    if (!ValidIndex(index) || m_texts[index].isEmpty())
        return ZString(u"?");
    return m_texts[index];
}

int ZLocaleList::CountTexts() const
{
    int n = 0;
    while (n < dMaxTexts && !m_texts[n].isEmpty())
        ++n;
    return n;
}

void ZLocaleList::Reorder(const int* map)
{
    const int count = CountTexts();
    ZString aside[dMaxTexts];
    // Everything is moved aside first, so a target found filled was filled by an earlier k, which
    // keeps the slot. With A, B, C and the map 2, 0, 1 the list becomes B, C, A.
    for (int k = 0; k < dMaxTexts; ++k)
    {
        aside[k] = std::move(m_texts[k]);
        m_texts[k] = ZString();
    }
    for (int k = 0; k < dMaxTexts; ++k)
    {
        const int t = map[k];
        if (!ValidIndex(t))
            continue;
        if (m_texts[t].isEmpty())
            m_texts[t] = aside[k];
        else
            ShowListError(ZString(u"Error 1 in Reorder Locale List"));
    }
    // Texts dropped by -1 shorten the list and are reported here too.
    if (CountTexts() != count)
        ShowListError(ZString(u"Error 2 in Reorder Locale List"));
}

void ZLocaleList::RemoveText(int e)
{
    if (!ValidIndex(e))
        return;
    for (int i = e; i + 1 < dMaxTexts; ++i)
        m_texts[i] = std::move(m_texts[i + 1]);
    m_texts[dMaxTexts - 1] = ZString();
}

ZString ZLocaleList::GetRawText(int index) const
{
    return ValidIndex(index) ? m_texts[index] : ZString();
}

void ZLocaleList::SetText(int index, const ZString& text)
{
    if (ValidIndex(index))
        m_texts[index] = text;
}

void ZLocaleList::MakeTextUpper(int index)
{
    if (ValidIndex(index))
        m_texts[index].MakeUpper();
}
