#pragma once
// The static property tables and choice lists of the eleven layer kinds and the
// list of animation curves. They live from static initialisation to exit; layers
// point at them and never copy them. Only the names are ever changed (translation).
#include "foundation/zstring.h"

#include <cstdint>

struct ZPropertyDescription
{
    int32_t index;
    ZString name;
    ZString code;
    float min;
    float max;
    float defaultValue[3];
    int32_t components;
    uint8_t allKeys;
    float displayScale;
    uint8_t integerDisplay;
    int32_t editorKind;   // 2 colour, 1 position, 0 other

    // The value as the panel's edit boxes show it: scaled, and truncated
    // toward zero for the integer rows.
    float ToDisplay(float value) const;
};

struct ZChoiceEntry
{
    int32_t index;
    ZString name;
    ZString code;
};

// Property tables, one per kind that has one.
extern ZPropertyDescription gCameraProperties[];
extern ZPropertyDescription gLightProperties[];
extern ZPropertyDescription gMediaProperties[];
extern ZPropertyDescription gModelProperties[];
extern ZPropertyDescription gParticleProperties[];
extern ZPropertyDescription gPassePartoutProperties[];
extern ZPropertyDescription gPlasmaProperties[];
extern ZPropertyDescription gScrollerProperties[];
extern ZPropertyDescription gSketchProperties[];
extern ZPropertyDescription gTextProperties[];
extern const int gCameraPropertyCount;
extern const int gLightPropertyCount;
extern const int gMediaPropertyCount;
extern const int gModelPropertyCount;
extern const int gParticlePropertyCount;
extern const int gPassePartoutPropertyCount;
extern const int gPlasmaPropertyCount;
extern const int gScrollerPropertyCount;
extern const int gSketchPropertyCount;
extern const int gTextPropertyCount;

// Choice lists.
extern ZChoiceEntry gLightKindChoices[];
extern ZChoiceEntry gMediaShapeChoices[];
extern ZChoiceEntry gMediaPlacementChoices[];
extern ZChoiceEntry gParticleShapeChoices[];
extern ZChoiceEntry gPassePartoutShapeChoices[];
extern ZChoiceEntry gPlasmaEffectChoices[];
extern ZChoiceEntry gScrollerPlacementChoices[];
extern ZChoiceEntry gTextAlignmentChoices[];
extern ZChoiceEntry gTextStyleChoices[];
extern ZChoiceEntry gCurveChoices[];
extern const int gLightKindChoiceCount;
extern const int gMediaShapeChoiceCount;
extern const int gMediaPlacementChoiceCount;
extern const int gParticleShapeChoiceCount;
extern const int gPassePartoutShapeChoiceCount;
extern const int gPlasmaEffectChoiceCount;
extern const int gScrollerPlacementChoiceCount;
extern const int gTextAlignmentChoiceCount;
extern const int gTextStyleChoiceCount;
extern const int gCurveChoiceCount;

// Position of the first entry whose code equals `code` exactly; -1 when none.
int FindChoiceByCode(const ZChoiceEntry* list, int count, const ZString& code);
// Position of the first row whose code equals `code` exactly; -1 when none.
int FindPropertyByCode(const ZPropertyDescription* table, int count, const ZString& code);
