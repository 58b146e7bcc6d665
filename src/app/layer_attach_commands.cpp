// The commands that attach companion layers to the current layer (border,
// particles, plasma), delete them again, and clone a layer with the layers
// attached to it. With the current layer's All Layers check set, an attach or
// delete runs over the whole list.
#include "app/application.h"

#include "show/layer.h"
#include "show/preset.h"
#include "show/show.h"

using namespace zplat;

namespace {

enum AttachCommand : int {
    kCloneLayer = 40042,
    kAttachParticle = 40117,
    kAttachBorder = 40124,
    kDeleteAttached = 40126,
    kAttachPlasma = 40217,
};

}  // namespace

bool ZApplication::OnAttachCommand(WindowHandle owner, int command)
{
    ZShow* show = m_show.get();
    ZLayer* current = GetCurrentLayer();
    const bool ready = IsEditable() && current;
    // Ends the command: the layer stays selected wherever it now is.
    auto finish = [&](ZLayer* keep) {
        if (keep && show->IndexOfLayer(keep) >= 0)
            SelectLayer(show->IndexOfLayer(keep));
        show->MarkModified();
        SortLayersKeepingSelection();
    };

    switch (command) {
    case kAttachBorder: {
        if (!ready)
            return true;
        const ZString preset = ChoosePreset(owner, kPresetTextWithParent);
        if (preset.isEmpty())
            return true;
        if (current->GetAllLayers()) {
            // Borders join the list as it is walked; they take no border themselves.
            for (int i = 1; i < show->GetLayerCount(); ++i)
                AttachBorder(i, preset);
        } else {
            AttachBorder(m_currentLayer, preset);
        }
        show->MarkModified();
        SortLayersKeepingSelection();
        return true;
    }
    case kAttachParticle: {
        if (!ready)
            return true;
        const ZString preset = ChoosePreset(owner, kPresetParticleWithParent);
        if (preset.isEmpty())
            return true;
        if (current->GetAllLayers()) {
            const int kind = current->GetType();
            for (int i = 1; i < show->GetLayerCount(); ++i)
                if (show->GetLayer(i) && show->GetLayer(i)->GetType() == kind)
                    AttachParticleLayer(i, preset);
        } else {
            AttachParticleLayer(m_currentLayer, preset);
        }
        show->MarkModified();
        SortLayersKeepingSelection();
        return true;
    }
    case kAttachPlasma: {
        if (!ready || show->GetLayerCount() >= kMaxLayers)
            return true;
        const ZString preset = ChoosePreset(owner, kPresetPlasma);
        if (preset.isEmpty())
            return true;
        if (current->GetAllLayers()) {
            for (int i = 1; i < show->GetLayerCount(); ++i)
                AttachPlasmaLayer(i, preset);
        } else {
            AttachPlasmaLayer(m_currentLayer, preset);
        }
        finish(current);
        return true;
    }
    case kDeleteAttached:
        if (!ready)
            return true;
        if (current->GetAllLayers()) {
            for (int i = 1; i < show->GetLayerCount(); ++i)
                DeleteAttachedLayers(i);
        } else {
            DeleteAttachedLayers(m_currentLayer);
        }
        finish(current);
        return true;
    case kCloneLayer: {
        if (!ready || m_currentLayer <= 0)
            return true;
        ZLayer* source = current;
        if (!CloneLayer(m_currentLayer))
            return true;
        // The clone is last; the layers attached to the source are cloned too
        // and attached to the clone (count read afresh: it grows).
        const int n = show->GetLayerCount();
        ZLayer* clone = show->GetLayer(n - 1);
        for (int i = 0; i <= show->GetLayerCount() - 2; ++i) {
            ZLayer* layer = show->GetLayer(i);
            if (!layer || layer == clone || layer->GetParentLayer() != source)
                continue;
            if (CloneLayer(i))
                show->GetLayer(show->GetLayerCount() - 1)->SetParentNumber(n);
        }
        SelectLayer(n - 1);
        show->MarkModified();
        SortLayersKeepingSelection();
        return true;
    }
    default:
        return false;
    }
}
