/*
 * Keeps one process-wide pointer to the installed dialogs and falls back to a cancelling default.
 */
#include "show/layer_dialogs.h"

namespace {
ZLayerDialogs g_defaultLayerDialogs;
ZLayerDialogs* g_layerDialogs = nullptr;
}  // namespace

ZLayerDialogs& LayerDialogs()
{
    return g_layerDialogs ? *g_layerDialogs : g_defaultLayerDialogs;
}

void SetLayerDialogs(ZLayerDialogs* dialogs)
{
    g_layerDialogs = dialogs;
}
