#pragma once
// The kinds of media folder, each with its folder and its file dialog.

enum PathType
{
    PathTextures = 0,
    PathVideos = 1,
    PathAudio = 2,
    PathExportsBmp = 3,
    PathExportsTga = 4,
    PathExportsAvi = 5,
    PathShowsOpen = 6,
    PathShowsSave = 7,
    PathLocales = 8,
    PathPresets = 9,
    PathUndo = 10,
    PathSkins = 11,
    PathEps = 12,
    PathModels = 13,
    PathEffects = 14,
    PathCache = 15,
    PathSketches = 16,
};

constexpr int dPathTypeCount = 17;
