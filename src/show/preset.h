#pragma once
// Presets: one layer block of current values in a file of its own.
#include "foundation/zstring.h"
#include "show/property_values.h"

// What a preset fits (the chooser lists the presets of the current layer's class).
enum PresetClass : int
{
    kPresetNone = -1,
    kPresetCamera = 0,
    kPresetLight = 1,
    kPresetMedia = 2,
    kPresetText = 3,
    kPresetTextWithParent = 4,
    kPresetPlasma = 5,
    kPresetParticle = 6,
    kPresetParticleWithParent = 7,
    kPresetAudio = 8,
    kPresetPassePartout = 9,
    kPresetModel = 10,
    kPresetScroller = 11,
    kPresetSketch = 12,
};

struct ZPresetRecord
{
    int32_t version = 0;
    int32_t layerKind = -1;
    ZString typeCode[3];
    ZString fontName;
    int32_t characterSet = 19;
    ZString texturePath[2];
    ZString modelPath;
    ZString effectPath;
    ZString codes[kMaxProperties];
    ZPropertyTriple values[kMaxProperties];

    // The first slot whose code equals `code`; -1 when none.
    int FindCode(const ZString& code) const;
};

// Fills the record from a preset file; a path that names no file is taken as a
// name in the presets folder. Relative media paths are made absolute against
// the preset's own folder.
int ReadPreset(const ZString& path, ZPresetRecord& record);

// A header's version token: an optional sign and at least one digit.
bool LeadsWithInteger(const ZString& token);
