#pragma once
// The show makes layers by kind, but the kinds live in the layers subsystem
// above it; the kinds install their constructors here (InstallLayerKinds).
#include "foundation/zstring.h"

class ZLayer;
class ZShow;

class ZLayerFactory
{
public:
    virtual ~ZLayerFactory() = default;
    // A layer of `kind` as the show reader makes it; null for an unknown kind.
    virtual ZLayer* MakeLayerForReading(ZShow* show, int kind) = 0;
    virtual ZLayer* MakeCamera(ZShow* show) = 0;
    virtual ZLayer* MakeLight(ZShow* show, int lightKind, float r, float g, float b) = 0;
    virtual ZLayer* MakeText(ZShow* show, const ZString& text, float r, float g, float b,
                             const ZString& font, int characterSet, int parentIndex,
                             const ZString& preset) = 0;
    virtual ZLayer* MakeMedia(ZShow* show, const ZString& path) = 0;
    // ZLightLayer::GetShadowLightData of a point light; false for any other layer.
    virtual bool GetShadowLightData(const ZLayer* layer, struct ZShadowLightData& data) = 0;
};

ZLayerFactory* GetLayerFactory();
void SetLayerFactory(ZLayerFactory* factory);
