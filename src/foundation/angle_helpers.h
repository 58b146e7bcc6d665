#pragma once
// Directions from orientation angles (x yaw, y pitch, z roll, radians) and back.
#include "platform/d3dx/d3dx_math.h"

// With a = cos(pitch) sin(yaw) and b = sin(pitch): x = a cos(roll) - b sin(roll),
// y = b cos(roll) + a sin(roll), z = cos(pitch) cos(yaw).
D3DXVECTOR3 DirectionFromAngles(const D3DXVECTOR3& angles);
// yaw = atan2(x, z), pitch = -atan2(y, sqrt(x^2 + z^2)), roll = 0. The pitch has
// the sign of MatrixRotationAngles, the opposite of what DirectionFromAngles takes.
D3DXVECTOR3 AnglesFromDirection(const D3DXVECTOR3& d);
// Each component times 3.1415927 / 180.
D3DXVECTOR3 DegreesToRadiansVec3(const D3DXVECTOR3& v);
