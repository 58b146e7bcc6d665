// The F2 information box: the show's file, size, length, layers with their
// keys and files, the resource managers' statistics, locale, skin and vertex size.
#include "app/application.h"

#include "app/settings.h"
#include "engine/render_device.h"
#include "engine/shader_effect_manager.h"
#include "engine/texture_manager.h"
#include "foundation/display_path.h"
#include "foundation/message_box.h"
#include "geometry/mesh_manager.h"
#include "locale/zlocale.h"
#include "show/layer.h"
#include "show/show.h"
#include "sources/pool.h"

#include <string>

namespace {

ZString Number(long long n) { return ZString::FromUtf8(std::to_string(n)); }

// ", " and the file name of a layer's file, when it has one.
void AppendFileName(ZString& text, const ZString& path)
{
    if (path.isEmpty())
        return;
    text.Append(u", ");
    text.Append(path.GetFileName());
}

}  // namespace

ZString ZApplication::ShowInfoText()
{
    ZString text;
    if (!m_show)
        return text;
    const ZString path = m_show->GetPath();
    if (!path.GetFileName().isEmpty()) {
        text.Append(path.GetFileName());
        text.Append(u"\n\n");
    }
    text.Append(u"Full Path\t");
    text.Append(path.isEmpty() ? ZString(u"\"\"") : DisplayPath(path));
    text.Append(u"\nSize\t");
    text.Append(Number(m_show->GetWidth()));
    text.Append(u" x ");
    text.Append(Number(m_show->GetHeight()));
    text.Append(u" pixels\nDuration\t");
    text.Append(Number(m_show->GetLength() / 1000));
    text.Append(u" seconds\n\nLayer\tKeys\n");
    for (int i = 0; i < m_show->GetLayerCount(); ++i) {
        const ZLayer* layer = m_show->GetLayer(i);
        if (!layer)
            continue;
        text.Append(Number(i + 1));
        text.Append(u"\t");
        text.Append(Number(layer->GetKeyCount()));
        text.Append(u"\t");
        text.Append(layer->GetDisplayName());
        AppendFileName(text, layer->GetFontName());
        AppendFileName(text, layer->GetTexturePath(0));
        AppendFileName(text, layer->GetTexturePath(1));
        AppendFileName(text, layer->GetEffectPath());
        text.Append(u"\n");
    }
    if (g_pTextureManager)
        text.Append(g_pTextureManager->GetStatisticsText());
    if (ZMeshManager* meshes = ZMeshManager::GetInstance())
        text.Append(meshes->GetStatisticsText());
    if (g_pShaderEffectManager)
        text.Append(g_pShaderEffectManager->GetStatisticsText());
    if (g_pPoolManager)
        text.Append(g_pPoolManager->GetStatisticsText());

    const ZSettings* settings = GetSettings();
    const ZString locale = settings ? settings->GetLocale() : ZString();
    text.Append(u"\nLocale\t");
    if (locale.isEmpty()) {
        text.Append(u"internal English");
    } else {
        const int read = g_pLocale ? g_pLocale->GetTextsRead() : 0;
        const int missing = g_pLocale ? g_pLocale->GetTextsMissing() : 0;
        const long long percent =
            read == 0 ? 0 : missing == 0 ? 100 : static_cast<long long>(read) * 100 / (static_cast<long long>(read) + missing);
        text.Append(locale.GetFileName());
        text.Append(u" (");
        text.Append(Number(percent));
        text.Append(u"% translated)");
    }
    text.Append(u"\nSkin\t");
    text.Append(settings ? settings->GetSkin().GetFileName() : ZString());
    text.Append(u"\nFVF\t");
    text.Append(Number(g_RenderDevice.GetVertexStrideDwords()));
    text.Append(u" Floats per Vertex");
    return text;
}

void ZApplication::ShowInfo()
{
    if (!IsEditable())
        return;
    ShowMessage(ShowInfoText(), MESSAGE_INFORMATION);
}
