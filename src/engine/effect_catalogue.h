// ZEffectCatalogue: the effect files that ship below the Effects media folder
// and the kind of texture each of their two slots expects, so that the editor
// can pick an effect that fits the chosen textures or fill in textures that
// fit a chosen effect; and the short description shown for an effect file.
#pragma once

#include "foundation/zstring.h"

class ZRenderDevice;

// What a texture slot expects, and what a file is.
enum TextureKind : int {
    kTextureNone = -1,        // the slot takes no texture
    kTextureOwn = 0,          // the layer's own texture: a colour map or nothing
    kTextureColourMap = 1,    // colour map or video
    kTextureReflection = 2,
    kTextureCartoon = 3,
    kTextureBumpMap = 4,
    kTextureTonalArtMap = 5,
    kTextureCubeMap = 6
};

struct ZEffectEntry {
    const char16_t* path;  // relative to the Effects folder, lower-cased
    int slot1;
    int slot2;
};

// The results of ChooseEffect.
enum : int {
    kChooseUnchanged = 0,
    kChooseTexture1Changed = 1,
    kChooseTexture2Changed = 2,
    kChooseEffectPicked = 4,
    kChooseEffectPickedSwapped = 7
};

class ZEffectCatalogue {
public:
    static constexpr int kRowCount = 34;

    // Registers itself as the one instance.
    ZEffectCatalogue();
    ZEffectCatalogue(const ZEffectCatalogue&) = delete;
    ZEffectCatalogue& operator=(const ZEffectCatalogue&) = delete;
    static ZEffectCatalogue* GetInstance();
    // Forgets the instance (shut-down).
    static void ClearInstance();

    int GetCount() const { return count_; }
    // Row i, or null outside 0..count-1.
    static const ZEffectEntry* GetEntry(int i);

    // The row whose path is the longest part of path (forward slashes read as
    // backslashes, case ignored); 6 for an empty path, -1 when none matches.
    int FindEffect(const ZString& path) const;
    static int ClassifyTextureFile(const ZString& name);
    static bool SlotAccepts(int slotKind, int fileKind);
    static ZString DefaultTextureForKind(int kind, int slot);
    // Mode 1 or 2: a texture changed, the effect follows; mode 4: the effect
    // changed, the textures follow. Returns the result flags above.
    int ChooseEffect(ZString& texture1, ZString& texture2, ZString& effectPath, int mode) const;
    // The file's description and a verdict on whether the device can run it.
    ZString GetEffectDescription(const ZString& path, const ZRenderDevice& device) const;
    ZString GetEffectDescription(const ZString& path) const;

private:
    int count_ = 0;
};
