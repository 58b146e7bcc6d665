#pragma once
// The foundation's geometry records and maths helpers that every builder here uses.
#include "foundation/angle_helpers.h"
#include "foundation/colour_pack.h"
#include "foundation/float_tolerance.h"
#include "foundation/matrix_helpers.h"
#include "foundation/min_max.h"
#include "foundation/random.h"
#include "foundation/vector_helpers.h"
#include "foundation/zbox.h"
#include "foundation/zpolygon.h"
#include "foundation/zvertex.h"
#include "platform/d3dx/d3dx_math.h"
