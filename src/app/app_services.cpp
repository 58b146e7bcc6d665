// The default services over the process's texture and mesh managers.
#include "app/app_services.h"

#include "engine/texture_manager.h"
#include "geometry/mesh_manager.h"
#include "sources/media_folders.h"

// Does nothing without a texture manager, as do the other movie and texture calls here, so callers
// need no check of their own.
void ZAppServices::StartAllMovies(int startMs)
{
    if (g_pTextureManager)
        g_pTextureManager->StartAllMovies(startMs);
}

void ZAppServices::StopAllMovies()
{
    if (g_pTextureManager)
        g_pTextureManager->StopAllMovies();
}

void ZAppServices::RestartEndedMovies(int absoluteMs)
{
    if (g_pTextureManager)
        g_pTextureManager->RestartEndedMovies(absoluteMs);
}

// On false the three outputs are left untouched, so callers must test the result before reading
// them.
bool ZAppServices::FindFirstMovie(int& positionMs, int& durationMs, int& startOffsetMs)
{
    ZTexture* movie = g_pTextureManager ? g_pTextureManager->FindFirstMovie() : nullptr;
    if (!movie)
        return false;
    positionMs = movie->GetPosition();
    durationMs = movie->GetDuration();
    startOffsetMs = movie->GetStartOffset();
    return true;
}

// Textures only, for the device reset; HoldAllResources takes the meshes as well. Pair it with
// ReleaseHeldTextures.
void ZAppServices::HoldAllTextures()
{
    if (g_pTextureManager)
        g_pTextureManager->HoldAll();
}

void ZAppServices::ReleaseHeldTextures()
{
    if (g_pTextureManager)
        g_pTextureManager->ReleaseHeld();
}

void ZAppServices::SeekAllFrameExact(int ms)
{
    if (g_pTextureManager)
        g_pTextureManager->SeekAllFrameExact(ms);
}

bool ZAppServices::HasCaptureTexture()
{
    return g_pTextureManager && g_pTextureManager->FindCaptureTexture();
}

// The two managers are tested separately, so either may be absent. ReleaseHeldResources undoes the
// hold in the same order.
void ZAppServices::HoldAllResources()
{
    if (g_pTextureManager)
        g_pTextureManager->HoldAll();
    if (ZMeshManager* meshes = ZMeshManager::GetInstance())
        meshes->HoldAll();
}

void ZAppServices::ReleaseHeldResources()
{
    if (g_pTextureManager)
        g_pTextureManager->ReleaseHeld();
    if (ZMeshManager* meshes = ZMeshManager::GetInstance())
        meshes->ReleaseHeld();
}

// Without media folders the result is an empty string, the same answer as when no file was chosen.
ZString ZAppServices::BrowseForFile(zplat::WindowHandle owner, int pathType)
{
    return g_pMediaFolders ? g_pMediaFolders->BrowseForFile(reinterpret_cast<void*>(owner), pathType) : ZString();
}
