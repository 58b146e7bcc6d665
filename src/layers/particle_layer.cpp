/*
 * Sets up a particle layer and answers the editor's questions about it. The constructor first
 * loads the defaults for a free layer, then lets a preset replace them, and stores the parent
 * number last. Defaults go through one routine fed from two tables, for free and attached layers.
 * Particle storage is made on the first write, and until then reads go to one block of free slots
 * shared by such layers.
 */
#include "layers/particle_layer.h"

#include "foundation/matrix_helpers.h"
#include "layers/layer_helpers.h"
#include "show/preset.h"
#include "show/show_hooks.h"

namespace {
// Rows 0..14: Launch Position, Launch Area, Launch Direction, Launch Speed, Spread,
// Emission, Gravity, Maximum Age, Size, First Colour, Second Colour, Rotation,
// Rotation Speed, Trail Length, Trail Density.
const ZPropertyTriple kFree[15] = {
    {0, 0, 1000}, {0, 0, 0}, {3.14159f, 0, 0}, {100, 0, 0}, {3.14159f, 0.951903f, 0},
    {100, 0, 0}, {0, 0, -100}, {6, 0, 0}, {6, 0, 0}, {0.5f, 0.5f, 0.5f},
    {0.5f, 0.5f, 0.5f}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 0, 0},
};
// Same row order as the table above. A Size row holds the middle, start and end sizes, so these
// particles grow from 0 to about 12 and shrink back.
const ZPropertyTriple kChild[15] = {
    {0, -100, 300}, {0, 0, 0}, {0, 1.5708f, 0}, {100, 0, 0}, {3.14159f, 3.14159f, 3.14159f},
    {500, 0, 0}, {0, 0, 0}, {0.556f, 0, 0}, {12.12f, 0, 0}, {1, 0.2424f, 1},
    {1, 0.2424f, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {5, 0, 0},
};
}

ZParticleLayer::ZParticleLayer(ZShow* show, const ZString& texturePath, int parentIndex,
                               const ZString& preset)
    : ZLayer(show, gParticleShapeChoices, gParticleShapeChoiceCount, nullptr, 0, nullptr, 0,
             gParticleProperties, gParticlePropertyCount),
      m_layerMatrix(MatrixIdentity())
{
    m_description.kind = -1;
    m_description.quality = -1;
    ZParticleLayer::ResetToDefaults();
    // Must follow the reset, which sets the default texture.
    m_texturePath[0] = texturePath;
    // An empty preset ends the constructor here, before a parent number is stored.
    if (preset.isEmpty())
        return;
    const bool child = parentIndex >= 0;
    if (preset.isEqual(u"DEFAULT"))
    {
        if (child)
            ResetToDefaultsAsChild();
        else
            ResetToDefaults();
    }
    else
    {
        ZPresetRecord record;
        // A preset of the other class is ignored and the defaults stay.
        if (ReadPreset(preset, record) == (child ? kPresetParticleWithParent : kPresetParticle))
            ApplyPreset(record);
    }
    // Stored one higher than the index so that 0 can mean no parent: index 2 becomes 3.
    if (child)
        SetPropertyEverywhere(15, ZPropertyTriple{static_cast<float>(parentIndex + 1), 0.0f, 0.0f});
}

const ZParticle* ZParticleLayer::Pool() const
{
    if (m_pool)
        return m_pool.get();
    // Shared between layers, so it is handed out as const only; a write would show up in all of
    // them.
    static const std::unique_ptr<ZParticle[]> freeSlots(new ZParticle[kPoolSize]);
    return freeSlots.get();
}

ZParticle* ZParticleLayer::WritablePool()
{
    if (!m_pool)
        m_pool.reset(new ZParticle[kPoolSize]);
    return m_pool.get();
}

ZParticleLayer::~ZParticleLayer()
{
    ZParticleLayer::ReleaseResources();
}

// Sets rows 0 to 14 only; the parent number and the rows after it keep their values.
void ZParticleLayer::ApplyDefaults(const ZPropertyTriple (&values)[15])
{
    m_choice[0] = kShapeRectangles2D;
    m_texturePath[0] = MediaPathHooks().GetProgramFolder() + u"\\media\\textures\\particle1.bmp";
    for (int i = 0; i < 15; ++i)
        SetPropertyEverywhere(i, values[i]);
}

void ZParticleLayer::ResetToDefaults() { ApplyDefaults(kFree); }
void ZParticleLayer::ResetToDefaultsAsChild() { ApplyDefaults(kChild); }

ZString ZParticleLayer::GetDisplayName() const
{
    return NameWithQuotedFile(LocaleText(37, 0, u"Particle"),
                              m_choice[0] == kShapeModel3D ? m_modelPath : m_texturePath[0]);
}

void ZParticleLayer::UpdateLayerMenu()
{
    const bool noParent = GetParentLayer() == nullptr;
    EnableLayerCommands(false, false, true, true, false, false, true, true, false, false, false,
                        true, noParent);
}

bool ZParticleLayer::IsPropertyEnabled(int property) const
{
    const int shape = m_choice[0];
    if (property == 15)
        return false;
    // Emit takes the launch point and direction from the parent, so these rows have no effect.
    if (GetParentLayer() != nullptr && property >= 0 && property <= 2)
        return false;
    // One mesh has one colour, and tubes and balls are built without rotation.
    if ((shape == kShapePipes3D || shape == kShapeBlobs3D) &&
        (property == 10 || property == 11 || property == 12))
        return false;
    if (property == 18)
        return shape == kShapeRectangles2D || shape == kShapeCircles2D;
    // DrawParticles draws no trail for models.
    if (shape == kShapeModel3D &&
        (property == 9 || property == 10 || property == 13 || property == 14 || property == 17))
        return false;
    return true;
}
