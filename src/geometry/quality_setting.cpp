/*
 * Holds one quality number for the whole process, stored without a range check.
 */
#include "geometry/quality_setting.h"

namespace
{
int g_quality = 1;
}

void SetGeometryQualitySetting(int quality) { g_quality = quality; }
int GetGeometryQualitySetting() { return g_quality; }
