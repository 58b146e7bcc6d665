#include "locale/zlocale.h"

#include <initializer_list>

// The built-in table keeps the texts in the order that locale files list them;
// these edits drop the texts the program no longer shows and move the rest
// into the order of the program's menus, properties and choices. They run
// after every load, so built-in and translated texts end up alike.

namespace {

void Remove(ZLocaleList& list, int position, int times = 1)
{
    for (int i = 0; i < times; ++i)
        list.RemoveText(position);
}

void Reorder(ZLocaleList& list, std::initializer_list<int> targets)
{
    int map[ZLocaleList::dMaxTexts];
    for (int& t : map)
        t = -1;
    int k = 0;
    for (int t : targets)
        if (k < ZLocaleList::dMaxTexts)
            map[k++] = t;
    list.Reorder(map);
}

} // namespace

void ZLocale::ApplyFixedEdits()
{
    ZLocaleList* l = m_lists;

    Remove(l[LOCALE_CAMERALAYERTYPE1], 0, 2);
    Remove(l[LOCALE_CAMERALAYEREDITMODE], 3);
    Remove(l[LOCALE_LIGHTLAYERTYPE1], 1);
    Remove(l[LOCALE_LIGHTLAYEREDITMODE], 3);
    l[LOCALE_INTERFACE].MakeTextUpper(11);     // "LAYER"

    Remove(l[LOCALE_MEDIALAYERTYPE1], 1);
    Reorder(l[LOCALE_MEDIALAYERTYPE1],
            {0, 9, 10, 11, 5, 1, 2, 3, 14, 15, 16, 17, 4, 6, 7, 8, 12, 13});

    Remove(l[LOCALE_MEDIALAYEREDITMODE], 3);
    Reorder(l[LOCALE_MEDIALAYEREDITMODE],
            {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 3});

    Reorder(l[LOCALE_TEXTLAYERTYPE1],
            {1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 6, 0, 2});

    Remove(l[LOCALE_TEXTLAYEREDITMODE], 19);
    Remove(l[LOCALE_TEXTLAYEREDITMODE], 12);
    Reorder(l[LOCALE_TEXTLAYEREDITMODE],
            {0, 1, 2, 12, 5, 6, 8, 9, 10, 11, 13, 18, 19, 14, 17, 15, 16, 20, 21, 22, 7, 4,
             23, 3, 24, 25});

    Remove(l[LOCALE_TEXTLAYERTYPE2], 15);
    Remove(l[LOCALE_TEXTLAYERTYPE2], 12);
    Reorder(l[LOCALE_TEXTLAYERTYPE2],
            {1, 2, 3, 24, 21, 4, 5, 6, 9, 10, 0, 7, 25, 26, 11, 23, 14, 15, 16, 17, 18, 19,
             22, 27, 20, 12, 13, 8});

    Remove(l[LOCALE_TEXTLAYERTYPE3], 0, 7);
    Remove(l[LOCALE_MEDIALAYERTYPE2], 2);
    Remove(l[LOCALE_MEDIALAYERTYPE2], 0);
    Remove(l[LOCALE_MEDIALAYERTYPE3], 0, 3);

    Reorder(l[LOCALE_PARTICLELAYEREDITMODE],
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15, 12, 14, 16, 17, 11, 18});

    Remove(l[LOCALE_PARTICLELAYERTYPE2], 0, 2);
    Reorder(l[LOCALE_PARTICLELAYERTYPE2],
            {0, 2, 3, 4, 1, 5});
    Remove(l[LOCALE_PARTICLELAYERTYPE1], 0, 4);
    Remove(l[LOCALE_PARTICLELAYERTYPE3], 0, 5);

    Reorder(l[LOCALE_PLASMALAYEREDITMODE],
            {0, 1, 2, 3, 7, 4, 5, 6, 8});
    Remove(l[LOCALE_PLASMALAYERTYPE1], 4);
    Reorder(l[LOCALE_PLASMALAYERTYPE1],
            {6, 7, 9, 0, 10, 11, 1, 2, 3, 4, 5, 8});

    Remove(l[LOCALE_SCROLLERLAYERTYPE2], 0, 2);
    Remove(l[LOCALE_SCROLLERLAYERTYPE3], 0, 3);
}
