/*
 * Draws a loaded model at the layer's position, rotation and uniform size, and chooses the texture
 * it is drawn with. Render rebuilds the world matrix from the current values and keeps it in a
 * member, which GetWorldMatrix and hit testing read later. The layer's own first texture wins over
 * that of an attached plasma layer; with neither, the model is drawn with no replacement texture.
 */
#include "layers/model_layer.h"

#include "foundation/matrix_helpers.h"
#include "geometry/mesh_utilities.h"
#include "geometry/xmesh.h"
#include "layers/layer_helpers.h"
#include "show/show.h"

ZModelLayer::ZModelLayer(ZShow* show, const ZString& path)
    : ZLayer(show, nullptr, 0, nullptr, 0, nullptr, 0, gModelProperties, gModelPropertyCount)
{
    D3DXMatrixIdentity(&m_world);
    ZModelLayer::ResetToDefaults();
    m_modelPath = path;
}

double ZModelLayer::GetDrawDepth() const
{
    return m_show == nullptr ? 0.0 : DistanceFromEye(m_current.values[kPosition]);
}

ZString ZModelLayer::GetDisplayName() const
{
    return NameWithQuotedFile(LocaleText(48, 0, u"Model"), m_modelPath);
}

void ZModelLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, true, false, false, false, true, true, false, true, true,
                        true, true);
}

void ZModelLayer::ResetToDefaults()
{
    m_choice[0] = m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

bool ZModelLayer::Render()
{
    if (m_model == nullptr || m_model->GetMesh() == nullptr)
        return false;
    const ZPropertyTriple* v = m_current.values;
    // Set ahead of the render pass test, so the matrix is current even after a pass that draws
    // nothing. Just the x of the size counts, which keeps the model's proportions.
    m_world = MatrixScalingUniform(v[kSize].x) * MatrixRotationAngles(D3DXVECTOR3(v[kRotation].x, v[kRotation].y,
                                                                                 v[kRotation].z)) *
              MatrixTranslation(D3DXVECTOR3(v[kPosition].x, v[kPosition].y, v[kPosition].z));
    // Shadows and light beams are not drawn by models.
    if (m_show != nullptr && m_show->GetRenderPass() != 0)
        return true;
    const float specular = v[kSpecularity].x, transparency = v[kTransparency].x;
    if (m_texture[0] != nullptr)
    {
        m_model->Draw(m_world, specular, transparency, m_texture[0], m_effect);
        return true;
    }
    // An attached plasma layer's texture replaces the materials' textures.
    if (m_show != nullptr)
    {
        // A negative index skips the search. Parent numbers count from one, so a layer at index 2
        // is matched by parent 3.
        const int self = m_show->IndexOfLayer(this);
        for (int i = 0; i < m_show->GetLayerCount() && self >= 0; ++i)
        {
            const ZLayer* layer = m_show->GetLayer(i);
            if (layer != nullptr && layer->GetType() == kLayerPlasma && layer->GetParentNumber() == self + 1)
            {
                // The first attached plasma layer decides: if it has no texture, the search still
                // ends and the plain draw below follows.
                if (IDirect3DTexture9* plasma = layer->GetTexture())
                {
                    ZTextureStage stage;
                    stage.texture = plasma;
                    stage.mediaKind = 0;
                    m_model->DrawWithStage(m_world, specular, transparency, stage, m_effect);
                    return true;
                }
                break;
            }
        }
    }
    m_model->Draw(m_world, specular, transparency, nullptr, m_effect);
    return true;
}

bool ZModelLayer::GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction)
{
    return m_model != nullptr && RandomSurfacePoint(m_model, point, direction);
}

D3DXMATRIX* ZModelLayer::GetWorldMatrix(D3DXMATRIX* out) const
{
    *out = m_world;
    return out;
}

float ZModelLayer::GetHitDistance(const float ray[6]) const
{
    // Without a model the answer is 0; otherwise the picked distance is returned unchanged.
    if (m_model == nullptr)
        return 0.0f;
    return PickDistance(D3DXVECTOR3(ray[0], ray[1], ray[2]), D3DXVECTOR3(ray[3], ray[4], ray[5]), m_model, m_world);
}
