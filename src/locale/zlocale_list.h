#pragma once
// One list of up to 30 interface texts. Positions that are not used hold the
// empty text; the count of a list is the run of non-empty texts from position 0.
#include "foundation/zstring.h"

class ZLocaleList
{
public:
    static constexpr int dMaxTexts = 30;

    ZLocaleList() = default;
    // A list from a declared count and 30 literals (null literals are empty).
    // A count outside 0..30 leaves the list empty; a count that does not match
    // the literals keeps them. Both are reported as errors.
    ZLocaleList(int count, const char16_t* const* texts);

    // The text at index; "?" for an empty text or an index outside 0..29.
    ZString GetText(int index) const;
    // The number of leading non-empty texts.
    int CountTexts() const;

    // map[k] is the target position of the text now at k; -1 drops it.
    void Reorder(const int* map);
    // Positions e+1..29 move down by one, position 29 becomes empty.
    void RemoveText(int e);

    // The stored text itself (empty for a hole); nothing for an index outside 0..29.
    ZString GetRawText(int index) const;
    void SetText(int index, const ZString& text);
    void MakeTextUpper(int index);

private:
    ZString m_texts[dMaxTexts];
};
