#pragma once
// The Quality setting (0 coarse, 1 normal, 2 high) as the mesh builders read it.
// The settings object above this subsystem pushes its value here whenever it changes.
void SetGeometryQualitySetting(int quality);
int GetGeometryQualitySetting();
