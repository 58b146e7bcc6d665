// ZShaderEffectManager: effects shared by path in 300 slots. Layers acquire
// an effect while they load their resources and release it with them; a show
// load or an undo step holds every effect once around the rebuild.
#pragma once

#include "engine/shader_effect.h"

class ZShaderEffectManager {
public:
    static constexpr int kSlots = 300;

    ZShaderEffectManager();
    // Frees the slots without deleting the effects still present.
    ~ZShaderEffectManager();
    ZShaderEffectManager(const ZShaderEffectManager&) = delete;
    ZShaderEffectManager& operator=(const ZShaderEffectManager&) = delete;

    // The effect of exactly this path (case included) with one more reference,
    // or a newly compiled one; null (after reporting why) when it cannot be had.
    ZShaderEffect* AcquireShaderEffect(const ZString& path);
    void RemoveShaderEffect(ZShaderEffect* effect);
    void HoldAll();
    void ReleaseHeld();
    void CheckAllReleased();
    ZString GetStatisticsText() const;

    ZShaderEffect* GetSlot(int i) const { return i >= 0 && i < kSlots ? slots_[i] : nullptr; }

private:
    ZShaderEffect* slots_[kSlots] = {};
};

// The one manager of the run: created at start-up, deleted at shut-down.
extern ZShaderEffectManager* g_pShaderEffectManager;
