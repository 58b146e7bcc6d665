#pragma once
// The particle layer (kind 5): a pool of particles emitted from a box or from
// the surface of a parent layer.
#include "engine/texture_stage.h"
#include "foundation/zbox.h"
#include "geometry/sprite_mesh.h"
#include "show/layer.h"

#include <memory>
#include <vector>

// One slot of the particle pool.
struct ZParticle
{
    static constexpr int kTrailSamples = 25;

    D3DXVECTOR3 position{0, 0, 0};
    float size = 0.0f;
    D3DXVECTOR3 velocity{0, 0, 0};
    D3DXVECTOR3 rotation{0, 0, 0};
    D3DXVECTOR3 colour{0, 0, 0};
    float middleSize = 0.0f, startSize = 0.0f, endSize = 0.0f;
    float maximumAge = 0.0f;
    float age = -1.0f;  // -1: a free slot
    D3DXVECTOR3 trailPositions[kTrailSamples];
    D3DXVECTOR3 trailRotations[kTrailSamples];
    int trailCount = 0;
    int trailIndex = 0;
    int trailLength = 0;

    bool IsAlive() const { return age >= 0.0f; }
    void Clear();
    // Ages, moves, spins and sizes the particle by dt seconds and stores trail samples.
    void Step(float dt, const D3DXVECTOR3& gravity, const D3DXVECTOR3& rotationSpeed, float density);
    // Trail sample j counted back from the newest (0 = newest).
    int TrailSlot(int j) const;
};

class ZParticleLayer : public ZLayer
{
public:
    enum : int { kShapeRectangles2D = 0, kShapeCircles2D = 1, kShapeSpheres3D = 2, kShapePipes3D = 3,
                 kShapeBlobs3D = 4, kShapeModel3D = 5 };
    static constexpr int kPoolSize = 1000;

    // A preset is applied only when given: "DEFAULT" or a preset file of the
    // free (parentIndex < 0) or attached class.
    ZParticleLayer(ZShow* show, const ZString& texturePath, int parentIndex, const ZString& preset);
    ~ZParticleLayer() override;
    int GetType() const override { return kLayerParticle; }
    double GetDrawDepth() const override { return -999.0; }
    ZString GetDisplayName() const override;
    void ReleaseResources() override;
    bool Render() override;
    void UpdateLayerMenu() override;
    void InitPropertyPanel(zplat::WindowHandle panel) override;
    bool IsPropertyEnabled(int property) const override;
    bool UsesModelFile() const override { return m_choice[0] == kShapeModel3D; }
    void ResetToDefaults() override;
    void ResetToDefaultsAsChild() override;
    int GetParentPropertyIndex() const override { return 15; }

    // Emission and one step by the application's frame step.
    void Update();
    void DrawParticles(float specularity, float transparency);
    void BuildPipesMesh(float largestSize);
    void BuildBlobsMesh(float largestSize);

    const ZParticle& GetParticle(int i) const { return Pool()[static_cast<size_t>(i)]; }
    ZParticle& Particle(int i) { return WritablePool()[static_cast<size_t>(i)]; }
    int GetLiveCount() const;
    float GetAccumulator() const { return m_accumulator; }
    const D3DXMATRIX& GetLayerMatrix() const { return m_layerMatrix; }
    const ZSpriteDescription& GetStoredDescription() const { return m_description; }
    ZXMesh* GetMesh() const { return m_model; }
    // The gravity of this step: Gravity, in the parent's space when there is a parent.
    D3DXVECTOR3 GetStepGravity() const;
    // Sprites in one draw (the default), or one draw per sprite (for comparing the two in tests).
    static void SetSpriteBatching(bool on);
    // The world matrix a particle or trail sample of pool slot `slot` is drawn with.
    D3DXMATRIX ParticleWorld(int slot, const D3DXVECTOR3& position, const D3DXVECTOR3& rotation,
                             const ZParticle& particle, const D3DXVECTOR3& baseAngles, float aspect) const;

private:
    // The pool is made at the first step that can emit: a show holds many layers
    // that never run (a file being read, undo copies, presets), and a layer that
    // never ran has only free slots, which Pool() shows it from one shared pool.
    const ZParticle* Pool() const;
    ZParticle* WritablePool();
    void ApplyDefaults(const ZPropertyTriple (&values)[15]);
    // Fills a free slot with a new particle; false when a parent gave no point.
    bool Emit(ZParticle& particle);
    void DrawOne(int slot, const D3DXVECTOR3& position, const D3DXVECTOR3& rotation, const ZParticle& particle,
                 const D3DXVECTOR3& baseAngles, float aspect, float transparency, ID3DXMesh* sprite,
                 float specularity);
    // Draws every sprite (particles and trails, in the order DrawOne would) in one
    // draw: the sprite's triangles placed by each one's world matrix here, each
    // particle's material colours carried by its vertices, so one draw shows what
    // one draw per sprite shows. False when the sprite mesh cannot be read.
    bool DrawSpritesBatched(const D3DXVECTOR3& baseAngles, float aspect, float transparency, ID3DXMesh* sprite);

    float m_accumulator = 0.0f;
    std::unique_ptr<ZParticle[]> m_pool;
    D3DXMATRIX m_layerMatrix;
    ZSpriteDescription m_description;
    ZBox m_box{};
    std::vector<unsigned char> m_batch;  // the vertices of the batched draw, kept between frames
};

D3DXMATRIX BuildParticleMatrix(const D3DXVECTOR3& rotation, const D3DXVECTOR3& position, const D3DXVECTOR3& scale);
