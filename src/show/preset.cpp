/*
 * Reads a preset file into a record, saves a layer as a preset and puts a record onto a layer.
 * Reading checks the header, takes the layer tags, collects rows of code and values, and then
 * sorts the record into a class by its layer kind. Values are matched by property code and not by
 * row number, so their order in the file does not matter. Applying does not compare layer kinds;
 * choosing a preset of the right class is up to the caller.
 */
#include "show/preset.h"

#include "foundation/text_table_file.h"
#include "platform/sys/file.h"
#include "platform/sys/path.h"
#include "show/layer.h"
#include "show/layer_block_reader.h"
#include "show/show_hooks.h"

#include <cmath>

// Unused slots have an empty code and are passed over, so looking for an empty code finds nothing.
int ZPresetRecord::FindCode(const ZString& code) const
{
    for (int i = 0; i < kMaxProperties; ++i)
        if (!codes[i].isEmpty() && codes[i].isEqual(code))
            return i;
    return -1;
}

namespace {

// Such sources are not file paths, and AbsoluteAgainst must not put a folder in front of them.
bool IsContentSource(const ZString& path)
{
    return path.StartsWith(u"xml:") || path.StartsWith(u"dir:");
}

bool IsWebAddress(const ZString& path)
{
    ZString lower(path);
    lower.MakeLower();
    return lower.StartsWith(u"http://") || lower.StartsWith(u"https://");
}

// A relative media path of a preset names a file beside the preset.
ZString AbsoluteAgainst(const ZString& path, const ZString& presetPath)
{
    if (path.isEmpty() || IsContentSource(path) || IsWebAddress(path) ||
        path.isEqual(u"videocapture") || zplat::IsAbsolutePath(path.View()))
        return path;
    const ZString folder = presetPath.GetDirectory();
    if (folder.isEqual(presetPath))
        return path;   // the preset path has no folder part
    // A path like "C:clip.avi" names its own drive and would be spoiled by a folder in front.
    if (path.GetLength() >= 2 && path.GetAt(1) == u':')
        return path;   // a drive letter
    return folder + u"\\" + path;
}

}  // namespace

// Only the start is checked: "+4" and "4a" pass, while "-" and an empty token do not.
bool LeadsWithInteger(const ZString& token)
{
    int i = 0;
    if (i < token.GetLength() && (token.GetAt(i) == u'-' || token.GetAt(i) == u'+'))
        ++i;
    return i < token.GetLength() && token.GetAt(i) >= u'0' && token.GetAt(i) <= u'9';
}

// The record is emptied at once and filled only at the end, so a refused file leaves an empty
// record and not half of one. The result is the PresetClass.
int ReadPreset(const ZString& pathIn, ZPresetRecord& record)
{
    record = ZPresetRecord();
    ZString path = pathIn;
    // The text is tried as a path first, so a file it reaches directly wins over a preset of the
    // same name.
    if (!zplat::FileCanBeOpened(path.ToUtf8()))
    {
        // A name: the user's own presets first, then the program's.
        path = MediaPathHooks().GetUserPresetsFolder() + u"\\" + pathIn;
        // The last candidate is not tested: if it cannot be read either, the first ReadLine below
        // fails and the result is kPresetNone.
        if (!zplat::FileCanBeOpened(path.ToUtf8()))
            path = MediaPathHooks().GetPresetsFolder() + u"\\" + pathIn;
    }
    ZTextTableFile file(path, false);
    if (!file.ReadLine())
        return kPresetNone;
    if (!file.GetString(0, false).isEqual(u"ZanthMirova") || !file.GetString(1, false).isEqual(u"Preset"))
        return kPresetNone;
    if (!LeadsWithInteger(file.GetString(2, false)))
        return kPresetNone;
    const int version = file.GetInt(2);
    // A newer format is refused; an older one is let in, and ApplyPreset upgrades it by the
    // version kept in the record.
    if (version > kPresetFileVersion)
        return kPresetNone;
    ZPresetRecord read;
    read.version = version;
    file.ReadLine();   // the empty second line
    ZLayerTags tags;
    const bool atKey = ReadLayerTags(file, tags, true);
    // Without a kind tag layerKind stays -1, which ends in the default case below.
    if (tags.hasKind)
        read.layerKind = LayerKindFromKeyword(tags.kind);
    for (int l = 0; l < 3; ++l)
        read.typeCode[l] = tags.typeCode[l];
    // A block without a font keeps the record's default character set.
    if (tags.hasFont)
    {
        read.fontName = tags.fontName;
        read.characterSet = tags.characterSet;
    }
    read.texturePath[0] = tags.path[0];
    read.texturePath[1] = tags.path[1];
    read.modelPath = tags.path[2];
    read.effectPath = tags.path[3];
    if (atKey)
    {
        // The slot is tested before the read, so a full record takes no further line. Slots fill
        // in file order and an empty line ends them.
        for (int slot = 0; slot < kMaxProperties && file.ReadLine(); ++slot)
        {
            if (file.GetTokenCount() == 0)
                break;
            read.codes[slot] = file.GetString(0, false);
            read.values[slot] = ZPropertyTriple{file.GetFloat(1), file.GetFloat(2), file.GetFloat(3)};
        }
    }
    // Uses path and not pathIn: for a preset found by name, the folder is the one it was found in.
    read.fontName = AbsoluteAgainst(read.fontName, path);
    read.texturePath[0] = AbsoluteAgainst(read.texturePath[0], path);
    read.texturePath[1] = AbsoluteAgainst(read.texturePath[1], path);
    read.modelPath = AbsoluteAgainst(read.modelPath, path);
    read.effectPath = AbsoluteAgainst(read.effectPath, path);

    // Splits the text and particle presets into two classes each; a missing code or a value of
    // zero means no parent.
    auto hasParent = [&read]() {
        const int slot = read.FindCode(u"PAL");
        return slot >= 0 && read.values[slot].x > 0.0f;
    };
    int result = kPresetNone;
    switch (read.layerKind)
    {
    case kLayerCamera: result = kPresetCamera; break;
    case kLayerLight: result = kPresetLight; break;
    case kLayerMedia: result = kPresetMedia; break;
    case kLayerText: result = hasParent() ? kPresetTextWithParent : kPresetText; break;
    case kLayerPlasma: result = kPresetPlasma; break;
    case kLayerParticle: result = hasParent() ? kPresetParticleWithParent : kPresetParticle; break;
    case kLayerAudio: result = kPresetAudio; break;
    case kLayerPassePartout: result = kPresetPassePartout; break;
    case kLayerModel: result = kPresetModel; break;
    case kLayerScroller: result = kPresetScroller; break;
    case kLayerSketch: result = kPresetSketch; break;
    default: result = kPresetNone; break;
    }
    // Handed over even when the kind has no class and the result is kPresetNone.
    record = read;
    return result;
}

// Header, empty line and layer block have to come in this order, because ReadPreset takes them
// line by line.
bool ZLayer::SavePreset(const ZString& path) const
{
    ZTextTableFile file(path, true);
    if (!file.IsOk())
        return false;
    file.EndLine(ZString(u"ZanthMirova Preset ") + ZString(kPresetFileVersion, 1, 10));
    file.EndLine(ZString());
    WriteLayer(file, path, true, false);
    return file.Close();
}

void ZLayer::ApplyPreset(const ZPresetRecord& record)
{
    for (int l = 0; l < 3; ++l)
    {
        // A code this layer's list does not have leaves the present choice alone.
        const int c = FindChoiceByCode(m_choiceList[l], m_choiceCount[l], record.typeCode[l]);
        if (c >= 0)
            m_choice[l] = c;
    }
    if (GetType() == kLayerText)
    {
        auto extension = [](const ZString& name) {
            const int dot = [&] {
                for (int i = name.GetLength() - 1; i >= 0; --i)
                    if (name.GetAt(i) == u'.')
                        return i;
                return -1;
            }();
            return dot < 0 ? ZString() : ZString(name.GetBuffer(), dot + 1, name.GetLength() - 1);
        };
        // A text layer takes the name only when both have the same ending. "Arial" may replace
        // another name without a dot, but not "logo.eps", so a font and a file never change
        // places.
        if (extension(record.fontName).isEqual(extension(m_fontName)))
            m_fontName = record.fontName;
    }
    else
    {
        m_fontName = record.fontName;
    }
    m_characterSet = record.characterSet;
    m_texturePath[0] = record.texturePath[0];
    m_texturePath[1] = record.texturePath[1];
    m_modelPath = record.modelPath;
    m_effectPath = record.effectPath;

    // Time and parent belong to the layer and its show. The defaults and the preset overwrite
    // them, so they are set aside here and put back at the end.
    const int time = m_current.time;
    const int parent = GetParentNumber();
    // Defaults go in first, so a property the preset does not name ends at its default and not at
    // the layer's old value.
    DefaultsIntoCurrent();
    for (int slot = 0; slot < kMaxProperties; ++slot)
    {
        if (record.codes[slot].isEmpty())
            continue;
        for (int row = 0; row < m_propertyCount; ++row)
            if (m_properties[row].code.isEqual(record.codes[slot]))
                m_current.values[row] = record.values[slot];
    }
    // Every key gets the same values and keeps only its time, so the number and places of the keys
    // survive but the animation between them does not.
    for (auto& key : m_keys)
    {
        const int keyTime = key.time;
        key = m_current;
        key.time = keyTime;
    }
    // The upgrade of an old preset runs on the copied values, so it is kept.
    UpgradeOldLayer(record.version, record.typeCode[0], record.typeCode[1], record.typeCode[2]);
    if (record.version < 4)
    {
        // The colour scaling of the upgrade works on keys; the current values follow.
        if (!m_keys.empty())
        {
            const int keyTime = m_current.time;
            // The upgrade has already been through the keys, so the first one is copied;
            // multiplying here as well would scale twice.
            m_current = m_keys.front();
            m_current.time = keyTime;
        }
        else if (GetType() == kLayerText && m_propertyCount > 6)
        {
            m_current.values[6].x *= 1.4325843f;
            m_current.values[6].y *= 1.4325843f;
            m_current.values[6].z *= 1.4325843f;
        }
        else if (GetType() == kLayerLight && m_choice[0] == 1)
        {
            // Without keys there is nothing to copy from, and the factor goes onto the current
            // values directly: 0.4 becomes 1.
            m_current.values[0].x *= 2.5f;
            m_current.values[0].y *= 2.5f;
            m_current.values[0].z *= 2.5f;
        }
    }
    m_current.time = time;
    // The layer keeps the parent it had; the number in the preset belongs to the show it was saved
    // from.
    if (GetParentPropertyIndex() >= 1)
        SetParentNumber(parent);
}
