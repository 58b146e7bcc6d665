/*
 * Draws a coloured mask over the view in 2D, either once or repeated as a grid of tiles inside the
 * safe-area margins. Render rebuilds the mask mesh on each call, so changes of colour, size,
 * margins or quality show at once. The built mesh is held in m_model, which both drawing and the
 * query for the frame's hole rely on, so the order of building and drawing matters.
 */
#include "layers/passe_partout_layer.h"

#include "engine/render_device.h"
#include "foundation/matrix_helpers.h"
#include "geometry/passe_partout_mesh.h"
#include "geometry/xmesh.h"
#include "layers/layer_helpers.h"
#include "show/preset.h"
#include "show/show_hooks.h"

#include <algorithm>
#include <cmath>

namespace {
enum : int { kColour = 0, kSize = 1, kTiling = 2 };

// Whole tiles only: 2.9 gives 2. NaN and values below 1 give 1, so the divisions by the tile
// counts in Render never meet zero.
int TileCount(float v)
{
    if (!(v >= 1.0f))
        return 1;
    if (v >= static_cast<float>(ZPassePartoutLayer::kMaxTiles))
        return ZPassePartoutLayer::kMaxTiles;
    return static_cast<int>(v);
}
}  // namespace

ZPassePartoutLayer::ZPassePartoutLayer(ZShow* show, const ZString& preset)
    : ZLayer(show, gPassePartoutShapeChoices, gPassePartoutShapeChoiceCount, nullptr, 0, nullptr,
             0, gPassePartoutProperties, gPassePartoutPropertyCount)
{
    ZPassePartoutLayer::ResetToDefaults();
    if (!preset.isEmpty() && !preset.isEqual(u"DEFAULT"))
    {
        ZPresetRecord record;
        // A preset of another class is ignored and the defaults stay.
        if (ReadPreset(preset, record) == kPresetPassePartout)
            ApplyPreset(record);
    }
}

ZPassePartoutLayer::~ZPassePartoutLayer()
{
    ZPassePartoutLayer::ReleaseResources();
}

ZString ZPassePartoutLayer::GetDisplayName() const
{
    return LocaleText(43, 0, u"Passe-Partout");
}

void ZPassePartoutLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, false, false, false, false, false, false, false, false, false,
                        true, true);
}

void ZPassePartoutLayer::ResetToDefaults()
{
    m_choice[0] = kShapeTV;
    m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

int ZPassePartoutLayer::GetColumns() const { return TileCount(m_current.values[kTiling].x); }
int ZPassePartoutLayer::GetRows() const { return TileCount(m_current.values[kTiling].y); }

// Replaces the mesh held in m_model. The colour goes into the mesh builder, so a new colour needs
// a new mesh.
bool ZPassePartoutLayer::BuildMask(int shape)
{
    IDirect3DDevice9* device = g_RenderDevice.GetDevice();
    const ZPropertyTriple c = m_current.values[kColour];
    const ZPropertyTriple s = m_current.values[kSize];
    // The alpha matte shows the mask opaque.
    const D3DXVECTOR3 colour = g_RenderDevice.IsAlphaMattePass() ? D3DXVECTOR3(1, 1, 1) : D3DXVECTOR3(c.x, c.y, c.z);
    float margins[4];
    ShowAppHooks().GetSafeAreaMargins(margins);
    ID3DXMesh* mesh = BuildPassePartoutMesh(device, shape, colour, D3DXVECTOR3(s.x, s.y, s.z),
                                            ShowAppHooks().GetQualitySetting(), margins[0], margins[1], margins[2],
                                            margins[3]);
    return WrapModelMesh(mesh, nullptr);
}

bool ZPassePartoutLayer::GetOpaqueFrameHole(float hole[4]) const
{
    // The mask is drawn opaque, without depth test, and its outer frame reaches
    // beyond the view from the safe-area margins (the mesh builder makes the
    // frame only where a margin is set). Known once the mask has been built.
    if (m_model == nullptr || m_model->GetMesh() == nullptr)
        return false;
    float margins[4];
    ShowAppHooks().GetSafeAreaMargins(margins);
    // Margins are percentages of the full view, which spans -1 to 1, hence 2 units per 100: a left
    // margin of 10 puts the edge at -0.8.
    const float left = -(1.0f - 0.02f * margins[0]), top = 1.0f - 0.02f * margins[1];
    const float right = 1.0f - 0.02f * margins[2], bottom = -(1.0f - 0.02f * margins[3]);
    if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)))
        return false;
    // At least one edge must lie inside the view. With all margins zero there is no frame, and so
    // no hole to report.
    if (!(left > -1.0f || right < 1.0f || top < 1.0f || bottom > -1.0f))
        return false;
    hole[0] = left;
    hole[1] = top;
    hole[2] = right;
    hole[3] = bottom;
    return true;
}

bool ZPassePartoutLayer::Render()
{
    if (g_RenderDevice.GetDevice() == nullptr)
        return false;
    // Kept for End2D, which gets them back after the 2D drawing.
    const D3DXMATRIX projection = g_RenderDevice.GetProjectionMatrix();
    const D3DXMATRIX view = g_RenderDevice.GetViewMatrix();
    g_RenderDevice.Begin2D(1.0f);
    const ZPropertyTriple c = m_current.values[kColour];
    g_RenderDevice.ApplyMaterialState(nullptr, ZTextureStage::Empty(), ZTextureStage::Empty(), kBlendOpaque, c.x, c.y,
                                      c.z, 0, 0, false, false, false);
    // Tests the mesh on each call, since BuildMask may have left none.
    auto draw = [&](const D3DXMATRIX& world) {
        if (m_model == nullptr || m_model->GetMesh() == nullptr)
            return;
        g_RenderDevice.SetWorldMatrix(world);
        g_RenderDevice.DrawMeshSubset(m_model->GetMesh(), nullptr, 0);
    };
    const int columns = GetColumns();
    const int rows = GetRows();
    if (columns == 1 && rows == 1)
    {
        BuildMask(m_choice[0]);
        draw(MatrixIdentity());
    }
    else if (BuildMask(m_choice[0]) && m_model != nullptr)
    {
        float margins[4];
        ShowAppHooks().GetSafeAreaMargins(margins);
        const float x0 = -(1.0f - 0.02f * margins[0]);
        // Half the width of one tile, because it scales a mask spanning -1 to 1. Without margins,
        // 4 columns give 0.25, with centres at -0.75, -0.25, 0.25 and 0.75.
        const float w = ((1.0f - 0.02f * margins[2]) - x0) / 2.0f / static_cast<float>(columns);
        const float y0 = 1.0f - 0.02f * margins[1];
        // The same for the height, measured from the top edge down to the bottom one.
        const float h = (y0 + (1.0f - 0.02f * margins[3])) / 2.0f / static_cast<float>(rows);
        for (int i = 0; i < columns; ++i)
            for (int j = 0; j < rows; ++j)
            {
                D3DXMATRIX world = MatrixScaling(D3DXVECTOR3(w, h, 1.0f));
                // An odd number of half widths from the left edge reaches a tile's centre. Rows
                // count downwards from the top, as Y points up.
                world *= MatrixTranslation(D3DXVECTOR3(x0 + static_cast<float>(2 * i + 1) * w,
                                                       y0 - h - static_cast<float>(2 * j) * h, 0.0f));
                draw(world);
            }
        // The outer frame is drawn once at full size, not per tile. This build replaces the tile
        // mesh in m_model, so it has to wait until the last tile is drawn.
        BuildMask(PassePartoutFrameOnly);
        draw(MatrixIdentity());
    }
    g_RenderDevice.End2D(projection, view);
    return true;
}
