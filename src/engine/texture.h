// ZTexture: one picture, movie, sound file or capture device a show uses, named
// by its media reference and shared through the texture manager by reference
// counting. Pictures are device textures; movies and sounds play through a
// movie graph and capture devices through a capture graph, whose renderer
// copies every frame into a texture.
#pragma once

#include "engine/texture_stage.h"
#include "foundation/zstring.h"
#include "platform/gfx/d3d_texture.h"

class ZMovieGraph;
class ZCaptureGraph;
class ZTextureManager;

class ZTexture
{
public:
    // A name of unknown kind is reported and the object is still built.
    ZTexture(const ZString& name, ZTextureManager* manager = nullptr);
    ~ZTexture();
    ZTexture(const ZTexture&) = delete;
    ZTexture& operator=(const ZTexture&) = delete;

    // Loads once (nothing loaded yet); false when nothing could be loaded.
    bool LoadTexture();
    // One reference less; at 0 frees its resources and leaves the manager (which deletes it).
    void Release();
    void ReleaseResources();
    void AddRef() { ++m_references; }

    void GetTextureStage(ZTextureStage& stage) const;
    ZTextureStage GetTextureStage() const;

    void Start(int timeMs, int startOffset);
    void Stop();
    int GetDuration() const { return m_duration; }
    // The movie position in ms; -1 without a movie graph.
    int GetPosition() const;
    void RestartIfEnded(int showTime);
    // Seeks to exactly one frame and waits (5 ms polls, at most 2000 ms) until it is taken.
    void SeekFrameExact(int timeMs);

    const ZString& GetName() const { return m_name; }
    bool HasAlpha() const { return m_alpha; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetDepth() const { return m_depth; }
    int GetStartOffset() const { return m_startOffset; }
    int GetReferences() const { return m_references; }
    bool IsHeld() const { return m_held; }
    void SetHeld(bool held) { m_held = held; }
    int GetMediaKind() const;
    ZMovieGraph* GetMovieGraph() const { return m_movieGraph; }
    ZCaptureGraph* GetCaptureGraph() const { return m_captureGraph; }

private:
    ZString m_name;
    bool m_alpha = false;
    int m_width = 0, m_height = 0, m_depth = 0;
    int m_duration = 0;
    int m_startOffset = -1;
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DCubeTexture9* m_cubeTexture = nullptr;
    IDirect3DVolumeTexture9* m_volumeTexture = nullptr;
    ZMovieGraph* m_movieGraph = nullptr;
    ZCaptureGraph* m_captureGraph = nullptr;
    int m_references = 1;
    bool m_held = false;
    ZTextureManager* m_manager = nullptr;
};

// The 16-bit value at byte 186 of an AVI file is 32 (the first video stream's
// bit count in a standard header); false when the file cannot be read.
bool IsAvi32Bit(const ZString& path);

// The Quality setting (0 coarse, 1 normal, 2 high): pictures get a full mip
// chain above 0. The settings object above this subsystem pushes its value here.
void SetTextureQualitySetting(int quality);
int GetTextureQualitySetting();
