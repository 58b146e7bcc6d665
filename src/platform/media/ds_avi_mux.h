#pragma once
// The AVI multiplexer: one video input pin (uncompressed RGB24/RGB32 with
// bottom-up rows, or a compressor's output named by its FOURCC) and one stream
// output pin to the file writer. The file is written through libavformat's AVI
// muxer: header when the graph starts, one chunk per sample, index and final
// sizes when it stops (OpenDML indexes beyond the first gigabyte).
#include <memory>

#include "platform/media/ds_base.h"

namespace zplat::ds {

class CAviMux;

class CAviMuxInputPin final : public CBaseInputPin {
public:
    explicit CAviMuxInputPin(CAviMux* mux);
    HRESULT CheckMediaType(const MediaType& mt) override;
    HRESULT Receive(IMediaSample* sample) override;
    HRESULT EndOfStream() override;
private:
    CAviMux* m_mux;
};

class CAviMuxOutputPin final : public CBasePin {
public:
    explicit CAviMuxOutputPin(CAviMux* mux);
    HRESULT CheckMediaType(const MediaType& mt) override;
    HRESULT GetMediaType(int position, MediaType* mt) override;
    HRESULT CompleteConnect(IPin* receivePin) override;
    HRESULT BreakConnect() override;
    IByteSink* Sink() const { return m_sink; }
private:
    IByteSink* m_sink = nullptr;
};

class CAviMux final : public CBaseFilter {
public:
    CAviMux();
    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override;
    HRESULT Pause() override;  // opens the file and writes the header
    HRESULT Stop() override;   // writes index and sizes
    HRESULT WriteSample(IMediaSample* sample);
    void SetEndOfStream();
    struct Writer;
private:
    ~CAviMux() override;
    CCritSec m_filterLock;
    std::mutex m_writeLock;
    CAviMuxInputPin m_input;
    CAviMuxOutputPin m_output;
    std::unique_ptr<Writer> m_writer;
};

// The codec the AVI file records for a video media type the mux accepts, as an
// FFmpeg codec id (0 when the type is not accepted).
int AviCodecIdForMediaType(const MediaType& mt);

}  // namespace zplat::ds
