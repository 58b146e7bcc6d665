// Layers attached to other layers (plasma, particles, text borders), their
// removal, and cloning a layer.
#include "app/application.h"

#include "layers/audio_layer.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/model_layer.h"
#include "layers/particle_layer.h"
#include "layers/passe_partout_layer.h"
#include "layers/plasma_layer.h"
#include "layers/scroller_layer.h"
#include "layers/sketch_layer.h"
#include "layers/text_layer.h"
#include "show/layer.h"
#include "show/preset.h"
#include "show/show.h"
#include "sources/path_type.h"
#include "sources/source_files.h"

#include <vector>

namespace {

// Text styles an attached border and its target are matched by.
constexpr int kStyleFlat = 0;
constexpr int kStyleRoundBevel = 3;
constexpr int kStyleSphered = 7;
constexpr int kStyleInsideFlat = 20;
constexpr int kStyleInside = 21;
constexpr int kStyleInsideSphered = 22;
constexpr int kStyleOutlineFlat = 23;
constexpr int kStyleOutline = 24;
constexpr int kStyleOutlineSphered = 27;

bool IsOutlineStyle(int style) { return style >= 23 && style <= 27; }
bool IsDecorationStyle(int style) { return style >= 9 && style <= 13; }

// Adds a layer made for the show; a layer the show refuses (64 already) is
// deleted again, so nothing half-added stays behind.
bool AddToShow(ZShow& show, ZLayer* layer, bool loadFirst)
{
    if (loadFirst)
        layer->LoadResources();
    if (show.AddLayer(layer))
        return true;
    layer->ReleaseResources();
    delete layer;
    return false;
}

void RemoveLayers(ZShow& show, const std::vector<ZLayer*>& layers)
{
    // Positions move as layers go: each is found again by its pointer. A layer
    // that went with an earlier one (its child) is no longer found.
    for (ZLayer* layer : layers) {
        const int position = show.IndexOfLayer(layer);
        if (position >= 0)
            show.RemoveLayer(position);
    }
}

}  // namespace

bool ZApplication::AttachPlasmaLayer(int index, const ZString& preset)
{
    if (!IsEditable() || m_show->GetLayerCount() >= kMaxLayers)
        return false;
    ZLayer* target = m_show->GetLayer(index);
    if (!target)
        return false;
    const int kind = target->GetType();
    if (kind != kLayerMedia && kind != kLayerText && kind != kLayerModel && kind != kLayerSketch)
        return false;
    // One plasma per layer: the one there is gives way to the new one.
    std::vector<ZLayer*> plasmas;
    for (int i = 0; i < m_show->GetLayerCount(); ++i) {
        ZLayer* l = m_show->GetLayer(i);
        if (l && l->GetType() == kLayerPlasma && l->GetParentNumber() == index + 1)
            plasmas.push_back(l);
    }
    RemoveLayers(*m_show, plasmas);
    const int parent = m_show->IndexOfLayer(target);
    if (parent < 0)
        return false;
    return AddToShow(*m_show, new ZPlasmaLayer(m_show.get(), parent, preset), true);
}

bool ZApplication::AttachParticleLayer(int index, const ZString& preset)
{
    if (!IsEditable() || m_show->GetLayerCount() >= kMaxLayers)
        return false;
    ZLayer* target = m_show->GetLayer(index);
    if (!target || target->GetParentLayer())
        return false;
    const int kind = target->GetType();
    if (kind != kLayerCamera && kind != kLayerLight && kind != kLayerMedia && kind != kLayerText &&
        kind != kLayerModel && kind != kLayerSketch)
        return false;
    ZString texture = SourceExeDirectory();
    texture.Append(u"\\media\\textures\\particle1.bmp");
    if (!SourceFileExists(texture)) {
        texture = PromptForFile(PathTextures);
        if (texture.isEmpty())
            return false;
    }
    if (!AddToShow(*m_show, new ZParticleLayer(m_show.get(), texture, index, preset), true))
        return false;
    SelectLayer(index);
    return true;
}

bool ZApplication::AttachBorder(int index, const ZString& preset)
{
    if (!IsEditable() || m_show->GetLayerCount() >= kMaxLayers)
        return false;
    ZLayer* target = m_show->GetLayer(index);
    // Only a text without a parent of its own takes a border.
    if (!target || target->GetType() != kLayerText || target->GetParentLayer())
        return false;
    int borderStyle = kStyleOutline;
    if (!(preset == ZString(u"DEFAULT"))) {
        ZPresetRecord record;
        if (ReadPreset(preset, record) != kPresetTextWithParent)
            return false;
        borderStyle = FindStyleByCode(record.typeCode[1]);
    }
    const bool outline = IsOutlineStyle(borderStyle);
    const bool decoration = IsDecorationStyle(borderStyle);
    // An outline replaces outlines, a decoration decorations, any other border
    // every text attached to the target.
    std::vector<ZLayer*> removed;
    for (int i = 0; i < m_show->GetLayerCount(); ++i) {
        ZLayer* l = m_show->GetLayer(i);
        if (!l || l == target || l->GetType() != kLayerText || l->GetParentLayer() != target)
            continue;
        const int style = l->GetChoice(1);
        if (outline && !IsOutlineStyle(style))
            continue;
        if (decoration && !IsDecorationStyle(style))
            continue;
        removed.push_back(l);
    }
    RemoveLayers(*m_show, removed);
    const int parent = m_show->IndexOfLayer(target);
    if (parent < 0)
        return false;
    auto* border = new ZTextLayer(m_show.get(), ZString(), 0.0f, 0.0f, 0.0f, ZString(), kDefaultCharacterSet,
                                  parent, preset);
    if (!m_show->AddLayer(border)) {
        delete border;
        return false;
    }
    if (outline) {
        // The target and its outline are made to fit together.
        const int style = target->GetChoice(1);
        if (style == kStyleFlat || style == kStyleInsideFlat) {
            target->SetChoice(1, kStyleInsideFlat);
            border->SetChoice(1, kStyleOutlineFlat);
        } else if (style == kStyleSphered || style == kStyleInsideSphered) {
            target->SetChoice(1, kStyleInsideSphered);
            border->SetChoice(1, kStyleOutlineSphered);
        } else {
            target->SetChoice(1, kStyleInside);
        }
    }
    border->LoadResources();
    SelectLayer(parent);
    Seek(m_show->GetShowTime());
    return true;
}

void ZApplication::DeleteAttachedLayers(int index)
{
    if (!m_show)
        return;
    ZLayer* target = m_show->GetLayer(index);
    if (!target)
        return;
    std::vector<ZLayer*> children;
    for (int i = 0; i < m_show->GetLayerCount(); ++i) {
        ZLayer* l = m_show->GetLayer(i);
        if (l && l != target && l->GetParentLayer() == target)
            children.push_back(l);
    }
    RemoveLayers(*m_show, children);
    if (target->GetType() == kLayerText) {
        // Without its border the text takes a style that stands on its own.
        if (target->GetChoice(1) == kStyleInside)
            target->SetChoice(1, kStyleRoundBevel);
        else if (target->GetChoice(1) == kStyleInsideSphered)
            target->SetChoice(1, kStyleSphered);
    }
}

bool ZApplication::CloneLayer(int index)
{
    // A full show takes no clone: nothing is made, the selection stays.
    if (!IsEditable() || m_show->GetLayerCount() >= kMaxLayers)
        return false;
    ZLayer* source = m_show->GetLayer(index);
    if (!source)
        return false;
    ZShow* show = m_show.get();
    const ZString none;
    ZLayer* clone = nullptr;
    switch (source->GetType()) {
    case kLayerLight: clone = new ZLightLayer(show, ZLightLayer::kAmbient, -1.0f, -1.0f, -1.0f); break;
    case kLayerPlasma: clone = new ZPlasmaLayer(show, -1, none); break;
    case kLayerMedia: clone = new ZMediaLayer(show, none); break;
    case kLayerAudio: clone = new ZAudioLayer(show, none); break;
    case kLayerPassePartout: clone = new ZPassePartoutLayer(show, none); break;
    case kLayerModel: clone = new ZModelLayer(show, none); break;
    case kLayerSketch: clone = new ZSketchLayer(show, none); break;
    case kLayerText:
        clone = new ZTextLayer(show, none, 1.0f, 1.0f, 1.0f, u"Arial Black", kDefaultCharacterSet, -1, none);
        break;
    case kLayerParticle: clone = new ZParticleLayer(show, none, 0, none); break;
    case kLayerScroller:
        clone = new ZScrollerLayer(show, none, 1.0f, 1.0f, 1.0f, u"Arial Black", kDefaultCharacterSet);
        break;
    default: return false;  // the camera is never cloned
    }
    clone->CopyFrom(*source);
    if (!AddToShow(*m_show, clone, false))
        return false;
    clone->LoadResources();
    SelectLayer(m_show->GetLayerCount() - 1);
    Seek(m_show->GetShowTime());
    return true;
}
