/*
 * Turns stored values into shown ones and finds table rows by code, with -1 for a missing table or
 * code.
 */
#include "show/property_tables.h"

#include <cmath>

float ZPropertyDescription::ToDisplay(float value) const
{
    const float shown = value * displayScale;
    // Cut toward zero, not rounded: 2.9 shows as 2.
    return integerDisplay ? std::trunc(shown) : shown;
}

int FindChoiceByCode(const ZChoiceEntry* list, int count, const ZString& code)
{
    if (list == nullptr)
        return -1;
    for (int i = 0; i < count; ++i)
        if (list[i].code.isEqual(code))
            return i;
    return -1;
}

int FindPropertyByCode(const ZPropertyDescription* table, int count, const ZString& code)
{
    if (table == nullptr)
        return -1;
    for (int i = 0; i < count; ++i)
        if (table[i].code.isEqual(code))
            return i;
    return -1;
}
