// ZTextureManager: the 300 slots of shared textures. Equal names get the same
// object with one more reference; movies are started, stopped, restarted and
// seeked together; a show load or undo step holds every texture once around
// the rebuild so that what the new show uses again is reused.
#pragma once

#include "engine/texture.h"

class ZTextureManager
{
public:
    static constexpr int kSlots = 300;

    ZTextureManager();
    // Does not free the textures still present (CheckAllReleased reports them).
    ~ZTextureManager();
    ZTextureManager(const ZTextureManager&) = delete;
    ZTextureManager& operator=(const ZTextureManager&) = delete;

    // The texture of the name with one more reference, or a newly loaded one; null
    // for an empty name, a missing file, a failed load or no free slot.
    ZTexture* FindOrLoadTexture(const ZString& name);
    void RemoveTexture(ZTexture* texture);
    void HoldAll();
    void ReleaseHeld();
    void StartAllMovies(int timeMs);
    void StopAllMovies();
    void RestartEndedMovies(int showTime);
    void SeekAllFrameExact(int timeMs);
    ZTexture* FindFirstMovie() const;
    ZTexture* FindCaptureTexture() const;
    void CheckAllReleased() const;
    ZString GetStatisticsText() const;

    ZTexture* GetSlot(int i) const { return i >= 0 && i < kSlots ? m_slots[i] : nullptr; }

private:
    ZTexture* m_slots[kSlots];
};

// The process-wide manager, made at start-up.
extern ZTextureManager* g_pTextureManager;

// The local file of a media reference: the download cache's copy of an internet
// file, the reference itself otherwise (empty for an uncached URL). Tests may
// install a lookup of their own (an empty function restores the built-in one).
#include <functional>
using TextureCacheLookup = std::function<ZString(const ZString&)>;
TextureCacheLookup SetTextureCacheLookup(TextureCacheLookup lookup);
ZString LookupTextureCachePath(const ZString& reference);
