#pragma once
// The default audio output: 16-bit PCM onto the ALSA device of the media
// configuration. Without a usable device the sound is taken and dropped, and
// the graph keeps its wall clock, so a movie plays the same with or without a
// sound card. The end of the stream is passed on to the graph as EC_COMPLETE.
#include "platform/media/ds_base.h"

namespace zplat::ds {

class CAudioInputPin;

class CAudioRenderer final : public CBaseFilter {
public:
    CAudioRenderer();
    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override;
    HRESULT Pause() override;
    HRESULT Stop() override;
    // True while the sound goes to a device (false: silent).
    bool IsPlayingToDevice() const { return m_pcm != nullptr; }
    long BytesReceived() const { return m_bytes; }
private:
    friend class CAudioInputPin;
    ~CAudioRenderer() override;
    void Write(const std::uint8_t* data, long bytes);
    void Close();
    CCritSec m_interfaceLock;
    CAudioInputPin* m_pin = nullptr;
    void* m_pcm = nullptr;  // snd_pcm_t
    int m_blockAlign = 4;
    std::atomic<long> m_bytes{0};
};

}  // namespace zplat::ds
