#pragma once
// The audio layer (kind 6): a sound file that plays with the show; no properties.
#include "show/layer.h"

class ZAudioLayer : public ZLayer
{
public:
    ZAudioLayer(ZShow* show, const ZString& path);
    int GetType() const override { return kLayerAudio; }
    double GetDrawDepth() const override { return 0.0; }
    ZString GetDisplayName() const override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int) const override { return false; }
};
