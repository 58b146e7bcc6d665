/*
 * Keeps one global hooks pointer, null until a caller sets it.
 */
#include "engine/render_effect_hooks.h"

namespace {
ZRenderEffectHooks* g_hooks = nullptr;
}

void SetRenderEffectHooks(ZRenderEffectHooks* hooks) { g_hooks = hooks; }
ZRenderEffectHooks* GetRenderEffectHooks() { return g_hooks; }
