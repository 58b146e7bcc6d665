/*
 * Pairs effect files with the textures they can show, using one constant table of paths and
 * expected texture kinds. ChooseEffect sorts the texture names into kinds, looks up the current
 * effect's row and then changes either the effect or the textures until both slots fit. A row's
 * index identifies the effect and the first fitting row wins, so the order of the table affects
 * results. GetEffectDescription doesn't use the table: it reads the effect's text, takes a quoted
 * description from it and compares the shader versions named there with what the device supports.
 */
#include "engine/effect_catalogue.h"

#include <string>

#include "engine/render_device.h"
#include "foundation/text_table_file.h"
#include "sources/media_reference.h"

namespace {

// Set by the constructor and cleared by ClearInstance; it doesn't own the catalogue.
ZEffectCatalogue* g_instance = nullptr;

// Paths as the program writes them; FindEffect compares them lower-cased.
constexpr ZEffectEntry kRows[ZEffectCatalogue::kRowCount] = {
    {u"NotTextured.fx", -1, -1},
    {u"NotTextured_NotLightened.fx", -1, -1},
    {u"BumpMap.fx", 4, -1},
    {u"CartoonMap.fx", 3, -1},
    {u"CubeMapDDS.fx", 6, -1},
    {u"CubeMapDDS_Lightened.fx", 6, -1},
    {u"Lightened.fx", 0, -1},
    {u"Lightened_Additive.fx", 0, -1},
    {u"Masked.fx", 1, -1},
    {u"NotLightened.fx", 0, -1},
    {u"NotLightened_Additive.fx", 0, -1},
    {u"NotLightened_Subtractive.fx", 0, -1},
    {u"Outline.fx", 0, -1},
    {u"ReflectionMap.fx", 2, -1},
    {u"ReflectionMap_Additive.fx", 2, -1},
    {u"ReflectionMap_Lightened.fx", 2, -1},
    {u"TonalArtMap.fx", 5, -1},
    {u"MultiTexture\\Reflection_BumpMap.fx", 2, 4},
    {u"MultiTexture\\ColourMap_BumpMap.fx", 1, 4},
    {u"MultiTexture\\ColourMap_Reflection.fx", 1, 2},
    {u"MultiTexture\\ColourMap_ColourMap.fx", 1, 1},
    {u"MultiTexture\\Colourmap_TonalArtMap.fx", 1, 5},
    {u"MultiTexture\\Colourmap_CartoonMap.fx", 1, 3},
    {u"Animation\\Bubbler.fx", 0, -1},
    {u"Animation\\Stripes.fx", -1, -1},
    {u"Animation\\NervousTic.fx", 0, -1},
    {u"Animation\\MrsWiggle.fx", 0, -1},
    {u"Filters\\4bit.fx", 1, -1},
    {u"Filters\\Charcoal.fx", 1, -1},
    {u"Filters\\DistortingMirror.fx", 1, -1},
    {u"Filters\\DoubleVision.fx", 1, -1},
    {u"Filters\\Red2Yellow.fx", 1, -1},
    {u"Filters\\RedYellowBlue.fx", 1, -1},
    {u"Filters\\Stripes.fx", 1, -1},
};

// The row isn't range-checked here; the loops that call this stay below kRowCount.
ZString LowerPath(int row)
{
    ZString p(kRows[row].path);
    p.MakeLower();
    return p;
}

// The parts are written in lower case, so callers pass text that is already lowered.
bool ContainsAny(const ZString& text, std::initializer_list<const char16_t*> parts)
{
    for (const char16_t* part : parts)
        if (text.Contains(ZString(part)))
            return true;
    return false;
}

// The version of the first profile text prefix + major + "_" + minor in the
// file, searching 4.9 down to 1.0; false when none is there.
bool FindShaderVersion(const ZString& text, const char16_t* prefix, int& major, int& minor)
{
    // The highest version is tried first, so a text naming both vs_1_1 and vs_3_0 yields 3.0, the
    // most the effect may ask of the card.
    for (int ma = 4; ma >= 1; --ma)
        for (int mi = 9; mi >= 0; --mi) {
            ZString profile(prefix);
            profile.Append(ZString(ma, 1, 10));
            profile.Append(u"_");
            profile.Append(ZString(mi, 1, 10));
            if (text.Contains(profile)) {
                major = ma;
                minor = mi;
                return true;
            }
        }
    return false;
}

ZString VersionText(int major, int minor)
{
    ZString v(major, 1, 10);
    v.Append(u".");
    v.Append(ZString(minor, 1, 10));
    return v;
}

}  // namespace

ZEffectCatalogue::ZEffectCatalogue() : count_(kRowCount) { g_instance = this; }

ZEffectCatalogue* ZEffectCatalogue::GetInstance() { return g_instance; }

// Drops only the pointer; the object itself isn't destroyed.
void ZEffectCatalogue::ClearInstance() { g_instance = nullptr; }

const ZEffectEntry* ZEffectCatalogue::GetEntry(int i)
{
    return i >= 0 && i < kRowCount ? &kRows[i] : nullptr;
}

int ZEffectCatalogue::FindEffect(const ZString& path) const
{
    // Row 6 is Lightened.fx, so a layer without an effect path is treated as if it used that
    // effect.
    if (path.isEmpty())
        return 6;
    ZString p(path);
    p.ReplaceAll(ZString(u"/"), ZString(u"\\"));
    p.MakeLower();
    int best = -1;
    int bestLength = 0;
    for (int i = 0; i < count_ && i < kRowCount; ++i) {
        const ZString row = LowerPath(i);
        // The longest match must win because some rows end like others:
        // multitexture\colourmap_bumpmap.fx also contains bumpmap.fx. The strict comparison keeps
        // the earlier row when lengths are equal.
        if (row.GetLength() > bestLength && p.Contains(row)) {
            best = i;
            bestLength = row.GetLength();
        }
    }
    return best;
}

int ZEffectCatalogue::ClassifyTextureFile(const ZString& name)
{
    if (name.isEmpty())
        return kTextureNone;
    ZString n(name);
    n.MakeLower();
    // Tested first, so colour map words and video endings outrank the later ones:
    // ColourMap_Bump.png and reflection.avi both count as colour maps.
    if (ContainsAny(n, {u"colourmap", u".asf", u".avi", u".mpg", u".mpeg", u".vob", u".qt", u".wmv", u".mov"}) ||
        VideoCaptureIndex(name) >= 0)
        return kTextureColourMap;
    if (ContainsAny(n, {u"reflection", u"spheremap"}))
        return kTextureReflection;
    if (n.Contains(ZString(u"cartoon")))
        return kTextureCartoon;
    if (ContainsAny(n, {u"bump", u"normalmap"}))
        return kTextureBumpMap;
    if (n.Contains(ZString(u"tonalart")))
        return kTextureTonalArtMap;
    // Both parts are needed; a .dds file without "cube" in its name falls through to colour map.
    if (n.Contains(ZString(u".dds")) && n.Contains(ZString(u"cube")))
        return kTextureCubeMap;
    // An ordinary picture name such as Wood.jpg ends here, so a name that isn't empty never gives
    // kTextureNone.
    return kTextureColourMap;
}

bool ZEffectCatalogue::SlotAccepts(int slotKind, int fileKind)
{
    // Apart from the layer's own slot, kinds must be equal. A slot of kind -1 therefore accepts
    // just an empty name, and a colour map slot refuses one.
    return slotKind == fileKind || (slotKind == kTextureOwn && (fileKind == kTextureNone || fileKind == kTextureColourMap));
}

// The names returned classify back to the kind asked for, so a filled slot passes SlotAccepts the
// next time. The two slots get different colour maps, and kTextureOwn gets an empty name, which it
// accepts.
ZString ZEffectCatalogue::DefaultTextureForKind(int kind, int slot)
{
    switch (kind) {
    case kTextureColourMap: return ZString(slot == 0 ? u"Wood.jpg" : u"bix.png");
    case kTextureReflection: return ZString(u"ReflectionMap_Gold.jpg");
    case kTextureCartoon: return ZString(u"cartoon_red.bmp");
    case kTextureBumpMap: return ZString(u"bumpmap_crusty.png");
    case kTextureTonalArtMap: return ZString(u"tonalartmap_crisscross.png");
    case kTextureCubeMap: return ZString(u"Cubemap.dds");
    default: return ZString();
    }
}

// Works on the caller's strings in place and reports what changed through the result flags; a mode
// other than 1, 2 or 4 changes nothing.
int ZEffectCatalogue::ChooseEffect(ZString& texture1, ZString& texture2, ZString& effectPath, int mode) const
{
    if (mode == 1 || mode == 2) {
        const int k1 = ClassifyTextureFile(texture1);
        const int k2 = ClassifyTextureFile(texture2);
        if (!effectPath.isEmpty()) {
            const int r = FindEffect(effectPath);
            // An effect that isn't in the table has no known slots, so it is left as chosen.
            if (r < 0)
                return kChooseUnchanged;
            if (SlotAccepts(kRows[r].slot1, k1) && SlotAccepts(kRows[r].slot2, k2))
                return kChooseUnchanged;
        }
        // With one colour map and no second texture the first fit is row 6, Lightened.fx; with no
        // textures at all it is row 0, NotTextured.fx.
        for (int i = 0; i < count_ && i < kRowCount; ++i)
            if (SlotAccepts(kRows[i].slot1, k1) && SlotAccepts(kRows[i].slot2, k2)) {
                effectPath = LowerPath(i);
                return kChooseEffectPicked;
            }
        if (texture1.isEmpty() || texture2.isEmpty())
            return kChooseUnchanged;
        // Tries the textures in exchanged order. A bump map followed by a colour map (kinds 4 and
        // 1) fits no row directly but fits ColourMap_BumpMap.fx once swapped, and the result 7
        // reports both textures and the effect as changed.
        for (int i = 0; i < count_ && i < kRowCount; ++i)
            if (SlotAccepts(kRows[i].slot2, k1) && SlotAccepts(kRows[i].slot1, k2)) {
                ZString swap(texture1);
                texture1 = texture2;
                texture2 = swap;
                effectPath = LowerPath(i);
                return kChooseEffectPickedSwapped;
            }
        return kChooseUnchanged;
    }
    if (mode == 4) {
        const int r = FindEffect(effectPath);
        if (r < 0)
            return kChooseUnchanged;
        int result = 0;
        ZString* textures[2] = {&texture1, &texture2};
        const int kinds[2] = {kRows[r].slot1, kRows[r].slot2};
        for (int j = 0; j < 2; ++j) {
            ZString& t = *textures[j];
            if (kinds[j] == kTextureNone) {
                if (!t.isEmpty()) {
                    t = ZString();
                    result |= 1 << j;
                }
            } else if (!SlotAccepts(kinds[j], ClassifyTextureFile(t))) {
                t = DefaultTextureForKind(kinds[j], j);
                // Slot 0 sets bit 1 and slot 1 sets bit 2, matching the texture flags; 3 means
                // both were replaced or emptied.
                result |= 1 << j;
            }
        }
        return result;
    }
    return kChooseUnchanged;
}

ZString ZEffectCatalogue::GetEffectDescription(const ZString& path) const
{
    return GetEffectDescription(path, g_RenderDevice);
}

ZString ZEffectCatalogue::GetEffectDescription(const ZString& path, const ZRenderDevice& device) const
{
    const ZString text = ReadTextFile(path);
    if (text.isEmpty())
        return ZString();
    int vsMajor = 0, vsMinor = 0, psMajor = 0, psMinor = 0;
    const bool hasVs = FindShaderVersion(text, u"vs_", vsMajor, vsMinor);
    const bool hasPs = FindShaderVersion(text, u"ps_", psMajor, psMinor);
    // A shader type the text doesn't mention makes no demand, so it counts as supported.
    const bool vsOk = !hasVs || device.SupportsVertexShader(vsMajor, vsMinor);
    const bool psOk = !hasPs || device.SupportsPixelShader(psMajor, psMinor);

    ZString description;
    // Takes what stands between the first two quotes after the first "description"; if either
    // quote is missing, the description stays empty.
    const std::size_t at = text.View().find(u"description");
    if (at != std::u16string_view::npos) {
        const std::u16string_view rest = text.View().substr(at);
        const std::size_t open = rest.find(u'"');
        if (open != std::u16string_view::npos) {
            const std::size_t close = rest.find(u'"', open + 1);
            if (close != std::u16string_view::npos) {
                // A view has no terminating zero, so the part is copied before c_str() is used.
                const std::u16string between(rest.substr(open + 1, close - open - 1));
                description = ZString(between.c_str());
            }
        }
    }
    // Without shader versions there is no requirement to judge, and the description stands alone.
    if (!hasVs && !hasPs)
        return description;
    ZString result(description);
    if (!description.isEmpty())
        result.Append(u"\n\n");
    if (!vsOk || !psOk)
        result.Append(u"Your hardware is not powerful enough for this effect. ");
    result.Append(u"This effect requires a graphics card that supports ");
    if (hasVs) {
        result.Append(u"Vertex Shader version ");
        result.Append(VersionText(vsMajor, vsMinor));
    }
    if (hasPs) {
        result.Append(u" and Pixel Shader version ");
        result.Append(VersionText(psMajor, psMinor));
    }
    if (vsOk && psOk)
        result.Append(u" Your graphics card is well-equipped for the job!");
    return result;
}
