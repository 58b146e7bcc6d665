/*
 * Holds a light's kind and current values and turns them into the data for shadows and beams. The
 * first choice separates ambient from point light; an ambient light has just its colour enabled
 * and no extent. GetShadowLightData reads the current values and changes nothing.
 */
#include "layers/light_layer.h"

#include "foundation/colour_pack.h"
#include "layers/layer_helpers.h"

#include <algorithm>

ZLightLayer::ZLightLayer(ZShow* show, int lightKind, float r, float g, float b)
    : ZLayer(show, gLightKindChoices, gLightKindChoiceCount, nullptr, 0, nullptr, 0,
             gLightProperties, gLightPropertyCount)
{
    // The reset has to come first, because it sets the kind to point light and would overwrite the
    // arguments.
    ZLightLayer::ResetToDefaults();
    m_choice[0] = lightKind;
    if (r != -1.0f || g != -1.0f || b != -1.0f)
        m_current.values[0] = ZPropertyTriple{r, g, b};
}

ZString ZLightLayer::GetDisplayName() const
{
    return LocaleText(18, m_choice[0], m_choice[0] == kAmbient ? u"Ambient Light" : u"Point Light");
}

void ZLightLayer::UpdateLayerMenu()
{
    EnableLayerCommands(false, false, false, false, false, false, false, false, false, false, true,
                        true, true);
}

bool ZLightLayer::IsPropertyEnabled(int property) const
{
    return IsPointLight() || property == 0;
}

void ZLightLayer::ResetToDefaults()
{
    m_choice[0] = kPoint;
    m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

ZShadowLightData ZLightLayer::GetShadowLightData() const
{
    ZShadowLightData d;
    const ZPropertyTriple& colour = m_current.values[0];
    const float intensity = m_current.values[1].x;
    const ZPropertyTriple& position = m_current.values[2];
    d.position[0] = position.x;
    d.position[1] = position.y;
    d.position[2] = position.z;
    d.colour[0] = colour.x * intensity;
    d.colour[1] = colour.y * intensity;
    d.colour[2] = colour.z * intensity;
    d.beamLength = m_current.values[3].x;
    const float shadow = m_current.values[4].x;
    // Zero, negative and NaN values all fail the comparison and give 0.
    d.shadowIntensity = shadow > 0.0f ? std::min(shadow, 1.0f) : 0.0f;
    const ZPropertyTriple& shadowColour = m_current.values[5];
    // The last component falls as the shadow strengthens: intensity 0.25 packs 0.75, and no shadow
    // packs 1.
    d.shadowColour =
        PackColorARGB(shadowColour.x, shadowColour.y, shadowColour.z, 1.0f - d.shadowIntensity);
    return d;
}

bool ZLightLayer::GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction)
{
    if (!IsPointLight())
        return false;
    point.x = m_current.values[2].x;
    point.y = m_current.values[2].y;
    point.z = m_current.values[2].z;
    // A point light has no surface to take a direction from, hence the zero vector.
    direction.x = direction.y = direction.z = 0.0f;
    return true;
}
