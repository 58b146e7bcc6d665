// What a layer draws with: the shared textures, model, effect and content pools
// it acquires right before drawing and drops when asked for a reload, and the
// two path changes that may pick a matching effect or textures.
#include "show/layer.h"

#include "engine/effect_catalogue.h"
#include "engine/render_device.h"
#include "engine/shader_effect_manager.h"
#include "engine/texture_manager.h"
#include "geometry/mesh_manager.h"
#include "show/show.h"
#include "show/show_hooks.h"
#include "sources/media_reference.h"
#include "sources/pool.h"

namespace
{
ZString Resolve(const ZString& path, const ZString& showPath)
{
    return MediaPathHooks().ResolveMediaPath(path, showPath, true, true);
}
}  // namespace

// Fills only the slots that are still null, so calling it before each draw costs little once
// everything is loaded. A path that fails to load is blanked, which keeps the next draw from
// trying it again. The result is false only when there is no device; a failed resource still
// returns true.
bool ZLayer::LoadResources()
{
    IDirect3DDevice9* device = g_RenderDevice.GetDevice();
    if (!device)
        return false;
    const ZString showPath = GetShowPath();

    // Only a layer without a parent acquires a text pool, and only for an XML source. Pools come
    // before textures because the first texture may take its file from the media pool.
    if (!m_textPool && GetParentLayer() == nullptr && IsXmlSource(m_text) && g_pPoolManager)
        m_textPool = g_pPoolManager->AcquirePool(ZPoolKey{m_text, showPath});
    if (!m_mediaPool && (IsXmlSource(m_texturePath[0]) || IsDirSource(m_texturePath[0])) && g_pPoolManager)
        m_mediaPool = g_pPoolManager->AcquirePool(ZPoolKey{m_texturePath[0], showPath});

    if (!m_texture[0])
    {
        ZString item;
        if (m_mediaPool)
        {
            // A pool's item is resolved against the pool's own base path, and m_texturePath[0]
            // keeps naming the source, so the layer still knows where its items come from.
            item = Resolve(m_mediaPool->GetText(false), m_mediaPool->GetKey().basePath);
            if (item.isEmpty())
                m_mediaPool->SetCurrentText(ZString());
        }
        else
        {
            // The resolved path replaces the stored one, so later saves and comparisons work with
            // the resolved form.
            m_texturePath[0] = Resolve(m_texturePath[0], showPath);
            item = m_texturePath[0];
        }
        if (!item.isEmpty())
        {
            m_texture[0] = g_pTextureManager ? g_pTextureManager->FindOrLoadTexture(item) : nullptr;
            if (!m_texture[0])
            {
                // A pool item that fails blanks only that item; the pool's source stays.
                if (m_mediaPool)
                    m_mediaPool->SetCurrentText(ZString());
                else
                    m_texturePath[0] = ZString();
            }
        }
    }

    if (!m_texture[1])
    {
        m_texturePath[1] = Resolve(m_texturePath[1], showPath);
        if (!m_texturePath[1].isEmpty())
        {
            m_texture[1] = g_pTextureManager ? g_pTextureManager->FindOrLoadTexture(m_texturePath[1]) : nullptr;
            if (!m_texture[1])
                m_texturePath[1] = ZString();
        }
    }

    if (!m_model && !m_modelPath.isEmpty())
    {
        ZString extension = m_modelPath.GetExtension();
        extension.MakeUpper();
        // Models with another extension are passed over here, with their path left as it is.
        if (extension.isEqual(u"X"))
        {
            m_modelPath = Resolve(m_modelPath, showPath);
            ZMeshManager* meshes = ZMeshManager::GetInstance();
            m_model = meshes && !m_modelPath.isEmpty() ? meshes->AcquireXFileMesh(device, m_modelPath) : nullptr;
            if (!m_model || !m_model->GetMesh())
                m_modelPath = ZString();
        }
    }

    if (!m_effect && !m_effectPath.isEmpty())
    {
        m_effectPath = Resolve(m_effectPath, showPath);
        // The file is loaded from wherever the download cache places it, while m_effectPath keeps
        // the resolved path.
        if (!m_effectPath.isEmpty() && g_pShaderEffectManager)
            m_effect = g_pShaderEffectManager->AcquireShaderEffect(MediaPathHooks().LookupDownloadCache(m_effectPath));
        if (!m_effect)
            m_effectPath = ZString();
    }
    return true;
}

// Gives back one reference per held resource and nulls the pointer, so a second call does nothing.
// The paths stay, which is what lets the next LoadResources acquire everything again.
void ZLayer::ReleaseResources()
{
    if (m_textPool)
        m_textPool->Release();
    m_textPool = nullptr;
    if (m_mediaPool)
        m_mediaPool->Release();
    m_mediaPool = nullptr;
    if (m_effect)
        m_effect->Release();
    m_effect = nullptr;
    // Bound by reference so that the null lands in the array and not in a copy.
    for (ZTexture*& texture : m_texture)
    {
        if (texture)
            texture->Release();
        texture = nullptr;
    }
    if (m_model)
        m_model->Release();
    m_model = nullptr;
}

// Clears the "all" flags of each other layer before op runs, as PropagateSameKind does, so the
// edit does not spread a second time.
void ZLayer::ForOtherLayersOfMyKind(const std::function<void(ZLayer&)>& op)
{
    if (m_show == nullptr)
        return;
    for (int i = 0; i < m_show->GetLayerCount(); ++i)
    {
        ZLayer* other = m_show->GetLayer(i);
        if (other == nullptr || other == this || other->GetType() != GetType())
            continue;
        other->m_allLayers = 0;
        other->m_allKeys = 0;
        op(*other);
    }
}

// An index other than 0 or 1, or a slot that is not loaded, gives the empty stage.
ZTextureStage ZLayer::GetTextureStage(int index) const
{
    if ((index == 0 || index == 1) && m_texture[index])
        return m_texture[index]->GetTextureStage();
    return ZTextureStage::Empty();
}

void ZLayer::ReleaseTexture(int index)
{
    if ((index == 0 || index == 1) && m_texture[index])
    {
        m_texture[index]->Release();
        m_texture[index] = nullptr;
    }
}

// The index must be 0 or 1; SetTexturePath checks it. The media pool was acquired for the old
// first path, so a change to slot 0 has to drop it, or LoadResources would go on taking items from
// the old source.
void ZLayer::StoreTexturePath(int index, const ZString& path)
{
    ReleaseTexture(index);
    m_texturePath[index] = path;
    if (index == 0 && m_mediaPool)
    {
        m_mediaPool->Release();
        m_mediaPool = nullptr;
    }
}

// Stores the path, optionally lets the catalogue adjust the effect and both paths, then repeats
// the call on same-kind layers. Only the current layer spreads the change, and the new file is
// loaded at the next LoadResources.
void ZLayer::SetTexturePath(int index, const ZString& path, bool matchEffect)
{
    if (index != 0 && index != 1)
        return;
    if (!path.isEqual(m_texturePath[index]))
        StoreTexturePath(index, path);
    if (matchEffect)
    {
        if (const ZEffectCatalogue* catalogue = ZEffectCatalogue::GetInstance())
        {
            // The catalogue may swap the two paths: a slot whose path changed lets go
            // of its loaded texture so that the next load takes the new file.
            ZString textures[2] = {m_texturePath[0], m_texturePath[1]};
            ZString effect = m_effectPath;
            // The last argument tells which path was just set: 1 or 2 for a texture slot, 4 for
            // the effect. In the result, bits 1 and 2 report the texture paths and bit 4 the
            // effect.
            const int result = catalogue->ChooseEffect(textures[0], textures[1], effect, index == 0 ? 1 : 2);
            for (int i = 0; i < 2; ++i)
                if (!textures[i].isEqual(m_texturePath[i]))
                    StoreTexturePath(i, textures[i]);
            // Passing false keeps SetEffectPath from consulting the catalogue again and the two
            // setters from calling each other in turn.
            if (result & 4)
                SetEffectPath(effect, false);
        }
    }
    if (ShowAppHooks().GetCurrentLayer() == this)
    {
        UpdateLayerMenu();
        if (GetAllLayers())
            ForOtherLayersOfMyKind([&](ZLayer& other) { other.SetTexturePath(index, path, matchEffect); });
    }
}

void ZLayer::SetEffectPath(const ZString& path, bool matchTextures)
{
    // An unchanged path keeps the loaded effect; a new one releases it so that LoadResources
    // fetches the new file.
    if (!path.isEqual(m_effectPath))
    {
        if (m_effect)
            m_effect->Release();
        m_effect = nullptr;
        m_effectPath = path;
    }
    if (matchTextures)
    {
        if (const ZEffectCatalogue* catalogue = ZEffectCatalogue::GetInstance())
        {
            // ChooseEffect works on copies, so the members change only through the setters, which
            // release what was loaded for the old path.
            ZString texture1 = m_texturePath[0], texture2 = m_texturePath[1], effect = m_effectPath;
            const int result = catalogue->ChooseEffect(texture1, texture2, effect, 4);
            if (result & 1)
                SetTexturePath(0, texture1, false);
            if (result & 2)
                SetTexturePath(1, texture2, false);
        }
    }
    if (ShowAppHooks().GetCurrentLayer() == this && GetAllLayers())
        ForOtherLayersOfMyKind([&](ZLayer& other) { other.SetEffectPath(path, matchTextures); });
}

// Takes over the caller's reference: the mesh is stored without adding one and is released with
// the layer's other resources. Null just removes the model and returns false.
bool ZLayer::SetModelMesh(ZXMesh* mesh)
{
    if (m_model)
        m_model->Release();
    m_model = nullptr;
    if (!mesh)
        return false;
    m_model = mesh;
    return true;
}

bool ZLayer::WrapModelMesh(ID3DXMesh* mesh, const ZBox* box)
{
    if (m_model)
        m_model->Release();
    m_model = nullptr;
    if (!mesh)
        return false;
    ZMeshManager* meshes = ZMeshManager::GetInstance();
    m_model = meshes ? meshes->WrapMesh(mesh, box) : nullptr;
    // If wrapping fails, the mesh is released here, so the caller has given up its reference in
    // that case too. The result is true for any non-null mesh.
    if (!m_model)
        mesh->Release();
    return true;
}

// With the pool gone, the next LoadResources acquires one for whatever m_text holds by then.
void ZLayer::ReleaseTextPool()
{
    if (m_textPool)
        m_textPool->Release();
    m_textPool = nullptr;
}

void ZLayer::ReleaseModel()
{
    if (m_model)
        m_model->Release();
    m_model = nullptr;
}
