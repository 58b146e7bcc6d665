/*
 * Connects the show code to the concrete layer classes, so that the show can create layers through
 * the factory interface without including them. One object without data members serves all
 * requests. Each Make method returns a layer made with new, which the factory does not keep, so it
 * is the caller's to manage.
 */
#include "layers/layer_kinds.h"

#include "layers/audio_layer.h"
#include "layers/camera_layer.h"
#include "layers/light_layer.h"
#include "layers/media_layer.h"
#include "layers/model_layer.h"
#include "layers/particle_layer.h"
#include "layers/passe_partout_layer.h"
#include "layers/plasma_layer.h"
#include "layers/scroller_layer.h"
#include "layers/sketch_layer.h"
#include "layers/text_layer.h"
#include "show/layer_factory.h"

namespace {

class ZLayerKinds : public ZLayerFactory
{
public:
    // Builds a layer with neutral arguments, such as empty paths and texts, for a caller that
    // knows only the kind. A new kind needs a case here, otherwise it falls to the default and the
    // caller gets null, which it must be ready for.
    ZLayer* MakeLayerForReading(ZShow* show, int kind) override
    {
        switch (kind)
        {
        case kLayerCamera: return new ZCameraLayer(show);
        case kLayerLight: return new ZLightLayer(show, 0, -1.0f, -1.0f, -1.0f);
        case kLayerPlasma: return new ZPlasmaLayer(show, -1, ZString());
        case kLayerMedia: return new ZMediaLayer(show, ZString());
        case kLayerText:
            return new ZTextLayer(show, ZString(), 1.0f, 1.0f, 1.0f, u"Arial Black",
                                  kDefaultCharacterSet, -1, ZString());
        case kLayerParticle: return new ZParticleLayer(show, ZString(), 0, ZString());
        case kLayerAudio: return new ZAudioLayer(show, ZString());
        case kLayerPassePartout: return new ZPassePartoutLayer(show, ZString());
        case kLayerModel: return new ZModelLayer(show, ZString());
        case kLayerScroller:
            return new ZScrollerLayer(show, ZString(), 1.0f, 1.0f, 1.0f, u"Arial Black",
                                      kDefaultCharacterSet);
        case kLayerSketch: return new ZSketchLayer(show, ZString());
        default: return nullptr;
        }
    }
    ZLayer* MakeCamera(ZShow* show) override { return new ZCameraLayer(show); }
    // Unlike the reading path, which passes fixed values, this and the next two methods hand the
    // caller's own arguments to the constructor.
    ZLayer* MakeLight(ZShow* show, int lightKind, float r, float g, float b) override
    {
        return new ZLightLayer(show, lightKind, r, g, b);
    }
    ZLayer* MakeText(ZShow* show, const ZString& text, float r, float g, float b,
                     const ZString& font, int characterSet, int parentIndex,
                     const ZString& preset) override
    {
        return new ZTextLayer(show, text, r, g, b, font, characterSet, parentIndex, preset);
    }
    ZLayer* MakeMedia(ZShow* show, const ZString& path) override
    {
        return new ZMediaLayer(show, path);
    }
    // Answers false for anything but a point light and then leaves data as it was, so callers must
    // test the result before using it.
    bool GetShadowLightData(const ZLayer* layer, ZShadowLightData& data) override
    {
        // The cast gives null both for a null layer and for a layer of another class, so one test
        // covers the two.
        const auto* light = dynamic_cast<const ZLightLayer*>(layer);
        if (light == nullptr || !light->IsPointLight())
            return false;
        data = light->GetShadowLightData();
        return true;
    }
};

}  // namespace

void InstallLayerKinds()
{
    // The factory is handed over by address, so it must outlive this function; being static, it
    // lasts until the program ends. A repeated call installs the same object again.
    static ZLayerKinds kinds;
    SetLayerFactory(&kinds);
}
