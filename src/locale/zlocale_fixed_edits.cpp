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

    Remove(l[13], 0, 2);                                    // CAMERALAYERTYPE1
    Remove(l[16], 3);                                       // CAMERALAYEREDITMODE
    Remove(l[18], 1);                                       // LIGHTLAYERTYPE1
    Remove(l[21], 3);                                       // LIGHTLAYEREDITMODE
    l[1].MakeTextUpper(11);                                 // INTERFACE: "LAYER"

    Remove(l[23], 1);                                       // MEDIALAYERTYPE1
    Reorder(l[23], {0, 9, 10, 11, 5, 1, 2, 3, 14, 15, 16, 17, 4, 6, 7, 8, 12, 13});

    Remove(l[26], 3);                                       // MEDIALAYEREDITMODE
    Reorder(l[26], {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 3});

    Reorder(l[28], {1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 6, 0,
                    2});                                    // TEXTLAYERTYPE1

    Remove(l[31], 19);                                      // TEXTLAYEREDITMODE
    Remove(l[31], 12);
    Reorder(l[31], {0, 1, 2, 12, 5, 6, 8, 9, 10, 11, 13, 18, 19, 14, 17, 15, 16, 20, 21, 22, 7, 4,
                    23, 3, 24, 25});

    Remove(l[29], 15);                                      // TEXTLAYERTYPE2
    Remove(l[29], 12);
    Reorder(l[29], {1, 2, 3, 24, 21, 4, 5, 6, 9, 10, 0, 7, 25, 26, 11, 23, 14, 15, 16, 17, 18, 19,
                    22, 27, 20, 12, 13, 8});

    Remove(l[30], 0, 7);                                    // TEXTLAYERTYPE3
    Remove(l[24], 2);                                       // MEDIALAYERTYPE2
    Remove(l[24], 0);
    Remove(l[25], 0, 3);                                    // MEDIALAYERTYPE3

    Reorder(l[41], {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15, 12, 14, 16, 17, 11,
                    18});                                   // PARTICLELAYEREDITMODE

    Remove(l[38], 0, 2);                                    // PARTICLELAYERTYPE2
    Reorder(l[38], {0, 2, 3, 4, 1, 5});
    Remove(l[39], 0, 4);                                    // PARTICLELAYERTYPE1
    Remove(l[40], 0, 5);                                    // PARTICLELAYERTYPE3

    Reorder(l[36], {0, 1, 2, 3, 7, 4, 5, 6, 8});            // PLASMALAYEREDITMODE
    Remove(l[33], 4);                                       // PLASMALAYERTYPE1
    Reorder(l[33], {6, 7, 9, 0, 10, 11, 1, 2, 3, 4, 5, 8});

    Remove(l[55], 0, 2);                                    // SCROLLERLAYERTYPE2
    Remove(l[56], 0, 3);                                    // SCROLLERLAYERTYPE3
}
