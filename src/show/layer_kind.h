#pragma once
// The eleven layer kinds in list order, their file words and the kind lookup.
#include "foundation/zstring.h"

enum LayerKind : int
{
    kLayerCamera = 0,
    kLayerLight = 1,
    kLayerPlasma = 2,
    kLayerMedia = 3,
    kLayerText = 4,
    kLayerParticle = 5,
    kLayerAudio = 6,
    kLayerPassePartout = 7,
    kLayerModel = 8,
    kLayerScroller = 9,
    kLayerSketch = 10,
};
constexpr int kLayerKindCount = 11;

// The word written after "LAY"; "?" for a value outside 0..10.
ZString LayerKindName(int kind);
// Upper-cases `word` and maps it to its kind; -1 for an unknown word.
int LayerKindFromKeyword(const ZString& word);
