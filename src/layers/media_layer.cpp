/*
 * Draws a picture or video on a shape mesh, in one of four placements relative to the 3D scene.
 * Render first has RequestShapeMesh turn the current values into a shape description and fetch a
 * mesh for it, then sets the material, clears depth where the placement needs it and draws one or
 * more copies. The description and the last world matrix stay in members: copy spacing uses the
 * first, hit testing the second. Hit testing therefore sees the position of the latest Render, not
 * values changed since.
 */
#include "layers/media_layer.h"

#include "engine/effect_catalogue.h"
#include "engine/render_device.h"
#include "foundation/colour_pack.h"
#include "foundation/matrix_helpers.h"
#include "geometry/mesh_manager.h"
#include "geometry/mesh_utilities.h"
#include "geometry/quality_setting.h"
#include "layers/layer_helpers.h"
#include "show/show.h"
#include "show/show_hooks.h"
#include "sources/media_reference.h"

#include <algorithm>
#include <cmath>

namespace
{
D3DXVECTOR3 Vec(const ZPropertyTriple& v) { return D3DXVECTOR3(v.x, v.y, v.z); }

// Truncation toward zero that cannot overflow an int (NaN gives 0).
int TruncToInt(double v)
{
    // NaN is the one value that differs from itself; clamping would not stop it before the cast,
    // which is undefined for it.
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(v), -2147483647.0, 2147483647.0));
}

// Model Repeat copies per axis: truncated and held to the slider's range, so a value
// from a file cannot ask for millions of copies.
int RepeatCount(float value, float maximum)
{
    // A negative or NaN maximum becomes 0, so the clamp's upper bound cannot fall below its lower
    // one.
    return std::clamp(TruncToInt(value), 0, std::max(TruncToInt(maximum), 0));
}
}  // namespace

void ComputeFilmstripUV(float& uLeft, float& uRight, float& vTop, float& vBottom, int columns, int rows,
                        int fps, int64_t timeMs)
{
    if (fps <= 0)
        return;
    const int64_t a = std::max(columns, 1);
    const int64_t b = std::max(rows, 1);
    const int64_t cells = a * b;
    if (cells < 2)
        return;
    // A 4 x 2 grid at 10 fps and 1250 ms gives 12 % 8 = frame 4, which is column 0 of row 1: u
    // runs from 0 to 0.25 and v from 0.5 to 1.
    int64_t frame = (static_cast<int64_t>(fps) * timeMs / 1000) % cells;
    // The remainder of a negative time is negative or zero, so -1 in an eight-cell grid becomes 7.
    if (frame < 0)
        frame += cells;
    uLeft = static_cast<float>(frame % a) / static_cast<float>(a);
    uRight = uLeft + 1.0f / static_cast<float>(a);
    vTop = static_cast<float>(frame / a) / static_cast<float>(b);
    vBottom = vTop + 1.0f / static_cast<float>(b);
}

ZMediaLayer::ZMediaLayer(ZShow* show, const ZString& path)
    : ZLayer(show, gMediaShapeChoices, gMediaShapeChoiceCount, gMediaPlacementChoices,
             gMediaPlacementChoiceCount, nullptr, 0, gMediaProperties, gMediaPropertyCount)
{
    D3DXMatrixIdentity(&m_world);
    m_description.quality = -1;  // the first request never matches
    ZMediaLayer::ResetToDefaults();
    m_texturePath[0] = path;
    if (!path.isEmpty())
    {
        if (const ZEffectCatalogue* catalogue = ZEffectCatalogue::GetInstance())
        {
            // Works on copies, so the layer's own texture paths stay as they are and just the
            // effect is taken over, when the picked flag comes back.
            ZString texture1 = m_texturePath[0], texture2 = m_texturePath[1], effect = m_effectPath;
            if (catalogue->ChooseEffect(texture1, texture2, effect, 1) & kChooseEffectPicked)
                m_effectPath = effect;
        }
    }
}

double ZMediaLayer::GetDrawDepth() const
{
    // Background placements report a fixed 3001 and the foreground -1003; the position property
    // counts for in-space layers alone.
    switch (m_choice[1])
    {
    case kFullscreen2D:
    case kBackground3D: return 3001.0;
    case kForeground3D: return -1003.0;
    default: return DistanceFromEye(m_current.values[kPosition]);
    }
}

ZString ZMediaLayer::GetDisplayName() const
{
    // A media pool decides the name before the path is looked at.
    if (m_mediaPool != nullptr)
        return LocaleText(22, 0, u"Picture") + u" Dynamic Content";
    static const char16_t* const kEnglish[4] = {u"Picture", u"Video", u"Audio", u"Video Capture"};
    const int kind = GetMediaKind(m_texturePath[0]);
    if (kind >= MediaPicture && kind <= MediaAudio)
        return NameWithQuotedFile(LocaleText(22, kind, kEnglish[kind]), m_texturePath[0]);
    if (kind == MediaVideoCapture)
        return LocaleText(22, 3, kEnglish[3]);
    return ZString(u"?");
}

void ZMediaLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, true, true, false, false, false, true, false, true, true,
                        true, true);
}

bool ZMediaLayer::IsPropertyEnabled(int property) const
{
    if (m_choice[1] == kFullscreen2D)
        return property == kColour || property == kTransparency;
    if (property == kFlexibility)
        return m_choice[0] == kShapeCloth;
    return true;
}

void ZMediaLayer::ResetToDefaults()
{
    m_choice[0] = kShapePlane;
    m_choice[1] = kBackground3D;
    ResetAllToDefaults();
}

D3DXMATRIX ZMediaLayer::GetCopyWorldMatrix(float dx, float dy, float dz) const
{
    const ZPropertyTriple* v = m_current.values;
    const D3DXVECTOR3 position = Vec(v[kPosition]) + D3DXVECTOR3(dx, dy, dz);
    // Scales, then rotates, then moves, as D3DX matrices apply from left to right. The offset is
    // added to the position, so it runs along the world axes and is neither scaled nor turned.
    return MatrixScaling(Vec(v[kSize])) * MatrixRotationAngles(Vec(v[kRotation])) * MatrixTranslation(position);
}

ZShapeDescription ZMediaLayer::BuildShapeDescription() const
{
    const ZPropertyTriple* v = m_current.values;
    const bool fullscreen = m_choice[1] == kFullscreen2D;
    const ZTextureStage stage = GetTextureStage(0);

    // Half extents: 125 high, as wide as the picture's aspect ratio asks.
    float w = 1.0f, h = 1.0f;
    if (!fullscreen)
    {
        w = h = 125.0f;
        const int width = TruncToInt(stage.resolution[0]);
        const int height = TruncToInt(stage.resolution[1]);
        // A 640 x 480 picture gives 640 * 125 / 480 = 166.7. Without a texture, or with a side
        // below 1, the square of 125 stays.
        if (stage.texture != nullptr && width >= 1 && height >= 1)
            w = static_cast<float>(width) * 125.0f / static_cast<float>(height);
    }
    // A filmstrip shows one cell of the picture.
    const int columns = TruncToInt(std::max(v[kFilmstripFrames].x, 1.0f));
    const int rows = TruncToInt(std::max(v[kFilmstripFrames].y, 1.0f));
    // A 4 x 2 strip of that picture shrinks the halves to 41.7 and 62.5, the proportions of one
    // frame. The product is taken in 64 bits because two large int values could overflow.
    if (static_cast<int64_t>(columns) * rows > 1 && !fullscreen)
    {
        w /= static_cast<float>(columns);
        h /= static_cast<float>(rows);
    }
    // The largest width and height in world units, keeping the aspect ratio.
    const ZPropertyTriple size = v[kSize];
    if (size.x > 0.0f || size.y > 0.0f)
    {
        if (size.x > 0.0f)
        {
            // The maximum is halved because w is a half extent, and divided by the size because
            // the world matrix multiplies it in later. With maximum 200 and size 2 the limit is
            // 50, so halves of 100 and 80 become 50 and 40. A maximum of 0 sets no limit.
            const float l = v[kMaximumSize].x * 0.5f / size.x;
            if (l > 0.0f && l < w)
            {
                h = l / w * h;
                w = l;
            }
        }
        // Starts from the halves the width limit left. This step can only shrink both, so the
        // width limit still holds afterwards.
        if (size.y > 0.0f)
        {
            const float t = v[kMaximumSize].y * 0.5f / size.y;
            if (t > 0.0f && t < h)
            {
                w = t / h * w;
                h = t;
            }
        }
    }

    // The repeat counts extra tiles: 0 keeps the stage's bounds, 1 doubles them, and fractions are
    // dropped. A running filmstrip then replaces all four bounds, repeat included.
    float uL = stage.leftU * static_cast<float>(TruncToInt(v[kTextureRepeat].x + 1.0));
    float uR = stage.rightU * static_cast<float>(TruncToInt(v[kTextureRepeat].x + 1.0));
    float vT = stage.topV * static_cast<float>(TruncToInt(v[kTextureRepeat].y + 1.0));
    float vB = stage.bottomV * static_cast<float>(TruncToInt(v[kTextureRepeat].y + 1.0));
    const double now = static_cast<double>(g_RenderDevice.GetTime());
    // The clock is held to 1e15 either way, and a value that is not finite becomes 0, since
    // converting an out-of-range double to a 64-bit integer is undefined.
    ComputeFilmstripUV(uL, uR, vT, vB, TruncToInt(v[kFilmstripFrames].x), TruncToInt(v[kFilmstripFrames].y),
                       TruncToInt(v[kFilmstripFps].x),
                       static_cast<int64_t>(std::isfinite(now) ? std::trunc(std::clamp(now, -1e15, 1e15)) : 0.0));

    ZShapeDescription d;
    // An out-of-range choice is held to the nearest valid shape.
    d.shape = fullscreen ? ShapePlane : std::clamp(m_choice[0], 0, kShapeTypeCount - 1);
    // Both halves grow by one percent, 125 to 126.25, and the spacing of repeated copies includes
    // this because Render reads it from the description.
    d.halfWidth = w * 1.01f;
    d.halfHeight = h * 1.01f;
    d.uLeft = uL;
    d.uRight = uR;
    d.vTop = vT;
    d.vBottom = vB;
    d.explosion = v[kExplosion].x;
    // The quality setting applies to shapes without explosion and, exploded or not, to cylinders
    // and spheres. Other exploded shapes get 0.
    d.quality = d.explosion == 0.0f || d.shape == ShapeCylinders || d.shape == ShapeSpheres
                    ? GetGeometryQualitySetting()
                    : 0;
    // A plain pointer back to this layer, so whoever uses it must not outlive the layer.
    d.layer = const_cast<ZMediaLayer*>(this);
    d.flexibilityTime = v[kFlexibility].x;
    // Maps the range 0 to 1 onto -1 to 1: 0.5 gives the centre 0, and 0.25 gives -0.5.
    d.flexibilityCentreX = 2.0f * v[kFlexibility].y - 1.0f;
    d.flexibilityCentreY = 2.0f * v[kFlexibility].z - 1.0f;
    d.reserved = 0.0f;
    return d;
}

bool ZMediaLayer::RequestShapeMesh()
{
    const ZShapeDescription d = BuildShapeDescription();
    // Cloth never takes this shortcut. Its mesh is built in world space, and the description holds
    // no position, so a moved cloth could look unchanged.
    if (d.shape != ShapeCloth && m_model != nullptr && m_model->GetType() == XMeshShape && m_description.isEqual(d))
        return true;
    m_description = d;
    ZMeshManager* meshes = ZMeshManager::GetInstance();
    IDirect3DDevice9* device = g_RenderDevice.GetDevice();
    return SetModelMesh(meshes != nullptr && device != nullptr ? meshes->AcquireShapeMesh(device, d) : nullptr);
}

void ZMediaLayer::DrawMaximumSizeFrame()
{
    const ZPropertyTriple max = m_current.values[kMaximumSize];
    // One positive side is enough; with 200 by 0 the rectangle collapses to a line.
    if (!ShowAppHooks().IsEditable() || !(max.x > 0.0f || max.y > 0.0f))
        return;
    // The size is left out because the maximum is already in world units.
    const D3DXMATRIX world =
        MatrixRotationAngles(Vec(m_current.values[kRotation])) * MatrixTranslation(Vec(m_current.values[kPosition]));
    g_RenderDevice.DrawRectangle(-max.x / 2, max.x / 2, -max.y / 2, max.y / 2, world);
}

bool ZMediaLayer::Render()
{
    if (g_RenderDevice.GetDevice() == nullptr || !RequestShapeMesh())
        return false;
    DrawMaximumSizeFrame();

    const ZPropertyTriple* v = m_current.values;
    const int placement = m_choice[1];
    const bool fullscreen = placement == kFullscreen2D;
    ZTextureStage stage0 = GetTextureStage(0);
    const ZTextureStage stage1 = GetTextureStage(1);
    // Decided before the plasma search below, so a plasma texture is blended the way the layer's
    // own medium asks.
    const bool alphaBlended =
        stage0.texture != nullptr && (stage0.mediaKind == MediaPicture || (stage0.mediaKind == MediaVideo && stage0.alpha));
    const int blend = alphaBlended ? kBlendAlpha : kBlendOpaque;
    // An attached plasma layer paints its texture over the whole surface.
    if (m_show != nullptr)
    {
        const int self = m_show->IndexOfLayer(this);
        for (int i = 0; i < m_show->GetLayerCount() && self >= 0; ++i)
        {
            const ZLayer* layer = m_show->GetLayer(i);
            // Parent numbers count from one and indexes from zero: a layer at index 2 is parent 3.
            // The first match ends the search.
            if (layer != nullptr && layer->GetType() == kLayerPlasma && layer->GetParentNumber() == self + 1)
            {
                stage0.texture = layer->GetTexture();
                stage0.leftU = stage0.topV = 0.0f;
                stage0.rightU = stage0.bottomV = 1.0f;
                break;
            }
        }
    }
    const bool wrap = v[kTextureRepeat].x != 0.0f || v[kTextureRepeat].y != 0.0f || v[kTextureRepeat].z != 0.0f;
    g_RenderDevice.ApplyMaterialState(m_effect, stage0, stage1, blend, v[kColour].x, v[kColour].y, v[kColour].z,
                                      v[kSpecularity].x, v[kTransparency].x, wrap, !fullscreen, !fullscreen);

    // Without this clear, depth left by the scene could hide a layer meant to stand in front of
    // it.
    if (placement == kForeground3D)
        g_RenderDevice.ClearDepth();

    // Fullscreen drawing ends here, so it uses neither the mesh nor Model Repeat and leaves
    // m_world as it was.
    if (fullscreen)
    {
        g_RenderDevice.DrawFullScreenQuad(
            PackColorARGB(v[kColour].x, v[kColour].y, v[kColour].z, v[kTransparency].x), stage0.leftU,
            stage0.rightU, stage0.topV, stage0.bottomV, m_effect);
        return true;
    }

    ID3DXMesh* mesh = m_model != nullptr ? m_model->GetMesh() : nullptr;
    const float maxRepeat = m_properties[kModelRepeat].max;
    const int rx = RepeatCount(v[kModelRepeat].x, maxRepeat);
    const int ry = RepeatCount(v[kModelRepeat].y, maxRepeat);
    const int rz = RepeatCount(v[kModelRepeat].z, maxRepeat);
    if ((rx != 0 || ry != 0 || rz != 0) && mesh != nullptr)
    {
        const float w = m_description.halfWidth, h = m_description.halfHeight;
        // Each count runs both ways from the centre: 1, 0, 0 draws three copies and 1, 1, 1 draws
        // 27.
        for (int i = -rx; i <= rx; ++i)
            for (int j = -ry; j <= ry; ++j)
                for (int k = -rz; k <= rz; ++k)
                {
                    // Doubling the halves puts neighbours one full extent apart. The description
                    // has no half depth, so the larger of the two halves serves for the third
                    // axis.
                    m_world = GetCopyWorldMatrix(2.0f * i * w, 2.0f * j * h, 2.0f * k * std::max(w, h));
                    g_RenderDevice.SetWorldMatrix(m_world);
                    g_RenderDevice.DrawMeshSubset(mesh, m_effect, 0);
                }
    }
    else
    {
        // The cloth mesh is built in world space.
        m_world = m_choice[0] == kShapeCloth ? MatrixIdentity() : GetCopyWorldMatrix(0.0f, 0.0f, 0.0f);
        if (mesh != nullptr)
        {
            g_RenderDevice.SetWorldMatrix(m_world);
            g_RenderDevice.DrawMeshSubset(mesh, m_effect, 0);
        }
    }

    // Forgets the depth just written, so that what is drawn next is not hidden by this layer.
    // In-space layers keep theirs to intersect properly with the scene.
    if (placement == kBackground3D || placement == kForeground3D)
        g_RenderDevice.ClearDepth();
    return true;
}

bool ZMediaLayer::GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction)
{
    return m_model != nullptr && RandomSurfacePoint(m_model, point, direction);
}

D3DXMATRIX* ZMediaLayer::GetWorldMatrix(D3DXMATRIX* out) const
{
    *out = m_world;
    return out;
}

float ZMediaLayer::GetHitDistance(const float ray[6]) const
{
    // The fullscreen picture counts as hit by every ray, at a fixed distance and without a mesh
    // test.
    if (m_choice[1] == kFullscreen2D)
        return 2000.0f;
    if (m_model == nullptr)
        return 0.0f;
    const float d = PickDistance(D3DXVECTOR3(ray[0], ray[1], ray[2]), D3DXVECTOR3(ray[3], ray[4], ray[5]), m_model,
                                 m_world);
    // Misses must leave before the next line, or a missed background would report 2000 like a hit.
    if (d < 0.0f)
        return -1.0f;
    return m_choice[1] == kBackground3D ? 2000.0f : d;
}
