/*
 * Derives the eye point and the viewing direction from the camera's current property values. Both
 * use the same angles, so they have to agree on the sign of yaw and pitch.
 */
#include "layers/camera_layer.h"

#include "foundation/angle_helpers.h"
#include "layers/layer_helpers.h"

#include <cmath>

ZCameraLayer::ZCameraLayer(ZShow* show)
    : ZLayer(show, nullptr, 0, nullptr, 0, nullptr, 0, gCameraProperties, gCameraPropertyCount)
{
    ZCameraLayer::ResetToDefaults();
}

ZString ZCameraLayer::GetDisplayName() const
{
    return LocaleText(12, 0, u"Camera");
}

void ZCameraLayer::UpdateLayerMenu()
{
    // Attaching a particle layer is the only command enabled; the camera can be neither deleted
    // nor cloned from here.
    EnableLayerCommands(false, false, false, false, false, false, false, false, false, false, true,
                        false, false);
}

void ZCameraLayer::ResetToDefaults()
{
    m_choice[0] = m_choice[1] = m_choice[2] = 0;
    ResetAllToDefaults();
}

// The eye lies at distance d from the position, with angles in radians. With position 0, both
// angles 0 and d 100 it is at (0, 0, -100); a positive pitch raises it.
D3DXVECTOR3 ZCameraLayer::GetEyePosition() const
{
    const ZPropertyTriple& p = m_current.values[0];
    const float yaw = m_current.values[1].x;
    const float pitch = m_current.values[1].y;
    const float d = m_current.values[3].x;
    D3DXVECTOR3 eye;
    eye.x = p.x - std::sin(yaw) * std::cos(pitch) * d;
    eye.y = p.y + d * std::sin(pitch);
    eye.z = p.z - d * std::cos(pitch) * std::cos(yaw);
    return eye;
}

bool ZCameraLayer::GetExtent(D3DXVECTOR3& point, D3DXVECTOR3& direction)
{
    point = GetEyePosition();
    const ZPropertyTriple& r = m_current.values[1];
    D3DXVECTOR3 angles;
    angles.x = r.x;
    angles.y = r.y;
    angles.z = r.z;
    direction = DirectionFromAngles(angles);
    return true;
}
