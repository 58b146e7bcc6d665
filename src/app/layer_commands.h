#pragma once
// What the layer and preset commands share with their tests.
class ZLayer;

// The PresetClass a layer's presets have: by its kind, texts and particles
// with a parent layer having classes of their own.
int PresetClassOfLayer(const ZLayer& layer);
