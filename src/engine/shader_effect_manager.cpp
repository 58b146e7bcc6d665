/*
 * Shares compiled effects between users by path. Acquiring looks for a live effect first and
 * compiles into the first empty slot otherwise; an effect's last Release comes back through
 * RemoveShaderEffect, which deletes it and empties its slot. HoldAll and ReleaseHeld form a pair
 * that keeps effects alive while their users let go and acquire again.
 */
#include "engine/shader_effect_manager.h"

#include "engine/render_device.h"
#include "foundation/message_box.h"

ZShaderEffectManager* g_pShaderEffectManager = nullptr;

ZShaderEffectManager::ZShaderEffectManager()
{
    // The first manager built becomes the global one; a second leaves it alone, and the destructor
    // clears the pointer only if it is its own.
    if (!g_pShaderEffectManager)
        g_pShaderEffectManager = this;
}

ZShaderEffectManager::~ZShaderEffectManager()
{
    if (g_pShaderEffectManager == this)
        g_pShaderEffectManager = nullptr;
}

ZShaderEffect* ZShaderEffectManager::AcquireShaderEffect(const ZString& path)
{
    for (ZShaderEffect* e : slots_)
        if (e && e->GetPath().isEqual(path)) {
            e->AddRef();
            return e;
        }
    int slot = 0;
    while (slot < kSlots && slots_[slot])
        ++slot;
    if (slot == kSlots)
        return nullptr;
    // A new effect starts with one reference, which belongs to the caller.
    auto* effect = new ZShaderEffect(g_RenderDevice.GetDevice(), path);
    if (effect->IsCompiled() && effect->GetErrorText().isEmpty()) {
        slots_[slot] = effect;
        return effect;
    }
    ShowMessage(effect->GetErrorText(), MESSAGE_INFORMATION);
    // Deleted directly, as it is in no slot yet: Release would end in RemoveShaderEffect's error
    // message.
    delete effect;
    return nullptr;
}

void ZShaderEffectManager::RemoveShaderEffect(ZShaderEffect* effect)
{
    if (!effect)
        return;
    // Iterates by reference so that the array entry itself is nulled.
    for (ZShaderEffect*& slot : slots_)
        if (slot == effect) {
            delete effect;
            slot = nullptr;
            return;
        }
    ShowMessage(ZString(u"ERROR: could not delete ZShaderEffect"), MESSAGE_ERROR);
}

void ZShaderEffectManager::HoldAll()
{
    for (ZShaderEffect* e : slots_)
        if (e) {
            e->AddRef();
            e->SetHeld(true);
        }
}

void ZShaderEffectManager::ReleaseHeld()
{
    for (ZShaderEffect* e : slots_)
        if (e && e->IsHeld()) {
            // The flag is cleared first because Release may delete the effect.
            e->SetHeld(false);
            e->Release();  // may empty this slot
        }
}

void ZShaderEffectManager::CheckAllReleased()
{
    for (ZShaderEffect* e : slots_)
        if (e)
            ShowMessage(ZString(u"Error: not all shaders have been released"), MESSAGE_ERROR);
}

// Two effects with 3 and 1 references read "2 Shaders with a total of 4 Refs".
ZString ZShaderEffectManager::GetStatisticsText() const
{
    int n = 0, refs = 0;
    for (ZShaderEffect* e : slots_)
        if (e) {
            ++n;
            refs += e->GetReferences();
        }
    if (n == 0)
        return ZString(u"\nNo Shaders\n");
    ZString text(u"\n");
    text.Append(ZString(n, 1, 10));
    text.Append(u" Shaders with a total of ");
    text.Append(ZString(refs, 1, 10));
    text.Append(u" Refs\n");
    return text;
}
