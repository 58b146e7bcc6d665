#include "show/property_tables.h"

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
