// The particle layer's resources and drawing: sprites, model copies, and the
// pipe and blob meshes rebuilt from the pool.
#include "layers/particle_layer.h"

#include "engine/render_device.h"
#include "foundation/matrix_helpers.h"
#include "foundation/vector_helpers.h"
#include "geometry/blob_mesher.h"
#include "geometry/mesh_manager.h"
#include "geometry/pipe_builder.h"
#include "layers/layer_helpers.h"
#include "layers/layer_textures.h"
#include "show/show.h"
#include "show/show_hooks.h"

#include <algorithm>
#include <cmath>

namespace {
// Rows of m_current.values that drawing reads. Each row is a triple, and rotation, specularity,
// transparency and bias are independent rows, so a renumbering must match the property table used
// everywhere else.
enum : int
{
    kLaunchPosition = 0, kSize = 8, kFirstColour = 9, kRotation = 11, kSpecularity = 16, kTransparency = 17,
    kZBias = 18,
};
// Transparency rows of the parents whose transparency a child adds.
constexpr int kMediaTransparency = 8;
constexpr int kTextTransparency = 7;

D3DXVECTOR3 Vec(const ZPropertyTriple& t)
{
    return D3DXVECTOR3(t.x, t.y, t.z);
}

// Shapes drawn with a mesh from the sprite mesh manager. Pipes and blobs get their mesh from
// Update instead, and the model shape from its file.
bool IsSpriteShape(int shape)
{
    return shape == ZParticleLayer::kShapeRectangles2D || shape == ZParticleLayer::kShapeCircles2D ||
           shape == ZParticleLayer::kShapeSpheres3D;
}

bool g_spriteBatching = true;

bool Is2DShape(int shape)
{
    return shape == ZParticleLayer::kShapeRectangles2D || shape == ZParticleLayer::kShapeCircles2D;
}
}  // namespace

void ZParticleLayer::SetSpriteBatching(bool on) { g_spriteBatching = on; }

// With D3DX row vectors the leftmost matrix acts first, so the order is scale, rotate, translate.
// Another order would let the scale or rotation shift the position as well.
D3DXMATRIX BuildParticleMatrix(const D3DXVECTOR3& rotation, const D3DXVECTOR3& position, const D3DXVECTOR3& scale)
{
    D3DXMATRIX m = MatrixScaling(scale);
    m *= MatrixRotationAngles(rotation);
    m *= MatrixTranslation(position);
    return m;
}

void ZParticleLayer::ReleaseResources()
{
    // No shape has the number -1, so the next Render sees a changed description and acquires the
    // sprite mesh again.
    m_description.kind = -1;
    m_description.quality = -1;
    ZLayer::ReleaseResources();
}

bool ZParticleLayer::Render()
{
    const ZPropertyTriple* v = m_current.values;
    const int shape = m_choice[0];
    const ZTextureStage stage0 = GetLayerTextureStage(*this, 0);
    // All three sizes must be zero or less to skip the layer: a Size of (6, 0, 0) still draws,
    // because particles grow from 0 to 6 and shrink again. Returning here also skips Update, so
    // the pool neither ages nor emits meanwhile.
    if ((v[kSize].x <= 0.0f && v[kSize].y <= 0.0f && v[kSize].z <= 0.0f) ||
        (Is2DShape(shape) && stage0.texture == nullptr) || g_RenderDevice.GetDevice() == nullptr)
        return false;
    // Runs before the mesh check below, because for pipes and blobs Update builds the very mesh
    // that is checked. When the animation stands still, the mesh of the last step is drawn again.
    if (ShowAppHooks().ShouldAdvanceAnimation())
        Update();
    if (IsSpriteShape(shape))
    {
        ZSpriteDescription description;
        description.kind = shape;
        description.uLeft = stage0.leftU;
        description.uRight = stage0.rightU;
        description.vTop = stage0.topV;
        description.vBottom = stage0.bottomV;
        description.quality = ShowAppHooks().GetQualitySetting();
        ZMeshManager* manager = ZMeshManager::GetInstance();
        // The sprite mesh depends on shape, texture coordinates and quality, so it is acquired
        // again only when one of these changes or no mesh is held.
        if ((!description.isEqual(m_description) || m_model == nullptr) && manager != nullptr)
        {
            m_description = description;
            SetModelMesh(manager->AcquireSpriteMesh(g_RenderDevice.GetDevice(), description));
        }
    }
    else
    {
        // Forgets the sprite description, since m_model no longer holds that sprite. Without this,
        // switching back to the same sprite shape would compare equal and keep the wrong mesh.
        m_description.kind = -1;
        m_description.quality = -1;
        // A sprite or tube mesh held from another shape gives way to the model file.
        if (shape == kShapeModel3D && m_model != nullptr && m_model->GetType() != XMeshXFile)
        {
            ReleaseModelMesh(m_model);
            ZLayer::LoadResources();
        }
    }
    if (m_model == nullptr || m_model->GetMesh() == nullptr)
        return false;

    // Launch Position places a free layer only. With a parent, the parent's world matrix takes
    // over below and the pool's positions are in the parent's space.
    m_layerMatrix = MatrixTranslation(Vec(v[kLaunchPosition]));
    float t = v[kTransparency].x;
    ZLayer* parent = GetParentNumber() > 0 ? GetParentLayer() : nullptr;
    if (parent != nullptr)
    {
        parent->GetWorldMatrix(&m_layerMatrix);
        if (parent->GetType() == kLayerMedia)
            t += parent->GetValue(kMediaTransparency).x;
        else if (parent->GetType() == kLayerText)
            t += parent->GetValue(kTextTransparency).x;
    }
    // The sum with the parent can leave the range: 0.6 here and 0.7 on the parent make 1.3, which
    // counts as fully transparent.
    t = std::clamp(t, 0.0f, 1.0f);
    const ZPropertyTriple c = v[kFirstColour];
    // The first colour goes in for the whole layer. Pipes and blobs are a single mesh and keep it,
    // while DrawOne sets each particle's own colour afterwards.
    g_RenderDevice.ApplyMaterialState(m_effect, stage0, GetLayerTextureStage(*this, 1), kBlendAlpha, c.x, c.y, c.z,
                                      v[kSpecularity].x, t, true, true, true);
    // These meshes are built from pool positions, which are in layer space, so one draw with the
    // layer matrix places all of them.
    if (shape == kShapePipes3D || shape == kShapeBlobs3D)
    {
        g_RenderDevice.SetWorldMatrix(m_layerMatrix);
        g_RenderDevice.DrawMeshSubset(m_model->GetMesh(), m_effect, 0);
    }
    else
    {
        DrawParticles(v[kSpecularity].x, t);
    }
    return true;
}

// Only the position passes through m_layerMatrix. A parent's rotation and scale therefore move the
// particles about, but do not turn or resize them.
D3DXMATRIX ZParticleLayer::ParticleWorld(int slot, const D3DXVECTOR3& position, const D3DXVECTOR3& rotation,
                                         const ZParticle& particle, const D3DXVECTOR3& baseAngles, float aspect) const
{
    // Even slots spin against odd ones, so that particles sharing one rotation speed do not all
    // turn the same way.
    const D3DXVECTOR3 r = slot % 2 == 0 ? -rotation : rotation;
    D3DXVECTOR3 p = TransformPoint(position, m_layerMatrix);
    const float bias = m_current.values[kZBias].x;
    const D3DXVECTOR4 eye4 = g_RenderDevice.GetEyePosition();
    const D3DXVECTOR3 eye(eye4.x, eye4.y, eye4.z);
    // Moves the particle along the line from the eye, in world units; a positive bias pushes it
    // away. With the eye at the origin and a bias of -5, (0, 0, 100) becomes (0, 0, 95). A
    // particle at the eye has no such direction and stays put.
    if (bias != 0.0f && !(p == eye))
    {
        const D3DXVECTOR3 d = p - eye;
        const float length = LengthVec3(d);
        if (length > 0.0f)
            p += bias * d / length;
    }
    return BuildParticleMatrix(baseAngles + r, p, D3DXVECTOR3(particle.size, particle.size * aspect, particle.size));
}

void ZParticleLayer::DrawOne(int slot, const D3DXVECTOR3& position, const D3DXVECTOR3& rotation,
                             const ZParticle& particle, const D3DXVECTOR3& baseAngles, float aspect,
                             float transparency, ID3DXMesh* sprite, float specularity)
{
    const D3DXMATRIX m = ParticleWorld(slot, position, rotation, particle, baseAngles, aspect);
    g_RenderDevice.SetWorldMatrix(m);
    g_RenderDevice.SetMaterialColour(particle.colour.x, particle.colour.y, particle.colour.z, 1.0f - transparency);
    if (m_choice[0] == kShapeModel3D)
    {
        // The model's forward axis is set against the direction of travel. A particle at rest has
        // no direction to align with, so the turn is left out and normalising a zero vector is
        // avoided.
        const D3DXVECTOR3 d = -particle.velocity;
        D3DXMATRIX model = MatrixScalingUniform(0.01f);
        if (LengthVec3(d) > 0.0f)
        {
            D3DXVECTOR3 forward = d;
            NormalizeVec3(forward);
            // The Rotation row is applied before the alignment, so it turns the model within its
            // own axes and not around the direction of flight.
            model *= MatrixRotationAngles(Vec(m_current.values[kRotation]));
            model *= MatrixFromForwardUp(forward, PerpendicularXZ(d));
        }
        // The particle's world matrix comes last, as it holds the final size and place.
        model *= m;
        m_model->Draw(model, specularity, transparency, GetLayerTexture(*this, 0), m_effect);
        return;
    }
    g_RenderDevice.DrawMeshSubset(sprite, m_effect, 0);
}

void ZParticleLayer::DrawParticles(float specularity, float transparency)
{
    if (g_RenderDevice.GetDevice() == nullptr || m_model == nullptr || m_model->GetMesh() == nullptr)
        return;
    const int shape = m_choice[0];
    D3DXVECTOR3 base = Vec(m_current.values[kRotation]);
    float aspect = 1.0f;
    if (Is2DShape(shape))
    {
        // Adding the camera's angles keeps flat sprites facing the viewer.
        base += g_RenderDevice.GetCameraAngles();
        const ZTextureStage stage0 = GetLayerTextureStage(*this, 0);
        // Scales the sprite's Y only: a resolution of 200 by 100 gives 0.5, half as tall as wide.
        // A missing texture or zero width leaves the sprite square.
        if (stage0.texture != nullptr && stage0.resolution[0] > 0.0f)
            aspect = stage0.resolution[1] / stage0.resolution[0];
    }
    ID3DXMesh* sprite = m_model->GetMesh();
    // Thousands of small sprites cost one draw each; without an effect they are one draw.
    if (IsSpriteShape(shape) && m_effect == nullptr && g_spriteBatching && DrawSpritesBatched(base, aspect, transparency, sprite))
        return;
    // Also the fallback when the batched draw returns false.
    for (int i = 0; i < kPoolSize; ++i)
    {
        const ZParticle& particle = Pool()[static_cast<size_t>(i)];
        // Written as a negated comparison so that a NaN size is skipped too.
        if (!particle.IsAlive() || !(particle.size > 0.0f))
            continue;
        DrawOne(i, particle.position, particle.rotation, particle, base, aspect, transparency, sprite, specularity);
        if (shape == kShapeModel3D)
            continue;
        // trailLength is the length wanted and trailCount the samples stored so far, at most
        // kTrailSamples, so a young particle shows a shorter trail.
        const int k = std::min(particle.trailLength, particle.trailCount);
        for (int j = 0; j < k; ++j)
        {
            const int s = particle.TrailSlot(j);
            // Samples store only position and rotation; size and colour are the particle's present
            // ones, so a whole trail grows and shrinks together.
            DrawOne(i, particle.trailPositions[s], particle.trailRotations[s], particle, base, aspect, transparency,
                    sprite, specularity);
        }
    }
}

// Joins each particle and its trail, newest sample first, into a tube with the particle's size as
// radius, all in one mesh. Without a trail it becomes a sphere, with one sample a capped segment.
void ZParticleLayer::BuildPipesMesh(float /*largestSize*/)
{
    ZPipeBuilder pipes(ShowAppHooks().GetQualitySetting());
    for (int i = 0; i < kPoolSize; ++i)
    {
        const ZParticle& particle = Pool()[static_cast<size_t>(i)];
        if (!particle.IsAlive() || !(particle.size > 0.0f))
            continue;
        const int k = std::min(particle.trailLength, particle.trailCount);
        const float r = particle.size;
        if (k < 1)
        {
            pipes.AddSphere(particle.position, r);
            continue;
        }
        if (k == 1)
        {
            pipes.AddCappedSegment(particle.position, particle.trailPositions[particle.TrailSlot(0)], r);
            continue;
        }
        // Room for the particle and a full trail. Points nearly equal to the last one kept are
        // dropped, as a segment without length has no direction; this is common at the head,
        // because Step stores the position it has just reached.
        D3DXVECTOR3 kept[ZParticle::kTrailSamples + 1];
        int n = 0;
        kept[n++] = particle.position;
        for (int j = 0; j < k && j < ZParticle::kTrailSamples; ++j)
        {
            const D3DXVECTOR3& q = particle.trailPositions[particle.TrailSlot(j)];
            if (!IsNearlyEqualVec3(q, kept[n - 1]))
                kept[n++] = q;
        }
        const int last = n - 1;
        if (last < 1)
            continue;
        // Four kept points give a start call for 0-1, joined calls for 0-1 and 1-2, and an end
        // call for 2-3.
        pipes.AddStartSegment(kept[0], kept[1], r);
        for (int j = 1; j <= last - 1; ++j)
            pipes.AddJoinedSegment(kept[j - 1], kept[j], r);
        pipes.AddEndSegment(kept[last - 1], kept[last], r);
    }
    const ZBox empty{};
    WrapModelMesh(pipes.CreateMesh(g_RenderDevice.GetDevice()), &empty);
}

// Puts one ball at every live particle and shown trail sample, and the mesher makes one surface of
// them. It reads m_box, so Update must have finished the box first.
void ZParticleLayer::BuildBlobsMesh(float largestSize)
{
    ZBlobMesher blobs(m_box, MatrixScalingUniform(0.01f), largestSize, ShowAppHooks().GetQualitySetting());
    for (int i = 0; i < kPoolSize; ++i)
    {
        const ZParticle& particle = Pool()[static_cast<size_t>(i)];
        if (!particle.IsAlive())
            continue;
        blobs.AddBall(particle.position.x, particle.position.y, particle.position.z, particle.size);
        const int k = std::min(particle.trailLength, particle.trailCount);
        for (int j = 0; j < k; ++j)
        {
            const D3DXVECTOR3& q = particle.trailPositions[particle.TrailSlot(j)];
            blobs.AddBall(q.x, q.y, q.z, particle.size);
        }
    }
    WrapModelMesh(blobs.Polygonise(g_RenderDevice.GetDevice()), &m_box);
}
