/*
 * Answers the calls that the show, the layers and the message box make upward by passing them on
 * to the application object, its services or global objects. A second adapter does the same for
 * the show's drawing calls, which go to the global render device, except that switching off the
 * lights goes to the light layer class. Neither adapter keeps state beyond the application
 * reference, so the application must outlive the hooks. Where settings, locale, font list,
 * download cache or media folders can be null, a fallback is returned instead of failing.
 */
#include "app/application_hooks.h"

#include "app/application.h"
#include "app/command_line.h"
#include "app/settings.h"
#include "engine/render_device.h"
#include "foundation/font_list.h"
#include "layers/light_layer.h"
#include "locale/zlocale.h"
#include "sources/download_cache.h"
#include "sources/media_folders.h"
#include "sources/media_reference.h"

bool ZApplicationHooks::IsEditable() { return m_app.IsEditable(); }
bool ZApplicationHooks::ShouldAdvanceAnimation() { return m_app.ShouldAdvanceAnimation(); }
float ZApplicationHooks::GetFrameStepMs() { return m_app.GetFrameStepMs(); }
void ZApplicationHooks::RefreshToolWindow(bool timeSlider, bool layerList) { m_app.RefreshToolWindow(timeSlider, layerList); }
void ZApplicationHooks::UpdateTitle() { m_app.UpdateTitle(); }
bool ZApplicationHooks::ToolWindowExists() { return m_app.Services().ToolWindowExists(); }
void ZApplicationHooks::EnableCommand(int commandId, bool enable) { m_app.Services().EnableCommand(commandId, enable); }
ZLayer* ZApplicationHooks::GetCurrentLayer() { return m_app.GetCurrentLayer(); }
std::uintptr_t ZApplicationHooks::GetPanelWindow() { return m_app.Services().GetToolWindowDialog(); }
void ZApplicationHooks::FillLayerCombo() { m_app.FillLayerCombo(); }
ZString ZApplicationHooks::PromptForFile(int pathType) { return m_app.PromptForFile(pathType); }
int ZApplicationHooks::GetRenderSleepMs() { return CommandLineOptions().cpuPause; }

float ZApplicationHooks::GetPixelAspectRatio()
{
    // The settings are fetched anew on each call, so a change shows at the next query. Without
    // settings the ratio is 1.0, meaning square pixels.
    ZSettings* s = GetSettings();
    return s ? s->par : 1.0f;
}

int ZApplicationHooks::GetQualitySetting()
{
    ZSettings* s = GetSettings();
    return s ? s->quality : 1;
}

void ZApplicationHooks::GetSafeAreaMargins(float margins[4])
{
    ZSettings* s = GetSettings();
    // Without settings each margin is 5. The order in the array is left, top, right, bottom, and
    // the caller must supply room for four floats.
    const ZSettingsRect r = s ? s->GetSafeArea() : ZSettingsRect{5, 5, 5, 5};
    margins[0] = static_cast<float>(r.left);
    margins[1] = static_cast<float>(r.top);
    margins[2] = static_cast<float>(r.right);
    margins[3] = static_cast<float>(r.bottom);
}

ZString ZApplicationHooks::GetLocaleText(int list, int index)
{
    return g_pLocale ? g_pLocale->GetText(list, index) : ZString();
}

uint32_t ZApplicationHooks::GetMillisecondClock() { return m_app.Now(); }

bool ZApplicationHooks::FontListContains(const ZString& face)
{
    ZFontList* list = GetFontList();
    // With no font list every face counts as present, so a caller is not told that a font is
    // missing merely because there is no list to check.
    return list == nullptr || list->Contains(face);
}

ZString ZApplicationHooks::ResolveMediaPath(const ZString& path, const ZString& showPath, bool fetch, bool search)
{
    // The leading :: picks the free function. Without it the name would find this method, which
    // would call itself without end.
    return ::ResolveMediaPath(path, showPath, fetch, search);
}

ZString ZApplicationHooks::MakeShowRelativePath(const ZString& path, const ZString& filePath)
{
    return ::MakeShowRelativePath(path, filePath);
}

ZString ZApplicationHooks::LookupDownloadCache(const ZString& path)
{
    if (!g_pDownloadCache)
        return path;
    // A miss comes back from the cache as an empty string and is turned into the unchanged path,
    // so the caller gets the same answer for a miss as for no cache at all.
    ZString local = g_pDownloadCache->Lookup(path);
    return local.isEmpty() ? path : local;
}

ZString ZApplicationHooks::GetUndoFolder()
{
    // Naming the base class calls its version directly, without virtual dispatch, which would lead
    // back here.
    return g_pMediaFolders ? g_pMediaFolders->GetFolder(PathUndo) : ZMediaPathHooks::GetUndoFolder();
}

ZString ZApplicationHooks::GetPresetsFolder()
{
    return g_pMediaFolders ? g_pMediaFolders->GetFolder(PathPresets) : ZMediaPathHooks::GetPresetsFolder();
}

bool ZApplicationHooks::IsRenderWindowWindowed() const { return m_app.IsWindowed(); }
bool ZApplicationHooks::IsQuiet() const { return CommandLineOptions().silent; }
bool ZApplicationHooks::IsSkinInputEnabled() const { return m_app.IsSkinInputEnabled(); }
void ZApplicationHooks::SetSkinInputEnabled(bool enabled) { m_app.SetSkinInputEnabled(enabled); }

// ---- the show's device ----

bool ZRenderShowDevice::IsAlphaMattePass() const { return g_RenderDevice.IsAlphaMattePass(); }
void ZRenderShowDevice::SwitchOffAllLights() { ZLightLayer::SwitchOffAllLights(); }
void ZRenderShowDevice::ClearTargetAndDepth(uint32_t argb) { g_RenderDevice.ClearTargetAndDepth(argb); }
void ZRenderShowDevice::SetAmbientColour(float r, float g, float b) { g_RenderDevice.SetAmbientColour(r, g, b); }
void ZRenderShowDevice::SetTime(uint32_t ms) { g_RenderDevice.SetTime(static_cast<float>(ms)); }
uint32_t ZRenderShowDevice::GetTime() const
{
    const float t = g_RenderDevice.GetTime();
    // The device keeps the time as a float. Zero, negative and NaN values all give 0, because
    // converting a negative float to an unsigned type is undefined; 41.7 becomes 41.
    return t > 0.0f ? static_cast<uint32_t>(t) : 0u;
}
void ZRenderShowDevice::ClearStencil() { g_RenderDevice.ClearStencil(false); }
void ZRenderShowDevice::ClipDrawsTo(const float* viewRect) { g_RenderDevice.ClipDrawsTo(viewRect); }
void ZRenderShowDevice::DrawShadowQuad(uint32_t argb) { g_RenderDevice.DrawShadowQuad(argb); }
void ZRenderShowDevice::GetEyePosition(float eye[3]) const
{
    // The device holds four components; only x, y and z are handed out, and w is dropped.
    const D3DXVECTOR4& e = g_RenderDevice.GetEyePosition();
    eye[0] = e.x;
    eye[1] = e.y;
    eye[2] = e.z;
}
