// ZMovieGraph: a media file (video with or without sound, or sound alone) played
// through a filter graph into a TextureRenderer and the default audio output.
// It also steps frame-exactly: the renderer takes one frame and refuses the rest.
#pragma once

#include "foundation/zstring.h"
#include "platform/gfx/d3d_device.h"
#include "platform/media/ds_interfaces.h"

class TextureRenderer;

class ZMovieGraph
{
public:
    ZMovieGraph(IDirect3DDevice9* device, const ZString& path);
    ~ZMovieGraph();
    ZMovieGraph(const ZMovieGraph&) = delete;
    ZMovieGraph& operator=(const ZMovieGraph&) = delete;

    bool IsOk() const { return m_ok; }
    HRESULT Start(int timeMs);
    void SeekFrame(int timeMs);
    bool IsFrameTaken();
    // Waits up to ms milliseconds, returning as soon as the renderer has taken the
    // frame a seek asked for (at once without a renderer).
    void WaitFrameTaken(int ms);
    bool Stop();
    bool SetPosition(double seconds);
    int GetPosition();
    int GetDuration();
    int GetVideoWidth() const;
    int GetVideoHeight() const;
    float GetUScale() const;
    float GetVScale() const;
    IDirect3DTexture9* GetTexture() const;
    TextureRenderer* GetRenderer() const { return m_renderer; }

private:
    HRESULT Build(const ZString& path);
    HRESULT RenderOutputPins(zplat::ds::IBaseFilter* source);
    // Takes the graph's events on the main thread: a stream that failed stops the
    // graph and is reported once.
    void HandleEvents();

    bool m_ok = false;
    IDirect3DDevice9* m_device;  // not owned
    TextureRenderer* m_renderer = nullptr;
    zplat::ds::IMediaControl* m_mediaControl = nullptr;
    zplat::ds::IMediaPosition* m_mediaPosition = nullptr;
    zplat::ds::IGraphBuilder* m_graphBuilder = nullptr;
    zplat::ds::IMediaEventEx* m_mediaEvent = nullptr;
    bool m_failed = false;        // reported: the user is told once per graph
    bool m_streamBroken = false;  // since the last start or seek
};
