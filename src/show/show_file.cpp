// The show file: header, header tags and one layer block per layer.
#include "foundation/text_table_file.h"
#include "show/layer.h"
#include "show/layer_factory.h"
#include "show/preset.h"
#include "show/show.h"
#include "show/show_hooks.h"

#include <algorithm>

namespace {
// A line without tokens is the format's separator: it ends the header, and in the layer loop it
// ends the list of layers.
bool IsBlankLine(ZTextTableFile& file)
{
    return file.GetTokenCount() == 0;
}
}

// On success the show takes over the written path and counts as unmodified. SaveUndoSnapshot
// writes to a slot file through this method too, so it keeps a copy of both fields and puts them
// back afterwards.
bool ZShow::WriteShow(const ZString& path, bool withMedia, bool durable)
{
    ZTextTableFile file(path, true);
    if (!file.IsOk())
        return false;
    file.SetDurable(durable);
    // Only what is written is cut: an undo snapshot must not shorten the show's own texts.
    ZString title(m_title);
    title.Truncate(100);
    ZString info(m_info);
    info.Truncate(500);
    // ReadShowInto checks this line as three tokens: two fixed words and an integer version.
    file.EndLine(ZString(u"ZanthMirova Show ") + ZString(kShowFileVersion, 1, 10));
    file.WriteTagInt(u"LEN", m_length);
    file.WriteString(u"SIZ");
    file.WriteFloat(static_cast<float>(m_width));
    file.WriteFloat(static_cast<float>(m_height));
    file.EndLine(ZString());
    file.WriteTagFloat(u"PAR", m_pixelAspect);
    file.WriteString(u"BGC");
    file.WriteVector(m_background[0], m_background[1], m_background[2]);
    file.EndLine(ZString());
    if (!title.isEmpty())
        file.WriteTagString(u"TIT", title);
    if (!info.isEmpty())
        file.WriteTagString(u"INF", info);
    if (!m_nextShow.isEmpty())
        file.WriteTagString(u"NXT", MediaPathHooks().MakeShowRelativePath(m_nextShow, path));
    for (int i = 0; i < m_layerCount; ++i)
    {
        // Empty slots leave no trace in the file, so the layers close up when it is read back.
        if (m_layers[i] == nullptr)
            continue;
        // The first of these blank lines also ends the header, so it has to come after the last
        // header tag.
        file.EndLine(ZString());
        m_layers[i]->WriteLayer(file, path, false, withMedia);
    }
    // A failed write keeps the old file, the show's path and its modified flag.
    if (!file.Close())
        return false;
    m_path = path;
    m_modified = 0;
    return true;
}

bool ZShow::ReadShow(const ZString& path, bool keepPath)
{
    // The path is copied because ReadShowInto takes it by reference and overwrites m_path while it
    // works.
    const ZString kept = m_path;
    return ReadShowInto(path, keepPath, kept);
}

// A file that cannot be opened leaves the show untouched. Past that point the old layers and
// header are gone even if the result is false, which is why StepUndo reads into a separate show
// and swaps afterwards.
bool ZShow::ReadShowInto(const ZString& path, bool keepPath, const ZString& keptPath)
{
    ZTextTableFile file(MediaPathHooks().LookupDownloadCache(path), false);
    if (!file.IsOk())
        return false;
    DeleteAllLayers();
    ResetHeader();
    if (keepPath)
    {
        m_path = keptPath;
    }
    else
    {
        // The show remembers the path it was asked for, not the local cache file that was opened
        // in its place.
        m_path = path;
        ResetUndo();
    }
    if (!file.ReadLine() || !file.GetString(0, false).isEqual(u"ZanthMirova") ||
        !file.GetString(1, false).isEqual(u"Show") || !LeadsWithInteger(file.GetString(2, false)))
        return false;
    const int version = file.GetInt(2);
    if (version >= 5)
    {
        ShowAppHooks().ShowMessage(u"Please upgrade to the latest version of ZanthMirova DX9",
                                   kMessageInformation);
        return false;
    }
    long long length = m_length;
    while (file.ReadLine() && !IsBlankLine(file))
    {
        const ZString tag = file.GetString(0, false);
        if (tag.isEqual(u"LEN"))
            length = file.GetInt(1);
        else if (tag.isEqual(u"SIZ"))
        {
            m_width = file.GetInt(1);
            m_height = file.GetInt(2);
        }
        else if (tag.isEqual(u"PAR"))
            m_pixelAspect = file.GetFloat(1);
        else if (tag.isEqual(u"BGC"))
            SetBackgroundColour(file.GetFloat(1), file.GetFloat(2), file.GetFloat(3));
        else if (tag.isEqual(u"TIT"))
            m_title = file.GetString(1, false);
        else if (tag.isEqual(u"INF"))
            m_info = file.GetString(1, false);
        else if (tag.isEqual(u"NXT"))
            m_nextShow = MediaPathHooks().ResolveMediaPath(file.GetString(1, false), m_path, false, false);
    }
    // The wider local copy stays in use for the conversion below: a length of 300000000 times ten
    // no longer fits 32 bits.
    m_length = static_cast<int32_t>(length);
    m_loading = 1;
    ZLayerFactory* factory = GetLayerFactory();
    // One message per open, however many layers a damaged or hostile file holds.
    bool cameraMissingReported = false;
    bool layersDropped = false;
    while (file.ReadLine())
    {
        if (IsBlankLine(file))
            break;
        if (!file.GetString(0, false).isEqual(u"LAY"))
            continue;
        const int kind = LayerKindFromKeyword(file.GetString(1, false));
        if (kind < 0 || factory == nullptr)
            continue;
        ZLayer* layer = factory->MakeLayerForReading(this, kind);
        if (layer == nullptr)
            continue;
        // The record has to be read up to and including its closing blank line, or the loop would
        // take that line for the end of the layers.
        layer->ReadLayerRecord(file, version);
        // The first layer must be a camera. With text, text, camera in the file, the first text
        // brings up the message, the second is dropped silently and the camera becomes layer 0.
        if (m_layerCount == 0 && layer->GetType() != kLayerCamera)
        {
            if (!cameraMissingReported)
                AddLayer(layer);  // refuses it with the message
            cameraMissingReported = true;
            delete layer;
            continue;
        }
        if (m_layerCount >= kMaxLayers)
            layersDropped = true;
        // The show owns the layer once AddLayer returns true; a refused one still belongs to this
        // loop.
        if (!AddLayer(layer))
            delete layer;
    }
    if (layersDropped)
        ShowAppHooks().ShowMessage(u"Only the first 64 layers of this show were loaded.", kMessageInformation);
    if (version <= 2)
    {
        // Old files counted in hundredths of a second.
        const long long longer = std::clamp(length * 10, 0LL, static_cast<long long>(kMaxShowLength));
        SetShowLength(static_cast<int>(longer), true, true);
        for (int i = 0; i < m_layerCount; ++i)
        {
            ZLayer* l = m_layers[i];
            if (l == nullptr)
                continue;
            // Keys exactly 10 apart are pulled together to 1 apart: 1000 and 1010 become 1000 and
            // 1001. A following key at 1020 is then measured from 1001 and stays.
            for (int k = 1; k < l->GetKeyCount(); ++k)
                if (static_cast<long long>(l->GetKeyTime(k)) - l->GetKeyTime(k - 1) == 10)
                    l->SetKeyTime(k, l->GetKeyTime(k - 1) + 1);
        }
    }
    m_loading = 0;
    if (!ValidateShow())
        return false;
    // CanUndo needs two snapshots, so the freshly loaded state is stored as the first and the
    // first edit can be undone. Reading with a kept path leaves the ring alone.
    if (!keepPath)
        SaveUndoSnapshot();
    return true;
}
