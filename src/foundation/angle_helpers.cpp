/*
 * Converts between angles and direction vectors with plain trigonometry; the functions keep no
 * state.
 */
#include "foundation/angle_helpers.h"

#include <cmath>

D3DXVECTOR3 DirectionFromAngles(const D3DXVECTOR3& angles)
{
    const float yaw = angles.x, pitch = angles.y, roll = angles.z;
    const float a = std::cos(pitch) * std::sin(yaw);
    const float b = std::sin(pitch);
    return D3DXVECTOR3(a * std::cos(roll) - b * std::sin(roll), b * std::cos(roll) + a * std::sin(roll),
                       std::cos(pitch) * std::cos(yaw));
}

D3DXVECTOR3 AnglesFromDirection(const D3DXVECTOR3& d)
{
    const float yaw = std::atan2(d.x, d.z);
    // The square root is the horizontal length. Straight up, (0, 1, 0), gives yaw 0 and pitch
    // -pi/2, with no division by zero.
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    return D3DXVECTOR3(yaw, pitch, 0.0f);
}

D3DXVECTOR3 DegreesToRadiansVec3(const D3DXVECTOR3& v)
{
    const float k = 3.1415927f / 180.0f;
    return D3DXVECTOR3(v.x * k, v.y * k, v.z * k);
}
