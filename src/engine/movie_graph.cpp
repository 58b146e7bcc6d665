/*
 * Builds a DirectShow graph from a media file with a TextureRenderer as its video sink, then
 * drives it through the control, position and event interfaces. Start plays from a time, while
 * SeekFrame runs the graph for one frame and the caller polls IsFrameTaken, which pauses the graph
 * once the renderer has it. Stream errors arrive as graph events, which playing, seeking and
 * polling drain through HandleEvents.
 */
#include "engine/movie_graph.h"

#include <cmath>
#include <vector>

#include "engine/texture_renderer.h"
#include "foundation/message_box.h"
#include "platform/sys/debug_output.h"

using namespace zplat::ds;

namespace
{
template <class T>
void ReleaseCom(T*& p)
{
    if (p)
    {
        p->Release();
        p = nullptr;
    }
}
}  // namespace

ZMovieGraph::ZMovieGraph(IDirect3DDevice9* device, const ZString& path) : m_device(device)
{
    // A failed Build leaves later members null and earlier ones held; public methods test for null
    // and the destructor releases what was made.
    m_ok = SUCCEEDED(Build(path));
}

ZMovieGraph::~ZMovieGraph()
{
    if (m_mediaControl)
        m_mediaControl->Stop();
    ReleaseCom(m_mediaEvent);
    ReleaseCom(m_graphBuilder);
    ReleaseCom(m_mediaPosition);
    ReleaseCom(m_mediaControl);
    ReleaseCom(m_renderer);
}

HRESULT ZMovieGraph::Build(const ZString& path)
{
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, IID_IGraphBuilder, reinterpret_cast<void**>(&m_graphBuilder))))
        return E_FAIL;
    HRESULT hr = S_OK;
    m_renderer = new TextureRenderer(m_device, &hr);
    if (FAILED(hr))
    {
        ShowVideoRenderError();
        return E_FAIL;
    }
    // The renderer has to be in the graph before pins are rendered, because DirectShow tries
    // filters already present first; otherwise video could go to a default window.
    hr = m_graphBuilder->AddFilter(m_renderer, TextureRenderer::kFilterName);
    if (FAILED(hr))
    {
        ShowVideoRenderError();
        return hr;
    }
    IBaseFilter* source = nullptr;
    hr = m_graphBuilder->AddSourceFilter(path.GetBuffer(), u"Source Filter", &source);
    if (FAILED(hr))
    {
        if (hr == VFW_E_NOT_FOUND)
            ShowMessage(ZString(u"Could not open:\n\n\"") + path + u"\"", MESSAGE_ERROR);
        else
            ShowVideoRenderError();
        return hr;
    }
    hr = RenderOutputPins(source);
    source->Release();
    if (FAILED(hr))
    {
        ShowVideoRenderError();
        return hr;
    }
    m_graphBuilder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_mediaControl));
    m_graphBuilder->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&m_mediaPosition));
    m_graphBuilder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_mediaEvent));
    return S_OK;
}

HRESULT ZMovieGraph::RenderOutputPins(IBaseFilter* source)
{
    std::vector<IPin*> pins;
    if (FAILED(source->EnumPins(&pins)))
        return E_FAIL;
    bool rendered = false;
    for (IPin* pin : pins)
    {
        PIN_DIRECTION direction;
        // One rendered pin is enough, so a file whose sound cannot be decoded can still show its
        // picture, and the reverse.
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT &&
            SUCCEEDED(m_graphBuilder->Render(pin)))
            rendered = true;
        pin->Release();
    }
    return rendered ? S_OK : E_FAIL;
}

void ZMovieGraph::HandleEvents()
{
    if (!m_mediaEvent)
        return;
    long code = 0;
    std::intptr_t p1 = 0, p2 = 0;
    // A timeout of 0 returns at once on an empty queue, so draining never waits.
    while (m_mediaEvent->GetEvent(&code, &p1, &p2, 0) == S_OK)
    {
        m_mediaEvent->FreeEventParams(code, p1, p2);
        if (code == EC_ERRORABORT)
        {
            // The stream failed on the decode thread: stop here, tell the user once.
            if (m_mediaControl)
                m_mediaControl->Stop();
            m_streamBroken = true;
            if (!m_failed)
            {
                // Set before the message appears, so a nested call while it is up would not show a
                // second one.
                m_failed = true;
                ShowVideoRenderError();
            }
        }
    }
}

HRESULT ZMovieGraph::Start(int timeMs)
{
    // Errors left from the previous run are drained before the flag is cleared; later they would
    // mark the new run as broken.
    HandleEvents();
    m_streamBroken = false;
    if (m_renderer)
        m_renderer->SetTakeFrameState(1);
    SetPosition(timeMs * 0.001);
    return m_mediaControl ? m_mediaControl->Run() : E_FAIL;
}

void ZMovieGraph::SeekFrame(int timeMs)
{
    HandleEvents();
    m_streamBroken = false;
    // Zero by zero means no picture, as with sound alone: no frame would come, so the graph is
    // stopped instead of run.
    if (m_renderer && m_renderer->GetVideoWidth() == 0 && m_renderer->GetVideoHeight() == 0)
    {
        Stop();
        return;
    }
    // State 0 asks for one frame, and IsFrameTaken waits for -1; it is set before Run so the
    // request is in place when samples arrive.
    if (m_renderer)
        m_renderer->SetTakeFrameState(0);
    SetPosition(timeMs * 0.001);
    if (m_mediaControl)
        m_mediaControl->Run();
}

bool ZMovieGraph::IsFrameTaken()
{
    if (!m_renderer)
        return true;
    HandleEvents();
    if (m_streamBroken)
        return true;  // a failed stream never delivers the frame
    if (m_renderer->GetTakeFrameState() != -1)
        return false;
    if (m_mediaControl)
        m_mediaControl->Pause();
    return true;
}

void ZMovieGraph::WaitFrameTaken(int ms)
{
    if (m_renderer)
        m_renderer->WaitFrameTaken(ms);
}

bool ZMovieGraph::Stop()
{
    return m_mediaControl && SUCCEEDED(m_mediaControl->Stop());
}

bool ZMovieGraph::SetPosition(double seconds)
{
    if (!m_mediaPosition)
        return false;
    long canSeek = 0;
    if (SUCCEEDED(m_mediaPosition->CanSeekForward(&canSeek)) && canSeek == 0)
        zplat::DebugOutput("This stream can't be seeked forward\n");
    return SUCCEEDED(m_mediaPosition->put_CurrentPosition(seconds));
}

int ZMovieGraph::GetPosition()
{
    HandleEvents();
    if (!m_mediaPosition)
        return 0;
    double seconds = 0.0;
    // Here -1 tells a failed read from the 0 of a missing interface. The cast below truncates:
    // 1.9996 s gives 1999 ms.
    if (FAILED(m_mediaPosition->get_CurrentPosition(&seconds)))
        return -1;
    return static_cast<int>(seconds * 1000.0);
}

int ZMovieGraph::GetDuration()
{
    if (!m_mediaPosition)
        return 0;
    double seconds = 0.0;
    if (FAILED(m_mediaPosition->get_Duration(&seconds)))
        return 0;
    return static_cast<int>(seconds * 1000.0);
}

int ZMovieGraph::GetVideoWidth() const { return m_renderer ? m_renderer->GetVideoWidth() : 1; }
int ZMovieGraph::GetVideoHeight() const { return m_renderer ? m_renderer->GetVideoHeight() : 1; }
float ZMovieGraph::GetUScale() const { return m_renderer ? m_renderer->GetUScale() : 1.0f; }
float ZMovieGraph::GetVScale() const { return m_renderer ? m_renderer->GetVScale() : 1.0f; }
IDirect3DTexture9* ZMovieGraph::GetTexture() const { return m_renderer ? m_renderer->GetTexture() : nullptr; }
