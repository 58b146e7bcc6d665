/*
 * Plays 16-bit mono or stereo PCM from the graph through an ALSA device. Leaving the stopped state
 * opens the device with the format agreed at connection; the input pin then hands each received
 * block to the renderer, and stopping discards what is queued and closes the device. The device
 * handle is the shared state: while it is null, blocks are counted and dropped but still reported
 * as received.
 */
#include "platform/media/ds_audio_renderer.h"

#include <alsa/asoundlib.h>

#include <mutex>
#include <new>

#include "platform/media/media_config.h"

namespace zplat::ds {

class CAudioInputPin final : public CBaseInputPin {
public:
    CAudioInputPin(CAudioRenderer* renderer, CCritSec* lock)
        : CBaseInputPin(renderer, lock, u"Audio Input pin (rendered)"), m_renderer(renderer)
    {
    }
    HRESULT CheckMediaType(const MediaType& mt) override
    {
        // The size test comes first because the format block is read as a WAVEFORMATEX right after
        // it.
        if (mt.majortype != MEDIATYPE_Audio || mt.subtype != MEDIASUBTYPE_PCM || mt.formattype != FORMAT_WaveFormatEx ||
            mt.format.size() < sizeof(WAVEFORMATEX))
            return VFW_E_TYPE_NOT_ACCEPTED;
        const auto* wf = reinterpret_cast<const WAVEFORMATEX*>(mt.format.data());
        // Pause opens the device as S16_LE and counts 2 bytes per channel, so other sample widths
        // must be refused here.
        if (wf->wBitsPerSample != 16 || wf->nChannels < 1 || wf->nChannels > 2 || wf->nSamplesPerSec == 0)
            return VFW_E_TYPE_NOT_ACCEPTED;
        return S_OK;
    }
    HRESULT Receive(IMediaSample* sample) override
    {
        const HRESULT hr = CBaseInputPin::Receive(sample);
        if (hr != S_OK) return hr;
        std::uint8_t* data = nullptr;
        if (Failed(sample->GetPointer(&data)) || !data) return E_POINTER;
        m_renderer->Write(data, sample->GetActualDataLength());
        return S_OK;
    }
    // The graph hears the end of the sound as it hears the end of a movie's pictures.
    HRESULT EndOfStream() override
    {
        m_renderer->NotifyEvent(EC_COMPLETE, S_OK, 0);
        return S_OK;
    }
    const WAVEFORMATEX* Format() const
    {
        return m_mt.format.size() >= sizeof(WAVEFORMATEX) ? reinterpret_cast<const WAVEFORMATEX*>(m_mt.format.data())
                                                          : nullptr;
    }
private:
    CAudioRenderer* m_renderer;
};

namespace {
// ALSA prints its own complaints about missing cards; the silent road covers them.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

CAudioRenderer::CAudioRenderer() : CBaseFilter(u"Audio Renderer", &m_interfaceLock, CLSID_AudioRender)
{
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(&QuietAlsa); });
    m_pin = new CAudioInputPin(this, &m_interfaceLock);
}

CAudioRenderer::~CAudioRenderer()
{
    Close();
    delete m_pin;
}

CBasePin* CAudioRenderer::GetPin(int n) { return n == 0 ? m_pin : nullptr; }

HRESULT CAudioRenderer::Pause()
{
    CAutoLock lock(m_interfaceLock);
    // A failure to open is not returned: m_pcm stays null and the filter pauses all the same.
    if (m_state == State_Stopped && m_pin->IsConnected() && !m_pcm) {
        const WAVEFORMATEX* wf = m_pin->Format();
        snd_pcm_t* pcm = nullptr;
        const std::string device = GetAudioDeviceName();
        // Non-blocking: a device that stalls never holds up the decode thread.
        if (wf && snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0) {
            // The 1 lets ALSA resample when the card lacks the rate; the latency asked for is
            // 500000 microseconds, half a second.
            if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, wf->nChannels,
                                   wf->nSamplesPerSec, 1, 500000) == 0) {
                m_pcm = pcm;
                m_blockAlign = wf->nChannels * 2;
            } else {
                snd_pcm_close(pcm);
            }
        }
    }
    return CBaseFilter::Pause();
}

HRESULT CAudioRenderer::Stop()
{
    // The base class goes first: with the state at Stopped, the input pin refuses further samples
    // before the device is closed.
    const HRESULT hr = CBaseFilter::Stop();
    CAutoLock lock(m_interfaceLock);
    Close();
    return hr;
}

void CAudioRenderer::Close()
{
    if (m_pcm) {
        snd_pcm_drop(static_cast<snd_pcm_t*>(m_pcm));
        snd_pcm_close(static_cast<snd_pcm_t*>(m_pcm));
        m_pcm = nullptr;
    }
}

void CAudioRenderer::Write(const std::uint8_t* data, long bytes)
{
    if (bytes <= 0) return;
    m_bytes += bytes;
    auto* pcm = static_cast<snd_pcm_t*>(m_pcm);
    if (!pcm) return;  // silent: the wall clock keeps the time
    // Only whole frames are played: 4096 bytes of stereo make 4096 / 4 = 1024 frames.
    snd_pcm_uframes_t frames = snd_pcm_uframes_t(bytes / m_blockAlign);
    // The device may take part of a block: if 600 of 1024 stereo frames go, 424 remain and data
    // moves on 2400 bytes. After four attempts the rest is dropped, so a failing device cannot
    // hold the caller in this loop.
    for (int attempt = 0; frames > 0 && attempt < 4; ++attempt) {
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm, data, frames);
        if (written == -EAGAIN) return;  // the device is full: this block is dropped
        if (written < 0) {
            if (snd_pcm_recover(pcm, int(written), 1) < 0) return;
            continue;
        }
        frames -= snd_pcm_uframes_t(written);
        data += written * m_blockAlign;
    }
}

}  // namespace zplat::ds
