/*
 * Gives the layer classes shared routines for eye distance, display names, menu state, model
 * references and finding an attached plasma layer. They keep no state of their own: the device,
 * the menu hooks and the show are asked anew on each call.
 */
#include "layers/layer_helpers.h"

#include "geometry/mesh_manager.h"
#include "show/layer.h"
#include "show/show.h"
#include "show/show_device.h"
#include "show/show_hooks.h"

#include <cmath>

double DistanceFromEye(const ZPropertyTriple& position)
{
    const ZShowDevice* device = GetShowDevice();
    if (device == nullptr)
        return 0.0;
    float eye[3];
    device->GetEyePosition(eye);
    const float dx = position.x - eye[0];
    const float dy = position.y - eye[1];
    const float dz = position.z - eye[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

ZString NameWithQuotedFile(const ZString& prefix, const ZString& path)
{
    return prefix + u" \"" + path.GetFileName() + u"\"";
}

ZString ShortenedText(const ZString& text, int n)
{
    ZString s(text);
    // Line breaks are replaced before the cut, so n counts the blanks that took their place.
    s.ReplaceNewlines(u" ");
    s.Truncate(n);
    return s;
}

// All thirteen parameters are bool, so two swapped arguments compile without a word. Check calls
// against the parameter order here.
void EnableLayerCommands(bool text, bool font, bool texture, bool video, bool audio, bool eps,
                         bool model, bool effect, bool border, bool plasma, bool particle,
                         bool deleteLayer, bool clone)
{
    ZShowAppHooks& app = ShowAppHooks();
    app.EnableCommand(kCmdChangeText, text);
    app.EnableCommand(kCmdChangeFont, font);
    app.EnableCommand(kCmdChangeTexture, texture);
    app.EnableCommand(kCmdChangeVideo, video);
    app.EnableCommand(kCmdChangeAudio, audio);
    app.EnableCommand(kCmdChangeEps, eps);
    app.EnableCommand(kCmdChangeModel, model);
    app.EnableCommand(kCmdChangeEffect, effect);
    app.EnableCommand(kCmdAttachBorder, border);
    app.EnableCommand(kCmdAttachPlasma, plasma);
    app.EnableCommand(kCmdAttachParticle, particle);
    app.EnableCommand(kCmdDeleteLayer, deleteLayer);
    app.EnableCommand(kCmdCloneLayer, clone);
}

// Clearing the caller's pointer makes a second call harmless and keeps the layer from using a mesh
// it no longer holds a reference to.
void ReleaseModelMesh(ZXMesh*& model)
{
    if (model != nullptr)
        model->Release();
    model = nullptr;
}

ZLayer* FindPlasmaChild(const ZLayer* layer)
{
    ZShow* show = layer != nullptr ? layer->GetShow() : nullptr;
    if (show == nullptr)
        return nullptr;
    const int self = show->IndexOfLayer(layer);
    // A layer that its show does not list cannot be anyone's parent, so the search ends here.
    if (self < 0)
        return nullptr;
    for (int i = 0; i < show->GetLayerCount(); ++i)
    {
        ZLayer* other = show->GetLayer(i);
        // Parent numbers start at 1 while indices start at 0: the children of the layer at index 2
        // carry parent number 3.
        if (other != nullptr && other->GetType() == kLayerPlasma && other->GetParentNumber() == self + 1)
            return other;
    }
    return nullptr;
}
