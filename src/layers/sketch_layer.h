/*
 * Declares a layer that owns its loaded strokes and remembers in m_key what its mesh was built
 * from, so that BuildSketchMesh can tell whether strokes, mesh or neither must be renewed.
 */
#pragma once
// The sketch layer (kind 10): the strokes of an EPS drawing as tubes, drawn
// progressively by its Stage.
#include "show/layer.h"

#include <memory>

class ZStrokePath;

// What a sketch mesh was built from.
struct ZSketchKey
{
    ZString path;
    // Radius and quality start at -1 and the path empty. BuildSketchMesh gives up on an empty path
    // before it compares keys, so a fresh key cannot match there.
    float radius = -1.0f;
    int quality = -1;
    float stageX = 0.0f, stageY = 0.0f, stageZ = 0.0f;

    bool isEqual(const ZSketchKey& other) const;
};

class ZSketchLayer : public ZLayer
{
public:
    ZSketchLayer(ZShow* show, const ZString& path);
    // Defined in the .cpp file, where ZStrokePath is a complete type; m_strokes could not delete
    // it from here.
    ~ZSketchLayer() override;
    int GetType() const override { return kLayerSketch; }
    double GetDrawDepth() const override;
    ZString GetDisplayName() const override;
    bool Render() override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int) const override { return true; }
    void ResetToDefaults() override;
    bool GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction) override;
    D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) const override;
    float GetHitDistance(const float ray[6]) const override;

    bool BuildSketchMesh();
    const ZSketchKey& GetKey() const { return m_key; }
    const ZStrokePath* GetStrokePath() const { return m_strokes.get(); }
    ZXMesh* GetMesh() const { return m_model; }

private:
    std::unique_ptr<ZStrokePath> m_strokes;
    D3DXMATRIX m_world;
    ZSketchKey m_key;
};
