#pragma once
// The media layer (kind 3): a picture, video or capture device on one of 18
// shapes, placed as a 2D background, behind, in or in front of the 3D scene.
#include "geometry/cloth_source.h"
#include "geometry/shape_description.h"
#include "show/layer.h"

#include <cstdint>

// The filmstrip frame shown at `timeMs`: a grid of `columns` x `rows` frames run row
// by row from the top left at `fps`. Replaces the four UV bounds with that frame's
// cell; leaves them alone when fps <= 0 or the grid has fewer than two cells. The
// arithmetic is 64-bit and the frame is never negative, whatever the clock says.
void ComputeFilmstripUV(float& uLeft, float& uRight, float& vTop, float& vBottom, int columns, int rows,
                        int fps, int64_t timeMs);

class ZMediaLayer : public ZLayer, public ZClothSource
{
public:
    enum : int { kFullscreen2D = 0, kBackground3D = 1, kInSpace3D = 2, kForeground3D = 3 };
    enum : int { kShapePlane = 0, kShapeCloth = 17 };
    enum : int
    {
        kPosition = 0, kRotation = 1, kSize = 2, kColour = 3, kSpecularity = 4, kExplosion = 5,
        kTextureRepeat = 6, kModelRepeat = 7, kTransparency = 8, kMaximumSize = 9, kFlexibility = 10,
        kFilmstripFrames = 11, kFilmstripFps = 12
    };

    ZMediaLayer(ZShow* show, const ZString& path);
    int GetType() const override { return kLayerMedia; }
    double GetDrawDepth() const override;
    ZString GetDisplayName() const override;
    bool Render() override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int property) const override;
    void ResetToDefaults() override;
    bool GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction) override;
    D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) const override;
    float GetHitDistance(const float ray[6]) const override;

    // Builds the shape description and takes the matching shape mesh; false without one.
    bool RequestShapeMesh();
    // The frame of the Maximum Size rectangle, while editing.
    void DrawMaximumSizeFrame();
    const ZShapeDescription& GetShapeDescription() const { return m_description; }

    // The cloth shape animates through these.
    int GetTime() const override { return ZLayer::GetTime(); }
    void EvaluateAtTime(int t) override { ZLayer::EvaluateAtTime(t); }
    D3DXMATRIX GetCopyWorldMatrix(float dx, float dy, float dz) const override;

private:
    ZShapeDescription BuildShapeDescription() const;
    D3DXMATRIX m_world;
    ZShapeDescription m_description;
};
