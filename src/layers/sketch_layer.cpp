/*
 * Loads the strokes of a drawing, turns them into a mesh and draws that mesh with the layer's
 * current properties. Render calls BuildSketchMesh first, which compares a fresh ZSketchKey with
 * m_key and redoes just the work that the differences call for. Render then leaves the placement
 * in m_world, which GetWorldMatrix and GetHitDistance read, so both answer for the last rendered
 * placement.
 */
#include "layers/sketch_layer.h"

#include "engine/render_device.h"
#include "foundation/matrix_helpers.h"
#include "geometry/mesh_utilities.h"
#include "geometry/stroke_path.h"
#include "geometry/xmesh.h"
#include "layers/layer_helpers.h"
#include "layers/layer_textures.h"
#include "layers/plasma_layer.h"
#include "show/show.h"
#include "show/show_hooks.h"

namespace {
enum : int
{
    kPosition = 0, kRotation = 1, kSize = 2, kRadius = 3, kColour = 4, kTransparency = 5, kSpecularity = 6,
    kStage = 7,
};

D3DXVECTOR3 Vec(const ZPropertyTriple& t)
{
    return D3DXVECTOR3(t.x, t.y, t.z);
}
}  // namespace

// Floats are compared exactly, so even a tiny change of radius or stage counts as a new mesh.
bool ZSketchKey::isEqual(const ZSketchKey& other) const
{
    return path.isEqual(other.path) && radius == other.radius && quality == other.quality &&
           stageX == other.stageX && stageY == other.stageY && stageZ == other.stageZ;
}

ZSketchLayer::ZSketchLayer(ZShow* show, const ZString& path)
    : ZLayer(show, nullptr, 0, nullptr, 0, nullptr, 0, gSketchProperties, gSketchPropertyCount),
      m_world(MatrixIdentity())
{
    ZSketchLayer::ResetToDefaults();
    m_fontName = path;
}

ZSketchLayer::~ZSketchLayer()
{
    ZSketchLayer::ReleaseResources();
}

double ZSketchLayer::GetDrawDepth() const
{
    return m_show == nullptr ? 0.0 : DistanceFromEye(m_current.values[kPosition]);
}

ZString ZSketchLayer::GetDisplayName() const
{
    return NameWithQuotedFile(LocaleText(58, 0, u"Sketch"), m_fontName);
}

void ZSketchLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, true, false, false, true, false, true, false, true, true,
                        true, true);
}

void ZSketchLayer::ResetToDefaults()
{
    m_choice[0] = m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

bool ZSketchLayer::BuildSketchMesh()
{
    // m_key.path holds the resolved path of the last drawing that loaded, so while the name stays
    // the same the path is not resolved again on each call.
    if (!m_fontName.isEqual(m_key.path))
    {
        const ZString showPath = m_show != nullptr ? m_show->GetPath() : ZString();
        m_fontName = MediaPathHooks().ResolveMediaPath(m_fontName, showPath, true, true);
    }
    IDirect3DDevice9* device = g_RenderDevice.GetDevice();
    if (m_fontName.isEmpty() || device == nullptr)
        return false;
    const ZPropertyTriple stage = m_current.values[kStage];
    ZSketchKey key;
    key.path = m_fontName;
    key.radius = m_current.values[kRadius].x;
    key.quality = ShowAppHooks().GetQualitySetting();
    key.stageX = stage.x;
    key.stageY = stage.y;
    key.stageZ = stage.z;
    // The model is tested as well as the key, because m_key is stored before the mesh is built: a
    // build that left no model must not pass for an up-to-date one.
    if (m_model != nullptr && key.isEqual(m_key))
        return true;
    // Reading the drawing depends on path and quality alone. A change of radius or stage, as in an
    // animation, reuses the loaded strokes and rebuilds the mesh only.
    if (m_strokes == nullptr || !key.path.isEqual(m_key.path) || key.quality != m_key.quality)
    {
        m_strokes = std::make_unique<ZStrokePath>();
        if (!m_strokes->LoadStrokes(m_fontName))
        {
            // The reader has told the user; the layer forgets the drawing.
            m_fontName = ZString();
            m_strokes.reset();
            return false;
        }
    }
    // Stored after the strokes have loaded, so a failed load leaves the former key in place.
    m_key = key;
    return WrapModelMesh(m_strokes->BuildStrokeMesh(device, key.radius, key.quality, key.stageX,
                                                                 key.stageY),
                             nullptr);
}

bool ZSketchLayer::Render()
{
    const ZPropertyTriple* v = m_current.values;
    // At stage 0 there is nothing to draw yet; that counts as success, and no mesh is built.
    if (v[kStage].x <= 0.0f)
        return true;
    if (!BuildSketchMesh() || m_model == nullptr || m_model->GetMesh() == nullptr)
        return false;
    // The order matters: size and rotation act about the drawing's own origin, and the move to the
    // position comes last.
    m_world = MatrixScalingUniform(v[kSize].x);
    m_world *= MatrixRotationAngles(Vec(v[kRotation]));
    m_world *= MatrixTranslation(Vec(v[kPosition]));
    // The mesh and m_world are brought up to date in the other render passes too; drawing happens
    // in pass 0 alone.
    if (m_show != nullptr && m_show->GetRenderPass() != 0)
        return true;
    ZTextureStage stage = GetLayerTextureStage(*this, 0);
    // A plasma child takes the place of the layer's own first texture; the second stage is still
    // the layer's.
    if (const auto* plasma = static_cast<const ZPlasmaLayer*>(FindPlasmaChild(this)))
        stage = plasma->GetTextureStage();
    g_RenderDevice.ApplyMaterialState(m_effect, stage, GetLayerTextureStage(*this, 1), kBlendOpaque, v[kColour].x,
                                      v[kColour].y, v[kColour].z, v[kSpecularity].x, v[kTransparency].x, true, true,
                                      true);
    g_RenderDevice.SetWorldMatrix(m_world);
    g_RenderDevice.DrawMeshSubset(m_model->GetMesh(), m_effect, 0);
    return true;
}

bool ZSketchLayer::GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction)
{
    return m_model != nullptr && RandomSurfacePoint(m_model, point, direction);
}

D3DXMATRIX* ZSketchLayer::GetWorldMatrix(D3DXMATRIX* out) const
{
    *out = m_world;
    return out;
}

float ZSketchLayer::GetHitDistance(const float ray[6]) const
{
    // Without a model the distance is 0. Otherwise ray[0..2] and ray[3..5] are passed on as two
    // vectors, together with the matrix of the last Render.
    if (m_model == nullptr)
        return 0.0f;
    return PickDistance(D3DXVECTOR3(ray[0], ray[1], ray[2]), D3DXVECTOR3(ray[3], ray[4], ray[5]), m_model, m_world);
}
