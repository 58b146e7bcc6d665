/*
 * Translates between layer kinds and their file words: writing indexes a table by kind, while
 * reading compares an upper-cased copy of the word, so case does not matter there.
 */
#include "show/layer_kind.h"

namespace {
// Indexed by the LayerKind value, so the order must follow the enum: entry 5 is Particle because
// kLayerParticle is 5.
const char16_t* const kKindNames[kLayerKindCount] = {
    u"Camera", u"Light", u"Plasma", u"Media", u"Text", u"Particle",
    u"Audio", u"PassePartout", u"Model", u"Scroller", u"Sketch",
};
}

ZString LayerKindName(int kind)
{
    if (kind < 0 || kind >= kLayerKindCount)
        return ZString(u"?");
    return ZString(kKindNames[kind]);
}

int LayerKindFromKeyword(const ZString& word)
{
    ZString upper(word);
    upper.MakeUpper();
    static const struct { const char16_t* word; int kind; } kWords[] = {
        {u"CAMERA", kLayerCamera}, {u"LIGHT", kLayerLight}, {u"MEDIA", kLayerMedia},
        {u"TEXT", kLayerText}, {u"PLASMA", kLayerPlasma}, {u"PARTICLE", kLayerParticle},
        {u"AUDIO", kLayerAudio}, {u"PASSEPARTOUT", kLayerPassePartout}, {u"MODEL", kLayerModel},
        {u"SCROLLER", kLayerScroller}, {u"SKETCH", kLayerSketch},
    };
    for (const auto& w : kWords)
        if (upper.isEqual(ZString(w.word)))
            return w.kind;
    return -1;
}
