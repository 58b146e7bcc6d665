// Layer blocks: the writer and reader shared by show files, undo snapshots and
// presets, and the upgrade of layers from files older than version 4.
#include "show/layer.h"

#include "foundation/text_table_file.h"
#include "show/layer_block_reader.h"
#include "show/media_copy.h"
#include "show/show.h"
#include "show/show_hooks.h"

namespace {

// In ReadLayerRecord a line without tokens ends the layer's key section.
bool IsBlankLine(ZTextTableFile& file)
{
    return file.GetTokenCount() == 0;
}

// Writes the row's code, then x, then y and z only when the row has that many components.
void WriteValueLine(ZTextTableFile& file, const ZPropertyDescription& row, const ZPropertyTriple& v)
{
    file.WriteString(row.code);
    file.WriteFloat(v.x);
    if (row.components >= 2)
        file.WriteFloat(v.y);
    if (row.components >= 3)
        file.WriteFloat(v.z);
    file.EndLine(ZString());
}

void WriteKeyLine(ZTextTableFile& file, int time)
{
    file.WriteString(u"KEY");
    file.WriteInt(time);
    file.EndLine(ZString());
}

// Exact comparison without a tolerance, so even the smallest change between two keys is written
// out. A NaN differs from itself and is therefore written again for each key.
bool TripleDiffers(const ZPropertyTriple& a, const ZPropertyTriple& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

}  // namespace

// Writes the kind, then the tags that have something to say, then the keys. The first key carries
// a full set of property rows and later keys only the rows that changed, which works because
// ReadLayerRecord carries values forward from key to key.
void ZLayer::WriteLayer(ZTextTableFile& file, const ZString& filePath, bool currentValuesOnly,
                        bool withMedia) const
{
    // Copies the files the layer refers to beside the show; StoredMediaPath then writes bare file
    // names for them below. A failed copy does not stop the writing.
    if (withMedia)
    {
        CopyMediaNextToShow(filePath, m_fontName);
        CopyMediaNextToShow(filePath, m_texturePath[0]);
        CopyMediaNextToShow(filePath, m_texturePath[1]);
        CopyMediaNextToShow(filePath, m_modelPath);
        CopyMediaNextToShow(filePath, m_effectPath);
        for (const ZString& name : GetModelMaterialTextures())
            CopyMediaNextToShow(filePath, name);
    }
    file.WriteTagString(u"LAY", LayerKindName(GetType()));
    if (!m_name.isEmpty())
        file.WriteTagString(u"NAM", m_name);
    if (!m_link.isEmpty())
        file.WriteTagString(u"LNK", MediaPathHooks().MakeShowRelativePath(m_link, filePath));
    if (!m_text.isEmpty())
        file.WriteTagString(u"TXT", m_text);
    static const char16_t* const kTypeTags[3] = {u"TP1", u"TP2", u"TP3"};
    for (int l = 0; l < 3; ++l)
    {
        if (m_choiceList[l] == nullptr)
            continue;
        // A choice outside its list (a broken layer) writes the first entry's code.
        const int c = m_choice[l] >= 0 && m_choice[l] < m_choiceCount[l] ? m_choice[l] : 0;
        // Also guards the index 0 fallback: an empty list has no first entry to write.
        if (m_choiceCount[l] > 0)
            file.WriteTagString(kTypeTags[l], m_choiceList[l][c].code);
    }
    // An index outside the curve list falls back to the first entry, as for the choices above.
    const int curve = m_curve >= 0 && m_curve < gCurveChoiceCount ? m_curve : 0;
    file.WriteTagString(u"PHY", gCurveChoices[curve].code);
    file.WriteTagBool(u"VIS", m_visible != 0);
    if (!m_fontName.isEmpty())
    {
        // The font line carries two values, the path and the character set, so it is put together
        // token by token.
        file.WriteString(u"FNA");
        file.WriteString(StoredMediaPath(filePath, m_fontName, withMedia));
        file.WriteInt(m_characterSet);
        file.EndLine(ZString());
    }
    if (!m_texturePath[0].isEmpty())
        file.WriteTagString(u"MPA", StoredMediaPath(filePath, m_texturePath[0], withMedia));
    if (!m_texturePath[1].isEmpty())
        file.WriteTagString(u"MPB", StoredMediaPath(filePath, m_texturePath[1], withMedia));
    if (!m_modelPath.isEmpty() && UsesModelFile())
        file.WriteTagString(u"MOP", StoredMediaPath(filePath, m_modelPath, withMedia));
    if (!m_effectPath.isEmpty())
        file.WriteTagString(u"FXP", StoredMediaPath(filePath, m_effectPath, withMedia));

    // A layer without keys is written as a single key at time 0 holding the current values.
    // Reading it back therefore gives a layer with one key, not an empty track.
    if (m_keys.empty() || currentValuesOnly)
    {
        WriteKeyLine(file, 0);
        for (int i = 0; i < m_propertyCount; ++i)
            WriteValueLine(file, m_properties[i], m_current.values[i]);
        return;
    }
    WriteKeyLine(file, m_keys.front().time);
    for (int i = 0; i < m_propertyCount; ++i)
        WriteValueLine(file, m_properties[i], m_keys.front().values[i]);
    for (size_t k = 1; k < m_keys.size(); ++k)
    {
        WriteKeyLine(file, m_keys[k].time);
        // With x at 5, 5 and 7 on keys 0, 10 and 20, key 10 gets no line for that row and key 20
        // writes 7. A key where nothing changed is just its KEY line.
        for (int i = 0; i < m_propertyCount; ++i)
            if (TripleDiffers(m_keys[k].values[i], m_keys[k - 1].values[i]))
                WriteValueLine(file, m_properties[i], m_keys[k].values[i]);
    }
}

// Reads in a fixed order: defaults, tags, keys, then the upgrades, which need both the finished
// keys and the type codes as the file spelled them.
bool ZLayer::ReadLayerRecord(ZTextTableFile& file, int version)
{
    // Must come before the tags and rows are applied, so that what the file leaves out keeps its
    // default.
    DefaultsIntoCurrent();
    ZLayerTags tags;
    const bool reachedKey = ReadLayerTags(file, tags, false);
    if (tags.hasName)
        m_name = tags.name;
    if (tags.hasText)
        m_text = tags.text;
    if (tags.hasLink)
        m_link = MediaPathHooks().ResolveMediaPath(tags.link, GetShowPath(), false, false);
    for (int l = 0; l < 3; ++l)
    {
        const int c = FindChoiceByCode(m_choiceList[l], m_choiceCount[l], tags.typeCode[l]);
        // A code not found in the list leaves the choice as it was.
        if (tags.hasType[l] && c >= 0)
            m_choice[l] = c;
    }
    if (tags.hasCurve)
    {
        const int c = FindChoiceByCode(gCurveChoices, gCurveChoiceCount, tags.curveCode);
        if (c >= 0)
            m_curve = c;
    }
    if (tags.hasVisible)
        m_visible = tags.visible ? 1 : 0;
    if (tags.hasFont)
    {
        m_fontName = tags.fontName;
        m_characterSet = tags.characterSet;
    }
    // The order must match tags.path: first texture, second texture, model, effect.
    ZString* const paths[4] = {&m_texturePath[0], &m_texturePath[1], &m_modelPath, &m_effectPath};
    for (int i = 0; i < 4; ++i)
        if (tags.hasPath[i])
            *paths[i] = tags.path[i];
    // The upgrade needs the codes themselves, because m_choice holds list indexes and a code that
    // is no longer in the list leaves no trace there.
    const ZString* oldType = tags.typeCode;
    bool sawCharacterScale = false;
    if (reachedKey)
    {
        // The tag reader stops on the first KEY line, so its time is taken before the next line is
        // read.
        m_current.time = file.GetInt(1);
        while (file.ReadLine() && !IsBlankLine(file))
        {
            const ZString code = file.GetString(0, false);
            if (code.isEqual(u"KEY"))
            {
                // A new KEY line completes the previous key, which has to be stored before its
                // time is overwritten. The values in m_current are not reset, so rows missing from
                // the new key keep the previous key's values, matching how WriteLayer leaves them
                // out.
                StoreKeyNoPropagate();
                m_current.time = file.GetInt(1);
                continue;
            }
            if (code.isEqual(u"CSC"))
                sawCharacterScale = true;
            // Rows with an unknown code are skipped, so they do not stop the rest of the layer
            // from loading.
            const int row = FindPropertyByCode(m_properties, m_propertyCount, code);
            if (row >= 0)
                m_current.values[row] = ZPropertyTriple{file.GetFloat(1), file.GetFloat(2), file.GetFloat(3)};
        }
        // The last key has no KEY line after it to trigger the store.
        StoreKeyNoPropagate();
    }
    UpgradeOldLayer(version, oldType[0], oldType[1], oldType[2]);
    // Recognised by the missing CSC row, not by the version number. The count test makes sure that
    // row 16 exists before it is read or written.
    if (GetType() == kLayerText && !sawCharacterScale && !m_keys.empty() && m_propertyCount > 16)
    {
        // Old text blocks kept the spread in another unit: scale it by the text length.
        const float old = m_keys.front().values[16].x;
        ZString visible(m_text);
        visible.RemoveControlChars();
        const float n = static_cast<float>(visible.GetLength());
        // With 20 counted characters and an old value of 5, x becomes 20 * 5 * 10 * 0.001 = 1 and
        // y is 0; an old value of 0 or less gives y = 1. The first key's value decides, and all
        // keys receive the same triple.
        const ZPropertyTriple spread{n * old * 10.0f * 0.001f, old > 0.0f ? 0.0f : 1.0f, 0.0f};
        for (auto& key : m_keys)
            key.values[16] = spread;
        m_current.values[16] = spread;
    }
    return true;
}

// Rewrites a layer already read, turning old type codes into effect paths and new choices. Layers
// of version 4 or later return untouched; running it on them would overwrite their choices and
// drop the second texture.
void ZLayer::UpgradeOldLayer(int version, const ZString& oldType1, const ZString& oldType2,
                             const ZString& oldType3)
{
    if (version >= 4)
        return;
    // A code missing from the file counts as "0", so it takes the same branch as a written "0".
    auto code = [](const ZString& c) { return c.isEmpty() ? ZString(u"0") : c; };
    const ZString t1 = code(oldType1);
    const ZString t2 = code(oldType2);
    const ZString t3 = code(oldType3);
    auto is = [](const ZString& c, const char16_t* v) { return c.isEqual(ZString(v)); };
    auto scaleRow = [this](int row, float factor) {
        if (row >= m_propertyCount)
            return;
        for (auto& key : m_keys)
        {
            key.values[row].x *= factor;
            key.values[row].y *= factor;
            key.values[row].z *= factor;
        }
    };
    m_texturePath[1] = ZString();
    switch (GetType())
    {
    // The third code picks the effect file, and "0" and "4" also drop the texture. That
    // information now lives in the paths, so the third choice is reset to its first entry.
    case kLayerText:
        if (is(t3, u"0"))
        {
            m_texturePath[0] = ZString();
            m_effectPath = ZString();
        }
        else if (is(t3, u"4"))
        {
            m_texturePath[0] = ZString();
            m_effectPath = u"NotLightened_Additive.fx";
        }
        else if (is(t3, u"1"))
            m_effectPath = ZString();
        else if (is(t3, u"2"))
            m_effectPath = u"ReflectionMap.fx";
        else if (is(t3, u"5"))
            m_effectPath = u"ReflectionMap_Additive.fx";
        else if (is(t3, u"3"))
            m_effectPath = u"CartoonMap.fx";
        else if (is(t3, u"6"))
            m_effectPath = u"Masked.fx";
        m_choice[2] = 0;
        scaleRow(6, 1.4325843f);
        break;
    case kLayerParticle:
    {
        // These three shapes end up without an effect, but only under third codes "0" and "1"; the
        // other third codes still assign one.
        const bool noEffectShape = is(t2, u"11") || is(t2, u"12") || is(t2, u"13");
        if (is(t3, u"1"))
        {
            m_texturePath[0] = ZString();
            m_effectPath = u"NotLightened.fx";
            if (is(t1, u"1"))
                m_effectPath = u"Lightened_Additive.fx";
            if (noEffectShape)
                m_effectPath = ZString();
        }
        else if (is(t3, u"0"))
        {
            // The first code refines the effect: "1" selects the additive file, "2" the
            // subtractive one, and anything else stays with NotLightened.fx.
            m_effectPath = u"NotLightened.fx";
            if (is(t1, u"1"))
                m_effectPath = u"NotLightened_Additive.fx";
            if (is(t1, u"2"))
                m_effectPath = u"NotLightened_Subtractive.fx";
            if (noEffectShape)
                m_effectPath = ZString();
        }
        else if (is(t3, u"2"))
            m_effectPath = is(t1, u"1") ? u"ReflectionMap_Additive.fx" : u"ReflectionMap.fx";
        else if (is(t3, u"3"))
            m_effectPath = u"CartoonMap.fx";
        else if (is(t3, u"4"))
            m_effectPath = u"Masked.fx";
        m_choice[0] = m_choice[1] = m_choice[2] = 0;
        // The old second code is looked up in the first list, where the shape now lives. The old
        // indexes are cleared first, and an unknown shape becomes entry 0.
        const int shape = FindChoiceByCode(m_choiceList[0], m_choiceCount[0], t2);
        m_choice[0] = shape >= 0 ? shape : 0;
        break;
    }
    case kLayerScroller:
        // A second code of "0" wins over the third code; otherwise third codes "0", "1", "2" map
        // to 1, 2, 3. For example, second "1" with third "1" gives choice 2.
        if (is(t2, u"0"))
            m_choice[0] = 0;
        else if (is(t3, u"0"))
            m_choice[0] = 1;
        else if (is(t3, u"1"))
            m_choice[0] = 2;
        else if (is(t3, u"2"))
            m_choice[0] = 3;
        m_choice[1] = m_choice[2] = 0;
        break;
    case kLayerMedia:
        m_effectPath = ZString();
        // A second code other than "0" brings in an effect. Code "1" also fixes the second choice
        // at 0, while for the rest, "0" included, the third code decides between 1, 2 and 3.
        if (!is(t2, u"0"))
            m_effectPath = u"NotLightened.fx";
        if (is(t2, u"1"))
            m_choice[1] = 0;
        else if (is(t3, u"0"))
            m_choice[1] = 1;
        else if (is(t3, u"1"))
            m_choice[1] = 2;
        else if (is(t3, u"2"))
            m_choice[1] = 3;
        m_choice[2] = 0;
        break;
    case kLayerLight:
        // Tests the choice index set while reading, not the old code.
        if (m_choice[0] == 1)
            scaleRow(0, 2.5f);
        break;
    default:
        break;
    }
}
