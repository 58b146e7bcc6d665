#pragma once
// The control ids of the property panel in the tool window (dialog 147) and
// the menu commands a layer handles itself.

enum PanelControl : int
{
    kPanelText = 1031,
    kPanelSliderX = 1032,
    kPanelSliderY = 1033,
    kPanelSliderZ = 1034,
    kPanelPropertyList = 1035,
    kPanelAllKeys = 1036,
    kPanelPreviousKey = 1038,
    kPanelNextKey = 1039,
    kPanelStoreKey = 1042,
    kPanelDeleteKey = 1043,
    kPanelCopyValues = 1044,
    kPanelPasteValues = 1045,
    kPanelKeyLater = 1047,
    kPanelChoice1 = 1048,
    kPanelFirstTime = 1049,
    kPanelLastKey = 1050,
    kPanelKeyEarlier = 1051,
    kPanelInsertTime = 1052,
    kPanelChoice2 = 1053,
    kPanelChoice3 = 1054,
    kPanelDeleteTime = 1056,
    kPanelVisible = 1057,
    kPanelEditX = 1058,
    kPanelEditY = 1059,
    kPanelEditZ = 1060,
    kPanelCurve = 1067,
    kPanelAllLayers = 1075,
    kPanelReset = 1133,
};

enum PanelCommand : int
{
    kCommandChangeFont = 40011,
    kCommandChangeVideo = 40015,
    kCommandChangeAudio = 40121,
    kCommandChangeEps = 40200,
    kCommandPickColour = 40201,
    kCommandChangeText = 40227,
    kCommandChangeModel = 40233,
    kCommandChangeEffect = 40277,
    kCommandChangeTexture = 40289,
};

// Media-folder kinds (PathType) of the file prompts.
enum PanelPathType : int
{
    kPanelPathTextures = 0,
    kPanelPathAudio = 2,
    kPanelPathEps = 12,
    kPanelPathModels = 13,
    kPanelPathEffects = 14,
    kPanelPathSketches = 16,
};

// The text box takes at most this many characters.
constexpr int kPanelTextLimit = 500;
// Milliseconds "<->" inserts and "-><-" deletes.
constexpr int kPanelTimeStep = 100;
