/*
 * Loads a media reference as a picture, movie graph or capture graph and presents whichever it got
 * as one texture stage. LoadTexture picks the branch by media kind, and the other methods go by
 * which pointers are set. Playback calls matter only for movie graphs, with m_startOffset telling
 * whether playback was started. The last Release frees the resources, then has the manager delete
 * the object, or deletes it itself when it has none.
 */
#include "engine/texture.h"

#include "engine/capture_graph.h"
#include "engine/movie_graph.h"
#include "engine/render_device.h"
#include "engine/texture_manager.h"
#include "engine/texture_renderer.h"
#include "foundation/message_box.h"
#include "foundation/zfile.h"
#include "platform/sys/clock.h"
#include "sources/media_reference.h"

namespace
{
int g_quality = 1;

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

void SetTextureQualitySetting(int quality) { g_quality = quality; }
int GetTextureQualitySetting() { return g_quality; }

// The two bytes are joined low byte first: 0x20 0x00 gives 32 and returns true, while 0x18 0x00
// gives 24 and returns false.
bool IsAvi32Bit(const ZString& path)
{
    ZFile file(path, false);
    if (!file.IsOk())
        return false;
    unsigned char bytes[2] = {0, 0};
    file.Seek(186);
    const bool read = file.Read(bytes, 2);
    file.Close();
    return read && (bytes[0] | (bytes[1] << 8)) == 32;
}

ZTexture::ZTexture(const ZString& name, ZTextureManager* manager) : m_name(name), m_manager(manager)
{
    if (::GetMediaKind(name) == MediaOther)
        ShowMessage(ZString(u"Warning: unknown file format for \"") + name + u"\"", MESSAGE_ERROR);
}

ZTexture::~ZTexture() { ReleaseResources(); }

int ZTexture::GetMediaKind() const { return ::GetMediaKind(m_name); }

bool ZTexture::LoadTexture()
{
    // Any loaded resource makes a repeated call a no-op. A failed load leaves all five pointers
    // null, so a later call tries again.
    if (m_texture || m_cubeTexture || m_volumeTexture || m_movieGraph || m_captureGraph)
        return true;
    m_width = m_height = 0;
    switch (::GetMediaKind(m_name))
    {
    case MediaPicture:
    {
        const ZString local = LookupTextureCachePath(m_name);
        UINT w = 0, h = 0, d = 0;
        // For some .dds files this fills m_cubeTexture or m_volumeTexture in addition to
        // m_texture.
        if (!g_RenderDevice.LoadTextureFile(local.GetBuffer(), GetTextureQualitySetting() > 0, &m_texture,
                                            &m_cubeTexture, &m_volumeTexture, &w, &h, &d))
            return false;
        m_width = static_cast<int>(w);
        m_height = static_cast<int>(h);
        m_depth = static_cast<int>(d);
        m_alpha = m_name.Contains(u".tga") || m_name.Contains(u".png");
        return true;
    }
    // Sound files take the same path as movies, since both play through a movie graph.
    case MediaVideo:
    case MediaAudio:
    {
        m_alpha = false;
        ZString extension = m_name.GetExtension();
        extension.MakeUpper();
        if (extension.isEqual(u"AVI") && IsAvi32Bit(m_name))
            m_alpha = true;
        // Streamed media is opened under its own name; anything else goes through the cache path
        // lookup.
        const ZString source = ShouldStreamMedia(m_name) ? m_name : LookupTextureCachePath(m_name);
        m_movieGraph = new ZMovieGraph(g_RenderDevice.GetDevice(), source);
        if (!m_movieGraph->IsOk())
        {
            // The graph is deleted and nulled because a pointer left behind would make the next
            // LoadTexture report success.
            delete m_movieGraph;
            m_movieGraph = nullptr;
            return false;
        }
        m_width = m_movieGraph->GetVideoWidth();
        m_height = m_movieGraph->GetVideoHeight();
        m_duration = m_movieGraph->GetDuration();
        return true;
    }
    case MediaVideoCapture:
        m_captureGraph = new ZCaptureGraph(g_RenderDevice.GetDevice(), VideoCaptureIndex(m_name));
        if (!m_captureGraph->IsOk())
        {
            delete m_captureGraph;
            m_captureGraph = nullptr;
            return false;
        }
        m_width = m_captureGraph->GetVideoWidth();
        m_height = m_captureGraph->GetVideoHeight();
        return true;
    default:
        return true;
    }
}

// Every pointer is nulled once freed, so the destructor's call after Release finds nothing left to
// free.
void ZTexture::ReleaseResources()
{
    ReleaseCom(m_texture);
    ReleaseCom(m_volumeTexture);
    ReleaseCom(m_cubeTexture);
    delete m_movieGraph;
    m_movieGraph = nullptr;
    delete m_captureGraph;
    m_captureGraph = nullptr;
}

// Without a manager the object deletes itself and so must have been created with new. Either way
// the caller may not use it after giving up the last reference.
void ZTexture::Release()
{
    if (--m_references > 0)
        return;
    ReleaseResources();
    if (m_manager)
        m_manager->RemoveTexture(this);  // deletes this
    else
        delete this;
}

void ZTexture::GetTextureStage(ZTextureStage& stage) const
{
    stage = ZTextureStage::Empty();
    // Volume and cube are tested before the 2D texture, because a file loaded as one of them has
    // m_texture set as well and would otherwise show as a flat picture.
    if (m_volumeTexture)
        stage.texture = m_volumeTexture;
    else if (m_cubeTexture)
        stage.texture = m_cubeTexture;
    else if (m_texture)
        stage.texture = m_texture;
    else if (m_movieGraph)
        stage.texture = m_movieGraph->GetTexture();
    else if (m_captureGraph)
        stage.texture = m_captureGraph->GetTexture();
    stage.leftU = 0.0f;
    if (m_texture || m_cubeTexture || m_volumeTexture)
    {
        stage.rightU = 1.0f;
        stage.topV = 0.0f;
        stage.bottomV = 1.0f;
    }
    else if (m_movieGraph)
    {
        // Graph textures are used only up to their U and V scales, and V runs the other way than
        // for pictures: with a V scale of 0.75 the top is at 0.75 and the bottom at 0.
        stage.rightU = m_movieGraph->GetUScale();
        stage.topV = m_movieGraph->GetVScale();
        stage.bottomV = 0.0f;
    }
    else if (m_captureGraph)
    {
        stage.rightU = m_captureGraph->GetUScale();
        stage.topV = m_captureGraph->GetVScale();
        stage.bottomV = 0.0f;
    }
    else
    {
        stage.rightU = 1.0f;
        stage.topV = 1.0f;
        stage.bottomV = 0.0f;
    }
    stage.resolution[0] = static_cast<float>(m_width);
    stage.resolution[1] = static_cast<float>(m_height);
    stage.resolution[2] = static_cast<float>(m_depth);
    stage.resolution[3] = 0.0f;
    stage.alpha = m_alpha;
    stage.mediaKind = ::GetMediaKind(m_name);
}

ZTextureStage ZTexture::GetTextureStage() const
{
    ZTextureStage stage;
    GetTextureStage(stage);
    return stage;
}

// The offset is recorded even without a movie graph; Stop sets it back to -1, which means not
// started.
void ZTexture::Start(int timeMs, int startOffset)
{
    if (m_movieGraph)
        m_movieGraph->Start(timeMs);
    m_startOffset = startOffset;
}

void ZTexture::Stop()
{
    if (m_movieGraph)
        m_movieGraph->Stop();
    m_startOffset = -1;
}

int ZTexture::GetPosition() const { return m_movieGraph ? m_movieGraph->GetPosition() : -1; }

// A movie that was not started begins at once; a started one begins again only when its position
// has reached the duration. With a duration of 4000, position 3990 changes nothing, while 4000
// starts it from 0 and records showTime as the new offset.
void ZTexture::RestartIfEnded(int showTime)
{
    if (!m_movieGraph)
        return;
    if (m_startOffset >= 0)
    {
        // A movie without a known length never ends; restarting it every frame
        // would show only its first frame.
        if (m_duration <= 0)
            return;
        if (m_movieGraph->GetPosition() < m_duration)
            return;
    }
    m_movieGraph->Start(0);
    m_startOffset = showTime;
}

// Times past the end wrap round: 10500 in a movie of 4000 seeks to 2500. The duration check also
// keeps the modulo from dividing by zero.
void ZTexture::SeekFrameExact(int timeMs)
{
    if (!m_movieGraph || m_duration <= 0 || ::GetMediaKind(m_name) == MediaAudio)
        return;
    m_movieGraph->SeekFrame(timeMs % m_duration);
    const std::uint32_t started = zplat::MillisecondClock();
    // Each pause of up to 5 ms ends as soon as the frame is in the texture: an
    // export does not wait longer than the decoding takes.
    m_movieGraph->WaitFrameTaken(5);
    while (!m_movieGraph->IsFrameTaken())
    {
        // Gives up after 2000 ms, so a frame that never arrives cannot block the caller for good;
        // the texture then keeps what it held.
        if (zplat::ElapsedMs(zplat::MillisecondClock(), started) >= 2000)
            break;
        m_movieGraph->WaitFrameTaken(5);
    }
}
