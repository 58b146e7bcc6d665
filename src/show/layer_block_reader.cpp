/*
 * Collects the tag lines that precede a layer's keys into a ZLayerTags record, setting a presence
 * flag with each value so that the caller can tell a missing line from an empty one. Lines may
 * come in any order, and a repeated tag overwrites the earlier one.
 */
#include "show/layer_block_reader.h"

#include "foundation/text_table_file.h"

bool ReadLayerTags(ZTextTableFile& file, ZLayerTags& tags, bool stopAtBlank)
{
    static const char16_t* const kPathTags[4] = {u"MPA", u"MPB", u"MOP", u"FXP"};
    while (file.ReadLine())
    {
        // Without stopAtBlank an empty line matches no tag and is passed over.
        if (stopAtBlank && file.GetTokenCount() == 0)
            return false;
        const ZString tag = file.GetString(0, false);
        if (tag.isEqual(u"KEY"))
            return true;
        if (tag.isEqual(u"LAY"))
        {
            tags.hasKind = true;
            tags.kind = file.GetString(1, false);
        }
        else if (tag.isEqual(u"NAM"))
        {
            tags.hasName = true;
            tags.name = file.GetString(1, false);
        }
        else if (tag.isEqual(u"TXT"))
        {
            tags.hasText = true;
            tags.text = file.GetString(1, true);
        }
        else if (tag.isEqual(u"LNK"))
        {
            tags.hasLink = true;
            tags.link = file.GetString(1, false);
        }
        else if (tag.isEqual(u"TP1") || tag.isEqual(u"TP2") || tag.isEqual(u"TP3"))
        {
            // The tag's digit selects the slot: TP1 gives 0 and TP3 gives 2.
            const int l = tag.GetAt(2) - u'1';
            tags.hasType[l] = true;
            tags.typeCode[l] = file.GetString(1, false);
        }
        else if (tag.isEqual(u"PHY"))
        {
            tags.hasCurve = true;
            tags.curveCode = file.GetString(1, false);
        }
        else if (tag.isEqual(u"VIS"))
        {
            tags.hasVisible = true;
            tags.visible = file.GetBool(1);
        }
        else if (tag.isEqual(u"FNA"))
        {
            tags.hasFont = true;
            tags.fontName = file.GetString(1, false);
            tags.characterSet = file.GetInt(2);
        }
        else
        {
            // The position in kPathTags is also the index into path and hasPath, so their orders
            // must agree. An unknown tag matches nothing here and is dropped.
            for (int i = 0; i < 4; ++i)
            {
                if (tag.isEqual(kPathTags[i]))
                {
                    tags.hasPath[i] = true;
                    tags.path[i] = file.GetString(1, false);
                }
            }
        }
    }
    return false;
}
